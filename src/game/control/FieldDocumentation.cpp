/*
 * Renders the data model's field definitions as Markdown tables. MakeFieldDocumentation starts
 * with the game object's own fields, then walks the table slots in index order, and Describe
 * writes one section for each. The helpers above it turn the numeric codes for types, versions and
 * save kinds into words. WriteFieldDocumentation stores the finished text in one atomic write.
 */
#include "game/control/FieldDocumentation.h"

#include "base/BaseFile.h"
#include "base/Log.h"
#include "base/Path.h"
#include "data/model/Quillmoran.h"
#include "data/model/Table.h"
#include "data/model/TypeGroup.h"
#include "data/files/XMLNames.h"

namespace {

const char* TypeName(int32_t type) {
    switch (type) {
    case 0: return "bool";
    case 1: return "int";
    case 2: return "string";
    case 3: return "path";
    case 4: return "float";
    case 6: return "rect list";
    case 7: return "sprite list";
    case 8: return "point list";
    case 9: return "string list";
    case 10: return "int list";
    case 11: return "path list";
    case 12: return "float list";
    case 13: return "point";
    case 14: return "rect";
    case 15: return "sprite";
    case 16: return "link";
    case 17: return "link list";
    case 18: return "text list";
    case 20: return "bool list";
    default: return "?";
    }
}

// The start is inclusive, the end exclusive, and -1 leaves a side open. The text shows the last
// version included: 3 and 7 give "3..6", 3 and -1 give "3..", -1 and 7 give "..6".
std::string Range(int32_t from, int32_t to) {
    if (from == -1 && to == -1) return "all";
    std::string text = from == -1 ? std::string() : std::to_string(from);
    text += "..";
    if (to != -1) text += std::to_string(to - 1);
    return text;
}

const char* SaveKindName(int32_t kind) {
    switch (kind) {
    case kSaveProject: return "project";
    case kSaveSavegame: return "savegame";
    case kSaveBoth: return "both";
    default: return "?";
    }
}

std::string TableName(const TQuillmoran& data, int32_t tableId) {
    // The game object has no table slot; -1 stands for it, both as a section and as a link target.
    if (tableId == -1) return "Game";
    TTable* table = nullptr;
    // A link may point to a slot that holds no table; its number is shown so that the row stays
    // readable.
    if (!data.GetTableByIndex(tableId, table) || !table) return "table " + std::to_string(tableId);
    return GetXMLName(table->GetNameId());
}

void Describe(const TQuillmoran& data, const TTypeGroup& group, int32_t tableId, std::string& out) {
    out += "\n## " + TableName(data, tableId) + " (table " + std::to_string(tableId) + ")\n\n";
    out += "| field | id | type | links to | project versions | savegame versions | saved in |\n";
    out += "|---|---|---|---|---|---|---|\n";
    for (const TDataField& field : group.GetFieldList()) {
        std::string link;
        // Only links (16) and link lists (17) have a target; other types leave the column empty. A
        // target of -2 accepts objects of any table.
        if (field.GetType() == 16 || field.GetType() == 17)
            link = field.GetLinkTable() == -2 ? std::string("any") : TableName(data, field.GetLinkTable());
        out += "| " + std::string(GetXMLName(field.GetId())) + " | " + std::to_string(field.GetId()) + " | " +
               TypeName(field.GetType()) + " | " + link + " | " + Range(field.GetFromVersion(), field.GetToVersion()) +
               " | " + Range(field.GetFromVersion2(), field.GetToVersion2()) + " | " + SaveKindName(field.GetMode()) +
               " |\n";
    }
}

}  // namespace

std::string MakeFieldDocumentation(const TQuillmoran& data) {
    std::string out = "# Fields of the game data\n";
    if (const TTypeGroup* game = data.GetGameTypeGroup())
        out += "\nData version " + std::to_string(game->GetCurrentVersion()) + ".\n";
    if (const TTypeGroup* game = data.GetGameTypeGroup()) Describe(data, *game, -1, out);
    // Slots can be empty, and a table can lack a type group; both are skipped, so the ids in the
    // headings may have gaps.
    for (int32_t id = 0; id < data.GetTableSlotCount(); ++id) {
        TTable* table = nullptr;
        if (data.GetTableByIndex(id, table) && table && table->GetTypeGroup())
            Describe(data, *table->GetTypeGroup(), id, out);
    }
    return out;
}

bool WriteFieldDocumentation(const TQuillmoran& data, const std::wstring& folder, std::wstring& path) {
    path = folder;
    // An empty folder gets no separator, which leaves the plain relative name "fields.md".
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') path += L"\\";
    path += L"fields.md";
    NormalizePath(path);
    const std::string text = MakeFieldDocumentation(data);
    // The caller's path is already set here, so it names the intended file even when writing
    // fails.
    return WriteFileAtomically(path, text.data(), text.size());
}

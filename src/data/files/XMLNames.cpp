#include "data/files/XMLNames.h"

#include <vector>

#include "base/ByteText.h"
#include "base/HashMap.h"
#include "base/Utf8.h"
#include "data/model/DataLog.h"

namespace {

struct TNameTable {
    std::vector<std::string> names;  // index id - 1
    TStringHashMap index;
    bool filled = false;
    TNameTable() { index.Init(1024); }
};

TNameTable& Names() {
    static TNameTable table;
    return table;
}

const char* const kGenericNames[kNameLastGeneric] = {
    "x", "y", "top", "left", "bottom", "right", "path", "position", "cutting", "transparent",
    "areaInFront", "name", "id", "order", "Link", "Links", "version", "newId", "tableId",
    "field", "parentLink", "rect", "motiv", "point", "string", "text", "int", "standing",
    "sprite", "spritepart", "spriteparts", "pause", "SaveGame", "float", "SavedObject",
    "LinkAny", "Clipboard", "ClipboardObjects", "type", "Structures", "Structure",
    "Attribute", "Field", "value", "ValidLinks", "tablecount", "ObjFilter", "ObjFilterPair",
    "ObjFilterArray", "Transparency", "TranspColor", "versionedId", "projectType",
    "revision", "lastModified", "ClipboardParentTable", "ClipboardParentField", "Text",
};

}  // namespace

void RegisterXMLNames() {
    TNameTable& t = Names();
    if (t.filled)
        return;
    t.filled = true;
    if (t.names.capacity() < 1000)
        t.names.reserve(1000);
    for (int32_t id = 1; id <= kNameLastGeneric; ++id)
        AddXMLName(kGenericNames[id - 1], id);
    for (int32_t id = kNameLastGeneric + 1; id <= kNameUnused; ++id)
        AddXMLName("DSunused", id);
}

bool AddXMLName(const char* name, int32_t id) {
    TNameTable& t = Names();
    if (!name)
        name = "";
    if (static_cast<int64_t>(id) != static_cast<int64_t>(t.names.size()) + 1) {
        if (LogAdmits(0)) {
            std::wstring wide;
            FromUTF8(wide, name);
            LogMessage(0, L"AddXMLName failed: %s", wide.c_str());
        }
        return false;
    }
    t.names.emplace_back(name);
    InsertXMLName(name, id);
    return true;
}

const char* GetXMLName(int32_t id) {
    const TNameTable& t = Names();
    if (id < 1 || static_cast<size_t>(id) > t.names.size())
        return "";
    return t.names[static_cast<size_t>(id) - 1].c_str();
}

std::wstring GetXMLNameWide(int32_t id) {
    std::wstring out;
    FromUTF8(out, GetXMLName(id));
    return out;
}

int32_t GetXMLNameId(const std::wstring& name) {
    int32_t id = -1;
    std::string utf8 = ToUTF8(name);
    if (!LookupXMLName(utf8.c_str(), &id))
        return -1;
    return id;
}

int32_t GetXMLNameIdFromRange(const char* name, int32_t length) {
    if (!name)
        return -1;
    if (length > 2 && name[0] == 'T' && name[1] >= '0' && name[1] <= '9')
        return ParseDecimalInt(name + 1);
    int32_t id = -1;
    std::string key(name, static_cast<size_t>(length < 0 ? 0 : length));
    if (!LookupXMLName(key.c_str(), &id))
        return -1;
    return id;
}

bool LookupXMLName(const char* name, int32_t* id) {
    int32_t found = -1;
    if (!LookupXMLName(Names().index, name, found))
        return false;
    if (id)
        *id = found;
    return true;
}

void InsertXMLName(const char* name, int32_t id) {
    if (name)
        InsertXMLName(Names().index, name, id);
}

int32_t GetXMLNameCount() {
    return static_cast<int32_t>(Names().names.size());
}

#pragma once
// A small hand-made schema for the project-file tests, fuzz targets and
// benchmarks: a table with a field of every type, owned parts, a savegame
// table, a Loadings table (id 21) and empty tables in the slots between, so
// that every table slot holds a table. Also a filler that gives every field a
// value, a comparison of two data sets, and a loader that takes the steps a
// data-set load takes around the readers. No test framework is needed here.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/File.h"
#include "base/Format.h"
#include "base/Utf8.h"
#include "data/files/ContainerRegistry.h"
#include "data/game/GameSchema.h"
#include "data/files/ProjectLoader.h"
#include "data/files/ProjectReader.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/QulObjRef.h"
#include "data/model/Table.h"
#include "data/files/XMLNames.h"

namespace projtest {

enum : int32_t { kThings = 0, kParts = 1, kStates = 2, kLoadings = 21, kSlotCount = 22 };
// Table element names and object element names. They lie beyond the game's
// names, so the writers spell them "T<id>".
enum : int32_t {
    kThingsName = 1000,
    kPartsName = 1001,
    kStatesName = 1002,
    kLoadingsName = 1003,
    kThingName = 1020,
    kPartName = 1021,
    kStateName = 1022,
    kLoadingName = 1023,
    kGameName = 1024,
    kFillerTableBase = 1030,
    kFillerObjectBase = 1060,
};
// Fields. Things has one project field of every type code (1100 + code).
enum : int32_t {
    kBool = 1100,
    kInt = 1101,
    kString = 1102,
    kPath = 1103,
    kFloat = 1104,
    kRectList = 1106,
    kSpriteList = 1107,
    kPointList = 1108,
    kStringList = 1109,
    kIntList = 1110,
    kPathList = 1111,
    kFloatList = 1112,
    kPoint = 1113,
    kRect = 1114,
    kSprite = 1115,
    kLink = 1116,
    kLinkList = 1117,
    kTextList = 1118,
    kBoolList = 1120,
    kChildren = 1130,    // parent links to owned Parts
    kOwnedPart = 1131,   // one parent link to an owned Part
    kAnyLink = 1132,     // a link that may hold LinkAny
    kOldInt = 1133,      // exists only before version 150
    kStateInt = 1140,    // saved in projects and savegames
    kStateBits = 1141,   // a bool list saved in both
    kStateTexts = 1142,  // a text list saved in both
    kStateLinks = 1143,  // a link list saved in both
    kPartSize = 1150,
    kPartNext = 1151,
    kPartChildren = 1152,
    kStateValue = 1160,
    kStateTarget = 1161,  // fields of the savegame table
    kLoadingText = 1170,
    kGameInt = 1180,
    kGameFirst = 1181,  // game object: an int saved in both, a link
};

struct TFieldDescription {
    int32_t id;
    int32_t type;
    int32_t saveKind;
    int32_t linkTable;
};

inline const std::vector<TFieldDescription>& ThingFields() {
    static const std::vector<TFieldDescription> fields = {
        {kBool, kFieldBool, kSaveProject, -2},
        {kInt, kFieldInt, kSaveProject, -2},
        {kString, kFieldString, kSaveProject, -2},
        {kPath, kFieldPath, kSaveProject, -2},
        {kFloat, kFieldFloat, kSaveProject, -2},
        {kRectList, kFieldRectList, kSaveProject, -2},
        {kSpriteList, kFieldSpriteList, kSaveProject, -2},
        {kPointList, kFieldPointList, kSaveProject, -2},
        {kStringList, kFieldStringList, kSaveProject, -2},
        {kIntList, kFieldIntList, kSaveProject, -2},
        {kPathList, kFieldPathList, kSaveProject, -2},
        {kFloatList, kFieldFloatList, kSaveProject, -2},
        {kPoint, kFieldPoint, kSaveProject, -2},
        {kRect, kFieldRect, kSaveProject, -2},
        {kSprite, kFieldSprite, kSaveProject, -2},
        {kLink, kFieldLink, kSaveProject, kParts},
        {kLinkList, kFieldLinkList, kSaveProject, kParts},
        {kTextList, kFieldTextList, kSaveProject, -2},
        {kBoolList, kFieldBoolList, kSaveProject, -2},
        {kChildren, kFieldLinkList, kSaveProject, kParts},
        {kOwnedPart, kFieldLink, kSaveProject, kParts},
        {kAnyLink, kFieldLink, kSaveProject, kParts},
        {kStateInt, kFieldInt, kSaveBoth, -2},
        {kStateBits, kFieldBoolList, kSaveBoth, -2},
        {kStateTexts, kFieldTextList, kSaveBoth, -2},
        {kStateLinks, kFieldLinkList, kSaveBoth, kParts},
    };
    return fields;
}

// The names of the game format, the roots' among them.
inline void RegisterRootName() { RegisterFieldNames(); }

class TProjectTestSet : public TQuillmoran {
public:
    explicit TProjectTestSet(int32_t layoutVersion = 207) : TQuillmoran(new TTypeGroup, 207) {
        RegisterRootName();
        GetGameTypeGroup()->Init(this, kGameName, -1, kSaveBoth, -1, -1, -1, -1);
        ReserveTables(kSlotCount);
        // Loadings first, as the game registers its tables.
        AddGroup(kLoadings, kLoadingsName, kLoadingName, kSaveProject, L"Loading");
        AddGroup(kThings, kThingsName, kThingName, kSaveBoth, L"Thing");
        AddGroup(kParts, kPartsName, kPartName, kSaveProject, L"Part");
        AddGroup(kStates, kStatesName, kStateName, kSaveSavegame, L"State");
        for (int32_t id = 3; id < kLoadings; ++id)
            AddGroup(id, kFillerTableBase + id, kFillerObjectBase + id, kSaveProject, Format(L"Filler%d", id));
        SetVersion(layoutVersion);
        NewProject();
    }

    void SetVersion(int32_t version) override {
        ResizeFieldIndex(1200);
        TDataField f;
        TTypeGroup* game = GetGameTypeGroup();
        game->Reset(version, fVersion);
        f.InitVersioned(kGameInt, kFieldInt, kSaveBoth, -1, -1, -1, -1, -2);
        game->AddField(f);
        f.InitVersioned(kGameFirst, kFieldLink, kSaveProject, -1, -1, -1, -1, kThings);
        game->AddField(f);

        TTypeGroup* things = Group(kThings);
        things->Reset(version, fVersion);
        for (const TFieldDescription& field : ThingFields()) {
            f.InitVersioned(field.id, field.type, field.saveKind, -1, -1, -1, -1, field.linkTable);
            things->AddField(f);
        }
        f.Init(kOldInt, kFieldInt, -1, 150);
        things->AddField(f);

        TTypeGroup* parts = Group(kParts);
        parts->Reset(version, fVersion);
        f.Init(kPartSize, kFieldInt, -1, -1);
        parts->AddField(f);
        f.InitLink(kPartNext, kFieldLink, kParts, -1, -1);
        parts->AddField(f);
        f.InitLink(kPartChildren, kFieldLinkList, kParts, -1, -1);
        parts->AddField(f);

        TTypeGroup* states = Group(kStates);
        states->Reset(version, fVersion);
        f.InitVersioned(kStateValue, kFieldInt, kSaveSavegame, -1, -1, -1, -1, -2);
        states->AddField(f);
        f.InitVersioned(kStateTarget, kFieldLink, kSaveSavegame, -1, -1, -1, -1, kThings);
        states->AddField(f);

        TTypeGroup* loadings = Group(kLoadings);
        loadings->Reset(version, fVersion);
        f.Init(kLoadingText, kFieldString, -1, -1);
        loadings->AddField(f);

        for (int32_t id = 3; id < kLoadings; ++id) Group(id)->Reset(version, fVersion);
    }

    TTable* Table(int32_t id) {
        TTable* table = nullptr;
        GetTableByIndex(id, table);
        return table;
    }
    TTypeGroup* Group(int32_t id) { return Table(id)->GetTypeGroup(); }

    // A new object with the next id, held by its table.
    TQuillmoranObject* Create(int32_t tableId, const char* name = nullptr) {
        TTable* table = Table(tableId);
        int32_t id = table->GetNextId();
        TQuillmoranObject* object = table->AppendNewObject(id);
        table->RaiseNextId(id);
        if (name) object->SetName(TCountedString(name));
        return object;
    }
    TQuillmoranObject* CreateChild(int32_t tableId, TQuillmoranObject* parent, int32_t fieldId, const char* name) {
        TQuillmoranObject* child = Create(tableId, name);
        child->SetParent(parent, fieldId, false);
        return child;
    }

private:
    void AddGroup(int32_t tableId, int32_t tableName, int32_t objectName, int32_t saveKind, const std::wstring& name) {
        auto* group = new TTypeGroup;
        group->Init(this, objectName, tableId, saveKind, -1, -1, -1, -1);
        AddTable(tableName, tableId, L"e" + name + L"s", name, name + L"s", group, -1, 0);
    }
};

// Gives the data set a game object and objects of every table with values
// in every field: edge values, escapes and text beyond the ASCII range.
inline void FillDataSet(TProjectTestSet& ds) {
    TQuillmoranObject* game = ds.GetGameObjectPtr();
    game->SetName(TCountedString("The \"Game\""));
    game->SetInt(kGameInt, 77);
    ds.SetProjectType(3);
    ds.SetRevision(12);

    TQuillmoranObject* lamp = ds.Create(kThings, "Lamp <&> \xC3\xA9\xF0\x9D\x84\x9E");
    TQuillmoranObject* empty = ds.Create(kThings, "");
    TQuillmoranObject* other = ds.Create(kThings, "Other");
    game->SetLinkKey(kGameFirst, lamp->GetObjectKey(), false);

    TQuillmoranObject* a = ds.CreateChild(kParts, lamp, kChildren, "PartA");
    TQuillmoranObject* b = ds.CreateChild(kParts, lamp, kChildren, "PartB");
    TQuillmoranObject* owned = ds.CreateChild(kParts, lamp, kOwnedPart, "Owned");
    TQuillmoranObject* grandChild = ds.CreateChild(kParts, a, kPartChildren, "Grandchild");
    a->SetInt(kPartSize, 5);
    a->SetLinkKey(kPartNext, b->GetObjectKey(), false);
    grandChild->SetLinkKey(kPartNext, grandChild->GetObjectKey(), false);
    owned->SetOrder(-7);
    a->SetLastModified(9);

    TSprite sprite(L"pics/hero walk.png");
    sprite.SetPosition(TPoint(-3, 40000));
    sprite.SetName(TCountedString("walk \"left\""));
    sprite.SetPause(250);
    sprite.SetMirrored(true);
    TSprite plain(L"p.png");
    TTextList texts(2);
    texts[0].text = TCountedString("Hello <world> & \"friends\"\n line two");
    texts[0].path = TCountedString("speech/hello.ogg");
    texts[0].languageId = 1;
    texts[1].text = TCountedString("Gr\xC3\xBC\xC3\x9F"
                                   "e");
    texts[1].languageId = -2;
    TBoolList bits;
    for (int i = 0; i < 40; ++i) bits.Append(i % 3 == 0);

    lamp->SetBool(kBool, true);
    lamp->SetInt(kInt, INT32_MIN);
    lamp->SetStringWide(kString, L"tab\there, quote\" apostrophe' <tag> &amp;");
    lamp->SetPath(kPath, L"folder/file name.png");
    lamp->SetFloat(kFloat, -1234.5f);
    lamp->SetRectList(kRectList, {TRect(1, 2, 3, 4), TRect(-10, -20, 0, 1), TRect(INT32_MAX, 0, 1, 1)});
    lamp->SetSpriteList(kSpriteList, {sprite, plain});
    lamp->SetPointList(kPointList, {TPoint(1, 1), TPoint(INT32_MIN, INT32_MAX)});
    lamp->SetStringList(kStringList, {TCountedString("one"), TCountedString(""), TCountedString("th<r>ee")});
    lamp->SetIntList(kIntList, {0, -1, INT32_MAX});
    lamp->SetPathList(kPathList, {TCountedString("a/b.png"), TCountedString("c\\d.png")});
    lamp->SetFloatList(kFloatList, {0.5f, -2.25f, 1000000.0f});
    lamp->SetPoint(kPoint, TPoint(5, -6));
    lamp->SetRect(kRect, TRect(10, 20, 5, 5));
    lamp->SetSprite(kSprite, sprite);
    lamp->SetTextList(kTextList, texts);
    lamp->SetBoolList(kBoolList, bits);
    lamp->SetLinkKey(kLink, b->GetObjectKey(), false);
    lamp->SetLinkKey(kLinkList, b->GetObjectKey(), false);
    lamp->SetLinkKey(kLinkList, a->GetObjectKey(), false);
    lamp->SetLinkAny(kAnyLink, false);
    lamp->SetInt(kStateInt, 8);
    lamp->SetBoolList(kStateBits, bits);
    lamp->SetTextList(kStateTexts, texts);
    lamp->SetLinkKey(kStateLinks, a->GetObjectKey(), false);

    // Empty lists of every kind and reset composites on another object.
    empty->SetPoint(kPoint, TPoint(-1, -1));
    empty->SetRect(kRect, TRect(-1, -1, -1, -1));
    other->SetLinkKey(kLink, owned->GetObjectKey(), false);
    other->SetFloat(kFloat, 0.1f);

    TQuillmoranObject* loading = ds.Create(kLoadings, "Default loading");
    loading->SetStringWide(kLoadingText, L"Loading\u2026");
    ds.Create(kLoadings, "Second");

    // Ids need not be dense: the table remembers its next id.
    ds.Table(kThings)->RaiseNextId(20);
    ds.Table(kThings)->SetVersionedId(2);
    ds.Create(kThings, "After a gap");
}

// A filled data set with 40,000 more things owning parts, large enough for
// its files to be loaded in pieces on several threads: names that need
// escaping, every thing linking the one before.
inline void FillLargeDataSet(TProjectTestSet& ds, int partEvery = 3) {
    FillDataSet(ds);
    TQuillmoranObject* owner = nullptr;
    for (int i = 0; i < 40000; ++i) {
        std::string name = "thing <" + std::to_string(i) + "> & \"more\"";
        TQuillmoranObject* o = ds.Create(kThings, name.c_str());
        o->SetInt(kInt, i);
        o->SetStringWide(kString, L"a text of a thing in the game, long enough to fill the file");
        o->SetIntList(kIntList, {1, 2, 3, i});
        o->SetRect(kRect, TRect(i, i, 64, 48));
        if (owner) o->SetLinkKey(kLink, owner->GetObjectKey(), false);
        if (i % partEvery == 0) ds.CreateChild(kParts, o, kChildren, "part")->SetInt(kPartSize, i);
        owner = o;
    }
}

// The savegame state on top of a filled data set.
inline void FillSavegameState(TProjectTestSet& ds) {
    TQuillmoranObject* state = ds.Create(kStates, "state");
    state->SetInt(kStateValue, 99);
    TQuillmoranObject* lamp = nullptr;
    if (ds.Table(kThings)->GetObjectAt(lamp, 0)) state->SetLinkKey(kStateTarget, lamp->GetObjectKey(), false);
}

// Calls visit for every text of a thing's lists: the items of the text
// list fields named (texts and paths), its sprite list's paths and names and
// its path list's paths.
template <typename Visit>
void ForEachListText(const TQuillmoranObject* o, std::initializer_list<int32_t> textLists, Visit&& visit) {
    for (const int32_t field : textLists) {
        const TTextList* items = nullptr;
        if (o->GetTextListView(field, items) > 0)
            for (const TTextItem& item : *items) visit(item.text), visit(item.path);
    }
    const TSpriteList* sprites = nullptr;
    if (o->GetSpriteListView(kSpriteList, sprites) > 0)
        for (const TSprite& sprite : *sprites) visit(sprite.GetPath()), visit(sprite.GetName());
    const TStringList* paths = nullptr;
    if (o->GetPathListView(kPathList, paths) > 0)
        for (const TCountedString& path : *paths) visit(path);
}

inline std::string Utf8Of(const std::wstring& text) { return ToUTF8(text); }

// The link equality of the data model (which ignores the field id of links
// to no object), with the flags compared as well.
inline bool SameLink(const TLink& a, const TLink& b) { return a.Equals(b) && a.flags == b.flags; }

// Differences between two objects of the same table: the data model's
// difference pass, plus what that pass leaves out (text lists, which it
// always reports, and parent links, which it never compares).
inline void ObjectDifferences(TQuillmoranObject* a, TQuillmoranObject* b, const std::string& where,
                              std::vector<std::string>& out) {
    auto differ = [&](const std::string& what) { out.push_back(where + ": " + what); };
    if (a->GetObjectId() != b->GetObjectId() || a->GetTableId() != b->GetTableId()) return differ("key");
    if (a->GetOrder() != b->GetOrder())
        differ("order " + std::to_string(a->GetOrder()) + " / " + std::to_string(b->GetOrder()));
    if (a->GetLastModified() != b->GetLastModified()) differ("lastModified");
    if (a->GetParentKey() != b->GetParentKey() || a->GetParentField() != b->GetParentField()) differ("parent");
    TTypeGroup* group = a->GetTypeGroup();
    if (!group) return;
    group->CollectWriteFields(false, false, false);
    std::vector<TFieldDifference> differences;
    a->WriteFields(kPassDifferences, nullptr, b, &differences);
    for (const TFieldDifference& d : differences) {
        if (d.fieldId >= 0 && group->GetFieldType(d.fieldId, false) == kFieldTextList) continue;
        differ("field " + std::to_string(d.fieldId) + ": '" + Utf8Of(d.thisValue) + "' / '" + Utf8Of(d.otherValue) +
               "'");
    }
    for (const TDataField& field : group->GetFieldList()) {
        const int32_t id = field.GetId();
        if (field.GetType() == kFieldLink) {
            if (!SameLink(a->GetLinkValueOf(id), b->GetLinkValueOf(id))) differ("link " + std::to_string(id));
        } else if (field.GetType() == kFieldLinkList) {
            const TLinkList& x = a->GetLinkListValueOf(id);
            const TLinkList& y = b->GetLinkListValueOf(id);
            bool same = x.size() == y.size();
            for (size_t i = 0; same && i < x.size(); ++i) same = SameLink(x[i], y[i]);
            if (!same) differ("link list " + std::to_string(id));
        } else if (field.GetType() == kFieldTextList) {
            const TTextList* x = nullptr;
            const TTextList* y = nullptr;
            a->GetTextListView(id, x);
            b->GetTextListView(id, y);
            bool same = x && y && x->size() == y->size();
            for (size_t i = 0; same && i < x->size(); ++i)
                same = (*x)[i].text == (*y)[i].text && (*x)[i].path == (*y)[i].path &&
                       (*x)[i].languageId == (*y)[i].languageId;
            if (!same) differ("text list " + std::to_string(id));
        }
    }
}

// Every difference between two data sets, as text; empty when they agree.
inline std::vector<std::string> DataSetDifferences(TQuillmoran& expected, TQuillmoran& actual) {
    std::vector<std::string> out;
    if (expected.GetProjectType() != actual.GetProjectType() || expected.GetRevision() != actual.GetRevision())
        out.push_back("project type or revision");
    std::vector<TLinkKey> keys;
    TQuillmoranObject* gameA = expected.GetGameObjectPtr();
    TQuillmoranObject* gameB = actual.GetGameObjectPtr();
    if (gameA && gameB) {
        if (!gameA->GetNameField().Equals(gameB->GetNameField())) out.push_back("game: name");
        ObjectDifferences(gameA, gameB, "game", out);
        keys.push_back(gameA->GetObjectKey());
    }
    for (TTable* a : expected.GetTablesInOrder()) {
        TTable* b = nullptr;
        const std::string where = "table " + std::to_string(a->GetTableId());
        if (!actual.GetTableByIndex(a->GetTableId(), b) || !b) {
            out.push_back(where + ": missing");
            continue;
        }
        if (a->GetNextId() != b->GetNextId())
            out.push_back(where + ": next id " + std::to_string(a->GetNextId()) + " / " +
                          std::to_string(b->GetNextId()));
        if (a->GetVersionedId() != b->GetVersionedId()) out.push_back(where + ": versionedId");
        if (a->GetObjectCount() != b->GetObjectCount()) {
            out.push_back(where + ": " + std::to_string(a->GetObjectCount()) + " / " +
                          std::to_string(b->GetObjectCount()) + " objects");
            continue;
        }
        for (int32_t i = 0; i < a->GetObjectCount(); ++i) {
            TQuillmoranObject* x = nullptr;
            TQuillmoranObject* y = nullptr;
            a->GetObjectAt(x, i);
            b->GetObjectAt(y, i);
            const std::string at = where + " object " + std::to_string(x->GetObjectId());
            if (!x->GetNameField().Equals(y->GetNameField()))
                out.push_back(at + ": name '" + x->GetNameField().CStr() + "' / '" + y->GetNameField().CStr() + "'");
            ObjectDifferences(x, y, at, out);
            keys.push_back(x->GetObjectKey());
        }
    }
    if (expected.GetBackLinkCount() != actual.GetBackLinkCount())
        out.push_back("back-link count " + std::to_string(expected.GetBackLinkCount()) + " / " +
                      std::to_string(actual.GetBackLinkCount()));
    for (const TLinkKey& key : keys) {
        std::vector<TBackLink> x, y;
        expected.GetBackLinks(key, x);
        actual.GetBackLinks(key, y);
        bool same = x.size() == y.size();
        for (size_t i = 0; same && i < x.size(); ++i)
            same = x[i].from == y[i].from && x[i].to == y[i].to && x[i].fieldId == y[i].fieldId;
        if (!same) out.push_back("back-links to " + std::to_string(key.tableId) + "/" + std::to_string(key.id));
    }
    return out;
}

// The steps a data-set load takes around the readers: empty what the mode
// and kind ask, open the file, tell its form, read, then resolve parents and
// sort the back-links.
enum class ELoadKind { kProject, kSavegame };
inline bool LoadLikeADataSet(TQuillmoran& ds, const std::wstring& path, ELoadKind kind, int32_t mode,
                             int32_t* version = nullptr, TSignalSlot* receiver = nullptr) {
    const bool savegame = kind == ELoadKind::kSavegame;
    if (mode != kLoadSecondPass) {
        if (savegame) {
            for (TTable* table : ds.GetTablesInOrder()) table->ClearSavegameTable();
        } else {
            ds.ClearAll();
        }
    }
    TQztFile file;
    if (!OpenFromContainer(file, path)) return false;
    file.DetectBinary();
    file.SetSavegame(savegame);
    ds.MarkLinksSorted();
    int32_t dataVersion = -1;
    bool ok;
    if (file.IsBinary()) {
        ok = LoadBinaryProject(&ds, file, TLoadOptions{.loadMode = mode, .progress = {receiver, nullptr}}, dataVersion);
    } else {
        TProjectReader reader(&ds);
        TLoadOptions options;
        options.rootNameId = savegame ? kNameSaveGame : kNameRoot;
        options.loadMode = mode;
        options.progress.signals = receiver;
        options.tableCount = int32_t(ds.GetTablesInOrder().size());
        ok = ReadProjectFile(reader, file, L"", options, dataVersion);
    }
    if (!ok) return false;
    if (version) *version = dataVersion;
    if (mode != kLoadFirstPass) {
        ds.SetupParents();
        ds.SortLinks();
    }
    return true;
}

}  // namespace projtest

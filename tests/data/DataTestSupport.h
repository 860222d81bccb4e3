#pragma once
// Shared fixtures of the data-model tests: a small data set with a table
// holding a field of every type, a writer that records every call, and a
// capture of the log.
#include <cstdio>
#include <string>
#include <vector>

#include "base/Format.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "data/files/ProjectFileWriter.h"
#include "data/model/ScriptHooks.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/QulObjRef.h"
#include "data/model/Table.h"
#include "data/files/XMLNames.h"

namespace testdata {

// Tables of the test data set.
enum : int32_t { kThings = 0, kParts = 1, kValues = 2, kTableCount = 3 };
// Element name ids of their objects.
enum : int32_t { kThingName = 120, kPartName = 121, kValueName = 122, kGameName = 123 };

// Fields of Things, one per type code (id = 200 + code), and the link
// fields that the link tests use.
enum : int32_t {
    kBool = 200,
    kInt = 201,
    kString = 202,
    kPath = 203,
    kFloat = 204,
    kRectList = 206,
    kSpriteList = 207,
    kPointList = 208,
    kStringList = 209,
    kIntList = 210,
    kPathList = 211,
    kFloatList = 212,
    kPoint = 213,
    kRect = 214,
    kSprite = 215,
    kLink = 216,      // plain link to a Part
    kLinkList = 217,  // plain links to Parts
    kTextList = 218,
    kBoolList = 220,
    kChildren = 230,   // parent links to owned Parts
    kOwnedPart = 231,  // one parent link to an owned Part
    kOldInt = 232,     // exists only before version 150: dynamic
    kPartSize = 240,   // a field of Parts
    kPartNext = 241,   // Parts link to Parts
    kGameInt = 250,    // the game object's one field
};

// The fields of Things in the order they are laid out.
struct TFieldDescription {
    int32_t id;
    int32_t type;
    int32_t linkTable;
};
inline const std::vector<TFieldDescription>& ThingFields() {
    static const std::vector<TFieldDescription> fields = {
        {kBool, kFieldBool, -2},
        {kInt, kFieldInt, -2},
        {kString, kFieldString, -2},
        {kPath, kFieldPath, -2},
        {kFloat, kFieldFloat, -2},
        {kRectList, kFieldRectList, -2},
        {kSpriteList, kFieldSpriteList, -2},
        {kPointList, kFieldPointList, -2},
        {kStringList, kFieldStringList, -2},
        {kIntList, kFieldIntList, -2},
        {kPathList, kFieldPathList, -2},
        {kFloatList, kFieldFloatList, -2},
        {kPoint, kFieldPoint, -2},
        {kRect, kFieldRect, -2},
        {kSprite, kFieldSprite, -2},
        {kLink, kFieldLink, kParts},
        {kLinkList, kFieldLinkList, kParts},
        {kTextList, kFieldTextList, -2},
        {kBoolList, kFieldBoolList, -2},
        {kChildren, kFieldLinkList, kParts},
        {kOwnedPart, kFieldLink, kParts},
        {kFieldIdConditionConditions, kFieldLinkList, kParts},
        {kFieldIdComponentLinks, kFieldLinkList, kParts},
    };
    return fields;
}

class TTestDataSet : public TQuillmoran {
public:
    explicit TTestDataSet(int32_t loadVersion = 207) : TQuillmoran(new TTypeGroup, 207) {
        GetGameTypeGroup()->InitSimple(this, kGameName, -1, -1, -1);
        ReserveTables(kTableCount);
        auto* things = new TTypeGroup;
        things->Init(this, kThingName, kThings, kSaveBoth, -1, -1, -1, -1);
        AddTable(110, kThings, L"eThings", L"Thing", L"Things", things, -1, 0);
        auto* parts = new TTypeGroup;
        parts->Init(this, kPartName, kParts, kSaveProject, -1, -1, -1, -1);
        AddTable(111, kParts, L"eParts", L"Part", L"Parts", parts, -1, 0);
        auto* values = new TTypeGroup;
        values->Init(this, kValueName, kValues, kSaveBoth, -1, -1, -1, -1);
        AddTable(112, kValues, L"eValues", L"Value", L"Values", values, -1, 0);
        SetVersion(loadVersion);
        NewProject();
    }

    void SetVersion(int32_t version) override {
        ResizeFieldIndex(952);
        TTypeGroup* game = GetGameTypeGroup();
        game->Reset(version, fVersion);
        TDataField f;
        f.Init(kGameInt, kFieldInt, -1, -1);
        game->AddField(f);

        TTable* table = nullptr;
        GetTableByIndex(kThings, table);
        TTypeGroup* things = table->GetTypeGroup();
        things->Reset(version, fVersion);
        for (const TFieldDescription& field : ThingFields()) {
            f.InitVersioned(field.id, field.type, kSaveProject, -1, -1, -1, -1, field.linkTable);
            things->AddField(f);
        }
        f.Init(kOldInt, kFieldInt, -1, 150);
        things->AddField(f);

        GetTableByIndex(kParts, table);
        TTypeGroup* parts = table->GetTypeGroup();
        parts->Reset(version, fVersion);
        f.Init(kPartSize, kFieldInt, -1, -1);
        parts->AddField(f);
        f.InitLink(kPartNext, kFieldLink, kParts, -1, -1);
        parts->AddField(f);
        f.InitLink(kChildren + 100, kFieldLinkList, kParts, -1, -1);  // 330: a Part's own children
        parts->AddField(f);

        GetTableByIndex(kValues, table);
        TTypeGroup* values = table->GetTypeGroup();
        values->Reset(version, fVersion);
        f.Init(kFieldIdValueInt, kFieldInt, -1, -1);
        values->AddField(f);
        f.Init(kFieldIdValueFloat, kFieldFloat, -1, -1);
        values->AddField(f);
    }

    TTable* Table(int32_t id) {
        TTable* table = nullptr;
        GetTableByIndex(id, table);
        return table;
    }

    // A new object of the table with the next id, held by the table; the
    // answer is a reference of its own.
    TQulObjRef Create(int32_t tableId) {
        TTable* table = Table(tableId);
        int32_t id = table->GetNextId();
        TQuillmoranObject* object = table->AppendNewObject(id);
        table->RaiseNextId(id);
        return TQulObjRef(object);
    }

    // A new object owned by the parent through a parent-link field.
    TQulObjRef CreateChild(int32_t tableId, TQuillmoranObject* parent, int32_t fieldId) {
        TQulObjRef child = Create(tableId);
        child->SetParent(parent, fieldId, false);
        return child;
    }
};

// The ids of a list's objects in list order; -99 for an empty entry.
inline std::vector<int32_t> Ids(const TObjectList& list) {
    std::vector<int32_t> ids;
    for (const TQulObjRef& r : list) ids.push_back(r.HasObject() ? r->GetObjectId() : -99);
    return ids;
}

// The ids of a table's objects in the order the table keeps them.
inline std::vector<int32_t> TableIds(TTable* table) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < table->GetObjectCount(); ++i) {
        TQuillmoranObject* object = nullptr;
        table->GetObjectAt(object, i);
        ids.push_back(object->GetObjectId());
    }
    return ids;
}

// Records every writer call as one line of text.
class TRecordingWriter : public TProjectFileWriter {
public:
    std::vector<std::string> calls;

    bool Finish() override {
        Add("Finish");
        return true;
    }
    void BeginElement(int32_t id) override { Add("Begin " + Name(id)); }
    void BeginParentElement(int32_t id) override { Add("BeginParent " + Name(id)); }
    void WriteWideTextAttribute(int32_t id, const std::wstring& t) override {
        Add("WText " + Name(id) + "=" + ToUTF8(t));
    }
    void WriteBoolAttribute(int32_t id, bool v) override { Add("Bool " + Name(id) + "=" + (v ? "T" : "F")); }
    void WriteFloatAttribute(int32_t id, float v) override { Add("Float " + Name(id) + "=" + Num(v)); }
    void WriteIntAttribute(int32_t id, int32_t v) override { Add("Int " + Name(id) + "=" + std::to_string(v)); }
    void WriteTextAttribute(int32_t id, const TCountedString& t) override { Add("Text " + Name(id) + "=" + t.CStr()); }
    void CloseStartTag(bool children) override { Add(children ? "Close children" : "Close empty"); }
    void EndElement(int32_t id) override { Add("End " + Name(id)); }
    void WriteBoolList(int32_t id, const TBoolList& l) override {
        Add("BoolList " + Name(id) + " " + std::to_string(l.count));
    }
    void WriteTextList(int32_t id, const TTextList& l) override {
        Add("TextList " + Name(id) + " " + std::to_string(l.size()));
    }
    void WriteFloatList(int32_t id, const TFloatList& l) override {
        Add("FloatList " + Name(id) + " " + std::to_string(l.size()));
    }
    void WriteIntList(int32_t id, const TIntList& l) override {
        Add("IntList " + Name(id) + " " + std::to_string(l.size()));
    }
    void WritePointList(int32_t id, const TPointList& l) override {
        Add("PointList " + Name(id) + " " + std::to_string(l.size()));
    }
    void WritePathList(int32_t id, const TStringList& l) override {
        Add("PathList " + Name(id) + " " + std::to_string(l.size()));
    }
    void WriteSpriteList(int32_t id, const TSpriteList& l) override {
        Add("SpriteList " + Name(id) + " " + std::to_string(l.size()));
    }
    void WriteRectList(int32_t id, const TRectList& l) override {
        Add("RectList " + Name(id) + " " + std::to_string(l.size()));
    }
    void WriteSprite(int32_t id, const TSprite& s) override {
        Add("Sprite " + Name(id) + " " + ToUTF8(s.ToScriptString()));
    }
    void WriteRect(int32_t id, const TRect& r) override {
        Add("Rect " + Name(id) + " " + std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) +
            "," + std::to_string(r.height));
    }
    void WritePoint(int32_t id, const TPoint& p) override {
        Add("Point " + Name(id) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    void WritePathAttribute(int32_t id, const std::wstring& p) override { Add("WPath " + Name(id) + "=" + ToUTF8(p)); }
    void BeginNamedElement(const char* name) override { Add(std::string("BeginNamed ") + name); }

private:
    void Add(const std::string& s) { calls.push_back(s); }
    // Generic names by their word, other ids by number.
    static std::string Name(int32_t id) {
        const char* name = GetXMLName(id);
        return id <= kNameUnused && *name ? name : std::to_string(id);
    }
    static std::string Num(float v) { return ToUTF8(Format(L"%f", static_cast<double>(v))); }
};

// Captures what the log writes to its file while it lives.
class TLogCapture {
public:
    TLogCapture() : fFile(std::tmpfile()), fCell(fFile), fPrevious(SetLogFile(&fCell)) {}
    ~TLogCapture() {
        SetLogFile(fPrevious);
        if (fFile) std::fclose(fFile);
    }
    std::string Text() {
        std::fflush(fFile);
        std::rewind(fFile);
        std::string out;
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, fFile)) > 0) out.append(buf, n);
        return out;
    }
    bool Contains(const std::string& part) { return Text().find(part) != std::string::npos; }

private:
    FILE* fFile;
    FILE* fCell;
    FILE** fPrevious;
};

// Records what the data model reports to the Lua and Orvek layers; script
// objects are plain counters.
struct TScriptObjectStub {
    int refs = 1;
    std::vector<int32_t> calls;
    bool fail = false;
};

class THookRecorder : public ILuaObjectHooks, public IScriptObjectHooks {
public:
    THookRecorder() {
        fPrevLua = SetLuaObjectHooks(this);
        fPrevScript = SetScriptObjectHooks(this);
    }
    ~THookRecorder() override {
        SetLuaObjectHooks(fPrevLua);
        SetScriptObjectHooks(fPrevScript);
    }
    std::vector<std::pair<TLinkKey, int32_t>> invalidated;
    std::vector<std::pair<TLinkKey, int32_t>> releasedHandles;

    void InvalidateObjectCache(const TLinkKey& key, int32_t fieldId) override {
        invalidated.emplace_back(key, fieldId);
    }
    void ReleaseLuaHandle(const TLinkKey& key, int32_t handle) override { releasedHandles.emplace_back(key, handle); }
    void AddRef(TScriptObject* o) override { Stub(o)->refs++; }
    void Release(TScriptObject* o) override { Stub(o)->refs--; }
    void CallChangeHandler(TScriptObject* handler, int32_t fieldId, TQuillmoranObject*) override {
        Stub(handler)->calls.push_back(fieldId);
        if (Stub(handler)->fail) throw TScriptRuntimeError("script failed");
    }

    static TScriptObject* AsScript(TScriptObjectStub& stub) { return reinterpret_cast<TScriptObject*>(&stub); }

private:
    static TScriptObjectStub* Stub(TScriptObject* o) { return reinterpret_cast<TScriptObjectStub*>(o); }
    ILuaObjectHooks* fPrevLua;
    IScriptObjectHooks* fPrevScript;
};

}  // namespace testdata

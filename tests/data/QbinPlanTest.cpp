// The binary walk hands the loader each object's start tag, values and links
// whole where they are laid out as the writer lays them out, and the calls
// one by one elsewhere. Whatever the input, both ways must load the same data
// set, or refuse it with the same words.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/FileTestSupport.h"
#include "base/Utf8.h"
#include "data/ContainerTestSupport.h"
#include "data/PlanTestSupport.h"
#include "data/ProjectTestSupport.h"
#include "data/files/BinaryProject.h"
#include "data/files/ProjectWriting.h"
#include "data/files/XMLWriter.h"
#include "data/game/QuillmoranGame.h"

using namespace projtest;

namespace {

// One attribute of a start tag as the writer was given it.
struct TWritten {
    enum EKind { kText, kWide, kPath, kInt, kFloat, kBool } kind;
    int32_t nameId;
    std::string text;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    bool boolValue = false;
};
using TChange = std::function<void(std::vector<TWritten>&)>;
// What becomes of some values of a third of the things.
enum class EValues { kAsWritten, kIntListTwice, kPointLeftOut, kRectAsPoint, kLinkAsList };

// The attribute of that name in a start tag, or null.
TWritten* Find(std::vector<TWritten>& tag, int32_t nameId) {
    for (TWritten& a : tag)
        if (a.nameId == nameId) return &a;
    return nullptr;
}

// The binary writer with each start tag's attributes changed before they go
// out, and some values of things changed as values says.
class TChangingWriter final : public TBinaryWriter {
public:
    TChangingWriter(TChange change, EValues values) : fChange(std::move(change)), fValues(values) {}

    // Values written first in the elements of each thing (by its id).
    std::function<void(TBinaryWriter&, int32_t thing)> thingValues;

    void WriteIntList(int32_t nameId, const TIntList& list) override {
        TBinaryWriter::WriteIntList(nameId, list);
        if (Changed(EValues::kIntListTwice)) TBinaryWriter::WriteIntList(nameId, list);
    }
    void WritePoint(int32_t nameId, const TPoint& point) override {
        if (!Changed(EValues::kPointLeftOut)) TBinaryWriter::WritePoint(nameId, point);
    }
    void WriteRect(int32_t nameId, const TRect& rect) override {
        if (Changed(EValues::kRectAsPoint))
            TBinaryWriter::WritePoint(nameId, TPoint(rect.x, rect.y));
        else
            TBinaryWriter::WriteRect(nameId, rect);
    }

    // With kLinkAsList every thing's link field goes out as a link list of
    // its link, twice for a third of them.
    void BeginElement(int32_t nameId) override {
        if (fValues == EValues::kLinkAsList && nameId == kLink && fThing >= 0) {
            TBinaryWriter::BeginParentElement(kLink);
            fLinkAsList = true;
            nameId = kNameLink;
        }
        TBinaryWriter::BeginElement(nameId);
    }

    void WriteTextAttribute(int32_t nameId, const TCountedString& text) override {
        fTag.push_back({TWritten::kText, nameId, text.CStr()});
    }
    void WriteWideTextAttribute(int32_t nameId, const std::wstring& text) override {
        fTag.push_back({TWritten::kWide, nameId, ToUTF8(text)});
    }
    void WritePathAttribute(int32_t nameId, const std::wstring& path) override {
        fTag.push_back({TWritten::kPath, nameId, ToUTF8(path)});
    }
    void WriteIntAttribute(int32_t nameId, int32_t value) override {
        fTag.push_back({TWritten::kInt, nameId, {}, value});
    }
    void WriteFloatAttribute(int32_t nameId, float value) override {
        fTag.push_back({TWritten::kFloat, nameId, {}, 0, value});
    }
    void WriteBoolAttribute(int32_t nameId, bool value) override {
        fTag.push_back({TWritten::kBool, nameId, {}, 0, 0.0f, value});
    }
    void CloseStartTag(bool children) override {
        // The values that follow are of this thing (-1: of no thing).
        const TWritten* id = Find(fTag, kNameId);
        if (id && !Find(fTag, kNameParentLink)) fThing = Find(fTag, kString) ? id->intValue : -1;
        if (fChange) fChange(fTag);
        WriteTag();
        TBinaryWriter::CloseStartTag(children);
        if (thingValues && fThing >= 0 && Find(fTag, kNameId) && !Find(fTag, kNameParentLink))
            thingValues(*this, fThing);
        if (fLinkAsList) {
            fLinkAsList = false;
            if (Changed(EValues::kLinkAsList)) {
                TBinaryWriter::BeginElement(kNameLink);
                WriteTag();
                TBinaryWriter::CloseStartTag(false);
            }
            TBinaryWriter::EndElement(kLink);
        }
        fTag.clear();
    }

private:
    void WriteTag() {
        for (const TWritten& a : fTag) {
            switch (a.kind) {
            case TWritten::kText: TBinaryWriter::WriteTextAttribute(a.nameId, TCountedString(a.text.c_str())); break;
            case TWritten::kWide: TBinaryWriter::WriteWideTextAttribute(a.nameId, UTF8ToWide(a.text.c_str())); break;
            case TWritten::kPath: TBinaryWriter::WritePathAttribute(a.nameId, UTF8ToWide(a.text.c_str())); break;
            case TWritten::kInt: TBinaryWriter::WriteIntAttribute(a.nameId, a.intValue); break;
            case TWritten::kFloat: TBinaryWriter::WriteFloatAttribute(a.nameId, a.floatValue); break;
            case TWritten::kBool: TBinaryWriter::WriteBoolAttribute(a.nameId, a.boolValue); break;
            }
        }
    }

    bool Changed(EValues values) const { return fValues == values && fThing >= 0 && fThing % 3 == 1; }

    TChange fChange;
    EValues fValues;
    int32_t fThing = -1;
    bool fLinkAsList = false;
    std::vector<TWritten> fTag;
};

// The binary form of the data set as WriteBinaryProject writes it, with the
// start tags changed and the schema's types of some fields replaced (or
// fields added to every entry that lists the first of them).
struct TSchemaChange {
    int32_t after = -1;  // the field behind which added fields are listed
    std::map<int32_t, int32_t> types;
};
// Written as data of an older version (the root's and the header's), with
// values of fields the data set does not have.
struct TAsOlder {
    int32_t version = -1;
    std::function<void(TBinaryWriter&, int32_t thing)> thingValues;
};
std::string WriteChanged(TQuillmoran& ds, const TChange& change, const TSchemaChange& schema = {},
                         bool savegame = false, EValues values = EValues::kAsWritten, const TAsOlder& older = {}) {
    TChangingWriter binary(
        [&](std::vector<TWritten>& tag) {
            if (TWritten* version = Find(tag, kNameVersion); version && older.version >= 0)
                version->intValue = older.version;
            if (change) change(tag);
        },
        values);
    binary.thingValues = older.thingValues;
    binary.SetSavegame(savegame);
    const int32_t version = ds.GetVersion();
    LayOutDataSetFor(&ds, version);
    binary.SetVersions(version, version);
    binary.SetDataVersion(older.version >= 0 ? older.version : version);
    uint32_t tables = 0, objects = 0;
    auto fieldsOf = [&](TTypeGroup* group) {
        group->CollectWriteFields(savegame, false, true);
        std::vector<std::pair<int32_t, int32_t>> fields;
        for (const TDataField* field : group->GetWriteList()) {
            auto type = schema.types.find(field->GetId());
            fields.emplace_back(field->GetId(), type == schema.types.end() ? field->GetType() : type->second);
            if (field->GetId() != schema.after) continue;
            for (const auto& [id, added] : schema.types)
                if (!group->FindField(id)) fields.emplace_back(id, added);
        }
        return fields;
    };
    if (TTypeGroup* game = ds.GetGameTypeGroup()) binary.AddSchemaEntry(-1, -1, game->GetNameId(), fieldsOf(game));
    for (TTable* table : ds.GetTablesInOrder()) {
        TTypeGroup* group = table->GetTypeGroup();
        if (!group || !group->ShouldWrite(&binary)) continue;
        binary.AddSchemaEntry(table->GetTableId(), table->GetNameId(), group->GetNameId(), fieldsOf(group));
        ++tables;
        for (int32_t i = 0; i < table->GetObjectCount(); ++i) {
            TQuillmoranObject* object = nullptr;
            if (table->GetObjectAt(object, i) && !object->IsTemporary()) ++objects;
        }
    }
    binary.SetCounts(tables, objects);
    EXPECT_TRUE(WriteProjectElements(&ds, &binary, nullptr));
    EXPECT_TRUE(binary.Finish());
    const TMemoryBuffer& out = binary.GetOutputBuffer();
    return std::string(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetLength()));
}

// A change of the tokens themselves, where the writer cannot be made to
// write them so.
using TPatch = std::function<void(std::string& payload)>;

// The file with its payload patched, stored again as one stream.
std::string Patched(const std::string& file, const TPatch& patch) {
    if (!patch) return file;
    TQbinHeader header;
    TMemoryBuffer decoded;
    std::wstring error;
    EXPECT_TRUE(DecodeQbin(reinterpret_cast<const uint8_t*>(file.data()), file.size(), false, header, decoded, error));
    std::string payload(reinterpret_cast<const char*>(decoded.GetData()), header.rawSize);
    patch(payload);
    const std::string stored = forge::Deflate(payload);
    std::string out = file.substr(0, 4);
    forge::PutU32(out, kQbinOneStreamFormat);
    out += file.substr(8, 16);
    forge::PutU32(out, uint32_t(payload.size()));
    forge::PutU32(out, uint32_t(stored.size()));
    forge::PutU32(out, forge::Crc(payload));
    return out + stored;
}

// Sets the byte at `offset` from the end of the code and name id of the nth
// token of that code and name id (counted from 0) to `value`.
TPatch SetByteBehind(uint8_t op, int32_t nameId, int nth, ptrdiff_t offset, uint8_t value) {
    return [=](std::string& payload) {
        std::string token(1, char(op));
        forge::PutU32(token, uint32_t(nameId));
        size_t at = 0;
        for (int i = 0; i <= nth; ++i, at += token.size()) {
            at = payload.find(token, at);
            ASSERT_NE(at, std::string::npos);
        }
        ASSERT_LT(size_t(ptrdiff_t(at) + offset), payload.size());
        payload[size_t(ptrdiff_t(at) + offset)] = char(value);
    };
}

// Sets the flag of the end of the start tag the nth token of that code and
// name id is in (its attributes are passed over by their sizes) to `value`.
TPatch SetEndOfTagAfter(uint8_t op, int32_t nameId, int nth, uint8_t value) {
    return [=](std::string& payload) {
        size_t at = 0;
        std::string token(1, char(op));
        forge::PutU32(token, uint32_t(nameId));
        for (int i = 0; i <= nth; ++i) at = payload.find(token, i ? at + 1 : 0);
        ASSERT_NE(at, std::string::npos);
        auto u32 = [&](size_t p) {
            return uint32_t(uint8_t(payload[p])) << 24 | uint32_t(uint8_t(payload[p + 1])) << 16 |
                   uint32_t(uint8_t(payload[p + 2])) << 8 | uint32_t(uint8_t(payload[p + 3]));
        };
        while (at + 1 < payload.size() && payload[at] != 0x08) {
            const uint8_t code = uint8_t(payload[at]);
            ASSERT_TRUE(code == 0x03 || code == 0x04 || code == 0x05 || code == 0x06 || code == 0x07 || code == 0x15);
            at += code == 0x04 ? 6 : code == 0x05 || code == 0x06 ? 9 : 9 + u32(at + 5);
        }
        ASSERT_LT(at + 1, payload.size());
        payload[at + 1] = char(value);
    };
}

struct TChangeCase {
    const char* what;
    TChange change;
    TSchemaChange schema;
    bool loads;
    EValues values = EValues::kAsWritten;
    TPatch patch = nullptr;
    // The patched file loads as the data set it was written from.
    bool asWritten = false;
};

// Changes only the start tags of things whose id has this remainder by 3,
// so that objects as planned and others alternate.
TChange OnThings(std::function<void(std::vector<TWritten>&)> change) {
    return [change](std::vector<TWritten>& tag) {
        TWritten* id = Find(tag, kNameId);
        if (id && Find(tag, kString) && id->intValue % 3 == 1) change(tag);
    };
}

void Swap(std::vector<TWritten>& tag, int32_t a, int32_t b) {
    TWritten* x = Find(tag, a);
    TWritten* y = Find(tag, b);
    if (x && y) std::swap(*x, *y);
}

void Drop(std::vector<TWritten>& tag, int32_t nameId) {
    tag.erase(std::remove_if(tag.begin(), tag.end(), [&](const TWritten& a) { return a.nameId == nameId; }), tag.end());
}

std::vector<TChangeCase> ChangeCases() {
    return {
        {"as written", nullptr, {}, true},
        {"two fields swapped", OnThings([](auto& tag) { Swap(tag, kInt, kString); }), {}, true},
        {"own attributes swapped", OnThings([](auto& tag) { Swap(tag, kNameName, kNameOrder); }), {}, true},
        {"a field left out", OnThings([](auto& tag) { Drop(tag, kFloat); }), {}, true},
        {"the name left out", OnThings([](auto& tag) { Drop(tag, kNameName); }), {}, true},
        {"a field given twice", OnThings([](auto& tag) { tag.push_back(*Find(tag, kInt)); }), {}, true},
        {"a field given twice, the second differing",
         OnThings([](auto& tag) {
             tag.push_back(*Find(tag, kString));
             tag.back().text = "second";
         }),
         {},
         true},
        {"a field of the schema the table lacks, left out by some",
         [](std::vector<TWritten>& tag) {
             TWritten* id = Find(tag, kNameId);
             if (!id || !Find(tag, kString) || id->intValue % 3 == 1) return;
             tag.insert(tag.begin() + (Find(tag, kInt) - tag.data()) + 1, TWritten{TWritten::kInt, 1199, {}, 7});
         },
         {kInt, {{1199, kFieldInt}}},
         true},
        {"the schema gives a field another type, the values follow it",
         [](std::vector<TWritten>& tag) {
             if (TWritten* v = Find(tag, kInt)) *v = {TWritten::kFloat, kInt, {}, 0, float(v->intValue) + 0.75f};
         },
         {-1, {{kInt, kFieldFloat}}},
         true},
        // Values of another kind than their field's, converted from where
        // they lie in the tokens: a text whose last digit is its last byte,
        // ints read as a float's text, flags as a string's.
        {"the schema gives an int field a text's type, the values follow it",
         [](std::vector<TWritten>& tag) {
             if (TWritten* v = Find(tag, kInt))
                 *v = {TWritten::kText, kInt, "-" + std::to_string(int64_t(v->intValue) * 10 + 7)};
         },
         {-1, {{kInt, kFieldString}}},
         true},
        {"the schema gives a float field an int's type, the values follow it",
         [](std::vector<TWritten>& tag) {
             TWritten* id = Find(tag, kNameId);
             if (TWritten* v = Find(tag, kFloat); v && id) *v = {TWritten::kInt, kFloat, {}, id->intValue * 37 - 100};
         },
         {-1, {{kFloat, kFieldInt}}},
         true},
        {"the schema gives a string field a flag's type, the values follow it",
         [](std::vector<TWritten>& tag) {
             TWritten* id = Find(tag, kNameId);
             if (TWritten* v = Find(tag, kString); v && id)
                 *v = {TWritten::kBool, kString, {}, 0, 0.0f, id->intValue % 2 == 1};
         },
         {-1, {{kString, kFieldBool}}},
         true},
        {"a string field written as a path",
         OnThings([](auto& tag) { Find(tag, kString)->kind = TWritten::kPath; }),
         {},
         true},
        {"a link's attributes in another order",
         [](std::vector<TWritten>& tag) {
             TWritten* table = Find(tag, kNameTableId);
             if (table && table->intValue == kParts) Swap(tag, kNameId, kNameTableId);
         },
         {},
         true},
        {"a link without its any flag",
         [](std::vector<TWritten>& tag) {
             if (Find(tag, kNameParentLink) && Find(tag, kNameId) && Find(tag, kNameId)->intValue % 2) {
                 Drop(tag, kNameLinkAny);
             }
         },
         {},
         true},
        {"an attribute the schema does not list",
         OnThings([](auto& tag) {
             tag.push_back({TWritten::kInt, 1199});
         }),
         {},
         false},
        {"a value of another kind than the schema's",
         OnThings([](auto& tag) {
             *Find(tag, kInt) = {TWritten::kFloat, kInt, {}, 0, 2.5f};
         }),
         {},
         false},
        {"an id that does not ascend",
         OnThings([](auto& tag) {
             if (Find(tag, kNameId)->intValue > 3) Find(tag, kNameId)->intValue = 1;
         }),
         {},
         false},
        {"an id out of range", OnThings([](auto& tag) { Find(tag, kNameId)->intValue = -5; }), {}, false},
        // The objects' ids then give their tables' next ids.
        {"no table declares its next id", [](std::vector<TWritten>& tag) { Drop(tag, kNameNewId); }, {}, true},
        {"a table declares a next id below its objects' ids",
         [](std::vector<TWritten>& tag) {
             if (TWritten* next = Find(tag, kNameNewId)) next->intValue = 1;
         },
         {},
         true},
        {"no id", OnThings([](auto& tag) { Drop(tag, kNameId); }), {}, false},
        {"a list value given twice", nullptr, {}, true, EValues::kIntListTwice},
        {"a composite value left out", nullptr, {}, true, EValues::kPointLeftOut},
        {"a value of another type than the schema's", nullptr, {}, false, EValues::kRectAsPoint},
        // A link list the things' field (a link) does not take: its links
        // are read and dropped, the field keeps none.
        {"the schema gives a link field a link list's type, the links follow it",
         nullptr,
         {-1, {{kLink, kFieldLinkList}}},
         true,
         EValues::kLinkAsList},
        // The token codes of the binary form.
        {"a flag in a start tag neither 0 nor 1",
         nullptr,
         {},
         false,
         EValues::kAsWritten,
         SetByteBehind(0x04, kBool, 2, 0, 2)},
        {"a start tag's end neither with nor without children",
         nullptr,
         {},
         false,
         EValues::kAsWritten,
         SetEndOfTagAfter(0x04, kBool, 2, 2)},
        // Where the checks of the start tag by words overlap at their ends.
        {"the last attribute of a start tag of another name",
         nullptr,
         {},
         false,
         EValues::kAsWritten,
         SetByteBehind(0x05, kFloat, 2, -1, uint8_t(kInt))},
        {"a start tag's end neither with nor without children, behind a text and one more value",
         [](std::vector<TWritten>& tag) {
             TWritten* id = Find(tag, kNameId);
             if (!id || !Find(tag, kString) || id->intValue % 3 == 1) return;
             tag.insert(tag.begin() + (Find(tag, kFloat) - tag.data()) + 1, TWritten{TWritten::kText, 1199, "x"});
         },
         {kFloat, {{1199, kFieldString}}},
         false,
         EValues::kAsWritten,
         SetEndOfTagAfter(0x07, 1199, 1, 2)},
        {"a text's code another value's",
         nullptr,
         {},
         false,
         EValues::kAsWritten,
         SetByteBehind(0x07, kString, 2, -5, 0x06)},
        // The loaded path has forward slashes, wherever it was placed.
        {"a path written with a backslash",
         nullptr,
         {},
         true,
         EValues::kAsWritten,
         [](std::string& payload) {
             const size_t at = payload.find("folder/file name.png");
             ASSERT_NE(at, std::string::npos);
             payload[at + 6] = '\\';
         },
         true},
        {"the string field named as the path field",
         nullptr,
         {},
         true,
         EValues::kAsWritten,
         SetByteBehind(0x07, kString, 2, -1, uint8_t(kPath))},
    };
}

[[maybe_unused]] void PrintTo(const TChangeCase& c, std::ostream* out) { *out << c.what; }

class QbinPlan : public ::testing::TestWithParam<TChangeCase> {};

TEST_P(QbinPlan, LoadsAsTheCallsOneByOneDo) {
    const TChangeCase& c = GetParam();
    TProjectTestSet source;
    FillDataSet(source);
    AddChangedThings(source);
    ScopedTempDir dir;
    WriteBytes(dir.OS("game.qzb"), Patched(WriteChanged(source, c.change, c.schema, false, c.values), c.patch));
    ExpectChangedLoads(dir.Engine("game.qzb"), c.loads,
                       (!c.change && c.values == EValues::kAsWritten && !c.patch) || c.asWritten ? &source : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Changes, QbinPlan, ::testing::ValuesIn(ChangeCases()), CaseName<TChangeCase>);

// Large enough for runs of objects loaded on other threads, which plan their
// objects too; some objects deviate midway through the runs.
TEST(QbinPlans, RunsLoadedApartLoadAsTheCallsOneByOneDo) {
    TProjectTestSet source;
    FillLargeDataSet(source);
    ScopedTempDir dir;
    WriteBytes(dir.OS("large.qzb"), WriteChanged(source, [](std::vector<TWritten>& tag) {
                   TWritten* id = Find(tag, kNameId);
                   if (id && Find(tag, kString) && id->intValue % 1000 == 500) Swap(tag, kInt, kString);
               }));
    TProjectTestSet planned;
    EXPECT_TRUE(ExpectSameLoads<TProjectTestSet>(dir.Engine("large.qzb"), ELoadKind::kProject, {}, &planned));
    EXPECT_EQ(DataSetDifferences(source, planned), std::vector<std::string>{});

    // And the XML form of the same project loads the same.
    ASSERT_TRUE(SaveXML(source, dir.Engine("large.qzt")));
    TProjectTestSet fromXML;
    ASSERT_TRUE(LoadLikeADataSet(fromXML, dir.Engine("large.qzt"), ELoadKind::kProject, kLoadAll));
    EXPECT_EQ(DataSetDifferences(fromXML, planned), std::vector<std::string>{});
}

// The objects a load makes, in its walk and in the runs other threads load,
// are their data set's as any other: when it goes, those still held become
// empty objects of none.
TEST(QbinPlans, ObjectsHeldPastTheirDataSetBecomeEmpty) {
    ScopedTempDir dir;
    {
        TProjectTestSet source;
        FillLargeDataSet(source);
        ASSERT_TRUE(WriteBinaryProject(&source, dir.Engine("large.qzb"), nullptr, false, nullptr));
    }
    std::vector<TQulObjRef> held;
    {
        TProjectTestSet planned;
        ASSERT_TRUE(LoadLogged(planned, dir.Engine("large.qzb")).ok);
        for (const int32_t tableId : {kThings, kParts}) {
            TTable* table = planned.Table(tableId);
            for (int32_t i = 0; i < table->GetObjectCount(); ++i) {
                TQuillmoranObject* o = nullptr;
                if (table->GetObjectAt(o, i)) held.emplace_back(o);
            }
        }
        ASSERT_GT(held.size(), size_t(40000));
    }
    // Empty, with no data set and no type group to reach into.
    size_t orphaned = 0;
    for (const TQulObjRef& ref : held) orphaned += ref.IsEmpty() && !ref.GetDataSet() && !ref.Get()->GetTypeGroup();
    EXPECT_EQ(orphaned, held.size());
}

// The lists of values of fixed size are decoded from their bytes taken at
// once: empty, of one value, and long enough to be inflated in slices that
// the read waits for (from a file large enough to be read as it inflates).
TEST(QbinPlans, ListsOfFixedSizeValuesOfAnyLengthLoadAsWritten) {
    TProjectTestSet source;
    FillDataSet(source);
    for (const size_t length : {size_t(0), size_t(1), size_t(2), size_t(200000)}) {
        TQuillmoranObject* o = source.Create(kThings, ("lists " + std::to_string(length)).c_str());
        TIntList ints(length);
        TFloatList floats(length);
        TPointList points(length);
        TRectList rects(length);
        for (size_t i = 0; i < length; ++i) {
            // Every byte of the values differs, in every place.
            const int32_t v = int32_t(uint32_t(i) * 2654435761u);
            ints[i] = v;
            floats[i] = float(v) / 7.0f;
            points[i] = TPoint(v, -v);
            rects[i] = TRect(v, v ^ 0x5A5A5A5A, int32_t(i), INT32_MIN + int32_t(i));
        }
        o->SetIntList(kIntList, ints);
        o->SetFloatList(kFloatList, floats);
        o->SetPointList(kPointList, points);
        o->SetRectList(kRectList, rects);
    }
    ScopedTempDir dir;
    ASSERT_TRUE(WriteBinaryProject(&source, dir.Engine("lists.qzb"), nullptr, false, nullptr));
    TProjectTestSet planned;
    EXPECT_TRUE(ExpectSameLoads<TProjectTestSet>(dir.Engine("lists.qzb"), ELoadKind::kProject, {}, &planned));
    EXPECT_EQ(DataSetDifferences(source, planned), std::vector<std::string>{});
}

// The texts of a thing's sprite and lists, and how many of them lie in the
// thing's own memory.
struct TBodyTexts {
    int set = 0;
    int borrowed = 0;
};
TBodyTexts BodyTextsOf(const TQuillmoranObject* o) {
    TBodyTexts texts;
    auto count = [&](const TCountedString& text) {
        texts.set += text.IsSet();
        texts.borrowed += text.IsSet() && !text.OwnsBuffer();
    };
    count(o->GetSprite(kSprite).GetPath());
    count(o->GetSprite(kSprite).GetName());
    ForEachListText(o, {kTextList, kStateTexts}, count);
    return texts;
}

// A thing whose body holds texts of every kind: items texts in a text list
// (its first, or the one behind the lists the writer leaves out when empty),
// as many paths and sprites in its lists, and its sprite, each text of about
// length bytes (none for 0), behind a link list of links entries.
TQuillmoranObject* AddBodyTexts(TProjectTestSet& ds, const std::string& name, size_t items, size_t length, size_t links,
                                int32_t textList = kTextList) {
    TQuillmoranObject* o = ds.Create(kThings, name.c_str());
    auto text = [&](char c, size_t n) { return TCountedString(std::string(n, c).c_str()); };
    TTextList texts;
    TStringList paths;
    TSpriteList sprites;
    for (size_t k = 0; k < items; ++k) {
        texts.push_back({text(char('a' + k % 26), length), text('p', length / 2), int32_t(k)});
        paths.push_back(text('q', length + k % 3));
        TSprite sprite(UTF8ToWide(std::string(length, 's').c_str()));
        if (k % 2) sprite.SetName(text('n', length / 3 + 1));
        sprites.push_back(sprite);
    }
    o->SetTextList(textList, texts);
    o->SetPathList(kPathList, paths);
    o->SetSpriteList(kSpriteList, sprites);
    if (length) o->SetSprite(kSprite, TSprite(UTF8ToWide(std::string(length + 5, 'm').c_str())));
    for (size_t i = 0; i < links; ++i)
        o->SetLinkKey(kLinkList, ds.CreateChild(kParts, o, kChildren, "part")->GetObjectKey(), false);
    return o;
}

// Things are made with the room the thing before needed until a thing's
// texts find too little room so (by "longer than the one before" at the
// latest); from the next on, each is made with room for exactly the texts
// its body holds, counted from the tokens, whatever the thing before needed.
TEST(QbinPlans, EveryTextOfABodyAsPlannedLiesInItsObjectsMemory) {
    struct TBody {
        const char* what;
        size_t items, length, links;
        int32_t textList = kTextList;
    };
    const TBody bodies[] = {
        {"short", 1, 4, 0},
        {"longer than the one before", 3, 40, 0},
        {"as long as the one before", 3, 40, 0},
        {"shorter than the one before", 2, 7, 0},
        {"longer again", 4, 50, 0},
        {"without texts", 0, 0, 0},
        {"behind a link list", 2, 30, 12},
        {"more than a kilobyte", 12, 120, 0},
        {"short after one of more than a kilobyte", 1, 3, 0},
        {"of one byte each, behind a short link list", 5, 1, 2},
        {"behind lists left out", 3, 25, 1, kStateTexts},
    };
    TProjectTestSet source;
    FillDataSet(source);
    for (const TBody& body : bodies)
        AddBodyTexts(source, body.what, body.items, body.length, body.links, body.textList);
    ScopedTempDir dir;
    ASSERT_TRUE(WriteBinaryProject(&source, dir.Engine("texts.qzb"), nullptr, false, nullptr));
    TProjectTestSet planned;
    EXPECT_TRUE(ExpectSameLoads<TProjectTestSet>(dir.Engine("texts.qzb"), ELoadKind::kProject, {}, &planned));
    EXPECT_EQ(DataSetDifferences(source, planned), std::vector<std::string>{});
    TTable* things = planned.Table(kThings);
    bool counted = false;
    for (int32_t i = 0; i < things->GetObjectCount(); ++i) {
        TQuillmoranObject* o = nullptr;
        ASSERT_TRUE(things->GetObjectAt(o, i));
        const std::string name = o->GetNameField().CStr();
        SCOPED_TRACE(name);
        const TBodyTexts texts = BodyTextsOf(o);
        // The table's first has no thing before it to go by.
        if (counted)
            EXPECT_EQ(texts.borrowed, texts.set);
        else
            counted = i > 0 && texts.borrowed < texts.set;
        if (name == bodies[1].what) {
            EXPECT_TRUE(counted);
        }
    }
}

// Where a body's bytes are not all inflated yet when its object is made,
// its object gets the room the thing before needed, and the texts beyond it
// take memory of their own: one stream inflated in slices the read waits
// for, its things' texts growing from one to the next.
TEST(QbinPlans, BodiesInflatedPartlyWhenTheirObjectsAreMadeLoadAsTheCallsOneByOneDo) {
    TProjectTestSet source;
    FillDataSet(source);
    constexpr size_t kThingCount = 3000;
    constexpr size_t kItems = 4;
    for (size_t i = 0; i < kThingCount; ++i)
        AddBodyTexts(source, "grows " + std::to_string(i), kItems, 8 + i % 97 * 3, 0);
    ScopedTempDir dir;
    const std::string file = Patched(WriteChanged(source, nullptr), [](std::string&) {});
    WriteBytes(dir.OS("texts.qzb"), file);
    TProjectTestSet planned;
    EXPECT_TRUE(ExpectSameLoads<TProjectTestSet>(dir.Engine("texts.qzb"), ELoadKind::kProject, {}, &planned));
    EXPECT_EQ(DataSetDifferences(source, planned), std::vector<std::string>{});
    // Only a body split where a slice of the inflate ends misses room.
    TBodyTexts all;
    TTable* things = planned.Table(kThings);
    for (int32_t i = 0; i < things->GetObjectCount(); ++i) {
        TQuillmoranObject* o = nullptr;
        ASSERT_TRUE(things->GetObjectAt(o, i));
        const TBodyTexts texts = BodyTextsOf(o);
        all.set += texts.set;
        all.borrowed += texts.borrowed;
    }
    // The payload's size, as Patched stores it.
    const uint32_t payload = uint32_t(uint8_t(file[24])) << 24 | uint32_t(uint8_t(file[25])) << 16 |
                             uint32_t(uint8_t(file[26])) << 8 | uint32_t(uint8_t(file[27]));
    ASSERT_GT(payload, 3u << 20);
    const int slices = int(payload >> 20) + 1;
    EXPECT_GT(all.set, int(kThingCount * kItems * 3));
    EXPECT_LE(all.set - all.borrowed, slices * int(kItems * 5 + 2));
}

// The entries of a link list are taken in a row up to the first laid out
// otherwise, which is read one by one with the rest of its list: such an
// entry first, midway and last in a list, and midway through a list long
// enough to be inflated in slices that the read waits for; the other entries
// link to parts, to parts with the parent flag and to nothing (with the flag
// and without).
TEST(QbinPlans, LinkListEntriesLoadAsTheCallsOneByOneDo) {
    TProjectTestSet source;
    FillDataSet(source);
    TQuillmoranObject* owner = source.Create(kThings, "owner");
    std::vector<TLinkKey> parts;
    for (int i = 0; i < 4; ++i) parts.push_back(source.CreateChild(kParts, owner, kChildren, "part")->GetObjectKey());
    const TLinkKey odd = source.Create(kParts, "laid out otherwise")->GetObjectKey();
    auto list = [&](const char* name, size_t length, size_t oddAt) {
        TQuillmoranObject* o = source.Create(kThings, name);
        for (size_t i = 0; i < length; ++i) {
            if (i == oddAt)
                o->SetLinkKey(kLinkList, odd, false);
            else if (i % 5 == 3)
                o->SetLinkKeyWithParent(kLinkList, parts[i % parts.size()], false);
            else if (i % 7 == 2)  // as a file may hold it, whatever the field keeps
                o->StoreLoadedLink(kLinkList, TLink::Make(TLinkKey(), kLinkList, i % 2 == 0));
            else
                o->SetLinkKey(kLinkList, parts[i % parts.size()], false);
        }
    };
    list("odd first", 5, 0);
    list("odd midway", 5, 2);
    list("odd last", 5, 4);
    list("none odd", 40, SIZE_MAX);
    list("long, odd midway", 150000, 100000);
    list("long, none odd", 150000, SIZE_MAX);
    // The parent flags and back links are those a load sets up, as from the
    // XML form.
    ScopedTempDir dir;
    ASSERT_TRUE(SaveXML(source, dir.Engine("links.qzt")));
    TProjectTestSet fromXML;
    ASSERT_TRUE(LoadLikeADataSet(fromXML, dir.Engine("links.qzt"), ELoadKind::kProject, kLoadAll));
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed" : "as written");
        WriteBytes(dir.OS("links.qzb"), WriteChanged(source, [&](std::vector<TWritten>& tag) {
                       const TWritten* id = Find(tag, kNameId);
                       const TWritten* table = Find(tag, kNameTableId);
                       if (changed && id && table && id->intValue == odd.id && table->intValue == odd.tableId)
                           Swap(tag, kNameId, kNameTableId);
                   }));
        TProjectTestSet planned;
        EXPECT_TRUE(ExpectSameLoads<TProjectTestSet>(dir.Engine("links.qzb"), ELoadKind::kProject, {}, &planned));
        EXPECT_EQ(DataSetDifferences(fromXML, planned), std::vector<std::string>{});
    }
}

// In player mode a load keeps no back links, of link fields nor of link
// lists taken whole, and stores the links as any load does.
TEST(QbinPlans, APlayerModeLoadKeepsNoBackLinks) {
    TProjectTestSet source;
    FillDataSet(source);
    const TLinkKey part = source.Create(kParts, "linked")->GetObjectKey();
    std::vector<TLinkKey> linking;
    for (size_t entries = 1; entries <= 3; ++entries) {
        TQuillmoranObject* o = source.Create(kThings, ("linking " + std::to_string(entries)).c_str());
        o->SetLinkKey(kLink, part, false);
        for (size_t i = 0; i < entries; ++i) o->SetLinkKey(kLinkList, part, false);
        linking.push_back(o->GetObjectKey());
    }
    ScopedTempDir dir;
    ASSERT_TRUE(WriteBinaryProject(&source, dir.Engine("links.qzb"), nullptr, false, nullptr));
    struct TPlayerMode {
        TPlayerMode() { SetPlayerMode(true); }
        ~TPlayerMode() { SetPlayerMode(false); }
    } player;
    TProjectTestSet planned;
    ASSERT_TRUE(ExpectSameLoads<TProjectTestSet>(dir.Engine("links.qzb"), ELoadKind::kProject, {}, &planned));
    EXPECT_EQ(planned.GetBackLinkCount(), 0u);
    for (size_t i = 0; i < linking.size(); ++i) {
        const TQuillmoranObject* o = planned.Table(kThings)->FindObjectById(linking[i]);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->GetLinkValueOf(kLink).key, part);
        const TLinkList& list = o->GetLinkListValueOf(kLinkList);
        EXPECT_EQ(list.size(), i + 1);
        for (const TLink& entry : list) EXPECT_EQ(entry.key, part);
    }
}

TEST(QbinPlans, ASavegameLoadsAsTheCallsOneByOneDo) {
    TProjectTestSet running;
    FillDataSet(running);
    FillSavegameState(running);
    running.Create(kStates, "second state")->SetInt(kStateValue, -4);
    TQuillmoranObject* lamp = nullptr;
    running.Table(kThings)->GetObjectAt(lamp, 0);
    lamp->SetInt(kStateInt, 1234);
    ScopedTempDir dir;
    ASSERT_TRUE(WriteBinaryProject(&running, dir.Engine("game.qzb"), nullptr, false, nullptr));
    // The states as written, and with the first state's fields out of order.
    WriteBytes(dir.OS("save.dat"), WriteChanged(running, nullptr, {}, true));
    WriteBytes(dir.OS("changed.dat"), WriteChanged(
                                          running,
                                          [](std::vector<TWritten>& tag) {
                                              if (Find(tag, kStateValue) && Find(tag, kNameId)->intValue == 0)
                                                  Swap(tag, kStateValue, kNameLastModified);
                                          },
                                          {}, true));
    auto project = [&](TProjectTestSet& ds) {
        ASSERT_TRUE(LoadLikeADataSet(ds, dir.Engine("game.qzb"), ELoadKind::kProject, kLoadAll));
        ds.GetGameObjectPtr()->SetInt(kGameInt, 0);
    };
    for (const char* save : {"save.dat", "changed.dat"}) {
        SCOPED_TRACE(save);
        TProjectTestSet restored;
        EXPECT_TRUE(ExpectSameLoads<TProjectTestSet>(dir.Engine(save), ELoadKind::kSavegame, project, &restored));
        EXPECT_EQ(restored.Table(kStates)->GetObjectCount(), 2);
        EXPECT_EQ(DataSetDifferences(running, restored), std::vector<std::string>{});
    }
}

// The demo game: the tables, fields and values of a real game.
TEST(QbinPlans, TheDemoLoadsAsTheCallsOneByOneDoAndAsItsXMLForm) {
    TQuillmoranGame demo;
    ASSERT_TRUE(LoadDemo(demo));
    ScopedTempDir dir;
    ASSERT_TRUE(WriteBinaryProject(&demo, dir.Engine("demo.qzb"), nullptr, false, nullptr));
    ASSERT_TRUE(SaveXML(demo, dir.Engine("demo.qzt")));
    TQuillmoranGame planned;
    ASSERT_TRUE(ExpectSameLoads<TQuillmoranGame>(dir.Engine("demo.qzb"), ELoadKind::kProject, {}, &planned));
    TQuillmoranGame fromXML;
    ASSERT_TRUE(LoadLikeADataSet(fromXML, dir.Engine("demo.qzt"), ELoadKind::kProject, kLoadAll));
    EXPECT_EQ(DataSetDifferences(fromXML, planned), std::vector<std::string>{});
    EXPECT_EQ(DataSetDifferences(demo, planned), std::vector<std::string>{});
}

// Fields that only data of versions before 150 has, which a load of such
// data keeps in each object's dynamic block: a value read into the body of
// a planned object then goes to a slot of each object's own block.
constexpr int32_t kOldPoint = 1190;
constexpr int32_t kOldSprite = 1191;
constexpr int32_t kOldRectList = 1192;
constexpr int32_t kOldLink = 1193;

// The loading data set, laid out for the data's version as the load lays
// it out.
class TOldValuesSet : public TProjectTestSet {
public:
    void SetVersion(int32_t version) override {
        TProjectTestSet::SetVersion(version);
        TDataField f;
        for (const auto& [id, type] : {std::pair{kOldPoint, kFieldPoint}, std::pair{kOldSprite, kFieldSprite},
                                       std::pair{kOldRectList, kFieldRectList}}) {
            f.Init(id, type, -1, 150);
            Group(kThings)->AddField(f);
        }
        f.InitLink(kOldLink, kFieldLink, kParts, -1, 150);
        Group(kThings)->AddField(f);
    }
};

TEST(QbinPlans, ValuesOfFieldsInTheObjectsDynamicBlocksLoadAsTheCallsOneByOneDo) {
    TProjectTestSet source;
    FillDataSet(source);
    AddChangedThings(source);
    auto point = [](int32_t thing) { return TPoint(thing, -7 * thing); };
    auto sprite = [](int32_t thing) {
        TSprite s(L"old/" + std::to_wstring(thing) + L".png");
        s.SetPosition(TPoint(3 * thing, thing));
        s.SetPause(thing + 1);
        return s;
    };
    auto rects = [](int32_t thing) { return TRectList{TRect(thing, thing + 1, thing + 2, thing + 3)}; };
    // A link field there too, beside the link fields in each object's own
    // block, whose slots the walk finds once for all objects.
    auto link = [](int32_t thing) { return TLinkKey(thing % 4, kParts); };
    // In the order the schema lists them, first in the elements.
    TAsOlder older{140, [&](TBinaryWriter& out, int32_t thing) {
                       out.WritePoint(kOldPoint, point(thing));
                       out.WriteSprite(kOldSprite, sprite(thing));
                       out.WriteRectList(kOldRectList, rects(thing));
                       TLink::Make(link(thing), kOldLink, false).Write(&out, kOldLink);
                   }};
    TSchemaChange schema{
        kFloat,
        {{kOldPoint, kFieldPoint}, {kOldSprite, kFieldSprite}, {kOldRectList, kFieldRectList}, {kOldLink, kFieldLink}}};
    ScopedTempDir dir;
    WriteBytes(dir.OS("old.qzb"), WriteChanged(source, nullptr, schema, false, EValues::kAsWritten, older));
    TOldValuesSet planned;
    ASSERT_TRUE(ExpectSameLoads<TOldValuesSet>(dir.Engine("old.qzb"), ELoadKind::kProject, {}, &planned));
    const TDataField* old = planned.Group(kThings)->FindField(kOldPoint);
    ASSERT_TRUE(old && old->IsDynamic());
    TTable* things = planned.Table(kThings);
    ASSERT_GT(things->GetObjectCount(), 30);
    for (int32_t i = 0; i < things->GetObjectCount(); ++i) {
        TQuillmoranObject* o = nullptr;
        ASSERT_TRUE(things->GetObjectAt(o, i));
        const int32_t id = o->GetObjectId();
        SCOPED_TRACE(id);
        EXPECT_EQ(o->GetPoint(kOldPoint), point(id));
        EXPECT_EQ(o->GetSprite(kOldSprite), sprite(id));
        TRectList read;
        o->GetRectList(kOldRectList, read);
        EXPECT_EQ(read, rects(id));
        EXPECT_EQ(o->GetLinkValueOf(kOldLink).key, link(id));
    }
}

}  // namespace

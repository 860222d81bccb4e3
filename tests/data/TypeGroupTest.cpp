#include <gtest/gtest.h>

#include "DataTestSupport.h"

using namespace testdata;

namespace {

// A data set whose one table is laid out by hand for each test.
class TLayoutDataSet : public TQuillmoran {
public:
    TLayoutDataSet() : TQuillmoran(new TTypeGroup, 207) {
        GetGameTypeGroup()->InitSimple(this, kGameName, -1, -1, -1);
        ReserveTables(1);
        auto* group = new TTypeGroup;
        group->Init(this, kThingName, 0, kSaveBoth, -1, -1, -1, -1);
        AddTable(110, 0, L"eThings", L"Thing", L"Things", group, -1, 0);
    }
    void SetVersion(int32_t) override {}
    TTypeGroup& Group() {
        TTable* table = nullptr;
        GetTableByIndex(0, table);
        return *table->GetTypeGroup();
    }
};

TDataField Field(int32_t id, int32_t type, int32_t kind, int32_t pf, int32_t pt, int32_t sf, int32_t st) {
    TDataField f;
    f.InitVersioned(id, type, kind, pf, pt, sf, st, -2);
    return f;
}

}  // namespace

TEST(TypeGroup, LayoutForTwoVersions) {
    TLayoutDataSet ds;
    TTypeGroup& g = ds.Group();

    // Reading version 120 into a 207 data set.
    g.Reset(120, 207);
    g.AddField(Field(300, kFieldBool, kSaveProject, -1, -1, -1, -1));
    g.AddField(Field(301, kFieldInt, kSaveProject, -1, -1, -1, -1));
    // Both kinds: effective range (139, -1): exists in 207 but not in 120.
    g.AddField(Field(302, kFieldInt, kSaveBoth, 99, -1, 139, -1));
    // Ended at 167: only older files have it.
    g.AddField(Field(303, kFieldString, kSaveProject, 23, 167, -1, -1));
    // Neither version: left out.
    g.AddField(Field(304, kFieldInt, kSaveProject, 142, 160, -1, -1));

    ASSERT_EQ(g.GetFieldList().size(), 4u);
    const TDataField& b = g.GetField(300);
    const TDataField& i = g.GetField(301);
    const TDataField& both = g.GetField(302);
    const TDataField& old = g.GetField(303);
    EXPECT_EQ(b.GetOffset(), 0);
    EXPECT_EQ(i.GetOffset(), 1);          // reported offsets are packed sums
    EXPECT_EQ(i.GetSlotOffset() % 4, 0);  // the value itself is aligned
    EXPECT_EQ(both.GetOffset(), 5);
    EXPECT_FALSE(both.IsDynamic());
    EXPECT_FALSE(both.IsActive());
    EXPECT_TRUE(b.IsActive());
    EXPECT_TRUE(old.IsDynamic());
    EXPECT_TRUE(old.IsActive());
    EXPECT_EQ(old.GetOffset(), 0);
    EXPECT_EQ(g.GetInlineSize(), 1 + 4 + 4);
    EXPECT_EQ(g.GetDynamicSize(), GetValueSize(kFieldString));
    EXPECT_EQ(g.FindField(304), nullptr);

    // The inactive field is not written.
    g.CollectWriteFields(false, false, true);
    std::vector<int32_t> written;
    for (const TDataField* f : g.GetWriteList()) written.push_back(f->GetId());
    EXPECT_EQ(written, (std::vector<int32_t>{300, 301}));
    g.CollectWriteFields(false, false, false);
    EXPECT_EQ(g.GetWriteList().size(), 3u);  // the dynamic field too

    // Reading version 200: the old field is not added at all.
    g.Reset(200, 207);
    g.AddField(Field(303, kFieldString, kSaveProject, 23, 167, -1, -1));
    EXPECT_TRUE(g.GetFieldList().empty());
    EXPECT_EQ(g.GetDynamicSize(), 0);
}

TEST(TypeGroup, MissingFieldsWarnAndAnswerThePlaceholder) {
    TLayoutDataSet ds;
    TTypeGroup& g = ds.Group();
    g.Reset(207, 207);
    g.AddField(Field(300, kFieldInt, kSaveProject, 142, 160, -1, -1));
    TLogCapture log;
    EXPECT_EQ(g.FindField(300), nullptr);
    EXPECT_TRUE(log.Text().empty());  // FindField is silent
    const TDataField& f = g.GetField(300);
    EXPECT_EQ(f.GetId(), -1);
    EXPECT_EQ(f.GetType(), -1);
    EXPECT_EQ(f.GetLinkTable(), -2);
    // The names are empty unless the game format's names are registered.
    EXPECT_TRUE(log.Contains(std::string("Tried to access invalid field. Field ") + GetXMLName(300) +
                             " (id: 300) does not exist in table " + GetXMLName(120) + " (id: 120)."));
    EXPECT_EQ(g.GetFieldType(300, false), -1);
    EXPECT_EQ(g.GetFieldType(-5, true), -1);  // outside the index
    EXPECT_EQ(g.GetFieldType(100000, true), -1);
    EXPECT_EQ(g.GetLinkTargetTable(300), -2);
}

TEST(TypeGroup, FieldsOfAnotherTableAreNotOurs) {
    TTestDataSet ds;
    TTypeGroup* parts = ds.Table(kParts)->GetTypeGroup();
    TTypeGroup* things = ds.Table(kThings)->GetTypeGroup();
    EXPECT_NE(things->FindField(kLink), nullptr);
    EXPECT_EQ(parts->FindField(kLink), nullptr);
    EXPECT_EQ(things->GetLinkTargetTable(kLink), kParts);
    EXPECT_EQ(things->GetLinkTargetTable(kInt), -2);
}

TEST(TypeGroup, SaveKindsSelectWhatIsWritten) {
    TLayoutDataSet ds;
    TTypeGroup g;
    g.Init(&ds, 500, 0, kSaveSavegame, 10, 20, 30, -1);
    EXPECT_TRUE(g.IsSavedIn(true));
    EXPECT_FALSE(g.IsSavedIn(false));
    g.Reset(207, 207);
    g.AddField(Field(300, kFieldInt, kSaveBoth, -1, -1, -1, -1));
    g.CollectWriteFields(false, false, false);
    EXPECT_TRUE(g.GetWriteList().empty());
    g.CollectWriteFields(true, false, false);
    EXPECT_EQ(g.GetWriteList().size(), 1u);
    g.CollectWriteFields(true, true, false);  // links only
    EXPECT_TRUE(g.GetWriteList().empty());

    TRecordingWriter w;
    w.SetSavegame(true);
    w.SetVersions(35, 35);
    EXPECT_TRUE(g.ShouldWrite(&w));
    w.SetVersions(25, 25);
    EXPECT_FALSE(g.ShouldWrite(&w));
    w.SetSavegame(false);
    w.SetVersions(15, 15);
    EXPECT_FALSE(g.ShouldWrite(&w));  // not a project table
}

TEST(TypeGroup, HooksRunWhenSet) {
    TTestDataSet ds;
    TTypeGroup* g = ds.Table(kThings)->GetTypeGroup();
    TQulObjRef thing = ds.Create(kThings);
    int created = 0;
    g->CallCreateCallback(thing.Get());  // no hook: nothing
    g->SetCreateCallback([&](TQuillmoranObject*) { ++created; });
    g->SetSecondCallback([&](TQuillmoranObject*) { created += 10; });
    g->CallCreateCallback(thing.Get());
    g->CallSecondCallback(thing.Get());
    EXPECT_EQ(created, 11);
    thing->SetName(TCountedString("Lamp"));
    EXPECT_EQ(thing->GetDisplayName(), L"Lamp");
    g->SetNameCallback([](TQuillmoranObject* o) { return L"<" + o->GetNameField().ToWide() + L">"; });
    EXPECT_EQ(thing->GetDisplayName(), L"<Lamp>");
}

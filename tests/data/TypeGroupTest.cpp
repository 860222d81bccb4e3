#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <memory>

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

namespace {

// The fields a change handler was told of, in order.
class TChangeRecorder : public TEventHandlerInterface {
public:
    void OnDataChanged(int32_t fieldId, TQuillmoranObject*) override { fields.push_back(fieldId); }
    std::vector<int32_t> fields;
};

// What an object holds after its second hook: every slot of its layout (a
// float in hex, so that -0 and NaN show), its modified mark and the fields
// it notified.
std::string Describe(const TQuillmoranObject& object, const TChangeRecorder& changes) {
    std::string out = object.IsModified() ? "modified:" : "unchanged:";
    for (const TDataField& field : object.GetTypeGroup()->GetFieldList()) {
        out += " " + std::to_string(field.GetId()) + "=";
        void* slot = object.GetFieldData(field);
        if (!slot) {
            out += "none";
            continue;
        }
        char text[64];
        switch (field.GetType()) {
        case kFieldBool: std::snprintf(text, sizeof text, "%d", GetBoolValue(slot) ? 1 : 0); break;
        case kFieldInt: std::snprintf(text, sizeof text, "%d", GetIntValue(slot)); break;
        case kFieldFloat: std::snprintf(text, sizeof text, "%a", static_cast<double>(GetFloatValue(slot))); break;
        case kFieldPoint:
            std::snprintf(text, sizeof text, "%d,%d", GetPointValue(slot).x, GetPointValue(slot).y);
            break;
        default: std::snprintf(text, sizeof text, "?");
        }
        out += text;
    }
    out += " notified:";
    for (int32_t id : changes.fields) out += " " + std::to_string(id);
    return out;
}

// The log's lines without their times.
std::string LogLines(TLogCapture& log) {
    std::string text = log.Text();
    std::string lines;
    for (size_t at = 0, end; at < text.size(); at = end + 1) {
        end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const size_t cut = text.find(": ", at);
        lines += text.substr(cut < end ? cut + 2 : at, end - (cut < end ? cut + 2 : at)) + "\n";
    }
    return lines;
}

// A new object of the table's next id, given the values a load would have
// stored into it.
TQuillmoranObject* AppendNext(TTable& table, const std::function<void(TQuillmoranObject*)>& loaded) {
    const int32_t id = table.GetNextId();
    TQuillmoranObject* object = table.AppendNewObject(id);
    table.RaiseNextId(id);
    if (loaded) loaded(object);
    return object;
}

// One run of a hand-laid table's second hook over objects made before and
// after its layout grew and after it was laid out again in another order,
// some holding loaded values already; each answer is what an object holds
// and the log of the run.
std::vector<std::string> RunSecondDefaults(bool byLookup) {
    TLogCapture log;
    TLayoutDataSet ds;
    TTypeGroup& g = ds.Group();
    TTable* table = nullptr;
    ds.GetTableByIndex(0, table);
    std::vector<std::string> out;
    std::vector<std::unique_ptr<TChangeRecorder>> recorders;
    auto apply = [&](const std::function<void(TQuillmoranObject*)>& loaded) {
        TQuillmoranObject* object = AppendNext(*table, loaded);
        recorders.push_back(std::make_unique<TChangeRecorder>());
        object->AddChangeHandler(recorders.back().get());
        object->ClearModified();
        ds.SetModified(false);
        g.CallSecondCallback(object);
        out.push_back(Describe(*object, *recorders.back()) + (ds.IsModified() ? " data set modified" : ""));
        object->RemoveChangeHandler(recorders.back().get());
        return object;
    };
    auto slot = [&](TQuillmoranObject* object, int32_t id) { return object->GetFieldData(g.GetField(id)); };

    g.SetDefaultsByLookup(byLookup);
    g.Reset(207, 207);
    g.AddField(Field(300, kFieldBool, kSaveProject, -1, -1, -1, -1));
    g.AddField(Field(301, kFieldInt, kSaveProject, -1, -1, -1, -1));
    g.AddField(Field(302, kFieldFloat, kSaveProject, -1, -1, -1, -1));
    g.AddField(Field(303, kFieldPoint, kSaveProject, -1, -1, -1, -1));
    g.SetSecondDefaults({
        TFieldDefault::Bool(300, true), TFieldDefault::Int(301, 500), TFieldDefault::Float(302, 0.0f),
        TFieldDefault::Point(303, TPoint{3, 4}), TFieldDefault::Int(304, 9),  // added to the layout later
        TFieldDefault::Int(399, 1),                                           // not in the layout: a warning
        TFieldDefault::Float(301, 1.0f)                                       // of another kind: left alone
    });
    TQuillmoranObject* early = apply(nullptr);
    // Loaded values: the defaults override them; -0 equals the default 0
    // and stays, a NaN differs from it.
    apply([&](TQuillmoranObject* o) {
        GetIntValue(slot(o, 301)) = 7;
        GetFloatValue(slot(o, 302)) = -0.0f;
        GetPointValue(slot(o, 303)) = TPoint{3, 4};
    });
    apply([&](TQuillmoranObject* o) { GetFloatValue(slot(o, 302)) = std::numeric_limits<float>::quiet_NaN(); });
    g.AddField(Field(304, kFieldInt, kSaveProject, -1, -1, -1, -1));
    g.CallSecondCallback(early);  // made before the layout grew: no slot for 304
    out.push_back(Describe(*early, TChangeRecorder()));
    apply(nullptr);

    // Laid out again in another order, the defaults not declared again:
    // every slot moves.
    g.Reset(207, 207);
    g.AddField(Field(304, kFieldInt, kSaveProject, -1, -1, -1, -1));
    g.AddField(Field(303, kFieldPoint, kSaveProject, -1, -1, -1, -1));
    g.AddField(Field(301, kFieldInt, kSaveProject, -1, -1, -1, -1));
    g.AddField(Field(302, kFieldFloat, kSaveProject, -1, -1, -1, -1));
    apply(nullptr);
    g.AddField(Field(300, kFieldBool, kSaveProject, -1, -1, -1, -1));
    apply([&](TQuillmoranObject* o) { GetBoolValue(slot(o, 300)) = true; });
    out.push_back(LogLines(log));
    return out;
}

// The same where every default finds its field, one of them in the dynamic
// block, later one declared twice: objects made before and after the layout
// grew, fresh ones and ones holding loaded values, most with no change
// handler (as a load's objects), one with one.
std::vector<std::string> RunResolvedSecondDefaults(bool byLookup) {
    TLogCapture log;
    TLayoutDataSet ds;
    TTypeGroup& g = ds.Group();
    TTable* table = nullptr;
    ds.GetTableByIndex(0, table);
    std::vector<std::string> out;
    auto make = [&](const std::function<void(TQuillmoranObject*)>& loaded) { return AppendNext(*table, loaded); };
    auto apply = [&](TQuillmoranObject* object, bool told) {
        TChangeRecorder recorder;
        if (told) object->AddChangeHandler(&recorder);
        object->ClearModified();
        ds.SetModified(false);
        g.CallSecondCallback(object);
        out.push_back(Describe(*object, recorder) + (ds.IsModified() ? " data set modified" : ""));
        if (told) object->RemoveChangeHandler(&recorder);
    };
    auto slot = [&](TQuillmoranObject* object, int32_t id) { return object->GetFieldData(g.GetField(id)); };

    g.SetDefaultsByLookup(byLookup);
    // Read from version 120: 305 ended at 167, so it lives in the dynamic
    // block.
    g.Reset(120, 207);
    g.AddField(Field(300, kFieldBool, kSaveProject, -1, -1, -1, -1));
    g.AddField(Field(301, kFieldInt, kSaveProject, -1, -1, -1, -1));
    g.AddField(Field(302, kFieldFloat, kSaveProject, -1, -1, -1, -1));
    g.AddField(Field(303, kFieldPoint, kSaveProject, -1, -1, -1, -1));
    g.AddField(Field(305, kFieldInt, kSaveProject, 23, 167, -1, -1));
    std::vector<TFieldDefault> defaults = {TFieldDefault::Point(303, TPoint{3, 4}), TFieldDefault::Int(301, 600),
                                           TFieldDefault::Float(302, 0.0f), TFieldDefault::Int(305, 8),
                                           TFieldDefault::Bool(300, true)};
    g.SetSecondDefaults(defaults);
    apply(make(nullptr), false);
    // Loaded values that are the defaults already (-0 equals 0 and stays).
    auto asDefaults = [&](TQuillmoranObject* o) {
        GetBoolValue(slot(o, 300)) = true;
        GetIntValue(slot(o, 301)) = 600;
        GetFloatValue(slot(o, 302)) = -0.0f;
        GetPointValue(slot(o, 303)) = TPoint{3, 4};
        GetIntValue(slot(o, 305)) = 8;
    };
    apply(make(asDefaults), false);
    // One value differs: a NaN, the dynamic one, the point.
    apply(make([&](TQuillmoranObject* o) {
              asDefaults(o);
              GetFloatValue(slot(o, 302)) = std::numeric_limits<float>::quiet_NaN();
          }),
          false);
    apply(make([&](TQuillmoranObject* o) {
              asDefaults(o);
              GetIntValue(slot(o, 305)) = 7;
          }),
          false);
    apply(make([&](TQuillmoranObject* o) {
              asDefaults(o);
              GetPointValue(slot(o, 303)) = TPoint{3, 5};
          }),
          false);
    apply(make(nullptr), true);
    // The layout grows and a default for the new field comes: the object
    // made before has no slot for it. Of two defaults of a field the last
    // counts.
    TQuillmoranObject* early = make(nullptr);
    g.AddField(Field(304, kFieldFloat, kSaveProject, -1, -1, -1, -1));
    defaults.push_back(TFieldDefault::Float(304, 2.5f));
    defaults.push_back(TFieldDefault::Int(301, 500));
    g.SetSecondDefaults(defaults);
    apply(early, false);
    apply(make(nullptr), false);
    out.push_back(LogLines(log));
    return out;
}

}  // namespace

TEST(TypeGroup, SecondDefaultsStoreWhatTheirLookupsByIdStore) {
    const std::vector<std::string> slots = RunSecondDefaults(false);
    const std::vector<std::string> lookups = RunSecondDefaults(true);
    EXPECT_EQ(slots, lookups);
    // The lookups themselves did what the defaults say, so that a fault both
    // shared would not pass.
    ASSERT_EQ(lookups.size(), 8u);
    EXPECT_EQ(lookups[0].substr(0, lookups[0].find(" notified")), "modified: 300=1 301=500 302=0x0p+0 303=3,4");
    EXPECT_NE(lookups[0].find("notified: 300 301 302 303 data set modified"), std::string::npos) << lookups[0];
    EXPECT_NE(lookups[1].find("301=500 302=-0x0p+0 303=3,4 notified: 300 301 data set"), std::string::npos)
        << lookups[1];
    EXPECT_NE(lookups[2].find("302=0x0p+0 303=3,4 notified: 300 301 302 303"), std::string::npos) << lookups[2];
    EXPECT_NE(lookups[3].find("304=none"), std::string::npos) << lookups[3];
    EXPECT_NE(lookups[4].find("304=9 notified: 300 301 302 303 304 data"), std::string::npos) << lookups[4];
    // Notified in the order the defaults are declared, whatever the layout.
    EXPECT_EQ(lookups[5], "modified: 304=9 303=3,4 301=500 302=0x0p+0 notified: 301 302 303 304 data set modified");
    EXPECT_NE(lookups[6].find("302=0x0p+0 300=1 notified: 301 302 303 304 data"), std::string::npos) << lookups[6];
    EXPECT_NE(lookups[7].find("(id: 399) does not exist"), std::string::npos) << lookups[7];
    EXPECT_NE(lookups[7].find("(id: 300) does not exist"), std::string::npos) << lookups[7];
}

TEST(TypeGroup, SecondDefaultsThatAllFindTheirFieldsStoreWhatTheirLookupsByIdStore) {
    const std::vector<std::string> slots = RunResolvedSecondDefaults(false);
    const std::vector<std::string> lookups = RunResolvedSecondDefaults(true);
    EXPECT_EQ(slots, lookups);
    ASSERT_EQ(lookups.size(), 9u);
    EXPECT_EQ(lookups[0], "modified: 300=1 301=600 302=0x0p+0 303=3,4 305=8 notified: data set modified");
    EXPECT_EQ(lookups[1], "unchanged: 300=1 301=600 302=-0x0p+0 303=3,4 305=8 notified: data set modified");
    EXPECT_EQ(lookups[2], "modified: 300=1 301=600 302=0x0p+0 303=3,4 305=8 notified: data set modified");
    EXPECT_EQ(lookups[3], lookups[2].substr(0, lookups[2].find("302=")) + "302=-0x0p+0 303=3,4 305=8" +
                              lookups[2].substr(lookups[2].find(" notified")));
    EXPECT_EQ(lookups[4], lookups[3]);
    // Told in the order declared.
    EXPECT_EQ(lookups[5],
              "modified: 300=1 301=600 302=0x0p+0 303=3,4 305=8 notified: 303 301 302 305 300 data set modified");
    EXPECT_EQ(lookups[6], "modified: 300=1 301=500 302=0x0p+0 303=3,4 305=8 304=none notified: data set modified");
    EXPECT_EQ(lookups[7], "modified: 300=1 301=500 302=0x0p+0 303=3,4 305=8 304=0x1.4p+1 notified: data set modified");
    // The one made before says it has no such slot.
    EXPECT_NE(lookups[8].find("value for float is NULL"), std::string::npos) << lookups[8];
}

TEST(TypeGroup, SecondDefaultsKeepTheValueFieldsMirrored) {
    for (bool byLookup : {false, true}) {
        TTestDataSet ds;
        TTypeGroup* g = ds.Table(kValues)->GetTypeGroup();
        g->SetDefaultsByLookup(byLookup);
        g->SetSecondDefaults({TFieldDefault::Int(kFieldIdValueInt, 5)});
        TQulObjRef value = ds.Create(kValues);
        g->CallSecondCallback(value.Get());
        EXPECT_EQ(value.GetInt(kFieldIdValueInt), 5) << byLookup;
        EXPECT_EQ(value.GetFloat(kFieldIdValueFloat), 5.0f) << byLookup;
    }
}

TEST(TypeGroup, SecondDefaultsOnAnObjectOfAnotherTableGoByItsOwnFields) {
    for (bool byLookup : {false, true}) {
        TLogCapture log;
        TTestDataSet ds;
        TTypeGroup* things = ds.Table(kThings)->GetTypeGroup();
        things->SetDefaultsByLookup(byLookup);
        things->SetSecondDefaults({TFieldDefault::Int(kInt, 9), TFieldDefault::Int(kPartSize, 5)});
        TQulObjRef part = ds.Create(kParts);
        things->CallSecondCallback(part.Get());
        EXPECT_EQ(part.GetInt(kPartSize), 5) << byLookup;
        EXPECT_TRUE(log.Contains("(id: 201) does not exist in table")) << byLookup;
    }
}

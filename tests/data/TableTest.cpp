#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"

using namespace testdata;

namespace {

TQulObjRef Named(TTestDataSet& ds, int32_t tableId, const char* name) {
    TQulObjRef object = ds.Create(tableId);
    object->SetName(TCountedString(name));
    return object;
}

std::vector<int32_t> Orders(const std::vector<TQulObjRef>& objects) {
    std::vector<int32_t> orders;
    for (const TQulObjRef& o : objects) orders.push_back(o->GetOrder());
    return orders;
}

// The test data set with one more table, "Actives", whose objects hold the
// runtime state of a Part through their active-object field.
class TActiveDataSet : public TTestDataSet {
public:
    static constexpr int32_t kActives = 3;
    static constexpr int32_t kSaved = 260;

    TActiveDataSet() {
        ReserveTables(1);
        auto* group = new TTypeGroup;
        group->Init(this, 124, kActives, kSaveSavegame, -1, -1, -1, -1);
        AddTable(113, kActives, L"eActives", L"Active", L"Actives", group, kSaved, 0);
        SetVersion(207);
    }
    void SetVersion(int32_t version) override {
        TTestDataSet::SetVersion(version);
        TTable* table = nullptr;
        if (!GetTableByIndex(kActives, table) || !table) return;
        table->GetTypeGroup()->Reset(version, fVersion);
        TDataField f;
        f.InitLink(kSaved, kFieldLink, kParts, -1, -1);
        table->GetTypeGroup()->AddField(f);
    }
};

}  // namespace

TEST(Table, IdsFollowTheCounterAndTheLoadedIds) {
    TTestDataSet ds;
    TTable* things = ds.Table(kThings);
    TQuillmoranObject* first = things->CreateObject(nullptr, -1, false, false);
    EXPECT_EQ(first->GetObjectId(), 0);
    EXPECT_EQ(first->GetOrder(), 0);

    // Loaded ids 1, 5 and 9: the next created object gets 10.
    TTable* parts = ds.Table(kParts);
    for (int32_t id : {1, 5, 9}) {
        ASSERT_NE(parts->AppendNewObject(id), nullptr);
        parts->RaiseNextId(id);
    }
    EXPECT_EQ(parts->CreateObject(nullptr, -1, false, false)->GetObjectId(), 10);

    // Inserting between existing ids keeps the table sorted and indexed.
    TQuillmoranObject* three = parts->InsertObjectWithId(TLinkKey(3, kParts), 7);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->GetOrder(), 7);
    EXPECT_EQ(TableIds(parts), (std::vector<int32_t>{1, 3, 5, 9, 10}));
    for (int32_t i = 0; i < parts->GetObjectCount(); ++i) {
        TQuillmoranObject* at = nullptr;
        parts->GetObjectAt(at, i);
        int32_t position = -1;
        EXPECT_TRUE(parts->FindPosition(at->GetObjectKey(), position));
        EXPECT_EQ(position, i);
        EXPECT_EQ(parts->FindObjectById(at->GetObjectKey()), at);
    }
    EXPECT_EQ(parts->InsertObjectWithId(TLinkKey(5, kParts), 0), nullptr);
    ASSERT_NE(parts->InsertObjectWithId(TLinkKey(20, kParts), 0), nullptr);
    EXPECT_EQ(parts->GetNextId(), 21);

    // A loader handing out an id twice or out of range is refused; one that
    // goes back in id order still leaves the table sorted.
    TLogCapture log;
    EXPECT_EQ(parts->AppendNewObject(5), nullptr);
    EXPECT_EQ(parts->AppendNewObject(-1), nullptr);
    EXPECT_EQ(parts->AppendNewObject(TTable::kMaxObjectId + 1), nullptr);
    EXPECT_TRUE(log.Contains("TTable::AppendNewObject"));
    ASSERT_NE(parts->AppendNewObject(2), nullptr);
    EXPECT_EQ(TableIds(parts), (std::vector<int32_t>{1, 2, 3, 5, 9, 10, 20}));
    EXPECT_TRUE(parts->IsIdIndexInSync());
    EXPECT_NE(parts->FindObjectById(TLinkKey(20, kParts)), nullptr);

    TQuillmoranObject* missing = nullptr;
    EXPECT_FALSE(parts->GetObjectAt(missing, -1));
    EXPECT_FALSE(parts->GetObjectAt(missing, parts->GetObjectCount()));
}

TEST(Table, CounterRestartSkipsIdsInUse) {
    TTestDataSet ds;
    TTable* parts = ds.Table(kParts);
    for (int32_t id : {1, 2}) {
        parts->AppendNewObject(id);
        parts->RaiseNextId(id);
    }
    parts->RaiseNextId(TTable::kMaxObjectId - 1);
    EXPECT_EQ(parts->CreateObject(nullptr, -1, false, false)->GetObjectId(), TTable::kMaxObjectId);
    EXPECT_LT(parts->GetNextId(), 0);  // past the last id

    TLogCapture log;
    EXPECT_EQ(parts->CreateObject(nullptr, -1, false, false)->GetObjectId(), 0);
    EXPECT_TRUE(log.Contains("table 1 index resetted"));
    // Ids 1 and 2 belong to live objects: the counter walks past them, for
    // clones too.
    EXPECT_EQ(parts->CreateObject(nullptr, -1, false, false)->GetObjectId(), 3);
    TQulObjRef source(parts->FindObjectById(TLinkKey(1, kParts)));
    EXPECT_EQ(ds.CloneObject(source.Get(), TLinkKey(), -1)->GetObjectId(), 4);
    EXPECT_EQ(TableIds(parts), (std::vector<int32_t>{0, 1, 2, 3, 4, TTable::kMaxObjectId}));
    EXPECT_TRUE(parts->IsIdIndexInSync());
    for (int32_t id : TableIds(parts)) EXPECT_EQ(parts->FindObjectById(TLinkKey(id, kParts))->GetObjectId(), id);
}

TEST(Table, NameIndexFollowsRenamesAndPendingObjects) {
    TTestDataSet ds;
    TTable* parts = ds.Table(kParts);
    TQulObjRef b = Named(ds, kParts, "b");
    TQulObjRef a = Named(ds, kParts, "a");
    TQulObjRef c = Named(ds, kParts, "c");
    TQulObjRef found;
    ASSERT_TRUE(parts->FindObjectByName(L"a", found));  // builds the index
    EXPECT_EQ(found.Get(), a.Get());

    // Created after the index was built: pending until the next lookup.
    TQulObjRef pending = Named(ds, kParts, "aa");
    TQulObjRef accented = Named(ds, kParts, "\xC3\xA9t\xC3\xA9");  // "été"
    EXPECT_TRUE(parts->FindObjectByName(L"aa", found));
    EXPECT_EQ(found.Get(), pending.Get());
    EXPECT_TRUE(parts->FindObjectByName(L"\u00e9t\u00e9", found));
    EXPECT_EQ(found.Get(), accented.Get());

    // Renames move indexed and pending objects alike.
    TQulObjRef late = Named(ds, kParts, "late");
    ASSERT_TRUE(a->SetName(TCountedString("z")));
    ASSERT_TRUE(late->SetName(TCountedString("\xC3\xBC")));  // "ü"
    ASSERT_TRUE(accented->SetName(TCountedString("m")));
    for (const auto& [name, object] : std::vector<std::pair<std::wstring, TQuillmoranObject*>>{
             {L"z", a.Get()}, {L"\u00fc", late.Get()}, {L"m", accented.Get()}, {L"b", b.Get()}, {L"c", c.Get()}}) {
        EXPECT_TRUE(parts->FindObjectByName(name, found)) << ToUTF8(name);
        EXPECT_EQ(found.Get(), object) << ToUTF8(name);
    }
    for (const wchar_t* gone : {L"a", L"late", L"\u00e9t\u00e9"})
        EXPECT_FALSE(parts->FindObjectByName(gone, found)) << ToUTF8(gone);

    // Two objects of one name: either may answer.
    TQulObjRef twin = Named(ds, kParts, "b");
    ASSERT_TRUE(parts->FindObjectByName(L"b", found));
    EXPECT_TRUE(found.Get() == b.Get() || found.Get() == twin.Get());
    int32_t position = -1;
    EXPECT_TRUE(parts->FindNameIndex(L"b", twin->GetObjectId(), position));
    EXPECT_FALSE(parts->FindNameIndex(L"b", 999, position));

    // Removed objects leave the index.
    EXPECT_TRUE(ds.DeleteObject(c.Get(), false, true));
    EXPECT_FALSE(parts->FindObjectByName(L"c", found));

    TObjectList byName;
    parts->GetObjects(byName, false);
    std::sort(byName.begin(), byName.end(), [](const TQulObjRef& x, const TQulObjRef& y) {
        return x->GetNameField().Compare(y->GetNameField()) < 0;
    });
    EXPECT_EQ(TTable::FindObjectByNameInList(byName, L"m"), accented.Get());
    EXPECT_EQ(TTable::FindObjectByNameInList(byName, L"q"), nullptr);
}

TEST(Table, MovesAmongSiblings) {
    struct Case {
        std::vector<int32_t> orders;
        size_t object;
        int32_t kind;
        bool moved;
        std::vector<int32_t> after;
        bool identical;  // the "order is identical" error is logged
    };
    const std::vector<Case> cases = {
        {{1, 2, 3}, 1, 0, true, {2, 1, 3}, false},   {{1, 2, 3}, 1, 1, true, {1, 3, 2}, false},
        {{1, 2, 3}, 2, 2, true, {2, 3, 1}, false},   {{1, 2, 3}, 0, 3, true, {3, 1, 2}, false},
        {{1, 2, 3}, 0, 0, false, {1, 2, 3}, false},  {{1, 2, 3}, 2, 1, false, {1, 2, 3}, false},
        {{1, 2, 3}, 0, 2, false, {1, 2, 3}, false},  {{1, 2, 3}, 2, 3, false, {1, 2, 3}, false},
        {{5, 5, 7}, 1, 0, true, {5, 5, 7}, true},    {{1, 2, 3}, 1, 4, false, {1, 2, 3}, false},
        {{1, 2, 3}, 1, -1, false, {1, 2, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " object " << c.object);
        TTestDataSet ds;
        TQulObjRef parent = ds.Create(kThings);
        std::vector<TQulObjRef> children;
        for (int32_t order : c.orders) {
            TQulObjRef child;
            ds.CreateObject(child, kParts, parent, kChildren, false);
            child->SetOrder(order);
            children.push_back(child);
        }
        ds.SetModified(false);
        TLogCapture log;
        EXPECT_EQ(children[c.object].Move(c.kind), c.moved);
        EXPECT_EQ(Orders(children), c.after);
        EXPECT_EQ(ds.IsModified(), c.moved);
        EXPECT_EQ(log.Contains("Object order is identical. Moving will not have any effect."), c.identical);
    }

    // Without a parent there are no siblings.
    TTestDataSet ds;
    TQulObjRef alone = ds.Create(kParts);
    EXPECT_FALSE(alone.Move(0));
    EXPECT_FALSE(ds.MoveObject(TQulObjRef(), 1));
}

TEST(Table, CreatingUnderAParentRunsHooksAndOrders) {
    TTestDataSet ds;
    std::vector<std::string> hooks;
    ds.Table(kParts)->GetTypeGroup()->SetCreateCallback(
        [&](TQuillmoranObject* o) { hooks.push_back("create " + std::to_string(o->GetObjectId())); });
    ds.Table(kParts)->GetTypeGroup()->SetSecondCallback(
        [&](TQuillmoranObject* o) { hooks.push_back("second " + std::to_string(o->GetObjectId())); });
    TQulObjRef parent = ds.Create(kThings);
    ds.SetModified(false);
    TQulObjRef first;
    ds.CreateObject(first, kParts, parent, kChildren, false);
    TQulObjRef second;
    ds.CreateObject(second, kParts, parent, kChildren, true);
    EXPECT_TRUE(ds.IsModified());
    EXPECT_EQ(hooks, (std::vector<std::string>{"create 0", "create 1", "second 1"}));
    // Orders in a list continue after the largest, not after the id.
    first->SetOrder(40);
    TQulObjRef third;
    ds.CreateObject(third, kParts, parent, kChildren, false);
    EXPECT_EQ(third->GetOrder(), 41);
    EXPECT_EQ(third->GetParentKey(), parent->GetObjectKey());
    EXPECT_TRUE(third->GetParentKey() == parent->GetObjectKey());
    EXPECT_EQ(parent->GetListCount(kChildren), 3);
    EXPECT_TRUE(parent->GetLinkListValueOf(kChildren).back().IsParentLink());
    // Under a link field the order is the id.
    TQulObjRef owned;
    ds.CreateObject(owned, kParts, parent, kOwnedPart, false);
    EXPECT_EQ(owned->GetOrder(), owned->GetObjectId());
    EXPECT_EQ(parent->GetLink(kOwnedPart), owned.Get());

    TQulObjRef none;
    ds.CreateObject(none, 7, parent, kChildren, false);
    EXPECT_FALSE(none.HasObject());
}

TEST(Table, ActiveObjectsNameTheObjectWhoseStateTheyHold) {
    TActiveDataSet ds;
    TQulObjRef part = ds.Create(kParts);
    TQulObjRef active;
    ds.CreateActiveObject(active, TActiveDataSet::kActives, part->GetObjectKey());
    ASSERT_TRUE(active.HasObject());
    EXPECT_EQ(active->GetLink(TActiveDataSet::kSaved), part.Get());
    TQulObjRef unset;
    ds.CreateActiveObject(unset, TActiveDataSet::kActives, TLinkKey());
    EXPECT_TRUE(unset->GetLinkValueOf(TActiveDataSet::kSaved).key.IsNone());

    TQulObjRef found;
    ds.GetActiveObject(found, TActiveDataSet::kActives, part->GetObjectKey());
    EXPECT_EQ(found.Get(), active.Get());
    ds.GetActiveObject(found, TActiveDataSet::kActives, TLinkKey(77, kParts));
    EXPECT_FALSE(found.HasObject());

    // A table without an active-object field still makes the object.
    TLogCapture log;
    TQulObjRef plain;
    ds.CreateActiveObject(plain, kParts, part->GetObjectKey());
    EXPECT_TRUE(plain.HasObject());
    // The element name is empty unless the game format's names are registered.
    const std::string element = GetXMLName(111);
    EXPECT_TRUE(
        log.Contains("TTable::CreateActiveObject: table " + element + " (id: 111) does not store active objects"));
    ds.GetActiveObject(found, kParts, part->GetObjectKey());
    EXPECT_FALSE(found.HasObject());
    EXPECT_TRUE(log.Contains("TTable::GetActiveObject: table " + element + " (id: 111) does not store active objects"));

    // Savegame tables are the ones a savegame load empties.
    EXPECT_TRUE(ds.Table(TActiveDataSet::kActives)->IsSavegameTable());
    ds.ClearSavegameTables();
    EXPECT_EQ(ds.GetObjectCount(TActiveDataSet::kActives), 0);
    EXPECT_EQ(ds.GetObjectCount(kParts), 2);
}

TEST(Table, WriteSkipsTemporaryObjectsAndTablesNotInTheFile) {
    RegisterXMLNames();
    TTestDataSet ds;
    TTable* parts = ds.Table(kParts);
    TQulObjRef kept = Named(ds, kParts, "kept");
    TQulObjRef temporary = Named(ds, kParts, "temp");
    temporary->SetTemporary(true);
    parts->SetVersionedId(0);
    parts->GetTypeGroup()->CollectWriteFields(false, false, false);

    TRecordingWriter project;
    EXPECT_TRUE(parts->Write(&project));
    ASSERT_GE(project.calls.size(), 5u);
    EXPECT_EQ(
        std::vector<std::string>(project.calls.begin(), project.calls.begin() + 5),
        (std::vector<std::string>{"Begin 111", "Int newId=2", "Int versionedId=0", "Int tableId=1", "Close children"}));
    EXPECT_EQ(project.calls.back(), "End 111");
    EXPECT_EQ(std::count(project.calls.begin(), project.calls.end(), "Begin 121"), 1);
    EXPECT_EQ(std::count(project.calls.begin(), project.calls.end(), "Text name=kept"), 1);

    // Parts are kept in project files only.
    TRecordingWriter savegame;
    savegame.SetSavegame(true);
    EXPECT_TRUE(parts->Write(&savegame));
    EXPECT_TRUE(savegame.calls.empty());
}

TEST(Table, ClearingResetsCountersAndBlocks) {
    TTestDataSet ds(100);  // Things keep a field of older data in a dynamic block
    TTable* things = ds.Table(kThings);
    TQulObjRef thing = ds.Create(kThings);
    things->UpdateVersionedId();
    EXPECT_EQ(things->GetVersionedId(), 0);
    things->FreeDynamicBlocks();
    EXPECT_FALSE(thing->HasDynamicBlock());
    things->AllocateDynamicBlocks();  // Things are saved in both kinds of file
    EXPECT_TRUE(thing->HasDynamicBlock());
    EXPECT_GT(ds.GetTableMemorySize(kThings), 0);
    EXPECT_EQ(things->GetObjectMemorySize(thing->GetObjectKey(), 0), thing->GetMemorySize(false));
    EXPECT_EQ(things->GetObjectMemorySize(TLinkKey(42, kThings), 0), -1);

    ds.ResetTable(kThings);  // not a savegame table
    EXPECT_EQ(things->GetObjectCount(), 1);
    things->Clear();
    EXPECT_EQ(things->GetObjectCount(), 0);
    EXPECT_EQ(things->GetNextId(), 0);
    EXPECT_EQ(things->GetVersionedId(), -1);
    EXPECT_TRUE(thing.IsEmpty());
    EXPECT_EQ(things->CreateObject(nullptr, -1, false, false)->GetObjectId(), 0);
}

// AppendNewObject and AppendLoadedObject append at the end of the indexes
// in the common case; in every other state of the table the object must
// still reach what the table keeps besides: the refusals of an empty table,
// the name index built before, the window of new objects a copy opened.
TEST(Table, AppendedObjectsReachEveryIndexTheTableKeeps) {
    TTestDataSet ds;
    TTable* parts = ds.Table(kParts);
    {
        TLogCapture log;
        EXPECT_EQ(parts->AppendNewObject(-1), nullptr);
        EXPECT_EQ(parts->AppendNewObject(TTable::kMaxObjectId + 1), nullptr);
        EXPECT_TRUE(log.Contains("TTable::AppendNewObject: object id -1 refused in table"));
        EXPECT_EQ(parts->GetObjectCount(), 0);
    }
    ASSERT_NE(parts->AppendNewObject(TTable::kMaxObjectId - 1), nullptr);
    EXPECT_EQ(parts->AppendNewObject(TTable::kMaxObjectId - 1), nullptr);
    ASSERT_NE(parts->AppendNewObject(TTable::kMaxObjectId), nullptr);
    parts->Clear();

    // Made by the table, or apart from it and placed as a load's other
    // threads make them.
    for (bool apart : {false, true}) {
        SCOPED_TRACE(apart ? "placed" : "appended");
        auto add = [&](int32_t id) {
            if (!apart) return parts->AppendNewObject(id);
            TQuillmoranObject* object =
                TQuillmoranObject::CreateDetached(id, parts->GetObjectCount(), kParts, &ds, parts->GetTypeGroup());
            TQuillmoranObject::ChainDetached(object, nullptr);
            TQuillmoranObject::AttachChain(object, object);
            parts->AppendLoadedObject(object, id);
            return object;
        };
        // Named the way the loaders name them, which tells the name index
        // nothing: found once the index was built before they came.
        TQulObjRef found;
        TQuillmoranObject* early = add(2);
        early->InitLoaded(2, 0, 0, TCountedString("early"));
        // An id below the last goes to its sorted place.
        ASSERT_NE(add(1), nullptr);
        EXPECT_EQ(TableIds(parts), (std::vector<int32_t>{1, 2}));
        ASSERT_TRUE(parts->FindObjectByName(L"early", found));  // builds the index
        TQuillmoranObject* late = add(4);
        ASSERT_NE(late, nullptr);
        late->InitLoaded(4, 1, 0, TCountedString("late"));
        ASSERT_TRUE(parts->FindObjectByName(L"late", found));
        EXPECT_EQ(found.Get(), late);
        EXPECT_EQ(TableIds(parts), (std::vector<int32_t>{1, 2, 4}));
        EXPECT_TRUE(parts->IsIdIndexInSync());
        parts->Clear();

        // Objects appended while a copy's window is open get their parents
        // when it closes.
        TQulObjRef parent = ds.Create(kThings);
        ds.CountObjects();
        TQuillmoranObject* child = add(7);
        ASSERT_NE(child, nullptr);
        child->SetParentLink(parent->GetObjectKey(), kChildren);
        ds.FinishCreatedObjects(false);
        TObjectList children;
        parent->GetLinkList(kChildren, 0, children);
        ASSERT_EQ(children.size(), 1u);
        EXPECT_EQ(children[0].Get(), child);
        EXPECT_EQ(TableIds(parts), (std::vector<int32_t>{7}));
        EXPECT_TRUE(parts->IsIdIndexInSync());
        parts->Clear();
        ds.Table(kThings)->Clear();
    }
}

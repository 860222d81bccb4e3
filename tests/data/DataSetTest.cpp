/*
 * Tests a data set of tables; the tests build their own through TTestDataSet and fill it with
 * things, parts and values. Objects are named by a key of id and table, and a TQulObjRef keeps one
 * alive even after its table has let it go. Parent links, lists, plain links and back-link records
 * tie objects together, and the tests follow these through creation, copying, deletion, loading
 * and clearing. In a load the order matters: records are appended first, then SortLinks or
 * SetupParents puts them to use. The last test checks thousands of random steps against a map.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "DataTestSupport.h"

using namespace testdata;

namespace {

std::string Name(const TQulObjRef& object) { return object->GetNameField().CStr(); }

// Deletes another object while the object it is set on goes: lets a test
// act in the middle of emptying a data set.
class TDeleteOnRelease : public ILuaObjectHooks {
public:
    // SetLuaObjectHooks returns the hooks that were in place; the destructor puts them back, or
    // later calls would go to a dead object.
    TDeleteOnRelease(TQuillmoran& ds, TQuillmoranObject* victim) : fDataSet(ds), fVictim(victim) {
        fPrevious = SetLuaObjectHooks(this);
    }
    ~TDeleteOnRelease() override { SetLuaObjectHooks(fPrevious); }
    void InvalidateObjectCache(const TLinkKey&, int32_t) override {}
    // Runs when an object that has a Lua handle is released, which the test below brings about in
    // the middle of ClearAll. The answer is stored, since the test can look at it only after
    // ClearAll returns.
    void ReleaseLuaHandle(const TLinkKey&, int32_t) override {
        answers.push_back(fDataSet.DeleteObject(fVictim, false, true));
    }
    std::vector<bool> answers;

private:
    TQuillmoran& fDataSet;
    TQuillmoranObject* fVictim;
    ILuaObjectHooks* fPrevious;
};

}  // namespace

TEST(DataSet, FindingObjectsByIdNameAndPath) {
    TTestDataSet ds;
    TQulObjRef part = ds.Create(kParts);
    part->SetName(TCountedString("door"));
    TQulObjRef game = ds.GetGameObject();
    EXPECT_EQ(ds.FindObject(game->GetObjectKey()), game.Get());
    EXPECT_EQ(ds.FindObject(TLinkKey(0, 44)), nullptr);
    EXPECT_EQ(ds.FindObject(TLinkKey(0, -2)), nullptr);
    EXPECT_EQ(ds.FindObject(part->GetObjectKey()), part.Get());

    // By table path and name.
    TQulObjRef found;
    EXPECT_TRUE(ds.FindObjectByName(L"door", ds.GetTableIdByPluralName(L"Parts", true), found));
    EXPECT_EQ(found.Get(), part.Get());
    // A name is looked up in one table alone: the door is a part, so it is not found among the
    // things or in a table that does not exist.
    EXPECT_FALSE(ds.FindObjectByName(L"door", ds.GetTableIdByPluralName(L"Things", true), found));
    EXPECT_FALSE(ds.FindObjectByName(L"door", 44, found));

    TLogCapture log;
    TQulObjRef kept = found;
    // The last argument only decides whether a miss is logged; the answer is false either way.
    EXPECT_FALSE(ds.FindObjectRef(TLinkKey(7, kParts), found, false));
    EXPECT_FALSE(log.Contains("Can't find object"));
    EXPECT_FALSE(ds.FindObjectRef(TLinkKey(7, kParts), found, true));
    EXPECT_TRUE(log.Contains("Can't find object 7 in table"));
    EXPECT_EQ(found.Get(), kept.Get());  // left as it was
    EXPECT_TRUE(ds.FindObjectRef(game->GetObjectKey(), found, true));
    EXPECT_EQ(found.Get(), game.Get());

    EXPECT_EQ(ds.GetObjectCount(kParts), 1);
    EXPECT_EQ(ds.GetObjectCount(44), -1);
    // -1 stands for the game object, which lies in no table, so there is no size and no list to
    // give.
    EXPECT_EQ(ds.GetTableMemorySize(-1), -1);
    TObjectList list;
    EXPECT_FALSE(ds.GetTableObjects(-1, list, false));
}

TEST(DataSet, ObjectsSortedByOrder) {
    TTestDataSet ds;
    std::vector<TQulObjRef> parts;
    // The ids are given out as 0, 1, 2, so sorting by the orders 30, 10, 20 gives 1, 2, 0, while
    // the unsorted list stays in id order.
    for (int32_t order : {30, 10, 20}) {
        parts.push_back(ds.Create(kParts));
        parts.back()->SetOrder(order);
    }
    TObjectList list;
    EXPECT_TRUE(ds.GetTableObjects(kParts, list, false));
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_TRUE(ds.GetTableObjects(kParts, list, true));
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{1, 2, 0}));
}

TEST(DataSet, TableNamesAndTypeGroups) {
    TTestDataSet ds;
    struct Case {
        // A pointer to member lets one loop run all three kinds of lookup; they must share this
        // signature.
        int32_t (TQuillmoran::*lookup)(const std::wstring&, bool) const;
        const wchar_t* name;
        int32_t id;
    };
    // -1 is the game and -2 means not found. Each kind of name is matched by itself, so "Game" is
    // no short name, and case counts, so "parts" finds nothing.
    const std::vector<Case> cases = {
        {&TQuillmoran::GetTableIdByPluralName, L"Game", -1},
        {&TQuillmoran::GetTableIdBySingularName, L"Game", -1},
        {&TQuillmoran::GetTableIdByShortName, L"eGame", -1},
        {&TQuillmoran::GetTableIdByShortName, L"Game", -2},
        {&TQuillmoran::GetTableIdByPluralName, L"Parts", kParts},
        {&TQuillmoran::GetTableIdBySingularName, L"Value", kValues},
        {&TQuillmoran::GetTableIdByShortName, L"eThings", kThings},
        {&TQuillmoran::GetTableIdByPluralName, L"parts", -2},
    };
    for (const Case& c : cases) {
        // Asked twice: a name that is not there must not enter the map.
        EXPECT_EQ((ds.*c.lookup)(c.name, false), c.id) << ToUTF8(c.name);
        EXPECT_EQ((ds.*c.lookup)(c.name, false), c.id) << ToUTF8(c.name);
    }
    {
        TLogCapture log;
        EXPECT_EQ(ds.GetTableIdByShortName(L"Game", true), -2);
        EXPECT_TRUE(log.Contains("Invalid table name (qul): Game"));
        EXPECT_EQ(ds.GetTableIdBySingularName(L"Nope", true), -2);
        EXPECT_TRUE(log.Contains("Invalid table name (singular): Nope"));
        EXPECT_EQ(ds.GetTableIdByNameId(999, true), -2);
        EXPECT_TRUE(log.Contains("Invalid table description: 999"));
    }
    EXPECT_EQ(ds.GetTableIdByNameId(111, false), kParts);

    EXPECT_EQ(ds.GetTablePluralName(-1, true), "Game");
    EXPECT_EQ(ds.GetTableSingularName(-1, true), "Game");
    EXPECT_EQ(ds.GetTableShortName(-1, true), "eGame");
    EXPECT_EQ(ds.GetTablePluralName(kParts, true), "Parts");
    EXPECT_EQ(ds.GetTableSingularName(kParts, true), "Part");
    EXPECT_EQ(ds.GetTableShortName(kParts, true), "eParts");
    {
        TLogCapture log;
        EXPECT_EQ(ds.GetTablePluralName(44, true), "");
        EXPECT_TRUE(log.Contains("Invalid identifier: 44"));
    }

    EXPECT_EQ(ds.GetTypeGroupByIndex(-1), ds.GetGameTypeGroup());
    EXPECT_EQ(ds.GetTypeGroupByIndex(kParts), ds.Table(kParts)->GetTypeGroup());
    // An index without a table gets one shared empty group, the same for 44 and -2, so a caller
    // can walk its fields without a null check. GetTypeGroup below is stricter: it logs and
    // returns null.
    TTypeGroup* empty = ds.GetTypeGroupByIndex(44);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(ds.GetTypeGroupByIndex(-2), empty);
    EXPECT_TRUE(empty->GetFieldList().empty());
    int32_t nameId = 0;
    EXPECT_EQ(ds.GetTypeGroup(kParts, nameId), ds.Table(kParts)->GetTypeGroup());
    EXPECT_EQ(nameId, 111);
    TLogCapture log;
    EXPECT_EQ(ds.GetTypeGroup(44, nameId), nullptr);
    EXPECT_TRUE(log.Contains("catastrophic error TQuillmoran::GetTypeGroup"));

    // Registering a table id twice keeps the first table.
    TTable* before = ds.Table(kParts);
    // The refused call must leave no trace: the old table stays in place and "Others" does not
    // become a known name.
    EXPECT_FALSE(ds.AddTable(150, kParts, L"eOther", L"Other", L"Others", new TTypeGroup, -1, 0));
    EXPECT_TRUE(log.Contains("TQuillmoran::AddTable: table 'eOther' (id: 1) already exists"));
    EXPECT_EQ(ds.Table(kParts), before);
    EXPECT_EQ(ds.GetTableIdByPluralName(L"Others", false), -2);
}

TEST(DataSet, DuplicateCopiesTheTreeWithNewIds) {
    TTestDataSet ds;
    TQulObjRef root = ds.Create(kThings);
    root->SetName(TCountedString("root"));
    root->SetInt(kInt, 42);
    TQulObjRef first = ds.CreateChild(kParts, root.Get(), kChildren);
    TQulObjRef second = ds.CreateChild(kParts, root.Get(), kChildren);
    TQulObjRef grandchild = ds.CreateChild(kParts, first.Get(), kChildren + 100);
    first->SetName(TCountedString("first"));
    first->SetOrder(5);
    second->SetInt(kPartSize, 9);
    // The link goes to the root's own child, which is copied too, so it shows that DuplicateObject
    // keeps the old target where a finished clone would switch to the new one.
    root->SetLinkKey(kLink, second->GetObjectKey(), false);

    // A null parent and field -1 put the copy at the top level. One thing and three parts are
    // copied, which makes 2 and 6.
    TQulObjRef copy(ds.DuplicateObject(root.Get(), nullptr, -1, false));
    ASSERT_FALSE(copy.IsEmpty());
    EXPECT_NE(copy->GetObjectId(), root->GetObjectId());
    EXPECT_EQ(Name(copy), "root");
    EXPECT_EQ(copy->GetInt(kInt), 42);
    EXPECT_EQ(copy->GetLink(kLink), second.Get());  // plain links are not remapped
    EXPECT_EQ(ds.GetObjectCount(kThings), 2);
    EXPECT_EQ(ds.GetObjectCount(kParts), 6);

    TObjectList children;
    copy->GetLinkList(kChildren, 1, children);
    ASSERT_EQ(children.size(), 2u);
    // The children keep their orders and come under the copy.
    EXPECT_EQ(children[0]->GetInt(kPartSize), 9);
    EXPECT_EQ(Name(children[1]), "first");
    EXPECT_EQ(children[1]->GetOrder(), 5);
    for (const TQulObjRef& child : children) {
        EXPECT_EQ(child->GetParentKey(), copy->GetObjectKey());
        EXPECT_GT(child->GetObjectId(), grandchild->GetObjectId());
    }
    EXPECT_EQ(children[1]->GetListCount(kChildren + 100), 1);
    EXPECT_EQ(first->GetListCount(kChildren + 100), 1);  // the source keeps its own

    // A copy made under the source itself is not copied again.
    TQulObjRef inner(ds.DuplicateObject(first.Get(), first.Get(), kChildren + 100, false));
    ASSERT_FALSE(inner.IsEmpty());
    // The new copy joins the very list being copied. It holds the grandchild but not itself, so
    // two parts are added: 6 + 2 = 8.
    EXPECT_EQ(first->GetListCount(kChildren + 100), 2);
    EXPECT_EQ(inner->GetListCount(kChildren + 100), 1);
    EXPECT_EQ(ds.GetObjectCount(kParts), 8);

    // out starts with an object so that the failed call can be seen to empty it: there is a field
    // here but no parent.
    TQulObjRef out = root;
    ds.DuplicateObjectRef(out, root, TQulObjRef(), kChildren);
    EXPECT_FALSE(out.HasObject());
    ds.DuplicateObjectRef(out, second, root, kChildren);
    ASSERT_FALSE(out.IsEmpty());
    EXPECT_EQ(out->GetParentKey(), root->GetObjectKey());
    EXPECT_EQ(root->GetListCount(kChildren), 3);
}

TEST(DataSet, CloneWithKeyRemapping) {
    TTestDataSet ds;
    TQulObjRef oldParent = ds.Create(kThings);
    TQulObjRef newParent = ds.Create(kThings);
    TQulObjRef existing = ds.CreateChild(kParts, newParent.Get(), kChildren);
    TQulObjRef outside = ds.Create(kParts);
    TQulObjRef top = ds.CreateChild(kParts, oldParent.Get(), kChildren);
    TQulObjRef inner = ds.CreateChild(kParts, top.Get(), kChildren + 100);
    // One link leaves the cloned objects and one stays among them; after the clone the first must
    // keep its target and the second must change.
    top->SetLinkKey(kPartNext, outside->GetObjectKey(), false);
    inner->SetLinkKey(kPartNext, top->GetObjectKey(), false);
    top->SetName(TCountedString("top"));
    // The largest order in the new list is 4, so the clone will get 5.
    existing->SetOrder(4);

    ds.CountObjects();
    TQulObjRef topCopy;
    ds.CloneObjectRef(topCopy, top, newParent->GetObjectKey(), kChildren);
    // A none key and field -1 leave the clone with the parent of its source until
    // FinishCreatedObjects looks that parent up among the copies.
    TQuillmoranObject* innerCopy = ds.CloneObject(inner.Get(), TLinkKey(), -1);
    ASSERT_FALSE(topCopy.IsEmpty());
    ASSERT_NE(innerCopy, nullptr);
    // The map from old to new keys lasts from cloning until finishing; a key that was not cloned
    // gives the none key.
    EXPECT_EQ(ds.FindRemappedKey(top->GetObjectKey()), topCopy->GetObjectKey());
    EXPECT_EQ(ds.FindRemappedKey(outside->GetObjectKey()), TLinkKey());
    EXPECT_EQ(topCopy->GetOrder(), -1);
    EXPECT_EQ(innerCopy->GetParentKey(), top->GetObjectKey());  // the source's, for now
    EXPECT_EQ(Name(topCopy), "top");

    // Finishing turns parent and link keys into those of the copies, adds the copies to their
    // parents' lists with an order, and empties the key map. Call it once everything that belongs
    // together is cloned, since the map is gone afterwards and later clones could no longer be
    // matched with these.
    ds.FinishCreatedObjects(false);
    EXPECT_EQ(ds.GetCopyKeyCount(), 0u);
    EXPECT_EQ(topCopy->GetParentKey(), newParent->GetObjectKey());
    EXPECT_EQ(topCopy->GetOrder(), 5);  // after the largest order of the new list
    TObjectList newChildren;
    newParent->GetLinkList(kChildren, 1, newChildren);
    EXPECT_EQ(Ids(newChildren), (std::vector<int32_t>{existing->GetObjectId(), topCopy->GetObjectId()}));
    EXPECT_EQ(innerCopy->GetParentKey(), topCopy->GetObjectKey());
    TObjectList innerList;
    topCopy->GetLinkList(kChildren + 100, 0, innerList);
    EXPECT_EQ(Ids(innerList), std::vector<int32_t>{innerCopy->GetObjectId()});
    EXPECT_EQ(innerCopy->GetLink(kPartNext), topCopy.Get());
    EXPECT_EQ(topCopy->GetLink(kPartNext), outside.Get());  // not copied: stays

    // The originals are untouched.
    EXPECT_EQ(top->GetParentKey(), oldParent->GetObjectKey());
    EXPECT_EQ(inner->GetLink(kPartNext), top.Get());
    EXPECT_EQ(oldParent->GetListCount(kChildren), 1);
}

TEST(DataSet, CopyObjectSameKeyMovesObjectsBetweenDataSets) {
    TTestDataSet from;
    TTestDataSet to;
    TQulObjRef parent = from.Create(kThings);
    TQulObjRef child = from.CreateChild(kParts, parent.Get(), kChildren);
    child->SetName(TCountedString("moved"));
    child->SetInt(kPartSize, 3);
    child->SetOrder(9);

    TQulObjRef parentCopy;
    // The parent goes first, because the child keeps its parent's key and can only find the parent
    // if that key exists in the target set.
    to.CopyObjectSameKey(parentCopy, parent, false);
    ASSERT_FALSE(parentCopy.IsEmpty());
    TQulObjRef childCopy;
    to.CopyObjectSameKey(childCopy, child, true);
    ASSERT_FALSE(childCopy.IsEmpty());
    EXPECT_EQ(childCopy->GetObjectKey(), child->GetObjectKey());
    EXPECT_EQ(childCopy->GetOrder(), 9);
    EXPECT_EQ(childCopy->GetInt(kPartSize), 3);
    EXPECT_EQ(childCopy->GetParent(), parentCopy.Get());
    TQulObjRef found;
    EXPECT_TRUE(to.FindObjectByName(L"moved", kParts, found));
    // The parent copy took its parent links along and now holds the child
    // once more.
    EXPECT_EQ(parentCopy->GetListCount(kChildren), 2);

    TQulObjRef again;
    to.CopyObjectSameKey(again, child, false);  // the id is taken
    EXPECT_FALSE(again.HasObject());
    // Removing takes the object out of its table while childCopy still holds it; the second try
    // finds it gone from there and answers false.
    EXPECT_TRUE(to.RemoveObjectRef(childCopy));
    EXPECT_EQ(to.GetObjectCount(kParts), 0);
    EXPECT_FALSE(to.RemoveObjectRef(childCopy));
}

TEST(DataSet, DeletingTreesAcrossTables) {
    TTestDataSet ds;
    TQulObjRef root = ds.Create(kThings);
    std::vector<TLinkKey> owned;
    {
        // Only the tables hold the children: each goes with its last
        // reference, and leaves the fields that refer to it.
        TQulObjRef listed = ds.CreateChild(kParts, root.Get(), kChildren);
        // Two ways of owning: a list and a single field. deep and deeper add two more levels under
        // listed, so the deletion must go down the tree.
        TQulObjRef part = ds.CreateChild(kParts, root.Get(), kOwnedPart);
        TQulObjRef deep = ds.CreateChild(kParts, listed.Get(), kChildren + 100);
        TQulObjRef deeper = ds.CreateChild(kParts, deep.Get(), kChildren + 100);
        for (const TQulObjRef* o : {&listed, &part, &deep, &deeper}) owned.push_back((*o)->GetObjectKey());
    }
    TQulObjRef watcher = ds.Create(kThings);
    // watcher stands outside the tree but refers into it, to deeper by a field and to deep by a
    // list; deleting must clear both.
    watcher->SetLinkKey(kLink, owned[3], false);
    watcher->SetLinkKey(kLinkList, owned[2], false);
    TQulObjRef value = ds.Create(kValues);

    // Building the tree set the flag, so it is cleared to see the deletion set it again.
    ds.SetModified(false);
    EXPECT_TRUE(ds.DeleteObject(root.Get(), false, true));
    EXPECT_TRUE(ds.IsModified());
    // Both watcher, a thing like the root, and value, in another table, survive: the deletion
    // follows ownership, not tables.
    EXPECT_EQ(TableIds(ds.Table(kThings)), std::vector<int32_t>{watcher->GetObjectId()});
    EXPECT_EQ(ds.GetObjectCount(kParts), 0);
    EXPECT_EQ(ds.GetObjectCount(kValues), 1);
    for (const TLinkKey& key : owned) EXPECT_EQ(ds.FindObject(key), nullptr);
    EXPECT_TRUE(watcher->GetLinkValueOf(kLink).key.IsNone());
    EXPECT_EQ(watcher->GetListCount(kLinkList), 0);
    EXPECT_EQ(ds.GetBackLinkCount(), 0u);
    // The root, still held here, is out of its table.
    EXPECT_EQ(ds.FindObject(root->GetObjectKey()), nullptr);

    // Deleting a child through its parent link.
    TLinkKey otherKey = ds.CreateChild(kParts, watcher.Get(), kOwnedPart)->GetObjectKey();
    EXPECT_FALSE(ds.DeleteLinkTarget(watcher->GetLinkValueOf(kLink)));  // empty
    // The target is deleted and the field that owned it is cleared in the same call.
    EXPECT_TRUE(ds.DeleteLinkTarget(watcher->GetLinkValueOf(kOwnedPart)));
    EXPECT_EQ(ds.FindObject(otherKey), nullptr);
    EXPECT_TRUE(watcher->GetLinkValueOf(kOwnedPart).key.IsNone());

    // While the data set empties itself, deletions answer false.
    TQulObjRef holder = ds.Create(kThings);
    TQulObjRef victim = ds.Create(kParts);
    // The handle makes the release of holder call the hook; victim has none, so just one answer is
    // expected.
    holder->SetLuaHandle(5);
    // Declared last, so it is destroyed first and the old hooks are back before ds and its objects
    // go.
    TDeleteOnRelease hook(ds, victim.Get());
    ds.ClearAll();
    EXPECT_EQ(hook.answers, std::vector<bool>{false});
    EXPECT_EQ(ds.GetObjectCount(kThings), 0);
    EXPECT_EQ(ds.GetObjectCount(kParts), 0);
    EXPECT_FALSE(ds.DeleteObject(value.Get(), false, true));  // already empty
}

TEST(DataSet, BackLinkRegistryThroughALoad) {
    TTestDataSet ds;
    const TLinkKey to(3, kParts);
    const TLinkKey otherTarget(1, kParts);
    // Turns a record into "source table:source id/field", so 0:4/216 is thing 4 with its link
    // field.
    auto records = [&](const TLinkKey& key) {
        std::vector<TBackLink> out;
        ds.GetBackLinks(key, out);
        std::vector<std::string> text;
        for (const TBackLink& r : out)
            text.push_back(std::to_string(r.from.tableId) + ":" + std::to_string(r.from.id) + "/" +
                           std::to_string(r.fieldId));
        return text;
    };

    // With true a record goes straight into the sorted part, and a second equal one is dropped.
    ds.AddBackLink(TLinkKey(4, kThings), to, kLink, true);
    ds.AddBackLink(TLinkKey(4, kThings), to, kLink, true);  // already there
    ds.AddBackLink(TLinkKey(2, kParts), to, kPartNext, true);
    EXPECT_EQ(ds.GetBackLinkCount(), 2u);

    // A load appends behind the sorted part; removals search only that part.
    ds.MarkLinksSorted();
    // With false a record is only appended. Until SortLinks runs a removal cannot find it, which
    // is why the next RemoveBackLink answers false though the record exists.
    ds.AddBackLink(TLinkKey(1, kThings), to, kLinkList, false);
    ds.AddBackLink(TLinkKey(1, kThings), to, kLink, false);
    ds.AddBackLink(TLinkKey(0, kThings), otherTarget, kLink, false);
    EXPECT_FALSE(ds.RemoveBackLink(TLinkKey(1, kThings), to, kLink));
    EXPECT_TRUE(ds.RemoveBackLink(TLinkKey(2, kParts), to, kPartNext));
    ds.SortLinks();
    EXPECT_EQ(records(to), (std::vector<std::string>{"0:1/216", "0:1/217", "0:4/216"}));
    EXPECT_EQ(records(otherTarget), std::vector<std::string>{"0:0/216"});
    EXPECT_TRUE(records(TLinkKey(9, kParts)).empty());

    // The same removal that failed before the sort succeeds now, and just once.
    EXPECT_TRUE(ds.RemoveBackLink(TLinkKey(1, kThings), to, kLink));
    EXPECT_FALSE(ds.RemoveBackLink(TLinkKey(1, kThings), to, kLink));
    EXPECT_EQ(records(to), (std::vector<std::string>{"0:1/217", "0:4/216"}));
}

// A load's back-links are sorted by the counts of their targets where those
// lie close together, else by their bytes, and a large load's in parts on
// several threads and merged: every target finds all of its records, in
// order, whatever the ids (negative ones, the none key, the ends of the
// range) and fields.
TEST(DataSet, ManyBackLinksSortAsFew) {
    // Few targets and sources: records then differ by their field alone;
    // without odd ids and the game's table, by fewer bytes and close
    // targets.
    struct TCase {
        int count;
        uint32_t targets, sources;
        bool odd = true;
        bool oddIds = true;  // else only the tables are odd
    };
    for (const TCase& c : {TCase{300000, 5000, 100000},
                           {300000, 60000, 100000, false},
                           {20000, 5000, 100000, true, false},
                           {20000, 5000, 100000},
                           {5000, 20, 40},
                           {5000, 20, 40, false},
                           {600, 5000, 100000}}) {
        const int count = c.count;
        SCOPED_TRACE(count);
        TTestDataSet ds;
        // Keyed by table, then id, the reverse of the TLinkKey arguments; the lookup below swaps
        // them back.
        std::map<std::tuple<int32_t, int32_t>, std::vector<std::tuple<int32_t, int32_t, int32_t>>> expected;
        uint32_t state = 7;
        // A small generator with a fixed start, so each run makes the same records. The low 8 bits
        // are shifted out because they repeat quickly in a generator of this kind; the 24 bits
        // left fit an int32_t.
        auto next = [&](uint32_t range) {
            state = state * 1103515245u + 12345u;
            return int32_t((state >> 8) % range);
        };
        const int32_t odd[] = {INT32_MIN, -2, -1, 0x00FFFFFF, 0x01000000, INT32_MAX};
        // About one value in fifty becomes one of the six odd ones. With odd off, next is not
        // called here at all, so that case draws a different sequence.
        auto odds = [&](int32_t usual) { return !c.odd || next(50) ? usual : odd[next(6)]; };
        // Nothing is stored yet, so the sorted part is empty and all records below wait for
        // SortLinks.
        ds.MarkLinksSorted();
        for (int i = 0; i < count; ++i) {
            // The game's table id is -1: it sorts first.
            auto ids = [&](int32_t usual) { return c.oddIds ? odds(usual) : usual; };
            // Target tables usually run from -1 to 1, or from 0 to 2 with odd off. C++ leaves the
            // order of the two draws open; this cannot matter, because expected is filled from the
            // finished keys.
            const TLinkKey to(ids(next(c.targets)), odds(next(3) - (c.odd ? 1 : 0)));
            const TLinkKey from(ids(next(c.sources)), odds(next(2)));
            const int32_t field = odds(kLink + next(2));
            ds.AddBackLink(from, to, field, false);
            // The same record can be drawn twice, above all with 20 targets and 40 sources, and is
            // then expected twice: an appended record is not checked for a match.
            expected[{to.tableId, to.id}].emplace_back(from.tableId, from.id, field);
        }
        ds.SortLinks();
        size_t checked = 0;
        for (auto& [target, records] : expected) {
            std::sort(records.begin(), records.end());
            std::vector<TBackLink> out;
            ds.GetBackLinks(TLinkKey(std::get<1>(target), std::get<0>(target)), out);
            std::vector<std::tuple<int32_t, int32_t, int32_t>> found;
            for (const TBackLink& r : out) found.emplace_back(r.from.tableId, r.from.id, r.fieldId);
            ASSERT_EQ(found, records) << std::get<0>(target) << ":" << std::get<1>(target);
            checked += found.size();
        }
        // Equal totals show that no record ended up under a target that was never drawn.
        EXPECT_EQ(checked, ds.GetBackLinkCount());
    }
}

TEST(DataSet, PendingParentsAreSetUpAfterALoad) {
    TTestDataSet ds;
    TTable* parts = ds.Table(kParts);
    TQuillmoranObject* child = parts->AppendNewObject(4);
    TQuillmoranObject* parent = ds.Table(kThings)->AppendNewObject(0);
    ds.AppendPendingParent(parent->GetObjectKey(), child->GetObjectKey(), kChildren);
    ds.AppendPendingParent(parent->GetObjectKey(), TLinkKey(99, kParts), kChildren);  // missing child
    ds.AppendPendingParent(parent->GetObjectKey(), TLinkKey(4, 44), kChildren);       // no such table
    ds.AppendPendingParent(parent->GetObjectKey(), ds.GetGameObject()->GetObjectKey(), kOwnedPart);
    // Records are not checked when they are added, so the two that lead nowhere count until
    // SetupParents skips them.
    EXPECT_EQ(ds.GetPendingParentCount(), 4u);
    ds.SetupParents();
    EXPECT_EQ(ds.GetPendingParentCount(), 0u);
    EXPECT_EQ(child->GetParentKey(), parent->GetObjectKey());
    EXPECT_EQ(child->GetParentField(), kChildren);
    EXPECT_EQ(ds.GetGameObject()->GetParentField(), kOwnedPart);

    TLogCapture log;
    // The new part has no record, so the check must name it and not part 4, whose parent was just
    // set.
    parts->AppendNewObject(5);  // without a parent
    parts->ValidateParentLinks();
    EXPECT_TRUE(log.Contains("does not have a valid parent"));
    EXPECT_TRUE(log.Contains("(id: 5)"));
    EXPECT_FALSE(log.Contains("(id: 4)"));
}

// More records than are looked up ahead, in the orders a load gives them:
// runs of children in id order, ids with gaps, ids given out of order,
// missing children and tables, the game object, and a child named twice
// (its last record counts).
TEST(DataSet, EveryPendingChildGetsItsOwnRecordsParent) {
    TTestDataSet ds;
    TTable* parts = ds.Table(kParts);
    TTable* things = ds.Table(kThings);
    std::vector<TQuillmoranObject*> owners;
    for (int32_t id = 0; id < 4; ++id) owners.push_back(things->AppendNewObject(id));
    for (int32_t id = 0; id < 60; ++id)
        if (id % 7 != 3) parts->AppendNewObject(id);  // gaps in the ids
    for (int32_t id = 10; id < 20; ++id) things->AppendNewObject(id);
    struct TRecord {
        TLinkKey parent, child;
        int32_t fieldId;
    };
    std::vector<TRecord> records;
    for (int32_t id = 0; id < 60; ++id)  // a run in id order, the missing ones too
        records.push_back({owners[size_t(id % 3)]->GetObjectKey(), TLinkKey(id, kParts), kChildren});
    for (int32_t id = 19; id >= 10; --id)  // another table, ids descending
        records.push_back({owners[3]->GetObjectKey(), TLinkKey(id, kThings), kOwnedPart});
    records.push_back({owners[1]->GetObjectKey(), TLinkKey(99, kParts), kChildren});  // missing child
    records.push_back({owners[1]->GetObjectKey(), TLinkKey(4, 44), kChildren});       // no such table
    records.push_back({owners[2]->GetObjectKey(), ds.GetGameObject()->GetObjectKey(), kOwnedPart});
    // These four already have records from the run above; the later ones must win, with another
    // parent and another field.
    for (int32_t id : {41, 5, 58, 6})  // named again, out of order
        records.push_back({owners[3]->GetObjectKey(), TLinkKey(id, kParts), kOwnedPart});
    std::map<std::pair<int32_t, int32_t>, std::pair<TLinkKey, int32_t>> expected;
    for (const TRecord& r : records) {
        ds.AppendPendingParent(r.parent, r.child, r.fieldId);
        // A later record overwrites an earlier one in the map, just as SetupParents must do.
        if (ds.FindObject(r.child)) expected[{r.child.tableId, r.child.id}] = {r.parent, r.fieldId};
    }
    ds.SetupParents();
    EXPECT_EQ(ds.GetPendingParentCount(), 0u);
    size_t checked = 0;
    for (int32_t table : {kParts, kThings})
        for (int32_t id = 0; id < 60; ++id) {
            TQuillmoranObject* child = ds.FindObject(TLinkKey(id, table));
            if (!child) continue;
            auto it = expected.find({table, id});
            SCOPED_TRACE(std::to_string(table) + ":" + std::to_string(id));
            if (it == expected.end()) {
                EXPECT_TRUE(child->GetParentKey().IsNone());
                continue;
            }
            EXPECT_EQ(child->GetParentKey(), it->second.first);
            EXPECT_EQ(child->GetParentField(), it->second.second);
            ++checked;
        }
    EXPECT_EQ(checked, expected.size() - 1);  // all but the game object's
    EXPECT_EQ(ds.GetGameObject()->GetParentKey(), owners[2]->GetObjectKey());
    EXPECT_EQ(ds.GetGameObject()->GetParentField(), kOwnedPart);
}

// Clearing the data set drops the parents still pending: the objects they
// name are gone, and the next objects of those ids are not theirs.
TEST(DataSet, ClearingDropsPendingParents) {
    TTestDataSet ds;
    TQuillmoranObject* owner = ds.Table(kThings)->AppendNewObject(0);
    ds.Table(kParts)->AppendNewObject(5);
    ds.AppendPendingParent(owner->GetObjectKey(), TLinkKey(5, kParts), kChildren);
    ds.ClearAll();
    EXPECT_EQ(ds.GetPendingParentCount(), 0u);
    ds.Table(kThings)->AppendNewObject(0);
    // Thing 0 and part 5 have the same keys as before, so a record left over would tie them
    // together.
    TQuillmoranObject* part = ds.Table(kParts)->AppendNewObject(5);
    ds.SetupParents();
    EXPECT_TRUE(part->GetParentKey().IsNone());
}

// A loader hands its owner records over whole: those of links no object
// stored set nothing, and records handed over after others follow them (the
// last record of a child counts).
TEST(DataSet, OwnerRecordsHandedOverFollowThePendingParents) {
    TTestDataSet ds;
    TTable* parts = ds.Table(kParts);
    TQuillmoranObject* first = ds.Table(kThings)->AppendNewObject(0);
    TQuillmoranObject* second = ds.Table(kThings)->AppendNewObject(1);
    for (int32_t id = 0; id < 4; ++id) parts->AppendNewObject(id);
    auto part = [&](int32_t id) { return TLinkKey(id, kParts); };
    for (const bool pendingBefore : {false, true}) {
        SCOPED_TRACE(pendingBefore ? "after a pending parent" : "none pending");
        // Both rounds use the same objects, so the parents set in the first must go before the
        // second.
        for (int32_t id = 0; id < 4; ++id) ds.FindObject(part(id))->SetParentLink(TLinkKey(), -1);
        if (pendingBefore) ds.AppendPendingParent(second->GetObjectKey(), part(3), kOwnedPart);
        // Records with kNoParentField are left out: part 1 gets no parent, and part 2 keeps first
        // although a later record names second.
        std::vector<TPendingParent> records = {
            {first->GetObjectKey(), part(0), kChildren},
            {first->GetObjectKey(), part(1), kNoParentField},
            {first->GetObjectKey(), part(2), kChildren},
            {second->GetObjectKey(), part(2), kNoParentField},
        };
        ds.TakePendingParents(records);
        EXPECT_TRUE(records.empty());
        EXPECT_EQ(ds.GetPendingParentCount(), pendingBefore ? 3u : 2u);
        // Part 0 is named again in a second batch, which must come after the first and so replace
        // its parent.
        std::vector<TPendingParent> later = {{second->GetObjectKey(), part(0), kOwnedPart}};
        ds.TakePendingParents(later);
        ds.SetupParents();
        EXPECT_EQ(ds.FindObject(part(0))->GetParentKey(), second->GetObjectKey());
        EXPECT_EQ(ds.FindObject(part(0))->GetParentField(), kOwnedPart);
        EXPECT_TRUE(ds.FindObject(part(1))->GetParentKey().IsNone());
        EXPECT_EQ(ds.FindObject(part(2))->GetParentKey(), first->GetObjectKey());
        EXPECT_EQ(ds.FindObject(part(3))->GetParentKey().IsNone(), !pendingBefore);
    }
}

TEST(DataSet, NewProjectForgetsThePath) {
    TTestDataSet ds;
    ds.SetProjectPath(L"games\\one.qzt");
    // An empty path clears the current one but not the last one.
    ds.SetProjectPath(L"");
    EXPECT_FALSE(ds.HasProjectPath());
    EXPECT_EQ(ds.GetLastProjectPath(), L"games\\one.qzt");
    ds.SetProjectPath(L"games\\two.qzt");
    TQulObjRef part;
    // Creating a part sets the modified flag, so NewProject has a flag, a path and an object to
    // clear.
    ds.CreateObject(part, kParts, TQulObjRef(), -1, false);
    EXPECT_TRUE(ds.IsModified());
    EXPECT_TRUE(ds.NewProject());
    EXPECT_FALSE(ds.HasProjectPath());
    EXPECT_FALSE(ds.IsModified());
    EXPECT_EQ(ds.GetObjectCount(kParts), 0);
}

// A random run of creations, renames, moves, deletions and inserts on one
// table, checked after every step against a plain map.
TEST(DataSet, RandomTableOperationsAgreeWithAMap) {
    // What the map knows of an object; its id is the key. child tells whether it is in the
    // parent's list.
    struct TEntry {
        std::string name;
        int32_t order = 0;
        bool child = false;
    };
    TTestDataSet ds;
    TTable* parts = ds.Table(kParts);
    TQulObjRef parent = ds.Create(kThings);
    std::map<int32_t, TEntry> model;
    // Follows the table's next id, which never falls: deleting the newest object does not free its
    // id for the next one.
    int32_t nextId = 0;
    const std::vector<std::string> names = {"", "a", "b", "ab", "door", "Door", "\xC3\xA9", "z\xC3\xBC", "key"};
    // The seed is fixed and the standard lays down what mt19937 returns, so a failing step comes
    // back at the same number.
    std::mt19937 random(20240611);
    // n must not be 0, so the callers below first make sure that the model or list has an entry.
    auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
    auto anyId = [&]() {
        auto it = model.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(pick(model.size())));
        return it->first;
    };
    auto object = [&](int32_t id) { return parts->FindObjectById(TLinkKey(id, kParts)); };
    // The children in list order: by order value (they are all different).
    auto siblings = [&]() {
        std::vector<int32_t> ids;
        for (const auto& [id, e] : model)
            if (e.child) ids.push_back(id);
        std::sort(ids.begin(), ids.end(), [&](int32_t x, int32_t y) { return model[x].order < model[y].order; });
        return ids;
    };

    for (int step = 0; step < 4000; ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        switch (pick(7)) {
        case 0: {  // a child of the parent
            // The new child goes to the end of the list: its order is one above the largest, or 0
            // for the first child.
            int32_t maxOrder = -1;
            for (const auto& [id, e] : model)
                if (e.child) maxOrder = std::max(maxOrder, e.order);
            TQulObjRef made;
            ds.CreateObject(made, kParts, parent, kChildren, false);
            ASSERT_EQ(made->GetObjectId(), nextId);
            model[nextId++] = TEntry{"", maxOrder + 1, true};
            break;
        }
        case 1: {  // a top-level object
            TQuillmoranObject* made = parts->CreateObject(nullptr, -1, false, false);
            ASSERT_EQ(made->GetObjectId(), nextId);
            model[nextId] = TEntry{"", nextId, false};
            ++nextId;
            break;
        }
        case 2: {  // rename
            if (model.empty()) break;
            int32_t id = anyId();
            const std::string& name = names[pick(names.size())];
            // SetName tells whether the name changed, so this must run before the model takes the
            // new name.
            EXPECT_EQ(object(id)->SetName(TCountedString(name.c_str())), name != model[id].name);
            model[id].name = name;
            break;
        }
        case 3: {  // move a child
            std::vector<int32_t> list = siblings();
            if (list.empty()) break;
            size_t at = pick(list.size());
            // 0 moves up by one, 1 down by one, 2 to the front and 3 to the end.
            int32_t kind = static_cast<int32_t>(pick(4));
            std::vector<int32_t> orders;
            for (int32_t id : list) orders.push_back(model[id].order);
            // The new sequence of the siblings; the order values stay the
            // same set, handed out in sequence.
            std::vector<int32_t> moved = list;
            bool possible = kind == 0 || kind == 2 ? at > 0 : at + 1 < list.size();
            if (possible) {
                if (kind == 0)
                    std::swap(moved[at - 1], moved[at]);
                else if (kind == 1)
                    std::swap(moved[at], moved[at + 1]);
                else if (kind == 2)
                    std::rotate(moved.begin(), moved.begin() + static_cast<std::ptrdiff_t>(at),
                                moved.begin() + static_cast<std::ptrdiff_t>(at) + 1);
                else
                    std::rotate(moved.begin() + static_cast<std::ptrdiff_t>(at),
                                moved.begin() + static_cast<std::ptrdiff_t>(at) + 1, moved.end());
                // The sequence changes and the orders are dealt out anew: with orders 3, 5, 9 on
                // a, b, c, moving c to the front gives c 3, a 5 and b 9.
                for (size_t i = 0; i < moved.size(); ++i) model[moved[i]].order = orders[i];
            }
            // An impossible move must answer false and change nothing, which the checks after the
            // switch confirm.
            EXPECT_EQ(TQulObjRef(object(list[at])).Move(kind), possible);
            break;
        }
        case 4: {  // delete
            if (model.empty()) break;
            int32_t id = anyId();
            EXPECT_TRUE(ds.DeleteObject(object(id), false, true));
            model.erase(id);
            break;
        }
        case 5: {  // insert with an id of the caller's
            // Ids from 0 to nextId + 4: some are taken, some were freed by deletion, some lie past
            // the end and leave a gap.
            int32_t id = static_cast<int32_t>(pick(static_cast<size_t>(nextId) + 5));
            int32_t order = static_cast<int32_t>(pick(1000)) + 1000;
            TQuillmoranObject* made = parts->InsertObjectWithId(TLinkKey(id, kParts), order);
            if (model.count(id)) {
                EXPECT_EQ(made, nullptr);
                // This leaves only the switch; the checks below still run and show that the
                // refused insert changed nothing.
                break;
            }
            ASSERT_NE(made, nullptr);
            model[id] = TEntry{"", order, false};
            // With nextId 10, inserting 13 makes it 14, while filling a free 4 leaves it at 10.
            nextId = std::max(nextId, id + 1);
            break;
        }
        default: {  // look a name up
            const std::string& name = names[pick(names.size())];
            bool present =
                std::any_of(model.begin(), model.end(), [&](const auto& e) { return e.second.name == name; });
            TQulObjRef found;
            std::wstring wide = UTF8StringToWide(name);
            EXPECT_EQ(parts->FindObjectByName(wide, found), present) << name;
            if (present) {
                // Several objects may share a name and each of them is a right answer, so the name
                // is compared and not the id.
                EXPECT_EQ(Name(found), name);
            }
            break;
        }
        }

        ASSERT_EQ(parts->GetObjectCount(), static_cast<int32_t>(model.size()));
        ASSERT_EQ(parts->GetNextId(), nextId);
        std::vector<int32_t> expectedIds;
        for (const auto& [id, e] : model) {
            expectedIds.push_back(id);
            TQuillmoranObject* found = object(id);
            ASSERT_NE(found, nullptr) << id;
            EXPECT_EQ(found->GetNameField().CStr(), e.name);
            EXPECT_EQ(found->GetOrder(), e.order);
        }
        // A map runs through its keys in ascending order, and the table must list its objects the
        // same way.
        ASSERT_EQ(TableIds(parts), expectedIds);
        ASSERT_TRUE(parts->IsIdIndexInSync());
        EXPECT_EQ(parent->GetListCount(kChildren), static_cast<int32_t>(siblings().size()));
    }
    // Every name once more, after all the pending merges and renames.
    for (const auto& [id, e] : model) {
        TQulObjRef found;
        ASSERT_TRUE(parts->FindObjectByName(UTF8StringToWide(e.name), found));
        EXPECT_EQ(Name(found), e.name);
    }
}

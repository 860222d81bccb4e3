/*
 * Exercises how links between objects are set, replaced, resolved and removed, and how back-link
 * records, change events and modified flags follow. Each test builds its own TTestDataSet, creates
 * objects held through TQulObjRef, changes a link field, then reads the result from the field, the
 * registry or the tables. Keys stay usable after an object leaves its table, so tests look deleted
 * objects up by key. Player mode is state outside the data set, so the test that turns it on also
 * turns it off.
 */
#include <gtest/gtest.h>

#include "DataTestSupport.h"

using namespace testdata;

namespace {

// Records each event at the same index in both vectors, so fields[i] belongs to objects[i]. The
// object pointers are raw and own nothing: a test that follows one must hold its own reference.
class TKeyRecorder : public TEventHandlerInterface {
public:
    std::vector<int32_t> fields;
    std::vector<TQuillmoranObject*> objects;
    void OnDataChanged(int32_t fieldId, TQuillmoranObject* object) override {
        fields.push_back(fieldId);
        objects.push_back(object);
    }
};

// Counts records, not referring objects: one object that links to the target from two fields
// counts twice.
size_t RecordsTo(TQuillmoran& ds, const TQulObjRef& target) {
    std::vector<TBackLink> links;
    ds.GetBackLinks(target->GetObjectKey(), links);
    return links.size();
}

}  // namespace

TEST(Links, ReplacingAParentLinkDeletesTheOldChild) {
    TTestDataSet ds;
    TQulObjRef owner = ds.Create(kThings);
    TQulObjRef oldChild = ds.CreateChild(kParts, owner.Get(), kOwnedPart);
    TQulObjRef newChild = ds.Create(kParts);
    // Taken before the replacement, which deletes the child, so that the lookup below can show it
    // has left the data set.
    TLinkKey oldKey = oldChild->GetObjectKey();
    ASSERT_EQ(owner->GetLink(kOwnedPart), oldChild.Get());
    EXPECT_EQ(oldChild->GetParent(), owner.Get());

    TKeyRecorder heard;
    owner->AddChangeHandler(&heard);
    // The last argument asks for change events; the tests that pass false expect none.
    EXPECT_TRUE(owner->SetLinkKeyWithParent(kOwnedPart, newChild->GetObjectKey(), true));
    // Heard twice, from the removal and from the setting, both with the old
    // key: the old child still existed the first time, not the second.
    EXPECT_EQ(heard.fields, (std::vector<int32_t>{kOwnedPart, kOwnedPart}));
    EXPECT_EQ(heard.objects[0], oldChild.Get());
    EXPECT_EQ(heard.objects[1], nullptr);
    EXPECT_EQ(ds.FindObject(oldKey), nullptr);
    EXPECT_EQ(owner->GetLink(kOwnedPart), newChild.Get());
    // The recorder is a local that is destroyed before owner and ds, so it has to be unregistered
    // while it still exists.
    owner->RemoveChangeHandler(&heard);
}

TEST(Links, SettingTheStoredLinkChangesNothing) {
    TTestDataSet ds;
    TQulObjRef thing = ds.Create(kThings);
    TQulObjRef part = ds.Create(kParts);
    thing->SetLinkKey(kLink, part->GetObjectKey(), false);
    // Clears what the setup did to the flag, so the check below sees only the effect of setting
    // the same key again.
    thing->ClearModified();
    TKeyRecorder heard;
    thing->AddChangeHandler(&heard);
    // Returns true although nothing changes: the result means the field holds the key, not that it
    // was altered.
    EXPECT_TRUE(thing->SetLinkKey(kLink, part->GetObjectKey(), true));
    EXPECT_TRUE(heard.fields.empty());
    EXPECT_FALSE(thing->IsModified());
    EXPECT_TRUE(thing->ClearLink(kLink, true));
    EXPECT_EQ(heard.objects, std::vector<TQuillmoranObject*>{part.Get()});  // the old target
    EXPECT_EQ(RecordsTo(ds, part), 0u);
    thing->RemoveChangeHandler(&heard);
}

TEST(Links, PlainLinksKeepBackLinkRecords) {
    TTestDataSet ds;
    TQulObjRef a = ds.Create(kThings);
    TQulObjRef b = ds.Create(kThings);
    TQulObjRef part = ds.Create(kParts);
    a->SetLinkKey(kLink, part->GetObjectKey(), false);
    a->SetLinkKey(kLinkList, part->GetObjectKey(), false);
    a->SetLinkKey(kLinkList, part->GetObjectKey(), false);  // no duplicate check
    b->SetLinkKey(kLinkList, part->GetObjectKey(), false);
    // Setting the same target twice stores two entries, while the registry gains only one record
    // for them.
    EXPECT_EQ(a->GetListCount(kLinkList), 2);
    // The registry keeps one record per (from, to, field).
    EXPECT_EQ(RecordsTo(ds, part), 3u);
    TObjectList referrers;
    std::vector<int32_t> fields;
    part->CollectReferrers(referrers, fields);
    // Objects are numbered from 0 in their table, so a is 0 and b is 1. The ids run parallel to
    // the fields below: a appears for kLink and for kLinkList, b for kLinkList.
    EXPECT_EQ(Ids(referrers), (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(fields, (std::vector<int32_t>{kLink, kLinkList, kLinkList}));

    // Deleting the target takes it out of every referring field.
    TKeyRecorder heard;
    a->AddChangeHandler(&heard);
    part.Delete();
    EXPECT_EQ(a->GetLink(kLink), nullptr);
    EXPECT_EQ(a->GetLinkValueOf(kLink).key, TLinkKey());
    EXPECT_EQ(a->GetListCount(kLinkList), 1);  // one record: one entry removed
    // b had one entry and one record, so its list ends up empty, while a keeps its second entry.
    EXPECT_EQ(b->GetListCount(kLinkList), 0);
    EXPECT_TRUE(heard.fields.empty());  // deleted without notification
    a->RemoveChangeHandler(&heard);
}

TEST(Links, PlayerModeKeepsNoRecords) {
    // The mode is set before the data set is created, and the inner block destroys the data set
    // before the mode is switched back.
    SetPlayerMode(true);
    {
        TTestDataSet ds;
        TQulObjRef a = ds.Create(kThings);
        TQulObjRef part = ds.Create(kParts);
        a->SetLinkKey(kLink, part->GetObjectKey(), false);
        EXPECT_EQ(ds.GetBackLinkCount(), 0u);
        // Removing a record that was never kept still reports success in this mode.
        EXPECT_TRUE(ds.RemoveBackLink(a->GetObjectKey(), part->GetObjectKey(), kLink));
        part.Delete();
        // The link stays and reads as a missing target.
        EXPECT_EQ(a->GetLinkValueOf(kLink).key.id, 0);
        EXPECT_EQ(a->GetLink(kLink), nullptr);
    }
    SetPlayerMode(false);
}

TEST(Links, ListsSkipMissingTargetsExceptTwoFields) {
    TTestDataSet ds;
    TQulObjRef thing = ds.Create(kThings);
    TQulObjRef p0 = ds.Create(kParts);
    TQulObjRef p1 = ds.Create(kParts);
    TQulObjRef p2 = ds.Create(kParts);
    p0->SetOrder(30);
    p1->SetOrder(10);
    p2->SetOrder(20);
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    // Every field receives p0, p1 and p2 in that order.
    for (int32_t field : {int32_t(kLinkList), int32_t(kFieldIdConditionConditions), int32_t(kFieldIdComponentLinks)})
        for (const TQulObjRef* p : {&p0, &p1, &p2}) thing->SetLinkKey(field, (*p)->GetObjectKey(), false);
    EXPECT_FALSE(thing->SetLinkKey(kLinkList, TLinkKey(), false));  // empty keys only in two fields
    EXPECT_TRUE(thing->SetLinkKey(kFieldIdConditionConditions, TLinkKey(), false));
    // Removing the object straight from its table leaves the link entries in place, unlike Delete
    // on a reference.
    ds.Table(kParts)->RemoveObject(p1.Get(), true);  // gone, still listed

    TObjectList list;
    EXPECT_TRUE(thing->GetLinkList(kLinkList, 0, list));
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{0, 2}));
    EXPECT_TRUE(thing->GetLinkList(kFieldIdConditionConditions, 0, list));
    // Ids gives -99 for an empty entry. The first one is the removed p1, in its old position; the
    // last is the empty key added above.
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{0, -99, 2, -99}));
    // With 1 as second argument the result is sorted by order: p2 (20) comes before p0 (30). The
    // order 10 of p1 no longer counts, since its target is gone.
    EXPECT_TRUE(thing->GetLinkList(kFieldIdComponentLinks, 1, list));
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{2, 0, -99}));  // by order, empty entries last
    // Unlike GetLinkList, this drops the empty entry even for this field.
    EXPECT_TRUE(thing->GetLinkedObjects(kFieldIdComponentLinks, list));
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(thing->GetMaxLinkedOrder(kLinkList), 30);
    EXPECT_EQ(thing->GetMaxLinkedOrder(kChildren), -1);  // empty list
}

TEST(Links, UnlinkingAndClearing) {
    TTestDataSet ds;
    TQulObjRef thing = ds.Create(kThings);
    TQulObjRef part = ds.Create(kParts);
    TQulObjRef other = ds.Create(kParts);
    thing->SetLinkKey(kLink, part->GetObjectKey(), false);
    EXPECT_FALSE(thing->UnlinkObject(kLink, TLinkKey(), false, true));
    // A link field is emptied whatever key is given.
    EXPECT_TRUE(thing->UnlinkObject(kLink, other->GetObjectKey(), false, true));
    EXPECT_EQ(thing->GetLink(kLink), nullptr);
    EXPECT_EQ(ds.FindObject(part->GetObjectKey()), part.Get());  // a plain target stays
    // The record of the link that went is gone too: deleting its old target
    // later leaves a new link alone.
    EXPECT_EQ(RecordsTo(ds, part), 0u);
    thing->SetLinkKey(kLink, other->GetObjectKey(), false);
    // Deletes through a temporary copy, because part itself is still needed for its key below.
    TQulObjRef(part).Delete();
    EXPECT_EQ(thing->GetLink(kLink), other.Get());

    thing->SetLinkKey(kLinkList, other->GetObjectKey(), false);
    // A list, unlike a single link field, is searched for the key, and a key it doesn't hold gives
    // false.
    EXPECT_FALSE(thing->UnlinkObject(kLinkList, part->GetObjectKey(), false, true));
    EXPECT_TRUE(thing->UnlinkObject(kLinkList, other->GetObjectKey(), false, true));
    EXPECT_EQ(thing->GetListCount(kLinkList), 0);
    EXPECT_FALSE(thing->UnlinkObject(kInt, other->GetObjectKey(), false, true));

    // Emptying a parent-link list deletes the children with what they own.
    TQulObjRef c1 = ds.CreateChild(kParts, thing.Get(), kChildren);
    TQulObjRef c2 = ds.CreateChild(kParts, thing.Get(), kChildren);
    // The owner is itself a part here, and its child list is addressed by kChildren + 100 instead
    // of kChildren.
    TQulObjRef grandchild = ds.CreateChild(kParts, c1.Get(), kChildren + 100);
    int32_t before = ds.Table(kParts)->GetObjectCount();
    thing->ClearLinkList(kChildren);
    EXPECT_EQ(thing->GetListCount(kChildren), 0);
    // Before the call the table holds other, c1, c2 and grandchild, so 4 - 3 leaves only other.
    EXPECT_EQ(ds.Table(kParts)->GetObjectCount(), before - 3);
    EXPECT_EQ(ds.FindObject(grandchild->GetObjectKey()), nullptr);
}

TEST(Links, LinkAnyAndListReplacement) {
    TTestDataSet ds;
    TQulObjRef thing = ds.Create(kThings);
    TQulObjRef part = ds.Create(kParts);
    EXPECT_FALSE(thing->SetLinkAny(kLinkList, false));
    TKeyRecorder heard;
    thing->AddChangeHandler(&heard);
    EXPECT_TRUE(thing->SetLinkAny(kLink, true));
    // An "any" link resolves to one special object supplied by the data set, not to null.
    EXPECT_EQ(thing->GetLink(kLink), ds.GetAnyObjectPtr());
    EXPECT_EQ(ValueToText(kFieldLink, &thing->GetLinkValueOf(kLink), &ds), L"[any]");
    EXPECT_TRUE(thing->SetLinkAny(kLink, true));  // already: no change
    EXPECT_EQ(heard.fields.size(), 1u);
    thing->RemoveChangeHandler(&heard);

    TObjectList list;
    list.emplace_back(part.Get());
    list.emplace_back();
    list.emplace_back(part.Get());
    EXPECT_TRUE(thing->SetLinkList(kLinkList, list, false));
    // Both entries for part are kept: only empty entries are filtered, not duplicates.
    EXPECT_EQ(thing->GetListCount(kLinkList), 2);  // the empty entry is dropped
    EXPECT_TRUE(thing->SetLinkList(kFieldIdComponentLinks, list, false));
    // This field accepts empty entries, so all three are stored.
    EXPECT_EQ(thing->GetListCount(kFieldIdComponentLinks), 3);
    // Replacing a list by its own targets.
    thing->GetLinkList(kLinkList, 0, list);
    EXPECT_TRUE(thing->SetLinkList(kLinkList, list, false));
    EXPECT_EQ(thing->GetListCount(kLinkList), 2);
    EXPECT_FALSE(thing->SetLinkList(kLink, list, false));
}

TEST(Links, FindingTargetsByName) {
    TTestDataSet ds;
    TQulObjRef thing = ds.Create(kThings);
    TQulObjRef a = ds.Create(kParts);
    TQulObjRef b = ds.Create(kParts);
    // The name is given as UTF-8 bytes and searched for as wide text, so the match also depends on
    // the conversion between them.
    a->SetName(TCountedString("Caf\xC3\xA9"));
    b->SetName(TCountedString("Door"));
    thing->SetLinkKey(kLinkList, a->GetObjectKey(), false);
    thing->SetLinkKey(kLinkList, b->GetObjectKey(), false);
    EXPECT_EQ(thing->FindLinkedByName(L"Caf\u00e9", kLinkList), a.Get());
    EXPECT_EQ(thing->FindLinkedByName(L"door", kLinkList), nullptr);
    EXPECT_EQ(thing->FindLinkedByNameNoCase(L"dOOR", kLinkList), b.Get());
    TQulObjRef found;
    // The overload on the reference returns whether a match was found and delivers the object
    // through its last argument.
    EXPECT_TRUE(TQulObjRef(thing).FindLinkedByNameNoCase(L"DOOR", kLinkList, found));
    EXPECT_EQ(found.Get(), b.Get());
}

TEST(Links, CollectingOwnedObjects) {
    TTestDataSet ds;
    TQulObjRef thing = ds.Create(kThings);
    TQulObjRef owned = ds.CreateChild(kParts, thing.Get(), kOwnedPart);
    TQulObjRef c1 = ds.CreateChild(kParts, thing.Get(), kChildren);
    TQulObjRef plain = ds.Create(kParts);
    thing->SetLinkKey(kLink, plain->GetObjectKey(), false);
    TObjectList list;
    thing->CollectLinkedObjects(list);
    // Only owned objects are collected, so the target of kLink is absent. The list child comes
    // first although the single owned part was created earlier.
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{c1->GetObjectId(), owned->GetObjectId()}));
    EXPECT_EQ(c1->GetReferenceCount(), 3);  // table, our reference, the list
}

TEST(Links, ResolvingLinksAfterACopy) {
    TTestDataSet ds;
    TQulObjRef clone = ds.Create(kThings);
    TQulObjRef oldTarget = ds.Create(kParts);
    TQulObjRef newTarget = ds.Create(kParts);
    TQulObjRef kept = ds.Create(kParts);
    clone->SetLinkKey(kLink, oldTarget->GetObjectKey(), false);
    clone->SetLinkKey(kLinkList, TLinkKey(50, kParts), false);  // missing target
    clone->SetLinkKey(kLinkList, kept->GetObjectKey(), false);
    clone->SetLinkKey(kLinkList, oldTarget->GetObjectKey(), false);
    clone->SetLinkKey(kLinkList, TLinkKey(51, kParts), false);

    // Pairs an old key with its replacement. The pairs are added and sorted before ResolveLinks
    // uses them, and cleared afterwards.
    ds.AddCopyKey(oldTarget->GetObjectKey(), newTarget->GetObjectKey());
    ds.SortCopyKeys();
    clone->ResolveLinks();
    ds.ClearCopyKeys();

    EXPECT_EQ(clone->GetLink(kLink), newTarget.Get());
    const TLinkList& list = clone->GetLinkListValueOf(kLinkList);
    // Of the four entries, keys 50 and 51 have no object and are dropped, kept has no pair and
    // stays, and oldTarget becomes newTarget. The order of the survivors is preserved.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].key, kept->GetObjectKey());
    EXPECT_EQ(list[1].key, newTarget->GetObjectKey());
    EXPECT_EQ(RecordsTo(ds, oldTarget), 0u);
    // One record comes from kLink and one from kLinkList; both moved over from oldTarget.
    EXPECT_EQ(RecordsTo(ds, newTarget), 2u);
    std::vector<TBackLink> dangling;
    ds.GetBackLinks(TLinkKey(50, kParts), dangling);
    EXPECT_TRUE(dangling.empty());
}

TEST(Links, LoaderStoresLinksAsRead) {
    TTestDataSet ds;
    TQulObjRef thing = ds.Create(kThings);
    thing->ClearModified();
    ds.SetModified(false);
    TLink link;
    // No object with id 3 exists in kParts: the loader path must store a key whose target is not
    // there.
    link.Init(3, kParts, kLink, false, false);
    EXPECT_TRUE(thing->StoreLoadedLink(kLink, link));
    EXPECT_TRUE(thing->StoreLoadedLink(kLinkList, link));
    EXPECT_TRUE(thing->StoreLoadedLink(kLinkList, link));
    EXPECT_FALSE(thing->StoreLoadedLink(kInt, link));
    EXPECT_FALSE(thing->StoreLoadedLink(kPartSize, link));
    EXPECT_EQ(thing->GetLinkValueOf(kLink).key, TLinkKey(3, kParts));
    EXPECT_EQ(thing->GetListCount(kLinkList), 2);
    EXPECT_FALSE(thing->IsModified());
    EXPECT_FALSE(ds.IsModified());
    EXPECT_EQ(ds.GetBackLinkCount(), 0u);
}

TEST(Links, DeletingAnObjectTree) {
    TTestDataSet ds;
    TQulObjRef root = ds.Create(kThings);
    TQulObjRef c1 = ds.CreateChild(kParts, root.Get(), kChildren);
    TQulObjRef c2 = ds.CreateChild(kParts, c1.Get(), kChildren + 100);
    TQulObjRef c3 = ds.CreateChild(kParts, c2.Get(), kChildren + 100);
    // Deletes c1 together with c2 and c3 below it, and takes c1 out of the list of root.
    EXPECT_TRUE(ds.DeleteObject(c1.Get(), false, true));
    EXPECT_EQ(root->GetListCount(kChildren), 0);
    EXPECT_EQ(ds.Table(kParts)->GetObjectCount(), 0);
    // The reference keeps the object itself alive after the table and the parent list have let go
    // of it.
    EXPECT_EQ(c3->GetReferenceCount(), 1);  // only ours is left
    EXPECT_TRUE(ds.DeleteObject(root.Get(), false, true));
    EXPECT_EQ(ds.Table(kThings)->GetObjectCount(), 0);
    EXPECT_FALSE(ds.DeleteObject(nullptr, false, true));
}

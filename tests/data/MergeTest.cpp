#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"

using namespace testdata;

namespace {

constexpr int32_t kBaseRevision = 4;
constexpr int32_t kRevision = 5;

// Things T, U and W; Parts A and B under T, and P on its own. Every object
// stems from revision 4, the data set is at revision 5 and marked as the
// base of what follows.
struct TBase {
    explicit TBase(TTestDataSet& ds) {
        t = Thing(ds, "T", 1);
        u = Thing(ds, "U", 2);
        w = Thing(ds, "W", 3);
        a = ds.CreateChild(kParts, t.Get(), kChildren);
        b = ds.CreateChild(kParts, t.Get(), kChildren);
        p = ds.Create(kParts);
        a->SetOrder(0);
        b->SetOrder(1);
        for (TQulObjRef* o : {&t, &u, &w, &a, &b, &p}) o->SetLastModified(kBaseRevision);
        ds.GetGameObject().SetLastModified(kBaseRevision);
        ds.SetRevision(kRevision);
        EXPECT_TRUE(ds.MarkVersionedAsType0());
    }
    static TQulObjRef Thing(TTestDataSet& ds, const char* name, int32_t value) {
        TQulObjRef o = ds.Create(kThings);
        o->SetName(TCountedString(name));
        o->SetInt(kInt, value);
        return o;
    }
    TQulObjRef t, u, w, a, b, p;
};

void Change(TQulObjRef& object, int32_t field, int32_t value) {
    object.SetInt(field, value);
    object.TouchLastModified();
}

std::vector<std::string> ChildNames(const TQulObjRef& parent) {
    TObjectList list;
    parent.GetLinkList(kChildren, 1, list);
    std::vector<std::string> names;
    for (const TQulObjRef& o : list)
        names.push_back(std::string(o->GetNameField().CStr()) + "@" + std::to_string(o->GetOrder()));
    return names;
}

}  // namespace

TEST(Merge, RevisionsAndProjectTypes) {
    TTestDataSet ds;
    struct Case {
        int32_t revision;
        int32_t next;
    };
    for (const Case& c : std::vector<Case>{{-1, 1}, {0, 1}, {3, 4}}) {
        ds.SetRevision(c.revision);
        EXPECT_EQ(ds.NextRevision(), c.revision);
        EXPECT_EQ(ds.GetRevision(), c.next);
    }
    ds.Create(kParts);
    ds.Create(kParts);
    ds.MarkVersionedAsType1();
    EXPECT_TRUE(ds.IsProjectType1());
    EXPECT_EQ(ds.Table(kParts)->GetVersionedId(), 1);
    EXPECT_EQ(ds.Table(kThings)->GetVersionedId(), -1);
    EXPECT_FALSE(ds.MarkVersionedAsType0());
    EXPECT_FALSE(ds.IsProjectType0());
}

TEST(Merge, TwoVersionsOfOneBaseJoin) {
    TTestDataSet target;
    TTestDataSet source;
    TBase mine(target);
    TBase theirs(source);

    // Both sides rename the game object: a name alone is no conflict.
    target.GetGameObject().SetName(TCountedString("mine"));
    target.GetGameObject().TouchLastModified();
    source.GetGameObject().SetName(TCountedString("theirs"));
    source.GetGameObject().TouchLastModified();
    Change(theirs.u, kInt, 20);  // only in the source: taken over
    Change(mine.w, kInt, 30);    // only in the target: kept
    Change(mine.t, kInt, 100);   // on both sides: a conflict
    Change(theirs.t, kInt, 200);
    Change(theirs.p, kPartSize, 7);  // changed there, deleted here
    TLinkKey pKey = mine.p->GetObjectKey();
    EXPECT_TRUE(target.DeleteObject(mine.p.Get(), false, true));

    // New in the target: a Thing and a Part after A and B.
    TBase::Thing(target, "Z", 0);
    TQulObjRef c;
    target.CreateObject(c, kParts, mine.t, kChildren, false);
    c->SetName(TCountedString("C"));
    // New in the source: N between A and B, and X with its own child Y.
    TQulObjRef n;
    source.CreateObject(n, kParts, theirs.t, kChildren, false);
    n->SetName(TCountedString("N"));
    ASSERT_TRUE(n.Move(0));
    TQulObjRef x = TBase::Thing(source, "X", 9);
    TQulObjRef y;
    source.CreateObject(y, kParts, x, kChildren, false);
    y->SetName(TCountedString("Y"));
    x->SetLinkKey(kLink, n->GetObjectKey(), false);

    EXPECT_EQ(target.CountConflicts(source), 2);  // the game objects and T
    TObjectList list;
    target.CollectMissingObjects(source, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->GetObjectKey(), pKey);
    target.CollectChangedObjects(list);
    std::vector<std::string> changed;
    for (const TQulObjRef& o : list) changed.push_back(o->GetNameField().CStr());
    EXPECT_EQ(changed, (std::vector<std::string>{"mine", "T", "W"}));
    source.CollectNewTopObjects(list);
    std::vector<std::string> tops;
    for (const TQulObjRef& o : list) tops.push_back(o->GetNameField().CStr());
    EXPECT_EQ(tops, (std::vector<std::string>{"X", "N"}));  // Y's parent is new too

    target.CopyNewObjects(source);
    TMergeState state;
    std::vector<std::vector<TFieldDifference>> conflicts;
    while (target.MergeStep(source, state)) {
        EXPECT_TRUE(target.IsMerging());
        ASSERT_FALSE(state.target.IsEmpty());
        EXPECT_EQ(state.target->GetDataSet(), &target);
        EXPECT_EQ(state.source->GetDataSet(), &source);
        EXPECT_EQ(state.target->GetObjectKey(), state.source->GetObjectKey());
        conflicts.push_back(state.differences);
        // The caller settles for the source's values.
        state.target.CopyFieldsFrom(state.source, false, nullptr);
        ASSERT_LT(conflicts.size(), 10u);
    }
    EXPECT_FALSE(target.IsMerging());
    EXPECT_EQ(state.tablePosition, -1);

    // One conflict: T. Text lists always count as different; the lists of
    // children (parent links) are not compared.
    ASSERT_EQ(conflicts.size(), 1u);
    ASSERT_EQ(conflicts[0].size(), 2u);
    EXPECT_EQ(conflicts[0][0].fieldId, kInt);
    EXPECT_EQ(conflicts[0][0].thisValue, L"100");
    EXPECT_EQ(conflicts[0][0].otherValue, L"200");
    EXPECT_EQ(conflicts[0][1].fieldId, kTextList);

    EXPECT_EQ(mine.t->GetInt(kInt), 200);
    EXPECT_EQ(mine.u->GetInt(kInt), 20);
    EXPECT_EQ(mine.w->GetInt(kInt), 30);
    EXPECT_EQ(target.FindObject(pKey), nullptr);
    EXPECT_EQ(std::string(target.GetGameObject().GetName().CStr()), "mine");

    // N sits between the counterparts of its source neighbours; the
    // target's own C stays behind them.
    EXPECT_EQ(ChildNames(mine.t), (std::vector<std::string>{"@0", "N@1", "@2", "C@3"}));
    TObjectList children;
    mine.t.GetLinkList(kChildren, 1, children);
    EXPECT_EQ(children[0].Get(), mine.a.Get());
    EXPECT_EQ(children[2].Get(), mine.b.Get());
    for (const TQulObjRef& child : children) EXPECT_FALSE(child->HasMergeMark());

    // X and Y came over with new keys; Y's parent is X's copy, and X's link
    // follows N to its copy.
    TQulObjRef xCopy;
    ASSERT_TRUE(target.FindObjectByName(L"X", kThings, xCopy));
    EXPECT_NE(xCopy->GetObjectKey(), x->GetObjectKey());
    EXPECT_EQ(xCopy->GetInt(kInt), 9);
    EXPECT_EQ(ChildNames(xCopy), std::vector<std::string>{"Y@0"});
    TQulObjRef yCopy;
    ASSERT_TRUE(target.FindObjectByName(L"Y", kParts, yCopy));
    EXPECT_EQ(yCopy->GetParentKey(), xCopy->GetObjectKey());
    EXPECT_EQ(std::string(xCopy.GetLink(kLink).GetName().CStr()), "N");
    EXPECT_EQ(xCopy.GetLink(kLink).GetParent().Get(), mine.t.Get());
    EXPECT_EQ(target.GetCopyKeyCount(), 0u);
    // The source is untouched.
    EXPECT_EQ(theirs.t->GetInt(kInt), 200);
    EXPECT_EQ(source.GetObjectCount(kParts), 5);
}

TEST(Merge, GameObjectConflictComesFirst) {
    TTestDataSet target;
    TTestDataSet source;
    TBase mine(target);
    TBase theirs(source);
    TQulObjRef targetGame = target.GetGameObject();
    TQulObjRef sourceGame = source.GetGameObject();
    Change(targetGame, kGameInt, 1);
    Change(sourceGame, kGameInt, 2);
    sourceGame.SetLastModified(kRevision + 1);
    Change(mine.u, kInt, 5);
    Change(theirs.u, kInt, 6);

    TMergeState state;
    ASSERT_TRUE(target.MergeStep(source, state));
    EXPECT_EQ(state.target.Get(), targetGame.Get());
    EXPECT_EQ(state.tablePosition, 0);
    EXPECT_EQ(state.objectPosition, -1);
    EXPECT_TRUE(state.sourceNewer);
    ASSERT_EQ(state.differences.size(), 1u);
    EXPECT_EQ(state.differences[0].fieldId, kGameInt);

    // Left unresolved, the merge goes on with the tables.
    ASSERT_TRUE(target.MergeStep(source, state));
    EXPECT_EQ(state.target.Get(), mine.u.Get());
    EXPECT_EQ(state.objectPosition, 1);
    EXPECT_TRUE(state.sourceNewer);  // stamped in the same revision
    EXPECT_FALSE(target.MergeStep(source, state));
    EXPECT_FALSE(state.target.HasObject());
    EXPECT_EQ(targetGame.GetInt(kGameInt), 1);
    EXPECT_EQ(mine.u->GetInt(kInt), 5);
}

TEST(Merge, NewObjectsUnderNewParentsAndTexts) {
    TTestDataSet target;
    TTestDataSet source;
    TBase mine(target);
    TBase theirs(source);
    // A chain of new objects three deep under a base object.
    TQulObjRef n1;
    source.CreateObject(n1, kParts, theirs.t, kChildren, false);
    n1->SetName(TCountedString("n1"));
    TQulObjRef n2;
    source.CreateObject(n2, kParts, n1, kChildren + 100, false);
    n2->SetName(TCountedString("n2"));
    TQulObjRef n3;
    source.CreateObject(n3, kParts, n2, kChildren + 100, false);
    n3->SetName(TCountedString("n3"));
    // The target made new Parts of its own, so the ids differ.
    target.Create(kParts);
    target.Create(kParts);

    target.CopyNewObjects(source);
    TMergeState state;
    EXPECT_FALSE(target.MergeStep(source, state));
    TQulObjRef c1, c2, c3;
    ASSERT_TRUE(target.FindObjectByName(L"n1", kParts, c1));
    ASSERT_TRUE(target.FindObjectByName(L"n2", kParts, c2));
    ASSERT_TRUE(target.FindObjectByName(L"n3", kParts, c3));
    EXPECT_EQ(c1->GetParent(), mine.t.Get());
    EXPECT_EQ(c2->GetParent(), c1.Get());
    EXPECT_EQ(c3->GetParent(), c2.Get());
    TObjectList list;
    c1.GetLinkList(kChildren + 100, 0, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Get(), c2.Get());
    EXPECT_EQ(ChildNames(mine.t), (std::vector<std::string>{"@0", "@1", "n1@2"}));
}

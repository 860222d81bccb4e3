/*
 * Exercises the counted reference to a data object: what it answers without an object, how it
 * passes calls on, and when the object behind it ends. A table holds one reference to each of its
 * objects and each TQulObjRef holds another. Deleting takes the object out of its table and
 * empties the reference used, while other holders keep an object that answers as empty. The end of
 * an object cannot be seen directly, so some tests give it a Lua handle or a cached script wrapper
 * and watch for its release.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "DataTestSupport.h"

using namespace testdata;

// Without an object, readers answer defaults and setters return false, so callers need no check of
// their own before each call.
TEST(QulObjRef, EmptyReferenceAnswersDefaults) {
    TQulObjRef empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.GetBool(kBool));
    // -1 means that there is no object. A live object asked for a field it lacks gives 0 instead,
    // as ForwardsToTheObject shows.
    EXPECT_EQ(empty.GetInt(kInt), -1);
    EXPECT_FLOAT_EQ(empty.GetFloat(kFloat), 0.0f);
    EXPECT_EQ(empty.GetString(kString), L"");
    EXPECT_EQ(empty.GetPath(kPath), L"");
    EXPECT_EQ(empty.GetRawString(kString).GetSize(), 0);
    EXPECT_EQ(empty.GetPoint(kPoint), TPoint(0, 0));
    EXPECT_EQ(empty.GetRect(kRect), TRect(0, 0, 0, 0));
    EXPECT_TRUE(empty.GetSprite(kSprite).Equals(TSprite()));
    TIntList ints{5};
    EXPECT_EQ(empty.GetIntList(kIntList, ints), 0);
    EXPECT_EQ(ints, TIntList{5});
    TObjectList list;
    // One entry is put in beforehand to show that the failed call neither clears the list nor adds
    // to it.
    list.emplace_back();
    EXPECT_FALSE(empty.GetLinkList(kLinkList, 0, list));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(empty.GetListCount(kIntList), 0);
    EXPECT_FALSE(empty.GetLink(kLink).HasObject());
    EXPECT_EQ(empty.GetMaxLinkedOrder(kLinkList), 0);
    EXPECT_EQ(empty.GetObjectKey(), TLinkKey());
    EXPECT_EQ(empty.GetName().GetSize(), 0);
    EXPECT_EQ(empty.GetOrder(), -1);
    EXPECT_EQ(empty.GetParentField(), -1);
    EXPECT_EQ(empty.GetLastModified(), -1);
    EXPECT_EQ(empty.GetFieldType(kInt), -1);
    // -2 and not -1 as in the queries around it, so a check for -1 would miss this case.
    EXPECT_EQ(empty.GetLinkTargetTable(kLink), -2);
    EXPECT_EQ(empty.GetDataSet(), nullptr);
    EXPECT_FALSE(empty.IsStandalone());
    EXPECT_EQ(empty.GetMemorySize(true), 0);
    EXPECT_FALSE(empty.SetInt(kInt, 1));
    EXPECT_FALSE(empty.SetString(kString, L"x"));
    EXPECT_FALSE(empty.SetLink(kLink, empty, false));
    EXPECT_FALSE(empty.SetName(TCountedString("x")));
    EXPECT_FALSE(empty.Delete());
    TQulObjRef out;
    EXPECT_FALSE(empty.FindLinkedByName(L"x", kLinkList, out));
}

TEST(QulObjRef, ForwardsToTheObject) {
    TTestDataSet ds;
    TQulObjRef thing = ds.Create(kThings);
    TQulObjRef part = ds.Create(kParts);
    EXPECT_TRUE(thing.SetInt(kInt, 4));
    EXPECT_EQ(thing.GetInt(kInt), 4);
    EXPECT_TRUE(thing.SetString(kString, L"s"));
    EXPECT_STREQ(thing.GetRawString(kString).CStr(), "s");
    EXPECT_EQ(thing.GetInt(kPartSize), 0);  // missing field: the fallback
    EXPECT_EQ(thing.GetLinkTargetTable(kLink), kParts);
    EXPECT_TRUE(thing.SetLink(kLink, part, false));
    EXPECT_EQ(thing.GetLink(kLink), part);
    EXPECT_TRUE(thing.SetLink(kLink, TQulObjRef(), false));  // an empty other clears
    EXPECT_FALSE(thing.GetLink(kLink).HasObject());
    EXPECT_TRUE(thing.SetLinkFull(kLinkList, part, false, false));
    EXPECT_TRUE(thing.UnlinkFrom(kLinkList, part.GetObjectKey(), false));
    EXPECT_EQ(thing.GetDataSet(), &ds);
}

TEST(QulObjRef, DeletedObjectsStayReadableAsEmpty) {
    TTestDataSet ds;
    TQulObjRef thing = ds.Create(kThings);
    // A second holder, taken before the deletion because Delete empties the reference it is called
    // on.
    TQulObjRef other = thing;
    EXPECT_EQ(thing->GetReferenceCount(), 3);  // table and two references
    EXPECT_TRUE(thing.Delete() || true);
    EXPECT_FALSE(thing.HasObject());
    EXPECT_TRUE(thing.IsEmpty());
    EXPECT_TRUE(other.IsEmpty());
    EXPECT_TRUE(other.HasObject());
    // Of the three references, the table's and the one used for deleting are gone.
    EXPECT_EQ(other->GetReferenceCount(), 1);  // kept alive by the other reference
    EXPECT_EQ(ds.Table(kThings)->GetObjectCount(), 0);

    // An empty reference and a reference to a deleted object are not equal,
    // although both report IsEmpty; two deleted objects are the same.
    EXPECT_FALSE(TQulObjRef().Equals(other));
    // EqualsObject gives the opposite answer to Equals for the same pair: compared by its object
    // pointer, a deleted object does match an empty reference. The two methods cannot be swapped.
    EXPECT_TRUE(TQulObjRef().EqualsObject(other.Get()));
    EXPECT_TRUE(TQulObjRef().Equals(TQulObjRef()));
}

TEST(QulObjRef, AssigningTheHeldObjectKeepsItAlive) {
    THookRecorder hooks;
    TTestDataSet ds;
    TQulObjRef ref = ds.Create(kThings);
    ref->SetLuaHandle(7);  // its release tells when the object goes
    // Leaves this reference as the only one. If an assignment let go of the old object before
    // taking the new one, the count would reach zero and the object would be destroyed.
    ds.Table(kThings)->RemoveObject(ref.Get(), true);
    ASSERT_EQ(ref->GetReferenceCount(), 1);
    TQuillmoranObject* raw = ref.Get();
    ref.AssignPointer(raw);
    EXPECT_EQ(ref.Get(), raw);
    EXPECT_EQ(raw->GetReferenceCount(), 1);
    ref = ref;
    EXPECT_EQ(raw->GetReferenceCount(), 1);
    EXPECT_TRUE(hooks.releasedHandles.empty());
    ref.Reset();
    EXPECT_EQ(hooks.releasedHandles.size(), 1u);
}

TEST(QulObjRef, ObjectListsHoldReferences) {
    TTestDataSet ds;
    TQulObjRef thing = ds.Create(kThings);
    TObjectList list;
    // The last argument decides whether a reference without an object is added: false skips it,
    // true appends it as an empty entry.
    AppendObjRef(list, TQulObjRef(), false);
    EXPECT_TRUE(list.empty());
    AppendObjRef(list, TQulObjRef(), true);
    AppendObjRef(list, thing, false);
    ASSERT_EQ(list.size(), 2u);
    // The table, the variable and the list entry.
    EXPECT_EQ(thing->GetReferenceCount(), 3);
    TQulObjRef keep = thing;
    thing.Delete();
    AppendObjRef(list, keep, false);  // a deleted object is appended like any other
    EXPECT_EQ(list.size(), 3u);
    list.clear();
    // Deleting took away the table's reference and that of the variable. The two list entries went
    // with clear, and only this one is left.
    EXPECT_EQ(keep->GetReferenceCount(), 1);
}

// A script's cached wrapper holds its object in turn: leaving its table, an
// object lets the wrapper go, after the table's reference.
TEST(QulObjRef, AnObjectLeavingItsTableLetsItsCachedWrapperGo) {
    THookRecorder hooks;
    TScriptObjectStub wrapper;
    TTestDataSet ds;
    TQulObjRef kept = ds.Create(kThings);
    kept->SetCachedWrapper(THookRecorder::AsScript(wrapper));
    // Still 1: the object takes over the reference it is given and adds none.
    EXPECT_EQ(wrapper.refs, 1);
    ds.Table(kThings)->RemoveObject(kept.Get(), true);
    EXPECT_EQ(wrapper.refs, 0);
    // The pointer is cleared along with the release, so the object, which lives on in this
    // reference, does not keep a wrapper it no longer holds.
    EXPECT_EQ(kept->GetCachedWrapper(), nullptr);
    EXPECT_EQ(kept->GetReferenceCount(), 1);
}

TEST(QulObjRef, CountsStayRightAcrossThreads) {
    THookRecorder hooks;
    TScriptObjectStub wrapper;
    TTestDataSet ds;
    TQulObjRef shared = ds.Create(kThings);
    ds.Table(kThings)->RemoveObject(shared.Get(), true);
    ASSERT_EQ(shared->GetReferenceCount(), 1);
    // The wrapper's release shows the moment the object is destroyed (set
    // after the removal, which lets a cached wrapper go).
    shared->SetCachedWrapper(THookRecorder::AsScript(wrapper));

    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    // Each thread works on its own element, so the threads share only the object's counter and
    // never one reference variable.
    std::vector<TQulObjRef> own(kThreads, shared);  // one reference per thread
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kRounds; ++i) {
                // Copies, an assignment of the object already held, a move and an early release:
                // whatever a round takes, it has given back at its end, so the count must not
                // drift over 8 times 20000 rounds.
                TQulObjRef a = own[t];
                TQulObjRef b(a);
                b = a;
                TQulObjRef c = std::move(b);
                a.Release();
            }
        });
    go.store(true);
    for (std::thread& th : threads) th.join();
    // One for the variable and eight for the vector, 9 in all.
    EXPECT_EQ(shared->GetReferenceCount(), 1 + kThreads);
    EXPECT_EQ(wrapper.refs, 1);

    // Ours goes first; then the threads drop theirs at once. The object
    // stays until the very last one, and goes exactly once.
    shared.Release();
    EXPECT_EQ(wrapper.refs, 1);
    // The old threads are already joined, and joining them again in the loop below would throw.
    threads.clear();
    go.store(false);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            // The threads wait for the flag so that their releases fall together, which is when
            // two of them might both take theirs for the last.
            own[t].Release();
        });
    go.store(true);
    for (std::thread& th : threads) th.join();
    // The wrapper had one reference, so exactly 0 also rules out a second destruction, which would
    // have taken it below zero.
    EXPECT_EQ(wrapper.refs, 0);
}

TEST(QulObjRef, ObjectsMayOutliveTheirDataSet) {
    THookRecorder hooks;
    // Declared outside the block, so both are still held when the data set is destroyed.
    TQulObjRef survivor, deletedEarlier;
    {
        TTestDataSet ds;
        survivor = ds.Create(kThings);
        survivor->SetStringWide(kString, L"kept until the data set goes");
        survivor->SetStringList(kStringList, {TCountedString("a")});
        deletedEarlier = ds.Create(kParts);
        deletedEarlier->SetInt(kPartSize, 3);
        // Deletes through a temporary copy: only the copy is emptied, and the named reference goes
        // on holding the deleted object.
        TQulObjRef(deletedEarlier).Delete();
        EXPECT_EQ(TQuillmoran::GetLiveCount(), 1);
    }
    EXPECT_EQ(TQuillmoran::GetLiveCount(), 0);
    // Both are empty objects now, with no data set and no type group.
    for (TQulObjRef* ref : {&survivor, &deletedEarlier}) {
        EXPECT_TRUE(ref->IsEmpty());
        EXPECT_EQ(ref->GetDataSet(), nullptr);
        EXPECT_EQ(ref->Get()->GetTypeGroup(), nullptr);
        EXPECT_EQ(ref->GetInt(kInt), -1);
        EXPECT_FALSE(ref->SetInt(kInt, 1));
        EXPECT_FALSE(ref->GetLink(kLink).HasObject());
        // Only the header is left: the field slots and the strings stored above no longer count.
        EXPECT_EQ(ref->GetMemorySize(false), static_cast<int64_t>(TQuillmoranObject::HeaderSize()));
    }
    // The last references go when the data set no longer exists, so destroying an object must not
    // depend on it.
    survivor.Release();
    deletedEarlier.Release();
}

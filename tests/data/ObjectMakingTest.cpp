#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "DataTestSupport.h"
#include "data/model/ObjectPool.h"

using namespace testdata;

namespace {

// Every type code from 0 to 20 (5 and 19 hold no value), once as a field of
// the current version and once as a field that only data before version
// 150 has: read for version 100, the second set lies in the dynamic block.
constexpr int32_t kCodeCount = kFieldBoolList + 1;
constexpr int32_t kInlineBase = 300;
constexpr int32_t kOldBase = 330;

class TEveryCodeDataSet : public TQuillmoran {
public:
    explicit TEveryCodeDataSet(int32_t loadVersion) : TQuillmoran(new TTypeGroup, 207) {
        GetGameTypeGroup()->InitSimple(this, kGameName, -1, -1, -1);
        ReserveTables(1);
        auto* group = new TTypeGroup;
        group->Init(this, kThingName, 0, kSaveBoth, -1, -1, -1, -1);
        AddTable(110, 0, L"eThings", L"Thing", L"Things", group, -1, 0);
        SetVersion(loadVersion);
    }
    // Version 120 lays the fields out in the opposite order, so that every
    // slot moves.
    void SetVersion(int32_t version) override {
        ResizeFieldIndex(400);
        TTypeGroup* game = GetGameTypeGroup();
        game->Reset(version, fVersion);
        TTypeGroup& g = Group();
        g.Reset(version, fVersion);
        TDataField f;
        for (int32_t i = 0; i < kCodeCount; ++i) {
            const int32_t code = version == 120 ? kCodeCount - 1 - i : i;
            f.Init(kInlineBase + code, code, -1, -1);
            g.AddField(f);
            f.Init(kOldBase + code, code, -1, 150);
            g.AddField(f);
        }
    }
    TTypeGroup& Group() {
        TTable* table = nullptr;
        GetTableByIndex(0, table);
        return *table->GetTypeGroup();
    }
    TTable* Things() {
        TTable* table = nullptr;
        GetTableByIndex(0, table);
        return table;
    }
};

// A slot against the value the code's default constructor makes in zeroed
// memory: byte for byte, and by the value comparison where it compares (text
// lists never compare equal).
void ExpectDefault(int32_t code, const void* slot, int32_t fieldId) {
    ASSERT_NE(slot, nullptr) << "field " << fieldId;
    alignas(16) uint8_t expected[128] = {};
    ConstructValue(code, expected);
    EXPECT_EQ(std::memcmp(slot, expected, size_t(GetValueSize(code))), 0) << "field " << fieldId << " code " << code;
    if (code != kFieldTextList) {
        EXPECT_EQ(CompareValues(code, slot, expected), 0) << "field " << fieldId << " code " << code;
    }
    DestroyValue(code, expected, nullptr);
}

// Every slot of a fresh object.
void ExpectDefaults(TQuillmoranObject* object, const char* what) {
    SCOPED_TRACE(what);
    for (const TDataField& field : object->GetTypeGroup()->GetFieldList()) {
        if (GetValueSize(field.GetType()) == 0) continue;
        ExpectDefault(field.GetType(), object->GetFieldData(field), field.GetId());
    }
}

// Gives every field of the object a value that owns memory where the type
// can (and a back-link where it is a link).
void FillEveryField(TQuillmoranObject* object, const TLinkKey& target) {
    for (const TDataField& field : object->GetTypeGroup()->GetFieldList()) {
        const int32_t id = field.GetId();
        switch (field.GetType()) {
        case kFieldBool: object->SetBool(id, true); break;
        case kFieldInt: object->SetInt(id, 7); break;
        case kFieldString: object->SetStringWide(id, L"a string"); break;
        case kFieldPath: object->SetPath(id, L"a\\path.png"); break;
        case kFieldFloat: object->SetFloat(id, 2.5f); break;
        case kFieldRectList: object->SetRectList(id, {TRect(1, 2, 3, 4)}); break;
        case kFieldSpriteList: object->SetSpriteList(id, {TSprite(L"s.png")}); break;
        case kFieldPointList: object->SetPointList(id, {TPoint(1, 2)}); break;
        case kFieldStringList:
        case kFieldPathList: {
            TStringList list;
            list.push_back(TCountedString("entry"));
            field.GetType() == kFieldStringList ? object->SetStringList(id, list) : object->SetPathList(id, list);
            break;
        }
        case kFieldIntList: object->SetIntList(id, {1, 2}); break;
        case kFieldFloatList: object->SetFloatList(id, {0.5f}); break;
        case kFieldPoint: object->SetPoint(id, TPoint(3, 4)); break;
        case kFieldRect: object->SetRect(id, TRect(5, 6, 7, 8)); break;
        case kFieldSprite: object->SetSprite(id, TSprite(L"one.png")); break;
        case kFieldLink: object->SetLinkKey(id, target, false); break;
        case kFieldLinkList: object->StoreLoadedLink(id, TLink::Make(target, id, false)); break;
        case kFieldTextList: {
            TTextList list(1);
            list[0].text = TCountedString("said");
            list[0].path = TCountedString("said.ogg");
            object->SetTextList(id, list);
            break;
        }
        case kFieldBoolList: {
            TBoolList bits;
            bits.Append(true);
            object->SetBoolList(id, bits);
            break;
        }
        default: break;
        }
    }
}

}  // namespace

// New objects start with every field at its default, in every layout the
// group takes (a layout of another version moves every slot, or brings or
// drops a dynamic block), whether the table makes them or a loading thread
// does from its cache of the pool, and whatever the objects made before them
// were given.
TEST(ObjectMaking, NewObjectsHoldEveryDefaultInEveryLayout) {
    const struct {
        int32_t firstVersion;
        int32_t secondVersion;
        bool dynamic;  // the second layout has a dynamic block
    } cases[] = {
        {207, 207, false},
        {207, 100, true},
        {100, 120, true},
        {120, 207, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstVersion << " then " << c.secondVersion);
        TEveryCodeDataSet ds(c.firstVersion);
        TQulObjRef before(ds.Things()->AppendNewObject(0));
        FillEveryField(before.Get(), TLinkKey(0, 0));
        ExpectDefaults(ds.Things()->AppendNewObject(1), "first layout, after a filled object");
        // Objects do not outlive a layout that moves their slots.
        before = TQulObjRef();
        ds.ClearAll();

        ds.SetVersion(c.secondVersion);
        TTypeGroup& group = ds.Group();
        EXPECT_EQ(group.GetDynamicStorageSize() > 0, c.dynamic);
        TQuillmoranObject* made = ds.Things()->AppendNewObject(2);
        EXPECT_EQ(made->HasDynamicBlock(), c.dynamic);
        ExpectDefaults(made, "second layout");
        FillEveryField(made, TLinkKey(0, 0));
        // A dynamic block made again starts at its defaults too.
        made->AllocateDynamicBlock();
        for (const TDataField& field : group.GetFieldList())
            if (field.IsDynamic() && GetValueSize(field.GetType()) > 0)
                ExpectDefault(field.GetType(), made->GetFieldData(field), field.GetId());

        // Made on another thread from a cache of the data set's pool, as the
        // loaders make them, and placed by this thread.
        std::vector<TQuillmoranObject*> detached;
        std::thread([&] {
            TObjectPool::TCache cache(ds.GetObjectPool());
            TQuillmoranObject* previous = nullptr;
            for (int32_t id = 3; id < 6; ++id) {
                TQuillmoranObject* object = TQuillmoranObject::CreateDetached(id, 0, 0, &ds, &group, 0, &cache);
                TQuillmoranObject::ChainDetached(object, previous);
                detached.push_back(object);
                previous = object;
            }
        }).join();
        TQuillmoranObject::AttachChain(detached.back(), detached.front());
        for (TQuillmoranObject* object : detached) {
            ExpectDefaults(object, "made on a loading thread");
            EXPECT_EQ(object->HasDynamicBlock(), c.dynamic);
            ds.Things()->AppendLoadedObject(object, object->GetObjectId());
        }
        EXPECT_EQ(made->GetInt(kInlineBase + kFieldInt), 7);
        ds.ClearAll();
    }
}

namespace {

// Whether the quick look (GetValueProbe) passes the slot by: every word it
// names holds its empty value.
bool ProbeSaysEmpty(int32_t code, const void* slot) {
    const TValueProbe& probe = GetValueProbe(code);
    if (probe.words[0] < 0) return false;
    for (int32_t at : probe.words) {
        if (at < 0) continue;
        uint64_t word;
        std::memcpy(&word, static_cast<const uint8_t*>(slot) + at, sizeof word);
        if (word != probe.empty) return false;
    }
    return true;
}

}  // namespace

// Which slots an object that goes may pass by: DestroyValue would release
// nothing in them. The quick look at one or two words passes every default
// by and never a value that holds something.
TEST(ObjectMaking, ValuesThatHoldNothingAreTheEmptyOnes) {
    for (int32_t code = 0; code < kCodeCount; ++code) {
        if (!ValueOwnsResources(code)) continue;
        alignas(16) uint8_t slot[128] = {};
        ConstructValue(code, slot);
        EXPECT_TRUE(ValueHoldsNothing(code, slot)) << "default of code " << code;
        EXPECT_TRUE(ProbeSaysEmpty(code, slot)) << "default of code " << code;
        DestroyValue(code, slot, nullptr);
    }
    const char text[] = "text";
    struct {
        int32_t code;
        bool holdsNothing;
        void (*fill)(void* slot, const char* text);
    } cases[] = {
        {kFieldString, false, [](void* s, const char*) { GetStringValue(s).AssignCString("x"); }},
        // A text borrowed from the object's own memory is not freed.
        {kFieldPath, true,
         [](void* s, const char* t) {
             static char place[16];
             GetPathValue(s).AssignRangeAt(t, t + 4, place);
         }},
        {kFieldIntList, false, [](void* s, const char*) { GetIntListValue(s).push_back(1); }},
        // An emptied list that kept its storage still frees it.
        {kFieldRectList, false,
         [](void* s, const char*) {
             GetRectListValue(s).push_back(TRect(0, 0, 1, 1));
             GetRectListValue(s).clear();
         }},
        {kFieldSpriteList, false, [](void* s, const char*) { GetSpriteListValue(s).emplace_back(); }},
        {kFieldPointList, false, [](void* s, const char*) { GetPointListValue(s).push_back(TPoint(1, 1)); }},
        {kFieldStringList, false, [](void* s, const char*) { GetStringListValue(s).emplace_back(); }},
        {kFieldPathList, false, [](void* s, const char*) { GetPathListValue(s).emplace_back("p"); }},
        {kFieldFloatList, false, [](void* s, const char*) { GetFloatListValue(s).push_back(1.0f); }},
        {kFieldBoolList, false, [](void* s, const char*) { GetBoolListValue(s).Append(false); }},
        {kFieldTextList, false, [](void* s, const char*) { GetTextListValue(s).resize(1); }},
        {kFieldSprite, false, [](void* s, const char*) { GetSpriteValue(s).SetPath(TCountedString("p.png")); }},
        {kFieldSprite, false, [](void* s, const char*) { GetSpriteValue(s).SetName(TCountedString("n")); }},
        {kFieldSprite, true, [](void* s, const char*) { GetSpriteValue(s).SetPosition(TPoint(4, 5)); }},
        // Plain links have a back-link record; parent links do not.
        {kFieldLink, false, [](void* s, const char*) { GetLinkValue(s) = TLink::Make(TLinkKey(1, 0), 216, false); }},
        {kFieldLink, true, [](void* s, const char*) { GetLinkValue(s) = TLink::Make(TLinkKey(1, 0), 216, true); }},
        {kFieldLink, true, [](void* s, const char*) { GetLinkValue(s).InitEmptyAny(true); }},
        {kFieldLinkList, false,
         [](void* s, const char*) { GetLinkListValue(s).push_back(TLink::Make(TLinkKey(1, 0), 217, true)); }},
    };
    for (const auto& c : cases) {
        alignas(16) uint8_t slot[128] = {};
        ConstructValue(c.code, slot);
        c.fill(slot, text);
        EXPECT_EQ(ValueHoldsNothing(c.code, slot), c.holdsNothing) << "code " << c.code;
        if (!c.holdsNothing) {
            EXPECT_FALSE(ProbeSaysEmpty(c.code, slot)) << "code " << c.code;
        }
        DestroyValue(c.code, slot, nullptr);
    }
}

// What goes with the objects: their blocks back to the pool when the table
// is emptied, and, when one goes on its own, the back-link records of its
// plain links while its parent links had none.
TEST(ObjectMaking, ObjectsThatGoReleaseTheirMemoryAndBackLinks) {
    for (int32_t version : {207, 100}) {
        SCOPED_TRACE(version);
        TTestDataSet ds(version);
        const size_t liveBefore = ds.GetObjectPool()->GetLiveBlocks();
        TQulObjRef part = ds.Create(kParts);
        std::vector<TQulObjRef> things;
        for (int i = 0; i < 20; ++i) {
            TQulObjRef thing = ds.Create(kThings);
            thing->SetName(TCountedString("thing"));
            FillEveryField(thing.Get(), part->GetObjectKey());
            if (version == 100) thing->SetInt(kOldInt, i);
            things.push_back(thing);
        }
        // Parent links record no back-link.
        ds.CreateChild(kParts, things[0].Get(), kChildren);
        // Each thing links the part through its two plain link fields.
        std::vector<TBackLink> links;
        ds.GetBackLinks(part->GetObjectKey(), links);
        EXPECT_EQ(links.size(), 2 * things.size());
        EXPECT_GT(ds.GetObjectPool()->GetLiveBlocks(), liveBefore + things.size());

        // One goes on its own: its records go with it, the others stay.
        const TLinkKey gone = things[3]->GetObjectKey();
        EXPECT_TRUE(ds.DeleteObject(things[3].Get(), false, true));
        things[3] = TQulObjRef();
        links.clear();
        ds.GetBackLinks(part->GetObjectKey(), links);
        EXPECT_EQ(links.size(), 2 * things.size() - 2);
        for (const TBackLink& link : links) EXPECT_FALSE(link.from.Equals(gone));

        things.clear();
        part = TQulObjRef();
        ds.ClearAll();
        EXPECT_EQ(ds.GetObjectPool()->GetLiveBlocks(), liveBefore);
    }
}

// A data set that goes while objects wait in a release batch (a hook run
// while a table empties may let one go): its own objects go with it, and
// one held elsewhere is emptied once, not destroyed twice.
TEST(ObjectMaking, ADataSetThatGoesWithinABatchDestroysItsOwnObjects) {
    TTestDataSet outer;
    const size_t liveBefore = outer.GetObjectPool()->GetLiveBlocks();
    for (int i = 0; i < 300; ++i) outer.Create(kThings);
    TQulObjRef kept;
    TObjectPool* innerPool = nullptr;
    {
        TQuillmoranObject::TReleaseBatch batch;
        // More than a batch destroys at once, so that some wait.
        outer.Table(kThings)->Clear();
        {
            TTestDataSet inner;
            for (int i = 0; i < 300; ++i) inner.Create(kThings)->SetStringWide(kString, L"a text of its own");
            kept = inner.Create(kParts);
            kept.SetInt(kPartSize, 5);
            innerPool = inner.GetObjectPool();
        }
        EXPECT_EQ(kept->GetDataSet(), nullptr);
        EXPECT_EQ(kept.GetInt(kPartSize), -1);
    }
    EXPECT_EQ(outer.GetObjectPool()->GetLiveBlocks(), liveBefore);
    // The held object keeps the gone data set's pool, with its one block.
    EXPECT_EQ(innerPool->GetLiveBlocks(), 1u);
    kept = TQulObjRef();
}

// The large slabs of a data set that went serve the next data sets as they
// are, with what they held: objects made in them hold their defaults all the
// same, in the table's way and in a loading thread's, with the dynamic block
// of an older layout. The kept slabs are filled with a pattern first, so
// that anything relying on fresh memory being zero shows.
TEST(ObjectMaking, ObjectsMadeInSlabsOfADataSetThatWentHoldTheirDefaults) {
    constexpr int32_t kObjects = 12000;  // past the heap's slabs, into mapped ones
    for (int32_t version : {207, 100}) {
        SCOPED_TRACE(version);
        {
            TEveryCodeDataSet gone(version);
            for (int32_t id = 0; id < kObjects; ++id)
                FillEveryField(gone.Things()->AppendNewObject(id), TLinkKey(0, 0));
            ASSERT_GT(gone.GetObjectPool()->GetSlabBytes(), uint64_t(4) << 20);
        }
        const uint64_t spare = TObjectPool::GetSpareSlabBytes();
        ASSERT_GT(spare, 0u);
        TObjectPool::FillSpareSlabs(0xA5);

        TEveryCodeDataSet ds(version);
        for (int32_t id = 0; id < kObjects; ++id) ds.Things()->AppendNewObject(id);
        std::vector<TQuillmoranObject*> detached;
        std::thread([&] {
            TObjectPool::TCache cache(ds.GetObjectPool());
            TQuillmoranObject* previous = nullptr;
            for (int32_t id = kObjects; id < 2 * kObjects; ++id) {
                TQuillmoranObject* object = TQuillmoranObject::CreateDetached(id, 0, 0, &ds, &ds.Group(), 0, &cache);
                TQuillmoranObject::ChainDetached(object, previous);
                detached.push_back(previous = object);
            }
        }).join();
        TQuillmoranObject::AttachChain(detached.back(), detached.front());
        for (TQuillmoranObject* object : detached) ds.Things()->AppendLoadedObject(object, object->GetObjectId());
        EXPECT_LT(TObjectPool::GetSpareSlabBytes(), spare);  // the new pool took kept slabs

        // Every object of an 8 MiB slab lies within a few hundred of the
        // ones looked at.
        TTable* things = ds.Things();
        for (int32_t i = 0; i < things->GetObjectCount(); i += 97) {
            TQuillmoranObject* object = nullptr;
            ASSERT_TRUE(things->GetObjectAt(object, i));
            EXPECT_EQ(object->HasDynamicBlock(), version == 100);
            ExpectDefaults(object, i < kObjects ? "made by the table" : "made on a loading thread");
            if (HasFailure()) break;
        }
    }
}

// Objects a loading run makes in its table join the data set's live list a
// batch at a time, and each of them is the data set's as before: one held
// elsewhere is emptied when the data set goes, whether the run's cache went
// before or after it, and whether one of the waiting objects was destroyed
// (its memory taken by the next object) before its batch joined.
TEST(ObjectMaking, ALoadingRunsObjectsJoinTheLiveListInBatches) {
    constexpr int32_t kMade = int32_t(TQuillmoran::kLiveBatch) * 2 + 40;
    const struct {
        const char* what;
        bool dataSetFirst;
        bool destroyWaiting;
    } cases[] = {
        {"the cache goes first", false, false},
        {"the data set goes with objects waiting", true, false},
        {"a waiting object is destroyed", false, true},
        {"a waiting object is destroyed, then the data set goes", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto ds = std::make_unique<TTestDataSet>();
        auto cache = std::make_unique<TObjectPool::TCache>(ds->GetObjectPool());
        TTable* things = ds->Table(kThings);
        std::vector<TQulObjRef> held;
        for (int32_t id = 0; id < kMade; ++id) {
            TQuillmoranObject* object = things->AppendNewObject(id, 0, cache.get());
            ASSERT_NE(object, nullptr);
            object->SetInt(kInt, id);
            // Every waiting one but the one destroyed is held, so that none
            // goes with the table.
            const bool waits = size_t(id) >= size_t(kMade) / TQuillmoran::kLiveBatch * TQuillmoran::kLiveBatch;
            if ((id % 50 == 1 && !waits) || (waits && !(c.destroyWaiting && id == kMade - 2)))
                held.emplace_back(object);
        }
        EXPECT_EQ(cache->GetPendingLive().count, size_t(kMade) % TQuillmoran::kLiveBatch);
        if (c.destroyWaiting) {
            TQuillmoranObject* waiting = nullptr;
            ASSERT_TRUE(things->GetObjectAt(waiting, kMade - 2));
            EXPECT_TRUE(ds->DeleteObject(waiting, false, true));
            EXPECT_EQ(ds->FindObject(TLinkKey(kMade - 2, kThings)), nullptr);
            held.emplace_back(things->AppendNewObject(kMade, 0, cache.get()));
            held.back().SetInt(kInt, kMade);
        }
        EXPECT_EQ(ds->FindObject(TLinkKey(kMade - 1, kThings)), held[held.size() - (c.destroyWaiting ? 2 : 1)].Get());
        if (c.dataSetFirst) {
            ds.reset();
            cache.reset();
        } else {
            cache.reset();
            ds.reset();
        }
        for (const TQulObjRef& object : held) {
            EXPECT_EQ(object->GetDataSet(), nullptr) << object->GetObjectId();
            EXPECT_EQ(object.GetInt(kInt), -1) << object->GetObjectId();
        }
    }
}

// Objects of the data set destroyed on another thread while a loading run
// makes and joins its batches: both go through the live list's lock.
TEST(ObjectMaking, ObjectsGoOnAnotherThreadWhileARunJoinsItsBatches) {
    TTestDataSet ds;
    std::vector<TQulObjRef> elsewhere;
    for (int i = 0; i < 2000; ++i) elsewhere.push_back(ds.Create(kThings));
    ds.Table(kParts)->Clear();
    // Only the references here hold them now.
    for (const TQulObjRef& object : elsewhere) EXPECT_TRUE(ds.DeleteObject(object.Get(), false, true));
    std::thread other([&] {
        for (TQulObjRef& object : elsewhere) object = TQulObjRef();
    });
    {
        TObjectPool::TCache cache(ds.GetObjectPool());
        TTable* parts = ds.Table(kParts);
        for (int32_t id = 0; id < 2000; ++id) ASSERT_NE(parts->AppendNewObject(id, 0, &cache), nullptr);
    }
    other.join();
    EXPECT_EQ(ds.Table(kParts)->GetObjectCount(), 2000);
    EXPECT_EQ(ds.Table(kThings)->GetObjectCount(), 0);
}

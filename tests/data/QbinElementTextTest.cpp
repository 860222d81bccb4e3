// The binary load places a sprite's texts in its object's own memory when
// the object was made with room for them (as much as the table's object
// before needed), and gives a link list room for the entries it sees ahead.
// The values must read, copy, change and go as any other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/PlanTestSupport.h"
#include "data/ProjectTestSupport.h"
#include "data/files/BinaryProject.h"

using namespace projtest;

namespace {

// Sprite paths of lengths that grow, shrink and vanish from one thing to the
// next (the room each thing has is what the one before needed), some with
// names; link lists of 0 to 4 entries.
std::wstring PathOf(int i) {
    static const wchar_t* const kPaths[] = {
        L"a.png",          L"pictures\\a rather longer path\\b.png", L"c.png", L"", L"pictures\\d\u00e9.png",
        L"pictures\\e.png"};
    return kPaths[i % 6];
}

void FillSpritesAndLists(TProjectTestSet& ds) {
    std::vector<TQuillmoranObject*> things;
    for (int i = 0; i < 36; ++i) {
        TQuillmoranObject* o = ds.Create(kThings, ("thing " + std::to_string(i)).c_str());
        TSprite sprite(PathOf(i));
        if (i % 4 == 1) sprite.SetName(TCountedString(("frame " + std::to_string(i)).c_str()));
        sprite.SetPosition(TPoint(i, -i));
        o->SetSprite(kSprite, sprite);
        o->SetSpriteList(kSpriteList, {sprite});
        things.push_back(o);
        for (int part = 0; part < i % 5; ++part) ds.CreateChild(kParts, o, kChildren, "part");
    }
    for (size_t i = 0; i < things.size(); ++i) {
        TObjectList linked;
        for (size_t j = 0; j < i % 4; ++j) linked.push_back(TQulObjRef(things[(i + j + 1) % things.size()]));
        things[i]->SetLinkList(kLinkList, linked, false);
    }
}

// The data set filled so and written in the binary form as game.qzb.
bool WriteSpritesAndLists(TProjectTestSet& source, ScopedTempDir& dir) {
    FillDataSet(source);
    FillSpritesAndLists(source);
    return WriteBinaryProject(&source, dir.Engine("game.qzb"), nullptr, false, nullptr);
}

std::wstring SpritePath(const TQuillmoranObject* o) { return o->GetSprite(kSprite).GetPath().ToWide(); }

TEST(QbinElementTexts, SpritesAndLinkListsLoadAsWrittenAndAsTheCallsOneByOneLoadThem) {
    TProjectTestSet source;
    ScopedTempDir dir;
    ASSERT_TRUE(WriteSpritesAndLists(source, dir));
    TProjectTestSet planned;
    ASSERT_TRUE(ExpectSameLoads<TProjectTestSet>(dir.Engine("game.qzb"), ELoadKind::kProject, {}, &planned));
    EXPECT_EQ(DataSetDifferences(source, planned), std::vector<std::string>{});

    // The paths that fit the room of the thing before are in the thing's own
    // memory; the rest own theirs.
    EXPECT_GT(BorrowedSpritePaths(planned), 10);
}

// What an edit, a copy or a delete does with a value whose texts the object
// holds in its own memory: the copies own theirs, and outlive the object.
TEST(QbinElementTexts, SpritesInTheObjectsMemoryCopyChangeAndGoAsOthers) {
    TProjectTestSet source;
    ScopedTempDir dir;
    ASSERT_TRUE(WriteSpritesAndLists(source, dir));
    TProjectTestSet ds;
    ASSERT_TRUE(LoadLikeADataSet(ds, dir.Engine("game.qzb"), ELoadKind::kProject, kLoadAll));
    TTable* things = ds.Table(kThings);
    std::vector<TQuillmoranObject*> originals;
    for (int32_t i = 0; i < things->GetObjectCount(); ++i) {
        TQuillmoranObject* o = nullptr;
        ASSERT_TRUE(things->GetObjectAt(o, i));
        if (!o->GetSprite(kSprite).IsPathEmpty()) originals.push_back(o);
    }
    ASSERT_GT(originals.size(), 20u);
    std::vector<std::wstring> paths;
    std::vector<TSprite> copies;
    std::vector<TQulObjRef> clones;
    for (TQuillmoranObject* o : originals) {
        paths.push_back(SpritePath(o));
        copies.push_back(o->GetSprite(kSprite));
        clones.push_back(TQulObjRef(ds.CloneObject(o, TLinkKey(), -1)));
        ASSERT_TRUE(clones.back().HasObject());
    }
    // Half the originals get another sprite, then every original goes and
    // new objects take their memory.
    for (size_t i = 0; i < originals.size(); i += 2) {
        EXPECT_TRUE(originals[i]->SetSprite(kSprite, TSprite(L"other.png")));
        EXPECT_EQ(SpritePath(originals[i]), L"other.png");
    }
    for (TQuillmoranObject* o : originals) EXPECT_TRUE(ds.DeleteObject(o, false, true));
    for (int i = 0; i < 50; ++i)
        ds.Create(kThings, "newcomer")->SetSprite(kSprite, TSprite(L"pictures\\newcomer overwriting memory.png"));
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(copies[i].GetPath().ToWide(), paths[i]);
        EXPECT_TRUE(copies[i].GetPath().OwnsBuffer());
        EXPECT_EQ(SpritePath(clones[i].Get()), paths[i]);
    }
}

// The loader takes the blocks of the objects it appends a batch at a time:
// once it is done, the blocks it took and did not hand out are back in the
// pool, so that emptying the data set gives back every block the load took.
TEST(QbinElementTexts, ALoadHoldsNoBlocksOfThePoolOnceItIsDone) {
    TProjectTestSet source;
    ScopedTempDir dir;
    ASSERT_TRUE(WriteSpritesAndLists(source, dir));
    TProjectTestSet ds;
    ds.ClearAll();
    const size_t before = ds.GetObjectPool()->GetLiveBlocks();
    ASSERT_TRUE(LoadLikeADataSet(ds, dir.Engine("game.qzb"), ELoadKind::kProject, kLoadAll));
    EXPECT_GT(ds.GetObjectPool()->GetLiveBlocks(), before + size_t(ds.Table(kThings)->GetObjectCount()));
    ds.ClearAll();
    EXPECT_EQ(ds.GetObjectPool()->GetLiveBlocks(), before);
}

// The cycle check finds an owner by its table and id when the owned objects'
// ids lie close together, and by a hash of them when they are spread: both
// find a cycle through the whole chain, and pass the chain without it.
TEST(QbinElementTexts, OwnershipCyclesAreFoundWhereverTheIdsLie) {
    // Enough objects that the hash table's slots collide.
    constexpr int32_t kChain = 600;
    for (const int32_t step : {1, 7919}) {
        for (const bool cycle : {false, true}) {
            SCOPED_TRACE(std::to_string(step) + (cycle ? ", a cycle" : ", a chain"));
            TProjectTestSet source;
            std::vector<TQuillmoranObject*> parts;
            for (int32_t i = 0; i < kChain; ++i) {
                parts.push_back(source.Table(kParts)->InsertObjectWithId(TLinkKey(3 + i * step, kParts), i));
                ASSERT_NE(parts.back(), nullptr);
            }
            for (size_t i = 0; i + 1 < parts.size(); ++i)
                parts[i]->SetLinkKeyWithParent(kPartNext, parts[i + 1]->GetObjectKey(), false);
            if (cycle) parts.back()->SetLinkKeyWithParent(kPartNext, parts.front()->GetObjectKey(), false);
            ScopedTempDir dir;
            ASSERT_TRUE(WriteBinaryProject(&source, dir.Engine("game.qzb"), nullptr, false, nullptr));
            TProjectTestSet ds;
            LogCapture log;
            EXPECT_EQ(LoadLikeADataSet(ds, dir.Engine("game.qzb"), ELoadKind::kProject, kLoadAll), !cycle);
            EXPECT_EQ(log.Contains("ownership links form a cycle through object"), cycle) << log.Text();
            EXPECT_EQ(ds.Table(kParts)->GetObjectCount(), cycle ? 0 : kChain);
        }
    }
}

}  // namespace

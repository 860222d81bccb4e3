// The binary load places a sprite's texts in its object's own memory when
// the object was made with room for them (as much as the table's object
// before needed), and gives a link list room for the entries it sees ahead.
// The values must read, copy, change and go as any other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Utf8.h"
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

// Text, path and sprite lists whose texts grow, shrink and vanish from one
// thing to the next, as the sprites' do.
void FillTextLists(TProjectTestSet& ds) {
    for (int i = 0; i < 36; ++i) {
        TQuillmoranObject* o = ds.Create(kThings, ("lister " + std::to_string(i)).c_str());
        TTextList texts(size_t(i % 3 + 1));
        for (size_t k = 0; k < texts.size(); ++k) {
            texts[k].text = TCountedString(ToUTF8(PathOf(i + int(k)) + L" said").c_str());
            texts[k].path = TCountedString(ToUTF8(PathOf(i + 2 * int(k))).c_str());
            texts[k].languageId = int32_t(k);
        }
        o->SetTextList(kTextList, texts);
        o->SetPathList(kPathList, {TCountedString(ToUTF8(PathOf(i + 1)).c_str()), TCountedString("b.ogg")});
        TSprite frame(PathOf(i + 3));
        frame.SetName(TCountedString(("listed " + std::to_string(i)).c_str()));
        o->SetSpriteList(kSpriteList, {frame, TSprite(PathOf(i))});
    }
}

// Copies of a thing's lists.
template <typename TList>
TList ListOf(const TQuillmoranObject* o, int32_t (TQuillmoranObject::*get)(int32_t, TList&) const, int32_t fieldId) {
    TList out;
    (o->*get)(fieldId, out);
    return out;
}
TTextList TextsOf(const TQuillmoranObject* o) { return ListOf(o, &TQuillmoranObject::GetTextList, kTextList); }
TSpriteList SpritesOf(const TQuillmoranObject* o) { return ListOf(o, &TQuillmoranObject::GetSpriteList, kSpriteList); }
TStringList PathsOf(const TQuillmoranObject* o) { return ListOf(o, &TQuillmoranObject::GetPathList, kPathList); }

// How many texts of the listers' lists lie in the things' own memory.
int BorrowedListTexts(TProjectTestSet& ds) {
    int borrowed = 0;
    auto count = [&](const TCountedString& text) { borrowed += text.IsSet() && !text.OwnsBuffer(); };
    TTable* things = ds.Table(kThings);
    for (int32_t i = 0; i < things->GetObjectCount(); ++i) {
        TQuillmoranObject* o = nullptr;
        if (things->GetObjectAt(o, i)) ForEachListText(o, {kTextList}, count);
    }
    return borrowed;
}

bool OwnsOrEmpty(const TCountedString& text) { return !text.IsSet() || text.OwnsBuffer(); }

// A text list as one string, to compare with after the lists went.
std::string Spelled(const TTextList& texts) {
    std::string out;
    for (const TTextItem& item : texts)
        out += std::string(item.text.CStr()) + "|" + item.path.CStr() + "|" + std::to_string(item.languageId) + ";";
    return out;
}

TEST(QbinElementTexts, ListTextsInTheObjectsMemoryLoadCopyChangeAndGoAsOthers) {
    TProjectTestSet source;
    FillDataSet(source);
    FillTextLists(source);
    ScopedTempDir dir;
    ASSERT_TRUE(WriteBinaryProject(&source, dir.Engine("game.qzb"), nullptr, false, nullptr));
    TProjectTestSet ds;
    ASSERT_TRUE(ExpectSameLoads<TProjectTestSet>(dir.Engine("game.qzb"), ELoadKind::kProject, {}, &ds));
    EXPECT_EQ(DataSetDifferences(source, ds), std::vector<std::string>{});
    EXPECT_GT(BorrowedListTexts(ds), 100);

    TTable* things = ds.Table(kThings);
    std::vector<TQuillmoranObject*> listers;
    for (int32_t i = 0; i < things->GetObjectCount(); ++i) {
        TQuillmoranObject* o = nullptr;
        ASSERT_TRUE(things->GetObjectAt(o, i));
        if (std::string(o->GetNameField().CStr()).rfind("lister ", 0) == 0) listers.push_back(o);
    }
    ASSERT_EQ(listers.size(), 36u);
    std::vector<std::string> spelled;
    std::vector<TTextList> copies;
    std::vector<TSpriteList> sprites;
    std::vector<TStringList> paths;
    std::vector<TQulObjRef> clones;
    TQuillmoranObject* other = ds.Create(kThings, "other");
    for (TQuillmoranObject* o : listers) {
        copies.push_back(TextsOf(o));
        spelled.push_back(Spelled(copies.back()));
        sprites.push_back(SpritesOf(o));
        paths.push_back(PathsOf(o));
        clones.push_back(TQulObjRef(ds.CloneObject(o, TLinkKey(), -1)));
        ASSERT_TRUE(clones.back().HasObject());
    }
    // An assignment into another object's list, a change of every other
    // original and a list emptied; then the originals go and new objects
    // take their memory.
    ASSERT_TRUE(other->SetTextList(kTextList, copies[1]));
    for (size_t i = 0; i < listers.size(); i += 2) {
        TTextList changed = copies[i];
        changed.push_back({TCountedString("added"), TCountedString("added.ogg"), 9});
        EXPECT_TRUE(listers[i]->SetTextList(kTextList, changed));
        EXPECT_EQ(Spelled(TextsOf(listers[i])), spelled[i] + "added|added.ogg|9;");
    }
    EXPECT_TRUE(listers[3]->SetTextList(kTextList, {}));
    for (TQuillmoranObject* o : listers) EXPECT_TRUE(ds.DeleteObject(o, false, true));
    for (int i = 0; i < 50; ++i)
        ds.Create(kThings, "newcomer")
            ->SetTextList(kTextList, {{TCountedString("newcomer overwriting memory"), TCountedString("x.ogg"), 1}});
    EXPECT_EQ(Spelled(TextsOf(other)), spelled[1]);
    for (size_t i = 0; i < listers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Spelled(copies[i]), spelled[i]);
        for (const TTextItem& item : copies[i]) EXPECT_TRUE(OwnsOrEmpty(item.text) && OwnsOrEmpty(item.path));
        EXPECT_EQ(Spelled(TextsOf(clones[i].Get())), spelled[i]);
        EXPECT_EQ(SpritesOf(clones[i].Get()), sprites[i]);
        EXPECT_EQ(PathsOf(clones[i].Get()), paths[i]);
        EXPECT_TRUE(OwnsOrEmpty(sprites[i][0].GetPath()) && OwnsOrEmpty(sprites[i][0].GetName()) &&
                    OwnsOrEmpty(paths[i][0]));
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
// find a cycle through the whole chain, and pass the chain without it, also
// when each owner has a higher id than what it owns (which the tables and
// ids alone do not clear).
TEST(QbinElementTexts, OwnershipCyclesAreFoundWhereverTheIdsLie) {
    // Enough objects that the hash table's slots collide.
    constexpr int32_t kChain = 600;
    for (const int32_t step : {1, 7919, -1}) {
        for (const bool cycle : {false, true}) {
            SCOPED_TRACE(std::to_string(step) + (cycle ? ", a cycle" : ", a chain"));
            TProjectTestSet source;
            std::vector<TQuillmoranObject*> parts;
            for (int32_t i = 0; i < kChain; ++i) {
                const int32_t id = step > 0 ? 3 + i * step : 3 + kChain - i;
                parts.push_back(source.Table(kParts)->InsertObjectWithId(TLinkKey(id, kParts), i));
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

// What a menu scene draws of its savegame slots: each name under its area
// in the scene's savegame font, placed by the scene's alignment and offset,
// and thumbnails that cannot be read are reported once and not read again.
#include <gtest/gtest.h>

#include <webp/encode.h>

#include <string>
#include <vector>

#include "../../render/pictures/PictureTestSupport.h"
#include "../texts/TextTestSupport.h"
#include "RuntimeStart.h"
#include "base/FileTestSupport.h"
#include "data/files/ComposedFile.h"
#include "data/files/XMLWriter.h"
#include "game/actions/SavegameFiles.h"
#include "game/actions/SavegameSlot.h"
#include "game/scene/SavegameSlots.h"

namespace {

class SavegameSlotDrawing : public RuntimeGameTest {
protected:
    ScopedTempDir dir;
    texttest::TTestTextServices services;
    TQulObjRef hero, font;
    TSavegameSlots slots;

    void SetUp() override {
        SetSavegameFolder(dir.Engine(""));
        MakeGameWithRoom();
        room.SetBool(NameId::SceneIsMenu, true);
        room.SetRectList(NameId::SceneSavegameAreas, {TRect(20, 30, 100, 50), TRect(130, 30, 100, 50)});
        font = Create(eFonts, root, NameId::GameFontLinks, L"Names");
        root.SetInt(NameId::GameSaveNameOffsetY, 5);
        hero = Create(eCharacters, root, NameId::GameCharacterLinks, L"Hero");
        hero.SetLink(NameId::CharacterStartScene, room, false);
        root.SetLink(NameId::GameFirstCharacter, hero, false);
        for (int32_t slot = 0; slot < 2; ++slot) Save(slot, L"Saved " + std::to_wstring(slot));
        ASSERT_NE(StartGameIn(h.game, room, hero), nullptr);
    }
    void TearDown() override {
        SetSavegameThumbnailWriter(nullptr);
        slots.ClearSavegameSlots();
        EndGame(h.game);
        SetSavegameFolder(std::wstring());
    }
    // The slots built from the folder draw their thumbnails twice; answers
    // what that logged.
    std::string BuildAndDrawTwice(scenetest::TRecordingCanvas& canvas) {
        slots.BuildSavegameSlots(room, game);
        TMatrix3 identity;
        identity.SetIdentity();
        LogCapture log;
        slots.DrawSavegameThumbnails(canvas, identity);
        slots.DrawSavegameThumbnails(canvas, identity);
        return log.Text();
    }
    // A savegame whose state holds only its name (and, with a thumbnail
    // writer, a thumbnail of that size).
    static void Save(int32_t slot, const std::wstring& name, int32_t width = 0, int32_t height = 0) {
        TQuillmoranGame state;
        state.GetGameObject().SetString(NameId::GameSaveGameName, name);
        TXMLStringWriter writer;
        ASSERT_TRUE(state.WriteSavegame(&writer));
        const TMemoryBuffer& out = writer.GetOutputBuffer();
        ASSERT_TRUE(WriteSavegameFile(
            false, slot, std::string(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetLength())),
            kDefaultSavegamePassword, width, height));
    }
};

TEST_F(SavegameSlotDrawing, NamesStandUnderTheirAreasByTheScenesAlignment) {
    TMatrix3 identity;
    identity.SetIdentity();
    auto& fonts = services.fonts;
    // Without the scene's savegame font no name is drawn.
    slots.BuildSavegameSlots(room, game);
    slots.DrawSavegameTexts(identity);
    EXPECT_TRUE(fonts.drawn.empty());

    room.SetLink(NameId::SceneSavegameFont, font, false);
    room.SetPoint(NameId::SceneSaveTextOffset, TPoint{3, 4});
    // Area bottoms are 79: the names stand at y 79 + 5 + 4.
    const struct {
        int32_t alignment;
        int32_t offset;  // from the area's left edge
        int32_t drawnAlignment;
    } cases[] = {{0, 0, 0}, {1, 100, 1}, {2, 50, 2}, {7, 50, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alignment);
        room.SetInt(NameId::SceneSaveTextAlignment, c.alignment);
        fonts.drawn.clear();
        fonts.drawnAt.clear();
        slots.DrawSavegameTexts(identity);
        ASSERT_EQ(fonts.drawn, (std::vector<std::wstring>{L"Saved 0", L"Saved 1"}));
        EXPECT_EQ(fonts.drawnAt[0].first, (TPoint{20 + c.offset + 3, 88}));
        EXPECT_EQ(fonts.drawnAt[1].first, (TPoint{130 + c.offset + 3, 88}));
        EXPECT_EQ(fonts.drawnAt[0].second, c.drawnAlignment);
    }
}

TEST_F(SavegameSlotDrawing, AThumbnailThatCannotBeReadIsReportedOnceAndABookmarkLoadsNothing) {
    // The savegames were written without a thumbnail.
    scenetest::TRecordingCanvas canvas;
    const std::string text = BuildAndDrawTwice(canvas);
    for (const auto& slot : slots.GetSlots()) EXPECT_TRUE(slot->HasThumbnailFailed());
    size_t reports = 0;
    for (size_t at = text.find("cannot be read"); at != std::string::npos; at = text.find("cannot be read", at + 1))
        ++reports;
    // One report for each of the two slots.
    EXPECT_EQ(reports, 2u) << text;
    EXPECT_TRUE(canvas.log.empty());
    // Scrolled out of view and back, a slot tries again.
    room.SetInt(NameId::SceneSavegameScrollStep, 2);
    slots.ScrollSavegames(false);
    slots.ScrollSavegames(true);
    EXPECT_FALSE(slots.GetSlots()[0]->HasThumbnailFailed());

    TMSavegame bookmark(true, 3, 0, 0, game);
    bookmark.SetLoaded(true);
    EXPECT_FALSE(bookmark.IsLoaded());
}

// A thumbnail entry damaged on the disk (a few bytes of its picture changed)
// is not shown, whatever the picture's decoder makes of the bytes: the slot
// reports it once; the slot beside it shows its own.
TEST_F(SavegameSlotDrawing, AThumbnailWhoseEntryIsDamagedIsNotShown) {
    RecordingPictureRenderer pictures;
    SetSavegameThumbnailWriter([](const std::wstring& path, int32_t width, int32_t height) {
        std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = uint8_t(i % 251);
            rgba[i + 1] = 40;
            rgba[i + 2] = uint8_t(i / 4 % 97);
            rgba[i + 3] = 255;
        }
        uint8_t* encoded = nullptr;
        const size_t size = WebPEncodeRGBA(rgba.data(), width, height, width * 4, 80, &encoded);
        std::string os(path.begin(), path.end());
        for (char& c : os)
            if (c == '\\') c = '/';
        WriteBytes(os, std::string(reinterpret_cast<const char*>(encoded), size));
        WebPFree(encoded);
        return size > 0;
    });
    for (int32_t slot = 0; slot < 2; ++slot) Save(slot, L"Saved " + std::to_wstring(slot), 100, 50);
    // The middle of slot 1's thumbnail, as it lies in the file.
    const std::wstring path = SavegameFilePath(false, 1);
    TComposedEntry entry;
    {
        TComposedFile file;
        ASSERT_TRUE(file.Open(path, kDefaultSavegamePassword));
        const int index = file.FindEntry(SavegameThumbnailEntryName(1));
        ASSERT_GE(index, 0);
        entry = file.GetEntry(index);
    }
    std::string os(path.begin(), path.end());
    for (char& c : os)
        if (c == '\\') c = '/';
    std::string bytes = ReadBytes(os);
    ASSERT_GE(bytes.size(), size_t(entry.offset) + entry.storedSize);
    for (uint32_t i = entry.storedSize / 2; i < entry.storedSize / 2 + 8; ++i) bytes[entry.offset + i] ^= 0x5A;
    WriteBytes(os, bytes);

    scenetest::TRecordingCanvas canvas;
    const std::string text = BuildAndDrawTwice(canvas);
    ASSERT_EQ(slots.GetSlots().size(), 2u);
    EXPECT_NE(slots.GetSlots()[0]->GetThumbnail(), nullptr);
    EXPECT_FALSE(slots.GetSlots()[0]->HasThumbnailFailed());
    EXPECT_EQ(slots.GetSlots()[1]->GetThumbnail(), nullptr);
    EXPECT_TRUE(slots.GetSlots()[1]->HasThumbnailFailed());
    EXPECT_EQ(text.find("cannot be read"), text.rfind("cannot be read")) << text;
    EXPECT_NE(text.find("savegame01.dat cannot be read"), std::string::npos) << text;
    EXPECT_EQ(text.find("savegame00.dat"), std::string::npos) << text;
}

}  // namespace

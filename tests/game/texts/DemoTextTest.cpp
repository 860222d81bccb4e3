// The demo game's character says what the tree is: the look action runs its
// text part, and a frame drawn headless on Mesa shows the line above Quill.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "../GameHarness.h"
#include "../HeadlessWindow.h"
#include "DemoGame.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/control/GameControl.h"
#include "game/control/GameFontService.h"
#include "game/scene/Character.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/SceneTestSupport.h"
#include "game/texts/Text.h"
#include "game/texts/TextRuntime.h"
#include "render/Renderer.h"
#include "render/fonts/GameFont.h"
#include "game/texts/TextLanguages.h"
#include "graphicslib/GraphicsSubSystem.h"

namespace {

constexpr int32_t kWidth = 640, kHeight = 360;

// The frame's pixels, rows from the top, RGBA.
std::vector<uint8_t> ReadFrame() {
    std::vector<uint8_t> rgba(size_t(kWidth) * kHeight * 4), rows(rgba.size());
    // What the device holds, its put-off write included.
    if (TGraphicsSubSystem* device = GetGraphicsSubSystem()) device->RunDeferredWrite();
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (int32_t y = 0; y < kHeight; ++y)
        std::copy_n(&rgba[size_t(kHeight - 1 - y) * kWidth * 4], size_t(kWidth) * 4, &rows[size_t(y) * kWidth * 4]);
    return rows;
}

// Pixels of the font's light body colour inside a rectangle.
int32_t LitPixels(const std::vector<uint8_t>& frame, const TRect& r) {
    int32_t lit = 0;
    for (int32_t y = std::max(r.y, 0); y < std::min(r.y + r.height, kHeight); ++y)
        for (int32_t x = std::max(r.x, 0); x < std::min(r.x + r.width, kWidth); ++x) {
            const uint8_t* p = &frame[(size_t(y) * kWidth + x) * 4];
            lit += p[0] > 180 && p[1] > 180 && p[2] > 180;
        }
    return lit;
}

// Pixels of the line's ink (its letters and their border, anything but the
// black the texts are drawn over here) inside a rectangle.
int32_t InkPixels(const std::vector<uint8_t>& frame, const TRect& r) {
    int32_t ink = 0;
    for (int32_t y = std::max(r.y, 0); y < std::min(r.y + r.height, kHeight); ++y)
        for (int32_t x = std::max(r.x, 0); x < std::min(r.x + r.width, kWidth); ++x) {
            const uint8_t* p = &frame[(size_t(y) * kWidth + x) * 4];
            ink += p[0] > 8 || p[1] > 8 || p[2] > 8;
        }
    return ink;
}

}  // namespace

using DemoText = HeadlessVideoTest;

TEST_F(DemoText, QuillSaysWhatTheTreeIsAndTheFrameShowsIt) {
    // The demo's files are found from its folder, as the player runs it.
    char previous[PATH_MAX];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir((std::string(QM_SOURCE_DIR) + "/games/demo").c_str()), 0);
    TFreetypeFont::SetSystemFallback(false);
    {
        HeadlessWindow screen(TPoint(kWidth, kHeight), TPoint(kWidth, kHeight), false, 1);
        ASSERT_TRUE(screen.Open(L"demo text"));
        TRenderer& renderer = screen.renderer;
        SetRenderer(&renderer);

        scenetest::TEntityScope scope;
        TGameHarness h;
        h.game.SetGameResolution(kWidth, kHeight);
        StartFontService(h.game);
        TQuillmoranGame& game = *h.game.GetGame();
        FillDemoGame(game);
        BuildGameFonts(game);
        h.game.Texts().AttachGame(&game);
        TQulObjRef root = game.GetGameObject();
        const TQulObjRef garden = root.GetLink(NameId::GameFirstScene);
        root.SetLink(NameId::GameCurrentScene, garden, false);
        h.game.InitCharacters();
        TGCharacter* quill = h.game.GetActiveCharacter();
        ASSERT_NE(quill, nullptr);
        quill->PlaceInScene(garden, quill->GetPoint(NameId::CharacterStartPos), 0);

        TQulObjRef look;
        ASSERT_TRUE(game.FindObjectByName(L"LookAtTree", eActions, look));
        ASSERT_NE(h.game.Actions().StartAction(look), nullptr);
        h.RunFrames(2, 16);
        TGText* text = h.game.Texts().GetCurrentText();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->ActiveText.GetString(NameId::TextCurrentText), L"What a fine old tree!");
        EXPECT_EQ(text->Owner, quill);
        ASSERT_EQ(text->Lines.size(), 1u);
        ASSERT_EQ(text->LineWidths.size(), 1u);

        renderer.BeginScene(true, 0);
        h.game.DrawTexts();
        renderer.GetLayerTarget()->Bind();
        const std::vector<uint8_t> frame = ReadFrame();

        // The line stands centred over Quill (the game's alignment), in its
        // measured box and nowhere else.
        const TPoint at = text->ActiveText.GetPoint(NameId::TextPosition);
        const TRect body = quill->GetAnimationRect();
        EXPECT_EQ(body, TRect(280, 242, 40, 90));  // his picture, centred at (20, 88) on (300, 330)
        EXPECT_EQ(at.x, body.x + body.width / 2);
        const int32_t lineHeight = GetFontService()->GetLineHeight();
        EXPECT_EQ(at.y, body.y - lineHeight);
        const TRect box(at.x - text->LineWidths[0] / 2, at.y, text->LineWidths[0], lineHeight);
        EXPECT_GT(LitPixels(frame, box), 100);
        EXPECT_EQ(LitPixels(frame, TRect(0, 0, kWidth, box.y - 2)), 0);
        EXPECT_EQ(LitPixels(frame, TRect(0, box.y + box.height + 2, kWidth, kHeight)), 0);

        // Quill at the window's right edge: the line is pushed in far enough
        // that its last letter keeps its border: the last column stays clear
        // of ink (ink there may go on past the window), the ten before it
        // hold the letter's.
        quill->PlaceInScene(garden, TPoint{636, 330}, 0);
        text->Positioned = false;
        renderer.BeginScene(true, 0);
        h.game.DrawTexts();
        renderer.GetLayerTarget()->Bind();
        const std::vector<uint8_t> atTheEdge = ReadFrame();
        const TPoint pushed = text->ActiveText.GetPoint(NameId::TextPosition);
        EXPECT_EQ(InkPixels(atTheEdge, TRect(kWidth - 1, pushed.y, 1, lineHeight)), 0) << pushed.x;
        EXPECT_GT(InkPixels(atTheEdge, TRect(kWidth - 11, pushed.y, 10, lineHeight)), 10);

        // When the line has been read the text ends and nothing is drawn.
        h.RunFrames(200, 16);
        EXPECT_EQ(h.game.Texts().GetCurrentText(), nullptr);
        renderer.BeginScene(true, 0);
        h.game.DrawTexts();
        renderer.GetLayerTarget()->Bind();
        EXPECT_EQ(LitPixels(ReadFrame(), TRect(0, 0, kWidth, kHeight)), 0);

        h.game.Texts().Clear();
        DeleteAllAnimations();
        StopFontService();
        SetRenderer(nullptr);
        // The text languages are the process's; the game attached to the
        // texts set them.
        ResetTextLanguages();
    }
    TFreetypeFont::SetSystemFallback(true);
    ASSERT_EQ(chdir(previous), 0);
}

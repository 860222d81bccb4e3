// The player's font service on an offscreen OpenGL window: a string drawn
// through TFontService lands on the frame where FreeType puts its glyphs.
#include <gtest/gtest.h>

#include <GL/glew.h>
#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <memory>

#include "HeadlessWindow.h"
#include "base/FileTestSupport.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/control/GameControl.h"
#include "game/control/GameFontService.h"
#include "game/scene/Button.h"
#include "game/scene/Components.h"
#include "game/scene/Interface.h"
#include "game/scene/SceneTestSupport.h"
#include "render/Renderer.h"
#include "render/fonts/GameFont.h"
#include "render/fonts/MultiresFaces.h"
#include "render/fonts/TextScrollPane.h"
#include "graphicslib/GraphicsSubSystem.h"

namespace {

const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int32_t kWidth = 96, kHeight = 48;

class GameFontService : public HeadlessVideoTest {
protected:
    void SetUp() override {
        HeadlessVideoTest::SetUp();
        TFreetypeFont::SetSystemFallback(false);
    }
    void TearDown() override {
        StopFontService();
        SetRenderer(nullptr);
        TFreetypeFont::SetSystemFallback(true);
        HeadlessVideoTest::TearDown();
    }

    TQulObjRef AddFont(TQuillmoranGame& game, const char* name, float size) {
        TQulObjRef font;
        game.CreateObject(font, eFonts, game.GetGameObject(), NameId::GameFontLinks, false);
        font.SetName(TCountedString(name));
        font.SetBool(NameId::FontTrueTypeFont, true);
        font.SetPath(NameId::FontTrueTypeFontPath, UTF8ToWide(kDejaVu));
        font.SetFloat(NameId::FontSize, size);
        font.SetInt(NameId::FontColor, 0x00FFFFFF);
        return font;
    }
};

// Red of the bound target, rows counted from the top.
std::vector<uint8_t> ReadRed(int32_t width, int32_t height) {
    std::vector<uint8_t> rgba(size_t(width) * height * 4), red(size_t(width) * height);
    // What the device holds, its put-off write included.
    if (TGraphicsSubSystem* device = GetGraphicsSubSystem()) device->RunDeferredWrite();
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) red[size_t(y) * width + x] = rgba[(size_t(height - 1 - y) * width + x) * 4];
    return red;
}

// The largest difference between FreeType's bitmap of one character placed
// at (left, top) and the frame, at the best of the nine one-pixel shifts.
int BestMatch(const std::vector<uint8_t>& red, int32_t width, int32_t height, FT_Face face, char c, int left, int top) {
    FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER);
    const FT_Bitmap& bm = face->glyph->bitmap;
    left += face->glyph->bitmap_left;
    top -= face->glyph->bitmap_top;
    int best = 1000;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int worst = 0;
            for (unsigned r = 0; r < bm.rows; ++r)
                for (unsigned col = 0; col < bm.width; ++col) {
                    const int x = left + int(col) + dx, y = top + int(r) + dy;
                    const int have = x >= 0 && y >= 0 && x < width && y < height ? red[size_t(y) * width + x] : 0;
                    worst = std::max(worst, std::abs(have - int(bm.buffer[r * bm.pitch + col])));
                }
            best = std::min(best, worst);
        }
    return best;
}

}  // namespace

TEST_F(GameFontService, DrawsAStringOnTheFrameWhereFreeTypePutsIt) {
    HeadlessWindow screen(TPoint(kWidth, kHeight), TPoint(kWidth, kHeight), false, 1);
    ASSERT_TRUE(screen.Open(L"fonts"));
    TRenderer& renderer = screen.renderer;
    SetRenderer(&renderer);
    TGameControl control;
    StartFontService(control);
    ASSERT_EQ(control.GetFontManager(), GetGameFontManager());
    TQuillmoranGame game;
    TQulObjRef font = AddFont(game, "Story", 24);
    BuildGameFonts(game);
    TFontService* service = GetFontService();
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(service->SelectFont(font, false));
    TFreetypeFont& face = *GetGameFontManager()->GetCurrentFont()->face;
    EXPECT_EQ(service->GetLineHeight(), face.lineHeight + font.GetInt(NameId::VerticalLetterSpacing));

    renderer.BeginScene(true, 0);
    TMatrix3 identity;
    identity.SetIdentity();
    service->DrawText(identity, L"Hi", eAlignLeft, TPoint{10, 8}, 1.0f);
    renderer.GetLayerTarget()->Bind();
    std::vector<uint8_t> red = ReadRed(kWidth, kHeight);

    FT_Library library;
    FT_Face ref;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, kDejaVu, 0, &ref), 0);
    FT_Set_Char_Size(ref, 0, 24 * 64, 0, 0);
    const int baseline = 8 + face.ascent;
    EXPECT_LE(BestMatch(red, kWidth, kHeight, ref, 'H', 10, baseline), 12);
    const int iLeft = 10 + face.GetGlyph('H').advance;
    EXPECT_LE(BestMatch(red, kWidth, kHeight, ref, 'i', iLeft, baseline), 12);
    int inked = 0;
    for (uint8_t v : red) inked += v > 128;
    EXPECT_GT(inked, 40);

    // Centred text ends as far right of x as it starts left of it.
    renderer.BeginScene(true, 0);
    int32_t w = 0, h = 0;
    service->MeasureText(L"Hi", w, h);
    service->DrawText(identity, L"Hi", eAlignCentered, TPoint{48, 8}, 1.0f);
    renderer.GetLayerTarget()->Bind();
    red = ReadRed(kWidth, kHeight);
    EXPECT_LE(BestMatch(red, kWidth, kHeight, ref, 'H', 48 - w / 2, baseline), 12);

    // No current font: nothing is drawn and nothing measures.
    EXPECT_FALSE(service->SelectFont(game.GetGameObject(), false));
    service->MeasureText(L"Hi", w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(service->GetLineHeight(), 0);
    FT_Done_Face(ref);
    FT_Done_FreeType(library);
    // The faces' pages go while the window's context lives.
    StopFontService();
}

// A multiresolution game queues TrueType text and draws it at the window's
// scale after the frame: a window twice the game's size gets a face twice the
// font's size, at the scaled position.
TEST_F(GameFontService, MultiresolutionTextIsDrawnAtTheWindowScale) {
    HeadlessWindow screen(TPoint(kWidth, kHeight), TPoint(2 * kWidth, 2 * kHeight), false, 1);
    ASSERT_TRUE(screen.Open(L"fonts"));
    TRenderer& renderer = screen.renderer;
    SetRenderer(&renderer);
    TGameControl control;
    control.SetGameResolution(kWidth, kHeight);
    StartFontService(control);
    TQuillmoranGame game;
    game.GetGameObject().SetBool(NameId::GameActivateMultiresolution, true);
    TQulObjRef font = AddFont(game, "Story", 12);
    BuildGameFonts(game);
    ASSERT_TRUE(MultiresolutionText());
    ASSERT_TRUE(GetFontService()->SelectFont(font, false));
    EXPECT_EQ(renderer.GetViewport(), TRect(0, 0, 2 * kWidth, 2 * kHeight));

    renderer.BeginScene(true, 0);
    TMatrix3 identity;
    identity.SetIdentity();
    GetFontService()->DrawText(identity, L"H", eAlignLeft, TPoint{10, 20}, 1.0f);
    ASSERT_EQ(TextDrawQueue().size(), 1u);
    renderer.GetLayerTarget()->Bind();
    for (uint8_t v : ReadRed(kWidth, kHeight)) ASSERT_LT(v, 10);  // nothing drawn at the game's size

    // The back buffer, as the frame's last step draws it.
    renderer.EndScene(false, true);
    renderer.ResetProjection();
    renderer.GetDevice()->BindBackBuffer();
    DrawQueuedTexts();
    EXPECT_TRUE(TextDrawQueue().empty());
    ASSERT_EQ(QueuedTextFaces().Size(), 1u);
    std::vector<uint8_t> red = ReadRed(2 * kWidth, 2 * kHeight);

    FT_Library library;
    FT_Face ref;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, kDejaVu, 0, &ref), 0);
    FT_Set_Char_Size(ref, 0, 24 * 64, 0, 0);
    // The queued text's top is lifted by 1.1 line heights of the window face.
    TFaceSettings settings;
    settings.path = UTF8ToWide(kDejaVu);
    settings.size = 12;
    TFreetypeFont* windowFace = QueuedTextFaces().Acquire(settings, 2.0f);
    ASSERT_NE(windowFace, nullptr);
    EXPECT_EQ(windowFace->size, 24);
    const float top = 20 - 1.1f * (float(windowFace->lineHeight) / 2);
    const float baseline = 2 * top + float(windowFace->ascent);
    // The lifted top falls between pixels, so the glyph is compared by the
    // box of its ink rather than pixel by pixel.
    int x0 = 1000, y0 = 1000, x1 = -1, y1 = -1;
    for (int y = 0; y < 2 * kHeight; ++y)
        for (int x = 0; x < 2 * kWidth; ++x)
            if (red[size_t(y) * 2 * kWidth + x] > 128) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    FT_Load_Char(ref, 'H', FT_LOAD_RENDER);
    const FT_GlyphSlot slot = ref->glyph;
    EXPECT_NEAR(x0, 20 + slot->bitmap_left, 1);
    EXPECT_NEAR(x1 + 1, 20 + slot->bitmap_left + int(slot->bitmap.width), 1);
    EXPECT_NEAR(y0, baseline - float(slot->bitmap_top), 1);
    EXPECT_NEAR(y1 + 1, baseline - float(slot->bitmap_top) + float(slot->bitmap.rows), 1);
    FT_Done_Face(ref);
    FT_Done_FreeType(library);
    // The faces' pages go while the window's context lives.
    StopFontService();
}

// Shown text panes are listed once each and get the mouse from the last
// shown to the first; a destroyed pane leaves the list.
TEST(GameFontServicePanes, ShownPanesTakeTheMouseLastShownFirst) {
    TGameControl control;
    StartFontService(control);
    TextScrollPane first(GetGameFontManager()), second(GetGameFontManager());
    first.rect = TRect(0, 0, 50, 50);
    second.rect = TRect(20, 20, 50, 50);
    first.Show();
    second.Show();
    first.Show();
    ASSERT_EQ(GetTextPanes(), (std::vector<TextScrollPane*>{&first, &second}));

    // A button press over both thumbs starts a drag on the pane shown last.
    first.thumbHover = second.thumbHover = true;
    EXPECT_TRUE(OfferToTextPanes(3, TPoint{30, 30}));
    EXPECT_TRUE(second.dragging);
    EXPECT_FALSE(first.dragging);
    // A dragging pane keeps the mouse wherever it goes.
    EXPECT_TRUE(OfferToTextPanes(3, TPoint{5, 5}));
    EXPECT_FALSE(first.dragging);
    // Outside the later pane the earlier one answers; outside both nothing does.
    second.dragging = false;
    EXPECT_TRUE(OfferToTextPanes(3, TPoint{5, 5}));
    EXPECT_TRUE(first.dragging);
    second.dragging = first.dragging = false;
    EXPECT_FALSE(OfferToTextPanes(3, TPoint{90, 5}));

    // Every mouse move reaches the panes: leaving a pane clears its hovers.
    first.upHover = true;
    control.SetMousePosition(TPoint{90, 5});
    EXPECT_FALSE(first.upHover);
    EXPECT_FALSE(first.thumbHover);

    second.Destroy();
    EXPECT_EQ(GetTextPanes(), (std::vector<TextScrollPane*>{&first}));
    second.Destroy();
    EXPECT_EQ(GetTextPanes().size(), 1u);
    first.thumbHover = true;
    EXPECT_TRUE(OfferToTextPanes(3, TPoint{30, 30}));
    EXPECT_TRUE(first.dragging);
    StopFontService();
    EXPECT_TRUE(GetTextPanes().empty());
}

// The frame drawing draws the shown panes that are not on an interface
// button (drawing lays a pane's texts out); a pane on a button is left to
// its button.
TEST_F(GameFontService, FrameDrawsPanesWithoutAButton) {
    TGameControl control;
    StartFontService(control);
    TQuillmoranGame game;
    TQulObjRef font = AddFont(game, "Story", 12);
    BuildGameFonts(game);
    TQulObjRef scene, text;
    game.CreateObject(scene, eScenes, game.GetGameObject(), NameId::GameSceneLinks, false);
    game.CreateObject(text, eTexts, scene, NameId::SceneName, false);
    TTextList items(1);
    items[0].text = TCountedString::FromWide(L"one two");
    text.SetTextList(NameId::TextTextLanguages, items);
    TextScrollPane plain(GetGameFontManager()), onButton(GetGameFontManager());
    for (TextScrollPane* pane : {&plain, &onButton}) {
        pane->rect = TRect(0, 0, 80, 40);
        pane->AddText(text, font, -1, 0, 0, L"", TPoint{0, 0});
        pane->Show();
    }
    onButton.button = scene;
    DrawTextPanes();
    EXPECT_EQ(plain.entries[0].lines, (std::vector<std::wstring>{L"one two"}));
    EXPECT_TRUE(onButton.entries[0].lines.empty());
    plain.Destroy();
    onButton.Destroy();
}

// A pane shown on an interface button becomes a component of the button's
// entity and is drawn by the interface, not by the frame; destroying it
// takes it off the entity, which stays drawable.
TEST_F(GameFontService, APaneOnAButtonIsDrawnByItsInterface) {
    scenetest::TEntityScope scope;
    TGameControl control;
    StartFontService(control);
    TQuillmoranGame game;
    TQulObjRef font = AddFont(game, "Story", 12);
    BuildGameFonts(game);
    TQulObjRef data, button, text, scene;
    game.CreateObject(data, eInterfaces, game.GetGameObject(), NameId::GameInterfaces, false);
    data.SetBool(NameId::InterfaceVisible, true, kSetSilentIfChanged);
    game.CreateObject(button, eButtons, data, NameId::InterfaceButtons, false);
    button.SetInt(NameId::ButtonType, eButtonActionArea, kSetSilentIfChanged);
    button.SetInt(NameId::ButtonVisibility, 100, kSetSilentIfChanged);
    button.SetFloat(NameId::ButtonScaleX, 1.0f, kSetSilentIfChanged);
    button.SetFloat(NameId::ButtonScaleY, 1.0f, kSetSilentIfChanged);
    game.CreateObject(scene, eScenes, game.GetGameObject(), NameId::GameSceneLinks, false);
    game.CreateObject(text, eTexts, scene, NameId::SceneName, false);
    TTextList items(1);
    items[0].text = TCountedString::FromWide(L"one two");
    text.SetTextList(NameId::TextTextLanguages, items);
    {
        THInterface iface(data);
        iface.Refresh();
        control.GetAllInterfaces().push_back(&iface);
        const TEntity entity = iface.FindObjectEntity(button);
        ASSERT_NE(entity, kNoEntity);

        TextScrollPane pane(GetGameFontManager());
        pane.rect = TRect(0, 0, 80, 40);
        pane.AddText(text, font, -1, 0, 0, L"", TPoint{0, 0});
        pane.button = button;
        pane.Show();
        TextScrollPane** held = GetRegistry().Get<TextScrollPane*>(entity);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(*held, &pane);
        EXPECT_TRUE(GetRegistry().Has<ERenderable>(entity));

        DrawTextPanes();
        EXPECT_TRUE(pane.entries[0].lines.empty());
        scenetest::TRecordingCanvas canvas;
        DrawInterfaceEntities(canvas, iface.GetEntity());
        EXPECT_EQ(pane.entries[0].lines, (std::vector<std::wstring>{L"one two"}));

        pane.Destroy();
        EXPECT_FALSE(GetRegistry().Has<TextScrollPane*>(entity));
        EXPECT_TRUE(GetRegistry().Has<ERenderable>(entity));
        control.GetAllInterfaces().clear();
    }
}

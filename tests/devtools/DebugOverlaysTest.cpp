// The debug overlays: what they draw for given areas, way systems and
// characters, and the way system's triangles on Mesa.
#include <gtest/gtest.h>

#include "devtools/OverlayRecorder.h"
#include "devtools/overlays/DebugOverlays.h"
#include "game/control/GameControl.h"
#include "game/scene/Components.h"
#include "game/scene/EntityRegistry.h"
#include "game/scene/Interface.h"
#include "render/RenderTestSupport.h"

namespace {

constexpr uint32_t kRed = 0x0000FF, kYellow = 0x00FFFF, kGreen = 0x00FF00, kCyan = 0xFFFF00, kBlue = 0xFF0000,
                   kWhite = 0xFFFFFF, kBlack = 0x000000;

TEST(DebugOverlays, AreasUnderHiddenInterfacesAreLeftOutOfTheRunningGame) {
    TGameControl control;
    TEntityRegistry& registry = GetRegistry();
    auto hidden = std::make_unique<TGInterface>(TQulObjRef());
    ASSERT_FALSE(hidden->IsVisible());
    auto clickable = [&registry](TEntity parent) {
        const TEntity e = registry.CreateEntity();
        registry.Emplace<EInteractionArea>(
            e, {{{TPoint(10, 10), TPoint(50, 10), TPoint(50, 50), TPoint(10, 50)}}, TRect(10, 10, 41, 41)});
        registry.AddTag<EActive>(e);
        registry.Get<EParent>(e)->parent = parent;
        return e;
    };
    const TEntity button = clickable(hidden->GetEntity());
    const TEntity object = clickable(kNoEntity);
    control.SetMousePosition(TPoint(20, 30));
    DisplayInteractionArea = true;
    TOverlayRecorder painter;
    DrawDebugOverlays(control, painter);
    DisplayInteractionArea = false;
    ASSERT_EQ(painter.Of("polyline").size(), 1u);
    ASSERT_EQ(painter.Of("text").size(), 1u);
    EXPECT_EQ(painter.Of("text")[0].text, std::to_wstring(object) + L" ");  // no data object
    registry.DestroyEntity(button);
    registry.DestroyEntity(object);
}

TInteractionOverlayArea Square(TPoint offset, const wchar_t* name) {
    TInteractionOverlayArea area;
    area.polygons = {{TPoint(10, 10), TPoint(50, 10), TPoint(50, 50), TPoint(10, 50)}};
    area.bounds = TRect(10, 10, 41, 41);
    area.transform.SetIdentity();
    area.offset = offset;
    area.entity = 7;
    area.name = name;
    return area;
}

TEST(DebugOverlays, NothingIsDrawnWhileEveryFlagIsClear) {
    TGameControl control;
    TOverlayRecorder painter;
    DrawDebugOverlays(control, painter);
    EXPECT_TRUE(painter.calls.empty());
}

TEST(DebugOverlays, InteractionAreasOutlineMarkAndLabelWhatIsUnderTheMouse) {
    TOverlayRecorder away;
    DrawInteractionOverlay(away, {Square(TPoint(100, 50), L"door")}, TPoint(5, 5));
    ASSERT_EQ(away.calls.size(), 2u);
    // The interface's position moves the outline, not the rectangle.
    EXPECT_EQ(away.calls[0].kind, "polyline");
    EXPECT_EQ(away.calls[0].points.front(), TPoint(110, 60));
    EXPECT_EQ(away.calls[0].points[2], TPoint(150, 100));
    EXPECT_EQ(away.calls[1].kind, "rect");
    EXPECT_EQ(away.calls[1].rect, TRect(10, 10, 40, 40));
    EXPECT_EQ(away.calls[1].colour, kRed);

    TOverlayRecorder over;
    DrawInteractionOverlay(over, {Square(TPoint(), L"door"), Square(TPoint(), L"")}, TPoint(20, 30));
    ASSERT_EQ(over.Of("rect").size(), 2u);
    EXPECT_EQ(over.Of("rect")[0].colour, kYellow);
    const auto texts = over.Of("text");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, L"7 door");
    EXPECT_EQ(texts[0].points[0], TPoint(10, 10));
    EXPECT_EQ(texts[1].text, L"7 ");  // no data object: the id and a blank

    // Inside the rectangle but outside the polygon: marked, not labelled.
    TInteractionOverlayArea triangle = Square(TPoint(), L"door");
    triangle.polygons = {{TPoint(10, 10), TPoint(50, 10), TPoint(10, 50)}};
    TOverlayRecorder corner;
    DrawInteractionOverlay(corner, {triangle}, TPoint(45, 45));
    EXPECT_EQ(corner.Of("rect")[0].colour, kYellow);
    EXPECT_TRUE(corner.Of("text").empty());
}

TWayOverlay TwoTriangles() {
    TWayOverlay overlay;
    overlay.scroll = TPoint(4, 2);
    overlay.triangles = {{TTriangleVertex{0, 0}, TTriangleVertex{30, 0}, TTriangleVertex{0, 30}},
                         {TTriangleVertex{30, 0}, TTriangleVertex{30, 30}, TTriangleVertex{0, 30}}};
    overlay.border = {{TPoint(0, 0), TPoint(30, 0), TPoint(30, 30)}};
    overlay.cursor = TPoint(5, 5);
    overlay.characters.push_back({TPoint(20, 40), TPoint(60, 40), {TPoint(30, 40), TPoint(50, 45)}});
    overlay.characters.push_back({TPoint(8, 9), TPoint(8, 9), {}});
    return overlay;
}

TEST(DebugOverlays, WaySystemTrianglesBorderCharactersAndPaths) {
    TOverlayRecorder painter;
    DrawWaySystemOverlay(painter, TwoTriangles(), 0);
    EXPECT_EQ(painter.calls[0].kind, "offset");
    EXPECT_EQ(painter.calls[0].points[0], TPoint(-4, -2));
    const auto triangles = painter.Of("triangle");
    ASSERT_EQ(triangles.size(), 2u);
    EXPECT_EQ(triangles[0].colour, kGreen);  // under the cursor
    EXPECT_EQ(triangles[1].colour, kRed);
    EXPECT_FLOAT_EQ(triangles[0].alpha, 0.1f);
    int redEdges = 0, greenBorder = 0, bluePath = 0;
    for (const auto& line : painter.Of("line")) {
        redEdges += line.colour == kRed && line.alpha == 0.4f;
        greenBorder += line.colour == kGreen;
        bluePath += line.colour == kBlue;
    }
    EXPECT_EQ(redEdges, 6);
    EXPECT_EQ(greenBorder, 3);
    EXPECT_EQ(bluePath, 3);  // to the first point, between the two, to the destination
    const auto rects = painter.Of("rect");
    ASSERT_EQ(rects.size(), 4u);  // every character gets both boxes
    EXPECT_EQ(rects[0].rect, TRect(15, 35, 10, 10));
    EXPECT_EQ(rects[0].colour, kCyan);
    EXPECT_EQ(rects[1].rect, TRect(55, 35, 10, 10));
    EXPECT_EQ(rects[1].colour, kYellow);
    ASSERT_NE(painter.Text(L"40"), nullptr);
    EXPECT_EQ(painter.Text(L"40")->points[0], TPoint(30, 50));

    // A scene without characters: only the view offset.
    TWayOverlay none = TwoTriangles();
    none.characters.clear();
    TOverlayRecorder empty;
    DrawWaySystemOverlay(empty, none, 0);
    ASSERT_EQ(empty.calls.size(), 1u);
    EXPECT_EQ(empty.calls[0].kind, "offset");
}

TEST(DebugOverlays, TheWalkFailCrossBlinksWithA600MsPeriod) {
    auto crossLines = [](TPoint fail, int64_t ms) {
        TWayOverlay overlay = TwoTriangles();
        overlay.walkFail = fail;
        TOverlayRecorder painter;
        DrawWaySystemOverlay(painter, overlay, ms);
        std::vector<TOverlayRecorder::Call> cross;
        for (const auto& line : painter.Of("line"))
            if (line.colour == kWhite || line.colour == kBlack) cross.push_back(line);
        return cross;
    };
    EXPECT_TRUE(crossLines(TPoint(-1, -1), 0).empty());
    const auto on = crossLines(TPoint(100, 80), 250);
    ASSERT_EQ(on.size(), 4u);
    EXPECT_EQ(on[0].colour, kBlack);  // the shadow one unit lower first
    EXPECT_EQ(on[0].points[0], TPoint(94, 75));
    EXPECT_EQ(on[0].points[1], TPoint(106, 87));
    EXPECT_EQ(on[2].colour, kWhite);
    EXPECT_EQ(on[3].points[0], TPoint(106, 74));
    EXPECT_EQ(on[3].points[1], TPoint(94, 86));
    EXPECT_TRUE(crossLines(TPoint(100, 80), 300).empty());
    EXPECT_TRUE(crossLines(TPoint(100, 80), 599).empty());
    EXPECT_EQ(crossLines(TPoint(100, 80), 600).size(), 4u);
}

TEST(DebugOverlays, ActionAreasAreDrawnClosedInGreen) {
    TPolygonList area = {{TPoint(1, 1), TPoint(9, 1), TPoint(5, 7)}};
    TOverlayRecorder painter;
    DrawActionAreaOverlay(painter, TPoint(10, 0), {&area});
    ASSERT_EQ(painter.calls.size(), 4u);
    EXPECT_EQ(painter.calls[0].points[0], TPoint(-10, 0));
    EXPECT_EQ(painter.calls[3].points[0], TPoint(5, 7));
    EXPECT_EQ(painter.calls[3].points[1], TPoint(1, 1));
    EXPECT_EQ(painter.calls[3].colour, kGreen);
}

class DebugOverlaysOnMesa : public RendererTest {};

TEST_F(DebugOverlaysOnMesa, TheTriangleUnderTheCursorIsGreenTheOthersRed) {
    MakeRenderer(kSurfaceWidth, kSurfaceHeight);
    renderer->BeginScene(true, 0);
    TRendererOverlayPainter painter(*renderer, nullptr);
    TWayOverlay overlay;
    overlay.triangles = {{TTriangleVertex{0, 0}, TTriangleVertex{40, 0}, TTriangleVertex{0, 40}},
                         {TTriangleVertex{40, 0}, TTriangleVertex{40, 40}, TTriangleVertex{0, 40}}};
    overlay.cursor = TPoint(5, 5);
    overlay.characters.push_back({TPoint(50, 40), TPoint(56, 20), {}});
    overlay.walkFail = TPoint(20, 44);
    DrawWaySystemOverlay(painter, overlay, 0);
    renderer->SetViewOffset(0, 0);
    const RGBA hovered = PixelAt(8, 8, kSurfaceHeight), other = PixelAt(32, 32, kSurfaceHeight);
    EXPECT_GT(hovered.g, 10);  // green at alpha 0.1
    EXPECT_LT(hovered.r, 5);
    EXPECT_GT(other.r, 10);
    EXPECT_LT(other.g, 5);
    // The white cross over its black shadow, centred on the failed target.
    const RGBA centre = PixelAt(20, 44, kSurfaceHeight);
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.g, 200);
    EXPECT_GT(centre.b, 200);
    // The character's cyan box.
    const RGBA box = PixelAt(45, 40, kSurfaceHeight);
    EXPECT_LT(box.r, 5);
    EXPECT_GT(box.g, 200);
    EXPECT_GT(box.b, 200);
}

TEST_F(DebugOverlaysOnMesa, InteractionOutlinesAreGreyAndTheHoveredRectangleYellow) {
    MakeRenderer(kSurfaceWidth, kSurfaceHeight);
    renderer->BeginScene(true, 0);
    TRendererOverlayPainter painter(*renderer, nullptr);
    TInteractionOverlayArea area = Square(TPoint(4, 0), L"door");
    area.polygons = {{TPoint(10, 10), TPoint(30, 10), TPoint(30, 30), TPoint(10, 30)}};
    area.bounds = TRect(40, 5, 11, 11);
    DrawInteractionOverlay(painter, {area}, TPoint(45, 10));
    // The outline, moved by the interface's position, in grey.
    const RGBA outline = PixelAt(24, 10, kSurfaceHeight);
    EXPECT_GT(outline.r, 60);
    EXPECT_NEAR(outline.r, outline.g, 3);
    EXPECT_NEAR(outline.g, outline.b, 3);
    const RGBA inside = PixelAt(22, 20, kSurfaceHeight);
    EXPECT_LT(inside.r + inside.g + inside.b, 10);
    // The rectangle under the mouse, at the area's own place, in yellow.
    const RGBA edge = PixelAt(40, 10, kSurfaceHeight);
    EXPECT_GT(edge.r, 200);
    EXPECT_GT(edge.g, 200);
    EXPECT_LT(edge.b, 5);
}

}  // namespace

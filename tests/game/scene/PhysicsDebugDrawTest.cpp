/*
 * Sends Box2D debug shapes through b2DrawQul and compares the lines that reach a recording canvas.
 * The drawer is given no canvas, so each test must have its recording canvas alive before it
 * draws. World units become pixels at 50 to the unit, and the expected numbers below all rest on
 * that scale. Shapes are first drawn by direct calls, then by a small Box2D world, and last
 * through the shared physics view with its switchable flags. The final test covers the text dump
 * of entities, which is built as a string and also written to the log.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/FileTestSupport.h"
#include "base/Utf8.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/QulObjRef.h"
#include "game/scene/Components.h"
#include "game/scene/EntityRuntime.h"
#include "game/scene/Physics.h"
#include "game/scene/PhysicsDebugDraw.h"
#include "game/scene/SceneTestSupport.h"

using namespace scenetest;

namespace {

// The corners come from scaled floating-point arithmetic, so they are compared within a thousandth
// of a pixel on each axis instead of exactly.
bool Near(TFloatPoint p, float x, float y) { return std::fabs(p.x - x) < 1e-3f && std::fabs(p.y - y) < 1e-3f; }

TEST(PhysicsDebugDraw, ACircleIsSixteenLinesOnItsRimInPixels) {
    TRecordingCanvas canvas;
    b2DrawQul drawer(kPhysicsDrawFlags);
    drawer.DrawCircle(b2Vec2(0, 0), 1.0f, b2Color(0, 1, 0, 0.5f));
    ASSERT_EQ(canvas.lines.size(), 16u);
    // The rim starts at angle 0: centre 0 plus radius 1 at 50 pixels per unit gives (50, 0).
    EXPECT_TRUE(Near(canvas.lines[0].from, 50, 0));
    for (size_t i = 0; i < canvas.lines.size(); ++i) {
        const TDrawnLine& line = canvas.lines[i];
        EXPECT_NEAR(std::hypot(line.to.x, line.to.y), 50.0f, 1e-3f);
        if (i > 0) {
            // Each line must start where the one before it ended; with the check after the loop
            // that the last line returns to (50, 0), this proves a closed ring without gaps.
            EXPECT_TRUE(Near(line.from, canvas.lines[i - 1].to.x, canvas.lines[i - 1].to.y));
        }
        // Half-transparent colours are drawn opaque.
        EXPECT_EQ(line.colour, 0xFF00FF00u);
        EXPECT_EQ(line.alpha, 1.0f);
    }
    EXPECT_TRUE(Near(canvas.lines[15].to, 50, 0));

    canvas.lines.clear();
    // A solid circle adds a seventeenth line from the centre along its axis. Centre (1, 0) is
    // pixel (50, 0), and radius 0.5 along (0, 1) ends 25 pixels further on, at (50, 25).
    drawer.DrawSolidCircle(b2Vec2(1, 0), 0.5f, b2Vec2(0, 1), b2Color(0.5f, 0.25f, 1));
    ASSERT_EQ(canvas.lines.size(), 17u);
    EXPECT_TRUE(Near(canvas.lines[16].from, 50, 0));
    EXPECT_TRUE(Near(canvas.lines[16].to, 50, 25));
    // Channels are cut off, not rounded: 0.5 * 255 = 127.5 gives 7F and 0.25 * 255 = 63.75 gives
    // 3F.
    EXPECT_EQ(canvas.lines[16].colour, 0xFF7F3FFFu);
}

TEST(PhysicsDebugDraw, PolygonsSegmentsAndTransformsAreLines) {
    TRecordingCanvas canvas;
    b2DrawQul drawer(kPhysicsDrawFlags);
    const b2Vec2 triangle[] = {{0, 0}, {1, 0}, {0, 1}};
    drawer.DrawSolidPolygon(triangle, 3, b2Color(1, 0, 0));
    // With zero vertices nothing is drawn, so the expected log holds just the three edges of the
    // solid triangle before the segment.
    drawer.DrawPolygon(triangle, 0, b2Color(1, 0, 0));
    drawer.DrawSegment(b2Vec2(0, 0), b2Vec2(2, 2), b2Color(1, 1, 1));
    drawer.DrawTransform(b2Transform(b2Vec2(1, 1), b2Rot(0)));
    drawer.DrawPoint(b2Vec2(3, 3), 4, b2Color(1, 1, 1));
    // The log is compared whole, so order matters: a polygon starts with its closing edge, from
    // the last vertex to the first. The transform gives two red axes of 20 pixels from (50, 50),
    // and DrawPoint leaves no entry.
    EXPECT_EQ(canvas.log, (std::vector<std::string>{"line 0,50 0,0 ffff0000 1", "line 0,0 50,0 ffff0000 1",
                                                    "line 50,0 0,50 ffff0000 1", "line 0,0 100,100 ffffffff 1",
                                                    "line 50,50 70,50 ffff0000 1", "line 50,50 50,70 ffff0000 1"}));
}

TEST(PhysicsDebugDraw, TheWorldsBoxesAreDrawnInScenePixels) {
    TRecordingCanvas canvas;
    // With the shape bit alone, no bounds or centre-of-mass axes are added, so the box gives
    // exactly four lines.
    b2DrawQul drawer(b2Draw::e_shapeBit);
    b2World world(b2Vec2(0, 9.81f));
    world.SetDebugDraw(&drawer);
    b2BodyDef definition;
    definition.position.Set(1, 1);
    b2PolygonShape box;
    // SetAsBox takes half sizes: a box of half size 1 around (1, 1) spans 0 to 2 units, which is 0
    // to 100 pixels.
    box.SetAsBox(1, 1);
    world.CreateBody(&definition)->CreateFixture(&box, 0);
    world.DebugDraw();
    ASSERT_EQ(canvas.lines.size(), 4u);
    std::vector<std::pair<int, int>> corners;
    for (const TDrawnLine& line : canvas.lines)
        corners.emplace_back(std::lround(line.from.x), std::lround(line.from.y));
    // Sorting keeps the test independent of the corner at which the outline starts.
    std::sort(corners.begin(), corners.end());
    EXPECT_EQ(corners, (std::vector<std::pair<int, int>>{{0, 0}, {0, 100}, {100, 0}, {100, 100}}));
}

TEST(PhysicsDebugDraw, TheBoundsSwitchSetsTheDrawersFlags) {
    InitEntityRuntime(true);
    ASSERT_NE(GetPhysicsDebugDrawer(), nullptr);
    // In Box2D's flag bits, 23 is shapes 1, joints 2, bounds 4 and centres of mass 16. Switching
    // the bounds off takes away the 4 and leaves 19.
    EXPECT_EQ(GetPhysicsDebugDrawer()->GetFlags(), 23u);
    SetPhysicsDebugBounds(false);
    EXPECT_EQ(GetPhysicsDebugDrawer()->GetFlags(), 19u);

    // The view draws the process world in one batch.
    TEntityScope scope;
    TRecordingCanvas canvas;
    const TEntity e = GetRegistry().CreateEntity();
    b2BodyDef definition;
    definition.position.Set(20, 20);
    GetPhysics().CreateBody(e, definition, [](b2Body& body) {
        b2CircleShape circle;
        circle.m_radius = 1;
        body.CreateFixture(&circle, 0);
    });
    DrawPhysicsDebugView();
    // Two batch marks, 17 circle lines and two axes are the least to expect; the world is shared
    // by the process, so other bodies may add lines.
    ASSERT_GE(canvas.log.size(), 2u + 17u + 2u);
    EXPECT_EQ(canvas.log.front(), "begin lines");
    EXPECT_EQ(canvas.log.back(), "end lines");
    // The circle's radius line and the red axes of its centre of mass.
    EXPECT_NE(std::find(canvas.log.begin(), canvas.log.end(), "line 1000,1000 1050,1000 ff7fe57f 1"), canvas.log.end());
    EXPECT_NE(std::find(canvas.log.begin(), canvas.log.end(), "line 1000,1000 1020,1000 ffff0000 1"), canvas.log.end());
}

TEST(EntityDump, EachLineNamesIdTreeObjectAndComponents) {
    TEntityScope scope;
    TEntityRegistry& registry = GetRegistry();
    TQuillmoranGame game;
    TQulObjRef door = MakeSceneObject(game, "door");
    const TEntity parent = registry.CreateEntity();
    // Entities created while a current parent is set become its children. It is reset before the
    // stranger is created, which keeps that one outside the tree.
    registry.SetCurrentParent(parent);
    const TEntity e = registry.CreateEntity();
    const TEntity sibling = registry.CreateEntity();
    registry.SetCurrentParent(kNoEntity);
    const TEntity stranger = registry.CreateEntity();
    registry.Get<EParent>(e)->order = 300;
    registry.Emplace<TQuillmoranObject*>(e, door.Get());
    registry.AddTag<EActive>(e);
    registry.Emplace<RColor>(e);

    // Component names in ascending type id.
    std::vector<std::pair<int, std::wstring>> types = {{ComponentTypeId<EParent>(), L"EParent"},
                                                       {ComponentTypeId<TQuillmoranObject*>(), L"TQuillmoranObject*"},
                                                       {ComponentTypeId<EActive>(), L"EActive"},
                                                       {ComponentTypeId<RColor>(), L"RColor"}};
    // The names are sorted by the type ids found at run time, so the expected line does not depend
    // on the order in which the ids were given out.
    std::sort(types.begin(), types.end());
    std::wstring expected = std::to_wstring(e) + L",1," + std::to_wstring(parent) + L",300.0,door ";
    for (const auto& type : types) expected += type.second + L",";
    expected += L"\n";

    const std::wstring dump = FormatEntityDump(parent);
    EXPECT_NE(dump.find(expected), std::wstring::npos) << ToUTF8(dump);
    EXPECT_NE(dump.find(std::to_wstring(sibling) + L",1," + std::to_wstring(parent) + L",-1.0,EParent,\n"),
              std::wstring::npos)
        << ToUTF8(dump);
    EXPECT_NE(dump.find(std::to_wstring(parent) + L",0,-1,-1.0,"), std::wstring::npos);
    // A dump of one parent leaves out entities outside its tree, while a dump of kNoEntity
    // includes the stranger.
    EXPECT_EQ(dump.find(std::to_wstring(stranger) + L",0,"), std::wstring::npos);
    EXPECT_NE(FormatEntityDump(kNoEntity).find(std::to_wstring(stranger) + L",0,-1,"), std::wstring::npos);

    LogCapture log;
    DumpEntities(parent);
    EXPECT_TRUE(log.Contains(ToUTF8(expected))) << log.Text();
}

}  // namespace

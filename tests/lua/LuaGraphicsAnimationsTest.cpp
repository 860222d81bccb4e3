// The graphics table's animation queries over the small game of the object
// tests: a running animation answers them, one that is not running does not.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "LuaGameTestSupport.h"
#include "base/FileTestSupport.h"
#include "game/control/GameControl.h"
#include "game/scene/Animation.h"
#include "game/scene/RunningAnimations.h"
#include "lua/LuaGraphicsTable.h"

namespace {

class LuaGraphicsAnimations : public testlua::TGameObjectsTest {
protected:
    void SetUp() override {
        TGameObjectsTest::SetUp();
        if (HasFatalFailure()) return;
        RegisterGraphicsBindings(L);
        // A 24 x 16 picture for the first frame; the second does not exist.
        const std::string ppm = fDir.OS("key.ppm");
        if (FILE* file = std::fopen(ppm.c_str(), "wb")) {
            std::fputs("P6\n24 16\n255\n", file);
            for (int i = 0; i < 24 * 16 * 3; ++i) std::fputc(200, file);
            std::fclose(file);
        }
        ASSERT_EQ(std::system(("pnmtopng " + ppm + " > " + fDir.OS("key-1.png") + " 2>/dev/null").c_str()), 0);
        fFirst = fDir.EngineText("key-1.png");
        TSpriteList frames(2);
        frames[0].SetPath(TCountedString(fFirst.c_str()));
        frames[1].SetPath(TCountedString(fDir.EngineText("key-2.png").c_str()));
        key.SetSpriteList(NameId::AnimationSprites, frames, kSetSilentIfChanged);
        PushQulObjectRef(L, key);
        lua_setglobal(L, "key");
        PushQulObjectRef(L, door);
        lua_setglobal(L, "door");
    }
    void TearDown() override {
        DeleteAllAnimations();
        ResetGraphicsBindings();
        TGameObjectsTest::TearDown();
    }
    ScopedTempDir fDir;
    std::string fFirst;
    TGameControl fControl;
};

}  // namespace

TEST_F(LuaGraphicsAnimations, ARunningAnimationAnswersItsQueries) {
    // Not running: the queries give nothing.
    EXPECT_EQ(Eval("select('#', graphics.getCurrentSpritePath(key))"), "0");
    EXPECT_EQ(Eval("select('#', graphics.getAnimationSize(key))"), "0");
    EXPECT_EQ(Eval("graphics.getCurrentAnimation(key) == key"), "true");

    TGAnimation* shown = ShowAnimation(key, kNoEntity);
    ASSERT_NE(shown, nullptr);
    shown->ShowFrame(0);
    // The path comes back as stored, its length without a terminating zero.
    EXPECT_EQ(Eval("graphics.getCurrentSpritePath(key)"), fFirst);
    EXPECT_EQ(Eval("#graphics.getCurrentSprite(key)"), std::to_string(fFirst.size()));
    EXPECT_EQ(Eval("graphics.getAnimationSize(key).x .. 'x' .. graphics.getAnimationSize(key).y"), "24.0x16.0");
    Run("graphics.setSpineTime(key, 1.5)");
    EXPECT_EQ(shown->GetElapsed(), 1500);
    // Its running object answers the same.
    PushQulObjectRef(L, shown->GetActiveObject());
    lua_setglobal(L, "active");
    EXPECT_EQ(Eval("graphics.getCurrentAnimation(active) == active"), "true");
    EXPECT_EQ(Eval("graphics.getCurrentSpritePath(active)"), fFirst);
    // A door is no animation.
    EXPECT_EQ(Eval("select('#', graphics.getCurrentSpritePath(door))"), "0");
    EXPECT_EQ(Eval("select('#', graphics.getParticles(key))"), "0");
}

TEST_F(LuaGraphicsAnimations, InstancesStartForwardsOrReversed) {
    const size_t before = RunningAnimations().size();
    Run("copy = graphics.instantiateAnimation(key)\nback = graphics.instantiateAnimation(key, 1, 50)");
    ASSERT_EQ(RunningAnimations().size(), before + 2);
    EXPECT_EQ(Eval("copy.name"), "Key");
    EXPECT_EQ(Eval("copy ~= back"), "true");
    TGAnimation* forwards = RunningAnimations()[before];
    TGAnimation* reversed = RunningAnimations()[before + 1];
    EXPECT_FALSE(forwards->GetActiveObject().GetBool(NameId::PlayOppositeDirection));
    EXPECT_TRUE(reversed->GetActiveObject().GetBool(NameId::PlayOppositeDirection));
    // Instances are not the definition's shared animation.
    EXPECT_EQ(FindRunningAnimation(key), nullptr);

    // What cannot start is logged and answers nothing.
    EXPECT_EQ(Eval("select('#', graphics.instantiateAnimation(door))"), "0");
    EXPECT_TRUE(fLog.Contains("Can't start animation"));
    Run("graphics.drawAnimation(door)");
    EXPECT_TRUE(fLog.Contains("graphics_drawAnimation: Animation"));
    EXPECT_NE(ErrorOf("graphics.drawAnimation(5)"), "");
}

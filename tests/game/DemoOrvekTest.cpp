// The demo played with its Orvek code, as the program plays it: the
// butterfly that the start action's Orvek part lets out and its behaviour
// moves each frame, and the engine natives that need a running game, called
// from classes a test adds to the game's Orvek source.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DemoPlayTest.h"
#include "OrvekGameSupport.h"
#include "base/Utf8.h"
#include "orvek/runtime/OrvekGameHost.h"
#include "orvek/runtime/PreludeUnits.h"

namespace {

constexpr int kButterflyX = 585, kButterflyY = 165;

class DemoOrvek : public DemoPlayTest {
public:
    std::unique_ptr<ScopedEnv> offscreen;
    // Orvek source and stored code the test adds to the game before it is
    // compiled.
    std::string extraSource;
    std::vector<std::string> extraStoredCode;
    // Whether the butterfly is out as the project has it.
    int32_t butterflyAtLoad = -1;

    void SetUp() override {
        DemoPlayTest::SetUp();
        offscreen = std::make_unique<ScopedEnv>("SDL_VIDEODRIVER", "offscreen");
        auto before = GameStartHooks().setUpGame;
        GameStartHooks().setUpGame = [this, before](TQuillmoranGame& game) {
            if (before && !before(game)) return false;
            AddTestCode(game);
            return true;
        };
        orvekrt::InstallPreludeUnits();
        orvekrt::InstallOrvekScripting();
    }
    void TearDown() override {
        DemoPlayTest::TearDown();
        orvekrt::SetPreludeUnitTexts(nullptr, 0);
    }

    void AddTestCode(TQuillmoranGame& game) {
        TQulObjRef root = game.GetGameObject();
        TQulObjRef out;
        game.FindObjectByName(L"Butterfly out", eConditions, out);
        butterflyAtLoad = out.GetBool(NameId::ConditionValue);
        if (!extraSource.empty()) {
            TQulObjRef script;
            game.CreateObject(script, eScripts, root, NameId::GameScriptLinks, true);
            script.SetInt(NameId::ScriptType, 2);
            script.SetString(NameId::ScriptScript, UTF8StringToWide(extraSource));
        }
        for (const std::string& stored : extraStoredCode) {
            TQulObjRef container;
            game.CreateObject(container, eBlockContainers, root, NameId::GameBlockContainers, true);
            container.SetString(NameId::BlockContainerCode, UTF8StringToWide(stored));
        }
    }

    static TQulObjRef Object(const wchar_t* name) { return Find(name, eObjects); }
    static uint32_t EntityOf(const TQulObjRef& object) { return GetGameControl()->FindEntity(object); }
};

// The bounding box of the butterfly's orange in the sky right of the house
// (x 530..640, y 130..210 of the last frame); width -1 when none shows.
TRect OrangeBox() {
    const int x0 = 530, y0 = 130, w = 110, h = 80;
    const std::vector<uint8_t> rgba = FramePixels(x0, y0, w, h);
    int left = w, right = -1, top = h, bottom = -1;
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x) {
            // Rows come from the bottom.
            const uint8_t* p = &rgba[(size_t(h - 1 - row) * w + x) * 4];
            if (!(p[0] > 200 && p[1] > 100 && p[1] < 175 && p[2] < 80)) continue;
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, row), bottom = std::max(bottom, row);
        }
    if (right < 0) return TRect(0, 0, -1, -1);
    return TRect(x0 + left, y0 + top, right - left + 1, bottom - top + 1);
}

// The start action's Orvek part shows the butterfly; from then on its
// behaviour moves it each frame along its figure of eight, and the frames
// show it where its offset says.
TEST_F(DemoOrvek, TheButterflyIsLetOutAndFluttersEachFrame) {
    int32_t shown = -1;
    std::vector<TPoint> offsets;
    std::vector<TRect> boxes;
    EXPECT_EQ(Run({"-w"}, 0,
                  [&](uint32_t n) {
                      KeepLoadedLibraries();
                      const TQulObjRef butterfly = Object(L"Butterfly");
                      if (n >= 4) {
                          shown = Find(L"Butterfly out", eConditions).GetBool(NameId::ConditionValue);
                          offsets.push_back(butterfly.GetPoint(NameId::ObjectOffset));
                          boxes.push_back(OrangeBox());
                      }
                      return n < 24;
                  }),
              kExitOk);
    const std::string log = Log();
    EXPECT_EQ(log.find("fail"), std::string::npos) << log;
    // The project keeps it hidden; the part that shows it ran with the start
    // action's first parts.
    EXPECT_EQ(butterflyAtLoad, 0);
    EXPECT_EQ(shown, 1) << log;
    ASSERT_EQ(offsets.size(), boxes.size());
    ASSERT_FALSE(offsets.empty());
    int moved = 0;
    for (size_t i = 0; i < offsets.size(); ++i) {
        SCOPED_TRACE(i);
        // Within the figure of eight: 30 pixels either side, 7 up and down.
        EXPECT_LE(std::abs(offsets[i].x), 30);
        EXPECT_LE(std::abs(offsets[i].y), 7);
        // The 20 x 14 picture where the animation stands, moved by the offset.
        ASSERT_GT(boxes[i].width, 0) << "no butterfly in the frame";
        EXPECT_NEAR(boxes[i].x, kButterflyX + offsets[i].x, 1);
        EXPECT_NEAR(boxes[i].y, kButterflyY + offsets[i].y, 1);
        EXPECT_NEAR(boxes[i].width, 20, 2);
        if (i > 0 && !(offsets[i] == offsets[i - 1])) ++moved;
    }
    // It moves on in most frames (a frame may keep it on the same pixel at
    // the turns of its path).
    EXPECT_GE(moved, int(offsets.size()) / 2);
}

}  // namespace

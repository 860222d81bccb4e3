// The player in a real X window (Xvfb): screenshots of the screen show the
// demo's window where it should be, drawn by the renderer, with the garden,
// Quill's inventory, the cloud drifting over the sky and the 3D lantern.
#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ScreenshotSupport.h"
#include "base/FileTestSupport.h"

namespace {

// One run of the demo with the player's options on an 800x600 X screen
// (Xvfb, no window manager, a white root so that the window stands out): once
// its log says the game started and the window shows the game, a second later
// two screenshots of the whole screen half a second apart; then the game
// ends. The first frames set up the lantern's 3D model, which on a busy
// machine's software renderer can take a few seconds. In a window, a third
// screenshot once the cloud has drifted five pixels from where the first
// shows it (at most ten seconds later): a busy machine may run fewer ticks
// in half a second.
struct TScreenRun {
    bool ran = false, read = false;
    Screenshot screen, later, drifted;
    std::string log;
};

TScreenRun PlayOnXScreen(const std::string& options, bool inWindow) {
    XScreenHome screen;
    ScopedTempDir& home = screen.home;
    const std::string script = home.OS("shoot.sh");
    WriteBytes(
        script,
        "log=\"$XDG_DATA_HOME/Quillmoran/Demo/messages.log\"\n"
        "\"$1\" $5 \"$2\" & pid=$!\n"
        "i=0\n"
        "while ! grep -q 'The game starts' \"$log\" 2>/dev/null; do\n"
        "  i=$((i + 1)); [ $i -gt 600 ] && break; sleep 0.1\n"
        "done\n"
        "shoot() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmdepth 255 > \"$1\" 2>/dev/null; }\n"
        // The top-left sky of the game in a window and in full screen (its
        // colour, kSky): not the root's white, the black of an empty window
        // or the dark blue of the intro movie, which a busy machine may
        // still show a second after the game starts.
        "drawn() {\n"
        "  for at in '80 120' '1 76'; do\n"
        "    c=$(pamcut -left ${at% *} -top ${at#* } -width 1 -height 1 \"$1\" 2>/dev/null | tail -c 3 | od -An -tu1)\n"
        "    echo $c | awk 'function d(a, b) { return a - b <= 12 && b - a <= 12 }\n"
        "      { ok = NF == 3 && d($1, 120) && d($2, 180) && d($3, 240) } END { exit !ok }' && return 0\n"
        "  done\n"
        "  return 1\n"
        "}\n"
        "i=0\n"
        "while :; do\n"
        "  shoot \"$3\"; drawn \"$3\" && break\n"
        "  i=$((i + 1)); [ $i -gt 60 ] && break; sleep 0.25\n"
        "done\n"
        "sleep 1\n"
        "shoot \"$3\"\n"
        "sleep 0.5\n"
        "shoot \"$4\"\n"
        // The left end of the cloud's white in row 20 of the game in its
        // window, -1 without.
        "cloud() {\n"
        "  pamcut -left 80 -top 140 -width 400 -height 1 \"$1\" 2>/dev/null | tail -c 1200 | od -An -tu1 -v |\n"
        "    awk '{ for (i = 1; i <= NF; i++) v[n++] = $i }\n"
        "      END { for (x = 0; x < 400; x++) if (v[3*x] > 235 && v[3*x+1] > 235 && v[3*x+2] > 235) { print x; exit "
        "}\n"
        "            print -1 }'\n"
        "}\n"
        "if [ -n \"$6\" ]; then\n"
        "  from=$(cloud \"$3\"); cp \"$4\" \"$6\"; i=0\n"
        "  while [ $(( $(cloud \"$6\") - from )) -lt 5 ] && [ $i -lt 40 ]; do\n"
        "    sleep 0.25; shoot \"$6\"; i=$((i + 1))\n"
        "  done\n"
        "fi\n"
        "kill -TERM $pid; wait $pid\n");
    const std::string shot = home.OS("screen.ppm"), laterShot = home.OS("later.ppm");
    const std::string driftShot = inWindow ? home.OS("drifted.ppm") : std::string();
    const std::string demo = std::string(QM_SOURCE_DIR) + "/games/demo/game.qzt";
    const std::string command = "xvfb-run -a -s '-screen 0 800x600x24 -wr' sh '" + script + "' '" + QM_PLAYER_PATH +
                                "' '" + demo + "' '" + shot + "' '" + laterShot + "' '" + options + "' '" + driftShot +
                                "' >/dev/null 2>&1";
    TScreenRun run;
    run.ran = std::system(command.c_str()) == 0;
    run.read = run.ran && run.screen.Read(ReadBytes(shot)) && run.later.Read(ReadBytes(laterShot)) &&
               (!inWindow || run.drifted.Read(ReadBytes(driftShot)));
    run.log = ReadBytes(home.OS("Quillmoran/Demo/messages.log"));
    return run;
}

constexpr uint32_t kSky = 0x78B4F0, kLawn = 0x3C7832;
// The garden's script shades the lawn's bottom rows each frame; its last row
// is the lawn at a little over half its brightness.
constexpr uint32_t kShadedLawn = 0x23461E;

}  // namespace

// The demo in a window (-w). One run serves every test of the suite.
class PlayerWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TScreenRun run = PlayOnXScreen("-w", true);
        ran = run.ran;
        read = run.read;
        screen = run.screen;
        later = run.later;
        drifted = run.drifted;
        log = run.log;
    }
    void SetUp() override {
        ASSERT_TRUE(ran);
        ASSERT_TRUE(read);
    }

    static inline bool ran = false, read = false;
    static inline Screenshot screen, later, drifted;
    static inline std::string log;
};

TEST_F(PlayerWindow, TheDemoWindowShowsOnAnXScreen) {
    ASSERT_EQ(screen.width, 800);
    ASSERT_EQ(screen.height, 600);
    EXPECT_NE(log.find("Initializing graphics interface. Surface size: 640x360, render size: 640x360"),
              std::string::npos)
        << log;

    // The 640x360 window is centred at (80, 120) and shows the garden: the
    // sky at its top corners, the lawn near its bottom ones and the script's
    // shade over the last row, the white root around it.
    for (auto [x, y] : {std::pair{80, 120}, {719, 120}}) EXPECT_PRED2(Near, screen.At(x, y), kSky) << x << ", " << y;
    for (auto [x, y] : {std::pair{80, 460}, {719, 460}}) EXPECT_PRED2(Near, screen.At(x, y), kLawn) << x << ", " << y;
    for (auto [x, y] : {std::pair{80, 479}, {719, 479}})
        EXPECT_PRED2(Near, screen.At(x, y), kShadedLawn) << x << ", " << y;
    for (auto [x, y] : {std::pair{79, 300}, {720, 300}, {400, 119}, {400, 480}, {5, 5}})
        EXPECT_EQ(screen.At(x, y), 0xFFFFFFu) << x << ", " << y;
}

// Quill's interface shows its three slots with the apple he carries from the
// start (the key still lies on the lawn), over the garden.
TEST_F(PlayerWindow, TheInventoryShowsItsSlotsAndQuillsItems) {
    // The 640x360 window starts at (80, 120); the inventory stands at
    // (400, 10) of the game: its slots at x 10, 80 and 150 of the panel,
    // each item centred on its slot.
    const struct {
        int x, y;
        uint32_t colour;
        const char* what;
    } samples[] = {
        {80 + 405, 120 + 40, 0x462D19, "the panel"},
        {80 + 411, 120 + 16, 0x96734B, "the first slot's frame"},
        {80 + 440, 120 + 43, 0xC81E1E, "the apple on the first slot"},
        {80 + 510, 120 + 40, 0x6E5032, "the empty second slot"},
        {80 + 580, 120 + 40, 0x6E5032, "the empty third slot"},
    };
    for (const auto& s : samples) EXPECT_EQ(screen.At(s.x, s.y), s.colour) << s.what;
    // Beside the panel the garden shows: the interface is drawn over the
    // scene, not over a cleared frame.
    const uint32_t beside = screen.At(80 + 300, 120 + 40);
    EXPECT_NE(beside, 0x000000u);
    EXPECT_NE(beside, 0x462D19u);
}

// The game's script moves the cloud one pixel a tick: a little later it
// stands further right. Row 20 of the game lies above the painted cloud and
// the sun and left of the inventory, so the white there is the cloud's.
TEST_F(PlayerWindow, TheCloudDriftsAcrossTheSky) {
    auto cloudLeft = [](const Screenshot& shot) {
        for (int x = 0; x < 400; ++x) {
            const uint32_t p = shot.At(80 + x, 120 + 20);
            if ((p >> 16 & 0xFF) > 235 && (p >> 8 & 0xFF) > 235 && (p & 0xFF) > 235) return x;
        }
        return -1;
    };
    const int first = cloudLeft(screen), second = cloudLeft(drifted);
    ASSERT_GE(first, 0) << "no cloud in the sky";
    ASSERT_GE(second, 0) << "no cloud in the sky later";
    EXPECT_GE(second - first, 5) << first << " then " << second;
}

// The windmill behind the lawn is a skeleton: its tower stands at (300, 246)
// of the game, and its sails turn around the hub at (300, 160), an eighth of
// a turn in half a second, so the ring of sail pixels around the hub moves.
TEST_F(PlayerWindow, TheWindmillsSailsTurn) {
    EXPECT_PRED2(Near, screen.At(80 + 300, 120 + 220), 0xEBE1C8u) << "the tower";
    auto sails = [](const Screenshot& shot) {
        std::string ring;
        for (int step = 0; step < 72; ++step) {
            const double angle = step * 3.14159265358979 / 36;
            const int x = 80 + 300 + int(std::lround(30 * std::cos(angle)));
            const int y = 120 + 160 + int(std::lround(30 * std::sin(angle)));
            const uint32_t p = shot.At(x, y);
            ring += (p >> 16 & 0xFF) > 225 && (p >> 8 & 0xFF) > 225 && (p & 0xFF) > 220 ? 'S' : '.';
        }
        return ring;
    };
    const std::string first = sails(screen), second = sails(later);
    EXPECT_NE(first.find('S'), std::string::npos) << first;
    EXPECT_NE(second.find('S'), std::string::npos) << second;
    EXPECT_NE(first, second) << first;
}

// The lantern is a 3D model, rendered through the GL device into its own
// picture: the start action sets it down at (484, 272) of the game, on the
// lawn beside the path a step before the door (the path's right edge is at
// x 461 on that row). In both screenshots it stands there, right of the
// path, and the light and its texture give its amber panes and brass roof
// more than two tones: a lit, textured model, not a flat card.
TEST_F(PlayerWindow, TheLanternIsDrawnAsALitModelBesideThePath) {
    // Amber glass and brass: red over green, little blue; iron: dark grey.
    // The lawn is green, the path and the wall sandy, the door brown.
    auto amber = [](int r, int g, int b) { return r > 100 && r >= g && b * 100 < g * 62; };
    auto iron = [](int r, int g, int b) { return r + g + b < 200 && std::abs(r - g) < 20 && std::abs(g - b) < 20; };
    for (const Screenshot* shot : {&screen, &later}) {
        int count = 0, left = 640, right = -1, bottom = -1;
        std::map<int, int> tones;  // lit amber and brass pixels by brightness, in steps of 16
        // Between the greeting's last letters and Wren.
        for (int y = 200; y < 300; ++y)
            for (int x = 430; x < 540; ++x) {
                const uint32_t p = shot->At(80 + x, 120 + y);
                const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
                const bool lit = amber(r, g, b);
                if (!lit && !iron(r, g, b)) continue;
                ++count;
                left = std::min(left, x), right = std::max(right, x), bottom = std::max(bottom, y);
                if (lit) ++tones[(r + g + b) / 3 / 16];
            }
        EXPECT_GT(count, 150);
        // Around its column, right of the path, and seen from a little
        // above, the front edge of its base a few rows below its row.
        EXPECT_LE(left, 484);
        EXPECT_GE(right, 484);
        EXPECT_GT(left, 461);
        EXPECT_GE(bottom, 272);
        EXPECT_LE(bottom, 282);
        int lit = 0;
        for (const auto& [tone, pixels] : tones) lit += pixels >= 4 ? 1 : 0;
        EXPECT_GT(lit, 2) << "tones seen: " << tones.size();
    }
}

// Full screen (no -w) on an X server without a window manager: the window
// covers the screen and the game fills its width, 640x360 scaled by 1.25 to
// 800x450 between black bars of 75 rows above and below.
TEST(PlayerFullScreen, TheGameFillsABareXScreenLetterboxed) {
    const TScreenRun run = PlayOnXScreen("", false);
    ASSERT_TRUE(run.ran);
    ASSERT_TRUE(run.read);
    const Screenshot& screen = run.screen;
    ASSERT_EQ(screen.width, 800);
    ASSERT_EQ(screen.height, 600);
    for (auto [x, y] : {std::pair{1, 76}, {798, 76}}) EXPECT_PRED2(Near, screen.At(x, y), kSky) << x << ", " << y;
    for (auto [x, y] : {std::pair{1, 500}, {798, 500}}) EXPECT_PRED2(Near, screen.At(x, y), kLawn) << x << ", " << y;
    for (auto [x, y] : {std::pair{1, 524}, {798, 524}})
        EXPECT_PRED2(Near, screen.At(x, y), kShadedLawn) << x << ", " << y;
    for (auto [x, y] : {std::pair{1, 1}, {798, 73}, {400, 527}, {798, 598}})
        EXPECT_EQ(screen.At(x, y), 0x000000u) << x << ", " << y;
    // The inventory's panel at (405, 40) of the game.
    EXPECT_EQ(screen.At(506, 75 + 50), 0x462D19u);
}

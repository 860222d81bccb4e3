/*
 * Builds switch buses from short document strings, gives them children of constant level and reads
 * the rendered values to tell which child is heard. A test sets the bus's value, and the next
 * render acts on it: it starts a child, lets the old one finish or begins a crossfade. Most
 * strings carry 'sx':-1, which leaves the bus unlinked but still lets its flags be read, so the
 * value can be set by hand. Counts from Render are in values, two per frame, while child lengths
 * are in frames.
 */
#include "audio/soundengine/SwitchBus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "audio/soundengine/GraphTestSupport.h"

using namespace soundengine;
using namespace graphtest;

namespace {

// A switch bus over children of levels 1, 2 and 3 (endless unless given).
std::unique_ptr<SwitchBus> SwitchOf(const std::string& keys, std::vector<int> lengths = {0, 0, 0}) {
    std::unique_ptr<AudioBus> parsed = ParseBus("[{'type':'switch'" + keys + "}]");
    EXPECT_TRUE(parsed);
    EXPECT_EQ(parsed->type, kBusSwitch);
    // The pointer is released before it is wrapped again, so a single unique_ptr owns the bus.
    std::unique_ptr<SwitchBus> bus(static_cast<SwitchBus*>(parsed.release()));
    // Child i plays level i + 1, so the level heard equals the value that selects it. A length of
    // 0 is endless and -1 yields nothing.
    for (size_t i = 0; i < lengths.size(); ++i) bus->AddChild(new LevelBus(float(i + 1), lengths[i]));
    return bus;
}

std::vector<float> Block(AudioBus& bus, int* produced = nullptr, int count = 2048) {
    // Zeroed beforehand, so values that Render does not reach read as silence.
    std::vector<float> out(size_t(count), 0.0f);
    const int n = bus.Render(out.data(), count);
    if (produced) *produced = n;
    return out;
}

TEST(SwitchBus, TheValueSelectsAChild) {
    auto empty = SwitchOf("", {});
    EXPECT_TRUE(empty->link.IsEmpty());
    int n = -1;
    Block(*empty, &n);
    EXPECT_EQ(n, 0) << "without a link nothing is selected";

    struct Case {
        float value;
        float level;
    };
    // Values count from 1 and lose their fraction: 2.7 selects child 2. Zero, negatives, numbers
    // past the last child and NaN select nothing.
    const Case cases[] = {{1.0f, 1}, {2.7f, 2}, {3.0f, 3}, {0.0f, 0}, {-1.5f, 0}, {4.0f, 0}, {NAN, 0}};
    for (const Case& c : cases) {
        auto bus = SwitchOf(",'sx':-1");
        bus->value = c.value;
        std::vector<float> out = Block(*bus, &n);
        EXPECT_EQ(n, c.level > 0 ? 2048 : 0) << c.value;
        EXPECT_EQ(out[100], c.level) << c.value;
    }
}

TEST(SwitchBus, WithoutCrossfadeTheOldChildPlaysToItsEnd) {
    auto bus = SwitchOf(",'sx':-1,'cont':true", {3000, 3000, 3000});
    bus->value = 1.0f;
    std::vector<float> first = Block(*bus);
    EXPECT_EQ(first[0], 1.0f);
    bus->value = 2.0f;
    // Two blocks take 4096 of the first child's 6000 values, so the new selection is not heard yet
    // even at the end of this one.
    EXPECT_EQ(Block(*bus)[2047], 1.0f);
    int n = 0;
    std::vector<float> third = Block(*bus, &n);
    EXPECT_EQ(n, 2048) << "the restart fills the rest of the block";
    // 3000 frames are 6000 values: 1904 of them are left for the third block.
    EXPECT_EQ(third[1903], 1.0f);
    EXPECT_EQ(third[1904], 2.0f);
    EXPECT_EQ(third[2047], 2.0f);

    // Without cont the bus ends with its child.
    auto once = SwitchOf(",'sx':-1", {1500, 1500, 1500});
    once->value = 1.0f;
    bool ended = false;
    // 1500 frames are 3000 values: one full block, then 952 values, after which the bus reports
    // its end.
    EXPECT_EQ(RenderBlocks(*once, 5, 2048, &ended).size(), 3000u);
    EXPECT_TRUE(ended);
}

TEST(SwitchBus, CrossfadesFollowTheSquareRootOfTheirProgress) {
    auto bus = SwitchOf(",'sx':-1,'cfade':true,'cflen':1000");
    bus->value = 1.0f;
    for (int i = 0; i < 3; ++i) Block(*bus);
    bus->value = 2.0f;
    std::vector<float> out;
    // Blocks of 1024 frames: the 22nd after the switch lies near 0.5 s.
    const int blocks = 22;
    for (int i = 0; i < blocks; ++i) {
        out = Block(*bus);
        // The outgoing child ramps down from the gain it played at.
        if (i == 0) {
            EXPECT_FLOAT_EQ(out[0], 1.0f);
        }
    }
    // 22 blocks of 1024 frames at 44100 Hz are about 0.511 s, and the root of that is 0.715. The
    // mix is then 0.285 * 1 + 0.715 * 2, about 1.715.
    const double e = blocks * kBlockSeconds;
    EXPECT_TRUE(bus->fading);
    // Past the ramp: the outgoing child at 1 - sqrt(e), the incoming at sqrt(e).
    EXPECT_NEAR(out[1000], (1.0 - std::sqrt(e)) * 1.0 + std::sqrt(e) * 2.0, 1e-4);
    // These make 47 blocks since the switch, about 1.09 s, which is past the 1000 ms fade.
    for (int i = 0; i < 25; ++i) out = Block(*bus);
    EXPECT_FALSE(bus->fading);
    // The index counts from 0, the value from 1.
    EXPECT_EQ(bus->currentIndex, 1);
    EXPECT_FLOAT_EQ(out[1000], 2.0f);

    // A length of 0 or 1 ms completes in the block that starts it.
    for (const char* keys : {",'sx':-1,'cfade':true,'cflen':0", ",'sx':-1,'cfade':true,'cflen':1"}) {
        auto quick = SwitchOf(keys);
        quick->value = 1.0f;
        Block(*quick);
        quick->value = 3.0f;
        std::vector<float> block = Block(*quick);
        EXPECT_FALSE(quick->fading) << keys;
        EXPECT_EQ(block[0], 3.0f) << keys;
    }
}

TEST(SwitchBus, AContinuousBusWaitsSilentlyForASelection) {
    for (bool crossfade : {false, true}) {
        auto bus = SwitchOf(crossfade ? ",'sx':-1,'cont':true,'cfade':true,'cflen':100" : ",'sx':-1,'cont':true");
        // Nothing is selected, yet 'cont' makes the bus fill whole blocks with silence; without it
        // Render would return 0 and end the bus.
        bus->value = 0.0f;
        for (int i = 0; i < 3; ++i) {
            int n = 0;
            std::vector<float> out = Block(*bus, &n);
            EXPECT_EQ(n, 2048) << crossfade;
            EXPECT_EQ(out[500], 0.0f) << crossfade;
        }
        bus->value = 1.0f;
        std::vector<float> out = Block(*bus);
        // The fade has already counted the block being rendered: 0.0232 s of 0.1 s gives a gain of
        // about 0.48. Without a crossfade the child is at full level from the first value.
        if (crossfade) {
            // Fading in over 100 ms: about a quarter of the way, gain sqrt(e).
            EXPECT_NEAR(out[1000], std::sqrt(kBlockSeconds / 0.1), 1e-4);
        } else {
            EXPECT_EQ(out[0], 1.0f);
        }
    }
}

TEST(SwitchBus, AContinuousChildEndingWithABlockRestarts) {
    // The child ends exactly with the first block: the next render restarts
    // it rather than ending the bus.
    auto bus = SwitchOf(",'sx':-1,'cont':true", {1024});
    bus->value = 1.0f;
    std::vector<float> all = RenderBlocks(*bus, 4);
    EXPECT_EQ(all.size(), 4u * 2048);
    // Each value must be 1.0, so a gap of even one frame at a restart would show.
    EXPECT_EQ(std::count(all.begin(), all.end(), 1.0f), long(all.size()));
    // Children that yield nothing keep the bus alive and silent, and every
    // render ends.
    auto silent = SwitchOf(",'sx':-1,'cont':true,'cfade':true", {-1, -1});
    silent->value = 1.0f;
    all = RenderBlocks(*silent, 4);
    EXPECT_EQ(all.size(), 4u * 2048);
    // Changes between two children that both yield nothing, so the crossfade has no sound on
    // either side and must still finish its renders.
    silent->value = 2.0f;
    all = RenderBlocks(*silent, 4);
    EXPECT_EQ(std::count(all.begin(), all.end(), 0.0f), long(all.size()));
}

TEST(SwitchBus, ASoughtBusHandsItsPositionToTheNextChild) {
    auto bus = SwitchOf(",'sx':-1,'cont':true");
    bus->value = 0.0f;
    // No child is playing that could take the seek, so the bus keeps the position itself and marks
    // that it is tracking.
    bus->Seek(1.5);
    EXPECT_TRUE(bus->tracking);
    int n = 0;
    Block(*bus, &n);
    EXPECT_EQ(n, 2048);
    EXPECT_NEAR(bus->position, 1.5 + kBlockSeconds, 1e-9) << "the position advances while nothing plays";
    bus->value = 2.0f;
    Block(*bus);
    ASSERT_TRUE(bus->current);
    // The child is sought to the time reached before this block, about 1.5232 s, not to the 1.5 s
    // of the original seek.
    EXPECT_NEAR(static_cast<LevelBus*>(bus->current)->sought, 1.5 + kBlockSeconds, 1e-9);
    // A copy starts afresh, untracked.
    std::unique_ptr<AudioBus> copy(bus->Instantiate());
    auto& fresh = static_cast<SwitchBus&>(*copy);
    EXPECT_FALSE(fresh.tracking);
    EXPECT_EQ(fresh.position, 0.0);
    EXPECT_TRUE(fresh.continuous);
    EXPECT_EQ(fresh.current, nullptr);
    EXPECT_EQ(fresh.children.size(), 3u);
}

TEST(SwitchBus, DocumentsReadTheLinkAndWriteBack) {
    GraphFixture f;
    // Set before parsing, because the value is expected in the bus without a RefreshValues call.
    f.second.SetFloat(NameId::ValueFloat, 2.0f);
    auto bus = ParseBus("[{'type':'switch','sx':1,'cont':true,'cfade':true,'cflen':250,'volume':-6,'pan':0.5}]",
                        f.Linked(), &f.game);
    ASSERT_TRUE(bus);
    auto& sw = static_cast<SwitchBus&>(*bus);
    EXPECT_EQ(sw.value, 2.0f);
    EXPECT_TRUE(sw.continuous);
    EXPECT_TRUE(sw.crossfade);
    EXPECT_EQ(sw.crossfadeLength, 250);
    EXPECT_EQ(sw.volume, -6.0f) << "the common keys it writes are read back";
    f.second.SetFloat(NameId::ValueFloat, 3.0f);
    sw.RefreshValues();
    EXPECT_EQ(sw.value, 3.0f);
    std::vector<TLinkKey> linked;
    // The link comes back as 'sx':0 although it was read as 1: the number is an index into the
    // list that the writing fills, and this link is its first entry.
    EXPECT_EQ(BusText(sw, linked),
              "[{'type':'switch','sx':0,'cont':true,'cfade':true,'cflen':250,'volume':-6.0,'pan':0.5,'pitch':0.0,"
              "'hpf':0.0,'lpf':0.0,'loops':0,'looping':false}]");
    ASSERT_EQ(linked.size(), 1u);
    EXPECT_EQ(linked[0], f.second.GetObjectKey());

    // Without "sid" or "sx" no flag is read; "cflen" only beside "cfade".
    auto bare = ParseBus("[{'type':'switch','cont':true,'cfade':true,'cflen':9}]");
    EXPECT_FALSE(static_cast<SwitchBus&>(*bare).continuous);
    EXPECT_FALSE(static_cast<SwitchBus&>(*bare).crossfade);
    auto noFade = ParseBus("[{'type':'switch','sx':0,'cflen':9}]");
    EXPECT_EQ(static_cast<SwitchBus&>(*noFade).crossfadeLength, 0);
}

TEST(SwitchBus, PlayingCopiesFollowGameValues) {
    auto bus = SwitchOf(",'sx':-1");
    bus->value = 1.0f;
    Block(*bus);
    ASSERT_TRUE(bus->current);
    bus->RefreshValues();
    EXPECT_EQ(static_cast<LevelBus*>(bus->current)->refreshes, 1);
    // The playing child is a copy, separate from the one in children, and a refresh has to reach
    // both.
    EXPECT_EQ(static_cast<LevelBus*>(bus->children[0])->refreshes, 1);
}

}  // namespace

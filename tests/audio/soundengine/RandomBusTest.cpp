/*
 * Drives RandomBus through document text and watches which child it plays, when, and with what
 * pitch and volume. Each LevelBus child holds one constant level, so a sample value names the
 * child that is sounding. RandomOf parses the text, gives the bus a fresh id and hangs the
 * children on it. Tests then either call PickChild and look at the copy in playing, or render
 * blocks of interleaved stereo and read the level changes as times.
 */
#include "audio/soundengine/RandomBus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "audio/soundengine/GraphTestSupport.h"
#include "audio/soundengine/MixBus.h"
#include "audio/soundengine/SwitchBus.h"

using namespace soundengine;
using namespace graphtest;

namespace {

// Every test's buses get an object id of their own: the repeat history is
// shared by id for the whole process.
uint32_t NewObjectId() {
    // The first id handed out is 70001, since the counter is raised before it is returned.
    static uint32_t next = 70000;
    return ++next;
}

// The keys are spliced in right after the type, so they must be empty or start with a comma. The
// children are allocated by the caller and handed over to the bus.
std::unique_ptr<RandomBus> RandomOf(const std::string& keys, std::vector<LevelBus*> children) {
    std::unique_ptr<AudioBus> parsed = ParseBus("[{'type':'random'" + keys + "}]");
    EXPECT_TRUE(parsed);
    EXPECT_EQ(parsed->type, kBusRandom);
    // The downcast rests on the type check just above; release() passes the one object on, so it
    // is not freed twice.
    std::unique_ptr<RandomBus> bus(static_cast<RandomBus*>(parsed.release()));
    bus->objectId = NewObjectId();
    for (LevelBus* child : children) bus->AddChild(child);
    return bus;
}

// The level of the copy a pick started.
float PickedLevel(RandomBus& bus) {
    bus.PickChild();
    // A pick replaces the copy of the pick before it, so even after many calls exactly one is
    // playing.
    EXPECT_EQ(bus.playing.size(), 1u);
    // No child in these tests has the level -1, so a pick that started nothing shows up as a wrong
    // level.
    return bus.playing.empty() ? -1.0f : static_cast<LevelBus*>(bus.playing[0])->level;
}

// Where the left channel turns on from silence, and off again, in seconds.
struct Edges {
    std::vector<double> on, off;
};
// Reads the left samples only: index 2000 is frame 1000. Silence before the first sample is
// assumed, so output that starts loud gives an edge at 0. A sound still running at the end has an
// on without an off, and two children without a gap between them give no edge.
Edges FindEdges(const std::vector<float>& out) {
    Edges edges;
    float previous = 0.0f;
    for (size_t i = 0; i < out.size(); i += 2) {
        const double t = double(i / 2) / kGraphSampleRate;
        if (previous == 0.0f && out[i] != 0.0f) edges.on.push_back(t);
        if (previous != 0.0f && out[i] == 0.0f) edges.off.push_back(t);
        previous = out[i];
    }
    return edges;
}

TEST(RandomBus, TheEmptyDocumentPlaysOneRandomChildAndEndsWithIt) {
    auto bus = RandomOf("", {new LevelBus(1, 3000), new LevelBus(2, 3000), new LevelBus(3, 3000)});
    EXPECT_TRUE(bus->random);
    EXPECT_FALSE(bus->continuous);
    EXPECT_EQ(bus->continuationMode, 1);
    EXPECT_EQ(bus->historyLength, 0);
    bool ended = false;
    std::vector<float> out = RenderBlocks(*bus, 10, 2048, &ended);
    EXPECT_TRUE(ended);
    // 3000 stereo frames are 6000 values, so the child ends inside the third of the ten blocks.
    ASSERT_EQ(out.size(), 6000u);
    // One level throughout shows that a single child sounded, neither mixed with another nor
    // followed by one.
    for (float v : out) ASSERT_EQ(v, out[0]);
    EXPECT_TRUE(out[0] == 1 || out[0] == 2 || out[0] == 3);
    std::vector<float> block(2048);
    EXPECT_EQ(bus->Render(block.data(), 2048), 0) << "a bus that is not continuous stays ended";

    RandomBus childless;
    EXPECT_EQ(childless.Render(block.data(), 2048), 0);
}

TEST(RandomBus, RandomPicksAvoidTheRecentOnesAcrossCopies) {
    // 'pitchr' is given as 0 only so that 'dontrp' is read. With three children and the last two
    // barred, just one choice is left from the third pick on: after 2 and 3 comes 1.
    auto bus = RandomOf(",'random':1,'pitchr':0,'dontrp':2", {new LevelBus(1), new LevelBus(2), new LevelBus(3)});
    std::unique_ptr<AudioBus> a(bus->Instantiate());
    std::unique_ptr<AudioBus> b(bus->Instantiate());
    std::vector<float> picks;
    // The picks alternate between the two copies, so the checks below hold only if both copies use
    // one history.
    for (int i = 0; i < 90; ++i) picks.push_back(PickedLevel(static_cast<RandomBus&>(i % 2 ? *a : *b)));
    for (size_t i = 2; i < picks.size(); ++i) {
        ASSERT_NE(picks[i], picks[i - 1]) << i;
        ASSERT_NE(picks[i], picks[i - 2]) << i;
    }

    // One child: the history cannot avoid it.
    auto single = RandomOf(",'random':1,'pitchr':0,'dontrp':5", {new LevelBus(4)});
    for (int i = 0; i < 5; ++i) EXPECT_EQ(PickedLevel(*single), 4.0f);
    // A length outside the usable range ends at the number of children minus one: 5 with one child
    // becomes 0, and -3 with two children becomes 1.
    EXPECT_EQ(single->historyLength, 0);
    auto negative = RandomOf(",'random':1,'pitchr':0,'dontrp':-3", {new LevelBus(1), new LevelBus(2)});
    PickedLevel(*negative);
    EXPECT_EQ(negative->historyLength, 1);
}

TEST(RandomBus, SequentialOrderSurvivesReplaysOfTheDefinition) {
    auto bus = RandomOf(",'random':0", {new LevelBus(1, 100), new LevelBus(2, 100), new LevelBus(3, 100)});
    EXPECT_FALSE(bus->random);
    std::vector<float> levels;
    // Each play uses a new copy that is destroyed at the end of the loop body, so the position in
    // the sequence has to outlive the copy. After the third child it wraps to the first.
    for (int play = 0; play < 5; ++play) {
        std::unique_ptr<AudioBus> copy(bus->Instantiate());
        std::vector<float> out = RenderBlocks(*copy, 4);
        ASSERT_EQ(out.size(), 200u);
        levels.push_back(out[0]);
    }
    EXPECT_EQ(levels, (std::vector<float>{1, 2, 3, 1, 2}));
    // JSON true is not the integer 1.
    EXPECT_FALSE(RandomOf(",'random':true", {})->random);
}

TEST(RandomBus, PicksVaryPitchAndVolumeWithinTheirRanges) {
    auto* child = new LevelBus(1);
    // Both values lie outside the ranges checked below, so a pick that kept or added to them would
    // fail.
    child->pitch = 7.0f;
    child->volume = 3.0f;
    auto bus = RandomOf(",'random':1,'pitchr':2,'volr':6", {child});
    float lowPitch = 10, highPitch = -10, lowVolume = 10;
    for (int i = 0; i < 300; ++i) {
        bus->PickChild();
        const AudioBus& copy = *bus->playing[0];
        ASSERT_GE(copy.pitch, -2.0f);
        ASSERT_LT(copy.pitch, 2.0f);
        ASSERT_GT(copy.volume, -6.0f);
        ASSERT_LE(copy.volume, 0.0f);
        lowPitch = std::min(lowPitch, copy.pitch);
        highPitch = std::max(highPitch, copy.pitch);
        lowVolume = std::min(lowVolume, copy.volume);
    }
    // Were the picks spread evenly, one in eight would fall below -1.5, so 300 picks missing that
    // end is practically impossible.
    EXPECT_LT(lowPitch, -1.5f);
    EXPECT_GT(highPitch, 1.5f);
    EXPECT_LT(lowVolume, -4.5f);
    // Without ranges a pick keeps the child's own values.
    auto plain = RandomOf("", {new LevelBus(1)});
    // Set on the definition's child before the pick, because the pick copies the child as it is
    // then.
    plain->children[0]->pitch = 7.0f;
    plain->PickChild();
    EXPECT_EQ(plain->playing[0]->pitch, 7.0f);
}

TEST(RandomBus, PausedContinuationWaitsTheDelayAfterEachChildEnds) {
    // Children of half a second; first after 1 s, then 2 s after each end.
    const int half = kGraphSampleRate / 2;
    auto bus = RandomOf(",'random':0,'continuous':1,'ctype':1,'cdelay':2,'delay':1",
                        {new LevelBus(1, half), new LevelBus(2, half)});
    // 200 blocks of 1024 frames are about 4.6 s, enough to reach the second start expected near
    // 3.5 s: 1 s of delay, 0.5 s of sound, 2 s of pause.
    std::vector<float> out = RenderBlocks(*bus, 200);
    ASSERT_EQ(out.size(), 200u * 2048) << "a continuous bus never ends";
    Edges edges = FindEdges(out);
    ASSERT_GE(edges.on.size(), 2u);
    ASSERT_GE(edges.off.size(), 1u);
    EXPECT_NEAR(edges.on[0], 1.0, 2 * kBlockSeconds);
    // The child's own length is held to a millisecond, while the starts are allowed two blocks of
    // slack.
    EXPECT_NEAR(edges.off[0] - edges.on[0], 0.5, 1e-3);
    EXPECT_NEAR(edges.on[1] - edges.off[0], 2.0, 2 * kBlockSeconds);
}

TEST(RandomBus, PeriodicContinuationCutsTheChildOff) {
    auto bus = RandomOf(",'random':0,'continuous':1,'ctype':3,'cdelay':0.5",
                        {new LevelBus(1, 2 * kGraphSampleRate), new LevelBus(2, 2 * kGraphSampleRate),
                         new LevelBus(3, 2 * kGraphSampleRate)});
    std::vector<float> out = RenderBlocks(*bus, 100);
    EXPECT_EQ(out[0], 1.0f) << "the first child starts at once";
    std::vector<double> changes;
    // Holds the first level too, so it is one longer than changes. Three changes therefore
    // guarantee the four levels compared at the end.
    std::vector<float> levels{out[0]};
    for (size_t i = 2; i < out.size(); i += 2) {
        if (out[i] != out[i - 2]) {
            changes.push_back(double(i / 2) / kGraphSampleRate);
            levels.push_back(out[i]);
        }
    }
    ASSERT_GE(changes.size(), 3u);
    for (size_t i = 1; i < changes.size(); ++i) EXPECT_NEAR(changes[i] - changes[i - 1], 0.5, 2 * kBlockSeconds);
    EXPECT_EQ(std::vector<float>(levels.begin(), levels.begin() + 4), (std::vector<float>{1, 2, 3, 1}));
}

TEST(RandomBus, SeamlessContinuationFollowsTheLastValue) {
    auto bus = RandomOf(",'random':0,'continuous':1,'ctype':2", {new LevelBus(1, 1000), new LevelBus(2, 1000)});
    std::vector<float> out = RenderBlocks(*bus, 4);
    ASSERT_EQ(out.size(), 4u * 2048);
    for (size_t frame = 0; frame < out.size() / 2; ++frame) {
        // Frame 999 gives 1, frame 1000 gives 2 and frame 2000 gives 1 again. The first switch
        // falls inside the first block of 1024 frames, so the bus must fill the rest of that block
        // from the next child.
        ASSERT_EQ(out[2 * frame], float((frame / 1000) % 2 + 1)) << frame;
    }
}

// Children that yield nothing must not keep a continuous bus picking within
// one block.
TEST(RandomBus, ChildrenYieldingNothingEndEveryMode) {
    // alive tells whether the bus goes on giving full blocks of silence or ends with no output.
    struct Case {
        std::string keys;
        bool alive;
    };
    const Case cases[] = {{"", false},
                          {",'random':1,'continuous':1,'ctype':2,'delay':0", true},
                          {",'random':0,'continuous':1,'ctype':2", true},
                          {",'random':1,'continuous':1,'ctype':1,'cdelay':0,'delay':0", true},
                          {",'random':1,'continuous':1,'ctype':3,'cdelay':0", true},
                          {",'random':1,'continuous':1,'ctype':9", true}};
    for (const Case& c : cases) {
        auto bus = RandomOf(c.keys, {new LevelBus(1, -1), new LevelBus(2, -1)});
        std::vector<float> out = RenderBlocks(*bus, 20);
        EXPECT_EQ(out.size(), c.alive ? 20u * 2048 : 0u) << c.keys;
        for (float v : out) ASSERT_EQ(v, 0.0f) << c.keys;
    }
    // Empty renders in between do not stop a seamless bus for good.
    auto mixed = RandomOf(",'random':0,'continuous':1,'ctype':2", {new LevelBus(1, -1), new LevelBus(2, 500)});
    std::vector<float> out = RenderBlocks(*mixed, 4);
    // Child 1 yields nothing and child 2 holds 2, so one sample of 2 proves the bus got past the
    // empty child.
    EXPECT_GT(std::count(out.begin(), out.end(), 2.0f), 0);
}

TEST(RandomBus, DocumentsReadAndWriteBack) {
    auto bus = RandomOf(",'volume':-3,'random':0,'continuous':1,'ctype':2,'cdelay':0.5,'delay':1.5,"
                        "'pitchr':2,'volr':6,'dontrp':1",
                        {});
    std::vector<TLinkKey> linked;
    const std::string text = BusText(*bus, linked);
    // Keys absent from the input are written with their defaults. 'random' and 'continuous' come
    // out as 0 or 1, but 'looping' as true or false.
    EXPECT_EQ(text,
              "[{'type':'random','volume':-3.0,'pan':0.0,'pitch':0.0,'hpf':0.0,'lpf':0.0,'loops':0,'looping':false,"
              "'random':0,'continuous':1,'ctype':2,'cdelay':0.5,'delay':1.5,'pitchr':2.0,'volr':6.0,'dontrp':1}]");
    std::unique_ptr<AudioBus> again = ParseBus(text);
    ASSERT_TRUE(again);
    auto& read = static_cast<RandomBus&>(*again);
    EXPECT_FALSE(read.random);
    EXPECT_TRUE(read.continuous);
    EXPECT_EQ(read.continuationMode, 2);
    EXPECT_EQ(read.continuationDelay, 0.5);
    EXPECT_EQ(read.startDelay, 1.5);
    EXPECT_EQ(read.pitchRange, 2.0);
    EXPECT_EQ(read.volumeRange, 6.0);
    EXPECT_EQ(read.historyLength, 1);
    EXPECT_EQ(read.volume, -3.0f);
    // The ranges and the history length are read only beside "pitchr".
    auto partial = RandomOf(",'random':1,'volr':6,'dontrp':1", {});
    EXPECT_EQ(partial->volumeRange, 0.0);
    EXPECT_EQ(partial->historyLength, 0);
}

TEST(RandomBus, MixAutomationSetsTheRepeatDelayOfRandomChildrenOnly) {
    // Declared before the bus so that it is destroyed after it; the bus is parsed against this
    // game.
    graphtest::GraphFixture f;
    std::unique_ptr<AudioBus> parsed =
        ParseBus("[{'type':'mix','blendtracks':[],'auto':[{'sx':0,'tid':0,'t':5,'m':2},{'sx':0,'tid':1,'t':6,'m':2}]}]",
                 f.Linked(), &f.game);
    ASSERT_TRUE(parsed);
    auto* random = new RandomBus;
    auto* other = new SwitchBus;
    parsed->AddChild(random);
    parsed->AddChild(other);
    std::vector<float> block(64);
    struct Case {
        float value;
        double delay;
    };
    // The delay follows the value but stays between 0.001 and 100000, so neither zero nor a huge
    // value gets through unchanged.
    const Case cases[] = {{5.0f, 5.0}, {0.0f, 0.001}, {1e9f, 100000.0}};
    for (const Case& c : cases) {
        // The new value passes through RefreshValues and a render before the delay is checked.
        f.first.SetFloat(NameId::ValueFloat, c.value);
        parsed->RefreshValues();
        parsed->Render(block.data(), 64);
        EXPECT_EQ(random->continuationDelay, c.delay) << c.value;
        EXPECT_EQ(other->volume, 0.0f);
    }
}

}  // namespace

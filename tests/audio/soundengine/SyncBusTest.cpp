#include "audio/soundengine/SyncBus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "audio/soundengine/GraphTestSupport.h"

using namespace soundengine;
using namespace graphtest;

namespace {

std::unique_ptr<SyncBus> SyncOf(const std::string& keys, const TObjectList& linked = TObjectList(),
                                TQuillmoran* dataSet = nullptr) {
    std::unique_ptr<AudioBus> parsed = ParseBus("[{'type':'sync'" + keys + "}]", linked, dataSet);
    EXPECT_TRUE(parsed);
    EXPECT_EQ(parsed->type, kBusSync);
    return std::unique_ptr<SyncBus>(static_cast<SyncBus*>(parsed.release()));
}

// The left channel of a rendered run, one value per frame.
std::vector<float> Left(const std::vector<float>& out) {
    std::vector<float> left;
    for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
    return left;
}

TEST(SyncBus, AnEmptyTimelineEndsUnlessItLoops) {
    std::vector<float> block(2048);
    EXPECT_EQ(SyncOf("")->Render(block.data(), 2048), 0);
    EXPECT_EQ(SyncOf(",'volume':0,'loops':0,'looping':true")->Render(block.data(), 2048), 2048);
}

TEST(SyncBus, TracksPlayBackToBackAndLoop) {
    const std::string keys = ",'tracks':[{'p':0,'l':0.2,'s':0,'i':0,'t':0},{'p':0.2,'l':0.2,'s':0,'i':1,'t':0}]";
    for (int loops : {-1, 1}) {
        auto bus = SyncOf(keys + (loops < 0 ? "" : ",'volume':0,'loops':1,'looping':true"));
        bus->AddChild(new LevelBus(1));
        bus->AddChild(new LevelBus(2));
        bool ended = false;
        std::vector<float> left = Left(RenderBlocks(*bus, 100, 2048, &ended));
        EXPECT_TRUE(ended);
        // The timeline is passed in the 18th block (0.418 s).
        const size_t once = 18 * 1024;
        EXPECT_EQ(left.size(), loops < 0 ? once : 2 * once);
        EXPECT_EQ(left[size_t(0.1 * kGraphSampleRate)], 1.0f);
        EXPECT_EQ(left[size_t(0.3 * kGraphSampleRate)], 2.0f);
        if (loops > 0) {
            EXPECT_EQ(left[once + size_t(0.1 * kGraphSampleRate)], 1.0f);
            EXPECT_EQ(left[once + size_t(0.3 * kGraphSampleRate)], 2.0f);
            EXPECT_EQ(bus->loopCount, 1);
        }
    }
}

// A jump marker at 0.5 s to the marker with id 7 at 0.1 s; the child plays
// its own position, so the output shows the jump.
TEST(SyncBus, JumpsAreClickFree) {
    auto bus = SyncOf(",'tracks':[{'p':0,'l':10,'s':0,'i':0,'t':0}],"
                      "'markers':[{'typ':1,'p':0.5,'tar':7,'id':1},{'typ':0,'p':0.1,'id':7}]");
    bus->AddChild(new LevelBus(0, 0, true));
    std::vector<float> left = Left(RenderBlocks(*bus, 45));
    // The segment ends 16 frames after the marker (give or take the rounding
    // of the timeline's seconds); the new voice's first value is silent.
    const size_t expected = size_t(0.5 * kGraphSampleRate) + 16;
    size_t jump = 0;
    for (size_t f = expected - 40; f < expected + 40 && !jump; ++f) {
        if (left[f] == 0.0f) jump = f;
    }
    ASSERT_NEAR(double(jump), double(expected), 1.0);
    EXPECT_NEAR(left[jump - 20], float(jump - 20) / kGraphSampleRate, 1e-6);
    // The last 16 values before the jump fade out, the first 16 after it in.
    EXPECT_NEAR(left[jump - 4], 0.25f * float(jump - 4) / kGraphSampleRate, 1e-6);
    EXPECT_NEAR(left[jump - 1], std::pow(2.0f / 16.0f, 2.0f) * float(jump - 1) / kGraphSampleRate, 1e-6);
    // The new voice also ramps its gain up from silence over 64 frames.
    EXPECT_NEAR(left[jump + 4], 0.25f * (8.0f / 128.0f) * (0.1f + 4.0f / kGraphSampleRate), 1e-6);
    EXPECT_NEAR(left[jump + 100], 0.1f + 100.0f / kGraphSampleRate, 1e-5);
    // Playing on from 0.1 s, the jump comes again 0.4 s later.
    const size_t again = jump + size_t(0.4 * kGraphSampleRate);
    ASSERT_LT(again + 30, left.size());
    EXPECT_EQ(*std::min_element(left.begin() + long(again) - 30, left.begin() + long(again) + 30), 0.0f);
}

TEST(SyncBus, JumpMarkersAtTheStartOfABlockArePassed) {
    struct Case {
        std::string marker;
        double jumpAt;  // -1: no jump
    };
    const Case cases[] = {{"{'typ':2,'p':0}", -1},
                          {"{'typ':1,'p':0,'tar':3},{'typ':0,'p':0.2,'id':3}", -1},
                          {"{'typ':2,'p':0.3}", 0.3},
                          // A target id that no marker has makes no jump.
                          {"{'typ':1,'p':0.3,'tar':99}", -1}};
    for (const Case& c : cases) {
        auto bus = SyncOf(",'tracks':[{'p':0,'l':10,'i':0}],'markers':[" + c.marker + "]");
        bus->AddChild(new LevelBus(0, 0, true));
        std::vector<float> left = Left(RenderBlocks(*bus, 20));
        size_t zero = 0;
        for (size_t f = 100; f < left.size() && !zero; ++f) {
            if (left[f] == 0.0f) zero = f;
        }
        if (c.jumpAt < 0) {
            EXPECT_EQ(zero, 0u) << c.marker;
            EXPECT_NEAR(left[15000], 15000.0f / kGraphSampleRate, 1e-5) << c.marker;
        } else {
            EXPECT_EQ(zero, size_t(c.jumpAt * kGraphSampleRate) + 16) << c.marker;
            EXPECT_NEAR(left[zero + 100], 100.0f / kGraphSampleRate, 1e-5) << c.marker;
        }
    }
}

// A metre of 120 bpm in 4/4 (beats of 0.5 s, bars of 2 s) and a transition
// region from 3 s to 5 s whose condition first holds at 3.1 s.
TEST(SyncBus, TransitionsJumpOnTheNextBeatOrBar) {
    struct Case {
        int beat;
        double jumpAt, landing;
    };
    // The target marker lies at 0.5 s; mode 3 keeps the place within the bar
    // (beat 3 of its bar: 1.5 s further).
    const Case cases[] = {{1, 3.5, 0.5}, {2, 4.0, 0.5}, {3, 3.5, 2.0}};
    for (const Case& c : cases) {
        GraphFixture f;
        f.first.SetInt(NameId::ValueInt, 0);
        auto bus = SyncOf(",'tracks':[{'p':0,'l':10,'i':0}],'markers':[{'typ':3,'p':0,'tem':120,'bar':4,'beat':4},"
                          "{'typ':4,'p':3,'len':2,'tar':9,'beat':" +
                              std::to_string(c.beat) + ",'sx':0,'v':1,'o':0},{'typ':0,'p':0.5,'id':9}]",
                          f.Linked(), &f.game);
        bus->AddChild(new LevelBus(0, 0, true));
        bus->RefreshValues();
        bus->Seek(2.9);
        std::vector<float> out = RenderBlocks(*bus, 9);
        EXPECT_GT(bus->position, 3.1);
        f.first.SetInt(NameId::ValueInt, 1);
        bus->RefreshValues();
        std::vector<float> more = RenderBlocks(*bus, 60);
        out.insert(out.end(), more.begin(), more.end());
        std::vector<float> left = Left(out);
        size_t zero = 0;
        for (size_t i = 1024; i < left.size() && !zero; ++i) {
            if (left[i] == 0.0f) zero = i;
        }
        ASSERT_GT(zero, 0u) << c.beat;
        EXPECT_NEAR(2.9 + double(zero) / kGraphSampleRate, c.jumpAt + 16.0 / kGraphSampleRate, 1.5 / kGraphSampleRate)
            << c.beat;
        EXPECT_NEAR(left[zero + 100], c.landing + 100.0 / kGraphSampleRate, 1e-4) << c.beat;
    }
}

// Metres without a positive tempo, bar or beat give no grid: the transition
// makes no jump, and the search ends.
TEST(SyncBus, UnusableMetresGiveNoTransition) {
    for (const char* metre : {"'tem':0,'bar':4,'beat':4", "'tem':120,'bar':0,'beat':4", "'tem':120,'bar':4,'beat':0",
                              "'tem':-60,'bar':-4,'beat':-4"}) {
        auto bus = SyncOf(std::string(",'tracks':[{'p':0,'l':10,'i':0}],'markers':[{'typ':3,'p':0,") + metre +
                          "},{'typ':4,'p':0.1,'len':2,'tar':9,'beat':1},{'typ':0,'p':0.05,'id':9}]");
        bus->AddChild(new LevelBus(0, 0, true));
        std::vector<float> left = Left(RenderBlocks(*bus, 20));
        ASSERT_EQ(left.size(), 20u * 1024) << metre;
        EXPECT_NEAR(left[20000], 20000.0f / kGraphSampleRate, 1e-5) << metre;
    }
}

TEST(SyncBus, ConditionsCompareTheValueAsTheOperatorSays) {
    GraphFixture f;
    SyncMarker marker;
    EXPECT_TRUE(marker.ConditionHolds()) << "a marker without a link always counts";
    marker.link = f.first;
    marker.currentValue = 1;
    marker.compareValue = 2;
    const bool expected[] = {false, true, true, true, false, false, false};
    for (int op = 0; op < 7; ++op) {
        marker.compareOp = op;
        EXPECT_EQ(marker.ConditionHolds(), expected[op]) << op;
    }
}

TEST(SyncBus, EventMarkersReachTheListenersOnce) {
    GraphFixture f;
    auto bus = SyncOf(",'tracks':[],'markers':[{'typ':5,'p':0,'sx':0},{'typ':5,'p':0.05,'sx':1}]", f.Linked(), &f.game);
    std::vector<std::pair<int, TLinkKey>> heard;
    int block = 0;
    const int32_t id = AddSyncMarkerListener([&](const TQulObjRef& link) {
        heard.push_back({block, link.GetObjectKey()});
    });
    std::vector<float> out(2048);
    for (block = 0; block < 6; ++block) bus->Render(out.data(), 2048);
    RemoveSyncMarkerListener(id);
    // The marker at 0.05 s is met by the first block starting after it (the
    // fourth, at 0.07 s), though the timeline ends with it.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].first, 0);
    EXPECT_EQ(heard[0].second, f.first.GetObjectKey());
    EXPECT_EQ(heard[1].first, 3);
    EXPECT_EQ(heard[1].second, f.second.GetObjectKey());

    auto again = SyncOf(",'tracks':[],'markers':[{'typ':5,'p':0}]");
    again->Render(out.data(), 2048);
    EXPECT_EQ(heard.size(), 2u) << "a removed listener is not called";
}

TEST(SyncBus, AMutedVoiceReturnsToTheTimeline) {
    GraphFixture f;
    f.first.SetFloat(NameId::ValueFloat, 1.0f);
    auto bus =
        SyncOf(",'tracks':[{'p':0,'l':10,'i':0,'t':5}],'auto':[{'sx':0,'tid':5,'t':0,'m':2}]", f.Linked(), &f.game);
    bus->AddChild(new LevelBus(0, 0, true));
    bus->RefreshValues();
    RenderBlocks(*bus, 5);
    f.first.SetFloat(NameId::ValueFloat, 0.0f);
    bus->RefreshValues();
    std::vector<float> muted = Left(RenderBlocks(*bus, 10));
    EXPECT_EQ(muted[5000], 0.0f);
    ASSERT_EQ(bus->voices.size(), 1u);
    EXPECT_TRUE(bus->voices[0].resync);
    f.first.SetFloat(NameId::ValueFloat, 1.0f);
    bus->RefreshValues();
    const double start = bus->position;
    std::vector<float> left = Left(RenderBlocks(*bus, 1));
    EXPECT_NEAR(left[200], start + 200.0 / kGraphSampleRate, 1e-5);
}

TEST(SyncBus, AutomationReachesTheBusVolumeAndFilters) {
    GraphFixture f;
    struct Case {
        int parameter;
        float value;
        float volume, lpf, pan;
    };
    const Case cases[] = {{0, 0.5f, -6.0206f, 0, 0}, {3, 150.0f, 0, 100, 0}, {1, 0.5f, 0, 0, 0}};
    for (const Case& c : cases) {
        f.first.SetFloat(NameId::ValueFloat, c.value);
        auto bus = SyncOf(",'tracks':[],'auto':[{'sx':0,'tid':-1,'m':2,'t':" + std::to_string(c.parameter) + "}]",
                          f.Linked(), &f.game);
        bus->looping = true;
        bus->RefreshValues();
        std::vector<float> out(64);
        bus->Render(out.data(), 64);
        EXPECT_NEAR(bus->volume, c.volume, 1e-3) << c.parameter;
        EXPECT_EQ(bus->lpf, c.lpf) << c.parameter;
        EXPECT_EQ(bus->pan, c.pan) << c.parameter;
    }
}

TEST(SyncBus, DocumentsReadAndWriteBack) {
    GraphFixture f;
    const std::string text =
        "[{'type':'sync','tracks':[{'p':1.5,'l':4.0,'s':0.25,'i':1,'t':3}],"
        "'markers':[{'bar':4,'beat':3,'len':2.0,'id':5,'bi':7,'n':'Verse `A`','p':8.0,'tar':2,'tem':96,'typ':4,"
        "'sx':0,'v':1,'o':4},{'bar':0,'beat':0,'len':0.0,'id':2,'bi':0,'n':'','p':0.0,'tar':0,'tem':0,'typ':0,"
        "'v':0,'o':0}],'auto':[{'sx':0,'tid':3,'t':0,'m':2,'c':[],'cv':[]}],'volume':-2.0,'pan':0.0,"
        "'pitch':0.0,'hpf':0.0,'lpf':0.0,'loops':2,'looping':true}]";
    auto bus = SyncOf(text.substr(std::string("[{'type':'sync'").size(), text.size() - 17), f.Linked(), &f.game);
    ASSERT_EQ(bus->tracks.size(), 1u);
    ASSERT_EQ(bus->markers.size(), 2u);
    EXPECT_EQ(bus->markers[0].name, "Verse 'A'");
    EXPECT_EQ(bus->markers[0].compareOp, 4);
    EXPECT_TRUE(bus->markers[1].link.IsEmpty());
    EXPECT_EQ(bus->loops, 2);
    std::vector<TLinkKey> linked;
    EXPECT_EQ(BusText(*bus, linked), text);
    ASSERT_EQ(linked.size(), 1u);

    // "o" is read only beside "v"; markers link by "sx" alone.
    auto partial =
        SyncOf(",'tracks':[],'markers':[{'typ':4,'o':3,'sid':" + std::to_string(f.first->GetObjectId()) + "}]",
               f.Linked(), &f.game);
    EXPECT_EQ(partial->markers[0].compareOp, 0);
    EXPECT_TRUE(partial->markers[0].link.IsEmpty());
    // Without "tracks" neither markers nor automation are read.
    EXPECT_TRUE(SyncOf(",'markers':[{'typ':1}],'auto':[{}]")->markers.empty());

    // A copy plays from the start with its own voices.
    bus->Seek(2.0);
    std::unique_ptr<AudioBus> copy(bus->Instantiate());
    auto& fresh = static_cast<SyncBus&>(*copy);
    EXPECT_EQ(fresh.position, 0.0);
    EXPECT_TRUE(fresh.voices.empty());
    EXPECT_EQ(fresh.markers.size(), 2u);
    EXPECT_EQ(fresh.automation.size(), 1u);
    EXPECT_EQ(fresh.loopCount, 0);
}

}  // namespace

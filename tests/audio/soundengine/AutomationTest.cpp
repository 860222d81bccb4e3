/*
 * Checks how linked game values steer a mix bus. ReadJson resolves each link, a refresh fetches
 * the current value, the entry maps it to a parameter, and the mix bus applies it to its own gain
 * or to the gains of its children. A test therefore changes a value, refreshes, renders and only
 * then reads the gains. Writing goes the other way and gathers the linked objects into a list that
 * the text refers to by position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "audio/soundengine/AutomationEntry.h"
#include "audio/soundengine/GraphTestSupport.h"
#include "audio/soundengine/MixBus.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"

using namespace soundengine;

namespace {

// Parse copies strings into the document, so the local text may go. The values live in the
// document's memory, so a caller has to keep it while reading them.
rapidjson::Document ParseJson(const std::string& stored) {
    rapidjson::Document document;
    const std::string text = StoredTextToJson(stored);
    document.Parse(text.c_str());
    return document;
}

// A leaf that renders a constant 1.0 on both channels (of the mix kind: the
// sound kind promises a file bus).
class ConstantBus : public AudioBus {
public:
    ConstantBus() : AudioBus(kBusMix) {}
    // Leaves its gain as the mixing parent set it, to be read back.
    int Render(float* out, int count) override {
        // The count is in single values, two per stereo frame. Returning all of it means that this
        // leaf never ends.
        for (int i = 0; i < count; ++i) out[i] = 1.0f;
        return count;
    }
    void RefreshValues() override {}
};

using graphtest::GraphFixture;

TEST(Automation, MappingsTurnTheValueIntoTheParameter) {
    AutomationEntry entry;
    struct Case {
        int32_t mapping;
        float value;
        float expected;
    };
    // Decibels become a factor, 10^(-6 / 20) = 0.50119. The unknown mapping 9 passes its value
    // through unchanged.
    const Case cases[] = {{kMapDecibels, -6.0f, 0.50119f},     {kMapPlain, 3.5f, 3.5f},
                          {kMapSquareRoot, 16.0f, 4.0f},       {kMapPercentToFactor, 50.0f, 0.5f},
                          {kMapFactorToPercent, 0.25f, 25.0f}, {9, 7.0f, 7.0f}};
    for (const Case& c : cases) {
        entry.mapping = c.mapping;
        entry.value = c.value;
        EXPECT_NEAR(entry.Mapped(), c.expected, 1e-4) << c.mapping;
    }
    // The root of a negative value is handed on as NaN, neither clamped nor replaced by 0.
    entry.mapping = kMapSquareRoot;
    entry.value = -1.0f;
    EXPECT_TRUE(std::isnan(entry.Mapped()));

    entry.mapping = kMapCurve;
    entry.value = 5.0f;
    EXPECT_EQ(entry.Mapped(), 0.0f) << "no curve gives 0";
    // The curve is extended below its first key but held above its last: -5 continues the slope of
    // 0.1 to -0.5, while 20 stays at 1 instead of reaching 2.
    entry.curveKeys = {0.0f, 10.0f};
    entry.curveValues = {0.0f, 1.0f};
    entry.value = -5.0f;
    EXPECT_NEAR(entry.Mapped(), -0.5f, 1e-6);
    entry.value = 20.0f;
    EXPECT_NEAR(entry.Mapped(), 1.0f, 1e-6);
}

TEST(Automation, LinksResolveBySidOrPosition) {
    GraphFixture f;
    f.first.SetFloat(NameId::ValueFloat, 2.5f);
    f.second.SetFloat(NameId::ValueFloat, 7.0f);
    struct Case {
        std::string text;
        float expected;
    };
    const std::string sid = std::to_string(f.second->GetObjectId());
    // A missing 'sx' reads as 0, the first value. A 'sid' is matched by object id and wins over
    // 'sx'. Positions outside the two links and unknown ids leave the link empty, which refreshes
    // to 0.
    const Case cases[] = {{"{}", 2.5f},
                          {"{'sx':1}", 7.0f},
                          {"{'sx':-1}", 0.0f},
                          {"{'sx':2}", 0.0f},
                          {"{'sid':" + sid + ",'sx':0}", 7.0f},
                          {"{'sid':99999}", 0.0f}};
    for (const Case& c : cases) {
        rapidjson::Document document = ParseJson(c.text);
        AutomationEntry entry;
        entry.ReadJson(document, f.Linked(), &f.game);
        entry.Refresh();
        EXPECT_EQ(entry.value, c.expected) << c.text;
        // Missing keys read as 0: the curve, and target 0.
        EXPECT_EQ(entry.mapping, kMapCurve);
        EXPECT_EQ(entry.target, 0);
    }
    rapidjson::Document none = ParseJson("{}");
    AutomationEntry empty;
    empty.ReadJson(none, TObjectList(), &f.game);
    EXPECT_TRUE(empty.link.IsEmpty());
    // Read as an integer, an empty link gives -1 and not 0, so it can be told from a real zero.
    EXPECT_EQ(LinkValueInt(empty.link), -1);
}

TEST(Automation, WritingCollectsEachValueOnce) {
    GraphFixture f;
    // The second value is used by the blend track and by an automation entry, the first value by
    // one entry, and the last entry has no link.
    rapidjson::Document document =
        ParseJson("{'type':'mix','blendtracks':[{'sx':1,'c':[{'id':0,'s':0,'l':1}]}],"
                  "'auto':[{'sx':1,'t':0,'m':2,'tid':-1},{'sx':0,'t':1,'m':2,'tid':-1},{'sx':-1}],'volume':0}");
    MixBus bus;
    bus.ReadJson(document, f.Linked(), &f.game);
    ASSERT_EQ(bus.automation.size(), 3u);
    ASSERT_EQ(bus.blendTracks.size(), 1u);
    std::string text;
    std::vector<TLinkKey> linked;
    AudioBus::ToJsonString(&bus, text, linked);
    // Blend tracks are written before automation, so the second value takes position 0 and the
    // first takes 1. The blend track's 'sx' of 1 therefore comes out as 0.
    ASSERT_EQ(linked.size(), 2u);
    EXPECT_EQ(linked[0], f.second.GetObjectKey());
    EXPECT_EQ(linked[1], f.first.GetObjectKey());
    EXPECT_NE(text.find("'blendtracks':[{'sx':0,'c':[{'id':0,"), std::string::npos) << text;
    EXPECT_NE(text.find("{'sx':-1,'tid':0,'t':0,'m':0,'c':[],'cv':[]}"), std::string::npos) << text;
}

TEST(MixBusFollowsValues, AutomationSetsTheBusGainOncePerRefresh) {
    GraphFixture f;
    rapidjson::Document document = ParseJson("{'type':'mix','blendtracks':[],'auto':[{'sx':0,'tid':-1,'t':0,'m':2}]}");
    MixBus bus;
    bus.ReadJson(document, f.Linked(), &f.game);
    bus.AddChild(new ConstantBus);
    std::vector<float> block(512, 0.0f);
    f.first.SetFloat(NameId::ValueFloat, 0.5f);
    bus.RefreshValues();
    // Two renders follow one refresh: the second must again give 0.5, not 0.25 from applying the
    // factor twice.
    for (int i = 0; i < 2; ++i) {
        std::fill(block.begin(), block.end(), 0.0f);
        bus.Render(block.data(), 512);
    }
    EXPECT_NEAR(bus.volume, -6.0206f, 1e-3);
    EXPECT_NEAR(block[300], 0.5f, 1e-5);
    // A value above the range is clamped to a gain of 2.
    f.first.SetFloat(NameId::ValueFloat, 3.0f);
    // Without this refresh the bus would go on using the earlier 0.5. A gain of 2 is 6.0206 dB.
    bus.RefreshValues();
    bus.Render(block.data(), 512);
    EXPECT_NEAR(bus.volume, 6.0206f, 1e-3);
}

TEST(MixBusFollowsValues, BlendTracksCrossfadeTheirChildren) {
    GraphFixture f;
    // The range turns the value into a position from 0 to 1, so 50 becomes 0.5.
    f.first.SetInt(NameId::ValueRandomMin, 0);
    f.first.SetInt(NameId::ValueRandomMax, 100);
    // Child 0 covers 0 to 0.6 and child 1 covers 0.4 to 1, so they overlap from 0.4 to 0.6. The
    // second track names child 7, which does not exist, and must do no harm.
    rapidjson::Document document =
        ParseJson("{'type':'mix','blendtracks':[{'sx':0,'c':[{'id':0,'s':0,'l':0.6},{'id':1,'s':0.4,'l':0.6}"
                  "]},{'sx':0,'c':[{'id':7,'s':0,'l':1}]}]}");
    MixBus bus;
    bus.ReadJson(document, f.Linked(), &f.game);
    bus.AddChild(new ConstantBus);
    bus.AddChild(new ConstantBus);
    std::vector<float> block(64, 0.0f);
    struct Case {
        float value;
        float first, second;
    };
    // Alone below the overlap, crossfading with square roots inside it,
    // silent outside the entry.
    const Case cases[] = {{20, 1.0f, 0.0f}, {50, 1.0f - std::sqrt(0.5f), std::sqrt(0.5f)}, {80, 0.0f, 1.0f}};
    // At 50 the position is the middle of the overlap: the second child gets sqrt(0.5) = 0.7071
    // and the first the rest, 0.2929.
    for (const Case& c : cases) {
        f.first.SetFloat(NameId::ValueFloat, c.value);
        bus.RefreshValues();
        bus.Render(block.data(), 64);
        EXPECT_NEAR(bus.children[0]->gain, c.first, 1e-5) << c.value;
        EXPECT_NEAR(bus.children[1]->gain, c.second, 1e-5) << c.value;
    }
    // An empty link refreshes to an empty range: every named child falls
    // silent.
    MixBus unlinked;
    // Reads the same document without any linked objects, so both tracks have an empty link.
    unlinked.ReadJson(document, TObjectList(), &f.game);
    unlinked.AddChild(new ConstantBus);
    unlinked.RefreshValues();
    unlinked.Render(block.data(), 64);
    EXPECT_EQ(unlinked.children[0]->gain, 0.0f);
}

}  // namespace

/*
 * Tests the sound graph from document text to rendered samples. Text or game objects are turned
 * into bus trees, whose parameters combine from parent to child, and the buses then render
 * interleaved floats that are checked for length, pitch and level. Sources read generated WAV
 * files through a process-wide file cache keyed by path, so file names matter between tests. The
 * generator factory is process-wide too and must be reset by the test that sets it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "audio/AudioTestSupport.h"
#include "audio/soundengine/GraphTestSupport.h"
#include "audio/soundengine/AudioMixer.h"
#include "audio/soundengine/AudioSourceBus.h"
#include "audio/soundengine/MixBus.h"
#include "audio/soundengine/SoundFileCache.h"
#include "base/FileTestSupport.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/CountedString.h"
#include "data/model/QulObjRef.h"

using namespace soundengine;
using namespace audiotest;

namespace {

std::unique_ptr<AudioBus> Parse(const std::string& stored) { return graphtest::ParseBus(stored); }

// A mono or stereo 16-bit WAV of a sine tone at a given amplitude.
std::string MakeWavTone(const std::string& name, uint32_t rate, uint16_t channels, int frames, double frequency,
                        double amplitude = 8000.0) {
    std::vector<uint8_t> samples;
    for (int i = 0; i < frames; ++i) {
        // At 441 Hz and a rate of 44100 one period is 100 frames, so frame 25 holds the peak of
        // 8000. The amplitude must stay within 32767 to fit the 16 bits.
        const auto value = int16_t(std::lround(amplitude * std::sin(2.0 * M_PI * frequency * i / rate)));
        // All channels get the same sample, low byte first as WAV stores it.
        for (int c = 0; c < channels; ++c) {
            samples.push_back(uint8_t(value & 0xFF));
            samples.push_back(uint8_t((value >> 8) & 0xFF));
        }
    }
    WavFormat format;
    format.rate = rate;
    format.channels = channels;
    const std::string path = FixturePath(name);
    EXPECT_TRUE(WriteBytes(path, BuildWav(format, samples)));
    return path;
}

// Renders blocks of count values until the bus answers short; all values.
std::vector<float> RenderAll(AudioBus& bus, int count = 2048, int maxBlocks = 200) {
    // The block limit is what ends the loop for a bus that never answers short.
    return graphtest::RenderBlocks(bus, maxBlocks, count);
}

// extra goes in after the closing quote of the path, so it must be empty or begin with a comma.
// The text uses single quotes, so an apostrophe in the path has to be written as a backtick.
std::unique_ptr<AudioSourceBus> SourceOf(const std::string& path, const std::string& extra = "") {
    auto bus = Parse("[{'type':'sound','src':'" + path + "'" + extra + "}]");
    EXPECT_TRUE(bus);
    return std::unique_ptr<AudioSourceBus>(static_cast<AudioSourceBus*>(bus.release()));
}

TEST(SoundGraphDocument, CommonKeysFollowTheirPresenceRules) {
    auto source = Parse("[{'type':'sound','volume':-6,'src':'x.ogg'}]");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->type, kBusSound);
    EXPECT_FLOAT_EQ(source->volume, -6.0f);
    EXPECT_EQ(source->pan, 0.0f);
    EXPECT_EQ(source->loops, 0);
    EXPECT_FALSE(source->looping);

    // 'looping' is ignored here because 'loops' is absent, while 'pan' counts because 'volume' is
    // there.
    auto noLoops = Parse("[{'type':'mix','volume':0,'pan':0.5,'looping':true}]");
    ASSERT_TRUE(noLoops);
    EXPECT_FLOAT_EQ(noLoops->pan, 0.5f);
    EXPECT_FALSE(noLoops->looping);

    // Without 'volume' the other common keys are skipped, even when they are present.
    auto noVolume = Parse("[{'type':'mix','pan':0.5,'pitch':3,'loops':4}]");
    ASSERT_TRUE(noVolume);
    EXPECT_EQ(noVolume->pan, 0.0f);
    EXPECT_EQ(noVolume->pitch, 0.0f);
    EXPECT_EQ(noVolume->loops, 0);

    auto full = Parse("[{'type':'mix','volume':-3,'pitch':2,'lpf':10,'hpf':20,'loops':2,'looping':true}]");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->loops, 2);
    EXPECT_TRUE(full->looping);
    EXPECT_FLOAT_EQ(full->hpf, 20.0f);
}

// A loop count past an int's range stays at the nearest end instead of
// wrapping to a count of the other sign.
TEST(SoundGraphDocument, LoopCountsSaturateAndTruncate) {
    // Fractions are cut toward zero, so -2.9 becomes -2, and numbers beyond 32 bits stop at
    // INT32_MAX or INT32_MIN.
    const struct {
        const char* loops;
        int32_t expected;
    } cases[] = {{"2.9", 2},           {"-2.9", -2},
                 {"1e20", INT32_MAX},  {"233333333333333333333", INT32_MAX},
                 {"-1e20", INT32_MIN}, {"2147483647", INT32_MAX}};
    for (const auto& c : cases) {
        // 'volume' has to be in the text, or 'loops' would not be read at all.
        auto bus = Parse(std::string("[{'type':'mix','volume':0,'loops':") + c.loops + "}]");
        ASSERT_TRUE(bus) << c.loops;
        EXPECT_EQ(bus->loops, c.expected) << c.loops;
    }
}

TEST(SoundGraphDocument, TheFirstAcceptedElementMakesTheBus) {
    // An element of unknown type is passed over and the next one tried. An empty list, text cut
    // short and an element without a type give no bus.
    auto bus = Parse("[{'type':'nothing'},{'type':'mix'}]");
    ASSERT_TRUE(bus);
    EXPECT_EQ(bus->type, kBusMix);
    EXPECT_FALSE(Parse("[]"));
    EXPECT_FALSE(Parse("[{'type':"));
    EXPECT_FALSE(Parse("[{'volume':1}]"));
    // Ordinary JSON reads the same.
    EXPECT_TRUE(Parse("[{\"type\":\"gen\"}]"));
}

TEST(SoundGraphDocument, WritingSwapsTheQuotesAndReadsBack) {
    auto bus = SourceOf("qulpath:it`s.ogg", ",'volume':-4.5,'pan':-0.25,'pitch':1,'loops':3,'looping':true");
    ASSERT_TRUE(bus);
    // Reading drops the scheme and turns the backtick back into an apostrophe, which could not
    // stand inside single quotes.
    EXPECT_EQ(bus->src, "it's.ogg");
    std::string text;
    std::vector<TLinkKey> linked;
    AudioBus::ToJsonString(bus.get(), text, linked);
    EXPECT_EQ(text.find('"'), std::string::npos);
    // 'hpf' and 'lpf' are written as 0.0 although the input lacked them, and the scheme and the
    // backtick are back in 'src'.
    EXPECT_EQ(text, "[{'type':'sound','src':'qulpath:it`s.ogg','volume':-4.5,'pan':-0.25,'pitch':1.0,'hpf':0.0,"
                    "'lpf':0.0,'loops':3,'looping':true}]");
    auto again = Parse(text);
    ASSERT_TRUE(again);
    EXPECT_FLOAT_EQ(again->volume, -4.5f);
    EXPECT_FLOAT_EQ(again->pan, -0.25f);
    EXPECT_EQ(again->loops, 3);
    EXPECT_TRUE(again->looping);
    EXPECT_EQ(static_cast<AudioSourceBus*>(again.get())->src, "it's.ogg");

    // A source without the scheme gains it when written.
    auto plain = SourceOf("a.wav");
    AudioBus::ToJsonString(plain.get(), text, linked);
    EXPECT_NE(text.find("'src':'qulpath:a.wav'"), std::string::npos);
}

TEST(SoundGraphDocument, ObjectsGetTheirDefaultAndTheirChildren) {
    TQuillmoranGame game;
    TQulObjRef top, child, broken;
    game.CreateObject(top, eAudioBusses, game.GetGameObject(), NameId::GameAudioContainerLinks, false);
    game.CreateObject(child, eAudioBusses, game.GetGameObject(), NameId::GameAudioContainerLinks, false);
    game.CreateObject(broken, eAudioBusses, game.GetGameObject(), NameId::GameAudioContainerLinks, false);
    // Only the type is set on top, with no settings, so building it has to supply a document.
    top.SetInt(NameId::AudioBusType, kBusMix);
    top.SetName(TCountedString("top"));
    child.SetInt(NameId::AudioBusType, kBusSound);
    child.SetString(NameId::AudioBusSettings, L"[{'type':'sound','volume':-6}]");
    TObjectList children{child};
    top.SetLinkList(NameId::AudioBusLinks, children, false);
    broken.SetString(NameId::AudioBusSettings, L"[{'type'");

    std::unique_ptr<AudioBus> bus(CreateAudioBusFromObject(top));
    ASSERT_TRUE(bus);
    // The default document is not just used but also stored in the object.
    EXPECT_EQ(top.GetString(NameId::AudioBusSettings), L"[{'type':'mix'}]");
    EXPECT_EQ(bus->name, "top");
    EXPECT_EQ(bus->objectId, uint32_t(top->GetObjectId()));
    ASSERT_EQ(bus->children.size(), 1u);
    // Children built from the links point back to the bus that holds them.
    EXPECT_EQ(bus->children[0]->parent, bus.get());
    EXPECT_FLOAT_EQ(bus->children[0]->volume, -6.0f);
    // Settings that do not parse give no bus, whereas missing settings are replaced by the
    // default.
    EXPECT_EQ(CreateAudioBusFromObject(broken), nullptr);
    // Mixers have no default document.
    EXPECT_EQ(std::wstring(DefaultBusDocument(kBusMixer)), L"");
}

// Links that lead back to an object (a damaged or hand-edited game) are
// refused when the tree is built, naming the object, in bus trees and in
// mixer trees alike.
TEST(SoundGraphDocument, LinksBackToAnObjectAreRefused) {
    // Buses and mixers are built by separate functions, so the same circles are run through both.
    for (const uint32_t kind : {uint32_t(kBusMix), uint32_t(kBusMixer)}) {
        SCOPED_TRACE(kind);
        TQuillmoranGame game;
        TQulObjRef top, middle, self;
        for (TQulObjRef* object : {&top, &middle, &self}) {
            game.CreateObject(*object, eAudioBusses, game.GetGameObject(), NameId::GameAudioContainerLinks, false);
            object->SetInt(NameId::AudioBusType, int32_t(kind));
        }
        top.SetName(TCountedString("Top"));
        middle.SetName(TCountedString("Middle"));
        self.SetName(TCountedString("Self"));
        // top -> middle -> top, and self -> self.
        top.SetLinkList(NameId::AudioBusLinks, TObjectList{middle}, false);
        middle.SetLinkList(NameId::AudioBusLinks, TObjectList{top}, false);
        self.SetLinkList(NameId::AudioBusLinks, TObjectList{self}, false);
        LogCapture log;
        if (kind == kBusMix) {
            std::unique_ptr<AudioBus> bus(CreateAudioBusFromObject(top));
            ASSERT_TRUE(bus);
            ASSERT_EQ(bus->children.size(), 1u);
            EXPECT_EQ(bus->children[0]->name, "Middle");
            // Only the link that closes the circle is dropped: Middle is still a child of Top, but
            // has no children itself.
            EXPECT_TRUE(bus->children[0]->children.empty());
            std::unique_ptr<AudioBus> lone(CreateAudioBusFromObject(self));
            ASSERT_TRUE(lone);
            EXPECT_TRUE(lone->children.empty());
        } else {
            std::unique_ptr<AudioMixer> mixer(CreateAudioMixerFromObject(top));
            ASSERT_TRUE(mixer);
            ASSERT_EQ(mixer->children.size(), 1u);
            EXPECT_EQ(mixer->children[0]->name, "Middle");
            EXPECT_TRUE(mixer->children[0]->children.empty());
            std::unique_ptr<AudioMixer> lone(CreateAudioMixerFromObject(self));
            ASSERT_TRUE(lone);
            EXPECT_TRUE(lone->children.empty());
        }
        // The message names the object that is reached a second time, so it says Top although the
        // offending link sits on Middle.
        EXPECT_TRUE(log.Contains("'Top' lead back to it")) << log.Text();
        EXPECT_TRUE(log.Contains("'Self' lead back to it")) << log.Text();
    }
}

TEST(SoundGraphParams, PitchAndFiltersCombineDownTheTree) {
    MixBus parent;
    auto* child = new MixBus;
    parent.AddChild(child);
    parent.pitch = 12.0f;
    parent.lpf = 50.0f;
    // The parent is updated before the child, because the child's update reads the parent's
    // result.
    parent.UpdateParams();
    EXPECT_NEAR(parent.pitchFactor, std::pow(1.059460309435929, 12.0), 1e-6);
    // The step per semitone is a little under the twelfth root of two (about 1.0594631), so twelve
    // steps give about 1.99994 and not quite an octave.
    EXPECT_LT(parent.pitchFactor, 2.0f);
    child->lpf = 20.0f;
    child->UpdateParams();
    // The larger low-pass amount wins and the two are not added: 20 under a parent of 50 gives 50,
    // and 70 gives 70.
    EXPECT_EQ(child->effectiveLpf, 50.0f);
    child->lpf = 70.0f;
    child->UpdateParams();
    EXPECT_EQ(child->effectiveLpf, 70.0f);
    AudioMixer mixer;
    mixer.effectivePitch = -12.0f;
    mixer.eqBlock.values[6] = 2.0f;
    child->mixer = &mixer;
    child->UpdateParams();
    // The factor is that of -12 alone, about 0.5. Had the parent's 12 been added as well, it would
    // be 1.
    EXPECT_NEAR(child->pitchFactor, std::pow(1.059460309435929, -12.0), 1e-6);
    EXPECT_EQ(child->eq.values[6], 2.0f);
}

TEST(SourceBus, A44100MonoWavPassesThroughToBothChannels) {
    const std::string path = MakeWavTone("pass.wav", 44100, 1, 3000, 441.0);
    auto bus = SourceOf(path);
    ASSERT_TRUE(bus->decoder);
    // 1000 values are 500 frames, so the 3000 frames of the file cross several block boundaries.
    std::vector<float> out = RenderAll(*bus, 1000);
    // One input frame per output frame: the samples come out unchanged,
    // across block boundaries too.
    ASSERT_GE(out.size(), 2u * 2900);
    for (int i = 0; i < 2900; ++i) {
        // Samples are scaled by 32767, so the peak of 8000 comes out near 0.244.
        const float expected = float(std::lround(8000.0 * std::sin(2.0 * M_PI * 441.0 * i / 44100))) / 32767.0f;
        ASSERT_NEAR(out[2 * i], expected, 1e-4) << i;
        ASSERT_EQ(out[2 * i], out[2 * i + 1]) << i;
    }
    // At most a few frames may follow the end of the file, so a repeated or padded block would
    // fail here.
    EXPECT_LT(out.size(), 2u * 3010);
}

TEST(SourceBus, DirectMonoRendersHalfTheValues) {
    const std::string path = MakeWavTone("direct.wav", 44100, 1, 4000, 441.0);
    auto bus = SourceOf(path);
    bus->directMono = true;
    std::vector<float> block(2048);
    // The count asked for is still meant as stereo: 2048 values stand for 1024 frames, and mono
    // needs one value for each.
    EXPECT_EQ(bus->Render(block.data(), 2048), 1024);
}

TEST(SourceBus, OtherRatesAreResampledKeepingThePitch) {
    struct Case {
        uint32_t rate;
        double pitch;
        double expectedHz;
    };
    // The file's tone is 500 Hz. Its sample rate must not change that, while -12 semitones halve
    // it to 250 and 12 double it to 1000.
    const Case cases[] = {{22050, 0, 500}, {48000, 0, 500}, {44100, -12, 250}, {44100, 12, 1000}};
    for (const Case& c : cases) {
        const std::string path = MakeWavTone("rate" + std::to_string(c.rate) + ".wav", c.rate, 2, int(c.rate), 500);
        auto bus = SourceOf(path, ",'volume':0,'pitch':" + std::to_string(c.pitch));
        // Ten full blocks give 20480 values, just over the 20000 required next.
        std::vector<float> out = RenderAll(*bus, 2048, 10);
        ASSERT_GE(out.size(), 20000u);
        EXPECT_NEAR(ToneFrequency(out, 0, 10000, 2, 44100), c.expectedHz, c.expectedHz * 0.01) << c.rate;
        EXPECT_NEAR(ToneFrequency(out, 1, 10000, 2, 44100), c.expectedHz, c.expectedHz * 0.01) << c.rate;
    }
}

// A file renders exactly its length at 44100 Hz, in every layout and at
// every rate: the last block keeps all its frames, and a long 48 kHz file
// comes out neither short nor long.
TEST(SourceBus, RendersTheFileLengthAtTheGraphRate) {
    struct Case {
        uint32_t rate;
        uint16_t channels;
        bool directMono;
        int frames;
        int pitch = 0;  // semitones; +24 steps over three of every four frames
    };
    // For example, 3001 frames at 22050 Hz should give 6002, 480000 at 48000 Hz give 441000, and
    // 40000 at 44100 Hz raised by 24 semitones give 10000.
    const Case cases[] = {{44100, 1, false, 5000}, {44100, 1, true, 5000},       {44100, 2, false, 5000},
                          {22050, 1, false, 3001}, {48000, 2, false, 480000},    {48000, 1, false, 480000},
                          {48000, 1, true, 96000}, {44100, 2, false, 40000, 24}, {48000, 1, true, 40000, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels, direct " << c.directMono
                                        << ", pitch " << c.pitch);
        // The name carries the rate, channels and length because the file cache goes by path and
        // may keep a file that is no longer used. Two different files under one name could be
        // mixed up.
        const std::string name =
            "length" + std::to_string(c.rate) + "-" + std::to_string(c.channels) + "-" + std::to_string(c.frames);
        auto bus = SourceOf(MakeWavTone(name + ".wav", c.rate, c.channels, c.frames, 441.0),
                            ",'volume':0,'pitch':" + std::to_string(c.pitch));
        // Must be set before the first render, since it decides how many values a block returns.
        bus->directMono = c.directMono;
        // A full block is 1024 frames: 2048 values, or 1024 when mono.
        const int values = c.directMono ? 1 : 2;
        std::vector<float> block(2048);
        int64_t frames = 0;
        // n starts as a full block so that the loop is entered, and the first short or empty block
        // ends it. 5000 frames come as four blocks of 1024 and one of 904.
        for (int n = 1024 * values; n == 1024 * values;) {
            n = bus->Render(block.data(), 2048);
            frames += n / values;
        }
        EXPECT_NEAR(double(frames), std::ceil(double(c.frames) * 44100.0 / c.rate / std::exp2(c.pitch / 12.0)), 1.0);
    }
}

TEST(SourceBus, LoopsPlayTheFileLoopsPlusOneTimes) {
    const std::string path = MakeWavTone("loop.wav", 44100, 2, 5000, 441.0);
    auto bus = SourceOf(path, ",'volume':0,'loops':2,'looping':true");
    std::vector<float> out = RenderAll(*bus);
    // 'loops':2 means two repeats after the first pass, so 3 x 5000 frames, or 30000 values.
    EXPECT_NEAR(double(out.size()), 2.0 * 15000, 8.0);
    EXPECT_EQ(bus->loopCount, 2);

    // A count of 0 together with 'looping' repeats without end, so all 40 blocks come back full.
    // Without 'looping' the file plays once.
    auto endless = SourceOf(path, ",'volume':0,'loops':0,'looping':true");
    EXPECT_EQ(RenderAll(*endless, 2048, 40).size(), 40u * 2048);

    auto once = SourceOf(path);
    EXPECT_NEAR(double(RenderAll(*once).size()), 2.0 * 5000, 8.0);
}

TEST(SourceBus, TheLowPassAmountDampsHighTones) {
    const std::string path = MakeWavTone("bright.wav", 44100, 2, 20000, 5000.0);
    auto plain = SourceOf(path);
    auto damped = SourceOf(path, ",'volume':0,'lpf':100");
    std::vector<float> a = RenderAll(*plain, 2048, 5);
    std::vector<float> b = RenderAll(*damped, 2048, 5);
    // The first 4000 values are left out, so the start of the sound does not enter the measure.
    const double ra = Rms(a, 4000, 4000, 1);
    const double rb = Rms(b, 4000, 4000, 1);
    // Makes sure the undamped tone is really audible (about 0.17 is expected); otherwise the ratio
    // below would mean nothing.
    EXPECT_GT(ra, 0.1);
    EXPECT_LT(rb, ra * 0.05);
}

TEST(SourceBus, OggAndOpusFilesRenderAt44100Stereo) {
    REQUIRE_TOOL("sox");
    REQUIRE_TOOL("oggenc");
    REQUIRE_TOOL("opusenc");
    const std::string wav = FixturePath("tone48k.wav");
    // One second of a 440 Hz stereo sine at half volume. Its 48 kHz rate means the output has to
    // be resampled to 44100 Hz.
    ASSERT_EQ(
        RunTool({"sox", "-n", "-r", "48000", "-c", "2", "-b", "16", wav, "synth", "1", "sine", "440", "vol", "0.5"}),
        0);
    const std::string ogg = FixturePath("tone.ogg");
    const std::string opus = FixturePath("tone.opus");
    ASSERT_EQ(RunTool({"oggenc", "-Q", "-o", ogg, wav}), 0);
    ASSERT_EQ(RunTool({"opusenc", "--quiet", wav, opus}), 0);
    for (const std::string& path : {ogg, opus}) {
        auto bus = SourceOf(path);
        ASSERT_TRUE(bus->decoder) << path;
        std::vector<float> out = RenderAll(*bus);
        // One second is 44100 frames; 2000 frames either way are allowed.
        EXPECT_NEAR(double(out.size()), 2.0 * 44100, 2.0 * 2000) << path;
        EXPECT_NEAR(ToneFrequency(out, 10000, 40000, 2, 44100), 440.0, 5.0) << path;
        // A sine of amplitude 0.5 has an RMS of about 0.35, so 0.2 leaves room for coding losses
        // and still rules out near silence.
        EXPECT_GT(Rms(out, 10000, 40000, 1), 0.2) << path;
    }
}

TEST(SourceBus, MissingFilesRenderNothingAndClonesSayWhy) {
    auto bus = SourceOf(FixturePath("absent.ogg"));
    // The bus itself is still built when its file is absent. Having no decoder, it renders 0
    // values, which reads as ended, and its clone does the same.
    EXPECT_EQ(bus->decoder, nullptr);
    std::vector<float> block(64);
    EXPECT_EQ(bus->Render(block.data(), 64), 0);
    std::unique_ptr<AudioBus> clone(bus->Instantiate());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->Render(block.data(), 64), 0);
}

TEST(SourceBus, ClonesShareTheFileAndDecodeOnTheirOwn) {
    const std::string path = MakeWavTone("shared.wav", 44100, 2, 3000, 441.0);
    auto bus = SourceOf(path, ",'volume':-6,'loops':1,'looping':true");
    std::unique_ptr<AudioBus> clone(bus->Instantiate());
    auto* copy = static_cast<AudioSourceBus*>(clone.get());
    EXPECT_EQ(copy->file, bus->file);
    EXPECT_NE(copy->decoder, bus->decoder);
    // One reference is held by the definition and one by the clone. No other test here uses this
    // file name, so nothing else adds to the count.
    EXPECT_EQ(SoundFileCache::Get().GetCount(path), 2);
    EXPECT_FLOAT_EQ(copy->volume, -6.0f);
    std::vector<float> block(512);
    bus->Render(block.data(), 512);
    // The definition has already given 512 values. The clone still plays from the beginning, so it
    // yields exactly that much more, which shows that the two positions are independent.
    EXPECT_EQ(RenderAll(*copy).size(), RenderAll(*bus).size() + 512);
    clone.reset();
    // Destroying the clone gives back its own reference and leaves the definition's.
    EXPECT_EQ(SoundFileCache::Get().GetCount(path), 1);
}

struct StubGenerator : GeneratorSource {
    int calls = 0;
    void FillBuffer(float* buffer, int count) override {
        ++calls;
        // count is in values, not frames: even indices are the left channel and odd ones the
        // right.
        for (int i = 0; i < count; ++i) buffer[i] = (i & 1) ? -0.25f : 0.5f;
    }
};

TEST(GeneratorBus, RendersWhatTheScriptWrites) {
    std::vector<std::string> asked;
    // The lambda refers to the local list asked, so the factory must be removed before this test
    // returns.
    SetGeneratorSourceFactory([&asked](const std::string& name) -> std::shared_ptr<GeneratorSource> {
        asked.push_back(name);
        if (name != "makeTone") return nullptr;
        return std::make_shared<StubGenerator>();
    });
    auto bus = Parse("[{'type':'gen','src':'makeTone'}]");
    ASSERT_TRUE(bus);
    EXPECT_TRUE(bus->ContainsGenerator());
    std::vector<float> block(2048);
    ASSERT_EQ(bus->Render(block.data(), 2048), 2048);
    EXPECT_FLOAT_EQ(block[1000], 0.5f);
    EXPECT_FLOAT_EQ(block[1001], -0.25f);
    std::unique_ptr<AudioBus> clone(bus->Instantiate());
    // The name is asked for once by the definition and once by the clone, so each gets a source of
    // its own.
    EXPECT_EQ(asked, (std::vector<std::string>{"makeTone", "makeTone"}));
    EXPECT_NE(static_cast<GeneratorBus*>(clone.get())->source, static_cast<GeneratorBus*>(bus.get())->source);

    auto missing = Parse("[{'type':'gen','src':'nothing'}]");
    // A null source leaves a bus that renders nothing.
    EXPECT_EQ(missing->Render(block.data(), 2048), 0);
    SetGeneratorSourceFactory(nullptr);
}

TEST(MixBus, AddsItsChildrenWithGainAndPan) {
    const std::string path = MakeWavTone("mix.wav", 44100, 1, 20000, 441.0);
    MixBus mix;
    // Panned fully left, this child adds nothing to the right channel; the other is centred and
    // reaches both sides at -6 dB, a gain of 10^(-6/20) = 0.5012.
    auto left = SourceOf(path, ",'volume':0,'pan':-1");
    auto right = SourceOf(path, ",'volume':-6");
    // release() hands the sources over to the mix, which owns them from here on.
    mix.AddChild(left.release());
    mix.AddChild(right.release());
    std::vector<float> block(2048);
    for (int b = 0; b < 3; ++b) {
        // Cleared before each render so that nothing of the previous block can count in the
        // levels. Only the third block is measured.
        std::fill(block.begin(), block.end(), 0.0f);
        EXPECT_EQ(mix.Render(block.data(), 2048), 2048);
    }
    // A step of 2 picks one channel out of the interleaved block: offset 0 is left and offset 1 is
    // right.
    const double l = Rms(block, 0, 1024, 2);
    const double r = Rms(block, 1, 1024, 2);
    // Left: the first child at full gain plus the second at half; right:
    // only the second.
    EXPECT_NEAR(r, 0.5012 * 8000.0 / 32767.0 / std::sqrt(2.0), 0.01);
    // A sine's RMS is its peak over the square root of 2, here 0.173 at full gain, so about 0.259
    // is expected on the left and 0.087 on the right. The two tones add directly because both play
    // the same file in step.
    EXPECT_NEAR(l, 1.5012 * 8000.0 / 32767.0 / std::sqrt(2.0), 0.02);
}

}  // namespace

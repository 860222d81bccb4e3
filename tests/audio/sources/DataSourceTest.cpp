/*
 * Feeds sound files held in memory to the data sources and compares the 16-bit samples they return
 * with known values or with the output of command line tools. Open wraps the bytes and the source
 * that the factory picks for them into a Decoder, which tests false when the bytes were refused.
 * DecodeAll then reads that source to its end. Fixtures are either built byte by byte or made by
 * sox and encoded by another tool, and tests that need a tool name it first with REQUIRE_TOOL.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "audio/AudioTestSupport.h"
#include "audio/sources/AudioDataSource.h"
#include "base/FileTestSupport.h"

using namespace audiotest;
using soundengine::AudioDataSource;
using soundengine::CreateAudioDataSource;

namespace {

// Every sample the source gives, read in pieces of an odd size to cross
// frame and packet borders.
std::vector<int16_t> DecodeAll(AudioDataSource& source, int piece = 3998) {
    std::vector<int16_t> samples;
    std::vector<uint8_t> buffer(piece);
    for (;;) {
        // Read counts bytes. The default 3998 bytes are 1999 samples, an odd number, so a stereo
        // frame does not fit a whole number of times.
        int got = source.Read(buffer.data(), piece);
        // A negative result is a decoder error: it fails the test here, and the break below still
        // ends the loop with the samples gathered so far.
        EXPECT_GE(got, 0);
        if (got <= 0) break;
        size_t old = samples.size();
        samples.resize(old + got / 2);
        std::memcpy(samples.data() + old, buffer.data(), got / 2 * 2);
    }
    return samples;
}

// A data source with the bytes it reads (the sound-file cache keeps them
// alive in the engine).
class Decoder {
public:
    explicit Decoder(std::vector<uint8_t> bytes) : fBytes(std::move(bytes)) {
        // Uses the member and not the parameter, which is empty after the move. The source gets a
        // pointer into fBytes, so the vector must not be changed from here on.
        fSource.reset(CreateAudioDataSource(fBytes.data(), int64_t(fBytes.size())));
    }
    AudioDataSource* operator->() const { return fSource.get(); }
    AudioDataSource& operator*() const { return *fSource; }
    AudioDataSource* get() const { return fSource.get(); }
    explicit operator bool() const { return fSource != nullptr; }

private:
    // Declared before fSource so that it is destroyed after it: the source may still look at its
    // bytes while it closes.
    std::vector<uint8_t> fBytes;
    std::unique_ptr<AudioDataSource> fSource;
};

Decoder Open(std::vector<uint8_t> bytes) { return Decoder(std::move(bytes)); }

// A sox-made tone: "sox -n -r rate -c channels <options> file synth seconds sine 440".
std::string MakeTone(const std::string& name, int rate, int channels, std::vector<std::string> options,
                     double seconds = 0.5) {
    std::string path = FixturePath(name);
    // With -n sox takes no input file. The rate, channels and options stand before the output
    // path, so they describe the file that is written.
    std::vector<std::string> args = {"sox", "-n", "-r", std::to_string(rate), "-c", std::to_string(channels)};
    args.insert(args.end(), options.begin(), options.end());
    // A volume of 0.5 gives a sine with a peak of half the full scale, hence the RMS of 0.5 /
    // sqrt(2), about 0.354, that tests look for.
    std::vector<std::string> tail = {path, "synth", std::to_string(seconds), "sine", "440", "vol", "0.5"};
    args.insert(args.end(), tail.begin(), tail.end());
    EXPECT_EQ(RunTool(args), 0) << "sox failed for " << name;
    return path;
}

std::vector<int16_t> ReadRaw16(const std::string& path) {
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    // A trailing odd byte is dropped, and a file that could not be read gives no samples. The
    // bytes are taken in the host's order.
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

}  // namespace

TEST(WaveSource, ConvertsEachSampleWidth) {
    struct Case {
        uint16_t tag, bits, subFormat;
        std::vector<uint8_t> bytes;
        std::vector<int16_t> expected;
    };
    // Floats are scaled by 32767 and truncated: 0.5 gives 16383.5 and so 16383, and -1 gives
    // -32767. Values out of range clip to 32767 or -32768, and NaN becomes 0.
    float half = 0.5f, minusOne = -1.0f, big = 4.0f, nan = std::nanf("");
    auto floatBytes = [](std::initializer_list<float> values) {
        std::vector<uint8_t> out;
        for (float v : values) {
            uint8_t b[4];
            std::memcpy(b, &v, 4);
            out.insert(out.end(), b, b + 4);
        }
        return out;
    };
    // Eight-bit samples are unsigned around 128, so 255 becomes (255 - 128) * 256 = 32512. Wider
    // integers keep their top 16 bits: the 24-bit bytes 56 34 12 are 0x123456 and give 0x1234,
    // while a 24-bit value of 1 gives 0. Each row holds three stereo frames.
    const Case cases[] = {
        {1, 8, 1, {0, 128, 255, 0, 128, 255}, {-32768, 0, 32512, -32768, 0, 32512}},
        {1, 16, 1, {0x34, 0x12, 0xFF, 0xFF, 0x00, 0x80, 0, 0, 1, 0, 2, 0}, {0x1234, -1, -32768, 0, 1, 2}},
        {1,
         24,
         1,
         {0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 1, 0, 0},
         {0x1234, -1, -32768, 0, 0, 0}},
        {1,
         32,
         1,
         {0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0},
         {0x1234, -32768, 0, 0, 0, 1}},
        {3, 32, 1, floatBytes({half, minusOne, big, -big, nan, 0.0f}), {16383, -32767, 32767, -32768, 0, 0}},
        // The extensible form says float in its sub-format, not in its tag.
        {0xFFFE, 32, 3, floatBytes({half, minusOne, big, -big, nan, 0.0f}), {16383, -32767, 32767, -32768, 0, 0}},
        {0xFFFE, 16, 1, {0x34, 0x12, 0xFF, 0xFF, 0x00, 0x80, 0, 0, 1, 0, 2, 0}, {0x1234, -1, -32768, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tag " << c.tag << " bits " << c.bits);
        WavFormat format;
        format.tag = c.tag;
        format.bits = c.bits;
        format.subFormat = c.subFormat;
        format.channels = 2;
        auto source = Open(BuildWav(format, c.bytes));
        ASSERT_TRUE(source);
        EXPECT_EQ(source->channels, 2);
        EXPECT_EQ(source->sampleRate, 48000);
        // This is the width stored in the file; what Read hands out is 16-bit whatever the value
        // here.
        EXPECT_EQ(source->bytesPerSample, c.bits / 8);
        // Four bytes are one decoded stereo frame, so the source has to keep its place between
        // reads whose input size differs from their output size.
        EXPECT_EQ(DecodeAll(*source, 4), c.expected);
        // The float merely lends its four bytes as a buffer. The cases copied its value when they
        // were built.
        EXPECT_EQ(source->Read(reinterpret_cast<uint8_t*>(&half), 4), 0) << "a read at the end gives 0";
    }
}

TEST(WaveSource, WalksListChunksAndChecksSizes) {
    std::vector<uint8_t> samples = {1, 0, 2, 0, 3, 0, 4, 0};
    WavFormat format;
    format.extraBefore = Chunk("LIST", std::vector<uint8_t>(11, 'x'));
    format.extraBetween = Chunk("LIST", std::vector<uint8_t>(6, 'y'));
    auto source = Open(BuildWav(format, samples));
    ASSERT_TRUE(source);
    EXPECT_EQ(DecodeAll(*source), (std::vector<int16_t>{1, 2, 3, 4}));
    EXPECT_EQ(source->formatCode, 0x1101);

    // A data chunk that claims more than the file holds reads only what is there.
    format.declaredDataSize = 1 << 30;
    auto longer = Open(BuildWav(format, samples));
    ASSERT_TRUE(longer);
    // The declared gigabyte is cut down to the 8 bytes that follow the chunk header.
    EXPECT_EQ(longer->size, 8);
    EXPECT_EQ(DecodeAll(*longer), (std::vector<int16_t>{1, 2, 3, 4}));

    // Without a data chunk the file does not open.
    std::vector<uint8_t> noData = BuildWav(WavFormat(), samples);
    // The data chunk's id lies at byte 36: 12 bytes of RIFF header, 8 of chunk header and 16 of
    // fmt fields come before it.
    std::memcpy(noData.data() + 36, "junk", 4);
    EXPECT_FALSE(Open(noData));
}

// Odd-sized chunks are followed by a pad byte; sox judges what the samples are.
TEST(WaveSource, SkipsThePadByteAfterOddChunks) {
    REQUIRE_TOOL("sox");
    std::vector<uint8_t> samples;
    for (int16_t v : {100, -200, 300, -400, 500, -600}) {
        // WAV samples are little-endian, low byte first. The mask keeps the low eight bits of
        // negative values too.
        samples.push_back(uint8_t(v & 0xFF));
        samples.push_back(uint8_t((v >> 8) & 0xFF));
    }
    std::vector<uint8_t> odd = Chunk("LIST", {'I', 'N', 'F'});
    // The chunk's declared size stays 3 and does not count this byte. A reader that steps by the
    // size alone would look for the next id one byte too early.
    odd.push_back(0);
    struct Case {
        const char* name;
        bool before;
    };
    for (const Case& c : {Case{"pad-before.wav", true}, Case{"pad-between.wav", false}}) {
        SCOPED_TRACE(c.name);
        WavFormat format;
        format.channels = 2;
        (c.before ? format.extraBefore : format.extraBetween) = odd;
        const std::string path = FixturePath(c.name);
        ASSERT_TRUE(WriteBytes(path, BuildWav(format, samples)));
        const std::string raw = path + ".raw";
        // Raw output has no header, so the file holds just the samples as a second, independent
        // parser found them.
        ASSERT_EQ(RunTool({"sox", path, "-t", "raw", raw}), 0);
        auto source = Open(ReadFileBytes(path));
        ASSERT_TRUE(source);
        EXPECT_EQ(source->channels, 2);
        EXPECT_EQ(DecodeAll(*source), ReadRaw16(raw));
    }
}

TEST(WaveSource, RefusesBrokenFilesWithMessages) {
    std::vector<uint8_t> samples(64, 0);
    std::vector<uint8_t> good = BuildWav(WavFormat(), samples);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;  // null: refused without a message
    };
    std::vector<uint8_t> notWave = good;
    // Byte 8 holds the form type, after the RIFF id and the size, so the file still begins as a
    // RIFF file.
    std::memcpy(notWave.data() + 8, "AVI ", 4);
    WavFormat zeroChannels;
    zeroChannels.channels = 0;
    WavFormat zeroRate;
    zeroRate.rate = 0;
    WavFormat hugeRate;  // above the signed range: the message shows it as stored
    hugeRate.rate = 0x80000001u;
    WavFormat zeroBits;
    // Four bits divided by 8 give a sample width of zero bytes in integer arithmetic, hence the
    // case's name.
    zeroBits.bits = 4;
    std::vector<uint8_t> fmtTooShort = good;
    fmtTooShort[16] = 8;  // fmt chunk of 8 bytes: the walk then misses the fields
    // The cuts fall at chosen places in the 44-byte header: byte 30 lies within the fmt fields at
    // 20 to 35, and byte 40 between the id of the data chunk and its size.
    const Case cases[] = {
        {"short", std::vector<uint8_t>(good.begin(), good.begin() + 29), nullptr},
        {"cut in fmt", std::vector<uint8_t>(good.begin(), good.begin() + 30), nullptr},
        {"cut before data", std::vector<uint8_t>(good.begin(), good.begin() + 40), nullptr},
        {"not a wave", notWave, "RIFF file but not a wave file"},
        {"zero channels", BuildWav(zeroChannels, samples), "0 channels"},
        {"zero rate", BuildWav(zeroRate, samples), "0 Hz"},
        {"rate beyond the signed range", BuildWav(hugeRate, samples), "with 1 channels, 2147483649 Hz"},
        {"zero-width samples", BuildWav(zeroBits, samples), "4 bits"},
        {"short fmt", fmtTooShort, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so that a message logged by an earlier one cannot satisfy
        // the check.
        LogCapture log;
        EXPECT_FALSE(Open(c.bytes));
        if (c.message) {
            EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        }
    }
    LogCapture log;
    // Calls the wave reader directly, because the factory chooses by the first bytes and these no
    // longer say RIFF.
    soundengine::AudioDataSourceWave wave;
    std::vector<uint8_t> notRiff = good;
    std::memcpy(notRiff.data(), "RIFX", 4);
    EXPECT_FALSE(wave.Open(notRiff.data(), int64_t(notRiff.size())));
    EXPECT_TRUE(log.Contains("Error: not a RIFF file"));
}

TEST(WaveSource, SeekPositionDurationAndInfo) {
    std::vector<uint8_t> samples(48000 * 2 * 2, 0);  // one second of 16-bit stereo
    WavFormat format;
    format.channels = 2;
    auto source = Open(BuildWav(format, samples));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->GetDurationMs(), 1000);
    EXPECT_EQ(source->SeekMs(250), 0);
    // The position is in bytes: 250 ms are 12000 frames of 4 bytes, so 48000.
    EXPECT_EQ(source->position, 48000 / 4 * 4);
    EXPECT_EQ(source->GetPositionMs(), 250);
    // Seeks outside the sound are clamped: before the start means 0, and past the end leaves
    // nothing to read.
    source->SeekMs(-5);
    EXPECT_EQ(source->position, 0);
    source->SeekMs(5000);
    EXPECT_EQ(DecodeAll(*source).size(), 0u);
    // The bit rate follows from the format: 48000 Hz * 16 bits * 2 channels = 1536000 bits per
    // second.
    EXPECT_EQ(source->GetInfo(), "WAV 16-Bit Signed 48000Hz Channels:2 1.00s 1536kb/s");
}

TEST(WaveSource, DecodesSoxFilesOfEveryVariant) {
    REQUIRE_TOOL("sox");
    struct Case {
        const char* name;
        std::vector<std::string> options;
        int channels;
        int tolerance;  // sox rounds where the reader truncates
    };
    const Case cases[] = {
        {"u8.wav", {"-b", "8", "-e", "unsigned-integer"}, 1, 0},
        {"s16.wav", {"-b", "16", "-e", "signed-integer"}, 2, 0},
        {"s24.wav", {"-b", "24", "-e", "signed-integer"}, 2, 1},
        {"s32.wav", {"-b", "32", "-e", "signed-integer"}, 1, 1},
        {"f32.wav", {"-b", "32", "-e", "floating-point"}, 2, 2},
        {"s16x6.wav", {"-b", "16", "-e", "signed-integer"}, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = MakeTone(c.name, 44100, c.channels, c.options);
        std::string raw = path + ".raw";
        // The option -D turns dithering off; its noise would otherwise change the samples when sox
        // reduces wider ones to 16 bits.
        ASSERT_EQ(RunTool({"sox", "-D", path, "-b", "16", "-e", "signed-integer", "-t", "raw", raw}), 0);
        std::vector<int16_t> expected = ReadRaw16(raw);
        auto source = Open(ReadFileBytes(path));
        ASSERT_TRUE(source);
        EXPECT_EQ(source->channels, c.channels);
        EXPECT_EQ(source->sampleRate, 44100);
        EXPECT_EQ(source->GetDurationMs(), 500);
        // Six channels have no format code and give 0, yet the file opens and decodes like the
        // others.
        EXPECT_EQ(source->formatCode, c.channels == 6 ? 0 : c.channels == 1 ? 0x1101 : 0x1103);
        std::vector<int16_t> got = DecodeAll(*source);
        ASSERT_EQ(got.size(), expected.size());
        int worst = 0;
        // The subtraction is done in int, so samples of opposite sign cannot overflow 16 bits.
        for (size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::abs(got[i] - expected[i]));
        EXPECT_LE(worst, c.tolerance);
        std::vector<float> f = ToFloat(got);
        EXPECT_NEAR(Rms(f, 0, f.size() / c.channels, c.channels), 0.5 / std::sqrt(2.0), 0.01);
    }
}

TEST(OggSources, VorbisMatchesOggdecOnRealSounds) {
    REQUIRE_TOOL("oggdec");
    const char* names[] = {"bell.oga", "audio-test-signal.oga", "complete.oga"};
    int tested = 0;
    for (const char* name : names) {
        std::string path = std::string("/usr/share/sounds/freedesktop/stereo/") + name;
        std::vector<uint8_t> bytes = ReadFileBytes(path);
        // ReadFileBytes gives nothing for a sound that is not installed. The test is skipped only
        // if none of the three is there.
        if (bytes.empty()) continue;
        SCOPED_TRACE(name);
        std::string raw = FixturePath(std::string(name) + ".raw");
        // Asks oggdec for headerless, signed, little-endian 16-bit samples, the layout that
        // ReadRaw16 reads, so the comparison below can be exact.
        ASSERT_EQ(RunTool({"oggdec", "-Q", "-R", "-b", "16", "-e", "0", "-s", "1", "-o", raw, path}), 0);
        auto source = Open(bytes);
        ASSERT_TRUE(source);
        EXPECT_NE(dynamic_cast<soundengine::AudioDataSourceOggVorbis*>(source.get()), nullptr);
        EXPECT_EQ(source->formatCode, source->channels == 1 ? 0x1101 : 0x1103);
        EXPECT_EQ(DecodeAll(*source), ReadRaw16(raw));
        // Searching backwards from position 0 can match only at the start, so this tests the
        // prefix and leaves the rest of the text open.
        EXPECT_EQ(source->GetInfo().rfind("OGG Vorbis V0 ", 0), 0u) << source->GetInfo();
        ++tested;
    }
    if (tested == 0) GTEST_SKIP() << "sound-theme-freedesktop is not installed";
}

TEST(OggSources, VorbisChannelCountsAndSeek) {
    REQUIRE_TOOL("sox");
    REQUIRE_TOOL("oggenc");
    for (int channels : {1, 2, 5, 6}) {
        SCOPED_TRACE(channels);
        std::string wav = MakeTone("v" + std::to_string(channels) + ".wav", 48000, channels, {"-b", "16"}, 1.0);
        std::string ogg = wav + ".ogg";
        ASSERT_EQ(RunTool({"oggenc", "-Q", "-o", ogg, wav}), 0);
        LogCapture log;
        auto source = Open(ReadFileBytes(ogg));
        // Five channels are refused although six are accepted: the supported counts are not a
        // simple upper limit.
        if (channels == 5) {
            EXPECT_FALSE(source);
            EXPECT_TRUE(log.Contains("File contained more channels than we support (5).")) << log.Text();
            continue;
        }
        ASSERT_TRUE(source);
        EXPECT_EQ(source->formatCode, channels == 6 ? 0 : channels == 1 ? 0x1101 : 0x1103);
        EXPECT_EQ(source->GetDurationMs(), 1000);
        source->SeekMs(600);
        EXPECT_EQ(source->GetPositionMs(), 600);
        std::vector<float> rest = ToFloat(DecodeAll(*source));
        // Samples are interleaved, so dividing by channels and rate gives seconds. After a seek to
        // 600 ms of a 1 s tone 0.4 s remain, within 96 frames.
        EXPECT_NEAR(double(rest.size()) / channels / 48000, 0.4, 0.002);
        EXPECT_NEAR(ToneFrequency(rest, 0, rest.size() / channels, channels, 48000), 440, 2);
    }
}

TEST(OggSources, OpusDecodesAndCountsIn48kHz) {
    REQUIRE_TOOL("sox");
    REQUIRE_TOOL("opusenc");
    std::string wav = MakeTone("o.wav", 44100, 2, {"-b", "16"}, 1.0);
    std::string opus = wav + ".opus";
    ASSERT_EQ(RunTool({"opusenc", "--quiet", "--bitrate", "128", wav, opus}), 0);
    std::vector<uint8_t> bytes = ReadFileBytes(opus);
    auto source = Open(bytes);
    ASSERT_TRUE(source);
    EXPECT_NE(dynamic_cast<soundengine::AudioDataSourceOggOpus*>(source.get()), nullptr);
    EXPECT_EQ(source->sampleRate, 48000);
    EXPECT_EQ(source->channels, 2);
    EXPECT_EQ(source->formatCode, 0x1103);
    // The 44.1 kHz input still counts in 48 kHz samples.
    EXPECT_EQ(source->GetDurationMs(), 1000);
    std::vector<float> all = ToFloat(DecodeAll(*source));
    EXPECT_NEAR(double(all.size()) / 2 / 48000, 1.0, 0.002);
    // Measuring from 4800 on leaves out the start of the tone, where a lossy codec is least exact.
    EXPECT_NEAR(Rms(all, 4800, 38400, 2), 0.5 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(ToneFrequency(all, 4800, 38400, 2, 48000), 440, 2);
    source->SeekMs(500);
    EXPECT_EQ(source->GetPositionMs(), 500);
    EXPECT_EQ(source->GetInfo().rfind("OGG Opus 48000Hz 2 Channels 1.00s Bitrate: ", 0), 0u) << source->GetInfo();

    // A 3-channel Opus stream is refused; a truncated one fails to open.
    std::string wav3 = MakeTone("o3.wav", 48000, 3, {"-b", "16"}, 0.2);
    ASSERT_EQ(RunTool({"opusenc", "--quiet", wav3, wav3 + ".opus"}), 0);
    LogCapture log;
    EXPECT_FALSE(Open(ReadFileBytes(wav3 + ".opus")));
    EXPECT_TRUE(log.Contains("File contained more channels than we support (3).")) << log.Text();
    // In an Ogg Opus file the first page has a 28-byte header followed by a 19-byte OpusHead
    // packet. Forty bytes keep the name that marks the stream as Opus but cut its header short.
    EXPECT_FALSE(Open(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40)));
    EXPECT_TRUE(log.Contains("Ogg/Opus failed"));
}

TEST(OggSources, AVorbisLinkChainedToAnOpusLinkFailsCleanly) {
    // vorbisfile refuses the chain and loses a few bytes of its own doing
    // so (tools/sanitizers/lsan.inc); the reader frees all that is its own.
    REQUIRE_TOOL("sox");
    REQUIRE_TOOL("oggenc");
    REQUIRE_TOOL("opusenc");
    std::string wav = MakeTone("chain.wav", 48000, 1, {"-b", "16"}, 0.3);
    ASSERT_EQ(RunTool({"oggenc", "-Q", "-o", wav + ".ogg", wav}), 0);
    ASSERT_EQ(RunTool({"opusenc", "--quiet", wav, wav + ".opus"}), 0);
    std::vector<uint8_t> chained = ReadFileBytes(wav + ".ogg");
    const std::vector<uint8_t> opus = ReadFileBytes(wav + ".opus");
    ASSERT_FALSE(chained.empty());
    ASSERT_FALSE(opus.empty());
    // Ogg allows streams to follow one another in a file, so plain concatenation makes a formally
    // chained file whose second link has another codec.
    chained.insert(chained.end(), opus.begin(), opus.end());
    LogCapture log;
    soundengine::AudioDataSourceOggVorbis vorbis;
    EXPECT_FALSE(vorbis.Open(chained.data(), int64_t(chained.size())));
    EXPECT_TRUE(log.Contains("Ogg/Vorbis failed")) << log.Text();
    std::vector<uint8_t> out(64);
    // After a failed Open the object stays usable to this extent: Read reports the end and touches
    // no decoder. Leaving the test then destroys it in that state.
    EXPECT_EQ(vorbis.Read(out.data(), int(out.size())), 0);
}

TEST(FFmpegSource, DecodesMp3FromMemory) {
    REQUIRE_TOOL("sox");
    REQUIRE_TOOL("ffmpeg");
    for (int channels : {1, 2}) {
        SCOPED_TRACE(channels);
        std::string wav = MakeTone("m" + std::to_string(channels) + ".wav", 44100, channels, {"-b", "16"}, 1.0);
        std::string mp3 = wav + ".mp3";
        ASSERT_EQ(RunTool({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", wav, "-c:a", "libmp3lame", "-b:a",
                           "128k", mp3}),
                  0);
        auto source = Open(ReadFileBytes(mp3));
        ASSERT_TRUE(source);
        EXPECT_NE(dynamic_cast<soundengine::AudioDataSourceFFMPEG*>(source.get()), nullptr);
        // The file is 44100 Hz, but the source resamples to 48000 Hz, so lengths and frequencies
        // below are reckoned at that rate.
        EXPECT_EQ(source->sampleRate, 48000);
        // MP3 is stored in whole frames of 1152 samples, about 26 ms at 44100 Hz, and the encoder
        // pads both ends, so the length may be off by a few frames.
        EXPECT_NEAR(double(source->GetDurationMs()), 1000, 60);
        std::vector<int16_t> decoded = DecodeAll(*source);
        std::vector<float> all = ToFloat(decoded);
        EXPECT_EQ(source->channels, channels);
        EXPECT_EQ(source->formatCode, channels == 1 ? 0x1101 : 0x1103);
        // The same decoder and resampler through the ffmpeg tool give the same samples.
        std::string raw = mp3 + ".raw";
        ASSERT_EQ(
            RunTool({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", mp3, "-ar", "48000", "-f", "s16le", raw}),
            0);
        std::vector<int16_t> expected = ReadRaw16(raw);
        // Every frame, the last ones the decoder and the resampler hold back too.
        ASSERT_EQ(decoded.size(), expected.size());
        int worst = 0;
        for (size_t i = 0; i < std::min(decoded.size(), expected.size()); ++i)
            worst = std::max(worst, std::abs(decoded[i] - expected[i]));
        EXPECT_LE(worst, 2);
        EXPECT_NEAR(double(all.size()) / channels / 48000, 1.0, 0.08);
        EXPECT_NEAR(ToneFrequency(all, 4800 * channels, 38400, channels, 48000), 440, 2);
        // The first "Hz" in the text must directly follow "48000", which rules out another rate
        // being named before it.
        EXPECT_EQ(source->GetInfo().find("48000Hz"), source->GetInfo().find("Hz") - 5) << source->GetInfo();

        source->SeekMs(500);
        // A seek may land on a frame border near the wanted time, hence the same 60 ms of leeway
        // as for the duration.
        EXPECT_NEAR(double(source->GetPositionMs()), 500, 60);
        std::vector<float> rest = ToFloat(DecodeAll(*source));
        EXPECT_NEAR(double(rest.size()) / channels / 48000, 0.5, 0.08);
    }
}

TEST(FFmpegSource, LosslessFramesLargerThanAConversionBufferArriveWhole) {
    REQUIRE_TOOL("sox");
    REQUIRE_TOOL("ffmpeg");
    // FLAC frames of 4608 stereo samples give 18 KiB of output each.
    std::string wav = MakeTone("big.wav", 48000, 2, {"-b", "16"}, 1.0);
    std::string flac = wav + ".flac";
    ASSERT_EQ(RunTool({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", wav, "-c:a", "flac", "-frame_size",
                       "4608", flac}),
              0);
    auto source = Open(ReadFileBytes(flac));
    ASSERT_TRUE(source);
    std::vector<uint8_t> original = ReadFileBytes(wav);
    // Skips the 44-byte header of a plain 16-bit WAV file; the remainder is samples.
    std::vector<int16_t> expected((original.size() - 44) / 2);
    std::memcpy(expected.data(), original.data() + 44, expected.size() * 2);
    // A frame of 4608 * 4 = 18432 bytes takes 19 reads of 1000 bytes, so the source must hold the
    // rest over between calls. FLAC is lossless and the rate is already 48000 Hz, so equality can
    // be exact.
    EXPECT_EQ(DecodeAll(*source, 1000), expected);
}

TEST(FFmpegSource, BadInputFailsToOpen) {
    std::vector<uint8_t> garbage(5000);
    // A fixed pattern keeps the test repeatable. It starts 0, 138, 25, which matches neither RIFF
    // nor OggS.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 7919 % 251);
    LogCapture log;
    EXPECT_FALSE(Open(garbage));
    EXPECT_FALSE(Open({}));
    // Six bytes suffice to recognise an Ogg file but not to hold a page. With no Opus mark in them
    // they go to the Vorbis reader, whose message is checked below.
    EXPECT_FALSE(Open({'O', 'g', 'g', 'S', 0, 2}));
    EXPECT_TRUE(log.Contains("Ogg/Vorbis failed"));
}

// The resampler's filter grows with the ratio of the rates: a stream
// claiming a gigahertz is refused before anything is allocated for it.
TEST(FFmpegSource, RatesPastTheResamplersReachAreRefused) {
    // 768000 Hz is 16 times the output rate and the highest that plays; one hertz more is refused.
    const struct {
        uint32_t rate;
        bool plays;
    } cases[] = {{8000, true}, {44100, true}, {768000, true}, {768001, false}, {1249343351, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        LogCapture log;
        auto source = Open(BuildSunAudio(c.rate, 4000));
        EXPECT_EQ(bool(source), c.plays);
        if (source) {
            EXPECT_NE(dynamic_cast<soundengine::AudioDataSourceFFMPEG*>(source.get()), nullptr);
            // 4000 input samples become 24000 at 8000 Hz but just 250 at 768000 Hz. The allowance
            // is one input sample's worth of output plus 64.
            EXPECT_NEAR(double(DecodeAll(*source).size()), 4000.0 * 48000 / c.rate, 48000.0 / c.rate + 64);
        } else {
            EXPECT_TRUE(log.Contains("Sound stream of " + std::to_string(c.rate) + " Hz cannot be played"))
                << log.Text();
        }
    }
}

TEST(DataSourceFactory, PicksDecoderByFirstBytes) {
    // The arguments are channels and bytes per sample. A count that is supported without a code of
    // its own gives 0, as 6 does, while unsupported counts such as 3 and 0 give -1.
    EXPECT_EQ(soundengine::AudioFormatCode(1, 2), 0x1101);
    EXPECT_EQ(soundengine::AudioFormatCode(2, 2), 0x1103);
    EXPECT_EQ(soundengine::AudioFormatCode(1, 4), 0x10010);
    EXPECT_EQ(soundengine::AudioFormatCode(2, 4), 0x10011);
    EXPECT_EQ(soundengine::AudioFormatCode(6, 2), 0);
    EXPECT_EQ(soundengine::AudioFormatCode(3, 2), -1);
    EXPECT_EQ(soundengine::AudioFormatCode(0, 2), -1);
    auto wave = Open(BuildWav(WavFormat(), std::vector<uint8_t>(100)));
    // The cast also yields null for a source that did not open, so this covers both the opening
    // and the choice of reader.
    EXPECT_NE(dynamic_cast<soundengine::AudioDataSourceWave*>(wave.get()), nullptr);
}

// A structure of FFmpeg's that the data source uses without initialising it
// (a channel layout copied into, which the copy frees first) fails only when
// the stack happens to hold the wrong bytes. In this executable every frame
// the decoder hands out is followed by a stack full of such bytes: each word
// reads as a custom channel layout whose map pointer is not one malloc gave,
// so freeing it aborts at once.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include "audio/AudioTestSupport.h"
#include "audio/sources/AudioDataSource.h"

namespace {

// Order AV_CHANNEL_ORDER_CUSTOM with 2 channels, read as a word; read as a
// pointer, a misaligned address that free() refuses.
constexpr uint64_t kBogusLayoutWord = 0x0000000200000002ull;
static_assert(AV_CHANNEL_ORDER_CUSTOM == 2);

using ReceiveFrame = int (*)(AVCodecContext*, AVFrame*);

// The movie tests' decoder threads come through here as well.
std::atomic<int> gReceived{0};

}  // namespace

// Takes the place of FFmpeg's own for the code linked into this executable
// (the program's entry points open FFmpeg on first use, so the real one is
// looked up in its library).
extern "C" int avcodec_receive_frame(AVCodecContext* context, AVFrame* frame) {
    static const auto real = reinterpret_cast<ReceiveFrame>(
        dlsym(dlopen("libavcodec.so.59", RTLD_NOW | RTLD_LOCAL), "avcodec_receive_frame"));
    const int result = real(context, frame);
    // The caller's next callee (the conversion) gets the stack this frame
    // leaves behind.
    volatile uint64_t bogus[1024];
    for (volatile uint64_t& word : bogus) word = kBogusLayoutWord;
    if (result == 0) ++gReceived;
    return result;
}

TEST(FFmpegSource, ChannelLayoutsAreNeverCopiedIntoUninitialisedStructures) {
    for (const char* name : {"fl.flac", "m.mp3"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> bytes =
            audiotest::ReadFileBytes(std::string(QM_SOURCE_DIR) + "/fuzz/audio/data_source_corpus/" + name);
        ASSERT_FALSE(bytes.empty());
        std::unique_ptr<soundengine::AudioDataSource> source(
            soundengine::CreateAudioDataSource(bytes.data(), int64_t(bytes.size())));
        ASSERT_NE(source, nullptr);
        const int before = gReceived;
        std::vector<uint8_t> out(16384);
        int total = 0;
        for (int got; (got = source->Read(out.data(), int(out.size()))) > 0;) total += got;
        EXPECT_GT(gReceived, before);
        EXPECT_GT(total, 0);
    }
}

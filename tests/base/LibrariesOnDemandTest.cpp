// FFmpeg's functions reach the program through entry points that open its
// libraries on their first call: nothing of FFmpeg is loaded before, and the
// arguments (integers, structures and doubles in registers, variadic calls)
// arrive as the caller passed them, on the first call as on later ones.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libavutil/time.h>
#include <libswresample/swresample.h>
}

namespace {

bool Loaded(const char* library) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (handle) dlclose(handle);
    return handle != nullptr;
}

std::string gLogged;

void KeepLine(void*, int level, const char* format, va_list args) {
    if (level > AV_LOG_INFO) return;
    char line[256];
    std::vsnprintf(line, sizeof line, format, args);
    gLogged += line;
}

}  // namespace

TEST(FFmpegOnDemand, LibrariesOpenAtTheFirstCallAndArgumentsArriveWhole) {
    // This executable calls FFmpeg nowhere else.
    EXPECT_FALSE(Loaded("libavutil.so.57"));
    EXPECT_FALSE(Loaded("libswresample.so.4"));

    // Two structures and a 64-bit integer in registers: 3 s in 1/1000 units
    // is 270,000 in 1/90,000 units, on the first call (which opens the
    // library) and on the next.
    for (int call = 0; call < 2; ++call)
        EXPECT_EQ(av_rescale_q(3000, AVRational{1, 1000}, AVRational{1, 90000}), 270000);
    EXPECT_TRUE(Loaded("libavutil.so.57"));
    EXPECT_GT(av_gettime_relative(), 0);

    // A variadic call, with a double among its arguments.
    av_log_set_callback(KeepLine);
    av_log(nullptr, AV_LOG_ERROR, "%s %d %.2f", "frames", 12, 2.5);
    av_log_set_callback(av_log_default_callback);
    EXPECT_EQ(gLogged, "frames 12 2.50");

    // Another library, opened when its first function is called.
    EXPECT_FALSE(Loaded("libswresample.so.4"));
    SwrContext* none = nullptr;
    swr_free(&none);
    EXPECT_TRUE(Loaded("libswresample.so.4"));
}

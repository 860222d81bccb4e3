// Picture decoding against the libraries' own simple APIs on the same
// 1920x1080 files in the same run (goal: within 10%), and preloading 200
// pictures on two threads against reading them one after the other.
#include <benchmark/benchmark.h>

#include <jpeglib.h>
#include <png.h>
#include <unistd.h>
#include <webp/decode.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Thread.h"
#include "render/pictures/Picture.h"
#include "render/pictures/PictureFormat.h"
#include "render/pictures/PicturePreload.h"

namespace {

// Times picture reading on files that TestFiles makes at first use: one noisy gradient as PNG,
// WebP and JPEG, and 200 tiles. The Ours benchmarks share DecodeOurs, while their counterparts
// call libpng, libwebp and libjpeg directly; every pass starts from the file, so reading it counts
// as well. The two 200-picture benchmarks first install a NullRenderer, then either queue the
// pictures for its threads and collect the results on the calling thread, or call Prepare on one
// picture after another.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A photo-like test picture: smooth gradients with some noise, saved once as
// PNG (RGBA), WebP and JPEG in a temporary folder.
struct Files {
    std::string folder, png, webp, jpeg;
    std::vector<std::string> small;

    Files() {
        char pattern[] = "/tmp/qmpicbench.XXXXXX";
        folder = mkdtemp(pattern);
        png = folder + "/big.png";
        webp = folder + "/big.webp";
        jpeg = folder + "/big.jpg";
        SetLogLevel(0);
        TPictureIO picture;
        Fill(picture, 1920, 1080);
        picture.Save(Wide(png), false);
        picture.Save(Wide(webp), true);
        WriteJpeg(picture);
        // 200 small pictures for the preload comparison.
        TPictureIO tile;
        Fill(tile, 320, 240);
        for (int i = 0; i < 200; ++i) {
            small.push_back(folder + "/tile" + std::to_string(i) + ".png");
            tile.Save(Wide(small.back()), false);
        }
    }
    ~Files() { std::system(("rm -rf '" + folder + "'").c_str()); }

    // Red grows along x and green along y, each with noise from 0 to 15, and blue steps by 7 every
    // 16 pixels of x + y. The seed starts at 1 in every call, so a given size always gives the
    // same pixels.
    static void Fill(TPictureIO& picture, int32_t w, int32_t h) {
        picture.SetSize(uint32_t(w), uint32_t(h));
        picture.AllocPixels(true);
        picture.SetAlpha(true);
        uint32_t seed = 1;
        for (int32_t y = 0; y < h; ++y) {
            uint8_t* p = picture.GetRow(y);
            for (int32_t x = 0; x < w; ++x, p += 4) {
                seed = seed * 1103515245u + 12345u;
                const int noise = int(seed >> 28);
                // The mask wraps large sums: at x = 1919 and w = 1920 the gradient is 254, and
                // with noise 15 the sum 269 is stored as 13.
                p[0] = uint8_t((x * 255 / w + noise) & 0xFF);
                p[1] = uint8_t((y * 255 / h + noise) & 0xFF);
                p[2] = uint8_t(((x + y) / 16 * 7) & 0xFF);
                p[3] = 255;
            }
        }
    }

    void WriteJpeg(const TPictureIO& picture) {
        FILE* out = fopen(jpeg.c_str(), "wb");
        jpeg_compress_struct c;
        jpeg_error_mgr errors;
        c.err = jpeg_std_error(&errors);
        jpeg_create_compress(&c);
        jpeg_stdio_dest(&c, out);
        c.image_width = JDIMENSION(picture.pixelWidth);
        c.image_height = JDIMENSION(picture.pixelHeight);
        // Four bytes a pixel match the RGBA rows; JPEG has no alpha, so the fourth byte is not
        // stored. The colour space must be set before jpeg_set_defaults, which chooses its
        // settings from it, and the quality after, since the defaults would overwrite it.
        c.input_components = 4;
        c.in_color_space = JCS_EXT_RGBA;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, 85, TRUE);
        jpeg_start_compress(&c, TRUE);
        while (c.next_scanline < c.image_height) {
            JSAMPROW row = picture.GetRow(int32_t(c.next_scanline));
            jpeg_write_scanlines(&c, &row, 1);
        }
        jpeg_finish_compress(&c);
        jpeg_destroy_compress(&c);
        fclose(out);
    }
};

// The first call makes the files and later calls share them; the folder is removed when the static
// object is destroyed at normal exit.
Files& TestFiles() {
    static Files files;
    return files;
}

// Our decode: the whole path of a main-thread read without a renderer.
void DecodeOurs(benchmark::State& state, const std::string& path) {
    SetLogLevel(0);
    for (auto _ : state) {
        TPictureIO picture;
        if (!LoadPictureFile(picture, Wide(path), 2)) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(picture.pixels);
    }
}

void BM_PngOurs(benchmark::State& state) { DecodeOurs(state, TestFiles().png); }
void BM_PngLibpngSimple(benchmark::State& state) {
    for (auto _ : state) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        png_image_begin_read_from_file(&image, TestFiles().png.c_str());
        // The format is set before PNG_IMAGE_SIZE, which works out the buffer from it: 1920 * 1080
        // * 4 = 8,294,400 bytes. The row stride of 0 below means tightly packed rows.
        image.format = PNG_FORMAT_RGBA;
        std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
        png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BM_WebPOurs(benchmark::State& state) { DecodeOurs(state, TestFiles().webp); }
void BM_WebPSimple(benchmark::State& state) {
    for (auto _ : state) {
        const std::string bytes = ReadAll(TestFiles().webp);
        int w = 0, h = 0;
        // libwebp allocates the pixels itself, so they go back through WebPFree, which also
        // accepts the null of a failed decode.
        uint8_t* pixels = WebPDecodeRGBA(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &w, &h);
        benchmark::DoNotOptimize(pixels);
        WebPFree(pixels);
    }
}

void BM_JpegOurs(benchmark::State& state) { DecodeOurs(state, TestFiles().jpeg); }
void BM_JpegLibjpegSimple(benchmark::State& state) {
    for (auto _ : state) {
        FILE* in = fopen(TestFiles().jpeg.c_str(), "rb");
        jpeg_decompress_struct d;
        jpeg_error_mgr errors;
        d.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&d);
        jpeg_stdio_src(&d, in);
        jpeg_read_header(&d, TRUE);
        // jpeg_read_header sets a default output colour space, so the RGBA choice must come after
        // it, and before jpeg_start_decompress, which settles the output size used for the buffer.
        d.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&d);
        std::vector<uint8_t> pixels(size_t(d.output_width) * d.output_height * 4);
        while (d.output_scanline < d.output_height) {
            JSAMPROW row = pixels.data() + size_t(d.output_scanline) * d.output_width * 4;
            jpeg_read_scanlines(&d, &row, 1);
        }
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
        fclose(in);
        benchmark::DoNotOptimize(pixels.data());
    }
}

// A renderer that makes handles and keeps no pixels: what is timed is reading
// and decoding, and the hand-over to the main thread.
class NullRenderer : public TPictureRenderer {
public:
    explicit NullRenderer(int32_t threads) : fBlock(100000), fThreads(threads) {
        // With 0 threads no queue is made and GetPreloadQueue returns null, so only the threaded
        // benchmark may use it.
        if (threads > 0) {
            fQueue = std::make_unique<TPicturePreloadQueue>();
            fQueue->StartThreads(threads, 65536);
        }
        SetPictureRenderer(this);
    }
    ~NullRenderer() override {
        // The queue goes first, while this renderer is still registered, so that the queue does
        // not outlive the pointer cleared below.
        fQueue.reset();
        SetPictureRenderer(nullptr);
    }
    TMemoryBlock* GetMemoryBlock() override { return &fBlock; }
    TPicturePreloadQueue* GetPreloadQueue() override { return fQueue.get(); }
    int32_t GetPreloaderThreadCount() override { return fThreads; }
    // Ignores the pixels and returns a handle with just the size and one user added.
    // CreateSpriteFromPixels ends here too.
    bool CreateSpriteTexture(TSpriteHandleRef& handle, const uint8_t*, int32_t w, int32_t h, int32_t, int32_t,
                             bool) override {
        handle = std::make_shared<TSpriteHandle>();
        handle->AddUser();
        handle->width = w;
        handle->height = h;
        return true;
    }
    bool CreateSpriteFromPixels(TSpriteHandleRef& handle, const uint8_t* p, int32_t w, int32_t h, int32_t b, int32_t s,
                                float) override {
        return CreateSpriteTexture(handle, p, w, h, b, s, false);
    }
    TSpriteHandleRef FindSpriteEntry(const std::wstring&) override { return {}; }
    void AddToSpriteCache(const std::wstring&, const TSpriteHandleRef&) override {}
    TTexture* GetAtlasPage(const TSpriteHandle&) override { return nullptr; }
    void DrawSprite(const TSpriteHandle&, const TMatrix3&, const TRect&, float, float, float, float, float, bool,
                    uint32_t, TShader*, bool) override {}
    void DrawSpriteEx(const TSpriteHandle&, const TMatrix3&, float, float, float, float, float, bool, uint32_t,
                      TShader*, bool) override {}

private:
    TMemoryBlock fBlock;
    int32_t fThreads;
    std::unique_ptr<TPicturePreloadQueue> fQueue;
};

void BM_Preload200OnTwoThreads(benchmark::State& state) {
    SetLogLevel(0);
    const auto& files = TestFiles().small;
    NullRenderer renderer(2);
    renderer.GetPreloadQueue()->Resume();
    for (auto _ : state) {
        std::vector<std::unique_ptr<TPictureIO>> pictures;
        for (const std::string& f : files) {
            // The queue gets raw pointers: the unique_ptr elements keep each TPictureIO at its
            // address when the vector grows, and the vector outlives the wait below.
            pictures.push_back(std::make_unique<TPictureIO>(TSprite(Wide(f)), false));
            renderer.GetPreloadQueue()->Enqueue(pictures.back().get());
        }
        size_t done = 0;
        // Each round lets MakePreloadedTextures run on this thread and then counts the handles
        // again from zero, so no picture is counted twice. The pass ends only when all 200 have
        // one.
        while (done < pictures.size()) {
            MakePreloadedTextures(GetTicks());
            done = 0;
            for (auto& p : pictures) done += p->GetSpriteHandle() ? 1 : 0;
            if (done < pictures.size()) SleepMs(0);
        }
    }
}

void BM_Read200InSequence(benchmark::State& state) {
    SetLogLevel(0);
    const auto& files = TestFiles().small;
    NullRenderer renderer(0);
    for (auto _ : state) {
        std::vector<std::unique_ptr<TPictureIO>> pictures;
        for (const std::string& f : files) {
            pictures.push_back(std::make_unique<TPictureIO>(TSprite(Wide(f)), false));
            pictures.back()->Prepare();
        }
    }
}

}  // namespace

BENCHMARK(BM_PngOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngLibpngSimple)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebPOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebPSimple)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegLibjpegSimple)->Unit(benchmark::kMillisecond);
// The decoding runs on other threads, which this thread's CPU time would miss, so wall time is
// used, and for the sequential run too so that the two compare.
BENCHMARK(BM_Preload200OnTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Read200InSequence)->Unit(benchmark::kMillisecond)->UseRealTime();

// Picture preloading: the order the queue hands pictures out, decoding on
// the threads, texture creation on the main thread within the tick's budget,
// and withdrawals at every stage.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <thread>

#include "base/Thread.h"
#include "render/pictures/PictureTestSupport.h"

namespace {

std::vector<std::string> SuiteFiles() {
    std::vector<std::string> out;
    for (const char* name : {"basn0g08", "basn2c08", "basn3p08", "basn4a08", "basn6a08", "basn0g16", "basn2c16",
                             "basn4a16", "basn6a16", "basn3p04", "ftbbn3p08", "ftbwn3p08"})
        out.push_back(std::string(kGoPngSuite) + "/" + name + ".png");
    return out;
}

// Polls until done() or a generous deadline; the main thread's part of a tick
// runs in between.
template <typename Done> bool RunTicksUntil(Done done, int timeoutMs = 20000) {
    const uint32_t start = GetTicks();
    while (!done()) {
        if (GetTicks() - start > uint32_t(timeoutMs)) return false;
        MakePreloadedTextures(GetTicks());
        SleepMs(1);
    }
    return true;
}

std::vector<std::unique_ptr<TPictureIO>> Pictures(const std::vector<std::string>& files, int copies) {
    std::vector<std::unique_ptr<TPictureIO>> out;
    for (int c = 0; c < copies; ++c)
        for (const std::string& f : files) {
            auto p = std::make_unique<TPictureIO>(TSprite(EnginePath(f)), false);
            // Each copy gets its own cache key, so each is read.
            p->keepBorders = c % 2 == 1;
            p->scale = 1.0f + float(c / 2);
            out.push_back(std::move(p));
        }
    return out;
}

// Writes a PNG of width x height whose every pixel differs from its
// neighbours, so a wrong or partial read shows.
std::string WriteGradientPng(const ScopedTempDir& dir, const std::string& name, int32_t width, int32_t height) {
    auto* rgba = static_cast<uint8_t*>(std::malloc(size_t(width) * size_t(height) * 4));
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = rgba + (size_t(y) * size_t(width) + size_t(x)) * 4;
            p[0] = uint8_t(x);
            p[1] = uint8_t(y);
            p[2] = uint8_t(x ^ y);
            p[3] = 255;
        }
    TPictureIO picture;
    picture.SetPixels(rgba, width, height, 1, true, false);
    picture.SetAlpha(true);
    EXPECT_TRUE(picture.Save(EnginePath(dir.OS(name)), false));
    return dir.OS(name);
}

// The picture zones opened on each OS thread: a zone named by a picture's
// path alone is its decode (the main thread's texture zones start with
// "create").
struct ZoneRecord {
    std::thread::id thread;
    std::string name;
};
std::mutex gZoneMutex;
std::vector<ZoneRecord> gZones;

class ScopedZoneRecorder {
public:
    ScopedZoneRecorder() {
        std::lock_guard<std::mutex> lock(gZoneMutex);
        gZones.clear();
        SetPictureProfiler(
            [](int32_t zone, const char* name, int32_t) {
                if (zone != 1) return;
                std::lock_guard<std::mutex> lock(gZoneMutex);
                gZones.push_back({std::this_thread::get_id(), name});
            },
            [](int32_t, int32_t) {});
    }
    ~ScopedZoneRecorder() { SetPictureProfiler(nullptr, nullptr); }
    // How many decodes of the picture ran on the main thread and elsewhere.
    std::pair<int, int> Decodes(const TPictureIO& picture) {
        std::lock_guard<std::mutex> lock(gZoneMutex);
        std::pair<int, int> count{0, 0};
        for (const ZoneRecord& z : gZones)
            if (z.name == picture.GetPath().CStr()) ++(z.thread == fMain ? count.first : count.second);
        return count;
    }

private:
    std::thread::id fMain = std::this_thread::get_id();
};

}  // namespace

TEST(PicturePreload, NextTakesByPriority) {
    struct Case {
        std::vector<int32_t> priorities;
        std::vector<int32_t> order;  // indices in the order taken
    } cases[] = {
        {{5, 2, 2, 7}, {1, 2, 0, 3}},
        {{-1, -2, 3}, {0, 1, 2}},
        {{5, 10000000, 3}, {2, 0, 1}},
        {{10000000, 9999999, 10000001}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        TPicturePreloadQueue queue;
        std::vector<TPictureIO> pictures(c.priorities.size());
        for (size_t i = 0; i < pictures.size(); ++i) {
            pictures[i].priority = c.priorities[i];
            queue.Enqueue(&pictures[i]);
            EXPECT_EQ(pictures[i].preloadState, 1);
        }
        EXPECT_EQ(queue.Next(), nullptr);  // paused until resumed
        queue.Resume();
        for (int32_t index : c.order) {
            TPictureIO* next = queue.Next();
            ASSERT_EQ(next, &pictures[size_t(index)]);
            EXPECT_EQ(next->preloadState, 2);
        }
        EXPECT_EQ(queue.Next(), nullptr);
        for (TPictureIO& p : pictures) p.preloadState = 0;
    }
    // MoveToFront puts a waiting picture first with priority -2.
    TPicturePreloadQueue queue;
    TPictureIO a, b;
    a.priority = 1;
    b.priority = 2;
    queue.Enqueue(&a);
    queue.Enqueue(&b);
    queue.MoveToFront(&b);
    EXPECT_EQ(b.priority, -2);
    queue.Resume();
    EXPECT_EQ(queue.Next(), &b);
    a.preloadState = b.preloadState = 0;
}

TEST(PicturePreload, ThreadsDecodeAndTheMainThreadMakesTheTextures) {
    SKIP_WITHOUT(kGoPngSuite);
    RecordingPictureRenderer renderer(2);
    // Enough pictures that each thread's 64 KiB block fills and must wait
    // for the main thread to drain it.
    auto pictures = Pictures(SuiteFiles(), 6);
    for (auto& p : pictures) renderer.queue->Enqueue(p.get());
    renderer.queue->Resume();
    ASSERT_TRUE(RunTicksUntil([&] {
        for (auto& p : pictures)
            if (p->GetPreloadState() != 5) return false;
        return true;
    }));
    ASSERT_EQ(renderer.uploads.size(), pictures.size());
    for (auto& p : pictures) {
        ASSERT_TRUE(p->GetSpriteHandle());
        EXPECT_EQ(p->pixels, nullptr);
        // The texture holds what a direct read gives.
        TPictureIO direct;
        SetPictureRenderer(nullptr);
        ASSERT_TRUE(LoadPictureFile(direct, p->GetPath().ToWide(), 2));
        SetPictureRenderer(&renderer);
        for (const auto& u : renderer.uploads) {
            if (u.handle != p->GetSpriteHandle().get()) continue;
            std::vector<uint8_t> expected;
            for (int32_t y = 0; y < direct.pixelHeight; ++y)
                expected.insert(expected.end(), direct.GetRow(y), direct.GetRow(y) + direct.stride);
            EXPECT_EQ(u.rgba, expected);
        }
    }
}

TEST(PicturePreload, NoTextureIsMadeAfterTheTickBudget) {
    SKIP_WITHOUT(kGoPngSuite);
    RecordingPictureRenderer renderer(1);
    auto pictures = Pictures(SuiteFiles(), 1);
    for (auto& p : pictures) renderer.queue->Enqueue(p.get());
    renderer.queue->Resume();
    const uint32_t start = GetTicks();
    while (renderer.queue->GetWaitingCount() > 0 && GetTicks() - start < 10000) SleepMs(2);
    SleepMs(20);
    EXPECT_EQ(MakePreloadedTextures(GetTicks() - 13), 0);
    EXPECT_TRUE(renderer.uploads.empty());
    EXPECT_FALSE(ReadyPictures().empty());
    EXPECT_TRUE(RunTicksUntil([&] { return renderer.uploads.size() == pictures.size(); }));
}

TEST(PicturePreload, PrepareTakesAWaitingPictureOrWaitsForItsThread) {
    SKIP_WITHOUT(kGoPngSuite);
    RecordingPictureRenderer renderer(1);
    auto pictures = Pictures(SuiteFiles(), 2);
    for (auto& p : pictures) renderer.queue->Enqueue(p.get());
    // Paused: the picture is taken out of the queue and read at once.
    TPictureIO& waiting = *pictures.back();
    ASSERT_TRUE(waiting.Prepare());
    EXPECT_EQ(renderer.queue->GetWaitingCount(), int32_t(pictures.size() - 1));
    EXPECT_EQ(waiting.GetPreloadState(), 0);
    // Running: the first picture is being read or already handed back.
    renderer.queue->Resume();
    while (pictures[0]->GetPreloadState() == 1) SleepMs(1);
    ASSERT_TRUE(pictures[0]->Prepare());
    EXPECT_EQ(pictures[0]->GetPreloadState(), 5);
    EXPECT_TRUE(RunTicksUntil([&] { return renderer.queue->GetWaitingCount() == 0 && ReadyPictures().empty(); }));
}

TEST(PicturePreload, APictureReleasedBeforeItsTextureIsNeverUploaded) {
    SKIP_WITHOUT(kGoPngSuite);
    RecordingPictureRenderer renderer(1);
    auto pictures = Pictures(SuiteFiles(), 1);
    TPictureIO* released = pictures[0].get();
    auto* deleted = new TPictureIO(TSprite(EnginePath(SuiteFiles()[1])), true);
    renderer.queue->Enqueue(released);
    renderer.queue->Enqueue(deleted);
    for (size_t i = 2; i < pictures.size(); ++i) renderer.queue->Enqueue(pictures[i].get());
    renderer.queue->Resume();
    // pictures[1] is not queued: its file serves the deleted picture.
    // Both handed back (or further); then withdrawn before the main thread
    // made their textures.
    const uint32_t start = GetTicks();
    while ((released->GetPreloadState() < 3 || deleted->GetPreloadState() < 3) && GetTicks() - start < 10000)
        SleepMs(1);
    const std::wstring deletedPath = deleted->GetPath().ToWide();
    released->ReleaseTexture();
    EXPECT_EQ(released->GetPreloadState(), 0);
    delete deleted;
    EXPECT_TRUE(RunTicksUntil([&] { return renderer.uploads.size() == pictures.size() - 2; }));
    SleepMs(10);
    MakePreloadedTextures(GetTicks());
    EXPECT_EQ(renderer.uploads.size(), pictures.size() - 2);
    for (const auto& u : renderer.uploads) {
        EXPECT_NE(u.key.find(deletedPath + L"_0_1.00_1"), 0u);
        EXPECT_NE(u.handle, released->GetSpriteHandle().get());
    }
    EXPECT_FALSE(released->GetSpriteHandle());
}

TEST(PicturePreload, AbandonAndFailedHeaders) {
    RecordingPictureRenderer renderer(1);
    ScopedTempDir dir;
    std::vector<TPictureIO*> frames;
    for (int i = 0; i < 3; ++i) {
        frames.push_back(new TPictureIO(TSprite(EnginePath(dir.OS("missing" + std::to_string(i) + ".png"))), false));
        frames.back()->priority = i;
        renderer.queue->Enqueue(frames.back());
    }
    // Paused: every frame still waits; abandoning withdraws them all.
    renderer.queue->Abandon(frames);
    EXPECT_EQ(renderer.queue->GetWaitingCount(), 0);
    for (TPictureIO* p : frames) {
        EXPECT_EQ(p->GetPreloadState(), 5);
        delete p;
    }
    // A picture whose header cannot be read comes back failed and gets no
    // texture.
    TPictureIO missing(TSprite(EnginePath(dir.OS("gone.png"))), false);
    LogCapture log;
    renderer.queue->Enqueue(&missing);
    renderer.queue->Resume();
    EXPECT_TRUE(RunTicksUntil([&] { return missing.GetPreloadState() == 5; }));
    EXPECT_TRUE(missing.failed);
    EXPECT_FALSE(missing.GetSpriteHandle());
    EXPECT_TRUE(renderer.uploads.empty());
    EXPECT_TRUE(log.Contains("gone.png could not be opened")) << log.Text();
}

// A frame that needs a picture reads a small one at once; a large one goes to
// the preloader threads, and the frame neither decodes it nor waits for it.
// Sizes over the cap are refused at once, and with the queue paused (while a
// game loads) there is nobody to hand the picture to.
TEST(PicturePreload, AFrameHandsLargePicturesToTheThreads) {
    ScopedTempDir dir;
    struct Case {
        const char* name;
        int32_t width, height;
        int64_t backgroundFrom;  // 0: the default
        int64_t cap;             // 0: the default
        bool paused;
        bool inBackground;
        bool decoded;
    } cases[] = {
        {"small", 64, 63, 4096, 0, false, false, true},
        {"large", 64, 64, 4096, 0, false, true, true},
        {"paused", 64, 64, 4096, 0, true, false, true},
        {"over the cap", 128, 128, 4096, 8192, false, false, false},
        // 2048 x 2048 by default: a frame's budget is far below its decode.
        {"default", 2048, 2048, 0, 0, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WriteGradientPng(dir, std::string(c.name) + ".png", c.width, c.height);
        TPictureIO::SetBackgroundDecodePixels(c.backgroundFrom);
        TPictureIO::SetMaxPixels(c.cap);
        LogCapture log;
        ScopedZoneRecorder zones;
        {
            RecordingPictureRenderer renderer(2);
            if (!c.paused) renderer.queue->Resume();
            TPictureIO picture(TSprite(EnginePath(path)), false);
            const bool drawnAtOnce = picture.Prepare(0);
            EXPECT_EQ(drawnAtOnce, c.decoded && !c.inBackground);
            if (c.inBackground) {
                EXPECT_TRUE(renderer.uploads.empty());
                EXPECT_EQ(zones.Decodes(picture).first, 0);
                EXPECT_NE(picture.GetPreloadState(), 0);
                // The header told the size; the pixels come later.
                EXPECT_EQ(picture.GetWidth(), uint32_t(c.width));
                // Later frames draw it once a preloader has read it.
                ASSERT_TRUE(RunTicksUntil([&] { return picture.Prepare(0); }, 60000));
                EXPECT_EQ(picture.GetPreloadState(), 5);
            }
            const auto [onMain, onThreads] = zones.Decodes(picture);
            EXPECT_EQ(onMain, c.inBackground ? 0 : 1);
            EXPECT_EQ(onThreads, c.inBackground ? 1 : 0);
            EXPECT_EQ(log.Contains("is invalid"), !c.decoded) << log.Text();
            if (!c.decoded) {
                EXPECT_FALSE(picture.Prepare(0));
                EXPECT_TRUE(picture.failed);
                EXPECT_EQ(renderer.queue->GetWaitingCount(), 0);
                EXPECT_TRUE(renderer.uploads.empty());
                continue;
            }
            ASSERT_EQ(renderer.uploads.size(), 1u);
            const auto& upload = renderer.uploads[0];
            ASSERT_EQ(upload.width, c.width);
            ASSERT_EQ(upload.height, c.height);
            bool same = true;
            for (int32_t y = 0; y < c.height && same; ++y)
                for (int32_t x = 0; x < c.width && same; ++x) {
                    const uint8_t* p = &upload.rgba[(size_t(y) * size_t(c.width) + size_t(x)) * 4];
                    same = p[0] == uint8_t(x) && p[1] == uint8_t(y) && p[2] == uint8_t(x ^ y) && p[3] == 255;
                }
            EXPECT_TRUE(same);
        }
    }
    TPictureIO::SetBackgroundDecodePixels(0);
    TPictureIO::SetMaxPixels(0);
}

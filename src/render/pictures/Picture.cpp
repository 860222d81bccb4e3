/*
 * Turns picture files into sprite handles that the renderer can draw, and gives codecs and callers
 * access to the decoded pixels. A load looks in the renderer's texture cache, reads the header for
 * the size, reserves pixel memory, decodes into it and makes a texture that goes back into the
 * cache. The drawing calls start this on demand through Prepare, which may leave a large picture
 * to the preloader threads. Pixel memory is either borrowed from a block (owner set) or allocated
 * with malloc (owner null), and this decides what may be freed. One lock guards the process-wide
 * list of pictures and another the preload states.
 */
#include "render/pictures/Picture.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "base/GameDataPath.h"
#include "base/BaseFile.h"
#include "base/File.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/Thread.h"
#include "base/Utf8.h"
#include "base/WString.h"
#include "data/files/ContainerRegistry.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "render/pictures/PictureFormat.h"
#include "render/pictures/PicturePreload.h"

namespace {

// Sizes beyond this many pixels per side are refused outright.
constexpr int32_t kMaxPictureSide = 100000;
// Pixel buffers are addressed with 32-bit byte counts; the block rounds up to
// whole MiB on top.
constexpr int64_t kMaxPictureBytes = 0x7FFFFFFFLL - (1LL << 20);
// A small file may declare a huge picture (a compression bomb): decoding it
// would take gigabytes and stall the frame for seconds, so the decoded size
// has a settable cap.
std::atomic<int64_t> gMaxPicturePixels{TPictureIO::kDefaultMaxPixels};
// From this many pixels on, PrepareOrHandToThreads leaves the decoding to a preloader.
std::atomic<int64_t> gBackgroundDecodePixels{TPictureIO::kDefaultBackgroundDecodePixels};

// Guards PictureList. As a function-local static it is built on first use, so it is ready for
// pictures made during static initialisation.
TMutex& PictureListLock() {
    static TMutex lock;
    return lock;
}
// Pictures that have tried to load, as plain pointers the list does not own: the destructor takes
// a picture out, and ResetAll visits and then empties the list.
std::vector<TPictureIO*>& PictureList() {
    static std::vector<TPictureIO*> list;
    return list;
}
bool gCacheKeyWithFileTime = false;

TPicturePreloadQueue* Queue() {
    TPictureRenderer* r = GetPictureRenderer();
    return r ? r->GetPreloadQueue() : nullptr;
}

// The preloader's states matter when there is no renderer (tests, tools) or
// when the renderer runs preloader threads.
bool PreloadingMatters() {
    TPictureRenderer* r = GetPictureRenderer();
    return !r || r->GetPreloaderThreadCount() > 0;
}

// Only the first three letters count, so "webp" matches "WEB"; a shorter extension never matches.
// The extension has to come without its dot, and upper has to hold three capitals.
bool SameLetters(const std::wstring& extension, const wchar_t* upper) {
    for (int i = 0; i < 3; ++i) {
        if (size_t(i) >= extension.size()) return false;
        wchar_t c = extension[size_t(i)];
        if (c >= L'a' && c <= L'z') c = wchar_t(c - L'a' + L'A');
        if (c != upper[i]) return false;
    }
    return true;
}

}  // namespace

// Guards preloadState. ResetAll takes it while it holds the list lock, so code holding this one
// must not go on to take the list lock.
TMutex& PreloadStateLock() {
    static TMutex lock;
    return lock;
}

// ---------------------------------------------------------------- TPictureMEM

TPictureMEM::TPictureMEM(const TSprite& sprite) : TSprite(sprite) {}

// A borrowed pixel address is shared with the copy and neither of the two frees it; a buffer of
// the picture's own is duplicated. If that allocation fails, the copy has no pixels, and its zero
// stride and pixel size say so.
TPictureMEM::TPictureMEM(const TPictureMEM& other)
    : TSprite(other),
      owner(other.owner),
      pixels(nullptr),
      pixelWidth(other.pixelWidth),
      pixelHeight(other.pixelHeight),
      bytesPerPixel(other.bytesPerPixel),
      stride(other.stride),
      premultiply(other.premultiply),
      bottomUp(other.bottomUp),
      redFirst(other.redFirst) {
    SetSize(other.GetWidth(), other.GetHeight());
    if (!other.pixels) return;
    if (other.owner) {
        pixels = other.pixels;
        return;
    }
    // Pixels the other picture owns are copied: two owners of one buffer
    // would both free it.
    const size_t bytes = size_t(other.stride) * size_t(other.pixelHeight);
    // malloc(0) may answer null, which would look like a failure here; hence at least one byte.
    pixels = static_cast<uint8_t*>(std::malloc(bytes ? bytes : 1));
    if (pixels) {
        std::memcpy(pixels, other.pixels, bytes);
    } else {
        bytesPerPixel = 0;
        stride = 0;
    }
}

TPictureMEM::~TPictureMEM() {
    // A null owner marks a malloc buffer; other pixels lie inside a block and must not reach
    // free().
    if (!owner) std::free(pixels);
}

// ---------------------------------------------------------------- construction

TPictureIO::TPictureIO() = default;

TPictureIO::TPictureIO(const TSprite& sprite, bool mask) : hitMask(mask) {
    // The qualified call runs the base copy alone; this class's own CopyFrom would release a
    // texture first, and a new picture has none.
    if (!sprite.Equals(TSprite())) TSprite::CopyFrom(sprite);
}

// The copy shares the texture but takes no part in preloading: it starts in state 0, without
// preloader or cancel request, and is not listed until it loads.
TPictureIO::TPictureIO(const TPictureIO& other)
    : TPictureMEM(other),
      spriteHandle(other.spriteHandle),
      failed(other.failed),
      hitMask(other.hitMask),
      priority(other.priority),
      preloadState(0),
      preloader(nullptr),
      keepBorders(other.keepBorders),
      cancelRequested(false),
      blend(other.blend),
      scale(other.scale) {
    // The copy is one more user of the shared texture.
    if (spriteHandle) spriteHandle->AddUser();
}

TPictureIO::~TPictureIO() {
    {
        // The picture leaves the list first, so ResetAll cannot reach a half-destroyed object. The
        // lock ends with this block, before the queue is asked to let the picture go, because a
        // preloader whose header read fails needs the same lock in ListPicture.
        TMutexLocker lock(PictureListLock());
        auto& list = PictureList();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    ReleaseTexture();
    CloseReader();
}

void TPictureIO::CopyFrom(const TSprite& sprite) {
    if (sprite.Equals(*this)) return;
    // Releasing comes before the copy because it withdraws the picture from the queue and sets its
    // size to 0, which would otherwise wipe out what was just copied. An equal sprite keeps its
    // texture.
    ReleaseTexture();
    TSprite::CopyFrom(sprite);
}

void TPictureIO::ListPicture() {
    TMutexLocker lock(PictureListLock());
    auto& list = PictureList();
    // A picture loaded repeatedly is listed once, which keeps GetListedCount a count of pictures.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

int32_t TPictureIO::GetListedCount() {
    TMutexLocker lock(PictureListLock());
    return int32_t(PictureList().size());
}

// ---------------------------------------------------------------- reading

namespace {

// A picture that cannot be read is a fault of the game's files: it goes to
// the log at the error level with the file as the OS names it.
void LogUnreadable(const wchar_t* part, const std::wstring& path) {
    if (LogLevel >= 0) LogMessage(0, L"Error reading %s from image %s", part, ShownPath(path).c_str());
}

}  // namespace

// Mode 0 accepts a cached texture and drops the pixels once the texture is made; mode 1 always
// reads the file and keeps the pixels beside the new texture; a higher mode reads the pixels and
// makes no texture. A picture marked failed is refused at once, until ResetAll or ReleaseTexture
// clears the mark.
bool LoadPictureFile(TPictureIO& picture, const std::wstring& path, int mode) {
    TStopWatch watch;
    picture.SetPath(TCountedString::FromCString(ToUTF8(path).c_str()));
    if (picture.failed || picture.IsPathEmpty()) return false;
    if (!CheckGameDataPath(path, L"read the picture")) {
        // The mark stops further attempts at this path, and listing the picture lets ResetAll lift
        // the mark.
        picture.failed = true;
        picture.ListPicture();
        return false;
    }
    TPictureRenderer* renderer = GetPictureRenderer();
    if (!picture.owner && renderer) picture.owner = renderer->GetMemoryBlock();
    if (mode == 0 && picture.UseCachedTexture()) return true;

    int32_t readMs = 0;
    bool result;
    if (picture.ReadPixels()) {
        result = true;
        if (mode <= 1) {
            // The watch starts again here, so the log's first number is the texture time and its
            // last the reading time. When no texture is tried, the first number is the reading
            // time and the last is 0.
            readMs = watch.ElapsedMs();
            watch.Restart();
            result = picture.CreateTexture(mode == 1);
        }
    } else {
        picture.FreePixels();
        result = false;
    }
    if (LogLevel > 2) {
        std::wstring wide = picture.GetPath().ToWide();
        LogMessage(3, L"%dms for %s %dms to read", watch.ElapsedMs(), wide.c_str(), readMs);
    }
    picture.failed = !result;
    picture.ListPicture();
    return result;
}

// Finds the size without decoding. The answer is true even when the header cannot be read: callers
// learn the outcome from the width and the failed mark. A width other than 0 counts as known and
// is not read again.
bool TPictureIO::ReadSize() {
    if (GetWidth() != 0 || IsPathEmpty() || failed) return true;
    TStopWatch watch;
    TFile local;
    TPictureFormat* reader = nullptr;
    if (!ReadHeader(local, reader)) LogUnreadable(L"header", GetPath().PathToWide());
    if (reader) {
        reader->Close();
        delete reader;
    }
    if (GetWidth() == 0) failed = true;
    if (LogLevel > 2) {
        std::wstring wide = GetPath().ToWide();
        LogMessage(3, L"size valid '%s', %dms", wide.c_str(), watch.ElapsedMs());
    }
    return true;
}

// On a false answer reader may still hold a codec, if the file was recognised but its header was
// not; the caller closes and deletes it in either case. f must stay open as long as the codec is
// used.
bool TPictureIO::ReadHeader(TFile& f, TPictureFormat*& reader) {
    const std::wstring path = GetPath().PathToWide();
    if (!OpenGameDataFile(f, path, L"read the picture")) return false;
    if (!ChooseFormat(f, reader, GetExtension(path))) return false;
    int32_t width = 0, height = 0;
    if (!reader->Open(f, width, height)) return false;
    SetAlpha(true);
    // Vector pictures are decoded at their final size, with fractions cut off: 33 pixels at scale
    // 1.5 become 49. Other formats keep the file's size here and are scaled when the texture is
    // made.
    if (reader->GetKind() == kPictureSVG && scale != 1.0f) {
        width = int32_t(float(width) * scale);
        height = int32_t(float(height) * scale);
    }
    SetSize(uint32_t(width), uint32_t(height));
    return true;
}

// The content goes before the name: PNG data in a file called "a.jpg" gets the PNG codec. Only
// when the first bytes match neither signature, or the file has four bytes or fewer, does the
// extension decide. reader must be null on entry, since the final answer tests it; the new codec
// belongs to the caller.
bool TPictureIO::ChooseFormat(TFile& f, TPictureFormat*& reader, const std::wstring& extension) {
    f.Seek(0, 0);
    if (f.GetLength() > 4) {
        uint8_t b[4] = {};
        if (f.Read(b, 4) == 4) {
            if (std::memcmp(b, "RIFF", 4) == 0) {
                reader = new TPictureWebP;
                return true;
            }
            if (b[1] == 'P' && b[2] == 'N' && b[3] == 'G') {
                reader = new TPicturePNG;
                return true;
            }
        }
    }
    if (SameLetters(extension, L"PNG"))
        reader = new TPicturePNG;
    else if (SameLetters(extension, L"WEB"))
        reader = new TPictureWebP;
    else if (SameLetters(extension, L"JPG"))
        reader = new TPictureJPG;
    else if (SameLetters(extension, L"GIF"))
        reader = new TPictureGIF;
    else if (SameLetters(extension, L"PCX"))
        reader = new TPicturePCX;
    else if (SameLetters(extension, L"SVG"))
        reader = new TPictureSVG;
    return reader != nullptr;
}

// Reads the whole picture on the calling thread with a file of its own, apart from the one
// OpenForPreload keeps. When decoding fails the pixel buffer stays, and the caller has to free it,
// as LoadPictureFile does.
bool TPictureIO::ReadPixels() {
    const std::wstring path = GetPath().PathToWide();
    if (!path.empty() && LogLevel > 2) LogMessage(3, L"loading image '%s'", path.c_str());
    TFile local;
    TPictureFormat* reader = nullptr;
    bool ok = false;
    if (!ReadHeader(local, reader)) {
        LogUnreadable(L"header", path);
    } else if (AllocPixels(true)) {
        ok = reader->Decode(local, *this);
        if (!ok) LogUnreadable(L"data", path);
    }
    // The codec is closed while the local file still exists, because it was opened on that file.
    if (reader) {
        reader->Close();
        delete reader;
    }
    return ok;
}

bool TPictureIO::AllocPixels(bool alpha) {
    FreePixels();
    const int32_t width = int32_t(GetWidth());
    const int32_t height = int32_t(GetHeight());
    const int32_t bpp = alpha ? 4 : 3;
    // Computed in 64 bits, as the product can pass 32: 30000 x 20000 pixels of 4 bytes need
    // 2,400,000,000 bytes, which exceeds kMaxPictureBytes (2,146,435,071) and is refused whatever
    // the pixel cap is.
    const int64_t needed = int64_t(width) * int64_t(height) * bpp;
    if (width < 0 || height < 0 || width > kMaxPictureSide || height > kMaxPictureSide || needed > kMaxPictureBytes ||
        int64_t(width) * height > gMaxPicturePixels.load(std::memory_order_relaxed)) {
        std::wstring path = GetPath().ToWide();
        LogMessage(0, L"Image size of %s is invalid", ShownPath(path).c_str());
        return false;
    }
    pixelWidth = width;
    pixelHeight = height;
    bytesPerPixel = int8_t(bpp);
    stride = width * bpp;
    // For example, 2048 x 2048 pixels of 4 bytes need 16 MiB. An empty 8 MiB block is grown for
    // them; one with 4 MiB in use is left alone, and the picture goes on to malloc.
    if (owner && int64_t(owner->capacity) - owner->used < needed) {
        // The block grows only while nothing else lies in it; otherwise this
        // picture takes a buffer of its own rather than overrun the block.
        if (owner->used == 0) {
            if (!owner->Grow(needed)) {
                std::wstring path = GetPath().ToWide();
                LogMessage(0, L"Could not reserve memory (%d KB) for image '%s'.", int32_t(needed / 1024),
                           path.c_str());
                pixelWidth = pixelHeight = stride = 0;
                bytesPerPixel = 0;
                return false;
            }
        } else {
            owner = nullptr;
        }
    }
    if (owner) {
        // The address is taken only after a possible Grow. The block's used count is not raised
        // here.
        pixels = owner->data + owner->used;
    } else {
        pixels = static_cast<uint8_t*>(std::malloc(size_t(needed > 0 ? needed : 1)));
        if (!pixels) {
            std::wstring path = GetPath().ToWide();
            LogMessage(0, L"Could not reserve memory (%d KB) for image '%s'.", int32_t(needed / 1024), path.c_str());
        }
    }
    // The channel and row order must be settled before decoding, since SetPixel and GetRow follow
    // these two flags. Without a renderer they keep their values.
    if (TPictureRenderer* r = GetPictureRenderer()) r->GetFlags(redFirst, bottomUp);
    if (!pixels) {
        pixelWidth = pixelHeight = stride = 0;
        bytesPerPixel = 0;
    }
    return pixels != nullptr;
}

TPoint TPictureIO::OpenForPreload(const std::wstring& path) {
    // The main thread may read the path while this thread reads the picture:
    // the same path is not written again.
    TCountedString utf8 = TCountedString::FromCString(ToUTF8(path).c_str());
    if (!utf8.Equals(GetPath())) SetPath(utf8);
    if (failed || IsPathEmpty()) return {-1, -1};
    // The header was already read, as when PrepareOrHandToThreads opened the picture and a
    // preloader now takes it over: the open file and codec are used as they are.
    if (file) return {int32_t(GetWidth()), int32_t(GetHeight())};
    if (!CheckGameDataPath(path, L"read the picture")) {
        failed = true;
        ListPicture();
        return {-1, -1};
    }
    file = std::make_unique<TFile>();
    if (LogLevel > 2) LogMessage(3, L"loading image '%s'", path.c_str());
    if (ReadHeader(*file, codec)) return {int32_t(GetWidth()), int32_t(GetHeight())};
    LogUnreadable(L"header", path);
    // This also sets codec back to null, which ChooseFormat needs if the picture is opened again.
    CloseReader();
    failed = true;
    ListPicture();
    return {-1, -1};
}

// The second half of OpenForPreload's work, which needs the file and codec left open there. Both
// are closed whatever the outcome, so another attempt must open the picture again. A thread index
// of -1 stands for a call from Prepare's own thread.
bool TPictureIO::ReadPreloadedData(int32_t threadIndex) {
    PictureZoneBegin(1, GetPath().CStr(), threadIndex);
    bool ok = false;
    if (codec && file && AllocPixels(true)) {
        ok = codec->Decode(*file, *this);
        if (!ok) {
            // CloseReader below closes the codec once more, so a codec's Close has to bear a
            // second call.
            codec->Close();
            std::wstring path = GetPath().PathToWide();
            LogUnreadable(L"data", path);
        }
    }
    PictureZoneEnd(1, threadIndex);
    CloseReader();
    return ok;
}

// The codec goes before the file it reads from. A second call finds nothing to do.
void TPictureIO::CloseReader() {
    if (codec) {
        codec->Close();
        delete codec;
        codec = nullptr;
    }
    file.reset();
}

bool TPictureIO::LoadFromPixels(uint8_t* data, int32_t width, int32_t height, int32_t bpp) {
    FreePixels();
    // Making the texture with keepPixels leaves the caller's data alone.
    pixels = data;
    pixelWidth = width;
    pixelHeight = height;
    bytesPerPixel = int8_t(bpp);
    stride = width * bpp;
    SetSize(uint32_t(width), uint32_t(height));
    // Passing true also skips the cache lookup, which on a hit would call FreePixels and, with no
    // owner, free the caller's buffer.
    CreateTexture(true);
    // The borrowed address is dropped before returning; otherwise the destructor would free memory
    // that belongs to the caller.
    pixels = nullptr;
    bytesPerPixel = 0;
    stride = 0;
    return true;
}

// ---------------------------------------------------------------- texture

bool TPictureIO::Prepare(int32_t mode) {
    // Draw, DrawScaled and DrawStretched dereference spriteHandle after a true answer, so each way
    // to true has to leave a handle. False means there is nothing to draw now, which need not be a
    // failure.
    if (spriteHandle) return true;
    TPicturePreloadQueue* queue = Queue();
    if (queue && GetPreloadState() != 0 && !IsPathEmpty()) {
        // A large picture the frame handed to the threads is never waited
        // for: it shows from the frame after its texture is made.
        if (decodesInBackground) {
            queue->MoveToFront(this);
            return MakePreloadedTextureIfReady(*this);
        }
        // If the queue gives the picture back, this thread loads it below; otherwise the result of
        // the preloading is waited for.
        if (!queue->TakeIfWaiting(this)) return WaitForPreloadedPicture(*this);
    }
    if (failed || IsPathEmpty()) return false;
    // With the state at 0, CreateTexture does not report this load to the queue.
    SetPreloadState(0);
    if (mode == 0 && queue && queue->IsTakingPictures()) return PrepareOrHandToThreads(*queue);
    PictureZoneBegin(1, GetPath().CStr(), -1);
    // A block that already holds something is given up here; LoadPictureFile then asks the
    // renderer for its block.
    if (owner && owner->used > 0) owner = nullptr;
    LoadPictureFile(*this, GetPath().PathToWide(), mode);
    PictureZoneEnd(1, -1);
    return spriteHandle != nullptr;
}

bool TPictureIO::PrepareOrHandToThreads(TPicturePreloadQueue& queue) {
    // Decoding 8192 x 8192 pixels takes longer than many frames: the header
    // says how large the picture is, and a large one is decoded by a
    // preloader while the frames go on. The header read keeps its file and
    // codec open, so the preloader neither reads nor writes the size again.
    TStopWatch watch;
    const std::wstring path = GetPath().PathToWide();
    // A hit in the cache spares opening the file at all.
    if (UseCachedTexture()) return true;
    const TPoint size = OpenForPreload(path);
    if (size.x < 0 || size.y < 0) return false;
    const int64_t count = int64_t(size.x) * size.y;
    // Sizes over the cap are refused below, before any pixel memory.
    if (count >= GetBackgroundDecodePixels() && count <= GetMaxPixels()) {
        // Set before the picture is queued, so that later Prepare calls move it to the front
        // instead of waiting. The false answer leaves failed unset: the picture is merely not
        // ready.
        decodesInBackground = true;
        queue.EnqueueFirst(this);
        return false;
    }
    if (owner && owner->used > 0) owner = nullptr;
    TPictureRenderer* renderer = GetPictureRenderer();
    if (!owner && renderer) owner = renderer->GetMemoryBlock();
    bool result = ReadPreloadedData(-1);
    const int32_t readMs = watch.ElapsedMs();
    // CreateTexture(false) frees the pixels itself, so only a failed read has to free them here.
    if (result)
        result = CreateTexture(false);
    else
        FreePixels();
    if (LogLevel > 2) {
        std::wstring wide = GetPath().ToWide();
        LogMessage(3, L"%dms for %s %dms to read", watch.ElapsedMs(), wide.c_str(), readMs);
    }
    failed = !result;
    ListPicture();
    return spriteHandle != nullptr;
}

// Needs pixels; without them no texture is made and the answer is false, but a picture in a
// preload state is still reported to the queue as finished. keepPixels leaves the buffer in place
// and forces a new texture.
bool TPictureIO::CreateTexture(bool keepPixels) {
    bool result = false;
    if (pixels) {
        // Another picture with the same key may have made the texture since this one was read;
        // sharing it avoids a duplicate.
        if (!keepPixels && UseCachedTexture()) {
            result = true;
        } else if (TPictureRenderer* r = GetPictureRenderer()) {
            const std::wstring path = GetPath().ToWide();
            ReleaseHandleReference();
            // An SVG was already scaled when it was decoded: 100 pixels at scale 2 are 200 by now,
            // and scaling again would give 400.
            if (scale != 1.0f && !EndsWith(path, L".svg"))
                result = r->CreateSpriteFromPixels(spriteHandle, pixels, pixelWidth, pixelHeight, bytesPerPixel, stride,
                                                   scale);
            else
                result = r->CreateSpriteTexture(spriteHandle, pixels, pixelWidth, pixelHeight, bytesPerPixel, stride,
                                                keepBorders);
            if (result && spriteHandle) {
                // The mask is built from the pixels, so this comes before they are freed. It is
                // kept on the handle, where pictures sharing the texture find it too.
                if (hitMask) {
                    std::unique_ptr<uint8_t[]> mask;
                    int32_t maskStride = 0;
                    if (BuildOpacityMask(mask, maskStride)) {
                        spriteHandle->mask = std::move(mask);
                        spriteHandle->maskStride = maskStride;
                        // One mask row covers four pixel rows, rounded up: 10 rows give 13 / 4 =
                        // 3.
                        spriteHandle->maskRows = (pixelHeight + 3) / 4;
                    }
                }
                r->AddToSpriteCache(GetCacheKey(), spriteHandle);
            }
        }
        if (!keepPixels) {
            // This order matters: with owner already null, FreePixels would hand an address inside
            // the block to free().
            FreePixels();
            owner = nullptr;
        }
    }
    if (PreloadingMatters() && GetPreloadState() != 0) {
        if (TPicturePreloadQueue* queue = Queue()) queue->FinishPicture(this);
    }
    return result;
}

bool TPictureIO::UseCachedTexture() {
    TPictureRenderer* r = GetPictureRenderer();
    if (!r) return false;
    TSpriteHandleRef found = r->FindSpriteEntry(GetCacheKey());
    if (!found) return false;
    // A picture that already holds this handle is not counted as a user twice.
    if (found != spriteHandle) {
        ReleaseHandleReference();
        found->AddUser();
        spriteHandle = found;
    }
    failed = false;
    FreePixels();
    // The size comes from the handle, as no header was read on this way.
    SetSize(uint32_t(found->width), uint32_t(found->height));
    return true;
}

// Everything that changes the resulting texture or its mask is in the key, so pictures with
// different settings do not share a handle: "a.png" without borders, at scale 1 and with a hit
// mask gives "a.png_0_1.00_1". The file time, if switched on, is added at scale 1 only, and a
// changed file then misses its old entry.
std::wstring TPictureIO::GetCacheKey() const {
    const std::wstring path = GetPath().ToWide();
    if (gCacheKeyWithFileTime && scale == 1.0f) {
        const int32_t time = int32_t(uint32_t(uint64_t(GetModificationTime(path))));
        return Format(L"%s_%d_%d_%.2f_%d", path.c_str(), keepBorders ? 1 : 0, time, double(scale), hitMask ? 1 : 0);
    }
    return Format(L"%s_%d_%.2f_%d", path.c_str(), keepBorders ? 1 : 0, double(scale), hitMask ? 1 : 0);
}

// The handle's user count is kept apart from the shared pointer's own count, so both have to be
// given up together.
void TPictureIO::ReleaseHandleReference() {
    if (!spriteHandle) return;
    spriteHandle->RemoveUser();
    spriteHandle.reset();
}

void TPictureIO::ReleaseTexture() {
    // Withdrawing from the queue comes first, because everything after it changes fields a
    // preloader works with.
    if (TPicturePreloadQueue* queue = Queue()) queue->Remove(this);
    // A picture withdrawn while it waited may still hold the reader of its
    // header read; no thread holds the picture any more.
    CloseReader();
    decodesInBackground = false;
    ReleaseHandleReference();
    SetPreloadState(0);
    // With the mark gone and the size at 0, the same path can be measured and loaded afresh.
    failed = false;
    SetSize(0, 0);
    keepBorders = false;
    FreePixels();
}

// Gives up the texture alone: size, border setting, pixels and failed mark stay, unlike in
// ReleaseTexture. The answer tells whether there was a texture to give up.
bool TPictureIO::ReleaseSpriteHandle() {
    if (TPicturePreloadQueue* queue = Queue()) queue->Remove(this);
    if (!spriteHandle) return false;
    ReleaseHandleReference();
    SetPreloadState(0);
    return true;
}

// Makes the picture show a framebuffer. The handle stores the target's plain address, so the
// target has to outlive this handle and any copy of the picture sharing it. The handle is not put
// into the cache.
bool TPictureIO::CreateSpriteHandle(TFramebuffer& target) {
    ReleaseHandleReference();
    spriteHandle = std::make_shared<TSpriteHandle>();
    spriteHandle->AddUser();
    spriteHandle->width = target.width;
    spriteHandle->height = target.height;
    spriteHandle->target = &target;
    // One part showing the whole target: without it the renderer has
    // nothing to draw for this picture. Its page extent is the target's
    // size too: the renderer divides by it for the texture coordinates, and
    // an empty extent turns them infinite, which drew the whole picture as
    // one flat colour.
    auto part = std::make_shared<TSpritePartHandle>();
    part->srcX1 = part->pageX1 = target.width;
    part->srcY1 = part->pageY1 = target.height;
    part->renderTarget = &target;
    spriteHandle->parts.push_back(std::move(part));
    pixelWidth = target.width;
    pixelHeight = target.height;
    bytesPerPixel = 4;
    SetSize(uint32_t(target.width), uint32_t(target.height));
    return true;
}

int32_t TPictureIO::GetTextureMemory() const { return spriteHandle ? spriteHandle->textureBytes : 0; }

void TPictureIO::SetSmoothing(bool on) {
    TPictureRenderer* r = GetPictureRenderer();
    if (!spriteHandle || !r) return;
    // The sampler belongs to the whole atlas page, so the setting also reaches other sprites on
    // that page.
    if (TTexture* page = r->GetAtlasPage(*spriteHandle)) page->SetSampler(!on, 0, 0, 0, 0, 0);
}

// ---------------------------------------------------------------- drawing

bool TPictureIO::Draw(const TMatrix3& transform, float alpha, uint32_t colour, float factor, TShader* program) {
    if (!Prepare(0)) return false;
    TPictureRenderer* r = GetPictureRenderer();
    if (!r) return false;
    const TPoint& p = GetPosition();
    r->DrawSpriteEx(*spriteHandle, transform, float(p.x), float(p.y), float(GetWidth()), factor, alpha, IsMirrored(),
                    colour, program, blend);
    return true;
}

bool TPictureIO::DrawScaled(const TRect& rect, float alpha, uint32_t colour) {
    if (!Prepare(0)) return false;
    TPictureRenderer* r = GetPictureRenderer();
    if (!r) return false;
    TMatrix3 identity;
    identity.SetIdentity();
    // Source and drawn size are both multiplied by scale, the position is not: at scale 2 a 100 x
    // 40 picture uses a 200 x 80 source, and a rect 50 wide is drawn 100 wide.
    const TRect source(0, 0, int32_t(float(GetWidth()) * scale), int32_t(float(GetHeight()) * scale));
    r->DrawSprite(*spriteHandle, identity, source, float(rect.x), float(rect.y), float(rect.width) * scale,
                  float(rect.height) * scale, alpha, IsMirrored(), colour, nullptr, false);
    return true;
}

bool TPictureIO::DrawStretched(const TRect& part, float alpha, uint32_t colour) {
    if (!Prepare(0)) return false;
    TPictureRenderer* r = GetPictureRenderer();
    if (!r) return false;
    TMatrix3 identity;
    identity.SetIdentity();
    const TPoint& p = GetPosition();
    // The part is drawn at its own width and height at the picture's position; scale is not
    // applied.
    r->DrawSprite(*spriteHandle, identity, part, float(p.x), float(p.y), float(part.width), float(part.height), alpha,
                  IsMirrored(), colour, nullptr, false);
    return true;
}

// ---------------------------------------------------------------- pixel buffer

uint8_t* TPictureIO::GetRow(int32_t y) const {
    // y counts from the top whatever the storage order: in a bottom-up buffer of 10 rows, y 0 is
    // stored row 9. Without pixels, or outside the picture, the answer is null.
    if (!pixels || y < 0 || y >= pixelHeight) return nullptr;
    const int32_t row = bottomUp ? pixelHeight - 1 - y : y;
    return pixels + size_t(stride) * size_t(row);
}

uint8_t* TPictureIO::SetPixel(uint8_t*& at, uint8_t r, uint8_t g, uint8_t b, uint8_t a) const {
    // A null from GetRow may be passed straight in. at moves on by one pixel, and the end of the
    // row is not checked, so the caller counts the pixels.
    if (!at) return nullptr;
    at[0] = redFirst ? r : b;
    at[1] = g;
    at[2] = redFirst ? b : r;
    if (bytesPerPixel == 4) at[3] = a;
    at += bytesPerPixel;
    return at;
}

const uint8_t* TPictureIO::GetPixelBytes(const uint8_t* at, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a) const {
    r = redFirst ? at[0] : at[2];
    g = at[1];
    b = redFirst ? at[2] : at[0];
    // Three-byte pixels leave a untouched, so the caller sets its default beforehand. Unlike
    // SetPixel, this needs a valid address.
    if (bytesPerPixel == 4) a = at[3];
    return at + bytesPerPixel;
}

void TPictureIO::SetPixels(uint8_t* data, int32_t width, int32_t height, int32_t alpha, bool rf, bool bu) {
    // The former address is overwritten without being freed, so FreePixels has to come first if
    // there was one. With a null owner the picture will later free data, which must then come from
    // malloc.
    pixels = data;
    pixelWidth = width;
    pixelHeight = height;
    SetSize(uint32_t(width), uint32_t(height));
    bytesPerPixel = int8_t(3 + (alpha ? 1 : 0));
    stride = width * bytesPerPixel;
    redFirst = rf;
    bottomUp = bu;
}

void TPictureIO::FreePixels() {
    // Borrowed memory is only forgotten. pixelWidth and pixelHeight keep their values, so pixels
    // is the field that tells whether there is a buffer.
    if (!owner) std::free(pixels);
    pixels = nullptr;
    bytesPerPixel = 0;
    stride = 0;
}

// ---------------------------------------------------------------- preload state

int32_t TPictureIO::GetPreloadState() const {
    TPictureRenderer* r = GetPictureRenderer();
    // A renderer without preloader threads makes every picture count as state 0, whatever is
    // stored.
    if (r && r->GetPreloaderThreadCount() == 0) return 0;
    TMutexLocker lock(PreloadStateLock());
    return preloadState;
}

void TPictureIO::SetPreloadState(int32_t state) {
    TMutexLocker lock(PreloadStateLock());
    preloadState = state;
}

// ---------------------------------------------------------------- process-wide

void TPictureIO::ResetAll() {
    const bool matters = PreloadingMatters();
    TMutexLocker lock(PictureListLock());
    for (TPictureIO* picture : PictureList()) {
        picture->failed = false;
        if (matters) {
            TMutexLocker stateLock(PreloadStateLock());
            // The field is used directly because GetPreloadState and SetPreloadState take this
            // lock themselves.
            if (picture->preloadState == 5) {
                picture->preloadState = 0;
                picture->owner = nullptr;
            }
        }
    }
    // No picture is deleted by this; each one lists itself again at its next load.
    PictureList().clear();
}

// Switching changes the keys of pictures at scale 1, so textures cached under the other form are
// no longer found.
void TPictureIO::SetCacheKeyWithFileTime(bool on) { gCacheKeyWithFileTime = on; }

void TPictureIO::SetMaxPixels(int64_t pixels) {
    // Zero or a negative value restores the default, so the cap cannot be switched off this way.
    gMaxPicturePixels.store(pixels > 0 ? pixels : kDefaultMaxPixels, std::memory_order_relaxed);
}

int64_t TPictureIO::GetMaxPixels() { return gMaxPicturePixels.load(std::memory_order_relaxed); }

void TPictureIO::SetBackgroundDecodePixels(int64_t pixels) {
    // A threshold above the pixel cap keeps PrepareOrHandToThreads from handing over any picture,
    // as its two conditions then exclude each other.
    gBackgroundDecodePixels.store(pixels > 0 ? pixels : kDefaultBackgroundDecodePixels, std::memory_order_relaxed);
}

int64_t TPictureIO::GetBackgroundDecodePixels() { return gBackgroundDecodePixels.load(std::memory_order_relaxed); }

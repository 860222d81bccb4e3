extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstring>

#include "audio/movies/MovieState.h"
#include "base/Log.h"
#include "render/Renderer.h"

namespace movies {

namespace {

bool IsPlanar420(int format) { return format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P; }

// Rows are packed to exactly width bytes in the target, since the source stride may be wider than
// the picture.
void CopyPlane(uint8_t* target, const uint8_t* source, int sourceStride, int width, int height) {
    for (int row = 0; row < height; ++row)
        std::memcpy(target + size_t(row) * width, source + size_t(row) * sourceStride, width);
}

}  // namespace

// Runs from MovieRefresh when the allocation event arrives, and serves the slot that
// MovieQueuePicture is waiting on. That slot is pushed only after the wait, so writeIndex must
// still point to it here.
void MovieAllocatePicture(MoviePlayerState& state) {
    MovieFrameQueue& queue = state.pictureQueue;
    MovieFrameSlot& slot = queue.slots[queue.writeIndex];
    if (!slot.buffer && state.pictureBuffers < kMaxPictureBuffers && slot.width > 0 && slot.height > 0) {
        // The buffer is sized for RGB24, three bytes a pixel, which also holds the 4:2:0 layout of
        // one and a half.
        int size = av_image_get_buffer_size(AV_PIX_FMT_RGB24, slot.width, slot.height, 1);
        slot.buffer = size > 0 ? static_cast<uint8_t*>(av_mallocz(size)) : nullptr;
        if (slot.buffer) {
            slot.bufferSize = size;
            ++state.pictureBuffers;
        }
    }
    if (!state.renderTarget && slot.width > 0 && slot.height > 0) {
        if (TRenderer* renderer = GetRenderer())
            state.renderTarget = renderer->CreateRenderTarget(slot.width, slot.height, true);
    }
    SDL_LockMutex(queue.mutex);
    // Set even when no buffer could be had, so that the waiting thread wakes; it then finds the
    // null buffer and gives up.
    slot.allocated = true;
    SDL_CondSignal(queue.cond);
    SDL_UnlockMutex(queue.mutex);
}

// Fills the next writable slot and pushes it. Every return of -1 comes before the push, so a
// picture that failed is not queued.
int MovieQueuePicture(MoviePlayerState& state, AVFrame* frame, double pts, double duration, int64_t position,
                      int32_t serial) {
    MovieFrameSlot* slot = FrameQueuePeekWritable(state.pictureQueue);
    if (!slot) return -1;
    if (!slot->buffer || !slot->allocated || slot->width != frame->width || slot->height != frame->height) {
        // A slot keeps its first buffer: a picture of another size would not
        // fit it, so it is given a fresh one.
        if (slot->buffer && (slot->width != frame->width || slot->height != frame->height)) {
            av_freep(&slot->buffer);
            slot->bufferSize = 0;
            // The count goes down so that the limit of kMaxPictureBuffers leaves room for the
            // replacement.
            --state.pictureBuffers;
        }
        slot->allocated = false;
        slot->width = frame->width;
        slot->height = frame->height;
        state.width = frame->width;
        state.height = frame->height;
        MoviePushEvent(state, kEventAllocatePicture);
        SDL_LockMutex(state.pictureQueue.mutex);
        // Each wait lasts at most about 100 ms, so an abort is noticed even when nobody signals
        // the condition.
        while (!slot->allocated && !state.videoQueue.abort)
            SDL_CondWaitTimeout(state.pictureQueue.cond, state.pictureQueue.mutex, 100);
        SDL_UnlockMutex(state.pictureQueue.mutex);
        if (state.videoQueue.abort) return -1;
        if (!slot->buffer) return -1;
    }
    const int w = frame->width, h = frame->height;
    if (IsPlanar420(frame->format)) {
        // For 640 by 480, luma is 307200 bytes and each chroma plane 76800, so 460800 in all
        // against a buffer of 921600.
        size_t luma = size_t(w) * size_t(h);
        if (luma + 2 * (luma / 4) > size_t(slot->bufferSize)) return -1;
        CopyPlane(slot->buffer, frame->data[0], frame->linesize[0], w, h);
        CopyPlane(slot->buffer + luma, frame->data[1], frame->linesize[1], w / 2, h / 2);
        CopyPlane(slot->buffer + luma + luma / 4, frame->data[2], frame->linesize[2], w / 2, h / 2);
        slot->yuv = true;
    } else {
        // The context is kept in the state and rebuilt only when the size or source format
        // changes.
        state.conversion = sws_getCachedContext(state.conversion, w, h, static_cast<AVPixelFormat>(frame->format), w, h,
                                                AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!state.conversion) {
            if (LogLevel >= 0) LogMessage(0, L"Cannot initialize the conversion context");
            state.quit = true;
            return -1;
        }
        uint8_t* planes[4] = {slot->buffer, nullptr, nullptr, nullptr};
        int strides[4] = {w * 3, 0, 0, 0};
        sws_scale(state.conversion, frame->data, frame->linesize, 0, h, planes, strides);
        slot->yuv = false;
    }
    state.yuv = slot->yuv;
    slot->sampleAspect = frame->sample_aspect_ratio;
    slot->pts = pts;
    slot->duration = duration;
    slot->position = position;
    slot->serial = serial;
    // The push comes last, so that whoever takes the slot from the queue finds its pixels and
    // timing complete.
    FrameQueuePush(state.pictureQueue);
    return 0;
}

}  // namespace movies

#pragma once
// Picture preloading: pictures known ahead of use wait in the queue; a small
// pool of threads reads their headers and decodes their pixels into memory
// blocks of their own; the main thread makes the textures, at the end of each
// tick within its budget or at once when a picture is needed.
//
// Lock order: a thread's pictureLock before the queue's finishedLock; the
// waiting and finished locks are never held together; the preload-state lock
// is innermost. Waiting is done by polling, never by condition variables.
#include <atomic>
#include <cstdint>
#include <vector>

#include "base/Thread.h"
#include "render/pictures/PictureRenderer.h"

class TPictureIO;
class TPicturePreloadQueue;

class TPicturePreloader : public wxThread {
public:
    TPicturePreloader(TPicturePreloadQueue* queue, int32_t blockSize, int32_t index);
    ~TPicturePreloader() override;

    bool IsBlocked() const { return fBlocked.load() != 0; }
    void ForgetPicture(TPictureIO* picture);
    void Stop();
    int32_t GetIndex() const { return fIndex; }
    // The pictures whose pixels lie in the block and await their texture.
    int32_t GetPendingCount();

protected:
    void* Entry() override;

private:
    // The thread body: take, read, hand back; sleep while there is no work.
    void Work();

    std::atomic<int32_t> fBlocked{0};
    int32_t fIndex;
    TPicturePreloadQueue* fQueue;
    std::atomic<int32_t> fStop{0};
    int32_t fBlockSize;
    TMemoryBlock fBlock;
    TMutex fPictureLock;
    std::vector<TPictureIO*> fPictures;
};

class TPicturePreloadQueue {
public:
    TPicturePreloadQueue();
    ~TPicturePreloadQueue();
    TPicturePreloadQueue(const TPicturePreloadQueue&) = delete;
    TPicturePreloadQueue& operator=(const TPicturePreloadQueue&) = delete;

    void StartThreads(int32_t count, int32_t blockSize);
    void Pause() { fPaused = true; }
    void Resume() { fPaused = false; }
    bool IsPaused() const { return fPaused; }
    // Threads run and are not paused: a picture queued now gets read.
    bool IsTakingPictures() const { return !fPaused && !fThreads.empty(); }

    // The caller sets the priority first. Nothing is queued when the sprite
    // cache already holds the picture's texture.
    void Enqueue(TPictureIO* picture);
    // Ahead of every waiting picture (priority -2), for a picture a frame
    // needs.
    void EnqueueFirst(TPictureIO* picture);
    // Priority 999 for each; empties the list.
    void EnqueueAll(std::vector<TPictureIO*>& pictures);
    // Thread side: the next picture to read (state 2), or null.
    TPictureIO* Next();
    void AddFinished(TPictureIO* picture);
    // Main thread: the pictures handed back since the last call (state 4);
    // pictures their owners abandoned while they were read are deleted here.
    std::vector<TPictureIO*> TakeFinished();
    bool TakeIfWaiting(TPictureIO* picture);
    void MoveToFront(TPictureIO* picture);
    void FinishPicture(TPictureIO* picture);
    void Remove(TPictureIO* picture);
    // The owner is about to delete the pictures left in the list; pictures
    // being read are taken out of it and deleted when they come back.
    void Abandon(std::vector<TPictureIO*>& pictures);

    int32_t GetWaitingCount();
    int32_t GetThreadCount() const { return int32_t(fThreads.size()); }

private:
    std::vector<TPictureIO*> fWaiting;
    std::vector<TPictureIO*> fFinished;
    std::vector<TPictureIO*> fDiscard;
    TMutex fWaitingLock;
    TMutex fFinishedLock;
    std::vector<TPicturePreloader*> fThreads;
    std::atomic<bool> fPaused{true};
};

// The pictures taken from the queue and not yet given a texture (main
// thread only).
std::vector<TPictureIO*>& ReadyPictures();

// Main thread: takes the finished pictures and makes the texture of the
// first ready one. False when none is ready. tickStart (GetTicks) only names
// the profiler zone.
bool MakeNextPreloadedTexture(uint32_t tickStart = 0);
// The end of a tick: makes textures while at most budgetMs have passed since
// tickStart. Answers how many it made.
int32_t MakePreloadedTextures(uint32_t tickStart, int32_t budgetMs = 12);

// Main thread, without waiting: makes the picture's texture when a preloader
// has handed it back. True when it has a handle.
bool MakePreloadedTextureIfReady(TPictureIO& picture);

// TPictureIO::Prepare of a picture that a preloader holds: makes textures of
// finished pictures until this one has its own. True when it has a handle.
bool WaitForPreloadedPicture(TPictureIO& picture);

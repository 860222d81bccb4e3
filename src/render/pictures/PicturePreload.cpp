/*
 * Reads pictures on worker threads and makes their textures on the main thread. A picture moves
 * from the waiting list to a worker, which decodes it into its own memory block, then through the
 * finished list to the ready list, where the main thread picks it up. Its preload state follows
 * along: 1 waiting, 2 being read, 3 finished, 4 ready, 5 done or withdrawn. A worker reuses its
 * block only when its own list of pictures is empty, so pictures must be forgotten there once they
 * are dealt with.
 */
#include "render/pictures/PicturePreload.h"

#include <algorithm>
#include <string>

#include "base/Thread.h"
#include "render/pictures/Picture.h"

namespace {

// Pictures at or above this priority are only taken when they stand first.
constexpr int32_t kPriorityBound = 9999999;

// Removes the first match and keeps the order of the rest, which matters because the lists are
// served from the front. The result tells whether the picture was there.
bool Erase(std::vector<TPictureIO*>& list, const TPictureIO* picture) {
    auto it = std::find(list.begin(), list.end(), picture);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// Null without a renderer; the functions below then fall back to reporting what the picture
// already has.
TPicturePreloadQueue* CurrentQueue() {
    TPictureRenderer* r = GetPictureRenderer();
    return r ? r->GetPreloadQueue() : nullptr;
}

std::string PathOf(const TPictureIO& picture) { return picture.GetPath().CStr(); }

// The ready list after the pictures the threads handed back since the last
// call joined it.
std::vector<TPictureIO*>& CollectReady(TPicturePreloadQueue& queue) {
    auto& ready = ReadyPictures();
    // TakeFinished leaves out and deletes the pictures it finds in fDiscard, so those do not reach
    // the ready list.
    std::vector<TPictureIO*> taken = queue.TakeFinished();
    ready.insert(ready.end(), taken.begin(), taken.end());
    return ready;
}

void CreateInZone(TPictureIO& picture, const std::string& zone) {
    PictureZoneBegin(1, zone, -1);
    picture.CreateTexture(false);
    PictureZoneEnd(1, -1);
}

}  // namespace

// The list has no lock of its own, so whatever touches it must stay on one thread; the workers
// hand pictures over through fFinished instead.
std::vector<TPictureIO*>& ReadyPictures() {
    static std::vector<TPictureIO*> ready;
    return ready;
}

// ---------------------------------------------------------------- preloader

TPicturePreloader::TPicturePreloader(TPicturePreloadQueue* queue, int32_t blockSize, int32_t index)
    : fIndex(index),
      fQueue(queue),
      fBlockSize(blockSize),
      fBlock(blockSize) {}

TPicturePreloader::~TPicturePreloader() = default;

// Tells the worker that this picture no longer needs its pixels in the block. Called too early, it
// lets the worker overwrite pixels still in use; left out, it keeps a full block from ever
// starting over.
void TPicturePreloader::ForgetPicture(TPictureIO* picture) {
    TMutexLocker lock(fPictureLock);
    Erase(fPictures, picture);
}

// Clearing the list also frees a worker that waits for its block to drain; otherwise the Wait that
// follows in the queue's destructor would not return.
void TPicturePreloader::Stop() {
    fStop = 1;
    TMutexLocker lock(fPictureLock);
    fPictures.clear();
}

int32_t TPicturePreloader::GetPendingCount() {
    TMutexLocker lock(fPictureLock);
    return int32_t(fPictures.size());
}

void* TPicturePreloader::Entry() {
    Work();
    return nullptr;
}

// Takes one picture at a time, reads its header, makes room in the block, decodes and hands it
// back. The stop flag is looked at between pictures, so a read under way is finished first.
void TPicturePreloader::Work() {
    while (!fStop) {
        TPictureIO* picture = fQueue->Next();
        if (!picture) {
            PictureZoneBegin(6, "Wait", fIndex);
            SleepMs(2);
            PictureZoneEnd(6, fIndex);
            continue;
        }
        PictureZoneBegin(3, "Reading: " + PathOf(*picture), fIndex);
        // The block is named as owner before reading; the check after the read shows whether the
        // pixels really went there.
        picture->SetOwner(&fBlock);
        picture->SetPreloader(this);
        const TPoint size = picture->OpenForPreload(picture->GetPath().ToWide());
        PictureZoneEnd(3, fIndex);

        // A negative size skips the decoding, but the picture is still handed back below, so that
        // whoever waits for it gets an answer.
        if (size.x >= 0 && size.y >= 0) {
            // Room is counted at four bytes a pixel: 1920 by 1080 needs 8,294,400 bytes. The
            // product is taken in 64 bits so that large dimensions do not overflow.
            const int64_t needed = int64_t(size.x) * int64_t(size.y) * 4;
            if (int64_t(fBlock.capacity) - fBlock.used < needed) {
                // The block starts over only once the main thread has made
                // the textures of every picture that lies in it.
                fBlocked = 1;
                bool dropped = false;
                for (;;) {
                    // Remove sets this flag and waits for state 2 to end. Without the check here
                    // it would wait as long as the block stays full.
                    if (picture->cancelRequested) {
                        fBlocked = 0;
                        picture->CloseReader();
                        picture->SetPreloadState(5);
                        dropped = true;
                        break;
                    }
                    {
                        TMutexLocker lock(fPictureLock);
                        if (fPictures.empty()) break;
                    }
                    PictureZoneBegin(4, "Block", fIndex);
                    SleepMs(2);
                    PictureZoneEnd(4, fIndex);
                }
                // A dropped picture goes to neither list, since the one who withdrew it may delete
                // it as soon as the state has changed.
                if (dropped) continue;
                fBlock.used = 0;
                fBlocked = 0;
            }
            if (!picture->ReadPreloadedData(fIndex)) {
                picture->FreePixels();
                picture->failed = true;
            }
            // Space is counted only for pixels that lie in this block, not for a failed read or a
            // buffer held elsewhere.
            if (picture->pixels && picture->owner == &fBlock) {
                fBlock.used += int32_t(picture->GetWidth()) * int32_t(picture->GetHeight()) * 4;
            }
        }
        // The picture must be in this list before the main thread can see it as finished. Were it
        // added afterwards, ForgetPicture could run first and find nothing, and the late entry
        // would keep the block from draining. The lock order is fPictureLock, then fFinishedLock.
        TMutexLocker lock(fPictureLock);
        fPictures.push_back(picture);
        fQueue->AddFinished(picture);
    }
}

// ---------------------------------------------------------------- queue

TPicturePreloadQueue::TPicturePreloadQueue() = default;

TPicturePreloadQueue::~TPicturePreloadQueue() {
    // The threads end before the discarded pictures are deleted, as one of them may still be
    // reading such a picture.
    for (TPicturePreloader* thread : fThreads) {
        thread->Stop();
        thread->Wait();
        delete thread;
    }
    fThreads.clear();
    // Pictures whose owners gave them up while they were read.
    std::vector<TPictureIO*> discard;
    discard.swap(fDiscard);
    for (TPictureIO* picture : discard) {
        picture->SetPreloader(nullptr);
        picture->SetPreloadState(5);
        Erase(ReadyPictures(), picture);
        delete picture;
    }
}

void TPicturePreloadQueue::StartThreads(int32_t count, int32_t blockSize) {
    for (int32_t i = 0; i < count; ++i) {
        // Indexes run downwards: with three threads the first gets 2 and the last 0.
        auto* thread = new TPicturePreloader(this, blockSize, count - 1 - i);
        thread->Run();
        fThreads.push_back(thread);
    }
}

// A picture that finds a cached texture is not queued and keeps its state. State and list entry
// change under one lock, so Next can't take the picture half set up.
void TPicturePreloadQueue::Enqueue(TPictureIO* picture) {
    if (!picture || picture->UseCachedTexture()) return;
    TMutexLocker lock(fWaitingLock);
    // A picture queued again after a withdrawal during its read starts clean.
    picture->cancelRequested = false;
    picture->SetPreloadState(1);
    fWaiting.push_back(picture);
}

// Goes to the head of the list with priority -2. Among several at -2 the one added last is read
// first, because Next prefers the earlier entry on a tie.
void TPicturePreloadQueue::EnqueueFirst(TPictureIO* picture) {
    if (!picture || picture->UseCachedTexture()) return;
    TMutexLocker lock(fWaitingLock);
    picture->cancelRequested = false;
    picture->priority = -2;
    picture->SetPreloadState(1);
    fWaiting.insert(fWaiting.begin(), picture);
}

void TPicturePreloadQueue::EnqueueAll(std::vector<TPictureIO*>& pictures) {
    {
        TMutexLocker lock(fWaitingLock);
        for (TPictureIO* picture : pictures) {
            if (!picture || picture->UseCachedTexture()) continue;
            picture->priority = 999;
            picture->cancelRequested = false;
            picture->SetPreloadState(1);
            fWaiting.push_back(picture);
        }
    }
    // The caller's list is emptied altogether, including entries that were skipped.
    pictures.clear();
}

// Picks the lowest priority, and the earliest entry among equals: 999, 5, 5 gives the second. A
// first entry with priority -1 is taken without a search. If no entry lies below the bound, the
// first one is taken.
TPictureIO* TPicturePreloadQueue::Next() {
    if (fPaused) return nullptr;
    TMutexLocker lock(fWaitingLock);
    if (fWaiting.empty()) return nullptr;
    size_t chosen = 0;
    if (fWaiting[0]->priority != -1) {
        int32_t best = kPriorityBound;
        for (size_t i = 0; i < fWaiting.size(); ++i) {
            if (fWaiting[i]->priority < best) {
                best = fWaiting[i]->priority;
                chosen = i;
            }
        }
    }
    TPictureIO* picture = fWaiting[chosen];
    fWaiting.erase(fWaiting.begin() + std::ptrdiff_t(chosen));
    // State 2 is set while the lock is held, so a picture out of the waiting list is not seen
    // there as still waiting.
    picture->SetPreloadState(2);
    return picture;
}

// State 3 and the list entry appear together under the lock; Remove relies on this when it looks
// for a picture that has just been read.
void TPicturePreloadQueue::AddFinished(TPictureIO* picture) {
    TMutexLocker lock(fFinishedLock);
    picture->SetPreloadState(3);
    fFinished.push_back(picture);
}

std::vector<TPictureIO*> TPicturePreloadQueue::TakeFinished() {
    std::vector<TPictureIO*> result;
    std::vector<TPictureIO*> abandoned;
    {
        TMutexLocker lock(fFinishedLock);
        for (TPictureIO* picture : fFinished) {
            picture->SetPreloadState(4);
            if (Erase(fDiscard, picture))
                abandoned.push_back(picture);
            else
                result.push_back(picture);
        }
        fFinished.clear();
    }
    // Done only after fFinishedLock is released: a worker holds its fPictureLock while it calls
    // AddFinished, so calling ForgetPicture under fFinishedLock could deadlock. The picture is
    // forgotten before it is deleted, or the worker would keep a dangling pointer.
    for (TPictureIO* picture : abandoned) {
        if (TPicturePreloader* p = picture->GetPreloader()) p->ForgetPicture(picture);
        picture->SetPreloadState(5);
        delete picture;
    }
    return result;
}

// True means that the picture was still waiting and no worker will read it from this entry. Its
// preload state is left as it was.
bool TPicturePreloadQueue::TakeIfWaiting(TPictureIO* picture) {
    TMutexLocker lock(fWaitingLock);
    return Erase(fWaiting, picture);
}

// Does nothing for a picture that is no longer waiting, so it may be called at any stage.
void TPicturePreloadQueue::MoveToFront(TPictureIO* picture) {
    TMutexLocker lock(fWaitingLock);
    if (!Erase(fWaiting, picture)) return;
    picture->priority = -2;
    fWaiting.insert(fWaiting.begin(), picture);
}

void TPicturePreloadQueue::FinishPicture(TPictureIO* picture) {
    if (TPicturePreloader* p = picture->GetPreloader()) p->ForgetPicture(picture);
    picture->SetPreloadState(5);
}

// Withdraws a picture from whichever stage it has reached, without deleting it. May block the
// caller while a worker is reading it.
void TPicturePreloadQueue::Remove(TPictureIO* picture) {
    if (!picture) return;
    if (Erase(ReadyPictures(), picture)) {
        picture->SetPreloadState(5);
        if (TPicturePreloader* p = picture->GetPreloader()) p->ForgetPicture(picture);
    }
    const int32_t state = picture->GetPreloadState();
    if (state == 0 || state == 4 || state == 5) return;
    if (state == 1) {
        TMutexLocker lock(fWaitingLock);
        if (Erase(fWaiting, picture)) picture->SetPreloadState(5);
        return;
    }
    // The flag is set again on each round, and the loop ends when the worker either drops the
    // picture or hands it back.
    while (picture->GetPreloadState() == 2) {
        picture->cancelRequested = true;
        SleepMs(5);
    }
    bool removed = false;
    {
        TMutexLocker lock(fFinishedLock);
        if (picture->GetPreloadState() == 3) removed = Erase(fFinished, picture);
    }
    // ForgetPicture is called outside fFinishedLock here for the same reason as in TakeFinished.
    if (removed) {
        if (TPicturePreloader* p = picture->GetPreloader()) p->ForgetPicture(picture);
        picture->SetPreloadState(5);
    }
}

// Gives up a group of pictures without waiting for the workers. Those being read leave the
// caller's list and become the queue's to delete, in TakeFinished or its destructor; the caller
// must not touch them again. The others stay in the list and remain the caller's.
void TPicturePreloadQueue::Abandon(std::vector<TPictureIO*>& pictures) {
    {
        TMutexLocker lock(fWaitingLock);
        bool settled = true;
        for (TPictureIO* picture : pictures) {
            const int32_t s = picture->GetPreloadState();
            if (s != 0 && s != 4 && s != 5) settled = false;
        }
        // Nothing is waiting, being read or finished, so there is nothing to withdraw.
        if (settled) return;
        for (TPictureIO* picture : pictures) {
            if (picture->GetPreloadState() == 1) {
                Erase(fWaiting, picture);
                picture->SetPreloadState(5);
            }
        }
    }
    for (auto it = pictures.begin(); it != pictures.end();) {
        if ((*it)->GetPreloadState() == 2) {
            fDiscard.push_back(*it);
            it = pictures.erase(it);
        } else {
            ++it;
        }
    }
}

int32_t TPicturePreloadQueue::GetWaitingCount() {
    TMutexLocker lock(fWaitingLock);
    return int32_t(fWaiting.size());
}

// ---------------------------------------------------------------- main thread

bool MakeNextPreloadedTexture(uint32_t tickStart) {
    TPicturePreloadQueue* queue = CurrentQueue();
    if (!queue) return false;
    auto& ready = CollectReady(*queue);
    if (ready.empty()) return false;
    TPictureIO* picture = ready.front();
    ready.erase(ready.begin());
    // A start of 0 means no start time, and the label then shows 0 ms.
    const uint32_t elapsed = tickStart ? GetTicks() - tickStart : 0;
    CreateInZone(*picture, "create from preloader " + std::to_string(elapsed) + " " + PathOf(*picture));
    return true;
}

int32_t MakePreloadedTextures(uint32_t tickStart, int32_t budgetMs) {
    TPicturePreloadQueue* queue = CurrentQueue();
    if (!queue) return 0;
    auto& ready = CollectReady(*queue);
    int32_t made = 0;
    // The budget is checked before a texture is started, not during it, so the last one may
    // overrun. From tick 1000 with a budget of 5, a texture may still start at 1005. The sum is
    // taken in 64 bits so it can't wrap.
    while (!ready.empty() && int64_t(tickStart) + budgetMs >= int64_t(GetTicks())) {
        TPictureIO* picture = ready.front();
        ready.erase(ready.begin());
        CreateInZone(*picture,
                     "create from preloader " + std::to_string(GetTicks() - tickStart) + " " + PathOf(*picture));
        ++made;
    }
    return made;
}

// Does not wait: a picture still being read gives false unless it already has a sprite.
bool MakePreloadedTextureIfReady(TPictureIO& picture) {
    TPicturePreloadQueue* queue = CurrentQueue();
    if (!queue) return picture.GetSpriteHandle() != nullptr;
    auto& ready = CollectReady(*queue);
    if (Erase(ready, &picture)) CreateInZone(picture, "create " + PathOf(picture));
    return picture.GetSpriteHandle() != nullptr;
}

// Blocks until the picture's texture has been attempted. The picture must have been queued, since
// the loop ends only at state 5 or when the picture turns up in the ready list. The result tells
// whether there is a sprite, as a read may fail.
bool WaitForPreloadedPicture(TPictureIO& picture) {
    TPicturePreloadQueue* queue = CurrentQueue();
    if (!queue) return picture.GetSpriteHandle() != nullptr;
    PictureZoneBegin(1, "wait for thread:" + PathOf(picture), -1);
    queue->MoveToFront(&picture);
    for (;;) {
        if (picture.GetPreloadState() == 5) break;
        auto& ready = CollectReady(*queue);
        if (Erase(ready, &picture)) {
            CreateInZone(picture, "create " + PathOf(picture));
            break;
        }
        TPicturePreloader* own = picture.GetPreloader();
        // Without this step both sides could wait for each other: the worker for its block to
        // drain, and this thread for a picture the worker can't read until then.
        if (picture.GetPreloadState() != 5 && own && own->IsBlocked()) {
            // Its thread waits for its block to drain: make the textures of
            // that thread's pictures first.
            for (auto it = ready.begin(); it != ready.end();) {
                TPictureIO* other = *it;
                if (other->GetPreloader() == own) {
                    it = ready.erase(it);
                    CreateInZone(*other, "create " + PathOf(*other));
                } else {
                    ++it;
                }
            }
        }
        const uint32_t start = GetTicks();
        // The waiting time is used to make one other texture per round, and the pause is skipped
        // while more are ready.
        if (!ready.empty()) {
            TPictureIO* first = ready.front();
            ready.erase(ready.begin());
            CreateInZone(*first, "create from preloader " + std::to_string(GetTicks() - start) + " " + PathOf(*first));
            if (!ready.empty()) continue;
        }
        if (picture.GetPreloadState() != 5) SleepMs(3);
    }
    PictureZoneEnd(1, -1);
    return picture.GetSpriteHandle() != nullptr;
}

/*
 * Carries a movie's data between threads: linked lists of compressed packets, fixed rings of
 * decoded frames and a small event array. The reader puts packets in, a decoder thread takes them
 * out and fills a ring, and the ring's consumer peeks at a frame and then steps on. Packets are
 * stamped with their queue's serial, and a shared flush packet raises that serial, so data from
 * before a seek can be told apart. A packet queue refuses data until started, and its abort flag
 * also ends the waits of the ring tied to it.
 */
#include "audio/movies/MovieState.h"

namespace movies {

namespace {

AVPacket* CreateFlushPacket() {
    AVPacket* packet = av_packet_alloc();
    // The data points to the packet itself: no demuxed packet can share it.
    if (packet) packet->data = reinterpret_cast<uint8_t*>(packet);
    return packet;
}

bool IsFlush(const AVPacket* packet) { return packet && packet == MovieFlushPacket(); }

}  // namespace

AVPacket* MovieFlushPacket() {
    static AVPacket* flush = CreateFlushPacket();
    return flush;
}

// The queue begins aborted with serial 0, so puts fail until PacketQueueStart. After -1,
// PacketQueueDestroy releases whichever of the two SDL objects was made.
int PacketQueueInit(MoviePacketQueue& queue) {
    queue.first = queue.last = nullptr;
    queue.count = queue.size = queue.serial = 0;
    queue.abort = true;
    queue.mutex = SDL_CreateMutex();
    queue.cond = SDL_CreateCond();
    return queue.mutex && queue.cond ? 0 : -1;
}

// The caller must hold the queue's mutex. On -1 the packet still belongs to the caller.
int PacketQueuePutPrivate(MoviePacketQueue& queue, AVPacket* packet) {
    if (queue.abort) return -1;
    auto* node = new (std::nothrow) MoviePacketNode;
    if (!node) return -1;
    node->packet = packet;
    // The serial rises before the node is stamped, so a flush put at serial 1 is itself stored
    // with 2, like the packets after it.
    if (IsFlush(packet)) ++queue.serial;
    node->serial = queue.serial;
    if (!queue.last)
        queue.first = node;
    else
        queue.last->next = node;
    queue.last = node;
    ++queue.count;
    // PacketQueueGet subtracts the same sum, so both places must change together.
    queue.size += (IsFlush(packet) ? 0 : packet->size) + kPacketNodeOverhead;
    SDL_CondSignal(queue.cond);
    return 0;
}

// The contents move into a packet owned by the queue. The caller keeps its own packet struct, left
// blank on success and failure alike. The flush packet is shared, so it is stored as it is and
// must not be freed.
int PacketQueuePut(MoviePacketQueue& queue, AVPacket* packet) {
    AVPacket* stored = packet;
    if (!IsFlush(packet)) {
        stored = av_packet_alloc();
        if (!stored) {
            av_packet_unref(packet);
            return -1;
        }
        av_packet_move_ref(stored, packet);
    }
    SDL_LockMutex(queue.mutex);
    int result = PacketQueuePutPrivate(queue, stored);
    SDL_UnlockMutex(queue.mutex);
    if (result < 0 && !IsFlush(stored)) av_packet_free(&stored);
    return result;
}

// A packet with no data and size 0 tells a decoder to give out the frames it still holds.
int PacketQueuePutNull(MoviePacketQueue& queue, int streamIndex) {
    AVPacket* packet = av_packet_alloc();
    if (!packet) return -1;
    packet->stream_index = streamIndex;
    int result = PacketQueuePut(queue, packet);
    av_packet_free(&packet);
    return result;
}

// The serial stays as it is: only a flush packet put afterwards marks the packets that follow as
// new.
void PacketQueueFlush(MoviePacketQueue& queue) {
    SDL_LockMutex(queue.mutex);
    for (MoviePacketNode* node = queue.first; node;) {
        MoviePacketNode* next = node->next;
        if (!IsFlush(node->packet)) av_packet_free(&node->packet);
        delete node;
        node = next;
    }
    queue.first = queue.last = nullptr;
    queue.count = queue.size = 0;
    SDL_UnlockMutex(queue.mutex);
}

void PacketQueueDestroy(MoviePacketQueue& queue) {
    if (queue.mutex) PacketQueueFlush(queue);
    if (queue.mutex) SDL_DestroyMutex(queue.mutex);
    if (queue.cond) SDL_DestroyCond(queue.cond);
    queue.mutex = nullptr;
    queue.cond = nullptr;
}

void PacketQueueAbort(MoviePacketQueue& queue) {
    SDL_LockMutex(queue.mutex);
    queue.abort = true;
    SDL_CondSignal(queue.cond);
    SDL_UnlockMutex(queue.mutex);
}

// Abort is cleared first because PacketQueuePutPrivate refuses an aborted queue. On a fresh queue
// the flush packet brings the serial from 0 to 1.
void PacketQueueStart(MoviePacketQueue& queue) {
    SDL_LockMutex(queue.mutex);
    queue.abort = false;
    PacketQueuePutPrivate(queue, MovieFlushPacket());
    SDL_UnlockMutex(queue.mutex);
}

// Returns 1 with a packet, 0 when the queue is empty and block is false, and -1 on abort, even if
// packets remain.
int PacketQueueGet(MoviePacketQueue& queue, AVPacket* packet, bool block, int32_t* serial) {
    int result = 0;
    SDL_LockMutex(queue.mutex);
    for (;;) {
        if (queue.abort) {
            result = -1;
            break;
        }
        MoviePacketNode* node = queue.first;
        if (node) {
            queue.first = node->next;
            if (!queue.first) queue.last = nullptr;
            --queue.count;
            // Must come before the move below, which resets the stored packet's size.
            queue.size -= (IsFlush(node->packet) ? 0 : node->packet->size) + kPacketNodeOverhead;
            if (serial) *serial = node->serial;
            av_packet_unref(packet);
            if (IsFlush(node->packet)) {
                // The caller tells the flush packet by its data pointer.
                packet->data = node->packet->data;
            } else {
                av_packet_move_ref(packet, node->packet);
                av_packet_free(&node->packet);
            }
            delete node;
            result = 1;
            break;
        }
        if (!block) break;
        SDL_CondWait(queue.cond, queue.mutex);
    }
    SDL_UnlockMutex(queue.mutex);
    return result;
}

// The ring's waits read the abort flag of packets, so that queue must outlive the ring.
int FrameQueueInit(MovieFrameQueue& queue, MoviePacketQueue* packets, int maximum, bool keepLast) {
    queue.mutex = SDL_CreateMutex();
    queue.cond = SDL_CreateCond();
    if (!queue.mutex || !queue.cond) return -1;
    queue.packets = packets;
    queue.maximum = maximum < kMaxFrameSlots ? maximum : kMaxFrameSlots;
    queue.keepLast = keepLast;
    queue.readIndex = queue.writeIndex = queue.count = queue.shown = 0;
    for (int i = 0; i < queue.maximum; ++i) {
        queue.slots[i].frame = av_frame_alloc();
        if (!queue.slots[i].frame) return -1;
    }
    return 0;
}

namespace {

// Drops the references but keeps the AVFrame itself for the slot's next use.
void UnrefSlot(MovieFrameSlot& slot) {
    if (slot.frame) av_frame_unref(slot.frame);
    if (slot.hasSubtitle) avsubtitle_free(&slot.subtitle);
    slot.hasSubtitle = false;
}

}  // namespace

void FrameQueueDestroy(MovieFrameQueue& queue) {
    for (auto& slot : queue.slots) {
        UnrefSlot(slot);
        av_frame_free(&slot.frame);
        av_freep(&slot.buffer);
        slot.allocated = false;
    }
    if (queue.mutex) SDL_DestroyMutex(queue.mutex);
    if (queue.cond) SDL_DestroyCond(queue.cond);
    queue.mutex = nullptr;
    queue.cond = nullptr;
    queue.count = 0;
}

void FrameQueueSignal(MovieFrameQueue& queue) {
    SDL_LockMutex(queue.mutex);
    SDL_CondSignal(queue.cond);
    SDL_UnlockMutex(queue.mutex);
}

// shown is 1 while the slot at readIndex holds a frame already displayed. With maximum 3,
// readIndex 2 and shown 1, the next frame is in slot (2 + 1) % 3 = 0.
MovieFrameSlot* FrameQueuePeek(MovieFrameQueue& queue) {
    return &queue.slots[(queue.readIndex + queue.shown) % queue.maximum];
}

MovieFrameSlot* FrameQueuePeekNext(MovieFrameQueue& queue) {
    return &queue.slots[(queue.readIndex + queue.shown + 1) % queue.maximum];
}

MovieFrameSlot* FrameQueuePeekLast(MovieFrameQueue& queue) { return &queue.slots[queue.readIndex]; }

// The slot is not counted until FrameQueuePush, so the writer fills it without the lock, and gets
// the same slot again if it does not push.
MovieFrameSlot* FrameQueuePeekWritable(MovieFrameQueue& queue) {
    SDL_LockMutex(queue.mutex);
    // Bounded waits: an abort that raced past the signal is still seen.
    while (queue.count >= queue.maximum && !queue.packets->abort) SDL_CondWaitTimeout(queue.cond, queue.mutex, 1000);
    SDL_UnlockMutex(queue.mutex);
    if (queue.packets->abort) return nullptr;
    return &queue.slots[queue.writeIndex];
}

MovieFrameSlot* FrameQueuePeekReadable(MovieFrameQueue& queue) {
    SDL_LockMutex(queue.mutex);
    while (queue.count - queue.shown <= 0 && !queue.packets->abort) SDL_CondWaitTimeout(queue.cond, queue.mutex, 10);
    SDL_UnlockMutex(queue.mutex);
    if (queue.packets->abort) return nullptr;
    return &queue.slots[(queue.readIndex + queue.shown) % queue.maximum];
}

// writeIndex moves outside the lock, so a ring may have only one writing thread.
void FrameQueuePush(MovieFrameQueue& queue) {
    if (++queue.writeIndex == queue.maximum) queue.writeIndex = 0;
    SDL_LockMutex(queue.mutex);
    ++queue.count;
    SDL_CondSignal(queue.cond);
    SDL_UnlockMutex(queue.mutex);
}

// With keepLast, the first call only marks the frame as shown and keeps it. From count 2, one call
// leaves 1 remaining; the next releases the old frame, leaving count 1 and 0 remaining.
void FrameQueueNext(MovieFrameQueue& queue) {
    if (queue.keepLast && !queue.shown) {
        queue.shown = 1;
        return;
    }
    UnrefSlot(queue.slots[queue.readIndex]);
    if (++queue.readIndex == queue.maximum) queue.readIndex = 0;
    SDL_LockMutex(queue.mutex);
    --queue.count;
    SDL_CondSignal(queue.cond);
    SDL_UnlockMutex(queue.mutex);
}

int FrameQueueRemaining(MovieFrameQueue& queue) { return queue.count - queue.shown; }

bool MoviePushEvent(MoviePlayerState& state, int32_t type) {
    if (!state.eventMutex) return false;
    SDL_LockMutex(state.eventMutex);
    bool stored = state.eventCount < kMaxEvents;
    // A full queue keeps its events: a quit already queued must not be lost
    // to a later refresh.
    if (stored) state.events[state.eventCount++] = MovieEvent{type, &state};
    SDL_UnlockMutex(state.eventMutex);
    return stored;
}

// Takes the event stored last: after a refresh and then a quit, the quit comes out first.
bool MoviePopEvent(MoviePlayerState& state, MovieEvent& out) {
    if (!state.eventMutex) return false;
    SDL_LockMutex(state.eventMutex);
    bool found = state.eventCount > 0;
    if (found) out = state.events[--state.eventCount];
    SDL_UnlockMutex(state.eventMutex);
    return found;
}

}  // namespace movies

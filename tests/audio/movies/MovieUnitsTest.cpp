// The movie engine's building blocks that need no file: language names,
// subtitle text of ASS events, clocks, packet and frame queues.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "audio/movies/MovieState.h"

using namespace movies;

// A text that matches no entry comes back unchanged, so "xx" stays "xx" and the empty string stays
// empty; callers get a usable label instead of an error.
TEST(MovieLanguages, CodesOfOneLanguageShareItsEnglishName) {
    struct Case {
        const char* text;
        const char* name;
    } cases[] = {
        {"de", "German"}, {"ger", "German"}, {"deu", "German"}, {"German", "German"},
        {"fr", "French"}, {"fre", "French"}, {"fra", "French"}, {"eng", "English"},
        {"xx", "xx"},     {"", ""},          {"DE", "DE"},  // codes are matched byte for byte
    };
    for (const Case& c : cases) EXPECT_EQ(CanonicalLanguageName(c.text), c.name) << c.text;
}

// The shown text starts after the ninth comma of a Dialogue line, and later commas belong to it.
// Brace blocks are dropped with their nesting counted, "\h" becomes a space, and an unknown escape
// such as "\x" vanishes with its letter. Line breaks at the end are trimmed, and several Dialogue
// lines are joined by one newline.
TEST(MovieSubtitleText, DialogueLinesLoseOverridesAndEscapes) {
    struct Case {
        std::string ass;
        std::string text;
    } cases[] = {
        {"Dialogue: 0,0:00:00.00,0:00:01.00,Default,,0,0,0,,{\\i1}Hello\\Nworld", "Hello\nworld"},
        {"Dialogue: 0,a,b,c,d,e,f,g,,one\\htwo\\xthree\r\n", "one twothree"},
        {"Dialogue: 0,a,b,c,d,e,f,g,,{outer{inner}still}shown\\n\\N", "shown"},
        {"Dialogue: 0,a,b,c,d,e,f,g,,first\nDialogue: 0,a,b,c,d,e,f,g,,second", "first\nsecond"},
        // Too few fields: what was gathered so far is kept.
        {"Dialogue: 0,a,b,c,d,e,f,g,,kept\nDialogue: 0,a,b,broken", "kept"},
        {"Comment: 0,a,b,c,d,e,f,g,,not shown", ""},
        {"Dialogue: 0,a,b,c,d,e,f,g,,commas, stay, in text", "commas, stay, in text"},
    };
    for (const Case& c : cases) EXPECT_EQ(ExtractAssDialogueText(c.ass), c.text) << c.ass;
}

TEST(MovieClocks, StaleSerialPauseSpeedAndSlaveSync) {
    std::atomic<int32_t> queueSerial{1};
    MovieClock clock;
    MovieInitClock(clock, &queueSerial);
    // A clock that has not been set reads as NaN, which callers must test for before doing
    // arithmetic with it.
    EXPECT_TRUE(std::isnan(MovieGetClock(clock)));

    double now = MovieTimeNow();
    // The value 5.0 is declared to have been right half a second ago, so reading it now gives 5.0
    // + 0.5 = 5.5.
    MovieSetClockAt(clock, 5.0, 1, now - 0.5);
    EXPECT_NEAR(MovieGetClock(clock), 5.5, 0.05);
    queueSerial = 2;  // a seek started a new serial
    EXPECT_TRUE(std::isnan(MovieGetClock(clock)));
    queueSerial = 1;

    // A paused clock returns its stored value without adding elapsed time, hence the exact
    // comparison with 5.0.
    clock.paused = true;
    EXPECT_DOUBLE_EQ(MovieGetClock(clock), 5.0);
    clock.paused = false;

    MovieSetClockAt(clock, 2.0, 1, MovieTimeNow());
    // At half speed the 200 ms wait adds 0.1 s to 2.0. Full speed would give 2.2, which lies
    // outside the tolerance.
    MovieSetClockSpeed(clock, 0.5);
    SDL_Delay(200);
    EXPECT_NEAR(MovieGetClock(clock), 2.1, 0.04);

    std::atomic<int32_t> ownSerial{0};
    MovieClock external;
    MovieInitClock(external, &ownSerial);
    // The clock is compared with its own serial from here on, so no packet queue can make it
    // stale.
    external.queueSerial = &external.serial;
    MovieSyncClockToSlave(external, clock);  // unknown: takes the slave's value
    EXPECT_NEAR(MovieGetClock(external), MovieGetClock(clock), 0.01);
    EXPECT_EQ(external.serial, 1);
    MovieSetClock(external, MovieGetClock(clock) + 5.0, 1);
    MovieSyncClockToSlave(external, clock);  // within 10 s: kept
    EXPECT_NEAR(MovieGetClock(external) - MovieGetClock(clock), 5.0, 0.01);
    // A gap of 11 s is over the 10 s limit, so the external clock jumps to the slave's value
    // again.
    MovieSetClock(external, MovieGetClock(clock) + 11.0, 1);
    MovieSyncClockToSlave(external, clock);
    EXPECT_NEAR(MovieGetClock(external), MovieGetClock(clock), 0.01);
}

TEST(MoviePacketQueue, FlushRaisesSerialAndAbortEndsWaits) {
    MoviePacketQueue queue;
    ASSERT_EQ(PacketQueueInit(queue), 0);
    AVPacket* packet = av_packet_alloc();
    ASSERT_EQ(av_new_packet(packet, 100), 0);
    EXPECT_EQ(PacketQueuePut(queue, packet), -1) << "a queue is aborted until started";

    // Starting the queue puts a flush packet in first. That raises the serial from 0 to 1 and
    // explains the count of 2 after a single put below.
    PacketQueueStart(queue);
    EXPECT_EQ(queue.serial, 1);
    ASSERT_EQ(av_new_packet(packet, 100), 0);
    ASSERT_EQ(PacketQueuePut(queue, packet), 0);
    EXPECT_EQ(packet->size, 0) << "the queue takes the packet's data";
    EXPECT_EQ(queue.count, 2);
    // The size includes a fixed overhead per node. The flush packet adds only that overhead, as it
    // carries no payload.
    EXPECT_EQ(queue.size, 100 + 2 * kPacketNodeOverhead);

    int32_t serial = -1;
    // With false the call does not wait: 1 means a packet was taken, 0 that the queue is empty and
    // -1 that it was aborted. A flush packet is recognised by its data pointer.
    ASSERT_EQ(PacketQueueGet(queue, packet, false, &serial), 1);
    EXPECT_EQ(packet->data, MovieFlushPacket()->data);
    ASSERT_EQ(PacketQueueGet(queue, packet, false, &serial), 1);
    EXPECT_EQ(packet->size, 100);
    EXPECT_EQ(serial, 1);
    EXPECT_EQ(PacketQueueGet(queue, packet, false, &serial), 0);
    EXPECT_EQ(queue.size, 0);

    // The packet taken last still holds its data.
    av_packet_unref(packet);
    ASSERT_EQ(av_new_packet(packet, 10), 0);
    PacketQueuePut(queue, packet);
    // Queuing another flush packet moves the serial from 1 to 2, so data read under serial 1 can
    // be told apart as old.
    PacketQueuePut(queue, MovieFlushPacket());
    EXPECT_EQ(queue.serial, 2);
    PacketQueueFlush(queue);
    EXPECT_EQ(queue.count, 0);

    SDL_Thread* aborter = SDL_CreateThread(
        [](void* q) {
            SDL_Delay(50);
            PacketQueueAbort(*static_cast<MoviePacketQueue*>(q));
            return 0;
        },
        "abort", &queue);
    // The queue is empty and this call waits, so only the abort from the other thread can end it.
    // That thread must be joined before the queue it uses is destroyed.
    EXPECT_EQ(PacketQueueGet(queue, packet, true, &serial), -1);
    SDL_WaitThread(aborter, nullptr);
    av_packet_free(&packet);
    PacketQueueDestroy(queue);
}

TEST(MovieFrameQueue, KeepLastHoldsTheShownSlotUntilTheNextOne) {
    MoviePacketQueue packets;
    ASSERT_EQ(PacketQueueInit(packets), 0);
    PacketQueueStart(packets);
    MovieFrameQueue queue;
    // Three slots, with the last shown frame kept. The frame queue is tied to the packet queue,
    // whose abort also ends a writer's wait.
    ASSERT_EQ(FrameQueueInit(queue, &packets, 3, true), 0);
    for (int i = 0; i < 3; ++i) {
        MovieFrameSlot* slot = FrameQueuePeekWritable(queue);
        ASSERT_NE(slot, nullptr);
        slot->pts = i;
        FrameQueuePush(queue);
    }
    EXPECT_EQ(FrameQueueRemaining(queue), 3);
    EXPECT_EQ(FrameQueuePeek(queue)->pts, 0);
    FrameQueueNext(queue);  // first call only marks slot 0 shown
    EXPECT_EQ(queue.count, 3);
    // The shown slot still counts as occupied but no longer as waiting: 3 - 1 = 2.
    EXPECT_EQ(FrameQueueRemaining(queue), 2);
    EXPECT_EQ(FrameQueuePeekLast(queue)->pts, 0);
    EXPECT_EQ(FrameQueuePeek(queue)->pts, 1);
    EXPECT_EQ(FrameQueuePeekNext(queue)->pts, 2);
    // From the second call on, the old shown slot is released and the next one takes its place, so
    // the count drops to 2.
    FrameQueueNext(queue);
    EXPECT_EQ(queue.count, 2);
    EXPECT_EQ(FrameQueuePeekLast(queue)->pts, 1);
    EXPECT_EQ(FrameQueuePeek(queue)->pts, 2);

    // A full queue's writer is released by the abort.
    ASSERT_NE(FrameQueuePeekWritable(queue), nullptr);
    FrameQueuePush(queue);
    PacketQueueAbort(packets);
    EXPECT_EQ(FrameQueuePeekWritable(queue), nullptr);
    FrameQueueDestroy(queue);
    PacketQueueDestroy(packets);
}

// Events come out in reverse order of pushing. The quit event goes in first and is therefore the
// last one taken, and a push into a full queue returns false and leaves the queued events as they
// were.
TEST(MovieEvents, NewestFirstAndBoundedWithoutLosingQueuedEvents) {
    MoviePlayerState state;
    state.eventMutex = SDL_CreateMutex();
    EXPECT_TRUE(MoviePushEvent(state, kEventQuit));
    // Counting starts at 1 because the quit event already holds one of the kMaxEvents places.
    for (int i = 1; i < kMaxEvents; ++i) EXPECT_TRUE(MoviePushEvent(state, kEventRefresh));
    EXPECT_FALSE(MoviePushEvent(state, kEventAllocatePicture));
    MovieEvent event;
    int taken = 0;
    while (MoviePopEvent(state, event)) {
        ++taken;
        EXPECT_EQ(event.data, &state);
        EXPECT_EQ(event.type, taken == kMaxEvents ? kEventQuit : kEventRefresh);
    }
    EXPECT_EQ(taken, kMaxEvents);
    SDL_DestroyMutex(state.eventMutex);
}

TEST(MovieSubtitleText, RectsGivePlainTextOrTheirEventsDialogue) {
    AVSubtitleRect rect{};
    char plain[] = "Plain text";
    // This form has no "Dialogue:" prefix and no times, so its text starts after the eighth comma,
    // not the ninth.
    char event[] = "3,0,Default,,0,0,0,,{\\b1}Bold\\Nline";
    char dialogue[] = "Dialogue: 0,0:00:00.00,0:00:01.00,Default,,0,0,0,,Old form";
    rect.ass = event;
    EXPECT_EQ(MovieSubtitleRectText(rect), "Bold\nline");
    rect.ass = dialogue;
    EXPECT_EQ(MovieSubtitleRectText(rect), "Old form");
    // The ASS line is still set here, which shows that plain text takes precedence over it.
    rect.text = plain;
    EXPECT_EQ(MovieSubtitleRectText(rect), "Plain text");
    rect.text = nullptr;
    rect.ass = nullptr;
    EXPECT_EQ(MovieSubtitleRectText(rect), "");
}

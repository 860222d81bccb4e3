extern "C" {
#include <libavutil/time.h>
}

#include <cmath>

#include "audio/movies/MovieState.h"

namespace movies {

double MovieTimeNow() { return static_cast<double>(av_gettime_relative()) / 1000000.0; }

void MovieInitClock(MovieClock& clock, const std::atomic<int32_t>* queueSerial) {
    {
        // The lock is released before MovieSetClock takes it again; a std::mutex locked twice by
        // one thread would deadlock.
        std::lock_guard<std::mutex> guard(clock.lock);
        clock.speed = 1.0;
        clock.paused = false;
        clock.queueSerial = queueSerial;
    }
    MovieSetClock(clock, NAN, -1);
}

// Reads NAN while the clock's serial differs from its queue's, so a time set before a serial
// change is not used. A paused clock reads its held pts.
double MovieGetClock(const MovieClock& clock) {
    std::lock_guard<std::mutex> guard(clock.lock);
    if (!clock.queueSerial || *clock.queueSerial != clock.serial) return NAN;
    if (clock.paused) return clock.pts;
    double now = MovieTimeNow();
    // At speed 1 the last term vanishes. At speed 0.5, a pts of 5 set at time 100 gives a drift of
    // -95; at time 102 the result is -95 + 102 - 2 * 0.5 = 6.
    return clock.ptsDrift + now - (now - clock.lastUpdated) * (1.0 - clock.speed);
}

double MovieClockPts(const MovieClock& clock) {
    std::lock_guard<std::mutex> guard(clock.lock);
    return clock.pts;
}

int32_t MovieClockSerial(const MovieClock& clock) { return clock.serial; }

double MovieClockLastUpdated(const MovieClock& clock) {
    std::lock_guard<std::mutex> guard(clock.lock);
    return clock.lastUpdated;
}

void MovieSetClockPaused(MovieClock& clock, bool paused) {
    std::lock_guard<std::mutex> guard(clock.lock);
    clock.paused = paused;
}

void MovieSetClockAt(MovieClock& clock, double pts, int32_t serial, double time) {
    std::lock_guard<std::mutex> guard(clock.lock);
    clock.pts = pts;
    clock.lastUpdated = time;
    clock.ptsDrift = pts - time;
    clock.serial = serial;
}

void MovieSetClock(MovieClock& clock, double pts, int32_t serial) {
    MovieSetClockAt(clock, pts, serial, MovieTimeNow());
}

void MovieSetClockSpeed(MovieClock& clock, double speed) {
    // The clock is set to its present reading first, so the new speed applies only from now on and
    // not to the time already elapsed.
    MovieSetClock(clock, MovieGetClock(clock), clock.serial);
    std::lock_guard<std::mutex> guard(clock.lock);
    clock.speed = speed;
}

void MovieSyncClockToSlave(MovieClock& clock, const MovieClock& slave) {
    double own = MovieGetClock(clock);
    double other = MovieGetClock(slave);
    // A NAN slave changes nothing. Readings of 3 and 12.5 are left apart, while 3 and 14 differ by
    // 11 and move this clock to 14.
    if (!std::isnan(other) && (std::isnan(own) || std::fabs(own - other) > 10.0))
        MovieSetClock(clock, other, slave.serial);
}

int MovieGetMasterSyncType(const MoviePlayerState& state) {
    if (state.syncType == eSyncVideo) return state.videoStream ? eSyncVideo : eSyncAudio;
    if (state.syncType == eSyncAudio) return state.audioStream ? eSyncAudio : eSyncExternal;
    return eSyncExternal;
}

double MovieGetMasterClock(const MoviePlayerState& state) {
    switch (MovieGetMasterSyncType(state)) {
    case eSyncVideo: return MovieGetClock(state.videoClock);
    case eSyncAudio: return MovieGetClock(state.audioClock);
    default: return MovieGetClock(state.externalClock);
    }
}

void MovieTogglePause(MoviePlayerState& state) {
    if (state.paused) {
        // The timer skips the span since the video clock was last set, the pause included, so the
        // next picture is not taken as late by that much.
        state.frameTimer += MovieTimeNow() - MovieClockLastUpdated(state.videoClock);
        if (state.readPauseResult != AVERROR(ENOSYS)) MovieSetClockPaused(state.videoClock, false);
        MovieSetClock(state.videoClock, MovieGetClock(state.videoClock), state.videoClock.serial);
    }
    // This comes before the flags flip: on pausing, the running time is frozen into pts; on
    // resuming, the still paused clock gives its held pts and counts on from now.
    MovieSetClock(state.externalClock, MovieGetClock(state.externalClock), state.externalClock.serial);
    bool paused = !state.paused;
    state.paused = paused;
    MovieSetClockPaused(state.audioClock, paused);
    MovieSetClockPaused(state.videoClock, paused);
    MovieSetClockPaused(state.externalClock, paused);
}

}  // namespace movies

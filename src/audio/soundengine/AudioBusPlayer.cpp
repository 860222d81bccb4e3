/*
 * Plays a bus tree by rendering blocks into two buffers and queueing them on an output source.
 * UpdateBusGraph is the regular pass: it binds the mixer's effects, sets gains and pan, lets
 * StartPlayback fill a source that has not played yet, and otherwise refills finished buffers
 * through FillStreamBuffer. A short render sets ended, after which the queue drains and the pass
 * answers false once the source is silent. Passes, seeks and routing changes take the graph mutex,
 * and these calls nest.
 */
#include "audio/soundengine/AudioBusPlayer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "audio/output/AudioOutput.h"
#include "audio/soundengine/AudioMixer.h"
#include "audio/soundengine/AudioSourceBus.h"
#include "audio/sources/AudioDataSource.h"
#include "base/Thread.h"

namespace soundengine {

namespace {

// A player has two buffers, so a count above this is not believed: Destroy then skips the
// unqueueing and a pass ends the player.
constexpr int kMaxProcessed = 100;
// Send gains travel as millionths.
constexpr float kSendUnit = 1000000.0f;

// The type field stands in for a checked cast, so kBusSound must only be set on an AudioSourceBus.
// Null is accepted.
AudioSourceBus* SourceBusOf(AudioBus* bus) {
    return bus && bus->type == kBusSound ? static_cast<AudioSourceBus*>(bus) : nullptr;
}

// A send gain in millionths. An absurd volume in a document makes the gain
// huge or infinite, which no integer holds (and NaN none at all).
int32_t SendGainUnits(float gain) {
    const double units = double(gain) * double(kSendUnit);
    // Written as a negated test so that NaN, for which each comparison is false, gives 0 like zero
    // and negative gains. A gain of 0.5 gives 500000; from about 2147.48 upwards the result stays
    // at INT32_MAX.
    if (!(units > 0.0)) return 0;
    return units >= double(INT32_MAX) ? INT32_MAX : int32_t(units);
}

int32_t SourceState(uint32_t source) {
    int32_t value = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &value);
    return value;
}

}  // namespace

void SetBusPlayerClock(uint32_t (*clock)()) { SetGraphClock(clock); }

void InitAudioGraphBuffers() {
    // The work buffers are static; touching them here keeps their first use
    // out of the first pass. Renders on other threads may be using them.
    TMutexLocker lock(GraphMutex());
    for (int i = 0; i < 3; ++i) std::memset(GraphWorkBuffer(i), 0, sizeof(float) * kGraphWorkValues);
}

AudioBusPlayer::AudioBusPlayer(AudioBus* tree) : bus(tree) {
    alGenBuffers(2, buffers);
    alGenSources(1, &source);
    alSourcef(source, AL_GAIN, 1.0f);
    // Only the x coordinate changes later: a pass puts the pan there.
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
}

AudioBusPlayer::~AudioBusPlayer() { Destroy(); }

// A repeated call, such as the destructor's after an explicit one, finds source and bus cleared
// and frees nothing twice.
void AudioBusPlayer::Destroy() {
    if (source) {
        TMutexLocker lock(GraphMutex());
        // The order matters: stopping makes the queued buffers removable, the routing is released
        // while the source still exists, and the source goes before its buffers because a buffer
        // in use cannot be deleted.
        alSourceStop(source);
        int32_t queued = 0;
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        if (queued >= 1 && queued <= kMaxProcessed) {
            for (int i = 0; i < queued; ++i) {
                uint32_t id = 0;
                alSourceUnqueueBuffers(source, 1, &id);
            }
        }
        ReleaseRouting();
        alDeleteSources(1, &source);
        alDeleteBuffers(2, buffers);
        source = 0;
        buffers[0] = buffers[1] = 0;
    }
    delete bus;
    bus = nullptr;
    bound = false;
    dataObject.Release();
}

// Only records the fade; the gain changes when the next pass asks FadeFactor. A fade begins at its
// own start and does not continue from the gain of one still running. A duration below 1 means no
// fade.
void AudioBusPlayer::StartFadeIn(int32_t durationMs, int32_t curve) {
    fadeCurve = curve;
    fadeDuration = durationMs;
    fadeStart = int32_t(GraphTicks());
    fadeOut = false;
}

void AudioBusPlayer::StartFadeOut(int32_t durationMs, int32_t curve) {
    StartFadeIn(durationMs, curve);
    // Set afterwards, because StartFadeIn clears the flag.
    fadeOut = true;
}

void AudioBusPlayer::Pause() {
    if (!source) return;
    alSourcePause(source);
    state = kPlayerPaused;
}

void AudioBusPlayer::Resume() {
    if (!source) return;
    // The state has to change before StartPlayback, which returns early only for a player that is
    // not paused. Otherwise it could go on to refill buffers that are still queued.
    state = kPlayerPlaying;
    alSourcePlay(source);
    StartPlayback();
    alSourcePlay(source);
}

void AudioBusPlayer::Stop() {
    if (!source) return;
    alSourceStop(source);
    state = kPlayerStopped;
}

void AudioBusPlayer::BindSend(int32_t index, AudioEffect* effect) {
    if (!effect) return;
    // Apply comes first so that a newly made slot receives the current settings when
    // AcquireEffectSlot attaches the effect; for an existing slot Apply attaches them itself. Each
    // bind must be matched by an UnbindSend, since slots are counted.
    effect->Apply();
    const int32_t slot = AcquireEffectSlot(effect);
    alSource3i(source, AL_AUXILIARY_SEND_FILTER, slot, index, 0);
}

void AudioBusPlayer::UnbindSend(int32_t index, AudioEffect* effect) {
    if (!effect) return;
    // The source is detached before the count drops, because a slot whose count reaches zero may
    // be deleted by ExpireIdleEffectSlots.
    alSource3i(source, AL_AUXILIARY_SEND_FILTER, 0, index, 0);
    ReleaseEffectSlot(effect);
}

void AudioBusPlayer::ReleaseRouting() {
    // Needs the mixer that was current at binding, to know whether send 0 was the direct route to
    // an effect. The other sends are taken from boundSends, since the mixer's own list may have
    // changed meanwhile.
    if (!bound || !mixer) {
        boundSends.clear();
        bound = false;
        return;
    }
    if (AudioEffect* effect = mixer->AsEffect()) {
        alSource3i(source, AL_AUXILIARY_SEND_FILTER, 0, 0, 0);
        ReleaseEffectSlot(effect);
    }
    for (size_t i = 0; i < boundSends.size(); ++i) UnbindSend(int32_t(i), boundSends[i]);
    boundSends.clear();
    bound = false;
}

void AudioBusPlayer::SetMixer(AudioMixer* newMixer) {
    TMutexLocker lock(GraphMutex());
    // Must run before mixer is replaced, and the old mixer must still exist. With bound cleared,
    // the next pass binds the new mixer.
    ReleaseRouting();
    mixer = newMixer;
    bound = false;
}

void AudioBusPlayer::SetPan(float value) {
    if (source) panOffset = value;
}

void AudioBusPlayer::SetVolume(float factor) {
    if (source) volume = factor;
}

void AudioBusPlayer::SetLooping(bool flag) {
    if (!bus) return;
    bus->looping = flag;
    bus->loops = 0;
}

void AudioBusPlayer::SeekMs(int32_t ms) {
    if (source && bus) {
        TMutexLocker lock(GraphMutex());
        bus->Seek(ms / 1000.0);
    }
}

bool AudioBusPlayer::IsSourcePlaying() { return state != kPlayerPaused && source && SourceState(source) == AL_PLAYING; }

bool AudioBusPlayer::HasEnded() {
    // Ended says only that the tree has no more to render; queued sound may still be playing, so
    // the source is asked as well. A paused player does not wait for that.
    if (!ended) return false;
    return state == kPlayerPaused || SourceState(source) != AL_PLAYING;
}

int32_t AudioBusPlayer::GetDurationMs() {
    AudioSourceBus* sourceBus = SourceBusOf(bus);
    return sourceBus && sourceBus->decoder ? int32_t(sourceBus->decoder->GetDurationMs()) : 0;
}

int32_t AudioBusPlayer::GetOffsetMs() {
    AudioSourceBus* sourceBus = SourceBusOf(bus);
    return sourceBus && sourceBus->decoder ? int32_t(sourceBus->decoder->GetPositionMs()) : 0;
}

bool AudioBusPlayer::MonoStream() const {
    AudioSourceBus* sourceBus = SourceBusOf(bus);
    // Mono holds only when the top bus is itself a one-channel sound; any other top bus is
    // streamed as stereo.
    return monoOutput && sourceBus && sourceBus->decoder && sourceBus->decoder->channels == 1;
}

bool AudioBusPlayer::FillStreamBuffer(uint32_t buffer) {
    // The samples must go into the storage that belongs to this buffer name, as the other buffer
    // may be playing from its own.
    const int slot = buffer == buffers[1] ? 1 : 0;
    float* stream = fStorage[slot];
    // Mixing buses add into the block, so samples left from its last use have to be cleared.
    std::memset(stream, 0, sizeof(fStorage[slot]));
    int n = bus->Render(stream, kGraphBlockValues);
    // Fewer than four values count as nothing: the buffer is not to be queued and the stream is
    // over.
    if (n < 4) {
        ended = true;
        return false;
    }
    const bool mono = MonoStream();
    // A full block is 1024 values in mono and 2048 in stereo. A shorter one marks the end but is
    // still sent. An odd stereo count is rounded up to a whole frame: 1001 becomes 1002, the added
    // value being a zero from the clearing above.
    const int full = mono ? kGraphBlockValues / 2 : kGraphBlockValues;
    if (n < full) {
        ended = true;
        if (!mono && (n & 1)) ++n;
    }
    n = std::min(n, full);
    alBufferData(buffer, mono ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32, stream, n * 4, kGraphSampleRate);
    return true;
}

void AudioBusPlayer::SignalStreamEnd() {
    // Sent once at most, and callers must queue the last buffer first so that the mark follows it.
    if (!ended || streamEndSent || !source) return;
    alSourcei(source, AL_STREAM_END_EXT, 1);
    streamEndSent = true;
}

bool AudioBusPlayer::StartPlayback() {
    TMutexLocker lock(GraphMutex());
    if (state != kPlayerPaused && source && SourceState(source) == AL_PLAYING) return true;
    int32_t queued = 0, processed = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    // A source that has played and holds finished buffers is only set going again; the next pass
    // refills them.
    if (SourceState(source) != AL_INITIAL && queued > 0 && processed > 0) {
        alSourcePlay(source);
        return true;
    }
    if (!bus || !FillStreamBuffer(buffers[0])) return false;
    alSourceQueueBuffers(source, 1, &buffers[0]);
    // The second buffer stays unqueued when the tree ends within the first block; one buffer is
    // enough to start.
    if (FillStreamBuffer(buffers[1])) alSourceQueueBuffers(source, 1, &buffers[1]);
    SignalStreamEnd();
    alSourcePlay(source);
    state = kPlayerPlaying;
    return true;
}

float AudioBusPlayer::FadeFactor(bool& fadeDone) {
    fadeDone = false;
    if (fadeDuration < 1) return 1.0f;
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFF00 to 0x100 gives 512
    // ms.
    const uint32_t elapsed = GraphTicks() - uint32_t(fadeStart);
    const float t = std::min(1.0f, float(elapsed) / float(fadeDuration));
    float shaped = t;
    switch (fadeCurve) {
    case kFadeSquareRoot: shaped = std::sqrt(t); break;
    case kFadeSixthPower: shaped = std::pow(t, 6.0f); break;
    case kFadeSquare: shaped = t * t; break;
    default: break;
    }
    fadeDone = t >= 1.0f;
    // A fade-out is the curve turned over after shaping: halfway through the square curve shaped
    // is 0.25, so the gain is 0.75.
    return fadeOut ? 1.0f - shaped : shaped;
}

bool UpdateBusGraph(AudioBusPlayer& player) {
    TMutexLocker lock(GraphMutex());
    AudioBus* bus = player.bus;
    if (!bus) return false;
    // A paused or stopped player is kept but left untouched, so its routing and gains wait too.
    if (player.state != kPlayerPlaying) return true;
    AudioMixer* mixer = player.mixer;
    if (mixer && !player.bound) {
        player.bound = true;
        if (AudioEffect* effect = mixer->AsEffect()) {
            effect->Apply();
            const int32_t slot = AcquireEffectSlot(effect);
            alSource3i(player.source, AL_AUXILIARY_SEND_FILTER, slot, 0, 0);
            // A mixer that is itself an effect takes send 0 at full gain, 1000000 millionths.
            alSource3i(player.source, AL_AUXILIARY_SEND_GAIN_EXT, 0, kSendUnit, 0);
        }
        for (size_t i = 0; i < mixer->sends.size(); ++i) {
            // Null effects are recorded too, so that positions in boundSends match the send
            // indexes.
            player.boundSends.push_back(mixer->sends[i]->effect);
            player.BindSend(int32_t(i), mixer->sends[i]->effect);
        }
    }
    // Set before any render of this pass, because UpdateParams takes filters, pitch and equaliser
    // from the bus's mixer.
    if (mixer) bus->mixer = mixer;

    // The top bus's gain follows its volume before its first render too.
    const float busGain = float(std::pow(10.0, double(bus->volume) / 20.0));
    bool fadeDone = false;
    const float fade = player.FadeFactor(fadeDone);
    // The factors multiply: a fade of 0.5, a bus at -20 dB (0.1), volume 1 and a mixer gain of 0.5
    // give 0.025.
    float a = fade * busGain * player.volume;
    if (player.mixer) a *= player.mixer->effectiveGain;
    // A finished fade-out leaves a at 0 and ends the player. A finished fade-in is cleared to -1,
    // so FadeFactor answers 1 from then on.
    if (fadeDone) {
        if (player.fadeOut) {
            alSourcef(player.source, AL_GAIN, a);
            return false;
        }
        player.fadeStart = player.fadeDuration = -1;
    }
    float dry = 1.0f;
    if (mixer) {
        for (size_t i = 0; i < mixer->sends.size(); ++i) {
            const MixerSend& send = *mixer->sends[i];
            if (send.target.IsEmpty()) continue;
            // Sends may change while the player runs. One added since binding is routed here, a
            // changed effect is released before its successor is bound, and the loop below drops
            // the surplus.
            if (player.boundSends.size() < mixer->sends.size()) {
                player.BindSend(int32_t(i), send.effect);
                player.boundSends.push_back(send.effect);
            } else if (player.boundSends[i] != send.effect) {
                player.UnbindSend(int32_t(i), player.boundSends[i]);
                player.BindSend(int32_t(i), send.effect);
                player.boundSends[i] = send.effect;
            }
            // The send carries the whole gain, so volume and fades reach the effects too: level
            // 0.5 with a at 0.5 gives 250000.
            alSource3i(player.source, AL_AUXILIARY_SEND_GAIN_EXT, int32_t(i), SendGainUnits(send.level * a), 0);
            // The last send whose scale differs from 1 sets the dry level; scales are not
            // multiplied together.
            if (send.scale != 1.0f) dry = send.scale;
        }
        while (player.boundSends.size() > mixer->sends.size()) {
            // Removal goes from the back, so the last position is the send index to release.
            player.UnbindSend(int32_t(player.boundSends.size() - 1), player.boundSends.back());
            player.boundSends.pop_back();
        }
    }
    // Routed to an effect, the signal goes only through the effect.
    const bool throughEffect = player.bound && mixer && mixer->AsEffect();
    alSourcef(player.source, AL_GAIN, throughEffect ? 0.0f : dry * a);
    // The three pans add up before the clamp: 0.75 and 0.5 give 1.
    const float pan = std::clamp((player.mixer ? player.mixer->pan : 0.0f) + player.panOffset + bus->pan, -1.0f, 1.0f);
    alSource3f(player.source, AL_POSITION, pan, 0.0f, 0.0f);

    const int32_t sourceState = SourceState(player.source);
    if (sourceState == AL_INITIAL) return player.StartPlayback();
    int32_t queued = 0, processed = 0;
    alGetSourcei(player.source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(player.source, AL_BUFFERS_PROCESSED, &processed);
    if (processed > kMaxProcessed) return false;
    if (processed == 0 && queued == 0) {
        // The output copies queued samples into its own ring, so the queue
        // empties before the last block has been heard: an ended tree waits
        // for the source to fall silent.
        return player.ended && SourceState(player.source) == AL_PLAYING;
    }
    // Finished buffers are taken off even after the tree has ended, so that the queue can reach
    // the empty state tested above.
    for (int i = 0; i < processed; ++i) {
        uint32_t id = 0;
        alSourceUnqueueBuffers(player.source, 1, &id);
        if (!player.ended && id && player.FillStreamBuffer(id)) alSourceQueueBuffers(player.source, 1, &id);
    }
    player.SignalStreamEnd();
    // A source that ran dry before the refill is started again.
    if (!player.ended && SourceState(player.source) == AL_STOPPED) alSourcePlay(player.source);
    return true;
}

}  // namespace soundengine

#pragma once
// The engine's own audio output: an interface with the object model, calling
// conventions and enumeration values of OpenAL 1.1 and EFX, mixed by the
// engine itself on one SDL output device (48000 Hz, float, stereo, 256-frame
// blocks). Objects are named by 1-based ids; 0 is none. Ids are trusted as
// OpenAL's are, but an id that names no live object is ignored.
#include <cstdint>

class TMutex;

// Buffer formats.
constexpr int32_t AL_FORMAT_MONO16 = 0x1101;
constexpr int32_t AL_FORMAT_STEREO16 = 0x1103;
constexpr int32_t AL_FORMAT_MONO_FLOAT32 = 0x10010;
constexpr int32_t AL_FORMAT_STEREO_FLOAT32 = 0x10011;

// Parameter codes.
constexpr int32_t AL_POSITION = 0x1004;
constexpr int32_t AL_GAIN = 0x100A;
constexpr int32_t AL_SOURCE_STATE = 0x1010;
constexpr int32_t AL_INITIAL = 0x1011;
constexpr int32_t AL_PLAYING = 0x1012;
constexpr int32_t AL_PAUSED = 0x1013;
constexpr int32_t AL_STOPPED = 0x1014;
constexpr int32_t AL_BUFFERS_QUEUED = 0x1015;
constexpr int32_t AL_BUFFERS_PROCESSED = 0x1016;
constexpr int32_t AL_AUXILIARY_SEND_FILTER = 0x20006;
// Engine extension: send record value1 gets the send gain value2 / 1000000.
constexpr int32_t AL_AUXILIARY_SEND_GAIN_EXT = 0x2000D;
// Engine extension (alSourcei): the stream has no more buffers; the frames
// the resampler still holds back go into the source's ring.
constexpr int32_t AL_STREAM_END_EXT = 0x2000E;
// Engine extension (alGetSourcei): the bytes of the source's samples waiting
// in its ring, as float samples at the output's rate in the source's
// channels; they play before anything queued next.
constexpr int32_t AL_RING_BYTES_EXT = 0x2000F;
constexpr int32_t AL_EFFECTSLOT_EFFECT = 0x0001;
constexpr int32_t AL_EFFECT_TYPE = 0x8001;

constexpr int kAudioOutputRate = 48000;
constexpr int kAudioBlockFrames = 256;

namespace soundengine {
class ALeffectState;
}

// Samples recorded by alBufferData; the bytes stay the caller's.
class AudioBuffer {
public:
    virtual ~AudioBuffer() = default;
    const void* data = nullptr;
    int32_t size = 0;
    int32_t channels = 0;
    int32_t frequency = 0;
    int32_t sampleWidth = 0;
    // False after a format the mixer cannot read: such a buffer is queued
    // but never mixed.
    bool formatKnown = false;
};

// One auxiliary effect slot as the mixer and the effect states see it.
struct EffectSlot {
    int32_t effectType = 0;
    uint32_t params[27] = {};
    float gain = 1.0f;
    int32_t needsUpdate = 0;
    soundengine::ALeffectState* state = nullptr;
    float wet[kAudioBlockFrames] = {};
    // False when the state could not be made or lacks its memory: the slot
    // then stays silent.
    bool usable = true;
};

// OpenAL-style interface.
void alGenBuffers(int32_t count, uint32_t* ids);
void alDeleteBuffers(int32_t count, const uint32_t* ids);
void alBufferData(uint32_t buffer, int32_t format, const void* data, int32_t size, int32_t frequency);
void alGenSources(int32_t count, uint32_t* ids);
void alDeleteSources(int32_t count, const uint32_t* ids);
void alSourcef(uint32_t source, int32_t code, float value);
void alSource3f(uint32_t source, int32_t code, float x, float y, float z);
void alSource3i(uint32_t source, int32_t code, int32_t value1, int32_t value2, int32_t value3);
void alSourcei(uint32_t source, int32_t code, int32_t value);
void alSourcePlay(uint32_t source);
void alSourcePause(uint32_t source);
void alSourceStop(uint32_t source);
void alSourceQueueBuffers(uint32_t source, int32_t count, const uint32_t* buffers);
void alSourceUnqueueBuffers(uint32_t source, int32_t count, uint32_t* buffers);
void alGetSourcei(uint32_t source, int32_t code, int32_t* value);
void alListenerf(int32_t code, float value);
void alListener3f(int32_t code, float x, float y, float z);
void alListenerfv(int32_t code, const float* values);
void alGenEffects(int32_t count, uint32_t* ids);
void alDeleteEffects(int32_t count, const uint32_t* ids);
void alEffecti(uint32_t effect, int32_t code, int32_t value);
void alEffectf(uint32_t effect, int32_t code, float value);
void alEffectfv(uint32_t effect, int32_t code, const float* values);
void alGenAuxiliaryEffectSlots(int32_t count, uint32_t* ids);
void alDeleteAuxiliaryEffectSlots(int32_t count, const uint32_t* ids);
void alAuxiliaryEffectSloti(uint32_t slot, int32_t code, int32_t effect);
int32_t alGetError();
int32_t alGetEnumValue(const char* name);

// Device level. Handles are the constant 1.
void* alcOpenDevice(const char* name);
void* OpenAudioOutput(void* device);
bool alcMakeContextCurrent(void* context);
void CloseAudioOutput(void* device);
bool alcCloseDevice(void* device);

// True while an SDL output device is open.
bool IsAudioOutputOpen();
float GetMasterGain();

// The mixing callback SDL calls for every block; exposed so that tests and
// benchmarks can drive the mixer without a device. len is in bytes.
void AudioMixCallback(void* userdata, uint8_t* stream, int len);

// Without an open device nothing takes the mixed blocks, so sources would
// never drain and sounds never end: this mixes (and drops) the blocks a
// device would have taken since the previous call, by the caller's
// millisecond clock. Does nothing while a device is open.
void MixWithoutDevice(uint32_t nowMs);

// The lock that guards every object of the interface.
TMutex& AudioLock();

// Test hooks: the slot record of an id (null when there is none), and the
// number of sources that exist (deleted ones until the mixer frees them).
EffectSlot* GetEffectSlotForTest(uint32_t slot);
int GetSourceCountForTest();
// Destroys every object (tests start from empty tables).
void ResetAudioObjectsForTest();

#pragma once
// The movie engine's player state: packet queues filled by the read thread,
// frame queues filled by the decoder threads, the clocks and the marks the
// threads poll. One state per open movie; all threads are SDL threads.
//
// Threads: the main thread (refresh, display, events), the read thread, one
// decoder thread per stream and the audio output thread. Whatever more than
// one of them touches is an atomic, sits behind a lock (a queue's mutex, a
// clock's lock, the event mutex) or is handed over by one: a frame slot's
// fields are written before its queue's count grows and read after, the
// audio settings are made before the threads that read them start.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "audio/effects/BiquadFilter.h"
#include "data/model/QulObjRef.h"

class TSignalSlot;
class TPictureIO;

class TFile;
class TSoundInterface;
struct TRenderTarget;
struct SwsContext;
struct SwrContext;

namespace movies {

// Byte size each queued packet adds besides its payload.
constexpr int kPacketNodeOverhead = 112;
constexpr int kPictureQueueSize = 3;
constexpr int kSubtitleQueueSize = 16;
constexpr int kSampleQueueSize = 9;
constexpr int kMaxFrameSlots = 16;
constexpr int kMaxPictureBuffers = 4;
// Reading pauses above this many queued bytes or packets per stream.
constexpr int kMaxQueueBytes = 0xF00000;
constexpr int kMinFramesPerQueue = 20;
constexpr int kMaxEvents = 10;

constexpr int kEventAllocatePicture = 32768;
constexpr int kEventRefresh = 32769;
constexpr int kEventQuit = 32770;

// Seek flag: the position counts bytes, not microseconds.
constexpr int kSeekByBytes = AVSEEK_FLAG_BYTE;

struct MoviePacketNode {
    AVPacket* packet = nullptr;
    int32_t serial = 0;
    MoviePacketNode* next = nullptr;
};

struct MoviePacketQueue {
    MoviePacketNode* first = nullptr;
    MoviePacketNode* last = nullptr;
    // Changed under the mutex; read without it by the other threads.
    std::atomic<int32_t> count{0};
    std::atomic<int32_t> size{0};
    std::atomic<int32_t> serial{0};
    std::atomic<bool> abort{true};
    SDL_mutex* mutex = nullptr;
    SDL_cond* cond = nullptr;
};

struct MovieFrameSlot {
    AVFrame* frame = nullptr;
    AVSubtitle subtitle{};
    bool hasSubtitle = false;
    int32_t serial = 0;
    double pts = 0;
    double duration = 0;
    int64_t position = -1;
    // Pictures.
    int32_t width = 0;
    int32_t height = 0;
    AVRational sampleAspect{0, 1};
    bool allocated = false;
    uint8_t* buffer = nullptr;
    int32_t bufferSize = 0;
    bool yuv = false;
    // Subtitles, in milliseconds.
    uint32_t startDisplay = 0;
    uint32_t endDisplay = 0;
};

struct MovieFrameQueue {
    MovieFrameSlot slots[kMaxFrameSlots];
    // The write index is the producer's, the read index and shown the
    // consumer's; count is changed under the mutex. All are read elsewhere.
    std::atomic<int32_t> readIndex{0};
    std::atomic<int32_t> writeIndex{0};
    std::atomic<int32_t> count{0};
    int32_t maximum = 0;
    bool keepLast = false;
    std::atomic<int32_t> shown{0};
    SDL_mutex* mutex = nullptr;
    SDL_cond* cond = nullptr;
    MoviePacketQueue* packets = nullptr;
};

struct MovieDecoder {
    AVCodecContext* codec = nullptr;
    MoviePacketQueue* queue = nullptr;
    SDL_cond* emptyQueueCond = nullptr;
    AVPacket* packet = nullptr;
    bool packetPending = false;
    int32_t packetSerial = -1;
    // The serial whose end the decoder reached; read by the read thread.
    std::atomic<int32_t> finished{0};
    int64_t startPts = AV_NOPTS_VALUE;
    AVRational startPtsBase{0, 1};
    int64_t nextPts = AV_NOPTS_VALUE;
    AVRational nextPtsBase{0, 1};
    SDL_Thread* thread = nullptr;
};

// Set by one thread (the audio output thread for the sound's, the main
// thread for the pictures') and read by all: the fields go together under
// the clock's lock, through the functions below.
struct MovieClock {
    double pts = 0;
    double ptsDrift = 0;
    double lastUpdated = 0;
    double speed = 1.0;
    std::atomic<int32_t> serial{-1};
    bool paused = false;
    const std::atomic<int32_t>* queueSerial = nullptr;
    mutable std::mutex lock;
};

struct MovieEvent {
    int32_t type = 0;
    void* data = nullptr;
};

enum EMovieSync { eSyncAudio = 0, eSyncVideo = 1, eSyncExternal = 2 };

struct MoviePlayerState {
    // Control marks, polled across threads.
    std::atomic<bool> abortRequest{false};
    std::atomic<bool> paused{false};
    bool lastPaused = false;
    std::atomic<int32_t> readPauseResult{0};
    std::atomic<bool> seekRequest{false};
    // A seek of the read thread found the movie paused: the main thread
    // lets it go on for one picture (the pause and its timer are the main
    // thread's).
    std::atomic<bool> seekUnpause{false};
    int32_t seekFlags = 0;
    int64_t seekPosition = 0;
    int64_t seekRelative = 0;
    std::atomic<bool> attachmentsRequest{false};
    bool realtime = false;
    std::atomic<bool> ended{false};
    std::atomic<bool> step{false};
    std::atomic<bool> quit{false};
    bool displayed = false;
    std::atomic<bool> forceRefresh{false};
    bool audioThreadStarted = false;
    // Set by the reader once its streams are open: from then on a movie
    // without a video stream is known to have no pictures to wait for.
    std::atomic<bool> streamsOpened{false};

    // Input.
    char fileName[1024] = {};
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    // Of the opened file in microseconds; 0 while unknown.
    std::atomic<int64_t> duration{0};
    TFile* file = nullptr;
    bool ioError = false;

    // Streams.
    int32_t videoIndex = -1;
    int32_t audioIndex = -1;
    int32_t subtitleIndex = -1;
    // Opened and closed by the read thread, looked at by every thread.
    std::atomic<AVStream*> videoStream{nullptr};
    std::atomic<AVStream*> audioStream{nullptr};
    std::atomic<AVStream*> subtitleStream{nullptr};
    double maxFrameDuration = 3600.0;
    int32_t lastVideoStream = -1;
    int32_t lastAudioStream = -1;
    int32_t lastSubtitleStream = -1;

    MoviePacketQueue videoQueue;
    MoviePacketQueue audioQueue;
    MoviePacketQueue subtitleQueue;
    MovieFrameQueue pictureQueue;
    MovieFrameQueue subtitleFrameQueue;
    MovieFrameQueue sampleQueue;
    MovieDecoder videoDecoder;
    MovieDecoder audioDecoder;
    MovieDecoder subtitleDecoder;
    SDL_cond* continueRead = nullptr;
    SDL_Thread* readThread = nullptr;

    // Settings, reset at every open.
    int32_t wantedStream[AVMEDIA_TYPE_NB] = {-1, -1, -1, -1, -1};
    int32_t seekByBytes = -1;
    bool showStatus = true;
    int32_t syncType = eSyncAudio;
    int64_t startTime = AV_NOPTS_VALUE;
    int64_t playDuration = AV_NOPTS_VALUE;
    bool fast = false;
    bool generatePts = false;
    int32_t lowResolution = 0;
    int32_t decoderReorder = -1;
    std::atomic<bool> loop{false};
    int32_t frameDrop = -1;
    int32_t infiniteBuffer = -1;
    double refreshInterval = 0.02;
    // Languages chosen by the game, UTF-8, at most 99 bytes.
    std::string subtitleLanguage;
    std::string audioLanguage;

    // Clocks and video timing.
    MovieClock videoClock;
    MovieClock audioClock;
    MovieClock externalClock;
    double frameTimer = 0;
    int32_t framesDroppedEarly = 0;
    int32_t framesDroppedLate = 0;

    // Pictures.
    std::atomic<int32_t> width{0};
    std::atomic<int32_t> height{0};
    // Given by the main thread, taken back by the video thread.
    std::atomic<int32_t> pictureBuffers{0};
    SwsContext* conversion = nullptr;
    std::atomic<bool> yuv{false};

    // Audio output format (48000 Hz float interleaved).
    AVChannelLayout targetLayout{};
    int32_t targetRate = 48000;
    int32_t bytesPerFrame = 0;
    int32_t bytesPerSecond = 0;
    int32_t sourceFormat = -1;
    int32_t sourceRate = 0;
    AVChannelLayout sourceLayout{};
    int32_t hardwareBufferSize = 0;
    double audioDiffAverageCoefficient = 0;
    double audioDiffThreshold = 0;
    int32_t audioDiffCount = 0;
    SwrContext* resampler = nullptr;
    uint8_t* resampled = nullptr;
    unsigned resampledSize = 0;
    // The sample frame being played out and how far.
    const uint8_t* audioBuffer = nullptr;
    int32_t audioBufferSize = 0;
    int32_t audioBufferIndex = 0;
    int32_t audioWriteSize = 0;
    double audioClockValue = 0;
    int32_t audioClockSerial = -1;
    uint8_t outputBuffers[2][4096] = {};
    // Per channel: the high shelf of the low-pass amount, the low shelf of
    // the high-pass amount.
    soundengine::BiquadFilter shelves[2][2];
    int32_t outputIndex = 0;
    SDL_Thread* audioThread = nullptr;
    // The output source the audio thread feeds; 0 when none.
    std::atomic<uint32_t> outputSource{0};
    // The sound manager and the object whose mixer the movie's sound takes.
    TSoundInterface* sound = nullptr;
    TQulObjRef owner;

    // Drawing: the rectangle of the owner's draw, colour word (alpha in the
    // top byte), blend mode 0 replace, 1 additive, 2 multiply-add.
    float drawX = -1, drawY = -1, drawWidth = -2, drawHeight = -2;
    uint32_t colour = 0xFFFFFFFF;
    int32_t blend = 0;
    bool drawnByOwner = false;
    int32_t renderWidth = 0;
    int32_t renderHeight = 0;
    TRenderTarget* renderTarget = nullptr;
    // The scramble key of a movie whose head is scrambled (its first 300
    // bytes, XOR with this key): unscrambled as it is read, the file is
    // never written. Empty for a plain movie.
    std::string headKey;
    // Subtitles go to the font manager in this font at this position
    // ((-1, -1): centred, 100 pixels above the bottom); the pause picture is
    // drawn over a paused picture. Both set at open, may be null.
    TSignalSlot* fonts = nullptr;
    int32_t subtitleFontId = -1;
    int32_t subtitleX = -1, subtitleY = -1;
    TPictureIO* pauseScreen = nullptr;
    // Called after each displayed picture with the owner's pointer.
    void (*frameCallback)(void* owner) = nullptr;
    void* callbackOwner = nullptr;

    // Event queue, taken newest first.
    MovieEvent events[kMaxEvents];
    int32_t eventCount = 0;
    SDL_mutex* eventMutex = nullptr;
};

// Process-wide packet whose arrival in a queue starts a new serial.
AVPacket* MovieFlushPacket();

// Packet queues.
int PacketQueueInit(MoviePacketQueue& queue);
int PacketQueuePut(MoviePacketQueue& queue, AVPacket* packet);
int PacketQueuePutPrivate(MoviePacketQueue& queue, AVPacket* packet);
// An empty packet for the stream: the decoder drains when it takes it.
int PacketQueuePutNull(MoviePacketQueue& queue, int streamIndex);
void PacketQueueFlush(MoviePacketQueue& queue);
void PacketQueueDestroy(MoviePacketQueue& queue);
void PacketQueueAbort(MoviePacketQueue& queue);
// Clears the abort mark and puts the flush packet, raising the serial.
void PacketQueueStart(MoviePacketQueue& queue);
// 1 with a packet, 0 when empty and not blocking, -1 when aborted.
int PacketQueueGet(MoviePacketQueue& queue, AVPacket* packet, bool block, int32_t* serial);

// Frame queues.
int FrameQueueInit(MovieFrameQueue& queue, MoviePacketQueue* packets, int maximum, bool keepLast);
void FrameQueueDestroy(MovieFrameQueue& queue);
void FrameQueueSignal(MovieFrameQueue& queue);
MovieFrameSlot* FrameQueuePeek(MovieFrameQueue& queue);
MovieFrameSlot* FrameQueuePeekNext(MovieFrameQueue& queue);
MovieFrameSlot* FrameQueuePeekLast(MovieFrameQueue& queue);
MovieFrameSlot* FrameQueuePeekWritable(MovieFrameQueue& queue);
MovieFrameSlot* FrameQueuePeekReadable(MovieFrameQueue& queue);
void FrameQueuePush(MovieFrameQueue& queue);
void FrameQueueNext(MovieFrameQueue& queue);
int FrameQueueRemaining(MovieFrameQueue& queue);

// Clocks.
double MovieTimeNow();
void MovieInitClock(MovieClock& clock, const std::atomic<int32_t>* queueSerial);
double MovieGetClock(const MovieClock& clock);
// The clock's fields as last set.
double MovieClockPts(const MovieClock& clock);
int32_t MovieClockSerial(const MovieClock& clock);
double MovieClockLastUpdated(const MovieClock& clock);
void MovieSetClockPaused(MovieClock& clock, bool paused);
void MovieSetClockAt(MovieClock& clock, double pts, int32_t serial, double time);
void MovieSetClock(MovieClock& clock, double pts, int32_t serial);
void MovieSetClockSpeed(MovieClock& clock, double speed);
void MovieSyncClockToSlave(MovieClock& clock, const MovieClock& slave);
int MovieGetMasterSyncType(const MoviePlayerState& state);
double MovieGetMasterClock(const MoviePlayerState& state);

// Event queue.
bool MoviePushEvent(MoviePlayerState& state, int32_t type);
// Newest first; false when empty.
bool MoviePopEvent(MoviePlayerState& state, MovieEvent& out);

// Languages.
std::string CanonicalLanguageName(const std::string& code);
bool StreamMatchesLanguage(const AVFormatContext* format, int streamIndex, AVMediaType type, const std::string& wanted);

// The dialogue text of the "Dialogue:" lines of an ASS event.
std::string ExtractAssDialogueText(const std::string& text);
// The text of a text subtitle: its plain text, else its ASS event's dialogue.
std::string MovieSubtitleRectText(const AVSubtitleRect& rect);

// Settings to their defaults (called at every open).
void MovieResetSettings(MoviePlayerState& state);
// Starts the read thread; null (state cleaned up) on failure.
MoviePlayerState* MovieStreamOpen(MoviePlayerState* state, const char* fileNameUtf8);
void MovieStreamClose(MoviePlayerState* state);
int MovieDecodeFrame(MoviePlayerState& state, MovieDecoder& decoder, AVFrame* frame, AVSubtitle* subtitle);
// Hands a decoded picture to the picture queue, converting it into the
// slot's buffer. 0, or -1 when aborted or the conversion fails.
int MovieQueuePicture(MoviePlayerState& state, AVFrame* frame, double pts, double duration, int64_t position,
                      int32_t serial);
// Main thread: gives the picture slot at the write index its buffer.
void MovieAllocatePicture(MoviePlayerState& state);
void MovieTogglePause(MoviePlayerState& state);
// Main thread, once per game frame: false once the movie is over. From the
// owner's draw it returns after one pass; otherwise only after a picture
// was shown.
bool MovieRefresh(MoviePlayerState* state, bool drawnByOwner);
void MovieVideoRefresh(MoviePlayerState& state);
double MovieFrameDuration(const MoviePlayerState& state, const MovieFrameSlot& picture, const MovieFrameSlot& next);
void MovieDisplayPicture(MoviePlayerState& state);

// The audio output thread's body and its two steps.
int MovieAudioThread(void* state);
// Fills the next output buffer and hands it to the output source; the movie
// mixer's low-pass and high-pass amounts (0 to 100) shape it.
bool MovieAudioDecodeFrame(MoviePlayerState& state, int32_t bytes, uint32_t bufferId, float lowPass = 0,
                           float highPass = 0);
// Passes each channel of interleaved float samples through the movie's shelf
// pair of that channel (500 Hz at 48 kHz); nothing when both amounts are 0.
void MovieFilterSound(MoviePlayerState& state, float* samples, int32_t frames, int32_t channels, float lowPass,
                      float highPass);
int MovieSynchronizeAudio(MoviePlayerState& state);
void MovieStartAudioThread(MoviePlayerState& state);

// Whether Space pauses a full-screen movie (a script flag).
extern std::atomic<bool> gMoviePauseAllowed;
// Main thread, full-screen movies: true when the movie consumed the event.
bool MovieHandleEvent(MoviePlayerState* state, const SDL_Event& event);

int MovieLockManager(void** lock, int operation);
int MovieInterruptCallback(void* state);

}  // namespace movies

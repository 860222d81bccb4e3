#pragma once
// Decoders of sound files that lie whole in memory (the sound-file cache
// owns the bytes) into interleaved signed 16-bit samples.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TMutex;
struct OggVorbis_File;
struct OggOpusFile;
struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVIOContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace soundengine {

class AudioDataSource {
public:
    virtual ~AudioDataSource() = default;
    // True when the stream can be decoded.
    virtual bool Open(const uint8_t* bytes, int64_t size) = 0;
    virtual int SeekMs(int64_t ms) = 0;
    virtual int64_t GetPositionMs() = 0;
    virtual int64_t GetDurationMs() = 0;
    // Interleaved signed 16-bit samples into out; bytes written, 0 at the
    // end, negative on a decoding error.
    virtual int Read(uint8_t* out, int count) = 0;
    // One line describing the stream; empty without an open stream.
    virtual std::string GetInfo() = 0;

    int64_t size = 0;
    int64_t position = 0;
    int32_t channels = 0;
    int32_t sampleRate = 0;
    int32_t formatCode = 0;
    const uint8_t* data = nullptr;
    int32_t bytesPerSample = 0;
};

// The output buffer format for a channel count and sample width; -1 when
// the interface has none.
int32_t AudioFormatCode(int32_t channels, int32_t bytesPerSample);

// The highest sample rate a stream resampled by FFmpeg may have: the
// resampler's filter grows with the ratio to the output rate, so a stream
// claiming a gigahertz would take gigabytes before the first sample.
constexpr int32_t kMaxResampledRate = 768000;

// The decoder picked from the first bytes, opened; null when it cannot open.
AudioDataSource* CreateAudioDataSource(const uint8_t* bytes, int64_t size);

// Serialises FFmpeg's opening and closing of streams process-wide (the
// movie player takes it too).
TMutex& FFmpegLock();
// FFmpeg's own messages (a movie's stream dump, its warnings) go into the
// game's log at detail level instead of onto stderr. Once per process.
void RouteFFmpegLog();

// Our inputs reach FFmpeg through callbacks; files that an input names
// inside itself (playlists, manifests, reference movies) are not opened, so
// a sound or movie from game data reads nothing outside its own bytes.
void AllowNoNestedInputs(AVFormatContext* format);

class AudioDataSourceWave : public AudioDataSource {
public:
    bool Open(const uint8_t* bytes, int64_t size) override;
    int SeekMs(int64_t ms) override;
    int64_t GetPositionMs() override;
    int64_t GetDurationMs() override;
    int Read(uint8_t* out, int count) override;
    std::string GetInfo() override;

    bool isFloat = false;
};

class AudioDataSourceOggVorbis : public AudioDataSource {
public:
    ~AudioDataSourceOggVorbis() override;
    bool Open(const uint8_t* bytes, int64_t size) override;
    int SeekMs(int64_t ms) override;
    int64_t GetPositionMs() override;
    int64_t GetDurationMs() override;
    int Read(uint8_t* out, int count) override;
    std::string GetInfo() override;

private:
    OggVorbis_File* fFile = nullptr;
};

class AudioDataSourceOggOpus : public AudioDataSource {
public:
    ~AudioDataSourceOggOpus() override;
    bool Open(const uint8_t* bytes, int64_t size) override;
    int SeekMs(int64_t ms) override;
    int64_t GetPositionMs() override;
    int64_t GetDurationMs() override;
    int Read(uint8_t* out, int count) override;
    std::string GetInfo() override;

private:
    OggOpusFile* fFile = nullptr;
};

class AudioDataSourceFFMPEG : public AudioDataSource {
public:
    ~AudioDataSourceFFMPEG() override;
    bool Open(const uint8_t* bytes, int64_t size) override;
    int SeekMs(int64_t ms) override;
    int64_t GetPositionMs() override;
    int64_t GetDurationMs() override;
    int Read(uint8_t* out, int count) override;
    std::string GetInfo() override;

private:
    void Close();
    // The next audio packet into fPacket; false at the end of the input.
    bool ReadAudioPacket();
    // Converts one decoded frame into fConverted; false (logged) on failure.
    bool ConvertFrame();
    // The resampler's held-back frames at the end of the stream into the
    // converted block; false when it holds none.
    bool DrainResampler();

    const AVCodec* fCodec = nullptr;
    AVCodecContext* fCodecContext = nullptr;
    AVFormatContext* fFormat = nullptr;
    AVIOContext* fIO = nullptr;
    AVFrame* fFrame = nullptr;
    AVPacket* fPacket = nullptr;
    bool fPacketPending = false;
    bool fFlushed = false;
    // Set once the resampler has given up the frames it holds back at the end.
    bool fResamplerDrained = false;
    bool fOutputFixed = false;
    int fStream = -1;
    int64_t fLastPacketMs = 0;
    SwrContext* fResampler = nullptr;
    int fInRate = 0;
    int fInFormat = -1;
    int fInChannels = 0;
    std::vector<uint8_t> fConverted;
    size_t fConvertedBytes = 0;
    size_t fDelivered = 0;
};

}  // namespace soundengine

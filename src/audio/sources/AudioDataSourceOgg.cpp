/*
 * Decodes Ogg Vorbis and Ogg Opus from memory into interleaved 16-bit samples, through vorbisfile
 * and opusfile. Vorbis reads by way of callbacks that move the source's position over the bytes,
 * while opusfile is given the memory block directly and keeps its own place. In both classes Open
 * sets the channel count, rate and format code that callers rely on, and Read repeats the library
 * call because one call may return less than was asked for.
 */
#include <opusfile.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "audio/sources/AudioDataSource.h"
#include "base/Log.h"

namespace soundengine {

namespace {

// Format code of an Ogg stream's channel count; -1 (logged) for counts the
// output cannot take.
int32_t OggFormatCode(int32_t channels) {
    int32_t code = -1;
    if (channels == 1 || channels == 2 || channels == 4 || (channels >= 6 && channels <= 8))
        code = AudioFormatCode(channels, 2);
    else if (LogLevel >= 0)
        LogMessage(0, L"File contained more channels than we support (%d).\n", channels);
    return code;
}

// Works like fread but returns bytes, and copies whole elements only: with 10 bytes left and
// elements of 4, it copies 8. The early return for size 0 prevents a division by zero.
size_t VorbisRead(void* target, size_t elementSize, size_t count, void* opaque) {
    auto* source = static_cast<AudioDataSource*>(opaque);
    if (elementSize == 0) return 0;
    int64_t left = source->size - source->position;
    size_t elements = std::min<size_t>(count, left > 0 ? static_cast<size_t>(left) / elementSize : 0);
    std::memcpy(target, source->data + source->position, elements * elementSize);
    source->position += static_cast<int64_t>(elements * elementSize);
    return elements * elementSize;
}

// The target is clamped to the data, so a seek beyond either end succeeds and stops at that end.
int VorbisSeek(void* opaque, ogg_int64_t offset, int whence) {
    auto* source = static_cast<AudioDataSource*>(opaque);
    if (!source) return -1;
    int64_t target = offset;
    if (whence == SEEK_CUR) target = source->position + offset;
    if (whence == SEEK_END) target = source->size + offset;
    source->position = std::clamp<int64_t>(target, 0, source->size);
    return 0;
}

// There is nothing to close, as the source does not own its bytes.
int VorbisClose(void*) { return 1; }

long VorbisTell(void* opaque) { return static_cast<long>(static_cast<AudioDataSource*>(opaque)->position); }

}  // namespace

AudioDataSourceOggVorbis::~AudioDataSourceOggVorbis() {
    if (fFile) {
        ov_clear(fFile);
        delete fFile;
    }
}

bool AudioDataSourceOggVorbis::Open(const uint8_t* bytes, int64_t length) {
    position = 0;
    data = bytes;
    size = length;
    fFile = new OggVorbis_File();
    ov_callbacks callbacks{&VorbisRead, &VorbisSeek, &VorbisClose, &VorbisTell};
    // The library keeps this pointer for its callbacks, so the object must stay where it is until
    // ov_clear.
    if (ov_open_callbacks(this, fFile, nullptr, 0, callbacks) != 0) {
        // ov_open_callbacks clears the reader itself on failure.
        delete fFile;
        fFile = nullptr;
        if (LogLevel >= 0) LogMessage(0, L"Ogg/Vorbis failed");
        return false;
    }
    vorbis_info* info = ov_info(fFile, -1);
    if (!info || info->rate <= 0) {
        if (LogLevel >= 0) LogMessage(0, L"Ogg/Vorbis failed");
        // The reader stays open on this path, and the destructor clears it.
        return false;
    }
    channels = info->channels;
    sampleRate = static_cast<int32_t>(info->rate);
    bytesPerSample = 2;
    formatCode = OggFormatCode(channels);
    return formatCode != -1;
}

int AudioDataSourceOggVorbis::Read(uint8_t* out, int count) {
    if (!fFile) return 0;
    int done = 0;
    int bitstream = 0;
    // vorbisfile refuses a request smaller than one frame.
    const int frameBytes = 2 * std::max(channels, 1);
    // Up to one frame less a byte may stay unfilled: a stereo frame is 4 bytes, so of 4095
    // requested at most 4092 are written.
    while (count - done >= frameBytes) {
        // The arguments after the length ask for little-endian, two-byte, signed samples.
        long got = ov_read(fFile, reinterpret_cast<char*>(out) + done, count - done, 0, 2, 1, &bitstream);
        if (got < 0) return static_cast<int>(got);
        if (got == 0) break;
        done += static_cast<int>(got);
    }
    return done;
}

int AudioDataSourceOggVorbis::SeekMs(int64_t ms) {
    // Milliseconds become sample frames: 1500 ms at 44100 Hz is frame 66150. The product is formed
    // in 64 bits before the division.
    if (fFile && sampleRate > 0) ov_pcm_seek(fFile, static_cast<ogg_int64_t>(sampleRate) * ms / 1000);
    return 0;
}

int64_t AudioDataSourceOggVorbis::GetPositionMs() {
    if (!fFile || sampleRate <= 0) return 0;
    return ov_pcm_tell(fFile) * 1000 / sampleRate;
}

int64_t AudioDataSourceOggVorbis::GetDurationMs() {
    if (!fFile || sampleRate <= 0) return 1;
    return ov_pcm_total(fFile, 0) * 1000 / sampleRate;
}

std::string AudioDataSourceOggVorbis::GetInfo() {
    if (!fFile) return {};
    vorbis_info* info = ov_info(fFile, -1);
    if (!info) return {};
    char text[300];
    int n = std::snprintf(text, sizeof(text), "OGG Vorbis V%d %dHz %d Channels %.2fs Bitrate: ", info->version,
                          sampleRate, channels, GetDurationMs() / 1000.0);
    if (info->bitrate_nominal > 0)
        std::snprintf(text + n, sizeof(text) - n, "%dkb/s", static_cast<int>(info->bitrate_nominal / 1024));
    else
        std::snprintf(text + n, sizeof(text) - n, "VBR: %dkb/s-%dkb/s", static_cast<int>(info->bitrate_upper / 1024),
                      static_cast<int>(info->bitrate_lower / 1024));
    return text;
}

AudioDataSourceOggOpus::~AudioDataSourceOggOpus() {
    // opusfile reads the caller's bytes in place, so they must remain valid until this call.
    if (fFile) op_free(fFile);
}

bool AudioDataSourceOggOpus::Open(const uint8_t* bytes, int64_t length) {
    position = 0;
    data = bytes;
    size = length;
    int error = 0;
    fFile = op_open_memory(bytes, static_cast<size_t>(length), &error);
    if (!fFile) {
        if (LogLevel >= 0) LogMessage(0, L"Ogg/Opus failed");
        return false;
    }
    channels = op_channel_count(fFile, -1);
    // opusfile decodes at 48 kHz whatever the rate of the original recording, which is why the
    // conversions below use 48 samples per millisecond.
    sampleRate = 48000;
    bytesPerSample = 2;
    formatCode = OggFormatCode(channels);
    return formatCode != -1;
}

int AudioDataSourceOggOpus::Read(uint8_t* out, int count) {
    if (!fFile) return 0;
    int done = 0;
    while (done < count) {
        int link = 0;
        // The capacity is counted in 16-bit values over all channels, but the result in samples
        // per channel: 960 returned for stereo means 960 * 2 * 2 = 3840 bytes.
        int got = op_read(fFile, reinterpret_cast<opus_int16*>(out + done), (count - done) / 2, &link);
        if (got < 0) {
            if (LogLevel >= 0) LogMessage(0, L"Ogg/Opus decode error: Error %d ()\n", got);
            return got;
        }
        if (got == 0) break;
        // A later link may carry another channel count than the first.
        done += got * op_channel_count(fFile, link) * 2;
    }
    return done;
}

int AudioDataSourceOggOpus::SeekMs(int64_t ms) {
    // Negative times go to the start; 250 ms is sample 12000.
    if (fFile) op_pcm_seek(fFile, std::max<int64_t>(ms, 0) * 48);
    return 0;
}

int64_t AudioDataSourceOggOpus::GetPositionMs() { return fFile ? op_pcm_tell(fFile) / 48 : 0; }

int64_t AudioDataSourceOggOpus::GetDurationMs() { return fFile ? op_pcm_total(fFile, 0) / 48 : 1; }

std::string AudioDataSourceOggOpus::GetInfo() {
    if (!fFile) return {};
    char text[200];
    std::snprintf(text, sizeof(text), "OGG Opus %dHz %d Channels %.2fs Bitrate: %dkb/s", sampleRate, channels,
                  GetDurationMs() / 1000.0, static_cast<int>(op_bitrate(fFile, 0) / 1000));
    return text;
}

}  // namespace soundengine

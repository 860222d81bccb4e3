#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "audio/sources/AudioDataSource.h"
#include "base/Log.h"

namespace soundengine {

namespace {

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

bool LooksLikeChunkId(const uint8_t* bytes, int64_t size, int64_t offset) {
    if (offset + 8 > size) return false;
    for (int i = 0; i < 4; ++i) {
        if (bytes[offset + i] < 0x20 || bytes[offset + i] > 0x7E) return false;
    }
    return true;
}

// The start of the chunk after one of the given length at offset. A chunk of
// odd length is followed by a pad byte; some writers leave it out, so the
// unpadded place is taken when only it holds a chunk id.
int64_t NextChunk(const uint8_t* bytes, int64_t size, int64_t offset, uint32_t length) {
    const int64_t unpadded = offset + 8 + static_cast<int64_t>(length);
    if ((length & 1) == 0) return unpadded;
    if (!LooksLikeChunkId(bytes, size, unpadded + 1) && LooksLikeChunkId(bytes, size, unpadded)) return unpadded;
    return unpadded + 1;
}

// Walks the chunks from offset; answers the payload offset of the first
// chunk with the id and its declared size, or -1 when the walk leaves the
// data first.
int64_t FindChunk(const uint8_t* bytes, int64_t size, int64_t offset, const char* id, uint32_t* chunkSize,
                  int64_t* next) {
    while (offset + 8 <= size) {
        uint32_t length = Le32(bytes + offset + 4);
        if (std::memcmp(bytes + offset, id, 4) == 0) {
            *chunkSize = length;
            *next = NextChunk(bytes, size, offset, length);
            return offset + 8;
        }
        offset = NextChunk(bytes, size, offset, length);
    }
    return -1;
}

}  // namespace

bool AudioDataSourceWave::Open(const uint8_t* bytes, int64_t length) {
    if (!bytes || length < 30) return false;
    if (std::memcmp(bytes, "RIFF", 4) != 0) {
        if (LogLevel >= 0) LogMessage(0, L"Error: not a RIFF file\n");
        return false;
    }
    if (std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        if (LogLevel >= 0) LogMessage(0, L"Error: RIFF file but not a wave file\n");
        return false;
    }
    uint32_t fmtSize = 0;
    int64_t afterFmt = 0;
    int64_t fmt = FindChunk(bytes, length, 12, "fmt ", &fmtSize, &afterFmt);
    // The fields read below must lie in the chunk and in the file.
    if (fmt < 0 || fmtSize < 16 || fmt + 16 > length) return false;
    uint16_t tag = Le16(bytes + fmt);
    uint16_t channelCount = Le16(bytes + fmt + 2);
    uint32_t rate = Le32(bytes + fmt + 4);
    uint16_t bits = Le16(bytes + fmt + 14);
    bool floatSamples = tag == kFormatFloat;
    // The extensible form names its sample format by the first two bytes of
    // the sub-format GUID.
    if (tag == kFormatExtensible && fmtSize >= 26 && fmt + 26 <= length)
        floatSamples = Le16(bytes + fmt + 24) == kFormatFloat;
    if (channelCount == 0 || rate == 0 || rate > 0x7FFFFFFF || bits / 8 == 0) {
        if (LogLevel >= 0)
            LogMessage(0, L"Error: wave file with %d channels, %u Hz, %d bits cannot be played\n",
                       static_cast<int32_t>(channelCount), rate, static_cast<int32_t>(bits));
        return false;
    }
    uint32_t dataSize = 0;
    int64_t afterData = 0;
    int64_t dataOffset = FindChunk(bytes, length, afterFmt, "data", &dataSize, &afterData);
    if (dataOffset < 0) return false;
    int64_t available = length - dataOffset;
    if (static_cast<int64_t>(dataSize) > available) {
        // A truncated file plays what it holds; reads never pass its end.
        if (LogLevel > 0)
            LogMessage(1, L"Wave data chunk of %lld bytes holds only %lld bytes", static_cast<long long>(dataSize),
                       static_cast<long long>(available));
        dataSize = static_cast<uint32_t>(available);
    }
    data = bytes + dataOffset;
    size = dataSize;
    position = 0;
    bytesPerSample = bits / 8;
    isFloat = floatSamples;
    channels = channelCount;
    sampleRate = static_cast<int32_t>(rate);
    // Read always produces 16-bit samples, whatever the file's width.
    formatCode = AudioFormatCode(channels, 2);
    return true;
}

int AudioDataSourceWave::Read(uint8_t* out, int count) {
    if (!data || count <= 0 || position >= size) return 0;
    if (bytesPerSample < 1 || bytesPerSample > 4) return 0;
    int64_t samples = std::min<int64_t>(count / 2, (size - position) / bytesPerSample);
    const uint8_t* in = data + position;
    int16_t value = 0;
    for (int64_t i = 0; i < samples; ++i, in += bytesPerSample) {
        switch (bytesPerSample) {
        case 1: value = static_cast<int16_t>((static_cast<int>(in[0]) - 128) * 256); break;
        case 2: value = static_cast<int16_t>(Le16(in)); break;
        case 3: value = static_cast<int16_t>(Le16(in + 1)); break;
        case 4:
            if (isFloat) {
                float f;
                std::memcpy(&f, in, 4);
                // Out-of-range and NaN samples must not reach the conversion.
                float scaled = f * 32767.0f;
                if (!(scaled == scaled)) scaled = 0;
                value = static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
            } else {
                value = static_cast<int16_t>(Le16(in + 2));
            }
            break;
        }
        std::memcpy(out + 2 * i, &value, 2);
    }
    position += samples * bytesPerSample;
    return static_cast<int>(samples * 2);
}

int AudioDataSourceWave::SeekMs(int64_t ms) {
    if (sampleRate <= 0) return 0;
    int64_t frames = std::max<int64_t>(ms, 0) * sampleRate / 1000;
    int64_t frameBytes = static_cast<int64_t>(bytesPerSample) * channels;
    // Past the end the stream is simply over.
    position = frameBytes > 0 && frames > size / frameBytes ? size : frames * frameBytes;
    return 0;
}

int64_t AudioDataSourceWave::GetPositionMs() {
    if (sampleRate <= 0 || channels <= 0 || bytesPerSample <= 0) return 0;
    return position * 1000 / sampleRate / channels / bytesPerSample;
}

int64_t AudioDataSourceWave::GetDurationMs() {
    if (sampleRate <= 0 || channels <= 0 || bytesPerSample <= 0) return 0;
    return size * 1000 / sampleRate / channels / bytesPerSample;
}

std::string AudioDataSourceWave::GetInfo() {
    if (!data) return {};
    int64_t duration = GetDurationMs();
    int rate = duration > 0 ? static_cast<int>(static_cast<double>(size) / (duration / 1000.0) / 1000.0 * 8.0) : 0;
    char text[200];
    std::snprintf(text, sizeof(text), "WAV %d-Bit %s %dHz Channels:%d %.2fs %dkb/s", bytesPerSample * 8,
                  isFloat ? "Float" : "Signed", sampleRate, channels, duration / 1000.0, rate);
    return text;
}

}  // namespace soundengine

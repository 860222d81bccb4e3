/*
 * Picks a decoder for a sound held in memory from its first bytes, opens it and hands it over only
 * if the open succeeds. Whatever is neither Ogg nor RIFF goes to FFmpeg. The caller owns the
 * returned object, while the bytes stay outside it and must outlive it. The lock and the input
 * restriction below are used by the FFmpeg decoder when it opens.
 */
#include "audio/sources/AudioDataSource.h"

#include <cstring>
#include <memory>

#include "audio/output/AudioOutput.h"
#include "base/Thread.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

namespace soundengine {

int32_t AudioFormatCode(int32_t channels, int32_t bytesPerSample) {
    switch (channels) {
    case 1: return bytesPerSample == 4 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_MONO16;
    case 2: return bytesPerSample == 4 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_STEREO16;
    case 4: return alGetEnumValue("AL_FORMAT_QUAD16");
    case 6: return alGetEnumValue("AL_FORMAT_51CHN16");
    case 7: return alGetEnumValue("AL_FORMAT_61CHN16");
    case 8: return alGetEnumValue("AL_FORMAT_71CHN16");
    default: return -1;
    }
}

AudioDataSource* CreateAudioDataSource(const uint8_t* bytes, int64_t size) {
    if (!bytes || size < 0) return nullptr;
    std::unique_ptr<AudioDataSource> source;
    if (size >= 4 && std::memcmp(bytes, "OggS", 4) == 0) {
        // An Ogg page header is 27 bytes plus its segment table; with one segment the first packet
        // starts at byte 28, where Opus has the O of OpusHead.
        if (size > 28 && bytes[28] == 'O')
            source = std::make_unique<AudioDataSourceOggOpus>();
        else
            source = std::make_unique<AudioDataSourceOggVorbis>();
    } else if (size >= 4 && std::memcmp(bytes, "RIFF", 4) == 0) {
        source = std::make_unique<AudioDataSourceWave>();
    } else {
        source = std::make_unique<AudioDataSourceFFMPEG>();
    }
    if (!source->Open(bytes, size)) return nullptr;
    return source.release();
}

TMutex& FFmpegLock() {
    static TMutex* lock = new TMutex();  // lives until exit: decoders may close late
    return *lock;
}

void AllowNoNestedInputs(AVFormatContext* format) {
    // No protocol has this name: every open of a nested name fails.
    av_freep(&format->protocol_whitelist);
    format->protocol_whitelist = av_strdup("none");
}

}  // namespace soundengine

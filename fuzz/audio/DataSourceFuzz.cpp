// Fuzz target for the data-source entry: whatever decoder the first bytes
// pick must refuse the input or decode it without reading outside it.

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/sources/AudioDataSource.h"
#include "base/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogLevel(-1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    std::unique_ptr<soundengine::AudioDataSource> source(
        soundengine::CreateAudioDataSource(bytes.data(), int64_t(bytes.size())));
    if (!source) return 0;
    source->GetInfo();
    std::vector<uint8_t> out(8191);
    // Enough to cross packets and pages; long streams are not played out.
    int total = 0;
    for (int i = 0; i < 128 && total < (1 << 20); ++i) {
        int got = source->Read(out.data(), int(out.size()));
        if (got <= 0) break;
        total += got;
    }
    source->SeekMs(source->GetDurationMs() / 3);
    source->Read(out.data(), 1001);
    source->GetPositionMs();
    return 0;
}

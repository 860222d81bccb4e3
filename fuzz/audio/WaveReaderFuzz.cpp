// Fuzz target for the WAV reader: any bytes are refused or read within the
// file, whatever the chunk sizes and format fields claim.

#include <cstdint>
#include <vector>

#include "audio/sources/AudioDataSource.h"
#include "base/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Refusals log; formatting them for nobody only slows the fuzzer down.
    SetLogLevel(-1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input's size lets the sanitizers see any read
    // past its end.
    std::vector<uint8_t> bytes(data, data + size);
    soundengine::AudioDataSourceWave wave;
    if (!wave.Open(bytes.data(), int64_t(bytes.size()))) return 0;
    uint8_t out[4099];
    for (int i = 0; i < 256 && wave.Read(out, int(sizeof(out))) > 0; ++i) {
    }
    wave.SeekMs(wave.GetDurationMs() / 2);
    wave.Read(out, 3);
    wave.GetPositionMs();
    wave.GetInfo();
    return 0;
}

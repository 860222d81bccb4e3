/*
 * Gives the audio tests their input files, their tool runs and their measures. The builders
 * assemble whole WAV or Sun audio images in memory, byte by byte, and nothing reaches the disk
 * until WriteBytes is called, normally with a path from FixturePath. RunTool starts a program and
 * blocks until it ends, so a file that program makes can be read on the next line with
 * ReadFileBytes. Rms and ToneFrequency then reduce decoded samples to one number, stepping by a
 * stride to pick one channel out of interleaved data. The fixture folder is the state that calls
 * share.
 */
#include "audio/AudioTestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "audio/output/AudioOutput.h"
#include "base/FileTestSupport.h"

extern char** environ;

namespace audiotest {

bool HaveTool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string paths = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The test is <= so that an empty last entry is still visited: substr may start at size(). For
    // "/a:/b" start goes 0, 3, then 6, which is past the size of 5 and ends the loop.
    while (start <= paths.size()) {
        size_t end = paths.find(':', start);
        if (end == std::string::npos) end = paths.size();
        std::string candidate = paths.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// The list must hold at least the program name, since argv[0] is what gets looked up in PATH. The
// pointers borrow the strings of arguments, which outlive the call to posix_spawnp.
int RunTool(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With standard input on /dev/null, a tool that tries to read it gets end of file at once
    // instead of waiting on the terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so any value but zero is a failure and there
    // is no child to wait for.
    int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    // A program killed by a signal has no exit status and also answers -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string& FixtureDir() {
    // Made on the first call and kept until normal program exit, so every fixture of the process
    // lands in the same folder.
    static ScopedTempDir dir;
    return dir.OS();
}

std::string FixturePath(const std::string& name) { return FixtureDir() + "/" + name; }

// A file that cannot be opened gives an empty vector, the same as an empty file, so callers check
// the size.
std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state, the write does nothing, and this gives
    // false.
    return static_cast<bool>(out);
}

namespace {
void Put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(x & 0xFF);
    v.push_back(x >> 8);
}
// Low byte first, as RIFF wants: 48000 is 0xBB80 and becomes 80 BB 00 00.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back((x >> (8 * i)) & 0xFF);
}
}  // namespace

// The id must have four characters, hence the space in "fmt ". The size counts the payload alone,
// not the eight header bytes.
std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> chunk(id, id + 4);
    Put32(chunk, static_cast<uint32_t>(payload.size()));
    chunk.insert(chunk.end(), payload.begin(), payload.end());
    return chunk;
}

// All fields are big-endian. The rate goes into the header only; the samples are the same for any
// rate, one period taking about 63 frames.
std::vector<uint8_t> BuildSunAudio(uint32_t rate, size_t frames) {
    std::vector<uint8_t> bytes = {'.', 's', 'n', 'd'};
    auto be32 = [&bytes](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(v >> shift));
    };
    // Offset of the samples: six fields of four bytes, the magic included.
    be32(24);
    be32(uint32_t(frames * 2));
    be32(3);  // linear 16-bit
    be32(rate);
    be32(1);
    for (size_t i = 0; i < frames; ++i) {
        const auto value = uint16_t(int16_t(8000 * std::sin(double(i) / 10)));
        bytes.push_back(uint8_t(value >> 8));
        bytes.push_back(uint8_t(value));
    }
    return bytes;
}

std::vector<uint8_t> BuildWav(const WavFormat& format, const std::vector<uint8_t>& samples) {
    std::vector<uint8_t> fmt;
    Put16(fmt, format.tag);
    Put16(fmt, format.channels);
    Put32(fmt, format.rate);
    // Bytes per frame: 2 channels of 16 bits give 4, and at 48000 Hz a byte rate of 192000.
    uint16_t align = static_cast<uint16_t>(format.channels * format.bits / 8);
    Put32(fmt, format.rate * align);
    Put16(fmt, align);
    Put16(fmt, format.bits);
    if (format.tag == 0xFFFE) {
        // Length of the extension that follows: 2 bytes of valid bits, 4 of channel mask and 16 of
        // GUID, whose first two bytes are subFormat.
        Put16(fmt, 22);
        Put16(fmt, format.bits);
        Put32(fmt, format.channels == 1 ? 4 : 3);
        static const uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                              0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        Put16(fmt, format.subFormat);
        fmt.insert(fmt.end(), kGuidTail, kGuidTail + 14);
    }
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
    body.insert(body.end(), format.extraBefore.begin(), format.extraBefore.end());
    std::vector<uint8_t> fmtChunk = Chunk("fmt ", fmt);
    body.insert(body.end(), fmtChunk.begin(), fmtChunk.end());
    body.insert(body.end(), format.extraBetween.begin(), format.extraBetween.end());
    std::vector<uint8_t> dataChunk = Chunk("data", samples);
    // Zero is a real declared size; only a negative value means unset. The patch covers the four
    // bytes after the id, so the samples and the RIFF size stay as they are.
    if (format.declaredDataSize >= 0) {
        uint32_t declared = static_cast<uint32_t>(format.declaredDataSize);
        std::memcpy(dataChunk.data() + 4, &declared, 4);
    }
    body.insert(body.end(), dataChunk.begin(), dataChunk.end());
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
    // Counts from "WAVE" on. With a 16-byte fmt payload and 100 sample bytes it is 4 + 24 + 108 =
    // 136, in a file of 144 bytes.
    Put32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// count is in strided values, so one channel of a stereo buffer takes its frame count with stride
// 2. A range running past the end is averaged over what exists, and an empty one gives 0.
double Rms(const std::vector<float>& samples, size_t first, size_t count, size_t stride) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = first; i < samples.size() && n < count; i += stride, ++n) sum += double(samples[i]) * samples[i];
    return n ? std::sqrt(sum / double(n)) : 0;
}

double ToneFrequency(const std::vector<float>& samples, size_t first, size_t count, size_t stride, int rate) {
    size_t firstCross = 0, lastCross = 0;
    int crossings = 0;
    size_t n = 0;
    for (size_t i = first + stride; i < samples.size() && n < count; i += stride, ++n) {
        if (samples[i - stride] < 0 && samples[i] >= 0) {
            if (crossings == 0) firstCross = n;
            lastCross = n;
            ++crossings;
        }
    }
    if (crossings < 2) return 0;
    // N rising crossings enclose N - 1 periods. Crossings at 99, 199 and 299 with a rate of 48000
    // give 2 * 48000 / 200 = 480 Hz.
    return double(crossings - 1) * rate / double(lastCross - firstCross);
}

std::vector<float> ToFloat(const std::vector<int16_t>& samples) {
    std::vector<float> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) out[i] = samples[i] / 32768.0f;
    return out;
}

std::vector<float> MixOneBlock() {
    // The fill lies far outside the normal sample range, so any value the callback leaves
    // unwritten shows up in the result.
    std::vector<float> out(2 * kAudioBlockFrames, 123.0f);
    AudioMixCallback(nullptr, reinterpret_cast<uint8_t*>(out.data()), int(out.size() * sizeof(float)));
    return out;
}

}  // namespace audiotest

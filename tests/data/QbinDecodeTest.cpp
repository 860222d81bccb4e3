// Decoding the compressed part of a QBIN file: the payload inflates to
// exactly its declared size and its CRC-32 is checked, for payloads small
// enough to be checked after the inflate and large enough to be checked on a
// second thread while it runs.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/ContainerTestSupport.h"
#include "data/files/BinaryProject.h"

namespace {

// Bytes that compress a little, like tokens: runs of a few values with a
// pseudo-random byte now and then.
std::string PayloadOf(size_t size) {
    std::string out(size, '\0');
    uint32_t state = 12345;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        out[i] = (state >> 29) == 0 ? char(state >> 16) : char("\x01\x06\x00\x00\x00\x07"[i % 6]);
    }
    return out;
}

std::string FileAround(const std::string& packed, uint32_t rawSize, uint32_t crc) {
    std::string out = "QBIN";
    forge::PutU32(out, kQbinFormatVersion);
    forge::PutU32(out, 0);
    forge::PutU32(out, 207);
    forge::PutU32(out, 1);
    forge::PutU32(out, 1);
    forge::PutU32(out, rawSize);
    forge::PutU32(out, uint32_t(packed.size()));
    forge::PutU32(out, crc);
    return out + packed;
}

// Decodes the file in one go (DecodeQbin) or as tokens inflating on their
// own thread (TQbinTokens, read as a reader does: waiting for each part),
// giving the payload and its zero byte as a string.
bool Decode(const std::string& file, bool streaming, std::string& payload, std::wstring& error) {
    TQbinHeader header;
    if (!streaming) {
        TMemoryBuffer decoded;
        if (!DecodeQbin(reinterpret_cast<const uint8_t*>(file.data()), file.size(), false, header, decoded, error))
            return false;
        payload.assign(reinterpret_cast<const char*>(decoded.GetData()), size_t(decoded.GetLength()) + 1);
        return true;
    }
    TMemoryBuffer bytes;
    bytes.Append(file.data(), file.size());
    TQbinTokens tokens;
    if (!tokens.Start(std::move(bytes), false, header, error))
        return false;
    const uint64_t length = tokens.GetLength();
    payload.clear();
    for (uint64_t at = 0; at < length;) {
        const uint64_t ready = tokens.WaitFor(at + 1);
        if (ready <= at)
            break;  // the inflate stopped short
        payload.append(reinterpret_cast<const char*>(tokens.GetData()) + at, size_t(ready - at));
        at = ready;
    }
    if (!tokens.Finish(error))
        return false;
    payload.push_back(char(tokens.GetData()[length]));
    return true;
}

struct TDecodeCase {
    size_t size;
    bool streaming;
};

std::string CaseName(const ::testing::TestParamInfo<TDecodeCase>& info) {
    return std::to_string(info.param.size) + (info.param.streaming ? "_streaming" : "_at_once");
}

class QbinDecode : public ::testing::TestWithParam<TDecodeCase> {
protected:
    const std::string payload = PayloadOf(GetParam().size);
    bool Decode(const std::string& file, std::string& out, std::wstring& error) {
        return ::Decode(file, GetParam().streaming, out, error);
    }
};

TEST_P(QbinDecode, InflatesExactlyTheDeclaredBytesAndZeroEndsThem) {
    const std::string file = FileAround(forge::Deflate(payload), uint32_t(payload.size()), forge::Crc(payload));
    // Twice: the second decode runs in the block the first one left.
    for (int round = 0; round < 2; ++round) {
        std::string decoded;
        std::wstring error;
        ASSERT_TRUE(Decode(file, decoded, error)) << std::string(error.begin(), error.end());
        EXPECT_TRUE(decoded == payload + '\0');
    }
}

TEST_P(QbinDecode, BrokenStreamsAndChecksumsAreRefusedWithTheirReason) {
    const std::string packed = forge::Deflate(payload);
    const uint32_t raw = uint32_t(payload.size());
    const uint32_t crc = forge::Crc(payload);
    const std::string corrupt = "compressed data is corrupt";
    auto flipped = [](std::string s, size_t at) {
        s[at] = char(s[at] ^ 0x21);
        return s;
    };
    struct TCase {
        const char* what;
        std::string file;
        std::string reason;
    };
    const std::vector<TCase> cases = {
        {"checksum", FileAround(packed, raw, crc ^ 1u), "does not match its checksum"},
        {"not deflate", FileAround("\x79" + packed.substr(1), raw, crc), corrupt},
        {"header check", FileAround(flipped(packed, 1), raw, crc), corrupt},
        {"preset dictionary", FileAround("\x78\xbb" + packed.substr(2), raw, crc), corrupt},
        {"stream cut short", FileAround(packed.substr(0, packed.size() / 2), raw, crc), corrupt},
        {"no adler-32 after the stream", FileAround(packed.substr(0, packed.size() - 4), raw, crc), corrupt},
        {"bytes after the stream", FileAround(packed + "tail", raw, crc), corrupt},
        {"stream byte", FileAround(flipped(packed, packed.size() / 2), raw, crc), corrupt},
        {"declared one byte short", FileAround(packed, raw - 1, crc), corrupt},
        {"declared one byte more", FileAround(packed, raw + 1, crc), corrupt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string decoded;
        std::wstring error;
        EXPECT_FALSE(Decode(c.file, decoded, error));
        EXPECT_NE(std::string(error.begin(), error.end()).find(c.reason), std::string::npos)
            << std::string(error.begin(), error.end());
    }
}

// The file's CRC-32 covers every payload byte, so the stream's own adler-32
// is not needed to accept a payload; it only names a stream as corrupt when
// the CRC-32 fails.
TEST_P(QbinDecode, TheFileChecksumDecidesOverTheStreamTrailer) {
    std::string packed = forge::Deflate(payload);
    packed.back() = char(packed.back() ^ 0x01);
    std::string decoded;
    std::wstring error;
    EXPECT_TRUE(Decode(FileAround(packed, uint32_t(payload.size()), forge::Crc(payload)), decoded, error));
    EXPECT_FALSE(Decode(FileAround(packed, uint32_t(payload.size()), forge::Crc(payload) ^ 1u), decoded, error));
    EXPECT_NE(error.find(L"compressed data is corrupt"), std::wstring::npos);
}

// At once, 4 KiB is checked after the inflate, 6 MiB (past a few slices)
// while it runs; streaming, each slice is checked as it is published.
INSTANTIATE_TEST_SUITE_P(Sizes, QbinDecode,
                         ::testing::Values(TDecodeCase{4096, false}, TDecodeCase{(size_t(6) << 20) + 77, false},
                                           TDecodeCase{4096, true}, TDecodeCase{(size_t(6) << 20) + 77, true}),
                         CaseName);

}  // namespace

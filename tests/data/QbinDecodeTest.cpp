// Decoding the compressed part of a QBIN file: the payload inflates to
// exactly its declared size and its CRC-32 is checked, for payloads small
// enough to be checked after the inflate and large enough to be checked on a
// second thread while it runs, stored as one stream (format 1) or as chunks
// of their own streams (format 2, inflating on several threads).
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

// A stored stream and the raw size its chunk declares.
struct TStream {
    std::string packed;
    uint32_t raw;
};

// The payload in streams: one (format 1), or `chunks` of about equal size.
std::vector<TStream> StreamsOf(const std::string& payload, int chunks) {
    std::vector<TStream> out;
    const size_t parts = size_t(std::max(chunks, 1));
    for (size_t i = 0; i < parts; ++i) {
        const std::string part =
            payload.substr(payload.size() * i / parts, payload.size() * (i + 1) / parts - payload.size() * i / parts);
        out.push_back({forge::Deflate(part), uint32_t(part.size())});
    }
    return out;
}

// The header's raw size is what the streams declare; format 2 (chunked)
// lists them in its index.
std::string FileAround(const std::vector<TStream>& streams, bool chunked, uint32_t crc) {
    uint32_t raw = 0;
    std::string stored;
    if (chunked) {
        forge::PutU32(stored, uint32_t(streams.size()));
        for (const TStream& s : streams) {
            forge::PutU32(stored, s.raw);
            forge::PutU32(stored, uint32_t(s.packed.size()));
            forge::PutU32(stored, uint32_t(-1));
        }
    }
    for (const TStream& s : streams) {
        raw += s.raw;
        stored += s.packed;
    }
    std::string out = "QBIN";
    forge::PutU32(out, chunked ? kQbinFormatVersion : kQbinOneStreamFormat);
    forge::PutU32(out, 0);
    forge::PutU32(out, 207);
    forge::PutU32(out, 1);
    forge::PutU32(out, 1);
    forge::PutU32(out, raw);
    forge::PutU32(out, uint32_t(stored.size()));
    forge::PutU32(out, crc);
    return out + stored;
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
    if (!tokens.Start(std::move(bytes), false, header, error)) return false;
    const uint64_t length = tokens.GetLength();
    payload.clear();
    for (uint64_t at = 0; at < length;) {
        const uint64_t ready = tokens.WaitFor(at + 1);
        if (ready <= at) break;  // the inflate stopped short
        payload.append(reinterpret_cast<const char*>(tokens.GetData()) + at, size_t(ready - at));
        at = ready;
    }
    if (!tokens.Finish(error)) return false;
    payload.push_back(char(tokens.GetData()[length]));
    return true;
}

struct TDecodeCase {
    size_t size;
    bool streaming;
    int chunks;  // 0: format 1, one stream
};

std::string CaseName(const ::testing::TestParamInfo<TDecodeCase>& info) {
    return std::to_string(info.param.size) + (info.param.streaming ? "_streaming" : "_at_once") +
           (info.param.chunks ? "_chunks" + std::to_string(info.param.chunks) : "_one_stream");
}

class QbinDecode : public ::testing::TestWithParam<TDecodeCase> {
protected:
    const std::string payload = PayloadOf(GetParam().size);
    const bool chunked = GetParam().chunks > 0;
    bool Decode(const std::string& file, std::string& out, std::wstring& error) {
        return ::Decode(file, GetParam().streaming, out, error);
    }
    std::string File(const std::vector<TStream>& streams, uint32_t crc) const {
        return FileAround(streams, chunked, crc);
    }
};

TEST_P(QbinDecode, InflatesExactlyTheDeclaredBytesAndZeroEndsThem) {
    const std::string file = File(StreamsOf(payload, GetParam().chunks), forge::Crc(payload));
    // Twice: the second decode runs in the block the first one left.
    for (int round = 0; round < 2; ++round) {
        std::string decoded;
        std::wstring error;
        ASSERT_TRUE(Decode(file, decoded, error)) << std::string(error.begin(), error.end());
        EXPECT_TRUE(decoded == payload + '\0');
    }
}

// The broken stream is the only one, or the middle chunk's.
TEST_P(QbinDecode, BrokenStreamsAndChecksumsAreRefusedWithTheirReason) {
    const std::vector<TStream> streams = StreamsOf(payload, GetParam().chunks);
    const size_t middle = streams.size() / 2;
    const std::string& packed = streams[middle].packed;
    const uint32_t raw = streams[middle].raw;
    const uint32_t crc = forge::Crc(payload);
    const std::string corrupt = "compressed data is corrupt";
    auto flipped = [](std::string s, size_t at) {
        s[at] = char(s[at] ^ 0x21);
        return s;
    };
    auto with = [&](const std::string& bytes, uint32_t declared) {
        std::vector<TStream> changed = streams;
        changed[middle] = {bytes, declared};
        return changed;
    };
    struct TCase {
        const char* what;
        std::vector<TStream> streams;
        uint32_t crc;
        std::string reason;
    };
    const std::vector<TCase> cases = {
        {"checksum", streams, crc ^ 1u, "does not match its checksum"},
        {"not deflate", with("\x79" + packed.substr(1), raw), crc, corrupt},
        {"header check", with(flipped(packed, 1), raw), crc, corrupt},
        {"preset dictionary", with("\x78\xbb" + packed.substr(2), raw), crc, corrupt},
        {"stream cut short", with(packed.substr(0, packed.size() / 2), raw), crc, corrupt},
        {"no adler-32 after the stream", with(packed.substr(0, packed.size() - 4), raw), crc, corrupt},
        {"bytes after the stream", with(packed + "tail", raw), crc, corrupt},
        {"stream byte", with(flipped(packed, packed.size() / 2), raw), crc, corrupt},
        {"declared one byte short", with(packed, raw - 1), crc, corrupt},
        {"declared one byte more", with(packed, raw + 1), crc, corrupt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string decoded;
        std::wstring error;
        EXPECT_FALSE(Decode(File(c.streams, c.crc), decoded, error));
        EXPECT_NE(std::string(error.begin(), error.end()).find(c.reason), std::string::npos)
            << std::string(error.begin(), error.end());
    }
}

// The file's CRC-32 covers every payload byte, so the streams' own adler-32
// is not needed to accept a payload; it only names a stream as corrupt when
// the CRC-32 fails.
TEST_P(QbinDecode, TheFileChecksumDecidesOverTheStreamTrailer) {
    std::vector<TStream> streams = StreamsOf(payload, GetParam().chunks);
    std::string& packed = streams.back().packed;
    packed.back() = char(packed.back() ^ 0x01);
    std::string decoded;
    std::wstring error;
    EXPECT_TRUE(Decode(File(streams, forge::Crc(payload)), decoded, error));
    EXPECT_FALSE(Decode(File(streams, forge::Crc(payload) ^ 1u), decoded, error));
    EXPECT_NE(error.find(L"compressed data is corrupt"), std::wstring::npos);
}

// At once, 4 KiB is checked after the inflate, 6 MiB (past a few slices)
// while it runs; streaming, each slice is checked as it is published, and
// the chunks of a large payload inflate on several threads.
INSTANTIATE_TEST_SUITE_P(Sizes, QbinDecode,
                         ::testing::Values(TDecodeCase{4096, false, 0}, TDecodeCase{(size_t(6) << 20) + 77, false, 0},
                                           TDecodeCase{4096, true, 0}, TDecodeCase{(size_t(6) << 20) + 77, true, 0},
                                           TDecodeCase{4096, false, 3}, TDecodeCase{4096, true, 3},
                                           TDecodeCase{(size_t(6) << 20) + 77, false, 5},
                                           TDecodeCase{(size_t(6) << 20) + 77, true, 5}),
                         CaseName);

// The chunk index is checked against the header before anything inflates.
TEST(QbinChunkIndex, AnIndexThatDoesNotAddUpIsRefused) {
    const std::string payload = PayloadOf(4096);
    const std::vector<TStream> streams = StreamsOf(payload, 2);
    const std::string good = FileAround(streams, true, forge::Crc(payload));
    auto withU32 = [](std::string s, size_t at, uint32_t v) {
        std::string bytes;
        forge::PutU32(bytes, v);
        return s.replace(at, 4, bytes);
    };
    const size_t index = kQbinHeaderSize;
    const size_t second = index + 4 + kQbinChunkEntrySize;
    struct TCase {
        const char* what;
        std::string file;
        const char* reason;
    } cases[] = {
        {"no chunks", withU32(good, index, 0), "chunk index of 0 chunks"},
        {"more chunks than fit", withU32(good, index, 1000), "chunk index of 1000 chunks"},
        {"a chunk of no data", withU32(good, second, 0), "chunk 1 declares 0 bytes"},
        {"a chunk too small for a stream", withU32(good, second + 4, 5), "chunk 1 declares"},
        {"more data than a stream makes", withU32(withU32(good, second, 7000), second + 4, 6),
         "chunk 1 declares 7000 bytes of data for 6 stored bytes"},
        {"chunks longer than the data", withU32(good, second, streams[1].raw + 1), "the chunks hold"},
        {"stored bytes not the chunks'", withU32(good, second + 4, uint32_t(streams[1].packed.size() - 1)),
         "the chunks hold"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool streaming : {false, true}) {
            std::string decoded;
            std::wstring error;
            EXPECT_FALSE(Decode(c.file, streaming, decoded, error));
            EXPECT_NE(std::string(error.begin(), error.end()).find(c.reason), std::string::npos)
                << std::string(error.begin(), error.end());
        }
    }
    std::string decoded;
    std::wstring error;
    EXPECT_TRUE(Decode(good, true, decoded, error));
}

}  // namespace

#pragma once
// JPEG decoding over libjpeg-turbo with the interface the picture codec
// expects: a reading stream, a size query and a full decode into a new
// buffer. Baseline and progressive Huffman-coded 8-bit JPEGs with one or
// three components decode; arithmetic coding, other precisions and other
// component counts are refused. Corrupt or truncated data never reads or
// writes outside the buffers: libjpeg's errors end the call with a failure,
// and so does data that ends before the picture is whole (a file that lacks
// only its end marker still decodes).
#include <cstddef>
#include <cstdint>

class TBaseFile;
class TFile;

class TJpegStream {
public:
    virtual ~TJpegStream() = default;
    // Bytes read into buffer (at most count), 0 with endOfData set at the end
    // of the data, -1 after an error.
    virtual int32_t Read(uint8_t* buffer, int32_t count, bool& endOfData) = 0;
};

class TJpegMemoryStream : public TJpegStream {
public:
    TJpegMemoryStream(const uint8_t* bytes, size_t size) : fBytes(bytes), fSize(size) {}
    int32_t Read(uint8_t* buffer, int32_t count, bool& endOfData) override;

private:
    const uint8_t* fBytes;
    size_t fSize;
    size_t fPosition = 0;
};

// Reads an engine file's readable range (a container entry stays inside its
// range). The file stays open and belongs to the caller.
class TJpegFileStream : public TJpegStream {
public:
    explicit TJpegFileStream(TFile* file) : fFile(file) {}
    int32_t Read(uint8_t* buffer, int32_t count, bool& endOfData) override;
    void Detach() { fFile = nullptr; }

private:
    TFile* fFile;
    bool fFailed = false;
    bool fEnd = false;
};

// Width, height and the file's component count; false when the stream holds
// no JPEG this decoder accepts.
bool JpegQuerySize(TJpegStream& stream, int32_t& width, int32_t& height, int32_t& components);
// The whole picture as width x height x requested bytes (3: red, green, blue;
// 4: red, green, blue, 255; grey is expanded), allocated with malloc and
// freed by the caller with free(); null on failure.
uint8_t* JpegDecode(TJpegStream& stream, int32_t& width, int32_t& height, int32_t& components, int32_t requested);
// Decodes into a caller's buffer of 4-byte pixels (red, green, blue, 255)
// with rows stride bytes apart; false when the JPEG's size is not width x
// height or it cannot be decoded.
bool JpegDecodeInto(TJpegStream& stream, uint8_t* pixels, int32_t width, int32_t height, int32_t stride);

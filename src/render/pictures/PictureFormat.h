#pragma once
// Picture codecs: one short-lived object per read or write. A reader is made
// (TPictureIO::ChooseFormat), opened on a file or on bytes in memory (size
// from the header), decoded into a TPictureIO whose buffer AllocPixels(true)
// made for that size, closed and deleted.
//
// PNG and WebP entries of composed containers may carry their bytes 16 to 23
// scrambled (TFile::IsHeadScrambled); the readers undo it with the entry's
// bare name as password.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TFile;
class TPictureIO;

enum EPictureKind : int32_t {
    kPictureNone = 0,
    kPictureJPEG = 1,
    kPicturePCX = 2,
    kPicturePNG = 3,
    kPictureGIF = 4,
    kPictureWebP = 5,
    kPictureSVG = 6,
};

class TPictureFormat {
public:
    explicit TPictureFormat(int32_t kind) : fKind(kind) {}
    virtual ~TPictureFormat() = default;
    TPictureFormat(const TPictureFormat&) = delete;
    TPictureFormat& operator=(const TPictureFormat&) = delete;

    // Reads the header from the start of the file's readable range.
    virtual bool Open(TFile& file, int32_t& width, int32_t& height) = 0;
    virtual bool OpenMemory(const uint8_t* bytes, size_t size, int32_t& width, int32_t& height) { return false; }
    virtual bool DecodeMemory(TPictureIO& picture) { return false; }
    virtual bool Decode(TFile& file, TPictureIO& picture) = 0;
    virtual bool Close() = 0;
    virtual bool Save(const std::wstring& path, const TPictureIO& picture, int32_t width, int32_t height,
                      int32_t bytesPerPixel, bool alpha) {
        return false;
    }
    int32_t GetKind() const { return fKind; }

private:
    int32_t fKind;
};

// Undoes (or applies) the scrambling of bytes 16 to 23 of a picture held in
// memory; password is the entry's bare name. Nothing for shorter data.
void UnscramblePictureHead(uint8_t* bytes, size_t size, const std::wstring& password);
// The password of a file's scrambled head: the bare name of its entry.
std::wstring PictureHeadPassword(const TFile& file);

struct TPngReader;

class TPicturePNG : public TPictureFormat {
public:
    TPicturePNG();
    ~TPicturePNG() override;
    bool Open(TFile& file, int32_t& width, int32_t& height) override;
    bool OpenMemory(const uint8_t* bytes, size_t size, int32_t& width, int32_t& height) override;
    bool DecodeMemory(TPictureIO& picture) override;
    bool Decode(TFile& file, TPictureIO& picture) override;
    bool Close() override;
    // Palette PNG when the picture has no alpha and fewer than 256 colours,
    // else RGB or RGBA; with the "Title", "Author" and "Description" texts.
    bool Save(const std::wstring& path, const TPictureIO& picture, int32_t width, int32_t height, int32_t bytesPerPixel,
              bool alpha) override;
    int32_t GetColorType() const { return fColorType; }
    int32_t GetBitsPerPixel() const { return fBitsPerPixel; }
    int32_t GetPasses() const { return fPasses; }

private:
    bool Start(int32_t& width, int32_t& height);
    bool ReadImage(TPictureIO& picture, bool fromMemory);

    TPngReader* fReader;
    int32_t fBitDepth = 0;
    int32_t fColorType = 0;
    int32_t fInterlace = 0;
    int32_t fBitsPerPixel = 0;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    int32_t fPasses = 1;
};

class TPictureWebP : public TPictureFormat {
public:
    TPictureWebP() : TPictureFormat(kPictureWebP) {}
    bool Open(TFile& file, int32_t& width, int32_t& height) override;
    bool OpenMemory(const uint8_t* bytes, size_t size, int32_t& width, int32_t& height) override;
    bool DecodeMemory(TPictureIO& picture) override;
    bool Decode(TFile& file, TPictureIO& picture) override;
    bool Close() override;
    bool Save(const std::wstring& path, const TPictureIO& picture, int32_t width, int32_t height, int32_t bytesPerPixel,
              bool alpha) override;

private:
    bool ReadWhole(TFile& file);
    // The whole range read and its size taken; reported when it is no WebP.
    bool ReadFeatures(TFile& file);
    void ReportWrongFormat(const TFile& file, int status) const;
    bool DecodeInto(TPictureIO& picture, bool premultiply);

    int32_t fWidth = 0;
    int32_t fHeight = 0;
    std::vector<uint8_t> fBytes;
};

class TPictureJPG : public TPictureFormat {
public:
    TPictureJPG() : TPictureFormat(kPictureJPEG) {}
    bool Open(TFile& file, int32_t& width, int32_t& height) override;
    bool Decode(TFile& file, TPictureIO& picture) override;
    bool Close() override { return true; }
};

// PCX, GIF and SVG read the whole readable range and decode from memory;
// OpenBytes and DecodeBytes take bytes directly (the fuzz targets use them).
class TPictureFromBytes : public TPictureFormat {
public:
    using TPictureFormat::TPictureFormat;
    bool Open(TFile& file, int32_t& width, int32_t& height) override;
    bool Decode(TFile& file, TPictureIO& picture) override { return DecodeBytes(picture); }
    virtual bool OpenBytes(const uint8_t* bytes, size_t size, int32_t& width, int32_t& height) = 0;
    virtual bool DecodeBytes(TPictureIO& picture) = 0;
};

class TPicturePCX : public TPictureFromBytes {
public:
    TPicturePCX() : TPictureFromBytes(kPicturePCX) {}
    bool OpenBytes(const uint8_t* bytes, size_t size, int32_t& width, int32_t& height) override;
    bool DecodeBytes(TPictureIO& picture) override;
    bool Close() override { return true; }

private:
    bool NextRun(size_t& pos, uint8_t& value, int32_t& count) const;

    std::vector<uint8_t> fData;
    uint32_t fPalette[256] = {};
    bool fPaletteMode = false;
    uint8_t fPlanes = 0;
    int32_t fBytesPerLine = 0;
};

class TPictureGIF : public TPictureFromBytes {
public:
    TPictureGIF() : TPictureFromBytes(kPictureGIF) {}
    bool OpenBytes(const uint8_t* bytes, size_t size, int32_t& width, int32_t& height) override;
    bool DecodeBytes(TPictureIO& picture) override;
    bool Close() override { return true; }

private:
    bool ReadByte(uint8_t& b);
    bool Refill();
    int32_t GetCode();

    std::vector<uint8_t> fData;
    size_t fPos = 0;
    int32_t fHeight = 0;
    int32_t fWidth = 0;
    bool fInterlaced = false;
    int32_t fCodeSize = 0;
    int32_t fClearCode = 0;
    int32_t fEndCode = 0;
    int32_t fFirstFree = 0;
    int32_t fMaxCode = 0;
    int32_t fNextFree = 0;
    int32_t fAvail = 0;
    int32_t fBitsLeft = 0;
    uint8_t fCurrentByte = 0;
    uint8_t fBlock[256] = {};
    int32_t fBlockPos = 0;
    bool fEnd = false;
    uint8_t fMinCodeSize = 0;
    uint32_t fPalette[256] = {};
};

class TPictureSVG : public TPictureFromBytes {
public:
    TPictureSVG() : TPictureFromBytes(kPictureSVG) {}
    ~TPictureSVG() override { Close(); }
    bool OpenBytes(const uint8_t* bytes, size_t size, int32_t& width, int32_t& height) override;
    // Rasterises at the picture's own scale.
    bool DecodeBytes(TPictureIO& picture) override;
    bool Rasterize(TPictureIO& picture, float scale);
    bool Close() override;

private:
    void* fHandle = nullptr;  // RsvgHandle
    double fDocWidth = 0;
    double fDocHeight = 0;
};

#pragma once
// TFile: the file object of loaders and writers. A plain file is read whole;
// an entry of a container archive is read as a byte range of the container
// file, so a loader handed an entry cannot read past it. Whole ranges are read
// in 8 MiB chunks straight into a TMemoryBuffer.
//
// TQztFile: the project file, which also knows whether it holds the binary
// form ("QBIN"), its read and write format versions and whether it is a
// savegame. The project writers derive from it.
#include <cstdint>
#include <string>

#include "base/BaseFile.h"
#include "base/MemoryBuffer.h"

class TFile {
public:
    enum Flags {
        kCompressed = 1 << 0,
        kScrambled = 1 << 1,
        kHeadScrambled = 1 << 3,
        kChunked = 1 << 4,
    };
    enum State { kClosed = 0, kReading = 1, kWriting = 2 };
    static constexpr uint64_t kChunkSize = 8u << 20;

    TFile() = default;
    virtual ~TFile();
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    bool OpenRead(const std::wstring& path);
    // Reads only [offset, offset + length) of the container file. A range
    // outside the file is refused with a logged error.
    bool OpenEntry(const std::wstring& containerPath, const std::wstring& password, int offset, int length);
    bool OpenWrite(const std::wstring& path);
    void Close();
    bool IsOpened() const { return fBase.IsOpened(); }
    bool Eof();

    uint64_t Read(void* buffer, uint64_t count);
    bool ReadByte(uint8_t* out);
    bool ReadU16BE(uint16_t* out);
    bool ReadU32BE(uint32_t* out);
    // Replaces buffer's contents with the rest of the range (at most max bytes
    // when max is not 0); answers the bytes read.
    uint64_t ReadAll(TMemoryBuffer& buffer, uint64_t max = 0);
    // whence 0 from the range start, 1 from the position, 2 back from the
    // range end. False while closed.
    bool Seek(unsigned offset, int whence);

    uint64_t Write(const TMemoryBuffer& buffer, bool uncounted = false);
    uint64_t Write(const void* data, uint64_t n, bool uncounted = false);
    // Compresses (flags bit 0) and scrambles (bit 1) buffer, then writes it;
    // storedSize receives the compressed size. False when compression fails.
    bool WriteBuffer(TMemoryBuffer& buffer, const std::wstring& password, int flags, int* storedSize);
    // Copies the whole range into a new file; false when it cannot be created.
    bool CopyTo(const std::wstring& target);

    int64_t GetBytesDone() const { return fState != kClosed ? fPosition : 0; }
    int64_t GetLength() const { return fLength; }
    int64_t GetOffset() const { return fOffset; }
    int GetState() const { return fState; }
    TBaseFile& GetBaseFile() { return fBase; }
    const std::wstring& GetPath() const { return fPath; }
    const std::wstring& GetName() const { return fEntryName; }
    const std::wstring& GetPassword() const { return fPassword; }
    void SetPassword(const std::wstring& password) { fPassword = password; }
    void SetEntryPath(const std::wstring& path);
    void SetFlags(int flags) { fFlags = flags; }
    int GetFlags() const { return fFlags; }
    bool IsCompressed() const { return fFlags & kCompressed; }
    bool IsScrambled() const { return fFlags & kScrambled; }
    bool IsHeadScrambled() const { return fFlags & kHeadScrambled; }
    bool IsChunked() const { return fFlags & kChunked; }

protected:
    // Closes a previous open and opens path with mode.
    bool OpenBase(const std::wstring& path, const wchar_t* mode);
    // Puts the base file at the range offset plus the position.
    void SyncBase();

    TBaseFile fBase;
    std::wstring fPath;
    std::wstring fEntryName;
    int fState = kClosed;
    int fFlags = 0;
    int64_t fOffset = 0;
    int64_t fPosition = 0;
    int64_t fLength = -1;
    std::wstring fPassword;
};

class TQztFile : public TFile {
public:
    TQztFile() = default;
    ~TQztFile() override = default;

    // Sets the binary flag when the first four bytes are "QBIN"; rewinds.
    void DetectBinary();
    bool IsBinary() const { return fBinary; }
    void SetBinary(bool binary) { fBinary = binary; }
    void SetVersions(int read, int write) {
        fReadVersion = read;
        fWriteVersion = write;
    }
    int GetReadVersion() const { return fReadVersion; }
    int GetWriteVersion() const { return fWriteVersion; }
    // The write version while open for writing, else the read version; true
    // when it lies in [min, max) (-1 as max leaves the range open).
    bool IsVersionInRange(int min, int max) const;
    bool IsSavegame() const { return fSavegame; }
    void SetSavegame(bool savegame) { fSavegame = savegame; }

private:
    bool fBinary = false;
    int fReadVersion = -1;
    int fWriteVersion = -1;
    bool fSavegame = false;
};

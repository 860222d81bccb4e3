#include "base/File.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "base/Hash.h"
#include "base/Log.h"
#include "base/Path.h"

TFile::~TFile() {
    // Closing also releases a remote file's handle at the tool.
    if (fState != kClosed) Close();
}

bool TFile::OpenBase(const std::wstring& path, const wchar_t* mode) {
    if (fBase.IsOpened() && fState != kClosed) {
        fBase.Flush();
        fBase.Close();
    }
    fState = kClosed;
    fPath = path;
    return fBase.OpenMode(path, mode);
}

bool TFile::OpenRead(const std::wstring& path) {
    if (!OpenBase(path, L"rb")) return false;
    fState = kReading;
    fOffset = 0;
    fPosition = 0;
    fLength = fBase.Length();
    return true;
}

bool TFile::OpenEntry(const std::wstring& containerPath, const std::wstring& password, int offset, int length) {
    fPassword = password;
    if (!OpenBase(containerPath, L"rb")) return false;
    int64_t fileLength = fBase.Length();
    if (offset < 0 || length < 0 || (fileLength >= 0 && int64_t(offset) + length > fileLength)) {
        fBase.Close();
        if (LogLevel >= 0)
            LogMessage(0, L"%s: entry range %d+%d lies outside the file (%lld bytes)", ShownPath(containerPath).c_str(),
                       offset, length, int64_t(fileLength));
        return false;
    }
    fState = kReading;
    fOffset = offset;
    fLength = length;
    fPosition = 0;
    SyncBase();
    return true;
}

bool TFile::OpenWrite(const std::wstring& path) {
    if (!OpenBase(path, L"wb")) return false;
    fState = kWriting;
    fOffset = 0;
    fPosition = 0;
    fLength = -1;
    return true;
}

void TFile::Close() {
    if (fBase.IsOpened()) {
        fBase.Flush();
        fBase.Close();
    }
    fState = kClosed;
}

void TFile::SyncBase() { fBase.Seek(fOffset + fPosition, 0); }

bool TFile::Eof() {
    bool inRange = fLength == -1 || fPosition < fLength;
    return !(inRange && fBase.IsOpened() && !fBase.Eof());
}

uint64_t TFile::Read(void* buffer, uint64_t count) {
    if (fLength >= 0 && fPosition >= fLength) return 0;
    if (!fBase.IsOpened() || fBase.Eof()) return 0;
    uint64_t n = count;
    if (fLength >= 0 && fPosition + int64_t(n) > fLength) n = uint64_t(fLength - fPosition);
    uint64_t done = 0;
    auto* p = static_cast<uint8_t*>(buffer);
    while (done < n) {
        unsigned piece = unsigned(std::min<uint64_t>(n - done, 1u << 30));
        unsigned got = fBase.Read(p + done, piece);
        done += got;
        if (got < piece) break;
    }
    if (fState != kClosed) {
        fPosition += int64_t(done);
        SyncBase();
    }
    return done;
}

bool TFile::ReadByte(uint8_t* out) { return Read(out, 1) == 1; }

bool TFile::ReadU16BE(uint16_t* out) {
    uint8_t b[2];
    if (Read(b, 2) != 2) return false;
    *out = uint16_t(b[0] << 8 | b[1]);
    return true;
}

bool TFile::ReadU32BE(uint32_t* out) {
    uint8_t b[4];
    if (Read(b, 4) != 4) return false;
    *out = ::ReadU32BE(b);
    return true;
}

uint64_t TFile::ReadAll(TMemoryBuffer& buffer, uint64_t max) {
    if (fLength < 0) {
        // No range (a file open for writing): whatever is left, in chunks.
        buffer.Clear();
        uint64_t total = 0;
        while (fBase.IsOpened() && !fBase.Eof() && (max == 0 || total < max)) {
            uint64_t want = kChunkSize;
            if (max != 0) want = std::min(want, max - total);
            buffer.Reserve(buffer.GetLength() + want);
            unsigned got = fBase.Read(buffer.GetData() + buffer.GetLength(), unsigned(want));
            if (got == 0) break;
            buffer.SetLength(buffer.GetLength() + got);
            total += got;
            fPosition += got;
        }
        return total;
    }

    uint64_t limit = uint64_t(fLength);
    if (max != 0 && max <= limit) limit = max;
    // The length may be what a network peer announced: room grows as the
    // bytes arrive (doubling, so a local file is not copied over and over)
    // instead of being taken up front.
    buffer.Allocate(std::min<uint64_t>(limit, kChunkSize));
    uint64_t total = 0;
    bool fullChunk = true;
    while (fullChunk && fPosition < fLength && fBase.IsOpened() && !fBase.Eof()) {
        uint64_t request = kChunkSize;
        if (total + request > limit) request = limit - total;
        fullChunk = request == kChunkSize;
        request = std::min<uint64_t>(request, uint64_t(fLength - fPosition));
        if (request == 0) break;
        if (total + request > buffer.GetCapacity())
            buffer.Reserve(std::min<uint64_t>(limit, std::max<uint64_t>(total + request, 2 * buffer.GetCapacity())));
        unsigned got = fBase.Read(buffer.GetData() + total, unsigned(request));
        total += got;
        fPosition += got;
        buffer.SetLength(total);
        if (got == 0) break;
    }
    return total;
}

bool TFile::Seek(unsigned offset, int whence) {
    if (fState == kClosed) return false;
    if (whence == 0)
        fPosition = offset;
    else if (whence == 1)
        fPosition += offset;
    else if (whence == 2)
        fPosition = fLength - int64_t(offset);
    if (fPosition < 0) fPosition = 0;
    SyncBase();
    return true;
}

uint64_t TFile::Write(const TMemoryBuffer& buffer, bool uncounted) {
    return Write(buffer.GetData(), buffer.GetLength(), uncounted);
}

uint64_t TFile::Write(const void* data, uint64_t n, bool uncounted) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    uint64_t done = 0;
    while (done < n) {
        unsigned piece = unsigned(std::min<uint64_t>(n - done, 1u << 30));
        unsigned put = fBase.Write(p + done, piece);
        done += put;
        if (put < piece) break;
    }
    if (!uncounted) fPosition += int64_t(done);
    return done;
}

bool TFile::WriteBuffer(TMemoryBuffer& buffer, const std::wstring& password, int flags, int* storedSize) {
    if (flags & kCompressed) {
        bool ok = buffer.Compress();
        if (storedSize) *storedSize = int(buffer.GetLength());
        if (!ok) return false;
    }
    if (flags & kScrambled) buffer.Scramble(password, nullptr);
    Write(buffer, false);
    return true;
}

bool TFile::CopyTo(const std::wstring& target) {
    if (fState != kClosed) {
        fPosition = 0;
        SyncBase();
    }
    std::unique_ptr<uint8_t[]> chunk(new uint8_t[kChunkSize]);
    TBaseFile out;
    if (!out.Open(target, 2)) return false;
    for (;;) {
        uint64_t got = Read(chunk.get(), kChunkSize);
        if (got == 0) break;
        out.Write(chunk.get(), unsigned(got));
    }
    out.Flush();
    out.Close();
    return true;
}

void TFile::SetEntryPath(const std::wstring& path) { fEntryName = MakeNativePath(path); }

void TQztFile::DetectBinary() {
    if (fBinary) return;
    uint8_t magic[4] = {0, 0, 0, 0};
    for (auto& b : magic) Read(&b, 1);
    if (magic[0] == 'Q' && magic[1] == 'B' && magic[2] == 'I' && magic[3] == 'N') fBinary = true;
    if (fState != kClosed) {
        fPosition = 0;
        SyncBase();
    }
}

bool TQztFile::IsVersionInRange(int min, int max) const {
    int v = fState == kWriting ? fWriteVersion : fReadVersion;
    return v >= min && (v < max || max == -1);
}

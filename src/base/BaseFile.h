#pragma once
// The lowest file layer: a file on an OS descriptor or, in network-file mode,
// a file that the developer tool at the other end of the debug link serves.
//
// Network-file mode: while the debug link is connected and the network-files
// switch is on, relative paths are opened over the link ("OPEN", "READ",
// "CLOS"); FileExists asks the tool about relative paths whenever the link is
// connected ("EXIS") and caches its answers. Replies are checked (numbers,
// lengths) and a request that gets no reply within the network-file timeout
// fails instead of waiting for ever.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TBaseFile {
public:
    TBaseFile() = default;
    explicit TBaseFile(const std::wstring& path);
    ~TBaseFile();
    TBaseFile(const TBaseFile&) = delete;
    TBaseFile& operator=(const TBaseFile&) = delete;

    // Modes as fopen: 'r' read an existing file, 'w' create or truncate,
    // 'a' create when missing and write at the end; '+' adds the other access.
    bool OpenMode(const std::wstring& path, const std::wstring& mode);
    // kind 1 "rb", 2 "wb", any other "r+b".
    bool Open(const std::wstring& path, int kind);
    void Close();

    unsigned Read(void* buffer, unsigned count);
    unsigned ReadForward(void* buffer, unsigned count) { return Read(buffer, count); }
    unsigned Write(const void* data, unsigned count);
    unsigned WriteText(const std::wstring& text);
    // whence 0 from the start, 1 from the current place, 2 from the end (a
    // remote file counts a positive offset back from its end). Always true.
    bool Seek(int64_t offset, int whence);
    int64_t Tell();
    int64_t Length();
    bool Eof();
    bool IsOpened() const { return fRemote || fFd >= 0; }
    bool IsRemote() const { return fRemote; }
    // Why the last open failed, as an errno value: the system's for a local
    // file; for a network file the reason the exchange with the tool gave
    // (ENOENT the tool cannot open it, ETIMEDOUT no reply, ENOTCONN the link
    // lost, ECANCELED the game ends, EPROTO a malformed reply). 0 after an
    // open that succeeded.
    int OpenError() const { return fOpenError; }
    // Local files: pushes written data to the disk (fsync). Nothing for a
    // remote file or one that has not been written to. False when the data
    // did not reach the disk.
    bool Flush();
    // Local files: starts writing [offset, offset + length) to the disk and
    // returns without waiting for it, so that a writer producing a large file
    // has the disk at work while it makes the rest and Flush has less left to
    // wait for. Only a hint: Flush still decides whether the data is safe.
    void StartWriteback(int64_t offset, int64_t length);

private:
    // Keeps the reason of a failed open (also in errno); answers false.
    bool FailOpen(int error);

    int fFd = -1;
    int64_t fLength = -1;
    int32_t fPosition = 0;  // remote files only
    int32_t fRemoteHandle = 0;
    std::unique_ptr<uint8_t[]> fContent;  // the whole remote file, when sent
    bool fRemote = false;
    bool fDirty = false;  // written since the last flush
    int fOpenError = 0;
};

// --- Network-file mode ------------------------------------------------------

// The process-wide switch of start-up's option "net"; off at process start.
void SetNetworkFilesEnabled(bool enabled);
bool AreNetworkFilesEnabled();
// How long a request waits for its reply, in milliseconds (default 30000).
void SetNetworkFileTimeout(int milliseconds);
// Largest file the tool may announce; bigger announcements are refused.
constexpr int64_t kMaxNetworkFileLength = 0x7FFFFFFF;

// True when path names an existing file that is not a folder.
bool FileExists(const std::wstring& path);

// --- Text files ---------------------------------------------------------------

class TTextFile {
public:
    TTextFile() = default;
    explicit TTextFile(const std::wstring& path) : fPath(path) {}

    bool Load(std::wstring path);
    bool Open() { return Load(fPath); }
    bool Create(const std::wstring& path);
    bool OpenForWrite() { return fFile.Open(fPath, 2); }
    bool Exists() const { return FileExists(fPath); }
    void Close() { fFile.Close(); }

    void AddLine(const std::wstring& line) { fLines.push_back(line); }
    int GetLineCount() const { return int(fLines.size()); }
    std::wstring GetFirstLine();
    std::wstring GetNextLine();
    bool Eof() const { return fIndex >= int(fLines.size()); }
    const std::vector<std::wstring>& Lines() const { return fLines; }

    // The line's UTF-8 bytes and "\r\n"; bytes written (0 for a remote file).
    unsigned WriteLine(std::wstring line);
    bool Write();

    TBaseFile& GetBaseFile() { return fFile; }
    const std::wstring& GetPath() const { return fPath; }

private:
    TBaseFile fFile;
    int fIndex = 0;
    std::vector<std::wstring> fLines;
    std::wstring fPath;
};

// --- Whole files and status ---------------------------------------------------

// The whole file as bytes (network-file mode applies); empty on failure.
std::string ReadFileToString(const char* utf8Path);
bool CopyFileContents(const std::wstring& source, const std::wstring& target);
// Removes a file; false (logged) for a folder or a path that cannot be removed.
bool RemoveFile(std::wstring path);
bool RenameFile(const std::wstring& from, const std::wstring& to);

struct TFileStat {
    int32_t device = 0;
    uint16_t inode = 0;
    int32_t mode = 0;
    int16_t links = 0;
    int32_t user = 0;
    int32_t group = 0;
    int32_t specialDevice = 0;
    int32_t size = 0;
    int64_t accessTime = 0;
    int64_t modificationTime = 0;
    int64_t changeTime = 0;
};

// Every field 0 when the path cannot be read.
void GetFileStat(const std::wstring& path, TFileStat& out);
bool GetFileTimes(const std::wstring& path, int64_t* access, int64_t* modification, int64_t* change);
int64_t GetModificationTime(const std::wstring& path);
int64_t GetFileModificationTime(const std::wstring& path);

// --- Atomic replacement ---------------------------------------------------------

// Writes data to path + ".tmp", pushes it to the disk and renames it over
// path; with keepBackup the previous file is kept as path + ".bak". On any
// failure the previous file stays as it was, the temporary file is removed,
// an error naming the file is logged and the answer is false.
bool WriteFileAtomically(const std::wstring& path, const void* data, uint64_t size, bool keepBackup = false);
// The second half of the above for writers that produced tmpPath themselves
// (closed): flushes it, keeps the old target as target + ".bak" when asked and
// renames tmpPath over target.
bool CommitTempFile(const std::wstring& tmpPath, const std::wstring& target, bool keepBackup);

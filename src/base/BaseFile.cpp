/*
 * Gives files one interface over two back ends: an OS descriptor, or a file reached through
 * request and reply messages on the debug link. OpenMode picks the back end, and fRemote then
 * steers the other calls. Remote requests go through Exchange, which must run under
 * LinkExchangeMutex because the link, the counts of owed replies and the existence cache are
 * shared by the whole process. Text files and whole-file reads build on TBaseFile, while copying,
 * renaming, status queries and atomic replacement work on local paths alone. A safe save runs in a
 * fixed order: write a temporary file, flush it, keep a backup if asked, rename, flush the folder.
 */
#include "base/BaseFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "base/DebugLink.h"
#include "base/HashMap.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/SystemError.h"
#include "base/Utf8.h"
#include "base/WString.h"

namespace {

std::atomic<bool> gNetworkFiles{false};
// Exchange loads this once per request, so a new value applies from the next request and leaves
// one already waiting alone.
std::atomic<int> gNetworkTimeoutMs{30000};

const int32_t kOpen = DebugLinkCode("OPEN");
const int32_t kRead = DebugLinkCode("READ");
const int32_t kExis = DebugLinkCode("EXIS");
const int32_t kClos = DebugLinkCode("CLOS");

// A path is served by the tool unless it is a drive path, a network path or
// begins at the root; an empty path counts as relative.
bool IsRemotePath(const std::wstring& path) { return !IsAbsolutePath(path); }

// The length counts UTF-8 bytes, not characters, so the end of the path is known even when the
// path itself holds a ';'. For example, "a/b.txt" becomes "7;a/b.txt;".
std::string PathPayload(const std::wstring& path) {
    std::string utf8 = ToUTF8(path);
    return std::to_string(utf8.size()) + ";" + utf8 + ";";
}

// kNoLink covers a link that was down at the start and one lost while waiting. kTimeout also
// stands for a wait cut short because quitting was requested.
enum class RequestResult { kReply, kNoLink, kTimeout };

// Replies still owed by the tool for requests that timed out, per code. The
// tool answers in order, so the next replies of that code are the late ones
// and are dropped rather than taken for the answer to a newer request.
// Guarded by LinkExchangeMutex; reset with every new connection.
struct OwedReplies {
    uint64_t serial = 0;
    int open = 0, read = 0, exis = 0;
    // Any code other than kOpen and kRead lands on exis, so callers must pass one of the three
    // request codes.
    int& For(int32_t code) { return code == kOpen ? open : code == kRead ? read : exis; }
};
OwedReplies gOwed;

// One request and its reply under LinkExchangeMutex, which the caller holds.
// Messages with other codes that arrive meanwhile are held for the debugger's
// next poll.
RequestResult Exchange(int32_t code, std::string payload, std::string& reply) {
    TDebugLink& link = TDebugLink::Get();
    if (!link.IsConnected()) return RequestResult::kNoLink;
    link.SendMessage(code, std::move(payload));
    // The steady clock keeps the wait unaffected by changes to the system time. The deadline is
    // fixed once, so unrelated messages arriving meanwhile do not extend it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(gNetworkTimeoutMs.load());
    for (;;) {
        if (!link.IsConnected()) return RequestResult::kNoLink;
        // A new connection owes nothing for requests sent over the old one. Without this reset,
        // the first genuine replies on the new link would be dropped as late ones.
        if (gOwed.serial != link.GetConnectionSerial()) gOwed = OwedReplies{link.GetConnectionSerial()};
        std::string message;
        int32_t got = link.ReceiveNewMessage(message);
        if (got == code) {
            int& owed = gOwed.For(code);
            // Say one OPEN timed out, leaving open at 1. The next OPEN request first receives that
            // late reply, lowers the count to 0 and keeps waiting; the second reply is its own.
            if (owed > 0) {
                --owed;  // the late answer to an earlier request
                continue;
            }
            reply.swap(message);
            return RequestResult::kReply;
        }
        if (got == kOpen || got == kRead || got == kExis) {
            // A late reply to a request of another code that timed out.
            int& owed = gOwed.For(got);
            if (owed > 0) --owed;
            continue;
        }
        // Here -1 means that no message is waiting. Everything else that gets this far belongs to
        // another consumer and must be handed back, not discarded.
        if (got != -1) {
            link.HoldMessage(got, std::move(message));
            continue;
        }
        // This is reached only once the queue is empty, so a reply that has already arrived is
        // still accepted after the deadline.
        if (std::chrono::steady_clock::now() >= deadline || TDebugLink::QuitRequested()) {
            // The request was sent, so its reply may still come and has to be skipped later. If
            // the connection changed in the meantime, that reply can no longer arrive and is not
            // counted.
            if (gOwed.serial == link.GetConnectionSerial()) ++gOwed.For(code);
            return RequestResult::kTimeout;
        }
        link.WaitForData(10);
    }
}

void LogRequestFailure(RequestResult result, const char* code, const std::wstring& path) {
    if (LogLevel < 0) return;
    if (result == RequestResult::kTimeout)
        LogMessage(0, L"Network file %s: no reply to %s from the debugger tool", ShownPath(path).c_str(),
                   UTF8ToWide(code).c_str());
    else
        LogMessage(0, L"Network file %s: the debug link was lost during %s", ShownPath(path).c_str(),
                   UTF8ToWide(code).c_str());
}

// Reads a decimal number closed by ';' at pos; false when the text there is
// not one or the value lies outside [minValue, maxValue].
bool ReadField(const std::string& text, size_t& pos, int64_t minValue, int64_t maxValue, int64_t& value) {
    // On success pos moves just past the ';', so consecutive calls read consecutive fields. With
    // "12;4096;" the first call gives 12 and moves pos from 0 to 3, the second gives 4096 and
    // moves it to 8. On failure pos and value keep what they had.
    size_t end = text.find(';', pos);
    if (end == std::string::npos || end == pos) return false;
    size_t i = pos;
    bool negative = text[i] == '-';
    // A lone "-" has no digits and is refused.
    if (negative && ++i == end) return false;
    int64_t v = 0;
    for (; i < end; ++i) {
        char c = text[i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        // Stopping at 2^40 keeps the next multiplication by ten far inside 64 bits, however many
        // digits the text holds. The caller's narrower range is checked after the sign is applied.
        if (v > (int64_t(1) << 40)) return false;
    }
    if (negative) v = -v;
    if (v < minValue || v > maxValue) return false;
    value = v;
    pos = end + 1;
    return true;
}

// The existence answers of the tool, by the path's UTF-8 bytes as spelled.
TStringHashMap& ExistenceCache() {
    // Allocated on first use and not freed, so look-ups made while the process shuts down still
    // find it. FileExists touches it only under LinkExchangeMutex.
    static TStringHashMap* cache = new TStringHashMap(1024);
    return *cache;
}

bool LocalFileExists(const std::wstring& path) {
    if (path.empty()) return false;
    struct stat st;
    // stat follows symbolic links, so a link counts by what it points to and a dangling one does
    // not exist. Anything but a folder passes, devices and pipes included.
    return stat(MakeOSPath(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// The last of r, w and a decides, '+' may stand anywhere, and other letters such as 'b' are
// ignored. So "r+b" gives O_RDWR, and "wb" gives O_WRONLY with O_CREAT and O_TRUNC.
int OpenFlags(const std::wstring& mode) {
    char access = 'r';
    bool plus = false;
    for (wchar_t c : mode) {
        if (c == L'r' || c == L'w' || c == L'a') access = char(c);
        if (c == L'+') plus = true;
    }
    int flags = O_CLOEXEC;
    switch (access) {
    case 'w': flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC; break;
    // O_APPEND is not set. OpenMode moves to the end once after opening, so a later Seek does
    // change where writes go.
    case 'a': flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT; break;
    default: flags |= plus ? O_RDWR : O_RDONLY; break;
    }
    return flags;
}

}  // namespace

void SetNetworkFilesEnabled(bool enabled) { gNetworkFiles.store(enabled); }
bool AreNetworkFilesEnabled() { return gNetworkFiles.load(); }
void SetNetworkFileTimeout(int milliseconds) { gNetworkTimeoutMs.store(milliseconds); }

// --- TBaseFile -----------------------------------------------------------------

TBaseFile::TBaseFile(const std::wstring& path) { Open(path, 1); }

TBaseFile::~TBaseFile() {
    // A remote file is only closed explicitly (that sends "CLOS").
    if (!fRemote && fFd >= 0) Close();
}

bool TBaseFile::Open(const std::wstring& path, int kind) {
    return OpenMode(path, kind == 1 ? L"rb" : kind == 2 ? L"wb" : L"r+b");
}

bool TBaseFile::OpenMode(const std::wstring& path, const std::wstring& mode) {
    // An object can be reused: whatever it still holds is closed first, which for a remote file
    // also tells the tool to release its handle.
    if (fRemote || fFd >= 0) Close();
    fContent.reset();
    // A length of -1 makes Length ask the system. A value left from an earlier remote file would
    // be reported for the new local one.
    fLength = -1;
    fPosition = 0;
    fDirty = false;

    // All three conditions must hold. With the link down or the switch off, a relative path is
    // opened on the local disk instead.
    if (AreNetworkFilesEnabled() && IsRemotePath(path) && TDebugLink::Get().IsConnected()) {
        std::string reply;
        RequestResult result;
        {
            // The lock spans the whole exchange, so that no other thread can take this reply, and
            // is released before the reply is parsed or a failure logged.
            TMutexLocker lock(LinkExchangeMutex());
            result = Exchange(kOpen, PathPayload(path), reply);
        }
        if (result != RequestResult::kReply) {
            LogRequestFailure(result, "OPEN", path);
            return false;
        }
        if (reply.empty()) return false;  // the tool cannot open it
        size_t pos = 0;
        int64_t handle = 0, length = 0;
        // The reply is "handle;length;", optionally followed by the file's bytes. "7;5;hello"
        // gives handle 7, length 5 and pos 4 with five bytes left, which is enough; "7;5;hel" is
        // refused. A reply that stops after the length is valid and means the contents are fetched
        // by READ.
        if (!ReadField(reply, pos, INT32_MIN, INT32_MAX, handle) ||
            !ReadField(reply, pos, 0, kMaxNetworkFileLength, length) ||
            (pos < reply.size() && int64_t(reply.size() - pos) < length)) {
            if (LogLevel >= 0)
                LogMessage(0, L"Network file %s: malformed OPEN reply from the debugger tool", ShownPath(path).c_str());
            // The tool may already hold the file open, so the handle is read again from the start
            // of the reply, if it can be, and closed. This object never becomes remote, so no
            // later Close would do it.
            size_t start = 0;
            if (ReadField(reply, start, INT32_MIN, INT32_MAX, handle)) {
                TMutexLocker lock(LinkExchangeMutex());
                TDebugLink::Get().SendMessage(kClos, std::to_string(handle));
            }
            return false;
        }
        fRemote = true;
        fRemoteHandle = int32_t(handle);
        fLength = length;
        fPosition = 0;
        // When the contents came along, Read copies from memory and needs no further exchange.
        // Otherwise fContent stays null and each Read sends a request.
        if (pos < reply.size()) {
            fContent.reset(new uint8_t[size_t(length) + 1]);
            std::memcpy(fContent.get(), reply.data() + pos, size_t(length));
        }
        return true;
    }

    int fd = open(MakeOSPath(path).c_str(), OpenFlags(mode), 0666);
    fFd = fd;  // -1 on failure: not opened
    if (fd < 0) return false;
    bool append = false;
    // Picks the last access letter, as OpenFlags does; the two loops must agree on which letter
    // wins.
    for (wchar_t c : mode) {
        if (c == L'a') append = true;
        if (c == L'r' || c == L'w') append = false;
    }
    if (append) lseek(fd, 0, SEEK_END);
    return true;
}

void TBaseFile::Close() {
    if (fRemote) {
        {
            // CLOS has no reply to wait for, but it is still sent under the lock so that it cannot
            // fall into another thread's exchange.
            TMutexLocker lock(LinkExchangeMutex());
            TDebugLink::Get().SendMessage(kClos, std::to_string(fRemoteHandle));
        }
        fRemote = false;
        fRemoteHandle = 0;
        fContent.reset();
        fLength = -1;
        fPosition = 0;
        return;
    }
    if (fFd >= 0) close(fFd);
    fFd = -1;
    fDirty = false;
}

// Answers the bytes delivered. 0 can mean the end, a failed request or a file that is not open, so
// callers that must tell these apart need Eof or IsOpened as well.
unsigned TBaseFile::Read(void* buffer, unsigned count) {
    if (fRemote) {
        int64_t left = fLength - fPosition;
        // Seek may have placed the position beyond the end, which makes left negative; that reads
        // as the end of the file.
        if (left <= 0 || count == 0) return 0;
        if (fContent) {
            unsigned n = unsigned(std::min<int64_t>(count, left));
            std::memcpy(buffer, fContent.get() + fPosition, n);
            fPosition += int32_t(n);
            return n;
        }
        // One call sends one READ. Handle 7 at position 0 with 4096 bytes wanted gives the payload
        // "7;0;4096;".
        unsigned want = unsigned(std::min<int64_t>(count, INT32_MAX));
        std::string payload =
            std::to_string(fRemoteHandle) + ";" + std::to_string(fPosition) + ";" + std::to_string(want) + ";";
        std::string reply;
        RequestResult result;
        {
            TMutexLocker lock(LinkExchangeMutex());
            result = Exchange(kRead, std::move(payload), reply);
        }
        if (result != RequestResult::kReply) {
            // The object does not keep its path, so the log names the file by its handle, as in
            // "#7".
            LogRequestFailure(result, "READ", L"#" + UTF8ToWide(std::to_string(fRemoteHandle).c_str()));
            return 0;
        }
        // The reply may be longer than what was asked for, and buffer has room for want bytes
        // only. The second limit keeps fPosition from passing fLength. A failed request leaves the
        // position alone, so the same range can be asked for again.
        unsigned n = unsigned(std::min<size_t>(reply.size(), want));
        n = unsigned(std::min<int64_t>(n, left));
        std::memcpy(buffer, reply.data(), n);
        fPosition += int32_t(n);
        return n;
    }
    if (fFd < 0) return 0;
    char* p = static_cast<char*>(buffer);
    unsigned done = 0;
    // read may deliver less than asked or be interrupted by a signal, so the loop goes on until
    // the count is met. A shorter result therefore means the end of the file or an error.
    while (done < count) {
        ssize_t got = read(fFd, p + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += unsigned(got);
    }
    return done;
}

unsigned TBaseFile::Write(const void* data, unsigned count) {
    if (fRemote || fFd < 0) return 0;
    const char* p = static_cast<const char*>(data);
    unsigned done = 0;
    while (done < count) {
        ssize_t put = write(fFd, p + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        done += unsigned(put);
    }
    // Even a partial write leaves data that Flush has to push out.
    if (done) fDirty = true;
    return done;
}

unsigned TBaseFile::WriteText(const std::wstring& text) {
    std::string utf8 = ToUTF8(text);
    return Write(utf8.data(), unsigned(utf8.size()));
}

// The sign of offset matters with whence 2. In a remote file of 100 bytes an offset of 10 leads to
// 90, while a local one goes to 110 and needs -10 to reach 90.
bool TBaseFile::Seek(int64_t offset, int whence) {
    if (fRemote) {
        int64_t to = fPosition;
        if (whence == 0)
            to = offset;
        else if (whence == 1)
            to = fPosition + offset;
        else if (whence == 2)
            to = fLength - offset;
        // The position is 32-bit; values beyond it are out of this layer's range.
        if (to < 0) to = 0;
        if (to > INT32_MAX) to = INT32_MAX;
        fPosition = int32_t(to);
        return true;
    }
    if (fFd >= 0 && whence >= 0 && whence <= 2)
        lseek(fFd, offset, whence == 0 ? SEEK_SET : whence == 1 ? SEEK_CUR : SEEK_END);
    return true;
}

int64_t TBaseFile::Tell() {
    if (fRemote) return fPosition;
    if (fFd < 0) return -1;
    // Moving by 0 from the current place only reports the position.
    return lseek(fFd, 0, SEEK_CUR);
}

int64_t TBaseFile::Length() {
    // Only remote files have a stored length. A local one is measured on each call, so growth
    // through Write shows at once.
    if (fLength >= 0) return fLength;
    if (fRemote) return fLength;
    struct stat st;
    if (fFd < 0 || fstat(fFd, &st) != 0) return -1;
    return st.st_size;
}

bool TBaseFile::Eof() {
    if (fRemote) return fPosition >= fLength;
    if (fFd < 0) return true;
    // Compares position and size instead of waiting for a failed read, so this turns true right
    // after the last byte is read, and at once for an empty file.
    off_t pos = lseek(fFd, 0, SEEK_CUR);
    struct stat st;
    if (pos < 0 || fstat(fFd, &st) != 0) return true;
    return pos == st.st_size;
}

bool TBaseFile::Flush() {
    // With nothing written since the last flush there is nothing to wait for, and that counts as
    // success.
    if (fRemote || fFd < 0 || !fDirty) return true;
    fDirty = false;
    return fsync(fFd) == 0;
}

void TBaseFile::StartWriteback(int64_t offset, int64_t length) {
    if (fRemote || fFd < 0 || length <= 0) return;
    // Starts write-out of the dirty pages in the range but does not cover the file's metadata, so
    // it cannot replace the fsync in Flush.
    sync_file_range(fFd, offset, length, SYNC_FILE_RANGE_WRITE);  // advice only
}

// --- Existence -----------------------------------------------------------------

bool FileExists(const std::wstring& path) {
    TDebugLink& link = TDebugLink::Get();
    // Without network files a debugger alone serves no files: asking it
    // would hold every look-up until the request times out.
    if (!link.IsConnected() || !AreNetworkFilesEnabled()) return LocalFileExists(path);

    std::string key = ToUTF8(path);
    std::string reply;
    RequestResult result;
    {
        // The lock guards the cache as well as the link. Holding it across the exchange means a
        // second thread asking for the same path waits and then finds the cached answer instead of
        // sending its own request.
        TMutexLocker lock(LinkExchangeMutex());
        TStringHashMap& cache = ExistenceCache();
        auto it = cache.Find(key);
        if (it != cache.end()) return it.GetValue() != 0;
        if (!IsRemotePath(path)) return LocalFileExists(path);
        result = Exchange(kExis, PathPayload(path), reply);
        // Only a real answer is cached. After a timeout or a lost link this call says false, but
        // the next one asks again.
        if (result == RequestResult::kReply) {
            cache.Get(key) = reply.empty() ? 0 : 1;
            return !reply.empty();
        }
    }
    LogRequestFailure(result, "EXIS", path);
    return false;
}

// --- TTextFile -----------------------------------------------------------------

bool TTextFile::Load(std::wstring path) {
    // The file stays open after loading. A local one is closed by the destructor, but a remote one
    // needs Close to release the tool's handle.
    if (!fFile.Open(path, 1)) return false;
    int64_t n = fFile.Length();
    // An empty file counts as a failed load. On this and every earlier return the lines loaded
    // before stay in place.
    if (n <= 0 || n > INT32_MAX) return false;
    std::string bytes(size_t(n), '\0');
    unsigned got = fFile.Read(bytes.data(), unsigned(n));
    // Read may deliver less than the announced length, and the unused zero bytes must not become
    // part of the text.
    bytes.resize(got);
    std::vector<std::wstring> lines;
    SplitUTF8(lines, bytes.c_str(), '\n');
    // Dropping the '\r' gives files with "\r\n" and "\n" endings the same lines.
    for (auto& line : lines)
        if (!line.empty() && line.back() == L'\r') line.pop_back();
    fLines.swap(lines);
    fIndex = 0;
    return true;
}

bool TTextFile::Create(const std::wstring& path) {
    // Lines already added are kept, so a caller can fill the object with AddLine and then call
    // Create and Write.
    fPath = path;
    return fFile.Open(path, 2);
}

std::wstring TTextFile::GetFirstLine() {
    if (fLines.empty()) return std::wstring();
    fIndex = 0;
    return fLines[0];
}

std::wstring TTextFile::GetNextLine() {
    ++fIndex;
    if (fIndex >= 0 && fIndex < int(fLines.size())) return fLines[size_t(fIndex)];
    return std::wstring();
}

unsigned TTextFile::WriteLine(std::wstring line) {
    if (fFile.IsRemote()) return 0;
    std::string utf8 = ToUTF8(line);
    // Even an empty line yields two bytes, which lets Write treat a result of 0 as a failure.
    utf8 += "\r\n";
    return fFile.Write(utf8.data(), unsigned(utf8.size()));
}

bool TTextFile::Write() {
    for (const auto& line : fLines)
        if (WriteLine(line) == 0) return false;
    return true;
}

// --- Whole files and status ------------------------------------------------------

std::string ReadFileToString(const char* utf8Path) {
    if (!utf8Path) return std::string();
    TBaseFile file;
    if (!file.OpenMode(UTF8ToWide(utf8Path), L"rb")) return std::string();
    int64_t n = file.Length();
    std::string bytes;
    // An empty file and one whose length cannot be found both give an empty string, the same as a
    // failed open.
    if (n > 0 && n <= INT32_MAX) {
        // In steps: a network peer's announced length is only a promise.
        constexpr int64_t kStep = 1 << 20;
        while (int64_t(bytes.size()) < n) {
            const size_t done = bytes.size();
            // A file of 2.5 MiB is read as 1 MiB, 1 MiB and 0.5 MiB. Memory thus grows with the
            // data that arrives, at most one step ahead of it.
            const unsigned want = unsigned(std::min<int64_t>(kStep, n - int64_t(done)));
            bytes.resize(done + want);
            const unsigned got = file.Read(bytes.data() + done, want);
            bytes.resize(done + got);
            if (got < want) break;
        }
    }
    // Needed for remote files, whose handle the destructor does not release.
    file.Close();
    return bytes;
}

bool CopyFileContents(const std::wstring& source, const std::wstring& target) {
    // The source is opened first, because opening the target truncates it; a missing source thus
    // leaves the target untouched. Both paths are local, even in network-file mode.
    FILE* in = std::fopen(MakeOSPath(source).c_str(), "rb");
    if (!in) return false;
    FILE* out = std::fopen(MakeOSPath(target).c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return false;
    }
    char chunk[8192];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0) std::fwrite(chunk, 1, got, out);
    std::fclose(in);
    std::fclose(out);
    return true;
}

bool RemoveFile(std::wstring path) {
    // unlink, unlike remove, leaves a folder alone (EISDIR).
    if (unlink(MakeOSPath(path).c_str()) == 0) return true;
    if (LogLevel >= 0) LogMessage(0, L"couldn't unlink %s", ShownPath(path).c_str());
    return false;
}

bool RenameFile(const std::wstring& from, const std::wstring& to) {
    // An existing target is replaced in one step. The system refuses a rename across file systems,
    // and nothing is copied instead.
    if (std::rename(MakeOSPath(from).c_str(), MakeOSPath(to).c_str()) == 0) return true;
    if (LogLevel >= 0) LogMessage(0, L"couldn't rename %s to %s", ShownPath(from).c_str(), ShownPath(to).c_str());
    return false;
}

void GetFileStat(const std::wstring& path, TFileStat& out) {
    // Cleared first, so a failed look-up leaves zeros and not the values of an earlier call. There
    // is no other sign of failure.
    out = TFileStat();
    struct stat st;
    if (path.empty() || stat(MakeOSPath(path).c_str(), &st) != 0) return;
    out.device = int32_t(st.st_dev);
    out.inode = uint16_t(st.st_ino);
    out.mode = int32_t(st.st_mode);
    out.links = int16_t(st.st_nlink);
    out.user = int32_t(st.st_uid);
    out.group = int32_t(st.st_gid);
    out.specialDevice = int32_t(st.st_rdev);
    out.size = int32_t(st.st_size);
    out.accessTime = int64_t(st.st_atime);
    out.modificationTime = int64_t(st.st_mtime);
    out.changeTime = int64_t(st.st_ctime);
}

// Null pointers skip the times that are not wanted. The answer is true even for a path that cannot
// be read; its times are then 0.
bool GetFileTimes(const std::wstring& path, int64_t* access, int64_t* modification, int64_t* change) {
    TFileStat st;
    GetFileStat(MakeNativePath(path), st);
    if (access) *access = st.accessTime;
    if (modification) *modification = st.modificationTime;
    if (change) *change = st.changeTime;
    return true;
}

int64_t GetModificationTime(const std::wstring& path) {
    int64_t t = 0;
    GetFileTimes(path, nullptr, &t, nullptr);
    return t;
}

int64_t GetFileModificationTime(const std::wstring& path) {
    TFileStat st;
    GetFileStat(MakeNativePath(path), st);
    return st.modificationTime;
}

// --- Atomic replacement ----------------------------------------------------------

namespace {

bool SyncPath(const std::string& os, bool folder) {
    // A folder cannot be opened for writing, so it is opened read-only. fsync acts on the file
    // itself, so data written through another, already closed descriptor is flushed too.
    int fd = open(os.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

// "/a/b.txt" gives "/a", "/b" gives "/" and a bare "b" gives ".", so the result can be opened as a
// folder in each case.
std::string OSFolderOf(const std::string& os) {
    size_t slash = os.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return os.substr(0, slash);
}

// The part of a commit after the temporary file is on disk: keeps the old
// target as target + ".bak" when asked and renames the temporary file over it.
bool ReplaceWithSyncedTemp(const std::wstring& tmpPath, const std::string& tmp, const std::wstring& target,
                           bool keepBackup) {
    std::string dst = MakeOSPath(target);
    if (keepBackup) {
        struct stat st;
        // On a first save there is no old file, and the backup step is skipped.
        if (stat(dst.c_str(), &st) == 0) {
            // The backup is a second name of the old file, so that the target
            // name never goes missing.
            std::string bak = dst + ".bak";
            // link refuses an existing name, so the previous backup has to go first.
            unlink(bak.c_str());
            // The hard link costs no copying and keeps the old contents alive once the rename
            // takes the target name away. Where a link cannot be made, a copy serves. If both
            // fail, the save stops with the target untouched.
            if (link(dst.c_str(), bak.c_str()) != 0 && !CopyFileContents(target, target + L".bak")) {
                if (LogLevel >= 0)
                    LogMessage(0, L"Saving %s failed: the backup %s cannot be made", ShownPath(target).c_str(),
                               ShownPath((target + L".bak")).c_str());
                return false;
            }
        }
    }
    if (std::rename(tmp.c_str(), dst.c_str()) != 0) {
        if (LogLevel >= 0)
            LogMessage(0, L"couldn't rename %s to %s", ShownPath(tmpPath).c_str(), ShownPath(target).c_str());
        return false;
    }
    // The rename is an entry in the folder, and flushing the folder makes it last through a crash.
    // The result is ignored because the new file is already in place by now.
    SyncPath(OSFolderOf(dst), true);
    return true;
}

}  // namespace

bool CommitTempFile(const std::wstring& tmpPath, const std::wstring& target, bool keepBackup) {
    std::string tmp = MakeOSPath(tmpPath);
    // The data must be on disk before the rename; otherwise a crash could leave the target name on
    // an incomplete file. On failure the temporary file is left to the caller.
    if (!SyncPath(tmp, false)) {
        if (LogLevel >= 0)
            LogMessage(0, L"Saving %s failed: the temporary file %s cannot be flushed (%s)", ShownPath(target).c_str(),
                       ShownPath(tmpPath).c_str(), SystemErrorTextWide(errno).c_str());
        return false;
    }
    return ReplaceWithSyncedTemp(tmpPath, tmp, target, keepBackup);
}

bool WriteFileAtomically(const std::wstring& path, const void* data, uint64_t size, bool keepBackup) {
    // Being next to the target keeps the rename within one folder. The name is fixed, so two saves
    // of the same path must not run at the same time.
    std::wstring tmpPath = path + L".tmp";
    std::string tmp = MakeOSPath(tmpPath);
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (LogLevel >= 0)
            LogMessage(0, L"Saving %s failed: %s cannot be created (%s)", ShownPath(path).c_str(),
                       ShownPath(tmpPath).c_str(), SystemErrorTextWide(errno).c_str());
        return false;
    }
    const char* p = static_cast<const char*>(data);
    uint64_t left = size;
    bool ok = true;
    while (left > 0) {
        // Each call asks for at most 1 GiB, so a 3 GiB buffer takes at least three rounds. p and
        // left advance by what was really written.
        ssize_t put = write(fd, p, size_t(std::min<uint64_t>(left, 1u << 30)));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            ok = false;
            break;
        }
        p += put;
        left -= uint64_t(put);
    }
    // Saved now because the close and unlink below may overwrite errno before the message is
    // built.
    int writeError = errno;
    if (ok && fsync(fd) != 0) {
        ok = false;
        writeError = errno;
    }
    // The descriptor is closed in either case, but a close error is reported only when nothing
    // failed before it.
    if (close(fd) != 0 && ok) {
        ok = false;
        writeError = errno;
    }
    if (!ok) {
        unlink(tmp.c_str());
        if (LogLevel >= 0)
            LogMessage(0, L"Saving %s failed: writing %s failed (%s)", ShownPath(path).c_str(),
                       ShownPath(tmpPath).c_str(), SystemErrorTextWide(writeError).c_str());
        return false;
    }
    // The data was flushed above; a second fsync through CommitTempFile
    // would only repeat it.
    if (!ReplaceWithSyncedTemp(tmpPath, tmp, path, keepBackup)) {
        // The failure has been logged already; only the temporary file remains to be cleared away.
        unlink(tmp.c_str());
        return false;
    }
    return true;
}

#pragma once
// A temporary folder per test, and byte-level file helpers that bypass the
// code under test.
#include <ftw.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "base/Log.h"

// Sends the log to a temporary file for one scope and reads it back.
class LogCapture {
public:
    LogCapture() : fFile(tmpfile()) { fOld = SetLogFile(&fFile); }
    ~LogCapture() {
        SetLogFile(fOld);
        if (fFile) fclose(fFile);
    }
    std::string Text() {
        std::string text;
        if (!fFile) return text;
        long end = ftell(fFile);
        rewind(fFile);
        text.resize(size_t(end));
        text.resize(fread(text.data(), 1, text.size(), fFile));
        fseek(fFile, 0, SEEK_END);
        return text;
    }
    bool Contains(const std::string& part) { return Text().find(part) != std::string::npos; }

private:
    FILE* fFile;
    FILE** fOld;
};

// Writes beyond limit bytes of a file fail as on a full disk.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &fOld);
        fOldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit now = fOld;
        now.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &now);
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &fOld);
        signal(SIGXFSZ, fOldHandler);
    }

private:
    rlimit fOld{};
    sighandler_t fOldHandler;
};

class ScopedTempDir {
public:
    ScopedTempDir() {
        char pattern[] = "/tmp/qmfiles.XXXXXX";
        if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        fOS = pattern;
    }
    ~ScopedTempDir() {
        nftw(
            fOS.c_str(), [](const char* p, const struct stat*, int, FTW*) { return remove(p); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
    // OS form, '/' separators, no trailing separator.
    const std::string& OS() const { return fOS; }
    std::string OS(const std::string& relative) const { return fOS + "/" + relative; }
    // Engine form as UTF-8 bytes, as log lines show it.
    std::string EngineText(const std::string& relative = "") const {
        std::wstring w = Engine(relative);
        return std::string(w.begin(), w.end());
    }
    // Engine form: backslashes, as game data spells paths.
    std::wstring Engine(const std::string& relative = "") const {
        std::string os = relative.empty() ? fOS : fOS + "/" + relative;
        std::wstring w(os.begin(), os.end());
        std::replace(w.begin(), w.end(), L'/', L'\\');
        return w;
    }

private:
    std::string fOS;
};

// How often part stands in text, counted without overlaps (log lines).
inline size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

inline void WriteBytes(const std::string& osPath, const std::string& bytes) {
    std::ofstream out(osPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string ReadBytes(const std::string& osPath) {
    std::ifstream in(osPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool OSExists(const std::string& osPath) {
    struct stat st;
    return lstat(osPath.c_str(), &st) == 0;
}

inline bool OSIsDir(const std::string& osPath) {
    struct stat st;
    return stat(osPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Sets an environment variable for one scope, restoring the old value.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : fName(name) {
        if (const char* old = getenv(name)) {
            fHad = true;
            fOld = old;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (fHad)
            setenv(fName.c_str(), fOld.c_str(), 1);
        else
            unsetenv(fName.c_str());
    }

private:
    std::string fName, fOld;
    bool fHad = false;
};

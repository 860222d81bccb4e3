#pragma once
// A folder of the benchmark process's own under the temporary folder
// ($TMPDIR, else /tmp), made on first use and removed with all it holds when
// the process ends: benchmarks leave nothing behind, and two runs at once
// share no file.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace benchtemp {

inline const std::string& Folder() {
    struct TFolder {
        std::string path;
        pid_t owner = getpid();
        TFolder() {
            const char* base = getenv("TMPDIR");
            std::string pattern = std::string(base && *base ? base : "/tmp") + "/qmbench.XXXXXX";
            if (mkdtemp(pattern.data())) path = pattern;
        }
        ~TFolder() {
            // A forked child ending normally leaves the folder to its parent.
            if (path.empty() || getpid() != owner) return;
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static TFolder folder;
    return folder.path;
}

// A fresh folder inside it whose name starts with name; empty when none can
// be made.
inline std::string NewFolder(const std::string& name) {
    if (Folder().empty()) return std::string();
    std::string pattern = Folder() + "/" + name + ".XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

// A path for a file of that name in it; empty without the folder.
inline std::string File(const std::string& name) { return Folder().empty() ? std::string() : Folder() + "/" + name; }

}  // namespace benchtemp

/*
 * Turns engine paths into the system's own form and makes or removes folders there through mkdtemp
 * and rmdir.
 */
#include "platform/PrivateFolder.h"

#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "base/Log.h"
#include "base/Path.h"
#include "base/Utf8.h"

std::wstring MakePrivateFolder(const std::wstring& parent, const std::wstring& prefix) {
    std::string pattern = MakeOSPath(parent);
    if (!pattern.empty() && pattern.back() != '/') pattern += '/';
    pattern += ToUTF8(prefix) + "XXXXXX";
    // mkdtemp writes its suffix over the six X characters in place, so it needs a writable buffer
    // that ends in a null.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp makes the folder with mode 0700.
    if (!mkdtemp(buffer.data())) {
        if (LogLevel >= 0) LogMessageUTF8Arg(0, L"MakePrivateFolder: cannot create a folder at %s", pattern.c_str());
        return std::wstring();
    }
    std::wstring folder = UTF8ToWide(buffer.data());
    NormalizePath(folder);
    return folder;
}

bool RemoveEmptyFolder(const std::wstring& folder) { return rmdir(ToOSPathExact(folder).c_str()) == 0; }

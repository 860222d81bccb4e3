#include "lua/Downloads.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdio>
#include <exception>
#include <vector>

#include "base/BaseFile.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/Utf8.h"
#include "game/control/GameControl.h"
#include "game/control/ScriptDownloads.h"

struct TDownloads::TDownload {
    CURL* easy = nullptr;
    std::string url;
    // A file download: the target, the temporary file written and its name.
    std::wstring target;
    std::string partPath;
    FILE* file = nullptr;
    std::string data;
    TDownloadFileCallback fileCallback;
    TDownloadMemoryCallback memoryCallback;

    ~TDownload() {
        if (file) std::fclose(file);
        if (!partPath.empty()) std::remove(partPath.c_str());
        if (easy) curl_easy_cleanup(easy);
    }
};

namespace {

size_t Write(char* bytes, size_t size, size_t count, void* record) {
    auto* download = static_cast<TDownloads::TDownload*>(record);
    const size_t n = size * count;
    if (download->file) return std::fwrite(bytes, 1, n, download->file) == n ? n : 0;
    download->data.append(bytes, n);
    return n;
}

std::wstring Wide(const std::string& text) {
    std::wstring out;
    FromUTF8(out, text.c_str());
    return out;
}

// Only http and https: a script's address must not read local files or
// speak other protocols.
bool SchemeAllowed(const std::string& url) {
    const size_t colon = url.find("://");
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "http" || scheme == "https";
}

struct TCurlGlobal {
    TCurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~TCurlGlobal() { curl_global_cleanup(); }
};

}  // namespace

TDownloads::TDownloads() = default;

TDownloads::~TDownloads() {
    for (auto& download : fRunning) curl_multi_remove_handle(static_cast<CURLM*>(fMulti), download->easy);
    fRunning.clear();
    if (fMulti) curl_multi_cleanup(static_cast<CURLM*>(fMulti));
}

bool TDownloads::DownloadFile(const std::string& url, const std::wstring& file, TDownloadFileCallback callback) {
    auto download = std::make_unique<TDownload>();
    download->url = url;
    download->target = file;
    NormalizePath(download->target);
    download->fileCallback = std::move(callback);
    if (!SchemeAllowed(url)) {
        if (LogLevel >= 0)
            LogMessage(0, L"Download of %s refused: only http and https addresses are fetched", Wide(url).c_str());
        return false;
    }
    download->partPath = MakeOSPath(download->target) + ".part";
    download->file = std::fopen(download->partPath.c_str(), "wb");
    if (!download->file) {
        download->partPath.clear();
        if (LogLevel >= 0)
            LogMessage(0, L"Download of %s: %s cannot be written", Wide(url).c_str(),
                       ShownPath(download->target).c_str());
        return false;
    }
    return Start(std::move(download));
}

bool TDownloads::DownloadMemory(const std::string& url, TDownloadMemoryCallback callback) {
    auto download = std::make_unique<TDownload>();
    download->url = url;
    download->memoryCallback = std::move(callback);
    if (!SchemeAllowed(url)) {
        if (LogLevel >= 0)
            LogMessage(0, L"Download of %s refused: only http and https addresses are fetched", Wide(url).c_str());
        return false;
    }
    return Start(std::move(download));
}

bool TDownloads::Start(std::unique_ptr<TDownload> download) {
    // libcurl is set up at the first download, not with the player: most
    // games download nothing.
    static TCurlGlobal global;
    CURL* easy = curl_easy_init();
    if (!easy) {
        if (LogLevel >= 0) LogMessage(0, L"Download of %s: no transfer could be made", Wide(download->url).c_str());
        return false;
    }
    download->easy = easy;
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Quillmoran");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, download.get());
    curl_easy_setopt(easy, CURLOPT_URL, download->url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, kTransferTimeout);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeout);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    if (!fCaFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, fCaFile.c_str());
    if (!fMulti) fMulti = curl_multi_init();
    if (!fMulti || curl_multi_add_handle(static_cast<CURLM*>(fMulti), easy) != CURLM_OK) {
        if (LogLevel >= 0) LogMessage(0, L"Download of %s could not be started", Wide(download->url).c_str());
        return false;
    }
    fRunning.push_back(std::move(download));
    return true;
}

size_t TDownloads::RunningCount() const { return fRunning.size(); }

void TDownloads::Poll() {
    if (!fMulti) return;
    CURLM* multi = static_cast<CURLM*>(fMulti);
    int running = 0;
    CURLMcode code;
    do {
        code = curl_multi_perform(multi, &running);
    } while (code == CURLM_CALL_MULTI_PERFORM);
    if (code != CURLM_OK && LogLevel > 1) LogMessage(2, L"Curl error: #%d", int32_t(code));

    // The finished ones leave the list before any callback runs: a callback
    // may start further downloads.
    std::vector<std::pair<std::unique_ptr<TDownload>, CURLcode>> finished;
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        for (auto it = fRunning.begin(); it != fRunning.end(); ++it) {
            if ((*it)->easy != message->easy_handle) continue;
            finished.emplace_back(std::move(*it), message->data.result);
            fRunning.erase(it);
            break;
        }
    }
    for (auto& [download, result] : finished) {
        long status = 0;
        curl_easy_getinfo(download->easy, CURLINFO_RESPONSE_CODE, &status);
        curl_multi_remove_handle(multi, download->easy);
        const bool succeeded = result == CURLE_OK && status < 400;
        if (!succeeded && LogLevel > 1) {
            if (result != CURLE_OK)
                LogMessage(2, L"Download of %s failed: %s", Wide(download->url).c_str(),
                           Wide(curl_easy_strerror(result)).c_str());
            else
                LogMessage(2, L"Download of %s failed: HTTP status %d", Wide(download->url).c_str(), int32_t(status));
        }
        if (download->file) {
            const bool closed = std::fclose(download->file) == 0;
            download->file = nullptr;
            if (succeeded && closed) {
                if (RenameFile(Wide(download->partPath), download->target))
                    download->partPath.clear();
                else if (LogLevel >= 0)
                    LogMessage(0, L"Download of %s: %s cannot be written", Wide(download->url).c_str(),
                               ShownPath(download->target).c_str());
            }
            // A part file still named here is removed with the record.
        }
        try {
            if (download->fileCallback) download->fileCallback();
            // An error page is no content: a failed memory download hands
            // over nothing, as a failed file download leaves no file.
            if (download->memoryCallback) download->memoryCallback(succeeded ? download->data : std::string());
        } catch (const std::exception& error) {
            if (LogLevel >= 0)
                LogMessage(0, L"The callback of the download of %s failed: %s", Wide(download->url).c_str(),
                           Wide(error.what()).c_str());
        } catch (...) {
            if (LogLevel >= 0) LogMessage(0, L"The callback of the download of %s failed", Wide(download->url).c_str());
        }
    }
}

TDownloads& Downloads() {
    static TDownloads downloads;
    return downloads;
}

void InstallDownloads(TGameControl& control) {
    control.Hooks().pollDownloads = [](int32_t) { Downloads().Poll(); };
    ScriptDownloads().toFile = [](const std::string& url, const std::wstring& file, std::function<void()> done) {
        return Downloads().DownloadFile(url, file, std::move(done));
    };
    ScriptDownloads().toMemory = [](const std::string& url, std::function<void(const std::string&)> done) {
        return Downloads().DownloadMemory(url, std::move(done));
    };
}

#pragma once
// Downloads for scripts: transfers over http and https on libcurl's multi
// interface, advanced once per game tick; the game never waits for the
// network and no thread is started. A download that starts ends with exactly
// one call of its callback, in the tick that sees it done, whether it
// succeeded, failed or timed out.
//
// Certificates are checked and only http and https are spoken, also on
// redirects. A file download writes beside its target under a temporary name
// and renames it over the target only when the transfer succeeded (an HTTP
// status below 400); otherwise no file is left and an older one is kept.
// A memory download that fails so hands its callback no bytes at all.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TGameControl;

using TDownloadFileCallback = std::function<void()>;
using TDownloadMemoryCallback = std::function<void(const std::string& data)>;

class TDownloads {
public:
    // Seconds to connect and for the whole transfer.
    static constexpr long kConnectTimeout = 5;
    static constexpr long kTransferTimeout = 3000;

    TDownloads();
    ~TDownloads();
    TDownloads(const TDownloads&) = delete;
    TDownloads& operator=(const TDownloads&) = delete;

    // False, logged, when the address is not http or https or the target
    // cannot be written: nothing starts and the callback is never called.
    bool DownloadFile(const std::string& url, const std::wstring& file, TDownloadFileCallback callback);
    bool DownloadMemory(const std::string& url, TDownloadMemoryCallback callback);

    // Advances the transfers and calls back the finished ones. A callback
    // that throws ends there (logged); the other finished ones still run.
    void Poll();
    size_t RunningCount() const;

    // A file of certificate authorities trusted instead of the system's;
    // empty: the system's.
    void SetCertificateAuthorities(const std::string& path) { fCaFile = path; }

    // One running transfer (defined with the code).
    struct TDownload;

private:
    bool Start(std::unique_ptr<TDownload> download);

    void* fMulti = nullptr;
    std::vector<std::unique_ptr<TDownload>> fRunning;
    std::string fCaFile;
};

// The program's downloads, polled at the start of each tick once installed.
TDownloads& Downloads();
void InstallDownloads(TGameControl& control);

#include "render/models/Model3DFiles.h"

#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <assimp/MemoryIOWrapper.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "base/GameDataPath.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/QuitRequest.h"
#include "base/Utf8.h"
#include "data/files/ContainerRegistry.h"
#include "data/files/MemoryFile.h"

namespace qm3d {

namespace {

// Where an import's thread meets the thread that waits for it: the game's
// files, containers and log belong to the waiting thread, so the import's
// reads of the model's other files run there, between its checks for a
// quit request.
class TImportGate {
public:
    // On the import's thread: runs work on the waiting thread and answers
    // true, or false (work not run) once the import is abandoned.
    bool RunOnWaitingThread(const std::function<void()>& work) {
        std::unique_lock<std::mutex> lock(fMutex);
        if (fAbandoned) return false;
        fWork = &work;
        fServed = false;
        fChanged.notify_all();
        fChanged.wait(lock, [this] { return fServed || fAbandoned; });
        fWork = nullptr;
        return fServed;
    }

    // On the import's thread, when it has ended.
    void Finish() {
        std::lock_guard<std::mutex> lock(fMutex);
        fDone = true;
        fChanged.notify_all();
    }

    // On the waiting thread: serves the import's reads until it ends (true)
    // or a quit request abandons it (false).
    bool Wait() {
        std::unique_lock<std::mutex> lock(fMutex);
        while (!fDone) {
            if (const std::function<void()>* work = std::exchange(fWork, nullptr)) {
                lock.unlock();
                (*work)();
                lock.lock();
                fServed = true;
                fChanged.notify_all();
                continue;
            }
            lock.unlock();
            const bool quit = QuitRequested();
            lock.lock();
            if (quit && !fDone) {
                fAbandoned = true;
                fChanged.notify_all();
                return false;
            }
            fChanged.wait_for(lock, std::chrono::milliseconds(kQuitCheckMs), [this] { return fDone || fWork; });
        }
        return true;
    }

private:
    static constexpr int kQuitCheckMs = 20;
    std::mutex fMutex;
    std::condition_variable fChanged;
    const std::function<void()>* fWork = nullptr;
    bool fServed = false;
    bool fAbandoned = false;
    bool fDone = false;
};

class TModelFileSystem : public Assimp::IOSystem {
public:
    // With a gate, every read runs on the thread that waits for the import.
    TModelFileSystem(const std::wstring& modelPath, std::shared_ptr<TImportGate> gate)
        : fModel(modelPath),
          fGate(std::move(gate)) {
        NormalizePath(fModel);
        const size_t cut = fModel.rfind(L'\\');
        if (cut != std::wstring::npos) fFolder = fModel.substr(0, cut + 1);
    }

    bool Exists(const char* name) const override {
        bool exists = false;
        OnWaitingThread([&] {
            std::wstring relative = Relative(name);
            exists = StaysInsideFolder(relative) && IndexedFileExists(fFolder + relative);
        });
        return exists;
    }

    char getOsSeparator() const override { return '/'; }

    Assimp::IOStream* Open(const char* name, const char* mode) override {
        Assimp::IOStream* stream = nullptr;
        OnWaitingThread([&] { stream = OpenHere(name, mode); });
        return stream;
    }

    void Close(Assimp::IOStream* stream) override { delete stream; }

private:
    void OnWaitingThread(const std::function<void()>& work) const {
        if (fGate)
            fGate->RunOnWaitingThread(work);
        else
            work();
    }

    Assimp::IOStream* OpenHere(const char* name, const char* mode) {
        const std::wstring relative = Relative(name);
        if (mode && (std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+'))) {
            if (LogLevel >= 0)
                LogMessage(0, L"Refused to write %s for the model %s", ShownPath(relative).c_str(),
                           ShownPath(fModel).c_str());
            return nullptr;
        }
        // The importer may ask for a name several times; it is refused once.
        if (fRefused.count(relative)) return nullptr;
        std::wstring path;
        TMemoryFile file;
        if (!ResolveContainedPath(fFolder, relative, path, L"read the model file") ||
            !file.OpenGameData(path, L"read the model file")) {
            fRefused.insert(relative);
            return nullptr;
        }
        const size_t size = size_t(file.GetSize());
        auto* bytes = new uint8_t[size ? size : 1];
        std::memcpy(bytes, file.GetBuffer(), size);
        return new Assimp::MemoryIOStream(bytes, size, true);
    }

    // The importer names files as the model spells them, with '/' or '\\'
    // and sometimes a leading "./".
    static std::wstring Relative(const char* name) {
        std::wstring relative = UTF8ToWide(name ? name : "");
        NormalizePath(relative);
        while (relative.compare(0, 2, L".\\") == 0) relative.erase(0, 2);
        return relative;
    }

    std::wstring fModel;
    std::wstring fFolder;
    std::set<std::wstring> fRefused;
    std::shared_ptr<TImportGate> fGate;
};

uint32_t LittleU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Braces and brackets outside double-quoted strings (JSON, ASCII FBX, the
// DirectX text form).
int32_t BracketNesting(const uint8_t* text, size_t size) {
    int32_t depth = 0, deepest = 0;
    bool quoted = false;
    for (size_t i = 0; i < size; ++i) {
        const uint8_t c = text[i];
        if (quoted) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// Elements of an XML text: "<name" opens, "</" and "/>" close; declarations,
// comments and processing instructions do not count.
int32_t ElementNesting(const uint8_t* text, size_t size) {
    int32_t depth = 0, deepest = 0;
    for (size_t i = 0; i + 1 < size; ++i) {
        if (text[i] == '/' && text[i + 1] == '>') {
            if (depth > 0) --depth;
        } else if (text[i] == '<') {
            const uint8_t next = text[i + 1];
            if (next == '/') {
                if (depth > 0) --depth;
            } else if (next != '?' && next != '!') {
                deepest = std::max(deepest, ++depth);
            }
        }
    }
    return deepest;
}

}  // namespace

Assimp::IOSystem* NewModelFileSystem(const std::wstring& modelPath) { return new TModelFileSystem(modelPath, nullptr); }

TModelImport ImportModel(std::unique_ptr<Assimp::Importer> importer, const std::wstring& modelPath, const uint8_t* data,
                         size_t size, unsigned int flags) {
    TModelImport result;
    if (QuitRequested()) {
        result.abandoned = true;
        return result;
    }
    // All the import's thread touches, its own until it ends.
    struct TJob {
        std::unique_ptr<Assimp::Importer> importer;
        std::vector<uint8_t> bytes;
        std::string hint;
        const aiScene* scene = nullptr;
    };
    auto job = std::make_shared<TJob>();
    auto gate = std::make_shared<TImportGate>();
    job->importer = std::move(importer);
    job->bytes.assign(data, data + size);
    job->hint = ModelFormatHint(modelPath);
    job->importer->SetIOHandler(new TModelFileSystem(modelPath, gate));
    std::thread thread([job, gate, flags] {
        try {
            job->scene =
                job->importer->ReadFileFromMemory(job->bytes.data(), job->bytes.size(), flags, job->hint.c_str());
        } catch (...) {
            job->scene = nullptr;
        }
        gate->Finish();
    });
    if (!gate->Wait()) {
        thread.detach();
        result.abandoned = true;
        return result;
    }
    thread.join();
    result.importer = std::move(job->importer);
    result.scene = job->scene;
    return result;
}

int32_t MeasureModelNesting(const uint8_t* data, size_t size) {
    if (!data || size == 0) return 0;
    // A binary glTF: a 12-byte header, then the JSON chunk.
    if (size >= 20 && std::memcmp(data, "glTF", 4) == 0) {
        const uint64_t length = LittleU32(data + 12);
        if (std::memcmp(data + 16, "JSON", 4) != 0) return 0;
        return BracketNesting(data + 20, size_t(std::min<uint64_t>(length, size - 20)));
    }
    // Binary forms (binary FBX, 3DS, binary STL ...) hold zero bytes early on.
    if (std::memchr(data, 0, std::min<size_t>(size, 4096))) return 0;
    size_t start = 0;
    while (start < size && (data[start] == ' ' || data[start] == '\t' || data[start] == '\r' || data[start] == '\n' ||
                            data[start] >= 0x80))
        ++start;
    if (start < size && data[start] == '<') return ElementNesting(data + start, size - start);
    return BracketNesting(data, size);
}

std::string ModelFormatHint(const std::wstring& name) {
    const std::wstring full = GetFullName(name);
    const size_t dot = full.rfind(L'.');
    if (dot == std::wstring::npos || full.size() - dot - 1 > 16) return std::string();
    std::string hint;
    for (size_t i = dot + 1; i < full.size(); ++i) {
        const wchar_t c = full[i];
        if (c >= L'A' && c <= L'Z')
            hint += char(c - L'A' + 'a');
        else if ((c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9'))
            hint += char(c);
        else
            return std::string();
    }
    return hint;
}

}  // namespace qm3d

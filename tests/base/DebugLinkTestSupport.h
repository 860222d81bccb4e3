#pragma once
// The tool's side of the debug link for tests: a listening socket on
// 127.0.0.1 (ephemeral port), frame helpers, and a small debugger stand-in
// that serves network files.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/DebugLink.h"

inline std::string Frame(const char* code, const std::string& payload) {
    std::string f(code, 4);
    uint32_t n = uint32_t(payload.size());
    for (int i = 0; i < 4; ++i) f += char((n >> (8 * i)) & 0xFF);
    return f + payload;
}

inline void SendAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += size_t(n);
    }
}

// Reads exactly n bytes; fewer when the peer closes or the time runs out.
inline std::string ReadExactly(int fd, size_t n, int timeoutMs = 2000) {
    std::string out;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (out.size() < n) {
        int left = int(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
        if (left <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, left) <= 0) break;
        char buf[65536];
        ssize_t got = recv(fd, buf, std::min(sizeof buf, n - out.size()), 0);
        if (got <= 0) break;
        out.append(buf, size_t(got));
    }
    return out;
}

// One message read by the tool's side: code and payload; code empty when
// nothing whole arrived.
struct ToolMessage {
    std::string code;
    std::string payload;
};

inline ToolMessage ReadFrame(int fd, int timeoutMs = 2000) {
    std::string head = ReadExactly(fd, 8, timeoutMs);
    if (head.size() < 8) return {};
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= uint32_t(uint8_t(head[4 + i])) << (8 * i);
    std::string payload = ReadExactly(fd, n, timeoutMs);
    if (payload.size() < n) return {};
    return {head.substr(0, 4), payload};
}

class TestListener {
public:
    TestListener() {
        fFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        setsockopt(fFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (bind(fFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fFd, 4) != 0)
            throw std::runtime_error("listen failed");
        socklen_t len = sizeof addr;
        getsockname(fFd, reinterpret_cast<sockaddr*>(&addr), &len);
        fPort = ntohs(addr.sin_port);
    }
    ~TestListener() { Close(); }
    void Close() {
        if (fFd >= 0) close(fFd);
        fFd = -1;
    }
    int Port() const { return fPort; }
    // The next connection, or -1 after the time limit.
    int Accept(int timeoutMs = 2000) {
        pollfd p{fFd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return -1;
        return accept4(fFd, nullptr, nullptr, SOCK_CLOEXEC);
    }

private:
    int fFd = -1;
    int fPort = 0;
};

// Calls ReceiveMessage until a message arrives or the time runs out (-1).
inline int32_t ReceiveWithin(TDebugLink& link, std::string& payload, int timeoutMs = 2000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int32_t code = link.ReceiveMessage(payload);
        if (code != -1 || std::chrono::steady_clock::now() >= deadline) return code;
        link.WaitForData(10);
    }
}

// Serves files over the link as the developer tool does: "OPEN", "READ",
// "EXIS" and "CLOS". Runs on its own thread; records every request.
class DebuggerStandIn {
public:
    struct Options {
        bool sendWholeFile = false;       // the OPEN reply carries the bytes
        bool noiseBeforeReplies = false;  // an unrelated message before each reply
        bool splitReplies = false;        // replies written in small pieces
    };

    DebuggerStandIn() {
        fThread = std::thread([this] { Serve(); });
    }
    ~DebuggerStandIn() {
        fStop = true;
        fThread.join();
    }

    int Port() const { return fListener.Port(); }
    void SetOptions(Options o) {
        std::lock_guard<std::mutex> g(fLock);
        fOptions = o;
    }
    void AddFile(const std::string& path, const std::string& bytes) {
        std::lock_guard<std::mutex> g(fLock);
        fFiles[path] = bytes;
    }
    // The raw reply to send for an OPEN of path, or none at all (mute).
    void SetOpenReply(const std::string& path, const std::string& reply) {
        std::lock_guard<std::mutex> g(fLock);
        fOpenReplies[path] = reply;
    }
    // Replies to requests about path only after a delay.
    void SetDelay(const std::string& path, int milliseconds) {
        std::lock_guard<std::mutex> g(fLock);
        fDelays[path] = milliseconds;
    }
    void SetMute(const std::string& path) {
        std::lock_guard<std::mutex> g(fLock);
        fMute.insert(path);
    }
    std::vector<ToolMessage> Requests() {
        std::lock_guard<std::mutex> g(fLock);
        return fRequests;
    }
    size_t CountOf(const std::string& code) {
        std::lock_guard<std::mutex> g(fLock);
        size_t n = 0;
        for (const auto& m : fRequests) n += m.code == code;
        return n;
    }
    // Waits until a request with code has come (CLOS is not answered).
    bool WaitFor(const std::string& code, size_t count = 1, int timeoutMs = 2000) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            if (CountOf(code) >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

private:
    // "%d;%s;" of a path: its byte length, then the bytes.
    static std::string PathOf(const std::string& payload) {
        size_t semi = payload.find(';');
        if (semi == std::string::npos) return {};
        size_t n = std::stoul(payload.substr(0, semi));
        return payload.substr(semi + 1, n);
    }

    void Reply(int fd, const char* code, const std::string& payload) {
        Options o;
        {
            std::lock_guard<std::mutex> g(fLock);
            o = fOptions;
        }
        if (o.noiseBeforeReplies) SendAll(fd, Frame("LSET", "script.lua;12;"));
        std::string frame = Frame(code, payload);
        if (!o.splitReplies) {
            SendAll(fd, frame);
            return;
        }
        // Inside the head, at its end, and inside the payload.
        size_t cuts[] = {0, 3, 8, 8 + (frame.size() - 8) / 2, frame.size()};
        for (int i = 0; i < 4; ++i) {
            if (cuts[i + 1] <= cuts[i]) continue;
            SendAll(fd, frame.substr(cuts[i], cuts[i + 1] - cuts[i]));
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    void Handle(int fd, const ToolMessage& m) {
        std::unique_lock<std::mutex> g(fLock);
        fRequests.push_back(m);
        if (m.code == "OPEN") {
            std::string path = PathOf(m.payload);
            if (fMute.count(path)) return;
            int delay = fDelays.count(path) ? fDelays[path] : 0;
            std::string reply;
            if (auto r = fOpenReplies.find(path); r != fOpenReplies.end()) {
                reply = r->second;
            } else if (auto f = fFiles.find(path); f != fFiles.end()) {
                int handle = fNextHandle++;
                fHandles[handle] = path;
                reply = std::to_string(handle) + ";" + std::to_string(f->second.size()) + ";";
                if (fOptions.sendWholeFile) reply += f->second;
            }
            g.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
            Reply(fd, "OPEN", reply);
        } else if (m.code == "READ") {
            int handle = 0;
            long pos = 0, count = 0;
            sscanf(m.payload.c_str(), "%d;%ld;%ld;", &handle, &pos, &count);
            std::string bytes;
            if (auto h = fHandles.find(handle); h != fHandles.end()) {
                const std::string& content = fFiles[h->second];
                if (pos >= 0 && size_t(pos) < content.size()) bytes = content.substr(size_t(pos), size_t(count));
            }
            g.unlock();
            Reply(fd, "READ", bytes);
        } else if (m.code == "INIT") {
            // The player waits for the tool's start before its game starts.
            g.unlock();
            Reply(fd, "STRT", "");
        } else if (m.code == "EXIS") {
            std::string path = PathOf(m.payload);
            if (fMute.count(path)) return;
            bool exists = fFiles.count(path) > 0;
            g.unlock();
            Reply(fd, "EXIS", exists ? "1" : "");
        }
    }

    void Serve() {
        while (!fStop) {
            int fd = fListener.Accept(50);
            if (fd < 0) continue;
            while (!fStop) {
                pollfd p{fd, POLLIN, 0};
                int ready = poll(&p, 1, 50);
                if (ready <= 0) continue;
                ToolMessage m = ReadFrame(fd);
                if (m.code.empty()) break;  // the player went away
                Handle(fd, m);
            }
            close(fd);
        }
    }

    TestListener fListener;
    std::mutex fLock;
    Options fOptions;
    std::map<std::string, std::string> fFiles;
    std::map<std::string, std::string> fOpenReplies;
    std::set<std::string> fMute;
    std::map<std::string, int> fDelays;
    std::map<int, std::string> fHandles;
    int fNextHandle = 1;
    std::vector<ToolMessage> fRequests;
    std::atomic<bool> fStop{false};
    std::thread fThread;
};

/*
 * Carries framed messages and log lines between the player and a tool over one TCP connection.
 * Outgoing frames are appended to a backlog under fSendMutex and written as far as the socket
 * takes them, so a slow reader does not hold up the sender. Incoming bytes gather in
 * fReceiveBuffer until a whole message can be cut off; that buffer and fHeld have no lock and
 * belong to the receiving thread. A connection lost while receiving is opened again to the same
 * host and port, and if that fails the lost-link handler runs or the process ends.
 */
#include "base/DebugLink.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Hash.h"
#include "base/Log.h"
#include "base/SystemError.h"
#include "base/Utf8.h"

namespace {

std::atomic<TDebugLink::LostLinkHandler> gLostLinkHandler{nullptr};
// Handed to poll as it stands: 0 does not wait at all, a negative value waits without limit.
std::atomic<int> gConnectTimeoutMs{5000};
void ExitAtOnce() {
    // _Exit runs no exit handlers and need not flush open streams, so buffered output has to be
    // written first.
    std::fflush(nullptr);
    std::_Exit(0);
}

void ForwardLogLine(const char* code4, const char* utf8, size_t length) {
    TDebugLink::Get().SendRaw(int32_t(ReadU32BE(code4)), utf8, length);
}

// A message refused because the tool has stopped reading is told apart from
// a failed write.
std::string SendErrorText(int error) {
    // FlushBacklog keeps a full socket buffer to itself, so this code reaches here only from
    // SendFrame's backlog limit.
    if (error == EWOULDBLOCK) return "Debug link: the tool takes nothing the player sends; a message was dropped";
    return SystemErrorText(error);
}

void LogSocketError(int level, const std::string& text) {
    // The text goes in as an argument, so a '%' inside it is not read as a format.
    if (LogLevel >= level) LogMessage(level, L"%s", UTF8ToWide(text.c_str()).c_str());
}

}  // namespace

TDebugLink::TDebugLink() = default;

TDebugLink::~TDebugLink() {
    int fd = fSocket.exchange(-1);
    if (fd >= 0) close(fd);
}

TDebugLink& TDebugLink::Get() {
    // Never destroyed: threads may still log while static objects go away.
    static TDebugLink* link = [] {
        auto* created = new TDebugLink;
        SetLogLinkSender(&ForwardLogLine);
        return created;
    }();
    return *link;
}

void TDebugLink::SetLostLinkHandler(LostLinkHandler handler) { gLostLinkHandler.store(handler); }
void TDebugLink::SetConnectTimeout(int milliseconds) { gConnectTimeoutMs.store(milliseconds); }
bool TDebugLink::IsConnected() const { return fSocket.load() >= 0; }

// Puts the new socket in place only once it is connected; on failure error is filled and the old
// socket stays, for the caller to deal with. The timeout bounds the wait for the connection, not
// the name lookup before it.
bool TDebugLink::OpenConnection(std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    std::string service = std::to_string(fPort);
    int rc = getaddrinfo(fHost.c_str(), service.c_str(), &hints, &found);
    if (rc != 0 || !found) {
        error = rc == EAI_SYSTEM ? SystemErrorText(errno) : gai_strerror(rc);
        return false;
    }
    // Non-blocking from the start, so connect returns EINPROGRESS and the poll below can limit the
    // wait.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = SystemErrorText(errno);
        freeaddrinfo(found);
        return false;
    }
    rc = connect(fd, found->ai_addr, found->ai_addrlen);
    freeaddrinfo(found);
    if (rc != 0 && errno != EINPROGRESS) {
        error = SystemErrorText(errno);
        close(fd);
        return false;
    }
    if (rc != 0) {
        pollfd p{fd, POLLOUT, 0};
        int waited;
        do {
            waited = poll(&p, 1, gConnectTimeoutMs.load());
        } while (waited < 0 && errno == EINTR);
        // A writable socket only says that the attempt is over; SO_ERROR tells whether it
        // succeeded.
        int soError = 0;
        socklen_t len = sizeof soError;
        if (waited == 0) {
            soError = ETIMEDOUT;
        } else if (waited < 0) {
            soError = errno;
        } else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) != 0) {
            soError = errno;
        }
        if (soError != 0) {
            error = SystemErrorText(soError);
            close(fd);
            return false;
        }
    }
    // Requests and replies are small and answered one by one: send at once.
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

    int old;
    {
        // Senders use the descriptor only under this mutex, so no frame is split between two
        // connections, and after the swap none of them still writes to the old one.
        TMutexLocker lock(fSendMutex);
        old = fSocket.exchange(fd);
        ++fSerial;
        // What waited belonged to the old stream, perhaps sent in part.
        fBacklog.clear();
        fBacklogStart = 0;
    }
    if (old >= 0) close(old);
    return true;
}

bool TDebugLink::Connect(const std::string& host, int port) {
    std::string error;
    if (ConnectQuietly(host, port, error)) return true;
    LogSocketError(2, error);
    return false;
}

bool TDebugLink::ConnectQuietly(const std::string& host, int port, std::string& error) {
    // Log lines go to the tool from now on.
    if (this == &Get()) SetLogLinkSender(&ForwardLogLine);
    fHost = host;
    fPort = port;
    if (OpenConnection(error)) return true;
    // A failed attempt leaves any earlier socket open, which would still lead to the former host
    // while fHost and fPort name the new one.
    Disconnect();
    return false;
}

void TDebugLink::Disconnect() {
    int old;
    {
        TMutexLocker lock(fSendMutex);
        old = fSocket.exchange(-1);
        fBacklog.clear();
        fBacklogStart = 0;
    }
    if (old >= 0) close(old);
    fReceiveBuffer.clear();
    fHeld.clear();
}

// The caller holds fSendMutex. True means no write failed, not that all is sent: what the socket
// does not take now stays for a later call. On false the backlog is gone, as its rest cannot
// follow on a broken stream.
bool TDebugLink::FlushBacklog(int fd, int& error) {
    while (fBacklogStart < fBacklog.size()) {
        const size_t left = fBacklog.size() - fBacklogStart;
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error instead of a
        // signal that would end the process.
        const ssize_t sent = send(fd, fBacklog.data() + fBacklogStart, left < kPieceSize ? left : kPieceSize,
                                  MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            fBacklogStart += size_t(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        error = sent < 0 ? errno : EPIPE;
        fBacklog.clear();
        fBacklogStart = 0;
        return false;
    }
    if (fBacklogStart == fBacklog.size()) {
        fBacklog.clear();
        fBacklogStart = 0;
    } else if (fBacklogStart > kPieceSize && fBacklogStart > fBacklog.size() / 2) {
        // The sent front is cut off only when it is more than half, so fewer bytes are moved than
        // have been sent: with 60000 of 100000 sent, and kPieceSize below that, 40000 move.
        fBacklog.erase(0, fBacklogStart);
        fBacklogStart = 0;
    }
    return true;
}

bool TDebugLink::SendFrame(int32_t code, const void* bytes, size_t count, bool droppable, int& error) {
    TMutexLocker lock(fSendMutex);
    int fd = fSocket.load();
    if (fd < 0) return true;  // not connected: nothing to send, nothing failed
    if (!FlushBacklog(fd, error)) return false;
    const size_t waiting = fBacklog.size() - fBacklogStart;
    // The limit counts only when something already waits, so a single frame larger than the limit
    // still goes out on an empty backlog. Log lines have a limit of their own and are dropped with
    // success reported.
    if (waiting > 0 && waiting + 8 + count > (droppable ? kMaxLogBacklog : kMaxBacklog)) {
        if (droppable) {
            ++fDroppedLines;
            return true;
        }
        error = EWOULDBLOCK;
        return false;
    }
    uint32_t c = uint32_t(code);
    uint32_t length = uint32_t(count);
    // The code goes out high byte first, so its letters keep their order, but the length low byte
    // first: 300 bytes are announced as 2C 01 00 00.
    const char head[8] = {char(c >> 24), char(c >> 16),     char(c >> 8),       char(c),
                          char(length),  char(length >> 8), char(length >> 16), char(length >> 24)};
    // Header and payload join the backlog before anything is written, so a partial write keeps the
    // frame whole and in order.
    fBacklog.append(head, sizeof head);
    if (count > 0) fBacklog.append(static_cast<const char*>(bytes), count);
    return FlushBacklog(fd, error);
}

void TDebugLink::SendCode(int32_t code) {
    if (!IsConnected()) return;
    int error = 0;
    // Logged after SendFrame has released the mutex, as the log line may itself come back through
    // SendRaw and take it.
    if (!SendFrame(code, nullptr, 0, false, error)) LogSocketError(0, SendErrorText(error));
}

void TDebugLink::SendRaw(int32_t code, const void* bytes, size_t count) {
    if (!IsConnected()) return;
    int error = 0;
    // The error is not logged: log lines come this way, and reporting one would send another.
    SendFrame(code, bytes, count, true, error);
}

void TDebugLink::SendMessage(int32_t code, std::string payload) {
    if (!IsConnected()) return;
    int error = 0;
    bool ok = SendFrame(code, payload.data(), payload.size(), false, error);
    std::string().swap(payload);
    if (!ok) LogSocketError(0, SendErrorText(error));
}

void TDebugLink::FillReceiveBuffer() {
    int fd = fSocket.load();
    if (fd < 0) return;
    {
        // What waits to be sent goes on its way while the tool is read; a
        // failed write shows as a failed receive below.
        TMutexLocker lock(fSendMutex);
        int error = 0;
        // The socket may have been replaced before the lock was taken, and the backlog belongs to
        // the current one.
        if (fSocket.load() == fd) FlushBacklog(fd, error);
    }
    char piece[kPieceSize];
    ssize_t got;
    do {
        got = recv(fd, piece, sizeof piece, MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    if (got > 0) {
        fReceiveBuffer.append(piece, size_t(got));
        return;
    }
    // Nothing has arrived yet, which is no loss of the connection; a result of 0 means the tool
    // closed it.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;

    // The tool went away: reconnect to the same place and carry on without a
    // new handshake.
    std::string receiveError = got == 0 ? "closed" : SystemErrorText(errno);
    Reconnect(receiveError);
}

void TDebugLink::Reconnect(const std::string& receiveError) {
    // The whole messages received stay; a message cut off by the lost
    // connection never gets its end, and the new connection's bytes would be
    // read as its payload.
    fReceiveBuffer.resize(WholeMessageBytes());
    std::string connectError;
    if (OpenConnection(connectError)) return;
    LogSocketError(2, receiveError);
    LostLinkHandler handler = gLostLinkHandler.load();
    if (handler) {
        // Disconnecting first lets the handler find the link closed and free to connect again; it
        // also discards whole messages not yet delivered.
        Disconnect();
        handler();
        return;
    }
    ExitAtOnce();
}

// Held messages come first, oldest first, without touching the socket.
int32_t TDebugLink::ReceiveMessage(std::string& payload) {
    if (!fHeld.empty()) {
        int32_t code = fHeld.front().first;
        payload.swap(fHeld.front().second);
        fHeld.pop_front();
        return code;
    }
    return ReceiveNewMessage(payload);
}

// Code that waits for one message while holding others has to read with ReceiveNewMessage, since
// ReceiveMessage would hand the held ones straight back.
void TDebugLink::HoldMessage(int32_t code, std::string payload) { fHeld.emplace_back(code, std::move(payload)); }

namespace {

// Every code is four ASCII letters; any other header is not the start of a
// message, and what follows it cannot be told apart from noise.
bool IsMessageCode(const unsigned char* b) {
    for (int i = 0; i < 4; ++i)
        if (!((b[i] >= 'A' && b[i] <= 'Z') || (b[i] >= 'a' && b[i] <= 'z'))) return false;
    return true;
}

uint32_t PayloadLength(const unsigned char* b) {
    return uint32_t(b[4]) | uint32_t(b[5]) << 8 | uint32_t(b[6]) << 16 | uint32_t(b[7]) << 24;
}

}  // namespace

// Counts the bytes of the complete messages at the front. With 30 bytes buffered, a first payload
// of 4 ends at 12 and a second of 20 would end at 40, so the answer is 12.
size_t TDebugLink::WholeMessageBytes() const {
    const auto* b = reinterpret_cast<const unsigned char*>(fReceiveBuffer.data());
    size_t at = 0;
    while (fReceiveBuffer.size() - at >= 8 && IsMessageCode(b + at) && PayloadLength(b + at) <= kMaxPayload) {
        // Added in 64 bits so that the sum cannot wrap where size_t has 32.
        const uint64_t end = uint64_t(at) + 8 + PayloadLength(b + at);
        if (end > fReceiveBuffer.size()) break;
        at = size_t(end);
    }
    return at;
}

int32_t TDebugLink::ReceiveNewMessage(std::string& payload) {
    FillReceiveBuffer();
    // -1 means no whole message yet. It cannot be mistaken for a received code, whose four ASCII
    // letters make it at least 0x41414141.
    if (fReceiveBuffer.size() < 8) return -1;
    const auto* b = reinterpret_cast<const unsigned char*>(fReceiveBuffer.data());
    uint32_t length = PayloadLength(b);
    if (length > kMaxPayload || !IsMessageCode(b)) {
        // Nothing after a malformed header can be framed again on this
        // connection: it goes with its bytes, and a new one starts clean.
        if (LogLevel >= 0)
            LogMessage(0, L"Debug link: the tool sent a malformed message header (%u bytes announced); reconnecting",
                       length);
        fReceiveBuffer.clear();
        Reconnect("malformed message header");
        return -1;
    }
    // An incomplete message stays in the buffer, and later calls add to it.
    if (uint64_t(fReceiveBuffer.size()) < 8 + uint64_t(length)) return -1;
    int32_t code = int32_t(ReadU32BE(b));
    payload.assign(fReceiveBuffer, 8, length);
    fReceiveBuffer.erase(0, 8 + size_t(length));
    return code;
}

// Watches only the socket: messages already buffered or held do not shorten the wait, and without
// a connection it returns at once.
void TDebugLink::WaitForData(int milliseconds) {
    int fd = fSocket.load();
    if (fd < 0) return;
    pollfd p{fd, POLLIN, 0};
    poll(&p, 1, milliseconds);
}

size_t TDebugLink::GetBacklog() {
    TMutexLocker lock(fSendMutex);
    return fBacklog.size() - fBacklogStart;
}

// False only when time runs out with bytes still waiting; a missing connection or a failed write
// gives true, as nothing is left to send. Even with 0 milliseconds one flush is tried.
bool TDebugLink::Drain(int milliseconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        int fd = -1;
        {
            TMutexLocker lock(fSendMutex);
            fd = fSocket.load();
            int error = 0;
            if (fd < 0 || !FlushBacklog(fd, error)) return true;
            if (fBacklogStart == fBacklog.size()) return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        // Not under the send mutex: other threads go on sending meanwhile.
        pollfd p{fd, POLLOUT, 0};
        // Short waits make the loop look at the socket and backlog afresh: 37 ms left waits at
        // most 10, 4 ms left at most 4.
        poll(&p, 1, int(left < 10 ? left : 10));
    }
}

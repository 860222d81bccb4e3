#pragma once
// The TCP link to the external developer tool. The player is always the
// client. Every message, in both directions, is a four-letter ASCII code, an
// unsigned 32-bit little-endian payload length and the payload bytes.
//
// Codes are handled as 32-bit integers whose most significant byte is the
// first letter ("LSET" is 0x4C534554); -1 means "no message".
//
// Locks, in this order for every thread: LinkExchangeMutex (held by whoever
// receives, or sends a request and waits for its reply), then the log's
// mutex, then the link's send mutex. All are recursive. Nothing is logged
// while the send mutex is held.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "base/Thread.h"

// Builds a code from its four letters: DebugLinkCode("OPEN").
constexpr int32_t DebugLinkCode(const char (&letters)[5]) {
    return int32_t((uint32_t(uint8_t(letters[0])) << 24) | (uint32_t(uint8_t(letters[1])) << 16) |
                   (uint32_t(uint8_t(letters[2])) << 8) | uint32_t(uint8_t(letters[3])));
}

class TDebugLink {
public:
    // Payloads announced larger than this drop the connection: nothing the
    // tool legitimately sends comes near it, and the receive buffer would
    // otherwise grow without bound.
    static constexpr uint32_t kMaxPayload = 256u << 20;
    // Largest piece handed to one socket call, in both directions.
    static constexpr size_t kPieceSize = 8192;
    // Sending never waits for the tool: what the system does not take at
    // once waits, in whole messages, for the next send or receive. Log lines
    // beyond this much waiting are dropped, so that a tool that stops reading
    // loses lines, not the game; any other message is dropped (and reported)
    // only beyond the larger bound.
    static constexpr size_t kMaxLogBacklog = 1u << 20;
    static constexpr size_t kMaxBacklog = 64u << 20;

    TDebugLink();
    ~TDebugLink();
    TDebugLink(const TDebugLink&) = delete;
    TDebugLink& operator=(const TDebugLink&) = delete;

    // The one process-wide link.
    static TDebugLink& Get();

    // Remembers host and port and opens a new connection (IPv4, name or
    // dotted address). The connect gives up after the connect timeout.
    bool Connect(const std::string& host, int port);
    // The same without logging a failure; its text goes to error. For a
    // caller that retries and reports only the first failure.
    bool ConnectQuietly(const std::string& host, int port, std::string& error);
    bool IsConnected() const;

    void SendCode(int32_t code);
    // Failures are never reported: the log forwards its lines through here.
    void SendRaw(int32_t code, const void* bytes, size_t count);
    void SendMessage(int32_t code, std::string payload);

    // One whole message: a held one first, else one from the receive
    // buffer: its code, its payload in payload (emptied for a zero-length
    // payload); -1 and payload unchanged when no whole message is there.
    // Never waits.
    int32_t ReceiveMessage(std::string& payload);
    // The same from the receive buffer alone, for a caller that waits for
    // the reply to its own request and holds whatever else arrives.
    int32_t ReceiveNewMessage(std::string& payload);
    // Keeps a message for the next ReceiveMessage: a command that arrives
    // while a file request waits for its reply (an exit, a breakpoint) is
    // the debugger's, not the file layer's, to handle.
    void HoldMessage(int32_t code, std::string payload);
    // One non-waiting read into the receive buffer. A lost connection is
    // replaced by a new one to the same host and port; when that fails the
    // lost-link handler runs (by default: end the program with exit code 0).
    void FillReceiveBuffer();
    // Waits up to milliseconds for bytes to arrive (or the peer to close).
    // Lets a caller that waits for a reply sleep instead of spinning.
    void WaitForData(int milliseconds);
    // Hands what waits to be sent to the system, for at most milliseconds;
    // true when nothing waits any more.
    bool Drain(int milliseconds);
    // Bytes waiting to be sent, and the log lines dropped since the link was
    // made because too many waited.
    size_t GetBacklog();
    uint64_t GetDroppedLines() const { return fDroppedLines.load(); }

    // Closes the connection; the link is then not connected. Used by the
    // receive-size guard, tests and a clean shutdown.
    void Disconnect();

    // Called when a lost connection cannot be replaced. The default ends the
    // program at once with exit code 0, as the tool expects of its player.
    using LostLinkHandler = void (*)();
    static void SetLostLinkHandler(LostLinkHandler handler);

    static void SetConnectTimeout(int milliseconds);

    // Grows with every new connection, so that users can tell that state
    // kept about the old one (replies still owed) no longer applies.
    uint64_t GetConnectionSerial() const { return fSerial.load(); }

    const std::string& GetHost() const { return fHost; }
    int GetPort() const { return fPort; }

private:
    // Hands the backlog to the system in pieces, as far as it takes them
    // without waiting; false (errno in error, the backlog gone with the
    // connection's stream) when a write fails. Send mutex held.
    bool FlushBacklog(int fd, int& error);
    // A log line (droppable) is dropped when too much waits; any other
    // message only beyond kMaxBacklog, which fails with EWOULDBLOCK.
    bool SendFrame(int32_t code, const void* bytes, size_t count, bool droppable, int& error);
    // Connect without logging; the error text for a failure in error.
    bool OpenConnection(std::string& error);
    // A new connection to the same place after the last one was lost or
    // broke its framing; when none can be made, the lost-link handler runs.
    void Reconnect(const std::string& receiveError);
    // The length of the receive buffer's leading run of whole messages.
    size_t WholeMessageBytes() const;

    std::string fReceiveBuffer;
    std::deque<std::pair<int32_t, std::string>> fHeld;
    TMutex fSendMutex;
    // Whole messages not yet sent from fBacklogStart on; the first of them
    // may be sent in part. Guarded by the send mutex.
    std::string fBacklog;
    size_t fBacklogStart = 0;
    std::atomic<uint64_t> fDroppedLines{0};
    std::atomic<int> fSocket{-1};
    std::atomic<uint64_t> fSerial{0};
    std::string fHost;
    int fPort = 0;
};

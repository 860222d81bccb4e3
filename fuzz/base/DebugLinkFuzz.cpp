// Fuzz target for what the developer tool sends over the debug link: a
// stand-in tool on loopback writes the input (after its first byte) into the
// connection. With an even first byte the link just takes it apart into
// messages; with an odd one the bytes are the tool's replies to network-file
// requests (EXIS, OPEN, READ), which must be checked, never trusted.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/BaseFile.h"
#include "base/DebugLink.h"
#include "base/Log.h"
#include "base/DebugLinkTestSupport.h"

namespace {

TestListener* gTool = nullptr;

// A whole exchange that gets no reply waits this long: short, so that inputs
// whose replies are cut off still run quickly.
constexpr int kReplyTimeoutMs = 10;

void TakeMessages(TDebugLink& link, size_t bytes) {
    std::string payload;
    for (size_t i = 0; i <= bytes / TDebugLink::kPieceSize + 2; ++i) {
        link.FillReceiveBuffer();
        while (link.ReceiveMessage(payload) != -1) {
        }
    }
}

void ReadNetworkFile(uint64_t run) {
    // New names each run: answers to EXIS are cached by path.
    const std::string name = "fuzz" + std::to_string(run) + ".dat";
    const std::wstring wideName(name.begin(), name.end());
    (void)FileExists(wideName);
    const std::string whole = ReadFileToString(name.c_str());
    if (int64_t(whole.size()) > kMaxNetworkFileLength) __builtin_trap();
    TBaseFile file;
    if (file.Open(wideName, 1)) {
        char buffer[64];
        (void)file.Read(buffer, sizeof buffer);
        file.Seek(3, 2);
        (void)file.Read(buffer, sizeof buffer);
        const int64_t length = file.Length();
        if (length < -1 || length > kMaxNetworkFileLength) __builtin_trap();
        file.Close();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogLevel(-1);
    gTool = new TestListener();
    // A dropped link must not end the fuzzer the way it ends the player.
    TDebugLink::SetLostLinkHandler([] {});
    TDebugLink::SetConnectTimeout(500);
    SetNetworkFileTimeout(kReplyTimeoutMs);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static uint64_t run = 0;
    ++run;
    TDebugLink& link = TDebugLink::Get();
    if (!link.Connect("127.0.0.1", gTool->Port())) std::abort();
    const int tool = gTool->Accept(1000);
    if (tool < 0) std::abort();
    // Loopback takes a fuzzer-sized input at once, so it is all there before
    // the link reads.
    SendAll(tool, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    if (data[0] % 2 == 0) {
        TakeMessages(link, size);
    } else {
        SetNetworkFilesEnabled(true);
        ReadNetworkFile(run);
        SetNetworkFilesEnabled(false);
    }
    link.Disconnect();
    close(tool);
    // Connections the link opened again after a drop.
    for (int extra; (extra = gTool->Accept(0)) >= 0;) close(extra);
    return 0;
}

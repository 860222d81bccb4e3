// The Network natives in the process: each starts the engine's download
// with the script's address and target, and the script's closure gets the
// end of it (the bytes, for memory) once. The downloads themselves are the
// Lua bridge's (tests/lua: DownloadsTest, LuaCurlTest against a local web
// server); here a stand-in takes them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/control/ScriptDownloads.h"
#include "orvek/runtime/RuntimeTestSupport.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/FrontEndSupport.h"

namespace {

using NetworkNatives = orvektest::GeneratedRuntime;

struct TStarted {
    std::string url;
    std::wstring file;
    std::function<void()> fileDone;
    std::function<void(const std::string&)> memoryDone;
};

class TDownloadStandIn {
public:
    TDownloadStandIn() {
        ScriptDownloads().toFile = [this](const std::string& url, const std::wstring& file, std::function<void()> d) {
            started.push_back({url, file, std::move(d), nullptr});
            return true;
        };
        ScriptDownloads().toMemory = [this](const std::string& url, std::function<void(const std::string&)> d) {
            started.push_back({url, L"", nullptr, std::move(d)});
            return true;
        };
    }
    ~TDownloadStandIn() { ScriptDownloads() = TScriptDownloads{}; }
    std::vector<TStarted> started;
};

void RunStatic(void (*entry)()) {
    orvekrt::TrapCall(
        [](void* fn) -> uint64_t {
            reinterpret_cast<void (*)()>(fn)();
            return 0;
        },
        reinterpret_cast<void*>(entry));
}

TEST_F(NetworkNatives, DownloadsStartWithTheScriptsAddressAndCallItsClosureBack) {
    ASSERT_TRUE(Compile(R"(
class Fetch {
    static string got;
    static int files;
    static void Take(string data) { got = got + "[" + data + "]"; }
    static void Saved() { files++; }
    static void Start() {
        Network.DownloadMemory("https://127.0.0.1/news.txt", (string data) => Take(data));
        Network.DownloadFile("http://127.0.0.1/save.bin", "saves/save.bin", () => Saved());
    }
    static string Got() { return got; }
    static int Files() { return files; }
})"));
    auto start = Entry<void (*)()>("Fetch", "Start");
    auto got = Entry<void (*)(OrvekString*)>("Fetch", "Got");
    auto files = Entry<int (*)()>("Fetch", "Files");
    ASSERT_TRUE(start && got && files);
    TDownloadStandIn downloads;
    RunStatic(start);
    ASSERT_EQ(downloads.started.size(), 2u);
    EXPECT_EQ(downloads.started[0].url, "https://127.0.0.1/news.txt");
    EXPECT_EQ(downloads.started[1].url, "http://127.0.0.1/save.bin");
    EXPECT_EQ(downloads.started[1].file, L"saves/save.bin");
    // Bytes of any value, a zero among them, reach the closure whole.
    downloads.started[0].memoryDone(std::string("a\0b\xff", 4));
    downloads.started[1].fileDone();
    OrvekString text{};
    got(&text);
    const std::string received(text.text ? text.text : "", text.length);
    OrvekStringCleanUp(&text);
    EXPECT_EQ(received, std::string("[a\0b\xff]", 6));
    EXPECT_EQ(files(), 1);
}

}  // namespace

// The Network natives over the engine's real downloads (the Lua bridge's,
// installed as the game installs them, polled by the game tick's hook)
// against a web server on loopback: the script's closures get a body byte
// for byte and a file written whole, and a missing page as a failure, not
// the server's error page as if it were the content.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

#include "base/FileTestSupport.h"
#include "game/control/GameControl.h"
#include "game/control/ScriptDownloads.h"
#include "lua/Downloads.h"
#include "lua/WebServerSupport.h"
#include "orvek/runtime/RuntimeTestSupport.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/FrontEndSupport.h"

namespace {

using NetworkDownloads = orvektest::GeneratedRuntime;

std::string Read(void (*entry)(OrvekString*)) {
    OrvekString text{};
    entry(&text);
    const std::string bytes(text.text ? text.text : "", text.length);
    OrvekStringCleanUp(&text);
    return bytes;
}

struct TStartArguments {
    OrvekString* base;
    OrvekString* file;
    void (*start)(OrvekString*, OrvekString*);
};

TEST_F(NetworkDownloads, AScriptGetsTheServersBytesAndAMissingPageAsAFailure) {
    ASSERT_TRUE(Compile(R"(
class Fetch {
    static string body;
    static string missing;
    static int calls;
    static int files;
    static void Start(string base, string file) {
        Network.DownloadMemory(base + "/bytes.bin", (string data) => Body(data));
        Network.DownloadMemory(base + "/missing.bin", (string data) => Missing(data));
        Network.DownloadFile(base + "/bytes.bin", file, () => Saved());
    }
    static void Body(string data) { body = data; calls++; }
    static void Missing(string data) { missing = data; calls++; }
    static void Saved() { files++; }
    static string GotBody() { return body; }
    static string GotMissing() { return missing; }
    static int Calls() { return calls; }
    static int Files() { return files; }
})"));
    auto start = Entry<void (*)(OrvekString*, OrvekString*)>("Fetch", "Start");
    auto body = Entry<void (*)(OrvekString*)>("Fetch", "GotBody");
    auto missing = Entry<void (*)(OrvekString*)>("Fetch", "GotMissing");
    auto calls = Entry<int (*)()>("Fetch", "Calls");
    auto files = Entry<int (*)()>("Fetch", "Files");
    ASSERT_TRUE(start && body && missing && calls && files);

    ScopedTempDir dir;
    mkdir(dir.OS("site").c_str(), 0755);
    std::string bytes = std::string("head\0mid\xff", 9);
    for (int i = 0; i < 256; ++i) bytes += char(i);
    WriteBytes(dir.OS("site/bytes.bin"), bytes);
    TWebServer server(dir.OS("site"), dir.OS("port"));
    ASSERT_GT(server.Port(), 0);

    TGameControl control;
    InstallDownloads(control);
    const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
    const std::string target = dir.OS("copy.bin");
    OrvekString baseText{}, fileText{};
    OrvekStringSet(&baseText, base.data(), base.size());
    OrvekStringSet(&fileText, target.data(), target.size());
    TStartArguments arguments{&baseText, &fileText, start};
    orvekrt::TrapCall(
        [](void* data) -> uint64_t {
            auto* a = static_cast<TStartArguments*>(data);
            a->start(a->base, a->file);
            return 0;
        },
        &arguments);
    OrvekStringCleanUp(&baseText);
    OrvekStringCleanUp(&fileText);
    EXPECT_EQ(Downloads().RunningCount(), 3u);
    // The game tick polls; the transfers end within a generous deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Downloads().RunningCount() > 0 && std::chrono::steady_clock::now() < deadline) {
        control.Hooks().pollDownloads(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (int i = 0; i < 5; ++i) control.Hooks().pollDownloads(0);
    ScriptDownloads() = TScriptDownloads{};

    EXPECT_EQ(Downloads().RunningCount(), 0u);
    EXPECT_EQ(calls(), 2);
    EXPECT_EQ(files(), 1);
    EXPECT_EQ(Read(body), bytes);
    EXPECT_EQ(ReadBytes(target), bytes);
    EXPECT_EQ(Read(missing), "");
}

}  // namespace

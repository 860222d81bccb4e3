// Network-file mode end to end: the file layer talks to a debugger stand-in on
// 127.0.0.1 through the process-wide debug link.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <thread>

#include "DebugLinkTestSupport.h"
#include "FileTestSupport.h"
#include "base/QuitRequest.h"
#include "base/BaseFile.h"
#include "base/File.h"
#include "base/Log.h"
#include "base/Thread.h"

namespace {

class NetworkFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Connect first: with network files enabled, relative paths are asked for over this link.
        ASSERT_TRUE(TDebugLink::Get().Connect("127.0.0.1", tool.Port()));
        SetNetworkFilesEnabled(true);
    }
    void TearDown() override {
        SetNetworkFilesEnabled(false);
        // Some tests shorten the wait to 150 or 200 ms. Without this line the short limit would
        // stay in force for whatever test runs next.
        SetNetworkFileTimeout(30000);
        TDebugLink::Get().Disconnect();
    }
    // Paths are unique per test: the existence cache lives for the process.
    std::string Unique(const std::string& name) {
        return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "\\" + name;
    }
    // Widens byte by byte, which is right for ASCII names only.
    static std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }

    DebuggerStandIn tool;
};

TEST_F(NetworkFiles, AWholeFileInTheOpenReplyIsReadFromMemory) {
    // The reply holds handle, length and content: handle 7, 5 bytes, "hello". The handle comes
    // back in the close message checked at the end.
    tool.SetOpenReply("data\\a.png", "7;5;hello");
    TBaseFile file;
    ASSERT_TRUE(file.Open(L"data\\a.png", 1));
    EXPECT_TRUE(file.IsRemote());
    EXPECT_EQ(file.Length(), 5);
    // From position 3 of 5 only two bytes are left, so the request for 10 is cut to 2 and returns
    // "lo".
    ASSERT_TRUE(file.Seek(3, 0));
    char buf[10];
    EXPECT_EQ(file.Read(buf, 10), 2u);
    EXPECT_EQ(std::string(buf, 2), "lo");
    EXPECT_TRUE(file.Eof());
    // With origin 2 a positive offset counts backwards: 5 - 1 = 4.
    ASSERT_TRUE(file.Seek(1, 2));  // back from the end
    EXPECT_EQ(file.Tell(), 4);
    EXPECT_EQ(file.Write("x", 1), 0u);  // remote files take no writes
    file.Close();
    // Waiting for the close message means the READ count below covers the file's whole life.
    ASSERT_TRUE(tool.WaitFor("CLOS"));
    EXPECT_EQ(tool.CountOf("READ"), 0u);
    auto requests = tool.Requests();
    // A request states the path's length before the path: "data\a.png" has 10 characters.
    EXPECT_EQ(requests[0].payload, "10;data\\a.png;");
    EXPECT_EQ(requests.back().payload, "7");
}

TEST_F(NetworkFiles, RangedReadsGoOverTheLink) {
    std::string content;
    for (int i = 0; i < 50000; ++i) content += char('a' + i % 26);
    tool.AddFile("scenes\\big.dat", content);
    tool.SetOptions({.splitReplies = true});

    TFile file;
    ASSERT_TRUE(file.OpenRead(L"scenes\\big.dat"));
    EXPECT_EQ(file.GetLength(), int64_t(content.size()));
    char head[4];
    ASSERT_EQ(file.Read(head, 4), 4u);
    EXPECT_EQ(std::string(head, 4), "abcd");
    TMemoryBuffer rest;
    // ReadAll starts at the current position, so after the 4-byte head it yields 49996 bytes.
    EXPECT_EQ(file.ReadAll(rest), content.size() - 4);
    EXPECT_TRUE(std::string(reinterpret_cast<char*>(rest.GetData()), rest.GetLength()) == content.substr(4));
    file.Close();
    EXPECT_TRUE(tool.WaitFor("CLOS"));
    // One READ for the head and at least one for the rest: here the content did not come with the
    // open reply.
    EXPECT_GE(tool.CountOf("READ"), 2u);

    // An entry of the served container reads its range over the link too.
    TFile entry;
    // The entry starts at offset 26, where the alphabet begins again, and is 3 bytes long. The
    // read of 8 must stop at its end, although the container goes on.
    ASSERT_TRUE(entry.OpenEntry(L"scenes\\big.dat", L"", 26, 3));
    char three[8];
    EXPECT_EQ(entry.Read(three, 8), 3u);
    EXPECT_EQ(std::string(three, 3), "abc");
}

TEST_F(NetworkFiles, TextFilesAndWholeReadsUseTheTool) {
    // A debugger command before each reply: it waits for the debugger's poll.
    tool.SetOptions({.noiseBeforeReplies = true});
    tool.AddFile("config\\lines.txt", "one\r\ntwo\n");
    TTextFile text;
    ASSERT_TRUE(text.Load(L"config\\lines.txt"));
    // Both line ends are stripped, and the final newline adds no empty third line.
    EXPECT_EQ(text.Lines(), (std::vector<std::wstring>{L"one", L"two"}));
    EXPECT_EQ(text.WriteLine(L"no"), 0u);
    EXPECT_EQ(ReadFileToString("config\\lines.txt"), "one\r\ntwo\n");
    EXPECT_EQ(ReadFileToString("config\\missing.txt"), "");

    // One command was sent ahead of each reply, so the commands held back must equal the requests
    // that were answered. CLOS is left out because it gets no reply.
    const size_t replies = tool.CountOf("OPEN") + tool.CountOf("READ") + tool.CountOf("EXIS");
    size_t held = 0;
    std::string payload;
    for (int32_t code; (code = TDebugLink::Get().ReceiveMessage(payload)) != -1; ++held) {
        EXPECT_EQ(code, DebugLinkCode("LSET"));
        EXPECT_EQ(payload, "script.lua;12;");
    }
    EXPECT_EQ(held, replies);
}

// The peer's announced length is only a promise: room is taken as bytes
// arrive, so announcing 2 GiB and sending nothing costs nothing.
TEST_F(NetworkFiles, AnAnnouncedLengthIsNotAllocatedBeforeTheBytesArrive) {
    // The peak only ever grows, so the difference shows even a large block that was freed again at
    // once.
    auto peakKiB = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss;
    };
    tool.SetOpenReply("huge\\a.bin", "7;2147483647;");
    tool.SetOpenReply("huge\\b.bin", "8;2147483647;");
    const long before = peakKiB();
    EXPECT_EQ(ReadFileToString("huge\\a.bin"), "");
    TFile file;
    // A length with no bytes after it is a valid open whose content is read later. Sending some
    // bytes but too few is an error, as "bad\short" shows below.
    ASSERT_TRUE(file.OpenRead(L"huge\\b.bin"));
    TMemoryBuffer all;
    EXPECT_EQ(file.ReadAll(all), 0u);
    EXPECT_LT(peakKiB() - before, 256 * 1024);
}

TEST_F(NetworkFiles, AbsolutePathsStayLocalAndEmptyPathsGoToTheTool) {
    ScopedTempDir tmp;
    WriteBytes(tmp.OS("local.bin"), "local");
    TBaseFile file;
    ASSERT_TRUE(file.Open(tmp.Engine("local.bin"), 1));
    EXPECT_FALSE(file.IsRemote());
    file.Close();
    EXPECT_FALSE(file.Open(L"", 1));  // the tool has no such file
    ASSERT_TRUE(tool.WaitFor("OPEN"));
    // One request in total proves that the absolute open above sent nothing.
    EXPECT_EQ(tool.Requests().size(), 1u);
    EXPECT_EQ(tool.Requests()[0].payload, "0;;");

    // With the switch off, relative paths are local files again.
    SetNetworkFilesEnabled(false);
    EXPECT_FALSE(file.Open(L"served\\only.bin", 1));
    EXPECT_EQ(tool.CountOf("OPEN"), 1u);
    EXPECT_FALSE(FileExists(L"served\\only.bin"));
    EXPECT_EQ(tool.CountOf("EXIS"), 0u);
}

TEST_F(NetworkFiles, ExistenceAnswersAreAskedOnceAndCached) {
    std::string there = Unique("there.png"), gone = Unique("gone.png");
    tool.AddFile(there, "x");
    EXPECT_TRUE(FileExists(W(there)));
    EXPECT_FALSE(FileExists(W(gone)));
    // Repeating both questions must add no request, so a "no" is cached as well as a "yes".
    EXPECT_TRUE(FileExists(W(there)));
    EXPECT_FALSE(FileExists(W(gone)));
    EXPECT_EQ(tool.CountOf("EXIS"), 2u);
    EXPECT_EQ(tool.Requests()[0].payload, std::to_string(there.size()) + ";" + there + ";");

    ScopedTempDir tmp;
    WriteBytes(tmp.OS("abs"), "x");
    EXPECT_TRUE(FileExists(tmp.Engine("abs")));  // absolute: answered locally
    EXPECT_EQ(tool.CountOf("EXIS"), 2u);
}

TEST_F(NetworkFiles, MalformedRepliesFailTheOpen) {
    // Each row breaks one rule: a handle that is no number, a negative length, a length beyond 32
    // bits, 3 bytes where 10 were announced, and a length without its closing semicolon.
    const std::pair<const char*, const char*> cases[] = {
        {"bad\\numbers", "x;5;"},        {"bad\\negative", "1;-5;"},
        {"bad\\huge", "1;99999999999;"}, {"bad\\short", "4;10;abc"},  // fewer bytes than the announced length
        {"bad\\unclosed", "4;10"},
    };
    for (const auto& [path, reply] : cases) {
        tool.SetOpenReply(path, reply);
        TBaseFile file;
        EXPECT_FALSE(file.Open(W(path), 1)) << path;
        EXPECT_FALSE(file.IsOpened()) << path;
    }
    // The handle of a refused reply is released at the tool.
    EXPECT_TRUE(tool.WaitFor("CLOS", 2));
}

TEST_F(NetworkFiles, ARequestWithoutReplyTimesOut) {
    // Two waits of 200 ms stay far below the 5 s limit; with the usual 30 s each they would not.
    SetNetworkFileTimeout(200);
    std::string mute = Unique("mute.png");
    tool.SetMute(mute);
    auto start = std::chrono::steady_clock::now();
    TBaseFile file;
    EXPECT_FALSE(file.Open(W(mute), 1));
    EXPECT_FALSE(FileExists(W(mute)));
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(5));

    // A timed-out question is not cached: the next one is asked again.
    EXPECT_FALSE(FileExists(W(mute)));
    // A cached "no" would have left this count at 1.
    EXPECT_EQ(tool.CountOf("EXIS"), 2u);
}

TEST_F(NetworkFiles, AQuitEndsTheWaitForAReply) {
    std::string mute = Unique("mute.png");
    tool.SetMute(mute);
    ResetQuitRequest();
    std::thread quit([] {
        // The pause gives the main thread time to get into Open, so that the quit arrives during
        // the wait.
        SleepMs(100);
        NoteQuitRequest();
    });
    auto start = std::chrono::steady_clock::now();
    TBaseFile file;
    EXPECT_FALSE(file.Open(W(mute), 1));
    const auto took = std::chrono::steady_clock::now() - start;
    // Join before the reset, or the thread could note its quit afterwards and leave it set for
    // later tests.
    quit.join();
    ResetQuitRequest();
    // Far inside the 30 s the reply would be waited for.
    EXPECT_LT(took, std::chrono::seconds(10));
}

TEST_F(NetworkFiles, ALateReplyIsNotTakenForTheNextOne) {
    SetNetworkFileTimeout(150);
    tool.AddFile("slow\\a.txt", "AAAA");
    tool.AddFile("fast\\b.txt", "BB");
    // The reply comes after 400 ms but the wait ends at 150, so "AAAA" is still on its way when
    // the next file is opened.
    tool.SetDelay("slow\\a.txt", 400);
    TBaseFile slow;
    EXPECT_FALSE(slow.Open(L"slow\\a.txt", 1));
    SetNetworkFileTimeout(5000);
    TBaseFile fast;
    ASSERT_TRUE(fast.Open(L"fast\\b.txt", 1));
    // Taking the late reply for this one would give length 4.
    EXPECT_EQ(fast.Length(), 2);
    char buf[4];
    EXPECT_EQ(fast.Read(buf, 4), 2u);
    EXPECT_EQ(std::string(buf, 2), "BB");
}

TEST_F(NetworkFiles, LogLinesAreForwardedToTheTool) {
    LogMessage(2, L"%s", L"forwarded line");
    ASSERT_TRUE(tool.WaitFor("LOGM"));
    auto requests = tool.Requests();
    const std::string& line = requests.back().payload;
    EXPECT_EQ(requests.back().code, "LOGM");
    // The tail ": forwarded line" has 16 characters. A shorter line would make the subtraction
    // below wrap around, so the test stops here.
    ASSERT_GE(line.size(), 16u);
    EXPECT_EQ(line.substr(line.size() - 16), ": forwarded line");  // no line end
}

TEST_F(NetworkFiles, RequestsFromSeveralThreadsDoNotInterleave) {
    // Each file repeats a letter of its own, so a reply that reached the wrong thread shows up in
    // the comparison.
    for (int i = 0; i < 4; ++i) tool.AddFile("t\\" + std::to_string(i), std::string(3000, char('a' + i)));
    std::vector<std::thread> threads;
    std::atomic<int> good{0};
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([i, &good] {
            for (int round = 0; round < 5; ++round) {
                TFile f;
                if (!f.OpenRead(L"t\\" + std::to_wstring(i))) return;
                TMemoryBuffer b;
                f.ReadAll(b);
                f.Close();
                if (std::string(reinterpret_cast<char*>(b.GetData()), b.GetLength()) ==
                    std::string(3000, char('a' + i)))
                    ++good;
            }
        });
    for (auto& t : threads) t.join();
    // 4 threads with 5 rounds each; a failed open ends its thread early and leaves the count
    // short.
    EXPECT_EQ(good.load(), 20);
}

}  // namespace

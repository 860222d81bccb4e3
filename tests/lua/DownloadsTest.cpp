// Downloads against a web server on loopback that the test starts: each
// download calls back exactly once, failures too; a certificate nobody
// vouches for is refused; no half-written file is left behind.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/FileTestSupport.h"
#include "base/Utf8.h"
#include "data/DataTestSupport.h"
#include "lua/Downloads.h"
#include "WebServerSupport.h"

extern char** environ;

namespace {

// Serves a small site from a temporary folder and collects what is downloaded into another.
// Members are destroyed in reverse order, so the downloads end while the log capture and the
// folder still exist.
class DownloadsTest : public ::testing::Test {
protected:
    ScopedTempDir dir;
    testdata::TLogCapture log;
    TDownloads downloads;

    void SetUp() override {
        mkdir(dir.OS("site").c_str(), 0755);
        mkdir(dir.OS("out").c_str(), 0755);
        WriteBytes(dir.OS("site/hello.txt"), "hello, world\n");
        WriteBytes(dir.OS("site/empty.txt"), "");
        // The repeating alphabet, with byte 26 an a again, makes lost or swapped pieces of the
        // large file show up in the comparison.
        std::string big(300000, 'x');
        for (size_t i = 0; i < big.size(); ++i) big[i] = char('a' + i % 26);
        WriteBytes(dir.OS("site/big.bin"), big);
    }
    // Polls until nothing runs (at most 10 s), then a few ticks more to see
    // that no callback comes twice.
    void PollToEnd() {
        // Running out of rounds is no failure here: 2000 waits of 5 ms pass and the method
        // returns. A test therefore checks its call counts or RunningCount itself.
        for (int i = 0; i < 2000 && downloads.RunningCount() > 0; ++i) {
            downloads.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (int i = 0; i < 5; ++i) downloads.Poll();
    }
    std::string Url(int port, const std::string& path, const char* scheme = "http") {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + path;
    }
};

TEST_F(DownloadsTest, EachDownloadCallsBackOnceSuccessOrFailure) {
    TWebServer server(dir.OS("site"), dir.OS("port"));
    ASSERT_GT(server.Port(), 0);
    std::map<std::string, int> calls;
    std::map<std::string, std::string> received;
    // The callback runs after this lambda has returned, so it takes name by value, while calls and
    // received live on in the test and are taken by reference. The assertion leaves just the
    // lambda.
    auto memory = [&](const std::string& name, const std::string& url) {
        ASSERT_TRUE(downloads.DownloadMemory(url, [&, name](const std::string& data) {
            ++calls[name];
            received[name] = data;
        }));
    };
    // A file download's callback gets no argument and comes on failure too, so success has to be
    // read from the file itself.
    auto file = [&](const std::string& name, const std::string& url) {
        ASSERT_TRUE(
            downloads.DownloadFile(url, UTF8ToWide(dir.OS("out/" + name).c_str()), [&, name] { ++calls[name]; }));
    };
    memory("hello", Url(server.Port(), "/hello.txt"));
    memory("slow", Url(server.Port(), "/slow/hello.txt"));
    memory("empty", Url(server.Port(), "/empty.txt"));
    memory("missing", Url(server.Port(), "/missing.txt"));
    memory("refused", Url(ClosedPort(), "/hello.txt"));
    memory("redirected to ftp", Url(server.Port(), "/to-ftp"));
    file("big.bin", Url(server.Port(), "/big.bin"));
    file("absent.bin", Url(server.Port(), "/absent.bin"));
    // Downloads that are bound to fail count as running as well: a refused connection or a 404 is
    // reported through the callback, not through the result of the start.
    EXPECT_EQ(downloads.RunningCount(), 8u);
    PollToEnd();
    EXPECT_EQ(downloads.RunningCount(), 0u);
    // A name whose callback did not come gets 0 from the map and fails here. The empty strings
    // expected below rest on this check, since the map would also give an empty string for an
    // entry that was not set.
    for (const char* name :
         {"hello", "slow", "empty", "missing", "refused", "redirected to ftp", "big.bin", "absent.bin"})
        EXPECT_EQ(calls[name], 1) << name;
    EXPECT_EQ(received["hello"], "hello, world\n");
    EXPECT_EQ(received["slow"], "hello, world\n");
    EXPECT_EQ(received["empty"], "");
    EXPECT_EQ(received["refused"], "");
    // The server's error page is not handed over as if it were the content.
    EXPECT_EQ(received["missing"], "");
    EXPECT_EQ(ReadBytes(dir.OS("out/big.bin")), ReadBytes(dir.OS("site/big.bin")));
    // The 404 leaves no file, and no part file either.
    EXPECT_FALSE(Exists(dir.OS("out/absent.bin")));
    EXPECT_FALSE(Exists(dir.OS("out/absent.bin.part")));
    EXPECT_FALSE(Exists(dir.OS("out/big.bin.part")));
}

TEST_F(DownloadsTest, ASelfSignedCertificateIsRefused) {
    const std::string cert = dir.OS("cert.pem");
    ASSERT_TRUE(MakeSelfSignedCertificate(cert));
    TWebServer server(dir.OS("site"), dir.OS("port"), cert);
    ASSERT_GT(server.Port(), 0);
    // An older file of the name stays when the new one does not come.
    WriteBytes(dir.OS("out/hello.txt"), "before");
    int calls = 0;
    // The starting value tells a callback with empty data from no callback at all.
    std::string received = "unset";
    ASSERT_TRUE(downloads.DownloadMemory(Url(server.Port(), "/hello.txt", "https"), [&](const std::string& data) {
        ++calls;
        received = data;
    }));
    ASSERT_TRUE(downloads.DownloadFile(Url(server.Port(), "/hello.txt", "https"),
                                       UTF8ToWide(dir.OS("out/hello.txt").c_str()), [&] { ++calls; }));
    PollToEnd();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(received, "");
    // A failed transfer leaves the target as it was, and the part file is gone as well.
    EXPECT_EQ(ReadBytes(dir.OS("out/hello.txt")), "before");
    EXPECT_FALSE(Exists(dir.OS("out/hello.txt.part")));

    // The same server is fine for a client that trusts the certificate.
    downloads.SetCertificateAuthorities(cert);
    // The authority was set on the same object after two refusals, and a download started
    // afterwards uses it.
    ASSERT_TRUE(downloads.DownloadMemory(Url(server.Port(), "/hello.txt", "https"),
                                         [&](const std::string& data) { received = data; }));
    PollToEnd();
    EXPECT_EQ(received, "hello, world\n");
}

TEST_F(DownloadsTest, RefusedAddressesAndTargetsStartNothing) {
    int calls = 0;
    WriteBytes(dir.OS("secret.txt"), "local");
    for (const std::string& url :
         {"file://" + dir.OS("secret.txt"), std::string("ftp://127.0.0.1/file"), std::string("no address at all")}) {
        // A false result means that nothing was started and the callback will not come; the count
        // at the end holds this for both kinds of download.
        EXPECT_FALSE(downloads.DownloadMemory(url, [&](const std::string&) { ++calls; })) << url;
        EXPECT_FALSE(downloads.DownloadFile(url, UTF8ToWide(dir.OS("out/x").c_str()), [&] { ++calls; })) << url;
    }
    EXPECT_TRUE(log.Contains("only http and https"));
    // A folder that does not exist cannot take the file.
    EXPECT_FALSE(
        downloads.DownloadFile("http://127.0.0.1:1/x", UTF8ToWide(dir.OS("nowhere/x").c_str()), [&] { ++calls; }));
    // The target is tested when the download is asked for, so the address with port 1 does not
    // matter and nothing is left running.
    EXPECT_TRUE(log.Contains("cannot be written"));
    EXPECT_EQ(downloads.RunningCount(), 0u);
    PollToEnd();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(Exists(dir.OS("out/x")));
}

TEST_F(DownloadsTest, AFailingCallbackDoesNotStopTheOthers) {
    TWebServer server(dir.OS("site"), dir.OS("port"));
    ASSERT_GT(server.Port(), 0);
    std::vector<std::string> order;
    for (const char* name : {"first", "failing", "last"}) {
        // The throw skips the second push, so there is no entry "failing done". The exception is
        // caught and logged, and the other two downloads still finish.
        ASSERT_TRUE(downloads.DownloadMemory(Url(server.Port(), "/hello.txt"), [&order, name](const std::string&) {
            order.push_back(name);
            if (std::string(name) == "failing") throw std::runtime_error("script error");
            order.push_back(std::string(name) + " done");
        }));
    }
    PollToEnd();
    // Separate downloads may end in any order, so the entries are sorted before they are compared.
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<std::string>{"failing", "first", "first done", "last", "last done"}));
    EXPECT_TRUE(log.Contains("script error"));
}

}  // namespace

// The scripts' curl table and network downloads against a web server on
// loopback that the test starts: requests with headers and bodies, HTTP
// errors, and what must be refused (other schemes, also by redirect, and a
// certificate nobody vouches for).
#include <sys/stat.h>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "LuaTestSupport.h"
#include "WebServerSupport.h"
#include "base/FileTestSupport.h"
#include "lua/Downloads.h"

namespace testlua {
namespace {

class LuaCurl : public THostTest {
protected:
    void SetUp() override {
        THostTest::SetUp();
        RegisterLuaLibraries(L);
        mkdir(dir.OS("site").c_str(), 0755);
        WriteBytes(dir.OS("site/hello.txt"), "hello, world\n");
    }
    std::string Url(int port, const std::string& path, const char* scheme = "http") {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port) + path;
    }
    // Polls the downloads until none runs (at most 10 s) and a few ticks more.
    void PollDownloads() {
        for (int i = 0; i < 2000 && Downloads().RunningCount() > 0; ++i) {
            Downloads().Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (int i = 0; i < 5; ++i) Downloads().Poll();
    }
    ScopedTempDir dir;
};

TEST_F(LuaCurl, RequestsWithHeadersAndBodiesAndTheirStatus) {
    TWebServer server(dir.OS("site"), dir.OS("port"));
    ASSERT_GT(server.Port(), 0);
    const std::string base = "'" + Url(server.Port(), "") + "'";
    Run("base = " + base);
    struct Case {
        const char* name;
        const char* script;                                         // run with the handle e made
        std::vector<std::pair<const char*, const char*>> expected;  // expression, its tostring
    };
    const Case cases[] = {
        {"a GET whose body comes back from perform, with a header sent",
         "e:setopt_url(base .. '/headers') e:setopt_httpheader({'X-Test: sent'}) ok, body = e:perform()",
         {{"ok", "true"}, {"body", "X-Test: sent"}, {"e:getinfo_response_code()", "200"}}},
        {"a POST through the callbacks: the body in pieces, the headers by line",
         "e:setopt_url(base .. '/echo') e:setopt_httpheader({'X-Test: posted'}) "
         "e:setopt_postfields('a=1&b=\\0two') pieces, echo = {}, nil "
         "ok = e:perform({writefunction = function(s) pieces[#pieces + 1] = s end, "
         "                headerfunction = function(line) echo = echo or line:match('^X%-Echo: (.-)\\r?\\n$') end})",
         {{"ok", "true"}, {"table.concat(pieces) == 'a=1&b=\\0two'", "true"}, {"echo", "posted"}}},
        {"an HTTP error is no transfer error: the status tells it",
         "e:setopt_url(base .. '/missing.txt') ok = e:perform()",
         {{"ok", "true"}, {"e:getinfo_response_code()", "404"}}},
        {"a redirect within http is followed when asked",
         "e:setopt_url(base .. '/to-hello') e:setopt_followlocation(true) ok, body = e:perform()",
         {{"body", "hello, world\n"}, {"e:getinfo_effective_url():sub(-10)", "/hello.txt"}}},
        {"a callback's error is the script's error",
         "e:setopt_url(base .. '/hello.txt') "
         "ok, body = pcall(e.perform, e, {writefunction = function() error('stop here', 0) end})",
         {{"ok", "false"}, {"body", "stop here"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(std::string("e = curl.easy_init() ") + c.script);
        for (const auto& [expression, value] : c.expected) EXPECT_EQ(Eval(expression), value) << expression;
        Run("e:close()");
    }
    EXPECT_EQ(Eval("curl.unescape(curl.escape('a b/ü'))"), "a b/ü");
}

TEST_F(LuaCurl, OtherSchemesAndUntrustedCertificatesAreRefused) {
    TWebServer server(dir.OS("site"), dir.OS("port"));
    ASSERT_GT(server.Port(), 0);
    Run("base = '" + Url(server.Port(), "") + "'");
    struct Case {
        const char* name;
        std::string setup;
    };
    const Case cases[] = {
        {"a file address", "e:setopt_url('file:///etc/hostname')"},
        {"a redirect to a file address", "e:setopt_url(base .. '/to-file') e:setopt_followlocation(1)"},
        {"a redirect to ftp", "e:setopt_url(base .. '/to-ftp') e:setopt_followlocation(1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run("e = curl.easy_init() " + c.setup + " ok, message, code = e:perform()");
        EXPECT_EQ(Eval("ok"), "nil");
        EXPECT_EQ(Eval("code"), "1");  // CURLE_UNSUPPORTED_PROTOCOL
        EXPECT_EQ(Eval("message"), "Unsupported protocol");
    }

    const std::string cert = dir.OS("cert.pem");
    ASSERT_TRUE(MakeSelfSignedCertificate(cert));
    TWebServer secure(dir.OS("site"), dir.OS("secure-port"), cert);
    ASSERT_GT(secure.Port(), 0);
    Run("e = curl.easy_init() e:setopt_url('" + Url(secure.Port(), "/hello.txt", "https") +
        "') ok, message, code = e:perform()");
    EXPECT_EQ(Eval("ok"), "nil");
    EXPECT_EQ(Eval("code"), "60");  // CURLE_PEER_FAILED_VERIFICATION
}

TEST_F(LuaCurl, NetworkDownloadsCallTheScriptBackOnce) {
    TWebServer server(dir.OS("site"), dir.OS("port"));
    ASSERT_GT(server.Port(), 0);
    const std::string target = dir.OS("hello.copy");
    Run("calls, got = {}, {} "
        "function note(name, data) calls[name] = (calls[name] or 0) + 1 got[name] = data end "
        "started = { "
        "  network.downloadMemory('" +
        Url(server.Port(), "/hello.txt") +
        "', function(d) note('memory', d) end), "
        "  network.downloadMemory('" +
        Url(server.Port(), "/missing.txt") +
        "', function(d) note('404', d) end), "
        "  network.downloadFile('" +
        Url(server.Port(), "/hello.txt") + "', '" + target +
        "', function() note('file') end), "
        "  network.downloadMemory('file:///etc/hostname', function() note('file scheme') end), "
        "  network.downloadMemory('127.0.0.1/hello.txt', function() note('no scheme') end) }");
    EXPECT_EQ(Eval("table.concat({tostring(started[1]), tostring(started[2]), tostring(started[3]), "
                   "tostring(started[4]), tostring(started[5])}, ' ')"),
              "true true true false false");
    PollDownloads();
    EXPECT_EQ(Eval("calls.memory"), "1");
    EXPECT_EQ(Eval("got.memory"), "hello, world\n");
    EXPECT_EQ(Eval("calls['404']"), "1");
    EXPECT_EQ(Eval("calls.file"), "1");
    EXPECT_EQ(ReadBytes(target), "hello, world\n");
    EXPECT_EQ(Eval("calls['file scheme']"), "nil");
    EXPECT_EQ(Eval("calls['no scheme']"), "nil");
}

}  // namespace
}  // namespace testlua

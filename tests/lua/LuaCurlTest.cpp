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

// Each test gets a fresh directory with one page, site/hello.txt, and the script libraries
// registered in the Lua state L. The web servers are locals of the test bodies, so they are
// destroyed before the directory they serve from.
class LuaCurl : public THostTest {
protected:
    void SetUp() override {
        // The base class comes first, because the next line registers the libraries into the
        // inherited L.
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
        // The extra polls come after the running count has dropped to zero. A callback that ran a
        // second time would show here, since the test that uses this expects counts of exactly 1.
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
    // The C++ text \\0 reaches Lua as \0, so the posted body holds a zero byte. That body is
    // compared inside Lua, because an expected value given as const char* would end at the zero.
    // The header pattern strips the line end, and echo keeps its first match. In sub(-10), ten is
    // the length of "/hello.txt". The level 0 in error('stop here', 0) keeps the script position
    // out of the message, so it can be compared exactly.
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
    // Each case makes its own handle, so the headers, post fields and redirect setting of one case
    // do not reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(std::string("e = curl.easy_init() ") + c.script);
        // The expressions run before the handle is closed, since some of them ask e for the
        // response code or the effective address.
        for (const auto& [expression, value] : c.expected) EXPECT_EQ(Eval(expression), value) << expression;
        Run("e:close()");
    }
    // The round trip covers a space, a slash and a letter that takes two bytes in UTF-8.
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
    // The first case names the refused scheme itself. The other two start with a permitted http
    // request and meet the refused scheme in the redirect, so the check has to hold for followed
    // addresses as well.
    const Case cases[] = {
        {"a file address", "e:setopt_url('file:///etc/hostname')"},
        {"a redirect to a file address", "e:setopt_url(base .. '/to-file') e:setopt_followlocation(1)"},
        {"a redirect to ftp", "e:setopt_url(base .. '/to-ftp') e:setopt_followlocation(1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed perform answers nil, a message and a number, where a successful one answers
        // true and the body. The three globals keep these for the checks below.
        Run("e = curl.easy_init() " + c.setup + " ok, message, code = e:perform()");
        EXPECT_EQ(Eval("ok"), "nil");
        EXPECT_EQ(Eval("code"), "1");  // CURLE_UNSUPPORTED_PROTOCOL
        EXPECT_EQ(Eval("message"), "Unsupported protocol");
    }

    const std::string cert = dir.OS("cert.pem");
    ASSERT_TRUE(MakeSelfSignedCertificate(cert));
    // The second server runs while the first is still up, so it gets a port path of its own. It
    // serves the same site, which leaves the certificate as the difference.
    TWebServer secure(dir.OS("site"), dir.OS("secure-port"), cert);
    ASSERT_GT(secure.Port(), 0);
    // No verification option is set on the handle, so the refusal checked below is what a script
    // gets by default.
    Run("e = curl.easy_init() e:setopt_url('" + Url(secure.Port(), "/hello.txt", "https") +
        "') ok, message, code = e:perform()");
    EXPECT_EQ(Eval("ok"), "nil");
    EXPECT_EQ(Eval("code"), "60");  // CURLE_PEER_FAILED_VERIFICATION
}

TEST_F(LuaCurl, AMultiHandleRunsTransfersSideBySideWithoutHoldingTheScript) {
    TWebServer server(dir.OS("site"), dir.OS("port"));
    ASSERT_GT(server.Port(), 0);
    Run("base = '" + Url(server.Port(), "") + "'");
    // Two answers that come half a second late, a 404, a redirect to a file
    // address, and one taken out before it ends.
    Run("m = curl.multi() handles, results = {}, {} "
        "for name, path in pairs{slow1 = '/slow/hello.txt', slow2 = '/slow/hello.txt', "
        "                        missing = '/missing.txt', tofile = '/to-file', removed = '/slow/hello.txt'} do "
        "  local e = curl.easy() e:setopt_url(base .. path) e:setopt_followlocation(true) "
        "  handles[name] = e assert(m:add_handle(e) == m) end "
        "first = m:perform() "
        "m:remove_handle(handles.removed) "
        "function step() "
        "  local running = m:perform() "
        "  while true do "
        "    local e, ok, body, code = m:info_read() "
        "    if not e then break end "
        "    for name, h in pairs(handles) do "
        "      if h == e then results[name] = {ok = ok, body = body, code = code, "
        "                                     status = e:getinfo_response_code()} end end "
        "  end "
        "  return running "
        "end");
    // Each perform returns at once: the slow answers are still on their way.
    EXPECT_EQ(Eval("first >= 2"), "true");
    // The steady clock does not jump when the system time is changed, so the limit really is
    // twenty seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // step() performs, reads every finished transfer into results and answers the number still
    // running. The loop ends when that number is 0, or at the deadline, so a stuck transfer fails
    // the checks below instead of hanging the test.
    while (Eval("step()") != "0" && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // One more step picks up any message still queued, so that the later m:info_read() can be
    // expected to find nothing.
    Run("step()");
    struct Expected {
        const char* expression;
        const char* value;
    };
    // For a failed transfer the slot that otherwise holds the body carries the message: tofile has
    // ok nil, the text in body and the number in code. The removed handle was taken out before any
    // message was read, so it must have no entry.
    const Expected expected[] = {
        {"results.slow1.ok", "true"},
        {"results.slow1.body", "hello, world\n"},
        {"results.slow2.body", "hello, world\n"},
        {"results.slow2.status", "200"},
        {"results.missing.ok", "true"},
        {"results.missing.status", "404"},
        {"results.tofile.ok", "nil"},
        {"results.tofile.code", "1"},  // CURLE_UNSUPPORTED_PROTOCOL
        {"results.tofile.body", "Unsupported protocol"},
        {"results.removed", "nil"},
        {"m:info_read()", "nil"},
    };
    for (const Expected& e : expected) EXPECT_EQ(Eval(e.expression), e.value) << e.expression;

    // A finished handle goes back in, now with callbacks; an error raised in
    // one is raised from the perform that ran it, and a callback cannot
    // close what libcurl is working on.
    Run("e = handles.slow1 e:setopt_url(base .. '/hello.txt') pieces = {} "
        "m:add_handle(e, {writefunction = function(s) pieces[#pieces + 1] = s end}) "
        "f = curl.easy() f:setopt_url(base .. '/hello.txt') "
        "m:add_handle(f, {writefunction = function() f:close() end}) "
        "done = {} "
        "function step2() "
        "  local ok, running = pcall(m.perform, m) "
        "  if not ok then failure = running running = 1 end "
        "  while true do "
        "    local h, fine, body, code = m:info_read() "
        "    if not h then break end "
        "    done[h == e and 'e' or 'f'] = {fine = fine, body = body, code = code} "
        "  end "
        "  return running "
        "end");
    const auto again = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The loop waits for an entry for both handles and not for a running count, because a perform
    // that raises gives no count. step2 catches that error, keeps it in failure and goes on
    // reading messages.
    while ((Eval("done.e") == "nil" || Eval("done.f") == "nil") && std::chrono::steady_clock::now() < again) {
        Run("step2()");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The handle e already finished one transfer as slow1, so this also shows that a used handle
    // can be added again with a new address.
    EXPECT_EQ(Eval("table.concat(pieces)"), "hello, world\n");
    EXPECT_EQ(Eval("done.e.fine"), "true");
    EXPECT_EQ(Eval("done.e.body"), "nil");  // the callback took it
    // The final true makes find take the text literally and not as a Lua pattern. The message
    // comes from f:close() inside f's own write callback.
    EXPECT_EQ(Eval("failure:find('cannot change while its transfers run', 1, true) ~= nil"), "true");
    EXPECT_EQ(Eval("done.f.code"), "23");  // CURLE_WRITE_ERROR: the callback failed
    // Handles still in a multi handle when both are let go, and a closed
    // multi handle's handles, which stay usable.
    Run("g = curl.easy() g:setopt_url(base .. '/slow/hello.txt') m:add_handle(g) m:perform() "
        "headersRefused = not pcall(g.setopt_httpheader, g, {'X-Test: late'}) "
        "m2 = curl.multi() h = curl.easy() h:setopt_url(base .. '/hello.txt') m2:add_handle(h) m2:close() "
        "ok, body = h:perform() "
        "m, g, handles, e, f = nil collectgarbage() collectgarbage()");
    // This body was fetched by h alone, after the multi handle it had been added to was closed.
    EXPECT_EQ(Eval("body"), "hello, world\n");
    EXPECT_EQ(Eval("headersRefused"), "true");  // the running transfer reads them
    // A closed multi handle raises an error when performed, which pcall turns into false.
    EXPECT_EQ(Eval("pcall(m2.perform, m2)"), "false");
}

TEST_F(LuaCurl, NetworkDownloadsCallTheScriptBackOnce) {
    TWebServer server(dir.OS("site"), dir.OS("port"));
    ASSERT_GT(server.Port(), 0);
    const std::string target = dir.OS("hello.copy");
    // note counts the calls for each name and keeps the last data, so a callback that ran twice
    // would leave 2 in calls.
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
    // The address that will answer 404 still starts with true, because its status is not known
    // until the server answers. The file scheme and the address without a scheme are turned down
    // at the call itself.
    EXPECT_EQ(Eval("table.concat({tostring(started[1]), tostring(started[2]), tostring(started[3]), "
                   "tostring(started[4]), tostring(started[5])}, ' ')"),
              "true true true false false");
    PollDownloads();
    EXPECT_EQ(Eval("calls.memory"), "1");
    EXPECT_EQ(Eval("got.memory"), "hello, world\n");
    // An HTTP error ends the download like any other, so its callback also runs exactly once.
    EXPECT_EQ(Eval("calls['404']"), "1");
    EXPECT_EQ(Eval("calls.file"), "1");
    EXPECT_EQ(ReadBytes(target), "hello, world\n");
    // Downloads that were refused at the start never call back, so their counters were never
    // created and read as nil.
    EXPECT_EQ(Eval("calls['file scheme']"), "nil");
    EXPECT_EQ(Eval("calls['no scheme']"), "nil");
}

}  // namespace
}  // namespace testlua

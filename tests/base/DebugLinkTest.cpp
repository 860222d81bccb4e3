#include "base/DebugLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "DebugLinkTestSupport.h"

namespace {

// A link connected to a listener of the test, with the tool's end at hand.
class LinkPair : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(link.Connect("127.0.0.1", listener.Port()));
        tool = listener.Accept();
        ASSERT_GE(tool, 0);
    }
    void TearDown() override {
        if (tool >= 0) close(tool);
    }
    TestListener listener;
    TDebugLink link;
    int tool = -1;
};

TEST(DebugLinkCodes, FirstLetterIsTheMostSignificantByte) {
    EXPECT_EQ(DebugLinkCode("LSET"), 0x4C534554);
    EXPECT_EQ(DebugLinkCode("INIT"), 0x494E4954);
}

TEST_F(LinkPair, SendsCodeLittleEndianLengthAndPayload) {
    link.SendCode(DebugLinkCode("INIT"));
    EXPECT_EQ(ReadExactly(tool, 8), std::string("INIT\0\0\0\0", 8));

    std::string payload(20000, 'p');  // more than one 8 KiB piece
    link.SendMessage(DebugLinkCode("LSTA"), payload);
    ToolMessage m = ReadFrame(tool);
    EXPECT_EQ(m.code, "LSTA");
    EXPECT_EQ(m.payload, payload);

    link.SendRaw(DebugLinkCode("LOGM"), "12:00:00.000: hi", 16);
    EXPECT_EQ(ReadExactly(tool, 24), std::string("LOGM\x10\0\0\0"
                                                 "12:00:00.000: hi",
                                                 24));
}

TEST_F(LinkPair, CoalescedMessagesComeOutOneByOne) {
    SendAll(tool, Frame("LSET", "a.lua;3;") + Frame("STRT", "") + Frame("CONS", "Char;x"));
    std::string payload = "stale";
    EXPECT_EQ(ReceiveWithin(link, payload), DebugLinkCode("LSET"));
    EXPECT_EQ(payload, "a.lua;3;");
    payload = "stale";
    EXPECT_EQ(ReceiveWithin(link, payload), DebugLinkCode("STRT"));
    EXPECT_EQ(payload, "");  // a zero-length payload empties the string
    EXPECT_EQ(ReceiveWithin(link, payload), DebugLinkCode("CONS"));
    EXPECT_EQ(payload, "Char;x");
    EXPECT_EQ(link.ReceiveMessage(payload), -1);
    EXPECT_EQ(payload, "Char;x");  // untouched when nothing is there
}

TEST_F(LinkPair, SplitMessagesWaitUntilComplete) {
    std::string frame = Frame("LVAL", "x;42;");
    std::string payload = "before";
    for (size_t i = 0; i + 1 < frame.size(); ++i) {
        SendAll(tool, frame.substr(i, 1));
        link.WaitForData(100);
        EXPECT_EQ(link.ReceiveMessage(payload), -1) << "after " << i + 1 << " bytes";
    }
    EXPECT_EQ(payload, "before");
    SendAll(tool, frame.substr(frame.size() - 1));
    EXPECT_EQ(ReceiveWithin(link, payload), DebugLinkCode("LVAL"));
    EXPECT_EQ(payload, "x;42;");
}

// A header that cannot start a message (a length past the limit, up to
// 4 GiB, or a code that is not four letters) drops that connection and its
// bytes; the link connects again and reads the new connection's messages.
TEST_F(LinkPair, AMalformedHeaderReconnectsAndTheNewConnectionIsReadFromItsStart) {
    auto head = [](const char* code, uint32_t n) {
        std::string bytes(code, 4);
        for (int i = 0; i < 4; ++i) bytes += char((n >> (8 * i)) & 0xFF);
        return bytes;
    };
    const std::string garbage[] = {head("OPEN", TDebugLink::kMaxPayload + 1), head("EXIT", 0xFFFFFFFFu),
                                   head("\x01\xFF\x7Fz", 3)};
    for (const std::string& bad : garbage) {
        SCOPED_TRACE(::testing::PrintToString(bad));
        SendAll(tool, bad + "partial" + Frame("LSET", "lost;1;"));
        std::string payload;
        EXPECT_EQ(ReceiveWithin(link, payload, 500), -1);
        EXPECT_EQ(ReadExactly(tool, 1, 500), "");  // the tool sees the close
        close(tool);
        tool = listener.Accept();
        ASSERT_GE(tool, 0);
        EXPECT_TRUE(link.IsConnected());
        SendAll(tool, Frame("EXIT", ""));
        EXPECT_EQ(ReceiveWithin(link, payload), DebugLinkCode("EXIT"));
    }
}

// A message cut off by a lost connection is dropped with it; whole ones
// that came before are still read, and the new connection starts clean.
TEST_F(LinkPair, APartialMessageDoesNotSwallowTheNextConnection) {
    const std::string whole = Frame("LSET", "a.lua;3;");
    SendAll(tool, whole + Frame("CONS", "Char;abcdef").substr(0, 12));
    std::string payload;
    // Both pieces are in the buffer before the close is seen.
    for (int i = 0; i < 50 && link.ReceiveMessage(payload) == -1; ++i) link.WaitForData(20);
    EXPECT_EQ(payload, "a.lua;3;");
    close(tool);
    EXPECT_EQ(ReceiveWithin(link, payload, 500), -1);
    tool = listener.Accept();
    ASSERT_GE(tool, 0);
    SendAll(tool, Frame("STRT", ""));
    EXPECT_EQ(ReceiveWithin(link, payload), DebugLinkCode("STRT"));
    EXPECT_EQ(payload, "");
}

TEST_F(LinkPair, AToolThatStopsReadingLosesLogLinesNotTheSender) {
    // The tool reads nothing while far more log lines come than the system
    // buffers and the backlog hold together.
    // A fixed receive window keeps the system's buffers far below what comes.
    const int window = 65536;
    setsockopt(tool, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    const std::string line(1000, 'x');
    const int lines = 20000;
    auto sender = std::async(std::launch::async, [&] {
        for (int i = 0; i < lines; ++i) link.SendRaw(DebugLinkCode("LOGM"), line.data(), line.size());
        // A message other than a log line still goes, after them.
        link.SendMessage(DebugLinkCode("LSTA"), "mark");
    });
    if (sender.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        // Free the sender before failing: the tool goes away.
        close(tool);
        tool = -1;
        sender.wait();
        FAIL() << "the sender waited for a tool that does not read";
    }
    EXPECT_GT(link.GetDroppedLines(), 0u);
    EXPECT_GT(link.GetBacklog(), 0u);
    EXPECT_LE(link.GetBacklog(), TDebugLink::kMaxLogBacklog + 8 + 4);

    // Once the tool reads again, whole messages come: every line that was
    // not dropped, then the mark.
    auto reader = std::async(std::launch::async, [&] {
        uint64_t got = 0;
        for (;;) {
            ToolMessage m = ReadFrame(tool, 10000);
            if (m.code != "LOGM") return std::make_pair(got, m);
            if (m.payload != line) return std::make_pair(got, ToolMessage{"torn", m.payload.substr(0, 16)});
            ++got;
        }
    });
    EXPECT_TRUE(link.Drain(30000));
    const auto [got, last] = reader.get();
    EXPECT_EQ(last.code, "LSTA");
    EXPECT_EQ(last.payload, "mark");
    EXPECT_EQ(got + link.GetDroppedLines(), uint64_t(lines));
}

TEST(DebugLinkDeathTest, EndsTheProgramWhenTheToolIsGone) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            auto* listener = new TestListener;
            TDebugLink link;
            if (!link.Connect("127.0.0.1", listener->Port())) std::_Exit(3);
            int tool = listener->Accept();
            listener->Close();
            close(tool);
            std::string payload;
            ReceiveWithin(link, payload, 2000);
            std::_Exit(4);  // not reached: the lost link ends the program
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(DebugLinkUnconnected, SendsNothingAndReceivesNothing) {
    TDebugLink link;
    EXPECT_FALSE(link.IsConnected());
    link.SendCode(DebugLinkCode("INIT"));
    link.SendRaw(DebugLinkCode("LOGM"), "x", 1);
    link.SendMessage(DebugLinkCode("OPEN"), "1;a;");
    std::string payload = "kept";
    EXPECT_EQ(link.ReceiveMessage(payload), -1);
    EXPECT_EQ(payload, "kept");

    // Nothing listens on a port that was just released.
    int port;
    {
        TestListener l;
        port = l.Port();
    }
    EXPECT_FALSE(link.Connect("127.0.0.1", port));
    EXPECT_FALSE(link.IsConnected());
    EXPECT_FALSE(link.Connect("no.such.host.invalid", 1));
}

}  // namespace

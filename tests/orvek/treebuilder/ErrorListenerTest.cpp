// Syntax errors: the logged report, the line table and the diagnostics.
#include <gtest/gtest.h>

#include "base/Log.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/FrontEndTestSupport.h"
#include "orvek/treebuilder/CompileSource.h"
#include "orvek/treebuilder/ErrorListener.h"

namespace {

// Calls a listener's syntaxError by hand, or compiles a faulty text, and checks the three results:
// the report for the log, the table of line ends and the diagnostics in the compile context. Lines
// count from 1 and columns from 0. The listener empties the string it is given, so each source
// sits in a local variable of its own. The context may be null, and then only the listener's own
// fields are filled.
TEST(ErrorListenerTest, MarkerCountsATabAsFourColumns) {
    std::string source = "class A {\n\tint x = ;\n}";
    OrvekCompileContext context;
    ErrorListener listener(source, &context);
    EXPECT_TRUE(source.empty()) << "the listener takes the text over";
    listener.syntaxError(nullptr, nullptr, 2, 4, "bad", nullptr);
    EXPECT_TRUE(listener.hasError);
    // Column 4 has the tab and three letters before it, so the marker follows 4 + 3 = 7 blanks.
    EXPECT_EQ(listener.lastReport, "line 2: bad:\n\tint x = ;\n       #");
    EXPECT_EQ(listener.lineEnds, (std::vector<int32_t>{-1, 9, 20, 22}));
}

TEST(ErrorListenerTest, OneLineTextsAndWindowsLineBreaks) {
    std::string one = "x = ;";
    ErrorListener a(one, nullptr);
    a.syntaxError(nullptr, nullptr, 1, 4, "m", nullptr);
    EXPECT_EQ(a.lineEnds, (std::vector<int32_t>{-1, 5}));
    EXPECT_EQ(a.lastReport, "line 1: m:\nx = ;\n    #");
    std::string crlf = "a\r\nb = ;\r\n";
    ErrorListener b(crlf, nullptr);
    b.syntaxError(nullptr, nullptr, 1, 3, "m", nullptr);
    // The line "a\r" holds two characters, so column 3 lies beyond it.
    EXPECT_EQ(b.lastReport, "line 1: m:\na\r\n   ") << "the line keeps its \\r; a column past the end gets no #";
}

TEST(ErrorListenerTest, LinesOutsideTheTextAreRecordedButNotLogged) {
    std::string source = "x";
    OrvekCompileContext context;
    ErrorListener listener(source, &context);
    listener.syntaxError(nullptr, nullptr, 7, 0, "late", nullptr);
    EXPECT_TRUE(listener.lastReport.empty());
    EXPECT_EQ(listener.firstErrorLine, 7);
    ASSERT_EQ(context.diagnostics.size(), 1u);
    EXPECT_EQ(context.diagnostics[0].message, "late");
}

TEST(ErrorListenerTest, SilencedLogStillRecords) {
    const int saved = LogLevel;
    SetLogLevel(-1);
    std::string source = "x = ;";
    OrvekCompileContext context;
    ErrorListener listener(source, &context);
    listener.syntaxError(nullptr, nullptr, 1, 4, "m", nullptr);
    // The level is global to the process, so it is put back for the tests that follow.
    SetLogLevel(saved);
    EXPECT_TRUE(listener.lastReport.empty());
    EXPECT_TRUE(listener.hasError);
    EXPECT_EQ(context.diagnostics.size(), 1u);
}

TEST(ErrorListenerTest, CompileRecordsEveryErrorInOrderAndBuildsNothing) {
    orvektest::RegisterTestBuiltins();
    OrvekCompileContext context;
    CompileResult result;
    const std::string source = "class A {\n void F() { x = ; }\n int\n}\n";
    EXPECT_FALSE(CompileSourceText(source, L"t", context, result));
    EXPECT_TRUE(result.Empty());
    // Two faults are written, a missing value and a member without a name; recovery may report
    // more, so only a lower bound is checked.
    ASSERT_GE(context.diagnostics.size(), 2u);
    EXPECT_EQ(context.diagnostics[0].severity, 1);
    EXPECT_LT(context.diagnostics[0].first, context.diagnostics[1].first) << "in the order of the errors";
    EXPECT_GT(context.diagnostics[0].first, 0) << "the offending token's index";
}

TEST(ErrorListenerTest, RefusedTextsAreSyntaxErrorsToo) {
    OrvekCompileContext context;
    CompileResult result;
    // The byte 0xFF cannot occur in UTF-8, yet the refusal still leaves a diagnostic for the
    // caller.
    EXPECT_FALSE(CompileSourceText("class \xFF {}", L"t", context, result));
    EXPECT_EQ(context.diagnostics.size(), 1u);
    std::string deep = "v = " + std::string(300, '(') + "1" + std::string(300, ')') + ";";
    EXPECT_FALSE(CompileSourceText(deep, L"t", context, result, EOrvekEntryRule::BlockEof));
}

}  // namespace

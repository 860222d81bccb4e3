/*
 * Runs OrvekParse over short and generated texts and checks what a caller can read back
 * afterwards: the tree, the tokens, the errors with their positions, and whether the text was
 * refused. Expected values come from literals, from the ANTLR runtime's own stream and tokens, or
 * from a second helper with other options or no earlier parse. A refused text leaves no tree and
 * one error, while a text with lexer or syntax errors still gets a tree. The nesting tests share
 * one table of text generators, and the log tests send the log to a temporary file while they run.
 */
#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdio>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "base/Log.h"
#include "orvek/OrvekInputStream.h"
#include "orvek/OrvekParse.h"
#include "orvek/OrvekTestUtil.h"
#include "orvek/generated/OrvekLexer.h"
#include "orvek/generated/OrvekParser.h"

namespace {

// Joins count copies of text; a count of zero or less gives an empty string.
std::string Repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

// Starts from the default options and changes two of them, so the other defaults stay under test,
// such as the limit of 256 nesting levels that the refusal message names.
OrvekParseOptions Quiet(EOrvekEntryRule entry = EOrvekEntryRule::CompileUnit) {
    OrvekParseOptions options;
    options.entry = entry;
    options.consoleErrors = false;
    return options;
}

TEST(OrvekParse, ParsesAValidUnit) {
    OrvekParse parse(Quiet());
    ASSERT_TRUE(parse.Parse(L"unit.oq", "class A { void f() { g(1); } }"));
    EXPECT_TRUE(parse.Succeeded());
    EXPECT_FALSE(parse.Refused());
    EXPECT_FALSE(parse.UsedFullContext());
    EXPECT_TRUE(parse.Errors().empty());
    auto* unit = parse.TreeAs<OrvekParser::CompileUnitContext>();
    // Fatal on null, because the lines below dereference the tree. TreeAs is checked here for the
    // context type that belongs to the CompileUnit entry rule.
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(unit->classDef().size(), 1u);
    EXPECT_EQ(unit->classDef(0)->name->getText(), "A");
    EXPECT_EQ(parse.SourceName(), L"unit.oq");
}

TEST(OrvekParse, LexerErrorsFailTheParse) {
    // Without counting them, the dropped 'é' would leave a valid "caf = 1;".
    OrvekParse parse(Quiet(EOrvekEntryRule::BlockEof));
    EXPECT_FALSE(parse.Parse(L"s", "café = 1;"));
    EXPECT_FALSE(parse.Refused());
    // The 'é' takes two bytes in UTF-8 but is one code point, so it makes one lexer error and not
    // two. Its column counts code points from 0: c is 0, a is 1, f is 2, é is 3.
    EXPECT_EQ(parse.LexerErrorCount(), 1u);
    EXPECT_EQ(parse.SyntaxErrorCount(), 0u);
    ASSERT_EQ(parse.Errors().size(), 1u);
    EXPECT_EQ(parse.Errors()[0].kind, OrvekSyntaxError::EKind::Lexer);
    EXPECT_EQ(parse.Errors()[0].line, 1u);
    EXPECT_EQ(parse.Errors()[0].column, 3u);
    // The tree is still there for tools that want to look at it.
    EXPECT_NE(parse.Tree(), nullptr);
}

// The text starts with a byte order mark and holds characters of two, three and four bytes, in a
// comment as well as in a string. None of them may count as an error.
TEST(OrvekParse, AcceptsUtf8InStringsAndComments) {
    OrvekParse parse(Quiet());
    EXPECT_TRUE(parse.Parse(L"s", "\xEF\xBB\xBF// Grüße 🎲\nclass A { string s = \"café ☕ 🎲\"; }"));
}

TEST(OrvekParse, RefusesTextThatIsNotUtf8) {
    struct Case {
        const char* name;
        std::string text;
        size_t line, column;
        size_t offset;
    };
    const Case cases[] = {
        {"stray byte", "class A { }\n  \xFF", 2, 2, 14},  {"truncated sequence", "class A { } \xC3", 1, 12, 12},
        {"overlong form", "a \xC0\xAF", 1, 2, 2},         {"encoded surrogate", "x \"\xED\xA0\x80\"", 1, 3, 3},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrvekParse parse(Quiet());
        EXPECT_FALSE(parse.Parse(L"s", c.text));
        EXPECT_TRUE(parse.Refused());
        EXPECT_EQ(parse.Tree(), nullptr);
        // A refusal leaves no lexer either, so callers must check Refused() or the pointer before
        // they use Lexer().
        EXPECT_EQ(parse.Lexer(), nullptr);
        ASSERT_EQ(parse.Errors().size(), 1u);
        const OrvekSyntaxError& error = parse.Errors()[0];
        EXPECT_EQ(error.kind, OrvekSyntaxError::EKind::Refused);
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.column, c.column);
        EXPECT_EQ(error.message, "text is not valid UTF-8 at byte offset " + std::to_string(c.offset));
    }
}

// The parse's own input stream gives the code points of the runtime's.
TEST(OrvekInputStream, DecodesAsTheRuntimeDoes) {
    // Two of the texts open with a byte order mark, one of them holding nothing else. Comparing
    // sizes shows whether both streams treat the mark alike. The last text mixes sequences of two,
    // three and four bytes.
    const std::string texts[] = {"", "class A { }", "\xEF\xBB\xBFx = 1;", "\xEF\xBB\xBF",
                                 "s = \"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\";\n"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        OrvekInputStream ours(text);
        antlr4::ANTLRInputStream theirs(text);
        // Fatal, because the loop runs to the runtime's size and consumes from both streams;
        // consuming at the end of a stream throws.
        ASSERT_EQ(ours.size(), theirs.size());
        for (size_t i = 0; i < theirs.size(); ++i) {
            EXPECT_EQ(ours.LA(1), theirs.LA(1)) << i;
            ours.consume();
            theirs.consume();
        }
        // After the loop the position is at the end, where looking ahead must give EOF and not a
        // stale code point. For the empty text this is the first look.
        EXPECT_EQ(ours.LA(1), antlr4::IntStream::EOF);
        EXPECT_EQ(ours.toString(), theirs.toString());
    }
}

TEST(OrvekParse, FallsBackToFullLLWhereSLLFails) {
    // The '<' can be read as a comparison or as the start of type arguments. SLL prediction drops
    // part of the calling context and takes a way that fails here, while full LL finds one that
    // fits.
    const std::string text = "class C { void f() { x = a.m < b > c(1); } }";
    OrvekParse parse(Quiet());
    EXPECT_TRUE(parse.Parse(L"s", text));
    EXPECT_TRUE(parse.UsedFullContext());
    // The SLL-only parse below reports one syntax error for this same text, so an empty list here
    // means that the errors of a failed first attempt are not kept.
    EXPECT_TRUE(parse.Errors().empty());

    OrvekParseOptions sllOnly = Quiet();
    sllOnly.prediction = EOrvekPrediction::Sll;
    OrvekParse strict(sllOnly);
    EXPECT_FALSE(strict.Parse(L"s", text));
    EXPECT_EQ(strict.SyntaxErrorCount(), 1u);
}

TEST(OrvekParse, ReportsSLLErrorsWhenFullLLFailsToo) {
    // A text that no prediction accepts reports what an SLL parse reports.
    const std::string text = "class C { T p { set; get; } }";
    OrvekParse parse(Quiet());
    EXPECT_FALSE(parse.Parse(L"s", text));
    // The flag is false although SLL fails on this text, so it must not be read as a sign that SLL
    // failed.
    EXPECT_FALSE(parse.UsedFullContext());

    OrvekParseOptions sllOnly = Quiet();
    sllOnly.prediction = EOrvekPrediction::Sll;
    OrvekParse strict(sllOnly);
    strict.Parse(L"s", text);
    EXPECT_EQ(orvektest::ErrorLines(parse), orvektest::ErrorLines(strict));
    EXPECT_EQ(parse.SyntaxErrorCount(), 2u);
}

TEST(OrvekParse, EchoesErrorsToStderrOnlyWhenAsked) {
    for (bool echo : {false, true}) {
        OrvekParseOptions options = Quiet();
        options.consoleErrors = echo;
        OrvekParse parse(options);
        // The capture has to start before the parse and be fetched before the next round, since
        // the test framework allows one stderr capture at a time.
        testing::internal::CaptureStderr();
        parse.Parse(L"s", "class A { $ }");
        const std::string output = testing::internal::GetCapturedStderr();
        // The error is recorded with echo on or off; the option decides about stderr alone.
        EXPECT_EQ(parse.Errors().size(), 1u);
        if (echo)
            EXPECT_NE(output.find("line 1:10 token recognition error at: '$'"), std::string::npos) << output;
        else
            EXPECT_EQ(output, "");
    }
}

TEST(OrvekParse, ParsingAgainDiscardsTheFirstTree) {
    OrvekParse parse(Quiet());
    // The unclosed class leaves errors and a partial tree behind, which the second parse must
    // replace together with the source name.
    EXPECT_FALSE(parse.Parse(L"a", "class A {"));
    EXPECT_FALSE(parse.Errors().empty());
    ASSERT_TRUE(parse.Parse(L"b", "class B { }"));
    EXPECT_TRUE(parse.Errors().empty());
    EXPECT_EQ(parse.SourceName(), L"b");
    auto* unit = parse.TreeAs<OrvekParser::CompileUnitContext>();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->classDef(0)->name->getText(), "B");
    // Tokens reached through the tree belong to the helper's token stream.
    EXPECT_EQ(unit->getStart()->getTokenIndex(), 0u);
    EXPECT_EQ(parse.Tokens()->get(0)->getText(), "class");
}

// Tokens live in memory the helper keeps from one parse to the next. Texts
// of more and fewer tokens than a block holds, with and without errors (the
// parser's recovery makes tokens too), parsed in turn by one helper, give the
// tokens and errors a fresh helper gives.
TEST(OrvekParse, ReusedHelperGivesTheTokensOfAFreshOne) {
    using Seen = std::tuple<size_t, std::string, size_t, size_t>;
    // Copies type, text, line and column out of the tokens, so that two helpers can be compared by
    // value although their tokens lie at different addresses.
    const auto tokensOf = [](const OrvekParse& parse) {
        std::vector<Seen> seen;
        for (antlr4::Token* token : parse.Tokens()->getTokens())
            seen.emplace_back(token->getType(), token->getText(), token->getLine(), token->getCharPositionInLine());
        return seen;
    };
    const std::string big = Repeat("class A { void f() { g(1, \"s${x}\"); } } // c\n", 400);
    // The order matters. Each short text follows a long one, so a token left over from the longer
    // parse would show up in the comparison. The second text lacks a ';' and the third ends in an
    // unclosed class, which brings error recovery into both a short and a long parse.
    const std::vector<std::string> texts = {big, "class B { void f() { g(1) } }", big + "class C {", "class D { }"};
    OrvekParse reused(Quiet());
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        OrvekParse fresh(Quiet());
        EXPECT_EQ(reused.Parse(L"s", text), fresh.Parse(L"s", text));
        EXPECT_EQ(orvektest::ErrorLines(reused), orvektest::ErrorLines(fresh));
        EXPECT_EQ(tokensOf(reused), tokensOf(fresh));
        EXPECT_EQ(reused.Tree()->getText(), fresh.Tree()->getText());
    }
    // Guards against a comparison of two empty lists: even the short last text must have left
    // tokens.
    EXPECT_GT(reused.Tokens()->size(), 0u);
}

// The parse's tokens (compact ones from its arena, numbered by its own token
// stream) read and show exactly as the runtime's CommonTokens of the same
// text do, hidden channels, string modes, escapes and the end included.
TEST(OrvekParse, TokensMatchTheRuntimesOwn) {
    // The empty text has just the end token. The second goes through string interpolation with a
    // format, the third through a comment that spans lines, tabs and "\r\n", where line and column
    // are easy to get wrong. Its last string holds a two-byte character, after which byte offsets
    // and code point indexes differ.
    const std::string texts[] = {
        "",
        "class A { void f() { g(1, \"s${x|0.0} $y\", @\"C:\\p\"); } } // c\n",
        "/* a\r\nb\t*/ enum E { X = 0x10 }\r\n#!shebang\nx = /re+/g; s = 'c' + L\"caf\xC3\xA9\";",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        OrvekParse parse(Quiet());
        parse.Parse(L"s", text);
        // Input, lexer and stream each keep a pointer to the one before, so they are declared in
        // this order and destroyed in reverse.
        antlr4::ANTLRInputStream input(text);
        OrvekLexer lexer(&input);
        lexer.removeErrorListeners();
        antlr4::CommonTokenStream theirs(&lexer);
        // The runtime's stream fetches tokens on demand. Without fill() its size would not be that
        // of the whole text.
        theirs.fill();
        ASSERT_EQ(parse.Tokens()->size(), theirs.size());
        for (size_t i = 0; i < theirs.size(); ++i) {
            antlr4::Token* a = parse.Tokens()->get(i);
            antlr4::Token* b = theirs.get(i);
            EXPECT_EQ(a->toString(), b->toString());
            EXPECT_EQ(a->getText(), b->getText());
            EXPECT_EQ(a->getTokenIndex(), b->getTokenIndex());
            EXPECT_EQ(a->getChannel(), b->getChannel());
            EXPECT_EQ(a->getStartIndex(), b->getStartIndex());
            EXPECT_EQ(a->getStopIndex(), b->getStopIndex());
            EXPECT_NE(a->getInputStream(), nullptr);
            // The source can't be compared with b's, as the two tokens come from different lexers.
            // It must be the parse's own.
            EXPECT_EQ(a->getTokenSource(), parse.Lexer());
        }
    }
    // A text set on a token later is its text from then on, as on a CommonToken.
    OrvekParse parse(Quiet());
    ASSERT_TRUE(parse.Parse(L"s", "class A { }"));
    auto* name = dynamic_cast<antlr4::WritableToken*>(parse.Tokens()->get(1));
    ASSERT_NE(name, nullptr);
    // The CommonToken is copied before the text changes, so each of the two gets its new text
    // through its own setText. The newline in that text makes toString show its escaping.
    antlr4::CommonToken common(name);
    name->setText("B\n");
    common.setText("B\n");
    EXPECT_EQ(name->getText(), "B\n");
    EXPECT_EQ(name->toString(), common.toString());
}

TEST(OrvekParse, EntryRules) {
    struct Case {
        EOrvekEntryRule entry;
        const char* text;
        const char* tree;
    };
    // TreeText puts parentheses that are tokens in «», which keeps them apart from the parentheses
    // that group nodes. The Block entry accepts "f(); }" and stops before the brace, so its tree
    // has no <EOF>; the other rules here run to the end of the text.
    const Case cases[] = {
        {EOrvekEntryRule::CompileUnit, "enum E { A }",
         "(CompileUnit (EnumDef enum E { (Enumlist (EnumValue A)) }) <EOF>)"},
        {EOrvekEntryRule::BlockEof, "f();", "(BlockEof (Block (Outerfunctioncall (Fcall (Fvar f) «(» «)») ;)) <EOF>)"},
        {EOrvekEntryRule::Block, "f(); }", "(Block (Outerfunctioncall (Fcall (Fvar f) «(» «)») ;))"},
        {EOrvekEntryRule::TypeEof, "T[]", "(TypeEof (Type T (Arrs [])) <EOF>)"},
        {EOrvekEntryRule::Types, "A, B", "(Types (Typelist (Type A) , (Type B)) <EOF>)"},
        {EOrvekEntryRule::TypeList, "f(A)", "(TypeList f «(» (Type A) «)» <EOF>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OrvekParse parse(Quiet(c.entry));
        EXPECT_TRUE(parse.Parse(L"s", c.text));
        EXPECT_EQ(orvektest::TreeText(parse.Tree()), c.tree);
    }
}

// Runs a parse on a thread with the stack of the program's main thread, so
// that a parse that recursed too deeply would crash the test.
bool ParseOnMainSizedStack(const std::string& text, bool& refused) {
    // Carries the text in and the results out through the one void* a thread function gets. It
    // lives on the caller's stack, which works because the caller joins the thread before it
    // returns.
    struct Job {
        std::string text;
        bool ok = false;
        bool refused = false;
    } job{text};
    // Captures nothing, so that it converts to the plain function pointer pthread_create takes.
    // The helper is built and destroyed in here, so freeing a deep tree has to fit the same stack
    // as the parse.
    auto run = [](void* argument) -> void* {
        Job& j = *static_cast<Job*>(argument);
        OrvekParse parse(Quiet(EOrvekEntryRule::BlockEof));
        j.ok = parse.Parse(L"deep", j.text);
        j.refused = parse.Refused();
        return nullptr;
    };
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // 8 << 20 is 8,388,608 bytes, or 8 MiB.
    pthread_attr_setstacksize(&attributes, 8u << 20);
    pthread_t thread;
    EXPECT_EQ(pthread_create(&thread, &attributes, run, &job), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    // Read after the join, when the thread can no longer write to the job.
    refused = job.refused;
    return job.ok;
}

struct NestingFamily {
    const char* name;
    std::function<std::string(int)> text;  // a valid text nesting n levels deep
};

// A unit that opens several levels is repeated fewer times. "{ f(" opens a brace and a
// parenthesis, so n = 240 takes 120 copies; "- - a => b + " stands for three levels and takes 80.
// The division rounds down: n = 20000 gives 6666 copies, or 19998 levels, still far beyond the
// limit.
const NestingFamily kNestingFamilies[] = {
    {"parentheses", [](int n) { return "x = " + Repeat("(", n) + "a" + Repeat(")", n) + ";"; }},
    {"arrays", [](int n) { return "x = " + Repeat("[", n) + "a" + Repeat("]", n) + ";"; }},
    {"closure blocks", [](int n) { return "x = " + Repeat("{ f(", n / 2) + Repeat("); }", n / 2) + ";"; }},
    {"interpolations", [](int n) { return "x = " + Repeat("\"${", n / 2) + "a" + Repeat("}\"", n / 2) + ";"; }},
    {"prefix operators", [](int n) { return "x = " + Repeat("- ", n) + "a;"; }},
    {"closures", [](int n) { return "x = " + Repeat("a => ", n) + "a;"; }},
    {"prefixed closures", [](int n) { return "x = " + Repeat("- - a => b + ", n / 3) + "c;"; }},
    {"conditionals", [](int n) { return "x = " + Repeat("a ? ", n) + "b" + Repeat(" : c", n) + ";"; }},
    {"type arguments", [](int n) { return "A" + Repeat("<B, A", n) + Repeat(">", n) + " x;"; }},
    {"if blocks", [](int n) { return Repeat("if a { ", n) + Repeat("}", n); }},
};

TEST(OrvekParse, RefusesExcessiveNestingBeforeParsing) {
    for (const NestingFamily& family : kNestingFamilies) {
        SCOPED_TRACE(family.name);
        OrvekParse parse(Quiet(EOrvekEntryRule::BlockEof));
        // This runs on the test's own thread, so the refusal has to come before anything recurses
        // 20000 levels deep.
        EXPECT_FALSE(parse.Parse(L"deep.oq", family.text(20000)));
        EXPECT_TRUE(parse.Refused());
        EXPECT_EQ(parse.Tree(), nullptr);
        ASSERT_EQ(parse.Errors().size(), 1u);
        EXPECT_EQ(parse.Errors()[0].kind, OrvekSyntaxError::EKind::Refused);
        EXPECT_EQ(parse.Errors()[0].message, "nesting deeper than 256 levels; the text is not parsed");
    }
}

TEST(OrvekParse, DeepestAcceptedNestingParsesSafely) {
    // Just inside the limit every family parses, on no more stack than the
    // main thread has.
    for (const NestingFamily& family : kNestingFamilies) {
        SCOPED_TRACE(family.name);
        // Starts as true, so the check below fails unless the helper function really stores its
        // result.
        bool refused = true;
        // 240 is 16 below the default limit of 256.
        EXPECT_TRUE(ParseOnMainSizedStack(family.text(240), refused));
        EXPECT_FALSE(refused);
    }
}

TEST(OrvekParse, LongFlatChainsAreNoNesting) {
    // Operators that loop rather than recurse do not count toward the limit.
    const std::string texts[] = {
        "x = a" + Repeat(" + -a", 5000) + ";",     "x = a" + Repeat(".b(1)[2]", 5000) + ";",
        "x = a" + Repeat(" ? b : c", 5000) + ";",  "f(" + Repeat("a < b, ", 100) + "a);",
        "x = a" + Repeat(" < b && c", 5000) + ";",
    };
    // The repeat count of 5000 in most of these is far above the limit, so they pass because
    // nothing adds up. In " + -a" each minus ends with its operand, unlike the run of minuses in
    // the family table, and " ? b : c" puts the next conditional after the last branch, not inside
    // the middle one.
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        OrvekParse parse(Quiet(EOrvekEntryRule::BlockEof));
        EXPECT_TRUE(parse.Parse(L"long", text));
    }
}

TEST(OrvekParse, NestingLimitIsAnOption) {
    OrvekParseOptions options = Quiet(EOrvekEntryRule::BlockEof);
    options.maxNesting = 3;
    OrvekParse parse(options);
    // The limit is inclusive: three parentheses pass with a limit of 3. In the next text they open
    // at columns 4, 5, 6 and 7, and the error points at the fourth, the first one too many.
    EXPECT_TRUE(parse.Parse(L"s", "x = (((a)));"));
    EXPECT_FALSE(parse.Parse(L"s", "x = ((((a))));"));
    ASSERT_EQ(parse.Errors().size(), 1u);
    EXPECT_EQ(parse.Errors()[0].line, 1u);
    EXPECT_EQ(parse.Errors()[0].column, 7u);
}

}  // namespace

namespace {

// Collects what the log writes while it lives.
class LogCapture {
public:
    // The log gets the address of file_, not the file itself, so the object must stay where it is
    // while it captures. file_ is declared first and is therefore open before the log is pointed
    // at it.
    LogCapture() : file_(std::tmpfile()), previous_(SetLogFile(&file_)) {}
    ~LogCapture() {
        // The log goes back to its former file before this one is closed, so it never refers to a
        // closed file. Closing also deletes the temporary file.
        SetLogFile(previous_);
        std::fclose(file_);
    }
    // Returns everything logged so far. The flush and rewind are needed to change from writing to
    // reading. Reading runs to the end of the file, which leaves the position there, so later log
    // lines are appended and Text() can be called again.
    std::string Text() {
        std::fflush(file_);
        std::rewind(file_);
        std::string text;
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), file_)) > 0) text.append(buffer, n);
        return text;
    }

private:
    FILE* file_;
    // The log's former target, as SetLogFile returned it; the destructor puts it back.
    FILE** previous_;
};

TEST(OrvekParse, LogsRefusalsWithTheSourceName) {
    LogCapture log;
    OrvekParse parse(Quiet());
    parse.Parse(L"scripts/ä.oq", "class A { }\n\xFF");
    EXPECT_NE(log.Text().find("OrvekParse::Parse: 'scripts/ä.oq' line 2, column 0: refused: text is "
                              "not valid UTF-8 at byte offset 12"),
              std::string::npos)
        << log.Text();
}

TEST(OrvekParse, LogsOtherErrorsOnlyWhenAsked) {
    LogCapture log;
    OrvekParse parse(Quiet());
    parse.Parse(L"a.oq", "class A { $ }");
    // Shows that the parse alone logged nothing, before LogErrors writes the stored error. Without
    // this check the second one could pass on a line logged too early.
    EXPECT_EQ(log.Text().find("OrvekParse"), std::string::npos);
    parse.LogErrors();
    EXPECT_NE(log.Text().find("OrvekParse::Parse: 'a.oq' line 1, column 10: lexer error: token "
                              "recognition error at: '$'"),
              std::string::npos)
        << log.Text();
}

}  // namespace

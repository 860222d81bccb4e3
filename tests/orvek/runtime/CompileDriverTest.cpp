// Parsing a source into its unit with the tokens, and unit compilation: the
// declaration and checking passes, generation only without diagnostics, and
// the error report with its line and marker.
#include <gtest/gtest.h>

#include "orvek/runtime/CompileDriver.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/runtime/RuntimeTestSupport.h"

namespace {

using orvekrt::CompileSource;
using orvekrt::CompileUnits;
using orvekrt::DiagnosticReports;

// A parsed unit that frees its definitions and tokens.
struct Parsed {
    explicit Parsed(const std::string& text) : source(text) { result = CompileSource(source, context); }
    ~Parsed() {
        result.DeleteAll();
        orvekrt::ReleaseTokenVector(result.tokens);
    }
    std::string source;
    OrvekCompileContext context;
    CompileResult result;

    // The index of the n-th token (from 0) with this text.
    int32_t Token(const std::string& text, int n = 0) const {
        for (const antlr4::Token* token : *result.tokens)
            if (token->getText() == text && n-- == 0) return static_cast<int32_t>(token->getTokenIndex());
        ADD_FAILURE() << "no token " << text;
        return -1;
    }
    std::vector<std::string> Reports(int32_t first, int32_t last, const std::string& message = "bad") const {
        return DiagnosticReports({Diagnostic{message, 1, first, last}}, *result.tokens, source);
    }
    std::string Report(int32_t first, int32_t last) const {
        std::vector<std::string> reports = Reports(first, last);
        return reports.empty() ? std::string() : reports.front();
    }
};

class CompileDriver : public orvektest::RegisteredRuntime {
protected:
    void TearDown() override {
        orvekrt::SetClassGenerator(nullptr);
        RegisteredRuntime::TearDown();
    }
};

TEST_F(CompileDriver, SourceParsesIntoItsUnitWithEveryToken) {
    Parsed p("// leading comment\n/* and a block */ class A { int x; }\nenum E { One }\n");
    ASSERT_TRUE(p.context.diagnostics.empty());
    ASSERT_EQ(p.result.classes.size(), 1u);
    EXPECT_EQ(p.result.enums.size(), 1u);
    ASSERT_NE(p.result.tokens, nullptr);
    const orvekrt::TokenVector& tokens = *p.result.tokens;
    EXPECT_EQ(tokens.front()->getText(), "// leading comment");  // hidden tokens stay in the vector
    EXPECT_EQ(tokens.back()->getType(), antlr4::Token::EOF);
    for (size_t i = 0; i < tokens.size(); ++i) EXPECT_EQ(tokens[i]->getTokenIndex(), i);
    // The lists let go of the definitions without freeing them: their new
    // owner (here the test) does.
    const std::vector<ClassDef*> classes = p.result.classes;
    const std::vector<EnumDef*> enums = p.result.enums;
    p.result.ReleaseLists();
    EXPECT_TRUE(p.result.classes.empty() && p.result.enums.empty() && p.result.extensions.empty());
    for (ClassDef* cls : classes) delete cls;
    for (EnumDef* e : enums) delete e;
}

TEST_F(CompileDriver, SyntaxErrorsGiveAnEmptyResultAndTheirDiagnostics) {
    orvektest::RuntimeLog log;
    Parsed p("class A {\n  int x = ;\n}\n");
    EXPECT_TRUE(p.result.Empty());
    EXPECT_EQ(p.result.tokens, nullptr);
    ASSERT_FALSE(p.context.diagnostics.empty());
    EXPECT_NE(log.Text().find("line 2: "), std::string::npos) << log.Text();

    // Characters no token matches are not dropped silently.
    Parsed lexed("class A { § }");
    EXPECT_TRUE(lexed.result.Empty());
    EXPECT_FALSE(lexed.context.diagnostics.empty());

    // Text that would nest the parser too deeply is refused before parsing.
    Parsed deep("class A { void F() { int x = " + std::string(300, '(') + "1" + std::string(300, ')') + "; } }");
    EXPECT_TRUE(deep.result.Empty());
    ASSERT_FALSE(deep.context.diagnostics.empty());
    EXPECT_EQ(deep.context.diagnostics.back().message, "nesting deeper than 256 levels; the text is not parsed");
    Parsed prefixes("class A { bool F() { return " + std::string(100000, '!') + "true; } }");
    EXPECT_TRUE(prefixes.result.Empty());
    EXPECT_FALSE(prefixes.context.diagnostics.empty());
}

TEST_F(CompileDriver, ReportQuotesTheLineAndMarksTheRange) {
    Parsed p("class A { int x; }\nclass B {\n  int yy; }");
    ASSERT_NE(p.result.tokens, nullptr);
    // Line 1 quotes the whole first line, from the first character.
    EXPECT_EQ(p.Report(p.Token("class"), p.Token("class")), "line 1: bad:\nclass A { int x; }\n#####");
    // The last line has no line end: the text runs to the end of the source.
    EXPECT_EQ(p.Report(p.Token("int", 1), p.Token("yy")), "line 3: bad:\n  int yy; }\n  ######");
    // A range running past its line is cut at the line's end (plus one).
    EXPECT_EQ(p.Report(p.Token("int"), p.Token("B")), "line 1: bad:\nclass A { int x; }\n          #########");
}

TEST_F(CompileDriver, ReportCountsTabsAndWholeCharacters) {
    // Each tab before the column adds three; the marker still ends where the
    // line's room (its length plus one, less the indent) runs out.
    Parsed tabs("class A {\n\t\tint x; }");
    EXPECT_EQ(tabs.Report(tabs.Token("int"), tabs.Token("x")), "line 2: bad:\n\t\tint x; }\n        ###");
    Parsed wide("class A {\n\tint x;\n}");
    EXPECT_EQ(wide.Report(wide.Token("int"), wide.Token("x")), "line 2: bad:\n\tint x;\n    ####");
    // "Ã©" is one character of two bytes: token positions count characters,
    // the marker counts bytes from the first token's first byte.
    Parsed accents("/* \xC3\xA9 */ class A { int y; }");
    EXPECT_EQ(accents.Report(accents.Token("class"), accents.Token("y")),
              "line 1: bad:\n/* \xC3\xA9 */ class A { int y; }\n        ###############");
}

TEST_F(CompileDriver, ReportOnlyErrorsAndUnknownRanges) {
    Parsed p("class A { }");
    std::vector<std::string> reports = DiagnosticReports(
        {Diagnostic{"warned", 0, 0, 0}, Diagnostic{"nowhere", 1, -1, -1}}, *p.result.tokens, p.source);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "<unknown>: nowhere");
}

int gGenerated = 0;
bool CountGenerated(ClassDef*, const orvekrt::TokenVector*) {
    ++gGenerated;
    return true;
}

TEST_F(CompileDriver, UnitsWithErrorsAreLoggedAndNotGenerated) {
    gGenerated = 0;
    orvekrt::SetClassGenerator(&CountGenerated);
    {
        orvektest::RuntimeLog log;
        Parsed p("class A {\n  void F() {\n    string text = \"a\" + 1;\n  }\n  void G() { Missing m; }\n}\n");
        ASSERT_FALSE(p.result.classes.empty());
        EXPECT_FALSE(CompileUnits(p.result, p.source));
        EXPECT_EQ(gGenerated, 0);
        const std::string text = log.Text();
        EXPECT_NE(text.find("line 3: no overloaded function matches arguments:\n    string text = \"a\" + 1;\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("line 5: "), std::string::npos) << text;
    }
    {
        Parsed p("class A {\n  int F(int a) { return a + 1; }\n}\nclass B : A { }\n");
        EXPECT_TRUE(CompileUnits(p.result, p.source));
        EXPECT_EQ(gGenerated, 2);
    }
    orvekrt::SetClassGenerator(nullptr);
}

TEST_F(CompileDriver, ArityMismatchesAreDiagnosed) {
    gGenerated = 0;
    orvekrt::SetClassGenerator(&CountGenerated);
    orvektest::RuntimeLog log;
    Parsed p("class A {\n  static int F(int a) { return a; }\n  static void G() { F(1, 2); }\n}\n");
    EXPECT_FALSE(CompileUnits(p.result, p.source));
    EXPECT_EQ(gGenerated, 0);
    EXPECT_NE(log.Text().find("line 3: "), std::string::npos) << log.Text();
    orvekrt::SetClassGenerator(nullptr);
}

}  // namespace

// The checking corpus: Orvek sources in tests/orvek/data/check, each the
// units of one compilation (a line starting with "// unit" starts the next
// unit). "// expect error: text" expects an error with exactly that text on
// its line, "// expect error line N: text" one on line N ("\n" in the text is
// a line break); a file without
// expectations must check clean, function bodies included.
// Diagnostics are compared as a multiset of (line, text). Every file's classes, as the declaration passes leave them,
// and then the template instances the run made must equal the golden beside it (NAME.orv.classes; QM_UPDATE_GOLDEN=1
// rewrites them). No type resolution may fail without a diagnostic.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "orvek/semantic/Builtins.h"
#include "orvek/semantic/ClassReport.h"
#include "orvek/semantic/FrontEndTestSupport.h"
#include "orvek/treebuilder/CheckUnits.h"

namespace {

struct CheckCase {
    std::string name;
    std::string path;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<CheckCase> LoadCases() {
    std::vector<CheckCase> cases;
    for (const auto& entry : std::filesystem::directory_iterator(QM_TEST_DATA_DIR "/check"))
        if (entry.path().extension() == ".orv") cases.push_back({entry.path().stem().string(), entry.path().string()});
    std::sort(cases.begin(), cases.end(), [](const CheckCase& a, const CheckCase& b) { return a.name < b.name; });
    return cases;
}

using Expectation = std::pair<int32_t, std::string>;

std::vector<Expectation> ExpectedErrors(const std::string& source) {
    static const std::regex pattern(R"(// expect error(?: line (\d+))?: (.*)$)");
    std::vector<Expectation> out;
    std::istringstream in(source);
    std::string line;
    for (int32_t number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (!std::regex_search(line, m, pattern)) continue;
        // "\n" stands for a line break of a message of several lines.
        out.emplace_back(m[1].matched ? std::stoi(m[1]) : number,
                         std::regex_replace(m[2].str(), std::regex(R"(\\n)"), "\n"));
    }
    return out;
}

// The number in a backing field's name is unique in the process, so it
// depends on what ran before.
std::string StableBackingNames(const std::string& text) {
    static const std::regex backing(R"(_backing_(\w+?)_[0-9a-f]+\b)");
    return std::regex_replace(text, backing, "_backing_$1_#");
}

bool IsLoweringClass(const ClassDef* cls) {
    const std::string name = NameOfId(cls->name);
    return name.rfind("ScopeNode", 0) == 0 || name.rfind("oqStateMachine", 0) == 0;
}

// The source-like text of what a generated class runs.
std::string GeneratedCode(const ClassDef* cls) {
    std::string out;
    auto add = [&](const FunctionDef* f) {
        if (f && f->body) out += f->PrintSource(2);
    };
    if (cls->constructors)
        for (const FunctionDef* f : cls->constructors->members) add(f);
    for (const FunctionDef* f : cls->methods) add(f);
    for (const FunctionNode* closure : cls->closures)
        if (closure && closure->isInner)
            out += "  lowered " + closure->type.ToString() + " " + closure->PrintSource(2) + "\n";
    return out;
}

class CheckCorpus : public testing::TestWithParam<CheckCase> {
protected:
    void SetUp() override {
        orvektest::ResetFrontEnd();
        RegisterBuiltinTypes();
    }
    void TearDown() override { orvektest::ResetFrontEnd(); }
};

TEST_P(CheckCorpus, Case) {
    const CheckCase& c = GetParam();
    const std::string source = ReadText(c.path);
    std::string report;
    std::vector<Expectation> actual;
    {
        CheckedUnits checked;
        ASSERT_TRUE(checked.Build(SplitUnits(L"corpus", source), true)) << "syntax errors in " << c.path;
        for (const Diagnostic& d : checked.Context().diagnostics)
            actual.emplace_back(checked.LineOf(d.first), d.message);
        EXPECT_EQ(checked.Context().silentFailures, 0) << "a type resolution failed without a diagnostic";
        EXPECT_TRUE(checked.Context().classStack.empty());
        EXPECT_TRUE(checked.Context().pendingDeclarations.empty());
        for (const ClassDef* cls : checked.Classes()) report += DescribeClass(cls);
        // Template instances follow, in the order they were made, then the
        // classes closures and coroutines were lowered to, with their code.
        for (const ClassDef* cls : checked.Context().madeClasses)
            if (cls->templateOrigin) report += DescribeClass(cls);
        for (const ClassDef* cls : checked.Context().madeClasses)
            if (IsLoweringClass(cls)) report += DescribeClass(cls) + GeneratedCode(cls);
    }
    std::vector<Expectation> expected = ExpectedErrors(source);
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    EXPECT_EQ(actual, expected);
    report = StableBackingNames(report);
    const std::string golden = c.path + ".classes";
    if (std::getenv("QM_UPDATE_GOLDEN")) {
        std::ofstream(golden, std::ios::binary) << report;
    } else {
        EXPECT_EQ(report, ReadText(golden)) << "golden " << golden;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, CheckCorpus, testing::ValuesIn(LoadCases()),
                         [](const testing::TestParamInfo<CheckCase>& info) {
                             std::string name;
                             for (char ch : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

}  // namespace

// The checking corpus: Orvek sources in tests/orvek/data/check, each the
// units of one compilation (a line starting with "// unit" starts the next
// unit). "// expect error: text" expects an error with exactly that text on
// its line, "// expect error line N: text" one on line N ("\n" in the text is
// a line break); a file without
// expectations must check clean, function bodies included.
// Diagnostics are compared as a multiset of (line, text). Every file's classes, as the declaration passes leave them,
// and then the template instances the run made must equal the golden beside it (NAME.orv.classes; QM_UPDATE_GOLDEN=1
// rewrites them). No type resolution may fail without a diagnostic. The
// built-in classes are those of the runtime's registration.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "orvek/runtime/Registration.h"
#include "orvek/semantic/BinaryUnit.h"
#include "orvek/semantic/Bodies.h"
#include "orvek/semantic/ClassReport.h"
#include "orvek/semantic/Declarations.h"
#include "orvek/semantic/TreeDump.h"
#include "orvek/semantic/FrontEndTestSupport.h"
#include "orvek/treebuilder/CheckUnits.h"
#include "orvek/treebuilder/CompileSource.h"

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
// depends on what ran before; so does the order it gave the member lines
// (a number of more digits sorts first), which are ordered again without it.
std::string StableBackingNames(const std::string& text) {
    static const std::regex backing(R"(_backing_(\w+?)_[0-9a-f]+\b)");
    std::istringstream in(std::regex_replace(text, backing, "_backing_$1_#"));
    std::string out;
    std::vector<std::string> members;
    auto flush = [&] {
        std::sort(members.begin(), members.end());
        for (const std::string& member : members) out += member + '\n';
        members.clear();
    };
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("  member ", 0) == 0) {
            members.push_back(line);
            continue;
        }
        flush();
        out += line + '\n';
    }
    flush();
    return out;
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
        orvekrt::RegisterBuiltinTypes();
    }
    void TearDown() override {
        orvekrt::ShutdownBuiltinTypes();
        orvektest::ResetFrontEnd();
    }
};

// The golden's text of a checked compilation.
std::string Report(OrvekCompileContext& context, const std::vector<ClassDef*>& classes) {
    std::string report;
    for (const ClassDef* cls : classes) report += DescribeClass(cls);
    // Template instances follow, in the order they were made, then the
    // classes closures and coroutines were lowered to, with their code.
    for (const ClassDef* cls : context.madeClasses)
        if (cls->templateOrigin) report += DescribeClass(cls);
    for (const ClassDef* cls : context.madeClasses)
        if (IsLoweringClass(cls)) report += DescribeClass(cls) + GeneratedCode(cls);
    return StableBackingNames(report);
}

// Top-level definitions in unit order: classes, enums, extensions.
std::vector<const INode*> Definitions(const std::vector<CompileResult>& units) {
    std::vector<const INode*> out;
    for (const CompileResult& unit : units) {
        out.insert(out.end(), unit.classes.begin(), unit.classes.end());
        out.insert(out.end(), unit.enums.begin(), unit.enums.end());
        out.insert(out.end(), unit.extensions.begin(), unit.extensions.end());
    }
    return out;
}

std::string Dump(const std::vector<const INode*>& nodes) {
    std::string out;
    for (const INode* node : nodes) out += DumpTree(node);
    return out;
}

// Written as a unit and read back; empty when either fails.
std::vector<INode*> ThroughUnit(const std::vector<const INode*>& nodes, std::string& error) {
    std::string unit;
    std::vector<INode*> read;
    if (!WriteAstUnit(nodes, unit, &error)) return read;
    ReadAstUnit(unit, L"round trip", read, &error);
    return read;
}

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
        report = Report(checked.Context(), checked.Classes());
    }
    std::vector<Expectation> expected = ExpectedErrors(source);
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    EXPECT_EQ(actual, expected);
    const std::string golden = c.path + ".classes";
    if (std::getenv("QM_UPDATE_GOLDEN")) {
        std::ofstream(golden, std::ios::binary) << report;
    } else {
        EXPECT_EQ(report, ReadText(golden)) << "golden " << golden;
    }
}

// Definitions read back from a unit, checked as the units of one compilation.
struct ReadBack {
    std::vector<INode*> nodes;
    std::string dump;
    std::unique_ptr<OrvekCompileContext> context = std::make_unique<OrvekCompileContext>();
    std::vector<ClassDef*> classes;
    // The run's classes go before the definitions they were made for.
    ~ReadBack() {
        context.reset();
        DeleteNodes(nodes);
    }
    void Check() {
        std::vector<EnumDef*> enums;
        std::vector<ExtensionDef*> extensions;
        for (INode* node : nodes) {
            if (node->kind == kNodeClassDef) classes.push_back(static_cast<ClassDef*>(node));
            if (node->kind == kNodeEnumDef) enums.push_back(static_cast<EnumDef*>(node));
            if (node->kind == kNodeExtensionDef) extensions.push_back(static_cast<ExtensionDef*>(node));
        }
        DeclareUnits(*context, classes, enums, extensions);
        CheckBodies(*context, classes, extensions);
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const Diagnostic& d : context->diagnostics) out.push_back(d.message);
        return out;
    }
};

// A file that checks clean is stored as built and after checking. The trees
// as built read back unchanged. The checked trees, read back and checked
// again, report nothing and make the same classes, and storing them once
// more gives the same trees: checking's rewrites are stored as written.
TEST_P(CheckCorpus, RoundTrips) {
    const CheckCase& c = GetParam();
    const std::string source = ReadText(c.path);
    if (!ExpectedErrors(source).empty()) GTEST_SKIP() << "only clean files are stored";
    {
        OrvekCompileContext context;
        std::vector<CompileResult> units;
        for (const UnitText& text : SplitUnits(L"corpus", source)) {
            units.emplace_back();
            ASSERT_TRUE(CompileSourceText(text.source, text.name, context, units.back()));
        }
        // A property's default value is not stored by the format.
        for (CompileResult& unit : units)
            for (ClassDef* cls : unit.classes)
                for (FieldDef* property : cls->properties) {
                    delete property->defaultValue;
                    property->defaultValue = nullptr;
                }
        std::string error;
        std::vector<INode*> read = ThroughUnit(Definitions(units), error);
        EXPECT_TRUE(error.empty()) << error;
        EXPECT_EQ(Dump({read.begin(), read.end()}), Dump(Definitions(units))) << "unchecked trees";
        DeleteNodes(read);
        for (CompileResult& unit : units) unit.DeleteAll();
    }
    std::string unit;
    {
        CheckedUnits checked;
        ASSERT_TRUE(checked.Build(SplitUnits(L"corpus", source), true));
        ASSERT_TRUE(checked.Context().diagnostics.empty());
        std::string error;
        EXPECT_TRUE(WriteAstUnit(Definitions(checked.Units()), unit, &error)) << error;
    }
    // Checking entered extension methods into the built-in classes; what is
    // read back starts from a fresh registration, as a new run would.
    orvekrt::ShutdownBuiltinTypes();
    orvektest::ResetFrontEnd();
    orvekrt::RegisterBuiltinTypes();
    ReadBack first;
    std::string error;
    EXPECT_TRUE(ReadAstUnit(unit, L"round trip", first.nodes, &error)) << error;
    first.dump = Dump({first.nodes.begin(), first.nodes.end()});
    first.Check();
    EXPECT_EQ(first.Messages(), std::vector<std::string>()) << "checking what was read back";
    EXPECT_EQ(Report(*first.context, first.classes), ReadText(c.path + ".classes")) << "classes of what was read back";
    ReadBack second;
    second.nodes = ThroughUnit({first.nodes.begin(), first.nodes.end()}, error);
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(Dump({second.nodes.begin(), second.nodes.end()}), first.dump) << "stored again after checking";
}

INSTANTIATE_TEST_SUITE_P(Files, CheckCorpus, testing::ValuesIn(LoadCases()),
                         [](const testing::TestParamInfo<CheckCase>& info) {
                             std::string name;
                             for (char ch : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

}  // namespace

// The tree corpus: Orvek sources in tests/orvek/data/units that carry their
// expectation in the file. A text without expected errors must build, and its
// structural dump must equal the golden file beside it (NAME.ok.tree); a line
// with "// expect error: text" must draw a syntax error on that line whose
// message starts with the text, and then no tree is built. A first line
// "// rule: block" builds a statement text. Every tree must also survive
// writing, reading and printing unchanged. Set QM_UPDATE_GOLDEN=1 to rewrite
// the goldens. The valid compile-unit and statement cases of the parse corpus
// join the round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "orvek/OrvekTestUtil.h"
#include "orvek/semantic/BinaryUnit.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/FrontEndTestSupport.h"
#include "orvek/treebuilder/CompileSource.h"

namespace {

struct TreeCase {
    std::string name;
    std::string path;  // empty for parse-corpus cases
    std::string source;
    bool block = false;
    bool expectErrors = false;  // parse-corpus cases with an errors section
};

void PrintTo(const TreeCase& c, std::ostream* os) { *os << c.name; }

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<TreeCase> LoadCases() {
    std::vector<TreeCase> cases;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(QM_TEST_DATA_DIR "/units"))
        if (entry.path().extension() == ".ok") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        TreeCase c;
        c.name = file.stem().string();
        c.path = file.string();
        c.source = ReadText(c.path);
        c.block = c.source.rfind("// rule: block", 0) == 0;
        cases.push_back(c);
    }
    for (const orvektest::CorpusCase& p : orvektest::LoadCorpus()) {
        if ((p.rule != "compileUnit" && p.rule != "blockEof") || p.prediction != "sllthenll") continue;
        TreeCase c;
        c.name = "corpus_" + p.file + "_" + std::to_string(p.line);
        c.source = p.source;
        c.block = p.rule == "blockEof";
        c.expectErrors = p.errors.has_value();
        cases.push_back(c);
    }
    return cases;
}

std::string CaseName(const testing::TestParamInfo<TreeCase>& info) {
    std::string name;
    for (char ch : info.param.name) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

struct ExpectedError {
    size_t line;
    std::string text;
};

std::vector<ExpectedError> ExpectedErrors(const std::string& source) {
    std::vector<ExpectedError> out;
    std::istringstream in(source);
    std::string line;
    for (size_t number = 1; std::getline(in, line); ++number) {
        const size_t at = line.find("// expect error: ");
        if (at != std::string::npos) out.push_back({number, line.substr(at + 17)});
    }
    return out;
}

// What a unit does not hold by its format: the default values of properties
// and the optional chaining of member accesses.
void DropUnstoredFields(const std::vector<const INode*>& nodes) {
    for (const INode* root : nodes)
        const_cast<INode*>(root)->ForEachChild(nullptr, [](INode*, INode* node) {
            if (node->kind == kNodeFieldDef) {
                auto* property = static_cast<FieldDef*>(node);
                delete property->defaultValue;
                property->defaultValue = nullptr;
            } else if (node->kind == kNodeIndex) {
                static_cast<IndexNode*>(node)->optionalChain = false;
            }
        });
}

class TreeCorpus : public testing::TestWithParam<TreeCase> {};

TEST_P(TreeCorpus, Case) {
    const TreeCase& c = GetParam();
    orvektest::RegisterTestBuiltins();
    const std::vector<ExpectedError> expected = ExpectedErrors(c.source);
    OrvekCompileContext context;
    CompileResult result;
    const bool built = CompileSourceText(c.source, L"corpus", context, result,
                                         c.block ? EOrvekEntryRule::BlockEof : EOrvekEntryRule::CompileUnit);
    if (!expected.empty() || c.expectErrors) {
        EXPECT_FALSE(built);
        EXPECT_TRUE(result.Empty()) << "no tree is built for a text with syntax errors";
        EXPECT_FALSE(context.diagnostics.empty());
        if (!expected.empty()) {
            OrvekParseOptions options;
            options.consoleErrors = false;
            OrvekParse parse(options);
            parse.Parse(L"corpus", c.source);
            ASSERT_EQ(parse.Errors().size(), expected.size()) << c.source;
            for (size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(parse.Errors()[i].line, expected[i].line);
                EXPECT_EQ(parse.Errors()[i].message.rfind(expected[i].text, 0), 0u)
                    << parse.Errors()[i].message << " vs " << expected[i].text;
            }
            EXPECT_EQ(context.diagnostics.size(), expected.size());
        }
        return;
    }
    ASSERT_TRUE(built) << c.source;
    const std::vector<const INode*> nodes = orvektest::Definitions(result);
    const std::string dump = orvektest::DumpNodes(nodes);
    if (!c.path.empty()) {
        const std::string golden = c.path + ".tree";
        if (std::getenv("QM_UPDATE_GOLDEN")) {
            std::ofstream(golden, std::ios::binary) << dump;
        } else {
            EXPECT_EQ(dump, ReadText(golden)) << "golden " << golden;
        }
    }
    DropUnstoredFields(nodes);
    const std::string stored = orvektest::DumpNodes(nodes);
    std::string unit, error;
    ASSERT_TRUE(WriteAstUnit(nodes, unit, &error)) << error;
    std::vector<INode*> read;
    ASSERT_TRUE(ReadAstUnit(unit, L"corpus", read, &error)) << error;
    const std::vector<const INode*> readNodes(read.begin(), read.end());
    EXPECT_EQ(orvektest::DumpNodes(readNodes), stored);
    EXPECT_EQ(orvektest::Print(readNodes), orvektest::Print(nodes));
    std::string again;
    ASSERT_TRUE(WriteAstUnit(readNodes, again, &error));
    EXPECT_EQ(again, unit) << "writing what was read gives the same bytes";
    for (INode* node : read) delete node;
    result.DeleteAll();
}

INSTANTIATE_TEST_SUITE_P(Orvek, TreeCorpus, testing::ValuesIn(LoadCases()), CaseName);

}  // namespace

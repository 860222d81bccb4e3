// The parser's token stream against the runtime's own buffered stream over the
// same tokens: every query, at every position, for every source text of the
// Orvek corpora (parse corpus, tree units and checking corpus).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "orvek/OrvekTestUtil.h"
#include "orvek/generated/OrvekLexer.h"
#include "orvek/runtime/TokenStream.h"

namespace {

using orvekrt::TokenVector;
using orvekrt::TTokenStream;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> CorpusSources() {
    std::vector<std::string> sources;
    for (const orvektest::CorpusCase& c : orvektest::LoadCorpus()) sources.push_back(c.source);
    for (const char* folder : {"/units", "/check"})
        for (const auto& entry : std::filesystem::directory_iterator(std::string(QM_TEST_DATA_DIR) + folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".ok" || ext == ".orv") sources.push_back(ReadText(entry.path()));
        }
    return sources;
}

// A text lexed twice: once into our vector, once into the runtime's stream.
struct Lexed {
    explicit Lexed(const std::string& text) : input(text), lexer(&input), refInput(text), refLexer(&refInput) {
        lexer.removeErrorListeners();
        refLexer.removeErrorListeners();
        tokens.reset(orvekrt::LexAll(lexer));
        reference = std::make_unique<antlr4::CommonTokenStream>(&refLexer);
        reference->fill();
        stream = std::make_unique<TTokenStream>(&lexer, tokens.get());
    }
    struct Release {
        void operator()(const TokenVector* v) const { orvekrt::ReleaseTokenVector(v); }
    };
    antlr4::ANTLRInputStream input;
    OrvekLexer lexer;
    antlr4::ANTLRInputStream refInput;
    OrvekLexer refLexer;
    std::unique_ptr<const TokenVector, Release> tokens;
    std::unique_ptr<antlr4::CommonTokenStream> reference;
    std::unique_ptr<TTokenStream> stream;
};

// A token as its index, type, channel and text; "-" for none.
std::string Describe(const antlr4::Token* token) {
    if (!token) return "-";
    return std::to_string(token->getTokenIndex()) + ":" + std::to_string(token->getType()) + ":" +
           std::to_string(token->getChannel()) + ":" + token->getText();
}

std::string Describe(const std::vector<antlr4::Token*>& tokens) {
    std::string out;
    for (const antlr4::Token* token : tokens) out += Describe(token) + " ";
    return out;
}

void CompareStreams(Lexed& l, const std::string& text) {
    TTokenStream& ours = *l.stream;
    antlr4::CommonTokenStream& ref = *l.reference;
    ASSERT_EQ(ours.size(), ref.size()) << text;
    const size_t n = ours.size();
    for (size_t i = 0; i < n; ++i) {
        ASSERT_EQ(Describe(ours.get(i)), Describe(ref.get(i))) << text;
        ASSERT_EQ(ours.get(i)->getTokenIndex(), i);
        EXPECT_EQ(Describe(ours.getHiddenTokensToLeft(i)), Describe(ref.getHiddenTokensToLeft(i))) << i << text;
        EXPECT_EQ(Describe(ours.getHiddenTokensToRight(i)), Describe(ref.getHiddenTokensToRight(i))) << i << text;
        EXPECT_EQ(Describe(ours.getHiddenTokensToLeft(i, 1)), Describe(ref.getHiddenTokensToLeft(i, 1))) << i;
        EXPECT_EQ(Describe(ours.getHiddenTokensToRight(i, 1)), Describe(ref.getHiddenTokensToRight(i, 1))) << i;
        EXPECT_EQ(ours.getText(antlr4::misc::Interval(size_t(0), i)),
                  ref.getText(antlr4::misc::Interval(size_t(0), i)));
    }
    EXPECT_EQ(ours.getText(), ref.getText()) << text;
    EXPECT_EQ(Describe(ours.get(0, n + 3)), Describe(ref.get(0, n - 1)));

    // The parser's walk: lookahead and lookbehind at every position.
    EXPECT_EQ(ours.index(), ref.index()) << text;
    for (size_t steps = 0;; ++steps) {
        ASSERT_LE(steps, n) << text;
        for (ssize_t k : {1, 2, 3, 7, -1, -2, -3}) {
            antlr4::Token* expected = ref.LT(k);
            // Stepping back past the first token wraps the runtime's unsigned
            // index round to the end; there is no token there.
            if (k < 0 && expected && expected->getTokenIndex() >= ref.index()) expected = nullptr;
            EXPECT_EQ(Describe(ours.LT(k)), Describe(expected)) << "k " << k << " at " << ours.index() << text;
        }
        EXPECT_EQ(ours.LA(1), ref.LA(1));
        ASSERT_EQ(ours.index(), ref.index()) << text;
        if (ref.LA(1) == antlr4::Token::EOF) break;
        ours.consume();
        ref.consume();
    }
    EXPECT_THROW(ref.consume(), antlr4::IllegalStateException);
    EXPECT_THROW(ours.consume(), antlr4::IllegalStateException);
    for (size_t i = 0; i < n; ++i) {
        ours.seek(i);
        ref.seek(i);
        EXPECT_EQ(ours.index(), ref.index()) << "seek " << i << text;
    }
}

TEST(TTokenStream, EqualsTheRuntimeBufferedStreamOverTheCorpus) {
    const std::vector<std::string> sources = CorpusSources();
    ASSERT_GT(sources.size(), 100u);
    for (const std::string& text : sources) {
        Lexed lexed(text);
        CompareStreams(lexed, text);
        if (testing::Test::HasFatalFailure()) return;
    }
}

TEST(TTokenStream, LeadingHiddenTokensAndTheEnds) {
    Lexed l("// one\n/* two */ class A {}");
    TTokenStream& s = *l.stream;
    // Parsing starts on the first token of the default channel.
    EXPECT_EQ(s.index(), 2u);
    EXPECT_EQ(s.LT(1)->getText(), "class");
    // Both comments before the first token, the very first one included.
    ASSERT_EQ(s.getHiddenTokensToLeft(2).size(), 2u);
    EXPECT_EQ(s.getHiddenTokensToLeft(2)[0]->getText(), "// one");
    // No token of the default channel lies before the first one.
    EXPECT_EQ(s.LT(-1), nullptr);
    EXPECT_EQ(s.LB(2), nullptr);
    EXPECT_TRUE(s.getHiddenTokensToLeft(0).empty());
    EXPECT_EQ(s.LT(0), nullptr);
    EXPECT_EQ(s.LB(3), nullptr);  // more than p
    EXPECT_EQ(s.LA(0), antlr4::Token::INVALID_TYPE);
    EXPECT_EQ(s.mark(), 0);
    EXPECT_EQ(s.getText(), "// one/* two */classA{}");
    EXPECT_EQ(s.getText(nullptr, s.get(2)), "");
    EXPECT_EQ(s.getText(antlr4::misc::Interval(ssize_t(-1), ssize_t(3))), "");
    EXPECT_THROW(s.get(99), std::out_of_range);
    EXPECT_EQ(s.getTokens(0, 99).size(), s.size());
    EXPECT_EQ(s.getTokens(0, 99, s.get(2)->getType()).size(), 1u);
    EXPECT_EQ(s.getTokenSource(), &l.lexer);
    EXPECT_EQ(s.getSourceName(), "");

    s.seek(s.size() - 1);
    EXPECT_EQ(s.LT(1)->getType(), antlr4::Token::EOF);
    EXPECT_EQ(s.LT(-1)->getText(), "}");
    try {
        s.consume();
        FAIL() << "consumed EOF";
    } catch (const antlr4::IllegalStateException& e) {
        EXPECT_STREQ(e.what(), "cannot consume EOF");
    }
    s.reset();
    EXPECT_EQ(s.index(), 2u);
}

}  // namespace

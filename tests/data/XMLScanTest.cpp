// The XML reader's own scanning around the parser: the depth pre-scan and
// the reading of number texts.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "data/files/ProjectReader.h"

namespace {

// The depth scan as first written, byte by byte: the faster scan must take
// exactly its decisions.
bool ReferenceDepthCheck(const char* text, size_t length, int maxDepth) {
    const char* p = text;
    const char* end = text + length;
    auto skipPast = [&](const char* from, const char* marker) -> const char* {
        const size_t n = std::strlen(marker);
        for (const char* q = from; q + n <= end; ++q)
            if (std::memcmp(q, marker, n) == 0)
                return q + n;
        return end;
    };
    int depth = 0;
    while (p < end) {
        if (*p != '<') {
            ++p;
            continue;
        }
        const size_t left = size_t(end - p);
        if (left >= 2 && p[1] == '?') {
            p = skipPast(p + 2, "?>");
        } else if (left >= 4 && std::memcmp(p, "<!--", 4) == 0) {
            p = skipPast(p + 4, "-->");
        } else if (left >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0) {
            p = skipPast(p + 9, "]]>");
        } else if (left >= 2 && p[1] == '!') {
            return false;
        } else if (left >= 2 && p[1] == '/') {
            --depth;
            p = skipPast(p + 2, ">");
        } else {
            char quote = 0;
            const char* q = p + 1;
            for (; q < end; ++q) {
                if (quote) {
                    if (*q == quote)
                        quote = 0;
                } else if (*q == '"' || *q == '\'') {
                    quote = *q;
                } else if (*q == '>') {
                    break;
                }
            }
            if (depth + 1 > maxDepth)
                return false;
            if (!(q < end && q[-1] == '/'))
                ++depth;
            p = q < end ? q + 1 : end;
        }
    }
    return true;
}

TEST(XMLDepthScan, DecidesAsTheByteScanOnEdgeCases) {
    struct Case {
        std::string text;
        bool within2;
    } cases[] = {
        // Comments, sections and instructions hide what they hold.
        {"<a><!-- <b><c> --><b/></a>", true},
        {"<a><!-- --><b><c/></b></a>", false},
        {"<a><!--> <b><c/></b> --></a>", true},  // "-->" is looked for after "<!--"
        {"<a><![CDATA[ ]]> <b><c/></b></a>", false},
        {"<a><![CDATA[ <b><c> ]]></a>", true},
        {"<?pi <a><b><c> ?><a/>", true},
        {"<?> <a><b><c/></b></a> ?>", true},  // "?>" is looked for after "<?"
        // Quotes hold '>' and '<', and the other quote.
        {"<a x='>' y=\"<b><c>\"><b/></a>", true},
        {"<a x=\"'\"><b z='\"'><c/></b></a>", false},
        {"<a x=\"a long value with > and < that runs past sixteen bytes\"><b/></a>", true},
        {"<a                                 ><b                  ><c/></b></a>", false},
        // Self-closing tags do not nest, but are counted against the limit.
        {"<a/><b/><c/>", true},
        {"<a><b/><b/></a>", true},
        {"<a><b x='/'><c/></b></a>", false},
        {"<a><b><c/></b></a>", false},
        // Unterminated constructs run to the end of the text.
        {"<a><!-- <b><c>", true},
        {"<a><![CDATA[ <b><c>", true},
        {"<a><? <b><c>", true},
        {"<a x=\"<b><c>", true},
        {"<a><b", true},
        {"<a><b><", false},
        {"</a></a></a><a><b/></a>", true},
        {"<a></", true},
        {"<", true},
        {"", true},
        {"<!", false},
        {"<!-", false},
        {"<a><![CDATA", false},  // too short for a section: a declaration
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckXMLDepth(c.text.data(), c.text.size(), 2), c.within2) << c.text;
        EXPECT_EQ(ReferenceDepthCheck(c.text.data(), c.text.size(), 2), c.within2) << c.text;
    }
}

TEST(XMLDepthScan, DecidesAsTheByteScanOnRandomTexts) {
    const std::vector<std::string> pieces = {
        "<", ">", "/", "\"", "'", "?", "!", "-", "[", "]", "=", " ", "a", "<a>", "</a>", "<a/>", "<b x='1'>",
        "<!--", "-->", "<![CDATA[", "]]>", "<?", "?>", "<!DOCTYPE", "xxxxxxxxxxxxxxxxxxxxxxxx",
    };
    std::mt19937 random(37);
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> count(0, 40);
    int refused = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int n = count(random); n > 0; --n)
            text += pieces[pick(random)];
        for (int maxDepth = 1; maxDepth <= 4; ++maxDepth) {
            const bool expected = ReferenceDepthCheck(text.data(), text.size(), maxDepth);
            ASSERT_EQ(CheckXMLDepth(text.data(), text.size(), maxDepth), expected) << maxDepth << " " << text;
            refused += !expected;
        }
    }
    // Both answers occur often enough to compare.
    EXPECT_GT(refused, 10000);
    EXPECT_LT(refused, 70000);
}

}  // namespace

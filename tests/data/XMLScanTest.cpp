// The XML reader's own scanning around the parser: the depth pre-scan and
// the reading of number texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "base/ByteText.h"
#include "data/DataTestSupport.h"
#include "data/ProjectTestSupport.h"
#include "data/files/ProjectReader.h"
#include "data/files/ProjectWriting.h"
#include "data/files/XMLScan.h"
#include "data/files/XMLWriter.h"

using namespace projtest;

namespace {

struct TTold {
    size_t element, begin, end;
    bool operator==(const TTold&) const = default;
};

// What a scan answers: whether the text is within the depth and holds a zero
// byte, its cuts (each one's element, content begin and end, then its piece
// ends) and the pieces it told of, in their order.
struct TAnswer {
    bool within = true, zero = false;
    std::vector<size_t> cuts;
    std::vector<TTold> told;
    bool operator==(const TAnswer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TAnswer& a) {
    out << (a.within ? "within" : "too deep") << (a.zero ? ", zero" : "") << ", cuts";
    for (size_t c : a.cuts) out << " " << c;
    out << ", told";
    for (const TTold& t : a.told) out << " " << t.element << ":" << t.begin << "-" << t.end;
    return out;
}

// The scan as plainly as it can be written, byte by byte, apart from the
// scan's code: the faster forms must take exactly its decisions, cut where it
// cuts and tell of each piece at the '<' where it does (once the piece ends
// more than 128 bytes before it).
TAnswer ReferenceScan(const char* text, size_t length, int maxDepth, size_t pieceBytes) {
    TAnswer a;
    a.zero = std::memchr(text, 0, length) != nullptr;
    const char* const end = text + length;
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    // Past the first marker from a point, the end when there is none.
    auto skipPast = [&](const char* from, const char* marker) -> const char* {
        const size_t n = std::strlen(marker);
        for (const char* q = from; q + n <= end; ++q)
            if (std::memcmp(q, marker, n) == 0) return q + n;
        return end;
    };
    std::vector<TTold> found;
    size_t toldCount = 0;
    std::vector<size_t> cut;  // the cut being made: element and content begin, then its ends
    bool cutting = false;
    size_t pieceStart = 0;
    auto addPiece = [&](size_t at) {
        found.push_back({cut[0], pieceStart, at});
        cut.push_back(at);
        pieceStart = at + 1;
    };
    int depth = 0;
    // After an element in a child of the root.
    auto mayEndPiece = [&](const char* q) {
        if (!cutting || size_t(q - text) - pieceStart < pieceBytes || q == end || !isSpace(*q)) return;
        const char* r = q;
        while (r < end && isSpace(*r)) ++r;
        if (end - r >= 2 && r[0] == '<' && r[1] == '/') return;
        addPiece(size_t(q - text));
    };
    auto refuse = [&]() {
        a.within = false;
        a.cuts.clear();
        return a;
    };
    const char* p = text;
    while (p < end) {
        if (*p != '<') {
            ++p;
            continue;
        }
        const char* const s = p;
        while (toldCount < found.size() && found[toldCount].end + 128 < size_t(s - text))
            a.told.push_back(found[toldCount++]);
        const size_t left = size_t(end - s);
        const char* marker = left >= 2 && s[1] == '?'                           ? "?>"
                             : left >= 4 && std::memcmp(s, "<!--", 4) == 0      ? "-->"
                             : left >= 9 && std::memcmp(s, "<![CDATA[", 9) == 0 ? "]]>"
                                                                                : nullptr;
        if (marker) {
            // Skipped past their first marker; a text that ends in one, or
            // right after one, has its pieces left untold.
            p = skipPast(s + (marker[0] == '?' ? 2 : marker[0] == '-' ? 4 : 9), marker);
            if (p == end) return a;
            continue;
        }
        if (left >= 2 && s[1] == '!') return refuse();  // a declaration
        if (left >= 2 && s[1] == '/') {
            if (cutting && depth == 2) {
                if (cut.size() > 2) {
                    addPiece(size_t(s - text));
                    a.cuts.insert(a.cuts.end(), {cut[0], cut[1], size_t(s - text)});
                    a.cuts.insert(a.cuts.end(), cut.begin() + 2, cut.end());
                }
                cutting = false;
            }
            --depth;
            const char* q = s + 2;
            while (q < end && *q != '>') ++q;
            if (q == end) break;
            p = q + 1;
            if (depth == 2) mayEndPiece(p);
            continue;
        }
        // A start tag, counted when the text ends in it too.
        if (depth + 1 > maxDepth) return refuse();
        char quote = 0;
        const char* q = s + 1;
        for (; q < end; ++q) {
            if (quote) {
                if (*q == quote) quote = 0;
            } else if (*q == '"' || *q == '\'') {
                quote = *q;
            } else if (*q == '>') {
                break;
            }
        }
        if (q == end) break;
        p = q + 1;
        if (q[-1] != '/') {
            if (pieceBytes > 0 && depth == 1) {
                cut = {size_t(s - text), size_t(p - text)};
                pieceStart = size_t(p - text);
                cutting = true;
            }
            ++depth;
        } else if (depth == 2) {
            mayEndPiece(p);
        }
    }
    if (a.within && !a.zero)
        while (toldCount < found.size()) a.told.push_back(found[toldCount++]);
    return a;
}

// One of the scan's ways, with the cuts and tellings asked for when
// pieceBytes is given.
TAnswer Answer(EXMLScanWay way, const char* text, size_t length, int maxDepth, size_t pieceBytes) {
    TAnswer a;
    std::vector<TXMLCut> cuts;
    const TTextScan s = ScanXMLTextWith(way, text, length, maxDepth, pieceBytes, pieceBytes ? &cuts : nullptr,
                                        [&](size_t e, size_t b, size_t f) {
                                            a.told.push_back({e, b, f});
                                        });
    a.within = s.withinDepth;
    a.zero = s.zeroByte;
    for (const TXMLCut& cut : cuts) {
        a.cuts.insert(a.cuts.end(), {cut.elementBegin, cut.contentBegin, cut.contentEnd});
        a.cuts.insert(a.cuts.end(), cut.ends.begin(), cut.ends.end());
    }
    return a;
}

constexpr EXMLScanWay kWays[] = {EXMLScanWay::kFastest, EXMLScanWay::kPortable, EXMLScanWay::kTagByTag};

const char* WayName(EXMLScanWay way) {
    return way == EXMLScanWay::kFastest ? "fastest" : way == EXMLScanWay::kPortable ? "portable" : "tag by tag";
}

// Every way answers as the reference; false (with the difference reported)
// when one does not.
::testing::AssertionResult AnswersAsTheReference(const char* text, size_t length, int maxDepth, size_t pieceBytes) {
    const TAnswer expected = ReferenceScan(text, length, maxDepth, pieceBytes);
    for (EXMLScanWay way : kWays) {
        const TAnswer got = Answer(way, text, length, maxDepth, pieceBytes);
        if (!(got == expected))
            return ::testing::AssertionFailure() << WayName(way) << ": " << got << "\n  expected: " << expected
                                                 << "\n  text: " << std::string(text, length);
    }
    return ::testing::AssertionSuccess();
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
        EXPECT_EQ(ReferenceScan(c.text.data(), c.text.size(), 2, 0).within, c.within2) << c.text;
        EXPECT_TRUE(AnswersAsTheReference(c.text.data(), c.text.size(), 2, 0));
    }
}

TEST(XMLDepthScan, DecidesAsTheByteScanOnRandomTexts) {
    const std::vector<std::string> pieces = {
        "<",
        ">",
        "/",
        "\"",
        "'",
        "?",
        "!",
        "-",
        "[",
        "]",
        "=",
        " ",
        "a",
        "<a>",
        "</a>",
        "<a/>",
        "<b x='1'>",
        "<!--",
        "-->",
        "<![CDATA[",
        "]]>",
        "<?",
        "?>",
        "<!DOCTYPE",
        "xxxxxxxxxxxxxxxxxxxxxxxx",
        std::string(1, '\0'),
        "<c y=\"1\" z=\"22\">",
        std::string(70, 'y'),
    };
    std::mt19937 random(37);
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> count(0, 40);
    int refused = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int n = count(random); n > 0; --n) text += pieces[pick(random)];
        for (int maxDepth = 1; maxDepth <= 4; ++maxDepth) {
            const bool expected = ReferenceScan(text.data(), text.size(), maxDepth, 0).within;
            ASSERT_EQ(CheckXMLDepth(text.data(), text.size(), maxDepth), expected) << maxDepth << " " << text;
            refused += !expected;
        }
    }
    // Both answers occur often enough to compare.
    EXPECT_GT(refused, 10000);
    EXPECT_LT(refused, 70000);
}

// A text scanned while it is read decides, cuts and tells of its pieces as
// when it is all there, and reads no byte before it has come: the bytes still
// to come hold tags, quotes, declarations and zeros, which would change the
// answer.
TEST(XMLDepthScan, AScanFollowingTheReadDecidesAsOnTheWholeText) {
    const std::vector<std::string> pieces = {
        "</t><t>",
        "</t>\n<u a=\"1\">",
        "\n<o/>",
        "\n<o a=\"1\"/>",
        "\n<o><f x='>'/></o>",
        "\n",
        "  ",
        "<!-- </t> -->",
        "<![CDATA[</t>]]>",
        "<?p?>",
        std::string(100, ' '),
        "<o v=\"" + std::string(150, 'v') + "\"/>",
        // Longer than the scan looks ahead: their end comes later.
        "<!--" + std::string(150, '-') + " </t> -->",
        "<?p " + std::string(100, '?') + "?>",
    };
    // Rarely, a byte that breaks the text or its nesting.
    const std::vector<std::string> strays = {"\"", "'", ">", "<", std::string(1, '\0'), "<!x>", "<a><a><a><a>"};
    std::mt19937 random(41);
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<size_t> pickStray(0, strays.size() - 1);
    std::uniform_int_distribution<int> count(0, 60);
    std::uniform_int_distribution<int> percent(0, 99);
    struct TTold {
        size_t element, begin, end;
        bool operator==(const TTold& o) const { return element == o.element && begin == o.begin && end == o.end; }
    };
    auto ends = [](const std::vector<TXMLCut>& cuts) {
        std::vector<size_t> out;
        for (const TXMLCut& cut : cuts) {
            out.insert(out.end(), {cut.elementBegin, cut.contentBegin, cut.contentEnd});
            out.insert(out.end(), cut.ends.begin(), cut.ends.end());
        }
        return out;
    };
    int withCuts = 0;
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = "<r><t>";
        for (int n = count(random); n > 0; --n)
            text += percent(random) < 2 ? strays[pickStray(random)] : pieces[pick(random)];
        text += "\n</t></r>";
        // Pieces of 300 bytes leave whole blocks between the cuts.
        for (size_t step : {size_t(1), size_t(7), size_t(64), size_t(1000)})
            for (size_t pieceBytes : {size_t(3), size_t(300)}) {
                std::vector<TXMLCut> wholeCuts, followedCuts;
                std::vector<TTold> wholeTold, followedTold;
                const TTextScan whole =
                    ScanXMLText(text.data(), text.size(), 4, pieceBytes, &wholeCuts, [&](size_t e, size_t b, size_t f) {
                        wholeTold.push_back({e, b, f});
                    });
                static const char kToCome[] = {'<', '!', '\0', '\'', '>', '"'};
                std::string arriving(text.size(), ' ');
                for (size_t i = 0; i < arriving.size(); ++i) arriving[i] = kToCome[i % sizeof(kToCome)];
                size_t there = 0;
                const TTextScan followed = ScanXMLText(
                    arriving.data(), arriving.size(), 4, pieceBytes, &followedCuts,
                    [&](size_t e, size_t b, size_t f) {
                        followedTold.push_back({e, b, f});
                    },
                    [&](size_t bytes) {
                        const size_t to = std::min(text.size(), std::max(bytes, there + step));
                        std::copy(text.begin() + std::ptrdiff_t(there), text.begin() + std::ptrdiff_t(to),
                                  arriving.begin() + std::ptrdiff_t(there));
                        there = std::max(there, to);
                        return there;
                    });
                ASSERT_EQ(followed.withinDepth, whole.withinDepth) << step << ", " << pieceBytes << " " << text;
                ASSERT_EQ(followed.zeroByte, whole.zeroByte) << step << ", " << pieceBytes << " " << text;
                ASSERT_EQ(ends(followedCuts), ends(wholeCuts)) << step << ", " << pieceBytes << " " << text;
                ASSERT_TRUE(followedTold == wholeTold) << step << ", " << pieceBytes << " " << text;
                if (step == 1 && pieceBytes == 3) {
                    withCuts += !wholeCuts.empty();
                    refused += !whole.withinDepth || whole.zeroByte;
                }
            }
    }
    // Texts with pieces and refused texts both occur often enough.
    EXPECT_GT(withCuts, 1000);
    EXPECT_GT(refused, 300);
}

// A text's declaration, and a comment, are skipped as far as the text has
// come: the scan tells of the pieces after them long before the read ends.
TEST(XMLDepthScan, AScanFollowingTheReadGoesOnPastADeclarationBeforeTheRest) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n<t>";
    for (int i = 0; i < 2000; ++i) {
        text += "\n<o a=\"1\"/>";
        if (i == 1000) text += "<!-- " + std::string(300, 'c') + " -->";
    }
    text += "\n</t>\n</r>\n";
    std::vector<size_t> thereWhenTold;
    size_t there = 0;
    std::vector<TXMLCut> cuts;
    const TTextScan scan = ScanXMLText(
        text.data(), text.size(), 4, 1000, &cuts, [&](size_t, size_t, size_t) { thereWhenTold.push_back(there); },
        [&](size_t bytes) {
            there = std::min(text.size(), std::max(bytes, there + 64));
            return there;
        });
    ASSERT_TRUE(scan.withinDepth);
    ASSERT_GT(thereWhenTold.size(), size_t(10));
    EXPECT_LT(thereWhenTold.front(), size_t(4000));
    // Past the comment too.
    EXPECT_LT(thereWhenTold[thereWhenTold.size() / 2 + 1], text.size() * 3 / 4);
}

// The scan finds the stop bytes of 64-byte blocks with the vector unit,
// takes most blocks whole from counts of their tags and the others tag by
// tag: every way must decide, cut and tell of pieces as the reference,
// wherever the blocks fall in the text and wherever the text ends. Each
// case is long enough for blocks in its middle to be taken whole.
TEST(XMLDepthScan, EveryWayAnswersAsTheReferenceAtEveryAlignment) {
    const std::string objects =
        "\n<o x=\"1\" y=\"22\"/>\n<o><f v=\"a long value that runs over a block of sixty-four\"/>"
        "</o>\n<o/>\n<o z='1'/>\n<o q=\"'\" w='\"'/>\n";
    struct Case {
        const char* what;
        std::string text;
        int maxDepth;
        size_t pieceBytes;
        bool within, zero;  // of the whole text
    } cases[] = {
        {"objects cut into pieces", "<r a=\"1\"><t>" + objects + objects + "</t>\n<u>\n<p/>\n<p/>\n</u></r>", 5, 8,
         true, false},
        {"pieces longer than a block",
         "<r a=\"1\"><t>" + objects + objects + objects + "</t>\n<u>\n<p/>\n<p/>\n</u></r>", 5, 150, true, false},
        {"quotes holding '>' and '<', over block ends",
         "<r><t a=\"" + std::string(60, '>') + "\" b='<>'><x c=\"" + std::string(70, '<') + "\"/>" +
             "<y d=\"/>\" e=\"'\"/><z f=\"" + std::string(64, '=') + "\"></z></t></r>",
         3, 0, true, false},
        {"self-closing and end tags over block ends",
         "<r>" + std::string(58, ' ') + "<a/><b></b><c x=\"1\"/>" + std::string(50, '\t') + "<d\n/><e></e\n><f/></r>",
         3, 0, true, false},
        {"a quote left open",
         "<r><t a=\"1/></t><u/><v/><w/>" + std::string(80, ' ') + "<x/>" + std::string(60, ' ') + "</r>", 3, 0, true,
         false},
        {"quotes in end tags and between tags",
         "<r>\"'<t></t a=\">\"><u/>\"" + std::string(70, ' ') + "<v></v b='>'>'<w/>" + std::string(70, ' ') + "</r>", 2,
         0, true, false},
        // An end tag ends at its first '>', in quotes or not.
        {"an end tag holding quotes",
         "<r>" + std::string(60, ' ') + "<t></t x=\"><u>\">" + std::string(60, ' ') + "<v/></r>", 2, 0, false, false},
        {"single-quoted values",
         "<r>" + std::string(40, ' ') + "<a b='x\">y' c=\"'\"/><d e='" + std::string(80, '>') + "'></d>" +
             std::string(40, ' ') + "</r>",
         3, 0, true, false},
        {"comments, sections, instructions",
         "<?p <a>?><r>" + std::string(60, ' ') + "<!-- <a><b> --><![CDATA[<a><b>]]><t/>" + std::string(60, ' ') +
             "<?q?><!----><t/></r>",
         2, 0, true, false},
        {"nesting past the limit",
         "<a><b><c><d/></c></b></a>" + std::string(70, ' ') + "<a><b><c><d><e/></d></c></b></a>" + std::string(70, ' '),
         4, 0, false, false},
        {"nesting up to the limit", std::string(70, ' ') + "<a><b><c><d/><d></d></c></b></a>" + std::string(70, ' '), 4,
         0, true, false},
        {"self-closing past the limit", std::string(70, ' ') + "<a><b><c/></b></a>" + std::string(70, ' '), 2, 0, false,
         false},
        {"end tags past the root",
         "<a></a></a></a>" + std::string(70, ' ') + "<a><b><c/></b></a>" + std::string(70, ' '), 3, 0, true, false},
        {"zero bytes",
         std::string("<r><t a=\"\0\">") + std::string(90, ' ') + std::string(1, '\0') + std::string(70, ' ') +
             "</t></r>",
         3, 0, true, true},
        {"a declaration", "<r><t/>" + std::string(70, ' ') + "<!DOCTYPE x>" + std::string(70, ' ') + "</r>", 3, 0,
         false, false},
        {"'<' and '>' left in and between tags",
         "<r><t <u>" + std::string(66, ' ') + "</t> > <v/>" + std::string(66, ' ') + "</r>", 2, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.text.size(), size_t(140));
        // Blocks begin at the text's first byte: whitespace before it moves
        // every byte over the blocks' edges, and the buffer moves the blocks
        // over the memory's.
        std::vector<char> buffer(c.text.size() + 128);
        for (size_t shift = 0; shift < 64; ++shift) {
            const std::string shifted = std::string(shift, ' ') + c.text;
            char* text = buffer.data() + shift;
            std::memcpy(text, shifted.data(), shifted.size());
            for (size_t length = 0; length <= shifted.size(); ++length)
                ASSERT_TRUE(AnswersAsTheReference(text, length, c.maxDepth, c.pieceBytes))
                    << "shifted by " << shift << ", " << length << " bytes";
        }
        // The whole text is the case it is named for.
        const TAnswer whole = ReferenceScan(c.text.data(), c.text.size(), c.maxDepth, c.pieceBytes);
        EXPECT_EQ(whole.within, c.within);
        EXPECT_EQ(whole.zero, c.zero);
        EXPECT_EQ(!whole.cuts.empty(), c.pieceBytes > 0);
    }
}

// Texts shaped as projects, tags and values of any length with now and
// then a byte that breaks them, scanned with and without cuts.
TEST(XMLDepthScan, EveryWayAnswersAsTheReferenceOnRandomProjectTexts) {
    const std::vector<std::string> pieces = {
        "\n<o a=\"1\" b=\"two\"/>",
        "\n<o><f/></o>",
        "\n<o>\n\t<f v=\"" + std::string(40, 'v') + "\"/>\n</o>",
        "\n<o c=\"" + std::string(100, 'c') + "\"><g h=\"<>/'\"/></o>",
        "\n<o><g h='\"<>'/>\n</o\n>",
        "\n",
        std::string(30, ' '),
        "</t>\n<t>",
        "<!-- </o> -->",
        "<?p <o>?>",
        "<![CDATA[<o>]]>",
    };
    const std::vector<std::string> strays = {"\"", "'", ">", "<", "/", std::string(1, '\0'), "<!x>", "<o><o><o><o>"};
    std::mt19937 random(43);
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<size_t> pickStray(0, strays.size() - 1);
    std::uniform_int_distribution<int> count(0, 80);
    std::uniform_int_distribution<int> percent(0, 99);
    int withCuts = 0, refused = 0;
    for (int round = 0; round < 5000; ++round) {
        std::string text = "<r><t>";
        for (int n = count(random); n > 0; --n)
            text += percent(random) < 1 ? strays[pickStray(random)] : pieces[pick(random)];
        text += "\n</t></r>";
        for (int maxDepth : {4, 64})
            for (size_t pieceBytes : {size_t(0), size_t(40), size_t(300)}) {
                ASSERT_TRUE(AnswersAsTheReference(text.data(), text.size(), maxDepth, pieceBytes))
                    << maxDepth << ", " << pieceBytes;
                const TAnswer a = ReferenceScan(text.data(), text.size(), maxDepth, pieceBytes);
                withCuts += !a.cuts.empty();
                refused += !a.within || a.zero;
            }
    }
    EXPECT_GT(withCuts, 5000);
    EXPECT_GT(refused, 3000);
}

// A text as the writer makes it, large enough to be cut into pieces of the
// sizes the reader asks for: nearly every block is taken whole.
TEST(XMLDepthScan, EveryWayCutsALargeProjectTextAsTheReference) {
    TProjectTestSet ds;
    FillLargeDataSet(ds);
    TXMLStringWriter writer;
    ASSERT_TRUE(WriteProjectElements(&ds, &writer, nullptr));
    ASSERT_TRUE(writer.Finish());
    const TMemoryBuffer& out = writer.GetOutputBuffer();
    const std::string text(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetLength()));
    for (size_t pieceBytes : {size_t(0), size_t(4096), size_t(1) << 20}) {
        const TAnswer expected = ReferenceScan(text.data(), text.size(), 64, pieceBytes);
        EXPECT_TRUE(expected.within);
        EXPECT_EQ(expected.cuts.empty(), pieceBytes == 0);
        for (EXMLScanWay way : kWays)
            EXPECT_TRUE(Answer(way, text.data(), text.size(), 64, pieceBytes) == expected)
                << WayName(way) << ", pieces of " << pieceBytes;
    }
}

// The zero byte check shares the pass of the depth check: a zero byte is
// found wherever it lies, also past the point where nesting is refused, and
// is reported first, as before.
TEST(XMLDepthScan, AZeroByteIsFoundAnywhere) {
    const std::string zero(1, '\0');
    const std::string head = "<QuillmoranAdventure version=\"207\">";
    const std::string tail = "</QuillmoranAdventure>";
    const std::string padding(100, ' ');
    auto nested = [](int levels) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) {
            open += "<a>";
            close = "</a>" + close;
        }
        return open + close;
    };
    struct Case {
        const char* where;
        std::string text;
        const char* step;
    } cases[] = {
        {"first byte", zero + head + tail, "zero byte"},
        {"last byte", head + tail + zero, "zero byte"},
        {"between elements", head + padding + zero + padding + tail, "zero byte"},
        {"in a start tag", head + "<T1000" + zero + " a=\"1\"/>" + tail, "zero byte"},
        {"in a quoted value", head + padding + "<T1000 a=\"1" + zero + "\"/>" + tail, "zero byte"},
        {"in an end tag", head + "<T1000></T1000" + zero + ">" + tail, "zero byte"},
        {"in a comment", head + "<!-- " + padding + zero + " -->" + tail, "zero byte"},
        {"in an instruction", "<?xml" + zero + "?>" + head + tail, "zero byte"},
        {"in an unterminated section", head + "<![CDATA[" + padding + zero, "zero byte"},
        {"after a declaration", "<!DOCTYPE x>" + head + padding + zero + tail, "zero byte"},
        {"after deep nesting", head + nested(70) + padding + zero + tail, "zero byte"},
        {"none, a declaration", "<!DOCTYPE x>" + head + padding + tail, "document type declaration"},
        {"none, deep nesting", head + padding + nested(70) + tail, "deeper than 64"},
    };
    for (const Case& c : cases) {
        TProjectTestSet ds;
        TProjectReader reader(&ds);
        testdata::TLogCapture log;
        int32_t version = -1;
        EXPECT_FALSE(ReadProjectText(reader, c.text.data(), c.text.size(), kNameRoot, kLoadAll, version)) << c.where;
        EXPECT_TRUE(log.Contains(c.step)) << c.where << ": " << log.Text();
    }
}

// Composite values and lists read each attribute by its name, the first of
// two alike, in any order, with its default when missing; numbers read as
// the terminated text would.
TEST(XMLValueReading, CompositeValuesTakeTheFirstAttributeOfEachName) {
    const std::string text =
        "<QuillmoranAdventure version=\"207\">\n"
        "<T1000 newId=\"2\" versionedId=\"1\" tableId=\"0\">\n"
        "<T1020 name=\"One\" id=\"1\" order=\"1\" lastModified=\"1\">\n"
        " <T1114 bottom=\"30\" extra=\"5\" left=\"10\" top=\"-4\" left=\"99\"/>\n"
        " <T1113 xx=\"3\" x=\"7\"/>\n"
        " <T1115 type=\"3\" pause=\"250\" y=\"-2\" x=\"1\" name=\"walk\" path=\"a/b.png\" path=\"c.png\"/>\n"
        " <T1106><rect right=\"4\" bottom=\"5\"/><rect/></T1106>\n"
        " <T1108><p y=\"1\"/><p x=\"-1x\" y=\"12345678901\"/></T1108>\n"
        " <T1110><int value=\"12\"/><int value=\"-7\"/><int value=\"\"/><int/><int value=\"1&#48;\"/></T1110>\n"
        " <T1112><f value=\"1.5\"/><f value=\" 3\"/><f value=\"1e3\"/><f value=\"-0\"/><f value=\"3abc\"/>"
        "<f value=\"\"/><f/><f value=\"+2.5\"/><f value=\"0x10\"/></T1112>\n"
        " <T1118><t int=\"3\" path=\"s.ogg\" Text=\"Hi\"/><t Text=\"x\" Text=\"y\"/></T1118>\n"
        "</T1020>\n"
        "</T1000>\n"
        "</QuillmoranAdventure>\n";
    TProjectTestSet ds;
    ds.ClearAll();
    TProjectReader reader(&ds);
    int32_t version = -1;
    ASSERT_TRUE(ReadProjectText(reader, text.data(), text.size(), kNameRoot, kLoadAll, version));
    TQuillmoranObject* thing = nullptr;
    ASSERT_TRUE(ds.Table(kThings)->GetObjectAt(thing, 0));
    ASSERT_NE(thing, nullptr);
    // Right and bottom are the last column and row.
    EXPECT_EQ(thing->GetRect(kRect), TRect(10, -4, -1 - 10 + 1, 30 + 4 + 1));
    EXPECT_EQ(thing->GetPoint(kPoint), TPoint(7, 0));
    const TSprite& sprite = thing->GetSprite(kSprite);
    EXPECT_EQ(sprite.GetPath().CStr(), std::string("a/b.png"));
    EXPECT_EQ(sprite.GetName().CStr(), std::string("walk"));
    EXPECT_EQ(sprite.GetPosition(), TPoint(1, -2));
    EXPECT_EQ(sprite.GetPause(), 250);
    EXPECT_EQ(sprite.GetFlags(), 3);
    TRectList rects;
    thing->GetRectList(kRectList, rects);
    EXPECT_EQ(rects, (TRectList{TRect(0, 0, 5, 6), TRect(0, 0, 0, 0)}));
    TPointList points;
    thing->GetPointList(kPointList, points);
    EXPECT_EQ(points, (TPointList{TPoint(0, 1), TPoint(-(10 + ('x' - '0')), ParseDecimalInt("12345678901"))}));
    TIntList ints;
    thing->GetIntList(kIntList, ints);
    EXPECT_EQ(ints, (TIntList{12, -7, 0, 0, 10}));
    TFloatList floats;
    thing->GetFloatList(kFloatList, floats);
    EXPECT_EQ(floats, (TFloatList{1.5f, 3.0f, 1000.0f, -0.0f, 3.0f, 0.0f, 0.0f, 2.5f, 16.0f}));
    ASSERT_EQ(floats.size(), 9u);
    EXPECT_TRUE(std::signbit(floats[3]));
    TTextList texts;
    thing->GetTextList(kTextList, texts);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text.CStr(), std::string("Hi"));
    EXPECT_EQ(texts[0].path.CStr(), std::string("s.ogg"));
    EXPECT_EQ(texts[0].languageId, 3);
    EXPECT_EQ(texts[1].text.CStr(), std::string("x"));
    EXPECT_EQ(texts[1].languageId, 0);
}

}  // namespace

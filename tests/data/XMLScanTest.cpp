// The XML reader's own scanning around the parser: the depth pre-scan and
// the reading of number texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/ByteText.h"
#include "data/DataTestSupport.h"
#include "data/ProjectTestSupport.h"
#include "data/files/ProjectReader.h"
#include "data/files/XMLScan.h"

using namespace projtest;

namespace {

// The depth scan as first written, byte by byte: the faster scan must take
// exactly its decisions.
bool ReferenceDepthCheck(const char* text, size_t length, int maxDepth) {
    const char* p = text;
    const char* end = text + length;
    auto skipPast = [&](const char* from, const char* marker) -> const char* {
        const size_t n = std::strlen(marker);
        for (const char* q = from; q + n <= end; ++q)
            if (std::memcmp(q, marker, n) == 0) return q + n;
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
                    if (*q == quote) quote = 0;
                } else if (*q == '"' || *q == '\'') {
                    quote = *q;
                } else if (*q == '>') {
                    break;
                }
            }
            if (depth + 1 > maxDepth) return false;
            if (!(q < end && q[-1] == '/')) ++depth;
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
            const bool expected = ReferenceDepthCheck(text.data(), text.size(), maxDepth);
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
        for (size_t step : {size_t(1), size_t(7), size_t(64), size_t(1000)}) {
            std::vector<TXMLCut> wholeCuts, followedCuts;
            std::vector<TTold> wholeTold, followedTold;
            const TTextScan whole =
                ScanXMLText(text.data(), text.size(), 4, 3, &wholeCuts, [&](size_t e, size_t b, size_t f) {
                    wholeTold.push_back({e, b, f});
                });
            static const char kToCome[] = {'<', '!', '\0', '\'', '>', '"'};
            std::string arriving(text.size(), ' ');
            for (size_t i = 0; i < arriving.size(); ++i) arriving[i] = kToCome[i % sizeof(kToCome)];
            size_t there = 0;
            const TTextScan followed = ScanXMLText(
                arriving.data(), arriving.size(), 4, 3, &followedCuts,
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
            ASSERT_EQ(followed.withinDepth, whole.withinDepth) << step << " " << text;
            ASSERT_EQ(followed.zeroByte, whole.zeroByte) << step << " " << text;
            ASSERT_EQ(ends(followedCuts), ends(wholeCuts)) << step << " " << text;
            ASSERT_TRUE(followedTold == wholeTold) << step << " " << text;
            if (step == 1) {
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

// The scan finds the stop bytes of whole 64-byte blocks with the vector unit
// and takes a tag's quotes from the bits: it must decide, cut and tell of
// pieces exactly as the same scan finding them one byte at a time, wherever
// the blocks fall in the text and wherever the text ends.
TEST(XMLDepthScan, TheVectorScanAnswersAsTheBytewiseOneAtEveryAlignment) {
    struct Case {
        const char* what;
        std::string text;
        int maxDepth;
        size_t pieceBytes;
        bool within, zero;  // of the whole text
    } cases[] = {
        {"objects cut into pieces",
         "<r a=\"1\"><t>\n<o x=\"1\" y=\"22\"/>\n<o><f v=\"a long value that runs over a block of sixty-four\"/>"
         "</o>\n<o/>\n<o z='1'/>\n<o q=\"'\" w='\"'/>\n</t>\n<u>\n<p/>\n<p/>\n</u></r>",
         5, 8, true, false},
        {"quotes holding '>' and '<', over block ends",
         "<r><t a=\"" + std::string(60, '>') + "\" b='<>'><x c=\"" + std::string(70, '<') + "\"/></t></r>", 3, 0, true,
         false},
        {"a quote left open", "<r><t a=\"1/></t><u/><v/><w/>" + std::string(80, ' ') + "</r>", 3, 0, true, false},
        {"quotes in end tags and between tags", "<r>\"'<t></t a=\">\"><u/>\"</r>", 2, 0, true, false},
        {"comments, sections, instructions", "<?p <a>?><r><!-- <a><b> --><![CDATA[<a><b>]]><t/></r>", 2, 0, true,
         false},
        {"nesting past the limit", "<a><b><c><d/></c></b></a><a><b><c><d><e/></d></c></b></a>", 4, 0, false, false},
        {"self-closing past the limit", "<a><b><c/></b></a>", 2, 0, false, false},
        {"zero bytes", std::string("<r><t a=\"\0\">") + std::string(90, ' ') + std::string(1, '\0') + "</t></r>", 3, 0,
         true, true},
        {"a declaration", "<r><t/>" + std::string(70, ' ') + "<!DOCTYPE x></r>", 3, 0, false, false},
        {"'<' left in a start tag", "<r><t <u>" + std::string(66, ' ') + "</t></r>", 2, 0, true, false},
    };
    struct TTold {
        size_t element, begin, end;
        bool operator==(const TTold& o) const { return element == o.element && begin == o.begin && end == o.end; }
    };
    struct TAnswer {
        bool within, zero;
        std::vector<size_t> cuts;
        std::vector<TTold> told;
        bool operator==(const TAnswer& o) const {
            return within == o.within && zero == o.zero && cuts == o.cuts && told == o.told;
        }
    };
    auto answer = [](auto scan, const char* text, size_t length, int maxDepth, size_t pieceBytes) {
        TAnswer a;
        std::vector<TXMLCut> cuts;
        const TTextScan s =
            scan(text, length, maxDepth, pieceBytes, pieceBytes ? &cuts : nullptr, [&](size_t e, size_t b, size_t f) {
                a.told.push_back({e, b, f});
            });
        a.within = s.withinDepth;
        a.zero = s.zeroByte;
        for (const TXMLCut& cut : cuts) {
            a.cuts.insert(a.cuts.end(), {cut.elementBegin, cut.contentBegin, cut.contentEnd});
            a.cuts.insert(a.cuts.end(), cut.ends.begin(), cut.ends.end());
        }
        return a;
    };
    auto vector = [](auto&&... args) { return ScanXMLText(args...); };
    auto bytewise = [](auto&&... args) { return ScanXMLTextBytewise(args...); };
    for (const Case& c : cases) {
        std::vector<char> buffer(c.text.size() + 64);
        for (size_t align = 0; align < 64; ++align) {
            char* text = buffer.data() + align;
            std::memcpy(text, c.text.data(), c.text.size());
            for (size_t length = 0; length <= c.text.size(); ++length) {
                const TAnswer expected = answer(bytewise, text, length, c.maxDepth, c.pieceBytes);
                ASSERT_TRUE(answer(vector, text, length, c.maxDepth, c.pieceBytes) == expected)
                    << c.what << ", from " << align << ", " << length << " bytes";
            }
        }
        // The whole text is the case it is named for.
        const TAnswer whole = answer(bytewise, c.text.data(), c.text.size(), c.maxDepth, c.pieceBytes);
        EXPECT_EQ(whole.within, c.within) << c.what;
        EXPECT_EQ(whole.zero, c.zero) << c.what;
        EXPECT_EQ(!whole.cuts.empty(), c.pieceBytes > 0) << c.what;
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

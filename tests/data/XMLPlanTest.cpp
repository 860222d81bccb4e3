// The XML walk hands the loader values and links whole where the loader can
// take them so, and the calls one by one elsewhere. Whatever the text, both
// ways must load the same data set, or refuse it with the same words.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "base/ByteText.h"
#include "base/FileTestSupport.h"
#include "base/Utf8.h"
#include "data/PlanTestSupport.h"
#include "data/ProjectTestSupport.h"
#include "data/game/QuillmoranGame.h"

using namespace projtest;

namespace {

std::string TextOf(TQuillmoran& ds, bool savegame = false) {
    TXMLStringWriter writer;
    writer.SetSavegame(savegame);
    EXPECT_TRUE(WriteProjectElements(&ds, &writer, nullptr));
    EXPECT_TRUE(writer.Finish());
    const TMemoryBuffer& out = writer.GetOutputBuffer();
    return std::string(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetLength()));
}

// The text every match of the pattern starts with: its characters up to the
// first one with a meaning of its own (less the last when a repeat follows
// it); empty where the pattern has alternatives.
std::string LiteralStart(const char* pattern) {
    const std::string p = pattern;
    if (p.find('|') != std::string::npos) return std::string();
    const size_t end = p.find_first_of("\\^$.|?*+()[]{}");
    std::string start = p.substr(0, end);
    if (end != std::string::npos && !start.empty() && std::strchr("?*+{", p[end])) start.pop_back();
    return start;
}

// Each match n of the pattern (from 0) replaced by what spell(n, match)
// gives. The pattern is tried only where its literal start stands: the same
// matches as a search from each position, without the regex engine's walk
// over the bytes between them.
template <typename Spell> std::string Replaced(const std::string& text, const char* pattern, Spell spell) {
    const std::regex re(pattern);
    const std::string start = LiteralStart(pattern);
    std::string out;
    size_t n = 0;
    auto last = text.cbegin();
    if (start.empty()) {
        for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it, ++n) {
            out.append(last, (*it)[0].first);
            out += spell(n, *it);
            last = (*it)[0].second;
        }
    } else {
        std::smatch m;
        for (size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
            const auto from = text.cbegin() + std::ptrdiff_t(at);
            const auto flags = std::regex_constants::match_continuous |
                               (at > 0 ? std::regex_constants::match_prev_avail : std::regex_constants::match_default);
            if (!std::regex_search(from, text.cend(), m, re, flags)) continue;
            out.append(last, m[0].first);
            out += spell(n++, m);
            last = m[0].second;
            at = size_t(last - text.cbegin()) - 1;
        }
    }
    out.append(last, text.cend());
    return out;
}

// Every stride-th match of the pattern (from the first) replaced by the
// format, so that elements as written and changed ones alternate.
std::string EveryNth(const std::string& text, const char* pattern, const char* format, size_t stride = 2) {
    return Replaced(text, pattern,
                    [&](size_t n, const std::smatch& m) { return n % stride == 0 ? m.format(format) : m.str(); });
}

// Each match of the pattern replaced by the format with its '@' spelled as
// the next of the texts in turn.
std::string InTurn(const std::string& text, const char* pattern, const std::string& format,
                   const std::vector<std::string>& texts) {
    return Replaced(text, pattern, [&](size_t n, const std::smatch& m) {
        std::string spelled = format;
        spelled.replace(spelled.find('@'), 1, texts[n % texts.size()]);
        return m.format(spelled);
    });
}

// Texts of ints as a text may spell them, each with the bytes it stands for
// once parsed: digits of one to nine and more bytes, bytes just before and
// after the digits, signs, spaces, entities (a zero byte ends the text).
struct TIntText {
    std::string xml;
    std::string bytes;
};
const std::vector<TIntText>& IntTexts() {
    static const std::vector<TIntText> texts = [] {
        std::vector<TIntText> t;
        for (const char* plain :
             {"0",          "7",        "/",        ":",        "/1",       "1/",        ":9",         "9:",
              "-",          "-0",       "-/",       "--1",      "+5",       "5 ",        " 5",         "12",
              "-12",        "123",      "4567",     "89012",    "345678",   "9012345",   "12345678",   "-12345678",
              "99999999",   "00000000", "1234567:", "/2345678", "1234/678", "123456789", "-123456789", "0000000000001",
              "4294967297", "7a",       "A7",       "1.5"})
            t.push_back({plain, plain});
        // Four bytes and fewer read in a smaller word than five to eight: a
        // wrong byte at each place of it, and the largest.
        for (const char* plain : {"123:", "12/4", "1:34", "/234", "-9999", "9999", "0009", "-/12", "99:"})
            t.push_back({plain, plain});
        t.push_back({"&#xFF;", "\xc3\xbf"});
        t.push_back({"1&#xFF;", "1\xc3\xbf"});
        t.push_back({"4&#0;5", std::string("4\0"
                                           "5",
                                           3)});
        t.push_back({"&#49;2", "12"});
        return t;
    }();
    return texts;
}
std::vector<std::string> IntXML() {
    std::vector<std::string> xml;
    for (const TIntText& t : IntTexts()) xml.push_back(t.xml);
    return xml;
}

// A link element as the writer writes it: name, parent flag, id, table id,
// any flag.
constexpr const char* kLinkTag = R"~(<(\w+) parentLink="(\w)" id="(-?\d+)" tableId="(-?\d+)" LinkAny="(\w)"/>)~";

struct TTextCase {
    const char* what;
    std::string (*change)(const std::string&);
    bool loads;
};

std::vector<TTextCase> TextCases() {
    return {
        {"as written", [](const std::string& t) { return t; }, true},
        {"link attributes reordered",
         [](const std::string& t) {
             return EveryNth(t, kLinkTag, R"~(<$1 tableId="$4" LinkAny="$5" id="$3" parentLink="$2"/>)~");
         },
         true},
        {"link attributes missing",
         [](const std::string& t) {
             return EveryNth(EveryNth(t, kLinkTag, R"~(<$1 parentLink="$2" id="$3" LinkAny="$5"/>)~", 3), kLinkTag,
                             R"~(<$1 tableId="$4"/>)~", 5);
         },
         true},
        {"link attributes unknown and repeated",
         [](const std::string& t) {
             // Also after the four as written: the last id counts.
             std::string s = EveryNth(
                 t, kLinkTag,
                 R"~(<$1 parentLink="$2" id="$3" extra="1" tableId="$4" LinkAny="$5" id="0" parentLink="F"/>)~", 3);
             s = EveryNth(s, kLinkTag, R"~(<$1 parentLink="$2" id="$3" tableId="$4" LinkAny="$5" id="7"/>)~", 2);
             // Names that begin or end as a link's do.
             s = EveryNth(s, kLinkTag, R"~(<$1 parentLink="$2" idx="7" tableId="$4" LinkAny="$5"/>)~", 5);
             s = EveryNth(s, kLinkTag, R"~(<$1 parentLinc="T" id="$3" tableId="$4" LinkAny="$5"/>)~", 7);
             return EveryNth(s, kLinkTag, R"~(<$1 parentLink="$2" id="$3" xableId="7" LinkAny="$5"/>)~", 11);
         },
         true},
        {"link values of wrong texts",
         [](const std::string& t) {
             return EveryNth(t, kLinkTag, R"~(<$1 parentLink="yes" id="x$3" tableId="" LinkAny="1"/>)~");
         },
         true},
        {"ints of every length and sign, and flags in other letters",
         [](const std::string& t) {
             std::string s = EveryNth(t, kLinkTag, R"~(<$1 parentLink="t" id="-$3" tableId="0$4" LinkAny="TT"/>)~", 3);
             s = EveryNth(s, kLinkTag, R"~(<$1 parentLink="$2" id="123456789$3" tableId="-" LinkAny="t"/>)~", 5);
             s = EveryNth(s, kLinkTag, R"~(<$1 parentLink="$2" id="4294967297" tableId="-2147483649" LinkAny="$5"/>)~",
                          7);
             s = EveryNth(s, R"~( T1101="(-?\d+)")~", R"~( T1101="99999999999$1")~", 3);
             s = EveryNth(s, R"~( T1140="(-?\d+)")~", R"~( T1140="-000000001")~", 4);
             // A zero byte ends an int's text.
             s = EveryNth(s, R"~( T1140="(-?\d+)")~", R"~( T1140="12&#0;")~", 7);
             s = EveryNth(s, kLinkTag, R"~(<$1 parentLink="$2" id="1&#0;2" tableId="$4" LinkAny="$5"/>)~", 11);
             return EveryNth(s, R"~( T1100="(\w)")~", R"~( T1100="t")~", 3);
         },
         true},
        {"ints of one to many bytes, with bytes next to the digits",
         [](const std::string& t) {
             std::string s = InTurn(t, R"~( T1101="(-?\d+)")~", R"~( T1101="@")~", IntXML());
             s = InTurn(s, kLinkTag, R"~(<$1 parentLink="$2" id="@" tableId="$4" LinkAny="$5"/>)~", IntXML());
             std::vector<std::string> reversed = IntXML();
             std::reverse(reversed.begin(), reversed.end());
             return InTurn(s, R"~(tableId="(-?\d+)")~", R"~(tableId="@")~", reversed);
         },
         true},
        {"floats in the writer's form at each length, and in others",
         [](const std::string& t) {
             const std::vector<std::string> texts = {"0.000000",   "-0.000000",   "1.5",     "-1234567.12345678",
                                                     "12345678.5", "1.123456789", ".5",      "5.",
                                                     "5",          "1.2.3",       "1.5e3",   " 1.5",
                                                     "+1.5",       "1&#46;5",     "1.&#53;", "2&#0;.5",
                                                     "0.1234567",  "inf",         "",        "-",
                                                     "7.25x"};
             std::string s = InTurn(t, R"~( T1104="[^"]*")~", R"~( T1104="@")~", texts);
             return InTurn(s, R"~(<float value="[^"]*"/>)~", R"~(<float value="@"/>)~", texts);
         },
         true},
        {"links with children",
         [](const std::string& t) {
             return EveryNth(t, kLinkTag, R"~(<$1 parentLink="$2" id="$3" tableId="$4" LinkAny="$5"><x a="1"/></$1>)~");
         },
         true},
        {"link list entries of another name",
         [](const std::string& t) { return EveryNth(t, R"~(<Link )~", "<Lnk ", 3); }, true},
        {"link lists given twice, and entries named as fields or as the list",
         [](const std::string& t) {
             // The second list's entries join the first's; an entry of
             // another name before, between and after whole ones.
             std::string s = EveryNth(t, R"~((<T1117>[^/]*/>\s*</T1117>))~", "$1$1");
             s = EveryNth(s, R"~(<T1130>)~", R"~(<T1130><T1116 parentLink="F" id="1" tableId="1" LinkAny="F"/>)~");
             s = EveryNth(s, R"~((<Link [^>]*/>)(\s*</T1117>))~", R"~($1<T1117 id="0" tableId="1"/>$2)~", 3);
             return EveryNth(s, R"~((<T1152>\s*<Link [^>]*/>))~", R"~($1<Link id="1" tableId="1"><x/></Link>)~");
         },
         true},
        {"link list entries of bad ids and of tables that do not exist",
         [](const std::string& t) {
             std::string s = EveryNth(t, R"~(<Link parentLink="F" id="(\d+)" tableId="\d+")~",
                                      R"~(<Link parentLink="F" id="$1" tableId="77")~", 2);
             s = EveryNth(s, R"~(<Link parentLink="T" id="(\d+)" tableId="1")~",
                          R"~(<Link parentLink="T" id="9999" tableId="1")~", 3);
             return EveryNth(s, R"~(<Link parentLink="F" id="(\d+)")~", R"~(<Link parentLink="F" id="-7")~", 5);
         },
         true},
        {"link lists as one tag, with attributes and with other children",
         [](const std::string& t) {
             std::string s = EveryNth(t, R"~(<(T11[0-9]+)>\s*</T11[0-9]+>)~", "<$1/>");
             s = EveryNth(s, R"~(<T1130>)~", R"~(<T1130 count="2">)~");
             return EveryNth(s, R"~(<T1117>)~", R"~(<T1117><other id="4" tableId="1"/>)~");
         },
         true},
        {"object attributes reordered, missing and unknown",
         [](const std::string& t) {
             std::string s =
                 EveryNth(t, R"~(name="([^"]*)" id="(\d+)" order="(-?\d+)")~", R"~(order="$3" odd="1" id="$2")~", 3);
             return EveryNth(s, R"~( T1101="(-?\d+)" T1102=)~", R"~( T1102="first" T1101="$1" T1102=)~");
         },
         true},
        {"values given twice, cut short and of wrong texts",
         [](const std::string& t) {
             std::string s = EveryNth(t, R"~((<T1110>[^/]*</T1110>))~", "$1$1");
             s = EveryNth(s, R"~(<T1113 x="(-?\d+)" y="(-?\d+)"/>)~", R"~(<T1113 y="$2" q="1"/>)~");
             s = EveryNth(s, R"~(<int value="(-?\d+)"/>)~", R"~(<int value="a$1" extra="2"><int value="9"/></int>)~");
             return EveryNth(s, R"~(<rect left)~", R"~(<rect bottom="x" left)~");
         },
         true},
        {"object attributes given twice, extra, with entities and of wrong texts",
         [](const std::string& t) {
             std::string s = EveryNth(t, R"~( T1140="(-?\d+)">)~", R"~( T1140="$1" T1101="7">)~");
             s = EveryNth(s, R"~( T1101="(-?\d+)")~", R"~( T1101="&#49;$1")~", 3);
             s = EveryNth(s, R"~( T1102="([^"]*)")~", R"~( T1102="&lt;$1&#x41;&amp;")~");
             s = EveryNth(s, R"~( T1103="([^"]*)")~", R"~( T1103="a\\$1")~", 3);
             s = EveryNth(s, R"~( T1100="(\w)")~", R"~( T1100="true")~", 3);
             s = EveryNth(s, R"~( T1104="([^"]*)")~", R"~( T1104="1e3x")~", 4);
             return EveryNth(s, R"~( T1101="(-?\d+)")~", R"~( T1101=" 4-2")~", 5);
         },
         true},
        {"objects without a name, an order or a last change",
         [](const std::string& t) {
             std::string s = EveryNth(t, R"~(<(T10\d\d) name="[^"]*" )~", "<$1 ");
             s = EveryNth(s, R"~( order="-?\d+" )~", " ", 3);
             return EveryNth(s, R"~( lastModified="-?\d+")~", "", 5);
         },
         true},
        {"fields added, dropped and retyped since the text was written",
         [](const std::string& t) {
             // An attribute the table has no more, one it did not have yet,
             // a list written as an attribute, a simple field and a point
             // written as elements.
             std::string s = EveryNth(t, R"~( T1140="-?\d+")~", "");
             s = EveryNth(s, R"~( T1101=)~", R"~( T1133="5" T1101=)~", 3);
             s = EveryNth(s, R"~( T1100=)~", R"~( T1110="4" T1100=)~", 5);
             s = EveryNth(s, R"~(<T1113 )~", R"~(<T1101><int value="3"/></T1101><T1199 a="1"/><T1113 )~");
             return EveryNth(s, R"~(<T1113 x="(-?\d+)" y="(-?\d+)"/>)~", R"~(<T1113><point x="$1" y="$2"/></T1113>)~",
                             3);
         },
         true},
        {"elements of an object reordered, left out and unknown",
         [](const std::string& t) {
             std::string s = EveryNth(t, R"~((<T1113 [^>]*/>)(\s*)(<T1114 [^>]*/>))~", "$3$2$1");
             s = EveryNth(s, R"~(<T1115 [^>]*/>)~", "", 3);
             return EveryNth(s, R"~(<T1116 )~", R"~(<T1116b a="1"/><T1116 )~", 5);
         },
         true},
        {"lists given twice, the second empty or with other entries",
         [](const std::string& t) {
             std::string s = EveryNth(t, R"~((<T1110>(?:\s*<int value="-?\d+"/>)+\s*</T1110>))~", "$1<T1110/>");
             s = EveryNth(s, R"~((<T1112>(?:\s*<float value="[^"]*"/>)+\s*</T1112>))~",
                          R"~($1<T1112><float value="2.5"/></T1112>)~", 1);
             return EveryNth(s, R"~(<T1106/>)~",
                             R"~(<T1106><rect left="1" top="2" right="3" bottom="4"/></T1106><T1106/>)~", 3);
         },
         true},
        {"elements of other names among a table's objects",
         [](const std::string& t) {
             // One laid out as the table's objects are, before the object
             // it copies, and others.
             std::string s = EveryNth(t, R"~(<T1020 (name="thing 3" [\s\S]*?)</T1020>)~",
                                      R"~(<T1021 $1</T1021><T1020 $1</T1020>)~", 1);
             return EveryNth(s, R"~((<T1020 name="thing 1\d" ))~", R"~(<T1021 name="odd"/><other/>$1)~", 3);
         },
         true},
        {"an id that does not ascend",
         [](const std::string& t) {
             return EveryNth(t, R"~(name="thing 7" id="\d+")~", R"~(name="thing 7" id="1")~", 1);
         },
         false},
        {"an ownership cycle",
         [](const std::string& t) {
             return EveryNth(t, R"~((name="PartB"[^\n]*\n[^\n]*\n\s*<T1152>))~",
                             R"~($1<Link parentLink="T" id="0" tableId="0" LinkAny="F"/>)~", 1);
         },
         false},
        {"a link nested too deep",
         [](const std::string& t) {
             std::string open, close;
             for (int i = 0; i < 62; ++i) {
                 open += "<deep>";
                 close += "</deep>";
             }
             return EveryNth(t, R"~((name="Other"[^\n]*\n))~",
                             (std::string("$1") + open + "<Link id=\"1\"/>" + close).c_str(), 1);
         },
         false},
    };
}

[[maybe_unused]] void PrintTo(const TTextCase& c, std::ostream* out) { *out << c.what; }

class XMLPlan : public ::testing::TestWithParam<TTextCase> {};

TEST_P(XMLPlan, LoadsAsTheCallsOneByOneDo) {
    const TTextCase& c = GetParam();
    TProjectTestSet source;
    FillDataSet(source);
    AddChangedThings(source);
    const std::string written = TextOf(source);
    const std::string text = c.change(written);
    if (std::string(c.what) != "as written") {
        ASSERT_NE(text, written);
    }
    ScopedTempDir dir;
    WriteBytes(dir.OS("game.qzt"), text);
    ExpectChangedLoads(dir.Engine("game.qzt"), c.loads, text == written ? &source : nullptr);
}

INSTANTIATE_TEST_SUITE_P(Texts, XMLPlan, ::testing::ValuesIn(TextCases()), CaseName<TTextCase>);

// Large enough to be parsed and loaded in pieces on several threads, with
// links deviating here and there inside the pieces.
TEST(XMLPlans, PiecesLoadAsTheCallsOneByOneDo) {
    TProjectTestSet source;
    FillLargeDataSet(source);
    const std::string text = TextOf(source);
    ASSERT_GT(text.size(), size_t(8) << 20);
    ScopedTempDir dir;
    WriteBytes(dir.OS("large.qzt"), text);
    WriteBytes(dir.OS("changed.qzt"), EveryNth(text, kLinkTag, R"~(<$1 id="$3" tableId="$4" parentLink="$2"/>)~", 997));
    // Start tags and elements of objects deviating here and there.
    const std::string objectsChanged =
        EveryNth(EveryNth(text, R"~(name="([^"]*)" id="(\d+)" order="(-?\d+)")~", R"~(id="$2" name="$1")~", 991),
                 R"~(<(T1\d\d\d) x="(-?\d+)" y="(-?\d+)"/>)~", R"~(<$1 y="$3" x="$2"/><T1199/>)~", 983);
    ASSERT_NE(objectsChanged.find("<T1199/>"), std::string::npos);
    ASSERT_NE(objectsChanged.find(R"~(" name=")~"), std::string::npos);
    WriteBytes(dir.OS("objects changed.qzt"), objectsChanged);
    for (const char* name : {"large.qzt", "changed.qzt", "objects changed.qzt"}) {
        SCOPED_TRACE(name);
        TProjectTestSet planned;
        EXPECT_TRUE(ExpectSameLoads<TProjectTestSet>(dir.Engine(name), ELoadKind::kProject, {}, &planned));
        EXPECT_EQ(planned.Table(kThings)->GetObjectCount(), source.Table(kThings)->GetObjectCount());
    }
}

// Things one after the other with sprites whose paths grow, shrink and
// vanish, some with names: a planned object's sprite takes its texts into
// the object's own memory where the object was made with room for them (as
// much as the thing before needed), else into buffers of their own. Both
// load as the calls one by one do, also where the text spells a sprite
// otherwise than the writer: given twice, its texts with entities or left
// out, its attributes in another order.
TEST(XMLPlans, SpritesInTheObjectsMemoryLoadAsTheCallsOneByOneDo) {
    static const wchar_t* const kPaths[] = {
        L"a.png",          L"pictures\\a rather longer path\\b.png", L"c.png", L"", L"pictures\\d\u00e9.png",
        L"pictures\\e.png"};
    TProjectTestSet source;
    FillDataSet(source);
    for (int i = 0; i < 36; ++i) {
        TQuillmoranObject* o = source.Create(kThings, ("thing " + std::to_string(i)).c_str());
        TSprite sprite(kPaths[i % 6]);
        if (i % 4 == 1) sprite.SetName(TCountedString(("frame " + std::to_string(i)).c_str()));
        sprite.SetPosition(TPoint(i, -i));
        o->SetSprite(kSprite, sprite);
    }
    const std::string written = TextOf(source);
    constexpr const char* kSpriteTag = R"~(<T1115 path="([^"]*)" name="([^"]*)" ([^>]*)/>)~";
    std::string changed =
        EveryNth(written, kSpriteTag, R"~(<T1115 path="$1" name="$2" $3/><T1115 path="$1x" $3/>)~", 3);
    changed = EveryNth(changed, kSpriteTag, R"~(<T1115 path="&lt;$1&#x41;" name="$2&amp;" $3/>)~", 4);
    changed = EveryNth(changed, kSpriteTag, R"~(<T1115 name="$1" path="$2" $3/>)~", 5);
    changed = EveryNth(changed, kSpriteTag, R"~(<T1115 $3/>)~", 7);
    ScopedTempDir dir;
    WriteBytes(dir.OS("written.qzt"), written);
    WriteBytes(dir.OS("changed.qzt"), changed);
    ASSERT_NE(changed, written);

    TProjectTestSet planned, changedPlanned;
    ASSERT_TRUE(ExpectSameLoads<TProjectTestSet>(dir.Engine("written.qzt"), ELoadKind::kProject, {}, &planned));
    EXPECT_EQ(DataSetDifferences(source, planned), std::vector<std::string>{});
    ASSERT_TRUE(ExpectSameLoads<TProjectTestSet>(dir.Engine("changed.qzt"), ELoadKind::kProject, {}, &changedPlanned));
    // The paths that fit the room of the thing before are in the thing's own
    // memory, in both texts.
    EXPECT_GT(BorrowedSpritePaths(planned), 10);
    EXPECT_GT(BorrowedSpritePaths(changedPlanned), 10);
}

// The texts of list entries not in buffers of their own: in the object's
// memory.
int BorrowedListTexts(TProjectTestSet& ds) {
    TTable* things = ds.Table(kThings);
    int borrowed = 0;
    auto count = [&](const TCountedString& text) { borrowed += text.IsSet() && !text.OwnsBuffer(); };
    for (int32_t i = 0; i < things->GetObjectCount(); ++i) {
        TQuillmoranObject* o = nullptr;
        if (!things->GetObjectAt(o, i)) continue;
        auto slot = [&](int32_t id) { return o->GetFieldData(*o->GetTypeGroup()->FindField(id)); };
        for (const TTextItem& item : GetTextListValue(slot(kTextList))) {
            count(item.text);
            count(item.path);
        }
        for (const TCountedString& text : GetStringListValue(slot(kStringList))) count(text);
        for (const TCountedString& text : GetStringListValue(slot(kPathList))) count(text);
        for (const TSprite& sprite : GetSpriteListValue(slot(kSpriteList))) count(sprite.GetPath());
    }
    return borrowed;
}

// Things whose text, string, path and sprite lists hold texts that grow,
// shrink and vanish from one thing to the next: a planned object's list
// entries take their texts into the object's memory where the room (as much
// as the thing before needed) holds them, else buffers of their own. Both
// load as the calls one by one do, also where a list is given twice, its
// entries spell entities or leave a text out.
TEST(XMLPlans, ListTextsInTheObjectsMemoryLoadAsTheCallsOneByOneDo) {
    static const char* const kTexts[] = {"a", "a rather longer text of the list", "", "d\xc3\xa9", "e f"};
    TProjectTestSet source;
    FillDataSet(source);
    for (int i = 0; i < 40; ++i) {
        TQuillmoranObject* o = source.Create(kThings, ("thing " + std::to_string(i)).c_str());
        TTextList texts;
        TStringList strings;
        TSpriteList sprites;
        for (int e = 0; e < 1 + i % 4; ++e) {
            const char* t = kTexts[(i + e) % 5];
            TTextItem& item = texts.emplace_back();
            item.text = TCountedString(t);
            item.path = TCountedString(kTexts[(i + 2 * e) % 5]);
            item.languageId = e;
            strings.emplace_back(t);
            sprites.emplace_back().SetPath(TCountedString(t));
        }
        o->SetTextList(kTextList, texts);
        o->SetStringList(kStringList, strings);
        o->SetPathList(kPathList, strings);
        o->SetSpriteList(kSpriteList, sprites);
    }
    const std::string written = TextOf(source);
    constexpr const char* kEntry = R"~(<(\w+) value="([a-z][^"]*)"/>)~";
    std::string changed = EveryNth(written, kEntry, R"~(<$1 value="&lt;$2&#x41;"/>)~", 3);
    changed = EveryNth(changed, kEntry, R"~(<$1/>)~", 5);
    changed = EveryNth(changed, R"~(<(T\d+)>((?:\s*<\w+ Text="[^"]*" path="[^"]*" int="\d+"/>)+)\s*</\1>)~",
                       R"~(<$1>$2</$1><$1>$2$2</$1>)~", 3);
    ScopedTempDir dir;
    WriteBytes(dir.OS("written.qzt"), written);
    WriteBytes(dir.OS("changed.qzt"), changed);
    ASSERT_NE(changed.find("&lt;"), std::string::npos);
    ASSERT_TRUE(std::regex_search(changed, std::regex(R"~(</(T\d+)><\1>)~")));

    TProjectTestSet planned, changedPlanned;
    ASSERT_TRUE(ExpectSameLoads<TProjectTestSet>(dir.Engine("written.qzt"), ELoadKind::kProject, {}, &planned));
    EXPECT_EQ(DataSetDifferences(source, planned), std::vector<std::string>{});
    ASSERT_TRUE(ExpectSameLoads<TProjectTestSet>(dir.Engine("changed.qzt"), ELoadKind::kProject, {}, &changedPlanned));
    EXPECT_GT(BorrowedListTexts(planned), 100);
    EXPECT_GT(BorrowedListTexts(changedPlanned), 50);
}

// Things whose children stand at other places from one thing to the next
// (elements swapped, left out, unknown ones put before them), each with
// values other than the defaults: every element goes into its own field,
// wherever it stands, as the calls one by one put it.
TEST(XMLPlans, ElementsAtOtherPlacesLoadAsTheCallsOneByOneDo) {
    TProjectTestSet source;
    FillDataSet(source);
    for (int i = 0; i < 24; ++i) {
        TQuillmoranObject* o = source.Create(kThings, ("thing " + std::to_string(i)).c_str());
        o->SetPoint(kPoint, TPoint(i + 1, -i));
        o->SetRect(kRect, TRect(i, 2 * i, 3 + i, 4 + i));
        o->SetIntList(kIntList, {i, i + 1});
        o->SetSprite(kSprite, TSprite(L"s.png"));
    }
    const std::string written = TextOf(source);
    std::string changed = EveryNth(written, R"~((<T1113 [^>]*/>)(\s*)(<T1114 [^>]*/>))~", "$3$2$1", 2);
    changed = EveryNth(changed, R"~(<T1115 [^>]*/>)~", "", 3);
    changed = EveryNth(changed, R"~(<T1106/>)~", R"~(<T1199 a="1"/><T1199/>)~", 5);
    ASSERT_NE(changed, written);
    ScopedTempDir dir;
    WriteBytes(dir.OS("changed.qzt"), changed);
    TProjectTestSet planned;
    EXPECT_TRUE(ExpectSameLoads<TProjectTestSet>(dir.Engine("changed.qzt"), ELoadKind::kProject, {}, &planned));
}

// The ints of points, rectangles, sprites and int lists read as
// ParseDecimalInt reads their texts, whatever those are, both ways; a point's
// attributes in another order, repeated or among others are each read from
// the first of its name.
TEST(XMLPlans, IntsOfValuesReadAsTheirTexts) {
    const std::vector<TIntText>& texts = IntTexts();
    const size_t count = texts.size();
    auto parsed = [&](size_t i) {
        const std::string& b = texts[i % count].bytes;
        return ParseDecimalInt(b.data(), b.data() + b.size());
    };
    TProjectTestSet source;
    FillDataSet(source);
    std::map<int32_t, size_t> textOf;  // by object id
    for (size_t i = 0; i < count; ++i) {
        TQuillmoranObject* o = source.Create(kThings, ("thing " + std::to_string(i)).c_str());
        textOf[o->GetObjectId()] = i;
        o->SetPoint(kPoint, TPoint(int32_t(10000 + i), int32_t(20000 + i)));
        o->SetRect(kRect, TRect(int32_t(30000 + i), 0, 1, 1));
        o->SetIntList(kIntList, {int32_t(40000 + i)});
        TSprite sprite(L"s.png");
        sprite.SetPosition(TPoint(int32_t(50000 + i), 0));
        o->SetSprite(kSprite, sprite);
    }
    std::string text = TextOf(source);
    auto replace = [&](const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    for (size_t i = 0; i < count; ++i) {
        const std::string x = std::to_string(10000 + i), y = std::to_string(20000 + i);
        const std::string& a = texts[i].xml;
        const std::string& b = texts[(i + 1) % count].xml;
        // As written, in the other order, with x given twice, among others.
        const char* const kPoints[] = {R"(x="A" y="B")", R"(y="B" x="A")", R"(x="A" x="9" y="B")",
                                       R"(q="1" x="A" y="B" z="2")"};
        std::string point = kPoints[i % 4];
        point.replace(point.find('A'), 1, a);
        point.replace(point.find('B'), 1, b);
        replace("<T1113 x=\"" + x + "\" y=\"" + y + "\"/>", "<T1113 " + point + "/>");
        replace("left=\"" + std::to_string(30000 + i) + "\"", "left=\"" + a + "\"");
        replace("<int value=\"" + std::to_string(40000 + i) + "\"/>", "<int value=\"" + a + "\"/>");
        replace(" x=\"" + std::to_string(50000 + i) + "\"", " x=\"" + b + "\"");
    }
    ScopedTempDir dir;
    WriteBytes(dir.OS("ints.qzt"), text);
    TProjectTestSet planned;
    ASSERT_TRUE(ExpectSameLoads<TProjectTestSet>(dir.Engine("ints.qzt"), ELoadKind::kProject, {}, &planned));
    TTable* things = planned.Table(kThings);
    size_t checked = 0;
    for (int32_t i = 0; i < things->GetObjectCount(); ++i) {
        TQuillmoranObject* o = nullptr;
        ASSERT_TRUE(things->GetObjectAt(o, i));
        const auto it = textOf.find(o->GetObjectId());
        if (it == textOf.end()) continue;
        const size_t n = it->second;
        SCOPED_TRACE(texts[n].xml);
        ++checked;
        EXPECT_EQ(o->GetPoint(kPoint), TPoint(parsed(n), parsed(n + 1)));
        EXPECT_EQ(o->GetRect(kRect).x, parsed(n));
        TIntList ints;
        o->GetIntList(kIntList, ints);
        EXPECT_EQ(ints, TIntList{parsed(n)});
        EXPECT_EQ(o->GetSprite(kSprite).GetPosition().x, parsed(n + 1));
    }
    EXPECT_EQ(checked, count);
}

// The objects of a savegame state's other tables are changed in place: they
// take the calls one by one, the savegame table's new objects the plans.
TEST(XMLPlans, ASavegameLoadsAsTheCallsOneByOneDo) {
    TProjectTestSet running;
    FillDataSet(running);
    FillSavegameState(running);
    running.Create(kStates, "second state")->SetInt(kStateValue, -4);
    ScopedTempDir dir;
    ASSERT_TRUE(SaveXML(running, dir.Engine("game.qzt")));
    ASSERT_TRUE(SaveXML(running, dir.Engine("save.dat"), true));
    auto project = [&](TProjectTestSet& ds) {
        ASSERT_TRUE(LoadLikeADataSet(ds, dir.Engine("game.qzt"), ELoadKind::kProject, kLoadAll));
        ds.GetGameObjectPtr()->SetInt(kGameInt, 0);
    };
    TProjectTestSet restored;
    EXPECT_TRUE(ExpectSameLoads<TProjectTestSet>(dir.Engine("save.dat"), ELoadKind::kSavegame, project, &restored));
    EXPECT_EQ(restored.Table(kStates)->GetObjectCount(), 2);
    EXPECT_EQ(DataSetDifferences(running, restored), std::vector<std::string>{});
}

// A text of an older version loads in two walks into the data set laid out
// for it: a field that version has and the present one lacks (read into
// the dynamic block) makes some of its objects differ from the plan.
TEST(XMLPlans, AnOlderVersionLoadsAsTheCallsOneByOneDo) {
    TProjectTestSet source;
    FillDataSet(source);
    AddChangedThings(source);
    std::string text = TextOf(source);
    text = std::regex_replace(text, std::regex(R"~( version="\d+">)~"), R"~( version="140">)~",
                              std::regex_constants::format_first_only);
    text = EveryNth(text, R"~( T1101="(-?\d+)")~", R"~( T1133="$1" T1101="$1")~", 3);
    ScopedTempDir dir;
    WriteBytes(dir.OS("old.qzt"), text);
    TProjectTestSet planned;
    ASSERT_TRUE(ExpectSameLoads<TProjectTestSet>(dir.Engine("old.qzt"), ELoadKind::kProject, {}, &planned));
    EXPECT_EQ(planned.GetGameTypeGroup()->GetLoadVersion(), 140);
    EXPECT_EQ(planned.Table(kThings)->GetObjectCount(), source.Table(kThings)->GetObjectCount());
}

// The demo game: the tables, fields and values of a real game.
TEST(XMLPlans, TheDemoLoadsAsTheCallsOneByOneDo) {
    TQuillmoranGame demo;
    ASSERT_TRUE(LoadDemo(demo));
    ScopedTempDir dir;
    ASSERT_TRUE(SaveXML(demo, dir.Engine("demo.qzt")));
    TQuillmoranGame planned;
    ASSERT_TRUE(ExpectSameLoads<TQuillmoranGame>(dir.Engine("demo.qzt"), ELoadKind::kProject, {}, &planned));
    EXPECT_EQ(DataSetDifferences(demo, planned), std::vector<std::string>{});
}

}  // namespace

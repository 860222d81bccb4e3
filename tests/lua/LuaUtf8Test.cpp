/*
 * Runs Lua expressions against the host's `utf8` library and compares the text of each result with
 * the expected one. A case goes through Eval, which wraps it in tostring, so the first value
 * counts; further values are reached with select or joined by table.concat. Loops and caught
 * errors run as a chunk first and leave their result in globals, which Eval then reads. The
 * standard functions work with byte positions, while most of the string-like ones count
 * characters.
 */
#include "LuaTestSupport.h"

using testlua::THostTest;

namespace {

// Each expression is evaluated in the host and compared with its text.
struct TUtf8Case {
    const char* expression;
    // Here C++ resolves the escapes itself. Numbers and booleans are given as tostring writes
    // them.
    const char* expected;
};

class TUtf8Test : public THostTest {
protected:
    void Check(const std::vector<TUtf8Case>& cases) {
        // EXPECT lets the remaining cases run after a failure, and the expression is printed to
        // tell which one it was. A case that raises an error compares as "<error>".
        for (const TUtf8Case& c : cases) EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
    }
};

TEST_F(TUtf8Test, StandardFunctionsKeepTheirByteSemantics) {
    // In 'aéb' the é takes bytes 2 and 3, so the third character starts at byte 4, and offset 0
    // from byte 3 goes back to 2, the start of the character around it. Counting on from byte 3
    // raises an error, as it lies inside a character. len reports the byte where decoding fails: 4
    // for the \xE3 that no continuation byte follows.
    Check({
        {"utf8.len('h\\u{E9}llo')", "5"},
        {"select(2, utf8.len('abc\\xE3def'))", "4"},
        {"utf8.len('\\u{D800}', 1, -1, true)", "1"},
        {"utf8.len('\\u{D800}')", "nil"},
        {"utf8.char(72, 0xE9, 0x10FFFF) == 'H\\u{E9}\\u{10FFFF}'", "true"},
        {"#utf8.char(0x7FFFFFFF)", "6"},
        {"select('#', utf8.codepoint('\\u{E9}t\\u{E9}', 1, -1))", "3"},
        {"utf8.offset('a\\u{E9}b', 3)", "4"},
        {"utf8.offset('a\\u{E9}b', -1)", "4"},
        {"utf8.offset('a\\u{E9}b', 0, 3)", "2"},
        {"pcall(utf8.offset, 'a\\u{E9}b', 1, 3)", "false"},
        {"pcall(utf8.codepoint, '\\xFF')", "false"},
        {"utf8.charpattern == '[\\0-\\x7F\\xC2-\\xFD][\\x80-\\xBF]*'", "true"},
    });
    // The keys are byte positions: the é begins at 2 and is two bytes long, so the next character
    // comes at 4.
    Run("out = {} for p, c in utf8.codes('a\\u{E9}\\u{1F600}') do out[#out + 1] = p .. ':' .. c end");
    EXPECT_EQ(Eval("table.concat(out, ' ')"), "1:97 2:233 4:128512");
    // The error arises while iterating, so the whole loop stands inside pcall.
    Run("ok, message = pcall(function() for _ in utf8.codes('a\\x80') do end end)");
    EXPECT_NE(Eval("message").find("invalid UTF-8 code"), std::string::npos);
}

TEST_F(TUtf8Test, StringLikeFunctionsCountCharacters) {
    // sub, insert, remove and the first index of charpos count characters: inserting at 3 in
    // 'héllo' puts the text after the é. The positions that charpos and next return are bytes: in
    // 'aéb' character 3 gives 4,98. A third argument to charpos steps from a byte position, so 4
    // with -1 lands on 2,233. The expected "b\xff" "a" is split because C++ would read the a as
    // another hex digit of the escape.
    Check({
        {"utf8.sub('gr\\u{FC}\\u{DF}e', 3)", "\u00fc\u00dfe"},
        {"utf8.sub('gr\\u{FC}\\u{DF}e', -2, -1)", "\u00dfe"},
        {"utf8.sub('\\u{65E5}\\u{672C}\\u{8A9E}', 2, 2)", "\u672c"},
        {"utf8.sub('abc', 3, 2)", ""},
        {"utf8.sub('abc', -10, 10)", "abc"},
        {"table.concat({utf8.byte('\\u{E9}a\\u{1F600}', 1, -1)}, ',')", "233,97,128512"},
        {"utf8.byte('\\u{E9}a')", "233"},
        {"utf8.upper('stra\\u{DF}e \\u{E9}t\\u{E9} \\u{3B1}\\u{3B2}')", "STRA\u00dfE \u00c9T\u00c9 \u0391\u0392"},
        {"utf8.lower('\\u{C4}PFEL \\u{410}\\u{411}')", "\u00e4pfel \u0430\u0431"},
        {"utf8.fold('\\u{C9}COLE')", "\u00e9cole"},
        {"utf8.reverse('a\\u{E9}\\u{1F600}')", "\U0001F600\u00e9a"},
        {"utf8.reverse('a\\xFFb')", "b\xff"
                                    "a"},
        {"utf8.insert('h\\u{E9}llo', 3, 'XY')", "h\u00e9XYllo"},
        {"utf8.insert('\\u{E9}', '!')", "\u00e9!"},
        {"utf8.remove('h\\u{E9}llo', 2, 3)", "hlo"},
        {"utf8.remove('h\\u{E9}llo')", "h\u00e9ll"},
        {"utf8.width('a\\u{65E5}\\u{301}')", "3"},
        {"utf8.width(0x4E00)", "2"},
        {"utf8.ncasecmp('\\u{C9}cole', '\\u{E9}COLE')", "0"},
        {"utf8.ncasecmp('a', 'B')", "-1"},
        {"utf8.ncasecmp('ab', 'a')", "1"},
        {"utf8.isvalid('\\u{E9}')", "true"},
        {"utf8.isvalid('\\xC3')", "false"},
        {"utf8.isvalid('\\xED\\xA0\\x80')", "false"},
        {"table.concat({utf8.charpos('a\\u{E9}b', 3)}, ',')", "4,98"},
        {"table.concat({utf8.charpos('a\\u{E9}b', 2, 1)}, ',')", "4,98"},
        {"table.concat({utf8.charpos('a\\u{E9}b', 4, -1)}, ',')", "2,233"},
        {"table.concat({utf8.next('a\\u{E9}b', 1)}, ',')", "2,233"},
        {"select('#', utf8.next('a\\u{E9}b', 4))", "0"},
    });
    // `next` serves as the iterator itself: without a position it starts at the first character,
    // then goes on from the byte position it returned, and returning nothing ends the loop.
    Run("out = {} for p, c in utf8.next, 'x\\u{E9}y' do out[#out + 1] = p .. ':' .. c end");
    EXPECT_EQ(Eval("table.concat(out, ' ')"), "1:120 2:233 4:121");
}

TEST_F(TUtf8Test, PatternsWorkOnCharacters) {
    // Positions are characters: in 'naïve café' the match is 7,10, where bytes would give 8,12.
    // Position captures follow the same count, so the é in 'xéy' lies between 2 and 3. An empty
    // match ends before it starts, hence 4,3 at the end of 'abc'.
    Check({
        {"table.concat({utf8.find('na\\u{EF}ve caf\\u{E9}', 'caf.')}, ',')", "7,10"},
        {"table.concat({utf8.find('\\u{E9}t\\u{E9}', 't', 1, true)}, ',')", "2,2"},
        {"table.concat({utf8.find('\\u{65E5}\\u{672C}\\u{8A9E}', '\\u{8A9E}')}, ',')", "3,3"},
        {"utf8.find('abc', 'b', 5)", "nil"},
        {"table.concat({utf8.find('abc', '', 4)}, ',')", "4,3"},
        {"utf8.match('Gr\\u{FC}\\u{DF}e aus K\\u{F6}ln', '%a+', 10)", "K\u00f6ln"},
        {"utf8.match('\\u{C4}rger', '^%u%l+$')", "\u00c4rger"},
        {"utf8.match('x = \\u{3B1}\\u{3B2}\\u{3B3};', '=%s*([^;]+)')", "\u03b1\u03b2\u03b3"},
        {"utf8.match('a\\u{E9}\\u{E9}\\u{E9}b', 'a(\\u{E9}+)b')", "\u00e9\u00e9\u00e9"},
        {"utf8.match('a\\u{E9}\\u{E9}b', 'a(\\u{E9}-)\\u{E9}b')", "\u00e9"},
        {"utf8.match('\\u{E9}\\u{E8}\\u{EA}', '[\\u{E8}-\\u{EA}]+')", "\u00e9\u00e8\u00ea"},
        {"utf8.match('x\\u{E9}y', '()\\u{E9}()')", "2"},
        {"select(2, utf8.match('x\\u{E9}y', '()\\u{E9}()'))", "3"},
        {"utf8.match('\\u{AB}quoted\\u{BB} rest', '%b\\u{AB}\\u{BB}')", "\u00abquoted\u00bb"},
        {"utf8.match('THE (quick) fox', '%f[%a]%a+', 5)", "quick"},
        {"utf8.match('\\u{E9}t\\u{E9}', '(\\u{E9})t%1')", "\u00e9"},
        {"utf8.gsub('h\\u{E9}llo w\\u{F6}rld', '%w+', '<%0>')", "<h\u00e9llo> <w\u00f6rld>"},
        {"select(2, utf8.gsub('\\u{E9}\\u{E9}\\u{E9}', '\\u{E9}', 'e', 2))", "2"},
        {"utf8.gsub('abc', '', '-')", "-a-b-c-"},
        {"utf8.gsub('\\u{E9}a', '.', {['\\u{E9}'] = 'E'})", "Ea"},
        {"utf8.gsub('k=v', '(%w)=(%w)', function(k, v) return v .. '=' .. k end)", "v=k"},
        {"utf8.gsub('\\u{E9}', '(\\u{E9})', '%1%1')", "\u00e9\u00e9"},
    });
    Run("words = {} for w in utf8.gmatch('\\u{65E5}\\u{672C} na\\u{EF}ve', '%S+') do words[#words + 1] = w end");
    EXPECT_EQ(Eval("table.concat(words, '|')"), "\u65e5\u672c|na\u00efve");
    // The empty pattern matches before each of the three characters and once at the end. Stepping
    // by bytes would also stop inside the é and give five marks.
    Run("marks = {} for p in utf8.gmatch('a\\u{E9}b', '()') do marks[#marks + 1] = p end");
    EXPECT_EQ(Eval("table.concat(marks, ',')"), "1,2,3,4");
}

TEST_F(TUtf8Test, MalformedPatternsRaiseLuasMessages) {
    // Messages are looked for as a part of the error text, so a position that Lua puts in front
    // doesn't matter. The 33 parentheses are one more than the 32 captures standard Lua allows,
    // and the 300 optional items nest deeper than its matcher goes.
    struct {
        const char* call;
        const char* message;
    } cases[] = {
        {"utf8.find('a', '%')", "malformed pattern (ends with '%')"},
        {"utf8.find('a', '[a')", "malformed pattern (missing ']')"},
        {"utf8.find('a', '(a')", "unfinished capture"},
        {"utf8.match('a', 'a)')", "invalid pattern capture"},
        {"utf8.find('a', '%1')", "invalid capture index %1"},
        {"utf8.find('a', '%f')", "missing '[' after '%f' in pattern"},
        {"utf8.find('a', '%b')", "missing arguments to '%b'"},
        {"utf8.gsub('a', 'a', '%2')", "invalid capture index %2"},
        {"utf8.gsub('a', 'a', '%x')", "invalid use of '%' in replacement string"},
        {"utf8.gsub('a', 'a', {a = {}})", "invalid replacement value (a table)"},
        {"utf8.find(string.rep('a', 100), string.rep('(', 33) .. 'a')", "too many captures"},
        {"utf8.match(string.rep('a', 300), string.rep('a?', 300) .. string.rep('a', 300))", "pattern too complex"},
    };
    for (const auto& c : cases) {
        // The function around the call lets pcall catch the error; both of its results go into
        // globals for the checks below.
        Run(std::string("ok, message = pcall(function() return ") + c.call + " end)");
        EXPECT_EQ(Eval("ok"), "false") << c.call;
        EXPECT_NE(Eval("message").find(c.message), std::string::npos) << c.call << ": " << Eval("message");
    }
}

TEST_F(TUtf8Test, InvalidBytesCountAsOneCharacterEach) {
    // A byte that can't be decoded counts as one character and is kept as it is. \xE3\x81 is the
    // start of a three-byte sequence without its end, so it makes two characters: the a after it
    // is the third, and gsub replaces twice.
    Check({
        {"utf8.sub('a\\xFF\\xC3b', 2, 3) == '\\xFF\\xC3'", "true"},
        {"utf8.upper('\\xFFa') == '\\xFFA'", "true"},
        {"utf8.find('\\xE3\\x81a', 'a')", "3"},
        {"#utf8.gsub('\\xE3\\x81', '.', 'x')", "2"},
    });
}

}  // namespace

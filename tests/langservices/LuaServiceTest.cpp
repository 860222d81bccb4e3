// The Lua language service in a script editor, without a device: token
// colours, syntax-error marks, occurrence marks, the caret bookkeeping and
// completion against a Lua state of the test's own, with metamethods that
// raise or never return.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <algorithm>

#include "gui/Container.h"
#include "gui/skin/CssSkin.h"
#include "gui/widgets/ScriptEditor.h"
#include "gui/widgets/ScrollPane.h"
#include "langservices/LuaLangInterface.h"

namespace {

// Small distinct numbers stand in for real colours, so the value in a span tells directly which
// category the service chose.
constexpr uint32_t kKeyword = 1, kString = 2, kComment = 3, kKnown = 4, kUpvalue = 5, kField = 6, kUnknown = 7,
                   kForeground = 8, kWarning = 9, kScope = 10;

class LuaServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::pair<const char*, uint32_t> colours[] = {
            {"keyword", kKeyword}, {"string", kString}, {"comment", kComment}, {"knownglobal", kKnown},
            {"upvalue", kUpvalue}, {"field", kField},   {"unknown", kUnknown}, {"foreground", kForeground},
            {"warning", kWarning}, {"scope", kScope}};
        // The colours are in the skin before the service is created, so it finds them whenever it
        // looks them up.
        for (const auto& [name, value] : colours) skin.SetValue(name, int32_t(value));
        SetCurrentSkin(&skin);
        root = std::make_unique<BaseContainer>();
        root->Resize(800, 600);
        editor = new ScriptEditor();
        editor->SetRect({0, 0, 800, 600});
        root->AddChild(editor);
        lua = luaL_newstate();
        luaL_openlibs(lua);
        // With no known globals and no game passed, completion can draw only on this Lua state,
        // the text and the language's keywords.
        service = new LuaLangInterface(editor, nullptr, nullptr, lua);
        editor->SetLangInterface(service);
        editor->Focus();
    }
    void TearDown() override {
        // The widgets must go before lua_close, because the service under the editor holds this
        // state; the skin is unset last, when no widget is left to use it.
        root.reset();
        lua_close(lua);
        SetCurrentSkin(nullptr);
    }
    // Replaces the text and moves the caret behind its last byte without sending an event, so a
    // following Type appends there and is what triggers completion.
    void SetText(const std::string& text) {
        editor->SetText(text);
        editor->carets[0] = {text.size(), text.size(), text.size(), 0};
    }
    void Type(const std::string& characters) {
        // The unsigned type keeps a byte above 127 from turning into a negative key value.
        for (unsigned char c : characters) {
            Event e(kEventText, nullptr);
            e.key = c;
            root->OnEvent(e);
        }
    }
    // Sends one key event through the root and returns what the root's handler reports. Press and
    // release are separate calls, since the service treats them differently for Tab.
    bool Key(int32_t kind, int32_t key) {
        Event e(kind, nullptr);
        e.key = key;
        return root->OnEvent(e);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const LCompletionItem& item : service->CompletionItems()) names.push_back(item.name);
        return names;
    }
    bool Lists(const std::string& name) const {
        const auto names = Names();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // The colour runs as (text, colour) pairs.
    std::vector<std::pair<std::string, uint32_t>> Runs() const {
        std::vector<std::pair<std::string, uint32_t>> runs;
        for (const ColorSpan& span : editor->colourSpans)
            runs.push_back({editor->GetText().substr(span.start, span.end - span.start), span.colour});
        return runs;
    }

    CssSkin skin;
    std::unique_ptr<BaseContainer> root;
    // Neither pointer is deleted here: the editor lives in root's widget tree and the service is
    // handed to the editor, so both are invalid after root.reset().
    ScriptEditor* editor = nullptr;
    LuaLangInterface* service = nullptr;
    lua_State* lua = nullptr;
};

TEST_F(LuaServiceTest, TokensTakeTheirCategoryColours) {
    SetText("x = 1 -- c");
    // A global that the script itself assigns counts as known, the number shares that colour, and
    // spaces produce no run.
    EXPECT_EQ(Runs(), (std::vector<std::pair<std::string, uint32_t>>{
                          {"x", kKnown}, {"=", kKeyword}, {"1", kKnown}, {"-- c", kComment}}));
    SetText("local t = {}\nt.k = 'v'\nprint(nope)\nlocal function f() return t end");
    const auto runs = Runs();
    // Finds the nth run with this text, counting from 0. For "t" with nth 2 the count drops at the
    // declaration and at t.k, and the third run, inside f, is returned. The fallback value equals
    // no category, so a missing token fails the comparison.
    auto colourOf = [&](const std::string& token, size_t nth = 0) {
        for (const auto& [text, colour] : runs)
            if (text == token && nth-- == 0) return colour;
        return uint32_t(0xFFFFFFFF);
    };
    EXPECT_EQ(colourOf("local"), kKeyword);
    EXPECT_EQ(colourOf("t"), kForeground);
    EXPECT_EQ(colourOf("k"), kField);
    EXPECT_EQ(colourOf("'v'"), kString);
    EXPECT_EQ(colourOf("print"), kKnown) << "a global of the live state";
    EXPECT_EQ(colourOf("nope"), kUnknown);
    EXPECT_EQ(colourOf("t", 2), kUpvalue);
    EXPECT_TRUE(editor->annotationSpans.empty());
    SetText("");
    EXPECT_TRUE(editor->colourSpans.empty());
    EXPECT_EQ(service->TokenCount(), 1u) << "only the end of input";
}

TEST_F(LuaServiceTest, PositionsAreByteOffsetsOfTheText) {
    SetText("s = 'é'\nt = 'ü' .. x");
    const auto runs = Runs();
    // Each accented letter takes two bytes, so the first string spans bytes 4 to 8. Offsets
    // counted in characters would cut the later runs one byte too early after the first letter and
    // two after the second.
    ASSERT_EQ(runs.size(), 8u);
    EXPECT_EQ(runs[2].first, "'é'");
    EXPECT_EQ(runs[5].first, "'ü'");
    EXPECT_EQ(runs[7].first, "x");
}

TEST_F(LuaServiceTest, SyntaxErrorsGetOneWarningMarkEach) {
    SetText("x = = 1");
    ASSERT_EQ(editor->annotationSpans.size(), 1u);
    const AnnotationSpan& mark = editor->annotationSpans[0];
    EXPECT_EQ(mark.colour, kWarning);
    EXPECT_NE(mark.underline, 0);
    EXPECT_EQ(editor->GetText().substr(mark.start, mark.end - mark.start), "=");
    // Offset 2 holds the valid equals sign; the mark belongs on the second one, where an
    // expression was expected.
    EXPECT_EQ(mark.start, 4u);
    EXPECT_NE(mark.text.find("'='"), std::string::npos) << mark.text;
    SetText("if x then\n");
    ASSERT_EQ(editor->annotationSpans.size(), 1u);
    // The last token, "then", starts at 5, and the mark runs over the newline to the text's end at
    // 10, so an error at the end of input still has something visible to underline.
    EXPECT_EQ(editor->annotationSpans[0].start, 5u) << "an error at the end marks from the last token";
    EXPECT_EQ(editor->annotationSpans[0].end, 10u);
    EXPECT_NE(editor->annotationSpans[0].text.find("<EOF>"), std::string::npos);
}

TEST_F(LuaServiceTest, InspectMarksOccurrences) {
    SetText("local t = {} ; t.k = 1 ; print(t.k)");
    const int64_t secondK = int64_t(editor->GetText().rfind('k'));
    // The member is matched by its whole path, and only the k of each t.k is marked, not the t
    // before it.
    EXPECT_EQ(service->InspectAt(secondK), "t.k");
    std::vector<uint64_t> starts;
    for (const AnnotationSpan& mark : editor->annotationSpans) {
        EXPECT_EQ(mark.colour, kScope);
        EXPECT_EQ(mark.underline, 0);
        starts.push_back(mark.start);
    }
    EXPECT_EQ(starts, (std::vector<uint64_t>{17, uint64_t(secondK)}));
    EXPECT_EQ(service->InspectAt(6), "t");
    // The three marks are the declaration and the two uses of t; marks left from the first call
    // would make it five.
    EXPECT_EQ(editor->annotationSpans.size(), 3u) << "the previous marks went";
    EXPECT_EQ(service->InspectAt(12), "") << "between tokens";
    EXPECT_TRUE(editor->annotationSpans.empty());
    SetText("if a then b() elseif c then d() else e() end");
    // On a block keyword the returned name is empty, yet marks are set: the keywords that divide
    // the same if block, without its "then" tokens.
    EXPECT_EQ(service->InspectAt(0), "");
    std::vector<std::string> marked;
    for (const AnnotationSpan& mark : editor->annotationSpans)
        marked.push_back(editor->GetText().substr(mark.start, mark.end - mark.start));
    EXPECT_EQ(marked, (std::vector<std::string>{"if", "elseif", "else", "end"}));
}

TEST_F(LuaServiceTest, TokenLookups) {
    SetText("ab cd");
    EXPECT_EQ(service->TokenAtPosition(0), 0);
    EXPECT_EQ(service->TokenAtPosition(1), 0);
    // The tokens cover offsets 0 to 2 and 3 to 5, end excluded, so 2 is the space: the plain
    // lookup moves on to token 1 while the exact one gives -1. Offset 5 lies behind the last
    // token, with no next one to take.
    EXPECT_EQ(service->TokenAtPosition(2), 1) << "between tokens: the next one";
    EXPECT_EQ(service->TokenAtPositionExact(2), -1);
    EXPECT_EQ(service->TokenAtPosition(5), -1);
    // Both ends of the range are included, and the texts are joined without the space between
    // them. A negative index yields an empty string.
    EXPECT_EQ(service->TokenRangeText(0, 1), "abcd");
    EXPECT_EQ(service->TokenRangeText(-1, 1), "");
}

TEST_F(LuaServiceTest, WordCompletionListsGlobalsAndKeywords) {
    SetText("");
    Type("pr");
    ASSERT_TRUE(service->IsPopupShown());
    // Mode 0 is completion of a word, mode 1 that of members after a dot.
    EXPECT_EQ(service->GetCompletionMode(), 0);
    EXPECT_TRUE(Lists("print"));
    EXPECT_TRUE(Lists("repeat"));
    EXPECT_TRUE(Lists("string"));
    const auto names = Names();
    // The order ignores case by folding to upper case, which matters for the underscore: it sorts
    // behind the letters, whereas folding to lower case would put it before them.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        std::string x = a, y = b;
        for (char& c : x) c = char(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : y) c = char(std::toupper(static_cast<unsigned char>(c)));
        return x < y;
    }));
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "no repeated names";
    ASSERT_GE(service->GetListBox()->GetSelection(), 0);
    EXPECT_EQ(names[size_t(service->GetListBox()->GetSelection())].substr(0, 2), "pr");
    Type("i");
    // The index is applied to the names read before the "i" was typed, so this relies on further
    // typing moving the selection while the rows stay in place.
    EXPECT_EQ(names[size_t(service->GetListBox()->GetSelection())], "print");
    // Tab accepts: the word is completed in place.
    EXPECT_TRUE(Key(kEventKeyDown, kKeyTab));
    EXPECT_EQ(editor->GetText(), "pri") << "Tab pressed only waits for its release";
    Key(kEventKeyUp, kKeyTab);
    EXPECT_EQ(editor->GetText(), "print");
    EXPECT_FALSE(service->IsPopupShown());
    EXPECT_EQ(editor->carets[0].caret, 5u);
}

TEST_F(LuaServiceTest, MemberCompletionOfALiveGlobalTable) {
    luaL_dostring(lua, "things = { alpha = 1, [\"a b\"] = 2, ['say \"hi\"'] = 3, 10, 20 }");
    SetText("");
    Type("string.");
    ASSERT_TRUE(service->IsPopupShown());
    EXPECT_EQ(service->GetCompletionMode(), 1);
    EXPECT_TRUE(Lists("format"));
    EXPECT_TRUE(Lists("sub"));
    // After an assignment's equals sign the members are the table's, not
    // those of the assigned name.
    SetText("");
    Type("y = string.");
    ASSERT_TRUE(service->IsPopupShown());
    EXPECT_EQ(service->GetCompletionMode(), 1);
    EXPECT_TRUE(Lists("format"));
    SetText("things");
    Type(".");
    // The rows are sorted, which fixes the indices used below: 0 is "a b" and 2 is the key with
    // quotes.
    EXPECT_EQ(Names(), (std::vector<std::string>{"a b", "alpha", "say \"hi\""})) << "integer keys are not listed";
    service->GetListBox()->SetSelection(0);
    Key(kEventKeyUp, kKeyTab);
    // A key that is not a valid Lua name cannot follow a dot, so the typed dot is replaced by
    // brackets and a quoted string.
    EXPECT_EQ(editor->GetText(), "things[\"a b\"]");
    SetText("things");
    Type(".");
    service->GetListBox()->SetSelection(2);
    Key(kEventKeyUp, kKeyTab);
    // Quotes inside the key get a backslash, so the inserted text is again a valid Lua string.
    EXPECT_EQ(editor->GetText(), "things[\"say \\\"hi\\\"\"]");
    EXPECT_EQ(lua_gettop(lua), 0);
}

TEST_F(LuaServiceTest, MemberCompletionOfFieldsInTheText) {
    // The script is never run, so pos does not exist in the Lua state; its field can be found only
    // from the assignment in the text.
    SetText("local pos = {}\npos.x = 1\npos");
    Type(".");
    ASSERT_TRUE(service->IsPopupShown());
    ASSERT_EQ(service->CompletionItems().size(), 1u);
    EXPECT_EQ(service->CompletionItems()[0].name, "x");
    EXPECT_EQ(service->CompletionItems()[0].detail, "field");
    EXPECT_EQ(service->CompletionItems()[0].icon, 3);
}

TEST_F(LuaServiceTest, KnownGlobalsAreNamesAndMembers) {
    LKnownGlobals known;
    // The Lua state has no api global, so the colour and the lists below can come only from this
    // tree. Each entry holds its children, which is how api.nested leads to "deep".
    known["api"] = {"api", {{"open", {}}, {"nested", {{"deep", {}}}}}};
    service = new LuaLangInterface(editor, &known, nullptr, lua);
    editor->SetLangInterface(service);
    SetText("api.nested");
    EXPECT_EQ(Runs().front(), std::make_pair(std::string("api"), kKnown));
    SetText("");
    Type("ap");
    EXPECT_TRUE(Lists("api"));
    Key(kEventKeyDown, kKeyEscape);
    SetText("api");
    Type(".");
    // Sorted by name, not in the order the entries were given.
    EXPECT_EQ(Names(), (std::vector<std::string>{"nested", "open"}));
    SetText("api.nested");
    Type(".");
    EXPECT_EQ(Names(), std::vector<std::string>{"deep"});
}

TEST_F(LuaServiceTest, AClickOnARowInsertsItAndArrowsDoNot) {
    luaL_dostring(lua, "things = { alpha = 1, beta = 2 }");
    SetText("things");
    Type(".");
    ASSERT_TRUE(service->IsPopupShown());
    DataProvider* model = service->GetListBox()->GetProvider();
    auto* other = new TextBox();
    root->AddChild(other);
    // Takes the keyboard away from the editor, as using another widget would, so that its return
    // can be checked.
    other->Focus();
    ASSERT_FALSE(editor->IsFocused());
    service->GetListBox()->SetSelection(1);
    // While suppress is set, a selection change counts as made by the program and not by a click:
    // the focus returns to the editor, but no text is inserted.
    static_cast<LAutocompleteData*>(model)->suppress = 1;
    model->OnSelectionChanged({1});
    static_cast<LAutocompleteData*>(model)->suppress = 0;
    EXPECT_EQ(editor->GetText(), "things.") << "a suppressed change inserts nothing";
    EXPECT_TRUE(editor->IsFocused()) << "the editor has the keyboard back";
    // The same row is reported again, now unsuppressed, so it is accepted: "beta" goes in after
    // the dot and the list closes.
    model->OnSelectionChanged({1});
    EXPECT_EQ(editor->GetText(), "things.beta");
    EXPECT_FALSE(service->IsPopupShown());
}

TEST_F(LuaServiceTest, RaisingMetamethodLeavesTheStateAsItWas) {
    luaL_dostring(lua, "bad = setmetatable({}, { __index = function() hits = (hits or 0) + 1; error('no') end })");
    lua_settop(lua, 0);
    // A marker value on the stack: the error must neither remove it nor leave a message above it.
    lua_pushinteger(lua, 42);
    // Reading bad.q raises; the fields the text gives bad.q stay listed.
    SetText("bad.q.w = 1\nbad.q");
    Type(".");
    EXPECT_EQ(Names(), std::vector<std::string>{"w"});
    ASSERT_EQ(lua_gettop(lua), 1);
    EXPECT_EQ(lua_tointeger(lua, 1), 42) << "the stack is as it was";
    lua_settop(lua, 0);
    lua_getglobal(lua, "hits");
    // Without this the test could pass with a service that never reads bad.q at all.
    EXPECT_GE(lua_tointeger(lua, -1), 1) << "the metamethod did run";
    lua_settop(lua, 0);
    EXPECT_EQ(luaL_dostring(lua, "return 1 + 1"), LUA_OK);
    EXPECT_EQ(lua_tointeger(lua, -1), 2);
    lua_settop(lua, 0);
}

TEST_F(LuaServiceTest, LoopingMetamethodIsCutOff) {
    // Once the second line has run, reading any missing global never returns by itself. A service
    // that did not limit such reads would hang this test instead of failing it.
    luaL_dostring(lua, "spin = setmetatable({}, { __index = function() while true do end end })\n"
                       "setmetatable(_G, { __index = function() while true do end end })");
    // A debugger's hook is in place before and must be back afterwards.
    lua_sethook(
        lua, [](lua_State*, lua_Debug*) {}, LUA_MASKLINE, 0);
    // Resolving zzz reads it through the looping __index of the globals.
    SetText("spin.a = 1\nprint(zzz)\nspin");
    Type(".");
    // The field comes from the text, so it is listed even though the live lookups are cut off.
    EXPECT_TRUE(Lists("a"));
    const auto runs = Runs();
    EXPECT_EQ(std::find(runs.begin(), runs.end(), std::make_pair(std::string("zzz"), kUnknown)) != runs.end(), true);
    // Reading spin.q runs the looping __index of spin.
    SetText("spin.q");
    Type(".");
    // This text assigns no fields to spin.q and its value cannot be read, which leaves nothing to
    // list.
    EXPECT_FALSE(service->IsPopupShown());
    EXPECT_EQ(lua_gettop(lua), 0);
    // The hook mask set above must still be in force after the interrupted reads.
    EXPECT_EQ(lua_gethookmask(lua), LUA_MASKLINE);
    lua_sethook(lua, nullptr, 0, 0);
}

TEST_F(LuaServiceTest, ClosingAndKeepingTheList) {
    SetText("");
    Type("st");
    ASSERT_TRUE(service->IsPopupShown());
    Type("R");
    EXPECT_TRUE(service->IsPopupShown()) << "an upper-case letter narrows";
    Type("1");
    EXPECT_TRUE(service->IsPopupShown()) << "a digit narrows";
    // The underscore closes the list although it may be part of a Lua name; only letters and
    // digits keep it open.
    Type("_");
    EXPECT_FALSE(service->IsPopupShown());
    SetText("x");
    Type("(");
    EXPECT_FALSE(service->IsPopupShown());
    Type("ab");
    ASSERT_TRUE(service->IsPopupShown());
    // Escape is consumed by the list and leaves the typed text alone; the next letter opens the
    // list again.
    EXPECT_TRUE(Key(kEventKeyDown, kKeyEscape));
    EXPECT_FALSE(service->IsPopupShown());
    EXPECT_EQ(editor->GetText(), "x(ab");
    // Up and Down move the selection without inserting.
    Type("c");
    ASSERT_TRUE(service->IsPopupShown());
    const int32_t before = service->GetListBox()->GetSelection();
    Key(kEventKeyDown, kKeyArrowDown);
    EXPECT_EQ(service->GetListBox()->GetSelection(), before + 1);
    EXPECT_EQ(editor->GetText(), "x(abc");
    // The caret leaving the token hides the list.
    Key(kEventKeyDown, kKeyHome);
    EXPECT_FALSE(service->IsPopupShown());
}

TEST_F(LuaServiceTest, EnterIndentsLikeThePreviousLine) {
    // The new line is indented with spaces only. In the first case a tab counts as two columns and
    // the two spaces bring it to 4; in the second the open brace adds two to the existing two. A
    // line without indentation gets just the newline.
    const std::pair<std::string, std::string> cases[] = {
        {"\t  x", "\t  x\n    "},
        {"  { x", "  { x\n    "},
        {"x", "x\n"},
    };
    for (const auto& [text, expected] : cases) {
        SetText(text);
        Key(kEventKeyDown, kKeyReturn);
        // Enter arrives as a key press followed by a text event with code 13. Both are sent, and
        // the expected text holds a single newline, so only one of them may insert it.
        Key(kEventText, 13);
        EXPECT_EQ(editor->GetText(), expected);
        EXPECT_EQ(editor->carets[0].caret, expected.size());
    }
}

TEST_F(LuaServiceTest, InvalidUtf8NeverBreaksTheService) {
    // The malformed bytes stand inside both kinds of quoted string, directly after a name, before
    // a name and at the end of a line, so the lexer meets them in different states.
    std::string text = "local a = '\xff\xfe'\n\xc3 b = a\xe2\x82 .. \"\xf0\x9f\x98\" \xed\xa0\x80\n";
    SetText(text);
    for (const ColorSpan& span : editor->colourSpans) {
        EXPECT_LE(span.start, span.end);
        EXPECT_LE(span.end, text.size());
    }
    for (const AnnotationSpan& mark : editor->annotationSpans) EXPECT_LE(mark.end, text.size());
    Type("a");
    Type(".");
    // The end offset is included, and since the loop goes byte by byte, the caret also lands in
    // the middle of multi-byte sequences.
    for (size_t at = 0; at <= editor->GetText().size(); ++at) {
        service->InspectAt(int64_t(at));
        editor->carets[0] = {at, at, at, 0};
        service->UpdateCursorInfo();
    }
    EXPECT_LE(editor->carets[0].caret, editor->GetText().size());
}

TEST_F(LuaServiceTest, DestroyingTheServiceTakesDownThePopup) {
    SetText("");
    Type("pr");
    ASSERT_TRUE(service->IsPopupShown());
    ASSERT_TRUE(root->IsPopup(service->GetPopup()));
    // Removing the interface destroys the service, so from here on only root and editor may be
    // used.
    editor->SetLangInterface(nullptr);
    // The popup is registered with the root and not with the editor, so it has to be taken out
    // there separately.
    EXPECT_TRUE(root->popups.empty());
    // A hook left behind would call into the destroyed service at the next key; the "x" typed
    // below shows that the editor handles input alone.
    EXPECT_FALSE(editor->keyHook);
    Type("x");
    EXPECT_EQ(editor->GetText(), "prx");
}

}  // namespace

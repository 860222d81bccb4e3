// The Orvek language service in a script editor, without a device: token
// colours from the token types and what the checker found, diagnostic marks
// and their log lines, the stored code written into a data object, the
// occurrence marks of InspectAt, and completion, call tips and stubs.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "OrvekServiceSupport.h"
#include "gui/Container.h"
#include "gui/skin/CssSkin.h"
#include "gui/widgets/ScriptEditor.h"
#include "gui/widgets/ScrollPane.h"
#include "gui/widgets/Tooltip.h"
#include "langservices/OrvekLangInterface.h"
#include "orvek/runtime/CompileDriver.h"
#include "orvek/runtime/GameScripts.h"
#include "orvek/runtime/Registration.h"
#include "orvek/runtime/UnitExport.h"
#include "orvek/semantic/BinaryUnit.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Nodes.h"

namespace {

// The skin gets small distinct numbers as colours, so the colour of a span tells which skin entry
// it was taken from.
constexpr uint32_t kKeyword = 1, kString = 2, kComment = 3, kKnown = 4, kField = 6, kForeground = 8, kWarning = 9,
                   kScope = 10, kError = 11;

// Puts an editor with the language service into a root container. Tests set text or send key
// events through the root, then read the results from the editor's spans and the service. The
// analysis has run by the time SetText returns, so nothing has to wait for it.
class OrvekServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::pair<const char*, uint32_t> colours[] = {
            {"keyword", kKeyword},   {"string", kString}, {"comment", kComment},
            {"knownglobal", kKnown}, {"field", kField},   {"foreground", kForeground},
            {"warning", kWarning},   {"scope", kScope},   {"error", kError}};
        for (const auto& [name, value] : colours) skin.SetValue(name, int32_t(value));
        // The skin and the built-in types are in place before the editor and the service are made,
        // and go only after them in TearDown.
        SetCurrentSkin(&skin);
        orvekrt::RegisterBuiltinTypes();
        root = std::make_unique<BaseContainer>();
        root->Resize(800, 600);
        editor = new ScriptEditor();
        editor->SetRect({0, 0, 800, 600});
        root->AddChild(editor);
        service = new OrvekLangInterface(editor);
        editor->SetLangInterface(service);
        // Type and Key send their events to the root, so the editor needs the focus to receive
        // them.
        editor->Focus();
    }
    void TearDown() override {
        // Only the root is released here; editor and service are plain pointers and must not be
        // used from this point on.
        root.reset();
        orvekrt::ShutdownBuiltinTypes();
        SetCurrentSkin(nullptr);
    }
    void SetText(const std::string& text) {
        editor->SetText(text);
        // The caret goes to the end of the text, so that Type continues it. Tests that type in the
        // middle set the caret again afterwards.
        editor->carets[0] = {text.size(), text.size(), text.size(), 0};
    }
    void Type(const std::string& characters) {
        // One text event is sent per byte. The unsigned type keeps bytes above 127 from becoming
        // negative keys.
        for (unsigned char c : characters) {
            Event e(kEventText, nullptr);
            e.key = c;
            root->OnEvent(e);
        }
    }
    bool Key(int32_t kind, int32_t key) {
        Event e(kind, nullptr);
        e.key = key;
        return root->OnEvent(e);
    }
    // The names keep the order of the service's items, so the list box's selection can be used as
    // an index into them.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const LCompletionItem& item : service->CompletionItems()) names.push_back(item.name);
        return names;
    }
    bool Lists(const std::string& name) const {
        const auto names = Names();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // Pairs the text of each coloured span with its colour, in the order of the spans.
    std::vector<std::pair<std::string, uint32_t>> Runs() const {
        std::vector<std::pair<std::string, uint32_t>> runs;
        for (const ColorSpan& span : editor->colourSpans)
            runs.push_back({editor->GetText().substr(span.start, span.end - span.start), span.colour});
        return runs;
    }
    // Finds the colour of the nth span, counted from 0, whose text is exactly the token. The count
    // goes down only on a match: for "x" and 1, the first x takes nth from 1 to 0 and the second x
    // is returned.
    uint32_t ColourOf(const std::string& token, size_t nth = 0) const {
        for (const auto& [text, colour] : Runs())
            if (text == token && nth-- == 0) return colour;
        // No such span: this value differs from every colour constant above, so a comparison with
        // one of them fails.
        return 0xFFFFFFFF;
    }

    // Declared before root and so destroyed after it, as the current skin is only a pointer to
    // this object.
    CssSkin skin;
    std::unique_ptr<BaseContainer> root;
    ScriptEditor* editor = nullptr;
    OrvekLangInterface* service = nullptr;
};

TEST_F(OrvekServiceTest, TokensTakeTheirCategoryColours) {
    // Names appear more than once on purpose: the first "a" is the parameter's declaration and the
    // second its use, and likewise for "x". The last word, virtual, has no member to modify.
    SetText("class A { int v; void M(int a) { var x = a; A y = new A(); string s = \"t\"; /* c */ y.v = x + 2; "
            "virtual } }");
    EXPECT_EQ(ColourOf("class"), kKeyword);
    EXPECT_EQ(ColourOf("new"), kKeyword);
    EXPECT_EQ(ColourOf("int"), kKeyword) << "a built-in value type";
    EXPECT_EQ(ColourOf("A"), kForeground) << "the class's own name is no type reference";
    EXPECT_EQ(ColourOf("A", 1), kField) << "a class type";
    EXPECT_EQ(ColourOf("a", 1), kField) << "a parameter";
    EXPECT_EQ(ColourOf("x", 1), kKnown) << "a local variable";
    // The quotes and the text between them are separate runs, so each is looked up by itself.
    EXPECT_EQ(ColourOf("\""), kString);
    EXPECT_EQ(ColourOf("t"), kString);
    EXPECT_EQ(ColourOf("/* c */"), kComment);
    EXPECT_EQ(ColourOf("2"), kKnown) << "numbers";
    EXPECT_EQ(ColourOf("virtual"), kForeground);
    EXPECT_EQ(ColourOf("{"), kForeground);
    // An empty text must also clear the spans of the text before it.
    SetText("");
    EXPECT_TRUE(editor->colourSpans.empty());
    EXPECT_TRUE(editor->annotationSpans.empty());
}

TEST_F(OrvekServiceTest, PositionsAreByteOffsets) {
    // The two accented letters take four bytes, so "int" starts at byte 29 but at character 27.
    // With character positions the run would read "; i" and the lookups below would find nothing.
    SetText("class A { string s = \"éü\"; int x; }\nclass B { }");
    const std::string& text = editor->GetText();
    for (const ColorSpan& span : editor->colourSpans) EXPECT_LE(span.end, text.size());
    EXPECT_EQ(ColourOf("int"), kKeyword);
    EXPECT_EQ(ColourOf("éü"), kString) << "the literal's bytes are one run";
    EXPECT_EQ(ColourOf("B"), kForeground);
    EXPECT_NE(ColourOf("x"), 0xFFFFFFFFu) << "the token after the two-byte characters";
}

// The texts hold a byte that never occurs in UTF-8, a lead byte with nothing after it, an encoded
// surrogate, and a byte that cannot begin a sequence.
TEST_F(OrvekServiceTest, InvalidUtf8IsReadAsQuestionMarks) {
    // Bytes that are not UTF-8 anywhere in the text: each one is read as a
    // character of its own, so every position stays the editor's.
    for (const std::string& text : {std::string("class A { int \xff; }"), std::string("\xc3"),
                                    std::string("class \xed\xa0\x80 { }"), std::string("class A { \xf8\x88 }")}) {
        SetText(text);
        for (const ColorSpan& span : editor->colourSpans) EXPECT_LE(span.end, text.size());
        EXPECT_FALSE(editor->annotationSpans.empty()) << "the stray bytes are an error";
    }
    SetText("class A { int x; }");
    EXPECT_TRUE(editor->annotationSpans.empty()) << "and the service goes on";
}

TEST_F(OrvekServiceTest, ErrorsAreMarkedAndLogged) {
    // The capture must exist before the text is set, because the analysis writes its log lines
    // during SetText.
    LogCapture log;
    SetText("class A {\n\tvoid M() { int x = \"no\"; }\n}");
    ASSERT_FALSE(service->Diagnostics().empty());
    // One error gives one mark, which carries the same message as the diagnostic.
    ASSERT_EQ(editor->annotationSpans.size(), 1u);
    const AnnotationSpan& mark = editor->annotationSpans[0];
    EXPECT_EQ(mark.colour, kError);
    EXPECT_EQ(mark.underline, 1);
    EXPECT_EQ(mark.text, service->Diagnostics()[0].message);
    const std::string logged = log.Text();
    // The log entry holds the line number, the message and then the whole source line with its tab
    // unchanged.
    EXPECT_NE(logged.find("line 2: " + mark.text + ":\n\tvoid M() { int x = \"no\"; }\n"), std::string::npos) << logged;
    // The tab before the error counts 4 columns in the marker.
    const std::string marker = logged.substr(logged.find("\"no\"; }\n") + 8);
    // The text before the error is 20 bytes long. Its tab counts 4 columns instead of 1, so the
    // first # is expected at 20 + 3 = 23.
    EXPECT_EQ(marker.find('#'), std::string("\tvoid M() { int x = ").size() + 3) << marker;
    // A syntax error is a warning.
    SetText("class A { int x }");
    // The semicolon is missing after x, but the mark is on the token where the parser stopped, the
    // closing brace.
    ASSERT_EQ(editor->annotationSpans.size(), 1u);
    EXPECT_EQ(editor->annotationSpans[0].colour, kWarning);
    EXPECT_EQ(editor->GetText().substr(editor->annotationSpans[0].start,
                                       editor->annotationSpans[0].end - editor->annotationSpans[0].start),
              "}");
}

TEST_F(OrvekServiceTest, DiagnosticsReachTheCallback) {
    // The starting value tells a callback that was never called from one that was called with an
    // empty text.
    std::string reported = "none";
    service->diagnosticsCallback = [&](const std::string& text) { reported = text; };
    SetText("class A { void M() { undefinedName = 1; } }");
    ASSERT_FALSE(service->Diagnostics().empty());
    std::string expected;
    // The callback gets all messages in one string, each ended by a line break.
    for (const Diagnostic& d : service->Diagnostics()) expected += d.message + "\n";
    EXPECT_EQ(reported, expected);
    SetText("class A { }");
    // A text without errors is reported too, as an empty string, so that a display of the old
    // messages can be cleared.
    EXPECT_EQ(reported, "");
}

TEST_F(OrvekServiceTest, InspectMarksTheUsesOfALocal) {
    SetText("class A { void M() { int count = 1; count = count + 1; } }");
    const std::string& text = editor->GetText();
    // The last "count" is the one read in the assignment; inspecting a use must lead to the
    // definition and the other uses as well.
    const int64_t use = int64_t(text.rfind("count"));
    const std::string answer = service->InspectAt(use);
    EXPECT_NE(answer.find(" Var: int count "), std::string::npos) << answer;
    std::vector<uint64_t> marked;
    for (const AnnotationSpan& mark : editor->annotationSpans) {
        // Occurrences differ from diagnostics in two ways: they take the scope colour and have no
        // underline.
        EXPECT_EQ(mark.colour, kScope);
        EXPECT_EQ(mark.underline, 0);
        marked.push_back(mark.start);
    }
    // The order in which the marks are added is left open, so they are sorted before the
    // comparison.
    std::sort(marked.begin(), marked.end());
    // The definition is marked from its type on.
    EXPECT_EQ(marked, (std::vector<uint64_t>{text.find("int"), text.find("count = count"), uint64_t(use)}));
    // The first and the last character of a token belong to it; between
    // tokens there is none.
    EXPECT_NE(service->InspectAt(use + 4).find(" Var: "), std::string::npos);
    // This is the space between "count" and "=", so the answer is empty.
    EXPECT_EQ(service->InspectAt(int64_t(text.find("= 1")) - 1), "");
    EXPECT_TRUE(editor->annotationSpans.empty()) << "the marks went with the next inspection";
    // On the type's own name the answer describes the type and not the variable.
    EXPECT_NE(service->InspectAt(int64_t(text.find("int"))).find(" Type: int "), std::string::npos);
}

// The nodes of a stored-code text, read back as the game reads them.
std::vector<INode*> ReadStored(const std::string& code) {
    std::string unit;
    std::vector<INode*> nodes;
    // Decoding turns the stored text into the binary unit, and reading turns that into nodes. A
    // failure of either is recorded but does not stop the function, so callers check what they
    // got.
    EXPECT_TRUE(DecodeStoredCode(code, unit)) << code;
    EXPECT_TRUE(ReadAstUnit(unit, L"stored", nodes));
    // The nodes belong to the caller, who deletes them or hands them to a CompileResult.
    return nodes;
}

// The printed trees of the unit's classes once checked; the unit is gone
// afterwards.
std::string Checked(CompileResult& unit) {
    OrvekCompileContext context;
    orvekrt::CheckUnit(unit, context);
    // The message is evaluated only when the check fails, so the first diagnostic is not touched
    // while the list is empty.
    EXPECT_TRUE(context.diagnostics.empty()) << context.diagnostics[0].message;
    std::string text;
    // A class with a negative start is left out, so the comparison covers only classes that have a
    // position in the source.
    for (const ClassDef* cls : unit.classes)
        if (cls->range.start >= 0) text += cls->PrintSource(0) + "\n";
    // The extensions are withdrawn while the unit's nodes still exist; DeleteAll comes after that.
    unit.WithdrawExtensions();
    unit.DeleteAll();
    return text;
}

// A compressor that writes no output and returns an error, used to make storing fail.
int FailingCompress(unsigned char*, unsigned long*, const unsigned char*, unsigned long) { return -5; }

// Follows one source through storing, reading back and loading as a game, comparing the printed
// classes each time. The last part checks which failures leave the stored code alone.
TEST_F(OrvekServiceTest, TheTargetReceivesTheUnitAsStoredCode) {
    StoredCodeHolder holder;
    // From here on each analysis can write its unit into the holder's object.
    service->SetContext(holder.Object());
    SetText("");
    std::string unit;
    ASSERT_TRUE(DecodeStoredCode(holder.Code(), unit));
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    EXPECT_EQ(unit, std::string("\xFF\x06\x00\x00\x00", 5)) << "an empty unit";

    const std::string source =
        "interface I { int Get(); }\n"
        "enum Colour { Red, Green }\n"
        "class A : I { int v = 2; int Get() { return v; } static int Twice(int x) { return x * 2; } }\n"
        "extension string { int Size() { return 3; } }\n";
    SetText(source);
    ASSERT_TRUE(service->Diagnostics().empty()) << service->Diagnostics()[0].message;
    // This is a copy: the empty text set below replaces the code in the holder, but not this
    // string.
    const std::string stored = holder.Code();
    ASSERT_EQ(stored.substr(0, 1), "#");
    // Read back and checked, the stored unit gives the classes the compiler
    // makes of the text itself.
    SetText("");
    CompileResult loaded;
    // The stored unit comes back as a flat list, so the nodes are sorted by kind into the lists
    // that the checker works on.
    for (INode* node : ReadStored(stored)) {
        if (node->kind == kNodeExtensionDef) loaded.extensions.push_back(static_cast<ExtensionDef*>(node));
        if (node->kind == kNodeClassDef) loaded.classes.push_back(static_cast<ClassDef*>(node));
        if (node->kind == kNodeEnumDef) loaded.enums.push_back(static_cast<EnumDef*>(node));
    }
    EXPECT_EQ(loaded.extensions.size(), 1u);
    EXPECT_EQ(loaded.classes.size(), 2u);
    EXPECT_EQ(loaded.enums.size(), 1u);
    // Checked deletes the unit and returns only text, so the trees read back are gone before the
    // same source is compiled again.
    const std::string loadedTrees = Checked(loaded);
    OrvekCompileContext context;
    CompileResult fresh = orvekrt::CompileSource(source, context);
    EXPECT_EQ(loadedTrees, Checked(fresh));
    EXPECT_NE(loadedTrees.find("int Twice(int x)"), std::string::npos) << loadedTrees;
    // The tokens are released separately from the trees, which Checked has already deleted.
    orvekrt::ReleaseTokenVector(fresh.tokens);

    // The game's script loading compiles the stored code to the same classes.
    SetText(source);
    SetText("");
    // The empty text has just put an empty unit into the holder, so the saved code is written back
    // before the game loads it.
    holder.SetCode(stored);
    holder.LoadAsGame();
    std::string gameTrees;
    // The names are looked up in source order, the order in which Checked printed them. A class
    // that was not loaded leaves its text out, and the comparison below fails.
    for (const char* name : {"I", "A"})
        if (ClassDef* cls = GameClassTable().Lookup(InternName(std::string_view(name))))
            gameTrees += cls->PrintSource(0) + "\n";
    // The classes are printed before this call, since shutting down the scripts ends their use.
    orvekrt::ShutdownGameScripts();
    EXPECT_EQ(gameTrees, loadedTrees);

    // Stores the full unit again, as the starting point for the cases that must not change it.
    SetText(source);
    // A syntax error and a failed compression both keep the code stored before.
    SetText(source + "class B {");
    EXPECT_EQ(holder.Code(), stored);
    const auto previous = orvekrt::SetStoredCodeCompressor(&FailingCompress);
    SetText("class C { }");
    // The compressor in use before is put back at once, so that later analyses store normally.
    orvekrt::SetStoredCodeCompressor(previous);
    EXPECT_EQ(holder.Code(), stored);
    // A semantic error does not.
    SetText("class C { void M() { nothing(); } }");
    EXPECT_FALSE(service->Diagnostics().empty());
    // A text that parses but does not pass the check is still stored, in place of the old code.
    EXPECT_NE(holder.Code(), stored);
}

TEST_F(OrvekServiceTest, BlockModeMakesTheActionPartMethod) {
    StoredCodeHolder holder;
    // In this mode the text is the body of a method and not a whole unit. The 12 returns in the
    // method's name, __ap12.
    auto* block = new OrvekLangInterface(editor, true, 12, true);
    editor->SetLangInterface(block);
    // The fixture's pointer moves to the new interface, so that its helpers ask the one the editor
    // now uses.
    service = block;
    block->SetContext(holder.Object());
    // Statements alone, with no class or method around them; the service supplies both.
    SetText("int x = 3;\nreturn x > 2;");
    EXPECT_TRUE(block->Diagnostics().empty()) << block->Diagnostics()[0].message;
    ClassDef* parts = block->FindClass("__ActionPartsOQ");
    ASSERT_NE(parts, nullptr);
    EXPECT_EQ(parts->name, kNameActionParts);
    ASSERT_EQ(parts->methods.size(), 1u);
    const FunctionDef* method = parts->methods[0];
    EXPECT_STREQ(NameOfId(method->name), "__ap12");
    EXPECT_TRUE(method->isStatic);
    // The block has to answer a condition, which is why "return x > 2" passes and "return 1" below
    // does not.
    EXPECT_EQ(method->returnType.kind, kTypeBool);
    EXPECT_EQ(ColourOf("x", 1), kKnown) << "the method's locals are resolved";
    std::vector<INode*> nodes = ReadStored(holder.Code());
    ASSERT_EQ(nodes.size(), 1u) << "the block alone, without its class";
    EXPECT_EQ(nodes[0]->kind, kNodeBlock);
    // ReadStored leaves the nodes to its caller, and here no CompileResult takes them over.
    for (INode* node : nodes) delete node;
    SetText("return 1;");
    EXPECT_FALSE(block->Diagnostics().empty()) << "an int is no bool";
}

TEST_F(OrvekServiceTest, DotListsTheMembersOfAClass) {
    // The text stops in the middle of a statement, so the members must be found in a unit that
    // does not parse yet.
    SetText("class Box { int width; int Height() { return 1; } void Fill(int a) { } void Fill(string s) { } }\n"
            "class M { void Run() { Box b = new Box(); b");
    Type(".");
    ASSERT_TRUE(service->IsPopupShown());
    // The mode is 1 after a dot; a list opened by typing a word has mode 0.
    EXPECT_EQ(service->GetCompletionMode(), 1);
    EXPECT_TRUE(Lists("width"));
    EXPECT_TRUE(Lists("Height"));
    EXPECT_TRUE(Lists("Fill"));
    for (const LCompletionItem& item : service->CompletionItems())
        if (item.name == "Fill") {
            // Both Fill methods share one entry, whose detail gives their number.
            EXPECT_EQ(item.detail, "2 overloads");
        }
    const auto names = Names();
    // Both names are turned to upper case before they are compared, so the order must ignore case.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](std::string a, std::string b) {
        for (char& c : a) c = char(std::toupper(static_cast<unsigned char>(c)));
        for (char& c : b) c = char(std::toupper(static_cast<unsigned char>(c)));
        return a < b;
    }));
    // Letters narrow the list case-sensitively; a digit keeps it open.
    Type("wi");
    ASSERT_TRUE(service->IsPopupShown());
    // The names were taken before "wi" was typed. The index still fits them because typing moves
    // the selection and leaves the items where they are.
    EXPECT_EQ(names[size_t(service->GetListBox()->GetSelection())], "width");
    // No member begins with "wiH", yet the list stays open and keeps its selection.
    Type("H");
    EXPECT_TRUE(service->IsPopupShown());
    // Both halves of the key press are sent, and together they must insert the name once and no
    // tab.
    Key(kEventKeyDown, kKeyTab);
    Key(kEventKeyUp, kKeyTab);
    EXPECT_FALSE(service->IsPopupShown());
    const std::string& text = editor->GetText();
    // The accepted name replaces the typed "wiH"; it is not added after it.
    EXPECT_EQ(text.substr(text.size() - 7), "b.width") << text;
}

TEST_F(OrvekServiceTest, ListsCloseOnPunctuationAndEscape) {
    SetText("class Box { int width; }\nclass M { void Run() { Box b = new Box(); b");
    Type(".w");
    ASSERT_TRUE(service->IsPopupShown());
    Type("1");
    EXPECT_TRUE(service->IsPopupShown()) << "a digit keeps it open";
    Type("_");
    EXPECT_FALSE(service->IsPopupShown()) << "'_' closes it";
    // The name before the dot cannot be resolved, so there are no members and no list is opened.
    SetText("class M { void Run() { unknown");
    Type(".");
    EXPECT_FALSE(service->IsPopupShown()) << "nothing to list";
    SetText("class Box { int width; }\nclass M { void Run() { Box b = new Box(); b");
    Type(".");
    ASSERT_TRUE(service->IsPopupShown());
    // Up and Down move the selection and insert nothing; Escape closes
    // without the editor seeing the key.
    const std::string before = editor->GetText();
    Key(kEventKeyDown, kKeyArrowDown);
    EXPECT_EQ(editor->GetText(), before);
    // The condition itself sends the key, as Key is the left side of the &&. The line after it
    // checks that the list is closed, whatever Key answered.
    EXPECT_FALSE(Key(kEventKeyDown, kKeyEscape) && service->IsPopupShown());
    EXPECT_FALSE(service->IsPopupShown());
    EXPECT_EQ(editor->GetText(), before);
}

TEST_F(OrvekServiceTest, ASpaceInASwitchListsTheEnumsValues) {
    const std::string head = "enum Mood { Calm, Angry }\nclass M { void Run(Mood m) { switch (m) { case";
    SetText(head + ": } } }");
    // The caret stands right after "case", with the rest of the switch behind it, so the typed
    // space falls inside code that is otherwise complete.
    editor->carets[0] = {head.size(), head.size(), head.size(), 0};
    Type(" ");
    ASSERT_TRUE(service->IsPopupShown());
    // The values first in the sorted list, then what an enumeration's value offers.
    const auto names = Names();
    ASSERT_GE(names.size(), 2u);
    // Calm is declared first, but the list is sorted by name.
    EXPECT_EQ(names[0], "Angry");
    EXPECT_EQ(names[1], "Calm");
    // Nothing has been selected by hand, so Tab takes the first entry. It is inserted with its
    // enumeration's name, as a case label needs it, and the text after the caret stays.
    Key(kEventKeyUp, kKeyTab);
    EXPECT_EQ(editor->GetText(), head + " Mood.Angry: } } }");
}

TEST_F(OrvekServiceTest, WordsListScopesClassesAndKeywords) {
    SetText("class Box { int width; void Run(int count) { int local = 1; ");
    Type("c");
    ASSERT_TRUE(service->IsPopupShown());
    EXPECT_EQ(service->GetCompletionMode(), 0);
    // These come from all around the caret: parameter, local, field, method, class, built-in type
    // and keywords. Most do not begin with the typed "c", so the letter does not filter the list.
    for (const char* name : {"count", "local", "width", "Run", "Box", "int", "while", "outlet"})
        EXPECT_TRUE(Lists(name)) << name;
    // The typed letter decides only which entry is selected.
    EXPECT_EQ(Names()[size_t(service->GetListBox()->GetSelection())].substr(0, 1), "c");
    Type("ou");
    // The word is now "cou", and the selection follows the whole word and not just its last
    // letters.
    EXPECT_EQ(Names()[size_t(service->GetListBox()->GetSelection())], "count");
    Key(kEventKeyUp, kKeyTab);
    const std::string& text = editor->GetText();
    EXPECT_EQ(text.substr(text.size() - 5), "count");
}

TEST_F(OrvekServiceTest, StubsOfOverridesAndImplementations) {
    // The class to complete has a base with a virtual method and an interface, one source for each
    // kind of stub. The text ends with four spaces, the indentation of its members.
    const std::string before = "interface Shape { int Area(int scale); }\n"
                               "class Base { virtual int Run(int a) { return a; } }\n"
                               "class Square : Base, Shape {\n    ";
    // The closing brace is already there and the caret stands before it, so the letter is typed
    // inside a complete class body.
    auto typeInBody = [&](const std::string& letter) {
        SetText(before + "\n}");
        editor->carets[0] = {before.size(), before.size(), before.size(), 0};
        Type(letter);
    };
    typeInBody("R");
    ASSERT_TRUE(service->IsPopupShown());
    ASSERT_TRUE(Lists("Run (Create Override)"));
    ASSERT_TRUE(Lists("Area (Create Implementation)"));
    auto choose = [&](const std::string& name) {
        // A missing name would give an index past the last entry, so each call is preceded by an
        // assertion that the name is listed.
        const auto names = Names();
        const auto at = std::find(names.begin(), names.end(), name);
        service->GetListBox()->SetSelection(int64_t(at - names.begin()));
        Key(kEventKeyUp, kKeyTab);
    };
    choose("Run (Create Override)");
    // The stub replaces the typed letter and says override where the base says virtual. Its braces
    // keep the four spaces of the member, and its body line has two more.
    EXPECT_EQ(editor->GetText(), before + "override int Run(int a)\n    {\n      \n    }\n}");
    EXPECT_EQ(editor->carets[0].caret, (before + "override int Run(int a)\n    {\n      ").size())
        << "the caret on the empty body line";
    // Starts again from the same text, because the first stub has changed it.
    typeInBody("A");
    ASSERT_TRUE(Lists("Area (Create Implementation)"));
    choose("Area (Create Implementation)");
    // An interface method is implemented without the word override; the layout is the same.
    EXPECT_EQ(editor->GetText(), before + "int Area(int scale)\n    {\n      \n    }\n}");
}

TEST_F(OrvekServiceTest, CallTipsShowConstructorsAndOverloads) {
    // Class P has two constructors and two Go methods, so each tip must show a pair of signatures.
    const std::string head = "class P { P(int x) { } P(string s, int y) { } void Go(int far) { } void Go() { } }\n"
                             "class M { void Run() { P p = new P";
    SetText(head + "1); } }");
    editor->carets[0] = {head.size(), head.size(), head.size(), 0};
    Type("(");
    ASSERT_TRUE(service->IsCallTipShown());
    const std::string tip = service->GetTooltip()->text;
    EXPECT_NE(tip.find("new P(int x)"), std::string::npos) << tip;
    EXPECT_NE(tip.find("new P(string s, int y)"), std::string::npos) << tip;
    // The two lines are joined by one line break, with none at the end.
    EXPECT_EQ(std::count(tip.begin(), tip.end(), '\n'), 1) << "one line per constructor";
    EXPECT_TRUE(root->IsPopup(service->GetTooltip()));
    // Continues the same method after the finished construction, so that p is a known variable
    // when its method is called.
    const std::string call = head + "(1); p.Go";
    SetText(call + "); } }");
    editor->carets[0] = {call.size(), call.size(), call.size(), 0};
    Type("(");
    const std::string calls = service->GetTooltip()->text;
    // A method's tip shows the return type and the class in front of the name.
    EXPECT_NE(calls.find("void P.Go(int far)"), std::string::npos) << calls;
    EXPECT_NE(calls.find("void P.Go()"), std::string::npos) << calls;
    // The tip goes when the caret leaves the call.
    editor->carets[0] = {0, 0, 0, 0};
    // Setting the caret directly sends no event, so the service is told by hand that it has moved.
    service->UpdateCursorInfo();
    EXPECT_FALSE(service->IsCallTipShown());
    EXPECT_FALSE(root->IsPopup(service->GetTooltip()));
}

TEST_F(OrvekServiceTest, EnterIndentsAndABraceUnindents) {
    SetText("class A {\n    {");
    Type("\r");
    // The new line takes the four spaces of the line above and two more for its open brace.
    EXPECT_EQ(editor->GetText(), "class A {\n    {\n      ");
    Type("}");
    // The closing brace takes those two spaces away again and so lines up with its opening one.
    EXPECT_EQ(editor->GetText(), "class A {\n    {\n    }");
    SetText("\tx");
    Type("\r");
    EXPECT_EQ(editor->GetText(), "\tx\n  ") << "a tab counts two";
    SetText("  ");
    Type("}");
    // With no line above it, the brace leaves the two spaces before it as they are.
    EXPECT_EQ(editor->GetText(), "  }") << "not on the first line";
}

TEST_F(OrvekServiceTest, EveryPrefixOfASourceIsAnalysed) {
    // What an editor holds while a text is typed: every prefix is lexed,
    // parsed, built and checked, and completion runs at each character.
    StoredCodeHolder holder;
    service->SetContext(holder.Object());
    for (const char* name : {"classes.ok", "foreach_kinds.ok"}) {
        // Read as binary, so that the prefixes are cut from the file's exact bytes.
        std::ifstream file(std::string(QM_SOURCE_DIR) + "/tests/orvek/data/run/" + name, std::ios::binary);
        std::ostringstream read;
        read << file.rdbuf();
        const std::string source = read.str();
        // A file that cannot be opened gives an empty string and ends the test here, instead of
        // passing with no prefixes tried.
        ASSERT_FALSE(source.empty()) << name;
        // Removes the code of the previous file, so that the last check of the round sees only
        // what this one stored.
        holder.SetCode("");
        for (size_t i = 1; i <= source.size(); ++i) {
            SetText(source.substr(0, i));
            // A line break is passed on as 13, the code the Enter key sends; other characters go
            // as they are.
            service->Autocomplete(static_cast<unsigned char>(source[i - 1]) == '\n' ? 13 : source[i - 1]);
            // Closes a list that may be open, so that the next prefix starts without one.
            Key(kEventKeyDown, kKeyEscape);
            service->UpdateCursorInfo();
        }
        SetText(source);
        // The prefixes may contain errors, but the whole file must have none.
        EXPECT_FALSE(service->HadSyntaxError()) << name;
        EXPECT_TRUE(service->Diagnostics().empty()) << name << ": " << service->Diagnostics()[0].message;
        EXPECT_EQ(holder.Code().substr(0, 1), "#") << name;
    }
}

}  // namespace

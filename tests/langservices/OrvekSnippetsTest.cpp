// Orvek compiled without an editor: snippets run at once, units compiled into
// the running program with their static initialisers, calls by name and
// constructions by signature, and the error logs with their markers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "OrvekServiceSupport.h"
#include "gui/Container.h"
#include "gui/skin/CssSkin.h"
#include "gui/widgets/ScriptEditor.h"
#include "langservices/OrvekLangInterface.h"
#include "langservices/OrvekSnippets.h"
#include "orvek/runtime/CompileDriver.h"
#include "orvek/runtime/LoadedClasses.h"
#include "orvek/runtime/Registration.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/CompileContext.h"
#include "orvek/semantic/Nodes.h"

namespace {

// An int field of an object.
int32_t IntField(ClassDef* cls, const char* name, const void* object) {
    // Finds the field by name and reads the integer at its offset in the object's memory. The
    // caller must name an int field, as the type is not checked. An unknown name fails the test
    // and gives -1.
    for (const VariableDef* field : cls->fields)
        if (std::string(NameOfId(field->name)) == name)
            return *reinterpret_cast<const int32_t*>(static_cast<const char*>(object) + field->offset);
    ADD_FAILURE() << "no field " << name;
    return -1;
}

// Registers the built-in types for each test and shuts them down afterwards; no editor is needed
// to run a snippet.
class OrvekSnippetsTest : public ::testing::Test {
protected:
    void SetUp() override { orvekrt::RegisterBuiltinTypes(); }
    void TearDown() override { orvekrt::ShutdownBuiltinTypes(); }
};

TEST_F(OrvekSnippetsTest, ASnippetAnswersWhatItReturns) {
    EXPECT_EQ(orveklang::RunSnippet("return 6*7;"), 42u);
    // The loop adds 1 + 2 + 3 + 4, which is 10.
    EXPECT_EQ(orveklang::RunSnippet("int s = 0; for (int i = 1; i <= 4; i++) { s += i; } return s;"), 10u);
    LogCapture log;
    // A snippet that fails answers 0, the same as one returning 0, so the successful ones here
    // return other values.
    EXPECT_EQ(orveklang::RunSnippet("return 6*;"), 0u);
    EXPECT_NE(log.Text().find("line 1:"), std::string::npos) << "the parser's listener logs it";
    // The extra brace would close the body early and leave "return 2;" outside it.
    EXPECT_EQ(orveklang::RunSnippet("return 1; } return 2;"), 0u) << "text after the statements";
    const std::string before = log.Text();
    EXPECT_EQ(orveklang::RunSnippet("int x = \"no\"; return x;"), 0u);
    // Text gives the whole capture each time, so equal strings mean that no line was added.
    EXPECT_EQ(log.Text(), before) << "a type error is not logged";
    EXPECT_EQ(orveklang::RunSnippet(std::string("return \"\xff\".Len();")), 0u) << "no UTF-8";
}

TEST_F(OrvekSnippetsTest, ARuntimeErrorIsReportedAndTheEditorGoesOn) {
    LogCapture log;
    // The count is compared with its earlier value, so errors counted before this test do not
    // matter.
    const uint64_t errors = orvekrt::RuntimeErrorCount();
    // Index 5 lies outside an array of 2 elements; the snippet ends with 0 instead of a value from
    // memory.
    EXPECT_EQ(orveklang::RunSnippet("int[] a = new int[](2); return a[5];"), 0u);
    EXPECT_EQ(orvekrt::RuntimeErrorCount(), errors + 1);
    EXPECT_NE(log.Text().find("rangecheck fail"), std::string::npos) << log.Text();
    EXPECT_EQ(orveklang::RunSnippet("return 6*7;"), 42u) << "the next snippet runs";
    // An editor works on after it.
    CssSkin skin;
    SetCurrentSkin(&skin);
    {
        // The inner block destroys the root before the current skin is reset and the skin itself
        // goes away.
        BaseContainer root;
        root.Resize(400, 300);
        auto* editor = new ScriptEditor();
        root.AddChild(editor);
        auto* service = new OrvekLangInterface(editor);
        editor->SetLangInterface(service);
        editor->SetText("class A { int x; }");
        EXPECT_TRUE(service->Diagnostics().empty());
        EXPECT_FALSE(editor->colourSpans.empty());
    }
    SetCurrentSkin(nullptr);
}

TEST_F(OrvekSnippetsTest, AUnitIsCompiledIntoTheProgram) {
    EXPECT_TRUE(orveklang::CompileSourceText("").empty());
    // The new classes are counted against this number, whatever was loaded before.
    const size_t loaded = orvekrt::LoadedClassCount();
    const std::vector<ClassDef*> classes =
        orveklang::CompileSourceText("class Counter { static int made = 0; static { made = made + 1; }\n"
                                     "  int total = 0; void Add(int n) { total = total + n + 1; } }\n"
                                     "class Other { static int runs = 0; static { runs = runs + 10; } }");
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(orvekrt::LoadedClassCount(), loaded + 2) << "the runtime keeps them";
    // The classes are returned in the order of the source.
    ClassDef* counter = classes[0];
    ClassDef* other = classes[1];
    EXPECT_STREQ(NameOfId(counter->name), "Counter");
    // Each static initialiser ran.
    EXPECT_TRUE(orvekrt::StaticInitializerRan(counter));
    EXPECT_TRUE(orvekrt::StaticInitializerRan(other));
    // Constructions: the default constructor; none taking an object of a class.
    void* object = orveklang::ConstructDefault(counter);
    ASSERT_NE(object, nullptr);
    // Add raises total by n + 1: 0 + 4 + 1 = 5, then 5 + 10 + 1 = 16. The argument is passed once
    // as 32 and once as 64 bits.
    orveklang::CallMethodByName(counter, "Add", object, uint32_t(4));
    orveklang::CallMethodByName(counter, "Add", object, uint64_t(10));
    EXPECT_EQ(IntField(counter, "total", object), 16);
    // An unknown method answers 0 and leaves the object unchanged, as the next line checks.
    EXPECT_EQ(orveklang::CallMethodByName(counter, "Missing", object, uint64_t(0)), 0u);
    EXPECT_EQ(IntField(counter, "total", object), 16);
    // Counter has no constructor that takes an Other, and the class named on the next line does
    // not exist; both give null.
    EXPECT_EQ(orveklang::ConstructWithPointer(counter, "Other", object), nullptr);
    EXPECT_EQ(orveklang::ConstructWithPointer(counter, "NoSuchClass", object), nullptr);
    EXPECT_EQ(orveklang::ConstructDefault(nullptr), nullptr);
    // A constructed object belongs to the caller and is released with free.
    std::free(object);
}

TEST_F(OrvekSnippetsTest, ConstructionThroughAnObjectOfAClass) {
    const std::vector<ClassDef*> classes =
        orveklang::CompileSourceText("class Key { int code = 7; }\n"
                                     "class Door { int opened = 0; Door(Key k) { opened = k.code; } }");
    ASSERT_EQ(classes.size(), 2u);
    ClassDef* key = classes[0];
    ClassDef* door = classes[1];
    EXPECT_EQ(orveklang::ConstructDefault(door), nullptr) << "Door has no constructor without parameters";
    void* k = orveklang::ConstructDefault(key);
    ASSERT_NE(k, nullptr);
    // The class name selects the constructor by its parameter type, and the pointer is its
    // argument. Door copies the key's code, so opened becomes 7.
    void* d = orveklang::ConstructWithPointer(door, "Key", k);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(IntField(door, "opened", d), 7);
    std::free(d);
    std::free(k);
}

TEST_F(OrvekSnippetsTest, ErrorsAreLoggedWithTheLineAndAMarker) {
    LogCapture log;
    EXPECT_TRUE(orveklang::CompileSourceText("class A { void M() { int x = nothing; } }").empty());
    // The whole first line from its first character, the marker under the token.
    EXPECT_NE(log.Text().find("line 1: Can't resolve nothing:\nclass A { void M() { int x = nothing; } }\n" +
                              std::string(29, ' ') + "#######\n"),
              std::string::npos)
        << log.Text();
    // A two-byte character earlier on the line leaves the marker's length.
    EXPECT_TRUE(orveklang::CompileSourceText("class A { string s = \"é\"; void M() { int y = nope; } }").empty());
    // The accented letter counts as one column: "nope" begins at character 45, though at byte 46.
    EXPECT_NE(log.Text().find("\n" + std::string(45, ' ') + "####\n"), std::string::npos) << log.Text();
    // Each tab before the column adds 3.
    EXPECT_TRUE(orveklang::CompileSourceText("class A {\n\tvoid M() { gone(); }\n}").empty());
    // The tab and the 11 characters after it make 12, and the tab's extra 3 bring the marker to
    // column 15.
    EXPECT_NE(log.Text().find("\n\tvoid M() { gone(); }\n" + std::string(15, ' ') + "####\n"), std::string::npos)
        << log.Text();
    EXPECT_EQ(orvekrt::LoadedClassCount(), 0u) << "nothing of the failed units stays";
    // The context errors alone.
    OrvekCompileContext context;
    // An error without a place in the source is logged as <unknown>.
    context.Error(nullptr, "broken");
    context.AddDiagnostic(nullptr, "only a warning");
    orveklang::LogContextErrors(context);
    EXPECT_NE(log.Text().find("<unknown>: broken"), std::string::npos);
    // A diagnostic that was added without being an error does not reach this log.
    EXPECT_EQ(log.Text().find("only a warning"), std::string::npos);
}

}  // namespace

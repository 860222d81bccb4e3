/*
 * Checks what surrounds a script command: the syntax record with its flags and HTML form, the
 * string hash, the registry, the undo queue, and the start and end of scripting. The first groups
 * work on local objects and need no Lua state. The lifetime test goes through InitScripting and
 * ShutdownScripting, which set up and clear the global queue, registry and result, so it has to
 * shut down what it started. Refused input is mostly checked twice, by the return value and by the
 * captured log.
 */
#include <gtest/gtest.h>

#include "../LuaTestSupport.h"
#include "lua/commands/ArgSyntax.h"
#include "lua/commands/CommandRegistry.h"
#include "lua/commands/Command.h"
#include "lua/commands/CommandSet.h"
#include "lua/LuaHost.h"

namespace {

// The late mandatory argument is still added and reported as a success, but it does not raise the
// mandatory count: three types, one mandatory. Docs attach to arguments in order, so the fourth
// has no argument left and is dropped with a log entry.
TEST(ArgSyntaxTest, MandatoryAfterOptionalIsAddedAsOptional) {
    testdata::TLogCapture log;
    TArgSyntax s;
    s.AddArgument(kScriptInt, true);
    s.AddArgument(kScriptBool, false);
    EXPECT_TRUE(s.AddArgument(kScriptString, true));
    EXPECT_EQ(s.ArgumentTypes().size(), 3u);
    EXPECT_EQ(s.MandatoryCount(), 1);
    EXPECT_TRUE(log.Contains("Can't add mandatory argument after optional argument"));

    s.AddArgumentDoc(L"a", L"");
    s.AddArgumentDoc(L"b", L"");
    s.AddArgumentDoc(L"c", L"");
    s.AddArgumentDoc(L"d", L"");
    EXPECT_EQ(s.ArgumentDocs().size(), 3u);
    EXPECT_TRUE(log.Contains("Can't add doc, no undocumented arguments present"));
}

// A short name has at most three characters and a long name needs more than that, so "long" fails
// as a short name and "abc" as a long one. Both names are required.
TEST(ArgSyntaxTest, FlagNamesAreChecked) {
    testdata::TLogCapture log;
    TArgSyntax s;
    EXPECT_TRUE(s.AddFlag(L"vol", L"volume", kScriptInt, false));
    EXPECT_FALSE(s.AddFlag(L"vol", L"volume", kScriptInt, false));
    EXPECT_TRUE(log.Contains("The flag \"volume\" already exists."));
    EXPECT_FALSE(s.AddFlag(L"long", L"longer", kScriptInt, false));
    EXPECT_FALSE(s.AddFlag(L"x", L"abc", kScriptInt, false));
    EXPECT_TRUE(log.Contains("Der Kurzname darf max. 3 Zeichen"));
    EXPECT_FALSE(s.AddFlag(L"", L"abcd", kScriptInt, false));
    EXPECT_TRUE(log.Contains("You must specify both short and long name for the flag."));
    EXPECT_TRUE(s.AddFlag(L"p", L"pause", kScriptBool, false));
    EXPECT_EQ((*s.ShortFlags().Find(L"vol"))->position, 0);
    // Refused flags use up no position: four failed between vol and p, yet p follows directly at
    // 1.
    EXPECT_EQ((*s.ShortFlags().Find(L"p"))->position, 1);
    std::wstring name = L"p";
    // The conversion overwrites its argument, so the same variable goes from p to pause and back.
    EXPECT_TRUE(s.ShortToLongName(name));
    EXPECT_EQ(name, L"pause");
    EXPECT_TRUE(s.LongToShortName(name));
    EXPECT_EQ(name, L"p");
}

// Argument names come from their docs, flag names from the long name. The comma before an optional
// argument sits inside its bracket and is left out when no argument precedes it; likewise the
// flags block has no leading comma when it stands alone.
TEST(ArgSyntaxTest, HtmlForms) {
    TArgSyntax optionalOnly;
    optionalOnly.AddArgument(kScriptBool, false);
    optionalOnly.AddArgumentDoc(L"reset", L"");
    EXPECT_EQ(optionalOnly.HtmlText(L"f"), L"<pre class=\"command-syntax\">f( [reset])</pre>\n");

    TArgSyntax mixed;
    mixed.AddArgument(kScriptString, true);
    mixed.AddArgument(kScriptInt, false);
    mixed.AddArgumentDoc(L"a", L"");
    mixed.AddArgumentDoc(L"b", L"");
    mixed.AddFlag(L"vol", L"volume", kScriptInt, false);
    EXPECT_EQ(mixed.HtmlText(L"g"), L"<pre class=\"command-syntax\">g(a [, b], {flags=1, \n    volume = int})</pre>\n");

    TArgSyntax flagsOnly;
    flagsOnly.AddFlag(L"r", L"reset", kScriptBool, false);
    EXPECT_EQ(flagsOnly.HtmlText(L"getTime"),
              L"<pre class=\"command-syntax\">getTime({flags=1, \n    reset = true|false})</pre>\n");
}

TEST(ArgSyntaxTest, HashMatchesTheOneAtATimeSteps) {
    // h = ((0 + 'a') * 1025) ^ (>> 6); then * 9, ^ >> 11, * 32769 (64-bit).
    uint64_t h = 97ull * 1025;
    // With 'a' = 97, h is 99425 here; 99425 >> 6 is 1553, and the XOR gives 98928.
    h ^= h >> 6;
    h *= 9;
    h ^= h >> 11;
    // 889922 * 32769 is 29161854018, which no longer fits into 32 bits, so a narrower type would
    // give another hash.
    h *= 32769;
    EXPECT_EQ(StringTableHash(std::wstring(L"a")), h);
    EXPECT_EQ(StringTableHash(std::string("a")), h);
    // Bytes above 127 enter sign-extended.
    EXPECT_NE(StringTableHash(std::string("\xE9")), StringTableHash(std::wstring(L"\xE9")));
}

TEST(CommandRegistryTest, RegisterFindAndClear) {
    testdata::TLogCapture log;
    TCommandRegistry registry;
    auto first = std::make_unique<TArgSyntax>();
    // Taken before the call because Register empties the pointer it is given when it accepts the
    // record. Find must later return this same object.
    const TArgSyntax* kept = first.get();
    EXPECT_TRUE(registry.Register(L"play", first));
    auto second = std::make_unique<TArgSyntax>();
    EXPECT_FALSE(registry.Register(L"play", second));
    EXPECT_TRUE(second) << "a refused record stays with the caller";
    EXPECT_TRUE(log.Contains("Command \"play\" already defined."));
    EXPECT_EQ(registry.Find("play"), kept);
    // A name has to match in full: neither a prefix nor a longer name that starts with play is
    // found.
    EXPECT_EQ(registry.Find("pla"), nullptr);
    EXPECT_EQ(registry.Find("playy"), nullptr);
    // Many names share the 128 buckets; each is found as itself.
    for (int i = 0; i < 300; ++i) {
        auto r = std::make_unique<TArgSyntax>();
        ASSERT_TRUE(registry.Register(L"c" + std::to_wstring(i), r));
    }
    for (int i = 0; i < 300; ++i) EXPECT_NE(registry.Find("c" + std::to_string(i)), nullptr);
    registry.Clear();
    EXPECT_EQ(registry.Find("play"), nullptr);
    EXPECT_EQ(registry.Count(), 0u);
}

// A queued command that records what the queue told it.
class TQueuedCommand : public TCommand {
public:
    // The command keeps the bare pointer, so the journal has to outlive the queue that holds the
    // command.
    TQueuedCommand(std::string name, std::string* journal) : fName(std::move(name)), fJournal(journal) {}
    bool TakeArguments() override { return true; }
    bool Execute() override {
        *fJournal += "x" + fName;
        return true;
    }
    bool Undo() override {
        *fJournal += "u" + fName;
        return true;
    }
    void Discard() override { *fJournal += "d" + fName; }

private:
    std::string fName;
    std::string* fJournal;
};

// Adding does not execute, so no x appears. After two undos only command 1 is in effect; adding 4
// then discards the undone commands, newest first, which leaves 1 and 4 with index 1.
TEST(CommandQueueTest, UndoRedoAndGroups) {
    testdata::TLogCapture log;
    testlua::TLogLevel level(2);
    // Declared before the queue and therefore destroyed after it, so commands still queued at the
    // end keep a valid pointer.
    std::string journal;
    TCommandQueue queue;
    EXPECT_FALSE(queue.Undo());
    EXPECT_TRUE(log.Contains("No command to undo in queue."));
    for (const char* name : {"1", "2", "3"}) queue.Add(std::make_unique<TQueuedCommand>(name, &journal));
    EXPECT_TRUE(queue.Undo());
    EXPECT_TRUE(queue.Undo());
    EXPECT_EQ(queue.CurrentIndex(), 0);
    queue.Add(std::make_unique<TQueuedCommand>("4", &journal));
    EXPECT_EQ(journal, "u3u2d3d2");
    EXPECT_EQ(queue.Count(), 2u);
    EXPECT_EQ(queue.CurrentIndex(), 1);

    queue.Clear();
    // Emptied after the queue, so that nothing written while clearing it shows up in the next
    // comparison.
    journal.clear();
    // 1 opens a group, 0 lies inside it and 2 closes it. One Undo therefore takes back all three
    // from the last to the first and leaves index -1, and one Redo runs them again in order up to
    // index 2.
    const int marks[] = {1, 0, 2};
    for (int i = 0; i < 3; ++i) {
        auto command = std::make_unique<TQueuedCommand>(std::to_string(i), &journal);
        // The mark has to be set before the move, which leaves command empty.
        command->groupMark = marks[i];
        queue.Add(std::move(command));
    }
    EXPECT_TRUE(queue.Undo());
    EXPECT_EQ(queue.CurrentIndex(), -1);
    EXPECT_TRUE(queue.Redo());
    EXPECT_EQ(queue.CurrentIndex(), 2);
    EXPECT_EQ(journal, "u2u1u0x0x1x2");
    EXPECT_EQ(queue.GetCommandString(7), L"NA");
    EXPECT_TRUE(log.Contains("Command-queue index out of bounds"));
}

}  // namespace

namespace {

TEST(ScriptingLifetimeTest, InitRegistersTheObjectCommandsAndShutdownClearsAll) {
    testdata::TTestDataSet dataSet;
    ASSERT_TRUE(InitScripting(&dataSet, L"", L""));
    ASSERT_NE(CommandQueue(), nullptr);
    EXPECT_EQ(CommandRegistry().Names(), (std::vector<std::string>{"getObject", "getTime"}));
    const TScriptValue* result = nullptr;
    // The string is an assignment and returns nothing itself, yet the result is an integer: it
    // comes from the command that ran, through the shared CommandResult.
    EXPECT_TRUE(RunCommandString("t = getTime()", &result, 0, L"label"));
    EXPECT_EQ(result, &CommandResult);
    EXPECT_EQ(CommandResult.GetType(), kScriptInt);
    testdata::TLogCapture log;
    // Text that does not compile gives false, and the log quotes it. No result is requested here,
    // hence the null.
    EXPECT_FALSE(RunCommandString("this is not lua", nullptr, 0, L""));
    EXPECT_TRUE(log.Contains("Command string: this is not lua"));
    ShutdownScripting();
    EXPECT_EQ(CommandQueue(), nullptr);
    EXPECT_EQ(CommandRegistry().Count(), 0u);
    EXPECT_EQ(CommandResult.GetType(), kScriptNone);
    EXPECT_EQ(TLuaHost::GetState(), nullptr);
}

// A group's text may sit at a different address in every object file, as in
// the sanitizer build, where the object commands went unregistered.
TEST(ScriptingLifetimeTest, CommandGroupsAreToldApartByTheirTextNotTheirAddress) {
    // The string copies have the same text as the constants but their own addresses, so comparing
    // pointers would fail here. They must live as long as copy, whose group only points into them.
    const std::wstring objectGroup = kObjectCommands;
    const std::wstring playerGroup = kPlayerCommands;
    TCommandDefinition copy = kGetTimeCommand;
    copy.group = objectGroup.c_str();
    EXPECT_TRUE(IsObjectCommand(copy));
    copy.group = playerGroup.c_str();
    EXPECT_FALSE(IsObjectCommand(copy));
    // A definition without a group belongs to no group and must not be read as text.
    copy.group = nullptr;
    EXPECT_FALSE(IsObjectCommand(copy));

    std::vector<std::string> objectCommands;
    for (const TCommandDefinition& command : CommandDefinitions())
        if (IsObjectCommand(command)) objectCommands.push_back(command.name);
    EXPECT_EQ(objectCommands, (std::vector<std::string>{"getObject", "getTime"}));
}

}  // namespace

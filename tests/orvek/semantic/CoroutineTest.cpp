// Coroutine lowering, on the nodes: the states a body is cut into, where a
// do-while tests its condition, and what the function itself keeps.
#include <gtest/gtest.h>

#include "CheckTestSupport.h"
#include "orvek/semantic/Coroutines.h"

namespace {

using orvektest::CheckedSource;

// The tests put this in front of their own classes, so the enumerator and coroutine bases are
// ordinary templates and classes of the checked source. The machine made for Three, for example,
// ends up derived from the instance Enumerator<int>.
const char* const kSupport = R"(
class Enumerator<T> {
  virtual bool MoveNext() { return false; }
  virtual void Reset() { }
  virtual T Current { get { return default(T); } }
}
class Enumerable<T> { virtual Enumerator<T> GetEnumerator() { return null; } }
class CoroutineVoid { virtual bool Resume() { return false; } }
)";

class Coroutines : public CheckedSource {
protected:
    // Skips null entries and gives the first method of that name, so overloads can't be told
    // apart. A miss is recorded as a failure and returns null, which callers dereference, so the
    // name has to exist in the class.
    FunctionDef* Method(const char* className, const char* name) {
        for (FunctionDef* m : Class(className)->methods)
            if (m && NameOfId(m->name) == std::string(name)) return m;
        ADD_FAILURE() << name;
        return nullptr;
    }
    // The dispatch of a lowered function's step method, and whether it runs in a loop.
    static SwitchNode* Dispatch(FunctionDef* function, bool& looped) {
        // Relies on the step method being the machine's first method and on the dispatch, or the
        // loop around it, being the first statement of its body. The function must already be
        // lowered.
        ClassDef* machine = function->loweringRecord->machine;
        auto* body = static_cast<BlockNode*>(machine->methods.front()->body);
        INode* first = body->statements.front();
        // A for node in front means the states can jump to one another; the switch is then the
        // first statement inside the loop body, one level deeper.
        looped = first->kind == kNodeFor;
        if (looped) first = static_cast<BlockNode*>(static_cast<ForNode*>(first)->body)->statements.front();
        // EXPECT and not ASSERT, because the fatal macros can only be used in functions that
        // return void.
        EXPECT_EQ(first->kind, kNodeSwitch);
        return static_cast<SwitchNode*>(first);
    }
    // The block must have a statement, since back() on an empty list is undefined. The empty final
    // state is therefore tested with empty() instead.
    static INode* Last(INode* block) { return static_cast<BlockNode*>(block)->statements.back(); }
};

TEST_F(Coroutines, ThreeYieldsGiveFourStatesAndTheFunctionOnlyCreatesTheObject) {
    Declare(std::string(kSupport) + R"(
class C { Enumerable<int> Three(int from) { yield return from; yield return 2; yield return 3; } }
)",
            true);
    // The streamed message is evaluated only when the assertion fails, so index 0 is not read from
    // an empty list.
    ASSERT_TRUE(Context().diagnostics.empty()) << Messages()[0];
    FunctionDef* three = Method("C", "Three");
    ASSERT_NE(three->loweringRecord, nullptr);
    // Lowering replaces the body with a single return of a new object, while bodyCopy keeps the
    // three yield statements.
    ASSERT_NE(three->bodyCopy, nullptr);
    EXPECT_EQ(static_cast<BlockNode*>(three->bodyCopy)->statements.size(), 3u) << "the body as written";
    const NodeList& body = static_cast<BlockNode*>(three->body)->statements;
    ASSERT_EQ(body.size(), 1u);
    ASSERT_EQ(body[0]->kind, kNodeReturn);
    auto* made = static_cast<NewNode*>(static_cast<ReturnNode*>(body[0])->value);
    EXPECT_EQ(made->type.classDef, three->loweringRecord->enumerable);
    ASSERT_EQ(made->initializers.size(), 2u);  // this, from
    EXPECT_STREQ(NameOfId(made->initializers[1].field), "__from");

    // Starts as the opposite of the expected value, so the check below passes only if Dispatch has
    // written it.
    bool looped = true;
    SwitchNode* dispatch = Dispatch(three, looped);
    EXPECT_FALSE(looped) << "no state jumps to another";
    ASSERT_EQ(dispatch->caseBodies.size(), 4u);
    // States 0 to 2 run up to one yield each and end by returning true. State 3 is what follows
    // the last yield; nothing is left there, so its body is empty.
    for (int i = 0; i < 3; ++i) {
        INode* last = Last(dispatch->caseBodies[i]);
        ASSERT_EQ(last->kind, kNodeReturn) << i;
        EXPECT_EQ(static_cast<BoolNode*>(static_cast<ReturnNode*>(last)->value)->value, true) << i;
    }
    EXPECT_TRUE(static_cast<BlockNode*>(dispatch->caseBodies[3])->statements.empty());
    EXPECT_STREQ(NameOfId(three->loweringRecord->machine->baseClass->name), "Enumerator<int>");
}

TEST_F(Coroutines, ADoWhileRunsItsBodyBeforeTheTest) {
    Declare(std::string(kSupport) + R"(
class C {
  CoroutineVoid Loop(int n) { do { Delay(1); } while (n > 0); }
  CoroutineVoid Plain(int n) { while (n > 0) { Delay(1); } }
}
)",
            true);
    ASSERT_TRUE(Context().diagnostics.empty()) << Messages()[0];
    bool looped = false;
    // State 1 is the head: the do-while's holds the body, the while's the test.
    SwitchNode* doWhile = Dispatch(Method("C", "Loop"), looped);
    // Jumping back to the head needs the dispatch to run again within one step, hence the loop
    // that three plain yields do without.
    EXPECT_TRUE(looped);
    ASSERT_GE(doWhile->caseBodies.size(), 4u);
    EXPECT_NE(static_cast<BlockNode*>(doWhile->caseBodies[1])->statements.front()->kind, kNodeBranch);
    // The continue state (3) tests the condition and goes back to the head.
    EXPECT_EQ(static_cast<BlockNode*>(doWhile->caseBodies[3])->statements.front()->kind, kNodeBranch);
    SwitchNode* plain = Dispatch(Method("C", "Plain"), looped);
    EXPECT_EQ(static_cast<BlockNode*>(plain->caseBodies[1])->statements.front()->kind, kNodeBranch);
}

TEST_F(Coroutines, NothingIsLoweredTwiceAndAFunctionWithErrorsNotAtAll) {
    Declare(std::string(kSupport) + R"(
class C {
  void Fire() { Delay(5); }
  CoroutineVoid Bad() { Delay(1); int x = "no"; }
}
)",
            true);
    // The only message comes from Bad. Its error keeps Bad from being lowered but doesn't stop
    // Fire, in the same class, from getting its machine.
    EXPECT_EQ(Messages(), std::vector<std::string>{"unexpected type string, expected int"});
    FunctionDef* fire = Method("C", "Fire");
    ASSERT_NE(fire->loweringRecord, nullptr);
    ClassDef* machine = fire->loweringRecord->machine;
    EXPECT_EQ(machine->methods.front()->loweringRecord, fire->loweringRecord) << "shared with the step method";
    EXPECT_STREQ(NameOfId(machine->methods.front()->name), "Resume");
    EXPECT_EQ(machine->methods.front()->returnType.kind, kTypeVoid) << "a void function's step reports nothing";
    // Clearing the flag sends an already lowered function through Resolve again. An unchanged
    // machine pointer shows that no second machine took the first one's place.
    fire->isResolved = false;
    fire->Resolve(Context());
    EXPECT_EQ(fire->loweringRecord->machine, machine);
    EXPECT_EQ(Method("C", "Bad")->loweringRecord, nullptr);
}

TEST_F(Coroutines, AStoredActionMethodThatSuspendsReturnsCoroutineVoid) {
    Declare(std::string(kSupport) + R"(
class C {
  void __ap1() { Delay(1); }
  void __ap2() { }
}
)",
            true);
    ASSERT_TRUE(Context().diagnostics.empty()) << Messages()[0];
    FunctionDef* suspending = Method("C", "__ap1");
    // The source says void; the result type is replaced in two places that must agree, returnType
    // and the last argument of the signature. __ap2 has nothing to suspend on and stays void.
    EXPECT_STREQ(NameOfId(suspending->returnType.nameId), "CoroutineVoid");
    EXPECT_STREQ(NameOfId(suspending->signature.args.back().nameId), "CoroutineVoid");
    ASSERT_NE(suspending->loweringRecord, nullptr);
    EXPECT_EQ(suspending->loweringRecord->machine->methods.front()->virtualKind, 2) << "overrides Resume";
    EXPECT_EQ(Method("C", "__ap2")->returnType.kind, kTypeVoid);
}

}  // namespace

// Copies of syntax trees and template instances, beyond what the checking
// corpus shows: what a copy keeps and drops, substitution at depth, and the
// bound on instances nested in one another.
#include <gtest/gtest.h>

#include <memory>

#include "CheckTestSupport.h"

namespace {

using orvektest::CheckedSource;

// Script source is declared through the base fixture, and the resulting definitions are then
// cloned or instantiated directly and compared with the originals. A clone with an empty
// substitution is a plain copy; with parameters and arguments it replaces type names on the way
// down. Copies made directly belong to the test and are held in unique_ptr, while instances made
// during declaration are found in the context's madeClasses. The last tests let templates name
// ever larger instances of themselves and check that the limits end this with messages.
class Templates : public CheckedSource {
protected:
    FunctionDef* Method(const char* className, const char* name) {
        ClassDef* cls = Class(className);
        EXPECT_NE(cls, nullptr) << className;
        if (!cls) return nullptr;
        for (FunctionDef* m : cls->methods)
            if (m && NameOfId(m->name) == std::string(name)) return m;
        ADD_FAILURE() << "no method " << name;
        return nullptr;
    }
};

TEST_F(Templates, PlainCopyPrintsEqualWithCheckingResultsCleared) {
    Declare(R"(
class Item { int n; }
class C {
  int F(int[] xs, Item item) {
    int total = 0;
    for (int i = 0; i < 3; i++) { total += xs[i]; }
    for (;;) { break; }
    for x in xs { total += x; }
    while (total > 10) { total -= 1; }
    do { total += 1; } while (total < 5);
    string s = "n=${total|x} ${item.n}";
    var w = L"wide";
    switch total { case 1: return 1; default: break; }
    if (item is Item) { total = item.n; }
    return total > 0 ? total : 1;
  }
}
)",
            true);
    ASSERT_TRUE(Context().diagnostics.empty()) << Messages()[0];
    FunctionDef* f = Method("C", "F");
    ASSERT_NE(f, nullptr);
    // The empty substitution replaces no names, so any difference from f comes from the copying
    // itself.
    std::unique_ptr<INode> copy(f->Clone({}));
    ASSERT_NE(copy, nullptr);
    auto* copied = static_cast<FunctionDef*>(copy.get());
    // Printed text compares the structure of the whole body at once. It omits formats and the
    // do-while flag, which is why those are checked separately below.
    EXPECT_EQ(copied->body->PrintSource(0), f->body->PrintSource(0));
    EXPECT_EQ(copied->returnType.ToString(), "int");
    EXPECT_EQ(copied->range, f->range);
    EXPECT_FALSE(copied->isResolved);
    EXPECT_EQ(copied->slot, -1);
    EXPECT_TRUE(copied->signature.args.empty()) << "built again when declared";
    // Checking results start empty: the string's parts are not converted yet.
    auto* body = static_cast<BlockNode*>(copied->body);
    // Indexes follow the script above: 0 is total, 1 to 3 are the for loops, 4 the while, 5 the do
    // loop, 6 is s and 7 is w. Adding a statement before them shifts these numbers.
    auto* wide = static_cast<VarDefNode*>(body->statements[7]);
    EXPECT_EQ(wide->slot, -1);
    auto* text = static_cast<StringNode*>(static_cast<VarDefNode*>(body->statements[6])->initializer);
    EXPECT_FALSE(text->resolved);
    EXPECT_TRUE(text->converted.empty());
    // Formats come from the source and not from checking, so the copy must keep them even though
    // converted starts empty.
    EXPECT_EQ(text->formats, static_cast<StringNode*>(
                                 static_cast<VarDefNode*>(static_cast<BlockNode*>(f->body)->statements[6])->initializer)
                                 ->formats);
    EXPECT_TRUE(static_cast<StringNode*>(wide->initializer)->wide);
    auto* doWhile = static_cast<WhileNode*>(body->statements[5]);
    EXPECT_TRUE(doWhile->isDoWhile);
}

TEST_F(Templates, DefinitionsThatDoNotCopyAnswerNullAndLoopsGetBodies) {
    Declare("class C { }\nenum E { A }");
    // Null is a regular answer here, so code that clones arbitrary nodes has to expect it.
    EXPECT_EQ(Class("C")->Clone({}), nullptr);
    EnumDef* e = Context().unitEnums.Lookup(InternName(std::string_view("E")));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->Clone({}), nullptr);
    LocalNode local;
    EXPECT_EQ(local.Clone({}), nullptr);
    ExtensionDef extension;
    EXPECT_EQ(extension.Clone({}), nullptr);

    // A missing body turns into an empty block with a default range in the copies of for and
    // foreach loops, so code working on those copies finds a body.
    ForNode bare({}, nullptr, nullptr, nullptr, {});
    std::unique_ptr<INode> forCopy(bare.Clone({}));
    ASSERT_NE(static_cast<ForNode*>(forCopy.get())->body, nullptr);
    EXPECT_EQ(static_cast<ForNode*>(forCopy.get())->body->kind, kNodeBlock);
    EXPECT_EQ(static_cast<ForNode*>(forCopy.get())->body->range, SourceRange());
    ForeachNode each;
    std::unique_ptr<INode> eachCopy(each.Clone({}));
    EXPECT_NE(static_cast<ForeachNode*>(eachCopy.get())->body, nullptr);
    WhileNode loop(nullptr, nullptr, {}, false);
    std::unique_ptr<INode> loopCopy(loop.Clone({}));
    EXPECT_EQ(static_cast<WhileNode*>(loopCopy.get())->body, nullptr) << "a while keeps no body";

    // An anonymous-class creation copies without its class; checking the copy fails quietly.
    NewClassNode creation(SourceRange(1, 2));
    creation.classDef = new ClassDef(SourceRange(1, 2));
    std::unique_ptr<INode> creationCopy(creation.Clone({}));
    auto* copied = static_cast<NewClassNode*>(creationCopy.get());
    EXPECT_EQ(copied->classDef, nullptr);
    EXPECT_EQ(copied->type.kind, kTypeVoid);
    // The test made this class itself, so it deletes it, and the pointer is cleared so that
    // creation is not left with a dangling one.
    delete creation.classDef;
    creation.classDef = nullptr;
}

TEST_F(Templates, SubstitutionReachesEveryDepthAndKeepsReferences) {
    Declare("class C { }");
    const NameId t = InternName(std::string_view("T"));
    // Parameters and arguments are matched by position: T at index 0 becomes int.
    TypeSubstitution s{{t}, {SharedTypes::Int()}};
    // T[] and Func<T[],Map<string,T>> become int[] and Func<int[],Map<string,int>>.
    bpType array(kTypeArray, bpType(t, false));
    EXPECT_EQ(bpType::Substitute(array, s).ToString(), "int[]");
    bpType map(InternName(std::string_view("Map")), false);
    map.args = {SharedTypes::String(), bpType(t, false)};
    // The closure takes T[] and returns the map, so T has to be found inside an array and inside
    // the second argument of a nested generic type.
    bpType closure(kTypeClosure, array, map);
    EXPECT_EQ(bpType::Substitute(closure, s).ToString(), "Func<int[],Map<string,int>>");
    // "ref T" stays a reference; a reference argument keeps its flag.
    EXPECT_EQ(bpType::Substitute(bpType(t, true), s).ToString(), "ref int");
    TypeSubstitution refs{{t}, {SharedTypes::Int().AsRef()}};
    // The parameter is written without ref, so the flag can only come from the argument. In the
    // line before it was the other way round: ref T with a plain int.
    EXPECT_TRUE(bpType::Substitute(bpType(t, false), refs).isRef);
    // Substituted parts are unresolved again; other names stay as written.
    bpType resolved = Type("C");
    ASSERT_NE(resolved.classDef, nullptr);
    EXPECT_EQ(bpType::Substitute(resolved, s).classDef, nullptr);
    EXPECT_EQ(bpType::Substitute(resolved, s).nameId, resolved.nameId);

    // A type parameter used as a value names the concrete type.
    TypeSubstitution lists{{t}, {Type("List<int>")}};
    VarNode name(t, {}, 1);
    std::unique_ptr<INode> renamed(name.Clone(lists));
    EXPECT_STREQ(NameOfId(static_cast<VarNode*>(renamed.get())->name), "List<int>");
}

TEST_F(Templates, InstancesCopyTheTemplateAndKeepGenericMethodsGeneric) {
    Declare(R"(
sealed class Box<T> {
  T value;
  T[] more;
  Box(T v) { }
  T Get() { return value; }
  R Map<R>(Func<T, R> f) { return default(R); }
}
)");
    ClassDef* box = Class("Box");
    // Instantiating directly bypasses the declaration step, so the instance is seen just as it was
    // copied and belongs to this test.
    std::unique_ptr<ClassDef> instance(ClassDef::Instantiate(box, {SharedTypes::String()}));
    EXPECT_STREQ(NameOfId(instance->name), "Box<string>");
    EXPECT_EQ(instance->templateOrigin, box);
    EXPECT_FALSE(instance->isSealed) << "an instance may be derived from";
    EXPECT_TRUE(instance->templateParameters.empty());
    ASSERT_EQ(instance->fields.size(), 2u);
    EXPECT_EQ(instance->fields[1]->type->ToString(), "string[]");
    // Owners must point to the instance; a link left on the template would tie the copied field to
    // the wrong class.
    EXPECT_EQ(instance->fields[0]->owner, instance.get());
    ASSERT_NE(instance->constructors, nullptr);
    EXPECT_EQ(instance->constructors->members.size(), 1u);
    ASSERT_EQ(instance->methods.size(), 2u);  // generic methods come first
    // Map is written after Get in the source, but comes first here because it has its own type
    // parameter.
    FunctionDef* map = instance->methods[0];
    FunctionDef* get = instance->methods[1];
    EXPECT_EQ(get->returnType.ToString(), "string");
    EXPECT_EQ(get->parameters[0]->type.ToString(), "Box<string>") << "this";
    EXPECT_EQ(get->owner, instance.get());
    EXPECT_EQ(map->templateParameters.size(), 1u) << "Map keeps its own R";
    // Index 0 is this, so the written parameter is at 1. T is replaced by string, while R stays
    // open until Map itself is instantiated.
    EXPECT_EQ(map->parameters[1]->type.ToString(), "Func<string,R>");
    EXPECT_FALSE(instance->basesResolved) << "the caller declares it";
}

TEST_F(Templates, InstancesNamingBiggerInstancesOfThemselvesStop) {
    Declare(R"(
class Grow<T> { Grow<Grow<T>> deeper; }
class Uses { Grow<int> grow; }
)");
    const std::vector<std::string> messages = Messages();
    // Grow<int> needs Grow<Grow<int>>, which needs a bigger one again. This is a single chain, so
    // it is cut off in one place with one message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "template instantiation is nested too deeply");
    size_t instances = 0;
    for (const ClassDef* cls : Context().madeClasses)
        if (cls->templateOrigin) ++instances;
    // Only instances have a templateOrigin, and each level of the chain adds one, so their number
    // equals the depth limit.
    EXPECT_EQ(instances, size_t(kMaxInstantiationDepth));
    // The depth must be back at 0 after the refusal, or later instantiations would start with part
    // of the limit used up.
    EXPECT_EQ(Context().instantiationDepth, 0);
    EXPECT_EQ(Context().silentFailures, 0);
}

TEST_F(Templates, InstancesNamingSeveralBiggerOnesStopInNumber) {
    Declare(R"(
class B<T> { }
class A<T> { A<A<T>> x; A<B<T>> y; }
class Uses { A<int> a; }
)");
    size_t instances = 0;
    for (const ClassDef* cls : Context().madeClasses)
        if (cls->templateOrigin) ++instances;
    // Each A names two more, so the levels hold 1, 2, 4, 8 and so on. Such growth needs a bound on
    // the total, as the depth limit alone would let the number double at every level.
    EXPECT_EQ(instances, size_t(kMaxTemplateInstances));
    const std::vector<std::string> messages = Messages();
    ASSERT_FALSE(messages.empty());
    // An instance of A has two fields, and each can be refused once, which gives twice the
    // instance limit as the upper bound.
    EXPECT_LE(messages.size(), size_t(2 * kMaxTemplateInstances)) << "one refusal per field at most";
    for (const std::string& message : messages)
        EXPECT_TRUE(message == "too many template instances" ||
                    message == "template instantiation is nested too deeply")
            << message;
    EXPECT_EQ(Context().silentFailures, 0);
}

TEST_F(Templates, AWrongArgumentCountInstantiatesNothing) {
    Declare(R"(
class Box<T> { T value; }
class Uses { Box<int, string> wrong; }
)");
    // Box has one parameter and gets two arguments. The count is checked before anything is made,
    // so there is one message and no half-built class.
    EXPECT_EQ(Messages(), std::vector<std::string>{"template arguments count mismatch"});
    EXPECT_TRUE(Context().madeClasses.empty());
    // Instance names are written without a space after the comma, unlike the source; with a space
    // this lookup would miss even an existing entry.
    EXPECT_EQ(Context().unitClasses.Lookup(InternName(std::string_view("Box<int,string>"))), nullptr);
}

}  // namespace

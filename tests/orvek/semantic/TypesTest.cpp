// Type references: text, equality, sizes, boxing, release routines, hashing.
#include <gtest/gtest.h>

#include "FrontEndTestSupport.h"
#include "orvek/semantic/FrontEndSupport.h"
#include "orvek/semantic/ScriptObject.h"
#include "orvek/semantic/Types.h"

namespace {

// Builds type references by hand or takes them from SharedTypes, without parsing any source, and
// pins down what they answer about their text, equality, size, release routine, box descriptor and
// hash. The helper makes a non-ref type from a bare name; tests then set args or isRef to reach
// the shape they need. Nothing is shared through a fixture, and only the last test registers the
// built-in types, before it looks a keyword up.
bpType Named(const char* name) { return bpType(name, false); }

TEST(TypesTest, TextOfEveryShape) {
    const bpType intType(uint8_t(kTypeInt), false);
    bpType map = Named("Map");
    map.args = {SharedTypes::String(), intType};
    bpType refArray(uint8_t(kTypeArray), intType);
    // The ref flag sits on the array and not on its element, so the text puts "ref" in front of
    // the whole "int[]".
    refArray.isRef = 1;
    bpType nullRef = SharedTypes::Null();
    nullRef.isRef = 1;
    // An array prints with brackets only when it has exactly one argument; with none or two it
    // falls back to "Array". The ref flag shows for int, range, arrays and a named IntPtr, but is
    // dropped for the null type, the struct and Class<Foo>. A kind without a text, 24 here, gives
    // an empty string.
    const struct {
        bpType type;
        const char* text;
    } cases[] = {
        {SharedTypes::Void(), "void"},
        {bpType(uint8_t(kTypeUnknown), false), "<>"},
        {intType.AsRef(), "ref int"},
        {map, "Map<string,int>"},
        {refArray, "ref int[]"},
        {bpType(uint8_t(kTypeArray), false), "Array"},
        {bpType(uint8_t(kTypeArray), intType, intType), "Array"},
        {bpType(uint8_t(kTypeFuncPtr), intType, SharedTypes::Void()), "FuncPtr<int,void>"},
        {bpType(uint8_t(kTypeClosure), intType), "Func<int>"},
        {bpType(uint8_t(kTypeMemFuncPtr), intType), "MemFuncPtr<int>"},
        {SharedTypes::IntPtr(), "IntPtr"},
        {bpType(uint8_t(kTypeIntPtr), "Handle", true), "ref Handle"},
        {nullRef, "object"},
        {bpType(uint8_t(kTypeStruct), "vec2", true), "vec2"},
        {bpType(uint8_t(kTypeType), "Foo", true), "Class<Foo>"},
        {bpType(uint8_t(kTypeEnum), "Mood", false), "Mood"},
        {bpType(uint8_t(kTypeRange), true), "ref range"},
        {bpType(uint8_t(24), false), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.type.ToString(), c.text);
    EXPECT_EQ(refArray.ToString(true), "int[]");
}

TEST(TypesTest, Equality) {
    const bpType object = Named("object");
    EXPECT_TRUE(object.Equals(SharedTypes::Null())) << "object accepts the null literal's type";
    EXPECT_FALSE(SharedTypes::Null().Equals(object)) << "but not the other way round";
    // Enum names are not compared, whereas two classes with different names differ.
    EXPECT_TRUE(bpType(uint8_t(kTypeEnum), "A", false).Equals(bpType(uint8_t(kTypeEnum), "B", false)));
    // The ref flag plays no part in equality.
    EXPECT_TRUE(SharedTypes::Int().Equals(SharedTypes::Int().AsRef()));
    EXPECT_FALSE(Named("A").Equals(Named("B")));
    bpType listA = Named("List"), listB = Named("List");
    listA.args = {SharedTypes::Int()};
    listB.args = {SharedTypes::Float()};
    EXPECT_FALSE(listA.Equals(listB));
    EXPECT_TRUE(listA == bpType(listA));
}

TEST(TypesTest, SignatureComparisons) {
    const bpType self = Named("A"), other = Named("B");
    const bpType f1(uint8_t(kTypeMemFuncPtr), self, SharedTypes::Int(), SharedTypes::Void());
    const bpType f2(uint8_t(kTypeMemFuncPtr), other, SharedTypes::Int(), SharedTypes::Void());
    const bpType f3(uint8_t(kTypeMemFuncPtr), self, SharedTypes::Int(), SharedTypes::Float());
    EXPECT_TRUE(f1.SameSignature(f2)) << "the implicit this is not compared";
    EXPECT_FALSE(f1.SameSignature(f3));
    EXPECT_TRUE(f1.SameParameters(f3)) << "the return type is not compared";
    // The first argument is the this type and the last the return type. SameParameters compares
    // the first and skips the last, the reverse of SameSignature, so A against B is enough to fail
    // here.
    EXPECT_FALSE(f1.SameParameters(f2));
}

TEST(TypesTest, SizesAndCategories) {
    EXPECT_EQ(SharedTypes::Byte().SizeOf(), 1);
    EXPECT_EQ(SharedTypes::String().SizeOf(), 32);
    EXPECT_EQ(SharedTypes::Range().SizeOf(), 16);
    EXPECT_EQ(Named("Foo").SizeOf(), 8);
    // A kind number that has no size answers 0.
    EXPECT_EQ(bpType(uint8_t(30), false).SizeOf(), 0);
    EXPECT_TRUE(Named("Foo").IsRefCounted());
    EXPECT_TRUE(SharedTypes::String().IsInlineAggregate());
    EXPECT_TRUE(SharedTypes::Byte().IsBoxable());
    EXPECT_FALSE(Named("Foo").IsBoxable());
    EXPECT_FALSE(bpType(uint8_t(kTypeAny), false).IsBoxable());
}

TEST(TypesTest, ReleaseRoutines) {
    bpType refClass = Named("Foo");
    refClass.isRef = 1;
    EXPECT_EQ(refClass.ReleaseFunction(false, false), nullptr);
    // The first flag lifts the rule that a ref releases nothing; the second, used below, selects
    // the weak routine.
    EXPECT_EQ(refClass.ReleaseFunction(true, false), reinterpret_cast<void*>(&ScriptObjectRelease));
    EXPECT_EQ(Named("Foo").ReleaseFunction(false, true), reinterpret_cast<void*>(&ScriptObjectWeakRelease));
    EXPECT_EQ(SharedTypes::String().ReleaseFunction(false, false), reinterpret_cast<void*>(&OrvekStringCleanUp));
    EXPECT_EQ(bpType(uint8_t(kTypeStruct), "S", false).ReleaseFunction(false, false), nullptr);
    // Even with the first flag set, an int has nothing to release.
    EXPECT_EQ(SharedTypes::Int().ReleaseFunction(true, false), nullptr);
}

TEST(TypesTest, BoxDescriptorsAreMadeOncePerType) {
    BoxDescriptor* b = SharedTypes::Byte().GetBoxDescriptor();
    EXPECT_EQ(b->size, 8) << "a byte box reserves 8 bytes";
    // The 8 bytes are particular to byte: an int box keeps its own 4, so sizes are not rounded up
    // in general.
    EXPECT_EQ(SharedTypes::Int().GetBoxDescriptor()->size, 4);
    EXPECT_EQ(SharedTypes::Byte().GetBoxDescriptor(), b);
    BoxDescriptor* s = SharedTypes::String().GetBoxDescriptor();
    EXPECT_EQ(s->size, 32);
    EXPECT_EQ(s->assign, reinterpret_cast<void*>(&StringAssign));
    BoxDescriptor* c = bpType(uint8_t(kTypeClosure), SharedTypes::Void()).GetBoxDescriptor();
    EXPECT_EQ(c->refCounted, 1);
    EXPECT_EQ(sizeof(BoxDescriptor), 32u);
}

TEST(TypesTest, HashFollowsTheFormula) {
    bpType t(uint8_t(kTypeClass), NameId(10), false);
    t.args = {SharedTypes::Int(), SharedTypes::Float()};
    // Each argument adds its own term: 276648 + 232 + 235 + 237 = 277352, which the next check
    // places in bucket 277352 % 128 = 104.
    EXPECT_EQ(t.Hash(), 12u * 23054u + 2u + 230u + (5u + 230u) + (7u + 230u));
    EXPECT_EQ(TOrvekKeyHash::Bucket(t, 128), t.Hash() % 128);
}

TEST(TypesTest, CopiesAreDeepAndMovesTakeTheArguments) {
    bpType a(uint8_t(kTypeArray), SharedTypes::Int());
    bpType copy = a;
    // Changing the copy must not reach the original, so the argument list may not be shared.
    copy.args[0].kind = kTypeFloat;
    EXPECT_EQ(a.args[0].kind, kTypeInt);
    bpType moved = std::move(copy);
    EXPECT_EQ(moved.args.size(), 1u);
    EXPECT_TRUE(copy.args.empty());
    // Assigning a type to itself must not empty the arguments before they are read.
    moved = moved;
    EXPECT_EQ(moved.args.size(), 1u);
}

TEST(TypesTest, ClassTypeFromNameAndKeywords) {
    orvektest::RegisterTestBuiltins();
    const bpType t = ClassTypeFromName("Widget");
    EXPECT_EQ(t.kind, kTypeClass);
    EXPECT_STREQ(NameOfId(t.nameId), "Widget");
    uint8_t kind = 0;
    EXPECT_TRUE(LookupBuiltinTypeKind(InternName(MakeNameView("IntPtr")), kind));
    EXPECT_EQ(kind, kTypeIntPtr);
    // The false result is what tells an ordinary class name from a keyword.
    EXPECT_FALSE(LookupBuiltinTypeKind(InternName(MakeNameView("Widget")), kind));
}

}  // namespace

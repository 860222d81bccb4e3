// Strong and weak counts of script objects with hand-made function tables.
#include <gtest/gtest.h>

#include <cstdlib>

#include "orvek/semantic/ScriptObject.h"
#include "orvek/semantic/Types.h"

namespace {

// The tests drive the counting functions on plain structs whose tables are written by hand, so no
// compiled script is needed. An object starts with one strong reference, and the fake destructor
// only counts its calls, which shows when and how often destruction happens. Strong and weak
// references share one 64-bit count. These globals are shared by all tests and reset in SetUp.
int gDestroyed = 0;
bool gReenter = false;

// The object's memory is not freed here; that is left to the release functions, which still need
// the count after the destructor returns.
void Destructor(void* object, int) {
    ++gDestroyed;
    if (gReenter) {
        // A reference taken and dropped by the destructor must not destroy again.
        ScriptObjectAddRef(object);
        ScriptObjectRelease(object);
    }
}

// Locator offsets: 0 for the primary table, 16 for an interface table.
ScriptObjectLocator gPrimaryLocator{0, 0, 0};
ScriptObjectLocator gInterfaceLocator{0, 16, 1};
// Objects point at entry 1, so the locator sits just before the table they see and the destructor
// is its first entry.
void* gPrimary[2] = {&gPrimaryLocator, reinterpret_cast<void*>(&Destructor)};
void* gInterface[2] = {&gInterfaceLocator, nullptr};

struct TestObject {
    void** table;
    // The count must follow the table pointer directly, as in the header used for closures below.
    // With 8-byte pointers this also puts interfaceTable at offset 16.
    uint64_t count;
    void** interfaceTable;  // at offset 16
};

// The caller owns the single strong reference and must give it up with a release, which also frees
// the malloc'ed memory.
TestObject* NewObject() {
    auto* o = static_cast<TestObject*>(std::malloc(sizeof(TestObject)));
    o->table = &gPrimary[1];
    o->count = 1;
    o->interfaceTable = &gInterface[1];
    return o;
}

class ScriptObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        gDestroyed = 0;
        gReenter = false;
    }
};

TEST_F(ScriptObjectTest, LastStrongReleaseDestroysOnce) {
    TestObject* o = NewObject();
    ScriptObjectAddRef(o);
    EXPECT_EQ(o->count, 2u);
    ScriptObjectRelease(o);
    EXPECT_EQ(gDestroyed, 0);
    ScriptObjectRelease(o);  // destroyed and freed (ASan would report a leak otherwise)
    EXPECT_EQ(gDestroyed, 1);
}

TEST_F(ScriptObjectTest, WeakReferenceKeepsTheMemory) {
    TestObject* o = NewObject();
    ScriptObjectWeakAddRef(o);
    // Weak references are counted in steps of kWeakReferenceUnit above the strong ones, so one of
    // each gives 1 + kWeakReferenceUnit.
    EXPECT_EQ(o->count, 1u + kWeakReferenceUnit);
    ScriptObjectRelease(o);
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_EQ(o->count, kWeakReferenceUnit) << "destroyed, memory kept for the weak holder";
    // This drops the last reference of either sort and frees the memory, so o must not be read
    // afterwards.
    ScriptObjectWeakRelease(o);
    EXPECT_EQ(gDestroyed, 1) << "the weak release never destroys";
}

TEST_F(ScriptObjectTest, DestructorTakingAReferenceDoesNotDestroyAgain) {
    gReenter = true;
    ScriptObjectRelease(NewObject());
    EXPECT_EQ(gDestroyed, 1);
}

TEST_F(ScriptObjectTest, SlotAssignmentOfTheSameObjectKeepsTheCount) {
    TestObject* o = NewObject();
    void* slot = o;
    // Releasing the old value before counting the new one would take the count from 1 to 0 and
    // destroy the object still in use.
    SetScriptObjectRef(&slot, o);
    EXPECT_EQ(o->count, 1u);
    EXPECT_EQ(gDestroyed, 0);
    SetScriptObjectRef(&slot, nullptr);
    EXPECT_EQ(gDestroyed, 1);
    EXPECT_EQ(slot, nullptr);
}

TEST_F(ScriptObjectTest, InterfaceViewsCountOnTheObject) {
    TestObject* o = NewObject();
    // The view points 16 bytes into the object. The locator of its table holds that offset, which
    // leads back to the shared count.
    void* view = &o->interfaceTable;
    ScriptObjectAddRef(view);
    EXPECT_EQ(o->count, 2u);
    ScriptObjectWeakAddRef(view);
    ScriptObjectWeakRelease(view);
    ScriptObjectRelease(view);
    EXPECT_EQ(o->count, 1u);
    ScriptObjectRelease(o);
    EXPECT_EQ(gDestroyed, 1);
}

TEST_F(ScriptObjectTest, NullsAreIgnored) {
    ScriptObjectAddRef(nullptr);
    ScriptObjectRelease(nullptr);
    ScriptObjectWeakAddRef(nullptr);
    ScriptObjectWeakRelease(nullptr);
    ReleaseClosure(nullptr);
    EXPECT_EQ(gDestroyed, 0);
}

TEST_F(ScriptObjectTest, ClosuresCountDownToTheirDestructor) {
    auto* closure = static_cast<ScriptObjectHeader*>(std::malloc(sizeof(ScriptObjectHeader)));
    closure->table = &gPrimary[1];
    closure->count = 2;
    ReleaseClosure(closure);
    EXPECT_EQ(gDestroyed, 0);
    // The count goes from 1 to 0 here, so the closure must not be touched after this call.
    ReleaseClosure(closure);
    EXPECT_EQ(gDestroyed, 1);
}

TEST_F(ScriptObjectTest, BoxesAreRecognisedByTableAndDescriptor) {
    BoxDescriptor* ints = SharedTypes::Int().GetBoxDescriptor();
    BoxDescriptor* floats = SharedTypes::Float().GetBoxDescriptor();
    const int32_t value = 42;
    BoxClass* box = NewBox(ints, &value);
    EXPECT_TRUE(UnboxCastCheck(box, ints));
    EXPECT_FALSE(UnboxCastCheck(box, floats));
    EXPECT_FALSE(UnboxCastCheck(nullptr, ints));
    // A live script object with another table: it must be rejected although its count and layout
    // are valid.
    TestObject* notABox = NewObject();
    EXPECT_FALSE(UnboxCastCheck(notABox, ints));
    int32_t out[2] = {0, 0};
    EXPECT_TRUE(UnboxCast(out, box, ints));
    EXPECT_EQ(out[0], 42);
    EXPECT_FALSE(UnboxCast(out, box, floats));
    // The box and the plain object each hold one reference owned by this test.
    ScriptObjectRelease(box);
    ScriptObjectRelease(notABox);
}

}  // namespace

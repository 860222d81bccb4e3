// The natives of the built-in classes: physics definition defaults, the
// configuration records, event handlers' Call, the behaviours' default
// bodies, and the dynamic cast and object text across two compilations.
#include <gtest/gtest.h>

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "orvek/runtime/StringArrayNatives.h"
#include "orvek/runtime/ClassGeneration.h"
#include "orvek/runtime/CompileDriver.h"
#include "orvek/runtime/DynamicCast.h"
#include "base/Utf8.h"
#include "orvek/runtime/NativeTestSupport.h"
#include "orvek/runtime/RecordNatives.h"
#include "orvek/runtime/RuntimeNatives.h"
#include "orvek/runtime/RuntimeTestSupport.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/ScriptObject.h"

namespace {

using namespace orvekrt;

// Each part fills the storage with 0xAB before it calls an init, so a field the init leaves
// unwritten shows up as 0xABAB... instead of its default. The casts only give the raw bytes a type
// for reading. The order matters: the fill has to be repeated before each init, or values left by
// the previous definition could pass for defaults.
TEST(PhysicsDefinitionTest, InitsGiveTheLibraryDefaults) {
    alignas(8) unsigned char storage[64];
    std::memset(storage, 0xAB, sizeof(storage));
    B2FixtureDefInit(storage);
    const auto* fixture = reinterpret_cast<const b2FixtureDef*>(storage);
    EXPECT_EQ(fixture->shape, nullptr);
    EXPECT_FLOAT_EQ(fixture->friction, 0.2f);
    EXPECT_EQ(fixture->restitution, 0);
    EXPECT_EQ(fixture->density, 0);
    EXPECT_FALSE(fixture->isSensor);
    EXPECT_EQ(fixture->filter.categoryBits, 1);
    EXPECT_EQ(fixture->filter.maskBits, 0xFFFF);
    EXPECT_EQ(fixture->filter.groupIndex, 0);

    // Wipes what the fixture init wrote, since the same 64 bytes now serve as a body definition.
    std::memset(storage, 0xAB, sizeof(storage));
    B2BodyDefInit(storage);
    const auto* body = reinterpret_cast<const b2BodyDef*>(storage);
    EXPECT_EQ(body->type, b2_staticBody);
    EXPECT_EQ(body->gravityScale, 1);
    EXPECT_TRUE(body->awake);
    EXPECT_TRUE(body->allowSleep);
    EXPECT_TRUE(body->enabled);
    EXPECT_FALSE(body->bullet);
    EXPECT_FALSE(body->fixedRotation);
    EXPECT_EQ(body->position.x, 0);
    EXPECT_EQ(body->linearDamping, 0);

    std::memset(storage, 0xAB, sizeof(storage));
    B2MouseJointDefInit(storage);
    const auto* mouse = reinterpret_cast<const OrvekMouseJointDef*>(storage);
    EXPECT_EQ(mouse->type, 5);
    EXPECT_EQ(mouse->bodyA, nullptr);
    EXPECT_EQ(mouse->collideConnected, 0);
    EXPECT_EQ(mouse->targetX, 0);
    EXPECT_EQ(mouse->maxForce, 0);
    EXPECT_FLOAT_EQ(mouse->frequencyHz, 5);
    EXPECT_FLOAT_EQ(mouse->dampingRatio, 0.7f);

    std::memset(storage, 0xAB, sizeof(storage));
    B2JointDefInit(storage);
    const auto* joint = reinterpret_cast<const b2JointDef*>(storage);
    EXPECT_EQ(joint->type, e_unknownJoint);
    EXPECT_EQ(joint->bodyB, nullptr);
    EXPECT_FALSE(joint->collideConnected);

    // Left as the caller's storage held it in the original; zeroed here.
    std::memset(storage, 0xAB, sizeof(storage));
    B2TransformInit(storage);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(storage[i], 0) << i;
    // The byte right after the sixteen zeroed ones still holds the filler, so the init must write
    // exactly 16 bytes. A wider clear would overwrite whatever the caller keeps behind the
    // transform.
    EXPECT_EQ(storage[16], 0xAB);
}

// Texts are owned by each record, while the options array is only pointed to. The test follows
// both through init, assign, self-assign and clean-up.
TEST(ConfigRecordTest, AssignCopiesTextsAndScalarsCleanUpReleasesTexts) {
    APConfigInteger a, b;
    ConfigInit(&a);
    ConfigInit(&b);
    EXPECT_EQ(a.Text.text, nullptr);
    EXPECT_EQ(a.Options, nullptr);
    MakeString(&b.Text, "count");
    b.Min = 1;
    b.Max = 9;
    b.Val = 4;
    int options = 0;
    b.Options = &options;
    // The target gets a text of its own before the assign, so the assign has to replace a held
    // text and not merely fill an empty record.
    MakeString(&a.Text, "old text to be replaced");
    ConfigAssign(&a, &b);
    ASSERT_NE(a.Text.text, nullptr);
    EXPECT_NE(a.Text.text, b.Text.text);  // a copy of its own
    EXPECT_EQ(std::string(a.Text.text), "count");
    EXPECT_EQ(a.Max, 9);
    EXPECT_EQ(a.Val, 4);
    EXPECT_EQ(a.Options, &options);  // a plain pointer copy
    // Assigning a record to itself must keep its text. A routine that released the target's text
    // before copying would be reading from the text it had just given up.
    ConfigAssign(&a, &a);
    EXPECT_EQ(std::string(a.Text.text), "count");
    ConfigCleanUp(&a);
    ConfigCleanUp(&b);
    // Clean-up nulls the text pointer, so the record no longer refers to released memory.
    EXPECT_EQ(a.Text.text, nullptr);
    EXPECT_EQ(a.Options, &options);  // the owner releases the arrays

    // The same life cycle on a second record type, where the text member is PointLabel and UseInt3
    // stands for the scalars.
    APConfigIntegers x, y;
    ConfigInit(&x);
    ConfigInit(&y);
    MakeString(&y.PointLabel, "label");
    y.UseInt3 = 1;
    ConfigAssign(&x, &y);
    EXPECT_EQ(std::string(x.PointLabel.text), "label");
    EXPECT_EQ(x.UseInt3, 1);
    ConfigCleanUp(&x);
    ConfigCleanUp(&y);
}

// A closure as the handlers' lists hold it: its table's slot 1 is the body.
struct TProbeClosure {
    // The call goes through slot 1, so the table needs at least two entries. The tests leave slot
    // 0 null, as no handler here is destroyed through it.
    void** table;
    uint64_t count;
    // Shared by the closures of one test, so the order of the entries is the order of the calls.
    std::vector<int>* calls;
    int id;
    // Null for a plain probe. When set, the body empties this list in the middle of the walk over
    // it.
    TEventHandlerList* removeFrom;
};

// Records handler and arguments in one number, id * 100 + a * 10 + b: handler 1 called with 3 and
// 4 adds 134. This stays readable as long as both arguments are single digits.
void ProbeBody(void* self, int32_t a, int32_t b) {
    auto* probe = static_cast<TProbeClosure*>(self);
    probe->calls->push_back(probe->id * 100 + a * 10 + b);
    if (probe->removeFrom) {
        // Takes every handler off the list and moves it, as a vector that
        // shrinks to fit would.
        static void* none[1];
        // Begin and end now meet at an address outside the original array, so the list is empty
        // and has moved as well. The array is static because the list still points at it after
        // this body returns.
        probe->removeFrom->begin = none;
        probe->removeFrom->end = none;
    }
}

// Absent arguments are recorded as 0, so handler 1 called with 5 adds 150, and a call without
// arguments adds 100.
void ProbeOneBody(void* self, int32_t a) { ProbeBody(self, a, 0); }
void ProbeNoBody(void* self) { ProbeBody(self, 0, 0); }

// The three Call natives differ in how many arguments they pass on. Slot 1 must therefore hold a
// body of the matching signature before each call.
TEST(EventHandlerCallTest, CallsEachHandlerInOrderAndSurvivesChanges) {
    void* table[] = {nullptr, reinterpret_cast<void*>(&ProbeBody)};
    std::vector<int> calls;
    TProbeClosure first{table, 1, &calls, 1, nullptr}, second{table, 1, &calls, 2, nullptr};
    void* handlers[] = {&first, &second};
    TEventHandlerList list{handlers, handlers + 2, handlers + 2};
    IIEventHandlerCall(&list, 3, 4);
    EXPECT_EQ(calls, (std::vector<int>{134, 234}));
    calls.clear();
    // Both closures point at this one table, so changing the slot switches both handlers at once.
    table[1] = reinterpret_cast<void*>(&ProbeOneBody);
    IEventHandlerCall(&list, 5);
    EXPECT_EQ(calls, (std::vector<int>{150, 250}));
    calls.clear();
    table[1] = reinterpret_cast<void*>(&ProbeNoBody);
    EventHandlerCall(&list);
    EXPECT_EQ(calls, (std::vector<int>{100, 200}));
    table[1] = reinterpret_cast<void*>(&ProbeBody);
    // A list whose pointers are all null and a null list are both accepted, and the call simply
    // returns.
    TEventHandlerList empty{nullptr, nullptr, nullptr};
    EventHandlerCall(&empty);
    EventHandlerCall(nullptr);
    // The first handler empties the list: the walk stops there.
    calls.clear();
    // The walk has to look at the list's bounds again after each handler. If it kept its own copy
    // of them, it would go on to the second handler and add 200 after the 100.
    first.removeFrom = &list;
    IIEventHandlerCall(&list, 0, 0);
    EXPECT_EQ(calls, (std::vector<int>{100}));
}

class RegisteredNatives : public orvektest::RegisteredRuntime {
protected:
    // Finds the class by its interned name, then compares method names as text. The first method
    // of that name wins, so overloads can't be told apart here. The result is null for an unknown
    // class or method, and callers have to check it or be sure of the name.
    static FunctionDef* Method(const char* cls, const char* name) {
        ClassDef* found = GlobalClassTable().Lookup(InternName(std::string_view(cls)));
        if (!found) return nullptr;
        for (FunctionDef* f : found->methods)
            if (std::strcmp(NameOfId(f->name), name) == 0) return f;
        return nullptr;
    }
};

// The registered native code of each overridable method must be the very function that sits in the
// table of the class's default instance, so a call by name and a call through the table reach the
// same body.
TEST_F(RegisteredNatives, BehaviourDefaultsAreTheSlotsOfTheDefaultInstances) {
    struct Case {
        const char* cls;
        // Listed in table order: the name at index i belongs to slot i + 1, because slot 0 holds
        // the deleting destructor. BeginScene, at index 0, is slot 1. Reordering the names breaks
        // the comparison below.
        std::vector<const char*> slots;
    };
    for (const Case& c :
         {Case{"SceneBehaviour", {"BeginScene", "EndScene", "MouseEvent", "Render", "Update", "FixedUpdate"}},
          Case{"GameBehaviour",
               {"Awake", "OnDestroy", "FixedUpdate", "Update", "Render", "MouseEvent", "KeyboardEvent",
                "ControllerEvent", "SceneChanged"}},
          Case{"ObjectBehaviour",
               {"Awake", "OnDestroy", "FixedUpdate", "Update", "Render", "MouseEvent", "OnContact", "OnContactEnd"}},
          Case{"EditorPlugin", {"Load", "Update"}}, Case{"AudioSource", {"FillBuffer"}}}) {
        // The first word of an instance is the pointer to its table, hence the double indirection.
        auto** table = *static_cast<void***>(BehaviourDefaultInstance(c.cls));
        for (size_t i = 0; i < c.slots.size(); ++i) {
            FunctionDef* f = Method(c.cls, c.slots[i]);
            // Stops the test before the null result of a missing method is dereferenced.
            ASSERT_NE(f, nullptr) << c.cls << "." << c.slots[i];
            EXPECT_EQ(f->virtualKind, 1);
            EXPECT_EQ(f->nativeCode, table[i + 1]) << c.cls << "." << c.slots[i];
        }
    }
    // Calling them does nothing; a plugin that does not load reports false.
    void* plugin = BehaviourDefaultInstance("EditorPlugin");
    // The native code is stored as an untyped pointer, so each cast has to restate the exact
    // signature: Load returns a bool, and Update below takes a float after the object.
    EXPECT_FALSE(reinterpret_cast<bool (*)(void*)>(Method("EditorPlugin", "Load")->nativeCode)(plugin));
    void* scene = BehaviourDefaultInstance("SceneBehaviour");
    reinterpret_cast<void (*)(void*)>(Method("SceneBehaviour", "BeginScene")->nativeCode)(scene);
    reinterpret_cast<void (*)(void*, float)>(Method("SceneBehaviour", "Update")->nativeCode)(scene, 0.5f);

    // The deleting destructor puts the class's own table back and frees
    // only when asked.
    auto** sceneTable = *static_cast<void***>(scene);
    auto destroy = reinterpret_cast<ScriptDestructor>(sceneTable[0]);
    // Taken from malloc because the second destroy call has to free it.
    auto* object = static_cast<ScriptObjectHeader*>(std::malloc(sizeof(ScriptObjectHeader)));
    void* derived[2] = {nullptr, nullptr};
    object->table = derived + 1;
    destroy(object, 0);
    // Reading the object here is valid only because the flag was 0 and the memory was kept. The
    // call with 1 comes last, since the object is gone after it.
    EXPECT_EQ(object->table, sceneTable);
    destroy(object, 1);
}

// Compares routine addresses: the class row must name exactly the template instance for its own
// record type, as another record's routine would work on the wrong layout.
TEST_F(RegisteredNatives, RecordRowsAreRegistered) {
    ClassDef* link = GlobalClassTable().Lookup(InternName(std::string_view("APConfigLink")));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->assignRoutine, reinterpret_cast<void*>(&ConfigAssign<APConfigLink>));
    EXPECT_EQ(link->releaseRoutine, reinterpret_cast<void*>(&ConfigCleanUp<APConfigLink>));
    ClassDef* mouse = GlobalClassTable().Lookup(InternName(std::string_view("b2MouseJointDef")));
    ASSERT_NE(mouse, nullptr);
    // Fatal on purpose of the next line, which indexes the first constructor without a check.
    ASSERT_EQ(mouse->constructors->members.size(), 1u);
    EXPECT_EQ(mouse->constructors->members[0]->nativeCode, reinterpret_cast<void*>(&B2MouseJointDefInit));
}

// One source compiled on its own, as a plugin and the game's scripts are.
struct TCompilation {
    // A copy held by the struct, so the text that was compiled lives as long as the result does.
    std::string source;
    OrvekCompileContext context;
    CompileResult result;
    // Machine code is generated only when the front end reported no diagnostics. False means
    // either stage failed, and the caller must then not use any compiled entry.
    bool Compile(const std::string& text) {
        source = text;
        result = CompileSource(source, context);
        return context.diagnostics.empty() && CompileUnits(result, source);
    }
    // Searches only the classes of this compilation, so two compilations with a class Foo each
    // return their own.
    ClassDef* Find(const char* name) {
        for (ClassDef* cls : result.classes)
            if (std::strcmp(NameOfId(cls->name), name) == 0) return cls;
        return nullptr;
    }
    // Deletes the compiled classes first, then the tokens they were built from. This has to happen
    // while the runtime's registration still stands.
    ~TCompilation() {
        result.DeleteAll();
        ReleaseTokenVector(result.tokens);
    }
};

// The generator is installed after the built-in types are registered and removed before they are
// shut down, so it is never active without them.
class TwoCompilations : public orvektest::RegisteredRuntime {
protected:
    void SetUp() override {
        RegisteredRuntime::SetUp();
        InstallClassGenerator();
    }
    void TearDown() override {
        SetClassGenerator(nullptr);
        RegisteredRuntime::TearDown();
    }
};

// An object made by one compilation is judged with the descriptors of another that declares
// classes of the same names. The casts can succeed only by comparing names along the base classes,
// not by comparing addresses.
TEST_F(TwoCompilations, DynamicCastAndObjectTextFindTheClassByName) {
    // Both compilations are locals of the test body, so they are destroyed before TearDown shuts
    // the registration down.
    auto first = std::make_unique<TCompilation>();
    ASSERT_TRUE(first->Compile(R"(
class Shape { }
class Foo : Shape { }
class Make { static Shape New() { return new Foo(); } })"));
    auto second = std::make_unique<TCompilation>();
    ASSERT_TRUE(second->Compile(R"(
class Shape { }
class Foo : Shape { }
class Bar : Shape { })"));
    ClassDef* make = first->Find("Make");
    ASSERT_NE(make, nullptr);
    void* (*create)() = nullptr;
    // Keeps the entry of the last method in the list, which is the right one because Make declares
    // only New. A second method in Make could change what is called.
    for (FunctionDef* f : make->methods) create = reinterpret_cast<void* (*)()>(f->compiledCode);
    ASSERT_NE(create, nullptr);
    void* object = create();
    ClassDef* foo = second->Find("Foo");
    ClassDef* shape = second->Find("Shape");
    ClassDef* bar = second->Find("Bar");
    ASSERT_TRUE(foo && shape && bar);
    // Shows that the two Foo descriptors are distinct objects, without which the next casts would
    // prove nothing about names.
    EXPECT_NE(foo->typeDescriptor, first->Find("Foo")->typeDescriptor);
    EXPECT_EQ(RTDynamicCast(object, 0, nullptr, foo->typeDescriptor, 0), object);
    EXPECT_EQ(RTDynamicCast(object, 0, nullptr, shape->typeDescriptor, 0), object);
    // Bar derives from Shape as Foo does, but a sibling is not a base, so the cast gives null.
    EXPECT_EQ(RTDynamicCast(object, 0, nullptr, bar->typeDescriptor, 0), nullptr);
    // A null object gives null even with the last argument set to 1.
    EXPECT_EQ(RTDynamicCast(nullptr, 0, nullptr, bar->typeDescriptor, 1), nullptr);

    OrvekString text;
    const std::string form = orvektest::Take(ObjectToString(&text, object));
    char expected[64];
    // The text shows only the low 32 bits of the address: an object at 0x7F0012345678 prints as
    // {Foo:12345678}.
    std::snprintf(expected, sizeof(expected), "{Foo:%x}", unsigned(reinterpret_cast<uintptr_t>(object)));
    EXPECT_EQ(form, expected);
    // Released while the first compilation still exists, because the object's class belongs to it.
    ScriptObjectRelease(object);
}

}  // namespace

namespace {

using namespace orvekrt;

// The one compiled method names string[], char[] and int[], the array classes that the natives
// under test create. A native that returns another kind of array needs that type added to the
// parameters.
class ArrayNatives : public orvektest::RegisteredRuntime {
protected:
    void SetUp() override {
        RegisteredRuntime::SetUp();
        InstallClassGenerator();
        // Array classes get their tables when a compilation lays them out.
        ASSERT_TRUE(compilation.Compile(R"(
class Uses { static void Arrays(string[] s, char[] c, int[] i) { } })"));
    }
    void TearDown() override {
        SetClassGenerator(nullptr);
        RegisteredRuntime::TearDown();
    }
    TCompilation compilation;
};

// Copies by length, so a text with zero bytes inside stays whole. An empty text may have a null
// pointer, which std::string must not be given.
std::vector<std::string> Texts(OrvekArray* array) {
    std::vector<std::string> texts;
    for (int64_t i = 0; i < array->length; ++i) {
        const OrvekString& s = array->Elements<OrvekString>()[i];
        texts.push_back(s.text ? std::string(s.text, s.length) : std::string());
    }
    return texts;
}

// Releases the texts, then the array: the array classes here free only the
// array itself.
void ReleaseTexts(OrvekArray* array) {
    for (int64_t i = 0; i < array->length; ++i) OrvekStringCleanUp(&array->Elements<OrvekString>()[i]);
    // With the length at zero, the array no longer claims elements whose texts have just been
    // released.
    array->length = 0;
    ScriptObjectRelease(array);
}

// Reads elements as 32-bit values. It serves character arrays too, which hold one UTF-16 unit in
// each such element.
std::vector<int32_t> Ints(OrvekArray* array) {
    return std::vector<int32_t>(array->Elements<int32_t>(), array->Elements<int32_t>() + array->length);
}

TEST_F(ArrayNatives, SplitJoinAndCharacterArrays) {
    orvektest::TestString text("a,b,,c"), comma(","), dash("-");
    OrvekArray* pieces = StringSplit(text, comma);
    // The array arrives with a count of one, which the single release in ReleaseTexts gives back.
    EXPECT_EQ(pieces->count, 1u);
    EXPECT_EQ(Texts(pieces), (std::vector<std::string>{"a", "b", "", "c"}));
    OrvekString out;
    EXPECT_EQ(orvektest::Take(StringJoin(&out, dash, pieces)), "a-b--c");
    ReleaseTexts(pieces);
    orvektest::TestString empty;
    // Splitting an empty text still makes an array, with no elements, so it needs its release like
    // any other.
    OrvekArray* none = StringSplit(empty, comma);
    EXPECT_EQ(none->length, 0);
    EXPECT_EQ(orvektest::Take(StringJoin(&out, dash, none)), "");
    ReleaseTexts(none);
    EXPECT_EQ(orvektest::Take(StringJoin(&out, dash, nullptr)), "");

    orvektest::TestString accented("h\xC3\xA9\xF0\x9F\x98\x80");  // h, e acute, one emoji (two units)
    OrvekArray* chars = StringToCharArray(accented);
    // The emoji is U+1F600. Less 0x10000 that is 0xF600, whose upper ten bits 0x3D give 0xD83D and
    // lower ten bits 0x200 give 0xDE00.
    EXPECT_EQ(Ints(chars), (std::vector<int32_t>{'h', 0xE9, 0xD83D, 0xDE00}));
    EXPECT_EQ(orvektest::Take(StringFromCharArray(&out, chars)), accented.text());
    // Joined unit by unit: the two halves of the emoji have no text alone.
    EXPECT_EQ(orvektest::Take(StringJoinChars(&out, dash, chars)), "h-\xC3\xA9--");
    ScriptObjectRelease(chars);
}

TEST_F(ArrayNatives, RangeValues) {
    struct Case {
        OrvekRange range;
        std::vector<int32_t> values;
    };
    // The first case yields 0, 3, 6 and 9, as 12 would pass the end. The end value itself belongs
    // to the array, and kind 1 doesn't change that, unlike in a string slice. An open end or a
    // step that is not positive gives an empty array. In the last case the step after INT32_MAX
    // must stop the loop, not wrap round to negative numbers.
    for (const Case& c : {Case{{0, 10, 3, 0}, {0, 3, 6, 9}}, Case{{5, 4, 1, 0}, {}}, Case{{1, 3, 1, 1}, {1, 2, 3}},
                          Case{{0, kOpenBound, 1, 0}, {}}, Case{{0, 5, 0, 0}, {}}, Case{{0, 5, -1, 0}, {}},
                          Case{{INT32_MAX - 1, INT32_MAX, 1, 0}, {INT32_MAX - 1, INT32_MAX}}}) {
        OrvekArray* array = RangeToArray(&c.range);
        EXPECT_EQ(Ints(array), c.values) << c.range.start << ".." << c.range.end;
        ScriptObjectRelease(array);
    }
    const OrvekRange ten{1, 10, 1, 0};
    OrvekArray* shuffled = RangeShuffled(&ten);
    std::vector<int32_t> values = Ints(shuffled);
    // The order of a shuffle can't be predicted, so the values are sorted first. What is checked
    // is that none is lost or doubled.
    std::sort(values.begin(), values.end());
    EXPECT_EQ(values, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    ScriptObjectRelease(shuffled);
}

}  // namespace

namespace {

using namespace orvekrt;

TEST(RecordNativesTest, TextRecordLifeAndForm) {
    alignas(8) unsigned char storage[40], copyStorage[40];
    // Filler that the init must overwrite: a text field left as it is would hold a wild pointer.
    std::memset(storage, 0xCD, sizeof(storage));
    auto* record = reinterpret_cast<OrvekTextRecord*>(storage);
    TextRecordInit(record);
    EXPECT_EQ(record->language, -1);
    EXPECT_FALSE(record->text.IsSet());
    OrvekString out;
    EXPECT_EQ(orvektest::Take(TextRecordToString(&out, record)), "{text='',sound='',language=-1}");
    // The quote would end the quoted text in the printed form, so it is escaped there. The stored
    // text stays as it was.
    record->text.AssignCString("it's");
    EXPECT_EQ(orvektest::Take(TextRecordToString(&out, record)), "{text='it\\'s',sound='',language=-1}");
    record->sound.AssignCString("Sounds\\Voice\\line1.ogg");
    record->language = 2;
    auto* copy = reinterpret_cast<OrvekTextRecord*>(copyStorage);
    // Clone builds the copy in raw storage that was never initialised, whereas TextRecordAssign
    // further down works on a record that has been through TextRecordInit.
    TextRecordClone(copy, record);
    // Backslashes in the sound path become slashes in the printed form only; the check after the
    // assign still finds them in the record.
    EXPECT_EQ(orvektest::Take(TextRecordToString(&out, copy)),
              "{text='it\\'s',sound='Sounds/Voice/line1.ogg',language=2}");
    // The copy has its own text, so cleaning up the source on the next line leaves it usable.
    EXPECT_NE(copy->text.CStr(), record->text.CStr());
    TextRecordCleanUp(record);
    TextRecordInit(record);
    TextRecordAssign(record, copy);
    // Assigning a record to itself must not lose its texts.
    TextRecordAssign(record, record);
    EXPECT_EQ(std::string(record->sound.CStr()), "Sounds\\Voice\\line1.ogg");
    EXPECT_EQ(record->language, 2);
    TextRecordCleanUp(record);
    TextRecordCleanUp(copy);
    EXPECT_FALSE(copy->text.IsSet());
}

TEST(RecordNativesTest, SpriteLifePathAndForm) {
    alignas(8) unsigned char storage[64], copyStorage[64];
    auto* sprite = reinterpret_cast<TSprite*>(storage);
    SpriteInit(sprite);
    EXPECT_EQ(sprite->GetPause(), -1);
    EXPECT_EQ(sprite->GetFlags(), 0);
    OrvekString out;
    EXPECT_EQ(orvektest::Take(SpriteGetPath(&out, sprite)), "");
    orvektest::TestString path("Pictures\\hero.png");
    SpriteSetPath(sprite, path);
    EXPECT_EQ(orvektest::Take(SpriteGetPath(&out, sprite)), "Pictures\\hero.png");
    // The native's text has to match the class's own wide form, converted to UTF-8, so the two
    // can't drift apart.
    EXPECT_EQ(orvektest::Take(SpriteToString(&out, sprite)), WideToUTF8(sprite->ToScriptString()));
    auto* copy = reinterpret_cast<TSprite*>(copyStorage);
    // As with the text records, the clone goes into raw storage, and the source is cleaned up
    // before the copy is used again.
    SpriteClone(copy, sprite);
    EXPECT_TRUE(copy->Equals(*sprite));
    SpriteCleanUp(sprite);
    SpriteInit(sprite);
    SpriteAssign(sprite, copy);
    EXPECT_EQ(orvektest::Take(SpriteGetPath(&out, sprite)), "Pictures\\hero.png");
    // Each SpriteInit and each SpriteClone is paired with one SpriteCleanUp, as raw storage runs
    // no destructor.
    SpriteCleanUp(sprite);
    SpriteCleanUp(copy);
}

}  // namespace

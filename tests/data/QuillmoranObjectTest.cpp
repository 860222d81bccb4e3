/*
 * Runs typed setters, getters, change handlers, writing, comparing and copying of data objects
 * against a small test data set built anew in each test. FillThing gives an object a known
 * non-default value per field, and the type, write and copy tests all measure against those same
 * values. TRecorder is the change handler through which tests see who was told of a change, in
 * which order and with which object. Handlers are registered by plain pointer, so a recorder on
 * the stack has to leave the object's list before it goes out of scope, unless the object itself
 * is destroyed first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "DataTestSupport.h"

using namespace testdata;

namespace {

// The arguments of one callback. The object is kept as a plain pointer without a reference, so it
// serves for comparison and does not keep the object alive.
struct TNotice {
    int32_t fieldId;
    TQuillmoranObject* object;
};

// Change handler that remembers each call and can run a reaction of the test's choice, which lets
// a test alter the handler list or drop objects in the middle of a notification.
class TRecorder : public TEventHandlerInterface {
public:
    virtual ~TRecorder() = default;
    std::vector<TNotice> notices;
    std::function<void(int32_t)> onChange;
    void OnDataChanged(int32_t fieldId, TQuillmoranObject* object) override {
        // Stored before onChange runs, so the call is counted even if the callback removes this
        // handler from the object.
        notices.push_back({fieldId, object});
        // Calling an empty std::function throws std::bad_function_call, and many tests only count
        // notices and set no callback.
        if (onChange) onChange(fieldId);
    }
};

// Fills every field of a Thing with a value that differs from its default.
void FillThing(TQuillmoranObject* o, TQuillmoranObject* part) {
    // The backslash matters to the write test, which expects this path to come out as pics/a.png.
    TSprite sprite(L"pics\\a.png");
    sprite.SetPosition(TPoint(3, 4));
    TTextList texts(1);
    texts[0].text = TCountedString("hi");
    texts[0].languageId = 2;
    // Three entries ending in true, so that a count of 3 and Get(2) both prove that the last bit
    // was kept.
    TBoolList bits;
    bits.Append(true);
    bits.Append(false);
    bits.Append(true);
    // ASSERT_TRUE in a helper returns from the helper only. After a failure here the calling test
    // goes on with a partly filled object, and later mismatches may just be follow-ups.
    ASSERT_TRUE(o->SetBool(kBool, true));
    ASSERT_TRUE(o->SetInt(kInt, 42));
    // The accented letter takes two bytes in UTF-8; the write test looks for exactly C3 A9 after
    // the h.
    ASSERT_TRUE(o->SetStringWide(kString, L"h\u00e9"));
    ASSERT_TRUE(o->SetPath(kPath, L"a/b.png"));
    ASSERT_TRUE(o->SetFloat(kFloat, 2.25f));
    ASSERT_TRUE(o->SetRectList(kRectList, {TRect(1, 2, 3, 4)}));
    ASSERT_TRUE(o->SetSpriteList(kSpriteList, {sprite}));
    ASSERT_TRUE(o->SetPointList(kPointList, {TPoint(1, 1), TPoint(2, 2)}));
    ASSERT_TRUE(o->SetStringList(kStringList, {TCountedString("a"), TCountedString("b")}));
    ASSERT_TRUE(o->SetIntList(kIntList, {7, 8}));
    ASSERT_TRUE(o->SetPathList(kPathList, {TCountedString("p/q")}));
    ASSERT_TRUE(o->SetFloatList(kFloatList, {0.5f, 1.5f}));
    ASSERT_TRUE(o->SetPoint(kPoint, TPoint(5, -6)));
    ASSERT_TRUE(o->SetRect(kRect, TRect(10, 20, 5, 5)));
    ASSERT_TRUE(o->SetSprite(kSprite, sprite));
    ASSERT_TRUE(o->SetTextList(kTextList, texts));
    ASSERT_TRUE(o->SetBoolList(kBoolList, bits));
    // One part goes into both link fields, so its referrers name this object twice, once per
    // field. CopyingValues relies on that when it counts to 2.
    ASSERT_TRUE(o->SetLinkKey(kLink, part->GetObjectKey(), false));
    ASSERT_TRUE(o->SetLinkKey(kLinkList, part->GetObjectKey(), false));
}

}  // namespace

// Takes one object through three states: freshly created, filled, and reset. The fresh and the
// reset state are not the same for each type, so both are spelled out.
TEST(QuillmoranObject, EveryTypeCanBeSetReadAndReset) {
    TTestDataSet ds;
    TQulObjRef part = ds.Create(kParts);
    TQulObjRef thing = ds.Create(kThings);
    TQuillmoranObject* o = thing.Get();

    // Fresh defaults.
    EXPECT_FALSE(o->GetBool(kBool));
    EXPECT_EQ(o->GetInt(kInt), -1);
    EXPECT_FLOAT_EQ(o->GetFloat(kFloat), -1.0f);
    // A fresh point is (0, 0) and a fresh rect all zeros, while the reset at the end of this test
    // leaves -1 in them. Code must not use one as the test for the other.
    EXPECT_EQ(o->GetPoint(kPoint), TPoint(0, 0));
    EXPECT_EQ(o->GetRect(kRect), TRect(0, 0, 0, 0));
    EXPECT_EQ(o->GetLastModified(), -1);

    FillThing(o, part.Get());
    EXPECT_TRUE(o->GetBool(kBool));
    EXPECT_EQ(o->GetInt(kInt), 42);
    EXPECT_EQ(o->GetString(kString), L"h\u00e9");
    EXPECT_EQ(o->GetPath(kPath), L"a\\b.png");               // shown with native separators
    EXPECT_STREQ(o->GetRawString(kPath).CStr(), "a/b.png");  // stored as given
    EXPECT_FLOAT_EQ(o->GetFloat(kFloat), 2.25f);
    EXPECT_EQ(o->GetPoint(kPoint), TPoint(5, -6));
    EXPECT_EQ(o->GetRect(kRect), TRect(10, 20, 5, 5));
    EXPECT_EQ(o->GetSprite(kSprite).GetPosition(), TPoint(3, 4));
    EXPECT_EQ(o->GetLink(kLink), part.Get());

    TRectList rects;
    TSpriteList sprites;
    TPointList points;
    TStringList strings, paths;
    TIntList ints;
    TFloatList floats;
    TTextList texts;
    TBoolList bits;
    // List getters fill the caller's list and return the number of entries, so each result here
    // matches what FillThing put in.
    EXPECT_EQ(o->GetRectList(kRectList, rects), 1);
    EXPECT_EQ(o->GetSpriteList(kSpriteList, sprites), 1);
    EXPECT_EQ(o->GetPointList(kPointList, points), 2);
    EXPECT_EQ(o->GetStringList(kStringList, strings), 2);
    EXPECT_EQ(o->GetIntList(kIntList, ints), 2);
    EXPECT_EQ(o->GetPathList(kPathList, paths), 1);
    EXPECT_EQ(o->GetFloatList(kFloatList, floats), 2);
    EXPECT_EQ(o->GetTextList(kTextList, texts), 1);
    EXPECT_EQ(o->GetBoolList(kBoolList, bits), 3);
    EXPECT_EQ(ints, (TIntList{7, 8}));
    EXPECT_TRUE(bits.Get(2));
    // The view getters point the caller at a const list instead of filling one of his own, and
    // return the count just as the copying getters do.
    const TStringList* view = nullptr;
    EXPECT_EQ(o->GetStringListView(kStringList, view), 2);
    EXPECT_STREQ((*view)[1].CStr(), "b");
    const TTextList* textView = nullptr;
    EXPECT_EQ(o->GetTextListView(kTextList, textView), 1);
    EXPECT_EQ((*textView)[0].languageId, 2);

    // Counts exist for some list types only.
    EXPECT_EQ(o->GetListCount(kIntList), 2);
    EXPECT_EQ(o->GetListCount(kLinkList), 1);
    // Zero is an answer about the type, not the contents: GetPathList has just returned 1 for this
    // same field. A caller who needs the size of a path, text or bool list has to fetch the list.
    EXPECT_EQ(o->GetListCount(kPathList), 0);
    EXPECT_EQ(o->GetListCount(kTextList), 0);
    EXPECT_EQ(o->GetListCount(kBoolList), 0);

    // Reset through the write list: points and rects become -1.
    ds.Table(kThings)->GetTypeGroup()->CollectWriteFields(false, false, false);
    o->ResetName();
    EXPECT_EQ(o->GetInt(kInt), -1);
    EXPECT_EQ(o->GetPoint(kPoint), TPoint(-1, -1));
    EXPECT_EQ(o->GetRect(kRect), TRect(-1, -1, -1, -1));
    EXPECT_EQ(o->GetIntList(kIntList, ints), 0);
    EXPECT_TRUE(o->GetSprite(kSprite).Equals(TSprite()));
}

// For each mode, sets an equal and a different value over a stored 5. With kSetNotifyIfChanged, 5
// returns true, sends nothing and leaves the object unmodified, while 6 is stored and sends one
// notice.
TEST(QuillmoranObject, SetModesDecideAboutChangesAndNotices) {
    struct Case {
        int32_t mode;
        int32_t value;  // the stored value is 5
        int32_t stored;
        size_t notices;
    } cases[] = {
        {kSetAndNotify, 5, 5, 1},       {kSetAndNotify, 6, 6, 1},       {kSetNotifyIfChanged, 5, 5, 0},
        {kSetNotifyIfChanged, 6, 6, 1}, {kSetSilentIfChanged, 5, 5, 0}, {kSetSilentIfChanged, 6, 6, 0},
    };
    for (const Case& c : cases) {
        // Packs both inputs into one number for the failure output: a mode of 2 with the value 6
        // would read 26. The values stay below 10, so the cases cannot collide.
        SCOPED_TRACE(c.mode * 10 + c.value);
        TTestDataSet ds;
        TQulObjRef thing = ds.Create(kThings);
        thing->SetInt(kInt, 5, kSetSilentIfChanged);
        // Storing the 5 over the default has itself marked the object and the data set as
        // modified. Both flags are cleared so that what is checked below comes from the one set
        // under test.
        thing->ClearModified();
        ds.SetModified(false);
        TRecorder recorder;
        thing->AddChangeHandler(&recorder);
        EXPECT_TRUE(thing->SetInt(kInt, c.value, c.mode));
        EXPECT_EQ(thing->GetInt(kInt), c.stored);
        EXPECT_EQ(recorder.notices.size(), c.notices);
        EXPECT_TRUE(ds.IsModified());  // even when nothing changed
        // Modified follows the mode as well as the value: kSetAndNotify marks the object even when
        // 5 replaces 5, whereas the other two modes need a different value.
        EXPECT_EQ(thing->IsModified(), c.mode == kSetAndNotify || c.value != 5);
        if (!recorder.notices.empty()) {
            EXPECT_EQ(recorder.notices[0].fieldId, kInt);
            // A change of an int carries no link key, so there is no object to hand on.
            EXPECT_EQ(recorder.notices[0].object, nullptr);
        }
        // The recorder was declared after the object reference and is destroyed before it, so its
        // pointer must leave the list while it is still valid.
        thing->RemoveChangeHandler(&recorder);
    }
}

// The plain types are compared and stored in place: each as its own
// comparison decides (a NaN differs from everything, itself included; the
// two zeros of a float are equal, so the stored one stays).
TEST(QuillmoranObject, PlainValuesChangeOnlyWhenTheyDiffer) {
    const float nan = std::nanf("");
    struct Case {
        const char* what;
        std::function<bool(TQuillmoranObject*, int32_t)> set;  // sets the value with the mode
        // A predicate rather than an expected value, because a stored NaN can never be found with
        // ==; that case uses std::isnan.
        std::function<bool(const TQuillmoranObject*)> isNew;   // the value the set stores
        // Whether the new value differs from the one the loop stores beforehand: true, 2.5 and (3,
        // -4). Two of the point cases change a single coordinate each, so a comparison that looks
        // at only x or only y fails one of them.
        bool differs;
    } cases[] = {
        {"bool, the same", [](TQuillmoranObject* o, int32_t m) { return o->SetBool(kBool, true, m); },
         [](const TQuillmoranObject* o) { return o->GetBool(kBool); }, false},
        {"bool, another", [](TQuillmoranObject* o, int32_t m) { return o->SetBool(kBool, false, m); },
         [](const TQuillmoranObject* o) { return !o->GetBool(kBool); }, true},
        {"float, the same", [](TQuillmoranObject* o, int32_t m) { return o->SetFloat(kFloat, 2.5f, m); },
         [](const TQuillmoranObject* o) { return o->GetFloat(kFloat) == 2.5f; }, false},
        {"float, another", [](TQuillmoranObject* o, int32_t m) { return o->SetFloat(kFloat, -2.5f, m); },
         [](const TQuillmoranObject* o) { return o->GetFloat(kFloat) == -2.5f; }, true},
        {"float, NaN", [nan](TQuillmoranObject* o, int32_t m) { return o->SetFloat(kFloat, nan, m); },
         [](const TQuillmoranObject* o) { return std::isnan(o->GetFloat(kFloat)); }, true},
        {"point, the same", [](TQuillmoranObject* o, int32_t m) { return o->SetPoint(kPoint, TPoint(3, -4), m); },
         [](const TQuillmoranObject* o) { return o->GetPoint(kPoint) == TPoint(3, -4); }, false},
        {"point, another y", [](TQuillmoranObject* o, int32_t m) { return o->SetPoint(kPoint, TPoint(3, 4), m); },
         [](const TQuillmoranObject* o) { return o->GetPoint(kPoint) == TPoint(3, 4); }, true},
        {"point, another x", [](TQuillmoranObject* o, int32_t m) { return o->SetPoint(kPoint, TPoint(-3, -4), m); },
         [](const TQuillmoranObject* o) { return o->GetPoint(kPoint) == TPoint(-3, -4); }, true},
    };
    for (const Case& c : cases) {
        for (int32_t mode : {kSetAndNotify, kSetNotifyIfChanged, kSetSilentIfChanged}) {
            // Names the case and the mode, since the same three checks run for each combination
            // and would otherwise fail without saying where.
            SCOPED_TRACE(std::string(c.what) + ", mode " + std::to_string(mode));
            TTestDataSet ds;
            TQulObjRef thing = ds.Create(kThings);
            thing->SetBool(kBool, true, kSetSilentIfChanged);
            thing->SetFloat(kFloat, 2.5f, kSetSilentIfChanged);
            thing->SetPoint(kPoint, TPoint(3, -4), kSetSilentIfChanged);
            thing->ClearModified();
            TRecorder recorder;
            thing->AddChangeHandler(&recorder);
            EXPECT_TRUE(c.set(thing.Get(), mode));
            EXPECT_TRUE(c.isNew(thing.Get()));
            // An equal value counts as a change under kSetAndNotify only. So "float, the same"
            // sends one notice in that mode and none in the others, and "point, another x" set
            // silently marks the object but sends none.
            const bool changes = mode == kSetAndNotify || c.differs;
            EXPECT_EQ(thing->IsModified(), changes);
            EXPECT_EQ(recorder.notices.size(), changes && mode != kSetSilentIfChanged ? 1u : 0u);
            thing->RemoveChangeHandler(&recorder);
        }
    }
    // A NaN stored differs from the NaN set again; a zero of the other sign
    // equals the zero stored, which keeps its sign.
    TTestDataSet ds;
    TQulObjRef thing = ds.Create(kThings);
    thing->SetFloat(kFloat, nan);
    thing->ClearModified();
    // The second NaN is set without a mode. NaN == NaN is false, so even a set that compares first
    // treats it as new and marks the object.
    thing->SetFloat(kFloat, nan);
    EXPECT_TRUE(thing->IsModified());
    thing->SetFloat(kFloat, 0.0f);
    thing->ClearModified();
    // -0.0f == 0.0f is true, so the set without a mode stores nothing. The sign bit is checked
    // apart, as an ordinary comparison of the value could not tell the two zeros.
    thing->SetFloat(kFloat, -0.0f);
    EXPECT_FALSE(thing->IsModified());
    EXPECT_FALSE(std::signbit(thing->GetFloat(kFloat)));
}

// Strings and paths accept each other's setters, but numbers are not converted: an int set on a
// float field is refused and leaves the field as it was.
TEST(QuillmoranObject, TypeRulesOfTheSetters) {
    TTestDataSet ds;
    TQulObjRef thing = ds.Create(kThings);
    EXPECT_TRUE(thing->SetStringWide(kPath, L"x/y.png"));  // string into a path field
    EXPECT_STREQ(thing->GetRawString(kPath).CStr(), "x/y.png");
    EXPECT_TRUE(thing->SetPath(kString, L"a\\b"));  // path into a string field
    EXPECT_EQ(thing->GetString(kString), L"a\\b");

    // Started after the two accepted calls, so the lines searched below come from the refused
    // accesses.
    TLogCapture log;
    EXPECT_FALSE(thing->SetInt(kFloat, 3));  // an int is no float
    EXPECT_FLOAT_EQ(thing->GetFloat(kFloat), -1.0f);
    EXPECT_FALSE(thing->SetInt(kPartSize, 3));  // a field of another table
    EXPECT_TRUE(log.Contains("Tried to access invalid field"));

    // A missing field reads the fallback (0), not the empty-object -1.
    EXPECT_EQ(thing->GetInt(kPartSize), 0);
    EXPECT_TRUE(log.Contains("TDataGroup::GetValue: Cannot find field in object: "));
    EXPECT_EQ(thing->GetInt(kFloat), 0);  // wrong type: the same
    EXPECT_EQ(thing->GetFieldType(kFloat), kFieldFloat);
    EXPECT_EQ(thing->GetFieldType(kPartSize), -1);
}

// Setting either of the two value fields also writes the other one, converted. The mirrored write
// sends no notice of its own, so a handler that needs the counterpart has to read it.
TEST(QuillmoranObject, ValueFieldsMirrorEachOther) {
    TTestDataSet ds;
    TQulObjRef value = ds.Create(kValues);
    TRecorder recorder;
    value->AddChangeHandler(&recorder);
    EXPECT_TRUE(value->SetFloat(kFieldIdValueFloat, 2.7f));
    EXPECT_EQ(value->GetInt(kFieldIdValueInt), 2);
    // The conversion cuts towards zero: 2.7 gives 2 and -2.7 gives -2, where rounding down would
    // give -3.
    EXPECT_TRUE(value->SetFloat(kFieldIdValueFloat, -2.7f));
    EXPECT_EQ(value->GetInt(kFieldIdValueInt), -2);
    EXPECT_TRUE(value->SetInt(kFieldIdValueInt, -3));
    EXPECT_FLOAT_EQ(value->GetFloat(kFieldIdValueFloat), -3.0f);
    // Out-of-range floats stay defined.
    EXPECT_TRUE(value->SetFloat(kFieldIdValueFloat, 1e20f));
    EXPECT_EQ(value->GetInt(kFieldIdValueInt), 2147483647);
    EXPECT_TRUE(value->SetFloat(kFieldIdValueFloat, std::nanf("")));
    EXPECT_EQ(value->GetInt(kFieldIdValueInt), 0);
    // Only the field that was set is announced.
    std::vector<int32_t> announced;
    for (const TNotice& n : recorder.notices) announced.push_back(n.fieldId);
    // Five sets give five notices in call order. A notice for a mirrored field would show up here
    // as an extra id.
    EXPECT_EQ(announced, (std::vector<int32_t>{kFieldIdValueFloat, kFieldIdValueFloat, kFieldIdValueInt,
                                               kFieldIdValueFloat, kFieldIdValueFloat}));
    value->RemoveChangeHandler(&recorder);
}

TEST(QuillmoranObject, EmptyObjectsAnswerDefaults) {
    TTestDataSet ds;
    TQulObjRef thing = ds.Create(kThings);
    thing->SetInt(kInt, 5);
    // Delete empties the reference it is called on, so a second one is needed to look at the
    // object afterwards.
    TQulObjRef keep = thing;
    thing.Delete();
    ASSERT_TRUE(keep->IsEmpty());
    EXPECT_EQ(keep->GetInt(kInt), -1);
    EXPECT_FALSE(keep->GetBool(kBool));
    // A deleted object answers 0 for a float, although a fresh field holds -1 and an int still
    // answers -1 here.
    EXPECT_FLOAT_EQ(keep->GetFloat(kFloat), 0.0f);
    EXPECT_EQ(keep->GetString(kString), L"");
    EXPECT_EQ(keep->GetPoint(kPoint), TPoint(0, 0));
    TIntList ints{1};
    EXPECT_EQ(keep->GetIntList(kIntList, ints), 0);
    EXPECT_EQ(ints, TIntList{1});  // left untouched
    EXPECT_FALSE(keep->SetInt(kInt, 1));
    EXPECT_FALSE(keep->SetName(TCountedString("x")));
    EXPECT_EQ(keep->GetFieldType(kInt), -1);
    // This setter's result is not looked at; that it had no effect is seen by reading -1 back.
    keep->SetLastModified(5);
    EXPECT_EQ(keep->GetLastModified(), -1);
}

// Each callback adds its own number to one shared list, which turns the calling order into
// something to compare. Registering a handler again moves it: after a, b, c and a once more, the
// order is 2, 3, 1.
TEST(QuillmoranObject, HandlersRunInRegistrationOrder) {
    TTestDataSet ds;
    TQulObjRef thing = ds.Create(kThings);
    std::vector<int> order;
    TRecorder a, b, c;
    a.onChange = [&](int32_t) { order.push_back(1); };
    b.onChange = [&](int32_t) { order.push_back(2); };
    c.onChange = [&](int32_t) { order.push_back(3); };
    thing->AddChangeHandler(&a);
    thing->AddChangeHandler(&b);
    thing->AddChangeHandler(&c);
    thing->AddChangeHandler(&a);  // moves to the end, once
    EXPECT_EQ(thing->GetChangeHandlerCount(), 3u);
    // Announces a change without setting a value, so the order is tested apart from the rules of
    // the set modes.
    thing->NotifyChange(kInt);
    EXPECT_EQ(order, (std::vector<int>{2, 3, 1}));
    thing->RemoveChangeHandler(&b);
    order.clear();
    thing->NotifyChange(kInt);
    EXPECT_EQ(order, (std::vector<int>{3, 1}));
    thing->RemoveChangeHandler(&a);
    thing->RemoveChangeHandler(&c);

    // The key of a change names the object handed on.
    TQulObjRef part = ds.Create(kParts);
    TRecorder r;
    thing->AddChangeHandler(&r);
    TLinkKey key = part->GetObjectKey();
    thing->NotifyChange(kLink, &key);
    // No part with id 77 was created in this data set. The handler is still called, but the key
    // finds nothing and the object it gets is null.
    TLinkKey missing(77, kParts);
    thing->NotifyChange(kLink, &missing);
    ASSERT_EQ(r.notices.size(), 2u);
    EXPECT_EQ(r.notices[0].object, part.Get());
    EXPECT_EQ(r.notices[1].object, nullptr);
    thing->RemoveChangeHandler(&r);
}

// Two rounds over a list that its own handlers change. In the first, one entry is deleted, one is
// added and one leaves by itself; the second shows what is left.
TEST(QuillmoranObject, HandlersMayChangeTheListWhileItIsNotified) {
    TTestDataSet ds;
    TQulObjRef thing = ds.Create(kThings);
    // On the heap because another handler deletes it during the notification.
    auto* late = new TRecorder;
    TRecorder remover, adder, victimBefore;
    std::vector<TRecorder*> extra;
    // The first handler removes the third and deletes it; the second adds a
    // new handler, which does not run in this round.
    remover.onChange = [&](int32_t) {
        // Taken off the list before it is deleted; in the other order the list would hold a
        // pointer to a destroyed handler that is still due in this round.
        thing->RemoveChangeHandler(late);
        delete late;
        // The remover stays registered and runs again in the second round. With the old pointer it
        // would delete the same object twice; deleting null does nothing.
        late = nullptr;
    };
    adder.onChange = [&](int32_t) {
        extra.push_back(new TRecorder);
        thing->AddChangeHandler(extra.back());
        // By leaving the list, the adder runs once only, so its count stays at 1 and no second
        // recorder is created in the next round.
        thing->RemoveChangeHandler(&adder);
    };
    thing->AddChangeHandler(&remover);
    thing->AddChangeHandler(&adder);
    thing->AddChangeHandler(late);
    // Registered right behind the handler that disappears. Its one notice shows that the removal
    // does not make the loop skip the next entry.
    thing->AddChangeHandler(&victimBefore);
    thing->NotifyChange(kInt);
    EXPECT_EQ(remover.notices.size(), 1u);
    EXPECT_EQ(adder.notices.size(), 1u);
    EXPECT_EQ(victimBefore.notices.size(), 1u);
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_TRUE(extra[0]->notices.empty());
    thing->NotifyChange(kInt);
    EXPECT_EQ(extra[0]->notices.size(), 1u);
    EXPECT_EQ(adder.notices.size(), 1u);
    thing->RemoveChangeHandler(&remover);
    thing->RemoveChangeHandler(&victimBefore);
    thing->RemoveChangeHandler(extra[0]);
    delete extra[0];
}

// The object is removed from its table, its only holder, while it is still notifying. It has to
// live until the last handler has run.
TEST(QuillmoranObject, AHandlerMayDropTheLastReference) {
    TTestDataSet ds;
    TQuillmoranObject* raw = nullptr;
    {
        // This reference ends with the block and leaves the table's as the only one, so the
        // handler's removal really takes the last.
        TQulObjRef thing = ds.Create(kThings);
        raw = thing.Get();
    }
    // Only the table holds it now; the handler takes it out of the table.
    TRecorder recorder;
    recorder.onChange = [&](int32_t) { ds.Table(kThings)->RemoveObject(raw, true); };
    // Registered second, so it runs when the object has already left its table; its one notice
    // shows that the round was completed.
    TRecorder after;
    raw->AddChangeHandler(&recorder);
    raw->AddChangeHandler(&after);
    // The plain pointer must not be used after this line. That is also why neither recorder is
    // taken off the list at the end.
    raw->SetInt(kInt, 9);  // the object goes when the notification ends
    EXPECT_EQ(after.notices.size(), 1u);
    EXPECT_EQ(ds.Table(kThings)->GetObjectCount(), 0);
}

TEST(QuillmoranObject, ScriptHandlersRunUnderARecoveryPoint) {
    THookRecorder hooks;
    TTestDataSet ds;
    TQulObjRef thing = ds.Create(kThings);
    TScriptObjectStub failing, fine;
    failing.fail = true;
    TRecorder engine;
    // The failing handler comes first on purpose, so that the calls of the other two prove that
    // the loop goes on after an error. The stub starts with one reference of its own, and the list
    // adds a second.
    thing->AddChangeHandler(THookRecorder::AsScript(failing), true);
    thing->AddChangeHandler(&engine);
    thing->AddChangeHandler(THookRecorder::AsScript(fine), true);
    EXPECT_EQ(failing.refs, 2);  // the list holds one reference
    TLogCapture log;
    thing->SetInt(kInt, 3);
    EXPECT_EQ(failing.calls, std::vector<int32_t>{kInt});
    EXPECT_EQ(engine.notices.size(), 1u);  // the loop went on
    EXPECT_EQ(fine.calls, std::vector<int32_t>{kInt});
    EXPECT_TRUE(log.Contains("script failed"));
    // Back at zero means that each recovery point entered was left again, including the one under
    // the script that failed.
    EXPECT_EQ(TRecoveryPoint::Depth(), 0);
    thing->RemoveChangeHandler(THookRecorder::AsScript(failing));
    EXPECT_EQ(failing.refs, 1);
    // The engine handler is a plain stack object and must be taken off by hand. The second script
    // handler stays on, to show that the object gives its reference back when destroyed.
    thing->RemoveChangeHandler(&engine);
    EXPECT_EQ(fine.refs, 2);
    thing.Delete();  // its destruction releases the remaining script handler
    EXPECT_EQ(fine.refs, 1);
}

TEST(QuillmoranObject, PathNamesWalkUpTheParents) {
    TTestDataSet ds;
    TQulObjRef a = ds.Create(kParts);
    TQulObjRef b = ds.CreateChild(kParts, a.Get(), kChildren + 100);
    TQulObjRef c = ds.CreateChild(kParts, b.Get(), kChildren + 100);
    a->SetName(TCountedString("A"));
    b->SetName(TCountedString("B"));
    c->SetName(TCountedString("C"));
    std::wstring path;
    // The number is how many parents to go up: 2 reaches A, 0 gives the own name alone, and 5
    // stops at the top without an error. The string is replaced and not extended, as the later
    // calls on the same variable show.
    c->GetPathName(path, 2);
    EXPECT_EQ(path, L"A: B: C");
    c->GetPathName(path, 0);
    EXPECT_EQ(path, L"C");
    c->GetPathName(path, 5);
    EXPECT_EQ(path, L"A: B: C");
    EXPECT_EQ(c->GetParent(), b.Get());
    EXPECT_EQ(c->GetParentField(), kChildren + 100);
}

// Compares the full sequence of writer calls, so a missing, extra or reordered element fails, not
// only a wrong value.
TEST(QuillmoranObject, WriteProducesTheElementOfEveryField) {
    RegisterXMLNames();
    TTestDataSet ds;
    TQulObjRef part = ds.Create(kParts);
    TQulObjRef thing = ds.Create(kThings);
    thing->SetName(TCountedString("Lamp"));
    FillThing(thing.Get(), part.Get());
    // Writing goes by the type group's collected fields, so the list must be built before Write is
    // called.
    ds.Table(kThings)->GetTypeGroup()->CollectWriteFields(false, false, true);
    TRecordingWriter w;
    ASSERT_TRUE(thing->Write(&w));
    // The object's own name, id, order and last-modified mark come first, then its fields by
    // rising id. "Close children" falls before the first list, where plain values end and nested
    // elements begin. The string list (209) goes through the same writer call as the path list
    // (211). A single link is written as a bare key, a link list wraps each key in a Link element,
    // and the unset link 231 shows -1 for both id and table.
    std::vector<std::string> expected = {
        "Begin 120",
        "Text name=Lamp",
        "Int id=0",
        "Int order=0",
        "Int lastModified=-1",
        "Bool 200=T",
        "Int 201=42",
        "Text 202=h\xC3\xA9",
        "Text 203=a/b.png",
        "Float 204=2.25",
        "Close children",
        "RectList 206 1",
        "SpriteList 207 1",
        "PointList 208 2",
        "PathList 209 2",
        "IntList 210 2",
        "PathList 211 1",
        "FloatList 212 2",
        "Point 213 5,-6",
        "Rect 214 10,20,5,5",
        "Sprite 215 {path='pics/a.png',position={x=3,y=4},pause=-1}",
        "Begin 216",
        "Bool parentLink=F",
        "Int id=0",
        "Int tableId=1",
        "Bool LinkAny=F",
        "Close empty",
        "BeginParent 217",
        "Begin Link",
        "Bool parentLink=F",
        "Int id=0",
        "Int tableId=1",
        "Bool LinkAny=F",
        "Close empty",
        "End 217",
        "TextList 218 1",
        "BoolList 220 3",
        "BeginParent 230",
        "End 230",
        "Begin 231",
        "Bool parentLink=F",
        "Int id=-1",
        "Int tableId=-1",
        "Bool LinkAny=F",
        "Close empty",
        "BeginParent 844",
        "End 844",
        "BeginParent 901",
        "End 901",
        "End 120",
    };
    EXPECT_EQ(w.calls, expected);
}

TEST(QuillmoranObject, DifferencesBetweenTwoObjects) {
    TTestDataSet ds;
    TQulObjRef a = ds.Create(kThings);
    TQulObjRef b = ds.Create(kThings);
    // Only the first object gets a child, so the two differ in a parent-link list as well; the
    // result must not mention it.
    TQulObjRef child = ds.CreateChild(kParts, a.Get(), kChildren);
    a->SetName(TCountedString("A"));
    b->SetName(TCountedString("B"));
    a->SetInt(kInt, 1);
    b->SetInt(kInt, 2);
    // Equal on both sides, so that the result also shows that matching fields are left out.
    a->SetRect(kRect, TRect(10, 20, 5, 5));
    b->SetRect(kRect, TRect(10, 20, 5, 5));
    ds.Table(kThings)->GetTypeGroup()->CollectWriteFields(false, false, true);
    std::vector<TFieldDifference> diffs;
    // This pass takes no writer. It goes through the same fields and adds an entry with both
    // values as text for each one that differs.
    ASSERT_TRUE(a->WriteFields(kPassDifferences, nullptr, b.Get(), &diffs));
    std::vector<int32_t> ids;
    for (const TFieldDifference& d : diffs) ids.push_back(d.fieldId);
    // Names, the int, and the text list (text lists never compare equal);
    // the parent-link list is not compared.
    EXPECT_EQ(ids, (std::vector<int32_t>{-1, kInt, kTextList}));
    EXPECT_EQ(diffs[0].thisValue, L"A");
    EXPECT_EQ(diffs[0].otherValue, L"B");
    EXPECT_EQ(diffs[1].thisValue, L"1");
    EXPECT_EQ(diffs[1].otherValue, L"2");
}

TEST(QuillmoranObject, CopyingValues) {
    TTestDataSet ds;
    TQulObjRef part = ds.Create(kParts);
    TQulObjRef source = ds.Create(kThings);
    // Hangs the child under the source by a parent link, the one kind of link on which the two
    // copy methods below disagree.
    TQulObjRef child = ds.CreateChild(kParts, source.Get(), kOwnedPart);
    source->SetName(TCountedString("Src"));
    FillThing(source.Get(), part.Get());
    TQulObjRef copy = ds.Create(kThings);
    copy->SetName(TCountedString("Own"));

    // With a filter, only the fields in it are taken: the int and the point arrive, while the bool
    // keeps its default and the name stays "Own".
    TFieldFilter filter{kInt, kPoint};
    copy->CopyFieldsFrom(source.Get(), false, &filter);
    EXPECT_EQ(copy->GetInt(kInt), 42);
    EXPECT_EQ(copy->GetPoint(kPoint), TPoint(5, -6));
    EXPECT_FALSE(copy->GetBool(kBool));
    EXPECT_STREQ(copy->GetNameField().CStr(), "Own");

    copy->CopyFieldsFrom(source.Get(), true, nullptr);
    EXPECT_STREQ(copy->GetNameField().CStr(), "Src");
    EXPECT_TRUE(copy->GetSprite(kSprite).Equals(source->GetSprite(kSprite)));
    EXPECT_EQ(copy->GetLink(kLink), part.Get());    // plain links are copied
    EXPECT_EQ(copy->GetLink(kOwnedPart), nullptr);  // parent links are not
    // The copied plain links have their back-link records.
    TObjectList referrers;
    std::vector<int32_t> fields;
    // Fills two lists in step, one entry per link, so an object that refers to the part through
    // two fields appears twice. The source refers to it as well, hence the count by object.
    part->CollectReferrers(referrers, fields);
    int fromCopy = 0;
    for (size_t i = 0; i < referrers.size(); ++i)
        if (referrers[i].Get() == copy.Get()) ++fromCopy;
    EXPECT_EQ(fromCopy, 2);  // kLink and kLinkList

    TQulObjRef clone = ds.Create(kThings);
    // Unlike CopyFieldsFrom, this takes the parent link over too. The clone then points at the
    // very same child; no second child is made.
    clone->CopyValues(source.Get(), true, nullptr);
    EXPECT_EQ(clone->GetLink(kOwnedPart), child.Get());
}

TEST(QuillmoranObject, DynamicBlockHoldsFieldsOfOlderData) {
    TTestDataSet ds(100);  // reading version 100 data: kOldInt is dynamic
    const TDataField* old = ds.Table(kThings)->GetTypeGroup()->FindField(kOldInt);
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(old->IsDynamic());
    TQulObjRef thing = ds.Create(kThings);
    EXPECT_TRUE(thing->HasDynamicBlock());
    EXPECT_EQ(thing->GetInt(kOldInt), -1);
    EXPECT_TRUE(thing->SetInt(kOldInt, 12));
    EXPECT_EQ(thing->GetInt(kOldInt), 12);

    // From here the field is still known to the type group but has no storage. Reading it logs a
    // warning and gives the fallback 0 rather than the default -1.
    thing->FreeDynamicBlock();
    TLogCapture log;
    EXPECT_EQ(thing->GetInt(kOldInt), 0);
    EXPECT_TRUE(log.Contains("TDataGroup::GetValue: empty field"));
    thing->AllocateDynamicBlock();
    // The new block starts from the defaults; the 12 stored earlier was lost with the old one.
    EXPECT_EQ(thing->GetInt(kOldInt), -1);
}

// GetValue answers a field's slot at once when the field is there with the
// type asked for, and leaves the rest to the lookup that warns: every case
// must answer the slot the layout gives (or null with a warning).
TEST(QuillmoranObject, GetValueAnswersTheLayoutsSlotOrWarns) {
    TTestDataSet ds(100);  // kOldInt lives in the dynamic block
    TQulObjRef thing = ds.Create(kThings);
    const TTypeGroup* group = ds.Table(kThings)->GetTypeGroup();
    struct TCase {
        int32_t fieldId;
        int32_t type;
        // Whether the dynamic block is taken away before the lookup; this matters to kOldInt,
        // which has its slot there.
        bool freeDynamic;
        bool found;
    };
    // clang-format off
    const TCase cases[] = {
        {kInt, kFieldInt, false, true},
        {kBool, kFieldBool, false, true},
        {kPoint, kFieldPoint, false, true},
        {kOldInt, kFieldInt, false, true},
        {kFloat, kFieldInt, false, false},     // another type
        {kInt, kFieldFloat, false, false},     // the same the other way round
        {kPartSize, kFieldInt, false, false},  // a field of another table
        {kOldInt, kFieldInt, true, false},     // its block is gone
        {-5, kFieldInt, false, false},
        {1 << 20, kFieldInt, false, false},
    };
    // clang-format on
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "field " << c.fieldId << " type " << c.type);
        // The cases share one object, so the block is put into the wanted state each time. Without
        // the second branch, the cases after the one that frees it would run without a block.
        if (c.freeDynamic)
            thing->FreeDynamicBlock();
        else if (!thing->HasDynamicBlock())
            thing->AllocateDynamicBlock();
        const TDataField* field = group->FindField(c.fieldId);
        // Both conditions are needed: a field asked for with another type does exist but must not
        // give its slot, and for an id such as -5 there is no field to dereference.
        void* expected = c.found && field ? thing->GetFieldData(*field) : nullptr;
        // Fails the case if a slot was expected and the layout has none; otherwise the next check
        // could pass by comparing null with null.
        EXPECT_EQ(expected != nullptr, c.found);
        TLogCapture log;
        EXPECT_EQ(thing->GetValue(c.fieldId, c.type), expected);
        EXPECT_EQ(log.Contains("TDataGroup::GetValue:"), !c.found);
    }
    // Without a type group every lookup misses.
    TQuillmoranObject* standalone = TQuillmoranObject::CreateStandalone(0, &ds);
    TLogCapture log;
    EXPECT_EQ(standalone->GetValue(kInt, kFieldInt), nullptr);
    EXPECT_TRUE(log.Contains("Cannot find field in object"));
    standalone->ReleaseReference();
}

TEST(QuillmoranObject, MemorySizeCountsHeapValues) {
    TTestDataSet ds;
    TQulObjRef thing = ds.Create(kThings);
    int64_t base = thing->GetMemorySize(false);
    // With no heap values, an object costs its header and the inline block that holds its field
    // slots.
    EXPECT_EQ(base, static_cast<int64_t>(TQuillmoranObject::HeaderSize()) +
                        ds.Table(kThings)->GetTypeGroup()->GetInlineSize());
    thing->SetStringWide(kString, L"abcd");
    // Four one-byte characters and the terminating zero make 5 more bytes.
    EXPECT_EQ(thing->GetMemorySize(false), base + 5);
}

TEST(QuillmoranObject, LastModifiedKeepsTwentyFourBits) {
    TTestDataSet ds;
    TQulObjRef thing = ds.Create(kThings);
    // The top byte is cut off: 0x12345678 becomes 0x345678, whose bit 23 is clear, so the value
    // stays positive.
    thing->SetLastModified(0x12345678);
    EXPECT_EQ(thing->GetLastModified(), 0x345678);
    // Bit 23 is the sign: 0x800000 comes back as -2^23. The range is therefore -8388608 to
    // 8388607, and a revision beyond it would not read back as given.
    thing->SetLastModified(0x00800000);
    EXPECT_EQ(thing->GetLastModified(), -8388608);
    ds.SetRevision(17);
    // Takes the current revision of the data set as the new mark.
    thing.TouchLastModified();
    EXPECT_EQ(thing.GetLastModified(), 17);
}

TEST(QuillmoranObject, SameObjectRules) {
    TTestDataSet ds;
    TQulObjRef a = ds.Create(kThings);
    TQulObjRef b = ds.Create(kThings);
    TQulObjRef any = ds.GetAnyObject();
    EXPECT_TRUE(a->IsSameObject(a.Get()));
    EXPECT_FALSE(a->IsSameObject(b.Get()));
    EXPECT_TRUE(any->IsStandalone());
    EXPECT_TRUE(any->IsSameObject(any.Get()));
    EXPECT_FALSE(a->IsSameObject(any.Get()));
    EXPECT_FALSE(any->IsSameObject(a.Get()));
    // Keep both objects readable after their deletion, which empties a and b.
    TQulObjRef keepA = a, keepB = b;
    a.Delete();
    b.Delete();
    // After deletion this test can no longer tell objects apart: two different ones count as the
    // same, so compare pointers where identity matters.
    EXPECT_TRUE(keepA->IsSameObject(keepB.Get()));  // both have id -1
}

TEST(QuillmoranObject, LuaHandleAndWrapperAreReleased) {
    THookRecorder hooks;
    TTestDataSet ds;
    TScriptObjectStub wrapper;
    TLinkKey key;
    {
        TQulObjRef thing = ds.Create(kThings);
        // Taken while the object is alive, since a deleted object no longer has its own id. The
        // release must still report this key.
        key = thing->GetObjectKey();
        thing->SetLuaHandle(33);
        thing->SetCachedWrapper(THookRecorder::AsScript(wrapper));  // takes over our reference
        thing.Delete();
    }
    // The handle is given back exactly once, together with the key the object had before it was
    // deleted.
    ASSERT_EQ(hooks.releasedHandles.size(), 1u);
    EXPECT_EQ(hooks.releasedHandles[0].first, key);
    EXPECT_EQ(hooks.releasedHandles[0].second, 33);
    EXPECT_EQ(wrapper.refs, 0);
}

/*
 * Carries out the operations on one field's slot, a piece of raw object memory whose type is known
 * only by a numeric code. Each operation switches on the code and reaches the value through the
 * typed views of the header, which turn a null slot into a logged, per-thread fallback. A slot
 * goes through construction, then any number of resets, copies, parses, comparisons and
 * conversions to text, and at last destruction. Link slots are special: their targets are recorded
 * in the data set's back-link registry, so releasing a link also removes its record and a plain
 * copy leaves links alone. A small table of probes, built once, lets code that releases objects
 * skip values that hold nothing.
 */
#include "data/model/FieldValues.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>

#include "base/Format.h"
#include "data/model/DataLog.h"
#include "data/files/ProjectFileWriter.h"
#include "data/model/ObjectWriting.h"
#include "base/ByteText.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/files/XMLNames.h"

// ---------------------------------------------------------------- TLink

TLink TLink::Make(const TLinkKey& key, int32_t fieldId, bool parent) {
    TLink link;
    link.key = key;
    link.fieldId = static_cast<int16_t>(fieldId);
    link.flags = parent ? kParentLink : 0;
    return link;
}

void TLink::InitEmptyAny(bool any) {
    InitEmpty();
    if (any) flags = kLinkAny;
}

// The parent and any flags are independent bits, so both together give 1 | 2 = 3, and neither
// gives 0. The field id is narrowed to the 16 bits the link's layout has for it.
uint8_t TLink::Init(int32_t objectId, int32_t tableId, int32_t field, bool parent, bool any) {
    key.Set(objectId, tableId);
    fieldId = static_cast<int16_t>(field);
    flags = static_cast<uint8_t>((parent ? kParentLink : 0) | (any ? kLinkAny : 0));
    return flags;
}

bool TLink::Equals(const TLink& other) const {
    // The any test has to come first: InitEmptyAny leaves the key at its default, so the empty-key
    // test below would otherwise take an any link for a plain empty one.
    if (IsLinkAny() || other.IsLinkAny()) return IsLinkAny() && other.IsLinkAny();
    if (key.IsNone() && other.key.IsNone()) return true;
    return key.Equals(other.key) && fieldId == other.fieldId && IsParentLink() == other.IsParentLink();
}

void TLink::Write(TProjectFileWriter* writer, int32_t nameId) const { writer->WriteLink(nameId, *this); }

void WriteLinkList(TProjectFileWriter* writer, int32_t nameId, const TLinkList& list) {
    writer->WriteLinkList(nameId, list);
}

// ---------------------------------------------------------------- TBoolList

bool TBoolList::Get(int64_t i) const {
    // Reading outside the list answers false and never grows it. For i = 37 the bit is found in
    // word 37 / 32 = 1 at position 37 % 32 = 5.
    if (i < 0 || i >= count) return false;
    size_t w = static_cast<size_t>(i / 32);
    // The count is a public field kept apart from the words, so the word index is tested on its
    // own before the vector is read.
    if (w >= words.size()) return false;
    return (words[w] >> (i % 32)) & 1u;
}

// Writing past the end extends the list, and the entries skipped over become false because new
// words are zero. Set(40, false) on an empty list leaves two words and a count of 41: writing
// false extends it as well. A negative index is ignored.
void TBoolList::Set(int64_t i, bool value) {
    if (i < 0) return;
    size_t w = static_cast<size_t>(i / 32);
    if (w >= words.size()) words.resize(w + 1, 0u);
    if (i >= count) count = i + 1;
    uint32_t bit = 1u << (i % 32);
    if (value)
        words[w] |= bit;
    else
        words[w] &= ~bit;
}

void TBoolList::Append(bool value) { Set(count, value); }

// Compares the entries through Get rather than the words, so bits stored beyond the count have no
// influence on the result.
bool TBoolList::Equals(const TBoolList& other) const {
    if (count != other.count) return false;
    for (int64_t i = 0; i < count; ++i)
        if (Get(i) != other.Get(i)) return false;
    return true;
}

// ---------------------------------------------------------------- views

namespace {

void LogNullValue(const wchar_t* what) {
    // The level is tested before the call, so at a lower log level a null slot costs no message
    // formatting.
    if (LogAdmits(2)) LogMessage(2, L"value for %s is NULL", what);
}

// There is one fallback for each type T, not for each caller: string and path views share the one
// of TCountedString. The value is set again on each call, so whatever a caller wrote through an
// earlier reference is lost, and two references obtained from null slots of the same type name the
// same object.
template <typename T> T& Fallback(const wchar_t* what, const T& fallbackValue) {
    LogNullValue(what);
    // One fallback per thread: the data model runs on the main thread, and
    // no other thread can then see a caller's write to it.
    static thread_local T fallback;
    fallback = fallbackValue;
    return fallback;
}

template <typename T> void EmptyList(T& list) { list.clear(); }

// Chosen over the template for bit lists, where the count must go to zero together with the words.
// It has to be declared before ListFallback, whose call would otherwise settle on the template and
// fail, since TBoolList has no clear().
void EmptyList(TBoolList& list) { list.Clear(); }

// The list counterpart of Fallback: it empties the shared list in place instead of assigning an
// empty one over it. String lists and path lists are the same type and therefore share one
// fallback.
template <typename T> T& ListFallback() {
    LogNullValue(L"list");
    static thread_local T fallback;
    EmptyList(fallback);
    return fallback;
}

TSprite ResetSprite() {
    TSprite s;
    s.Reset();
    return s;
}

}  // namespace

namespace field_values_detail {
// The values a missing field reads as. They are not the defaults of a constructed slot: a missing
// int reads as 0 and a missing float as 0.0, while ConstructValue starts both at -1.
bool& NullBoolValue() { return Fallback<bool>(L"bool", false); }
int32_t& NullIntValue() { return Fallback<int32_t>(L"int", 0); }
TCountedString& NullStringValue() { return Fallback<TCountedString>(L"string", TCountedString()); }
TCountedString& NullPathValue() { return Fallback<TCountedString>(L"path", TCountedString()); }
float& NullFloatValue() { return Fallback<float>(L"float", 0.0f); }
TRectList& NullRectListValue() { return ListFallback<TRectList>(); }
TSpriteList& NullSpriteListValue() { return ListFallback<TSpriteList>(); }
TPointList& NullPointListValue() { return ListFallback<TPointList>(); }
TStringList& NullStringListValue() { return ListFallback<TStringList>(); }
TIntList& NullIntListValue() { return ListFallback<TIntList>(); }
TStringList& NullPathListValue() { return ListFallback<TStringList>(); }
TFloatList& NullFloatListValue() { return ListFallback<TFloatList>(); }
TPoint& NullPointValue() { return Fallback<TPoint>(L"point", TPoint{0, 0}); }
TRect& NullRectValue() { return Fallback<TRect>(L"rect", TRect{0, 0, 0, 0}); }
TSprite& NullSpriteValue() { return Fallback<TSprite>(L"sprite", ResetSprite()); }
TLink& NullLinkValue() { return Fallback<TLink>(L"TLink", TLink()); }
TLinkList& NullLinkListValue() { return ListFallback<TLinkList>(); }
TTextList& NullTextListValue() { return ListFallback<TTextList>(); }
TBoolList& NullBoolListValue() { return ListFallback<TBoolList>(); }
}  // namespace field_values_detail

// ---------------------------------------------------------------- slot ops

namespace {

// The typed views take a mutable slot, so operations that only read cast the const away here. Null
// stays null and still leads to the fallback.
void* Mutable(const void* p) { return const_cast<void*>(p); }

// Right and bottom edges with 32-bit wrap-around instead of overflow.
int32_t Edge(int32_t origin, int32_t extent) {
    // The edge is the last coordinate inside the extent: origin 10 with extent 5 gives 14. The sum
    // is done unsigned because signed overflow would be undefined. A rect reset to all -1 gives an
    // edge of -3.
    return static_cast<int32_t>(static_cast<uint32_t>(origin) + static_cast<uint32_t>(extent) - 1u);
}

template <typename T> void Construct(void* slot, const T& value) { new (slot) T(value); }

template <typename T> void ConstructDefault(void* slot) { new (slot) T(); }

template <typename T> void Destruct(void* slot) { static_cast<T*>(slot)->~T(); }

// A NaN is unequal to everything, itself included, so a float or float list holding one compares
// as different even from an exact copy. 0.0 and -0.0 are equal.
bool FloatEqual(float a, float b) { return !std::isnan(a) && !std::isnan(b) && a == b; }

// Position counts: {1, 2} and {2, 1} differ. The sizes are compared first, so indexing b with a's
// index stays in range. Link lists don't use this, as their order is ignored.
template <typename T, typename Eq> bool ListEqual(const std::vector<T>& a, const std::vector<T>& b, Eq eq) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!eq(a[i], b[i])) return false;
    return true;
}

bool PointEqual(const TPoint& a, const TPoint& b) { return a.x == b.x && a.y == b.y; }
bool RectEqual(const TRect& a, const TRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The owner's data set when its back-link registry may be changed: it still
// exists and is not emptying itself (then it drops the whole registry).
TQuillmoran* BackLinkDataSet(TQuillmoranObject* owner) {
    if (!owner) return nullptr;
    TQuillmoran* ds = owner->GetDataSet();
    if (!ds || ds->IsClearing()) return nullptr;
    return ds;
}

// An unresolved link gives an empty text, whether the data set is missing or has no object under
// the key. This differs from a link without a target, which ValueToText shows as [empty].
std::wstring LinkTargetName(const TLinkKey& key, const TQuillmoran* dataSet) {
    if (!dataSet) return std::wstring();
    TQuillmoranObject* target = dataSet->FindObject(key);
    if (!target) return std::wstring();
    return target->GetNameField().ToWide();
}

template <typename T, typename F>
std::wstring JoinList(const std::vector<T>& list, F each, const wchar_t* separator = L", ") {
    std::wstring out;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) out += separator;
        out += each(list[i]);
    }
    return out;
}

}  // namespace

// An existing slot must be raw memory: construction does not release an earlier value, so a live
// slot needs DestroyValue first or ResetValue instead. With a null slot the simple codes write
// into the fallback, which has the effect of logging the missing value under its type.
void InitValue(int32_t code, void* slot) {
    if (slot) {
        ConstructValue(code, slot);
        return;
    }
    switch (code) {
    case kFieldBool: GetBoolValue(slot) = false; return;
    case kFieldInt: GetIntValue(slot) = -1; return;
    case kFieldFloat: GetFloatValue(slot) = -1.0f; return;
    default: break;
    }
    // Complex slots are only ever made inside an object; a missing one is
    // reported and nothing is constructed over the shared fallback.
    LogNullValue(L"value");
}

// Ends the lifetime of the slot's value but does not free the slot's memory, which belongs to the
// object. Afterwards the slot must be constructed again before any view reads it. Bools, numbers,
// points and rects fall through to the default case, since they have nothing to release.
void DestroyValue(int32_t code, void* slot, TQuillmoranObject* owner) {
    if (!slot) {
        if (code == kFieldBool || code == kFieldInt || code == kFieldFloat)
            LogNullValue(code == kFieldBool ? L"bool" : code == kFieldInt ? L"int" : L"float");
        return;
    }
    switch (code) {
    case kFieldString:
    case kFieldPath: Destruct<TCountedString>(slot); break;
    case kFieldRectList: Destruct<TRectList>(slot); break;
    case kFieldSpriteList: Destruct<TSpriteList>(slot); break;
    case kFieldPointList: Destruct<TPointList>(slot); break;
    case kFieldStringList:
    case kFieldPathList: Destruct<TStringList>(slot); break;
    case kFieldIntList: Destruct<TIntList>(slot); break;
    case kFieldFloatList: Destruct<TFloatList>(slot); break;
    case kFieldSprite: Destruct<TSprite>(slot); break;
    case kFieldTextList: Destruct<TTextList>(slot); break;
    case kFieldBoolList: Destruct<TBoolList>(slot); break;
    // The record is removed before the destructor runs, because finding it takes the link's key
    // and field id. Parent links and links with an empty key have no record to remove. Without an
    // owner, or while the data set is clearing, only the value itself is destroyed.
    case kFieldLink: {
        TLink& link = *static_cast<TLink*>(slot);
        if (TQuillmoran* ds = BackLinkDataSet(owner))
            if (!link.key.IsNone() && !link.IsParentLink())
                ds->RemoveBackLink(owner->GetObjectKey(), link.key, link.fieldId);
        Destruct<TLink>(slot);
        break;
    }
    case kFieldLinkList: {
        TLinkList& list = *static_cast<TLinkList*>(slot);
        if (TQuillmoran* ds = BackLinkDataSet(owner))
            for (const TLink& link : list)
                if (!link.IsParentLink()) ds->RemoveBackLink(owner->GetObjectKey(), link.key, link.fieldId);
        Destruct<TLinkList>(slot);
        break;
    }
    default: break;
    }
}

namespace {

// The offset of the word of `value` that holds `pointer` (-1 when none
// does): where a type keeps its buffer pointer, found on a value that has
// one rather than assumed.
template <typename T> int32_t WordHolding(const T& value, const void* pointer) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    for (size_t at = 0; at + sizeof(uint64_t) <= sizeof(T); at += alignof(void*)) {
        uintptr_t word = 0;
        // Copied out with memcpy, since reading the bytes of another type directly as an integer
        // would break the aliasing rules.
        std::memcpy(&word, bytes + at, sizeof word);
        // A null pointer is refused, as it would match the first word that happens to be zero and
        // give a meaningless offset.
        if (pointer && word == reinterpret_cast<uintptr_t>(pointer)) return static_cast<int32_t>(at);
    }
    return -1;
}

template <typename V> TValueProbe VectorProbe() {
    // One element makes the vector allocate, so data() is a real address that can be looked for. A
    // vector without elements need not have a buffer to find.
    V one(1);
    TValueProbe probe;
    probe.words[0] = WordHolding(one, one.data());
    return probe;
}

// Builds a sample value with content for the code and records where its buffer pointers lie. The
// `empty` word stays 0 for texts and lists, meaning a null pointer. Codes that reach the default
// case keep both offsets at -1, which tells the caller that there is no quick look for them.
TValueProbe MakeValueProbe(int32_t code) {
    TValueProbe probe;
    switch (code) {
    case kFieldString:
    case kFieldPath: {
        TCountedString text("x");
        probe.words[0] = WordHolding(text, text.CStr());
        break;
    }
    case kFieldRectList: return VectorProbe<TRectList>();
    case kFieldSpriteList: return VectorProbe<TSpriteList>();
    case kFieldPointList: return VectorProbe<TPointList>();
    case kFieldStringList:
    case kFieldPathList: return VectorProbe<TStringList>();
    case kFieldIntList: return VectorProbe<TIntList>();
    case kFieldFloatList: return VectorProbe<TFloatList>();
    case kFieldLinkList: return VectorProbe<TLinkList>();
    case kFieldTextList: return VectorProbe<TTextList>();
    case kFieldBoolList: {
        TBoolList bits;
        bits.Append(true);
        probe.words[0] = WordHolding(bits, bits.words.data());
        break;
    }
    // A sprite has two texts of its own, so both words are used: a sprite passes the quick look
    // only if the name and the path both have a null buffer pointer.
    case kFieldSprite: {
        TSprite sprite;
        sprite.SetName(TCountedString("n"));
        sprite.SetPath(TCountedString("p"));
        probe.words[0] = WordHolding(sprite, sprite.GetName().CStr());
        probe.words[1] = WordHolding(sprite, sprite.GetPath().CStr());
        break;
    }
    // A link has no buffer; what matters is its key, which the assertion pins to the first eight
    // bytes. The bytes of a default key become the `empty` pattern, so a link without a target is
    // passed by with one comparison. A parent link with a target differs from the pattern and is
    // left to ValueHoldsNothing.
    case kFieldLink: {
        static_assert(offsetof(TLink, key) == 0 && sizeof(TLinkKey) == sizeof(uint64_t));
        const TLinkKey none;
        probe.words[0] = 0;
        std::memcpy(&probe.empty, &none, sizeof probe.empty);
        break;
    }
    default: break;
    }
    return probe;
}

}  // namespace

// The table is built on the first call, with one entry per code from 0 to 20, and stays unchanged
// afterwards, so the returned reference remains valid for later use.
const TValueProbe& GetValueProbe(int32_t code) {
    static const auto probes = [] {
        std::vector<TValueProbe> all(field_values_detail::kSlotShapeCount);
        for (int32_t c = 0; c < field_values_detail::kSlotShapeCount; ++c) all[size_t(c)] = MakeValueProbe(c);
        return all;
    }();
    static const TValueProbe none;
    // The cast to unsigned covers both ends with one test: -1 becomes a very large number and gets
    // the empty probe, as 21 does.
    return static_cast<uint32_t>(code) < probes.size() ? probes[size_t(code)] : none;
}

// Needs a constructed slot and keeps it alive. Clearing a vector does not give back its capacity,
// so a list that once had elements still has memory for DestroyValue to release. Points and rects
// become -1 here although ConstructValue starts them at 0.
void ResetValue(int32_t code, void* slot) {
    switch (code) {
    case kFieldBool: GetBoolValue(slot) = false; break;
    case kFieldInt: GetIntValue(slot) = -1; break;
    case kFieldString: GetStringValue(slot).Clear(); break;
    case kFieldPath: GetPathValue(slot).Clear(); break;
    case kFieldFloat: GetFloatValue(slot) = -1.0f; break;
    case kFieldRectList: GetRectListValue(slot).clear(); break;
    case kFieldSpriteList: GetSpriteListValue(slot).clear(); break;
    case kFieldPointList: GetPointListValue(slot).clear(); break;
    case kFieldStringList: GetStringListValue(slot).clear(); break;
    case kFieldIntList: GetIntListValue(slot).clear(); break;
    case kFieldPathList: GetPathListValue(slot).clear(); break;
    case kFieldFloatList: GetFloatListValue(slot).clear(); break;
    case kFieldPoint: GetPointValue(slot) = TPoint{-1, -1}; break;
    case kFieldRect: GetRectValue(slot) = TRect{-1, -1, -1, -1}; break;
    case kFieldSprite: GetSpriteValue(slot).Reset(); break;
    // Only the slot changes here; the back-link registry is not told. The record has to be dropped
    // while the key can still be read, that is before this call.
    case kFieldLink: GetLinkValue(slot).Reset(); break;
    case kFieldLinkList: GetLinkListValue(slot).clear(); break;
    case kFieldTextList: GetTextListValue(slot).clear(); break;
    case kFieldBoolList: GetBoolListValue(slot).Clear(); break;
    default: break;
    }
}

// Both slots must already hold constructed values of the code's type, because this assigns and
// does not construct. A null source copies the fallback, so an int becomes 0. With a null
// destination the value lands in the fallback and is gone at the next null view of that type.
void CopyValue(int32_t code, void* destination, const void* source) {
    void* src = Mutable(source);
    switch (code) {
    case kFieldBool: GetBoolValue(destination) = GetBoolValue(src); break;
    case kFieldInt: GetIntValue(destination) = GetIntValue(src); break;
    case kFieldFloat: GetFloatValue(destination) = GetFloatValue(src); break;
    case kFieldPoint: GetPointValue(destination) = GetPointValue(src); break;
    case kFieldRect: GetRectValue(destination) = GetRectValue(src); break;
    case kFieldString: GetStringValue(destination).Assign(GetStringValue(src)); break;
    case kFieldPath: GetPathValue(destination).Assign(GetPathValue(src)); break;
    case kFieldSprite: GetSpriteValue(destination) = GetSpriteValue(src); break;
    // Vector assignment copes with a list assigned to itself.
    case kFieldRectList: GetRectListValue(destination) = GetRectListValue(src); break;
    case kFieldSpriteList: GetSpriteListValue(destination) = GetSpriteListValue(src); break;
    case kFieldPointList: GetPointListValue(destination) = GetPointListValue(src); break;
    case kFieldStringList: GetStringListValue(destination) = GetStringListValue(src); break;
    case kFieldIntList: GetIntListValue(destination) = GetIntListValue(src); break;
    case kFieldPathList: GetPathListValue(destination) = GetPathListValue(src); break;
    case kFieldFloatList: GetFloatListValue(destination) = GetFloatListValue(src); break;
    case kFieldTextList: GetTextListValue(destination) = GetTextListValue(src); break;
    case kFieldBoolList: GetBoolListValue(destination) = GetBoolListValue(src); break;
    // Links change only through the object's link operations, which keep
    // the back-link registry in step.
    case kFieldLink:
    case kFieldLinkList:
    default: break;
    }
}

// Answers equality only, with no ordering: -1 does not mean that a is smaller. Two null slots give
// the same fallback object for both sides, so the cases below either copy the left value before
// taking the right view or compare an object with itself.
int32_t CompareValues(int32_t code, const void* a, const void* b) {
    void* x = Mutable(a);
    void* y = Mutable(b);
    bool equal = false;
    switch (code) {
    case kFieldBool: equal = GetBoolValue(x) == GetBoolValue(y); break;
    case kFieldInt: {
        int32_t left = GetIntValue(x);
        equal = left == GetIntValue(y);
        break;
    }
    case kFieldString: equal = GetStringValue(x).Equals(GetStringValue(y)); break;
    case kFieldPath: equal = GetPathValue(x).Equals(GetPathValue(y)); break;
    case kFieldFloat: {
        float left = GetFloatValue(x);
        equal = FloatEqual(left, GetFloatValue(y));
        break;
    }
    case kFieldPoint: {
        TPoint left = GetPointValue(x);
        equal = PointEqual(left, GetPointValue(y));
        break;
    }
    case kFieldRect: {
        TRect left = GetRectValue(x);
        equal = RectEqual(left, GetRectValue(y));
        break;
    }
    case kFieldSprite: {
        TSprite& left = GetSpriteValue(x);
        // With y null, taking the right view resets the shared fallback sprite, which `left` may
        // refer to when x is null as well. The copy keeps the left value apart from that reset.
        if (!y) {
            TSprite copy(left);
            equal = copy.Equals(GetSpriteValue(y));
        } else {
            equal = left.Equals(GetSpriteValue(y));
        }
        break;
    }
    case kFieldRectList: equal = ListEqual(GetRectListValue(x), GetRectListValue(y), RectEqual); break;
    case kFieldSpriteList:
        equal = ListEqual(GetSpriteListValue(x), GetSpriteListValue(y),
                          [](const TSprite& p, const TSprite& q) { return p.Equals(q); });
        break;
    case kFieldPointList: equal = ListEqual(GetPointListValue(x), GetPointListValue(y), PointEqual); break;
    case kFieldStringList:
    case kFieldPathList:
        equal = ListEqual(GetStringListValue(x), GetStringListValue(y),
                          [](const TCountedString& p, const TCountedString& q) { return p.Equals(q); });
        break;
    case kFieldIntList:
        equal = ListEqual(GetIntListValue(x), GetIntListValue(y), [](int32_t p, int32_t q) { return p == q; });
        break;
    case kFieldFloatList: equal = ListEqual(GetFloatListValue(x), GetFloatListValue(y), FloatEqual); break;
    case kFieldLink: {
        TLink left = GetLinkValue(x);
        equal = left.Equals(GetLinkValue(y));
        break;
    }
    // Link lists compare without regard to order: the sizes must match, and each link of the first
    // list must have an equal one somewhere in the second. {A, B} and {B, A} are therefore equal.
    // The search is quadratic in the length of the lists.
    case kFieldLinkList: {
        const TLinkList& first = GetLinkListValue(x);
        const TLinkList& second = GetLinkListValue(y);
        if (&first == &second) {
            equal = true;  // one list, or both missing
            break;
        }
        equal = first.size() == second.size();
        for (size_t i = 0; equal && i < first.size(); ++i) {
            bool found = false;
            for (const TLink& candidate : second)
                if (first[i].Equals(candidate)) {
                    found = true;
                    break;
                }
            equal = found;
        }
        break;
    }
    case kFieldBoolList: {
        const TBoolList& left = GetBoolListValue(x);
        // The address test settles one list compared with itself, or two missing ones, without
        // going through the bits.
        equal = &left == &GetBoolListValue(y) || left.Equals(GetBoolListValue(y));
        break;
    }
    case kFieldTextList:
    default: equal = false; break;
    }
    return equal ? 0 : -1;
}

int32_t CompareValueWith(int32_t code, const void* slot, const void* value) { return CompareValues(code, slot, value); }

// The slot table is laid out by code: a code out of place would move every
// offset after it.
static_assert(GetValueSize(kFieldBool) == sizeof(bool) && GetValueSize(kFieldInt) == sizeof(int32_t));
static_assert(GetValueSize(kFieldString) == sizeof(TCountedString) &&
              GetValueSize(kFieldPath) == sizeof(TCountedString));
// Codes 5 and 19 have no value but keep their places in the table, so that the codes after them
// still index their own entries.
static_assert(GetValueSize(kFieldFloat) == sizeof(float) && GetValueSize(5) == 0 && GetValueSize(19) == 0);
static_assert(GetValueSize(kFieldRectList) == sizeof(TRectList) &&
              GetValueSize(kFieldSpriteList) == sizeof(TSpriteList));
static_assert(GetValueSize(kFieldPointList) == sizeof(TPointList) &&
              GetValueSize(kFieldStringList) == sizeof(TStringList));
static_assert(GetValueSize(kFieldIntList) == sizeof(TIntList) && GetValueSize(kFieldPathList) == sizeof(TStringList));
static_assert(GetValueSize(kFieldFloatList) == sizeof(TFloatList) && GetValueSize(kFieldPoint) == sizeof(TPoint));
static_assert(GetValueSize(kFieldRect) == sizeof(TRect) && GetValueSize(kFieldSprite) == sizeof(TSprite));
static_assert(GetValueSize(kFieldLink) == sizeof(TLink) && GetValueSize(kFieldLinkList) == sizeof(TLinkList));
static_assert(GetValueSize(kFieldTextList) == sizeof(TTextList) && GetValueSize(kFieldBoolList) == sizeof(TBoolList));
static_assert(GetValueSize(-1) == 0 && GetValueSize(21) == 0 && GetValueAlignment(21) == 1);
// A link counts as owning something although it has no memory of its own, because releasing it
// must also remove its back-link record.
static_assert(!ValueOwnsResources(kFieldRect) && !ValueOwnsResources(5) && ValueOwnsResources(kFieldLink));
static_assert(ValueOwnsResources(kFieldString) && ValueOwnsResources(kFieldBoolList) && !ValueOwnsResources(21));
static_assert(GetValueAlignment(kFieldSprite) == alignof(TSprite) && GetValueAlignment(kFieldInt) == alignof(int32_t));

// Lists count the elements they hold, not their capacity: three ints give 12 bytes, two links 24.
// Elements with texts add the length of these texts to their own size. A code whose value lies
// wholly in the slot gives 0.
int64_t GetValuePayloadSize(int32_t code, const void* slot, bool withLinks, const TQuillmoran* dataSet) {
    void* s = Mutable(slot);
    switch (code) {
    case kFieldString: return GetStringValue(s).GetSize();
    case kFieldPath: return GetPathValue(s).GetSize();
    case kFieldRectList: return static_cast<int64_t>(GetRectListValue(s).size() * sizeof(TRect));
    case kFieldPointList: return static_cast<int64_t>(GetPointListValue(s).size() * sizeof(TPoint));
    case kFieldIntList: return static_cast<int64_t>(GetIntListValue(s).size() * sizeof(int32_t));
    case kFieldFloatList: return static_cast<int64_t>(GetFloatListValue(s).size() * sizeof(float));
    case kFieldLinkList: return static_cast<int64_t>(GetLinkListValue(s).size() * sizeof(TLink));
    case kFieldStringList:
    case kFieldPathList: {
        int64_t total = 0;
        for (const TCountedString& str : GetStringListValue(s))
            total += str.GetSize() + static_cast<int64_t>(sizeof(TCountedString));
        return total;
    }
    case kFieldSpriteList: {
        int64_t total = 0;
        for (const TSprite& sp : GetSpriteListValue(s))
            total += sp.GetName().GetSize() + sp.GetPath().GetSize() + static_cast<int64_t>(sizeof(TSprite));
        return total;
    }
    // Only the two texts count, as the sprite itself lies in the slot, whose size GetValueSize
    // reports. In a sprite list the elements lie outside the slot, so there sizeof(TSprite) is
    // added for each one.
    case kFieldSprite: {
        const TSprite& sp = GetSpriteValue(s);
        return sp.GetName().GetSize() + sp.GetPath().GetSize();
    }
    case kFieldTextList: {
        int64_t total = 0;
        for (const TTextItem& item : GetTextListValue(s))
            total += item.text.GetSize() + item.path.GetSize() + static_cast<int64_t>(sizeof(TTextItem));
        return total;
    }
    case kFieldBoolList: return GetBoolListValue(s).count;
    default: return 0;
    }
}

// The text is for display and does not keep every detail: a float 1.5 shows as 1.500000 on its own
// but as 1.50 in a list, and a text list shows as nothing.
std::wstring ValueToText(int32_t code, const void* slot, const TQuillmoran* dataSet) {
    void* s = Mutable(slot);
    switch (code) {
    case kFieldBool: return GetBoolValue(s) ? L"true" : L"false";
    case kFieldInt: return Format(L"%d", GetIntValue(s));
    case kFieldString: return GetStringValue(s).ToWide();
    case kFieldPath: return GetPathValue(s).ToWide();
    case kFieldFloat: return Format(L"%f", static_cast<double>(GetFloatValue(s)));
    // Shows the first and last coordinate inside each rect, not its width and height: x 10, y 20,
    // width 5, height 4 gives (10,20)-(14,23).
    case kFieldRectList:
        return JoinList(GetRectListValue(s), [](const TRect& r) {
            return Format(L"(%d,%d)-(%d,%d)", r.x, r.y, Edge(r.x, r.width), Edge(r.y, r.height));
        });
    case kFieldSpriteList:
        return JoinList(GetSpriteListValue(s), [](const TSprite& sp) { return sp.ToScriptString(); });
    case kFieldPointList:
        return JoinList(GetPointListValue(s), [](const TPoint& p) { return Format(L"(%d,%d)", p.x, p.y); });
    case kFieldStringList:
    case kFieldPathList: return JoinList(GetStringListValue(s), [](const TCountedString& t) { return t.ToWide(); });
    case kFieldIntList: return JoinList(GetIntListValue(s), [](int32_t v) { return Format(L"%d", v); });
    case kFieldFloatList:
        return JoinList(GetFloatListValue(s), [](float v) { return Format(L"%.2f", static_cast<double>(v)); });
    case kFieldPoint: {
        const TPoint& p = GetPointValue(s);
        return Format(L"%d,%d", p.x, p.y);
    }
    case kFieldRect: {
        const TRect& r = GetRectValue(s);
        return Format(L"%d,%d-%d,%d", r.x, r.y, Edge(r.x, r.width), Edge(r.y, r.height));
    }
    case kFieldSprite: return GetSpriteValue(s).ToScriptString();
    case kFieldLink: {
        const TLink& link = GetLinkValue(s);
        // Tested before the key, since an any link normally has an empty key and would otherwise
        // be shown as [empty].
        if (link.IsLinkAny()) return L"[any]";
        if (link.key.IsNone()) return L"[empty]";
        return LinkTargetName(link.key, dataSet);
    }
    // Targets are separated by line breaks instead of commas. One that can't be resolved leaves an
    // empty line, so the number of lines still matches the number of links.
    case kFieldLinkList:
        return JoinList(
            GetLinkListValue(s),
            [dataSet](const TLink& link) {
                return link.key.IsNone() ? std::wstring(L"[empty]") : LinkTargetName(link.key, dataSet);
            },
            L"\n");
    case kFieldBoolList: {
        const TBoolList& bits = GetBoolListValue(s);
        std::wstring out;
        for (int64_t i = 0; i < bits.count; ++i) {
            if (i) out += L", ";
            out += bits.Get(i) ? L"true" : L"false";
        }
        return out;
    }
    case kFieldTextList:
    default: return std::wstring();
    }
}

// Works on a slot that is already constructed; a null slot sends the value into the fallback.
void ParseAttributeValue(const char* first, const char* last, int32_t code, void* slot, char** textSpace) {
    // A null start or a reversed range becomes an empty one, so the code below never computes a
    // negative length.
    if (!first || last < first) last = first;
    switch (code) {
    case kFieldBool: GetBoolValue(slot) = IsTrueLetter(first, last); break;
    case kFieldInt: {
        // A terminated copy: the range need not end at a zero byte, and the
        // byte behind it is not ours to read.
        std::string text(first ? first : "", first ? static_cast<size_t>(last - first) : 0);
        GetIntValue(slot) = ParseDecimalInt(text.c_str());
        break;
    }
    case kFieldString:
    case kFieldPath: {
        // The space pointer moves on by exactly the bytes the text took, so successive calls place
        // their texts one behind the other. The slot then borrows those bytes, so the space must
        // outlive the slot's use of them.
        if (textSpace) {
            *textSpace += PlaceTextAttribute(first, last, code, slot, *textSpace);
            break;
        }
        TCountedString& text = code == kFieldPath ? GetPathValue(slot) : GetStringValue(slot);
        text.AssignRange(first, last);
        // Only paths have their slashes turned; a string keeps its backslashes. The IsSet test
        // comes first so that Data is not edited for a path without text.
        if (code == kFieldPath && text.IsSet()) ToForwardSlashes(text.Data());
        break;
    }
    // The float parser takes both ends of the range, so no terminated copy is needed as it is for
    // an int.
    case kFieldFloat: GetFloatValue(slot) = ParseFloatRange(first, last); break;
    default: break;
    }
}

void WriteValueAttribute(TProjectFileWriter* writer, int32_t code, int32_t nameId, const void* slot) {
    WriteValueAttributeTo(writer, code, nameId, Mutable(slot));
}

bool WriteValueElement(TProjectFileWriter* writer, int32_t code, int32_t nameId, const void* slot) {
    WriteValueElementTo(writer, code, nameId, Mutable(slot));
    return true;
}

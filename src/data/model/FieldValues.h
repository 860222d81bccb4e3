#pragma once
// The values a field can hold: the type codes, the list and composite value
// types (links, bit lists, text lists and the like) and the operations on one
// field's slot (construct, release, reset, copy, compare, size, display text).
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/ByteText.h"
#include "base/Geometry.h"
#include "data/model/CountedString.h"
#include "data/model/LinkKey.h"
#include "data/model/Sprite.h"

class TQuillmoran;
class TQuillmoranObject;
class TProjectFileWriter;

// Field type codes. Codes 5 and 19, and every code above 20, hold no value:
// every operation treats them like a code without a slot.
enum TFieldType : int32_t {
    kFieldBool = 0,
    kFieldInt = 1,
    kFieldString = 2,
    kFieldPath = 3,
    kFieldFloat = 4,
    kFieldRectList = 6,
    kFieldSpriteList = 7,
    kFieldPointList = 8,
    kFieldStringList = 9,
    kFieldIntList = 10,
    kFieldPathList = 11,
    kFieldFloatList = 12,
    kFieldPoint = 13,
    kFieldRect = 14,
    kFieldSprite = 15,
    kFieldLink = 16,
    kFieldLinkList = 17,
    kFieldTextList = 18,
    kFieldBoolList = 20,
};

// Simple values, which the XML form writes as attributes of their object's
// element; every other value is a child element.
constexpr bool IsAttributeValueType(int32_t code) { return code >= kFieldBool && code <= kFieldFloat; }

// The value of a link field: the target's key, the id of the field holding
// the link (the back-link registry is keyed by it) and two flags.
struct TLink {
    static constexpr uint8_t kParentLink = 1;
    static constexpr uint8_t kLinkAny = 2;

    TLinkKey key;
    int16_t fieldId = -1;
    uint8_t flags = 0;

    static TLink Make(const TLinkKey& key, int32_t fieldId, bool parent);
    // Every part, in two stores: the key's eight bytes and the four of the
    // rest. A copy of a link reads it in those two loads, which take their
    // bytes from such stores at once; from stores of the parts one by one
    // they wait until those have landed (the loads of the links' readers).
    void SetParts(const TLinkKey& to, int16_t field, uint8_t linkFlags) {
        const uint64_t k = uint64_t(uint32_t(to.id)) | uint64_t(uint32_t(to.tableId)) << 32;
        const uint32_t rest = uint32_t(uint16_t(field)) | uint32_t(linkFlags) << 16;
        std::memcpy(static_cast<void*>(this), &k, sizeof k);
        std::memcpy(reinterpret_cast<char*>(this) + sizeof k, &rest, sizeof rest);
    }
    void InitEmpty() { *this = TLink(); }
    void InitEmptyAny(bool any);
    // Sets every part; answers the flag byte.
    uint8_t Init(int32_t objectId, int32_t tableId, int32_t fieldId, bool parent, bool any);
    void Copy(const TLink& other) { *this = other; }
    void Assign(const TLink& other) { *this = other; }
    void Reset() { InitEmpty(); }
    void Destroy() {}

    const TLinkKey& GetKey() const { return key; }
    int32_t GetFieldId() const { return fieldId; }
    bool IsParentLink() const { return (flags & kParentLink) != 0; }
    bool IsLinkAny() const { return (flags & kLinkAny) != 0; }
    bool IsEmptyKey() const { return key.IsNone(); }

    // LinkAny links equal only LinkAny links; two empty keys are equal
    // whatever their field ids and flags; otherwise key, field id and the
    // parent bit decide.
    bool Equals(const TLink& other) const;
    bool operator==(const TLink& other) const { return Equals(other); }

    void Write(TProjectFileWriter* writer, int32_t nameId) const;
};
static_assert(sizeof(TLink) == 12 && offsetof(TLink, fieldId) == 8 && offsetof(TLink, flags) == 10 &&
                  std::endian::native == std::endian::little,
              "SetParts writes the link as laid out so");

// A bit list: bit i is bit (i mod 32) of word i / 32.
struct TBoolList {
    std::vector<uint32_t> words;
    int64_t count = 0;

    bool Get(int64_t i) const;
    void Set(int64_t i, bool value);
    void Append(bool value);
    void Clear() {
        words.clear();
        count = 0;
    }
    bool Equals(const TBoolList& other) const;
    bool operator==(const TBoolList& other) const { return Equals(other); }
};

// Element of a text list: a text, the path of its speech file and the id
// of its language.
struct TTextItem {
    TCountedString text;
    TCountedString path;
    int32_t languageId = 0;
};

using TRectList = std::vector<TRect>;
using TSpriteList = std::vector<TSprite>;
using TPointList = std::vector<TPoint>;
using TStringList = std::vector<TCountedString>;
using TIntList = std::vector<int32_t>;
using TFloatList = std::vector<float>;
using TLinkList = std::vector<TLink>;
using TTextList = std::vector<TTextItem>;

// Typed views of a slot. A non-null slot is returned as it is; a null slot
// (a field the object does not hold) logs "value for … is NULL" at info level
// and yields a fallback shared by all callers, set back to its fallback value
// on every return. Inline: loads and field accesses go through them once per
// value.
namespace field_values_detail {
// The shared fallbacks of the views, for a null slot.
bool& NullBoolValue();
int32_t& NullIntValue();
TCountedString& NullStringValue();
TCountedString& NullPathValue();
float& NullFloatValue();
TRectList& NullRectListValue();
TSpriteList& NullSpriteListValue();
TPointList& NullPointListValue();
TStringList& NullStringListValue();
TIntList& NullIntListValue();
TStringList& NullPathListValue();
TFloatList& NullFloatListValue();
TPoint& NullPointValue();
TRect& NullRectValue();
TSprite& NullSpriteValue();
TLink& NullLinkValue();
TLinkList& NullLinkListValue();
TTextList& NullTextListValue();
TBoolList& NullBoolListValue();
}  // namespace field_values_detail
inline bool& GetBoolValue(void* slot) {
    return slot ? *static_cast<bool*>(slot) : field_values_detail::NullBoolValue();
}
inline int32_t& GetIntValue(void* slot) {
    return slot ? *static_cast<int32_t*>(slot) : field_values_detail::NullIntValue();
}
inline TCountedString& GetStringValue(void* slot) {
    return slot ? *static_cast<TCountedString*>(slot) : field_values_detail::NullStringValue();
}
inline TCountedString& GetPathValue(void* slot) {
    return slot ? *static_cast<TCountedString*>(slot) : field_values_detail::NullPathValue();
}
inline float& GetFloatValue(void* slot) {
    return slot ? *static_cast<float*>(slot) : field_values_detail::NullFloatValue();
}
inline TRectList& GetRectListValue(void* slot) {
    return slot ? *static_cast<TRectList*>(slot) : field_values_detail::NullRectListValue();
}
inline TSpriteList& GetSpriteListValue(void* slot) {
    return slot ? *static_cast<TSpriteList*>(slot) : field_values_detail::NullSpriteListValue();
}
inline TPointList& GetPointListValue(void* slot) {
    return slot ? *static_cast<TPointList*>(slot) : field_values_detail::NullPointListValue();
}
inline TStringList& GetStringListValue(void* slot) {
    return slot ? *static_cast<TStringList*>(slot) : field_values_detail::NullStringListValue();
}
inline TIntList& GetIntListValue(void* slot) {
    return slot ? *static_cast<TIntList*>(slot) : field_values_detail::NullIntListValue();
}
inline TStringList& GetPathListValue(void* slot) {
    return slot ? *static_cast<TStringList*>(slot) : field_values_detail::NullPathListValue();
}
inline TFloatList& GetFloatListValue(void* slot) {
    return slot ? *static_cast<TFloatList*>(slot) : field_values_detail::NullFloatListValue();
}
inline TPoint& GetPointValue(void* slot) {
    return slot ? *static_cast<TPoint*>(slot) : field_values_detail::NullPointValue();
}
inline TRect& GetRectValue(void* slot) {
    return slot ? *static_cast<TRect*>(slot) : field_values_detail::NullRectValue();
}
inline TSprite& GetSpriteValue(void* slot) {
    return slot ? *static_cast<TSprite*>(slot) : field_values_detail::NullSpriteValue();
}
inline TLink& GetLinkValue(void* slot) {
    return slot ? *static_cast<TLink*>(slot) : field_values_detail::NullLinkValue();
}
inline TLinkList& GetLinkListValue(void* slot) {
    return slot ? *static_cast<TLinkList*>(slot) : field_values_detail::NullLinkListValue();
}
inline TTextList& GetTextListValue(void* slot) {
    return slot ? *static_cast<TTextList*>(slot) : field_values_detail::NullTextListValue();
}
inline TBoolList& GetBoolListValue(void* slot) {
    return slot ? *static_cast<TBoolList*>(slot) : field_values_detail::NullBoolListValue();
}

// Slot operations. The type code comes first; a slot is the address of one
// field's value.

// Constructs the default value in raw memory.
void InitValue(int32_t code, void* slot);
// Releases the slot's content. For links, the owner's back-link records are
// dropped unless its data set is being cleared.
void DestroyValue(int32_t code, void* slot, TQuillmoranObject* owner);
// Sets an existing slot back to its default (points and rects become all -1).
void ResetValue(int32_t code, void* slot);
// Assigns the source value; links and link lists are never copied here.
void CopyValue(int32_t code, void* destination, const void* source);
// 0 when equal, -1 when different.
int32_t CompareValues(int32_t code, const void* a, const void* b);
int32_t CompareValueWith(int32_t code, const void* slot, const void* value);
namespace field_values_detail {
// Size and alignment of each code's slot, by code (0 and 1 for codes
// without a slot). Every field access bounds its slot by the size, so it is
// a table lookup rather than a call.
struct TSlotShape {
    int32_t size;
    int32_t alignment;
};
template <typename T> constexpr TSlotShape ShapeOf() {
    return {static_cast<int32_t>(sizeof(T)), static_cast<int32_t>(alignof(T))};
}
inline constexpr int32_t kSlotShapeCount = kFieldBoolList + 1;
inline constexpr TSlotShape kSlotShapes[kSlotShapeCount] = {
    ShapeOf<bool>(),            // kFieldBool
    ShapeOf<int32_t>(),         // kFieldInt
    ShapeOf<TCountedString>(),  // kFieldString
    ShapeOf<TCountedString>(),  // kFieldPath
    ShapeOf<float>(),           // kFieldFloat
    {0, 1},                     // 5: no value
    ShapeOf<TRectList>(),       // kFieldRectList
    ShapeOf<TSpriteList>(),     // kFieldSpriteList
    ShapeOf<TPointList>(),      // kFieldPointList
    ShapeOf<TStringList>(),     // kFieldStringList
    ShapeOf<TIntList>(),        // kFieldIntList
    ShapeOf<TStringList>(),     // kFieldPathList
    ShapeOf<TFloatList>(),      // kFieldFloatList
    ShapeOf<TPoint>(),          // kFieldPoint
    ShapeOf<TRect>(),           // kFieldRect
    ShapeOf<TSprite>(),         // kFieldSprite
    ShapeOf<TLink>(),           // kFieldLink
    ShapeOf<TLinkList>(),       // kFieldLinkList
    ShapeOf<TTextList>(),       // kFieldTextList
    {0, 1},                     // 19: no value
    ShapeOf<TBoolList>(),       // kFieldBoolList
};
}  // namespace field_values_detail

// Bytes of one slot of the code: the reported size that field offsets are
// summed from. 0 for codes without a slot.
constexpr int32_t GetValueSize(int32_t code) {
    using namespace field_values_detail;
    return static_cast<uint32_t>(code) < static_cast<uint32_t>(kSlotShapeCount) ? kSlotShapes[code].size : 0;
}
// Alignment the slot needs in memory (1 for codes without a slot).
constexpr int32_t GetValueAlignment(int32_t code) {
    using namespace field_values_detail;
    return static_cast<uint32_t>(code) < static_cast<uint32_t>(kSlotShapeCount) ? kSlotShapes[code].alignment : 1;
}
// InitValue for a slot that exists (never null): the type group builds the
// image that new objects are copied from through it.
inline void ConstructValue(int32_t code, void* slot) {
    switch (code) {
    case kFieldBool: new (slot) bool(false); break;
    case kFieldInt: new (slot) int32_t(-1); break;
    case kFieldFloat: new (slot) float(-1.0f); break;
    case kFieldString:
    case kFieldPath: new (slot) TCountedString(); break;
    case kFieldRectList: new (slot) TRectList(); break;
    case kFieldSpriteList: new (slot) TSpriteList(); break;
    case kFieldPointList: new (slot) TPointList(); break;
    case kFieldStringList:
    case kFieldPathList: new (slot) TStringList(); break;
    case kFieldIntList: new (slot) TIntList(); break;
    case kFieldFloatList: new (slot) TFloatList(); break;
    case kFieldPoint: new (slot) TPoint{0, 0}; break;
    case kFieldRect: new (slot) TRect{0, 0, 0, 0}; break;
    case kFieldSprite: new (slot) TSprite(); break;
    case kFieldLink: new (slot) TLink(); break;
    case kFieldLinkList: new (slot) TLinkList(); break;
    case kFieldTextList: new (slot) TTextList(); break;
    case kFieldBoolList: new (slot) TBoolList(); break;
    default: break;
    }
}
// Whether DestroyValue has anything to do for the code: values that own
// memory, and links (their back-link records). Bools, numbers, points and
// rects own nothing.
constexpr bool ValueOwnsResources(int32_t code) {
    switch (code) {
    case kFieldBool:
    case kFieldInt:
    case kFieldFloat:
    case kFieldPoint:
    case kFieldRect: return false;
    default: return GetValueSize(code) > 0;
    }
}
// Whether DestroyValue would find nothing to release in the slot (no memory
// of its own, no back-link record), so that an object that goes may pass it
// by: the empty texts and lists, a sprite without texts of its own, an empty
// link or a parent link. Others answer false.
inline bool ValueHoldsNothing(int32_t code, const void* slot) {
    switch (code) {
    case kFieldString:
    case kFieldPath: return !static_cast<const TCountedString*>(slot)->OwnsBuffer();
    case kFieldRectList: return static_cast<const TRectList*>(slot)->capacity() == 0;
    case kFieldSpriteList: return static_cast<const TSpriteList*>(slot)->capacity() == 0;
    case kFieldPointList: return static_cast<const TPointList*>(slot)->capacity() == 0;
    case kFieldStringList:
    case kFieldPathList: return static_cast<const TStringList*>(slot)->capacity() == 0;
    case kFieldIntList: return static_cast<const TIntList*>(slot)->capacity() == 0;
    case kFieldFloatList: return static_cast<const TFloatList*>(slot)->capacity() == 0;
    case kFieldLinkList: return static_cast<const TLinkList*>(slot)->capacity() == 0;
    case kFieldTextList: return static_cast<const TTextList*>(slot)->capacity() == 0;
    case kFieldBoolList: return static_cast<const TBoolList*>(slot)->words.capacity() == 0;
    case kFieldSprite: {
        const auto* sprite = static_cast<const TSprite*>(slot);
        return !sprite->GetName().OwnsBuffer() && !sprite->GetPath().OwnsBuffer();
    }
    case kFieldLink: {
        const auto* link = static_cast<const TLink*>(slot);
        return link->key.IsNone() || link->IsParentLink();
    }
    default: return !ValueOwnsResources(code);
    }
}
// The quick look at a value of an object that goes: up to two 8-byte words
// of the slot (offsets; -1 for none) such that a value whose words all hold
// `empty` holds nothing (a null buffer pointer of a text or list, the none
// key of a link). A word that differs says nothing yet: ValueHoldsNothing
// then decides. A code with no words is always asked.
struct TValueProbe {
    int32_t words[2] = {-1, -1};
    uint64_t empty = 0;
};
const TValueProbe& GetValueProbe(int32_t code);
// Bytes the value holds outside its slot.
int64_t GetValuePayloadSize(int32_t code, const void* slot, bool withLinks, const TQuillmoran* dataSet);
// Display text; the data set resolves link targets.
std::wstring ValueToText(int32_t code, const void* slot, const TQuillmoran* dataSet);
// Sets a bool, int, string, path or float slot from the attribute text
// [first, last); other codes are ignored. With textSpace, a string or path
// borrows its bytes from there (TCountedString::AssignRangeAt) and the
// space moves past them.
void ParseAttributeValue(const char* first, const char* last, int32_t code, void* slot, char** textSpace = nullptr);
// The same for a string or path slot, its text placed at textSpace: answers
// the bytes it takes there. Inline: a load places most start tags' texts so.
inline size_t PlaceTextAttribute(const char* first, const char* last, int32_t code, void* slot, char* textSpace) {
    TCountedString& text = code == kFieldPath ? GetPathValue(slot) : GetStringValue(slot);
    const size_t bytes = text.AssignRangeAt(first, last, textSpace);
    if (code == kFieldPath && bytes) ToForwardSlashes(text.Data());
    return bytes;
}
// Writes a simple value as one attribute; other codes write nothing.
void WriteValueAttribute(TProjectFileWriter* writer, int32_t code, int32_t nameId, const void* slot);
// Writes a list, composite or link value as a child element; simple codes
// write nothing. Always true.
bool WriteValueElement(TProjectFileWriter* writer, int32_t code, int32_t nameId, const void* slot);
void WriteLinkList(TProjectFileWriter* writer, int32_t nameId, const TLinkList& list);

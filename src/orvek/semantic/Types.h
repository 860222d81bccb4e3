#pragma once
// bpType: the Orvek compiler's type reference. A value type of a kind, a
// reference flag, a name id and owned type arguments (for signatures the
// parameter types followed by the return type); resolution later binds the
// class and, for enums, the enum definition (neither is owned).
#include <cstdint>
#include <string>
#include <vector>

#include "orvek/semantic/HashMaps.h"
#include "orvek/semantic/Names.h"

class ClassDef;
class EnumDef;
class INode;
class OrvekCompileContext;

// The kinds; the numbers are stored in binary units and native tables.
enum ETypeKind : uint8_t {
    kTypeVoid = 0,
    kTypeUnknown = 1,  // as a return type: fixed by the first return statement
    kTypeNoValue = 2,
    kTypeAny = 3,
    kTypeBool = 4,
    kTypeInt = 5,
    kTypeChar = 6,
    kTypeFloat = 7,
    kTypeDouble = 8,
    kTypeLong = 9,
    kTypeEnum = 10,
    kTypeString = 11,
    kTypeClass = 12,
    kTypeStruct = 13,
    kTypeArray = 14,
    kTypeReserved = 15,
    kTypeFuncPtr = 16,
    kTypeMemFuncPtr = 17,
    kTypeClosure = 18,
    kTypeRange = 19,
    kTypeType = 20,
    kTypeIntPtr = 21,
    kTypeByte = 22,
    kTypeNoValue2 = 23,
};
constexpr int kTypeKindCount = 24;

// How a value of a type is boxed into an object (32 bytes).
struct BoxDescriptor {
    void* release = nullptr;
    void* assign = nullptr;
    void* clone = nullptr;
    uint8_t refCounted = 0;
    int32_t size = 0;
};

struct TypeSubstitution;

class bpType {
public:
    uint8_t kind = 0;
    uint8_t isRef = 0;
    NameId nameId = 0;
    std::vector<bpType> args;
    ClassDef* classDef = nullptr;
    EnumDef* enumDef = nullptr;

    bpType() = default;
    bpType(uint8_t kind, bool ref);
    bpType(NameId name, bool ref);  // a class
    bpType(const char* name, bool ref);
    bpType(uint8_t kind, const char* name, bool ref);
    bpType(uint8_t kind, NameId name, bool ref);
    bpType(uint8_t kind, uint8_t argumentKind, bool ref);
    bpType(uint8_t kind, bpType&& argument);
    bpType(uint8_t kind, const bpType& argument);
    bpType(uint8_t kind, const bpType& a, const bpType& b);
    bpType(uint8_t kind, const bpType& a, const bpType& b, const bpType& c);
    bpType(uint8_t kind, const char* name, const bpType& argument);
    bpType(const bpType&) = default;
    bpType(bpType&&) noexcept = default;
    bpType& operator=(const bpType& other);
    bpType& operator=(bpType&& other) noexcept;
    ~bpType() = default;

    std::string ToString(bool suppressRef = false) const;
    std::string KindName() const;
    int32_t SizeOf() const;
    bool IsRefCounted() const;
    bool IsInlineAggregate() const;
    bool IsBoxable() const;
    // Address of the runtime routine that releases a value, or null.
    void* ReleaseFunction(bool force, bool weak) const;
    bpType AsRef() const;
    bool Equals(const bpType& other) const;
    bool SameParameters(const bpType& other) const;
    bool SameSignature(const bpType& other) const;
    uint32_t Hash() const;
    BoxDescriptor* GetBoxDescriptor() const;
    // Binds the names to their class or enum; errors go to the context at the node (which may be null).
    bool Resolve(OrvekCompileContext& context, const INode* node);
    // A copy with the substitution applied at every depth; the parts it
    // changed are unresolved again.
    static bpType Substitute(const bpType& type, const TypeSubstitution& s);

    bool operator==(const bpType& other) const { return Equals(other); }
    bool operator!=(const bpType& other) const { return !Equals(other); }
};

// Type parameters (names) and the types that replace them, element by
// element; both empty for a plain copy.
struct TypeSubstitution {
    std::vector<NameId> names;
    std::vector<bpType> types;
};

// Process-wide shared types that nodes hand out as result types.
namespace SharedTypes {
const bpType& Void();
const bpType& Bool();
const bpType& Int();
const bpType& Char();
const bpType& Float();
const bpType& Double();
const bpType& Long();
const bpType& Byte();
const bpType& String();
const bpType& WString();  // the struct type "wstring"
const bpType& Null();     // the class type "null"
const bpType& Range();
const bpType& IntPtr();
}  // namespace SharedTypes

// A class type named by the interned text, without type arguments.
bpType ClassTypeFromName(const std::string& name);

// The global tables the built-in registration and the compile drivers fill.
THashMap<int16_t, ClassDef*>& GlobalClassTable();
THashMap<int16_t, ClassDef*>& GameClassTable();
THashMap<int8_t, ClassDef*>& PrimitiveClassTable();
// The built-in enumerations (Ease, EventType...) by name; owned by the table
// until ShutdownOrvekRuntime.
THashMap<int16_t, EnumDef*>& SystemEnumTable();
THashMap<int16_t, uint8_t>& BuiltinTypeKinds();
THashMap<bpType, BoxDescriptor*>& BoxDescriptorCache();
// An engine function that scripts see as a global name. A coroutine one takes
// the calling coroutine object as a hidden first argument.
struct NativeGlobal {
    bpType type;  // a function type
    void* code = nullptr;
    bool isCoroutine = false;
};
// Owns its records; ShutdownOrvekRuntime frees them.
THashMap<int16_t, NativeGlobal*>& NativeGlobalTable();
// Token index of a type's NAME to the type written there, for the editor.
TPoolHashMap<bpType>& TypeByNameToken();
// The sixteen type keywords (void 0, any 3, int 5 ... byte 22).
void RegisterTypeKeywords();
// The kind of a type keyword; false for any other name.
bool LookupBuiltinTypeKind(NameId name, uint8_t& kind);

/*
 * Builds, compares, prints and measures the compiler's type references, and holds the process-wide
 * tables that map names and types to their definitions. A reference starts as a kind, a name id
 * and arguments; what is asked about a struct's size, release routine or boxing comes from the
 * class bound to it later and is zero or null before that. Equality and hashing both leave out the
 * ref flag, so a type and its ref form share one box descriptor. Keyword lookups find nothing
 * until the keywords are registered.
 */
#include "orvek/semantic/Types.h"

#include "orvek/semantic/FrontEndSupport.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/semantic/ScriptObject.h"

uint64_t TOrvekKeyHash::Bucket(const bpType& key, uint32_t count) { return key.Hash() % count; }

bpType::bpType(uint8_t k, bool ref) : kind(k), isRef(ref) {}
bpType::bpType(NameId name, bool ref) : kind(kTypeClass), isRef(ref), nameId(name) {}
bpType::bpType(const char* name, bool ref) : kind(kTypeClass), isRef(ref), nameId(InternName(MakeNameView(name))) {}
bpType::bpType(uint8_t k, const char* name, bool ref) : kind(k), isRef(ref), nameId(InternName(MakeNameView(name))) {}
bpType::bpType(uint8_t k, NameId name, bool ref) : kind(k), isRef(ref), nameId(name) {}
// The flag goes to the outer type and the argument is not a ref: kTypeArray with kTypeInt gives
// the type printed as int[].
bpType::bpType(uint8_t k, uint8_t argumentKind, bool ref) : kind(k), isRef(ref) {
    args.emplace_back(argumentKind, false);
}
bpType::bpType(uint8_t k, bpType&& argument) : kind(k) { args.push_back(std::move(argument)); }
bpType::bpType(uint8_t k, const bpType& argument) : kind(k) { args.push_back(argument); }
bpType::bpType(uint8_t k, const bpType& a, const bpType& b) : kind(k) {
    args.push_back(a);
    args.push_back(b);
}
bpType::bpType(uint8_t k, const bpType& a, const bpType& b, const bpType& c) : kind(k) {
    args.push_back(a);
    args.push_back(b);
    args.push_back(c);
}
bpType::bpType(uint8_t k, const char* name, const bpType& argument) : kind(k), nameId(InternName(MakeNameView(name))) {
    args.push_back(argument);
}

// Scalars are copied before args is replaced, since other may be an element of this object's own
// args and would be overwritten with them. Self-assignment skips only the vector.
bpType& bpType::operator=(const bpType& other) {
    kind = other.kind;
    isRef = other.isRef;
    nameId = other.nameId;
    classDef = other.classDef;
    enumDef = other.enumDef;
    if (this != &other) args = other.args;
    return *this;
}

bpType& bpType::operator=(bpType&& other) noexcept {
    kind = other.kind;
    isRef = other.isRef;
    nameId = other.nameId;
    classDef = other.classDef;
    enumDef = other.enumDef;
    if (this != &other) args = std::move(other.args);
    return *this;
}

namespace {

std::string JoinArgs(const std::vector<bpType>& args) {
    std::string out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += ',';
        out += args[i].ToString(false);
    }
    return out;
}

}  // namespace

std::string bpType::KindName() const {
    switch (kind) {
    case kTypeVoid: return "void";
    case kTypeUnknown:
    case kTypeNoValue:
    case kTypeNoValue2: return "<>";
    case kTypeAny: return "any";
    case kTypeBool: return "bool";
    case kTypeInt: return "int";
    case kTypeChar: return "char";
    case kTypeFloat: return "float";
    case kTypeDouble: return "double";
    case kTypeLong: return "long";
    case kTypeEnum: return NameOfId(nameId);
    case kTypeString: return "string";
    case kTypeType: return "type";
    case kTypeByte: return "byte";
    default: return {};
    }
}

// Builds the printed form from kind, name and arguments. A closure with int and string, a function
// from int to string, prints as Func<int,string>, and with the flag set as ref Func<int,string>.
// Suppression reaches only the outer type; refs among the arguments stay visible. Structs and the
// null type show no prefix.
std::string bpType::ToString(bool suppressRef) const {
    const std::string prefix = isRef && !suppressRef ? "ref " : "";
    const char* name = NameOfId(nameId);
    switch (kind) {
    case kTypeClass:
        if (nameId == kNameNull) return "object";
        if (args.empty()) return prefix + name;
        return prefix + name + "<" + JoinArgs(args) + ">";
    case kTypeStruct:
        if (args.empty()) return name;
        return std::string(name) + "<" + JoinArgs(args) + ">";
    case kTypeArray:
        if (args.size() == 1) return prefix + args[0].ToString(false) + "[]";
        return "Array";
    case kTypeFuncPtr: return prefix + "FuncPtr<" + JoinArgs(args) + ">";
    case kTypeMemFuncPtr: return prefix + "MemFuncPtr<" + JoinArgs(args) + ">";
    case kTypeClosure: return prefix + "Func<" + JoinArgs(args) + ">";
    case kTypeRange: return prefix + "range";
    case kTypeType: return std::string("Class<") + name + ">";
    case kTypeIntPtr: return prefix + (nameId == 0 ? "IntPtr" : name);
    default: return prefix + KindName();
    }
}

// Bytes taken by the value itself, whatever the ref flag says; bool and char take 4. A struct
// reports 0 until its class is bound.
int32_t bpType::SizeOf() const {
    switch (kind) {
    case kTypeAny:
    case kTypeDouble:
    case kTypeLong:
    case kTypeClass:
    case kTypeArray:
    case kTypeFuncPtr:
    case kTypeMemFuncPtr:
    case kTypeClosure:
    case kTypeType:
    case kTypeIntPtr: return 8;
    case kTypeBool:
    case kTypeInt:
    case kTypeChar:
    case kTypeFloat:
    case kTypeEnum: return 4;
    case kTypeString: return 32;
    case kTypeStruct: return classDef ? classDef->valueSize : 0;
    case kTypeRange: return 16;
    case kTypeByte: return 1;
    default: return 0;
    }
}

bool bpType::IsRefCounted() const { return kind == kTypeClass || kind == kTypeArray || kind == kTypeClosure; }

bool bpType::IsInlineAggregate() const { return kind == kTypeString || kind == kTypeStruct || kind == kTypeRange; }

// The range tests lean on the numbering of the kinds: the first spans bool to string (4 to 11),
// the second function pointer to range (16 to 19). A kind added inside either span becomes boxable
// unnoticed.
bool bpType::IsBoxable() const {
    return (kind >= kTypeBool && kind <= kTypeString) || kind == kTypeStruct ||
           (kind >= kTypeFuncPtr && kind <= kTypeRange) || kind == kTypeByte;
}

// A ref class, array or closure counts as borrowed and gets no release routine unless force is
// set. weak matters for classes and arrays alone. Strings and structs ignore both flags, and a
// struct without a bound class gives null.
void* bpType::ReleaseFunction(bool force, bool weak) const {
    switch (kind) {
    case kTypeString: return reinterpret_cast<void*>(&OrvekStringCleanUp);
    case kTypeClass:
    case kTypeArray:
        if (isRef && !force) return nullptr;
        return weak ? reinterpret_cast<void*>(&ScriptObjectWeakRelease) : reinterpret_cast<void*>(&ScriptObjectRelease);
    case kTypeStruct: return classDef ? classDef->releaseRoutine : nullptr;
    case kTypeClosure:
        if (isRef && !force) return nullptr;
        return reinterpret_cast<void*>(&ReleaseClosure);
    default: return nullptr;
    }
}

bpType bpType::AsRef() const {
    bpType copy(*this);
    copy.isRef = 1;
    return copy;
}

// Compares recursively, and names count just for classes, structs and IntPtr. The result is not
// symmetric: object equals null when null is the argument, but not the other way round, so operand
// order matters here and in the operators built on it.
bool bpType::Equals(const bpType& other) const {
    if (kind != other.kind || args.size() != other.args.size()) return false;
    for (size_t i = 0; i < args.size(); ++i)
        if (!args[i].Equals(other.args[i])) return false;
    if (other.kind == kTypeClass || other.kind == kTypeStruct || other.kind == kTypeIntPtr)
        return nameId == other.nameId || (other.nameId == kNameNull && nameId == kNameObject);
    return true;
}

// Stops one short of the end to leave out the return type: Func<int,string> and Func<int,bool>
// match because only int is compared. Writing i + 1 < size keeps an empty list from wrapping below
// zero.
bool bpType::SameParameters(const bpType& other) const {
    if (kind != other.kind || args.size() != other.args.size()) return false;
    for (size_t i = 0; i + 1 < args.size(); ++i)
        if (!args[i].Equals(other.args[i])) return false;
    return true;
}

// For named kinds the name alone decides, without type arguments or the null rule of Equals.
// Otherwise the first argument must be a class on both sides but may be a different one, while the
// remaining parameters and the return type must match.
bool bpType::SameSignature(const bpType& other) const {
    if ((other.kind == kTypeClass || other.kind == kTypeStruct || other.kind == kTypeIntPtr) && kind == other.kind)
        return nameId == other.nameId;
    if (kind != other.kind || args.size() != other.args.size() || args.empty()) return false;
    if (args[0].kind != kTypeClass || other.args[0].kind != kTypeClass) return false;
    for (size_t i = 1; i < args.size(); ++i)
        if (!args[i].Equals(other.args[i])) return false;
    return true;
}

// Unsigned arithmetic, so overflow wraps. Of each argument just the kind goes in, along with the
// outer name again: int[] without a name gives 14 * 23054 + 1 + 5 = 322762. Arrays of different
// classes therefore collide, and Equals tells them apart.
uint32_t bpType::Hash() const {
    const uint32_t name23 = static_cast<uint32_t>(static_cast<int32_t>(nameId)) * 23u;
    uint32_t h = uint32_t(kind) * 23054u + static_cast<uint32_t>(args.size()) + name23;
    for (const bpType& arg : args) h += arg.kind + name23;
    return h;
}

// Builds a descriptor on first use and returns the cached one afterwards, so callers share the
// pointer and must not delete it. A struct or range needs its class bound before the first call,
// because the routines and size read then stay cached.
BoxDescriptor* bpType::GetBoxDescriptor() const {
    (void)BoxClassTable();
    auto& cache = BoxDescriptorCache();
    auto it = cache.Find(*this);
    if (it != cache.end()) return it.GetValue();
    auto* d = new BoxDescriptor;
    switch (kind) {
    case kTypeStruct:
    case kTypeRange:
        if (classDef) {
            d->release = classDef->releaseRoutine;
            d->assign = classDef->assignRoutine;
            d->clone = classDef->cloneRoutine;
            d->size = classDef->valueSize;
        }
        break;
    case kTypeString:
        d->release = reinterpret_cast<void*>(&OrvekStringCleanUp);
        d->assign = reinterpret_cast<void*>(&StringAssign);
        d->clone = reinterpret_cast<void*>(&StringClone);
        d->size = 32;
        break;
    case kTypeClosure:
        d->release = reinterpret_cast<void*>(&ReleaseClosure);
        d->refCounted = 1;
        d->size = 8;
        break;
    case kTypeBool:
    case kTypeInt:
    case kTypeChar:
    case kTypeFloat:
    case kTypeEnum: d->size = 4; break;
    default: d->size = 8; break;
    }
    cache.GetOrInsert(*this) = d;
    return d;
}

namespace SharedTypes {
// Each function builds its type on the first call and returns the same object from then on. The
// NameId casts below select the constructor that takes a name over the one that takes an argument
// kind.
#define QM_SHARED_TYPE(fn, ...)                                                                                        \
    const bpType& fn() {                                                                                               \
        static const bpType type(__VA_ARGS__);                                                                         \
        return type;                                                                                                   \
    }
QM_SHARED_TYPE(Void, uint8_t(kTypeVoid), false)
QM_SHARED_TYPE(Bool, uint8_t(kTypeBool), false)
QM_SHARED_TYPE(Int, uint8_t(kTypeInt), false)
QM_SHARED_TYPE(Char, uint8_t(kTypeChar), false)
QM_SHARED_TYPE(Float, uint8_t(kTypeFloat), false)
QM_SHARED_TYPE(Double, uint8_t(kTypeDouble), false)
QM_SHARED_TYPE(Long, uint8_t(kTypeLong), false)
QM_SHARED_TYPE(Byte, uint8_t(kTypeByte), false)
QM_SHARED_TYPE(String, uint8_t(kTypeString), false)
QM_SHARED_TYPE(WString, uint8_t(kTypeStruct), NameId(kNameWString), false)
QM_SHARED_TYPE(Null, uint8_t(kTypeClass), NameId(kNameNull), false)
QM_SHARED_TYPE(Range, uint8_t(kTypeRange), false)
QM_SHARED_TYPE(IntPtr, uint8_t(kTypeIntPtr), false)
#undef QM_SHARED_TYPE
}  // namespace SharedTypes

bpType ClassTypeFromName(const std::string& name) { return bpType(InternName(std::string_view(name)), false); }

// Like the tables after it, constructed at first use, so code that runs before main can already
// fill it.
THashMap<int16_t, ClassDef*>& GlobalClassTable() {
    static THashMap<int16_t, ClassDef*> table;
    return table;
}
THashMap<int16_t, ClassDef*>& GameClassTable() {
    static THashMap<int16_t, ClassDef*> table;
    return table;
}
THashMap<int8_t, ClassDef*>& PrimitiveClassTable() {
    static THashMap<int8_t, ClassDef*> table;
    return table;
}
THashMap<int16_t, EnumDef*>& SystemEnumTable() {
    static THashMap<int16_t, EnumDef*> table;
    return table;
}
THashMap<int16_t, uint8_t>& BuiltinTypeKinds() {
    static THashMap<int16_t, uint8_t> table;
    return table;
}
THashMap<int16_t, NativeGlobal*>& NativeGlobalTable() {
    static THashMap<int16_t, NativeGlobal*> table;
    return table;
}
THashMap<bpType, BoxDescriptor*>& BoxDescriptorCache() {
    static THashMap<bpType, BoxDescriptor*> table;
    return table;
}

TPoolHashMap<bpType>& TypeByNameToken() {
    static TPoolHashMap<bpType> table(31);
    return table;
}

void RegisterTypeKeywords() {
    static const struct {
        const char* name;
        uint8_t kind;
    } keywords[] = {
        {"void", kTypeVoid},       {"any", kTypeAny},     {"int", kTypeInt},      {"string", kTypeString},
        {"char", kTypeChar},       {"bool", kTypeBool},   {"float", kTypeFloat},  {"double", kTypeDouble},
        {"long", kTypeLong},       {"Array", kTypeArray}, {"Func", kTypeClosure}, {"MemFuncPtr", kTypeMemFuncPtr},
        {"FuncPtr", kTypeFuncPtr}, {"range", kTypeRange}, {"byte", kTypeByte},    {"IntPtr", kTypeIntPtr},
    };
    for (const auto& k : keywords) BuiltinTypeKinds().GetOrInsert(InternName(MakeNameView(k.name))) = k.kind;
}

// kind is written only on a hit; after false it still holds the caller's value.
bool LookupBuiltinTypeKind(NameId name, uint8_t& kind) {
    auto it = BuiltinTypeKinds().Find(name);
    if (it == BuiltinTypeKinds().end()) return false;
    kind = it.GetValue();
    return true;
}

#pragma once
// The constant binding tables of everything scripts use without declaring it:
// one descriptor per built-in type with its native methods, properties and
// data members. Types in the rows are small codes into one shared table of
// prebuilt types. Registration turns the rows into the checker's definitions.
#include <cstdint>
#include <vector>

class bpType;

namespace orvekrt {

struct NativeParam {
    const char* name;
    int32_t type;
};

struct NativeFunctionRecord {
    const char* name;  // "Init" declares a constructor
    // 1: the routine takes exactly the listed parameters (a value type's rows
    // list the value first); 0: an instance member whose first parameter is
    // "this".
    uint8_t isStatic;
    // A native routine's address, or an intrinsic code (1 to 1999) that code
    // generation emits inline.
    uint64_t code;
    int32_t result;
    const NativeParam* params;  // ended by a null name; null for none
    uint8_t isVirtual;
    const char* const* paramNames;  // one per parameter, or null
    // 1 for a member of the type itself, called on the type's name rather
    // than on a value ("int.Parse(text)").
    uint8_t onType;
};

struct NativePropertyRecord {
    const char* name;
    uint8_t isStatic;
    uint8_t receiver;  // the accessors take the object first (engine and library classes)
    void* getter;
    void* setter;  // null: read-only
    int32_t type;
};

struct NativeFieldRecord {
    const char* name;
    int32_t type;
    int32_t offset;
};

struct BuiltinTypeDescriptor {
    const char* name;
    int32_t valueSize;  // > 0: values stored inline in native layout
    void* destroy;
    void* copy;
    void* assign;
    const NativeFunctionRecord* methods;     // ended by a null name, or null
    const NativePropertyRecord* properties;  // ended by a null name, or null
    const NativeFieldRecord* fields;         // ended by a null name, or null
    const char* base;
    void* defaultInstance;
    uint8_t handle;
    uint8_t callbackInterface;
};

// The native type codes, in table order.
enum ENativeTypeCode : int32_t {
    kCodeString,
    kCodeCharArray,
    kCodeIntPtr,
    kCodeVoid,
    kCodeRefString,
    kCodeChar,
    kCodeBool,
    kCodeInt,
    kCodeRange,
    kCodeStringArray,
    kCodeWString,
    kCodeRefWString,
    kCodeWStringArray,
    kCodeFloat,
    kCodeDouble,
    kCodeLong,
    kCodeRefInt,
    kCodeByte,
    kCodeRefFloat,
    kCodeVec2,
    kCodeVec3,
    kCodeVec4,
    kCodeMat3,
    kCodeMat4,
    kCodeRefMat4,
    kCodeRefVec2,
    kCodePoint,
    kCodeRefVec3,
    kCodeRefVec4,
    kCodePath,
    kCodeRefPath,
    kCodeRefPoint,
    kCodeColor,
    kCodeRefColor,
    kCodeIntArray,
    kCodeSprite,
    kCodeRefSprite,
    kCodeRect,
    kCodeRefRect,
    kCodeText,
    kCodeRefText,
    kCodeRegex,
    kCodeRegexAction,
    kCodeRegexReplacer,
    kCodeDateTime,
    kCodeRefDateTime,
    kCodeFile,
    kCodeShader,
    kCodeFramebuffer,
    kCodeByteArray,
    kCodeBuffer,
    kCodeFloatArray,
    kCodeEase,
    kCodeAction,
    kCodeActiveAction,
    kCodeAnimation,
    kCodeActiveAnimation,
    kCodeFont,
    kCodeObject,
    kCodeB2Body,
    kCodeMovie,
    kCodeQulObjList,
    kCodeCurve,
    kCodeDialog,
    kCodeCallback,
    kCodeActionCommand,
    kCodeActionPart,
    kCodeActionPartFilter,
    kCodePicture,
    kCodeJsonDocument,
    kCodeJsonObject,
    kCodeRootObject,
    kCodeTextCallback,
    kCodeDynLib,
    kCodeB2Transform,
    kCodeB2FixtureDef,
    kCodeB2Fixture,
    kCodeB2BodyType,
    kCodeB2JointEdge,
    kCodeB2ContactEdge,
    kCodeB2World,
    kCodeB2Joint,
    kCodeB2BodyDef,
    kCodeB2Filter,
    kCodeUserdata,
    kCodeB2AABB,
    kCodeB2JointType,
    kCodeB2JointDef,
    kCodeB2MouseJointDef,
    kCodeB2ContactFilter,
    kCodeB2QueryCallback,
    kCodeB2RayCastCallback,
    kCodeB2Contact,
    kCodeB2ShapeType,
    kCodeTextRenderHook,
    kCodeActiveText,
    kCodeTextAlignment,
    kCodeTextTextHook,
    kCodeEventType,
    kCodeMouseEvent,
    kCodeQuillmoranListener,
    kCodeQulField,
    kCodeQulObjPtr,
    kCodeGameBehaviour,
    kCodeKeyEvent,
    kCodeControllerEvent,
    kCodeObjectBehaviour,
    kCodeBehaviourCallback,
    kCodeCharacterBehaviour,
    kCodeSceneBehaviour,
    kCodeButtonBehaviour,
    kCodeInterfaceBehaviour,
    kCodeAudioSource,
    kCodeEditorPlugin,
    kCodeActionPartConfig,
    kCodeActionPartHandler,
    kCodeAPConfigLink,
    kCodeAPConfigIntegers,
    kCodeAPConfigInteger,
    kCodeAPConfigLinkP,
    kCodeAPConfigLinkS,
    // References to long and double, so that their compound assignments and
    // increments take an assignable first operand like those of int and float.
    kCodeRefLong,
    kCodeRefDouble,
    kNativeTypeCodeCount
};

// Intrinsic codes beyond the machine-code layer's instruction codes.
enum EIntrinsicCode : uint64_t {
    kIntrinsicIntFromLong = 1001,
    kIntrinsicIntComplement = 1002,
    kIntrinsicIntIncrement = 1003,
    kIntrinsicIntDecrement = 1004,
    kIntrinsicBoolAnd = 1005,  // short-circuit
    kIntrinsicBoolOr = 1006,   // short-circuit
    kIntrinsicBoolNot = 1007,
    kIntrinsicLongIncrement = 1008,
    kIntrinsicLongDecrement = 1009,
    kIntrinsicFloatRemainder = 1010,
    kIntrinsicDoubleRemainder = 1011,
    kIntrinsicLongFromInt = 1012,
    kIntrinsicLongComplement = 1013,  // all 64 bits inverted
    kIntrinsicLast = 1999,
};

inline bool IsIntrinsicCode(uint64_t code) { return code >= 1 && code <= kIntrinsicLast; }

// Builds the type-code table (again after the names were reset).
void BuildNativeTypeCodes();
// The type of a code; registration stores copies, never the entry itself.
const bpType& NativeTypeCode(int32_t code);

// The descriptor table in registration order.
const std::vector<BuiltinTypeDescriptor>& BuiltinTypeDescriptors();

// Stands in the tables for a native that is not written yet; registration
// replaces it with a routine that stops the script with an error naming the
// member.
void NativeNotWritten();
inline void* NotWritten() { return reinterpret_cast<void*>(&NativeNotWritten); }

}  // namespace orvekrt

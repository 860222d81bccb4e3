#pragma once
// The natives of the built-in classes that are neither numbers nor text: the
// behaviours' default bodies and their native classes, the constructors of
// the physics definition records, the action-part configuration records and
// the event handlers' Call.
#include <cstdint>

#include "orvek/semantic/FrontEndSupport.h"

namespace orvekrt {

struct BuiltinTypeDescriptor;

// Gives the behaviour, physics-definition and configuration descriptors
// their rows and default instances; others are left alone.
void AttachRuntimeNatives(BuiltinTypeDescriptor& descriptor);

// The physics definition records as scripts hold them. The mouse joint's
// record keeps the older library layout scripts were written against
// (frequency and damping ratio); the others are the library's own.
struct OrvekMouseJointDef {
    int32_t type;
    int32_t pad0;
    void* userData;
    void* bodyA;
    void* bodyB;
    uint8_t collideConnected;
    uint8_t pad1[3];
    int32_t alignment;
    float targetX, targetY;
    float maxForce;
    float frequencyHz;
    float dampingRatio;
    int32_t pad2;
};
static_assert(sizeof(OrvekMouseJointDef) == 64, "the mouse joint record is 64 bytes");

void B2TransformInit(void* out);
void B2FixtureDefInit(void* out);
void B2BodyDefInit(void* out);
void B2FilterInit(void* out);
void UserdataInit(void* out);
void B2JointDefInit(void* out);
void B2MouseJointDefInit(void* out);

// The action-part configuration records. Texts are script strings; the
// option arrays are plain pointers that the owning configuration releases.
// Each keeps the 8-byte alignment of its layout although a string asks for
// none.
struct alignas(8) APConfigLink {
    OrvekString Text;
    uint8_t Use;
    int32_t Control;
};
struct alignas(8) APConfigIntegers {
    int32_t Use;
    uint8_t UseInt3;
    alignas(8) OrvekString PointLabel;
    int32_t PointDialog;
};
struct alignas(8) APConfigInteger {
    OrvekString Text;
    int32_t Control, Min, Max, Val;
    void* Options;
};
struct alignas(8) APConfigLinkP {
    OrvekString Text;
    uint8_t Use;
    int32_t Filter;
};
struct alignas(8) APConfigLinkS {
    OrvekString Text;
    int32_t Use;
    void* Options;
};
static_assert(sizeof(APConfigLink) == 40 && sizeof(APConfigIntegers) == 48 && sizeof(APConfigInteger) == 56);
static_assert(sizeof(APConfigLinkP) == 40 && sizeof(APConfigLinkS) == 48);

template <typename R> R* ConfigInit(R* out);
template <typename R> void ConfigAssign(R* a, const R* b);
template <typename R> void ConfigCleanUp(R* a);

// An event handler's list: a vector of closure pointers (begin, end,
// capacity). Call invokes slot 1 of each closure's table, in order.
struct TEventHandlerList {
    void** begin;
    void** end;
    void** capacity;
};
void EventHandlerCall(TEventHandlerList* list);
void IEventHandlerCall(TEventHandlerList* list, int32_t a);
void IIEventHandlerCall(TEventHandlerList* list, int32_t a, int32_t b);

// The default instance of a behaviour descriptor ("SceneBehaviour" ...), or
// null for any other name.
void* BehaviourDefaultInstance(const char* name);

}  // namespace orvekrt

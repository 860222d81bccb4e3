#include "orvek/runtime/RuntimeNatives.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_joint.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "orvek/runtime/BindingTables.h"
#include "orvek/semantic/ScriptObject.h"

namespace orvekrt {

// ---- Physics definition records -------------------------------------------------

static_assert(sizeof(b2FixtureDef) == 40 && sizeof(b2BodyDef) == 64 && sizeof(b2Filter) == 6 &&
                  sizeof(b2JointDef) == 40 && sizeof(b2Transform) == 16,
              "the physics records keep the sizes scripts reserve for them");

// Zero-filled rather than left as the caller's storage held it.
void B2TransformInit(void* out) { std::memset(out, 0, sizeof(b2Transform)); }
void UserdataInit(void* out) { std::memset(out, 0, 8); }
void B2FixtureDefInit(void* out) { new (out) b2FixtureDef(); }
void B2BodyDefInit(void* out) { new (out) b2BodyDef(); }
void B2FilterInit(void* out) { new (out) b2Filter(); }
void B2JointDefInit(void* out) { new (out) b2JointDef(); }
void B2MouseJointDefInit(void* out) {
    OrvekMouseJointDef def{};
    def.type = e_mouseJoint;
    def.frequencyHz = 5.0f;
    def.dampingRatio = 0.7f;
    std::memcpy(out, &def, sizeof(def));
}

// ---- Configuration records -----------------------------------------------------------

namespace {

template <typename F> void ForEachText(APConfigLink& r, F f) { f(r.Text); }
template <typename F> void ForEachText(APConfigIntegers& r, F f) { f(r.PointLabel); }
template <typename F> void ForEachText(APConfigInteger& r, F f) { f(r.Text); }
template <typename F> void ForEachText(APConfigLinkP& r, F f) { f(r.Text); }
template <typename F> void ForEachText(APConfigLinkS& r, F f) { f(r.Text); }

}  // namespace

template <typename R> R* ConfigInit(R* out) {
    std::memset(static_cast<void*>(out), 0, sizeof(R));
    return out;
}

template <typename R> void ConfigAssign(R* a, const R* b) {
    if (a == b) return;
    // Scalars and the array pointer are copied as they are; each text of a
    // keeps its own storage and gets a copy of b's bytes.
    std::vector<OrvekString> own;
    ForEachText(*a, [&](OrvekString& text) { own.push_back(text); });
    std::memcpy(static_cast<void*>(a), b, sizeof(R));
    size_t i = 0;
    ForEachText(*a, [&](OrvekString& text) {
        const OrvekString source = text;
        text = own[i++];
        StringAssign(&text, &source);
    });
}

template <typename R> void ConfigCleanUp(R* a) {
    ForEachText(*a, [](OrvekString& text) { OrvekStringCleanUp(&text); });
}

template APConfigLink* ConfigInit(APConfigLink*);
template APConfigIntegers* ConfigInit(APConfigIntegers*);
template APConfigInteger* ConfigInit(APConfigInteger*);
template APConfigLinkP* ConfigInit(APConfigLinkP*);
template APConfigLinkS* ConfigInit(APConfigLinkS*);
template void ConfigAssign(APConfigLink*, const APConfigLink*);
template void ConfigAssign(APConfigIntegers*, const APConfigIntegers*);
template void ConfigAssign(APConfigInteger*, const APConfigInteger*);
template void ConfigAssign(APConfigLinkP*, const APConfigLinkP*);
template void ConfigAssign(APConfigLinkS*, const APConfigLinkS*);
template void ConfigCleanUp(APConfigLink*);
template void ConfigCleanUp(APConfigIntegers*);
template void ConfigCleanUp(APConfigInteger*);
template void ConfigCleanUp(APConfigLinkP*);
template void ConfigCleanUp(APConfigLinkS*);

// ---- Event handlers ----------------------------------------------------------------------

namespace {

// Each closure in turn; the count is taken once, and the list is read again
// before each call, so a handler that changes the list never makes the walk
// read freed storage.
template <typename... A> void CallEach(TEventHandlerList* list, A... arguments) {
    if (!list || !list->begin) return;
    const size_t count = size_t(list->end - list->begin);
    for (size_t i = 0; i < count && list->begin && i < size_t(list->end - list->begin); ++i) {
        void* closure = list->begin[i];
        if (!closure) continue;
        void** table = *static_cast<void***>(closure);
        reinterpret_cast<void (*)(void*, A...)>(table[1])(closure, arguments...);
    }
}

}  // namespace

void EventHandlerCall(TEventHandlerList* list) { CallEach(list); }
void IEventHandlerCall(TEventHandlerList* list, int32_t a) { CallEach(list, a); }
void IIEventHandlerCall(TEventHandlerList* list, int32_t a, int32_t b) { CallEach(list, a, b); }

}  // namespace orvekrt

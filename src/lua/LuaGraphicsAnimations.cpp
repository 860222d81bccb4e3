// Running animations, characters' current animations, skeletons and the
// particle systems of scene objects in the graphics table. Every function
// takes a data object first (taken off the stack) and looks the runtime
// object up at each call: animations come and go with the scene.
#include <cstring>
#include <string>

#include "base/Log.h"
#include "data/game/GameNames.h"
#include "game/control/GameControl.h"
#include "game/scene/Character.h"
#include "game/scene/Components.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/Scene.h"
#include "lua/LuaGraphicsFunctions.h"
#include "lua/LuaObject.h"
#include "lua/LuaParticles.h"
#include "lua/ObjectPath.h"
#include "render/pictures/Picture.h"

namespace {

// The object leaves the stack here, so this must run before any other argument is read. The rest
// are then counted from 1 again: in GraphicsInstantiateAnimation the script's second argument is
// at index 1.
TQulObjRef ObjectArgument(lua_State* L) { return TQulObjRef(CheckQulObjectArg(L, 1, true)->object); }

// An empty reference gives -1 instead of being dereferenced.
int32_t TableOf(const TQulObjRef& object) { return object.IsEmpty() ? -1 : object->GetTableId(); }

// A character stands for its current animation.
TQulObjRef CurrentAnimationObject(const TQulObjRef& object) {
    if (TableOf(object) != eCharacters) return object;
    TGameControl* control = GetGameControl();
    TGCharacter* character = control ? control->FindCharacterOrActive(object) : nullptr;
    // Without a game control or a matching character the result is an empty reference, for which
    // FindAnimation returns null.
    return character ? character->GetCurrentAnimationObject() : TQulObjRef();
}

// The running animation of a running animation's object (also while it is
// being removed) or of a definition (skipping removed ones).
TGAnimation* FindAnimation(const TQulObjRef& object) {
    // Characters have no case here. Functions that call FindAnimation directly, such as drawing
    // and the two spine setters, therefore do not accept a character, while those going through
    // ResolveAnimation do.
    switch (TableOf(object)) {
    case eActiveAnimations: return FindAnimationByActiveObject(object);
    case eAnimations: return FindRunningAnimation(object);
    default: return nullptr;
    }
}

TGAnimation* ResolveAnimation(const TQulObjRef& object) { return FindAnimation(CurrentAnimationObject(object)); }

// Null covers both a missing animation and an animation without a picture, so callers need one
// check.
TPictureIO* CurrentPicture(lua_State* L) {
    TGAnimation* animation = ResolveAnimation(ObjectArgument(L));
    return animation ? animation->GetPicture() : nullptr;
}

// Expects the table on top of the stack. Pushing the value moves the table to -2 and lua_setfield
// pops the value again, so calls can follow one another on the same table.
void SetField(lua_State* L, const char* key, lua_Number value) {
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

}  // namespace

int GraphicsInstantiateAnimation(lua_State* L) {
    const TQulObjRef definition = ObjectArgument(L);
    // Exactly 1 sets the reversed flag; 2 or -1 counts like the default 0.
    const lua_Integer reversed = luaL_optinteger(L, 1, 0);
    const lua_Integer size = luaL_optinteger(L, 2, 100);
    TGAnimation* animation = definition.IsEmpty() ? nullptr : AddAnimation(definition, reversed == 1, float(size));
    if (!animation) {
        LogMessage(0, L"Can't start animation %s", FormatObjectRefKey(definition).c_str());
        return 0;
    }
    // The script gets the object of this running instance, not the definition it passed in.
    PushQulObjectRef(L, animation->GetActiveObject());
    return 1;
}

int GraphicsDrawAnimation(lua_State* L) {
    const TQulObjRef object = ObjectArgument(L);
    const auto alpha = static_cast<float>(luaL_optnumber(L, 1, 1));
    const auto colour = static_cast<uint32_t>(luaL_optinteger(L, 2, 0xffffff));
    TGAnimation* animation = FindAnimation(object);
    if (!animation) {
        LogMessage(0, L"graphics_drawAnimation: Animation %s not found", FormatObjectPointerKey(object.Get()).c_str());
        return 0;
    }
    TMatrix3 identity;
    identity.SetIdentity();
    DrawAnimationOnCanvas(*animation, identity, alpha, colour);
    return 0;
}

int GraphicsGetCurrentAnimation(lua_State* L) {
    PushQulObjectRef(L, CurrentAnimationObject(ObjectArgument(L)));
    return 1;
}

int GraphicsGetCurrentSpritePath(lua_State* L) {
    TPictureIO* picture = CurrentPicture(L);
    if (!picture) return 0;
    const char* path = picture->GetPath().CStr();
    lua_pushlstring(L, path, std::strlen(path));
    return 1;
}

int GraphicsGetAnimationSize(lua_State* L) {
    TGAnimation* animation = ResolveAnimation(ObjectArgument(L));
    if (!animation) return 0;
    // CurrentPicture leaves this step out, so the size is taken here from a picture fetched after
    // the preparation.
    animation->PrepareCurrentPicture();
    TPictureIO* picture = animation->GetPicture();
    if (!picture) return 0;
    lua_createtable(L, 0, 2);
    SetField(L, "x", picture->GetWidth());
    SetField(L, "y", picture->GetHeight());
    return 1;
}

// The first packed part: the picture without its transparent border.
int GraphicsGetAnimationInnerSize(lua_State* L) {
    TPictureIO* picture = CurrentPicture(L);
    // An empty handle stands for a missing picture, so the next check also covers the cases of no
    // animation and no picture.
    const TSpriteHandleRef handle = picture ? picture->GetSpriteHandle() : TSpriteHandleRef();
    if (!handle || handle->parts.empty()) return 0;
    const TSpritePartHandle& part = *handle->parts.front();
    lua_createtable(L, 0, 4);
    SetField(L, "x", part.srcX0);
    SetField(L, "y", part.srcY0);
    // The part stores edges, not sizes: srcX0 4 and srcX1 20 give a width of 16.
    SetField(L, "width", part.srcX1 - part.srcX0);
    SetField(L, "height", part.srcY1 - part.srcY0);
    return 1;
}

int GraphicsGetCharacterTextPosition(lua_State* L) {
    const TQulObjRef object = ObjectArgument(L);
    TGameControl* control = GetGameControl();
    if (TableOf(object) != eCharacters || !control) return 0;
    TGCharacter* character = control->FindCharacterOrActive(object);
    if (!character) return 0;
    const TRect rect = character->GetAnimationRect();
    lua_createtable(L, 0, 2);
    // The point is the middle of the rectangle's top edge. With x 100 and width 51 the shift gives
    // 25, so the result is x 125.
    SetField(L, "x", rect.x + (rect.width >> 1));
    SetField(L, "y", rect.y);
    return 1;
}

int GraphicsSetSpineTime(lua_State* L) {
    const TQulObjRef object = ObjectArgument(L);
    // The number is checked before the lookup, so a missing one raises an error even when no
    // animation runs; a missing animation is ignored silently.
    const double seconds = luaL_checknumber(L, 1);
    if (TGAnimation* animation = FindAnimation(object)) animation->SetTime(seconds);
    return 0;
}

int GraphicsSetSpineSlot(lua_State* L) {
    const TQulObjRef object = ObjectArgument(L);
    size_t slotLength = 0, attachmentLength = 0;
    // Lengths are passed along so that names with zero bytes inside stay whole.
    const char* slot = luaL_checklstring(L, 1, &slotLength);
    const char* attachment = luaL_checklstring(L, 2, &attachmentLength);
    if (TGAnimation* animation = FindAnimation(object))
        SetSkeletonAttachment(*animation, std::string(slot, slotLength), std::string(attachment, attachmentLength));
    return 0;
}

// One userdata per entity, kept in the registry while the entity keeps its
// particles, so that a script gets the same value at every call.
int GraphicsGetParticles(lua_State* L) {
    const TQulObjRef object = ObjectArgument(L);
    TGameControl* control = GetGameControl();
    THScene* scene = control ? control->GetCurrentScene() : nullptr;
    if (!scene || TableOf(object) != eObjects) return 0;
    const TEntity entity = scene->FindObjectEntity(object);
    if (entity == kNoEntity || entity == 0) return 0;
    TEntityRegistry& registry = GetRegistry();
    // The first call wraps the particle system, lets luaL_ref pop the wrapper into the registry
    // and notes its key in a component on the entity. Later calls find that component and skip the
    // wrapping. Without particles the value stays -1 and nothing is returned.
    int32_t reference = -1;
    if (const RParticlesLuaIndex* index = registry.Get<RParticlesLuaIndex>(entity)) {
        reference = index->reference;
    } else if (const RParticles* particles = registry.Get<RParticles>(entity); particles && particles->system) {
        PushBorrowedParticles(L, particles->system);
        reference = luaL_ref(L, LUA_REGISTRYINDEX);
        registry.Emplace<RParticlesLuaIndex>(entity, RParticlesLuaIndex{reference});
    }
    if (reference < 0) return 0;
    lua_rawgeti(L, LUA_REGISTRYINDEX, reference);
    return 1;
}

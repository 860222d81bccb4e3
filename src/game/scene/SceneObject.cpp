/*
 * Keeps a scene object's entity in step with its data object. The constructor creates the entity,
 * fills its components from the data fields and registers change handlers; after that
 * HandleDataEvent carries changes of the handled fields to the matching components. SetActive puts
 * movie, picture and wanted animation on show or takes them off. Animation events return through
 * OnAnimationStarted and OnAnimationStopped, which keep the stored animation pointers and the
 * components matched. Script behaviours attached to the object get their calls under the script
 * trap.
 */
#include "game/scene/SceneObject.h"
#include "game/actions/CurrentObject.h"

#include <algorithm>

#include "audio/movies/Movie.h"
#include "data/game/GameNames.h"
#include "data/model/Sprite.h"
#include "game/control/GameControl.h"
#include "game/scene/Animation.h"
#include "game/scene/Components.h"
#include "game/scene/EntityTransforms.h"
#include "game/scene/ObjectActivity.h"
#include "game/scene/ObjectComponents.h"
#include "game/scene/RunningAnimations.h"
#include "game/services/ScriptBehaviour.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "render/pictures/Picture.h"

namespace {

TObject* gUnderConstruction = nullptr;
TObjectRuntimeHooks gHooks;

// Passes one registry event to the object's behaviours in the order they were attached, each call
// under its own trap. The owner must be a TObject; that holds because the callbacks using this are
// set for the TObject kind.
template <class E> void ForBehaviours(EComponent* owner, void (*call)(TScriptBehaviour&, const E&), const E& event) {
    for (auto& behaviour : static_cast<TObject*>(owner)->GetBehaviours()) {
        TScriptBehaviour* b = behaviour.get();
        CallUnderScriptTrap([&] { call(*b, event); });
    }
}

}  // namespace

TObjectRuntimeHooks& ObjectRuntimeHooks() { return gHooks; }

TObject* GetObjectUnderConstruction() { return gUnderConstruction; }

void SetObjectUnderConstruction(TObject* object) { gUnderConstruction = object; }

TObject::TObject(const TQulObjRef& data) : fData(data) {
    TEntityRegistry& registry = GetRegistry();
    fEntity = registry.CreateEntity();
    // The callbacks belong to the kind, not to this object. They capture nothing and find their
    // object through self, so setting them again for each new object changes nothing.
    int kind = KindId<TObject>();
    registry.SetKindCallback<AnimationStartedEvent>(kind, [](EComponent* self, const AnimationStartedEvent& e) {
        static_cast<TObject*>(self)->OnAnimationStarted(e.animation);
    });
    registry.SetKindCallback<AnimationStoppedEvent>(kind, [](EComponent* self, const AnimationStoppedEvent& e) {
        static_cast<TObject*>(self)->OnAnimationStopped(e.animation);
    });
    registry.SetKindCallback<FixedUpdateEvent>(kind, [](EComponent* self, const FixedUpdateEvent& e) {
        ForBehaviours<FixedUpdateEvent>(
            self, [](TScriptBehaviour& b, const FixedUpdateEvent&) { b.FixedUpdate(); }, e);
    });
    registry.SetKindCallback<UpdateEvent>(kind, [](EComponent* self, const UpdateEvent& e) {
        ForBehaviours<UpdateEvent>(
            self, [](TScriptBehaviour& b, const UpdateEvent& u) { b.Update(u.step); }, e);
    });
    registry.SetKindCallback<ContactBeginEvent>(kind, [](EComponent* self, const ContactBeginEvent& e) {
        ForBehaviours<ContactBeginEvent>(
            self, [](TScriptBehaviour& b, const ContactBeginEvent& c) { b.OnContact(c.contact); }, e);
    });
    registry.SetKindCallback<ContactEndEvent>(kind, [](EComponent* self, const ContactEndEvent& e) {
        ForBehaviours<ContactEndEvent>(
            self, [](TScriptBehaviour& b, const ContactEndEvent& c) { b.OnContactEnd(c.contact); }, e);
    });
    Register(kind);
    registry.Emplace<TObject*>(fEntity, this);
    registry.Emplace<TQuillmoranObject*>(fEntity, fData.Get());

    // The picture must exist before RSprite, which stores its raw pointer, and before SetActive,
    // which reads it.
    LoadPicture();
    registry.Emplace<RSprite>(fEntity, RSprite{fPicture.get()});
    registry.Emplace<RTransform>(fEntity);
    registry.Emplace<RAlphaField>(fEntity, RAlphaField{NameId::ObjectVisibility});
    RColor colour;
    // Visibility is a percentage and is clamped before use: 75 gives an alpha of 0.75, 130 gives
    // 1.0.
    colour.a = static_cast<float>(std::clamp(fData.GetInt(NameId::ObjectVisibility), 0, 100)) / 100.0f;
    registry.Emplace<RColor>(fEntity, colour);
    // The fade starts from the colour just stored, so RColor has to be on the entity first.
    FadeEntityAlpha(fEntity, fData.GetInt(NameId::ObjectDestVisibility),
                    fData.GetInt(NameId::ObjectTimeToDestVisibility));
    TPointList polygon;
    fData.GetPointList(NameId::ObjectPolygon, polygon);
    SetEntityPolygon(fEntity, fData, polygon);
    UpdateWalkPosition();
    // The order decides the drawing depth among siblings: a higher ObjectCenter is drawn later and
    // so lies in front.
    if (EParent* parent = registry.Get<EParent>(fEntity))
        parent->order = static_cast<float>(fData.GetInt(NameId::ObjectCenter));
    UpdateScrollFactor();
    ApplyTransforms();
    SetActive(ObjectIsActive(fData, kObjectActivityFields));
    if (!fData.IsEmpty()) {
        fData.AddChangeHandler(static_cast<TEventHandlerInterface*>(this));
        // The sprite object is watched as well, because a new picture inside it arrives as a
        // SpriteSprite change and not as a change of this object's link.
        TQulObjRef sprites = SpritesObject();
        if (!sprites.IsEmpty()) sprites.AddChangeHandler(static_cast<TEventHandlerInterface*>(this));
    }
    RegisterConditionHandlers(fData, this, kObjectActivityFields, fWatched);
    registry.Emplace<ESnoopField>(fEntity, ESnoopField{NameId::ObjectSnoopAnimation, NameId::ObjectSnoopAnimationPos});
    SetLightmapAffected(fData.GetBool(NameId::ObjectLightmapAffected));
    ApplyObjectComponents(*this);
}

// Takes the object apart in dependency order: script behaviours end while the entity still exists,
// then the change handlers go, then the entity, and last the animations are released by entity
// number.
TObject::~TObject() {
    ForgetInteractionEntities();
    // The component points to the shader that fShader owns, so it goes before the shader is freed.
    GetRegistry().Remove<TShader*>(fEntity);
    fShader.reset();
    for (auto& behaviour : fBehaviours) {
        TScriptBehaviour* b = behaviour.get();
        CallUnderScriptTrap([b] { b->OnDestroy(); });
    }
    fBehaviours.clear();
    ReleaseConditionHandlers(fData, this, kObjectActivityFields, fWatched);
    fData.RemoveChangeHandler(static_cast<TEventHandlerInterface*>(this));
    // The link is read now and not remembered; the ObjectSprite case below moves the handler
    // whenever the link changes, so this is the object that holds it.
    TQulObjRef sprites = SpritesObject();
    if (!sprites.IsEmpty()) sprites.RemoveChangeHandler(static_cast<TEventHandlerInterface*>(this));
    TEntity entity = fEntity;
    GetRegistry().DestroyEntity(entity);
    StopCurrentAnimation();
    if (gHooks.clearCurrentCommandObject) gHooks.clearCurrentCommandObject();
    // The list is swapped into a local one, so that a stop event during RemoveOwner, which erases
    // from the member, cannot disturb this loop.
    std::vector<TGAnimation*> further;
    further.swap(fFurtherAnimations);
    for (TGAnimation* animation : further) {
        // Ownership is given up only if the lookup by active object still yields this very
        // animation.
        if (FindAnimationByActiveObject(animation->GetActiveObject()) != animation) continue;
        animation->RemoveOwner(entity);
    }
}

void TObject::ApplyTransforms() {
    ApplyEntityTransforms(fData, fEntity, NameId::ObjectRotation, NameId::ObjectRotationCenter, NameId::ObjectScaleX,
                          NameId::ObjectScaleY, NameId::ObjectOffset, NameId::ObjectMatrixId, NameId::ObjectShaderSet,
                          fShader.get());
}

// Takes ownership. The old shader's component is removed before the old shader is freed. The new
// one is not put on the entity here; ApplyTransforms passes it on.
void TObject::SetShader(std::unique_ptr<TShader> shader) {
    if (fShader) GetRegistry().Remove<TShader*>(fEntity);
    fShader = std::move(shader);
}

TMovie* OpenSceneMovie(const TObjectMovie& settings) {
    // An installed hook replaces the whole opening, so blend and loop are then up to the hook.
    if (gHooks.openMovie) return gHooks.openMovie(settings);
    TGameControl* control = GetGameControl();
    // Without a game control the result is null, which StartMovie takes as no movie.
    TMovie* movie = control ? control->OpenOwnedMovie(settings.file, settings.link, true) : nullptr;
    if (movie) {
        movie->SetBlend(settings.blend ? 1 : 0);
        movie->SetLoop(settings.loop);
    }
    return movie;
}

void TObject::StartMovie() {
    if (fMovie.file.empty()) return;
    TMovie* movie = OpenSceneMovie(fMovie);
    if (!movie) return;
    TEntityRegistry& registry = GetRegistry();
    // Offset and scale are copied when the movie starts, so later changes to fMovie do not reach a
    // running one.
    registry.Emplace<RMovie>(
        fEntity, RMovie{movie, static_cast<float>(fMovie.offset.x), static_cast<float>(fMovie.offset.y), fMovie.scale});
    registry.AddTag<ERenderable>(fEntity);
}

TQulObjRef TObject::SpritesObject() const { return fData.GetLink(NameId::ObjectSprite); }

void TObject::LoadPicture() {
    TSprite sprite = SpritesObject().GetSprite(NameId::SpriteSprite);
    // An existing picture is refilled in place, because the RSprite component holds its address.
    if (!fPicture)
        fPicture = std::make_unique<TPictureIO>(sprite, true);
    else
        fPicture->CopyFrom(sprite);
}

// The walk position is the object's position plus its offset: (100, 200) with offset (5, -10)
// gives (105, 190). It has to be renewed when either field changes; light-map tinting reads it.
void TObject::UpdateWalkPosition() {
    const TPoint& position = fData.GetPoint(NameId::ObjectPosition);
    const TPoint& offset = fData.GetPoint(NameId::ObjectOffset);
    GetRegistry().Emplace<EWalkPosition>(fEntity, EWalkPosition{position.x + offset.x, position.y + offset.y});
}

void TObject::UpdateScrollFactor() {
    int32_t x = fData.GetInt(NameId::ObjectScrollFactorX);
    int32_t y = fData.GetInt(NameId::ObjectScrollFactorY);
    // Both factors at 100 percent are expressed by having no component; 50 and 100 are stored as
    // 0.5 and 1.0.
    if (x == 100 && y == 100)
        GetRegistry().Remove<RScrollFactor>(fEntity);
    else
        GetRegistry().Emplace<RScrollFactor>(fEntity, RScrollFactor{x / 100.0f, y / 100.0f});
}

bool TObject::IsActive() const { return GetRegistry().Has<EActive>(fEntity); }

void TObject::SetLightmapAffected(bool on) {
    if (on)
        GetRegistry().AddTag<RLightmapAffected>(fEntity);
    else
        GetRegistry().Remove<RLightmapAffected>(fEntity);
}

void TObject::StopCurrentAnimation() {
    if (!fCurrentAnimation) return;
    TGAnimation* animation = fCurrentAnimation;
    // The member is cleared before RemoveOwner, so a stop event raised by that call no longer
    // finds this animation as the current one.
    fCurrentAnimation = nullptr;
    if (FindAnimationByActiveObject(animation->GetActiveObject()) == animation) animation->RemoveOwner(fEntity);
}

void TObject::SetActive(bool on) {
    // A repeated state does nothing, so a reevaluation with the same result neither restarts the
    // movie nor the animation.
    if (on == fActive) return;
    fActive = on;
    TEntityRegistry& registry = GetRegistry();
    if (on) {
        // The movie is opened first because the test below counts an RMovie as something to draw.
        StartMovie();
        if (!fPicture->IsPathEmpty() || registry.Has<RText>(fEntity) || registry.Has<RMovie>(fEntity) ||
            registry.Has<RParticles>(fEntity))
            registry.AddTag<ERenderable>(fEntity);
        registry.AddTag<EActive>(fEntity);
        // An animation left from before is released and its component removed, so that the wanted
        // one starts on a clean slot.
        StopCurrentAnimation();
        registry.Remove<RAnimation>(fEntity);
        fCurrentAnimation = ShowWantedObjectAnimation(fData, fEntity);
        return;
    }
    registry.Remove<RMovie>(fEntity);
    registry.Remove<ERenderable>(fEntity);
    registry.Remove<EActive>(fEntity);
    registry.Remove<RAnimation>(fEntity);
    StopCurrentAnimation();
    // The texture is given up while the object is hidden; the picture object itself stays, as
    // RSprite still points to it.
    fPicture->ReleaseTexture();
}

// Shows the animation linked as ObjectAnimation, but only if it is also in the object's
// ObjectAnimations list. Null means that none is wanted, that it is not in the list, or that it
// could not be shown; in the last case the entity keeps its ERenderable tag.
TGAnimation* ShowWantedObjectAnimation(const TQulObjRef& data, TEntity entity) {
    const TQulObjRef wanted = data.GetLink(NameId::ObjectAnimation);
    if (wanted.IsEmpty()) return nullptr;
    TEntityRegistry& registry = GetRegistry();
    TObjectList animations;
    data.GetLinkList(NameId::ObjectAnimations, 0, animations);
    for (const TQulObjRef& definition : animations) {
        if (!definition.Equals(wanted)) continue;
        registry.AddTag<ERenderable>(entity);
        TGAnimation* shown = ShowAnimation(definition, entity, false, 100.0f);
        if (shown)
            registry.Emplace<RAnimation>(entity, RAnimation{shown});
        else
            registry.Remove<RAnimation>(entity);
        return shown;
    }
    return nullptr;
}

// Sorts a started animation into one of two places. If its definition is the main one, it becomes
// the current animation and a different one before it is stopped; otherwise it joins the further
// list, once only. The RAnimations component stores the address of that list, so the caller must
// keep the list alive and in place as long as the component exists.
void TakeStartedAnimation(TEntity entity, TGAnimation* animation, const TQulObjRef& mainDefinition,
                          TGAnimation*& current, std::vector<TGAnimation*>& further,
                          const std::function<void()>& stopCurrent) {
    if (!animation) return;
    TEntityRegistry& registry = GetRegistry();
    if (animation->GetDataObject().Equals(mainDefinition)) {
        // Stopping comes before the assignment, because stopCurrent works on the current pointer
        // and would otherwise stop the new animation.
        if (current && current != animation) stopCurrent();
        current = animation;
        registry.Emplace<RAnimation>(entity, RAnimation{animation});
    } else {
        if (std::find(further.begin(), further.end(), animation) == further.end()) further.push_back(animation);
        registry.Emplace<RAnimations>(entity, RAnimations{&further});
    }
    registry.AddTag<ERenderable>(entity);
}

void TObject::OnAnimationStarted(TGAnimation* animation) {
    TakeStartedAnimation(fEntity, animation, fData.GetLink(NameId::ObjectAnimation), fCurrentAnimation,
                         fFurtherAnimations, [this] { StopCurrentAnimation(); });
}

void TObject::OnAnimationStopped(TGAnimation* animation) {
    TEntityRegistry& registry = GetRegistry();
    // A stopped snoop animation only takes its own component away; the current and further
    // animations stay as they are.
    if (RSnoop* snoop = registry.Get<RSnoop>(fEntity); snoop && snoop->animation == animation) {
        registry.Remove<RSnoop>(fEntity);
        return;
    }
    if (animation == fCurrentAnimation) {
        fCurrentAnimation = nullptr;
        registry.Remove<RAnimation>(fEntity);
    }
    auto it = std::find(fFurtherAnimations.begin(), fFurtherAnimations.end(), animation);
    if (it == fFurtherAnimations.end()) return;
    fFurtherAnimations.erase(it);
    // The component goes with the last entry; while others remain, it keeps pointing to the
    // shortened list.
    if (fFurtherAnimations.empty()) registry.Remove<RAnimations>(fEntity);
}

void TObject::Draw(TSceneCanvas& canvas, const TMatrix3& transform, float alpha, uint32_t colour,
                   TShader* shader) const {
    if (!IsActive()) return;
    DrawEntityAnimations(canvas, fEntity, transform, alpha, colour, fData.GetInt(NameId::ObjectDirection), shader);
}

void TObject::ReevaluateActivity() { SetActive(ObjectIsActive(fData, kObjectActivityFields)); }

// Takes ownership and ignores null. New behaviours go to the end, so they are called after those
// attached earlier.
void TObject::AddBehaviour(std::unique_ptr<TScriptBehaviour> behaviour) {
    if (behaviour) fBehaviours.push_back(std::move(behaviour));
}

void TObject::RemoveBehaviours(const std::function<bool(const TScriptBehaviour&)>& picked) {
    RemoveScriptBehaviours(fBehaviours, picked, true);
}

void TObject::HandleDataEvent(int32_t fieldId, TQuillmoranObject* previous) {
    switch (fieldId) {
    case NameId::ObjectCondition: RegisterConditionHandlers(fData, this, kObjectActivityFields, fWatched); break;
    case NameId::ObjectSprite:
        // The handler leaves the sprite object linked before; the shared code below then adds it
        // to the new one and loads that picture.
        if (previous) TQulObjRef(previous).RemoveChangeHandler(static_cast<TEventHandlerInterface*>(this));
        [[fallthrough]];
    case NameId::SpriteSprite: {
        TQulObjRef sprites = SpritesObject();
        if (!sprites.IsEmpty()) sprites.AddChangeHandler(static_cast<TEventHandlerInterface*>(this));
        LoadPicture();
        // An object that became active without a picture may lack the tag, so it is added when a
        // picture arrives. An inactive object gets it in SetActive.
        if (IsActive() && !fPicture->IsPathEmpty()) GetRegistry().AddTag<ERenderable>(fEntity);
        break;
    }
    case NameId::ConditionValue:
    case NameId::ValueInt:
    case NameId::ObjectValueOperator:
    case NameId::ObjectValueInt:
        ReevaluateActivity();
        // The mouse is refreshed after the activity, so that it meets the object's new state.
        if (gHooks.refreshMousePosition) gHooks.refreshMousePosition();
        break;
    case NameId::ObjectPosition: UpdateWalkPosition(); break;
    case NameId::ObjectScrollFactorX:
    case NameId::ObjectScrollFactorY: UpdateScrollFactor(); break;
    case NameId::ObjectVisibility: {
        int32_t visibility = fData.GetInt(NameId::ObjectVisibility);
        // The target visibility is brought in line, or a later fade would start towards an old
        // target. The write can itself cause an ObjectDestVisibility event with the stored time;
        // the call with time 0 comes after it and so decides.
        fData.SetInt(NameId::ObjectDestVisibility, visibility, kSetNotifyIfChanged);
        FadeEntityAlpha(fEntity, visibility, 0);
        break;
    }
    case NameId::ObjectDestVisibility:
        FadeEntityAlpha(fEntity, fData.GetInt(NameId::ObjectDestVisibility),
                        fData.GetInt(NameId::ObjectTimeToDestVisibility));
        break;
    case NameId::ObjectOffset:
    case NameId::ObjectRotation:
    case NameId::ObjectRotationCenter:
    case NameId::ObjectShaderSet:
    case NameId::ObjectMatrixId:
    case NameId::ObjectScaleX:
    case NameId::ObjectScaleY:
        ApplyTransforms();
        // The offset is part of the walk position, so it is renewed along with the transform.
        UpdateWalkPosition();
        // A new scale changes the size of the collision shapes, so they are rebuilt; offset and
        // rotation only move the body.
        if (fieldId == NameId::ObjectScaleX || fieldId == NameId::ObjectScaleY)
            RebuildObjectFixtures(*this);
        else if (fieldId == NameId::ObjectOffset || fieldId == NameId::ObjectRotation)
            MoveObjectBody(*this);
        break;
    case NameId::ObjectScale: {
        // The common scale is written to both axes and nothing else is done here: an axis whose
        // value really changes sends its own event, and the case above does the work. Going from 1
        // to 2 with X already at 2 therefore only brings an event for Y.
        float scale = fData.GetFloat(NameId::ObjectScale);
        fData.SetFloat(NameId::ObjectScaleX, scale, kSetNotifyIfChanged);
        fData.SetFloat(NameId::ObjectScaleY, scale, kSetNotifyIfChanged);
        break;
    }
    case NameId::ObjectValue: {
        // The handler moves from the old value object to the new one, so that only the linked one
        // reports its changes.
        if (previous) TQulObjRef(previous).RemoveChangeHandler(static_cast<TEventHandlerInterface*>(this));
        TQulObjRef value = fData.GetLink(NameId::ObjectValue);
        if (!value.IsEmpty()) value.AddChangeHandler(static_cast<TEventHandlerInterface*>(this));
        break;
    }
    case NameId::ObjectLightmapAffected: SetLightmapAffected(fData.GetBool(NameId::ObjectLightmapAffected)); break;
    default: break;
    }
}

// Passes a mouse event to the behaviours of the object on the entity. Entities without a TObject,
// such as kNoEntity or a character, are meant to fall out at the first test. Code and mouse point
// are handed on unchanged.
void NotifyObjectMouseEvent(int32_t code, TEntity entity, TPoint mouse) {
    TObject** object = GetRegistry().Get<TObject*>(entity);
    if (!object || !*object) return;
    for (auto& behaviour : (*object)->GetBehaviours()) {
        TScriptBehaviour* b = behaviour.get();
        CallUnderScriptTrap([b, code, mouse] { b->MouseEvent(code, mouse); });
    }
}

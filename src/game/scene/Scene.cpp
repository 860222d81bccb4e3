/*
 * Builds and runs a game scene around one registry entity that objects, characters on the scene
 * and particles have as their parent. Enter drives the set-up: Prepare fills background, light
 * map, scroll data and cursor, BuildContents creates the children, and the scene's enter actions
 * run after both. While the scene is shown, THScene turns changes of its data object into small
 * updates of the same state. Mouse lookups go through the entities' inverse transforms, and light
 * queries sample the current light map, blended with the previous one during a fade. The light
 * map's pixel blocks, clock and callback are shared by all scenes in the process.
 */
#include "game/scene/Scene.h"
#include "game/scene/SavegameSlots.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <rapidjson/document.h>

#include "base/Log.h"
#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/Sprite.h"
#include "audio/manager/SoundBase.h"
#include "game/actions/CurrentObject.h"
#include "game/actions/RunningActions.h"
#include "game/control/GameControl.h"
#include "game/control/SceneControl.h"
#include "game/control/CursorControl.h"
#include "game/scene/Animation.h"
#include "game/scene/Character.h"
#include "game/scene/Components.h"
#include "game/scene/EntityTransforms.h"
#include "game/scene/ObjectComponents.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/SceneObject.h"
#include "game/services/RuntimeServices.h"
#include "game/scene/ParticleComponents.h"
#include "game/services/ScriptBehaviour.h"
#include "render/MemoryBlock.h"
#include "render/pictures/Picture.h"

namespace {

// The pixels of the shown light map and of the one fading out live in these
// two blocks; a fade swaps them so the old map keeps its pixels.
TMemoryBlock gLightMapBlocks[2];
// Index of the block that holds the pixels of the current map. LoadLightMap flips it with 1 -
// index (0, 1, 0, ...) when it starts a fade, so the block of the outgoing map is left alone.
int gLightMapBlock = 0;
// The fade's last tick, process-wide; -1 while no fade runs.
int64_t gLightMapLastTick = -1;
// Replaceable time source for fades; while it is empty, LightMapNow falls back to RuntimeNow.
std::function<uint32_t()> gLightMapClock;
// Name and callback work as a pair: GetLightColourAt calls out just when the name is not empty and
// a callback is set, so clearing either one switches the adjustment off.
std::string gLightMapCallbackName;
TLightMapCallback gLightMapCallback;

// Packs both ids into one map key, the table id in the upper half: table 3, id 5 gives
// 0x0000000300000005. The casts through uint32_t matter for negative ids, whose sign bits would
// otherwise spread over the table half and make different tables collide.
uint64_t KeyOf(const TQulObjRef& object) {
    const TLinkKey key = object.GetObjectKey();
    return uint64_t(uint32_t(key.tableId)) << 32 | uint32_t(key.id);
}

uint32_t LightMapNow() { return gLightMapClock ? gLightMapClock() : RuntimeNow(); }

// GetPixel answers red in the lowest byte; drawing wants 0x00RRGGBB.
uint32_t ToDrawColour(uint32_t rgbLow) { return (rgbLow & 0xFF) << 16 | (rgbLow & 0xFF00) | (rgbLow >> 16 & 0xFF); }

// Blends each of the three colour bytes on its own; t = 0 gives from and t = 1 gives to. The
// fraction is cut off, so a byte halfway between 0 and 255 becomes 127. The clamp keeps a t
// outside 0 to 1 from spilling into the neighbouring byte. The top byte stays 0.
uint32_t LerpColour(uint32_t from, uint32_t to, float t) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float a = float(from >> shift & 0xFF), b = float(to >> shift & 0xFF);
        out |= uint32_t(std::clamp(int32_t(a + (b - a) * t), 0, 255)) << shift;
    }
    return out;
}

// The scales are map pixels per scene pixel: with scaleX 0.5, scene x 300 reads map column 150.
// Points outside the map take the colour of its nearest edge, and the inner max keeps the clamp's
// bounds in order when the map has no size.
uint32_t SampleLightMap(const TPictureIO& map, float scaleX, float scaleY, TPoint point, float brightness) {
    const int32_t w = int32_t(map.GetWidth()), h = int32_t(map.GetHeight());
    const TPoint at(std::clamp(int32_t(float(point.x) * scaleX), 0, std::max(0, w - 1)),
                    std::clamp(int32_t(float(point.y) * scaleY), 0, std::max(0, h - 1)));
    return ToDrawColour(map.GetPixel(at, brightness));
}

// An installed hook replaces the action runner completely; the runner is not asked as well.
// Without a hook and without a runner the action is dropped silently.
void RunSceneAction(const TQulObjRef& action) {
    if (SceneRuntimeHooks().runAction) {
        SceneRuntimeHooks().runAction(action);
        return;
    }
    TActionRunner* runner = GetActionRunner();
    if (!runner) return;
    if (TGAction* running = runner->StartAction(action)) runner->ActionHook(*running, 0, false, nullptr);
}

// Runs the matching actions one after the other in the order of the scene's link list, from a list
// that was fetched before the first of them starts.
void RunActionsOfType(const TQulObjRef& scene, int32_t executionType) {
    TObjectList actions;
    scene.GetLinkList(NameId::SceneActions, 1, actions);
    for (const TQulObjRef& action : actions)
        if (action.GetInt(NameId::ActionExecutionType) == executionType) RunSceneAction(action);
}

TSceneControl* SceneControlOf() {
    TGameControl* control = GetGameControl();
    return control ? control->GetSceneControl() : nullptr;
}

// Behaviour calls run under the script trap: a failing one ends only itself.
void ForSceneBehaviours(EComponent* self, const std::function<void(TScriptBehaviour&)>& call) {
    // The cast holds because these callbacks are registered for the kind of TGScene, and the
    // constructor sets the scene itself as that kind's object.
    auto* scene = static_cast<TGScene*>(self);
    for (const auto& behaviour : scene->GetBehaviours()) {
        TScriptBehaviour* b = behaviour.get();
        CallUnderScriptTrap([&] { call(*b); });
    }
}

}  // namespace

TSceneRuntimeHooks& SceneRuntimeHooks() {
    static TSceneRuntimeHooks hooks;
    return hooks;
}

// Ticks of the old and the new clock cannot be compared, so the last tick is forgotten; a running
// fade then adds nothing on its next step and measures from there.
void SetLightMapClock(std::function<uint32_t()> clock) {
    gLightMapClock = std::move(clock);
    gLightMapLastTick = -1;
}
void SetLightMapCallbackName(const std::string& name) { gLightMapCallbackName = name; }
void SetLightMapCallback(TLightMapCallback callback) { gLightMapCallback = std::move(callback); }

// Decides what the mouse can pick. Without an active command just objects count. Otherwise the
// command's ButtonUse decides: 0 allows objects and characters, 1 characters, 2 objects; with
// another value the caller's kinds stay as they were passed in. Where characters count, the active
// one is excluded unless the command may be used on the current character.
void GetCommandTargetKinds(TCommandTargetKinds& kinds) {
    TGameControl* control = GetGameControl();
    TQuillmoranGame* game = control ? control->GetGame() : nullptr;
    const TQulObjRef command = game ? game->GetGameObject().GetLink(NameId::GameActiveCommand) : TQulObjRef();
    if (command.IsEmpty()) {
        kinds.objects = true;
        kinds.characters = false;
        return;
    }
    const int32_t use = command.GetInt(NameId::ButtonUse);
    if (use < 0 || use > 2) return;
    kinds.objects = use == 0 || use == 2;
    kinds.characters = use == 0 || use == 1;
    if (use != 2 && !command.GetBool(NameId::ButtonUseOnCurrentCharacter)) {
        TGCharacter* active = control->GetActiveCharacter();
        if (active) kinds.excluded = active->GetEntity();
    }
}

// ---------------------------------------------------------------- construction

TGScene::TGScene() : fBackground(std::make_unique<TPictureIO>()) {
    // The components set here are relied on later: Prepare dereferences RSceneScroll without a
    // test, and RSprite keeps the raw address of the background picture. The picture object must
    // therefore live as long as the entity and be refilled in place, not replaced by a new one.
    TEntityRegistry& registry = GetRegistry();
    fEntity = registry.CreateEntity();
    const int kind = KindId<TGScene>();
    registry.SetKindObject(fEntity, kind, this);
    registry.AddTag<ERenderable>(fEntity);
    registry.Emplace<RSprite>(fEntity, RSprite{fBackground.get()});
    registry.Emplace<RTransform>(fEntity);
    registry.Emplace<RSceneScroll>(fEntity);
    registry.Emplace<RColor>(fEntity, RColor{1, 1, 1, 1});
    registry.Emplace<RBrightness>(fEntity, RBrightness{1.0f});
    registry.AddTag<EActive>(fEntity);
    registry.Emplace<TGScene*>(fEntity, this);
    // The callbacks belong to the kind, not to this one entity, so they must not capture this; the
    // scene to work on arrives as self.
    registry.SetKindCallback<UpdateEvent>(kind, [](EComponent* self, const UpdateEvent& e) {
        const float step = e.step;
        ForSceneBehaviours(self, [step](TScriptBehaviour& b) { b.Update(step); });
    });
    registry.SetKindCallback<FixedUpdateEvent>(kind, [](EComponent* self, const FixedUpdateEvent&) {
        ForSceneBehaviours(self, [](TScriptBehaviour& b) { b.FixedUpdate(); });
    });
    Register(kind);
}

TGScene::~TGScene() {
    // Behaviours get OnDestroy first, while the scene entity, its objects and its light maps still
    // exist, and are freed before those are torn down.
    for (auto& behaviour : fBehaviours) {
        TScriptBehaviour* b = behaviour.get();
        CallUnderScriptTrap([b] { b->OnDestroy(); });
    }
    fBehaviours.clear();
    DestroyParticleEntity();
    GetRegistry().DestroyEntity(fEntity);
    fLightMap.reset();
    fPreviousLightMap.reset();
    ClearContents();
}

bool TGScene::IsMenu() const { return fScene.GetBool(NameId::SceneIsMenu); }

void TGScene::AddBehaviour(std::unique_ptr<TScriptBehaviour> behaviour) {
    if (behaviour) fBehaviours.push_back(std::move(behaviour));
}

void TGScene::RemoveBehaviours(const std::function<bool(const TScriptBehaviour&)>& picked) {
    RemoveScriptBehaviours(fBehaviours, picked, false);
}

void TGScene::DrawSavegameThumbnails(TSceneCanvas& canvas, const TMatrix3& transform) {
    if (fSavegameSlots) fSavegameSlots->DrawSavegameThumbnails(canvas, transform);
}

void TGScene::DrawSavegameTexts(const TMatrix3& transform) {
    if (fSavegameSlots) fSavegameSlots->DrawSavegameTexts(transform);
}

// Created on first request, which BuildContents makes for menu scenes. The drawing methods test
// the pointer instead of calling this, so drawing a scene without slots does not create any.
TSavegameSlots& TGScene::GetSavegameSlots() {
    if (!fSavegameSlots) fSavegameSlots = std::make_unique<TSavegameSlots>();
    return *fSavegameSlots;
}

namespace {

// Gives the snoop code a list of raw pointers in the order of fObjects. The scene keeps ownership,
// so the pointers are valid just until the next change of fObjects.
std::vector<TObject*> ObjectPointers(const std::vector<std::unique_ptr<TObject>>& objects) {
    std::vector<TObject*> pointers;
    pointers.reserve(objects.size());
    for (const auto& object : objects) pointers.push_back(object.get());
    return pointers;
}

}  // namespace

void TGScene::StartSnoop(bool show, int32_t ms) { fSnoop.Start(ObjectPointers(fObjects), fCharacters, show, ms); }

void TGScene::UpdateSnoop(int32_t ms) { fSnoop.Update(ObjectPointers(fObjects), ms); }

float TGScene::GetBrightness() const {
    const RBrightness* brightness = GetRegistry().Get<RBrightness>(fEntity);
    return brightness ? brightness->brightness : 1.0f;
}

// The data object holds a raw pointer to this handler, so it has to be taken out before the object
// goes. This destructor runs ahead of the one of TGScene, so no data change reaches a scene that
// is already half torn down.
THScene::~THScene() { UnregisterSceneHandler(*this); }

// Dropping the earlier registration first keeps a scene registered with at most one data object,
// also when this is called twice. Empty data returns before that step and leaves an existing
// registration in place.
void RegisterSceneHandler(THScene& scene, const TQulObjRef& data) {
    if (data.IsEmpty()) return;
    UnregisterSceneHandler(scene);
    TQulObjRef target = data;
    target.AddChangeHandler(static_cast<TEventHandlerInterface*>(&scene));
    scene.fHandlerObject = data;
    scene.fRegistered = true;
}

void UnregisterSceneHandler(THScene& scene) {
    if (!scene.fRegistered) return;
    if (!scene.fHandlerObject.IsEmpty())
        scene.fHandlerObject.RemoveChangeHandler(static_cast<TEventHandlerInterface*>(&scene));
    scene.fHandlerObject = TQulObjRef();
    scene.fRegistered = false;
}

void THScene::OnDataChanged(int32_t fieldId, TQuillmoranObject*) { HandleDataEvent(fieldId); }

namespace {

TSoundInterface* GameSound() {
    TGameControl* control = GetGameControl();
    return control ? control->GetSound() : nullptr;
}

}  // namespace

// Needs a sound object that really is a TSoundBase; with another implementation, with no game
// control or with an empty scene nothing is played.
void THScene::PlayBackgroundMusic() {
    auto* manager = dynamic_cast<TSoundBase*>(GameSound());
    if (!manager || fScene.IsEmpty()) return;
    manager->PlaySound(fScene.GetPath(NameId::SceneBackgroundMusic), TQulObjRef(),
                       fScene.GetInt(NameId::SceneMusicVolume), fScene.GetInt(NameId::SceneMusicBalance), true,
                       kSoundKindMusic, 3000, 0);
}

void THScene::ApplyMusicLevels() {
    auto* manager = dynamic_cast<TSoundBase*>(GameSound());
    if (!manager || fScene.IsEmpty()) return;
    // Music loops and keeps its place in the file.
    manager->SetSoundPropertiesByName(fScene.GetPath(NameId::SceneBackgroundMusic),
                                      fScene.GetInt(NameId::SceneMusicVolume), fScene.GetInt(NameId::SceneMusicBalance),
                                      true, 0);
}

void THScene::LoadAudioBuses() {
    TSoundInterface* sound = GameSound();
    if (!sound || fScene.IsEmpty()) return;
    TObjectList buses;
    fScene.GetLinkList(NameId::SceneAudioBusses, 1, buses);
    sound->LoadBusDefinitions(buses);
}

// Translates one changed field into the smallest update that brings the running scene in line with
// its data. Fields without a case need no action here and are ignored.
void THScene::HandleDataEvent(int32_t fieldId) {
    TEntityRegistry& registry = GetRegistry();
    switch (fieldId) {
    case NameId::SceneBackgroundMusic: PlayBackgroundMusic(); break;
    case NameId::SceneMusicVolume:
    case NameId::SceneMusicBalance: ApplyMusicLevels(); break;
    case NameId::SceneAudioBusses: LoadAudioBuses(); break;
    case NameId::SceneObjects: SyncObjects(); break;
    case NameId::SceneScrollOnEdges:
        if (RSceneScroll* scroll = registry.Get<RSceneScroll>(fEntity))
            scroll->scrollOnEdges = fScene.GetBool(NameId::SceneScrollOnEdges) ? 1 : 0;
        break;
    case NameId::SceneLightMap: LoadLightMap(); break;
    case NameId::SceneScrollableArea:
        if (RSceneScroll* scroll = registry.Get<RSceneScroll>(fEntity)) {
            const TRect& area = fScene.GetRect(NameId::SceneScrollableArea);
            scroll->areaX = area.x;
            scroll->areaY = area.y;
            scroll->areaWidth = area.width;
            scroll->areaHeight = area.height;
        }
        break;
    case NameId::SceneBrightness: {
        int32_t value = fScene.GetInt(NameId::SceneBrightness);
        // An out-of-range value is corrected in the data object too, so data and entity agree: 130
        // is stored as 100 and gives a brightness of 1.0, and -5 is stored as 0.
        if (value < 0 || value > 100) {
            value = std::clamp(value, 0, 100);
            fScene.SetInt(NameId::SceneBrightness, value, kSetSilentIfChanged);
        }
        registry.Emplace<RBrightness>(fEntity, RBrightness{float(value) / 100.0f});
        break;
    }
    case NameId::SceneCurrentWaySystem: {
        const TQulObjRef waySystem = fScene.GetLink(NameId::SceneCurrentWaySystem);
        // The way system's parent is the scene it belongs to, and the characters in that scene
        // receive it. An empty link has no parent, so the characters of this scene are given the
        // empty way system.
        const TQulObjRef owner = waySystem.IsEmpty() ? fScene : waySystem.GetParent();
        if (TGameControl* control = GetGameControl())
            for (const auto& character : control->GetCharacters())
                if (character->GetLink(NameId::CharacterScene).Equals(owner)) character->SetWaySystem(waySystem, true);
        break;
    }
    default: break;
    }
}

// ---------------------------------------------------------------- objects

TEntity TGScene::FindObjectEntity(const TQulObjRef& object) const {
    if (object.IsEmpty()) return kNoEntity;
    const auto found = fObjectEntities.find(KeyOf(object));
    return found == fObjectEntities.end() ? kNoEntity : found->second;
}

// Creates the object under the scene entity and lifts its order above
// lastOrder unless its own (its ObjectCenter) is higher already, so that an
// object earlier in the list, created later, is drawn above.
TEntity TGScene::CreateObjectEntity(const TQulObjRef& data, float& lastOrder) {
    TEntityRegistry& registry = GetRegistry();
    // The current parent is registry-wide state that applies to entities while they are created.
    // It is set for the constructor of TObject and reset right after, or entities made later
    // elsewhere would become children of this scene too.
    registry.SetCurrentParent(fEntity);
    auto object = std::make_unique<TObject>(data);
    registry.SetCurrentParent(kNoEntity);
    const TEntity entity = object->GetEntity();
    fObjectEntities[KeyOf(data)] = entity;
    fObjects.push_back(std::move(object));
    if (EParent* parent = registry.Get<EParent>(entity)) {
        // An order of -1 means that none was set. The next larger float is the smallest possible
        // step, so raised objects stay as close as possible to their neighbours. With orders 240
        // and then 100 the first keeps 240 and the second is lifted to the float just above 240,
        // since 100 would put it below.
        if (parent->order == -1.0f || lastOrder >= parent->order) parent->order = std::nextafter(lastOrder, 10000.0f);
        lastOrder = parent->order;
    }
    return entity;
}

// Brings the object entities in line with the changed list without rebuilding the scene: objects
// that remain listed keep their entity and order, dropped ones are deleted and new ones created. A
// new object is placed above the one created last, unless its own order is higher already.
void TGScene::SyncObjects() {
    TObjectList wanted;
    fScene.GetLinkList(NameId::SceneObjects, 1, wanted);
    auto listed = [&](const TQulObjRef& data) {
        return std::any_of(wanted.begin(), wanted.end(), [&](const TQulObjRef& w) { return w.Equals(data); });
    };
    // Erase first, delete after: a destructor may look at the list.
    std::vector<std::unique_ptr<TObject>> gone;
    for (auto it = fObjects.begin(); it != fObjects.end();) {
        if (!listed((*it)->GetDataObject())) {
            gone.push_back(std::move(*it));
            it = fObjects.erase(it);
        } else {
            ++it;
        }
    }
    gone.clear();
    // Runs from the end of the list like BuildContents, so among several new objects the one
    // listed first is created last. The test before the decrement lets the unsigned index stop at
    // 0 and copes with an empty list.
    for (size_t i = wanted.size(); i-- > 0;) {
        const TQulObjRef& data = wanted[i];
        const bool exists = std::any_of(fObjects.begin(), fObjects.end(),
                                        [&](const auto& o) { return o->GetDataObject().Equals(data); });
        if (exists) continue;
        float last = 0.0f;
        if (!fObjects.empty())
            if (const EParent* parent = GetRegistry().Get<EParent>(fObjects.back()->GetEntity())) last = parent->order;
        CreateObjectEntity(data, last);
    }
}

// ---------------------------------------------------------------- entering

void TGScene::Enter() {
    fSnoop.Reset();
    Prepare();
    BuildContents();
    if (SceneRuntimeHooks().attachObjectTexts) SceneRuntimeHooks().attachObjectTexts();
    UpdateAnimations(0);
    RunActionsOfType(fScene, kActionOnSceneEnter);
}

void TGScene::Prepare() {
    TGameControl* control = GetGameControl();
    TSceneControl* sceneControl = SceneControlOf();
    TEntityRegistry& registry = GetRegistry();

    // Copied into the existing picture because the entity's RSprite points to it. The size has to
    // be read at this point: LoadLightMap computes its scales from it, and the scroll data below
    // takes the scene size from it.
    fBackground->CopyFrom(fScene.GetSprite(NameId::SceneSprite));
    fBackground->ReadSize();
    LoadLightMap();
    registry.Emplace<RBrightness>(
        fEntity, RBrightness{float(std::clamp(fScene.GetInt(NameId::SceneBrightness), 0, 100)) / 100.0f});

    // Emplacing a copy of the present component keeps the fields that are not set below and yields
    // a reference to fill in. The scroll data must be complete before PrepareScene receives it.
    RSceneScroll& scroll = registry.Emplace<RSceneScroll>(fEntity, *registry.Get<RSceneScroll>(fEntity));
    if (control) control->GetGameResolution(scroll.viewWidth, scroll.viewHeight);
    const TRect& area = fScene.GetRect(NameId::SceneScrollableArea);
    scroll.areaX = area.x;
    scroll.areaY = area.y;
    scroll.areaWidth = area.width;
    scroll.areaHeight = area.height;
    scroll.sceneWidth = int32_t(fBackground->GetWidth());
    scroll.sceneHeight = int32_t(fBackground->GetHeight());
    ApplyScrollAreaDefaults(scroll);
    scroll.scrollOnEdges = fScene.GetBool(NameId::SceneScrollOnEdges) ? 1 : 0;

    if (sceneControl) sceneControl->PrepareScene(*this, scroll);

    if (control && control->GetCursorControl()) {
        TCursorControl& cursor = *control->GetCursorControl();
        // A menu sets its own cursor. In other scenes the cursor of the active command is restored
        // if it has one; otherwise the present cursor stays.
        if (IsMenu()) {
            cursor.SetCursor(0, fScene.GetLink(NameId::SceneCursor));
        } else if (TQuillmoranGame* game = control->GetGame()) {
            const TQulObjRef command = game->GetGameObject().GetLink(NameId::GameActiveCommand);
            if (!command.IsEmpty() && !command.GetLink(NameId::ButtonCursor).IsEmpty())
                cursor.SetCursor(0, command.GetLink(NameId::ButtonCursor));
        }
    }
}

// An area that was never set becomes the whole scene, separately for each axis. With a scene width
// of 1920, x 0 and width 0 give 0 and 1920, and so do x -1 and width 1; x -1 with width 800 keeps
// 800 and starts at 0. The origins are corrected last because the size tests look for the -1.
// sceneWidth and sceneHeight must be filled in before the call.
void ApplyScrollAreaDefaults(RSceneScroll& scroll) {
    if ((scroll.areaX == 0 && scroll.areaWidth == 0) || (scroll.areaX == -1 && scroll.areaWidth <= 1))
        scroll.areaWidth = scroll.sceneWidth;
    if ((scroll.areaY == 0 && scroll.areaHeight == 0) || (scroll.areaY == -1 && scroll.areaHeight <= 1))
        scroll.areaHeight = scroll.sceneHeight;
    if (scroll.areaX == -1) scroll.areaX = 0;
    if (scroll.areaY == -1) scroll.areaY = 0;
}

// Replaces the objects and characters of the scene with new ones made from its data. Objects are
// created from the end of the list, each lifted above the one before, so the first in the list
// ends up on top. Running animations are attached once all objects exist.
void TGScene::BuildContents() {
    TObjectList objects;
    fScene.GetLinkList(NameId::SceneObjects, 1, objects);
    ClearContents();
    float last = -1.0f;
    for (size_t i = objects.size(); i-- > 0;) CreateObjectEntity(objects[i], last);
    for (const auto& object : fObjects) AttachEntityToRunningAnimations(object->GetEntity());
    CreateCharacterEntities();

    TObjectList components;
    fScene.GetLinkList(NameId::SceneComponents, 1, components);
    for (const TQulObjRef& record : components) {
        // Settings are stored with single quotes; a record whose settings
        // do not parse makes nothing.
        std::string settings = ToUTF8(record.GetString(NameId::ComponentData));
        std::replace(settings.begin(), settings.end(), '\'', '"');
        rapidjson::Document json;
        if (json.Parse(settings.c_str()).HasParseError()) continue;
        // Just records of component type 8 are turned into behaviours here; others are passed over
        // even when their settings parse. A record for which no behaviour can be created adds
        // nothing.
        if (record.GetInt(NameId::ComponentType) != 8) continue;
        if (auto behaviour = CreateComponentBehaviour(fScene, record, fEntity))
            fBehaviours.push_back(std::move(behaviour));
    }
    if (IsMenu()) {
        TGameControl* control = GetGameControl();
        GetSavegameSlots().BuildSavegameSlots(fScene, control ? control->GetGame() : nullptr);
    }
    CreateParticleEntity();
}

// Safe to call repeatedly, as the earlier particle entity is removed first. A scene without a
// container, or whose container has null or empty settings, gets no entity at all.
void TGScene::CreateParticleEntity() {
    DestroyParticleEntity();
    const TQulObjRef container = fScene.GetLink(NameId::SceneParticleSystem);
    if (container.IsEmpty() || !container.GetRawString(NameId::ParticleContainerSettings).CStr() ||
        !*container.GetRawString(NameId::ParticleContainerSettings).CStr())
        return;
    TEntityRegistry& registry = GetRegistry();
    registry.SetCurrentParent(fEntity);
    fParticleEntity = registry.CreateEntity();
    registry.SetCurrentParent(kNoEntity);
    // 10000 is also the limit towards which CreateObjectEntity raises orders, so the particles lie
    // above the objects with orders below it.
    if (EParent* parent = registry.Get<EParent>(fParticleEntity)) parent->order = 10000.0f;
    registry.Emplace<RTransform>(fParticleEntity);
    registry.Emplace<RColor>(fParticleEntity, RColor{1, 1, 1, 1});
    registry.AddTag<EActive>(fParticleEntity);
    // A text that yields no system leaves the entity without particles.
    AttachParticleContainer(fParticleEntity, container, false);
}

// Resetting the member to kNoEntity makes a second call harmless; Leave, the destructor and
// CreateParticleEntity can each call this without knowing whether another did.
void TGScene::DestroyParticleEntity() {
    if (fParticleEntity == kNoEntity) return;
    GetRegistry().DestroyEntity(fParticleEntity);
    fParticleEntity = kNoEntity;
}

void TGScene::ClearContents() {
    // The objects are moved into a local list first, so that fObjects is already empty while their
    // destructors run.
    std::vector<std::unique_ptr<TObject>> objects;
    objects.swap(fObjects);
    objects.clear();
    DetachCharacters();
    if (fSavegameSlots) fSavegameSlots->ClearSavegameSlots();
}

void TGScene::DetachCharacters() {
    // The list holds no ownership: only characters the game control still
    // has are touched (it may have made new ones meanwhile).
    TEntityRegistry& registry = GetRegistry();
    TGameControl* control = GetGameControl();
    if (control) {
        for (const auto& owned : control->GetCharacters()) {
            // Pointers in fCharacters may be stale, so they are just compared, not dereferenced.
            // The parent is cleared only where it is still this scene, because a character may
            // meanwhile belong to another one.
            if (std::find(fCharacters.begin(), fCharacters.end(), owned.get()) == fCharacters.end()) continue;
            if (EParent* parent = registry.Get<EParent>(owned->GetEntity()))
                if (parent->parent == fEntity) parent->parent = kNoEntity;
        }
    }
    fCharacters.clear();
}

// Sorts the game's characters into three groups. Those whose scene is this one become visible
// children of the scene entity. Those of the scene being left stay untouched while a transition
// runs, because that scene still needs them. The rest, including characters without a scene, are
// hidden, silenced, stripped of their animations and detached. It can be called again at any time,
// since the list is rebuilt from the start.
void TGScene::CreateCharacterEntities() {
    fCharacters.clear();
    TGameControl* control = GetGameControl();
    if (!control) return;
    TSceneControl* sceneControl = control->GetSceneControl();
    const TGScene* leaving =
        sceneControl && sceneControl->IsTransitionRunning() ? sceneControl->GetLeavingScene() : nullptr;
    TEntityRegistry& registry = GetRegistry();
    for (const auto& owned : control->GetCharacters()) {
        TGCharacter* character = owned.get();
        const TEntity e = character->GetEntity();
        const TQulObjRef scene = character->GetLink(NameId::CharacterScene);
        EParent* parent = registry.Get<EParent>(e);
        if (!fScene.IsEmpty() && scene.Equals(fScene)) {
            registry.AddTag<ERenderable>(e);
            registry.AddTag<ECharacterOnScene>(e);
            if (parent) {
                parent->parent = fEntity;
                parent->depth = 1;
            }
            character->UpdateWalkingSound();
            character->ResetRandomAnimationTimer();
            character->RebuildScaleKeys();
            fCharacters.push_back(character);
        } else if (!(leaving && !scene.IsEmpty() && scene.Equals(leaving->GetDataObject()))) {
            registry.Remove<ERenderable>(e);
            registry.Remove<ECharacterOnScene>(e);
            if (character->IsWalkingSoundPlaying()) character->StopWalkingSound();
            character->ReleaseAnimations();
            if (parent) {
                parent->parent = kNoEntity;
                parent->depth = 1;
            }
        }
    }
}

// Releases the particle entity and the textures but keeps the objects, the character list and the
// light map objects; those go with ClearContents. The leave actions can therefore still work with
// the scene's contents.
void TGScene::Leave() {
    DestroyParticleEntity();
    fBackground->ReleaseSpriteHandle();
    if (fLightMap) fLightMap->ReleaseTexture();
    if (fPreviousLightMap) fPreviousLightMap->ReleaseTexture();
    RunActionsOfType(fScene, kActionOnSceneLeave);
}

void TGScene::PlaceCharacter(const TQulObjRef& characterData, TPoint position, int32_t direction,
                             const TQulObjRef& target) {
    TGameControl* control = GetGameControl();
    TGCharacter* character = control ? control->FindCharacterOrActive(characterData) : nullptr;
    if (!character) return;
    // Both (-1,-1) and (0,0) stand for no position given. The character is then put at the scene's
    // first object, provided both coordinates of that object are above 0; otherwise the position
    // is passed on as it came.
    if ((position.x == -1 && position.y == -1) || (position.x == 0 && position.y == 0)) {
        TObjectList objects;
        fScene.GetLinkList(NameId::SceneObjects, 1, objects);
        if (!objects.empty()) {
            const TPoint first = objects.front().GetPoint(NameId::ObjectPosition);
            if (first.x > 0 && first.y > 0) position = first;
        }
    }
    character->PlaceInScene(target, position, direction);
}

namespace {

// The runtime character of the data object (the active one for an empty or
// unknown object).
TGCharacter* RuntimeCharacterOrActive(const TQulObjRef& character) {
    TGameControl* control = GetGameControl();
    return control ? control->FindCharacterOrActive(character) : nullptr;
}

// Into another scene: placed there, and the shown scene's character
// entries follow when either scene is the shown one.
void PlaceIntoScene(TGScene* scene, TGCharacter& character, const TQulObjRef& target, TPoint position,
                    int32_t direction) {
    // The old scene must be read before the placement, which changes the character's scene. It is
    // needed below: when a character leaves the shown scene, that scene's character list has to be
    // rebuilt as well.
    const TQulObjRef old = character.GetLink(NameId::CharacterScene);
    if (scene)
        scene->PlaceCharacter(character.GetDataObject(), position, direction, target);
    else
        character.PlaceInScene(target, position, direction);
    if (scene && (scene->GetDataObject().Equals(target) || scene->GetDataObject().Equals(old)))
        scene->CreateCharacterEntities();
    TGameControl* control = GetGameControl();
    if (TCurrentObjectInfo* state = control ? control->GetCurrentObjectInfo() : nullptr) state->ClearUsedItem();
}

// Within its scene: the position and, unless -1, the direction, notified so
// that the character follows.
void Reposition(TGCharacter& character, TPoint position, int32_t direction) {
    character.SetPoint(NameId::CharacterPosition, position);
    if (direction != -1) character.SetInt(NameId::CharacterDirection, direction);
}

}  // namespace

void MoveCharacterToScene(TGScene* scene, const TQulObjRef& characterData, const TQulObjRef& target, TPoint position,
                          int32_t direction) {
    if (TGCharacter* character = RuntimeCharacterOrActive(characterData))
        MoveCharacterToScene(scene, *character, target, position, direction);
}

void MoveCharacterToScene(TGScene* scene, TGCharacter& character, const TQulObjRef& target, TPoint position,
                          int32_t direction) {
    // An empty target means that the character stays in its scene, so it is treated like a target
    // equal to the present one and just moved.
    if (target.IsEmpty() || target.Equals(character.GetLink(NameId::CharacterScene)))
        Reposition(character, position, direction);
    else
        PlaceIntoScene(scene, character, target, position, direction);
}

// Sends a character to the position of a scene object; the object's parent is the target scene.
// The object's offset is added just on a change of scene: position (300,200) with offset (10,-5)
// gives (310,195) there, while a move within the scene uses (300,200).
void BeamCharacter(TGScene* scene, const TQulObjRef& characterData, const TQulObjRef& object, int32_t direction) {
    if (object.IsEmpty()) return;
    TGCharacter* character = RuntimeCharacterOrActive(characterData);
    if (!character) return;
    const TQulObjRef target = object.GetParent();
    const TPoint position = object.GetPoint(NameId::ObjectPosition);
    if (target.Equals(character->GetLink(NameId::CharacterScene))) {
        Reposition(*character, position, direction);
        return;
    }
    const TPoint offset = object.GetPoint(NameId::ObjectOffset);
    PlaceIntoScene(scene, *character, target, TPoint(position.x + offset.x, position.y + offset.y), direction);
}

// ---------------------------------------------------------------- mouse

TPoint TGScene::ToScenePoint(TPoint screen) const {
    // The third coordinate of 1 makes the inverse matrix apply its translation too. The casts cut
    // fractions towards zero, and without a transform the screen point is returned unchanged.
    const RTransform* transform = GetRegistry().Get<RTransform>(fEntity);
    if (!transform) return screen;
    TVector3 out;
    transform->inverse.Transform(out, TVector3{float(screen.x), float(screen.y), 1.0f});
    return TPoint(int32_t(out.x), int32_t(out.y));
}

// Finds the topmost pickable direct child of the scene under the mouse, or kNoEntity. Objects are
// tested against their interaction area, characters against the visible pixels of their animation.
// Since a candidate must have a strictly higher order to replace the best one, the first found
// wins among equal orders.
TEntity TGScene::FindEntityAt(TPoint screen) const {
    TCommandTargetKinds kinds;
    GetCommandTargetKinds(kinds);
    TEntity best = kNoEntity;
    float bestOrder = -10000.0f;
    TEntityRegistry& registry = GetRegistry();
    TComponentPool<EParent>* parents = registry.FindPool<EParent>();
    if (!parents) return kNoEntity;
    // The sorted pool read from its end: ascending order among siblings.
    for (size_t i = parents->Size(); i-- > 0;) {
        const TEntity e = parents->Entities()[i];
        const EParent& parent = parents->ValueAt(i);
        if (parent.parent != fEntity) continue;
        if (!registry.Has<EActive>(e) || !registry.Has<EInteractable>(e)) continue;
        const RTransform* transform = registry.Get<RTransform>(e);
        if (!transform) continue;
        TVector3 local;
        // Each entity is tested in its own coordinates: the screen point goes back through that
        // entity's transform, so its position and scaling need no further handling below.
        transform->inverse.Transform(local, TVector3{float(screen.x), float(screen.y), 1.0f});
        const TPoint q(int32_t(local.x), int32_t(local.y));
        auto offer = [&] {
            if (parent.order > bestOrder) {
                best = e;
                bestOrder = parent.order;
            }
        };
        if (kinds.objects) {
            if (const EInteractionArea* area = registry.Get<EInteractionArea>(e)) {
                const TRect& b = area->bounds;
                // The rectangle, edges included, is a cheap first test that spares most points the
                // polygon test.
                if (q.x >= b.x && q.x <= b.x + b.width && q.y >= b.y && q.y <= b.y + b.height &&
                    PointInPolygons(q, area->polygons))
                    offer();
            }
        }
        if (kinds.characters && registry.Has<EInteractWithAnimation>(e) && e != kinds.excluded) {
            const TRect r = GetEntityAnimationRect(e);
            if (q.x < r.x || q.x > r.x + r.width || q.y < r.y || q.y > r.y + r.height) continue;
            const RAnimation* animation = registry.Get<RAnimation>(e);
            if (!animation || !animation->animation) continue;
            TGAnimation* a = animation->animation;
            TPictureIO* picture = a->GetPicture();
            // With neither a picture file nor a model there are no pixels to examine, so the whole
            // animation rectangle counts as a hit.
            if (!picture || (picture->IsPathEmpty() && !a->IsModel())) {
                offer();
                continue;
            }
            // The rectangle has the displayed size, the picture its original one. At an
            // AnimationSize of 50 a click 40 pixels from the left edge belongs to picture column
            // 80. A size of 0 or less counts as 100 percent, which also avoids a division by zero.
            const float size = a->GetDataObject().GetFloat(NameId::AnimationSize) / 100.0f;
            const float divisor = size > 0 ? size : 1.0f;
            const TPoint at(int32_t(float(q.x - r.x) / divisor), int32_t(float(q.y - r.y) / divisor));
            const bool passes = a->IsModel() ? a->ModelPassesClick(at, r) : picture->IsTransparentAt(at);
            if (!passes) offer();
        }
    }
    return best;
}

// Collects the data objects of the scene's active direct children. Here either an interaction area
// or the EInteractable tag is enough, whereas FindEntityAt insists on the tag. Entities without a
// data object are left out.
std::vector<TQulObjRef> TGScene::GetActiveObjects() const {
    std::vector<TQulObjRef> out;
    TEntityRegistry& registry = GetRegistry();
    registry.Each<EParent, EActive>([&](TEntity e) {
        const EParent* parent = registry.Get<EParent>(e);
        if (parent->parent != fEntity) return;
        if (!registry.Has<EInteractable>(e) && !registry.Has<EInteractionArea>(e)) return;
        if (TQuillmoranObject* const* data = registry.Get<TQuillmoranObject*>(e)) out.emplace_back(*data);
    });
    return out;
}

// ---------------------------------------------------------------- light map

void TGScene::SetLightMapFade(int32_t ms) {
    fLightMapFadeDuration = ms;
    fLightMapFadeElapsed = 0;
}

// Loads the scene's light map, either in place of the present one or fading from it. A fade needs
// a duration above 0 and a map to start from; without either the fade is cancelled.
void TGScene::LoadLightMap() {
    if (!fLightMap) fLightMap = std::make_unique<TPictureIO>();
    if (fLightMapFadeDuration <= 0 || fLightMap->IsPathEmpty()) {
        fLightMap = std::make_unique<TPictureIO>();
        fLightMapFadeDuration = 0;
        fLightMapFadeElapsed = 0;
    } else {
        // The old map moves on together with its scales, since the new one may have another size.
        // The block is switched before loading, because loading into the same block would
        // overwrite the pixels that are still fading out.
        fPreviousLightMap = std::move(fLightMap);
        fPreviousLightMapScaleX = fLightMapScaleX;
        fPreviousLightMapScaleY = fLightMapScaleY;
        fLightMap = std::make_unique<TPictureIO>();
        gLightMapBlock = 1 - gLightMapBlock;
    }
    const std::wstring path = fScene.GetPath(NameId::SceneLightMap);
    // An empty path leaves the scene without a light map, and GetLightColourAt then answers with a
    // grey made from the brightness.
    if (path.empty()) {
        fLightMap.reset();
        return;
    }
    fLightMap->SetOwner(&gLightMapBlocks[gLightMapBlock]);
    if (LoadPictureFile(*fLightMap, path, 2) && fLightMap->GetWidth() > 0 && fLightMap->GetHeight() > 0) {
        // The scales relate the map to the background: a map 960 wide on a background 1920 wide
        // gives 0.5. If the background lacks a dimension, the game's window resolution stands in
        // for it, and if that is missing too the scale is 1.
        float referenceWidth = float(fBackground->GetWidth()), referenceHeight = float(fBackground->GetHeight());
        if (referenceWidth <= 0 || referenceHeight <= 0) {
            TGameControl* control = GetGameControl();
            TQuillmoranGame* game = control ? control->GetGame() : nullptr;
            const TPoint window = game ? game->GetGameObject().GetPoint(NameId::GameWindowResolution) : TPoint();
            if (referenceWidth <= 0) referenceWidth = float(window.x);
            if (referenceHeight <= 0) referenceHeight = float(window.y);
        }
        fLightMapScaleX = referenceWidth > 0 ? float(fLightMap->GetWidth()) / referenceWidth : 1.0f;
        fLightMapScaleY = referenceHeight > 0 ? float(fLightMap->GetHeight()) / referenceHeight : 1.0f;
    } else {
        if (LogLevel > 0)
            LogMessage(1,
                       L"TGScene::LoadLightMap: the light map %s of scene %s cannot be loaded; the scene is lit "
                       L"by its brightness",
                       path.c_str(), fScene.GetName().ToWide().c_str());
        // A failed load drops both maps and the fade, so nothing blends from a map towards one
        // that is not there.
        fLightMap.reset();
        fPreviousLightMap.reset();
        fLightMapFadeDuration = 0;
        fLightMapFadeElapsed = 0;
    }
}

// Returns the light at a scene point as 0x00RRGGBB. Without a map it is a grey from the
// brightness, 0.5 giving 0x7F7F7F, and the callback is not asked. With a map the sampled colour is
// blended with the old map during a fade and may then be changed by the callback.
uint32_t TGScene::GetLightColourAt(const TQulObjRef& object, TPoint point) const {
    const float brightness = GetBrightness();
    if (!fLightMap || fLightMap->IsPathEmpty()) {
        const uint32_t grey = uint32_t(std::clamp(int32_t(brightness * 255.0f), 0, 255));
        return grey << 16 | grey << 8 | grey;
    }
    uint32_t c = SampleLightMap(*fLightMap, fLightMapScaleX, fLightMapScaleY, point, brightness);
    if (fLightMapFadeDuration != 0 && fPreviousLightMap && !fPreviousLightMap->IsPathEmpty()) {
        const uint32_t p =
            SampleLightMap(*fPreviousLightMap, fPreviousLightMapScaleX, fPreviousLightMapScaleY, point, brightness);
        // After 250 of 1000 ms the result lies a quarter of the way from the old colour to the new
        // one. The test above for a duration other than 0 also protects this division.
        c = LerpColour(p, c, float(fLightMapFadeElapsed) / float(fLightMapFadeDuration));
    }
    if (!gLightMapCallbackName.empty() && gLightMapCallback) {
        // The channels are passed from the lowest byte upwards, so index 0 is blue and index 2
        // red, and the answer is read in the same order. Answers should lie between 0 and 1, as
        // just the low byte of each scaled value is kept. If the callback returns false, the
        // colour stays as it was.
        const float in[3] = {float(c & 0xFF) / 255.0f, float(c >> 8 & 0xFF) / 255.0f, float(c >> 16 & 0xFF) / 255.0f};
        float out[3] = {0, 0, 0};
        if (gLightMapCallback(gLightMapCallbackName, object, in, out)) {
            c = (uint32_t(int32_t(out[0] * 255.0f)) & 0xFF) | (uint32_t(int32_t(out[1] * 255.0f)) & 0xFF) << 8 |
                (uint32_t(int32_t(out[2] * 255.0f)) & 0xFF) << 16;
        }
    }
    return c;
}

// Moves the fade on by the time since the last call; it has to be called regularly while a fade
// runs. The first call adds 0 because there is no earlier tick. Steps are capped at 50 ms so that
// a long pause does not skip the fade: ticks at 100, 116 and 400 add 0, 16 and 50.
void TGScene::AdvanceLightMapFade() {
    if (fLightMapFadeDuration <= 0) return;
    const int64_t now = LightMapNow();
    const int32_t step = gLightMapLastTick == -1 ? 0 : int32_t(std::min<int64_t>(now - gLightMapLastTick, 50));
    gLightMapLastTick = now;
    fLightMapFadeElapsed += step;
    // The fade ends when the elapsed time exceeds the duration, so the blend factor reaches at
    // most 1 before that. Setting the last tick back to -1 keeps the next fade from counting the
    // time in between.
    if (fLightMapFadeDuration < fLightMapFadeElapsed) {
        if (fPreviousLightMap) fPreviousLightMap->ReleaseTexture();
        fPreviousLightMap.reset();
        fLightMapFadeDuration = 0;
        fLightMapFadeElapsed = 0;
        fPreviousLightMapScaleX = 0;
        gLightMapLastTick = -1;
    }
}

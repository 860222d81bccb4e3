/*
 * Keeps a character's entity, animations, outfit, comments, walking sound and place in a scene in
 * step with its data object. Data changes reach THCharacter::HandleDataEvent, which hands them to
 * TGCharacter's methods, and these reach the rest of the game through CharacterServices().
 * Animations report their start and end through callbacks that the constructor sets in the
 * registry. The position exists as a field, as fPosition, as exact floats and in the entity;
 * SetPositionAll writes these together. The current animation is both a member and an entity
 * component, and SetCurrent changes both. On destruction the change handlers go first, then
 * behaviours, sound and animations, and the entity last.
 */
#include "game/scene/Character.h"
#include "game/texts/TextRuntime.h"

#include <algorithm>
#include <cmath>

#include "base/Utf8.h"
#include "data/edit/GameOperations.h"
#include "data/game/GameNames.h"
#include "data/model/Quillmoran.h"
#include "game/actions/CurrentObject.h"
#include "game/actions/RunningActions.h"
#include "game/control/GameControl.h"
#include "game/control/ScriptHost.h"
#include "game/control/SoundService.h"
#include "audio/manager/SoundBase.h"
#include "audio/manager/SoundInterface.h"
#include "game/control/SceneControl.h"
#include "game/scene/Scene.h"
#include "game/scene/ActionAreas.h"
#include "game/scene/Animation.h"
#include "game/scene/Components.h"
#include "game/scene/EntityTransforms.h"
#include "game/scene/Interface.h"
#include "game/scene/RunningAnimations.h"
#include "game/services/RuntimeServices.h"
#include "game/services/ScriptBehaviour.h"
#include "game/services/SoundMessages.h"

namespace {

TCharacterServices gDefaultServices;
// Null selects gDefaultServices. The pointer is borrowed, so its object must stay valid until
// another pointer or null is set.
TCharacterServices* gServices = nullptr;
std::string gAnimationIndexHook;

// Calls one event method on each behaviour of the character, each under its own script trap. The
// static_cast has no check: owner must have been registered under TGCharacter's kind. The loop
// walks the character's list in place, so the list must not change until the last call has
// returned.
template <class E> void ForBehaviours(EComponent* owner, void (*call)(TScriptBehaviour&, const E&), const E& event) {
    for (auto& behaviour : static_cast<TGCharacter*>(owner)->GetBehaviours()) {
        TScriptBehaviour* b = behaviour.get();
        CallUnderScriptTrap([&] { call(*b, event); });
    }
}

}  // namespace

// ---------------------------------------------------------------- services

void SetCharacterServices(TCharacterServices* services) { gServices = services; }

// The choice is made anew on each call, so services set later take effect at the next use. Callers
// here fetch the reference when they need it and don't store it in a member.
TCharacterServices& CharacterServices() { return gServices ? *gServices : gDefaultServices; }

void SetCharacterAnimationIndexHook(const std::wstring& function) { gAnimationIndexHook = ToUTF8(function); }

const std::string& GetCharacterAnimationIndexHook() { return gAnimationIndexHook; }

// False means that no hook answered: no function is set, there is no game control, or it has no
// Lua host. The hook's name is set on the host just for the duration of the call and cleared
// before the result is returned.
bool TCharacterServices::CallAnimationIndexHook(const TQulObjRef& character, int32_t kind, int32_t direction,
                                                int32_t& index) {
    if (gAnimationIndexHook.empty()) return false;
    TGameControl* control = GetGameControl();
    TLuaScriptHost* host = control ? control->GetLuaHost() : nullptr;
    if (!host) return false;
    host->SetCurrentHook("CharacterAnimationIndexHook");
    const bool answered = host->CallCharacterAnimationIndexHook(gAnimationIndexHook, character, kind, direction, index);
    host->SetCurrentHook("");
    return answered;
}

// The sound goes to the first receiver present: this object's own, that of the animation services,
// then the game's. Without a receiver the result is -1, otherwise it is the value in the reply.
int32_t TCharacterServices::PlaySound(const std::wstring& file, int32_t volumeDb, int32_t balance, bool loop,
                                      int32_t kind) {
    TSoundMessages* messages = sound                       ? sound
                               : AnimationServices().sound ? AnimationServices().sound
                                                           : GameSoundMessages();
    if (!messages) return -1;
    TSoundMessage message;
    message.code = kSoundPlay;
    message.file = file;
    message.a = volumeDb;
    message.b = balance;
    message.c = loop ? 1 : 0;
    message.d = kind;
    TSoundReply reply;
    messages->HandleSoundMessage(message, reply);
    return reply.value;
}

void TCharacterServices::StopSoundByName(const std::wstring& file) {
    // The receiver is searched in the same order as in PlaySound, so that the stop reaches the one
    // that was asked to play. The file name is the sole link between the two messages.
    TSoundMessages* messages = sound                       ? sound
                               : AnimationServices().sound ? AnimationServices().sound
                                                           : GameSoundMessages();
    if (!messages) return;
    TSoundMessage message;
    message.code = kSoundStop;
    message.file = file;
    TSoundReply reply;
    messages->HandleSoundMessage(message, reply);
}

// This goes to the sound manager directly, not through a sound message. If the game's sound object
// is not a TSoundBase, the cast gives null and the levels stay as they are.
void TCharacterServices::SetSoundPropertiesByName(const std::wstring& file, int32_t volumeDb, int32_t balance) {
    TGameControl* control = GetGameControl();
    auto* manager = control ? dynamic_cast<TSoundBase*>(control->GetSound()) : nullptr;
    // The walking sound loops and keeps its place in the file.
    if (manager) manager->SetSoundPropertiesByName(file, volumeDb, balance, true, 0);
}

void TCharacterServices::GetGameResolution(int32_t& width, int32_t& height) {
    // The zeros stand when there is no game control. WalkingSoundLevels relies on that: it tests
    // for a width above 0 before dividing by it.
    width = 0;
    height = 0;
    if (TGameControl* control = GetGameControl()) control->GetGameResolution(width, height);
}

int32_t TCharacterServices::GetSceneScrollX() {
    TGameControl* control = GetGameControl();
    return control ? static_cast<int32_t>(control->SceneControl().GetScrollX()) : 0;
}

bool TCharacterServices::IsChangingScenesInto(const TQulObjRef& scene) {
    TGameControl* control = GetGameControl();
    return control && control->SceneControl().IsChangingInto(scene);
}

void TCharacterServices::MoveCharacterToScene(TGCharacter& character, const TQulObjRef& scene, TPoint position,
                                              int32_t direction) {
    // The active character is moved by the scene control, which gets the character's data object;
    // others are moved directly. Without a game control the character counts as not active and the
    // free function gets a null current scene.
    TGameControl* control = GetGameControl();
    // The active character takes the view along: the scene changes with it.
    if (control && control->GetActiveCharacter() == &character) {
        control->SceneControl().UpdateCharacterScene(character.GetDataObject(), scene, false, position, direction);
        return;
    }
    ::MoveCharacterToScene(control ? control->GetCurrentScene() : nullptr, character, scene, position, direction);
}

// The :: is needed: without it the name would find this method, which would call itself without
// end.
void TCharacterServices::StartAction(const TQulObjRef& action) { ::StartAction(action); }

void TCharacterServices::ExecuteDestinationCommandOnArrival(TGCharacter& character, const TQulObjRef& object) {
    TGameControl* control = GetGameControl();
    if (TCurrentObjectInfo* state = control ? control->GetCurrentObjectInfo() : nullptr)
        state->ExecuteDestinationCommandOnArrival(character, object);
}

void TCharacterServices::ExecuteDestinationCommand(TGCharacter&, TEntity target) {
    TGameControl* control = GetGameControl();
    if (TCurrentObjectInfo* state = control ? control->GetCurrentObjectInfo() : nullptr)
        state->ExecuteDestinationCommand(target);
}

void TCharacterServices::StoreDestinationCommand(TGCharacter&, int32_t clickKind) {
    TGameControl* control = GetGameControl();
    if (TCurrentObjectInfo* state = control ? control->GetCurrentObjectInfo() : nullptr)
        state->StoreDestinationCommand(clickKind);
}

bool TCharacterServices::IsSpeaking(const TGCharacter& character) {
    TGameControl* control = GetGameControl();
    return control && control->Texts().IsSpeaking(character.GetDataObject());
}

bool TCharacterServices::NoCurrentTextOrDialog() {
    TGameControl* control = GetGameControl();
    // Without a game control no text can be showing, so the answer is true here, while IsSpeaking
    // and IsTextRunning answer false in that case.
    return !control || control->Texts().NoCurrentTextOrDialog();
}

void TCharacterServices::ShowCurrentText(TGCharacter& character, const TQulObjRef& text) {
    TGameControl* control = GetGameControl();
    if (!control) return;
    const int32_t alignment = character.GameObject().GetInt(NameId::GameTextAlignment);
    control->Texts().ShowCurrentText(text, &character, alignment, TQulObjRef(), TPoint{0, 0});
}

bool TCharacterServices::IsTextRunning(const TQulObjRef& text) {
    TGameControl* control = GetGameControl();
    return control && control->Texts().FindText(text) != nullptr;
}

void TCharacterServices::StopText(const TQulObjRef& text) {
    if (TGameControl* control = GetGameControl()) control->Texts().StopSpeech(text);
}

void TCharacterServices::ActionAreaEvent(bool entered, const TQulObjRef& area, const TQulObjRef& character) {
    if (TGameControl* control = GetGameControl()) control->ActionAreaEvent(entered, area, character);
}

// ---------------------------------------------------------------- helpers

int32_t OppositeDirection(int32_t direction) { return direction >= 180 ? direction - 180 : direction + 180; }

// The shorter way round the circle, in degrees. For 350 and 10, d is 340 and the three candidates
// are 340, 700 and 20, so the result is 20. Both angles must lie within one turn (0 to 360), as
// just one full turn is added or taken off.
int32_t DirectionDifference(int32_t a, int32_t b) {
    const int32_t d = a - b;
    return std::min({std::abs(d), std::abs(d + 360), std::abs(d - 360)});
}

// ---------------------------------------------------------------- construction

TGCharacter::TGCharacter(const TQulObjRef& data, const TQulObjRef& scene) : TQulObjRef(data) {
    TEntityRegistry& registry = GetRegistry();
    fEntity = registry.CreateEntity();
    registry.Emplace<RTransform>(fEntity);
    registry.Emplace<RAlphaField>(fEntity, RAlphaField{NameId::CharacterVisibility});
    registry.AddTag<EInteractable>(fEntity);
    registry.AddTag<EInteractWithAnimation>(fEntity);
    registry.Emplace<TGCharacter*>(fEntity, this);
    registry.Emplace<TGWaySystem*>(fEntity, &fWaySystem);
    // The position is read before the EWalkPosition component is made from it. The float copies
    // start at the same whole-number place.
    fPosition = GetPoint(NameId::CharacterPosition);
    fExactX = static_cast<float>(fPosition.x);
    fExactY = static_cast<float>(fPosition.y);
    registry.Emplace<EWalkPosition>(fEntity, EWalkPosition{fPosition.x, fPosition.y});
    if (GetBool(NameId::CharacterActive)) registry.AddTag<EActive>(fEntity);
    registry.AddTag<RLightmapAffected>(fEntity);
    registry.AddTag<ERenderable>(fEntity);

    // The callbacks belong to the kind, not to this character: they capture nothing and get the
    // character as self. Setting them again for the next character therefore puts the same
    // functions in place.
    const int kind = KindId<TGCharacter>();
    registry.SetKindCallback<AnimationStartedEvent>(kind, [](EComponent* self, const AnimationStartedEvent& e) {
        static_cast<TGCharacter*>(self)->OnAnimationStarted(e.animation);
    });
    registry.SetKindCallback<AnimationStoppedEvent>(kind, [](EComponent* self, const AnimationStoppedEvent& e) {
        static_cast<TGCharacter*>(self)->OnAnimationStopped(e.animation);
    });
    registry.SetKindCallback<FixedUpdateEvent>(kind, [](EComponent* self, const FixedUpdateEvent& e) {
        ForBehaviours<FixedUpdateEvent>(
            self, [](TScriptBehaviour& b, const FixedUpdateEvent&) { b.FixedUpdate(); }, e);
    });
    registry.SetKindCallback<UpdateEvent>(kind, [](EComponent* self, const UpdateEvent& e) {
        ForBehaviours<UpdateEvent>(
            self, [](TScriptBehaviour& b, const UpdateEvent& u) { b.Update(u.step); }, e);
    });
    Register(kind);
    ApplyEntityTransforms(*this, fEntity, -1, -1, NameId::CharacterScaleX, NameId::CharacterScaleY, -1, -1,
                          NameId::CharacterShaderSet, nullptr);
    registry.Emplace<RColor>(fEntity, RColor{1, 1, 1, 1});
    registry.Emplace<TQuillmoranObject*>(fEntity, Get());
    SyncEntityPosition();
    // The link is written while the base part is built, before THCharacter's constructor adds its
    // change handler. This object's own CharacterScene case therefore does not run for it.
    SetLink(NameId::CharacterScene, scene, false);
}

TGCharacter::~TGCharacter() {
    // Each behaviour gets its OnDestroy before any of them is freed, and while the entity still
    // exists.
    for (auto& behaviour : fBehaviours) {
        TScriptBehaviour* b = behaviour.get();
        CallUnderScriptTrap([b] { b->OnDestroy(); });
    }
    fBehaviours.clear();
    // The sound is stopped by its file name, so this must come while fWalkingSound still holds it.
    StopWalkingSound();
    // The animations outlive the character: they lose it as an owner, and the
    // last owner gone ends them.
    ReleaseAnimations();
    ClearOutfit();
    fInterfaces.clear();
    fComments.clear();
    GetRegistry().DestroyEntity(fEntity);
}

// Turns the data links into the run-time interfaces, in the order of the field's list. A link
// without a matching interface is left out. The pointers are borrowed from the given list, so this
// must run again when interfaces are replaced.
void TGCharacter::UpdateCharacterInterfaces(const std::vector<TGInterface*>& all) {
    fInterfaces.clear();
    TObjectList wanted;
    GetLinkList(NameId::CharacterInterfaces, 0, wanted);
    for (const TQulObjRef& data : wanted) {
        auto found = std::find_if(all.begin(), all.end(),
                                  [&data](TGInterface* candidate) { return candidate->GetDataObject().Equals(data); });
        if (found != all.end()) fInterfaces.push_back(*found);
    }
}

THCharacter::THCharacter(const TQulObjRef& data, const TQulObjRef& scene) : TGCharacter(data, scene) {
    if (IsEmpty()) return;
    AddChangeHandler(static_cast<TEventHandlerInterface*>(this));
    // The outfit is watched with the same handler as the character, because a change of its speed
    // also has to reach HandleDataEvent. fWatchedOutfit remembers which object holds the handler,
    // as the field may already name another outfit when the handler has to come off.
    fWatchedOutfit = GetLink(NameId::CharacterCurrentOutfit);
    if (!fWatchedOutfit.IsEmpty()) fWatchedOutfit.AddChangeHandler(static_cast<TEventHandlerInterface*>(this));
}

THCharacter::~THCharacter() {
    // This runs before the base destructor, so no change made from there on is delivered to a
    // THCharacter that is already half gone.
    if (!fWatchedOutfit.IsEmpty()) fWatchedOutfit.RemoveChangeHandler(static_cast<TEventHandlerInterface*>(this));
    if (!IsEmpty()) RemoveChangeHandler(static_cast<TEventHandlerInterface*>(this));
}

TQulObjRef TGCharacter::GameObject() const {
    // An empty character, or one outside a data set, gives an empty reference.
    TQuillmoran* data = IsEmpty() ? nullptr : Get()->GetDataSet();
    return data ? data->GetGameObject() : TQulObjRef();
}

TQulObjRef TGCharacter::CurrentScene() const { return GameObject().GetLink(NameId::GameCurrentScene); }

bool TGCharacter::IsInCurrentScene() const {
    const TQulObjRef scene = GetLink(NameId::CharacterScene);
    // The test for an empty scene comes first, so a character without a scene is not in the
    // current one, whatever Equals says of two empty references.
    return !scene.IsEmpty() && scene.Equals(CurrentScene());
}

bool TGCharacter::IsPlayingActionAnimation() const { return GetInt(NameId::CharacterAnimState) == kAnimAction; }

// Must follow each change of fPosition, as the entity keeps its own copy. The y coordinate also
// becomes the order under the entity's parent: a character at y 400 gets order 400. An entity
// without a parent gets just the walk position.
void TGCharacter::SyncEntityPosition() {
    TEntityRegistry& registry = GetRegistry();
    registry.Emplace<EWalkPosition>(fEntity, EWalkPosition{fPosition.x, fPosition.y});
    if (EParent* parent = registry.Get<EParent>(fEntity)) parent->order = static_cast<float>(fPosition.y);
}

void TGCharacter::SetPositionAll(TPoint position, bool withField) {
    fPosition = position;
    fExactX = static_cast<float>(position.x);
    fExactY = static_cast<float>(position.y);
    SyncEntityPosition();
    // Callers that have just read the position from the field pass false, as RestoreState does.
    // The silent set matters for the others: the CharacterPosition case of HandleDataEvent would
    // move the character again and stop its walk.
    if (withField) SetPoint(NameId::CharacterPosition, position, kSetSilentIfChanged);
}

void TGCharacter::AddBehaviour(std::unique_ptr<TScriptBehaviour> behaviour) {
    // A null behaviour is dropped here, which lets the event loop and the destructor use each
    // entry without a test.
    if (behaviour) fBehaviours.push_back(std::move(behaviour));
}

void TGCharacter::RemoveBehaviours(const std::function<bool(const TScriptBehaviour&)>& picked) {
    RemoveScriptBehaviours(fBehaviours, picked, true);
}

// ---------------------------------------------------------------- outfits and comments

void TGCharacter::ApplyDataFields() {
    ChangeOutfit(GetLink(NameId::CharacterCurrentOutfit));
    SetCommentSet(GetLink(NameId::CharacterCurrentCommentSet));
    fWalkingSound = GetPath(NameId::CharacterWalkingSound);
    // Has to be set together with the path. UpdateWalkingSound looks at this flag, not at the
    // path.
    fHasWalkingSound = !fWalkingSound.empty();
    ResetRandomAnimationTimer();
    fWalkStepTimer = 0;
}

void TGCharacter::ClearOutfit() {
    StopAnimationOfKind(0);
    // Each list of animations is cleared with its list of directions, because entry i of one
    // belongs to entry i of the other.
    fWalkAnimations.clear();
    fWalkDirections.clear();
    fTalkAnimations.clear();
    fTalkDirections.clear();
    fStandingAnimations.clear();
    fStandingDirections.clear();
    fTurnAnimations.clear();
    fTurnDirections.clear();
    fCircularTurn.Reset();
}

void TGCharacter::ChangeOutfit(const TQulObjRef& outfit) {
    // Showing the same outfit again does nothing, so a running animation is not cut off. Emptiness
    // is compared as well, so that going to or from no outfit does not depend on how Equals treats
    // an empty reference.
    if (outfit.Equals(fOutfitShown) && outfit.IsEmpty() == fOutfitShown.IsEmpty()) return;
    if (fKinds[0] != kAnimAction) StopAnimationOfKind(0);
    fOutfitShown = outfit;
    ClearOutfit();
    // Ties an outfit field to the pair of parallel lists it fills, so that one loop serves
    // talking, standing and walking.
    struct TList {
        int32_t field;
        std::vector<TQulObjRef>* animations;
        std::vector<int32_t>* directions;
    };
    const TList lists[] = {{NameId::OutfitTalkAnimations, &fTalkAnimations, &fTalkDirections},
                           {NameId::OutfitStandingAnimations, &fStandingAnimations, &fStandingDirections},
                           {NameId::OutfitWalkAnimations, &fWalkAnimations, &fWalkDirections}};
    for (const TList& list : lists) {
        TObjectList animations;
        outfit.GetLinkList(list.field, 1, animations);
        for (TQulObjRef& animation : animations) {
            // Both lists grow by one entry per animation, which keeps their indices equal.
            list.directions->push_back(animation.GetInt(NameId::AnimationDirection));
            list.animations->push_back(animation);
            // These settings are written into the animation's own data object and replace what was
            // stored there. They must be in place before ApplyWalkState below can start one of the
            // animations.
            animation.SetBool(NameId::AnimationMove, true);
            animation.SetInt(NameId::AnimationNumberOfLoops, 0);
        }
    }
    TObjectList turns;
    outfit.GetLinkList(NameId::OutfitTurnAnimations, 0, turns);
    for (TQulObjRef& turn : turns) {
        const int32_t from = turn.GetInt(NameId::AnimationDirection);
        const int32_t to = turn.GetInt(NameId::AnimationEndDirection);
        // A turn that ends where it begins, such as from 90 to 90, is a full circle and is kept
        // apart from the list. If an outfit has several, the last one stays in fCircularTurn.
        if (from == to) {
            fCircularTurn = turn;
            turn.SetInt(NameId::AnimationNumberOfLoops, 2);
        } else {
            turn.SetInt(NameId::AnimationNumberOfLoops, 1);
            fTurnDirections.emplace_back(from, to);
            fTurnAnimations.push_back(turn);
        }
    }
    // An index into the former outfit's lists need not fit the new ones, so it is chosen again,
    // and just after the lists have been filled.
    fDirectionIndex = ChooseDirectionIndex(GetInt(NameId::CharacterDirection), GetInt(NameId::CharacterAnimState));
    // A character that is speaking during the change is put into the talking state first, so that
    // ApplyWalkState works from that state.
    if (CharacterServices().IsSpeaking(*this)) fWalkState = kWalkTalking;
    ApplyWalkState();
}

void TGCharacter::SetCommentSet(const TQulObjRef& commentSet) {
    fComments.clear();
    // Entry 0 is the default: it has an empty command and exists even if the comment set has no
    // entries. SpeakComment falls back to it.
    fComments.push_back(TCommentEntry{});
    TObjectList entries;
    commentSet.GetLinkList(NameId::CommentSetEntries, 0, entries);
    for (const TQulObjRef& entry : entries) {
        const TQulObjRef command = entry.GetLink(NameId::CommentSetEntryCommand);
        const TQulObjRef text = entry.GetLink(NameId::CommentSetEntryText);
        // Entries for the same command are merged, and those without a command go to entry 0. For
        // example (look, A), (none, B), (look, C) becomes entry 0 with B and a second entry with A
        // and C.
        auto it = std::find_if(fComments.begin(), fComments.end(), [&](const TCommentEntry& e) {
            return e.command.IsEmpty() ? command.IsEmpty() : e.command.Equals(command);
        });
        if (it == fComments.end()) {
            fComments.push_back(TCommentEntry{command, {}});
            // push_back may have moved the vector's storage, so the iterator is taken anew.
            it = fComments.end() - 1;
        }
        // An entry with an empty text still leaves its command in the list. If that command gets
        // no other text, SpeakComment finds it and says nothing, where an unlisted command would
        // get the default comment.
        if (!text.IsEmpty()) it->texts.push_back(text);
    }
}

void TGCharacter::SpeakComment(const TQulObjRef& command) {
    if (fComments.empty()) return;
    // The first entry that matches the command wins; if none does, the default entry is used.
    const TCommentEntry* chosen = &fComments[0];
    for (const TCommentEntry& entry : fComments) {
        if (entry.command.IsEmpty()) continue;
        bool matches = entry.command.Equals(command);
        // An entry made for a command group (types 5 and 6, eButtonCommandGroup and
        // eButtonCommandInGroup) also answers for the commands listed in that group.
        if (!matches && entry.command->GetTableId() == eButtons) {
            const int32_t type = entry.command.GetInt(NameId::ButtonType);
            if (type == 5 || type == 6) {
                TObjectList group;
                entry.command.GetLinkList(NameId::ButtonGroup, 0, group);
                matches =
                    std::any_of(group.begin(), group.end(), [&](const TQulObjRef& c) { return c.Equals(command); });
            }
        }
        if (matches) {
            chosen = &entry;
            break;
        }
    }
    if (chosen->texts.empty()) return;
    // The list is not empty here, so the remainder is defined and stays below its size: a random
    // value of 7 with 3 texts picks index 1. The cast to an unsigned type keeps a negative value
    // from giving a negative index.
    const size_t pick = static_cast<size_t>(RuntimeRandom()) % chosen->texts.size();
    TCharacterServices& services = CharacterServices();
    // Ended comments are dropped before the new one is added. The other way round, the new one
    // would be dropped too, as its text is not running yet.
    std::erase_if(fRunningComments, [&](const auto& c) { return !services.IsTextRunning(c.second); });
    fRunningComments.emplace_back(command, chosen->texts[pick]);
    services.ShowCurrentText(*this, chosen->texts[pick]);
}

void TGCharacter::StopCommentsExcept(const TQulObjRef& command) {
    TCharacterServices& services = CharacterServices();
    std::vector<std::pair<TQulObjRef, TQulObjRef>> running;
    // The list is moved out before any text is stopped, so the loop does not depend on what a stop
    // does to the member. What goes back is just the running texts of the given command; an empty
    // command stops them all.
    running.swap(fRunningComments);
    for (const auto& [spokenFor, text] : running) {
        const bool belongs = !command.IsEmpty() && spokenFor.Equals(command);
        if (!services.IsTextRunning(text)) continue;
        if (belongs)
            fRunningComments.emplace_back(spokenFor, text);
        else
            services.StopText(text);
    }
}

void TGCharacter::GiveAllItems(const TQulObjRef& other) {
    // Handing everything to oneself would empty the list it was added to.
    if (other.IsEmpty() || other.Equals(*this)) return;
    TObjectList mine;
    GetLinkList(NameId::CharacterItems, 0, mine);
    // The other character receives the items before this one's list is emptied, and from a copy,
    // so clearing the field does not touch what was handed over.
    CharacterAddItems(other, mine);
    SetLinkList(NameId::CharacterItems, TObjectList(), true);
}

bool TGCharacter::HandItemTo(const TQulObjRef& target, const TQulObjRef& item) {
    if (target.IsEmpty() || item.IsEmpty()) return false;
    // The item is taken off before it is added, so handing it to oneself leaves it in the list.
    // The result says that a target and an item were given, not that the character held the item.
    CharacterRemoveItem(*this, item);
    CharacterAddItem(target, item, false);
    return true;
}

void TGCharacter::SetActive(bool active) {
    TEntityRegistry& registry = GetRegistry();
    // The animation is dropped just at the change from active to inactive, while the entity still
    // has its EActive tag. Deactivating twice does nothing more.
    if (!active && registry.Has<EActive>(fEntity) && fCurrentAnimation) DropCurrent();
    if (active)
        registry.AddTag<EActive>(fEntity);
    else
        registry.Remove<EActive>(fEntity);
}

// ---------------------------------------------------------------- the walking sound

void TGCharacter::WalkingSoundLevels(int32_t& volumeDb, int32_t& balance) const {
    int32_t width = 0, height = 0;
    CharacterServices().GetGameResolution(width, height);
    // The position is taken relative to the scrolled view and held within its edges, so a
    // character outside the picture sounds from the nearer side.
    int32_t x = fPosition.x - CharacterServices().GetSceneScrollX();
    x = std::clamp(x, 0, std::max(width, 0));
    // Maps 0 to width onto -100 (left) to 100 (right). With a width of 800 and x at 600, 600 / 400
    // * 100 - 100 gives 50. An unknown width gives the middle, 0.
    balance =
        width > 0 ? static_cast<int32_t>(static_cast<float>(x) / (static_cast<float>(width) * 0.5f) * 100.0f) - 100 : 0;
    // The upper limit of 100 keeps the level at or below 0 dB. Size 100 gives 0 dB, and size 50
    // gives 20 * log10(0.5), cut to -6.
    const float size = std::clamp(GetFloat(NameId::CharacterSize), 0.0f, 100.0f);
    // A character of size 0 is silent: the quietest level the sound manager
    // takes stands in for minus infinity.
    volumeDb = size > 0 ? static_cast<int32_t>(20.0 * std::log10(size / 100.0)) : -100;
}

void TGCharacter::SetWalkingSound(const std::wstring& path) {
    // The old sound must stop before the path changes, because StopWalkingSound finds it by
    // fWalkingSound. UpdateWalkingSound then starts the new one if the character is walking.
    if (fWalkingSoundPlaying) StopWalkingSound();
    fWalkingSound = path;
    fHasWalkingSound = !path.empty();
    UpdateWalkingSound();
}

void TGCharacter::UpdateWalkingSound() {
    const bool silent = GetFloat(NameId::CharacterSize) <= 0;
    // Compares what should be heard with fWalkingSoundPlaying and acts just on a difference. It
    // can therefore be called after any change of walk state, size, scene or path without starting
    // the sound twice.
    if (fWalkState == kWalkWalking && fHasWalkingSound && !silent && IsInCurrentScene()) {
        if (!fWalkingSoundPlaying) {
            int32_t volume = 0, balance = 0;
            WalkingSoundLevels(volume, balance);
            CharacterServices().PlaySound(fWalkingSound, volume, balance, true, kWalkingSoundKind);
            fWalkingSoundPlaying = true;
        }
    } else if (fWalkingSoundPlaying) {
        StopWalkingSound();
    }
}

void TGCharacter::AdjustWalkingSound() {
    // Changes the levels of the running sound in place. Starting or stopping it is left to
    // UpdateWalkingSound.
    if (!fWalkingSoundPlaying) return;
    int32_t volume = 0, balance = 0;
    WalkingSoundLevels(volume, balance);
    CharacterServices().SetSoundPropertiesByName(fWalkingSound, volume, balance);
}

void TGCharacter::StopWalkingSound() {
    if (!fWalkingSoundPlaying) return;
    CharacterServices().StopSoundByName(fWalkingSound);
    fWalkingSoundPlaying = false;
}

// ---------------------------------------------------------------- scenes

void TGCharacter::SetWaySystem(const TQulObjRef& waySystem, bool rebuildScaleKeys) {
    // A walk under way was planned on the former way system, so it is ended once the new one is
    // built.
    fWaySystemValid = fWaySystem.Build(waySystem);
    if (rebuildScaleKeys) RebuildScaleKeys();
    if (IsMoving()) StopWalking();
}

void TGCharacter::RebuildScaleKeys() { BuildScaleKeys(fWaySystem.ScaleKeys(), fWaySystem.GetWayPoints()); }

void TGCharacter::PlaceInScene(const TQulObjRef& scene, TPoint position, int32_t direction) {
    SetLink(NameId::CharacterScene, scene, false);
    SetPositionAll(position, true);
    // A direction of -1 keeps the present one.
    if (direction != -1) {
        fDirectionIndex = ChooseDirectionIndex(direction, 0);
        SetInt(NameId::CharacterDirection, direction, kSetSilentIfChanged);
    }
    StopWalking();
    // The state is stored after StopWalking, so that the field holds the state the character
    // arrives in.
    SetInt(NameId::CharacterState, fWalkState, kSetSilentIfChanged);
    StopAnimationOfKind(0);
    fWaySystemValid = fWaySystem.Build(scene.GetLink(NameId::SceneCurrentWaySystem));
    if (IsMoving()) StopWalking();
    // The entered areas belong to the place just left. They are forgotten first, so that
    // UpdateActionAreas starts from an empty list at the new position.
    fEnteredAreas.clear();
    UpdateActionAreas();
    ApplyWalkState();
}

void TGCharacter::RestoreState() {
    const TQulObjRef outfit = GetLink(NameId::CharacterCurrentOutfit);
    // With the outfit already shown, ChangeOutfit would return at once. Its lists are still good,
    // so the direction is chosen again and the entity is joined to the animations that run
    // already.
    if (outfit.Equals(fOutfitShown)) {
        fDirectionIndex = ChooseDirectionIndex(GetInt(NameId::CharacterDirection), 0);
        AttachEntityToRunningAnimations(fEntity);
    } else {
        ChangeOutfit(outfit);
    }
    SetCommentSet(GetLink(NameId::CharacterCurrentCommentSet));
    SetActive(GetBool(NameId::CharacterActive));
    SetPositionAll(GetPoint(NameId::CharacterPosition), false);
    const TQulObjRef scene = GetLink(NameId::CharacterScene);
    fWaySystemValid = fWaySystem.Build(scene.GetLink(NameId::SceneCurrentWaySystem));
    RebuildScaleKeys();
    fWalkState = GetInt(NameId::CharacterState);
    fWalkingSound = GetPath(NameId::CharacterWalkingSound);
    fHasWalkingSound = !fWalkingSound.empty();
    // The flag is cleared without a stop, so that the next UpdateWalkingSound starts the sound
    // anew and does not take it for playing.
    fWalkingSoundPlaying = false;
    // The route itself is not read back: a saved walk goes on as a new walk from the restored
    // position to the stored destination. Position and way system must therefore be restored
    // above.
    if (fWalkState == kWalkWalking) WalkTo(GetPoint(NameId::CharacterDestination), false, false, false);
    // A random animation is not taken up again; the character goes on as standing.
    if (GetInt(NameId::CharacterAnimState) == kAnimRandom) SetInt(NameId::CharacterAnimState, kAnimStanding);
    // The opacity is set to the stored visibility first (40 gives 0.4), and the fade to the
    // destination visibility is requested after that.
    if (RColor* colour = GetRegistry().Get<RColor>(fEntity))
        colour->a = static_cast<float>(std::clamp(GetInt(NameId::CharacterVisibility), 0, 100)) / 100.0f;
    FadeEntityAlpha(fEntity, GetInt(NameId::CharacterDestVisibility), GetInt(NameId::CharacterTimeToDestVisibility));
    fEnteredAreas.clear();
    UpdateActionAreas();
    ResetRandomAnimationTimer();
}

void TGCharacter::SetPositionField() { SetPoint(NameId::CharacterPosition, fPosition, kSetSilentIfChanged); }

void TGCharacter::ReleaseAnimations() {
    TEntityRegistry& registry = GetRegistry();
    if (TGAnimation* current = fCurrentAnimation) {
        // The member is cleared before RemoveOwner, because losing its last owner ends the
        // animation. A stop reported during that call then no longer finds it as current. The
        // overlays are swapped out below for the same reason.
        fCurrentAnimation = nullptr;
        current->RemoveOwner(fEntity);
    }
    std::vector<TGAnimation*> overlays;
    overlays.swap(fOverlays);
    // fKinds has one entry more than fOverlays: entry 0 is for the current animation, entry i + 1
    // for overlay i. With the overlays gone, one entry remains.
    fKinds.resize(1);
    for (TGAnimation* overlay : overlays) overlay->RemoveOwner(fEntity);
    registry.Remove<RAnimation>(fEntity);
    registry.Remove<RAnimations>(fEntity);
}

void TGCharacter::UpdateAnimationPositionInCurrentScene() {
    if (IsInCurrentScene()) UpdateAnimationPosition();
}

TQulObjRef TGCharacter::GetCurrentAnimationObject() const {
    return fCurrentAnimation ? fCurrentAnimation->GetDataObject() : TQulObjRef();
}

bool TGCharacter::HasSkeletonAnimation() const { return fCurrentAnimation && fCurrentAnimation->IsSkeletal(); }

TRect TGCharacter::GetAnimationRect() const {
    if (!fCurrentAnimation || !fCurrentAnimation->GetPicture()) return TRect(0, 0, 0, 0);
    const TRect frame = AnimationFrameRect(fCurrentAnimation, false);
    // The frame's offset already stands where the animation is drawn (at
    // the character's position).
    const TPoint offset = fCurrentAnimation->GetFrameOffset();
    const float size = GetFloat(NameId::CharacterSize);
    // The size is a percentage and scales the frame's width and height but not its offset. At size
    // 50 a frame of 120 x 200 becomes 60 x 100.
    const TRect rect(offset.x, offset.y, static_cast<int32_t>(static_cast<float>(frame.GetWidth()) * size / 100.0f),
                     static_cast<int32_t>(static_cast<float>(frame.GetHeight()) * size / 100.0f));
    return fCurrentAnimation->GetModelScreenRect(rect);
}

int32_t TGCharacter::GetDrawDirection() const {
    // While a model turns, the direction reached so far is in fTurnCurrentDirection, so drawing
    // follows that and not the field.
    if (fWalkState == kWalkTurning && fModelTurn) return fTurnCurrentDirection;
    return GetInt(NameId::CharacterDirection);
}

// ---------------------------------------------------------------- entity events

void TGCharacter::SetCurrent(TGAnimation* animation) {
    fCurrentAnimation = animation;
    if (animation)
        GetRegistry().Emplace<RAnimation>(fEntity, RAnimation{animation});
    else
        GetRegistry().Remove<RAnimation>(fEntity);
}

void TGCharacter::DropCurrent() {
    TGAnimation* animation = fCurrentAnimation;
    // Cleared before RemoveOwner, so that a stop reported from within it is not taken for the end
    // of the current animation and leaves CharacterAnimState alone.
    SetCurrent(nullptr);
    if (animation) animation->RemoveOwner(fEntity);
}

void TGCharacter::OnAnimationStarted(TGAnimation* animation) {
    if (!animation) return;
    // An animation that reports its start again is kept: giving up ownership here could end the
    // very animation that is about to become current.
    if (fCurrentAnimation && fCurrentAnimation != animation) fCurrentAnimation->RemoveOwner(fEntity);
    SetCurrent(animation);
}

void TGCharacter::OnAnimationStopped(TGAnimation* animation) {
    TEntityRegistry& registry = GetRegistry();
    // An animation held by the entity's RSnoop component ends apart from the character's own: the
    // component goes, while the current animation and the state stay.
    if (RSnoop* snoop = registry.Get<RSnoop>(fEntity); snoop && snoop->animation == animation) {
        registry.Remove<RSnoop>(fEntity);
        return;
    }
    // At the normal end of the current animation the state becomes kAnimNone and the idle time
    // counts from 0 again. While a savegame loads this is skipped, so that the loaded
    // CharacterAnimState is not overwritten.
    if (!CharacterServices().IsLoadingSavegame() && animation == fCurrentAnimation) {
        SetCurrent(nullptr);
        fRandomIdleTimer = 0;
        SetInt(NameId::CharacterAnimState, kAnimNone, kSetSilentIfChanged);
        return;
    }
    if (animation == fCurrentAnimation) SetCurrent(nullptr);
    for (size_t i = 0; i < fOverlays.size();) {
        if (fOverlays[i] == animation) {
            fOverlays.erase(fOverlays.begin() + static_cast<std::ptrdiff_t>(i));
            // Overlay i has its kind at i + 1, so overlay 1 takes entry 2 with it. The index stays
            // where it is after an erase, as the next overlay has moved into that place.
            fKinds.erase(fKinds.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        } else {
            ++i;
        }
    }
    if (fOverlays.empty()) GetRegistry().Remove<RAnimations>(fEntity);
}

// ---------------------------------------------------------------- data changes

void THCharacter::HandleDataEvent(int32_t fieldId, TQuillmoranObject* previous) {
    // Receives the changes of both the character and its watched outfit. The field has its new
    // value already when a case runs, so a case that needs the old state takes it from the members
    // or from previous.
    switch (fieldId) {
    // Steps stored with the walking animations belong to the former speed and are emptied. Lists
    // that are already empty are not written.
    case NameId::OutfitCharacterSpeed: {
        TObjectList walks;
        fWatchedOutfit.GetLinkList(NameId::OutfitWalkAnimations, 0, walks);
        for (TQulObjRef& walk : walks)
            if (walk.GetListCount(NameId::AnimationWalkSteps) > 0)
                walk.SetFloatList(NameId::AnimationWalkSteps, TFloatList(), kSetSilentIfChanged);
        break;
    }
    case NameId::CharacterWalkingSound: SetWalkingSound(GetPath(NameId::CharacterWalkingSound)); break;
    case NameId::CharacterCurrentOutfit: {
        // The handler has to leave the old outfit before fWatchedOutfit is overwritten, as nothing
        // else here remembers that object.
        if (!fWatchedOutfit.IsEmpty()) fWatchedOutfit.RemoveChangeHandler(static_cast<TEventHandlerInterface*>(this));
        fWatchedOutfit = GetLink(NameId::CharacterCurrentOutfit);
        if (!fWatchedOutfit.IsEmpty()) fWatchedOutfit.AddChangeHandler(static_cast<TEventHandlerInterface*>(this));
        ChangeOutfit(fWatchedOutfit);
        break;
    }
    case NameId::CharacterItems:
        // The active character's interfaces show its items.
        if (TGameControl* control = GetGameControl(); control && control->GetActiveCharacter() == this)
            control->SyncActiveCharacterItems(false, nullptr);
        break;
    case NameId::CharacterCurrentCommentSet: SetCommentSet(GetLink(NameId::CharacterCurrentCommentSet)); break;
    case NameId::CharacterActive: SetActive(GetBool(NameId::CharacterActive)); break;
    case NameId::CharacterScene: {
        // The new scene is read before the link is put back, since afterwards the field names the
        // old one again.
        const TQulObjRef scene = GetLink(NameId::CharacterScene);
        // The move below sets the scene; until then the character stays where it was.
        if (previous)
            SetLink(NameId::CharacterScene, TQulObjRef(previous), false);
        else
            ClearLink(NameId::CharacterScene, false);
        TPoint target = GetPosition();
        TObjectList objects;
        scene.GetLinkList(NameId::SceneObjects, 0, objects);
        // The character arrives at the position of the scene's first object. A scene without one
        // leaves it at its present coordinates.
        if (!objects.empty() && !objects[0].IsEmpty()) target = objects[0].GetPoint(NameId::ObjectPosition);
        CharacterServices().MoveCharacterToScene(*this, scene, target, GetInt(NameId::CharacterDirection));
        break;
    }
    case NameId::CharacterFollowCharacter: {
        const TQulObjRef followed = GetLink(NameId::CharacterFollowCharacter);
        if (followed.IsEmpty()) {
            StopWalking();
            break;
        }
        ClearLink(NameId::CharacterActionCharacter, false);
        // A position means something just within its own scene, so a followed character elsewhere
        // gives no destination yet.
        if (followed.GetLink(NameId::CharacterScene).Equals(GetLink(NameId::CharacterScene)))
            SetPoint(NameId::CharacterDestination, followed.GetPoint(NameId::CharacterPosition));
        ResetFollowTimer();
        break;
    }
    case NameId::CharacterState:
        if (GetInt(NameId::CharacterState) == kWalkStanding) StopWalking();
        break;
    case NameId::CharacterPosition:
        // A position set from outside is a jump and ends any walk. Scrolling and action areas come
        // last because they depend on the new place.
        MoveTo(GetPoint(NameId::CharacterPosition));
        StopWalking();
        CharacterServices().UpdateScrollCharacter(*this);
        UpdateActionAreas();
        break;
    case NameId::CharacterDestination:
        // The walk starts from the present position, so the character is brought into the walk
        // area before the route is looked for.
        SnapIntoWalkArea();
        WalkTo(GetPoint(NameId::CharacterDestination), false, false, false);
        break;
    case NameId::CharacterDestinationObject: {
        const TQulObjRef object = GetLink(NameId::CharacterDestinationObject);
        if (object.IsEmpty()) break;
        SnapIntoWalkArea();
        // The object's offset is added to its position: (300, 200) with offset (10, -5) gives
        // (310, 195).
        const TPoint target = object.GetPoint(NameId::ObjectPosition) + object.GetPoint(NameId::ObjectOffset);
        // Set silently because WalkTo is called here with its own flags. The CharacterDestination
        // case would start the same walk with the second argument false.
        SetPoint(NameId::CharacterDestination, target, kSetSilentIfChanged);
        WalkTo(target, true, false, false);
        break;
    }
    case NameId::CharacterActiveCommand:
        GameObject().SetLink(NameId::GameActiveCommand, GetLink(NameId::CharacterActiveCommand), true);
        break;
    case NameId::CharacterVisibility: FadeEntityAlpha(fEntity, GetInt(NameId::CharacterVisibility), 0); break;
    case NameId::CharacterDestVisibility:
        FadeEntityAlpha(fEntity, GetInt(NameId::CharacterDestVisibility),
                        GetInt(NameId::CharacterTimeToDestVisibility));
        break;
    case NameId::CharacterDirection: {
        const int32_t wanted = GetInt(NameId::CharacterDirection);
        // The field already holds the wanted direction, while the character still shows the former
        // one. Putting that back lets TurnTo start from what is seen, and the silent set keeps
        // this case from being entered again.
        SetInt(NameId::CharacterDirection, GetAppliedDirection(), kSetSilentIfChanged);
        TurnTo(wanted, false);
        ApplyWalkState();
        break;
    }
    case NameId::CharacterTint: {
        // Red is in the lowest byte, then green, then blue: 0x0080FF gives red 1, green about 0.5
        // and blue 0. Alpha is left alone, as it belongs to the visibility fades.
        const uint32_t tint = static_cast<uint32_t>(GetInt(NameId::CharacterTint));
        if (RColor* colour = GetRegistry().Get<RColor>(fEntity)) {
            colour->r = static_cast<float>(tint & 0xFF) / 255.0f;
            colour->g = static_cast<float>((tint >> 8) & 0xFF) / 255.0f;
            colour->b = static_cast<float>((tint >> 16) & 0xFF) / 255.0f;
        }
        break;
    }
    case NameId::CharacterInterfaces: {
        TGameControl* control = GetGameControl();
        if (!control) break;
        UpdateCharacterInterfaces(control->GetAllInterfaces());
        // Each character refreshes its own list above; the game's interfaces and command follow
        // the active character alone.
        if (control->GetActiveCharacter() != this) break;
        control->UpdateInterfacesOfActiveCharacter();
        // The command in use stays when one of the new interfaces holds it;
        // otherwise the first interface with a command of its own announces
        // it again, so that the game's command follows.
        const TQulObjRef command = GetLink(NameId::CharacterActiveCommand);
        const TQulObjRef holder = command.IsEmpty() ? TQulObjRef() : command.GetParent();
        // A copy, because setting links below can raise further changes, and
        // UpdateCharacterInterfaces empties the member list when it runs.
        const std::vector<TGInterface*> own = GetInterfaces();
        const bool held = !holder.IsEmpty() && std::any_of(own.begin(), own.end(), [&](TGInterface* i) {
            return i->GetDataObject().Equals(holder);
        });
        if (!held) {
            for (TGInterface* anInterface : own) {
                TQulObjRef data = anInterface->GetDataObject();
                const TQulObjRef active = data.GetLink(NameId::InterfaceActiveCommand);
                if (active.IsEmpty()) continue;
                // Setting the command that is already there would be no change, so the link is
                // cleared quietly first and then set with notice.
                data.ClearLink(NameId::InterfaceActiveCommand, false);
                data.SetLink(NameId::InterfaceActiveCommand, active, true);
                break;
            }
        }
        control->SyncActiveCharacterItems(false, nullptr);
        break;
    }
    case NameId::CharacterAudioBus:
        if (TGameControl* control = GetGameControl(); control && control->GetSound())
            control->GetSound()->ResolveMixers();
        break;
    case NameId::CharacterShaderSet:
    case NameId::CharacterScaleX:
    case NameId::CharacterScaleY:
        ApplyEntityTransforms(*this, fEntity, -1, -1, NameId::CharacterScaleX, NameId::CharacterScaleY, -1, -1,
                              NameId::CharacterShaderSet, nullptr);
        break;
    default: break;
    }
}

/*
 * Builds a screen panel from its data object and keeps it in step with that object. The base
 * constructor creates the entity, hooks the script behaviours to the ticks and calls Build, which
 * makes the buttons and files them by role; THInterface then subscribes to the data object and
 * routes each changed field to the method that applies it. fButtons owns the buttons, while the
 * role lists, scroll pointers and fActiveCommand only point into it, so they must let go of a
 * button before it is freed. Fades are set up here and advanced by UpdateFade.
 */
#include "game/scene/Interface.h"

#include <algorithm>

#include "base/Log.h"
#include "data/edit/GameOperations.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "data/model/Sprite.h"
#include "game/control/GameControl.h"
#include "game/scene/Button.h"
#include "game/scene/Character.h"
#include "game/scene/Components.h"
#include "game/scene/EntityTransforms.h"
#include "game/scene/EntityUpdate.h"
#include "game/scene/Item.h"
#include "game/scene/ObjectComponents.h"
#include "game/scene/RunningAnimations.h"
#include "game/scene/SceneObject.h"
#include "game/services/RuntimeServices.h"
#include "game/services/ScriptBehaviour.h"
#include "render/pictures/Picture.h"

namespace {

TInterfaceRuntimeHooks gInterfaceHooks;

// Packs both ids into one map key, the table id in the upper 32 bits: table 3 with id 5 gives
// 0x0000000300000005. The casts to uint32_t keep a negative id from spreading its sign bits over
// the table half.
uint64_t KeyOf(const TQulObjRef& object) {
    const TLinkKey key = object.GetObjectKey();
    return (static_cast<uint64_t>(static_cast<uint32_t>(key.tableId)) << 32) | static_cast<uint32_t>(key.id);
}

// Nothing is sorted here; the order is the one GetLinkList delivers. Callers deal with empty
// entries themselves.
TObjectList SortedButtonObjects(const TQulObjRef& data) {
    TObjectList buttons;
    data.GetLinkList(NameId::InterfaceButtons, 1, buttons);
    return buttons;
}

bool IsCommandType(int32_t type) { return type == eButtonCommand || type == eButtonCommandInGroup; }

}  // namespace

TInterfaceRuntimeHooks& InterfaceRuntimeHooks() { return gInterfaceHooks; }

// ---------------------------------------------------------------- construction

TGInterface::TGInterface(const TQulObjRef& data) : fData(data) {
    TEntityRegistry& registry = GetRegistry();
    fEntity = registry.CreateEntity();
    fBackground = std::make_unique<TPictureIO>();
    fFadeClock = RuntimeNow();
    registry.Emplace<RTransform>(fEntity);
    // The entity carries a pointer back to this object, through which DrawInterfaceEntities finds
    // the interface's own behaviours.
    registry.Emplace<TGInterface*>(fEntity, this);
    const int kind = KindId<TGInterface>();
    // Nothing up the tick would catch a script error: each call gets its
    // own trap, so a failing behaviour ends only its call, not the frame.
    registry.SetKindCallback<FixedUpdateEvent>(kind, [](EComponent* self, const FixedUpdateEvent&) {
        for (auto& behaviour : static_cast<TGInterface*>(self)->GetBehaviours()) {
            TScriptBehaviour* b = behaviour.get();
            CallUnderScriptTrap([b] { b->FixedUpdate(); });
        }
    });
    registry.SetKindCallback<UpdateEvent>(kind, [](EComponent* self, const UpdateEvent& e) {
        for (auto& behaviour : static_cast<TGInterface*>(self)->GetBehaviours()) {
            TScriptBehaviour* b = behaviour.get();
            const float step = e.step;
            CallUnderScriptTrap([b, step] { b->Update(step); });
        }
    });
    Register(kind);
    // Build needs the entity and fBackground from above. It also runs before THInterface adds its
    // change handler, so the active command Build writes does not come back to this object as an
    // event.
    Build();
}

bool TGInterface::HasInterfaceClass(const TQulObjRef& interfaceClass) const {
    const TQulObjRef own = fData.GetLink(NameId::InterfaceInterfaceClass);
    return own.IsEmpty() ? interfaceClass.IsEmpty() : own.Equals(interfaceClass);
}

TGInterface::~TGInterface() {
    // OnDestroy runs for every behaviour while the entity, buttons and items still exist; only
    // then is anything torn down.
    for (auto& behaviour : fBehaviours) {
        TScriptBehaviour* b = behaviour.get();
        CallUnderScriptTrap([b] { b->OnDestroy(); });
    }
    fBehaviours.clear();
    GetRegistry().DestroyEntity(fEntity);
    fActiveCommand = nullptr;
    fScrollBack = fScrollForward = nullptr;
    fActionAreas.clear();
    fCommandButtons.clear();
    fSlots.clear();
    fButtons.clear();
    fItems.clear();
    fSlotCount = 0;
}

void TGInterface::Build() {
    // fShown starts out false, so a visible interface already runs Layout here, with no buttons
    // yet. The Layout at the end of Build is the one that settles the buttons, and it runs for a
    // hidden interface too.
    ApplyVisible();
    TObjectList buttons = SortedButtonObjects(fData);
    // Without a standard command the first command button in the list becomes the active one. If
    // there is no such button either, the stored active command stays as it is.
    if (fData.GetLink(NameId::InterfaceStandardCommand).IsEmpty()) {
        for (const TQulObjRef& button : buttons) {
            if (button.IsEmpty() || !IsCommandType(button.GetInt(NameId::ButtonType))) continue;
            fData.SetLink(NameId::InterfaceActiveCommand, button, true);
            break;
        }
    } else {
        fData.SetLink(NameId::InterfaceActiveCommand, fData.GetLink(NameId::InterfaceStandardCommand), true);
    }
    fBackground->CopyFrom(fData.GetSprite(NameId::InterfaceSprite));
    fHitRect = TRect();
    TPointList border;
    fData.GetPointList(NameId::InterfaceBorder, border);
    SplitPolygons(border, fBorder);
    if (!fBorder.empty()) fHitRect = PolygonsBoundingRect(fBorder);

    // Empty entries go before n is taken, so that the orders given below have no gaps.
    buttons.erase(std::remove_if(buttons.begin(), buttons.end(), [](const TQulObjRef& b) { return b.IsEmpty(); }),
                  buttons.end());
    TEntityRegistry& registry = GetRegistry();
    // Entities created from here on become children of the interface's entity. The parent has to
    // be reset after the loop, or entities made later elsewhere would end up under this interface.
    registry.SetCurrentParent(fEntity);
    const size_t n = buttons.size();
    // Three buttons get the orders 2, 1 and 0. The whole steps leave room for Draw to put an item
    // half a step above its slot.
    for (size_t i = 0; i < n; ++i) {
        auto button = std::make_unique<TButton>(buttons[i], this);
        TButton* own = button.get();
        FileButton(own);
        // The index is stored before the push, when the size of fButtons is the position the
        // button is about to take.
        fButtonIndex[KeyOf(buttons[i])] = fButtons.size();
        fButtons.push_back(std::move(button));
        // The first button gets the highest order: it is drawn last and wins
        // the mouse.
        if (EParent* parent = registry.Get<EParent>(own->GetEntity())) parent->order = static_cast<float>(n - 1 - i);
    }
    registry.SetCurrentParent(kNoEntity);
    const TQulObjRef active = fData.GetLink(NameId::InterfaceActiveCommand);
    // Runs after all buttons exist, because the active command may be any of them; with no match
    // fActiveCommand stays null.
    for (TButton* button : fCommandButtons) {
        const bool on = button->GetDataObject().Equals(active);
        button->SetActive(on);
        if (on) fActiveCommand = button;
    }
    Layout(true);
}

// Sorts a button into the list or pointer for its role. The order of fSlots matters, since items
// are dealt to the active slots in that order, and the EPlaceholder tag is what lets GetEntityAt
// turn a hit on a slot into a hit on its item. A second scroll button of the same direction
// replaces the first, and types not named here are reachable through fButtons alone.
void TGInterface::FileButton(TButton* button) {
    switch (button->GetType()) {
    case eButtonPlaceholder:
        fSlots.push_back(button);
        GetRegistry().AddTag<EPlaceholder>(button->GetEntity());
        break;
    case eButtonScrollUp: fScrollBack = button; break;
    case eButtonScrollDown: fScrollForward = button; break;
    case eButtonCommand:
    case eButtonCommandInGroup: fCommandButtons.push_back(button); break;
    case eButtonActionArea: fActionAreas.push_back(button); break;
    default: break;
    }
}

// The index stores positions in fButtons, which shift when a button is erased or the vector is
// sorted.
void TGInterface::RebuildButtonIndex() {
    fButtonIndex.clear();
    for (size_t i = 0; i < fButtons.size(); ++i) fButtonIndex[KeyOf(fButtons[i]->GetDataObject())] = i;
}

void TGInterface::AddBehaviour(std::unique_ptr<TScriptBehaviour> behaviour) {
    if (!behaviour) return;
    // DrawInterfaceEntities looks for this tag before it calls Render, so a behaviour's own Render
    // is not reached without it.
    if (behaviour->OverridesRender()) GetRegistry().AddTag<RObjBehRender>(fEntity);
    fBehaviours.push_back(std::move(behaviour));
}

void TGInterface::RemoveBehaviours(const std::function<bool(const TScriptBehaviour&)>& picked) {
    RemoveScriptBehaviours(fBehaviours, picked, true);
}

void TGInterface::LoadComponents() {
    TObjectList records;
    fData.GetLinkList(NameId::InterfaceComponents, 0, records);
    records.erase(std::remove_if(records.begin(), records.end(), [](const TQulObjRef& r) { return r.IsEmpty(); }),
                  records.end());
    // The comparison reads each record, so empty ones are removed first. The stable sort keeps
    // records of equal type in their list order, which is the order their Awake calls run in.
    std::stable_sort(records.begin(), records.end(), [](const TQulObjRef& a, const TQulObjRef& b) {
        return a.GetInt(NameId::ComponentType) < b.GetInt(NameId::ComponentType);
    });
    for (const TQulObjRef& record : records) {
        if (record.GetInt(NameId::ComponentType) != kComponentBehaviour) continue;
        std::unique_ptr<TScriptBehaviour> behaviour = CreateComponentBehaviour(fData, record, fEntity);
        if (!behaviour) continue;
        TScriptBehaviour* b = behaviour.get();
        // During its Awake the behaviour is not yet in fBehaviours, so GetBehaviours does not show
        // it and the ticks cannot reach it.
        CallUnderScriptTrap([b] { b->Awake(); });
        AddBehaviour(std::move(behaviour));
    }
    // The list may change while a behaviour's Awake runs.
    const std::vector<TButton*> areas = fActionAreas;
    for (TButton* area : areas) ParseButtonBehaviour(*area);
}

// ---------------------------------------------------------------- queries

bool TGInterface::ContainsPoint(TPoint point) const {
    if (!fShown) return false;
    // Hit rectangle and border are relative to the interface: at position (100, 50) the point
    // (130, 60) is tested as (30, 10). The rectangle has to contain it even when there is a
    // border, and decides alone when there is none.
    const TPoint local{point.x - fPosition.x, point.y - fPosition.y};
    if (!fHitRect.Contains(local)) return false;
    return fBorder.empty() || PointInPolygons(local, fBorder);
}

// Looks among the buttons first, then among the items. The stored positions are checked against
// the vector sizes, so an index entry past the end counts as not found.
TEntity TGInterface::FindObjectEntity(const TQulObjRef& object) const {
    if (object.IsEmpty()) return kNoEntity;
    const uint64_t key = KeyOf(object);
    if (auto it = fButtonIndex.find(key); it != fButtonIndex.end() && it->second < fButtons.size())
        return fButtons[it->second]->GetEntity();
    if (auto it = fItemIndex.find(key); it != fItemIndex.end() && it->second < fItems.size())
        return fItems[it->second]->GetEntity();
    return kNoEntity;
}

// ---------------------------------------------------------------- state changes

void TGInterface::ApplyVisible() {
    const bool visible = fData.GetBool(NameId::InterfaceVisible);
    // An unchanged state ends here, so repeated calls neither lay out again nor hide twice.
    if (visible == fShown) return;
    fShown = visible;
    if (fShown) {
        // Showing cannot just switch everything on: Layout asks each button's condition, and
        // ApplyScroll picks the items inside the window.
        Layout(true);
        return;
    }
    for (auto& button : fButtons) button->SetVisible(false);
    for (auto& item : fItems) item->SetShown(false, false);
}

// Starts a fade from the present opacity, so a fade that interrupts another goes on without a
// jump. A time of 0 takes effect at once; otherwise the change becomes visible step by step as
// Draw calls UpdateFade.
void TGInterface::SetVisibility(int32_t percent, int32_t milliseconds) {
    fFadeStart = fOpacity;
    fFadeDuration = milliseconds;
    fFadeTarget = static_cast<float>(percent) / 100.0f;
    fFadeClock = RuntimeNow();
    if (milliseconds == 0) UpdateFade();
}

void TGInterface::UpdateFade() {
    // The exact comparison of floats works as the end test because the last step assigns
    // fFadeTarget itself.
    if (fFadeTarget == fOpacity) return;
    const int32_t t = static_cast<int32_t>(RuntimeNow() - fFadeClock);
    // Linear between start and target: fading from 1.0 to 0.5 over 1000 ms gives 0.25 * -0.5 + 1.0
    // = 0.875 after 250 ms, passed on below as 87 percent. A duration of 0 fails this test at t =
    // 0, so the division never sees a zero.
    if (t < fFadeDuration)
        fOpacity = static_cast<float>(t) / static_cast<float>(fFadeDuration) * (fFadeTarget - fFadeStart) + fFadeStart;
    else
        fOpacity = fFadeTarget;
    const int32_t percent = static_cast<int32_t>(fOpacity * 100.0f);
    for (auto& button : fButtons) FadeEntityAlpha(button->GetEntity(), percent, 0);
    for (auto& item : fItems) FadeEntityAlpha(item->GetEntity(), percent, 0);
}

void TGInterface::SetActiveCommand(const TQulObjRef& command, bool notify) {
    for (TButton* button : fCommandButtons) {
        const bool on = button->GetDataObject().Equals(command);
        button->SetActive(on);
        if (on) fActiveCommand = button;
    }
    // Without notify, or with an empty command, only the buttons of this interface change; the
    // active character and the game object keep their link.
    if (!notify || command.IsEmpty()) return;
    TGameControl* control = GetGameControl();
    if (control) {
        if (TGCharacter* character = control->GetActiveCharacter())
            character->SetLink(NameId::CharacterActiveCommand, command, true);
        if (TQuillmoranGame* game = control->GetGame()) {
            TQulObjRef root = game->GetGameObject();
            // The game object is written only when it holds a different command, whereas the
            // character's link is set each time.
            if (!root.GetLink(NameId::GameActiveCommand).Equals(command))
                root.SetLink(NameId::GameActiveCommand, command, true);
        }
    }
}

void TGInterface::SetBorder(const TPointList& points) {
    SplitPolygons(points, fBorder);
    // An empty border leaves the hit rectangle as it was, and ContainsPoint then goes by the
    // rectangle alone.
    if (!fBorder.empty()) fHitRect = PolygonsBoundingRect(fBorder);
}

void TGInterface::Refresh() {
    ApplyVisible();
    for (auto& button : fButtons) button->Refresh();
    for (auto& item : fItems) item->RestartAnimation();
    for (auto& button : fButtons) AttachEntityToRunningAnimations(button->GetEntity());
    // Two fades are set up in turn. The first has no duration and jumps to InterfaceVisibility;
    // the second starts from the opacity reached and runs to InterfaceDestVisibility. With 0, 100
    // and a time of 500 ms the panel drops to 0 and stands at 0.5 after 250 ms. The first
    // UpdateFade must come before fFadeStart is read again, or the second fade would start from
    // the old opacity.
    fFadeStart = fOpacity;
    fFadeTarget = static_cast<float>(fData.GetInt(NameId::InterfaceVisibility)) / 100.0f;
    fFadeDuration = 0;
    UpdateFade();
    fFadeClock = RuntimeNow();
    fFadeStart = fOpacity;
    fFadeTarget = static_cast<float>(fData.GetInt(NameId::InterfaceDestVisibility)) / 100.0f;
    fFadeDuration = fData.GetInt(NameId::InterfaceTimeToDestVisibility);
    if (fFadeDuration == 0) UpdateFade();
    fFadeClock = RuntimeNow();
    // Brings only the buttons into line with the stored command; nothing is written to the
    // character or the game.
    const TQulObjRef active = fData.GetLink(NameId::InterfaceActiveCommand);
    for (TButton* button : fCommandButtons) {
        const bool on = button->GetDataObject().Equals(active);
        button->SetActive(on);
        if (on) fActiveCommand = button;
    }
}

// Hides the contents without touching fShown, so ApplyVisible sees no change afterwards; Layout is
// what brings the buttons and items back.
void TGInterface::Hide() {
    for (auto& button : fButtons) {
        button->SetVisible(false);
        button->StopAnimations();
    }
    for (auto& item : fItems) item->SetShown(false, false);
}

// Drops the items only; the buttons stay. The index goes with them, as its positions refer to the
// emptied vector.
void TGInterface::DeleteChildren() {
    fItems.clear();
    fItemIndex.clear();
}

void TGInterface::UpdateButtons() {
    for (TButton* area : fActionAreas) area->ShowText();
}

// ---------------------------------------------------------------- THInterface

THInterface::THInterface(const TQulObjRef& data) : TGInterface(data) {
    // The cast picks the handler base of this object; the destructor must pass the same pointer
    // for the removal to match.
    if (!fData.IsEmpty()) fData.AddChangeHandler(static_cast<TEventHandlerInterface*>(this));
}

THInterface::~THInterface() {
    // Unsubscribes before the base destructor runs the behaviours' OnDestroy, so data they change
    // there no longer calls into this object.
    if (!fData.IsEmpty()) fData.RemoveChangeHandler(static_cast<TEventHandlerInterface*>(this));
}

// Matches the buttons to the data object's list in three steps: remove those no longer listed,
// create those that are new, then sort by the objects' order. Buttons that stay listed keep their
// TButton and entity.
void THInterface::FollowButtonList() {
    const TObjectList list = SortedButtonObjects(fData);
    auto listed = [&list](const TQulObjRef& object) {
        return std::any_of(list.begin(), list.end(),
                           [&](const TQulObjRef& o) { return !o.IsEmpty() && o.Equals(object); });
    };
    bool changed = false;
    // The counter moves on only past a button that stays; after an erase the next button has slid
    // into position i.
    for (size_t i = 0; i < fButtons.size();) {
        TButton* button = fButtons[i].get();
        if (listed(button->GetDataObject())) {
            ++i;
            continue;
        }
        auto drop = [button](std::vector<TButton*>& from) {
            from.erase(std::remove(from.begin(), from.end(), button), from.end());
        };
        // Every plain pointer to the button is dropped before the erase below frees it.
        drop(fActionAreas);
        drop(fCommandButtons);
        drop(fSlots);
        if (fScrollBack == button) fScrollBack = nullptr;
        if (fScrollForward == button) fScrollForward = nullptr;
        if (fActiveCommand == button) fActiveCommand = nullptr;
        fButtons.erase(fButtons.begin() + static_cast<std::ptrdiff_t>(i));
        changed = true;
    }
    for (size_t i = list.size(); i-- > 0;) {
        const TQulObjRef& object = list[i];
        if (object.IsEmpty()) continue;
        const bool shown = std::any_of(fButtons.begin(), fButtons.end(), [&](const std::unique_ptr<TButton>& b) {
            return b->GetDataObject().Equals(object);
        });
        if (shown) continue;
        if (object.GetInt(NameId::ButtonType) != eButtonActionArea)
            LogMessage(0, L"only action areas can be created/duplicated");
        GetRegistry().SetCurrentParent(fEntity);
        auto button = std::make_unique<TButton>(object, this);
        fActionAreas.push_back(button.get());
        fButtonIndex[KeyOf(object)] = fButtons.size();
        fButtons.push_back(std::move(button));
        GetRegistry().SetCurrentParent(kNoEntity);
        changed = true;
    }
    // Sorting moves the owning pointers, not the buttons, so the pointers in the role lists remain
    // valid.
    std::stable_sort(fButtons.begin(), fButtons.end(), [](const auto& a, const auto& b) {
        return a->GetDataObject().GetOrder() < b->GetDataObject().GetOrder();
    });
    std::stable_sort(fActionAreas.begin(), fActionAreas.end(), [](const TButton* a, const TButton* b) {
        return a->GetDataObject().GetOrder() < b->GetDataObject().GetOrder();
    });
    if (changed) RebuildButtonIndex();
}

// Routes one changed field to the method that applies it; fields without a case are ignored. The
// hook may be empty and is tested before each call.
void THInterface::HandleDataEvent(int32_t fieldId, TQuillmoranObject* previous) {
    (void)previous;
    auto& sync = InterfaceRuntimeHooks().syncActiveCharacterItems;
    switch (fieldId) {
    case NameId::InterfaceButtons: FollowButtonList(); break;
    case NameId::InterfaceOffset:
    case NameId::InterfaceDisplacement:
    case NameId::InterfaceSize:
        if (sync) sync(false, this);
        break;
    case NameId::InterfaceBorder: {
        TPointList border;
        fData.GetPointList(NameId::InterfaceBorder, border);
        SetBorder(border);
        break;
    }
    case NameId::InterfaceVisibility: SetVisibility(fData.GetInt(NameId::InterfaceVisibility), 0); break;
    // The time has no case of its own and is read only when the target changes, so it has to be
    // written before InterfaceDestVisibility to count for that fade.
    case NameId::InterfaceDestVisibility:
        SetVisibility(fData.GetInt(NameId::InterfaceDestVisibility),
                      fData.GetInt(NameId::InterfaceTimeToDestVisibility));
        break;
    case NameId::InterfaceVisible:
        // fShown is brought up to date first, so the hook finds the interface in its new state.
        ApplyVisible();
        if (sync) sync(true, this);
        break;
    case NameId::InterfaceActiveCommand: SetActiveCommand(fData.GetLink(NameId::InterfaceActiveCommand), true); break;
    case NameId::InterfaceItemsScrollPosition: {
        const int32_t value = fData.GetInt(NameId::InterfaceItemsScrollPosition);
        const int32_t count = static_cast<int32_t>(fItems.size());
        // Keeps the position between 0 and the last item: with 5 items 7 becomes 4 and -2 becomes
        // 0, and with no items it is 0. The corrected value is stored before ApplyScroll, which
        // reads the field again.
        int32_t clamped = value;
        if (clamped < 0 || count == 0)
            clamped = 0;
        else if (clamped >= count)
            clamped = count - 1;
        if (clamped != value) fData.SetInt(NameId::InterfaceItemsScrollPosition, clamped, kSetSilentIfChanged);
        ApplyScroll();
        break;
    }
    default: break;
    }
}

/*
 * Builds the runtime interfaces from the game's data, gives the characters their lists of them,
 * and places, draws and hit-tests those of the active character. The set-up hook runs
 * InitInterfaces and then LoadInterfaceComponents. A change of the active character goes through
 * UpdateInterfacesOfActiveCharacter, which ends in SyncActiveCharacterItems, where items and
 * positions are brought up to date. fInterfaces owns the objects; the other lists hold plain
 * pointers to them and must be emptied before it.
 */
#include "game/control/GameInterfaces.h"
#include "game/actions/CurrentObject.h"

#include <algorithm>

#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "game/control/GameControl.h"
#include "game/control/ProjectGameLoader.h"
#include "game/control/SceneControl.h"
#include "game/scene/Character.h"
#include "game/scene/Components.h"
#include "game/scene/EntityUpdate.h"
#include "game/scene/Scene.h"

namespace {

// These values are compared with the number stored in the game's InterfaceDisplacement field, so
// renumbering them would misread existing games.
constexpr int32_t kDisplacementTop = 0;
constexpr int32_t kDisplacementBottom = 1;
constexpr int32_t kDisplacementLeft = 2;
constexpr int32_t kDisplacementRight = 3;
constexpr int32_t kDisplacementAbsolute = 4;
constexpr int32_t kDisplacementRelative = 5;

}  // namespace

TInterfaceLanguageWatch::TInterfaceLanguageWatch(TGameControl& control, const TQulObjRef& game)
    : fControl(control),
      fGame(game) {
    // The destructor removes the handler through the same cast, so the pointer matches the one
    // registered here. An empty game reference is not watched at all.
    if (!fGame.IsEmpty()) fGame.AddChangeHandler(static_cast<TEventHandlerInterface*>(this));
}

TInterfaceLanguageWatch::~TInterfaceLanguageWatch() {
    if (!fGame.IsEmpty()) fGame.RemoveChangeHandler(static_cast<TEventHandlerInterface*>(this));
}

void TInterfaceLanguageWatch::OnDataChanged(int32_t fieldId, TQuillmoranObject*) {
    if (fieldId != NameId::GameStandardLanguage) return;
    // Hidden interfaces and those of other characters are updated too, so their texts are right
    // when they appear.
    for (TGInterface* anInterface : fControl.GetAllInterfaces()) anInterface->UpdateButtons();
}

void TGameControl::ClearInterfaces() {
    // The watch goes first because its handler walks the interface list. Then the pointer lists
    // are emptied, and the owning list comes last. The entity under the mouse is forgotten because
    // it may belong to an interface that is about to go.
    fLanguageWatch.reset();
    for (const auto& character : fCharacters) character->Interfaces().clear();
    fActiveInterfaces.clear();
    fAllInterfaces.clear();
    fEntityUnderMouse = kNoEntity;
    fInterfaces.clear();
}

void TGameControl::InitInterfaces() {
    ClearInterfaces();
    if (!fServices.game) return;
    const TQulObjRef root = fServices.game->GetGameObject();
    TObjectList interfaces;
    root.GetLinkList(NameId::GameInterfaces, 0, interfaces);
    for (const TQulObjRef& data : interfaces) {
        if (data.IsEmpty()) continue;
        fInterfaces.push_back(std::make_unique<THInterface>(data));
        fAllInterfaces.push_back(fInterfaces.back().get());
    }
    // Any earlier watch was dropped by ClearInterfaces, so there is one handler on the game object
    // however often this runs.
    fLanguageWatch = std::make_unique<TInterfaceLanguageWatch>(*this, root);
    for (const auto& character : fCharacters) character->UpdateCharacterInterfaces(fAllInterfaces);
    UpdateInterfacesOfActiveCharacter();
}

void TGameControl::LoadInterfaceComponents() {
    for (TGInterface* anInterface : GetAllInterfaces()) anInterface->LoadComponents();
}

void TGameControl::UpdateInterfacesOfActiveCharacter() {
    std::vector<TGInterface*> next;
    if (fActiveCharacter) {
        fActiveCharacter->UpdateCharacterInterfaces(fAllInterfaces);
        next = fActiveCharacter->GetInterfaces();
    }
    // Only interfaces missing from the new list are hidden; one that both characters share stays
    // as it is. Without an active character the new list is empty and all the old ones are hidden.
    for (TGInterface* old : fActiveInterfaces)
        if (std::find(next.begin(), next.end(), old) == next.end()) old->Hide();
    fActiveInterfaces = next;
    // Layout comes before the sync, because the placement there reads each interface's width and
    // height.
    for (TGInterface* anInterface : fActiveInterfaces) anInterface->Layout(false);
    SyncActiveCharacterItems(false, nullptr);
}

void TGameControl::SyncActiveCharacterItems(bool fromShownChange, TGInterface* changed) {
    TObjectList items;
    if (fActiveCharacter) fActiveCharacter->GetLinkList(NameId::CharacterItems, 0, items);
    // Items are handed to hidden interfaces as well. Without an active character the list is
    // empty.
    for (TGInterface* anInterface : fActiveInterfaces) anInterface->SyncItems(items);
    if (!fServices.game) return;
    const TQulObjRef root = fServices.game->GetGameObject();
    const bool hideAll = root.GetBool(NameId::GameHideInterfaces);
    // top and left are the room already taken at those edges, remaining is the height still free.
    // In a game 480 high, top interfaces of 50 and 30 land at y 0 and 50 and leave top 80 and
    // remaining 400.
    int32_t top = 0, left = 0, remaining = fGameHeight;
    for (TGInterface* anInterface : fActiveInterfaces) {
        if (!anInterface->IsVisible()) continue;
        TQulObjRef data = anInterface->GetDataObject();
        // An interface that is skipped here or above is not moved and takes no room from the
        // others.
        if (hideAll && !data.GetBool(NameId::InterfaceShowAlways)) continue;
        const int32_t size = data.GetInt(NameId::InterfaceSize);
        const TPoint offset = data.GetPoint(NameId::InterfaceOffset);
        TPoint at{0, 0};
        switch (data.GetInt(NameId::InterfaceDisplacement)) {
        case kDisplacementTop: {
            at = TPoint{0, top};
            // A positive InterfaceSize replaces the real height as the room reserved; the
            // interface itself is not resized.
            const int32_t used = size > 0 ? size : anInterface->GetHeight();
            top += used;
            remaining -= used;
            break;
        }
        case kDisplacementBottom:
            // remaining + top is the lower edge of the free area; a top interface changes both by
            // the same amount, so it does not shift this edge. With height 480 and 50 taken at the
            // top, a bottom interface 40 high lands at 430 + 50 - 40 = 440, and the next one, 20
            // high, at 390 + 50 - 20 = 420.
            at = TPoint{0, remaining + top - anInterface->GetHeight()};
            remaining -= size > 0 ? size : anInterface->GetHeight();
            break;
        case kDisplacementLeft:
            at = TPoint{left, 0};
            left += size > 0 ? size : anInterface->GetWidth();
            break;
        case kDisplacementRight:
        case kDisplacementAbsolute: at = offset; break;
        case kDisplacementRelative: {
            // Only the interface whose shown state changed jumps to the mouse; the others keep
            // their place. With the mouse at 300, 200 and an offset of 20, 10 it goes to 280, 190.
            at = fromShownChange && changed == anInterface
                     ? TPoint{fMousePosition.x - offset.x, fMousePosition.y - offset.y}
                     : anInterface->GetPosition();
            // Keeps the interface inside the game's area: 200 wide in a game of 640, x is at most
            // 440. The inner max keeps the upper bound from going below 0 when the interface is
            // larger than the game, which std::clamp does not allow.
            at.x = std::clamp(at.x, 0, std::max(0, fGameWidth - anInterface->GetWidth()));
            at.y = std::clamp(at.y, 0, std::max(0, fGameHeight - anInterface->GetHeight()));
            break;
        }
        default: break;
        }
        data.SetPoint(NameId::InterfacePosition, at, kSetNotifyIfChanged);
        anInterface->SetPosition(at);
        // The matrix and its inverse must change together; the inverse of a pure move is the
        // opposite move.
        if (RTransform* transform = GetRegistry().Get<RTransform>(anInterface->GetEntity())) {
            transform->matrix.MakeTranslation(static_cast<float>(at.x), static_cast<float>(at.y));
            transform->inverse.MakeTranslation(-static_cast<float>(at.x), -static_cast<float>(at.y));
        }
    }
    // The children follow their interface's new place before the next draw.
    SortEntityTree();
    UpdateChildTransforms();
}

bool TGameControl::AreInterfacesHiddenByMenu() const {
    // The scene control must exist here. Without a scene or a game the interfaces are not hidden.
    const THScene* scene = fSceneControl->GetCurrentScene();
    return scene && scene->IsMenu() && GetGame() &&
           GetGame()->GetGameObject().GetBool(NameId::GameAutoHideInterfacesInMenu);
}

void TGameControl::DrawInterfaces() {
    if (AreInterfacesHiddenByMenu()) return;
    for (TGInterface* anInterface : GetActiveInterfaces()) anInterface->Draw();
}

uint32_t TGameControl::FindInterfaceEntityAt(TPoint point) const {
    // The same test as for drawing, so interfaces that are not drawn do not catch the mouse.
    if (AreInterfacesHiddenByMenu()) return kNoEntity;
    // The first interface that contains the point ends the search, even when it has no entity
    // there.
    for (TGInterface* anInterface : fActiveInterfaces)
        if (anInterface->ContainsPoint(point)) return anInterface->GetEntityAt(point);
    return kNoEntity;
}

void InstallInterfaceRuntime() {
    // The hooks look the control up at each call and do nothing without one, so they may stay
    // installed when it goes.
    InterfaceRuntimeHooks().syncActiveCharacterItems = [](bool fromShownChange, TGInterface* changed) {
        if (TGameControl* control = GetGameControl()) control->SyncActiveCharacterItems(fromShownChange, changed);
    };
    InterfaceRuntimeHooks().actionText = [] {
        std::wstring text;
        TGameControl* control = GetGameControl();
        if (TCurrentObjectInfo* state = control ? control->GetCurrentObjectInfo() : nullptr)
            GetActionTextHook(*state, text);
        return text;
    };
    // The earlier step is kept and runs first. Each call of this function adds another layer to
    // both game start hooks, so one call per process is enough.
    auto setUpBefore = GameStartHooks().setUpGame;
    GameStartHooks().setUpGame = [setUpBefore](TQuillmoranGame& game) {
        if (setUpBefore && !setUpBefore(game)) return false;
        if (TGameControl* control = GetGameControl()) {
            control->InitInterfaces();
            control->LoadInterfaceComponents();
        }
        return true;
    };
    auto restoreBefore = GameStartHooks().restoreSavegame;
    GameStartHooks().restoreSavegame = [restoreBefore](TQuillmoranGame& game) {
        if (restoreBefore) restoreBefore(game);
        TGameControl* control = GetGameControl();
        if (!control) return;
        // The earlier restore has run by now, so the children are made anew from the restored
        // data. The active list is worked out last, since the savegame may have changed the active
        // character.
        for (TGInterface* anInterface : control->GetAllInterfaces()) {
            anInterface->DeleteChildren();
            anInterface->Refresh();
        }
        control->UpdateInterfacesOfActiveCharacter();
    };
}

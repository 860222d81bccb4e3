// An interface's layout (which buttons show, how many item slots), its item
// window, the items kept in step with a character's list, the search for
// what lies under the mouse and the drawing.
#include <algorithm>

#include "data/edit/GameOperations.h"
#include "data/game/GameNames.h"
#include "game/control/GameControl.h"
#include "game/scene/Animation.h"
#include "game/scene/Button.h"
#include "game/scene/Components.h"
#include "game/scene/EntityTransforms.h"
#include "game/scene/EntityUpdate.h"
#include "game/scene/Interface.h"
#include "game/scene/SceneDrawing.h"
#include "game/scene/Item.h"
#include "game/scene/SceneCanvas.h"
#include "game/scene/SceneObject.h"
#include "game/services/FontService.h"
#include "game/services/ScriptBehaviour.h"
#include "game/control/GameFontService.h"
#include "render/pictures/Picture.h"

namespace {

// Must pack the ids just as the KeyOf in Interface.cpp does: SyncItems fills fItemIndex with these
// keys and FindObjectEntity looks them up with the other function.
uint64_t KeyOf(const TQulObjRef& object) {
    const TLinkKey key = object.GetObjectKey();
    return (static_cast<uint64_t>(static_cast<uint32_t>(key.tableId)) << 32) | static_cast<uint32_t>(key.id);
}

// The point through a row-vector matrix, truncated to whole pixels.
TPoint TransformPoint(const TMatrix3& m, TPoint p) {
    const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
    // The casts cut toward zero: 3.9 becomes 3, and -0.5 becomes 0 rather than -1.
    return TPoint{static_cast<int32_t>(x * m.m[0] + y * m.m[3] + m.m[6]),
                  static_cast<int32_t>(x * m.m[1] + y * m.m[4] + m.m[7])};
}

}  // namespace

int32_t TGInterface::ItemScrollPosition() const { return fData.GetInt(NameId::InterfaceItemsScrollPosition); }

// Works out the panel's size, which buttons show and how many slots are in use, then applies the
// item window. The slots must be counted before ApplyScroll, which takes the window's length from
// fSlotCount.
void TGInterface::Layout(bool refreshMouse) {
    fBackground->ReadSize();
    fHitRect =
        TRect(0, 0, static_cast<int32_t>(fBackground->GetWidth()), static_cast<int32_t>(fBackground->GetHeight()));
    fSlotCount = 0;
    TEntityRegistry& registry = GetRegistry();
    for (auto& button : fButtons) {
        if (button->GetDataObject().IsEmpty()) {
            button->SetVisible(false);
            continue;
        }
        // The scroll buttons are left out because they also depend on the item window; ApplyScroll
        // decides about them.
        if (button.get() != fScrollBack && button.get() != fScrollForward) button->SetVisible(button->CheckCondition());
        // Counted after SetVisible, so a slot whose condition fails does not add to the window.
        if (button->GetType() == eButtonPlaceholder && registry.Has<EActive>(button->GetEntity())) ++fSlotCount;
        button->ShowText();
    }
    // The active command may just have been hidden by its condition; the choice then passes to
    // CycleActiveCommand.
    if (fActiveCommand && !registry.Has<EActive>(fActiveCommand->GetEntity())) CycleActiveCommand(fData);
    ApplyScroll();
    if (refreshMouse) {
        if (auto& refresh = ObjectRuntimeHooks().refreshMousePosition) refresh();
    }
}

// Shows the items s to n + s - 1, one for each active slot. With 4 slots, 10 items and position 3,
// items 3 to 6 show and both scroll buttons are allowed; at position 6 the window ends on item 9,
// the last, and the forward button goes. Without slots the range is empty and no item shows.
void TGInterface::ApplyScroll() {
    const int32_t s = ItemScrollPosition();
    const int32_t n = fSlotCount;
    const int32_t c = static_cast<int32_t>(fItems.size());
    if (fScrollBack) fScrollBack->SetVisible(s > 0 && fScrollBack->CheckCondition());
    if (fScrollForward) fScrollForward->SetVisible(n + s - 1 < c - 1 && fScrollForward->CheckCondition());
    for (int32_t i = 0; i < c; ++i) fItems[static_cast<size_t>(i)]->SetShown(s <= i && i <= n + s - 1, true);
}

// Rebuilds fItems in the order of the given list, reusing the item that already stands for an
// object, so its entity survives, and creating the others.
void TGInterface::SyncItems(const TObjectList& items) {
    TEntityRegistry& registry = GetRegistry();
    std::vector<std::unique_ptr<TItem>> next;
    bool created = false;
    for (const TQulObjRef& object : items) {
        auto found = std::find_if(fItems.begin(), fItems.end(), [&](const std::unique_ptr<TItem>& item) {
            return item && item->GetDataObject().Equals(object);
        });
        if (found != fItems.end()) {
            next.push_back(std::move(*found));
            // A reused item leaves fItems at once, so an object listed twice gets a new item for
            // its second entry, and whatever remains after the loop is no longer wanted.
            fItems.erase(found);
            continue;
        }
        registry.SetCurrentParent(fEntity);
        auto item = std::make_unique<TItem>(object, true);
        // A new item takes on the panel's current opacity; UpdateFade would not touch it until the
        // next fade.
        FadeEntityAlpha(item->GetEntity(), static_cast<int32_t>(fOpacity * 100.0f), 0);
        // A starting value only: Draw sets the order from the slot once the item stands on one.
        if (EParent* parent = registry.Get<EParent>(item->GetEntity())) parent->order = 0.0f;
        registry.SetCurrentParent(kNoEntity);
        next.push_back(std::move(item));
        created = true;
    }
    // What is left was dropped from the list; each item forgets itself as
    // the interaction's target when it goes.
    fItems.clear();
    fItems = std::move(next);
    fItemIndex.clear();
    for (size_t i = 0; i < fItems.size(); ++i) fItemIndex[KeyOf(fItems[i]->GetDataObject())] = i;

    int32_t h = ItemScrollPosition();
    const int32_t count = static_cast<int32_t>(fItems.size());
    if (count == 0) {
        h = 0;
    } else {
        const int32_t step = fData.GetInt(NameId::InterfaceScrollStepSize);
        // Goes back in whole steps until the position lies inside the list: with 5 items and a
        // step of 3, position 6 becomes 3. A step larger than the position can overshoot, so a
        // negative result becomes 0. With a step of 0 or less the loop would not end, so the
        // position is then left alone.
        if (step > 0) {
            while (h >= count) h -= step;
            if (h < 0) h = 0;
        }
    }
    if (h != ItemScrollPosition()) fData.SetInt(NameId::InterfaceItemsScrollPosition, h, kSetSilentIfChanged);
    if (created) UpdateChildTransforms();
    ApplyScroll();
}

// Finds the active child whose area holds the point. A hit on a slot is passed on to the item it
// holds, and an empty slot is returned itself.
TEntity TGInterface::GetEntityAt(TPoint point) const {
    if (!fShown) return kNoEntity;
    TEntityRegistry& registry = GetRegistry();
    TEntity result = kNoEntity;
    registry.Each<EParent, EActive, EInteractionArea, RTransform>([&](TEntity e) {
        const EParent* parent = registry.Get<EParent>(e);
        if (parent->parent != fEntity) return;
        // The inverse matrix takes the point into the child's own coordinates, in which its area
        // is given.
        const TPoint local = TransformPoint(registry.Get<RTransform>(e)->inverse, point);
        const EInteractionArea* area = registry.Get<EInteractionArea>(e);
        if (!area->bounds.Contains(local) || !PointInPolygons(local, area->polygons)) return;
        // The walk does not stop at a hit, so where areas overlap the child visited last wins.
        result = e;
    });
    if (result == kNoEntity || !registry.Has<EPlaceholder>(result)) return result;
    int32_t index = ItemScrollPosition();
    for (TButton* slot : fSlots) {
        // Hidden slots use up no item. Draw and GetSlotOfItem count the same way, and the three
        // must agree or the mouse would find a different item than the one drawn. At position 3
        // the third active slot stands for item 5.
        if (!registry.Has<EActive>(slot->GetEntity())) continue;
        if (slot->GetEntity() == result) {
            if (index >= 0 && index < static_cast<int32_t>(fItems.size()))
                return fItems[static_cast<size_t>(index)]->GetEntity();
            return result;
        }
        ++index;
    }
    return result;
}

// The reverse of the slot lookup in GetEntityAt; an item outside the window has no slot and gives
// kNoEntity.
TEntity TGInterface::GetSlotOfItem(TEntity item) const {
    TEntityRegistry& registry = GetRegistry();
    int32_t i = ItemScrollPosition();
    for (TButton* slot : fSlots) {
        if (!registry.Has<EActive>(slot->GetEntity())) continue;
        if (i >= 0 && i < static_cast<int32_t>(fItems.size()) && fItems[static_cast<size_t>(i)]->GetEntity() == item)
            return slot->GetEntity();
        ++i;
    }
    return kNoEntity;
}

namespace {

// An interface whose matrix id is 0 draws its contents without the scene
// matrix; the frame's flag comes back however the drawing ends.
class TSceneMatrixOff {
public:
    // With off false or no canvas, fCanvas stays null and both constructor and destructor leave
    // the flag alone.
    TSceneMatrixOff(TSceneCanvas* canvas, bool off) : fCanvas(off ? canvas : nullptr) {
        if (!fCanvas) return;
        fWas = fCanvas->GetSceneMatrix();
        fCanvas->SetSceneMatrix(false);
    }
    ~TSceneMatrixOff() {
        if (fCanvas) fCanvas->SetSceneMatrix(fWas);
    }
    TSceneMatrixOff(const TSceneMatrixOff&) = delete;
    TSceneMatrixOff& operator=(const TSceneMatrixOff&) = delete;

private:
    TSceneCanvas* fCanvas;
    bool fWas = false;
};

}  // namespace

void TGInterface::Draw() {
    if (!fShown || fData.IsEmpty()) return;
    // Advances the fade first, because the background and the action text below use fOpacity.
    UpdateFade();
    TSceneCanvas* canvas = GetSceneCanvas();
    TMatrix3 placed;
    placed.MakeTranslation(static_cast<float>(fPosition.x), static_cast<float>(fPosition.y));
    if (canvas && !fBackground->IsPathEmpty())
        DrawPictureOnCanvas(*canvas, *fBackground, placed, 0.0f, 0.0f, 1.0f, fOpacity, 0xFFFFFF, nullptr);
    // Created after the background is drawn, so the background keeps the scene matrix setting it
    // found. It lives until the method returns and therefore covers the children and the action
    // text.
    const TSceneMatrixOff matrix(canvas, fData.GetInt(NameId::InterfaceMatrixId) == 0);

    // Items stand on their slots: slot k of the active slots holds item s + k.
    TEntityRegistry& registry = GetRegistry();
    const int32_t s = ItemScrollPosition();
    std::vector<TButton*> active;
    for (TButton* slot : fSlots)
        if (registry.Has<EActive>(slot->GetEntity())) active.push_back(slot);
    for (size_t k = active.size(); k-- > 0;) {
        const int32_t index = s + static_cast<int32_t>(k);
        if (index < 0 || index >= static_cast<int32_t>(fItems.size())) continue;
        const EInteractionArea* area = registry.Get<EInteractionArea>(active[k]->GetEntity());
        // Without a slot area this item and those of the slots before it
        // keep their places this frame.
        if (!area) break;
        TItem& item = *fItems[static_cast<size_t>(index)];
        // The middle of the slot's area: x 10 and width 64 give 42.
        item.SetPosition(TPoint{area->bounds.x + area->bounds.width / 2, area->bounds.y + area->bounds.height / 2});
        const EParent* slotParent = registry.Get<EParent>(active[k]->GetEntity());
        // Half a step puts the item over its own slot and under the next button: a slot of order 4
        // gives 4.5, below 5. This has to be done before DrawInterfaceEntities sorts the children.
        if (EParent* parent = registry.Get<EParent>(item.GetEntity()); parent && slotParent)
            parent->order = slotParent->order + 0.5f;
    }
    if (canvas) DrawInterfaceEntities(*canvas, fEntity);

    if (!fData.GetBool(NameId::InterfaceDrawActionText)) return;
    TFontService* fonts = InterfaceRuntimeHooks().fonts ? InterfaceRuntimeHooks().fonts : GetFontService();
    auto& actionText = InterfaceRuntimeHooks().actionText;
    if (!fonts || !actionText) return;
    const TRect& rect = fData.GetRect(NameId::InterfaceActionTextRect);
    // The font must be selected before the text is measured; if that fails, no text is drawn.
    if (!fonts->SelectFont(fData.GetLink(NameId::InterfaceActionTextFont), true)) return;
    const std::wstring text = actionText();
    int32_t width = 0, height = 0;
    fonts->MeasureText(text, width, height);
    // The text is centred across the rectangle and starts at its top: x 0, width 200 and a text 80
    // wide give 100 - 40 = 60. If the entity has no transform, the plain translation to fPosition
    // serves instead.
    const RTransform* transform = registry.Get<RTransform>(fEntity);
    fonts->DrawText(transform ? transform->matrix : placed, text, 0,
                    TPoint{rect.x + (rect.width >> 1) - (width >> 1), rect.y}, fOpacity);
}

void DrawInterfaceEntities(TSceneCanvas& canvas, TEntity interfaceEntity) {
    TEntityRegistry& registry = GetRegistry();
    struct TChild {
        TEntity entity;
        float order;
    };
    // The children are collected first and drawn after the walk, as they need sorting and their
    // Render scripts should not run inside it.
    std::vector<TChild> children;
    registry.Each<EParent, EActive>([&](TEntity e) {
        const EParent* parent = registry.Get<EParent>(e);
        if (parent->parent == interfaceEntity) children.push_back({e, parent->order});
    });
    // A higher order is drawn later.
    std::stable_sort(children.begin(), children.end(),
                     [](const TChild& a, const TChild& b) { return a.order < b.order; });
    for (const TChild& child : children) {
        const TEntity e = child.entity;
        const RTransform* transform = registry.Get<RTransform>(e);
        if (!transform) continue;
        if (registry.Has<ERenderable>(e)) {
            const RColor* colour = registry.Get<RColor>(e);
            const float alpha = colour ? colour->a : 1.0f;
            // White unless the child has a colour, whose parts are packed as red, green, blue:
            // 1.0, 0.5 and 0.0 give 0xFF7F00.
            uint32_t tint = 0xFFFFFF;
            if (colour)
                tint = (static_cast<uint32_t>(colour->r * 255.0f) << 16) |
                       (static_cast<uint32_t>(colour->g * 255.0f) << 8) | static_cast<uint32_t>(colour->b * 255.0f);
            TShader** shader = registry.Get<TShader*>(e);
            DrawEntityAnimations(canvas, e, transform->matrix, alpha, tint, -1, shader ? *shader : nullptr);
            DrawEntityPane(e);
        }
        // Apart from the ERenderable test, so a button without a picture of its own still gets its
        // Render calls, directly after its own drawing and before the next child's.
        if (!registry.Has<RObjBehRender>(e)) continue;
        if (TButton** button = registry.Get<TButton*>(e); button && *button) {
            for (auto& behaviour : (*button)->GetBehaviours()) {
                TScriptBehaviour* b = behaviour.get();
                CallUnderScriptTrap([b] { b->Render(); });
            }
        }
    }
    // The interface's own behaviours render last, over all the children.
    if (!registry.Has<RObjBehRender>(interfaceEntity)) return;
    if (TGInterface** owner = registry.Get<TGInterface*>(interfaceEntity); owner && *owner) {
        for (auto& behaviour : (*owner)->GetBehaviours()) {
            TScriptBehaviour* b = behaviour.get();
            CallUnderScriptTrap([b] { b->Render(); });
        }
    }
}

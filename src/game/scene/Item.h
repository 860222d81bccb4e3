#pragma once
// The runtime form of an item wherever it is drawn outside the scene: on an
// interface's item slot or at the cursor while it is dragged. It owns an
// entity showing the item's picture or its animation, placed by its centre,
// and follows the item's look fields through its data-change handler.
#include <cstdint>
#include <memory>

#include "base/Geometry.h"
#include "data/model/QulObjRef.h"
#include "game/scene/EntityRegistry.h"

class TGAnimation;
class TPictureIO;

class TItem : public EComponent, public TEventHandlerInterface {
public:
    // alwaysShowPicture: interface slots pass true, the cursor false; a
    // picture without a path has nothing to draw either way, so only the
    // item's animation can make such an item visible.
    TItem(const TQulObjRef& item, bool alwaysShowPicture);
    ~TItem() override;
    TItem(const TItem&) = delete;
    TItem& operator=(const TItem&) = delete;

    const TQulObjRef& GetDataObject() const { return fData; }
    TGAnimation* GetAnimation() const { return fAnimation; }
    TPictureIO* GetPicture() const { return fPicture.get(); }
    TPoint GetPosition() const { return fPosition; }
    bool IsShown() const;

    // Shows (with the item's animation when asked) or hides the item;
    // nothing when it is already in that state.
    void SetShown(bool show, bool withAnimation);
    // A shown item with an animation that plays none starts it again.
    void RestartAnimation();
    // Centres the drawn picture (the running animation's frame, else the
    // item picture) on the point.
    void SetPosition(TPoint point);
    // The position moved right by half the drawn picture's width.
    void GetCenter(TPoint& out) const;

    void HandleDataEvent(int32_t fieldId);
    void OnDataChanged(int32_t fieldId, TQuillmoranObject*) override { HandleDataEvent(fieldId); }

    void OnAnimationStarted(TGAnimation* animation);
    void OnAnimationStopped(TGAnimation* animation);

private:
    void ApplyTransforms();
    void DropAnimation();
    // The picture drawn now: the running animation's frame, else the item's.
    TPictureIO* DrawnPicture() const;

    TQulObjRef fData;
    TPoint fPosition{0, 0};
    std::unique_ptr<TPictureIO> fPicture;
    TGAnimation* fAnimation = nullptr;
};

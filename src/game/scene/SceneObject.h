#pragma once
// The runtime form of one row of Objects while its scene is loaded. It owns
// an entity and keeps the entity's components in step with the object's data
// fields through its data-change handler.
#include <cstdint>
#include <memory>
#include <vector>

#include "data/model/QulObjRef.h"
#include "game/scene/EntityRegistry.h"

class TGAnimation;
class TPictureIO;
class TScriptBehaviour;

class TObject : public EComponent, public TEventHandlerInterface {
public:
    explicit TObject(const TQulObjRef& data);
    ~TObject() override;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;

    void SetActive(bool on);
    bool IsActive() const;
    void SetLightmapAffected(bool on);
    void HandleDataEvent(int32_t fieldId, TQuillmoranObject* previous);
    void OnDataChanged(int32_t fieldId, TQuillmoranObject* previous) override { HandleDataEvent(fieldId, previous); }

    const TQulObjRef& GetDataObject() const { return fData; }
    TGAnimation* GetCurrentAnimation() const { return fCurrentAnimation; }
    const std::vector<TGAnimation*>& GetFurtherAnimations() const { return fFurtherAnimations; }
    TPictureIO* GetPicture() const { return fPicture.get(); }
    const TObjectList& GetWatchedObjects() const { return fWatched; }

    // The object takes the behaviour over; its callbacks run under the script
    // trap.
    void AddBehaviour(std::unique_ptr<TScriptBehaviour> behaviour);
    const std::vector<std::unique_ptr<TScriptBehaviour>>& GetBehaviours() const { return fBehaviours; }

    void OnAnimationStarted(TGAnimation* animation);
    void OnAnimationStopped(TGAnimation* animation);

private:
    void LoadPicture();
    void UpdateWalkPosition();
    void UpdateScrollFactor();
    void ReevaluateActivity();
    void StopCurrentAnimation();
    TQulObjRef SpritesObject() const;

    TQulObjRef fData;
    std::vector<std::unique_ptr<TScriptBehaviour>> fBehaviours;
    TObjectList fWatched;
    std::unique_ptr<TPictureIO> fPicture;
    TGAnimation* fCurrentAnimation = nullptr;
    std::vector<TGAnimation*> fFurtherAnimations;
    bool fActive = false;
};

// The TObject whose component records are being applied; null when none.
TObject* GetObjectUnderConstruction();

// Tells the behaviours of the object on the entity that the mouse entered
// (code 0) or left (code 1) it.
void NotifyObjectMouseEvent(int32_t code, TEntity entity, TPoint mouse);

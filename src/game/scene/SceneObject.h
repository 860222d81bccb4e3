#pragma once
// The runtime form of one row of Objects while its scene is loaded. It owns
// an entity and keeps the entity's components in step with the object's data
// fields through its data-change handler.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/model/QulObjRef.h"
#include "game/scene/EntityRegistry.h"

class TGAnimation;
class TPictureIO;
class TScriptBehaviour;

// One fixture of the object's body as its record described it, kept so that
// a scale change can rebuild the fixture. Geometry in pixels: box x, y,
// width, height; circle centre x, y; edge x1, y1, x2, y2.
struct TShapeDefinition {
    float friction = 0.2f;
    float restitution = 0;
    float density = 0;
    bool sensor = false;
    uint16_t categoryBits = 1;
    uint16_t maskBits = 0xFFFF;
    int16_t groupIndex = 0;
    int32_t kind = 0;  // 0 box, 1 circle, 2 edge
    int32_t geometry[4] = {0, 0, 0, 0};
    float radius = 0;  // circle, pixels
};

// The movie a movie record set up.
struct TObjectMovie {
    std::wstring file;
    TPoint offset{0, 0};
    float scale = 1.0f;
    bool blend = false;
    bool loop = false;
    TQulObjRef link;
};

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

    std::vector<TShapeDefinition>& ShapeDefinitions() { return fShapes; }
    TObjectMovie& Movie() { return fMovie; }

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
    std::vector<TShapeDefinition> fShapes;
    TObjectMovie fMovie;
};

// The TObject whose component records are being applied; null when none.
TObject* GetObjectUnderConstruction();
void SetObjectUnderConstruction(TObject* object);

// Tells the behaviours of the object on the entity that the mouse entered
// (code 0) or left (code 1) it.
void NotifyObjectMouseEvent(int32_t code, TEntity entity, TPoint mouse);

#pragma once
// The runtime form of one row of Objects while its scene is loaded. It owns
// an entity and keeps the entity's components in step with the object's data
// fields through its data-change handler.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/model/QulObjRef.h"
#include "game/scene/EntityRegistry.h"

class TGAnimation;
class TMovie;
class TPictureIO;
class TSceneCanvas;
class TShader;
struct TMatrix3;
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

class TObject;

// What scene objects ask of the parts of the game that live elsewhere (the
// movie player, the interaction, the runtime texts). The game installs them
// at start-up; an empty function is skipped.
struct TObjectRuntimeHooks {
    // A movie opened for the object's movie settings; null when none can be
    // made. The no-video switch is the hook's to honour.
    std::function<TMovie*(const TObjectMovie& movie)> openMovie;
    // Activity changed: the object under the mouse is to be found again.
    std::function<void()> refreshMousePosition;
    // An object is being destroyed: the interaction forgets its current and
    // saved objects, whichever they are.
    std::function<void()> clearCurrentCommandObject;
    // A text record: show the text in the font on the object (replacing any
    // text it shows) with its alignment and offset; scaled: the position
    // follows the drawing scale.
    std::function<void(TObject& object, const TQulObjRef& text, const TQulObjRef& font, int32_t alignment,
                       TPoint offset, bool scaled)>
        displayText;
};
TObjectRuntimeHooks& ObjectRuntimeHooks();

// A movie for an object's or a button's movie settings, through the hook
// when one is set, else with the game control's settings (none while movies
// are switched off); null when none is made.
TMovie* OpenSceneMovie(const TObjectMovie& settings);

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
    // Every behaviour the test picks hears OnDestroy (under the script trap)
    // and goes.
    void RemoveBehaviours(const std::function<bool(const TScriptBehaviour&)>& picked);
    const std::vector<std::unique_ptr<TScriptBehaviour>>& GetBehaviours() const { return fBehaviours; }

    std::vector<TShapeDefinition>& ShapeDefinitions() { return fShapes; }
    TObjectMovie& Movie() { return fMovie; }
    // Opens the movie of the movie record and shows it on the entity; nothing
    // without a movie file or when no movie could be opened.
    void StartMovie();

    // The object's own shader (a shader record); the object owns it. Setting
    // it leaves the entity's shader component to the caller.
    TShader* GetShader() const { return fShader.get(); }
    void SetShader(std::unique_ptr<TShader> shader);

    // Draws the object's picture or default animation and its further
    // animations with the entity's transform, opacity and 0x00RRGGBB tint;
    // nothing while inactive. The scene drawing calls it in drawing order.
    void Draw(TSceneCanvas& canvas, const TMatrix3& transform, float alpha, uint32_t colour, TShader* shader) const;

    void OnAnimationStarted(TGAnimation* animation);
    void OnAnimationStopped(TGAnimation* animation);

private:
    void LoadPicture();
    void UpdateWalkPosition();
    void UpdateScrollFactor();
    void ReevaluateActivity();
    void StopCurrentAnimation();
    TQulObjRef SpritesObject() const;

    void ApplyTransforms();

    TQulObjRef fData;
    std::vector<std::unique_ptr<TScriptBehaviour>> fBehaviours;
    std::unique_ptr<TShader> fShader;
    TObjectList fWatched;
    std::unique_ptr<TPictureIO> fPicture;
    TGAnimation* fCurrentAnimation = nullptr;
    std::vector<TGAnimation*> fFurtherAnimations;
    bool fActive = false;
    std::vector<TShapeDefinition> fShapes;
    TObjectMovie fMovie;
};

// Shows the definition of the data object's ObjectAnimation found in its
// ObjectAnimations on the entity (made drawable, with its RAnimation); null
// when none is wanted, found or shown.
TGAnimation* ShowWantedObjectAnimation(const TQulObjRef& data, TEntity entity);

// An animation started on an entity: the one of the main definition replaces
// the current (stopCurrent runs first for another current one), any other
// joins the further animations; the entity becomes drawable.
void TakeStartedAnimation(TEntity entity, TGAnimation* animation, const TQulObjRef& mainDefinition,
                          TGAnimation*& current, std::vector<TGAnimation*>& further,
                          const std::function<void()>& stopCurrent);

// The TObject whose component records are being applied; null when none.
TObject* GetObjectUnderConstruction();
void SetObjectUnderConstruction(TObject* object);

// Tells the behaviours of the object on the entity that the mouse entered
// (code 0) or left (code 1) it.
void NotifyObjectMouseEvent(int32_t code, TEntity entity, TPoint mouse);

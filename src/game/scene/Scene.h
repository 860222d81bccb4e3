#pragma once
// The runtime side of one scene while it is shown: its background, its scene
// objects in drawing order, the characters standing in it, its script
// behaviours and its light map. It owns an entity whose components make the
// background drawable and carry the scroll state. At most two exist: the
// current one and, during a transition, the one being left; the scene control
// creates, enters, leaves and deletes them.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "base/Geometry.h"
#include "data/model/QulObjRef.h"
#include "game/scene/EntityRegistry.h"
#include "game/scene/SnoopView.h"
#include "graphicslib/Matrix.h"

class TGCharacter;
class TObject;
class TPictureIO;
class TSceneCanvas;
class TScriptBehaviour;
struct RSceneScroll;
class TShader;

// Scene actions run on entering (31) and on leaving (32).
inline constexpr int32_t kActionOnSceneEnter = 31;
inline constexpr int32_t kActionOnSceneLeave = 32;

// What the command in use may be applied to in the scene's hit test.
struct TCommandTargetKinds {
    bool objects = false;
    bool characters = false;
    TEntity excluded = kNoEntity;
};
// No command: objects only; ButtonUse 0 both, 1 characters, 2 objects, any
// other value nothing. For 0 and 1 the active character is left out unless
// the command may be used on it.
void GetCommandTargetKinds(TCommandTargetKinds& kinds);

// What entering and leaving reach outside the scene runtime. The game control
// installs the defaults; an empty function is skipped.
struct TSceneRuntimeHooks {
    // Starts the action and, when it started, runs its first parts at once.
    std::function<void(const TQulObjRef& action)> runAction;
    // The running object texts go onto the new object entities.
    std::function<void()> attachObjectTexts;
    // The switch from a game scene into a menu scene (true) and back (false):
    // running texts are suspended and resumed there.
    std::function<void(bool toMenu)> menuTexts;
};
TSceneRuntimeHooks& SceneRuntimeHooks();

class TSavegameSlots;

class TGScene : public EComponent {
public:
    TGScene();
    virtual ~TGScene();
    TGScene(const TGScene&) = delete;
    TGScene& operator=(const TGScene&) = delete;

    const TQulObjRef& GetDataObject() const { return fScene; }
    void SetDataObject(const TQulObjRef& scene) { fScene = scene; }
    bool IsMenu() const;

    // ---- entering and leaving
    void Enter();
    void Prepare();
    void BuildContents();
    void ClearContents();
    // The characters leave the list (and the scene entity as their parent).
    void DetachCharacters();
    void CreateCharacterEntities();
    void Leave();
    // Puts the character (the active one for an empty reference) into the
    // target scene; (-1, -1) or (0, 0) takes the first object's position of
    // this scene when that lies inside the scene.
    void PlaceCharacter(const TQulObjRef& character, TPoint position, int32_t direction, const TQulObjRef& target);

    // ---- objects
    const std::vector<std::unique_ptr<TObject>>& GetObjects() const { return fObjects; }
    const std::vector<TGCharacter*>& GetCharacters() const { return fCharacters; }
    // The entity stored for the object's key, also after the object went;
    // kNoEntity when none.
    TEntity FindObjectEntity(const TQulObjRef& object) const;
    // The object list changed: objects gone are deleted, new ones created
    // with an order above the last one's.
    void SyncObjects();

    // ---- mouse
    // The topmost interactive child under the screen point; kNoEntity.
    TEntity FindEntityAt(TPoint screen) const;
    TPoint ToScenePoint(TPoint screen) const;
    // The data objects of the active interactive children, in entity order.
    std::vector<TQulObjRef> GetActiveObjects() const;

    // ---- snoop view
    // Starts fading the snoop animations of this scene's objects and
    // characters in (show) or out over ms.
    void StartSnoop(bool show, int32_t ms);
    // Advances the fade; once per tick from the main loop.
    void UpdateSnoop(int32_t ms);
    const TSnoopView& GetSnoop() const { return fSnoop; }

    // ---- light map
    void LoadLightMap();
    void SetLightMapFade(int32_t ms);
    // 0x00RRGGBB for something standing at the scene point.
    uint32_t GetLightColourAt(const TQulObjRef& object, TPoint point) const;
    // Once per frame from the scene's drawing.
    void AdvanceLightMapFade();
    TPictureIO* GetLightMap() const { return fLightMap.get(); }
    TPictureIO* GetPreviousLightMap() const { return fPreviousLightMap.get(); }
    int32_t GetLightMapFadeDuration() const { return fLightMapFadeDuration; }
    int32_t GetLightMapFadeElapsed() const { return fLightMapFadeElapsed; }

    // ---- savegame slots of a menu scene (built with its contents)
    TSavegameSlots& GetSavegameSlots();
    // The shown slots' thumbnails (right after the scene's own picture) and
    // their names (after all its entities), in the scene entity's space.
    void DrawSavegameThumbnails(TSceneCanvas& canvas, const TMatrix3& transform);
    void DrawSavegameTexts(const TMatrix3& transform);

    TPictureIO& GetBackground() { return *fBackground; }
    float GetBrightness() const;
    const std::vector<std::unique_ptr<TScriptBehaviour>>& GetBehaviours() const { return fBehaviours; }
    // Behaviours a script attaches to the scene; they go with it, or when
    // removed (without their EndScene).
    void AddBehaviour(std::unique_ptr<TScriptBehaviour> behaviour);
    void RemoveBehaviours(const std::function<bool(const TScriptBehaviour&)>& picked);
    TEntity GetParticleEntity() const { return fParticleEntity; }

protected:
    TQulObjRef fScene;

private:
    friend void SceneFrameTick();
    TEntity CreateObjectEntity(const TQulObjRef& data, float& lastOrder);
    // The entity of the scene's own particle system, drawn above its
    // objects; none when the scene links no container.
    void CreateParticleEntity();
    void DestroyParticleEntity();

    std::vector<std::unique_ptr<TScriptBehaviour>> fBehaviours;
    std::unique_ptr<TSavegameSlots> fSavegameSlots;
    TEntity fParticleEntity = kNoEntity;
    std::unique_ptr<TPictureIO> fBackground;
    std::unique_ptr<TPictureIO> fLightMap;
    std::unique_ptr<TPictureIO> fPreviousLightMap;
    float fLightMapScaleX = 0, fLightMapScaleY = 0;
    float fPreviousLightMapScaleX = 0, fPreviousLightMapScaleY = 0;
    std::vector<std::unique_ptr<TObject>> fObjects;
    std::vector<TGCharacter*> fCharacters;
    std::unordered_map<uint64_t, TEntity> fObjectEntities;
    TSnoopView fSnoop;
    int32_t fLightMapFadeDuration = 0;
    int32_t fLightMapFadeElapsed = 0;
};

// Follows changes of its scene data object while its handler is registered.
class THScene : public TGScene, public TEventHandlerInterface {
public:
    // The scene's sound through the game control's sound manager: its
    // background music (kind 0, a 3000 ms cross-fade from the music before),
    // the levels of that music, and the graph buses that should play now.
    void PlayBackgroundMusic();
    void ApplyMusicLevels();
    void LoadAudioBuses();

    THScene() = default;
    ~THScene() override;
    void OnDataChanged(int32_t fieldId, TQuillmoranObject* previous) override;
    void HandleDataEvent(int32_t fieldId);
    bool IsHandlerRegistered() const { return fRegistered; }

private:
    friend void RegisterSceneHandler(THScene& scene, const TQulObjRef& data);
    friend void UnregisterSceneHandler(THScene& scene);
    bool fRegistered = false;
    TQulObjRef fHandlerObject;
};

// Moves the scene's handler to the data object (nothing for an empty one);
// the scene's own reference is not changed.
// An area x and width of 0 and 0, or -1 and at most 1, span the picture's
// width (the same for y and height); -1 then becomes 0.
void ApplyScrollAreaDefaults(RSceneScroll& scroll);

void RegisterSceneHandler(THScene& scene, const TQulObjRef& data);
void UnregisterSceneHandler(THScene& scene);

// The light-map fade's clock (milliseconds; tests replace it). Null: the
// runtime clock.
void SetLightMapClock(std::function<uint32_t()> clock);
// The Lua function that rewrites light-map colours ("" for none) and its
// caller: it gets the object and blue, green and red as 0..1 and answers
// three floats; false when the call failed.
using TLightMapCallback =
    std::function<bool(const std::string& function, const TQulObjRef& object, const float in[3], float out[3])>;
void SetLightMapCallbackName(const std::string& name);
void SetLightMapCallback(TLightMapCallback callback);
// Called for each entity that carries a program, before it is drawn and also
// while it is inactive, so that the program's script can set its uniforms
// for that entity. Null: nothing is called.
using TEntityProgramHook = std::function<void(TShader* program, const TQulObjRef& object)>;
void SetEntityProgramHook(TEntityProgramHook hook);

// Moving characters by actions. The scene is the shown one (null: none). The
// character is a data object (empty: the active character).
// Within the character's own scene (or an empty target) it only takes the
// position, and the direction unless that is -1; into another scene it is
// placed there, the shown scene's character entries follow when either
// scene is the shown one, and the item in use is let go.
void MoveCharacterToScene(TGScene* scene, const TQulObjRef& character, const TQulObjRef& target, TPoint position,
                          int32_t direction);
void MoveCharacterToScene(TGScene* scene, TGCharacter& character, const TQulObjRef& target, TPoint position,
                          int32_t direction);
// The same to a scene object: within the character's scene the object's
// position alone, into the object's scene (its parent) its position plus its
// walk offset. Nothing for an empty object.
void BeamCharacter(TGScene* scene, const TQulObjRef& character, const TQulObjRef& object, int32_t direction);

#pragma once
// One element of an interface (a command, a command group, an item slot, a
// scroll button or an action area) at run time. It owns an entity, a child
// of its interface's entity, and keeps the entity's look (active or inactive
// picture, animations, movie, text, opacity, transform) in step with the
// button's data fields.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "data/model/QulObjRef.h"
#include "game/scene/EntityRegistry.h"
#include "game/scene/SceneObject.h"

class TGAnimation;
class TGInterface;
class TPictureIO;
class TScriptBehaviour;
class TShader;

// The values of ButtonType.
enum EButtonType : int32_t {
    eButtonPlaceholder = 0,
    eButtonScrollUp = 1,
    eButtonScrollDown = 2,
    eButtonCommand = 3,
    eButtonActionArea = 4,
    eButtonCommandGroup = 5,
    eButtonCommandInGroup = 6,
};

class TButton;

// What buttons ask of the runtime texts; an empty function is skipped.
struct TButtonRuntimeHooks {
    // Shows the text on the button (replacing a text its object still
    // shows) in the font, with alignment, offset and the text flag.
    std::function<void(TButton& button, const TQulObjRef& text, const TQulObjRef& font, int32_t alignment,
                       TPoint offset, bool flag)>
        displayText;
};
TButtonRuntimeHooks& ButtonRuntimeHooks();

class TButton : public EComponent, public TEventHandlerInterface {
public:
    // The interface has made its entity the registry's current parent.
    TButton(const TQulObjRef& data, TGInterface* owner);
    ~TButton() override;
    TButton(const TButton&) = delete;
    TButton& operator=(const TButton&) = delete;

    const TQulObjRef& GetDataObject() const { return fData; }
    TGInterface* GetInterface() const { return fInterface; }
    int32_t GetType() const;
    bool IsVisible() const;

    void SetVisible(bool show);
    bool CheckCondition() const;
    // Command buttons show the active command with the active picture.
    void SetActive(bool active);
    void ShowText();
    void StopAnimations();
    // After a savegame: a shown button whose animation is gone shows again.
    void Refresh();
    void CreateMovie();

    void HandleDataEvent(int32_t fieldId, TQuillmoranObject* previous);
    void OnDataChanged(int32_t fieldId, TQuillmoranObject* previous) override { HandleDataEvent(fieldId, previous); }
    void OnAnimationStarted(TGAnimation* animation);
    void OnAnimationStopped(TGAnimation* animation);

    TGAnimation* GetOwnAnimation() const { return fOwnAnimation; }
    const std::vector<TGAnimation*>& GetFurtherAnimations() const { return fFurtherAnimations; }
    TPictureIO* GetActivePicture() const { return fActivePicture.get(); }
    TPictureIO* GetInactivePicture() const { return fInactivePicture.get(); }
    const TObjectList& GetWatchedObjects() const { return fWatched; }

    // ---- what the button's component records set
    void AddBehaviour(std::unique_ptr<TScriptBehaviour> behaviour);
    // Takes the picked behaviours off, each after its OnDestroy.
    void RemoveBehaviours(const std::function<bool(const TScriptBehaviour&)>& picked);
    const std::vector<std::unique_ptr<TScriptBehaviour>>& GetBehaviours() const { return fBehaviours; }
    TObjectMovie& Movie() { return fMovie; }
    // The shader of a shader record; the button owns it. Setting it leaves
    // the entity's shader component to the caller.
    TShader* GetShader() const { return fShader.get(); }
    void SetShader(std::unique_ptr<TShader> shader);
    struct TTextSettings {
        TQulObjRef text;
        TQulObjRef font;
        TPoint offset{0, 0};
        int32_t alignment = 0;
        bool flag = false;
    };
    TTextSettings& Text() { return fText; }

private:
    void ApplyTransforms();
    void LoadPictures();
    void WatchSprites();
    void UnwatchSprites();
    void StopOwnAnimation();

    TQulObjRef fData;
    TGInterface* fInterface = nullptr;
    std::vector<std::unique_ptr<TScriptBehaviour>> fBehaviours;
    std::unique_ptr<TShader> fShader;
    TObjectList fWatched;
    TQulObjRef fWatchedActiveSprite;
    TQulObjRef fWatchedInactiveSprite;
    std::unique_ptr<TPictureIO> fActivePicture;
    std::unique_ptr<TPictureIO> fInactivePicture;
    TGAnimation* fOwnAnimation = nullptr;
    std::vector<TGAnimation*> fFurtherAnimations;
    TObjectMovie fMovie;
    TTextSettings fText;
};

// Applies an action area's component records (transform, text, behaviour,
// movie) in the order of their kind.
void ParseButtonBehaviour(TButton& button);

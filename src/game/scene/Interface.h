#pragma once
// The runtime form of an interface (a row of Interfaces): a screen panel of
// a background picture and buttons, such as a verb bar or an inventory with
// item slots and scroll buttons. It owns an entity whose children are its
// buttons and items, so the interface's transform (its screen position)
// carries them. The game control creates one per interface of the game,
// lays out, draws and hit-tests those of the active character.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Geometry.h"
#include "data/model/QulObjRef.h"
#include "game/scene/EntityRegistry.h"

class TButton;
class TItem;
class TPictureIO;
class TScriptBehaviour;
class TSceneCanvas;

// What interfaces ask of the game control and the interaction; an empty
// function is skipped (the action text then reads as empty).
struct TInterfaceRuntimeHooks {
    // The interface's placement fields or its shown state changed: the game
    // control re-places (and hands the items to) the active interfaces.
    std::function<void(bool fromShownChange, class TGInterface* changed)> syncActiveCharacterItems;
    // The text naming what lies under the cursor.
    std::function<std::wstring()> actionText;
    // The fonts the action text is drawn in; null: the game's font service.
    class TFontService* fonts = nullptr;
};
TInterfaceRuntimeHooks& InterfaceRuntimeHooks();

class TGInterface : public EComponent {
public:
    explicit TGInterface(const TQulObjRef& data);
    ~TGInterface() override;
    TGInterface(const TGInterface&) = delete;
    TGInterface& operator=(const TGInterface&) = delete;

    const TQulObjRef& GetDataObject() const { return fData; }
    // Whether the interface belongs to the class; an empty class matches the
    // interfaces without one.
    bool HasInterfaceClass(const TQulObjRef& interfaceClass) const;

    // Creates the script behaviours of the interface and of its action
    // areas; once, after the game's scripts are compiled.
    void LoadComponents();

    // ---- queries
    bool IsVisible() const { return fShown; }
    TPoint GetPosition() const { return fPosition; }
    void SetPosition(TPoint position) { fPosition = position; }
    int32_t GetWidth() const { return fHitRect.width; }
    int32_t GetHeight() const { return fHitRect.height; }
    const TRect& GetHitRect() const { return fHitRect; }
    bool ContainsPoint(TPoint point) const;
    TEntity FindObjectEntity(const TQulObjRef& object) const;
    float GetOpacity() const { return fOpacity; }
    int32_t GetSlotCount() const { return fSlotCount; }

    const std::vector<std::unique_ptr<TButton>>& GetButtons() const { return fButtons; }
    const std::vector<TButton*>& GetActionAreas() const { return fActionAreas; }
    const std::vector<TButton*>& GetCommandButtons() const { return fCommandButtons; }
    const std::vector<TButton*>& GetSlots() const { return fSlots; }
    const std::vector<std::unique_ptr<TItem>>& GetItems() const { return fItems; }
    TButton* GetScrollBackButton() const { return fScrollBack; }
    TButton* GetScrollForwardButton() const { return fScrollForward; }
    TButton* GetActiveCommandButton() const { return fActiveCommand; }
    const std::vector<std::unique_ptr<TScriptBehaviour>>& GetBehaviours() const { return fBehaviours; }
    // A behaviour of the interface (awake already); one with a Render of its
    // own is drawn with the interface. Removing runs each one's OnDestroy.
    void AddBehaviour(std::unique_ptr<TScriptBehaviour> behaviour);
    void RemoveBehaviours(const std::function<bool(const TScriptBehaviour&)>& picked);

    // ---- state changes
    void ApplyVisible();
    void SetVisibility(int32_t percent, int32_t milliseconds);
    void UpdateFade();
    void SetActiveCommand(const TQulObjRef& command, bool notify);
    void SetBorder(const TPointList& points);
    void Refresh();
    void Hide();
    void DeleteChildren();
    // The action areas show their texts again (a new language).
    void UpdateButtons();

    // ---- layout, items, hit test, drawing
    void Layout(bool refreshMouse);
    void ApplyScroll();
    void SyncItems(const TObjectList& items);
    TEntity GetEntityAt(TPoint point) const;
    TEntity GetSlotOfItem(TEntity item) const;
    void Draw();

protected:
    void Build();
    void FileButton(TButton* button);
    void RebuildButtonIndex();
    int32_t ItemScrollPosition() const;

    TQulObjRef fData;
    std::vector<std::unique_ptr<TScriptBehaviour>> fBehaviours;
    bool fShown = false;
    float fOpacity = 1.0f;
    float fFadeStart = 1.0f;
    float fFadeTarget = 1.0f;
    int32_t fFadeDuration = 0;
    uint32_t fFadeClock = 0;
    TRect fHitRect;
    TPolygonList fBorder;
    std::unique_ptr<TPictureIO> fBackground;
    std::vector<TButton*> fActionAreas;
    std::vector<TButton*> fCommandButtons;
    std::vector<std::unique_ptr<TItem>> fItems;
    TButton* fScrollBack = nullptr;
    TButton* fScrollForward = nullptr;
    std::vector<TButton*> fSlots;
    std::vector<std::unique_ptr<TButton>> fButtons;
    std::unordered_map<uint64_t, size_t> fButtonIndex;
    std::unordered_map<uint64_t, size_t> fItemIndex;
    TButton* fActiveCommand = nullptr;
    int32_t fSlotCount = 0;
    TPoint fPosition{0, 0};
};

// The interface that is instantiated: it follows its data object's changes.
class THInterface : public TGInterface, public TEventHandlerInterface {
public:
    explicit THInterface(const TQulObjRef& data);
    ~THInterface() override;

    void HandleDataEvent(int32_t fieldId, TQuillmoranObject* previous);
    void OnDataChanged(int32_t fieldId, TQuillmoranObject* previous) override { HandleDataEvent(fieldId, previous); }

private:
    void FollowButtonList();
};

// Draws the interface entity's active, renderable children in ascending
// order (buttons, items on their slots), each with its transform and
// opacity, then their behaviours' Render.
void DrawInterfaceEntities(TSceneCanvas& canvas, TEntity interfaceEntity);

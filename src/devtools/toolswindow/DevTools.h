#pragma once
// The developer tools window: a GUI surface over the game window in
// development runs, with a statistics bar along the top and a dialog whose
// side buttons open the tool panels. The frame pump hands it every SDL event
// first; the frame drawing calls Draw last.
#include <SDL2/SDL_events.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BaseContainer;
class Container;
class CssSkin;
class Label;
class SimpleBar;
class SwitchableComponent;
class ScrollPane;
class TabBar;
class TabButton;
class TFreetypeFont;
class TGameControl;
class TIniFile;
class TPictureIO;
class Dialog;

// The toolkit key code of an SDL key symbol; -1 for keys without one.
int32_t DevToolsKeyCode(SDL_Keycode key);

// The skin's scale for the display's diagonal density: over 96 dpi, or 1
// when the display did not answer or answered nonsense.
float SkinScaleForDpi(bool answered, float diagonalDpi);

// Settings of the tools, read from "quleditor.ini" (never written).
struct TDevToolsSettings {
    std::string font = "consolas.ttf";
    std::string colors;
    int32_t fontSize = 15;
};

class TDevTools {
public:
    // control may be null (the window without a game: tests).
    explicit TDevTools(TGameControl* control = nullptr);
    ~TDevTools();
    TDevTools(const TDevTools&) = delete;
    TDevTools& operator=(const TDevTools&) = delete;

    // One SDL event; true keeps it from the game.
    bool Update(SDL_Event& event);
    void Draw();

    static std::string SkinFolder();
    static std::string ProgramFolderUtf8();
    static void SetProgramFolder(const std::string& folder);
    static void SetDataFolder(const std::wstring& folder);

    // Panel builders: the click callbacks of the side buttons.
    void BuildOverviewPanel(SwitchableComponent* content, TabBar* bar, Dialog* dialog);
    void BuildLogPanel(SwitchableComponent* content, TabBar* bar);
    void BuildScenePanel(SwitchableComponent* content, TabBar* bar);
    void BuildCharactersPanel(SwitchableComponent* content, TabBar* bar);
    void BuildItemsPanel(SwitchableComponent* content, TabBar* bar);
    void BuildValuesPanel(SwitchableComponent* content, TabBar* bar);
    void BuildConditionsPanel(SwitchableComponent* content, TabBar* bar);
    void BuildActionsPanel(SwitchableComponent* content, TabBar* bar);
    void BuildSoundsPanel(SwitchableComponent* content, TabBar* bar);
    void BuildAnimationsPanel(SwitchableComponent* content, TabBar* bar);
    void BuildTexturesPanel(SwitchableComponent* content, TabBar* bar);
    void BuildLuaExecutePanel(SwitchableComponent* content, TabBar* bar);
    void BuildLuaHandlersPanel(SwitchableComponent* content, TabBar* bar);
    void BuildLuaErrorsPanel(SwitchableComponent* content, TabBar* bar);
    void BuildListPanel(SwitchableComponent* content, TabBar* bar);

    // For the panels and for tests.
    TGameControl* GetControl() const { return control; }
    BaseContainer* GetRoot() const { return root; }
    bool IsShown() const { return shown; }
    void SetShown(bool on) { shown = on; }
    const TDevToolsSettings& GetSettings() const { return settingsValues; }
    float GetSkinScale() const;
    TabBar* GetSideBar() const { return sideBar; }
    SwitchableComponent* GetContentArea() const { return contentArea; }
    Dialog* GetDialog() const { return dialog; }
    // Opens a side button's panel as its click does.
    void OpenPanel(int32_t index);

    std::function<void()> panelUpdate;
    bool panelUpdateActive = false;
    struct Shortcut {
        char key;
        TabButton* button;
    };
    std::vector<Shortcut> shortcuts;
    std::vector<std::string> executeHistory;
    int32_t executeHistoryPosition = 0;
    BaseContainer* root = nullptr;
    TIniFile* settings = nullptr;
    int32_t windowWidth = 0, windowHeight = 0;
    TPictureIO* cursorPicture = nullptr;
    SimpleBar* statsBar = nullptr;
    bool shown = false;
    bool AlwaysShowStats = false;
    Label* frameTimeLabel = nullptr;
    Label* memoryLabel = nullptr;
    Label* cpuLabel = nullptr;

private:
    void BuildOnFirstShow();
    void RefreshStatistics();
    // Marks the side button selected and the others not, and stops the
    // previous panel's update.
    void BeginPanel(TabBar* bar, int32_t index);
    // Installs the panel's update and shows its container in place of the
    // previous panel's.
    void EndPanel(SwitchableComponent* content, Container* panel, std::function<void()> update);
    bool Consumed();
    // Scrolls the side bar so that the open panel's button shows whole.
    void ShowSideButton(int32_t index);

    TGameControl* control = nullptr;
    TDevToolsSettings settingsValues;
    std::unique_ptr<CssSkin> skin;
    Dialog* dialog = nullptr;
    TabBar* sideBar = nullptr;
    ScrollPane* sidePane = nullptr;
    SwitchableComponent* contentArea = nullptr;
    bool firstUpdate = true;
};

// ---- module state shared with the panels and the toolkit
extern CssSkin* GuiSkin;
extern TFreetypeFont* GuiFont;
// The interface font's file (the toolkit's GuiFontPath names its font lookup).
extern std::string GuiFontFile;
extern int32_t SkinVariant;
struct TGuiMousePosition {
    int32_t x = 0, y = 0;
};
extern TGuiMousePosition GuiMousePosition;
struct TGuiModifierState {
    bool control = false, shift = false, alt = false, system = false;
};
extern TGuiModifierState GuiModifierState;
struct TGuiButtonState {
    bool left = false, middle = false, right = false, extra1 = false, extra2 = false;
};
extern TGuiButtonState GuiButtonState;

// The tools window of the running player (null when none).
TDevTools* GetDevTools();
// Hooks the tools window into the player: created with the game control's
// services, offered every SDL event, drawn after the console.
void InstallDeveloperTools();
// The switches the tools keep for the whole run (the overlays, the Conditions
// and Values panels' current-scene choice) go back to their start values: a
// process that plays more than one game, as the tests do, starts each with
// the overlays off.
void ResetDeveloperToolSwitches();

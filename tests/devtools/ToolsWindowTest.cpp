// The tools window on the headless Mesa context: building on the first shown
// draw (also without skin, font or theme files), the settings, the event
// translation with its Tab rule, double clicks, letter shortcuts and the rule
// that decides which events the game still sees.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/FileTestSupport.h"
#include "base/Path.h"
#include "base/StandardPaths.h"
#include "base/Utf8.h"
#include "devtools/toolswindow/DataProviders.h"
#include "devtools/toolswindow/DevTools.h"
#include "gui/Container.h"
#include "gui/skin/StyleSheet.h"
#include "gui/widgets/Dialog.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/Notebook.h"
#include "gui/widgets/SimpleComponents.h"
#include "gui/widgets/TextBox.h"
#include "render/RenderTestSupport.h"
#include "render/fonts/FreetypeFont.h"
#include "render/pictures/PictureRenderer.h"

namespace {

// Records the GUI events that reach it.
class Probe : public Component {
public:
    Probe() : Component("probe") {}
    // The four vectors grow together, one entry per event, so the same index in each describes the
    // same event. It returns true whatever arrives. A test that pushes a probe onto the root's
    // popups takes it off and deletes it itself; one that hands it to AddChild does not delete it.
    bool DispatchEvent(Event& event) override {
        kinds.push_back(event.kind);
        keys.push_back(event.key);
        positions.push_back({event.x, event.y});
        wheels.push_back(event.wheel);
        return true;
    }
    std::vector<int32_t> kinds, keys, wheels;
    std::vector<std::pair<int32_t, int32_t>> positions;
};

// The event starts zeroed, so its modifier field says that no modifier is held. Tests that need
// Ctrl send its own key events instead.
SDL_Event Key(uint32_t type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    return e;
}

// SDL's own click count stays 0 here, so a double click seen in these tests must have been worked
// out from the time and place of the releases.
SDL_Event Button(uint32_t type, int32_t x, int32_t y, uint8_t button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// snprintf cuts the text to fit SDL's fixed buffer and always ends it with a zero byte.
SDL_Event Text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
    return e;
}

// The renderer, picture renderer, style sheet, container switch and GUI input states are
// process-wide. SetUp therefore puts the input states back to empty and TearDown clears the rest,
// or one test's mouse position or held key would reach the next.
class ToolsWindow : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so the failure has to be
        // asked for here; the same goes for MakeRenderer, whose renderer is used right below.
        if (HasFatalFailure()) return;
        MakeRenderer(kSurfaceWidth, kSurfaceHeight);
        if (HasFatalFailure()) return;
        SetRenderer(renderer.get());
        SetPictureRenderer(renderer.get());
        SetContainersEnabled(false);
        GuiMousePosition = {};
        GuiButtonState = {};
        GuiModifierState = {};
    }
    void TearDown() override {
        // The tools go first, while the renderer and style sheet they were drawn with still exist.
        // The global renderer pointers are then set to null before the base class tears down, so
        // they never point at a destroyed renderer.
        tools.reset();
        ResetDeveloperToolSwitches();
        GetStyleSheet().Clear();
        SetPictureRenderer(nullptr);
        SetRenderer(nullptr);
        SetContainersEnabled(false);
        RendererTest::TearDown();
    }
    // The tools over the project's own skin folder, shown and drawn once.
    void Open(const std::string& dataFolder = QM_SOURCE_DIR) {
        // The folders must be set before Draw, because the first shown draw builds the window from
        // them. A test that redirects the settings through XDG_DATA_HOME has to do so before
        // calling Open, since the settings can be read as soon as the object is constructed.
        tools = std::make_unique<TDevTools>();
        TDevTools::SetDataFolder(UTF8ToWide(dataFolder.c_str()));
        TDevTools::SetProgramFolder(dataFolder);
        tools->SetShown(true);
        tools->Draw();
    }
    // Needs a window that has been built. The cast relies on every child of the side bar being a
    // TabButton, and at() throws on an index past the last button.
    TabButton* SideButton(size_t index) {
        return static_cast<TabButton*>(tools->GetSideBar()->GetChildren().at(index));
    }
    // Gives the index of the first selected button, which is also the number of the open panel (2
    // is Scenes, 10 is Textures), or -1 when none is selected.
    int32_t SelectedSideButton() {
        const auto& buttons = tools->GetSideBar()->GetChildren();
        for (size_t i = 0; i < buttons.size(); ++i)
            if (static_cast<TabButton*>(buttons[i])->selected) return int32_t(i);
        return -1;
    }
    std::unique_ptr<TDevTools> tools;
};

TEST(ToolsWindowKeys, SdlKeysMapThroughTheTable) {
    // Mostly the ends of each run of codes: letters take 0 to 25, digits 26 to 35. SDL numbers the
    // keypad 1 to 9 and then 0, while here keypad 0 comes first (75, then 76 to 84), so it has its
    // own row. F13 is checked as well as F12 because SDL keeps F13 onwards in a separate range.
    // Keys without a code give -1.
    const std::pair<SDL_Keycode, int32_t> table[] = {
        {SDLK_a, 0},
        {SDLK_z, 25},
        {SDLK_0, 26},
        {SDLK_9, 35},
        {SDLK_ESCAPE, 36},
        {SDLK_LCTRL, 37},
        {SDLK_RALT, 43},
        {SDLK_MENU, 45},
        {SDLK_RIGHTBRACKET, 47},
        {SDLK_BACKSLASH, 53},
        {SDLK_SPACE, 57},
        {SDLK_TAB, 60},
        {SDLK_DELETE, 66},
        {SDLK_KP_MEMDIVIDE, 70},
        {SDLK_DOWN, 74},
        {SDLK_KP_0, 75},
        {SDLK_KP_1, 76},
        {SDLK_KP_9, 84},
        {SDLK_F1, 85},
        {SDLK_F12, 96},
        {SDLK_F13, 97},
        {SDLK_F15, 99},
        {SDLK_PAUSE, 100},
        {SDLK_GREATER, 102},
        {SDLK_KP_ENTER, 103},
        {SDLK_RGUI, 105},
        {SDLK_MINUS, -1},
        {SDLK_EQUALS, -1},
        {SDLK_BACKQUOTE, -1},
    };
    for (const auto& [key, code] : table) EXPECT_EQ(DevToolsKeyCode(key), code) << SDL_GetKeyName(key);
}

// 192 over 96 gives 2. A failed query gives 1 even with a usable density beside it. NaN and
// infinity are separate cases: NaN fails every comparison, but infinity would pass a plain test
// for greater than zero.
TEST(ToolsWindowScale, TheDisplayDensityOver96OrOneWhenTheQueryFails) {
    EXPECT_FLOAT_EQ(SkinScaleForDpi(true, 192.0f), 2.0f);
    EXPECT_FLOAT_EQ(SkinScaleForDpi(true, 96.0f), 1.0f);
    EXPECT_FLOAT_EQ(SkinScaleForDpi(false, 192.0f), 1.0f);
    EXPECT_FLOAT_EQ(SkinScaleForDpi(true, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(SkinScaleForDpi(true, std::nanf("")), 1.0f);
    EXPECT_FLOAT_EQ(SkinScaleForDpi(true, INFINITY), 1.0f);
}

TEST_F(ToolsWindow, TheBuildOnFirstShowBuildsTheDialogWithItsSideButtons) {
    tools = std::make_unique<TDevTools>();
    TDevTools::SetDataFolder(UTF8ToWide(QM_SOURCE_DIR));
    tools->Draw();  // hidden: nothing is built
    EXPECT_EQ(tools->GetDialog(), nullptr);
    tools->SetShown(true);
    tools->Draw();
    ASSERT_NE(tools->GetDialog(), nullptr);
    EXPECT_EQ(tools->GetDialog()->GetTitle(), "Console");
    const char* labels[] = {"Overview", "Log",         "Scenes",       "Characters", "Items",
                            "Values",   "Conditions",  "Actions",      "Sounds",     "Animations",
                            "Textures", "Lua Execute", "Lua Handlers", "Lua Errors", "Savegames"};
    // This has to be fatal: with fewer buttons the loop below would run at() past the end.
    ASSERT_EQ(tools->GetSideBar()->GetChildren().size(), std::size(labels));
    for (size_t i = 0; i < std::size(labels); ++i) EXPECT_EQ(SideButton(i)->text, labels[i]);
    EXPECT_EQ(SelectedSideButton(), 0);  // the Overview panel opens first
    EXPECT_TRUE(tools->panelUpdateActive);
    std::string letters;
    for (const auto& s : tools->shortcuts) letters += s.key;
    // Letters stand in the order of the side buttons, for example s at 2 and x at 10. There are
    // twelve letters for fifteen panels, so at least three panels open only by other means.
    EXPECT_EQ(letters, "olscivkaunxe");
    EXPECT_NE(GuiSkin, nullptr);
    EXPECT_NE(tools->frameTimeLabel->GetText().find("ms"), std::string::npos);
    EXPECT_EQ(tools->memoryLabel->GetText().back(), 'M');
    // The skin's scale is the display's density over 96, or 1 when the
    // display cannot tell it.
    float ddpi = 0;
    // SDL returns 0 on success. Which branch runs depends on the video driver, so both are
    // accepted; a density of 144 would have to give 1.5.
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) != 0)
        EXPECT_EQ(tools->GetSkinScale(), 1.0f);
    else
        EXPECT_FLOAT_EQ(tools->GetSkinScale(), ddpi / 96.0f);
}

TEST_F(ToolsWindow, MissingSkinFontAndThemeFilesStillBuildTheWindow) {
    ScopedTempDir empty;
    // Declared after the temporary folder, so the variable is restored before the folder is
    // removed.
    ScopedEnv dataHome{"XDG_DATA_HOME", empty.OS().c_str()};
    // A settings file naming a theme and a font that do not exist.
    SetEditorMode(true);
    // The path is asked for in editor mode, and only after XDG_DATA_HOME points at the temporary
    // folder, so the file written below lands there and not in the real user folder. The mode is
    // switched back before the tools are opened.
    const std::wstring userFolder = TStandardPaths().GetUserDataDir();
    SetEditorMode(false);
    WriteBytes(MakeOSPath(userFolder + L"quleditor.ini"),
               "[Settings]\nFont=nothere.ttf\nColors=nothere.theme\nFontSize=20\n");
    Open(empty.OS());
    EXPECT_EQ(tools->GetSettings().font, "nothere.ttf");
    EXPECT_EQ(tools->GetSettings().colors, "nothere.theme");
    EXPECT_EQ(tools->GetSettings().fontSize, 20);
    ASSERT_NE(tools->GetDialog(), nullptr);
    EXPECT_EQ(tools->GetSideBar()->GetChildren().size(), 15u);
    // The font the settings name is not there: an installed one stands in.
    ASSERT_NE(GuiFont, nullptr);
    EXPECT_TRUE(GuiFont->isOpen) << GuiFontFile;
    EXPECT_EQ(GuiFontFile.find("nothere"), std::string::npos) << GuiFontFile;
    tools->Draw();
}

TEST_F(ToolsWindow, AMissingSettingsFileGivesTheDefaults) {
    ScopedTempDir empty;
    ScopedEnv dataHome{"XDG_DATA_HOME", empty.OS().c_str()};
    // No draw is needed: the settings are there once the object exists, before any window is
    // built.
    tools = std::make_unique<TDevTools>();
    EXPECT_EQ(tools->GetSettings().font, "consolas.ttf");
    EXPECT_EQ(tools->GetSettings().colors, "");
    EXPECT_EQ(tools->GetSettings().fontSize, 15);
}

TEST_F(ToolsWindow, TabTogglesOnlyOutsideContainerRunsAndNotInATextBox) {
    Open();
    tools->SetShown(false);
    auto* probe = new Probe();
    tools->GetRoot()->AddChild(probe);
    // Key events go to the focused child, so the focus decides who receives the Tab in each part
    // of this test.
    tools->GetRoot()->focusedChild = probe;
    // Hidden: Tab shows the window and is then delivered as key 60.
    SDL_Event tab = Key(SDL_KEYDOWN, SDLK_TAB);
    tools->Update(tab);
    EXPECT_TRUE(tools->IsShown());
    ASSERT_FALSE(probe->keys.empty());
    EXPECT_EQ(probe->keys.back(), 60);
    // Shown: Tab hides at once and the game gets it untranslated.
    probe->keys.clear();
    // False means that the game still gets the event. The probe keeps the focus but must see
    // nothing, because a Tab that hides the window is not translated for the widgets.
    EXPECT_FALSE(tools->Update(tab));
    EXPECT_FALSE(tools->IsShown());
    EXPECT_TRUE(probe->keys.empty());
    // A focused text box keeps the window and gets the Tab.
    tools->SetShown(true);
    auto* box = new TextBox();
    tools->GetRoot()->AddChild(box);
    tools->GetRoot()->focusedChild = box;
    tools->Update(tab);
    EXPECT_TRUE(tools->IsShown());
    // A run from containers never shows the tools and takes nothing.
    tools->SetShown(false);
    // The window is hidden beforehand, so a Tab that still worked would show it and fail the
    // check. TearDown turns the switch off again.
    SetContainersEnabled(true);
    EXPECT_FALSE(tools->Update(tab));
    EXPECT_FALSE(tools->IsShown());
}

TEST_F(ToolsWindow, TheComponentUnderTheMouseDecidesWhetherTheGameSeesAnEvent) {
    Open();
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    // Returns what Update returns: true when the tools keep the event, false when the game sees it
    // too.
    auto consumedAt = [&](int32_t x, int32_t y) {
        move.motion.x = x;
        move.motion.y = y;
        return tools->Update(move);
    };
    const GuiRect dialog = tools->GetDialog()->GetRect();
    EXPECT_TRUE(consumedAt(int32_t(dialog.x + dialog.width / 2), int32_t(dialog.y + dialog.height / 2)));
    // The game area below the bar and outside the dialog.
    EXPECT_FALSE(consumedAt(1, kSurfaceHeight - 2));
    // A statistics label.
    EXPECT_FALSE(consumedAt(int32_t(tools->frameTimeLabel->x + 1), int32_t(tools->frameTimeLabel->y + 1)));
    // Window events are never taken, and a resize reaches the root.
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_RESIZED;
    resize.window.data1 = 50;
    resize.window.data2 = 40;
    // The mouse is put over the dialog, where a motion event would be taken, so the false below
    // comes from the kind of event and not from the position.
    GuiMousePosition = {int32_t(dialog.x + 5), int32_t(dialog.y + 5)};
    EXPECT_FALSE(tools->Update(resize));
    EXPECT_EQ(tools->GetRoot()->width, 50);
}

TEST_F(ToolsWindow, TwoQuickNearReleasesMakeADoubleClickAndAThirdDoesNot) {
    Open();
    auto* probe = new Probe();
    // Larger than the surface, so each release in this test falls inside the probe wherever it
    // happens.
    probe->SetRect({0, 0, 10000, 10000});
    tools->GetRoot()->popups.push_back(probe);
    probe->SetParent(tools->GetRoot());
    // The list is emptied before each release, so the result belongs to that release alone; -1
    // means that nothing reached the probe.
    auto releaseKind = [&](int32_t x, int32_t y) {
        SDL_Event up = Button(SDL_MOUSEBUTTONUP, x, y);
        probe->kinds.clear();
        tools->Update(up);
        return probe->kinds.empty() ? -1 : probe->kinds.back();
    };
    releaseKind(20, 20);  // the first release after the window shows
    // One pixel off in each direction still counts as near. The double click uses up the pair, so
    // the third release starts afresh. The next one, at 23 against 21, is too far away, and after
    // the delay the same spot is too late. That late release begins a new pair, which (23, 22)
    // completes.
    EXPECT_EQ(releaseKind(21, 21), kEventDoubleClick);
    EXPECT_EQ(releaseKind(21, 21), kEventLeftUp);  // a third quick release is ordinary
    EXPECT_EQ(releaseKind(23, 21), kEventLeftUp);  // two pixels away
    SDL_Delay(1000);
    EXPECT_EQ(releaseKind(23, 21), kEventLeftUp);  // a second later
    EXPECT_EQ(releaseKind(23, 22), kEventDoubleClick);
    // The root holds a plain pointer to the probe, so it is taken off the list before it is
    // deleted; the tools outlive it until TearDown.
    tools->GetRoot()->popups.pop_back();
    delete probe;
}

TEST_F(ToolsWindow, WheelEventsCarryTheirDeltaAndNoPosition) {
    Open();
    auto* probe = new Probe();
    probe->SetRect({0, 0, 10000, 10000});
    tools->GetRoot()->popups.push_back(probe);
    probe->SetParent(tools->GetRoot());
    // A position other than zero, so that the (0, 0) expected below shows the wheel events leave
    // the mouse position out.
    GuiMousePosition = {30, 20};
    for (int32_t y : {2, -1}) {
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.y = y;
        tools->Update(wheel);
    }
    // The sign of the delta picks the kind, and the delta itself arrives unchanged: 2 is up, -1 is
    // down. Comparing whole vectors also shows that no other event came along.
    EXPECT_EQ(probe->kinds, (std::vector<int32_t>{kEventWheelUp, kEventWheelDown}));
    EXPECT_EQ(probe->wheels, (std::vector<int32_t>{2, -1}));
    EXPECT_EQ(probe->positions, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 0}}));
    tools->GetRoot()->popups.pop_back();
    delete probe;
}

TEST_F(ToolsWindow, LetterShortcutsOpenPanelsUnlessAListOrTextBoxHasTheFocus) {
    Open();
    // With no focused child there is no list or text box to claim the letter.
    tools->GetRoot()->focusedChild = nullptr;
    SDL_Event x = Text("x");
    tools->Update(x);
    EXPECT_EQ(SelectedSideButton(), 10);  // Textures
    SDL_Event upper = Text("X");
    tools->Update(upper);
    EXPECT_EQ(SelectedSideButton(), 10);
    SDL_Event s = Text("s");
    tools->Update(s);
    EXPECT_EQ(SelectedSideButton(), 2);  // Scenes
    // With a text box focused the letter is typed instead.
    auto* box = new TextBox();
    tools->GetRoot()->AddChild(box);
    tools->GetRoot()->focusedChild = box;
    // The panel stays on 2 although x opened 10 before, and the letter ends up in the box: one
    // event is either a shortcut or typed text, not both.
    tools->Update(x);
    EXPECT_EQ(SelectedSideButton(), 2);
    EXPECT_EQ(box->GetText(), "x");
}

TEST_F(ToolsWindow, ReturnIsFollowedByCharacter13AndModifiersFollowTheKeys) {
    Open();
    auto* probe = new Probe();
    tools->GetRoot()->AddChild(probe);
    tools->GetRoot()->focusedChild = probe;
    SDL_Event ret = Key(SDL_KEYDOWN, SDLK_RETURN);
    tools->Update(ret);
    // One key press gives two events, the key itself and then a text event. The size check is
    // fatal because index 1 is read next.
    ASSERT_EQ(probe->kinds.size(), 2u);
    EXPECT_EQ(probe->kinds[1], kEventText);
    EXPECT_EQ(probe->keys[1], 13);
    SDL_Event ctrl = Key(SDL_KEYDOWN, SDLK_LCTRL);
    tools->Update(ctrl);
    EXPECT_TRUE(GuiModifierState.control);
    // Left Ctrl went down but right Ctrl comes up, and the flag still clears: both keys share one
    // state.
    SDL_Event ctrlUp = Key(SDL_KEYUP, SDLK_RCTRL);
    tools->Update(ctrlUp);
    EXPECT_FALSE(GuiModifierState.control);
    SDL_Event minus = Key(SDL_KEYDOWN, SDLK_MINUS);
    tools->Update(minus);
    // A key without a code is still delivered, as -1, rather than dropped.
    EXPECT_EQ(probe->keys.back(), -1);
}

TEST_F(ToolsWindow, PrivateUserEventsAreNotPutBackOnTheQueue) {
    Open();
    // Events left on the queue from earlier would be counted below. The three types start at
    // SDL_USEREVENT, the first value SDL leaves to applications, so the flushed and the inspected
    // range cover them.
    SDL_FlushEvents(SDL_USEREVENT, SDL_LASTEVENT);
    for (uint32_t type : {0x8000u, 0x8001u, 0x8002u}) {
        SDL_Event user{};
        user.type = type;
        tools->Update(user);
    }
    SDL_Event waiting[4];
    // Peeking leaves the queue as it is, and 0 means that none of the three came back.
    EXPECT_EQ(SDL_PeepEvents(waiting, 4, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT), 0);
}

TEST_F(ToolsWindow, HiddenWithStatisticsOnlyTheBarIsRefreshed) {
    Open();
    tools->SetShown(false);
    // A marker that the real text, which contains "ms", cannot equal, so any refresh of the label
    // shows. The first hidden draw leaves it alone; with AlwaysShowStats set, the next one
    // replaces it although the window stays hidden.
    tools->frameTimeLabel->SetText("x");
    tools->Draw();
    EXPECT_EQ(tools->frameTimeLabel->GetText(), "x");
    tools->AlwaysShowStats = true;
    tools->Draw();
    EXPECT_NE(tools->frameTimeLabel->GetText(), "x");
}

}  // namespace

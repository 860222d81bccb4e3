/*
 * Turns SDL events into GUI events for one component tree and draws that tree over the game; the
 * result of Update tells the caller whether the tools kept the event. The constructor reads
 * folders and settings, while skin, font and widgets wait for BuildOnFirstShow, which Update or
 * Draw calls once the tools are shown. Pointer, modifier and button state sit in process-wide
 * globals, so an event can carry state learned from earlier ones. A side button leads to
 * OpenPanel; BeginPanel stops the previous panel's update, and EndPanel installs the next one,
 * which Draw runs before painting.
 */
#include "devtools/toolswindow/DevTools.h"

#include <SDL2/SDL.h>

#include <cmath>
#include <filesystem>

#include "base/Format.h"
#include "base/IniFile.h"
#include "base/Path.h"
#include "base/StandardPaths.h"
#include "base/Utf8.h"
#include "devtools/overlays/FrameStatistics.h"
#include "devtools/toolswindow/DataProviders.h"
#include "game/actions/RuntimeStatistics.h"
#include "gui/Container.h"
#include "gui/GuiPainter.h"
#include "gui/SdlInput.h"
#include "gui/Sizer.h"
#include "gui/skin/ColorTheme.h"
#include "gui/skin/CssSkin.h"
#include "gui/skin/StyleSheet.h"
#include "gui/widgets/Dialog.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/Notebook.h"
#include "gui/widgets/ScrollPane.h"
#include "gui/widgets/SimpleComponents.h"
#include "gui/widgets/TextBox.h"
#include "render/Renderer.h"
#include "render/fonts/FreetypeFont.h"
#include "render/fonts/SystemFonts.h"
#include "render/pictures/Picture.h"

// Non-null also means "already built": Update and Draw call BuildOnFirstShow while this is null.
// It points at the skin a TDevTools owns, so the destructor must reset it.
CssSkin* GuiSkin = nullptr;
TFreetypeFont* GuiFont = nullptr;
std::string GuiFontFile;
// Names the folder under skins/ that SkinFolder returns: 0 gives "skins/0/png/".
int32_t SkinVariant = 0;
// The last known pointer position. Key events are stamped with it, Consumed tests it, and Draw
// places the cursor picture there, so it has to be current before any of these run.
TGuiMousePosition GuiMousePosition;
TGuiModifierState GuiModifierState;
TGuiButtonState GuiButtonState;

namespace {

// Both folders are stored with a trailing slash, because paths are made by plain appending, such
// as "skins/lua/".
std::wstring ProgramFolder;
std::string DataFolder;

// The last left release, for the double-click test.
uint32_t lastClickTime = 0;
// Where the last single left release happened; a second release is measured against this point.
int32_t lastClickX = 0, lastClickY = 0;
// Set by a double click: the next release starts afresh. A click time of 0
// alone would not do early in a run, while the tick count is below the
// double-click time.
bool lastClickEndedDouble = false;

// Both limits are exclusive: a second release counts up to 999 ms later and at most 1 pixel away
// on each axis.
constexpr uint32_t kDoubleClickMs = 1000;
constexpr int32_t kDoubleClickDistance = 2;

// A shortcut of 0 means the button has none and is left out of the shortcut list.
struct SideButton {
    const char* label;
    char shortcut;
};
// The position in this table is the panel number: it is the index passed to OpenPanel and the
// button's place in the side bar. Adding or moving an entry means changing the cases of OpenPanel
// to match.
constexpr SideButton kSideButtons[] = {
    {"Overview", 'o'}, {"Log", 'l'},         {"Scenes", 's'},     {"Characters", 'c'}, {"Items", 'i'},
    {"Values", 'v'},   {"Conditions", 'k'},  {"Actions", 'a'},    {"Sounds", 'u'},     {"Animations", 'n'},
    {"Textures", 'x'}, {"Lua Execute", 'e'}, {"Lua Handlers", 0}, {"Lua Errors", 0},   {"Savegames", 0},
};

// An engine folder as the OS spells it, UTF-8.
std::string OsFolder(const std::wstring& engineFolder) { return MakeOSPath(engineFolder); }

// Takes the codes of DevToolsKeyCode, not SDL's. The left and right keys of a pair share one flag:
// 37 and 41 both set control.
void UpdateModifiers(int32_t key, bool down) {
    if (key == 37 || key == 41) GuiModifierState.control = down;
    if (key == 38 || key == 42) GuiModifierState.shift = down;
    if (key == 39 || key == 43) GuiModifierState.alt = down;
}

void CopyModifiers(Event& e) {
    e.control = GuiModifierState.control;
    e.shift = GuiModifierState.shift;
    e.alt = GuiModifierState.alt;
    e.meta = GuiModifierState.system;
}

// Call this after the flag of the current button has been updated, so that a press event already
// shows its own button as down.
void CopyButtons(Event& e) {
    e.left = GuiButtonState.left;
    e.middle = GuiButtonState.middle;
    e.right = GuiButtonState.right;
    e.button4 = GuiButtonState.extra1;
    e.button5 = GuiButtonState.extra2;
}

// Returns a pointer into the global state for the caller to write through, or null for a button
// without a flag here, which the caller must test.
bool* ButtonFlag(uint8_t button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return &GuiButtonState.left;
    case SDL_BUTTON_MIDDLE: return &GuiButtonState.middle;
    case SDL_BUTTON_RIGHT: return &GuiButtonState.right;
    default: return nullptr;
    }
}

}  // namespace

// Maps SDL key codes to the GUI's own numbering; a key not listed gives -1. Runs of neighbouring
// SDL codes are shifted by a base: 'c' gives 2, '7' gives 26 + 7 = 33, keypad 3 gives 76 + 2 = 78,
// F5 gives 85 + 4 = 89.
int32_t DevToolsKeyCode(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return int32_t(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return 26 + int32_t(key - SDLK_0);
    // Keypad 0 is not part of this range, since SDL numbers it after keypad 9; the switch below
    // gives it 75, just before keypad 1.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 76 + int32_t(key - SDLK_KP_1);
    if (key >= SDLK_F1 && key <= SDLK_F12) return 85 + int32_t(key - SDLK_F1);
    // SDL leaves a gap between F12 and F13, so they need two ranges, although the results run on:
    // F12 gives 96 and F13 gives 97.
    if (key >= SDLK_F13 && key <= SDLK_F15) return 97 + int32_t(key - SDLK_F13);
    switch (key) {
    case SDLK_ESCAPE: return 36;
    case SDLK_LCTRL: return 37;
    case SDLK_LSHIFT: return 38;
    case SDLK_LALT: return 39;
    case SDLK_RCTRL: return 41;
    case SDLK_RSHIFT: return 42;
    case SDLK_RALT: return 43;
    case SDLK_MENU: return 45;
    case SDLK_LEFTBRACKET: return 46;
    case SDLK_RIGHTBRACKET: return 47;
    case SDLK_SEMICOLON: return 48;
    case SDLK_COMMA: return 49;
    case SDLK_PERIOD: return 50;
    case SDLK_QUOTE: return 51;
    case SDLK_SLASH: return 52;
    case SDLK_BACKSLASH: return 53;
    case SDLK_SPACE: return 57;
    case SDLK_RETURN: return 58;
    case SDLK_BACKSPACE: return 59;
    case SDLK_TAB: return 60;
    case SDLK_PAGEUP: return 61;
    case SDLK_PAGEDOWN: return 62;
    case SDLK_END: return 63;
    case SDLK_HOME: return 64;
    case SDLK_INSERT: return 65;
    case SDLK_DELETE: return 66;
    case SDLK_KP_MEMADD: return 67;
    case SDLK_KP_MEMSUBTRACT: return 68;
    case SDLK_KP_MEMMULTIPLY: return 69;
    case SDLK_KP_MEMDIVIDE: return 70;
    case SDLK_LEFT: return 71;
    case SDLK_RIGHT: return 72;
    case SDLK_UP: return 73;
    case SDLK_DOWN: return 74;
    case SDLK_KP_0: return 75;
    case SDLK_PAUSE: return 100;
    case SDLK_LESS: return 101;
    case SDLK_GREATER: return 102;
    case SDLK_KP_ENTER: return 103;
    case SDLK_LGUI: return 104;
    case SDLK_RGUI: return 105;
    default: return -1;
    }
}

// The scale is relative to 96 dots per inch: 144 gives 1.5 and 72 gives 0.75. The test is written
// as a negated "greater than" so that a NaN density, which fails every comparison, also falls back
// to 1.
float SkinScaleForDpi(bool answered, float diagonalDpi) {
    // A display that cannot tell its density draws at the design size.
    if (!answered || !(diagonalDpi > 0) || !std::isfinite(diagonalDpi)) return 1.0f;
    return diagonalDpi / 96.0f;
}

// ---- folders

std::string TDevTools::SkinFolder() { return DataFolder + "skins/" + std::to_string(SkinVariant) + "/png/"; }

std::string TDevTools::ProgramFolderUtf8() { return ToUTF8(NormalizedPath(ProgramFolder)); }

void TDevTools::SetProgramFolder(const std::string& folder) { ProgramFolder = UTF8ToWide((folder + "/").c_str()); }

// The added slash lets SkinFolder append its subfolders directly; the path is kept as UTF-8
// because the later joins are done on narrow strings.
void TDevTools::SetDataFolder(const std::wstring& folder) {
    std::wstring path = folder + L"/";
    NormalizePath(path);
    NormalizePath(path);
    DataFolder = ToUTF8(path);
}

// ---- construction

TDevTools::TDevTools(TGameControl* control) : control(control) {
    // The root exists from here on, but stays without children until the tools are first shown.
    root = new BaseContainer();
    TStandardPaths paths;
    // Editor mode is on while the executable, data and user folders are looked up and the settings
    // are loaded, and is switched off right after. A new lookup that depends on the mode belongs
    // between the two calls.
    SetEditorMode(true);
    std::wstring exe = paths.GetExecutableDir();
    NormalizePath(exe);
    SetProgramFolder(ToUTF8(GetPath(exe)));
    SetDataFolder(paths.GetDataDir(false));
    settings = new TIniFile();
    settings->Load(NormalizedPath(paths.GetUserDataDir() + L"quleditor.ini"), false);
    SetEditorMode(false);

    std::wstring text;
    // A missing key leaves the default in settingsValues untouched, here and for the two settings
    // below.
    if (settings->ReadString(L"Settings/Font", text, nullptr)) settingsValues.font = ToUTF8(text);
    if (settings->ReadString(L"Settings/Colors", text, nullptr)) settingsValues.colors = ToUTF8(text);
    int size = 0;
    if (settings->ReadInt(L"Settings/FontSize", size)) settingsValues.fontSize = size;
}

// Teardown order matters: the widgets go before the things their callbacks and the shortcut list
// refer to, and the global skin pointer is cleared before the owning member releases the skin.
TDevTools::~TDevTools() {
    // The widgets go first: the panels' callbacks point into them.
    delete root;
    root = nullptr;
    delete settings;
    executeHistory.clear();
    shortcuts.clear();
    panelUpdate = nullptr;
    delete cursorPicture;
    // The globals are reset only when they still refer to this object's skin. Leaving GuiSkin set
    // would keep a dangling pointer and stop a later tools object from building its interface.
    if (skin && GuiSkin == skin.get()) {
        // The skin's rules fill the process-wide style sheet; they go with it.
        if (GetCurrentSkin() == GuiSkin) {
            SetCurrentSkin(nullptr);
            GetStyleSheet().Clear();
        }
        GuiSkin = nullptr;
    }
    if (GuiFont) {
        delete GuiFont;
        GuiFont = nullptr;
    }
}

// Before the first show there is no skin yet, and the scale is 1.
float TDevTools::GetSkinScale() const { return skin ? skin->GetScale() : 1.0f; }

// ---- events

bool TDevTools::Consumed() {
    // Decides from the component under the pointer, for key events too. Empty space, and anything
    // placed directly in a SimpleBar such as the statistics labels, lets the event through to the
    // game; a position with no component at all counts as kept.
    Component* under = root->ComponentAt(float(GuiMousePosition.x), float(GuiMousePosition.y));
    if (!under) return true;
    if (dynamic_cast<EmptySpace*>(under)) return false;
    if (under->GetParent() && dynamic_cast<SimpleBar*>(under->GetParent())) return false;
    return true;
}

// Returns true when the game should not see the event. The early exits come first, so while the
// tools are hidden no event but the Tab that opens them reaches the component tree.
bool TDevTools::Update(SDL_Event& in) {
    // A quit request belongs to the game, wherever the pointer is.
    if (in.type == SDL_QUIT) return false;
    // While containers are enabled, everything goes to the game, including the Tab that would open
    // the tools.
    if (AreContainersEnabled()) return false;
    if (in.type == SDL_KEYDOWN && in.key.keysym.sym == SDLK_TAB) {
        Component* focused = root ? root->GetFocused() : nullptr;
        // A focused text box keeps Tab for itself, so typing there does not close the tools. The
        // Tab that opens them is not returned early: it goes on below as a normal key event.
        if (!dynamic_cast<TextBox*>(focused)) {
            shown = !shown;
            // Hiding gives the Tab to the game untranslated.
            if (!shown) return false;
            // Keys typed from now on go by where the pointer rests; one that
            // has not moved since the game started (or while the window was
            // hidden) must not count as over the statistics bar, which hands
            // every key to the game as well.
            int x = 0, y = 0;
            SDL_Window* window = SDL_GetWindowFromID(in.key.windowID);
            // The mouse state is taken only if this window has the mouse focus; otherwise its
            // coordinates would not describe a pointer over this window, and the old position
            // stays.
            if (window && SDL_GetMouseFocus() == window) {
                SDL_GetMouseState(&x, &y);
                GuiMousePosition = {x, y};
            }
        }
    }
    if (!shown) return false;
    // Built as soon as it shows, not at its first draw: a letter typed right
    // after the Tab, in the same round of events, finds its shortcut there.
    if (!GuiSkin) BuildOnFirstShow();
    if (firstUpdate) {
        lastClickTime = SDL_GetTicks();
        lastClickEndedDouble = false;
        firstUpdate = false;
    }
    // Queued calls run before the event is passed on, so the event meets the component tree as
    // those calls leave it.
    RunQueuedGuiCalls();

    Event e(0, nullptr);
    switch (in.type) {
    case SDL_WINDOWEVENT:
        // The resize is also left for the game to handle. windowWidth and windowHeight are not
        // touched here; Draw compares them with the renderer, which also catches a resize that
        // happened while the tools were hidden.
        if (in.window.event == SDL_WINDOWEVENT_RESIZED) {
            root->Resize(in.window.data1, in.window.data2);
            Event resized(kEventResized, nullptr);
            root->OnEvent(resized);
        }
        return false;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const bool down = in.type == SDL_KEYDOWN;
        e.kind = down ? kEventKeyDown : kEventKeyUp;
        e.key = DevToolsKeyCode(in.key.keysym.sym);
        // Copied before UpdateModifiers, so a modifier's own key event carries the state from
        // before it. Pressing left Ctrl sends key 37 with control still false; the next key sees
        // it true.
        CopyModifiers(e);
        e.x = GuiMousePosition.x;
        e.y = GuiMousePosition.y;
        UpdateModifiers(e.key, down);
        root->OnEvent(e);
        // SDL sends no text input for Return, so a text event with character 13 is added after the
        // key event for widgets that work on text.
        if (down && e.key == kKeyReturn) {
            Event text(kEventText, nullptr);
            text.key = 13;
            CopyModifiers(text);
            root->OnEvent(text);
        }
        break;
    }
    case SDL_TEXTINPUT: {
        const std::wstring units = UTF8ToWide(in.text.text);
        if (units.empty()) break;
        const wchar_t character = units[0];
        Component* focused = root->GetFocused();
        // The focused widget decides what a character means. With a list box or text box focused
        // it is typed text; otherwise it is looked up as a shortcut, so an "s" typed into a search
        // field does not switch to Scenes.
        if (dynamic_cast<ListBox*>(focused) || dynamic_cast<TextBox*>(focused)) {
            e.kind = kEventText;
            e.key = int32_t(character);
            CopyModifiers(e);
            root->OnEvent(e);
        } else {
            // The match is exact, so "s" opens Scenes while "S" does nothing. Running the button's
            // click handlers makes a shortcut take the same path as a click.
            for (const Shortcut& s : shortcuts)
                if (wchar_t(s.key) == character) {
                    InvokeAll(s.button->clickHandlers);
                    break;
                }
        }
        break;
    }
    case SDL_MOUSEMOTION:
        GuiMousePosition = {in.motion.x, in.motion.y};
        e.kind = kEventMouseMove;
        e.x = in.motion.x;
        e.y = in.motion.y;
        CopyModifiers(e);
        CopyButtons(e);
        root->OnEvent(e);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = in.type == SDL_MOUSEBUTTONDOWN;
        // An x of -1000 or less is not taken as a real position: the last known one stays, and the
        // event below is filled from it.
        if (in.button.x > -1000) GuiMousePosition = {in.button.x, in.button.y};
        if (bool* flag = ButtonFlag(in.button.button)) *flag = down;
        e.kind = GuiButtonEventKind(in.button.button, down);
        if (!down && in.button.button == SDL_BUTTON_LEFT) {
            const uint32_t now = SDL_GetTicks();
            // Example: left releases at 5000 ms on (100, 50) and at 5400 ms on (101, 50) make a
            // double click, because 400 < 1000 and 1 < 2. The unsigned subtraction stays right
            // when the tick counter wraps around.
            if (!lastClickEndedDouble && now - lastClickTime < kDoubleClickMs &&
                std::abs(GuiMousePosition.x - lastClickX) < kDoubleClickDistance &&
                std::abs(GuiMousePosition.y - lastClickY) < kDoubleClickDistance) {
                // The double click takes the place of the second button-up event; the tree does
                // not receive both.
                e.kind = kEventDoubleClick;
                GuiButtonState.left = false;
                lastClickTime = 0;
                lastClickEndedDouble = true;
            } else {
                // This release becomes the reference for the next one. After a double click the
                // third release lands here, so three quick clicks give one double click, and a
                // fourth gives another.
                lastClickEndedDouble = false;
                lastClickX = GuiMousePosition.x;
                lastClickY = GuiMousePosition.y;
                lastClickTime = now;
            }
        }
        e.x = GuiMousePosition.x;
        e.y = GuiMousePosition.y;
        CopyModifiers(e);
        CopyButtons(e);
        root->OnEvent(e);
        break;
    }
    case SDL_MOUSEWHEEL:
        e.kind = in.wheel.y > 0 ? kEventWheelUp : kEventWheelDown;
        e.wheel = in.wheel.y;
        CopyModifiers(e);
        CopyButtons(e);
        root->OnEvent(e);
        break;
    case SDL_DROPFILE: {
        const std::wstring path = UTF8ToWide(in.drop.file ? in.drop.file : "");
        e.kind = kEventFileDrop;
        // The event borrows the buffer of path, which ends with this block, while the event lives
        // on; hence the pointer is cleared after dispatch.
        e.text = path.c_str();
        root->DispatchEvent(e);
        e.text = nullptr;
        break;
    }
    default:
        // The three private user events are not put back on the queue: the
        // frame pump would fetch them again in the same loop and never end
        // its event round.
        break;
    }
    // Asked after dispatch, so the answer reflects the component tree as the handlers left it and
    // the pointer position this event has just set.
    return Consumed();
}

// ---- drawing

void TDevTools::BuildOnFirstShow() {
    TRenderer* renderer = GetRenderer();
    windowWidth = renderer ? renderer->GetWindowWidth() : 0;
    windowHeight = renderer ? renderer->GetWindowHeight() : 0;
    root->Resize(windowWidth, windowHeight);

    SkinVariant = 0;
    skin = std::make_unique<CssSkin>();
    GuiSkin = skin.get();
    float ddpi = 0, hdpi = 0, vdpi = 0;
    // SDL reports success as 0. Of the three densities only the diagonal one is used, taken from
    // the first display.
    const bool answered = SDL_GetDisplayDPI(0, &ddpi, &hdpi, &vdpi) == 0;
    const float scale = SkinScaleForDpi(answered, ddpi);
    skin->SetScale(scale);
    // The skin's own folder is one level above the pictures: "skins/0/png/../" normalizes to
    // "skins/0/".
    const std::wstring skinFolder = NormalizedPath(UTF8ToWide((SkinFolder() + "../").c_str()));
    skin->SetFolder(OsFolder(skinFolder));
    skin->SetVariant(SkinVariant);
    SetCurrentSkin(skin.get());
    skin->Load();

    const std::string luaFolder = ProgramFolderUtf8() + "skins/lua/";
    GuiFontFile = luaFolder + settingsValues.font;
    // The settings name an editor font the program cannot ship ("consolas.ttf"
    // by default): without the file the face of that name, or the nearest
    // one, comes from the installed fonts.
    std::error_code missing;
    // The error_code form does not throw, so a path that cannot be examined is treated like a
    // missing file.
    if (!std::filesystem::is_regular_file(GuiFontFile, missing)) {
        // "consolas.ttf" gives the face "consolas". An empty font setting leaves just the folder,
        // which is no regular file, so the search is for "monospace". If that finds nothing
        // either, GuiFontFile keeps the original path.
        const std::string face = std::filesystem::path(settingsValues.font).stem().string();
        std::string installed = FindSystemFontFile(face.empty() ? std::string("monospace") : face);
        if (installed.empty()) installed = FindSystemFontFile("monospace");
        if (!installed.empty()) GuiFontFile = installed;
    }
    GuiFont = new TFreetypeFont();
    // The size follows the display scale: a setting of 12 at scale 1.5 opens the font at 18.
    GuiFont->Open(MakeNativePath(UTF8ToWide(GuiFontFile.c_str())), float(settingsValues.fontSize) * scale, 0xFFFFFF,
                  false, 10.0f, 0xFF0000, false, TPoint(1, 1), 0);
    GuiFont->lcd = true;
    if (!settingsValues.colors.empty())
        ReadColorTheme(OsFolder(UTF8ToWide((luaFolder + settingsValues.colors).c_str())));

    // The statistics bar sits in a row at the top and empty space fills the rest. The EmptySpace
    // type is significant: Consumed and Draw look for it to tell where the game shows through, so
    // another filler would block the game's input.
    auto* column = new AlignSizer(1);
    root->SetSizer(column);
    auto* row = new AlignSizer(0);
    column->AddSizer(row, -1, 0);
    statsBar = new SimpleBar("menubar");
    statsBar->minHeight = 25;
    row->Add(statsBar, 0, 1);
    row->Add(new EmptySpace(10000, 25), 1, 1);
    column->Add(new EmptySpace(10000, 10000), 0, 1);
    auto* barSizer = new AlignSizer(0);
    statsBar->SetSizer(barSizer);
    // Sized for the widest figures a slow frame and a big game reach, so a
    // longer figure never runs into its neighbour.
    frameTimeLabel = new Label("0000.0ms");
    memoryLabel = new Label("0000M");
    cpuLabel = new Label("100.00%");
    barSizer->Add(frameTimeLabel);
    barSizer->Add(memoryLabel);
    barSizer->Add(cpuLabel);

    dialog = new Dialog();
    // The dialog takes 70 percent of the window each way: 1280 x 720 gives 896 x 504.
    dialog->SetRect({0, 0, 0.7f * float(windowWidth), 0.7f * float(windowHeight)});
    AddCentered(root, dialog);
    dialog->SetClosable(false);
    dialog->SetTitle("Console");
    auto* content = new AlignSizer(0);
    dialog->SetContentSizer(content);
    sideBar = new TabBar(1, "sidetab", "sidebutton");
    // The bar scrolls where the dialog is too low for fifteen whole buttons
    // (the default 640 x 360 window): squeezed, they would overlap.
    sidePane = new ScrollPane(sideBar);
    sidePane->SetMinSize(300, 10000);
    contentArea = new SwitchableComponent(new Container(""), true);
    content->Add(sidePane);
    content->Add(contentArea);

    // The index is captured by value, which ties each button to its place in the table.
    for (int32_t i = 0; i < int32_t(std::size(kSideButtons)); ++i)
        sideBar->AddTabButton(new TabButton(
            kSideButtons[i].label, "sidebutton", [this, i] { OpenPanel(i); }, 0));

    // Opens the first panel just as a click would. This must stay after sideBar and contentArea
    // are set, since OpenPanel returns at once without them.
    InvokeAll(static_cast<TabButton*>(sideBar->GetChildren()[0])->clickHandlers);
    dialog->ApplyStyle();
    float buttonsHeight = 0;
    // The heights are summed after the first style pass and then fixed as the bar's minimum, so
    // the pane scrolls instead of squeezing the buttons. Fifteen buttons 30 high would fix it at
    // 450. The second style pass then runs with that size in place.
    for (Component* button : sideBar->GetChildren()) {
        button->UpdateMinSize();
        buttonsHeight += button->minHeight;
    }
    sideBar->minWidth = 0;
    sideBar->minHeight = buttonsHeight;
    sideBar->minSizeFixed = true;
    dialog->ApplyStyle();

    // Relies on the side bar keeping its children in the order they were added. The stored
    // pointers refer to widgets in the tree and must not be used after the root is deleted.
    for (int32_t i = 0; i < int32_t(std::size(kSideButtons)); ++i)
        if (kSideButtons[i].shortcut)
            shortcuts.push_back({kSideButtons[i].shortcut, static_cast<TabButton*>(sideBar->GetChildren()[size_t(i)])});

    cursorPicture = new TPictureIO();
    const std::wstring cursorPath =
        MakeNativePath(NormalizedPath(UTF8ToWide((SkinFolder() + "../cursor.png").c_str())));
    LoadPictureFile(*cursorPicture, cursorPath, 0);
    // The resize at the top ran on an empty root; this one lays out the finished tree.
    root->Resize(windowWidth, windowHeight);
}

void TDevTools::RefreshStatistics() {
    // The labels are created on first show; until then there is nothing to fill.
    if (!frameTimeLabel) return;
    frameTimeLabel->SetText(ToUTF8(Format(L"%.1fms", double(GetAverageFrameTime()))));
    // The shift turns bytes into whole mebibytes, rounding down: 157286400 >> 20 shows as "150M".
    memoryLabel->SetText(ToUTF8(Format(L"%dM", int32_t(EstimateVideoMemoryUsed() >> 20))));
    cpuLabel->SetText(ToUTF8(Format(L"%.2f%% ", double(SampleCpuLoad(ProcessCpuLoadSampler())))));
}

void TDevTools::Draw() {
    if (!shown) {
        // With the tools hidden, the bar can still be drawn alone, but only after a first show has
        // created it. Since no parent draws it then, the drawing origin is moved to the bar's
        // position by hand and put back afterwards.
        if (AlwaysShowStats && statsBar) {
            RefreshStatistics();
            const GuiPoint saved = GuiDrawOrigin;
            GuiDrawOrigin = {statsBar->x, statsBar->y};
            statsBar->Draw();
            GuiDrawOrigin = saved;
        }
        return;
    }
    if (!GuiSkin) BuildOnFirstShow();
    // Compares with the renderer on every shown frame, so the layout also follows size changes for
    // which Update passed on no event.
    if (TRenderer* renderer = GetRenderer()) {
        if (renderer->GetWindowWidth() != windowWidth || renderer->GetWindowHeight() != windowHeight) {
            windowWidth = renderer->GetWindowWidth();
            windowHeight = renderer->GetWindowHeight();
            root->Resize(windowWidth, windowHeight);
        }
    }
    // Runs before the tree is drawn, so the panel shows this frame's data. The flag also guards
    // against calling an empty function, which would throw.
    if (panelUpdateActive) panelUpdate();
    RefreshStatistics();
    GuiDrawOrigin = {0, 0};
    root->Draw();
    // The cursor picture is drawn last, so it lies over the widgets, and it is left out over empty
    // space. A null component also passes the cast test, so the cursor is drawn there.
    Component* under = root->ComponentAt(float(GuiMousePosition.x), float(GuiMousePosition.y));
    if (dynamic_cast<EmptySpace*>(under)) return;
    if (cursorPicture && cursorPicture->Prepare(0)) {
        const float w = float(cursorPicture->GetWidth()), h = float(cursorPicture->GetHeight());
        GetGuiPainter().DrawSprite(*cursorPicture, TRect(0, 0, int32_t(w), int32_t(h)), float(GuiMousePosition.x),
                                   float(GuiMousePosition.y), w, h, 1.0f, 0xFFFFFFFF, nullptr, false);
    }
}

// ---- panels

void TDevTools::OpenPanel(int32_t index) {
    if (!sideBar || !contentArea) return;
    switch (index) {
    case 0: BuildOverviewPanel(contentArea, sideBar, dialog); break;
    case 1: BuildLogPanel(contentArea, sideBar); break;
    case 2: BuildScenePanel(contentArea, sideBar); break;
    case 3: BuildCharactersPanel(contentArea, sideBar); break;
    case 4: BuildItemsPanel(contentArea, sideBar); break;
    case 5: BuildValuesPanel(contentArea, sideBar); break;
    case 6: BuildConditionsPanel(contentArea, sideBar); break;
    case 7: BuildActionsPanel(contentArea, sideBar); break;
    case 8: BuildSoundsPanel(contentArea, sideBar); break;
    case 9: BuildAnimationsPanel(contentArea, sideBar); break;
    case 10: BuildTexturesPanel(contentArea, sideBar); break;
    case 11: BuildLuaExecutePanel(contentArea, sideBar); break;
    case 12: BuildLuaHandlersPanel(contentArea, sideBar); break;
    case 13: BuildLuaErrorsPanel(contentArea, sideBar); break;
    case 14: BuildListPanel(contentArea, sideBar); break;
    default: break;
    }
    ShowSideButton(index);
}

// Scrolls the side bar just far enough to show the whole button, and not at all if it is already
// visible. This matters for shortcuts, which can open a panel whose button is scrolled out of
// view.
void TDevTools::ShowSideButton(int32_t index) {
    if (!sidePane || !sideBar) return;
    const std::vector<Component*>& buttons = sideBar->GetChildren();
    if (index < 0 || index >= int32_t(buttons.size())) return;
    float top = 0;
    for (int32_t i = 0; i < index; ++i) top += buttons[size_t(i)]->height;
    const float bottom = top + buttons[size_t(index)]->height;
    // The offset is negative when scrolled down, so the sign is turned to get the first visible
    // position.
    const int32_t shownFrom = sidePane->GetScrollOffset().second * -1;
    const float page = sidePane->height;
    // A pane without a height, such as one not laid out yet, has no visible range to scroll to.
    if (page <= 0) return;
    // Example with buttons 40 high, a page of 200 and no scrolling: button 6 spans 240 to 280, so
    // the pane scrolls to 280 - 200 = 80. Rounding up keeps a fraction of the last row from being
    // cut off.
    if (top < float(shownFrom))
        sidePane->ScrollTo(-1, int32_t(top));
    else if (bottom > float(shownFrom) + page)
        sidePane->ScrollTo(-1, int32_t(std::ceil(bottom - page)));
}

// First half of a panel change: all buttons are deselected before one is selected, so at most one
// stays lit, and an index out of range leaves none. Turning the update off keeps the old panel's
// function from running until EndPanel replaces it.
void TDevTools::BeginPanel(TabBar* bar, int32_t index) {
    std::vector<Component*>& buttons = bar->GetChildren();
    for (Component* child : buttons)
        if (auto* button = dynamic_cast<TabButton*>(child)) button->selected = false;
    if (index >= 0 && index < int32_t(buttons.size()))
        if (auto* button = dynamic_cast<TabButton*>(buttons[size_t(index)])) button->selected = true;
    panelUpdateActive = false;
}

// Second half, to be called after BeginPanel, which would otherwise switch the new update off
// again. An empty update is allowed for a panel that needs no refresh: the flag then stays false
// and Draw skips the call.
void TDevTools::EndPanel(SwitchableComponent* content, Container* panel, std::function<void()> update) {
    panelUpdate = std::move(update);
    panelUpdateActive = static_cast<bool>(panelUpdate);
    // The old update has been replaced by now, so none remains that refers to the panel being
    // switched out.
    content->SwitchTo(panel);
}

// The tools window worked from the keyboard and the mouse as a developer
// works it: every input is an SDL event pushed onto the queue, which the
// player's frame pump hands to the tools; the widgets are only read (their
// texts, their place on the screen), never called.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cctype>
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "../game/DemoPlayTest.h"
#include "base/StandardPaths.h"
#include "base/Utf8.h"
#include "devtools/debuglink/DebugLinkSession.h"
#include "devtools/debuglink/LuaDebugger.h"
#include "devtools/toolswindow/DevTools.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/Notebook.h"
#include "gui/widgets/ScriptEditor.h"
#include "gui/widgets/SimpleComponents.h"
#include "gui/widgets/TextBox.h"

namespace {

template <class T> void Collect(Component* c, std::vector<T*>& out) {
    if (!c) return;
    if (auto* found = dynamic_cast<T*>(c)) out.push_back(found);
    if (auto* switchable = dynamic_cast<SwitchableComponent*>(c)) {
        Collect(switchable->current, out);
        return;
    }
    if (auto* container = dynamic_cast<Container*>(c))
        for (Component* child : container->children) Collect(child, out);
}

template <class T> std::vector<T*> Widgets(TDevTools& tools) {
    std::vector<T*> found;
    Collect(tools.GetContentArea(), found);
    return found;
}

std::vector<std::string> Rows(DataProvider* provider) {
    std::vector<std::string> rows;
    for (int64_t i = 0; i < provider->GetCount(); ++i) rows.push_back(provider->GetItemText(i));
    return rows;
}

int32_t OpenPanelIndex(TDevTools& tools) {
    if (!tools.GetSideBar()) return -1;
    const auto& buttons = tools.GetSideBar()->GetChildren();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (static_cast<TabButton*>(buttons[i])->selected) return int32_t(i);
    return -1;
}

void PushKey(SDL_Keycode key, bool down, uint16_t modifiers = 0) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
}

void PushTap(SDL_Keycode key) {
    PushKey(key, true);
    PushKey(key, false);
}

// What SDL delivers for text typed on the keyboard: per character its key
// down, its text input and its key up.
void PushTyped(const std::string& text) {
    for (char c : text) {
        const SDL_Keycode key = c >= 'A' && c <= 'Z' ? SDL_Keycode(c - 'A' + 'a') : SDL_Keycode(c);
        PushKey(key, true);
        SDL_Event typed{};
        typed.type = SDL_TEXTINPUT;
        typed.text.text[0] = c;
        SDL_PushEvent(&typed);
        PushKey(key, false);
    }
}

void PushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
        event.motion.x = x;
        event.motion.y = y;
    } else {
        event.button.button = button;
        event.button.x = x;
        event.button.y = y;
    }
    SDL_PushEvent(&event);
}

void PushClick(int x, int y) {
    PushMouse(SDL_MOUSEMOTION, x, y);
    PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    PushMouse(SDL_MOUSEBUTTONUP, x, y);
}

// A point of the component in window coordinates (fx, fy: shares of its
// width and height).
std::pair<int, int> ScreenPoint(Component* c, float fx = 0.5f, float fy = 0.5f) {
    int32_t x = int32_t(c->width * fx), y = int32_t(c->height * fy);
    c->LocalToGlobal(x, y);
    return {x, y};
}

// One step of a scripted session: it pushes its events, or waits (up to
// the session's frame limit) until its condition holds.
struct Step {
    std::function<bool(TDevTools&)> ready;  // null: ready at once
    std::function<void(TDevTools&)> act;
};

class ToolsInput : public DemoPlayTest {
public:
    std::unique_ptr<ScopedEnv> offscreen;
    void SetUp() override {
        DemoPlayTest::SetUp();
        offscreen = std::make_unique<ScopedEnv>("SDL_VIDEODRIVER", "offscreen");
        InstallDebugLink();
        InstallDeveloperTools();
        LuaExceptions.clear();
    }
    void TearDown() override {
        LuaExceptions.clear();
        DemoPlayTest::TearDown();
    }

    // Plays the demo, shows the tools with Tab and runs the steps in order;
    // a step whose condition does not come within limit frames fails the
    // session. Returns whether every step ran.
    bool Session(std::deque<Step> steps, uint32_t limit = 2000) {
        bool shown = false;
        uint32_t waited = 0;
        EXPECT_EQ(Run({"-w"}, 0,
                      [&](uint32_t n) {
                          KeepLoadedLibraries();
                          TDevTools* tools = GetDevTools();
                          if (!tools) return false;
                          if (!shown) {
                              TDevTools::SetDataFolder(UTF8ToWide(QM_SOURCE_DIR));
                              TDevTools::SetProgramFolder(QM_SOURCE_DIR);
                              PushTap(SDLK_TAB);
                              shown = true;
                              return true;
                          }
                          if (!tools->GetDialog()) return n < limit;
                          while (!steps.empty()) {
                              Step& step = steps.front();
                              if (step.ready && !step.ready(*tools)) {
                                  ++waited;
                                  return n < limit;
                              }
                              if (step.act) step.act(*tools);
                              steps.pop_front();
                              // What a step pushed is handled in the next frames.
                              return true;
                          }
                          return false;
                      }),
                  kExitOk)
            << Log();
        return steps.empty();
    }
};

Step Act(std::function<void(TDevTools&)> act) { return {nullptr, std::move(act)}; }
Step WaitFor(std::function<bool(TDevTools&)> ready) { return {std::move(ready), nullptr}; }
Step PanelOpen(int32_t index) {
    return WaitFor([index](TDevTools& tools) { return OpenPanelIndex(tools) == index; });
}

TEST_F(ToolsInput, LuaTypedIntoTheExecuteEditorRunsOnReturnAndItsLettersOpenNoPanel) {
    std::string afterRun;
    ASSERT_TRUE(Session({
        Act([](TDevTools&) { PushTyped("e"); }),
        PanelOpen(11),
        Act([](TDevTools& tools) {
            auto [x, y] = ScreenPoint(Widgets<ScriptEditor>(tools).at(0));
            PushClick(x, y);
            // s, c, i, v, a, u, n, x and o are all panel letters.
            PushTyped("toolsSaid = 'voxan' .. 6 * 7");
            PushTap(SDLK_RETURN);
        }),
        WaitFor([](TDevTools&) { return LuaGlobal("toolsSaid") == "voxan42"; }),
        Act([&](TDevTools& tools) { afterRun = Widgets<ScriptEditor>(tools).at(0)->GetText(); }),
        PanelOpen(11),
    })) << Log();
    EXPECT_EQ(afterRun, "");
}

TEST_F(ToolsInput, ASearchTermTypedIntoTheScenesFieldFiltersTheList) {
    std::vector<std::string> all, filtered;
    ASSERT_TRUE(Session({
        Act([](TDevTools&) { PushTyped("s"); }),
        PanelOpen(2),
        Act([&](TDevTools& tools) {
            all = Rows(Widgets<ListBox>(tools).at(0)->GetProvider());
            auto [x, y] = ScreenPoint(Widgets<TextBox>(tools).at(0));
            PushClick(x, y);
            PushTyped("al");
        }),
        WaitFor([](TDevTools& tools) { return Widgets<TextBox>(tools).at(0)->GetText() == "al"; }),
        Act([&](TDevTools& tools) { filtered = Rows(Widgets<ListBox>(tools).at(0)->GetProvider()); }),
        PanelOpen(2),
    })) << Log();
    ASSERT_GT(all.size(), filtered.size()) << ::testing::PrintToString(all);
    ASSERT_FALSE(filtered.empty());
    for (const std::string& row : filtered) EXPECT_NE(row.find("al"), std::string::npos) << row;
}

TEST_F(ToolsInput, KeysMoveThroughAListAndALetterJumpsToTheNextRowStartingWithIt) {
    std::vector<std::string> rows;
    std::vector<int64_t> selections;
    char letter = 0;
    ListBox* list = nullptr;
    auto selected = [&] { return list ? list->GetSelection() : -2; };
    ASSERT_TRUE(Session({
        Act([](TDevTools&) { PushTyped("s"); }),
        PanelOpen(2),
        Act([&](TDevTools& tools) {
            list = Widgets<ListBox>(tools).at(0);
            rows = Rows(list->GetProvider());
            // The first row, then two steps down and one up.
            auto [x, y] = ScreenPoint(list, 0.5f, 0.0f);
            PushClick(x, y + 5);
        }),
        WaitFor([&](TDevTools&) { return selected() == 0; }),
        Act([&](TDevTools&) {
            selections.push_back(selected());
            PushTap(SDLK_DOWN);
            PushTap(SDLK_DOWN);
            PushTap(SDLK_UP);
        }),
        WaitFor([&](TDevTools&) { return selected() == 1; }),
        Act([&](TDevTools&) {
            selections.push_back(selected());
            // The last row's letter, in lower case.
            letter = char(std::tolower(static_cast<unsigned char>(rows.back()[0])));
            PushTyped(std::string(1, letter));
        }),
        WaitFor([&](TDevTools&) { return selected() != 1; }),
        Act([&](TDevTools&) { selections.push_back(selected()); }),
        PanelOpen(2),
    })) << Log();
    ASSERT_EQ(selections.size(), 3u);
    ASSERT_GE(rows.size(), 3u);
    ASSERT_GE(selections[2], 2);
    EXPECT_EQ(std::tolower(static_cast<unsigned char>(rows.at(size_t(selections[2]))[0])), letter)
        << ::testing::PrintToString(rows);
}

TEST_F(ToolsInput, TheScriptEditorCompletesAWordOnTab) {
    std::string text;
    ASSERT_TRUE(Session({
        Act([](TDevTools&) { PushTyped("e"); }),
        PanelOpen(11),
        Act([](TDevTools& tools) {
            auto [x, y] = ScreenPoint(Widgets<ScriptEditor>(tools).at(0));
            PushClick(x, y);
            PushTyped("x = tostri");
        }),
        WaitFor([](TDevTools& tools) { return Widgets<ScriptEditor>(tools).at(0)->GetText() == "x = tostri"; }),
        Act([](TDevTools&) { PushTap(SDLK_TAB); }),
        WaitFor([&](TDevTools& tools) {
            text = Widgets<ScriptEditor>(tools).at(0)->GetText();
            return text != "x = tostri";
        }),
        // Tab went to the editor: the window stays.
        Act([](TDevTools& tools) { EXPECT_TRUE(tools.IsShown()); }),
    })) << Log();
    EXPECT_EQ(text, "x = tostring");
}

// Random clicks, double clicks, drags, wheel turns, keys and typed letters
// over the whole window, panel after panel. The session ends when every
// event has been handled; a crash or a hang ends the test instead.
TEST_F(ToolsInput, RandomInputAtTheOpenWindowNeverCrashes) {
    std::mt19937 random(20261229);
    auto any = [&](int n) { return int(random() % uint32_t(n)); };
    const SDL_Keycode keys[] = {SDLK_LEFT,   SDLK_RIGHT,  SDLK_UP,   SDLK_DOWN, SDLK_HOME,   SDLK_END,
                                SDLK_DELETE, SDLK_BACKSPACE, SDLK_RETURN, SDLK_ESCAPE, SDLK_PAGEUP,
                                SDLK_PAGEDOWN, SDLK_F2, SDLK_SPACE, SDLK_LSHIFT, SDLK_LCTRL};
    const char* const texts[] = {"o", "l", "s", "c", "i", "v", "k", "a", "u", "n", "x", "e", "\xc3\xa9", "z", "("};
    std::deque<Step> steps;
    const int rounds = 3000;
    for (int round = 0; round < rounds; ++round)
        steps.push_back(Act([&](TDevTools& tools) {
            // Hidden by a Tab: shown again at once.
            if (!tools.IsShown()) PushTap(SDLK_TAB);
            for (int i = 0; i < 6; ++i) {
                const int x = any(640), y = any(360);
                switch (any(10)) {
                case 0:
                case 1: PushMouse(SDL_MOUSEMOTION, x, y); break;
                case 2: PushClick(x, y); break;
                case 3:
                    PushClick(x, y);
                    PushClick(x, y);  // a double click
                    break;
                case 4:
                    PushMouse(SDL_MOUSEMOTION, x, y);
                    PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
                    PushMouse(SDL_MOUSEMOTION, any(640), any(360));
                    PushMouse(SDL_MOUSEBUTTONUP, any(640), any(360));
                    break;
                case 5: {
                    SDL_Event wheel{};
                    wheel.type = SDL_MOUSEWHEEL;
                    wheel.wheel.y = any(2) ? 1 : -1;
                    SDL_PushEvent(&wheel);
                    break;
                }
                case 6: PushMouse(SDL_MOUSEBUTTONDOWN, x, y, SDL_BUTTON_RIGHT); break;
                case 7: PushTap(keys[any(int(std::size(keys)))]); break;
                case 8: {
                    SDL_Event typed{};
                    typed.type = SDL_TEXTINPUT;
                    std::snprintf(typed.text.text, sizeof typed.text.text, "%s", texts[any(int(std::size(texts)))]);
                    SDL_PushEvent(&typed);
                    break;
                }
                default: PushKey(SDLK_LSHIFT, any(2) == 0); break;
                }
            }
        }));
    int32_t panelsSeen = 0;
    steps.push_back(Act([&](TDevTools& tools) { panelsSeen = OpenPanelIndex(tools); }));
    EXPECT_TRUE(Session(std::move(steps), 20000)) << Log();
    EXPECT_GE(panelsSeen, 0);
}

}  // namespace

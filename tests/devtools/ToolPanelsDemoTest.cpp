// The tool panels on the demo game, played headless as the program plays it:
// each test opens its panel in a running game, works it as a developer would
// (search texts, selections, double clicks, buttons, keys) and reads back the
// game's data, the panel's rows and the files it wrote.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../game/DemoPlayTest.h"
#include "audio/manager/SoundBase.h"
#include "audio/manager/SoundManager.h"
#include "audio/soundengine/AudioBus.h"
#include "base/Log.h"
#include "base/StandardPaths.h"
#include "base/Thread.h"
#include "base/Utf8.h"
#include "base/WString.h"
#include "devtools/debuglink/DebugLinkSession.h"
#include "devtools/debuglink/LuaDebugger.h"
#include "devtools/overlays/DebugOverlays.h"
#include "devtools/toolswindow/DataProviders.h"
#include "devtools/toolswindow/DevTools.h"
#include "game/scene/Character.h"
#include "game/scene/PhysicsDebugDraw.h"
#include "game/scene/RunningAnimations.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/Notebook.h"
#include "gui/widgets/ScriptEditor.h"
#include "gui/widgets/ScrollBar.h"
#include "gui/widgets/ScrollPane.h"
#include "gui/widgets/SimpleComponents.h"
#include "gui/widgets/TextBox.h"
#include "render/Renderer.h"
#include "render/fonts/FreetypeFont.h"

namespace {

// Walks the tree depth first and takes a widget before its children, so the results stand in the
// order of the children lists. The tests rely on that when they pick a widget by number, such as
// the second list of a panel. A null component adds nothing.
template <class T> void Collect(Component* c, std::vector<T*>& out) {
    if (!c) return;
    if (auto* found = dynamic_cast<T*>(c)) out.push_back(found);
    // Only the component currently switched to is searched, so widgets of panels that are not
    // showing are left out of the counts. Returning here also keeps the container branch below
    // from walking the same component again.
    if (auto* switchable = dynamic_cast<SwitchableComponent*>(c)) {
        Collect(switchable->current, out);
        return;
    }
    if (auto* container = dynamic_cast<Container*>(c))
        for (Component* child : container->children) Collect(child, out);
}

// Runs the demo with the developer tools installed. Play suits tests that call the widgets'
// handlers directly. Tests that need their own timing call Run themselves. The static helpers
// search the open panel and read its lists.
class ToolPanels : public DemoPlayTest {
public:
    // Kept as a member so that it lives through the test body and not just through SetUp.
    std::unique_ptr<ScopedEnv> offscreen;
    // SDL reads SDL_VIDEODRIVER when its video part starts, so the variable is set here, before a
    // test starts the game. The switches and the list of Lua errors are cleared at both ends of a
    // test, so it starts from the same state whatever ran before it.
    void SetUp() override {
        DemoPlayTest::SetUp();
        offscreen = std::make_unique<ScopedEnv>("SDL_VIDEODRIVER", "offscreen");
        InstallDebugLink();
        InstallDeveloperTools();
        ResetDeveloperToolSwitches();
        LuaExceptions.clear();
    }
    void TearDown() override {
        LuaExceptions.clear();
        // The overlays a test switched on (random input switches any) must
        // not reach the next test.
        ResetDeveloperToolSwitches();
        DemoPlayTest::TearDown();
    }

    // Plays the demo; from the second frame on, step gets each frame's
    // number (counted from 0 after the window opened) until it answers false.
    void Play(int32_t panel, const std::function<bool(int32_t, TDevTools&)>& step, uint32_t limit = 400) {
        // Stays at -1 until the tools have been shown, then counts the calls of step. It runs
        // behind the n that Run passes, which counts the game's own frames and is what limit is
        // compared with.
        int32_t shownFrames = -1;
        bool failed = false;
        EXPECT_EQ(Run({"-w"}, 0,
                      [&](uint32_t n) {
                          KeepLoadedLibraries();
                          TDevTools* tools = GetDevTools();
                          // Ending the run here looks the same as a finished test to Run, so the
                          // flag carries the failure out to the check at the end.
                          if (!tools) {
                              failed = true;
                              return false;
                          }
                          if (shownFrames < 0) {
                              // Both folders are set before the window is first shown, since its
                              // contents are built for that showing. The panel is opened one call
                              // later, just before step gets frame 0.
                              TDevTools::SetDataFolder(UTF8ToWide(QM_SOURCE_DIR));
                              TDevTools::SetProgramFolder(QM_SOURCE_DIR);
                              tools->SetShown(true);
                              shownFrames = 0;
                              return true;
                          }
                          if (shownFrames == 0) tools->OpenPanel(panel);
                          // The step runs before the limit is looked at. Reaching the limit ends
                          // the run without an error of its own, so the tests start their
                          // variables with values that their checks reject, such as -2 for a row
                          // number.
                          const bool more = step(shownFrames++, *tools);
                          return more && n < limit;
                      }),
                  kExitOk)
            << Log();
        EXPECT_FALSE(failed);
    }
    // Searches anew on each call. Opening a panel replaces the widgets in the content area, so the
    // tests ask again after OpenPanel instead of keeping the old pointers. It is static so that
    // free helper functions can use it too.
    template <class T> static std::vector<T*> Widgets(TDevTools& tools) {
        std::vector<T*> found;
        Collect(tools.GetContentArea(), found);
        return found;
    }
    // Copies the texts as they stand now, so the result can still be compared after the list has
    // changed or the game has ended.
    static std::vector<std::string> Rows(DataProvider* provider) {
        std::vector<std::string> rows;
        for (int64_t i = 0; i < provider->GetCount(); ++i) rows.push_back(provider->GetItemText(i));
        return rows;
    }
    // Sends only the double click and leaves the selection alone. The handlers act on the selected
    // row, so callers set the selection first.
    static void DoubleClick(ListBox* list) {
        Event e(kEventDoubleClick, nullptr);
        list->DispatchEvent(e);
    }
    // Follows the link at the moment of the call, so it needs a running game and has to be read
    // inside a step, not after Play has returned.
    static TQulObjRef GameLink(int32_t field) { return GetGameControl()->GetGame()->GetGameObject().GetLink(field); }
};

// Records the key events that reach it.
class KeyProbe : public Component {
public:
    KeyProbe() : Component("probe") {}
    // Takes in whatever it is sent but notes only key downs, so the test's list of codes is not
    // mixed with key ups or other events.
    bool DispatchEvent(Event& event) override {
        if (event.kind == kEventKeyDown) keys.push_back(event.key);
        return true;
    }
    std::vector<int32_t> keys;
};

// The index is also the panel's number for OpenPanel. The answer is -1 both when there is no side
// bar and when no button is selected. The cast needs the side bar to hold nothing but tab buttons.
int32_t SelectedSideButton(TDevTools& tools) {
    if (!tools.GetSideBar()) return -1;
    const auto& buttons = tools.GetSideBar()->GetChildren();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (static_cast<TabButton*>(buttons[i])->selected) return int32_t(i);
    return -1;
}

// Sends the text input alone, without the key down and key up that a keyboard would add. A text
// longer than SDL's fixed buffer is cut and still ends in a zero. SDL copies the event into its
// queue, so the local variable may go out of scope.
void PushText(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
    SDL_PushEvent(&event);
}

// Events pushed in one frame are read back two frames later, because the pump has to hand them to
// the tools in between. F5, keypad 3 and minus have to arrive at the focused component as 89, 78
// and -1, in the order they were pressed.
TEST_F(ToolPanels, EventsPushedOnTheQueueReachTheToolsThroughTheFramePump) {
    bool shown = false, hiddenAgain = false, built = false;
    int32_t panel = -1;
    std::vector<int32_t> keys;
    KeyProbe* probe = nullptr;
    EXPECT_EQ(Run({"-w"}, 0,
                  [&](uint32_t n) {
                      KeepLoadedLibraries();
                      TDevTools* tools = GetDevTools();
                      if (!tools) return false;
                      if (n == 2) {
                          TDevTools::SetDataFolder(UTF8ToWide(QM_SOURCE_DIR));
                          TDevTools::SetProgramFolder(QM_SOURCE_DIR);
                          Press(SDLK_TAB);
                      } else if (n == 4) {
                          shown = tools->IsShown();
                          built = tools->GetDialog() != nullptr;
                          probe = new KeyProbe();
                          tools->GetRoot()->AddChild(probe);
                          // The focus sends the key events to the probe, so what it notes is what
                          // a focused widget would receive.
                          tools->GetRoot()->focusedChild = probe;
                          Press(SDLK_F5);
                          Press(SDLK_KP_3);
                          Press(SDLK_MINUS);
                      } else if (n == 6) {
                          // The codes are copied before the focus is taken away. Without a focused
                          // child the letter that follows goes to the window itself, where x opens
                          // a panel.
                          keys = probe->keys;
                          tools->GetRoot()->focusedChild = nullptr;
                          PushText("x");
                      } else if (n == 8) {
                          panel = SelectedSideButton(*tools);
                          Press(SDLK_TAB);
                      } else if (n == 10) {
                          hiddenAgain = !tools->IsShown();
                          return false;
                      }
                      return n < 30;
                  }),
              kExitOk)
        << Log();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(built);
    EXPECT_EQ(keys, (std::vector<int32_t>{89, 78, -1}));
    EXPECT_EQ(panel, 10);  // Textures
    EXPECT_TRUE(hiddenAgain);
}

// The variables start with the opposite of what is expected, so a run that ends before frame 6
// fails the checks at the end.
TEST_F(ToolPanels, AGameRunFromAContainerNeverShowsTheTools) {
    // The plain game file has to go first, so that the program can only start from the container
    // written next. remove answers 0 only if the file was there and is gone.
    ASSERT_EQ(remove(temp.OS("program/game.qzt").c_str()), 0);
    ASSERT_FALSE(WriteDemoGameAs(EDemoForm::kContainer, temp.OS("program"), L"Sesame").empty());
    bool containers = false, shown = true, built = true;
    EXPECT_EQ(Run({"-w", "-p", "Sesame"}, 0,
                  [&](uint32_t n) {
                      KeepLoadedLibraries();
                      TDevTools* tools = GetDevTools();
                      if (!tools) return false;
                      if (n == 2) {
                          // Shows that the game really came from a container. Without this check,
                          // tools that stay hidden for some other reason would pass the test as
                          // well.
                          containers = AreContainersEnabled();
                          Press(SDLK_TAB);
                      } else if (n == 6) {
                          shown = tools->IsShown();
                          built = tools->GetDialog() != nullptr;
                          return false;
                      }
                      return n < 30;
                  }),
              kExitOk)
        << Log();
    EXPECT_TRUE(containers);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(built);
}

// The search ignores case when it picks rows but marks only text in the same case. For "door" the
// row "Door" is listed without a mark, "Backdoor" is marked from 4 up to but not including 8, and
// "Floor" drops out.
TEST_F(ToolPanels, ScenesSearchMarksRangesAndADoubleClickChangesTheScene) {
    std::vector<std::string> searched, all;
    std::vector<std::vector<MatchRange>> ranges;
    std::string sceneAfter;
    // The two start with different values, so a run that stops early cannot make them look equal.
    int32_t marked = -2, hallRow = -1;
    Play(2, [&](int32_t frame, TDevTools& tools) {
        auto lists = Widgets<ListBox>(tools);
        auto boxes = Widgets<TextBox>(tools);
        // Returning false ends the play at once. The variables then keep their first values and
        // the checks after Play fail, which is how a missing widget shows up.
        if (lists.size() != 2 || boxes.empty()) return false;
        auto* scenes = static_cast<SearchableQulObjProvider*>(lists[0]->GetProvider());
        TextBox* search = boxes[0];
        if (frame == 0) {
            TQuillmoranGame& game = *GetGameControl()->GetGame();
            for (const wchar_t* name : {L"Door", L"Backdoor", L"Floor"}) {
                TQulObjRef scene;
                game.CreateObject(scene, eScenes, game.GetGameObject(), NameId::GameSceneLinks, false);
                scene.SetName(TCountedString::FromWide(name));
            }
            // The callbacks are run by hand after SetText, so that the list is filtered as it
            // would be for typed text.
            search->SetText("door");
            InvokeAll(search->textChangedCallbacks);
            searched = Rows(scenes);
            // Copied before the search is cleared, because the next search fills the ranges anew.
            ranges = scenes->matchRanges;
            search->SetText("");
            InvokeAll(search->textChangedCallbacks);
            all = Rows(scenes);
            // The row is looked up in the unfiltered list, which is the one showing when the
            // selection is set. A row number from the filtered list would point at another scene.
            for (size_t i = 0; i < all.size(); ++i)
                if (all[i] == "Hall") hallRow = int32_t(i);
            lists[0]->SetSelection(hallRow);
            DoubleClick(lists[0]);
        }
        // The scene change started by the double click needs some frames to finish, so the game's
        // link and the marked row are read ten frames later.
        if (frame == 10) {
            sceneAfter = GameLink(NameId::GameCurrentScene).GetName().CStr();
            marked = scenes->markedIndex;
            return false;
        }
        return true;
    });
    EXPECT_EQ(searched, (std::vector<std::string>{"Door", "Backdoor"}));
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_TRUE(ranges[0].empty());  // the case differs
    EXPECT_EQ(ranges[1], (std::vector<MatchRange>{{4, 8}}));
    EXPECT_GE(all.size(), 5u);
    ASSERT_GE(hallRow, 0);
    EXPECT_EQ(sceneAfter, "Hall");
    EXPECT_EQ(marked, hallRow);
}

// Works the Conditions panel in frames 0 to 2 and the Values panel in frame 4. A change of the
// check box shows in the rows only after the next draw, so it is made in one frame and counted in
// the following one.
TEST_F(ToolPanels, ConditionsAndValuesFollowTheCurrentSceneOnlyWhenAsked) {
    size_t tableConditions = 0, sceneConditions = 0, afterUncheck = 0;
    bool boxChecked = false, keyLiesAfter = true;
    std::vector<bool> radiosAfter;
    // The expected value for two chosen rows is -1, so that variable starts at 0 and the other
    // spinner value at -5. Neither can pass without having been read.
    int32_t spinnerValue = -5, visitsAfter = 0, spinnerOnTwoRows = 0;
    Play(6, [&](int32_t frame, TDevTools& tools) {
        auto lists = Widgets<ListBox>(tools);
        if (lists.empty()) return false;
        auto* provider = static_cast<SearchableQulObjProvider*>(lists[0]->GetProvider());
        if (frame == 0) {
            // A condition of the hall besides the garden's.
            TQuillmoranGame& game = *GetGameControl()->GetGame();
            TQulObjRef hall = Find(L"Hall", eScenes), lamp;
            game.CreateObject(lamp, eConditions, hall, NameId::SceneConditions, false);
            lamp.SetName(TCountedString::FromWide(L"Lamp lit"));
            // With this second value in the garden, the Values list has a row to choose besides
            // "Visits", which the check with two rows needs.
            TQulObjRef coins;
            game.CreateObject(coins, eValues, Find(L"Garden", eScenes), NameId::SceneValues, false);
            coins.SetName(TCountedString::FromWide(L"Coins"));
            // Opened again so that its list takes in the condition just created. The widgets are
            // new after that, so the provider is fetched once more before its rows are counted.
            tools.OpenPanel(6);
            provider = static_cast<SearchableQulObjProvider*>(Widgets<ListBox>(tools).at(0)->GetProvider());
            // Counted before the new panel has been drawn, while the list still holds the
            // conditions of all scenes. The first draw then narrows it, as the count in the next
            // frame shows.
            tableConditions = provider->rows.size();
            boxChecked = Widgets<CheckBox>(tools).at(0)->IsChecked();
        } else if (frame == 1) {
            sceneConditions = provider->rows.size();
            auto names = Rows(provider);
            const auto at = std::find(names.begin(), names.end(), "Key on the lawn");
            if (at == names.end()) return false;
            lists[0]->SetSelection(at - names.begin());
            auto radios = Widgets<RadioButton>(tools);
            // The handler is called as if the second button had just been chosen. The condition is
            // then read from the game's data and the buttons are read separately, so the test
            // shows both that the value was stored and that the pair follows it.
            InvokeAllWithInt(radios.at(1)->changeHandlers, 1);  // "false"
            keyLiesAfter = KeyLies().GetBool(NameId::ConditionValue);
            radiosAfter = {radios[0]->IsChecked(), radios[1]->IsChecked()};
            InvokeAllWithInt(Widgets<CheckBox>(tools).at(0)->changeHandlers, 0);
        } else if (frame == 2) {
            afterUncheck = provider->rows.size();
            InvokeAllWithInt(Widgets<CheckBox>(tools).at(0)->changeHandlers, 1);
            tools.OpenPanel(5);  // Values
        } else if (frame == 4) {
            auto names = Rows(provider);
            const auto at = std::find(names.begin(), names.end(), "Visits");
            if (at == names.end()) return false;
            lists[0]->SetSelection(at - names.begin());
            // The provider is told about the selection by hand, and only then does the spinner
            // hold the value of the chosen row.
            provider->OnSelectionChanged(lists[0]->GetSelectedIndices());
            Spinner* spinner = Widgets<Spinner>(tools).at(0);
            spinnerValue = spinner->GetValue();
            InvokeAllWithInt(spinner->changeHandlers, 42);
            visitsAfter = Visits();
            // Two rows chosen: the spinner shows -1.
            lists[0]->SelectIndex(at - names.begin() == 0 ? 1 : 0, false);
            provider->OnSelectionChanged(lists[0]->GetSelectedIndices());
            spinnerOnTwoRows = spinner->GetValue();
            return false;
        }
        return true;
    });
    EXPECT_TRUE(boxChecked);
    EXPECT_GT(tableConditions, sceneConditions);  // the first draw narrows to the garden's
    EXPECT_GE(sceneConditions, 1u);
    EXPECT_FALSE(keyLiesAfter);
    EXPECT_EQ(radiosAfter, (std::vector<bool>{false, true}));  // the pair shows the stored value
    EXPECT_EQ(afterUncheck, tableConditions);
    EXPECT_EQ(spinnerValue, 1);  // one visit of the garden so far
    EXPECT_EQ(visitsAfter, 42);
    EXPECT_EQ(spinnerOnTwoRows, -1);
}

// Tests the Items panel in frames 0 to 2 and the Characters panel from frame 4 on. Each of the two
// has two lists, so the same index means different things: first items and inventory, then
// characters and outfits.
TEST_F(ToolPanels, CharactersAndItemsAddAndRemoveItems) {
    std::vector<std::string> before, afterAdd, afterRemove;
    std::string activeAfter, outfitAfter, stage;
    Play(4, [&](int32_t frame, TDevTools& tools) {
        auto lists = Widgets<ListBox>(tools);
        // The last frame looks only at the active character, so from frame 5 on the number of
        // lists no longer matters.
        if (frame < 5 && lists.size() != 2) return false;
        if (frame == 0) {
            auto* items = static_cast<SearchableQulObjProvider*>(lists[0]->GetProvider());
            // The inventory before anything is added. The checks compare counts of "Key" with this
            // state, so the demo may start with any number of keys: with none, the counts go 0, 1,
            // 0.
            before = Rows(lists[1]->GetProvider());
            auto names = Rows(items);
            const auto at = std::find(names.begin(), names.end(), "Key");
            if (at == names.end()) return false;
            lists[0]->SetSelection(at - names.begin());
            DoubleClick(lists[0]);
        } else if (frame == 1) {
            afterAdd = Rows(lists[1]->GetProvider());
            const auto names = afterAdd;
            const auto at = std::find(names.begin(), names.end(), "Key");
            if (at == names.end()) return false;
            // The row is looked up again in the inventory, since a row number of the item list
            // means nothing there.
            lists[1]->SetSelection(at - names.begin());
            InvokeAll(Widgets<Button>(tools).at(0)->click.clickHandlers);
        } else if (frame == 2) {
            afterRemove = Rows(lists[1]->GetProvider());
            // A selection past the end of the inventory removes nothing.
            lists[1]->selection = {99};
            InvokeAll(Widgets<Button>(tools).at(0)->click.clickHandlers);
            tools.OpenPanel(3);  // Characters
        } else if (frame == 4) {
            auto* characters = static_cast<SearchableQulObjProvider*>(lists[0]->GetProvider());
            auto names = Rows(characters);
            const auto at = std::find(names.begin(), names.end(), "Wren");
            // Notes which list was last searched and what it held. If the name is missing, the
            // play stops there and the checks below print this text, which tells the two cases
            // apart.
            stage = "characters " + ::testing::PrintToString(names);
            if (at == names.end()) return false;
            lists[0]->SetSelection(at - names.begin());
            // The outfit list follows the chosen character, so the provider has to hear of the
            // selection before the outfits are read a few lines below.
            characters->OnSelectionChanged(lists[0]->GetSelectedIndices());
            DoubleClick(lists[0]);
            auto outfits = Rows(lists[1]->GetProvider());
            stage = "outfits " + ::testing::PrintToString(outfits);
            const auto clothes = std::find(outfits.begin(), outfits.end(), "Work clothes");
            if (clothes == outfits.end()) return false;
            lists[1]->SetSelection(clothes - outfits.begin());
            DoubleClick(lists[1]);
            // The outfit is stored in the character's data at once and can be read in the same
            // frame. The active character is read four frames later.
            outfitAfter = characters->RowObject(lists[0]->GetSelection())
                              .GetLink(NameId::CharacterCurrentOutfit)
                              .GetName()
                              .CStr();
        } else if (frame == 8) {
            TGCharacter* active = GetGameControl()->GetActiveCharacter();
            // No active character gives an empty name, which fails the comparison with "Wren"
            // instead of crashing the test.
            activeAfter = active ? active->GetDataObject().GetName().CStr() : "";
            return false;
        }
        return true;
    });
    EXPECT_EQ(std::count(afterAdd.begin(), afterAdd.end(), "Key"), std::count(before.begin(), before.end(), "Key") + 1);
    EXPECT_EQ(std::count(afterRemove.begin(), afterRemove.end(), "Key"),
              std::count(afterAdd.begin(), afterAdd.end(), "Key") - 1);
    EXPECT_EQ(activeAfter, "Wren") << stage;
    EXPECT_EQ(outfitAfter, "Work clothes") << stage;
}

// The buttons are used by number: 0 reloads, 1 loads, 2 saves and 3 deletes. The files hold a
// single letter, since this test needs only their names. The numbers are sorted as numbers, so 7
// comes before 10, and the bookmark stands before the savegames.
TEST_F(ToolPanels, SavegamesListRealFilesWriteTheNextSlotAndDelete) {
    const std::string folder = temp.OS("data/Quillmoran/Demo/Savegames");
    std::vector<std::string> listed, afterSave, afterDelete;
    // Both start with the opposite of what is expected, so a panel that never got this far fails.
    bool loadEnabledOnNew = true, saveEnabledOnNew = false;
    Play(14, [&](int32_t frame, TDevTools& tools) {
        auto lists = Widgets<ListBox>(tools);
        auto buttons = Widgets<Button>(tools);
        if (lists.size() != 1 || buttons.size() != 4) return false;
        auto* rows = static_cast<StringVecDataProvider*>(lists[0]->GetProvider());
        if (frame == 0) {
            // The result is ignored because the folder may exist already. The panel was opened
            // before the files were written, so it finds them only after Reload.
            mkdir(folder.c_str(), 0755);
            for (const char* name : {"bookmark01.dat", "savegame02.dat", "savegame10.dat", "savegame7.dat"})
                WriteBytes(folder + "/" + name, "x");
            InvokeAll(buttons[0]->click.clickHandlers);  // Reload
            listed = Rows(rows);
            lists[0]->SetSelection(int64_t(listed.size()) - 1);  // "<new>"
            rows->OnSelectionChanged(lists[0]->GetSelectedIndices());
            loadEnabledOnNew = buttons[1]->IsEnabled();
            saveEnabledOnNew = buttons[2]->IsEnabled();
            // The new savegame takes the highest number plus one. With 2, 7 and 10 present it
            // becomes 11, and the gaps stay open.
            DoubleClick(lists[0]);  // on "<new>": a new savegame
            afterSave = Rows(rows);
            // Row 0 is the bookmark, so row 1 is savegame02. The list was read into afterSave
            // before this, since deleting shifts the rows below it.
            lists[0]->SetSelection(1);  // savegame02
            InvokeAll(buttons[3]->click.clickHandlers);
            afterDelete = Rows(rows);
            return false;
        }
        return true;
    });
    ASSERT_EQ(listed.size(), 5u);
    // Compares only the end of the path, so the folder in front does not matter. The size is
    // tested first because the subtraction would wrap round for a string shorter than the tail.
    auto ends = [](const std::string& s, const char* tail) {
        return s.size() >= std::strlen(tail) && s.compare(s.size() - std::strlen(tail), std::string::npos, tail) == 0;
    };
    EXPECT_TRUE(ends(listed[0], "bookmark01.dat")) << listed[0];
    // The path as the log names it, with the system's separators.
    EXPECT_EQ(listed[1], folder + "/savegame02.dat");
    EXPECT_TRUE(ends(listed[2], "savegame07.dat")) << listed[2];
    EXPECT_TRUE(ends(listed[3], "savegame10.dat")) << listed[3];
    // The row for a new savegame stays last, after the files. With four files it is row 4, and
    // after the save it moves to row 5.
    EXPECT_EQ(listed[4], "<new>");
    EXPECT_FALSE(loadEnabledOnNew);
    EXPECT_TRUE(saveEnabledOnNew);
    ASSERT_EQ(afterSave.size(), 6u);
    EXPECT_TRUE(ends(afterSave[4], "savegame11.dat")) << afterSave[4];
    EXPECT_TRUE(access((folder + "/savegame11.dat").c_str(), F_OK) == 0);
    EXPECT_FALSE(access((folder + "/savegame02.dat").c_str(), F_OK) == 0);
    EXPECT_EQ(afterDelete.size(), 5u);
}

// Follows one savegame from being written to being loaded and deleted. The visits serve as the
// sign of a load: they are set to a value that no savegame holds, so a load is seen by that value
// disappearing and a missing load by it staying.
TEST_F(ToolPanels, SavegamesLoadWhatWasSavedAndDoNothingOnceTheirRowIsGone) {
    const std::string folder = temp.OS("data/Quillmoran/Demo/Savegames");
    std::vector<std::string> empty, afterSave, afterDelete, afterBookmark;
    int32_t visitsAfterLoad = -1, visitsUnloaded = -1;
    Play(14, [&](int32_t frame, TDevTools& tools) {
        auto lists = Widgets<ListBox>(tools);
        auto buttons = Widgets<Button>(tools);
        if (lists.size() != 1 || buttons.size() != 4) return false;
        auto* rows = static_cast<StringVecDataProvider*>(lists[0]->GetProvider());
        auto click = [&](size_t button) { InvokeAll(buttons[button]->click.clickHandlers); };
        if (frame == 0) {
            // No savegame yet: only "<new>", whose Save writes number 0.
            empty = Rows(rows);
            // With no files the only row is "<new>", so row 0 saves. After the save row 0 is
            // savegame00 and "<new>" has moved to row 1.
            lists[0]->SetSelection(0);
            click(2);
            afterSave = Rows(rows);
            // Changed after the save, so the file still holds the earlier count. If the double
            // click did not load, 99 would still be there in frame 10.
            Find(L"Visits", eValues).SetInt(NameId::ValueInt, 99, kSetSilentIfChanged);
            lists[0]->SetSelection(0);
            DoubleClick(lists[0]);  // loads savegame00
        } else if (frame == 10) {
            // Read first, because the steps below change the visits again.
            visitsAfterLoad = Visits();
            // Deleting the only savegame leaves the selection on "<new>":
            // Load and Delete then do nothing.
            lists[0]->SetSelection(0);
            click(3);
            afterDelete = Rows(rows);
            // A fresh value for the second half: neither the Load nor the Delete that follow may
            // touch it while the selection is on "<new>".
            Find(L"Visits", eValues).SetInt(NameId::ValueInt, 77, kSetSilentIfChanged);
            click(1);
            click(3);
            // With only a bookmark, a new savegame takes the number after it.
            WriteBytes(folder + "/bookmark04.dat", "x");
            // Reload brings the bookmark into the list as row 0, so "<new>" is row 1 again. The
            // save counts on from the bookmark's number: 4 gives savegame05.
            click(0);
            lists[0]->SetSelection(1);
            click(2);
            afterBookmark = Rows(rows);
        } else if (frame == 20) {
            // Ten frames after the Load on "<new>", so a load started by mistake would have had
            // time to replace the 77.
            visitsUnloaded = Visits();
            return false;
        }
        return true;
    });
    auto ends = [](const std::string& s, const char* tail) {
        return s.size() >= std::strlen(tail) && s.compare(s.size() - std::strlen(tail), std::string::npos, tail) == 0;
    };
    EXPECT_EQ(empty, (std::vector<std::string>{"<new>"}));
    ASSERT_EQ(afterSave.size(), 2u);
    EXPECT_TRUE(ends(afterSave[0], "savegame00.dat")) << afterSave[0];
    EXPECT_NE(visitsAfterLoad, 99);
    EXPECT_EQ(afterDelete, (std::vector<std::string>{"<new>"}));
    EXPECT_FALSE(access((folder + "/savegame00.dat").c_str(), F_OK) == 0);
    EXPECT_EQ(visitsUnloaded, 77);  // nothing was loaded
    ASSERT_EQ(afterBookmark.size(), 3u) << ::testing::PrintToString(afterBookmark);
    EXPECT_TRUE(ends(afterBookmark[0], "bookmark04.dat")) << afterBookmark[0];
    EXPECT_TRUE(ends(afterBookmark[1], "savegame05.dat")) << afterBookmark[1];
    EXPECT_TRUE(access((folder + "/savegame05.dat").c_str(), F_OK) == 0);
}

// The view must add what is new in the log without repeating what it has read. A text is taken to
// occur once when searching from the front and from the back finds the same place.
TEST_F(ToolPanels, TheLogViewGrows) {
    std::string first, later, reopened;
    Play(1, [&](int32_t frame, TDevTools& tools) {
        auto editors = Widgets<ScriptEditor>(tools);
        if (editors.empty()) return false;
        if (frame == 1) {
            // Read before the line is logged, so the later find proves that an open view picks up
            // new lines.
            first = editors[0]->GetText();
            LogMessage(1, L"%s", L"A line the tools should show");
        }
        // The view need not read the log on every draw, so the test waits many frames before
        // looking again.
        if (frame == 40) {
            later = editors[0]->GetText();
            // Opening another panel first makes sure that the log panel is built anew and has to
            // read the log from its start.
            tools.OpenPanel(0);
            tools.OpenPanel(1);
        }
        if (frame == 42) {
            reopened = Widgets<ScriptEditor>(tools).at(0)->GetText();
            return false;
        }
        return true;
    });
    // Opened again, the panel shows the whole log once.
    EXPECT_EQ(reopened.find("The game starts"), reopened.rfind("The game starts"));
    // Two searches that both find nothing also agree, so the comparison above proves a single copy
    // only together with this check.
    EXPECT_NE(reopened.find("The game starts"), std::string::npos);
    EXPECT_NE(reopened.find("A line the tools should show"), std::string::npos);
    EXPECT_NE(first.find("The game starts"), std::string::npos) << first;
    EXPECT_EQ(first.find("A line the tools should show"), std::string::npos);
    EXPECT_NE(later.find("A line the tools should show"), std::string::npos);
    EXPECT_EQ(later.find("The game starts"), later.rfind("The game starts"));  // read once
}

// A log of more lines than a text box lays out: the view keeps the newest,
// so a line logged after the flood still shows.
TEST_F(ToolPanels, TheLogViewKeepsItsNewestLineInViewPastTheLayoutLimit) {
    bool shown = false;
    size_t displayLines = 0;
    Play(1, [&](int32_t frame, TDevTools& tools) {
        auto editors = Widgets<ScriptEditor>(tools);
        if (editors.empty()) return false;
        if (frame == 1) {
            // Written into the log file itself: as many lines through the log
            // would go to standard output as well.
            TMutexLocker lock(LogMutex());
            // SetLogFile answers the pointer that was set before, and this is how the test gets at
            // it. It is put back at once, still under the lock, so no one else sees the null in
            // between.
            FILE** cell = SetLogFile(nullptr);
            SetLogFile(cell);
            const std::string flood = [] {
                std::string lines;
                for (size_t i = 0; i < kMaxDisplayLines + 500; ++i) lines += "flood\n";
                return lines;
            }();
            // Logging may have no file: either the cell or what it points to can be null, and then
            // nothing is written.
            if (cell && *cell) std::fwrite(flood.data(), 1, flood.size(), *cell);
        }
        // Logged one frame after the flood, so it stands behind the flood in the log and would be
        // the first to be lost if the layout stopped at its limit.
        if (frame == 2) LogMessage(1, L"%s", L"A line after the flood");
        if (frame == 70) {
            const ScriptEditor& view = *editors[0];
            const std::string& text = view.GetText();
            const size_t at = text.rfind("A line after the flood");
            displayLines = view.displayLines.size();
            // The last line laid out has to end behind the start of the searched line. A view that
            // kept the oldest lines would hold the line in its text, but its last laid out line
            // would end before it.
            const DisplayLine& last = view.displayLines.back();
            shown = at != std::string::npos && at < last.start + last.length;
            return false;
        }
        return true;
    });
    EXPECT_TRUE(shown) << displayLines << " display lines";
    EXPECT_LE(displayLines, kMaxDisplayLines);
}

// Sends key events straight to the input editor. The texts that come back show what the codes do:
// 58 runs the text, 73 goes back in the history and 74 goes forward.
TEST_F(ToolPanels, LuaExecuteRunsCodeKeepsAHistoryAndErrorsListTheirLevels) {
    std::vector<std::string> history;
    std::string inputAfterRun, inputAfterUp, inputAfterUpOnSecondLine, inputAfterUpAtTheEnd, inputAfterDown,
        inputAfterBadRun, message;
    std::vector<std::string> levels, variables;
    Play(11, [&](int32_t frame, TDevTools& tools) {
        if (frame == 0) {
            ScriptEditor* input = Widgets<ScriptEditor>(tools).at(0);
            auto key = [&](int32_t code) {
                Event up(kEventKeyUp, nullptr);
                up.key = code;
                input->DispatchEvent(up);
            };
            // The line break is part of the text, as it would be after Return in an editor. The
            // history keeps the code without it.
            input->SetText("toolsRan = 7\n");
            key(58);
            inputAfterRun = input->GetText();
            // Up browses only from the first line; the end of the text is
            // on the last one.
            input->SetText("a = 1\nb = 2");
            // "a = 1" and its line break take the places 0 to 5, so 8 lies inside the second line
            // and 11 is the end of the text. Neither is on the first line, so the text has to stay
            // as it is.
            input->carets[0] = CaretState{8, 8, 8};
            key(73);
            inputAfterUpOnSecondLine = input->GetText();
            input->carets[0] = CaretState{11, 11, 11};
            key(73);
            inputAfterUpAtTheEnd = input->GetText();
            // A caret state without values stands at 0, on the first line, where going back in the
            // history is allowed.
            input->carets[0] = CaretState{};
            key(73);
            inputAfterUp = input->GetText();
            key(74);  // past the newest entry: nothing
            inputAfterDown = input->GetText();
            // Code that does not compile stays in the editor so that it can be corrected, and it
            // does not enter the history.
            input->SetText("x = = 1\n");
            key(58);
            inputAfterBadRun = input->GetText();
            // Copied before the next run, so the list shows that of the good and the bad code only
            // the good one was kept.
            history = tools.executeHistory;
            input->SetText("function failing(count)\n  local inner = count * 2\n  error('tools test error')\nend\n"
                           "failing(21)\n");
            key(58);
            // The error list is the first of three lists here, the call levels are the second and
            // the variables of the chosen level are the third.
            tools.OpenPanel(13);  // Lua Errors
            auto lists = Widgets<ListBox>(tools);
            levels = Rows(lists.at(1)->GetProvider());
            variables = Rows(lists.at(2)->GetProvider());
            message = Widgets<Label>(tools).at(0)->GetText();
            return false;
        }
        return true;
    });
    EXPECT_EQ(history, (std::vector<std::string>{"toolsRan = 7"}));
    EXPECT_EQ(inputAfterRun, "");
    EXPECT_EQ(inputAfterUpOnSecondLine, "a = 1\nb = 2");
    EXPECT_EQ(inputAfterUpAtTheEnd, "a = 1\nb = 2");
    EXPECT_EQ(inputAfterUp, "toolsRan = 7");
    EXPECT_EQ(inputAfterDown, "toolsRan = 7");
    EXPECT_EQ(inputAfterBadRun, "x = = 1\n");
    // The error call, the function failing and the code that called it make at least three levels.
    ASSERT_GE(levels.size(), 3u);
    bool namesFailing = false;
    for (const std::string& level : levels) namesFailing |= level.find("failing") != std::string::npos;
    EXPECT_TRUE(namesFailing) << ::testing::PrintToString(levels);
    EXPECT_NE(message.find("tools test error"), std::string::npos) << message;
    bool listsCount = false;
    // A row starts with the name of its variable. Either the parameter count or the local inner is
    // enough to show that the variables of failing are listed.
    for (const std::string& v : variables) listsCount |= v.rfind("count", 0) == 0 || v.rfind("inner", 0) == 0;
    EXPECT_TRUE(listsCount) << ::testing::PrintToString(variables);
}

// The 1100 lines of 100 letters make the log larger than 110000 characters. The line logged in
// frame 1 must still be missing in frame 40 and has to be there in frame 305, a few draws after
// the 301st. That stays below the 400 frames that Play allows by default.
TEST_F(ToolPanels, LuaExecuteReadsALargeLogOnlyEvery301stDraw) {
    // The first starts true and the second false, so both must really be read for the test to
    // pass.
    bool afterThirtyOne = true, after301 = false;
    std::string line(100, 'x');
    Play(11, [&](int32_t frame, TDevTools& tools) {
        // The second editor of the panel shows the log. The first is the input.
        ScriptEditor* output = Widgets<ScriptEditor>(tools).at(1);
        if (frame == 0)
            for (int i = 0; i < 1100; ++i) LogMessage(1, L"%s", UTF8ToWide(line.c_str()).c_str());
        if (frame == 1) LogMessage(1, L"%s", L"A late line");
        if (frame == 40) afterThirtyOne = output->GetText().find("A late line") != std::string::npos;
        if (frame == 305) {
            after301 = output->GetText().find("A late line") != std::string::npos;
            return false;
        }
        return true;
    });
    EXPECT_FALSE(afterThirtyOne);
    EXPECT_TRUE(after301);
}

TEST_F(ToolPanels, AnErrorInAScriptObjectShowsItsScriptWithTheFailingLineMarked) {
    std::vector<std::string> levels, variables;
    std::string code;
    std::vector<bool> marks;
    Play(13, [&](int32_t frame, TDevTools& tools) {
        if (frame == 0) {
            // The game's script objects run under their object's id pair,
            // their line breaks stored as markup.
            TQuillmoranGame& game = *GetGameControl()->GetGame();
            TQulObjRef script;
            game.CreateObject(script, eScripts, game.GetGameObject(), NameId::GameScriptLinks, false);
            script.SetName(TCountedString::FromWide(L"Broken script"));
            // Stored with markup line breaks, as script objects keep them. The failing call is the
            // third line, which the level's text and the marked line below have to agree on.
            const std::wstring text = L"local function boom(n)<br/>  local twice = n * 2<br/>"
                                      L"  error('script object error')<br/>end<br/>boom(4)";
            script.SetString(NameId::ScriptScript, text);
            // Lua needs real line breaks to count lines. With the markup left in, the code would
            // be one single line that does not compile.
            std::wstring runnable = text;
            ReplaceAll(runnable, L"<br/>", L"\n");
            const TLinkKey key = script.GetObjectKey();
            // The name of the chunk is the object's table and id in brackets, such as "(3,12)". It
            // is all the error carries to lead back to the script object, whose name and text the
            // panel then shows.
            TLuaHost::RunString(ToUTF8(runnable),
                                "(" + std::to_string(key.tableId) + "," + std::to_string(key.id) + ")");
            tools.OpenPanel(13);
            auto lists = Widgets<ListBox>(tools);
            levels = Rows(lists.at(1)->GetProvider());
            variables = Rows(lists.at(2)->GetProvider());
            ScriptEditor* editor = Widgets<ScriptEditor>(tools).at(0);
            code = editor->GetText();
            for (const auto& line : editor->lines) marks.push_back(line.marked);
            return false;
        }
        return true;
    });
    ASSERT_GE(levels.size(), 3u) << ::testing::PrintToString(levels);
    // The level reads as the script's name, the function and the line, so the chunk name has been
    // turned back into "Broken script".
    EXPECT_NE(std::find(levels.begin(), levels.end(), "Broken script:boom:3"), levels.end())
        << ::testing::PrintToString(levels);
    EXPECT_EQ(code, "local function boom(n)\n  local twice = n * 2\n  error('script object error')\nend\nboom(4)");
    // One entry for each line of the script: only index 2, the third line, is marked.
    EXPECT_EQ(marks, (std::vector<bool>{false, false, true, false, false}));
    bool listsTwice = false;
    for (const std::string& v : variables) listsTwice |= v.rfind("twice", 0) == 0;
    EXPECT_TRUE(listsTwice) << ::testing::PrintToString(variables);
}

// The page is chosen in frame 1 and its statistics are read in frame 3, so the label has been
// filled by then.
TEST_F(ToolPanels, TexturesFollowTheAtlasPages) {
    std::vector<std::string> rows;
    int32_t pages = -1;
    std::string stats;
    Play(10, [&](int32_t frame, TDevTools& tools) {
        auto lists = Widgets<ListBox>(tools);
        if (lists.empty()) return false;
        if (frame == 1) {
            lists[0]->SetSelection(0);
            lists[0]->GetProvider()->OnSelectionChanged(lists[0]->GetSelectedIndices());
        }
        if (frame == 3) {
            rows = Rows(lists[0]->GetProvider());
            // Taken in the same frame as the rows, so a page added during the run cannot make the
            // two numbers differ.
            pages = GetRenderer()->GetAtlasPageCount();
            stats = Widgets<Label>(tools).at(0)->GetText();
            return false;
        }
        return true;
    });
    // Without this check, a renderer without pages and an empty list would pass the comparison
    // below.
    ASSERT_GT(pages, 0);
    ASSERT_EQ(int32_t(rows.size()), pages);
    for (int32_t i = 0; i < pages; ++i) EXPECT_EQ(rows[size_t(i)], std::to_string(i));
    EXPECT_NE(stats, "\n");  // page 0's statistics line
}

TEST_F(ToolPanels, SoundsListARandomBusWithItsCandidatesAndTheMixerDepths) {
    std::vector<std::string> rows;
    Play(8, [&](int32_t frame, TDevTools& tools) {
        auto lists = Widgets<ListBox>(tools);
        // The test needs the mixers and PlayBus of this very class, so any other sound class ends
        // the play and leaves the rows empty.
        auto* sound = dynamic_cast<TSoundFFMPEG*>(GetGameControl()->GetSound());
        if (lists.empty() || !sound) return false;
        if (frame == 0) {
            // A random bus choosing between three sounds, and a mixer tree
            // music > ambience > birds.
            TQuillmoranGame& game = *GetGameControl()->GetGame();
            TQulObjRef random;
            game.CreateObject(random, eAudioBusses, game.GetGameObject(), NameId::GameAudioContainerLinks, false);
            random.SetName(TCountedString::FromWide(L"Steps"));
            random.SetInt(NameId::AudioBusType, 2);
            // The settings make this the bus that chooses, and the three below it name a sound
            // file. All three use the same file, since the test looks at rows and not at what is
            // heard.
            random.SetString(NameId::AudioBusSettings, L"[{'type':'random','random':1}]");
            for (const wchar_t* name : {L"Step one", L"Step two", L"Step three"}) {
                TQulObjRef step;
                game.CreateObject(step, eAudioBusses, random, NameId::AudioBusLinks, false);
                step.SetName(TCountedString::FromWide(name));
                step.SetInt(NameId::AudioBusType, 3);
                step.SetString(NameId::AudioBusSettings, L"[{'type':'sound','src':'sounds\\\\music.ogg'}]");
            }
            sound->PlayBus(random, 0, 0);
            // Other threads may be using the mixers, so they are walked and changed only under the
            // graph's lock.
            TMutexLocker graph(soundengine::GraphMutex());
            for (soundengine::AudioMixer* mixer : sound->Mixers()) {
                if (mixer->name != "eMusicVolume") continue;
                auto* ambience = new soundengine::AudioMixer();
                ambience->name = "ambience";
                auto* birds = new soundengine::AudioMixer();
                birds->name = "birds";
                // The branch is put together first and hung into the running tree last, so the
                // tree gets it complete.
                ambience->AddChild(birds);
                mixer->AddChild(ambience);
            }
        }
        if (frame == 3) {
            rows = Rows(lists[0]->GetProvider());
            return false;
        }
        return true;
    });
    // Gives the first row that starts with the text, or -1. Indentation counts as part of the
    // text: a child has three spaces and a grandchild six. The space at the end of a search makes
    // sure that the name ends there.
    auto find = [&](const std::string& start) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].rfind(start, 0) == 0) return int32_t(i);
        return -1;
    };
    const int32_t steps = find("Steps ");
    ASSERT_GE(steps, 0) << ::testing::PrintToString(rows);
    // The candidates have to follow their bus directly and in the order they were created, so the
    // row numbers are compared and not just found.
    EXPECT_EQ(find("   Step one "), steps + 1);
    EXPECT_EQ(find("   Step two "), steps + 2);
    EXPECT_EQ(find("   Step three "), steps + 3);
    // A bus that decodes a sound file adds its position and length to the
    // volume, pitch and filters.
    auto words = [](const std::string& row) {
        std::istringstream in(row);
        std::vector<std::string> out;
        for (std::string w; in >> w;) out.push_back(w);
        return out;
    };
    // The name "Steps" is one word and four more follow. "Step one" has two words of name, the
    // same four, and then position and length, which makes eight, with the length at index 7.
    EXPECT_EQ(words(rows[size_t(steps)]).size(), 5u) << rows[size_t(steps)];
    const auto stepOne = words(rows[size_t(steps) + 1]);
    ASSERT_EQ(stepOne.size(), 8u) << rows[size_t(steps) + 1];
    EXPECT_GT(std::stod(stepOne[7]), 0.0) << rows[size_t(steps) + 1];  // the file's length in seconds
    const int32_t music = find("Mixer: eMusicVolume ");
    ASSERT_GE(music, 0) << ::testing::PrintToString(rows);
    EXPECT_EQ(find("   Mixer: ambience "), music + 1);
    EXPECT_EQ(find("      Mixer: birds "), music + 2);
    EXPECT_GE(find("Mixer: eSoundVolume "), 0);
}

// The handlers of the check boxes are called by hand, and their effect is read where the overlays
// and the tools keep it. The panel is then opened again to see that its new boxes start from that
// state.
TEST_F(ToolPanels, OverviewSwitchesTheOverlaysAndFollowsTheCharacter) {
    std::vector<std::string> labelsBefore, labelsAfter;
    std::vector<bool> reopened;
    bool wayFlag = false, areaFlag = true, stats = false;
    uint32_t flagsWithBounds = 0, flagsWithout = 0;
    Play(0, [&](int32_t frame, TDevTools& tools) {
        auto boxes = Widgets<CheckBox>(tools);
        auto labels = Widgets<Label>(tools);
        if (boxes.size() != 6 || labels.size() < 2) return false;
        if (frame == 1) {
            labelsBefore = {labels[0]->GetText(), labels[1]->GetText()};
            InvokeAllWithInt(boxes[0]->changeHandlers, 1);  // display waysystem
            InvokeAllWithInt(boxes[1]->changeHandlers, 0);  // display interaction area
            InvokeAllWithInt(boxes[3]->changeHandlers, 1);  // always show stats
            InvokeAllWithInt(boxes[5]->changeHandlers, 1);  // show aabbs
            // The drawer may not exist. The flags then stay 0 and the checks against 23 and 19
            // fail.
            if (b2DrawQul* drawer = GetPhysicsDebugDrawer()) flagsWithBounds = drawer->GetFlags();
            // Switching the bounds off again has to remove just their own bit: 23 less 4 is 19,
            // and the other bits stay.
            InvokeAllWithInt(boxes[5]->changeHandlers, 0);
            if (b2DrawQul* drawer = GetPhysicsDebugDrawer()) flagsWithout = drawer->GetFlags();
            // The flags are copied here because they are switched off again after the play, before
            // the checks.
            wayFlag = DisplayWaySystem;
            areaFlag = DisplayInteractionArea;
            stats = tools.AlwaysShowStats;
            tools.OpenPanel(0);
            // The boxes found at the start of the frame belong to the panel before it was opened
            // again, so they are searched anew. Only the boxes 0 and 3 were left switched on.
            for (CheckBox* box : Widgets<CheckBox>(tools)) reopened.push_back(box->IsChecked());
            // The character changes while its scene stays the same, so a few frames later only the
            // second label may differ.
            GetGameControl()->SetActiveCharacter(Find(L"Wren", eCharacters), false, TQulObjRef());
        }
        if (frame == 5) {
            labelsAfter = {labels[0]->GetText(), labels[1]->GetText()};
            return false;
        }
        return true;
    });
    DisplayWaySystem = DisplayInteractionArea = false;
    EXPECT_EQ(labelsBefore, (std::vector<std::string>{"Garden", "Quill"}));
    EXPECT_TRUE(wayFlag);
    EXPECT_FALSE(areaFlag);
    EXPECT_TRUE(stats);
    EXPECT_EQ(flagsWithBounds, 23u);
    EXPECT_EQ(flagsWithout, 19u);
    EXPECT_FALSE(ShowAabbs);
    EXPECT_EQ(reopened, (std::vector<bool>{true, false, false, true, false, false}));
    EXPECT_EQ(labelsAfter, (std::vector<std::string>{"Garden", "Wren"}));
}

// Reads the Actions panel in frame 1 and then uses the Animations panel, whose report is written
// while it draws. That is why the reads wait for frames 4 and 6.
TEST_F(ToolPanels, ActionsMarkTheExecutingPartAndAnimationsPreviewTheChosenOne) {
    std::vector<std::string> actions, parts, animations;
    // The mark starts at -2 and the count at -1, values that the checks below refuse.
    int32_t current = -2, running = -1;
    std::string report, reportPastEnd;
    Play(7, [&](int32_t frame, TDevTools& tools) {
        auto lists = Widgets<ListBox>(tools);
        if (frame == 1) {
            if (lists.size() != 2) return false;
            actions = Rows(lists[0]->GetProvider());
            parts = Rows(lists[1]->GetProvider());
            current = static_cast<QulObjProvider*>(lists[1]->GetProvider())->currentIndex;
            tools.OpenPanel(9);  // Animations
        }
        if (frame == 4) {
            animations = Rows(Widgets<ListBox>(tools).at(0)->GetProvider());
            // Counted in the same frame as the rows, since animations can end from one frame to
            // the next.
            running = int32_t(GetAnimationCount());
            report = Widgets<Label>(tools).at(0)->GetText();
            // A choice past the running list shows the last animation.
            auto* names = static_cast<StringVecDataProvider*>(Widgets<ListBox>(tools).at(0)->GetProvider());
            // Called directly because no click on a row could give such a number.
            InvokeAllWithInt(names->selectCallbacks, 999);
        }
        if (frame == 6) {
            reportPastEnd = Widgets<Label>(tools).at(0)->GetText();
            return false;
        }
        return true;
    });
    // The game's start runs its welcome: the first running action is chosen
    // with its parts and the executing one marked.
    ASSERT_FALSE(actions.empty());
    EXPECT_FALSE(parts.empty());
    EXPECT_GE(current, 0);
    EXPECT_LT(current, int32_t(parts.size()));
    EXPECT_EQ(int32_t(animations.size()), running);
    ASSERT_FALSE(animations.empty()) << ::testing::PrintToString(actions);
    EXPECT_NE(report, "\n\n\n\n\n\n");  // the chosen animation's report
    EXPECT_FALSE(report.empty());
    // The report has to begin with the name of the last row, so the choice of 999 was brought back
    // to the end of the list.
    EXPECT_EQ(reportPastEnd.rfind("Animation \"" + animations.back() + "\"", 0), 0u) << reportPastEnd;
}

// The panel lists handlers by kind, and delayed calls after them. The two functions are registered
// for different events, so their order in the list shows the order of the kinds.
TEST_F(ToolPanels, LuaHandlersListTheRegisteredFunctions) {
    std::vector<std::string> rows;
    Play(12, [&](int32_t frame, TDevTools& tools) {
        if (frame == 0)
            TLuaHost::RunString(
                "function toolsTick() end\nfunction toolsKeys() end\n"
                "registerEventHandler('mainLoop', 'toolsTick')\nregisterEventHandler('keyEvent', 'toolsKeys')\n",
                "test");
        // The delay is far longer than the few frames this test plays, so the call is still
        // waiting when the list is read.
        if (frame == 0) GetGameControl()->AddDelayedCode(60000, "toolsLater = 1");
        if (frame == 2) {
            rows = Rows(Widgets<ListBox>(tools).at(0)->GetProvider());
            return false;
        }
        return true;
    });
    const auto tick = std::find(rows.begin(), rows.end(), "toolsTick");
    const auto keys = std::find(rows.begin(), rows.end(), "toolsKeys");
    ASSERT_NE(tick, rows.end()) << ::testing::PrintToString(rows);
    ASSERT_NE(keys, rows.end()) << ::testing::PrintToString(rows);
    EXPECT_LT(tick, keys);                     // main-loop handlers before key handlers
    // The row shows the code itself, since a delayed call has no function name to list.
    EXPECT_EQ(rows.back(), "toolsLater = 1");  // the delayed call's code last
}

// Three things in turn: a double click on a way system in frame 0, the move of the character to
// the hall, checked in frame 10, and the plain showing of the garden, checked in frame 20. The
// gaps leave the scene changes time to finish.
TEST_F(ToolPanels, ChangeToSceneMovesTheCharacterAndAWaySystemDoubleClickMakesItCurrent) {
    std::string characterScene, currentWay, chosenWay, shownScene, characterAfterShow;
    TPoint standsAt;
    Play(2, [&](int32_t frame, TDevTools& tools) {
        auto lists = Widgets<ListBox>(tools);
        if (lists.size() != 2) return false;
        auto* scenes = static_cast<SearchableQulObjProvider*>(lists[0]->GetProvider());
        auto* ways = static_cast<SearchableQulObjProvider*>(lists[1]->GetProvider());
        if (frame == 0) {
            const auto names = Rows(scenes);
            const auto garden = std::find(names.begin(), names.end(), "Garden");
            if (garden == names.end()) return false;
            lists[0]->SetSelection(garden - names.begin());
            // The way systems follow the chosen scene, so the provider has to hear of the
            // selection before its rows can be used.
            scenes->OnSelectionChanged(lists[0]->GetSelectedIndices());
            if (ways->rows.empty()) return false;
            // The last row is taken, and its name is kept before the double click so that it can
            // be compared with what the garden then has as its current one.
            lists[1]->SetSelection(int64_t(ways->rows.size()) - 1);
            chosenWay = ways->rows.back().GetName().CStr();
            DoubleClick(lists[1]);
            currentWay = Find(L"Garden", eScenes).GetLink(NameId::SceneCurrentWaySystem).GetName().CStr();
            const auto hall = std::find(names.begin(), names.end(), "Hall");
            if (hall == names.end()) return false;
            lists[0]->SetSelection(hall - names.begin());
            // The hall's first objects stand on the edges: the first one
            // inside it is taken.
            TQuillmoranGame& game = *GetGameControl()->GetGame();
            TQulObjRef hallScene = Find(L"Hall", eScenes);
            TObjectList objects;
            hallScene.GetLinkedObjects(NameId::SceneObjects, objects);
            // The first object goes to the left edge with x at 0, the others to the top edge with
            // y at 0. The object created after them at (1, 1) is then the only one that lies
            // inside, and the character has to stand there.
            for (size_t i = 0; i < objects.size(); ++i)
                TQulObjRef(objects[i])
                    .SetPoint(NameId::ObjectPosition, i == 0 ? TPoint(0, 120) : TPoint(35, 0), kSetSilentIfChanged);
            TQulObjRef inside;
            game.CreateObject(inside, eObjects, hallScene, NameId::SceneObjects, false);
            inside.SetPoint(NameId::ObjectPosition, TPoint(1, 1), kSetSilentIfChanged);
            auto buttons = Widgets<Button>(tools);
            InvokeAll(buttons.at(0)->click.clickHandlers);  // "Change to scene"
        }
        if (frame == 10) {
            TGCharacter* active = GetGameControl()->GetActiveCharacter();
            characterScene =
                active ? active->GetDataObject().GetLink(NameId::CharacterScene).GetName().CStr() : std::string();
            // A position left unread stays at its default, which the comparison with (1, 1) would
            // not accept.
            if (active) standsAt = active->GetDataObject().GetPoint(NameId::CharacterPosition);
            // "Show scene" shows a scene without the character.
            const auto names = Rows(scenes);
            lists[0]->SetSelection(std::find(names.begin(), names.end(), "Garden") - names.begin());
            // The second button changes only the scene on show. Ten frames later the game is in
            // the garden while the character's own link still leads to the hall.
            InvokeAll(Widgets<Button>(tools).at(1)->click.clickHandlers);
        }
        if (frame == 20) {
            shownScene = GameLink(NameId::GameCurrentScene).GetName().CStr();
            TGCharacter* active = GetGameControl()->GetActiveCharacter();
            characterAfterShow =
                active ? active->GetDataObject().GetLink(NameId::CharacterScene).GetName().CStr() : std::string();
            return false;
        }
        return true;
    });
    // Two empty names would be equal too, so the comparison that follows counts only if a way
    // system was really chosen.
    EXPECT_FALSE(chosenWay.empty());
    EXPECT_EQ(currentWay, chosenWay);
    EXPECT_EQ(characterScene, "Hall");
    EXPECT_EQ(standsAt, TPoint(1, 1));
    EXPECT_EQ(shownScene, "Garden");
    EXPECT_EQ(characterAfterShow, "Hall");
}

// ---- the window worked from the keyboard and the mouse

void PushKey(SDL_Keycode key, bool down, uint16_t modifiers = 0) {
    // All fields start at zero and only the key and its modifiers are set, so the scancode stays
    // unset. Code that reads scancodes would not see these keys.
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
        // SDL names a letter key by its small letter, so "A" is sent as the key a with the text
        // "A". No shift key is pressed for it. The loop goes byte by byte and is meant for ASCII:
        // a longer UTF-8 character would be torn into several events.
        const SDL_Keycode key = c >= 'A' && c <= 'Z' ? SDL_Keycode(c - 'A' + 'a') : SDL_Keycode(c);
        PushKey(key, true);
        SDL_Event typed{};
        typed.type = SDL_TEXTINPUT;
        // The event was zeroed, so the one character is already followed by the closing zero.
        typed.text.text[0] = c;
        SDL_PushEvent(&typed);
        PushKey(key, false);
    }
}

void PushMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    // Motion and button share the same storage in the event, so only the part that fits the type
    // may be filled in.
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

// The pointer is moved there first, as a real mouse would be, so that the component under it knows
// of the pointer before the button goes down.
void PushClick(int x, int y) {
    PushMouse(SDL_MOUSEMOTION, x, y);
    PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    PushMouse(SDL_MOUSEBUTTONUP, x, y);
}

// A point of the component in window coordinates (fx, fy: shares of its
// width and height).
std::pair<int, int> ScreenPoint(Component* c, float fx = 0.5f, float fy = 0.5f) {
    // Worked out in the component's own coordinates, cut to whole pixels and then converted in
    // place. The centre of a component 201 wide and 40 high is its point (100, 20). The component
    // must have been laid out, or its size says nothing.
    int32_t x = int32_t(c->width * fx), y = int32_t(c->height * fy);
    c->LocalToGlobal(x, y);
    return {x, y};
}

// One step of a scripted session: it pushes its events, or waits (up to
// the session's frame limit) until its condition holds.
struct Step {
    std::function<bool(TDevTools&)> ready;  // null: ready at once
    // May be null as well: a step that only waits has nothing to do when its turn comes.
    std::function<void(TDevTools&)> act;
};

// Sessions driven only by SDL events pushed onto the queue, which the
// player's frame pump hands to the tools; the widgets are only read (their
// texts, their place on the screen), never called.
class ToolsInput : public ToolPanels {
public:
    // Plays the demo, shows the tools with Tab (and what is typed with it,
    // in the same frame) and runs the steps in order; a step whose condition
    // does not come within limit frames fails the session. Returns whether
    // every step ran.
    bool Session(std::deque<Step> steps, uint32_t limit = 2000, const std::string& typedWithTab = "") {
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
                              // Tab and the letters go onto the queue together, so the tools get
                              // the letters in the same round of events that first shows the
                              // window.
                              PushTap(SDLK_TAB);
                              PushTyped(typedWithTab);
                              shown = true;
                              return true;
                          }
                          // The window exists only after the Tab has been handled. Steps that look
                          // for widgets must not run before that.
                          if (!tools->GetDialog()) return n < limit;
                          // A pass through this loop always returns, so at most one step is done
                          // in a frame. That gives the tools a frame to handle what was pushed
                          // before the next step looks at the result.
                          while (!steps.empty()) {
                              Step& step = steps.front();
                              // A step that is not ready is asked again in the next frame. The
                              // limit counts the frames of the whole session, not the wait of this
                              // one step.
                              if (step.ready && !step.ready(*tools)) {
                                  ++waited;
                                  return n < limit;
                              }
                              if (step.act) step.act(*tools);
                              // Removed only after it has acted, since the reference above leads
                              // into the queue.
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

// A step of this kind acts as soon as its turn comes, one from WaitFor holds up the ones behind
// it. Both use up a frame.
Step Act(std::function<void(TDevTools&)> act) { return {nullptr, std::move(act)}; }
Step WaitFor(std::function<bool(TDevTools&)> ready) { return {std::move(ready), nullptr}; }
// The click gives the editor the focus, so that the letters typed next go into its text and do not
// open panels.
void ClickEditor(TDevTools& tools) {
    auto [x, y] = ScreenPoint(ToolPanels::Widgets<ScriptEditor>(tools).at(0));
    PushClick(x, y);
}

// The number is captured by value because the step runs after this call has ended. After typing,
// the same step serves as a check that the letters did not switch to another panel.
Step PanelOpen(int32_t index) {
    return WaitFor([index](TDevTools& tools) { return SelectedSideButton(tools) == index; });
}

// A letter that comes in the same round of events as the Tab that first
// shows the window opens its panel: the window is there as soon as it shows.
TEST_F(ToolsInput, ALetterInTheFrameOfTheFirstTabOpensItsPanel) {
    EXPECT_TRUE(Session({PanelOpen(11)}, 2000, "e")) << Log();
}

// The result "voxan42" appears nowhere in the typed text, since 42 comes from 6 * 7, so it can
// only come from running the code. The editor is read one step later and has to be empty by then.
TEST_F(ToolsInput, LuaTypedIntoTheExecuteEditorRunsOnReturnAndItsLettersOpenNoPanel) {
    std::string afterRun;
    ASSERT_TRUE(Session({
        Act([](TDevTools&) { PushTyped("e"); }),
        PanelOpen(11),
        Act([](TDevTools& tools) {
            ClickEditor(tools);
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

// The full list is copied before the click. Both letters of the term also open panels when no
// field has the focus, so the last step checks that the Scenes panel is still open.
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
    // The term has to remove at least one scene and leave at least one. Otherwise the loop below
    // would prove nothing.
    ASSERT_GT(all.size(), filtered.size()) << ::testing::PrintToString(all);
    ASSERT_FALSE(filtered.empty());
    // This comparison minds the case although the search does not. It holds because the scenes
    // found in the demo, such as "Hall", have these letters in lower case.
    for (const std::string& row : filtered) EXPECT_NE(row.find("al"), std::string::npos) << row;
}

// A search term wider than its field: the field shows its end, where the
// caret is, and its start again once the caret goes home.
TEST_F(ToolsInput, ALongSearchTermKeepsTheCaretInItsField) {
    const std::string term(60, 'w');
    bool scrolledToTheEnd = false;
    ASSERT_TRUE(Session({
        Act([](TDevTools&) { PushTyped("s"); }),
        PanelOpen(2),
        Act([&](TDevTools& tools) {
            auto [x, y] = ScreenPoint(Widgets<TextBox>(tools).at(0));
            PushClick(x, y);
            PushTyped(term);
        }),
        WaitFor([&](TDevTools& tools) {
            TextBox* field = Widgets<TextBox>(tools).at(0);
            // Waits for both, since the text may be complete before the field has scrolled.
            return field->GetText() == term && field->scrollLeft > 0;
        }),
        Act([&](TDevTools& tools) {
            TextBox* field = Widgets<TextBox>(tools).at(0);
            // The caret stands behind the last letter, so its place is the width of the whole term
            // less what has been scrolled away. A term 600 pixels wide in a field scrolled by 450
            // has its caret at 150, which must lie inside the field's width.
            const int32_t caretX = field->MeasureRange(term.data(), term.data() + term.size()) - field->scrollLeft;
            scrolledToTheEnd = caretX > 0 && float(caretX) < field->width;
            PushTap(SDLK_HOME);
        }),
        WaitFor([](TDevTools& tools) { return Widgets<TextBox>(tools).at(0)->scrollLeft == 0; }),
    })) << Log();
    EXPECT_TRUE(scrolledToTheEnd);
}

// The wheel over the side buttons scrolls the side bar (the default window
// is too low for all fifteen), and back.
TEST_F(ToolsInput, TheWheelOverTheSideButtonsScrollsTheSideBar) {
    auto offset = [](TDevTools& tools) {
        // The side bar's parent is the pane that scrolls it. The vertical offset is 0 at the top
        // and becomes negative as the buttons move up.
        return static_cast<ScrollPane*>(tools.GetSideBar()->GetParent())->GetScrollOffset().second;
    };
    auto wheel = [](TDevTools& tools, int32_t turn) {
        auto [x, y] = ScreenPoint(tools.GetSideBar()->GetChildren().at(2));
        // The pointer is moved onto a button first, so the wheel has to reach the pane through the
        // button that lies under it.
        PushMouse(SDL_MOUSEMOTION, x, y);
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.y = turn;
        event.wheel.mouseX = x;
        event.wheel.mouseY = y;
        SDL_PushEvent(&event);
    };
    // Set by the waiting condition in each frame, so if the bar never moves, the failure message
    // still shows the last offset seen.
    int32_t scrolled = 0;
    EXPECT_TRUE(Session({
        WaitFor([&](TDevTools& tools) { return offset(tools) == 0; }),
        Act([&](TDevTools& tools) { wheel(tools, -1); }),
        WaitFor([&](TDevTools& tools) { return (scrolled = offset(tools)) < 0; }),
        Act([&](TDevTools& tools) { wheel(tools, 1); }),
        WaitFor([&](TDevTools& tools) { return offset(tools) == 0; }),
    })) << "scrolled to "
        << scrolled;
    EXPECT_LT(scrolled, 0);
}

// The down and up keys take the selection from 0 to 1, 2 and back to 1, so the demo needs three
// scenes or more. The selection is noted after each of the three parts and checked at the end.
TEST_F(ToolsInput, KeysMoveThroughAListAndALetterJumpsToTheNextRowStartingWithIt) {
    std::vector<std::string> rows;
    std::vector<int64_t> selections;
    char letter = 0;
    // Kept from step to step, which works as long as the Scenes panel stays open. Until it is
    // known, selected answers -2, which no list would give.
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
            // Five pixels below the top edge lies inside the first row.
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
    // The jump has to go forward from row 1. The last row starts with the letter, so there is one
    // to find.
    ASSERT_GE(selections[2], 2);
    EXPECT_EQ(std::tolower(static_cast<unsigned char>(rows.at(size_t(selections[2]))[0])), letter)
        << ::testing::PrintToString(rows);
}

// A global name, and a member of a library table after its dot.
TEST_F(ToolsInput, TheScriptEditorCompletesAWordOnTab) {
    // Each pair plays the game anew, so the second word meets an empty editor. In Lua's own
    // library only one name fits each beginning.
    for (auto [typed, completed] :
         {std::pair<std::string, std::string>{"x = tostri", "x = tostring"}, {"y = string.fo", "y = string.format"}}) {
        std::string text;
        ASSERT_TRUE(Session({
            Act([](TDevTools&) { PushTyped("e"); }),
            PanelOpen(11),
            Act([&](TDevTools& tools) {
                ClickEditor(tools);
                PushTyped(typed);
            }),
            WaitFor([&](TDevTools& tools) { return Widgets<ScriptEditor>(tools).at(0)->GetText() == typed; }),
            Act([](TDevTools&) { PushTap(SDLK_TAB); }),
            WaitFor([&](TDevTools& tools) {
                // Kept in the outer variable so that the whole completed line can be compared
                // after the session. The wait ends with the first change, whatever it is.
                text = Widgets<ScriptEditor>(tools).at(0)->GetText();
                return text != typed;
            }),
            // Tab went to the editor: the window stays.
            Act([](TDevTools& tools) { EXPECT_TRUE(tools.IsShown()); }),
        })) << Log();
        EXPECT_EQ(text, completed);
    }
}

// The Animations panel opened with its letter in the default 640 x 360
// window: the preview area and its report lie inside the panel, one above
// the other, and the preview's frame is drawn whole inside the area (its
// corners in the frame's colour), a smaller square when the area is smaller than 256 pixels.
// In the default 640 x 360 window: the Animations panel's report shows whole
// under its list and preview, the preview takes what is left, the open
// panel's button is scrolled into the side bar's view, and the statistics
// leave room for a slow frame's time.
TEST_F(ToolsInput, TheAnimationReportAndPreviewShowWholeInTheDefaultWindow) {
    struct Box {
        int32_t x = 0, y = 0, width = 0, height = 0;
    };
    // The component's own corner (0, 0) is turned into window coordinates, so that boxes from
    // different parents can be compared.
    auto global = [](Component* c) {
        int32_t x = 0, y = 0;
        c->LocalToGlobal(x, y);
        return Box{x, y, int32_t(c->width), int32_t(c->height)};
    };
    // Edges that coincide count as inside, so a box that fills the other one passes.
    auto inside = [](const Box& inner, const Box& outer) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
               inner.y + inner.height <= outer.y + outer.height;
    };
    Box area, preview, report, button, sideView;
    size_t reportLines = 0;
    int32_t reportNeeds = 0, slowFrameWidth = 0, frameTimeWidth = 0;
    std::string reportText;
    std::vector<std::array<uint8_t, 3>> corners;
    ASSERT_TRUE(Session({
        Act([](TDevTools&) { PushTyped("n"); }),
        PanelOpen(9),
        // The report is written on the preview's first draw.
        WaitFor([](TDevTools& tools) { return !Widgets<Label>(tools).at(0)->GetText().empty(); }),
        Act([](TDevTools&) {}),
        Act([&](TDevTools& tools) {
            // All places are read in one step, so they belong to the same layout. The empty step
            // before it gives the panel another frame after the report has been filled in.
            area = global(tools.GetContentArea());
            preview = global(Widgets<OverrideableComponent>(tools).at(0));
            Label* text = Widgets<Label>(tools).at(0);
            report = global(text);
            reportText = text->GetText();
            reportLines = text->lines.size();
            // What the label needs is the number of wrapped lines times the font's height plus the
            // label's own extra, and then the padding. Seven lines of 14 and 2 with paddings of 4
            // and 4 need 120 pixels. Without a font the value stays 0 and the check below fails.
            if (text->font)
                reportNeeds = int32_t(float(reportLines) * float(text->font->lineHeight + text->lineHeight) +
                                      text->paddingTop + text->paddingBottom);
            // The button of the open panel has the panel's number as its index.
            Component* open = tools.GetSideBar()->GetChildren().at(9);
            button = global(open);
            // A scroll pane places its content in its parent's coordinates,
            // so its own place is found through the parent.
            Component* pane = tools.GetSideBar()->GetParent();
            int32_t px = int32_t(pane->x), py = int32_t(pane->y);
            pane->GetParent()->LocalToGlobal(px, py);
            sideView = Box{px, py, int32_t(pane->width), int32_t(pane->height)};
            Label* frameTime = tools.frameTimeLabel;
            // A long time as the label would write it. Its width in the label's own font is the
            // room that the label has to offer.
            if (frameTime->font) slowFrameWidth = frameTime->font->GetTextWidth("999.9ms");
            frameTimeWidth = int32_t(frameTime->width);
            // Two pixels are left for the frame itself. A preview of 300 by 152 gives a box of
            // 150, and the corners lie at 0 and 151, so the last one still falls on the preview's
            // last row.
            const int32_t box = std::min({256, preview.width - 2, preview.height - 2});
            // The frame runs one pixel outside the box, which starts one pixel in.
            for (auto [x, y] : {std::pair{preview.x, preview.y},
                                {preview.x + box + 1, preview.y},
                                {preview.x, preview.y + box + 1},
                                {preview.x + box + 1, preview.y + box + 1}}) {
                // Lines may land a pixel either side of their coordinate:
                // the most saturated pixel around the corner stands for it.
                const std::vector<uint8_t> p = FramePixels(x - 1, y - 1, 3, 3);
                // Starts as black, which has no difference between red and blue, so the first
                // coloured pixel replaces it.
                std::array<uint8_t, 3> best{};
                // The bytes come four to a pixel. In grey, red and blue are equal, so the pixel
                // with the largest difference between them is the one most likely to belong to the
                // frame.
                for (size_t i = 0; i + 3 < p.size(); i += 4)
                    if (std::abs(p[i] - p[i + 2]) > std::abs(best[0] - best[2])) best = {p[i], p[i + 1], p[i + 2]};
                corners.push_back(best);
            }
        }),
    })) << Log();
    EXPECT_GT(preview.width, 2);
    EXPECT_GT(preview.height, 2);
    EXPECT_TRUE(inside(preview, area)) << preview.x << "," << preview.y << " " << preview.width << "x" << preview.height
                                       << " in " << area.x << "," << area.y << " " << area.width << "x" << area.height;
    EXPECT_TRUE(inside(report, area)) << report.y << "+" << report.height << " in " << area.y << "+" << area.height;
    // They may touch but not overlap: the report begins where the preview ends or below it.
    EXPECT_LE(preview.y + preview.height, report.y);
    // Every wrapped line of the report has its row.
    EXPECT_NE(reportText.find("Animation type"), std::string::npos) << reportText;
    EXPECT_GE(reportLines, 6u);
    // If there were no font, the needed height would be 0 and the comparison after this would hold
    // for any label.
    EXPECT_GT(reportNeeds, 0);
    EXPECT_GE(report.height, reportNeeds) << reportLines << " lines in " << report.height << " pixels";
    // The Animations button is below the fold of the side bar at this size:
    // opening its panel scrolls it into view.
    EXPECT_TRUE(inside(button, sideView))
        << button.y << "+" << button.height << " in " << sideView.y << "+" << sideView.height;
    // This guards the next check in the same way: a width of 0 would fit into any label.
    EXPECT_GT(slowFrameWidth, 0);
    EXPECT_GE(frameTimeWidth, slowFrameWidth);
    ASSERT_EQ(corners.size(), 4u);
    // The frame's colour stands out of the grey panel.
    for (const auto& rgb : corners)
        EXPECT_GT(std::abs(int(rgb[0]) - int(rgb[2])), 60)
            << int(rgb[0]) << " " << int(rgb[1]) << " " << int(rgb[2]) << " at a corner of " << preview.width << "x"
            << preview.height;
}

// Random clicks, double clicks, drags, wheel turns, keys and typed letters
// over the whole window, panel after panel. The session ends when every
// event has been handled; a crash or a hang ends the test instead.
TEST_F(ToolsInput, RandomInputAtTheOpenWindowNeverCrashes) {
    // The fixed start value makes the generator give the same numbers on each run, so a crash can
    // be brought about again.
    std::mt19937 random(20261229);
    // Gives a number from 0 to n - 1, so n must be greater than 0.
    auto any = [&](int n) { return int(random() % uint32_t(n)); };
    const SDL_Keycode keys[] = {SDLK_LEFT,   SDLK_RIGHT,     SDLK_UP,     SDLK_DOWN,   SDLK_HOME,   SDLK_END,
                                SDLK_DELETE, SDLK_BACKSPACE, SDLK_RETURN, SDLK_ESCAPE, SDLK_PAGEUP, SDLK_PAGEDOWN,
                                SDLK_F2,     SDLK_SPACE,     SDLK_LSHIFT, SDLK_LCTRL};
    // Most are letters that open panels. The others are a character of two bytes in UTF-8, a
    // letter and a bracket.
    const char* const texts[] = {"o", "l", "s", "c", "i", "v", "k", "a", "u", "n", "x", "e", "\xc3\xa9", "z", "("};
    std::deque<Step> steps;
    // A step takes a frame, so the session needs at least 3000 frames, which is well below its
    // limit of 20000. With six actions a round that makes 18000 actions.
    const int rounds = 3000;
    for (int round = 0; round < rounds; ++round)
        steps.push_back(Act([&](TDevTools& tools) {
            // Hidden by a Tab: shown again at once.
            if (!tools.IsShown()) PushTap(SDLK_TAB);
            for (int i = 0; i < 6; ++i) {
                // The size of the default window, so any place in it can be hit, including the
                // edges.
                const int x = any(640), y = any(360);
                // Ten equal chances: moving the pointer has two of them and the other kinds have
                // one each.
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
                    // The button is let go at another random place than the last motion, so a drag
                    // can also end where the pointer was not seen before.
                    PushMouse(SDL_MOUSEBUTTONUP, any(640), any(360));
                    break;
                case 5: {
                    SDL_Event wheel{};
                    wheel.type = SDL_MOUSEWHEEL;
                    // No place is given, so the turn applies to wherever the pointer was last
                    // moved.
                    wheel.wheel.y = any(2) ? 1 : -1;
                    SDL_PushEvent(&wheel);
                    break;
                }
                // The right button is pressed and not let go, so the tools also meet a press
                // without its release.
                case 6: PushMouse(SDL_MOUSEBUTTONDOWN, x, y, SDL_BUTTON_RIGHT); break;
                case 7: PushTap(keys[any(int(std::size(keys)))]); break;
                case 8: {
                    SDL_Event typed{};
                    typed.type = SDL_TEXTINPUT;
                    std::snprintf(typed.text.text, sizeof typed.text.text, "%s", texts[any(int(std::size(texts)))]);
                    SDL_PushEvent(&typed);
                    break;
                }
                // The shift key goes down or up by chance, so it may stay down for many rounds and
                // change what later clicks and keys do.
                default: PushKey(SDLK_LSHIFT, any(2) == 0); break;
                }
            }
        }));
    int32_t panelsSeen = 0;
    // Holds the number of the open panel after the last round. Any number from 0 up shows that the
    // side bar is still there with a button selected.
    steps.push_back(Act([&](TDevTools& tools) { panelsSeen = SelectedSideButton(tools); }));
    EXPECT_TRUE(Session(std::move(steps), 20000)) << Log();
    EXPECT_GE(panelsSeen, 0);
}

}  // namespace

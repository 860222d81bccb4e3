// The tool panels: each builder marks its side button, builds its container,
// installs its per-draw update and shows the container in place of the
// previous panel's.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "audio/manager/SoundBase.h"
#include "audio/manager/SoundManager.h"
#include "audio/soundengine/AudioBus.h"
#include "audio/soundengine/AudioBusPlayer.h"
#include "audio/soundengine/AudioMixer.h"
#include "base/BaseFile.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/Path.h"
#include "base/Thread.h"
#include "base/Utf8.h"
#include "base/WString.h"
#include "data/edit/GameOperations.h"
#include "data/game/GameNames.h"
#include "data/game/QuillmoranGame.h"
#include "devtools/debuglink/LuaDebugger.h"
#include "devtools/overlays/DebugOverlays.h"
#include "devtools/toolswindow/DataProviders.h"
#include "devtools/toolswindow/DevTools.h"
#include "game/actions/SavegameSlot.h"
#include "game/control/GameControl.h"
#include "game/control/SceneControl.h"
#include "game/scene/Character.h"
#include "game/scene/PhysicsDebugDraw.h"
#include "game/scene/RunningAnimations.h"
#include "gui/Container.h"
#include "gui/Sizer.h"
#include "gui/widgets/Dialog.h"
#include "gui/widgets/Label.h"
#include "gui/widgets/ListBox.h"
#include "gui/widgets/Notebook.h"
#include "gui/widgets/ScriptEditor.h"
#include "gui/widgets/ScrollBar.h"
#include "gui/widgets/ScrollPane.h"
#include "gui/widgets/SimpleComponents.h"
#include "gui/widgets/TextBox.h"
#include "langservices/LuaLangInterface.h"
#include "lua/LuaHost.h"
#include "lua/ObjectPath.h"
#include "render/Renderer.h"
#include "render/fonts/FreetypeFont.h"

namespace {

// The handles a builder needs to go on filling a fresh panel. The row is the panel's own sizer and
// the column already sits in it, so whatever a builder adds to the row later stands to the right
// of the column.
struct Columns {
    Container* panel;
    AlignSizer* row;
    AlignSizer* column;
};

// Starts a panel with a row (AlignSizer 0) holding one column (AlignSizer 1). The builders put the
// search box and main list in the column and hang a second list or editors on the row.
Columns RowWithColumn() {
    auto* panel = new Container("");
    auto* row = new AlignSizer(0);
    panel->SetSizer(row);
    auto* column = new AlignSizer(1);
    row->AddSizer(column);
    return {panel, row, column};
}

// Wraps a new list in a scroll pane and hands out both. It is the pane that has to go into a sizer
// and take the size limits, while selection and handlers belong to the list; nothing is added to a
// sizer here.
ListBox* ListInPane(DataProvider* provider, ScrollPane*& pane) {
    auto* list = new ListBox(provider);
    pane = new ScrollPane(list);
    return list;
}

// For callers that need no size limit on the pane: it goes straight into the sizer and only the
// list comes back.
ListBox* AddList(AlignSizer* sizer, DataProvider* provider) {
    ScrollPane* pane = nullptr;
    ListBox* list = ListInPane(provider, pane);
    sizer->Add(pane);
    return list;
}

// Null when the window runs without a game. The helpers below turn that into an empty reference or
// an empty list, so the builders work unchanged with a null control.
TQuillmoranGame* Game(TGameControl* control) { return control ? control->GetGame() : nullptr; }

// An empty reference stands for "no game". GetLink is not called on it: callers test IsEmpty first
// or go through SortedLinks, which does so itself.
TQulObjRef GameObject(TGameControl* control) {
    TQuillmoranGame* game = Game(control);
    return game ? game->GetGameObject() : TQulObjRef();
}

// An empty object gives an empty list instead of an error. A selection callback can therefore pass
// on a missing scene or character, and the dependent list simply becomes empty.
TObjectList SortedLinks(const TQulObjRef& object, int32_t field) {
    TObjectList list;
    if (!object.IsEmpty()) object.GetLinkList(field, 1, list);
    return list;
}

// Takes the objects of a whole table, whichever scene they belong to; this is what the Conditions
// and Values panels show with "current scene only" off.
TObjectList TableObjects(TGameControl* control, int32_t table) {
    TObjectList list;
    if (TQuillmoranGame* game = Game(control)) game->GetTableObjects(table, list, false);
    return list;
}

// Looked up again at each use rather than kept, because a double click in the Characters panel can
// change the active character while closures live on.
TQulObjRef ActiveCharacterObject(TGameControl* control) {
    TGCharacter* active = control ? control->GetActiveCharacter() : nullptr;
    return active ? active->GetDataObject() : TQulObjRef();
}

// Gives an empty string for an empty reference, so labels and rows go blank when the link they
// show is not set.
std::string NameUtf8(const TQulObjRef& ref) { return ref.IsEmpty() ? std::string() : ref.GetName().CStr(); }

// Shared by the Conditions and Values panels for the whole run.
bool CurrentSceneOnly = true;
// Id of the scene whose objects the state list shows, or -1 when it shows the whole table or no
// scene is known. StatePanelUpdate compares it with the current scene to refill only on a change.
int32_t ListedSceneId = -1;

// Shared by the Log and Lua Execute panels.
int64_t LogReadOffset = 0;
// Counts draws since the last read. Both log panels start it at 30, one short of the limit, so
// that their first update reads at once.
int32_t LogRefreshCounter = 0;

// A text box lays out no more than kMaxDisplayLines lines, and a log view
// must keep its newest line in view: past this many lines the oldest go,
// down to kLogViewKeptLines, so that a busy log is not cut at every read.
constexpr size_t kLogViewMaxLines = kMaxDisplayLines - 1000;
// Trimming goes down to this lower mark, not just back to the limit, which leaves room for new
// lines before the next cut.
constexpr size_t kLogViewKeptLines = kMaxDisplayLines * 9 / 10;

// Counts line breaks, so an unfinished last line is not counted and is kept. Text at or under the
// limit is left untouched.
void KeepNewestLogLines(std::string& text) {
    size_t lines = size_t(std::count(text.begin(), text.end(), '\n'));
    if (lines <= kLogViewMaxLines) return;
    size_t cut = 0;
    // Each pass moves the cut just behind one more line break. With "a\nb\nc\n" and one line to
    // keep, two passes put it before "c". The loop passes fewer breaks than were counted, so find
    // cannot run out of them.
    for (; lines > kLogViewKeptLines; --lines) cut = text.find('\n', cut) + 1;
    text.erase(0, cut);
}

// Appends what the log gained since the last read to the view.
void ReadLogInto(TextBox& view) {
    // Held for the whole read because the file position is moved away from the end in between; a
    // writer taking the same mutex cannot write at the wrong place meanwhile.
    TMutexLocker lock(LogMutex());
    // Reset before the early returns, so that a missing file or a log without news also waits for
    // the next interval instead of being tried again at every draw.
    LogRefreshCounter = 0;
    // SetLogFile returns the previous cell, so the current one is read by swapping in null and
    // putting it straight back. The mutex keeps this short gap from other users of the lock.
    FILE** cell = SetLogFile(nullptr);
    SetLogFile(cell);
    if (!cell || !*cell) return;
    FILE* file = *cell;
    // Pushes buffered text into the file before reading from the same stream. C also requires a
    // flush or a seek when a stream turns from writing to reading.
    std::fflush(file);
    // The position counts as the end of the log because writing leaves it there and the seek after
    // fread puts it back there.
    const long end = std::ftell(file);
    // Covers a failed ftell, which gives -1, and a log that has not grown since the last read.
    if (end < 0 || end <= LogReadOffset) return;
    const size_t n = size_t(end - LogReadOffset);
    std::string bytes(n, '\0');
    if (std::fseek(file, long(LogReadOffset), SEEK_SET) != 0) return;
    const size_t read = std::fread(bytes.data(), 1, n, file);
    // Back to the end before the lock is released: the next log line must be appended, not written
    // over older text, and the next ftell must report the full length.
    std::fseek(file, 0, SEEK_END);
    bytes.resize(read);
    // The next read starts here. With an offset of 500 and an end of 620, this read takes 120
    // bytes and the following one begins at 620.
    LogReadOffset = end;
    const size_t zero = bytes.find('\0');
    if (zero != std::string::npos) bytes.resize(zero);
    std::string text = view.GetText() + bytes;
    // Trimmed before the text reaches the view, so the view is never handed more lines than the
    // limit allows.
    KeepNewestLogLines(text);
    view.SetText(text);
    // The line count used next comes from displayLines, so the layout has to match the new text
    // before its last line is centred.
    view.Relayout();
    if (!view.displayLines.empty()) view.CenterLine(int32_t(view.displayLines.size()) - 1);
}

// The editors zoom with the tools' interface font when its file opened.
ScriptEditor* ToolsEditor() {
    // Without an open interface font the editor keeps the font it was constructed with. The caller
    // must put the editor into a pane or sizer.
    auto* editor = new ScriptEditor();
    if (GuiFont && GuiFont->isOpen) editor->SetFontPath(GuiFontFile);
    return editor;
}

// For log output: long lines are not wrapped, and the disabled editor takes no typing. Its text
// changes only through code, as in ReadLogInto.
ScriptEditor* ReadOnlyEditor() {
    auto* editor = ToolsEditor();
    editor->wrap = false;
    editor->SetEnabled(false);
    return editor;
}

}  // namespace

// ---- Overview

void TDevTools::BuildOverviewPanel(SwitchableComponent* content, TabBar* bar, Dialog*) {
    // Comes before the new widgets are built: it stops the previous panel's update, whose closures
    // hold plain pointers to that panel's widgets. The number is the side button's index and must
    // match its place in the bar, such as 5 for Values and 6 for Conditions.
    BeginPanel(bar, 0);
    auto* panel = new Container("");
    auto* column = new AlignSizer(1);
    panel->SetSizer(column);
    auto* sceneLabel = new Label("");
    auto* characterLabel = new Label("");
    column->Add(sceneLabel);
    column->Add(characterLabel);
    struct Box {
        const char* text;
        bool* flag;
    };
    // Pairs a caption with the address of the switch it controls. The boxes start from the current
    // values, so reopening the panel shows what is on. AlwaysShowStats is a member of this object;
    // the other switches are not and outlast the window.
    const Box boxes[] = {
        {"display waysystem", &DisplayWaySystem},    {"display interaction area", &DisplayInteractionArea},
        {"display action area", &DisplayActionArea}, {"always show stats", &AlwaysShowStats},
        {"show box2d debug", &ShowBox2dDebug},       {"show aabbs", &ShowAabbs}};
    for (const Box& b : boxes) {
        auto* box = new CheckBox(b.text);
        box->SetChecked(*b.flag);
        // The flag's address is copied out because the handler runs long after this local table is
        // gone; capturing b by reference would leave it dangling.
        bool* flag = b.flag;
        // This switch alone needs a second step: the physics drawing has its own bounds setting,
        // so the handler passes the new state on besides storing it.
        const bool aabbs = flag == &ShowAabbs;
        box->changeHandlers.push_back([flag, aabbs](int32_t checked) {
            *flag = checked != 0;
            if (aabbs) SetPhysicsDebugBounds(checked != 0);
        });
        column->Add(box);
    }
    // Copied to a local so that the update captures the control itself and does not depend on
    // this.
    TGameControl* game = control;
    // The labels are set again at each update, so a scene or character change made by the game
    // shows without reopening the panel. With no game or no link the text becomes empty.
    EndPanel(content, panel, [game, sceneLabel, characterLabel] {
        const TQulObjRef gameObject = GameObject(game);
        sceneLabel->SetText(
            NameUtf8(gameObject.IsEmpty() ? TQulObjRef() : gameObject.GetLink(NameId::GameCurrentScene)));
        characterLabel->SetText(
            NameUtf8(gameObject.IsEmpty() ? TQulObjRef() : gameObject.GetLink(NameId::GameCurrentCharacter)));
    });
}

// ---- Log

void ResetDeveloperToolSwitches() {
    // AlwaysShowStats is missing here on purpose of its place: it is a member of TDevTools and
    // starts false with each new tools window.
    DisplayInteractionArea = DisplayWaySystem = DisplayActionArea = false;
    ShowBox2dDebug = ShowAabbs = false;
    CurrentSceneOnly = true;
    // Forgets the listed scene, so an id from an earlier game cannot match a scene of the next one
    // and suppress the refill.
    ListedSceneId = -1;
}

void TDevTools::BuildLogPanel(SwitchableComponent* content, TabBar* bar) {
    BeginPanel(bar, 1);
    Columns c = RowWithColumn();
    ScriptEditor* view = ReadOnlyEditor();
    c.column->Add(new ScrollPane(view));
    // The editor is new and empty, so reading starts again at the beginning of the log; keeping
    // the old offset would show only lines written from now on.
    LogReadOffset = 0;
    LogRefreshCounter = 30;
    EndPanel(content, c.panel, [view] {
        // The first update raises 30 to 31 and reads. ReadLogInto sets 0, so the next read comes
        // 31 updates later; reading and laying out the whole text at each draw would be costly.
        if (++LogRefreshCounter <= 30) return;
        ReadLogInto(*view);
    });
}

// ---- Scenes

void TDevTools::BuildScenePanel(SwitchableComponent* content, TabBar* bar) {
    BeginPanel(bar, 2);
    Columns c = RowWithColumn();
    TGameControl* game = control;
    auto* scenes = new SearchableQulObjProvider();
    // Filled once without a search box, since the box does not exist yet. Later refills come from
    // the text callback, which passes it.
    scenes->SetObjects(SortedLinks(GameObject(game), NameId::GameSceneLinks));
    auto* search = new TextBox();
    search->SetHintText("Search");
    c.column->Add(search);
    // Joins the column before the list so that the buttons stand above it; the buttons themselves
    // are added further down.
    auto* buttons = new AlignSizer(0);
    c.column->AddSizer(buttons);
    ListBox* sceneList = AddList(c.column, scenes);
    sceneList->SetFocusable();
    c.column->Add(new Label("Waysystems"));
    auto* ways = new SearchableQulObjProvider();
    ScrollPane* wayPane = nullptr;
    ListBox* wayList = ListInPane(ways, wayPane);
    wayPane->SetMinSize(10000, 100);
    c.column->Add(wayPane);
    wayList->SetFocusable();
    auto* change = new Button("Change to scene");
    auto* show = new Button("Show scene");
    buttons->Add(change);
    buttons->Add(show);

    // Fetches the links from the game again at each change of the text, so the filter works on the
    // game's present scenes and not on the rows left by the previous filter.
    search->textChangedCallbacks.push_back(
        [game, scenes, search] { scenes->SetObjects(SortedLinks(GameObject(game), NameId::GameSceneLinks), search); });
    // Shared by the double click and "Show scene". It asks for the scene alone, without moving a
    // character, and does nothing without a selection, a game or a scene control.
    auto showScene = [game, scenes, sceneList] {
        const TQulObjRef scene = scenes->RowObject(sceneList->GetSelection());
        if (sceneList->GetSelection() == -1 || scene.IsEmpty() || !game || !game->GetSceneControl()) return;
        game->GetSceneControl()->RequestSceneChange(scene, false);
    };
    sceneList->AddHandler(kEventDoubleClick, [showScene](Event&) {
        showScene();
        return true;
    });
    // Selecting a scene only fills the lower list; the running game stays where it is. An empty
    // scene empties the list.
    scenes->selectionCallbacks.push_back(
        [ways](TQulObjRef scene) { ways->SetObjects(SortedLinks(scene, NameId::SceneWaySystems)); });
    wayList->AddHandler(kEventDoubleClick, [ways, wayList](Event&) {
        const TQulObjRef way = ways->RowObject(wayList->GetSelection());
        if (way.IsEmpty()) return true;
        // The link is set on the way system's own parent, not on the scene being played. Choosing
        // a way system of a scene that is only selected therefore changes that scene and leaves
        // the current one alone.
        TQulObjRef scene = way.GetParent();
        if (!scene.IsEmpty()) scene.SetLink(NameId::SceneCurrentWaySystem, way, true);
        return true;
    });
    // Unlike "Show scene", this sends the active character along, and it needs an object in the
    // scene as the place to arrive at.
    change->click.clickHandlers.push_back([game, scenes, sceneList] {
        const TQulObjRef scene = scenes->RowObject(sceneList->GetSelection());
        if (scene.IsEmpty() || !game || !game->GetSceneControl()) return;
        TObjectList objects;
        scene.GetLinkedObjects(NameId::SceneObjects, objects);
        for (const TQulObjRef& object : objects) {
            const TPoint at = object.GetPoint(NameId::ObjectPosition);
            // The first object with both coordinates above zero is the target. With objects at (0,
            // 0), (120, 0) and (340, 210) the third is taken. If none qualifies, the loop ends and
            // nothing happens.
            if (at.x > 0 && at.y > 0) {
                game->GetSceneControl()->ChangeSceneToObject(ActiveCharacterObject(game), object, false, -1);
                return;
            }
        }
    });
    show->click.clickHandlers.push_back(showScene);
    // Marks the row of the scene being played. It is searched for again at each update, since a
    // scene change or a new filter can move it to another row.
    EndPanel(content, c.panel, [game, scenes] {
        const TQulObjRef current =
            GameObject(game).IsEmpty() ? TQulObjRef() : GameObject(game).GetLink(NameId::GameCurrentScene);
        for (size_t i = 0; i < scenes->rows.size(); ++i)
            if (!current.IsEmpty() && scenes->rows[i].Equals(current)) scenes->markedIndex = int32_t(i);
    });
}

// ---- Characters and Items

void TDevTools::BuildCharactersPanel(SwitchableComponent* content, TabBar* bar) {
    BeginPanel(bar, 3);
    Columns c = RowWithColumn();
    TGameControl* game = control;
    auto* search = new TextBox();
    search->SetHintText("Search");
    c.column->Add(search);
    auto* characters = new SearchableQulObjProvider();
    characters->SetObjects(SortedLinks(GameObject(game), NameId::GameCharacterLinks));
    ListBox* left = AddList(c.column, characters);
    left->SetFocusable();
    auto* outfits = new SearchableQulObjProvider();
    // Goes into the row, not the column, so the outfits stand to the right of the characters.
    ListBox* right = AddList(c.row, outfits);
    right->SetFocusable();

    search->textChangedCallbacks.push_back([game, characters, search] {
        characters->SetObjects(SortedLinks(GameObject(game), NameId::GameCharacterLinks), search);
    });
    // The outfit rows depend on the selected character. The old rows and their match ranges are
    // cleared together, so no range computed for the previous character's names is left behind.
    characters->selectionCallbacks.push_back([outfits, right](TQulObjRef character) {
        outfits->rows.clear();
        outfits->matchRanges.clear();
        right->InvalidateRows(-1);
        outfits->SetObjects(SortedLinks(character, NameId::CharacterOutfits));
    });
    // A double click makes the character the active one; selecting alone only shows the outfits.
    // The mark follows with the next update.
    left->AddHandler(kEventDoubleClick, [game, characters, left](Event&) {
        const TQulObjRef character = characters->RowObject(left->GetSelection());
        if (!character.IsEmpty() && game) game->SetActiveCharacter(character, false, TQulObjRef());
        return true;
    });
    right->AddHandler(kEventDoubleClick, [characters, outfits, left, right](Event&) {
        const TQulObjRef character = characters->RowObject(left->GetSelection());
        const TQulObjRef outfit = outfits->RowObject(right->GetSelection());
        // An outfit makes sense only together with the character on the left, so both lists must
        // have a selection before the link is changed.
        if (left->GetSelection() == -1 || right->GetSelection() == -1 || character.IsEmpty()) return true;
        // SetLink cannot be called on the const reference, so a copy is used; it refers to the
        // same character object.
        TQulObjRef target = character;
        target.SetLink(NameId::CharacterCurrentOutfit, outfit, true);
        return true;
    });
    // Two marks with different meanings: on the left the active character, on the right the
    // current outfit of the selected one. With the first character active and the third selected,
    // the right list marks the third one's outfit.
    EndPanel(content, c.panel, [game, characters, outfits, left] {
        const TQulObjRef active = ActiveCharacterObject(game);
        for (size_t i = 0; i < characters->rows.size(); ++i)
            if (!active.IsEmpty() && characters->rows[i].Equals(active)) characters->markedIndex = int32_t(i);
        const TQulObjRef selected = characters->RowObject(left->GetSelection());
        if (left->GetSelection() == -1 || selected.IsEmpty()) return;
        const TQulObjRef outfit = selected.GetLink(NameId::CharacterCurrentOutfit);
        for (size_t i = 0; i < outfits->rows.size(); ++i)
            if (!outfit.IsEmpty() && outfits->rows[i].Equals(outfit)) outfits->markedIndex = int32_t(i);
    });
}

void TDevTools::BuildItemsPanel(SwitchableComponent* content, TabBar* bar) {
    BeginPanel(bar, 4);
    Columns c = RowWithColumn();
    TGameControl* game = control;
    auto* search = new TextBox();
    search->SetHintText("Search");
    c.column->Add(search);
    auto* items = new SearchableQulObjProvider();
    // The left list offers the game's items as a whole; the right list shows what the active
    // character holds.
    items->SetObjects(SortedLinks(GameObject(game), NameId::GameItems));
    ListBox* left = AddList(c.column, items);
    left->SetFocusable();
    auto* right = new AlignSizer(1);
    c.row->AddSizer(right);
    auto* remove = new Button("Remove Item");
    right->Add(remove);
    auto* inventory = new QulObjProvider();
    ListBox* owned = AddList(right, inventory);

    search->textChangedCallbacks.push_back(
        [game, items, search] { items->SetObjects(SortedLinks(GameObject(game), NameId::GameItems), search); });
    // Adds the item to whoever is active at the moment of the click. The right list needs no
    // refresh here because the update below reads the inventory again.
    left->AddHandler(kEventDoubleClick, [game, items, left](Event&) {
        const TQulObjRef item = items->RowObject(left->GetSelection());
        if (left->GetSelection() != -1 && !item.IsEmpty()) CharacterAddItem(ActiveCharacterObject(game), item, false);
        return true;
    });
    remove->click.clickHandlers.push_back([game, inventory, owned] {
        const int32_t selected = owned->GetSelection();
        // The inventory is refilled at each update and can shrink under an old selection. With
        // four rows left, a selected index of 4 is past the end and must not be used.
        if (selected < 0 || selected >= int32_t(inventory->rows.size())) return;
        CharacterRemoveItem(ActiveCharacterObject(game), inventory->rows[size_t(selected)]);
    });
    // Reads the inventory again each time, so items that the game's own scripts give or take
    // appear too. Without an active character the list becomes empty.
    EndPanel(content, c.panel, [game, inventory] {
        TObjectList owned;
        const TQulObjRef character = ActiveCharacterObject(game);
        if (!character.IsEmpty()) character.GetLinkList(NameId::CharacterItems, 0, owned);
        inventory->SetObjects(owned);
    });
}

// ---- Conditions and Values

namespace {

// The widgets that the closures of the Conditions and Values panels share. It holds plain
// pointers, so a copy of the struct still means the same widgets.
struct StatePanel {
    SearchableQulObjProvider* provider;
    TextBox* search;
    ListBox* list;
    AlignSizer* editors;
};

// Refills after a change of the search text, from the scene's links or from the whole table.
// ListedSceneId stays as it is, because the source of the rows has not changed, only the filter.
void RefillStateList(TGameControl* game, const StatePanel& p, int32_t table, int32_t sceneField) {
    if (CurrentSceneOnly) {
        const TQulObjRef gameObject = GameObject(game);
        const TQulObjRef scene = gameObject.IsEmpty() ? TQulObjRef() : gameObject.GetLink(NameId::GameCurrentScene);
        p.provider->SetObjects(SortedLinks(scene, sceneField), p.search);
    } else {
        p.provider->SetObjects(TableObjects(game, table), p.search);
    }
}

// Builds the common part of both panels; table and sceneField name the same kind of object, once
// for the whole game and once as links of a scene. The caller adds its own controls to the editors
// column.
StatePanel BuildStatePanel(TGameControl* game, Columns& c, int32_t table, int32_t sceneField) {
    StatePanel p{};
    // Makes the first update fill the list for the current scene: with scene 7 and the box
    // checked, 7 differs from -1. Until then the whole table is shown.
    ListedSceneId = -1;
    p.provider = new SearchableQulObjProvider();
    p.provider->SetObjects(TableObjects(game, table));
    p.search = new TextBox();
    p.search->SetHintText("Search");
    c.column->Add(p.search);
    auto* onlyScene = new CheckBox("current scene only");
    onlyScene->SetChecked(CurrentSceneOnly);
    c.column->Add(onlyScene);
    p.list = AddList(c.column, p.provider);
    p.editors = new AlignSizer(1);
    c.row->AddSizer(p.editors);
    // Taken after the four pointers are set; a copy made earlier would give the search callback
    // null widgets.
    StatePanel copy = p;
    p.search->textChangedCallbacks.push_back(
        [game, copy, table, sceneField] { RefillStateList(game, copy, table, sceneField); });
    // Only the switch changes here, the update does the refill. Checking the box resets the id so
    // that the scene counts as new. Unchecking leaves the scene's id in place, and that id tells
    // the update to load the whole table.
    onlyScene->changeHandlers.push_back([](int32_t checked) {
        CurrentSceneOnly = checked != 0;
        if (CurrentSceneOnly) ListedSceneId = -1;
    });
    return p;
}

// The table and field must be the ones given to BuildStatePanel, otherwise the list would switch
// to other objects at the first refill.
std::function<void()> StatePanelUpdate(TGameControl* game, StatePanel p, int32_t table, int32_t sceneField) {
    return [game, p, table, sceneField] {
        if (CurrentSceneOnly) {
            const TQulObjRef gameObject = GameObject(game);
            const TQulObjRef scene = gameObject.IsEmpty() ? TQulObjRef() : gameObject.GetLink(NameId::GameCurrentScene);
            const int32_t id = scene.IsEmpty() ? -1 : scene.GetObjectKey().id;
            // Nothing to do while the same scene stays current; without this the rows would be
            // fetched and filtered at each draw.
            if (id == ListedSceneId) return;
            ListedSceneId = id;
            p.provider->SetObjects(SortedLinks(scene, sceneField), p.search);
        } else if (ListedSceneId != -1) {
            p.provider->SetObjects(TableObjects(game, table), p.search);
            // Ends the switch to the whole table: with scene 7 listed and the box unchecked, one
            // update loads the table and sets -1, and later ones find nothing to do.
            ListedSceneId = -1;
        }
    };
}

// The object is looked up at the moment of use, since a refill can put another one in the selected
// row.
TQulObjRef SelectedRow(const StatePanel& p) { return p.provider->RowObject(p.list->GetSelection()); }

}  // namespace

void TDevTools::BuildConditionsPanel(SwitchableComponent* content, TabBar* bar) {
    BeginPanel(bar, 6);
    Columns c = RowWithColumn();
    StatePanel p = BuildStatePanel(control, c, eConditions, NameId::SceneConditions);
    auto* yes = new RadioButton("true");
    auto* no = new RadioButton("false");
    p.editors->Add(yes);
    p.editors->Add(no);
    // Brings both buttons in line with the selected condition. For an empty reference they keep
    // their state.
    p.provider->selectionCallbacks.push_back([yes, no](TQulObjRef condition) {
        if (condition.IsEmpty()) return;
        const bool value = condition.GetBool(NameId::ConditionValue);
        yes->SetChecked(value);
        no->SetChecked(!value);
    });
    // Writes the value and then runs the selection callbacks, which set both buttons from the
    // stored value. Clicking "false" stores false, unchecks "true" and checks "false", so the pair
    // cannot disagree with the condition.
    auto set = [p](bool value) {
        TQulObjRef condition = SelectedRow(p);
        if (!condition.IsEmpty()) condition.SetBool(NameId::ConditionValue, value, kSetNotifyIfChanged);
        InvokeAllWithRef(p.provider->selectionCallbacks, condition);
    };
    // The checked argument is ignored because each button stands for one fixed value.
    yes->changeHandlers.push_back([set](int32_t) { set(true); });
    no->changeHandlers.push_back([set](int32_t) { set(false); });
    EndPanel(content, c.panel, StatePanelUpdate(control, p, eConditions, NameId::SceneConditions));
}

void TDevTools::BuildValuesPanel(SwitchableComponent* content, TabBar* bar) {
    BeginPanel(bar, 5);
    Columns c = RowWithColumn();
    StatePanel p = BuildStatePanel(control, c, eValues, NameId::SceneValues);
    auto* spinner = new Spinner(-9999999, 9999999, 0);
    p.editors->Add(spinner);
    // Shows -1 when no value is selected. A stored -1 looks the same, but without a selected row
    // the change handler writes nothing.
    p.provider->selectionCallbacks.push_back(
        [spinner](TQulObjRef value) { spinner->SetValue(value.IsEmpty() ? -1 : value.GetInt(NameId::ValueInt)); });
    spinner->changeHandlers.push_back([p](int32_t number) {
        TQulObjRef value = SelectedRow(p);
        if (!value.IsEmpty()) value.SetInt(NameId::ValueInt, number, kSetNotifyIfChanged);
    });
    EndPanel(content, c.panel, StatePanelUpdate(control, p, eValues, NameId::SceneValues));
}

// ---- Actions and Animations

void TDevTools::BuildActionsPanel(SwitchableComponent* content, TabBar* bar) {
    BeginPanel(bar, 7);
    Columns c = RowWithColumn();
    TGameControl* game = control;
    auto* running = new SearchableQulObjProvider();
    running->SetObjects(TableObjects(game, eActiveActions));
    ListBox* left = AddList(c.column, running);
    auto* right = new AlignSizer(1);
    c.row->AddSizer(right);
    auto* parts = new QulObjProvider();
    ListBox* partList = AddList(right, parts);
    // Runs on selection and again from each update, so the marked part moves along while the
    // action runs. An empty reference returns early and leaves the last parts on screen.
    running->selectionCallbacks.push_back([parts, partList](TQulObjRef active) {
        if (active.IsEmpty()) return;
        partList->InvalidateRows(-1);
        // A row is the running instance. The parts are links of the action it points to, while the
        // index of the current part is kept on the instance itself.
        const TQulObjRef action = active.GetLink(NameId::ActionSavedObject);
        parts->SetObjects(SortedLinks(action, NameId::ActionActionParts));
        parts->currentIndex = active.GetInt(NameId::ActionActionPartIndex);
    });
    // Selects the first running action, so the update has a row to follow as soon as the panel
    // opens.
    if (running->GetCount() > 0) left->SelectIndex(0, true);
    EndPanel(content, c.panel, [game, running, left] {
        running->SetObjects(TableObjects(game, eActiveActions));
        // Running actions come and go, so the table is read again first and the selection then
        // stands for whatever action is in that row now.
        const int32_t selected = left->GetSelection();
        InvokeAllWithRef(running->selectionCallbacks, running->RowObject(selected));
    });
}

void TDevTools::BuildAnimationsPanel(SwitchableComponent* content, TabBar* bar) {
    BeginPanel(bar, 9);
    // The list and the preview side by side, the report under both across
    // the whole panel: its lines are longer than half a narrow panel.
    auto* panel = new Container("");
    auto* column = new AlignSizer(1);
    panel->SetSizer(column);
    auto* row = new AlignSizer(0);
    column->AddSizer(row);
    auto* names = new StringVecDataProvider();
    names->reorderable = false;
    names->editable = false;
    ScrollPane* pane = nullptr;
    ListBox* list = ListInPane(names, pane);
    pane->SetMinSize(200, 10000);
    row->Add(pane);
    // One function for the first fill and for the later updates, so both build the rows in the
    // same way.
    auto fill = [names, list] {
        names->Clear();
        list->InvalidateRows(-1);
        // A null animation still gets an empty row. Skipping it would shift the rows, and the row
        // number is used as the animation's index in the preview.
        for (TGAnimation* animation : RunningAnimations())
            names->Add(animation ? NameUtf8(animation->GetDataObject()) : std::string());
    };
    fill();
    // Before a row is chosen the preview shows the first animation.
    auto* chosen = new int32_t(0);
    // The number lives on the heap because this callback and the drawing are separate closures
    // that must see the same value. The preview's onDestroy frees it, so it must not be used after
    // the preview is gone.
    names->selectCallbacks.push_back([chosen](int32_t row) { *chosen = row; });
    auto* preview = new OverrideableComponent();
    static constexpr int32_t kPreviewBox = 256;
    // Two more than the box in both directions, which leaves one pixel of frame on each side.
    preview->SetPreferredSize(kPreviewBox + 2, kPreviewBox + 2);
    row->Add(preview);
    auto* text = new Label("");
    text->EnableWordWrap();
    column->Add(text);
    preview->onEvent = [](Event&) {};
    preview->onDraw = [panel, pane, preview, text, chosen] {
        // Pushes a clip rectangle that PopClipRect takes off again below. A return between the two
        // would leave the rest of the window clipped to the preview.
        preview->ClipToSelf();
        const int32_t count = int32_t(GetAnimationCount());
        // Animations can end while one is chosen. With index 4 chosen and three left it becomes 2;
        // with none left it becomes -1, and nothing is drawn.
        if (*chosen >= count) *chosen = count - 1;
        std::vector<std::wstring> lines;
        if (*chosen >= 0) {
            // The frame runs one pixel outside the box: the box starts one
            // pixel in and ends one before the area's far edges, so the whole
            // frame stays inside the clip. A small window shrinks the box.
            const int32_t box = std::min({kPreviewBox, int32_t(preview->width) - 2, int32_t(preview->height) - 2});
            // A 200 by 150 preview gives a box of 148. When nothing is left for the picture, only
            // the report is gathered, so the text is still there in a very small window.
            if (box > 0)
                DrawAnimationPreview(size_t(*chosen),
                                     TRect(int32_t(GuiDrawOrigin.x) + 1, int32_t(GuiDrawOrigin.y) + 1, box, box),
                                     0xFF0000, 0.6f, lines, true);
            else
                AppendAnimationReport(size_t(*chosen), lines);
        }
        std::string joined;
        for (const std::wstring& line : lines) joined += ToUTF8(line) + "\n";
        // Takes off the last line break, which would otherwise give the label an empty line at its
        // end.
        if (!joined.empty()) joined.pop_back();
        if (BaseContainer* root = preview->GetRoot()) root->PopClipRect();
        // The report shows whole; the list and the preview take what it
        // leaves. Its lines wrap at the panel's width, so the split follows
        // the wrapped line count.
        const bool changed = joined != text->GetText();
        if (changed) text->SetText(joined);
        // Done even when the text is the same: after a resize the lines wrap differently, so the
        // height the report needs can change on its own.
        text->UpdateMinSize();
        if (changed || text->height != text->minHeight) {
            // Shares out the height that preview and report have together. With 200 for the
            // preview, 20 for the report and 50 needed, 170 remain. The lower bound of 0 covers a
            // report taller than both.
            const float rest = std::max(0.0f, preview->height + text->height - text->minHeight);
            preview->minHeight = rest;
            // The pane gets the same height as the preview; left at its old minimum, the list
            // would keep the row tall and take the space the report needs.
            pane->minHeight = rest;
            // Lays the panel out again with the new heights. The condition above limits this to
            // draws in which something changed.
            panel->ApplyStyle();
        }
    };
    // The only place that frees the chosen index, tied to the component whose drawing reads it.
    preview->onDestroy = [chosen] { delete chosen; };
    EndPanel(content, panel, fill);
}

// ---- Sounds

void TDevTools::BuildSoundsPanel(SwitchableComponent* content, TabBar* bar) {
    BeginPanel(bar, 8);
    auto* panel = new Container("");
    auto* column = new AlignSizer(1);
    panel->SetSizer(column);
    auto* rows = new SoundDataProvider();
    ListBox* list = AddList(column, rows);
    TGameControl* game = control;
    EndPanel(content, panel, [game, rows, list] {
        rows->Clear();
        // A dynamic_cast of a null pointer gives null, so a missing game, a missing sound system
        // and one of another type end alike with an empty list.
        auto* sound = dynamic_cast<TSoundBase*>(game ? game->GetSound() : nullptr);
        if (sound) {
            // The rows are composed while every lock the nodes live under is
            // held; afterwards only their texts are kept.
            TMutexLocker items(sound->ItemMutex());
            // The three locks are taken in the order items, bus list, graph. Code that needs more
            // than one of them must keep this order, or two threads could wait for each other.
            TMutexLocker busList(sound->BusListMutex());
            TMutexLocker graph(soundengine::GraphMutex());
            rows->sounds = sound->GetSoundItems();
            for (TSoundBusControl* control : sound->BusPlayers())
                if (auto* player = dynamic_cast<soundengine::AudioBusPlayer*>(control))
                    rows->AddBusTree(player->bus, 0);
            // The mixers are a feature of this one implementation; with another sound base the bus
            // trees are listed without them.
            if (auto* manager = dynamic_cast<TSoundFFMPEG*>(sound)) {
                const std::vector<soundengine::AudioMixer*> mixers = manager->Mixers();
                // Only mixers without a parent start a tree. A child would otherwise appear a
                // second time, as a root beside its parent.
                for (soundengine::AudioMixer* mixer : mixers)
                    if (mixer && !mixer->parent) rows->AddMixerTree(mixer, 0);
            }
            rows->TakeRows();
        } else {
            // Also without sound, so that the cleared rows replace those of an earlier update.
            rows->TakeRows();
        }
        list->InvalidateRows(-1);
    });
}

// ---- Textures

void TDevTools::BuildTexturesPanel(SwitchableComponent* content, TabBar* bar) {
    BeginPanel(bar, 10);
    Columns c = RowWithColumn();
    auto* pages = new StringVecDataProvider();
    pages->reorderable = false;
    pages->editable = false;
    ScrollPane* pane = nullptr;
    ListBox* list = ListInPane(pages, pane);
    pane->SetMinSize(200, 10000);
    c.column->Add(pane);
    auto fill = [pages, list] {
        pages->Clear();
        list->InvalidateRows(-1);
        // Asked again at each fill, since the number of pages can change while the panel is open.
        // Row i stands for page i, which the drawing relies on.
        const int32_t count = GetRenderer() ? GetRenderer()->GetAtlasPageCount() : 0;
        for (int32_t i = 0; i < count; ++i) pages->Add(ToUTF8(Format(L"%d", i)));
    };
    fill();
    // No page is chosen at first, so the preview stays empty until a row is selected. The number
    // is on the heap for the same reason as in the Animations panel.
    auto* chosen = new int32_t(-1);
    pages->selectCallbacks.push_back([chosen](int32_t row) { *chosen = row; });
    auto* right = new AlignSizer(1);
    c.row->AddSizer(right);
    auto* preview = new OverrideableComponent();
    auto* stats = new Label("\n");
    TGameControl* game = control;
    preview->onEvent = [](Event&) {};
    preview->onDraw = [preview, stats, chosen, game] {
        preview->ClipToSelf();
        std::wstring line;
        TRenderer* renderer = GetRenderer();
        // The tests run from left to right, so the renderer is checked before it is asked for its
        // page count, and a chosen page that no longer exists is not drawn.
        const bool drawn =
            renderer && *chosen >= 0 && *chosen < renderer->GetAtlasPageCount() &&
            renderer->DrawAtlasPageDebug(*chosen, TPoint(int32_t(GuiDrawOrigin.x), int32_t(GuiDrawOrigin.y)), 0xFF0000,
                                         0.6f, line, 1.0f, game ? game->GetMousePosition() : TPoint());
        // When nothing was drawn, the label keeps its last text instead of being blanked.
        if (drawn) stats->SetText(ToUTF8(line));
        if (BaseContainer* root = preview->GetRoot()) root->PopClipRect();
        if (stats->GetParent()) stats->GetParent()->ApplyStyle();
    };
    preview->onDestroy = [chosen] { delete chosen; };
    right->Add(preview);
    right->Add(stats);
    EndPanel(content, c.panel, fill);
}

// ---- Lua

void TDevTools::BuildLuaExecutePanel(SwitchableComponent* content, TabBar* bar) {
    BeginPanel(bar, 11);
    auto* panel = new Container("");
    auto* column = new AlignSizer(1);
    panel->SetSizer(column);
    // Code is typed in the upper editor, and the lower one shows the log, where the output of the
    // run code can be followed.
    ScriptEditor* input = ToolsEditor();
    // The editor owns its language service.
    input->SetLangInterface(new LuaLangInterface(input, nullptr, Game(control)));
    column->Add(new ScrollPane(input));
    ScriptEditor* output = ReadOnlyEditor();
    column->Add(new ScrollPane(output));
    // The output editor starts empty, so the log is read from its beginning, and the first update
    // reads at once, as in the Log panel.
    LogReadOffset = 0;
    LogRefreshCounter = 30;
    // Captures this for the history, which belongs to the tools window and so survives closing and
    // reopening the panel.
    EventHandlerFunction keys = [this, input](Event& event) {
        // Without any display line the last line counts as 0, so the caret comparison below still
        // works for an empty editor.
        const int32_t lastLine = std::max<int32_t>(0, int32_t(input->displayLines.size()) - 1);
        // A caret after the last character stands on the last line; taken
        // for the first, Up there would throw away the code being typed.
        const int32_t caretLine = int32_t(input->VisualLineOfPosition(input->carets[0].caret));
        if (event.key == 73) {
            // Older entries are reached only from the first line, so that the key can move the
            // caret inside longer code. With two entries and position 2 it shows the second, then
            // the first, and then stays there.
            if (caretLine == 0 && executeHistoryPosition > 0) {
                --executeHistoryPosition;
                input->SetText(executeHistory[size_t(executeHistoryPosition)]);
            }
        } else if (event.key == 74) {
            // The counterpart, from the last line only. It stops at the newest entry; stepping
            // past it to an empty input is not possible.
            if (caretLine == lastLine && executeHistoryPosition < int32_t(executeHistory.size()) - 1) {
                ++executeHistoryPosition;
                input->SetText(executeHistory[size_t(executeHistoryPosition)]);
            }
        } else if (event.key == 58 || event.key == 103) {
            std::string code = input->GetText();
            // Code that fails stays in the editor to be corrected and is not added to the history.
            if (TLuaHost::RunString(code, "console")) {
                // One trailing line break is dropped, so "x = 1\n" is kept as "x = 1" and comes
                // back without an empty last line.
                if (!code.empty() && code.back() == '\n') code.pop_back();
                executeHistory.push_back(code);
                // One past the newest entry, so the next step back shows the code that was just
                // run.
                executeHistoryPosition = int32_t(executeHistory.size());
                input->SetText("");
            }
        }
        return true;
    };
    input->AddHandlerMove(kEventKeyUp, keys);
    input->Focus();
    EndPanel(content, panel, [output] {
        ++LogRefreshCounter;
        // Reads every 31 updates while less than 100000 bytes of the log have been read and every
        // 301 after that, because each read joins and lays out the whole text again.
        if ((LogRefreshCounter > 30 && LogReadOffset < 100000) || LogRefreshCounter > 300) ReadLogInto(*output);
    });
}

void TDevTools::BuildLuaHandlersPanel(SwitchableComponent* content, TabBar* bar) {
    BeginPanel(bar, 12);
    auto* panel = new Container("");
    auto* column = new AlignSizer(1);
    panel->SetSizer(column);
    auto* rows = new StringVecDataProvider();
    rows->reorderable = false;
    AddList(column, rows);
    TGameControl* game = control;
    // The list is built anew at each update, because scripts add and remove handlers while the
    // game runs. Without a game it becomes empty.
    EndPanel(content, panel, [game, rows] {
        std::vector<std::string> texts;
        if (game) {
            const TScriptHandlers& handlers = game->GetHandlers();
            for (const std::string& name : handlers.GetMainLoopHandlers()) texts.push_back(name);
            for (const TMouseEventHandler& handler : handlers.GetMouseEventHandlers())
                texts.push_back(ToUTF8(handler.name));
            for (const std::wstring& name : handlers.GetKeyEventHandlers()) texts.push_back(ToUTF8(name));
            for (const std::string& name : handlers.GetEngineEventHandlers()) texts.push_back(name);
            TTweenRunner& tweens = game->Tweens();
            for (const TNamedTween& tween : tweens.GetNamedTweens()) texts.push_back(tween.target);
            for (const TObjectTween& tween : tweens.GetObjectTweens()) texts.push_back(NameUtf8(tween.target));
            // Delayed code has no name to show, so the row is the code itself.
            for (const TDelayedCode& call : tweens.GetDelayedCode()) texts.push_back(call.code);
        }
        rows->SetItems(texts);
    });
}

namespace {

// The text a stack level shows in the error's level list.
std::string LevelText(const LuaStackFrame& frame) {
    std::string text;
    const std::string& source = frame.source;
    if (!source.empty() && (source[0] == '#' || source[0] == '@')) {
        text = source.substr(1);
    } else if (!source.empty() && source[0] == '=') {
        // BuildLuaErrorsPanel looks at the opening bracket of this text to step over a C function,
        // so it has to keep starting with "[".
        text = "[C]";
    } else if (!source.empty() && source[0] == '(') {
        TQulObjRef object;
        if (ParseObjectIdPair(UTF8ToWide(source.c_str()), object, false) && !object.IsEmpty()) {
            // An action part is shown under the name of its parent, not under its own.
            if (object.GetObjectKey().tableId == eActionParts) object = object.GetParent();
            text = NameUtf8(object);
        } else {
            text = source;
        }
    } else {
        text = source;
    }
    if (!frame.functionName.empty()) text += ":" + frame.functionName;
    // A negative line means that none is known, as Lua reports for C functions, and is left out.
    if (frame.line >= 0) text += ToUTF8(Format(L":%d", frame.line));
    return text;
}

void MarkLine(ScriptEditor& code, int32_t line) {
    code.ClearLineMarks();
    if (line < 1) return;
    code.SetLineMark(size_t(line - 1), 0x220000);
    // Scrolling works on display lines, which differ from text lines where text wraps, hence the
    // conversion.
    code.EnsureLineVisible(code.DisplayLineOfLine(size_t(line - 1)));
}

}  // namespace

void TDevTools::BuildLuaErrorsPanel(SwitchableComponent* content, TabBar* bar) {
    BeginPanel(bar, 13);
    auto* panel = new Container("");
    auto* row = new AlignSizer(0);
    panel->SetSizer(row);
    auto* errors = new ExceptionsProvider();
    ScrollPane* errorPane = nullptr;
    ListBox* errorList = ListInPane(errors, errorPane);
    errorPane->SetMinSize(200, 10000);
    row->Add(errorPane);
    auto* middle = new AlignSizer(1);
    row->AddSizer(middle);
    auto* message = new Label("");
    middle->Add(message);
    ScriptEditor* code = ToolsEditor();
    code->SetLangInterface(new LuaLangInterface(code, nullptr, Game(control)));
    code->SetEnabled(false);
    middle->Add(new ScrollPane(code));
    auto* right = new AlignSizer(1);
    row->AddSizer(right);
    auto* levels = new StringVecDataProvider();
    levels->reorderable = false;
    levels->editable = false;
    ScrollPane* levelPane = nullptr;
    ListBox* levelList = ListInPane(levels, levelPane);
    levelPane->SetMinSize(200, 10000);
    right->Add(levelPane);
    auto* variables = new StringVecDataProvider();
    variables->reorderable = false;
    variables->editable = false;
    ScrollPane* variablePane = nullptr;
    ListBox* variableList = ListInPane(variables, variablePane);
    (void)variableList;
    variablePane->SetMinSize(200, 10000);
    right->Add(variablePane);

    // Depends on two selections, the error from its list and the level k. Both are checked against
    // the records at the time of the call, not against the rows on screen.
    levels->selectCallbacks.push_back([errorList, message, code, variables](int32_t k) {
        const int32_t e = errorList->GetSelection();
        if (e < 0 || e >= int32_t(LuaExceptions.size())) return;
        const LuaExceptionRecord& record = LuaExceptions[size_t(e)];
        if (k < 0 || k >= int32_t(record.frames.size())) return;
        message->SetText(record.message);
        const LuaStackFrame& frame = record.frames[size_t(k)];
        const std::string& source = frame.source;
        // A C function has no Lua text to show, so the editor is emptied.
        if (!source.empty() && source[0] == '=') {
            code->SetText("");
        } else if (!source.empty() && source[0] == '(') {
            TQulObjRef object;
            if (ParseObjectIdPair(UTF8ToWide(source.c_str()), object, false) && !object.IsEmpty()) {
                // A script's text is held in one of two fields, depending on whether the object is
                // an action part or a script.
                std::wstring text = object.GetObjectKey().tableId == eActionParts
                                        ? object.GetString(NameId::ActionPartString)
                                        : object.GetString(NameId::ScriptScript);
                // Stored scripts mark line breaks with a tag. They must become real ones before
                // the text is set, otherwise the whole script would be one line and the error's
                // line could not be marked.
                ReplaceAll(text, L"<br/>", L"\n");
                code->SetText(ToUTF8(text));
                MarkLine(*code, frame.line);
            }
        } else if (!source.empty() && source[0] == '@') {
            // Skips the "@" that Lua puts before a file name. The file is read now, so the text
            // shown is its present content.
            code->SetText(ReadFileToString(source.c_str() + 1));
            MarkLine(*code, frame.line);
        } else {
            code->SetText(source);
            MarkLine(*code, frame.line);
        }
        // Upvalues come first and the locals after them, in one list.
        std::vector<std::string> rows = frame.upvalues;
        rows.insert(rows.end(), frame.locals.begin(), frame.locals.end());
        variables->SetItems(rows);
    });
    errors->selectionCallbacks.push_back([levels, levelList](int32_t i) {
        if (i < 0 || i >= int32_t(LuaExceptions.size())) return;
        std::vector<std::string> texts;
        for (const LuaStackFrame& frame : LuaExceptions[size_t(i)].frames) texts.push_back(LevelText(frame));
        levels->SetItems(texts);
        if (texts.size() < 3) return;
        // Chooses the level to open: index 2, or 3 when row 2 is a C function. For rows "a", "b",
        // "[C]:error" and "main.lua:5" that is the last one. With fewer than three levels nothing
        // is opened.
        const int32_t chosen = texts.size() >= 4 && !texts[2].empty() && texts[2][0] == '[' ? 3 : 2;
        levelList->SetSelection(chosen);
        // The callbacks are invoked by hand after setting the selection, so that the code and the
        // variables are filled for the chosen level.
        InvokeAllWithInt(levels->selectCallbacks, chosen);
    });
    EndPanel(content, panel, [] {});
    // Opens the first error once the callbacks above are in place; the chain then fills the
    // levels, the code and the variables.
    if (!LuaExceptions.empty()) {
        errorList->SetSelection(0);
        InvokeAllWithInt(errors->selectionCallbacks, 0);
    }
}

// ---- Savegames

namespace {

// A sixth of the game's window resolution: 1920 by 1080 gives 320 by 180. Without a game object
// the default point is used.
TPoint ThumbnailSize(TGameControl* game) {
    const TQulObjRef gameObject = GameObject(game);
    TPoint size = gameObject.IsEmpty() ? TPoint() : gameObject.GetPoint(NameId::GameWindowResolution);
    size /= 6;
    return size;
}

// Held through a shared pointer, so the button handlers work on one list that lives as long as any
// of them does.
struct SavegameRows {
    std::vector<std::unique_ptr<TMSavegame>> list;
};

}  // namespace

void TDevTools::BuildListPanel(SwitchableComponent* content, TabBar* bar) {
    BeginPanel(bar, 14);
    auto* panel = new Container("");
    auto* row = new AlignSizer(0);
    panel->SetSizer(row);
    auto* rows = new StringVecDataProvider();
    rows->reorderable = false;
    rows->editable = false;
    ListBox* list = AddList(row, rows);
    list->SetFocusable();
    // The savegames differ only in the file name at the end of the path.
    list->keepTextEnd = true;
    auto saved = std::make_shared<SavegameRows>();
    auto* buttons = new AlignSizer(1);
    row->AddSizer(buttons);
    auto* reload = new Button("Reload");
    auto* load = new Button("Load");
    auto* save = new Button("Save");
    auto* remove = new Button("Delete");
    for (Button* b : {reload, load, save, remove}) buttons->Add(b);
    // Nothing is selected yet; the selection callback enables the buttons that suit the chosen
    // row.
    load->Disable();
    save->Disable();
    remove->Disable();
    TGameControl* game = control;

    // Rebuilds rows and entries together. Row s belongs to entry s, bookmarks before savegames,
    // and the other handlers index the entries by the selected row.
    reload->click.clickHandlers.push_back([game, saved, rows] {
        saved->list.clear();
        std::vector<int32_t> bookmarks, savegames;
        TMSavegame::ListBookmarks(bookmarks);
        TMSavegame::ListSavegames(savegames);
        const TPoint thumbnail = ThumbnailSize(game);
        std::vector<std::string> texts;
        auto add = [&](bool bookmark, int32_t slot) {
            auto entry = std::make_unique<TMSavegame>(bookmark, slot, thumbnail.x, thumbnail.y, Game(game));
            std::wstring path;
            entry->GetFilePath(path);
            // The path as the system and the log name it.
            texts.push_back(ToOSPathExact(path));
            saved->list.push_back(std::move(entry));
        };
        for (int32_t slot : bookmarks) add(true, slot);
        for (int32_t slot : savegames) add(false, slot);
        // Has no entry behind it and must stay last: the handlers recognise it by its position,
        // one past the saved entries.
        texts.push_back("<new>");
        rows->SetItems(texts);
    });
    rows->selectCallbacks.push_back([rows, load, save, remove](int32_t i) {
        // With three entries there are four rows, and row 3 is "<new>". It can be saved to, but
        // there is nothing to load or delete.
        const bool entry = i != int32_t(rows->items.size()) - 1;
        load->SetEnabled(entry);
        save->SetEnabled(true);
        remove->SetEnabled(entry);
    });
    load->click.clickHandlers.push_back([game, saved, list] {
        const int32_t s = list->GetSelection();
        // The upper bound also shuts out the "<new>" row, whose index equals the number of
        // entries.
        if (s < 0 || s >= int32_t(saved->list.size()) || !game) return;
        std::wstring path;
        saved->list[size_t(s)]->GetFilePath(path);
        game->RequestLoadSavegame(path);
    });
    save->click.clickHandlers.push_back([game, saved, rows, list, reload] {
        const int32_t s = list->GetSelection();
        const int32_t n = int32_t(rows->items.size());
        if (!game || s < 0) return;
        if (s == n - 1) {
            const TPoint thumbnail = ThumbnailSize(game);
            // One more than the slot of the last listed entry, so 7 leads to 8; an empty list
            // starts at 0.
            const int32_t slot = saved->list.empty() ? 0 : saved->list.back()->GetSlot() + 1;
            if (TRenderer* renderer = GetRenderer()) renderer->CaptureScreen(0);
            game->SaveGame(false, slot, thumbnail.x, thumbnail.y);
        } else if (s < int32_t(saved->list.size())) {
            const TMSavegame& entry = *saved->list[size_t(s)];
            const TPoint thumbnail = ThumbnailSize(game);
            // Saving on an existing row reuses its slot and its kind, so a bookmark stays a
            // bookmark.
            game->SaveGame(entry.IsBookmark(), entry.GetSlot(), thumbnail.x, thumbnail.y);
        } else {
            return;
        }
        // Lists the files again so that the new savegame appears. This clears the entries, so no
        // reference to one may be used afterwards.
        InvokeAll(reload->click.clickHandlers);
    });
    remove->click.clickHandlers.push_back([saved, list, reload] {
        const int32_t s = list->GetSelection();
        if (s < 0 || s >= int32_t(saved->list.size())) return;
        saved->list[size_t(s)]->Delete();
        // The deleted entry is still in the list until this reload, which brings the rows back in
        // line with the files.
        InvokeAll(reload->click.clickHandlers);
    });
    list->AddHandler(kEventDoubleClick, [saved, list, load, save](Event&) {
        const int32_t s = list->GetSelection();
        if (s == -1) return true;
        // A double click on "<new>" saves, on any other row it loads. Both go through the buttons'
        // own handlers, so the same checks apply.
        if (s == int32_t(saved->list.size()))
            InvokeAll(save->click.clickHandlers);
        else
            InvokeAll(load->click.clickHandlers);
        return true;
    });
    // Fills the list on opening through the same path as the button. No per-draw update is needed,
    // because the rows change only through a reload.
    InvokeAll(reload->click.clickHandlers);
    EndPanel(content, panel, [] {});
}

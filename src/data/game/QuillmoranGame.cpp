/*
 * Builds the game's data set, switches its field layout between data versions, tidies orders and
 * names ahead of a save, and lists the game's texts in the order of its structure. One
 * registration array drives both the creation of the tables and each later layout, so the two walk
 * the same ids. Layouts have to be built before objects are created, which fixes the sequence in
 * the constructor. For the text listing, a short-lived helper appends to the caller's list while
 * the structure is walked from scenes to items, comments, characters, game actions, buttons,
 * interfaces and animation frames.
 */
#include "data/game/QuillmoranGame.h"

#include <algorithm>
#include <unordered_set>

#include "data/model/FieldValues.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/Table.h"
#include "data/model/TypeGroup.h"

namespace {

// Loadings go first: a loader that reads only the loading screen finds its
// table at the front.
constexpr int32_t kRegistrationOrder[kGameTableCount] = {
    eLoadings, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
    22,        23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
};

TTypeGroup* MakeGameTypeGroup() {
    // Initialised by the constructor once the data set it belongs to exists.
    return new TTypeGroup;
}

// ---------------------------------------------------------------- the text listing

class TTextLister {
public:
    // Keeps a reference, so the list must outlive the lister. One lister serves one listing,
    // because the visited dialogs are remembered in it.
    explicit TTextLister(TObjectList& out) : fOut(out) {}

    static TObjectList Links(const TQulObjRef& owner, int32_t fieldId, int32_t sort) {
        TObjectList list;
        owner.GetLinkList(fieldId, sort, list);
        return list;
    }
    static TObjectList ByOrder(const TQulObjRef& owner, int32_t fieldId) { return Links(owner, fieldId, 1); }
    // Takes the list by value, so the caller's own list keeps its sequence.
    static TObjectList ByName(TObjectList list) {
        // Entries without an object sort to the front and count as equal to each other, which
        // keeps the comparison consistent and never dereferences them: B, empty, A becomes empty,
        // A, B. The stable sort leaves equal names in the sequence the link list gave.
        std::stable_sort(list.begin(), list.end(), [](const TQulObjRef& a, const TQulObjRef& b) {
            if (!a.HasObject() || !b.HasObject()) return a.HasObject() < b.HasObject();
            return a->GetNameField().Compare(b->GetNameField()) < 0;
        });
        return list;
    }
    static TObjectList ByName(const TQulObjRef& owner, int32_t fieldId) { return ByName(Links(owner, fieldId, 0)); }

    static bool IsText(const TQulObjRef& object) { return !object.IsEmpty() && object->GetTableId() == eTexts; }

    // Links that lead to other tables are dropped here, so callers pass whatever a link holds.
    // Repeats are kept: a text linked from two places is listed twice.
    void Add(const TQulObjRef& text) {
        if (IsText(text)) fOut.push_back(text);
    }

    // A name text counts only when one of its languages has a string.
    void AddNameText(const TQulObjRef& text) {
        const TTextList* items = nullptr;
        if (!IsText(text) || text.GetTextListView(NameId::TextTextLanguages, items) <= 0 || !items) return;
        // The first language with a string settles it, and the return keeps a text with several
        // filled languages from being entered once per language.
        for (const TTextItem& item : *items) {
            if (item.text.IsSet()) {
                fOut.push_back(text);
                return;
            }
        }
    }

    void AddActionTexts(const TQulObjRef& action) {
        if (action.IsEmpty()) return;
        for (const TQulObjRef& part : ByOrder(action, NameId::ActionActionParts))
            Add(part.GetLink(NameId::ActionPartLink));
    }

    void AddActionsByName(const TQulObjRef& owner, int32_t fieldId) {
        for (const TQulObjRef& action : ByName(owner, fieldId)) AddActionTexts(action);
    }

    void AddComponentTexts(const TQulObjRef& component) {
        for (const TQulObjRef& linked : ByOrder(component, NameId::ComponentLinks)) Add(linked);
    }

    void AddDialogTexts(const TQulObjRef& dialog) {
        // A dialog reached again through a chain of next dialogs adds nothing
        // more: the listing must end.
        if (dialog.IsEmpty() || !fVisitedDialogs.insert(dialog->GetObjectId()).second) return;
        // Depth first: the texts of a following dialog come between a part's own texts and the
        // texts of that part's action. With A leading to B and B back to A, A is already marked
        // when it is reached again, so the recursion stops there.
        for (const TQulObjRef& part : ByOrder(dialog, NameId::DialogDialogParts)) {
            Add(part.GetLink(NameId::DialogPartText));
            Add(part.GetLink(NameId::DialogPartAltText));
            Add(part.GetLink(NameId::DialogPartAnswerText));
            TQulObjRef next = part.GetLink(NameId::DialogPartNextDialog);
            if (!next.IsEmpty() && next->GetTableId() == eDialogs) AddDialogTexts(next);
            AddActionTexts(part.GetLink(NameId::DialogPartAction));
        }
    }

    void AddObject(const TQulObjRef& object) {
        AddNameText(object.GetLink(NameId::ObjectName));
        AddActionsByName(object, NameId::ObjectActions);
    }

private:
    TObjectList& fOut;
    std::unordered_set<int32_t> fVisitedDialogs;
};

}  // namespace

// ---------------------------------------------------------------- construction

TQuillmoranGame::TQuillmoranGame() : TQuillmoran(MakeGameTypeGroup(), kCurrentVersion) {
    // The base class received the type group uninitialised, since it needs a pointer to this data
    // set; it has to be set up before anything is laid out in it.
    GetGameTypeGroup()->InitSimple(this, GameSchema.singularNameId, kGameObjectTableId, -1, -1);
    RegisterFieldNames();
    ReserveTables(kGameTableCount);
    RegisterTables();
    // Must come after the tables exist and before the new project creates objects in them. The
    // layout version is still -1 here, so this call does build the layout instead of returning
    // early.
    SetVersion(kCurrentVersion);
    NewProject();
    InitGameObjectDefaults(*this);
}

void TQuillmoranGame::RegisterTables() {
    for (int32_t tableId : kRegistrationOrder) {
        // The schema is used unchecked, so each id in the registration order needs one.
        const TTableSchema* schema = GetTableSchema(tableId);
        AddTable(schema->pluralNameId, schema->tableId, schema->shortName, schema->singularName, schema->pluralName,
                 schema->MakeTypeGroup(this), schema->activeObjectField, schema->registrationFlag);
    }
}

void TQuillmoranGame::SetVersion(int32_t version) {
    // Reading a file of version 150 builds with 150 and 207; going back to 207 builds again, and a
    // repeated 207 ends here.
    if (version == fLayoutVersion) return;
    if (!GetFieldIndexEntry(0)) ResizeFieldIndex(kLastFormatNameId);
    // Emptied before the groups are built, so that no entry of the previous layout stays behind.
    ClearFieldIndex();
    GameSchema.BuildFields(*GetGameTypeGroup(), version, kCurrentVersion);
    for (int32_t tableId : kRegistrationOrder) {
        TTable* table = nullptr;
        if (GetTableByIndex(tableId, table) && table && table->GetTypeGroup())
            GetTableSchema(tableId)->BuildFields(*table->GetTypeGroup(), version, kCurrentVersion);
    }
    // Recorded last, once the game object's group and the tables' groups are done.
    fLayoutVersion = version;
}

// ---------------------------------------------------------------- before a save

bool TQuillmoranGame::IsValid() {
    // The answer is always true; the call matters for the changes it makes.
    TObjectList outfits;
    GetTableObjects(eOutfits, outfits, false);
    for (const TQulObjRef& outfit : outfits) {
        for (int32_t fieldId :
             {NameId::OutfitWalkAnimations, NameId::OutfitTalkAnimations, NameId::OutfitStandingAnimations}) {
            TObjectList animations;
            outfit.GetLinkList(fieldId, 0, animations);
            // Direction decides, and the existing order breaks ties. Direction and order pairs
            // (2,0), (1,1), (1,0) become (1,0), (1,1), (2,0) and are then numbered 0, 1, 2.
            // Running it again changes nothing.
            std::stable_sort(animations.begin(), animations.end(), [](const TQulObjRef& a, const TQulObjRef& b) {
                int32_t da = a.GetInt(NameId::AnimationDirection);
                int32_t db = b.GetInt(NameId::AnimationDirection);
                if (da != db) return da < db;
                return a->GetOrder() < b->GetOrder();
            });
            // Numbering restarts for each of the three lists, and empty entries use up no number.
            int32_t order = 0;
            for (const TQulObjRef& animation : animations)
                if (!animation.IsEmpty()) animation->SetOrder(order++);
        }
    }

    TObjectList items;
    GetGameObject().GetLinkList(NameId::GameItems, 0, items);
    // An animation shared by several items ends up with the name of the last one in the list.
    for (const TQulObjRef& item : items) {
        TQulObjRef animation = item.GetLink(NameId::ObjectAnimation);
        if (!animation.IsEmpty()) animation.SetName(item->GetNameField());
    }
    return true;
}

// ---------------------------------------------------------------- listing

void TQuillmoranGame::ListTableObjects(int32_t tableId, TObjectList& out, bool sorted) {
    if (tableId != eTexts) {
        GetTableObjects(tableId, out, sorted);
        return;
    }
    // The lister only appends, so old contents have to go first. From here on the sorted flag has
    // no effect, and without a game object the list stays empty.
    out.clear();
    TTextLister list(out);
    TQulObjRef game = GetGameObject();
    if (game.IsEmpty()) return;

    // A game named "##TEXTS" keeps its texts directly in its scene list.
    if (game->GetNameField().EqualsCString("##TEXTS")) {
        for (const TQulObjRef& linked : TTextLister::ByOrder(game, NameId::GameSceneLinks)) list.Add(linked);
        return;
    }

    // Scenes and their objects go by name, but an object's components go by their order. The
    // scene's own actions and areas follow after its objects.
    for (const TQulObjRef& scene : TTextLister::ByName(game, NameId::GameSceneLinks)) {
        for (const TQulObjRef& object : TTextLister::ByName(scene, NameId::SceneObjects)) {
            list.AddObject(object);
            for (const TQulObjRef& component : TTextLister::ByOrder(object, NameId::ObjectComponents))
                list.AddComponentTexts(component);
        }
        list.AddActionsByName(scene, NameId::SceneActions);
        // An area links to entries that in turn link to the action, hence the extra step.
        for (const TQulObjRef& area : TTextLister::ByName(scene, NameId::SceneActionAreas))
            for (const TQulObjRef& areaAction : TTextLister::ByOrder(area, NameId::ActionAreaActions))
                list.AddActionTexts(areaAction.GetLink(NameId::AreaActionAction));
    }

    for (const TQulObjRef& item : TTextLister::ByName(game, NameId::GameItems)) list.AddObject(item);

    TObjectList commentSets;
    GetTableObjects(eCommentSets, commentSets, false);
    // The sets come in the sequence the table gives, unsorted; just the entries within a set go by
    // name.
    for (const TQulObjRef& set : commentSets)
        for (const TQulObjRef& entry : TTextLister::ByName(set, NameId::CommentSetEntries))
            list.Add(entry.GetLink(NameId::CommentSetEntryText));

    for (const TQulObjRef& character : TTextLister::ByName(game, NameId::GameCharacterLinks)) {
        list.AddNameText(character.GetLink(NameId::CharacterName));
        list.AddActionsByName(character, NameId::CharacterActions);
        // The visited dialogs are shared by the characters, so a dialog already reached through an
        // earlier character adds nothing under a later one.
        for (const TQulObjRef& dialog : TTextLister::ByName(character, NameId::CharacterDialogs))
            list.AddDialogTexts(dialog);
    }

    list.AddActionsByName(game, NameId::GameActions);
    // An action that is linked here and also stands in the game's action list contributes its
    // texts twice.
    for (int32_t fieldId : {NameId::GameStartAction, NameId::GameRightClickAction, NameId::GameLeftDblClickAction,
                            NameId::GameLeftHoldAction, NameId::GameLeftHoldingAction})
        list.AddActionTexts(game.GetLink(fieldId));

    TObjectList all;
    GetTableObjects(eButtons, all, false);
    // Taken from the whole table, so a button that no interface uses still gives its name and
    // action texts. Its component texts are gathered through the interfaces below.
    for (const TQulObjRef& button : TTextLister::ByName(all)) {
        list.AddNameText(button.GetLink(NameId::ButtonName));
        for (const TQulObjRef& action : TTextLister::Links(button, NameId::ButtonActions, 0))
            list.AddActionTexts(action);
    }

    GetTableObjects(eInterfaces, all, false);
    for (const TQulObjRef& interface : TTextLister::ByName(all)) {
        list.AddActionTexts(interface.GetLink(NameId::InterfaceLeaveAction));
        for (const TQulObjRef& button : TTextLister::ByOrder(interface, NameId::InterfaceButtons))
            for (const TQulObjRef& component : TTextLister::ByOrder(button, NameId::ButtonComponents))
                list.AddComponentTexts(component);
    }

    GetTableObjects(eAnimationFrames, all, false);
    // Frames are read straight from their table, not through the animations that hold them.
    for (const TQulObjRef& frame : TTextLister::ByName(all))
        list.AddActionTexts(frame.GetLink(NameId::AnimationFrameAction));
}

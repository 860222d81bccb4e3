/*
 * Copies object trees and animation frames between data sets by way of text on the system
 * clipboard. Copying fills a temporary TQuillmoranClipboard, a small data set whose objects keep
 * their source keys, and saves it as a string. Pasting reads that string into another temporary
 * and clones its content into the target under new keys. The two halves meet in fTopObjects, which
 * FindTopObjects rebuilds after each copy or successful read and which the paste methods take as
 * their roots, so pasting before either of these does nothing.
 */
#include "data/edit/QuillmoranClipboard.h"

#include <algorithm>
#include <set>

#include "base/Process.h"
#include "base/Utf8.h"
#include "data/model/DataLog.h"
#include "data/game/GameNames.h"
#include "data/files/ProjectLoader.h"
#include "data/files/ProjectReader.h"
#include "data/files/ProjectWriting.h"
#include "data/model/Table.h"
#include "data/files/XMLNames.h"

namespace {

// A strict order by table and then by id, as std::set requires; two references to the same object
// compare as equivalent, which is how duplicates are found.
bool KeyLess(const TLinkKey& a, const TLinkKey& b) {
    return a.tableId != b.tableId ? a.tableId < b.tableId : a.id < b.id;
}

using TKeySet = std::set<TLinkKey, decltype(&KeyLess)>;

// The objects of the trees under the roots, each once, every object before
// the objects it owns.
TObjectList CollectTrees(const TObjectList& roots) {
    TObjectList out;
    TKeySet seen(&KeyLess);
    // A stack filled in reverse, so that objects come out in their given order: roots A and B,
    // with C owned by A, give A, C, B.
    std::vector<TQulObjRef> pending(roots.rbegin(), roots.rend());
    while (!pending.empty()) {
        TQulObjRef object = pending.back();
        pending.pop_back();
        // Skipping keys already seen drops a root that is also inside another root's tree, and it
        // ends the walk should links form a circle.
        if (object.IsEmpty() || !seen.insert(object.GetObjectKey()).second) continue;
        out.push_back(object);
        TObjectList children;
        object.CollectLinkedObjects(children);
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
    }
    return out;
}

// Copies of the trees under the roots go into the target: the roots under
// the parent in its field, the rest under their copied owners, links among
// the copies re-pointed. Answers the copies of the roots.
TObjectList PasteTrees(TQuillmoran& target, const TObjectList& roots, const TQulObjRef& parent, int32_t parentField) {
    TObjectList rootCopies;
    // Roots are recognized by key, not by position, so a selected object that is also reached
    // through another selected one still goes under the parent, and only once.
    TKeySet rootKeys(&KeyLess);
    for (const TQulObjRef& root : roots)
        if (!root.IsEmpty()) rootKeys.insert(root.GetObjectKey());
    target.CountObjects();
    for (const TQulObjRef& object : CollectTrees(roots)) {
        const bool isRoot = rootKeys.count(object.GetObjectKey()) != 0;
        // An object below a root gets an empty parent key, so its clone keeps the source's parent
        // key for now.
        TQuillmoranObject* copy =
            target.CloneObject(object.Get(), isRoot ? parent.GetObjectKey() : TLinkKey(), parentField);
        if (copy && isRoot) rootCopies.emplace_back(copy);
    }
    // Has to wait until all clones exist: only then does every owner and link target within the
    // trees have a copy to point to.
    target.FinishCreatedObjects(true);
    if (!rootCopies.empty()) target.SetModified(true);
    return rootCopies;
}

// Drops the owned children that this copy's links name but the data set
// does not hold (they were left out of the copy).
void DropMissingChildren(TQuillmoranObject* object) {
    TQuillmoran* dataSet = object->GetDataSet();
    TTypeGroup* group = object->GetTypeGroup();
    if (!dataSet || !group) return;
    for (const TDataField& field : group->GetFieldList()) {
        if (field.GetType() == kFieldLink) {
            const TLink& link = object->GetLinkValueOf(field.GetId());
            // Only ownership links are cleared. A plain reference to an object outside the copy
            // stays as it is.
            if (link.IsParentLink() && !dataSet->FindObject(link.key)) object->StoreLoadedLink(field.GetId(), TLink());
        } else if (field.GetType() == kFieldLinkList) {
            void* slot = object->GetValue(field.GetId(), kFieldLinkList);
            if (!slot) continue;
            TLinkList& list = GetLinkListValue(slot);
            list.erase(std::remove_if(
                           list.begin(), list.end(),
                           [&](const TLink& link) { return link.IsParentLink() && !dataSet->FindObject(link.key); }),
                       list.end());
        }
    }
}

}  // namespace

TQuillmoranClipboard::TQuillmoranClipboard() {
    // Only what is copied belongs here, not a new game's default objects.
    ClearAll();
    SetModified(false);
}

TQuillmoranClipboard::~TQuillmoranClipboard() {
    fTopObjects.clear();
    ClearCopyKeys();
}

// Copies the object and, recursively, what it owns. Because keys are kept, links among the copied
// objects hold without being re-pointed. Children are read from the source, as the copy's links
// may name objects that are not here yet.
void TQuillmoranClipboard::CopyTree(const TQulObjRef& source) {
    TQulObjRef copy;
    CopyObjectSameKey(copy, source, false);
    // An object already here came with a tree copied before.
    if (copy.IsEmpty()) return;
    TObjectList children;
    source.CollectLinkedObjects(children);
    for (const TQulObjRef& child : children) CopyTree(child);
}

void TQuillmoranClipboard::FindTopObjects() {
    fTopObjects.clear();
    TQuillmoranObject* game = GetGameObjectPtr();
    for (TTable* table : GetTablesInOrder()) {
        TQuillmoranObject* object = nullptr;
        for (int32_t k = 0; table->GetObjectAt(object, k); ++k) {
            TQuillmoranObject* parent = FindObject(object->GetParentKey());
            // An object is top when its parent was not copied along or is the game object.
            if (!parent || parent == game) fTopObjects.emplace_back(object);
        }
    }
    // Top objects are gathered table by table and then put in sibling order. The sort is stable,
    // so objects with the same order, which can come from different parents, stay in table order.
    std::stable_sort(fTopObjects.begin(), fTopObjects.end(),
                     [](const TQulObjRef& a, const TQulObjRef& b) { return a.GetOrder() < b.GetOrder(); });
}

void TQuillmoranClipboard::CopyObjects(const TObjectList& objects) {
    for (const TQulObjRef& object : objects) CopyTree(object);
    // Runs after all trees are in: an object copied ahead of its also selected parent would
    // otherwise be taken for a top object.
    FindTopObjects();
}

// Builds a copy of the animation that holds only the chosen sprites and the property frames
// belonging to them, renumbered from 0 in the order chosen. With 8 sprites and indexes 5, 2, 5, 9,
// the repeated 5 and the 9 are dropped; sprite 5 becomes 0 and sprite 2 becomes 1.
void TQuillmoranClipboard::CopyAnimationFrames(const TQulObjRef& animation, const std::vector<int32_t>& frameIndexes) {
    TQulObjRef copy;
    CopyObjectSameKey(copy, animation, false);
    if (copy.IsEmpty()) return;
    TSpriteList sprites;
    animation.GetSpriteList(NameId::AnimationSprites, sprites);
    std::vector<int32_t> picked;
    TSpriteList pickedSprites;
    for (int32_t index : frameIndexes) {
        if (index < 0 || index >= static_cast<int32_t>(sprites.size()) ||
            std::find(picked.begin(), picked.end(), index) != picked.end())
            continue;
        picked.push_back(index);
        pickedSprites.push_back(sprites[index]);
    }
    copy.SetSpriteList(NameId::AnimationSprites, pickedSprites, kSetSilentIfChanged);

    TObjectList frames;
    animation.GetLinkList(NameId::AnimationPropertyFrames, 0, frames);
    for (const TQulObjRef& frame : frames) {
        auto at = std::find(picked.begin(), picked.end(), frame.GetInt(NameId::AnimationFrameIndex));
        // Besides frames of sprites not chosen, this skips frames that the list names but another
        // object owns.
        if (at == picked.end() || frame.GetParent() != animation) continue;
        CopyTree(frame);
        TQulObjRef frameCopy(FindObject(frame.GetObjectKey()));
        frameCopy.SetInt(NameId::AnimationFrameIndex, static_cast<int32_t>(at - picked.begin()), kSetSilentIfChanged);
    }
    // The copied animation still links to all its property frames. This must follow the loop, or
    // the links to the chosen frames would be dropped as well.
    DropMissingChildren(copy.Get());
    FindTopObjects();
}

bool TQuillmoranClipboard::PasteObjects(TQuillmoran& target, const TQulObjRef& parent, int32_t parentField,
                                        TObjectList* pasted) {
    // On this early return, pasted is left as the caller passed it.
    if (parent.IsEmpty() || fTopObjects.empty()) return false;
    TObjectList copies = PasteTrees(target, fTopObjects, parent, parentField);
    if (pasted) *pasted = copies;
    return !copies.empty();
}

// Inserts the copied sprites and their property frames into an existing animation; the copied
// animation itself is not pasted. Both sides must be animations, and otherwise nothing changes.
bool TQuillmoranClipboard::PasteAnimationFrames(TQuillmoran& target, const TQulObjRef& animation, int32_t insertAt) {
    if (fTopObjects.empty() || fTopObjects.front().IsEmpty() || fTopObjects.front()->GetTableId() != eAnimations ||
        animation.IsEmpty() || animation->GetTableId() != eAnimations)
        return false;
    const TQulObjRef& source = fTopObjects.front();
    TSpriteList inserted;
    source.GetSpriteList(NameId::AnimationSprites, inserted);
    TSpriteList sprites;
    animation.GetSpriteList(NameId::AnimationSprites, sprites);
    // A negative position inserts at the front and one past the end appends.
    const int32_t at = std::clamp(insertAt, 0, static_cast<int32_t>(sprites.size()));
    const int32_t count = static_cast<int32_t>(inserted.size());

    TObjectList existing;
    animation.GetLinkList(NameId::AnimationPropertyFrames, 0, existing);
    // Frames at or behind the insertion point move back to stay with their sprites. This is done
    // before pasting so that the new frames are not shifted too. With at 2 and count 3, frame 1
    // stays and frame 2 becomes 5.
    for (TQulObjRef& frame : existing) {
        int32_t index = frame.GetInt(NameId::AnimationFrameIndex);
        if (index >= at) frame.SetInt(NameId::AnimationFrameIndex, index + count, kSetNotifyIfChanged);
    }

    TObjectList frames;
    source.GetLinkList(NameId::AnimationPropertyFrames, 0, frames);
    TObjectList copies = PasteTrees(target, frames, animation, NameId::AnimationPropertyFrames);
    // Copied frames count from 0 within the clipboard, so adding the insertion point gives their
    // index here: with at 2, frame 0 becomes 2.
    for (TQulObjRef& frame : copies)
        frame.SetInt(NameId::AnimationFrameIndex, at + frame.GetInt(NameId::AnimationFrameIndex), kSetNotifyIfChanged);

    sprites.insert(sprites.begin() + at, inserted.begin(), inserted.end());
    TQulObjRef(animation).SetSpriteList(NameId::AnimationSprites, sprites, kSetNotifyIfChanged);
    // PasteTrees marks the target only when it copied an object, but inserting sprites without
    // property frames is a change as well.
    target.SetModified(true);
    return true;
}

// Replaces the whole content with what the text holds. An empty text answers false before the
// clearing, but the top objects are already gone, so there is nothing to paste then either.
bool TQuillmoranClipboard::ReadText(const std::wstring& text) {
    fTopObjects.clear();
    if (text.empty()) return false;
    ClearAll();
    std::string utf8 = ToUTF8(text);
    TProjectReader reader(this);
    int32_t version = -1;
    bool read = ReadProjectText(reader, utf8.data(), utf8.size(), kNameRoot, kLoadAll, version, L"clipboard text");
    if (read && version != kCurrentVersion) {
        // Copies are made by this player at its own version; anything else
        // is no copy of ours.
        read = false;
        if (LogAdmits(1))
            LogMessage(1, L"The clipboard text has data version %d, not %d; nothing is pasted", version,
                       kCurrentVersion);
    }
    if (!read) {
        // Discards whatever a failed or foreign text has left behind and gives the data set the
        // layout of the current version again.
        ClearAll();
        LayOutDataSetFor(this, kCurrentVersion);
        return false;
    }
    // Parents must be set up before FindTopObjects, which tells top objects by their parent keys.
    SetupParents();
    SortLinks();
    FindTopObjects();
    return true;
}

// ---------------------------------------------------------------- system clipboard

namespace {

bool PlaceOnClipboard(TQuillmoranClipboard& copy) {
    // The text is made before the clipboard is opened, so it is held open only briefly, and a
    // failed save leaves its previous content alone.
    std::wstring text = copy.SaveToString();
    if (text.empty()) return false;
    if (!gClipboard.Open()) return false;
    bool placed = gClipboard.SetText(text);
    // Reached whether or not the text was accepted, because an open clipboard is blocked for other
    // programs.
    gClipboard.Close();
    return placed;
}

// Reads the clipboard's text into the copy; the clipboard is closed again
// before anything is pasted.
bool ReadClipboard(TQuillmoranClipboard& copy) {
    if (!gClipboard.Open()) return false;
    std::wstring text;
    gClipboard.GetText(text);
    gClipboard.Close();
    return !text.empty() && copy.ReadText(text);
}

}  // namespace

// The data set lives only for this call; what stays on the clipboard is its text, so later changes
// to the objects do not affect a paste.
bool CopyObjectsToClipboard(const TObjectList& objects) {
    TQuillmoranClipboard copy;
    copy.CopyObjects(objects);
    return PlaceOnClipboard(copy);
}

bool CopyAnimationFramesToClipboard(const TQulObjRef& animation, const std::vector<int32_t>& frameIndexes) {
    TQuillmoranClipboard copy;
    copy.CopyAnimationFrames(animation, frameIndexes);
    return PlaceOnClipboard(copy);
}

bool PasteObjectsFromClipboard(TQuillmoran& target, const TQulObjRef& parent, int32_t parentField) {
    TQuillmoranClipboard copy;
    // The paste runs only after a successful read, so the target stays untouched when the
    // clipboard holds no usable text.
    return ReadClipboard(copy) && copy.PasteObjects(target, parent, parentField);
}

bool PasteAnimationFramesFromClipboard(TQuillmoran& target, const TQulObjRef& animation, int32_t insertAt) {
    TQuillmoranClipboard copy;
    return ReadClipboard(copy) && copy.PasteAnimationFrames(target, animation, insertAt);
}

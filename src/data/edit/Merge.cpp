// Versions and merging of data sets: marking a base, comparing a target with
// a source that started from the same base, and joining the two.
#include <algorithm>

#include "data/game/GameNames.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/QulObjRef.h"
#include "data/model/Table.h"

namespace {

// Texts keep their creation order among their siblings: their order is
// their id.
constexpr int32_t kTextsTable = eTexts;
constexpr int32_t kTextLanguagesTable = eTextLanguages;

// An object counts as changed since the base when its stamp is not below the
// revision it is compared with.
bool ChangedSince(const TQuillmoranObject* object, int32_t revision) {
    // The null check lets callers pass a failed lookup straight in, as TTable::CountConflicts
    // does; a missing object counts as unchanged. With revision 5, a stamp of 5 is a change and a
    // stamp of 4 is not.
    return object && object->GetLastModified() >= revision;
}

// Objects present since the base have the same key in both data sets and no entry in the maps, so
// the key itself is the right answer for them; copied objects have an entry.
TLinkKey MappedOr(const TLinkKeyMap& map, const TLinkKey& key) {
    auto found = map.Find(key);
    return found != map.end() ? found.GetValue() : key;
}

// The objects of a conflict and their differences, for the merge's caller.
void RecordConflict(TMergeState& state, TQuillmoranObject* mine, TQuillmoranObject* theirs,
                    std::vector<TFieldDifference> differences) {
    state.target.AssignPointer(mine);
    state.source.AssignPointer(theirs);
    state.differences = std::move(differences);
    // Equal stamps count as the source being newer. Both objects are dereferenced here, so callers
    // must have ruled out null.
    state.sourceNewer = theirs->GetLastModified() >= mine->GetLastModified();
}

}  // namespace

// ---------------------------------------------------------------- data set

void TQuillmoran::MarkVersionedIds() {
    // Ids up to a table's versioned id belong to the base, and higher ids count as new. Comparing
    // and copying rest on this boundary.
    for (TTable* table : fTableOrder) table->UpdateVersionedId();
}

// Refuses a data set of type 1 and leaves its type and versioned ids untouched; the caller learns
// this from the false result.
bool TQuillmoran::MarkVersionedAsType0() {
    if (fProjectType == 1) return false;
    fProjectType = 0;
    MarkVersionedIds();
    return true;
}

void TQuillmoran::MarkVersionedAsType1() {
    fProjectType = 1;
    MarkVersionedIds();
}

// Answers the revision before the step, not the new one: at 4 it returns 4 and leaves 5. Zero or a
// negative value is returned as it is, and counting then goes on from 1.
int32_t TQuillmoran::NextRevision() {
    int32_t revision = fRevision;
    fRevision = revision <= 0 ? 1 : revision + 1;
    return revision;
}

void TQuillmoran::CollectChangedObjects(TObjectList& out) const {
    out.clear();
    // The game object is held outside the tables, so it is tested on its own and comes first in
    // the list. The table method appends, which is why out is cleared once up here.
    if (ChangedSince(fGameObject, fRevision)) out.emplace_back(fGameObject);
    for (TTable* table : fTables)
        if (table) table->CollectChangedObjects(out, fRevision);
}

// Counts by stamps alone, using the source's revision for both sides. MergeStep also compares the
// fields and passes over pairs that turn out equal, so it can stop fewer times than this number
// says.
int32_t TQuillmoran::CountConflicts(const TQuillmoran& source) const {
    int32_t revision = source.fRevision;
    int32_t count = ChangedSince(fGameObject, revision) && ChangedSince(source.fGameObject, revision) ? 1 : 0;
    // Tables are paired by index; when one data set has more tables than the other, the surplus
    // ones are ignored.
    size_t pairs = std::min(fTables.size(), source.fTables.size());
    for (size_t i = 0; i < pairs; ++i)
        if (fTables[i] && source.fTables[i]) count += fTables[i]->CountConflicts(*source.fTables[i], revision);
    return count;
}

void TQuillmoran::CollectMissingObjects(const TQuillmoran& source, TObjectList& out) const {
    out.clear();
    size_t pairs = std::min(fTables.size(), source.fTables.size());
    for (size_t i = 0; i < pairs; ++i)
        if (fTables[i] && source.fTables[i]) fTables[i]->CollectMissingObjects(*source.fTables[i], out);
}

void TQuillmoran::CollectNewTopObjects(TObjectList& out) const {
    out.clear();
    for (TTable* table : fTables)
        if (table) table->CollectNewTopObjects(out);
}

// Clones the source's new objects but does not finish them: parent keys and final order are
// settled in FinishMerge. The clones must therefore exist before MergeStep reaches its last call.
void TQuillmoran::CopyNewObjects(const TQuillmoran& source) {
    CountObjects();
    size_t pairs = std::min(fTables.size(), source.fTables.size());
    for (size_t i = 0; i < pairs; ++i)
        if (fTables[i] && source.fTables[i]) fTables[i]->CopyNewObjects(*source.fTables[i]);
}

// Runs the merge up to the next conflict. True means state describes a conflict whose fields have
// not been copied, and the caller continues by calling again with the same state. False means all
// tables are done and FinishMerge has run. A negative tablePosition starts a merge.
bool TQuillmoran::MergeStep(TQuillmoran& source, TMergeState& state) {
    // Cleared on entry so that a false result does not leave the previous conflict in state.
    state.target.Reset();
    state.source.Reset();
    state.differences.clear();
    state.sourceNewer = false;
    const int32_t revision = source.fRevision;

    if (state.tablePosition < 0) {
        // Stays set across all steps of the merge; FinishMerge clears it after the last one.
        fMerging = true;
        for (TQuillmoran* ds : {this, &source}) {
            // Done for both data sets in the first step only, ahead of the first field comparison
            // by WriteFields.
            if (ds->fGameTypeGroup) ds->fGameTypeGroup->CollectWriteFields(false, false, true);
            for (TTable* table : ds->fTables)
                if (table && table->GetTypeGroup()) table->GetTypeGroup()->CollectWriteFields(false, false, true);
        }
        TQuillmoranObject* mine = fGameObject;
        TQuillmoranObject* theirs = source.fGameObject;
        // A game object changed only in the target needs no action, as the target's fields already
        // stand. Changed only in the source, it is taken over whole; changed in both, its fields
        // are compared.
        if (mine && theirs && ChangedSince(theirs, revision)) {
            if (!ChangedSince(mine, revision)) {
                mine->CopyFieldsFrom(theirs, true, nullptr);
            } else {
                std::vector<TFieldDifference> differences;
                mine->WriteFields(kPassDifferences, nullptr, theirs, &differences);
                // The game object's name is no conflict.
                differences.erase(std::remove_if(differences.begin(), differences.end(),
                                                 [](const TFieldDifference& d) { return d.fieldId == -1; }),
                                  differences.end());
                if (!differences.empty()) {
                    // Moves the position past the game object before stopping, so the next call
                    // skips this block and begins with the first object of table 0.
                    state.tablePosition = 0;
                    state.objectPosition = -1;
                    RecordConflict(state, mine, theirs, std::move(differences));
                    return true;
                }
            }
        }
        state.tablePosition = 0;
        state.objectPosition = -1;
    }

    size_t pairs = std::min(fTables.size(), source.fTables.size());
    // Starts again in the table of the last conflict, not the one after it. After a conflict at
    // table 3, object 7, the next call goes on with table 3, object 8. NextConflict sets
    // objectPosition back to -1 when a table is exhausted, so the following table starts at its
    // beginning.
    for (size_t i = static_cast<size_t>(state.tablePosition); i < pairs; ++i) {
        if (!fTables[i] || !source.fTables[i]) continue;
        if (fTables[i]->NextConflict(*source.fTables[i], state)) {
            state.tablePosition = static_cast<int32_t>(i);
            return true;
        }
    }
    // Back to the starting values: another call with this state would begin a new merge.
    state.tablePosition = -1;
    state.objectPosition = -1;
    FinishMerge(source);
    return false;
}

void TQuillmoran::FinishMerge(const TQuillmoran& source) {
    // Copied before finishing, because the pairs of old and new keys are needed below, whatever
    // FinishCreatedObjects does with the member list.
    std::vector<TCopyKey> copies = fCopyKeys;
    FinishCreatedObjects(false);

    TLinkKeyMap newToOld(kLinkKeyMapBuckets);
    TLinkKeyMap oldToNew(kLinkKeyMapBuckets);
    TLinkKeySet touched(kLinkKeyMapBuckets);
    // A source object with id 120 cloned as 135 gives newToOld 135 to 120 and oldToNew 120 to 135.
    for (const TCopyKey& copy : copies) {
        newToOld.Get(copy.newKey) = copy.oldKey;
        oldToNew.Get(copy.oldKey) = copy.newKey;
    }
    // Objects that existed on both sides and changed in the source may have moved among their
    // siblings, so they are queued for placing too. The lists can hold empty references for
    // objects deleted in the target; these are skipped.
    for (TTable* table : fTables) {
        if (!table) continue;
        TObjectList met;
        table->TakeMergeList(met);
        for (const TQulObjRef& ref : met)
            if (!ref.IsEmpty()) touched.Get(ref->GetObjectKey()) = 1;
    }

    // One call places all marked siblings of a list and clears their marks, so later copies from
    // the same list are passed over by the mark test.
    for (const TCopyKey& copy : copies) {
        TQulObjRef object(FindObject(copy.newKey));
        if (object.IsEmpty() || !object->HasMergeMark()) continue;
        object->FixMergedOrder(source, newToOld, oldToNew, touched);
        object->SetMergeMark(false);
    }
    while (touched.Count() > 0) {
        TLinkKey key = touched.begin().GetKey();
        TQulObjRef object(FindObject(key));
        if (!object.IsEmpty()) object->FixMergedOrder(source, newToOld, oldToNew, touched);
        touched.Remove(key);
    }
    fMerging = false;
}

// ---------------------------------------------------------------- tables

void TTable::CollectChangedObjects(TObjectList& out, int32_t revision) const {
    // New objects, with ids above the versioned id, are left out even when their stamps are
    // recent; CollectNewTopObjects covers those.
    for (TQuillmoranObject* object : fObjects)
        if (object->GetObjectId() <= fVersionedId && ChangedSince(object, revision)) out.emplace_back(object);
}

int32_t TTable::CountConflicts(const TTable& source, int32_t revision) const {
    int32_t count = 0;
    for (TQuillmoranObject* object : fObjects) {
        // Ids above the source's versioned id are skipped because both sides may have given the
        // same id to unrelated new objects. Only ids from the base identify the same object in
        // both.
        if (object->GetObjectId() > source.fVersionedId || !ChangedSince(object, revision)) continue;
        if (ChangedSince(source.FindObjectById(object->GetObjectKey()), revision)) ++count;
    }
    return count;
}

// Finds objects of the base range that the source still holds and this table no longer does. The
// limit is this table's versioned id, so the source's new objects are not reported as missing.
void TTable::CollectMissingObjects(const TTable& source, TObjectList& out) const {
    for (TQuillmoranObject* object : source.fObjects)
        if (object->GetObjectId() <= fVersionedId && !FindObjectById(object->GetObjectKey())) out.emplace_back(object);
}

void TTable::CollectNewTopObjects(TObjectList& out) const {
    for (TQuillmoranObject* object : fObjects) {
        if (object->GetObjectId() <= fVersionedId) continue;
        const TLinkKey& parent = object->GetParentKey();
        TTable* parentTable = nullptr;
        // An object counts as top when it has no parent or its parent belongs to the base. With a
        // versioned id of 50, a new object under parent 40 is listed, while one under parent 60 is
        // left out, since it comes with that parent.
        bool underBase = parent.tableId == -1 || (fDataSet && fDataSet->GetTableByIndex(parent.tableId, parentTable) &&
                                                  parentTable && parentTable->GetVersionedId() >= parent.id);
        if (underBase) out.emplace_back(object);
    }
}

void TTable::CopyNewObjects(const TTable& source) {
    if (!fDataSet) return;
    // Hold the source objects: cloning runs no code of the source, but the
    // list must not change under the loop.
    TObjectList fresh;
    for (TQuillmoranObject* object : source.fObjects)
        if (object->GetObjectId() > source.fVersionedId) fresh.emplace_back(object);
    for (const TQulObjRef& ref : fresh) {
        const TQuillmoranObject* object = ref.Get();
        TLinkKey parentKey = object->GetParentKey();
        int32_t parentField = object->GetParentField();
        TTable* parentTable = nullptr;
        if (!parentKey.IsNone() && fDataSet->GetTableByIndex(parentKey.tableId, parentTable) && parentTable &&
            parentTable->GetVersionedId() < parentKey.id) {
            // The parent is new too: the clone keeps the source's parent key,
            // which finishing maps to the parent's clone.
            parentKey = TLinkKey();
            parentField = -1;
        }
        TQuillmoranObject* clone = fDataSet->CloneObject(object, parentKey, parentField);
        // Only clones placed directly under a base parent get an order here.
        if (!clone || parentKey.IsNone()) continue;
        TQuillmoran* sourceSet = object->GetDataSet();
        TQuillmoranObject* sourceParent = sourceSet ? sourceSet->FindObject(object->GetParentKey()) : nullptr;
        TTypeGroup* group = sourceParent ? sourceParent->GetTypeGroup() : nullptr;
        if (!group || group->GetFieldType(parentField, false) != kFieldLinkList) {
            // Outside a link list there is no sibling position to take over, so the clone's own id
            // serves as its order.
            clone->SetOrder(clone->GetObjectId());
            continue;
        }
        TObjectList siblings;
        sourceParent->GetLinkList(parentField, 1, siblings);
        int32_t index = 0;
        for (size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].Get() == object) {
                index = static_cast<int32_t>(i);
                break;
            }
        // The index in the source's list is provisional, since the target's list may have other
        // members. The merge mark makes FinishMerge place the clone properly.
        clone->SetOrder(index);
        clone->SetMergeMark(true);
    }
}

// Walks the source's objects, so changes made only in the target are kept without being visited.
// objectPosition is an index into source.fObjects, which means that list must not change between
// two steps.
bool TTable::NextConflict(const TTable& source, TMergeState& state) {
    const int32_t revision = source.fDataSet ? source.fDataSet->GetRevision() : -1;
    size_t start = state.objectPosition < 0 ? 0 : static_cast<size_t>(state.objectPosition) + 1;
    for (size_t position = start; position < source.fObjects.size(); ++position) {
        TQuillmoranObject* theirs = source.fObjects[position];
        if (theirs->GetObjectId() > source.fVersionedId || !ChangedSince(theirs, revision)) continue;
        TQuillmoranObject* mine = FindObjectById(theirs->GetObjectKey());
        // Recorded before the null check and for conflicts as well, so FinishMerge reorders each
        // changed object however its fields were settled.
        fMergeList.emplace_back(mine);
        if (!mine) continue;  // deleted in the target
        if (!ChangedSince(mine, revision)) {
            mine->CopyFieldsFrom(theirs, true, nullptr);
            continue;
        }
        std::vector<TFieldDifference> differences;
        mine->WriteFields(kPassDifferences, nullptr, theirs, &differences);
        // Both sides changed but ended with equal fields, so there is nothing to ask the caller.
        if (differences.empty()) continue;
        RecordConflict(state, mine, theirs, std::move(differences));
        state.objectPosition = static_cast<int32_t>(position);
        return true;
    }
    state.objectPosition = -1;
    return false;
}

void TTable::TakeMergeList(TObjectList& out) {
    out.clear();
    // The swap also leaves the member list empty for the next merge.
    out.swap(fMergeList);
}

// ---------------------------------------------------------------- objects

void TQuillmoranObject::FixMergedOrder(const TQuillmoran& source, const TLinkKeyMap& newToOld,
                                       const TLinkKeyMap& oldToNew, TLinkKeySet& touched) {
    TQuillmoran* ds = fDataSet;
    // Nothing is reordered when the parent key has a remapping, and below also when the parent is
    // missing or holds the object in something other than a link list.
    if (!ds || IsEmpty() || !ds->FindRemappedKey(fParentKey).IsNone()) return;
    TQuillmoranObject* parent = GetParent();
    const int32_t field = fParentField;
    if (!parent || parent->IsEmpty() || !parent->GetTypeGroup() ||
        parent->GetTypeGroup()->GetFieldType(field, false) != kFieldLinkList)
        return;
    if (fTableId == kTextsTable || fTableId == kTextLanguagesTable) {
        fOrder = fObjectId;
        return;
    }

    TObjectList sourceSiblings;
    // A copy is looked up by the key it had in the source, any other object by its own key.
    // Without a counterpart the list stays empty, and the objects to place keep their position at
    // the end.
    if (const TQuillmoranObject* counterpart = source.FindObject(MappedOr(newToOld, GetObjectKey())))
        if (const TQuillmoranObject* sourceParent = counterpart->GetParent())
            sourceParent->GetLinkList(counterpart->GetParentField(), 1, sourceSiblings);
    TObjectList siblings;
    parent->GetLinkList(field, 1, siblings);

    // Renumber in order; the objects still to be placed go behind the rest.
    std::vector<TQuillmoranObject*> toPlace;
    int32_t next = 0;
    for (const TQulObjRef& ref : siblings) {
        TQuillmoranObject* sibling = ref.Get();
        if (!sibling) continue;
        // Removing every sibling's key settles the whole list in one call, so FinishMerge does not
        // come back for them. It is a separate statement because inside the condition a set merge
        // mark would skip the removal.
        bool wasTouched = touched.Remove(sibling->GetObjectKey());
        if (sibling->HasMergeMark() || wasTouched)
            toPlace.push_back(sibling);
        else
            sibling->SetOrder(next++);
    }
    for (TQuillmoranObject* sibling : toPlace) sibling->SetOrder(next++);

    // Each goes right behind the sibling that precedes it in the source.
    for (TQuillmoranObject* placed : toPlace) {
        // Example: the target holds A, B, C and the new X, numbered 0 to 3, and the source has A,
        // X, B, C. X follows A, so its order becomes 1, B and C move to 2 and 3, and the result
        // matches the source.
        const TLinkKey oldKey = MappedOr(newToOld, placed->GetObjectKey());
        size_t at = sourceSiblings.size();
        for (size_t i = 0; i < sourceSiblings.size(); ++i)
            if (sourceSiblings[i].HasObject() && sourceSiblings[i]->GetObjectKey().Equals(oldKey)) {
                at = i;
                break;
            }
        if (at == sourceSiblings.size()) continue;  // not among the source's siblings: it stays behind
        // The first object in the source's list goes to the front, and all others move up by one.
        int32_t order = 0;
        if (at > 0) {
            const TQuillmoranObject* before = sourceSiblings[at - 1].Get();
            const TLinkKey beforeKey = MappedOr(oldToNew, before->GetObjectKey());
            // Used when the preceding sibling is not in the target's list, for instance because it
            // was deleted there: its order in the source then gives an approximate place.
            order = before->GetOrder() + 1;
            for (const TQulObjRef& ref : siblings)
                if (ref.HasObject() && ref->GetObjectKey().Equals(beforeKey)) {
                    order = ref->GetOrder() + 1;
                    break;
                }
        }
        // Makes room before placing. Orders stay distinct but can have gaps, since the number the
        // placed object leaves is not filled.
        for (const TQulObjRef& ref : siblings)
            if (ref.HasObject() && ref.Get() != placed && ref->GetOrder() >= order) ref->SetOrder(ref->GetOrder() + 1);
        placed->SetOrder(order);
    }
    for (const TQulObjRef& ref : siblings)
        if (ref.HasObject()) ref->SetMergeMark(false);
}

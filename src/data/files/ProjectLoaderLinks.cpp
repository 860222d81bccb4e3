// Links and link lists as the loader stores them: straight into their
// fields by a plan, or element by element, with the back-link and owner
// records each makes; a savegame state's links replace those it had.
#include "data/files/ProjectLoader.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <unordered_set>

#include "base/ByteText.h"
#include "base/File.h"
#include "base/Format.h"
#include "base/SignalSlot.h"
#include "base/Utf8.h"
#include "data/model/DataLog.h"
#include "data/files/ProjectProgress.h"
#include "data/files/ProjectWriting.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/Table.h"
#include "data/model/TypeGroup.h"
#include "data/files/XMLNames.h"

int32_t TProjectLoader::LinkFieldType(const TFrame& objectFrame, int32_t nameId, int32_t& fieldType) const {
    const TNameEntry name = LookUpName(objectFrame, nameId);
    fieldType = -1;
    if (name.field && (!fCheck || !objectFrame.schema || objectFrame.object)) fieldType = name.field->GetType();
    return fCheck && objectFrame.schema ? name.schemaType : fieldType;
}

bool TProjectLoader::PlannedLink(int32_t nameId, const TLink& link) {
    if (!fPlans || fStack.empty() || fStack.size() >= size_t(kMaxProjectDepth)) return false;
    TFrame& frame = fStack.back();
    if (frame.tagOpen || frame.existing) return false;
    if (fRecordDepth) {
        // The game object's: the entries of its link lists (all it owns)
        // wait whole, the rest as calls.
        if (fStack.size() < fRecordDepth || frame.kind != EFrame::kLinkList || nameId != kNameLink) return false;
        TRecordedCall call{TRecordedCall::kLink, nameId};
        call.link = link;
        Record(call);
        LinkRead(link, frame.nameId, frame.noStore, ObjectFrame());
        return true;
    }
    if (frame.kind == EFrame::kLinkList) {
        // An entry: as Push, the link's attributes and LinkDone.
        if (nameId != kNameLink) return false;
        TFrame& objectFrame = fStack[fStack.size() - 2];
        LinkRead(link, frame.nameId, frame.noStore, objectFrame.kind == EFrame::kObject ? &objectFrame : ObjectFrame());
        return true;
    }
    if (frame.kind != EFrame::kObject || (!fCheck && !frame.object)) return false;
    // A link field, as OpenField opens it.
    int32_t fieldType;
    const int32_t type = LinkFieldType(frame, nameId, fieldType);
    if (type != kFieldLink) return false;
    LinkRead(link, nameId, fieldType != type, &frame);
    return true;
}

bool TProjectLoader::PlannedLinkList(int32_t nameId, bool empty, size_t entries) {
    if (!fPlans || fStack.empty() || fRecordDepth || fStack.size() >= size_t(kMaxProjectDepth)) return false;
    const TFrame& frame = fStack.back();
    // The lists of an object changed in place are emptied first.
    if (frame.kind != EFrame::kObject || frame.tagOpen || frame.existing || (!fCheck && !frame.object)) return false;
    int32_t fieldType;
    const int32_t type = LinkFieldType(frame, nameId, fieldType);
    if (type != kFieldLinkList) return false;
    if (empty) return true;
    const TDataField* field = fLoad && frame.object && fieldType == type ? LookUpName(frame, nameId).field : nullptr;
    OpenPlannedLinkList(nameId, fieldType != type, field, entries);
    return true;
}

bool TProjectLoader::PlannedElementLinkList(const TObjectPlan::TElement& element, size_t entries) {
    // PlannedBody answered for the object on top, which the plan's elements
    // before left there.
    if (fRecordDepth || fStack.size() >= size_t(kMaxProjectDepth)) return false;
    OpenPlannedLinkList(element.nameId, element.noStore, element.linkField, entries);
    return true;
}

TLinkList* TProjectLoader::EntryList(TQuillmoranObject* object, const TDataField* field, size_t entries) {
    // The list the entries go into, found once for them all and sized for
    // as many as the input shows.
    TLinkList* list = nullptr;
    if (void* slot = field ? object->GetFieldData(*field) : nullptr) {
        list = &GetLinkListValue(slot);
        if (entries) list->reserve(list->size() + entries);
    }
    return list;
}

void TProjectLoader::OpenPlannedLinkList(int32_t nameId, bool noStore, const TDataField* field, size_t entries) {
    TLinkList* list = EntryList(fStack.back().object, field, entries);
    // Both callers checked the depth Push checks.
    TFrame& frame = fStack.emplace_back(EFrame::kLinkList, nameId);
    frame.noStore = noStore;
    frame.tagOpen = false;
    fEntryList = list;
    fEntryListDepth = list ? fStack.size() : 0;
}

bool TProjectLoader::LinkDone(const TFrame& frame) {
    const TFrame& field = frame.kind == EFrame::kLinkEntry ? fStack[fStack.size() - 2] : frame;
    LinkRead(fLink, field.nameId, field.noStore, ObjectFrame());
    return true;
}

TLinkKey TProjectLoader::GameObjectKey() const { return fDataSet->GetGameObject().GetObjectKey(); }

void TProjectLoader::LinkStored(const TQuillmoranObject& object, const TLink& read, int32_t fieldId,
                                TPendingParent* owner) {
    if (owner)  // the owner is this object (its frame's key)
        owner->fieldId = fieldId;
    else if (read.flags & TLink::kParentLink)
        fDataSet->AppendPendingParent(object.GetObjectKey(), read.key, fieldId);
    else if (fPiece)
        fPieceLinks.push_back(TBackLink{object.GetObjectKey(), read.key, fieldId});
    else if (fKeepBackLinks)
        fDataSet->AppendLoadedBackLink(object.GetObjectKey(), read.key, fieldId);
}

bool TProjectLoader::PlannedElementLinkEntries(const TLink* links, size_t count) {
    // An entry changes nothing PlannedElementLinkEntry checks: the first
    // refused means none was taken, so the caller may read them all again.
    for (const TLink* const end = links + count; links != end; ++links)
        if (!PlannedElementLinkEntry(*links)) return false;
    return true;
}

bool TProjectLoader::PlannedElementLinks(const TObjectPlan::TElement& element, const TLink* links, size_t count) {
    // PlannedElementLinkList refuses under a record and at the depth limit,
    // its entries a level deeper.
    if (fRecordDepth || fStack.size() + 1 >= size_t(kMaxProjectDepth)) return false;
    TFrame& objectFrame = fStack.back();
    TQuillmoranObject* const object = objectFrame.object;
    if (fLoad && !element.noStore && object) {
        if (void* slot = element.linkField ? object->GetFieldData(*element.linkField) : nullptr) {
            StoreListEntries(objectFrame, GetLinkListValue(slot), element.nameId, links, count);
            return true;
        }
    }
    // With no frame of the list's own, its entries are read at the object's
    // depth: no frame is pushed before the last.
    fEntryList = EntryList(object, element.linkField, count);
    fEntryListDepth = fEntryList ? fStack.size() : 0;
    for (const TLink* const end = links + count; links != end; ++links)
        LinkRead(*links, element.nameId, element.noStore, &objectFrame);
    fEntryListDepth = 0;
    return true;
}

void TProjectLoader::StoreListEntries(const TFrame& objectFrame, TLinkList& list, int32_t fieldId, const TLink* links,
                                      size_t count) {
    // The entries go in with one copy into storage of their number, then
    // each gets the records LinkRead makes for it once stored.
    const size_t at = list.size();
    // Room for exactly these, as EntryList makes it.
    if (list.capacity() - at < count) list.reserve(at + count);
    list.insert(list.end(), links, links + count);
    TLink* const stored = list.data() + at;
    const int16_t storedField = static_cast<int16_t>(fieldId);
    const TQuillmoranObject& object = *objectFrame.object;
    for (size_t i = 0; i != count; ++i) {
        TLink& link = stored[i];
        link.fieldId = storedField;
        if (link.key.IsNone()) continue;
        TPendingParent* owner = fCheck && (link.flags & TLink::kParentLink) ? OwnerRecord(link, objectFrame) : nullptr;
        LinkStored(object, link, fieldId, owner);
    }
}

void TProjectLoader::ClearExistingLinks(TQuillmoranObject* object, int32_t fieldId, int32_t type) {
    TTypeGroup* group = object->GetTypeGroup();
    const TDataField* field = group ? group->FindField(fieldId) : nullptr;
    void* slot = field ? object->GetFieldData(*field) : nullptr;
    if (!slot) return;
    TLinkKey self = object->GetObjectKey();
    auto drop = [&](const TLink& link) {
        if (!link.IsParentLink() && !link.key.IsNone()) fDataSet->RemoveBackLink(self, link.key, link.fieldId);
    };
    if (type == kFieldLink) {
        TLink& link = GetLinkValue(slot);
        drop(link);
        link.InitEmpty();
    } else {
        TLinkList& list = GetLinkListValue(slot);
        for (const TLink& link : list) drop(link);
        list.clear();
    }
}

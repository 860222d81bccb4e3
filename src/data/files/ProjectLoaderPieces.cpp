// The one walk's take-back (the game object's recorded calls, the tables
// and objects a refusal takes back) and the pieces: runs of objects loaded
// by loaders of their own on other threads and committed by the walk.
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

// ---------------------------------------------------------------- one walk

void TProjectLoader::Record(const TRecordedCall& call) { fRecorded.push_back(call); }

void TProjectLoader::DropRecording() {
    for (TRecordedCall& call : fRecorded) {
        if (call.kind != TRecordedCall::kValue || !call.slot) continue;
        DestroyValue(call.type, call.slot, nullptr);
        ::operator delete(call.slot, std::align_val_t(size_t(GetValueAlignment(call.type))));
        call.slot = nullptr;
    }
    fRecorded.clear();
    fRecordedTexts.clear();
    fGameRecorded = false;
    fRecordDepth = 0;
}

bool TProjectLoader::ReplayGameObject() {
    // The input passed whole: the game object's calls go through again as a
    // plain load, under a root that has started.
    fGameRecorded = false;
    fCheck = false;
    fStack.clear();
    if (!Push(EFrame::kRoot, fOptions.rootNameId)) return false;
    fStack.back().tagOpen = false;
    bool ok = true;
    for (size_t i = 0; i < fRecorded.size(); ++i) {
        TRecordedCall& call = fRecorded[i];
        switch (call.kind) {
        case TRecordedCall::kBegin: ok = BeginElement(call.nameId); break;
        case TRecordedCall::kAttribute: ok = Attribute(call.nameId, call.value); break;
        case TRecordedCall::kClose:
            ok = CloseStartTag(call.children);
            if (ok && call.children) ReplayEntryList(i + 1);
            break;
        case TRecordedCall::kEnd: ok = EndElement(call.nameId); break;
        case TRecordedCall::kValue: ok = Value(call.nameId, call.type, call.slot); break;
        case TRecordedCall::kLink:
            ok = PlannedLink(call.nameId, call.link) || ReplayLink(call.nameId, call.link);
            break;
        }
        if (!ok) break;
    }
    fStack.clear();
    DropRecording();
    return ok;
}

void TProjectLoader::ReplayEntryList(size_t next) {
    // The game object's lists hold most of its links: each entry would find
    // the list by its field's id again, and the list grow by one.
    const TFrame& frame = fStack.back();
    if (!fLoad || frame.kind != EFrame::kLinkList || frame.noStore) return;
    const TFrame* objectFrame = ObjectFrame();
    TQuillmoranObject* object = objectFrame ? objectFrame->object : nullptr;
    const TTypeGroup* group = object ? object->GetTypeGroup() : nullptr;
    const TDataField* field = group ? group->FindField(frame.nameId) : nullptr;
    if (!field || field->GetType() != kFieldLinkList) return;
    size_t entries = 0;
    for (size_t i = next; i < fRecorded.size() && fRecorded[i].kind == TRecordedCall::kLink; ++i) ++entries;
    if (TLinkList* list = EntryList(object, field, entries)) {
        fEntryList = list;
        fEntryListDepth = fStack.size();
    }
}

bool TProjectLoader::ReplayLink(int32_t nameId, const TLink& link) {
    // As the writer writes a link.
    return BeginElement(nameId) && Attribute(kNameParentLink, TLoadValue::Bool(link.IsParentLink())) &&
           Attribute(kNameId, TLoadValue::Int(link.key.id)) &&
           Attribute(kNameTableId, TLoadValue::Int(link.key.tableId)) &&
           Attribute(kNameLinkAny, TLoadValue::Bool(link.IsLinkAny())) && CloseStartTag(false);
}

void TProjectLoader::MarkTable(TTable* table) {
    for (const TTableMark& mark : fTableMarks)
        if (mark.table == table) return;
    fTableMarks.push_back({table, table->GetObjectCount(), table->GetNextId(), table->GetVersionedId()});
}

void TProjectLoader::Rollback() {
    DropRecording();
    if (!fOneWalk) return;
    // The objects made go at once, as a table being emptied does: their
    // links and back-link records are dropped below in one step.
    const bool clearing = fDataSet->IsClearing();
    fDataSet->SetClearing(true);
    for (auto mark = fTableMarks.rbegin(); mark != fTableMarks.rend(); ++mark)
        mark->table->TakeBackAppended(mark->objectCount, mark->nextId, mark->versionedId);
    fDataSet->SetClearing(clearing);
    fTableMarks.clear();
    fDataSet->TruncateBackLinks(fBackLinkMark);
    fDataSet->TruncatePendingParents(fPendingParentMark);
    fDataSet->SetProjectType(fProjectTypeMark);
    fDataSet->SetRevision(fRevisionMark);
    if (fFileVersionsSet && fOptions.file) fOptions.file->SetVersions(fFileReadVersionMark, fFileWriteVersionMark);
    fFileVersionsSet = false;
}

// ---------------------------------------------------------------- pieces

std::unique_ptr<TProjectLoader> TProjectLoader::MakePieceLoader(int32_t tableNameId, size_t tokenBytes) const {
    if (!MayLoadPieces()) return nullptr;
    TTable* table = FindTableByName(tableNameId);
    if (!table || !table->GetTypeGroup() || !WantsTable(table->GetTableId())) return nullptr;
    std::unique_ptr<TProjectLoader> piece(new TProjectLoader(*this, table, tableNameId));
    TakeSpareRecords(*piece);
    // Room for what the piece's bytes can hold (from the fewest bytes the
    // tokens of a link element and of an object take), up to what the
    // thread's heap hands out from its own memory. Room for the most a piece
    // can hold was ten times what pieces use; it was mapped afresh for every
    // piece's records and unmapped one mapping at a time on the walking
    // thread when the load ended. Records that outgrow it grow on, and serve
    // the pieces after them.
    constexpr size_t kLinkBytes = 5 + 32;
    constexpr size_t kObjectBytes = 5 + 4 * 9 + 2;
    constexpr size_t kHeapBlockBytes = size_t(64) << 10;
    auto makeRoom = [](auto& records, size_t most) {
        records.reserve(std::min(most, kHeapBlockBytes / sizeof(records.front())));
    };
    makeRoom(piece->fPieceLinks, tokenBytes / kLinkBytes);
    makeRoom(piece->fPieceObjects, tokenBytes / kObjectBytes);
    makeRoom(piece->fPieceOwners, tokenBytes / kLinkBytes);
    return piece;
}

void TProjectLoader::ShareWithPieces(int32_t tableNameId) {
    const TFileSchema* schema = fOptions.schema;
    if (!MayLoadPieces() || !schema || !schema->present) return;
    TTable* table = FindTableByName(tableNameId);
    TTypeGroup* group = table ? table->GetTypeGroup() : nullptr;
    if (!group || !WantsTable(table->GetTableId())) return;
    // The names and plan a piece's first object would make (OpenObject,
    // PlanFor), made before the pieces share them.
    auto objectName = schema->tableObjectNames.find(tableNameId);
    if (objectName == schema->tableObjectNames.end() || objectName->second != group->GetNameId()) return;
    auto entry = schema->byObjectName.find(objectName->second);
    if (entry == schema->byObjectName.end()) return;
    const TNameTable* names = NameTableFor(group, &entry->second);
    if (!names) return;
    if (fPlans && !names->planTried) MakePlan(*names, &entry->second);
    if (std::find(fPieceNames.begin(), fPieceNames.end(), names) == fPieceNames.end()) fPieceNames.push_back(names);
}

bool TProjectLoader::CommitPiece(TProjectLoader& piece) {
    const TFrame* pieceTable = piece.fPiece && piece.fStack.size() == 2 ? &piece.fStack.back() : nullptr;
    TFrame* frame = fStack.empty() ? nullptr : &fStack.back();
    bool fits = pieceTable && piece.fError.empty() && !pieceTable->tagOpen && frame && frame->kind == EFrame::kTable &&
                !frame->tagOpen && frame->table == pieceTable->table && frame->nameId == pieceTable->nameId &&
                !frame->existing && !frame->noStore && frame->tableState && fOneWalk && fCheck && fLoad && !fPiece;
    for (const TPieceObject& p : piece.fPieceObjects) fits = fits && p.object;
    // Ids ascend within the piece; the first must follow what the walk read.
    if (fits && !piece.fPieceObjects.empty() && piece.fPieceObjects.front().id <= frame->tableState->lastId)
        fits = false;
    if (!fits) {
        piece.DropPieceObjects();
        KeepSpareRecords(piece);
        return false;
    }
    TTable* table = frame->table;
    std::vector<TPieceObject>& made = piece.fPieceObjects;
    // The objects were chained newest first as they were made: the chain
    // goes on the live list whole. Only what the table needs of them is read
    // here; they were made on another thread and are not in this one's cache.
    if (!made.empty()) TQuillmoranObject::AttachChain(made.back().object, made.front().object);
    size_t placed = 0;
    try {
        table->ReserveObjects(made.size());
        for (; placed < made.size(); ++placed) {
            const TPieceObject& p = made[placed];
            if (!p.ordered) p.object->SetOrder(table->GetObjectCount());
            table->AppendLoadedObject(p.object, p.id);
        }
    } catch (...) {
        // The placed ones are the table's now (a rollback takes them back);
        // the others are on the live list already.
        made.erase(made.begin(), made.begin() + std::ptrdiff_t(placed));
        piece.DeletePieceObjects(false);
        throw;
    }
    if (!made.empty()) {
        // Ids ascend within the piece.
        table->RaiseNextId(made.back().id);
        frame->tableState->lastId = made.back().id;
    }
    fObjectsSeen += piece.fObjectsSeen;
    fOwners.insert(fOwners.end(), piece.fPieceOwners.begin(), piece.fPieceOwners.end());
    fDataSet->AppendBackLinks(piece.fPieceLinks);
    // The objects are the table's now: the piece must not delete them, even
    // when a callback throws.
    std::vector<TPieceObject> objects;
    objects.swap(piece.fPieceObjects);
    piece.fPieceOwners.clear();
    piece.fPieceLinks.clear();
    if (frame->group && !fOptions.savegame) {
        for (const TPieceObject& p : objects) {
            if (p.defaulted)
                fDataSet->SetModified(true);
            else
                frame->group->CallSecondCallback(p.object);
        }
    }
    objects.clear();
    piece.fPieceObjects.swap(objects);
    KeepSpareRecords(piece);
    return true;
}

void TProjectLoader::TakeSpareRecords(TProjectLoader& piece) const {
    std::lock_guard<std::mutex> lock(fSpareMutex);
    if (fSpareRecords.empty()) return;
    TPieceRecords& spare = fSpareRecords.back();
    piece.fPieceObjects.swap(spare.objects);
    piece.fPieceOwners.swap(spare.owners);
    piece.fPieceLinks.swap(spare.links);
    fSpareRecords.pop_back();
}

void TProjectLoader::KeepSpareRecords(TProjectLoader& piece) {
    if (!piece.fPieceObjects.empty() || !piece.fPieceOwners.empty() || !piece.fPieceLinks.empty()) return;
    if (!piece.fPieceObjects.capacity() && !piece.fPieceOwners.capacity() && !piece.fPieceLinks.capacity()) return;
    std::lock_guard<std::mutex> lock(fSpareMutex);
    TPieceRecords& spare = fSpareRecords.emplace_back();
    spare.objects.swap(piece.fPieceObjects);
    spare.owners.swap(piece.fPieceOwners);
    spare.links.swap(piece.fPieceLinks);
}

TObjectPool* TProjectLoader::GetObjectPool() const { return fDataSet->GetObjectPool(); }

void TProjectLoader::DropPieceObjects() {
    fPieceOwners.clear();
    fPieceLinks.clear();
    DeletePieceObjects(true);
}

void TProjectLoader::DeletePieceObjects(bool chained) {
    if (fPieceObjects.empty()) return;
    // Never placed and linked from nowhere: they go as a table being emptied
    // deletes its objects (a refused piece may hold the key of an object the
    // table has, whose referrers must stay). Still only chained among
    // themselves, they leave the live list alone.
    if (chained)
        for (const TPieceObject& p : fPieceObjects)
            if (p.object) TQuillmoranObject::UnchainDetached(p.object);
    const bool clearing = fDataSet->IsClearing();
    fDataSet->SetClearing(true);
    for (const TPieceObject& p : fPieceObjects)
        if (p.object) p.object->Delete(false, false, true);
    fDataSet->SetClearing(clearing);
    fPieceObjects.clear();
}

/*
 * Turns a data set into a fixed order of writer calls, whatever form the writer gives them.
 * WriteProjectElements opens the root, brings the objects to the data set's own version through
 * LayOutDataSetFor, then lets the game object and the tables write themselves. WriteLink and
 * WriteLinkList emit links as elements that hold attributes only, the list inside a parent
 * element.
 */
#include "data/files/ProjectWriting.h"

#include <vector>

#include "data/files/ProjectFileWriter.h"
#include "data/files/ProjectProgress.h"
#include "data/model/ObjectWriting.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/Table.h"
#include "data/model/TypeGroup.h"
#include "data/files/XMLNames.h"

void TProjectFileWriter::WriteObjects(TQuillmoranObject* const* objects, size_t count) {
    WriteObjectsTo(objects, count, this);
}

void TProjectFileWriter::WriteLink(int32_t nameId, const TLink& link) {
    BeginElement(nameId);
    WriteBoolAttribute(kNameParentLink, link.IsParentLink());
    WriteIntAttribute(kNameId, link.key.id);
    WriteIntAttribute(kNameTableId, link.key.tableId);
    WriteBoolAttribute(kNameLinkAny, link.IsLinkAny());
    CloseStartTag(false);
}

void TProjectFileWriter::WriteLinkList(int32_t nameId, const TLinkList& list) {
    BeginParentElement(nameId);
    for (const TLink& link : list) WriteLink(kNameLink, link);
    EndElement(nameId);
}

void LayOutDataSetFor(TQuillmoran* dataSet, int32_t version) {
    // The game group's load version decides for the whole data set: when it already matches, or
    // there is no such group, no object loses its block.
    TTypeGroup* game = dataSet->GetGameTypeGroup();
    if (!game || game->GetLoadVersion() == version) return;
    // Gathered once, so that exactly the objects that give up a block under the old version get
    // one under the new version.
    std::vector<TQuillmoranObject*> objects;
    if (TQuillmoranObject* object = dataSet->GetGameObjectPtr()) objects.push_back(object);
    for (TTable* table : dataSet->GetTablesInOrder()) {
        for (int32_t i = 0; i < table->GetObjectCount(); ++i) {
            TQuillmoranObject* object = nullptr;
            if (table->GetObjectAt(object, i) && object) objects.push_back(object);
        }
    }
    for (TQuillmoranObject* object : objects) object->FreeDynamicBlock();
    dataSet->SetVersion(version);
    for (TQuillmoranObject* object : objects) object->AllocateDynamicBlock();
}

bool WriteProjectElements(TQuillmoran* dataSet, TProjectFileWriter* writer, TProgressTarget* progressTarget) {
    const bool savegame = writer->IsSavegame();
    const int32_t root = savegame ? kNameSaveGame : kNameRoot;
    writer->BeginElement(root);
    if (!savegame) {
        writer->WriteIntAttribute(kNameProjectType, dataSet->GetProjectType());
        writer->WriteIntAttribute(kNameRevision, dataSet->GetRevision());
    }
    // The layout has to be settled before any object is written, and attributes can only be added
    // until CloseStartTag.
    const int32_t version = dataSet->GetVersion();
    LayOutDataSetFor(dataSet, version);
    writer->SetVersions(version, version);
    writer->WriteIntAttribute(kNameVersion, version);
    writer->CloseStartTag(true);

    TQuillmoranObject* game = dataSet->GetGameObjectPtr();
    TTypeGroup* gameGroup = dataSet->GetGameTypeGroup();
    if (!game || game->IsEmpty() || !gameGroup) return false;
    PostProjectProgress(progressTarget, L"ProgressSave%s", -1, true);
    // The choice of fields depends on the savegame flag, so it is renewed for a group just before
    // its objects are written.
    gameGroup->CollectWriteFields(savegame, false, true);
    if (!game->Write(writer)) return false;
    for (TTable* table : dataSet->GetTablesInOrder()) {
        PostProjectProgress(progressTarget, L"ProgressSave%s", table->GetTableId(), true);
        TTypeGroup* group = table->GetTypeGroup();
        // A table without a type group writes nothing, but its progress step has already been
        // posted.
        if (!group) continue;
        group->CollectWriteFields(savegame, false, true);
        table->Write(writer);
    }
    writer->EndElement(root);
    return true;
}

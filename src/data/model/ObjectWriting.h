#pragma once
// An object's writing, once, as templates over the writer's class: the data
// model runs them through the project writer interface, and a writer that
// names its own final class (the XML writer's WriteObjects) runs the same
// code with direct calls that the compiler can inline. A missing slot (null)
// writes the type's default value.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/files/XMLNames.h"
#include "data/model/FieldValues.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/TypeGroup.h"

// A simple value as one attribute; other codes write nothing.
template <typename TWriter>
[[gnu::always_inline]] inline void WriteValueAttributeTo(TWriter* writer, int32_t code, int32_t nameId, void* s) {
    switch (code) {
    case kFieldBool: writer->WriteBoolAttribute(nameId, GetBoolValue(s)); break;
    case kFieldInt: writer->WriteIntAttribute(nameId, GetIntValue(s)); break;
    case kFieldString: writer->WriteTextAttribute(nameId, GetStringValue(s)); break;
    case kFieldPath: writer->WriteTextAttribute(nameId, GetPathValue(s)); break;
    case kFieldFloat: writer->WriteFloatAttribute(nameId, GetFloatValue(s)); break;
    default: break;
    }
}

// A list, composite or link value as a child element; simple codes write
// nothing.
template <typename TWriter>
[[gnu::always_inline]] inline void WriteValueElementTo(TWriter* writer, int32_t code, int32_t nameId, void* s) {
    switch (code) {
    case kFieldRectList: writer->WriteRectList(nameId, GetRectListValue(s)); break;
    case kFieldSpriteList: writer->WriteSpriteList(nameId, GetSpriteListValue(s)); break;
    case kFieldPointList: writer->WritePointList(nameId, GetPointListValue(s)); break;
    case kFieldStringList: writer->WritePathList(nameId, GetStringListValue(s)); break;
    case kFieldPathList: writer->WritePathList(nameId, GetPathListValue(s)); break;
    case kFieldIntList: writer->WriteIntList(nameId, GetIntListValue(s)); break;
    case kFieldFloatList: writer->WriteFloatList(nameId, GetFloatListValue(s)); break;
    case kFieldPoint: writer->WritePoint(nameId, GetPointValue(s)); break;
    case kFieldRect: writer->WriteRect(nameId, GetRectValue(s)); break;
    case kFieldSprite: writer->WriteSprite(nameId, GetSpriteValue(s)); break;
    case kFieldLink: writer->WriteLink(nameId, GetLinkValue(s)); break;
    case kFieldLinkList: writer->WriteLinkList(nameId, GetLinkListValue(s)); break;
    case kFieldTextList: writer->WriteTextList(nameId, GetTextListValue(s)); break;
    case kFieldBoolList: writer->WriteBoolList(nameId, GetBoolListValue(s)); break;
    default: break;
    }
}

// The fields of one writing pass (kPassAttributes or kPassElements) in
// their order: the type group keeps each pass's fields apart.
template <typename TWriter> void WriteFieldsTo(const TQuillmoranObject& object, TWriter* writer, bool attributes) {
    const TTypeGroup* group = object.GetTypeGroup();
    const std::vector<TWriteStep>& steps = group->GetWriteListByPass();
    const size_t split = group->GetWriteElementsFrom();
    const TWriteStep* at = steps.data() + (attributes ? 0 : split);
    const TWriteStep* end = steps.data() + (attributes ? split : steps.size());
    for (; at < end; ++at) {
        void* slot = at->slot < 0 ? nullptr : object.GetSlotData(at->slot, at->end, at->dynamic);
        if (attributes)
            WriteValueAttributeTo(writer, at->type, at->nameId, slot);
        else
            WriteValueElementTo(writer, at->type, at->nameId, slot);
    }
}

// The object's element: its name, id, order and change stamp, the simple
// values as attributes, the others as children. False without a type group.
template <typename TWriter> bool WriteObjectTo(const TQuillmoranObject& object, TWriter* writer) {
    const TTypeGroup* group = object.GetTypeGroup();
    if (!group) return false;
    const int32_t nameId = group->GetNameId();
    writer->BeginElement(nameId);
    writer->WriteTextAttribute(kNameName, object.GetNameField());
    writer->WriteIntAttribute(kNameId, object.GetObjectId());
    writer->WriteIntAttribute(kNameOrder, object.GetOrder());
    writer->WriteIntAttribute(kNameLastModified, object.GetLastModified());
    WriteFieldsTo(object, writer, true);
    writer->CloseStartTag(true);
    WriteFieldsTo(object, writer, false);
    writer->EndElement(nameId);
    return true;
}

// A table's objects in order, temporary ones left out. The objects of a
// large table lie all over the heap: asking for the memory of one a few
// ahead while this one is written hides most of the waits for it (its
// header, values and texts sit together).
template <typename TWriter> void WriteObjectsTo(TQuillmoranObject* const* objects, size_t count, TWriter* writer) {
    constexpr size_t kAhead = 4;
    constexpr size_t kBytesAhead = 512;
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) {
            const char* ahead = reinterpret_cast<const char*>(objects[i + kAhead]);
            for (size_t at = 0; at < kBytesAhead; at += 64) __builtin_prefetch(ahead + at);
        }
        if (!objects[i]->IsTemporary()) WriteObjectTo(*objects[i], writer);
    }
}

#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/File.h"
#include "data/model/FieldValues.h"

class TQuillmoranObject;

// The one writing interface for project data: elements named by name ids,
// typed attributes, lists and composite values. The XML and binary writers
// implement it; data objects, tables and values write themselves through it.
// Each call writes at the writer's current position, in call order. The
// savegame flag and the version test of the underlying project file tell the
// writing code which tables and fields belong in the output.
class TProjectFileWriter : public TQztFile {
public:
    ~TProjectFileWriter() override = default;

    // Ends the output, compresses and scrambles as the file's flags ask and
    // writes a file writer's buffer out. False when that fails.
    virtual bool Finish() = 0;
    virtual void BeginElement(int32_t nameId) = 0;
    virtual void BeginParentElement(int32_t nameId) = 0;
    virtual void WriteWideTextAttribute(int32_t nameId, const std::wstring& text) = 0;
    virtual void WriteBoolAttribute(int32_t nameId, bool value) = 0;
    virtual void WriteFloatAttribute(int32_t nameId, float value) = 0;
    virtual void WriteIntAttribute(int32_t nameId, int32_t value) = 0;
    virtual void WriteTextAttribute(int32_t nameId, const TCountedString& text) = 0;
    // Whether children follow; without children the element closes at once.
    virtual void CloseStartTag(bool hasChildren) = 0;
    virtual void EndElement(int32_t nameId) = 0;
    // Lists: an element named by the name id with one child per entry. The
    // bool and text lists write nothing at all when empty; the others write
    // the empty parent element.
    virtual void WriteBoolList(int32_t nameId, const TBoolList& list) = 0;
    virtual void WriteTextList(int32_t nameId, const TTextList& list) = 0;
    virtual void WriteFloatList(int32_t nameId, const TFloatList& list) = 0;
    virtual void WriteIntList(int32_t nameId, const TIntList& list) = 0;
    virtual void WritePointList(int32_t nameId, const TPointList& list) = 0;
    virtual void WritePathList(int32_t nameId, const TStringList& list) = 0;
    virtual void WriteSpriteList(int32_t nameId, const TSpriteList& list) = 0;
    virtual void WriteRectList(int32_t nameId, const TRectList& list) = 0;
    virtual void WriteSprite(int32_t nameId, const TSprite& sprite) = 0;
    virtual void WriteRect(int32_t nameId, const TRect& rect) = 0;
    virtual void WritePoint(int32_t nameId, const TPoint& point) = 0;
    virtual void WritePathAttribute(int32_t nameId, const std::wstring& path) = 0;
    // A link: an element with the parentLink, id, tableId and LinkAny
    // attributes and no children. A link list: a parent element holding one
    // such element named "link" per entry.
    virtual void WriteLink(int32_t nameId, const TLink& link);
    virtual void WriteLinkList(int32_t nameId, const TLinkList& list);
    virtual void BeginNamedElement(const char* name) = 0;
    // A table's objects in order, each as its Write makes it; temporary
    // objects are left out. A writer may format a large run on several
    // threads as long as the output stays what the calls in order give.
    virtual void WriteObjects(TQuillmoranObject* const* objects, size_t count);
};

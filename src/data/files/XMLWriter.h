#pragma once
// The XML form of project data: one element per line, indented by one tab per
// level, after the line <?xml version="1.0" encoding="UTF-8"?>. Elements and
// attributes are named from the name table; an id without a name is written
// as "T" and its number, which the readers map back to the id. docs/formats.md
// gives the layout of lists and composite values.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/MemoryBuffer.h"
#include "data/files/ProjectFileWriter.h"

class TXMLWriter : public TProjectFileWriter {
public:
    TXMLWriter();
    ~TXMLWriter() override = default;

    // Final, so that WriteObjects reaches them by direct calls.
    void BeginElement(int32_t nameId) final;
    void BeginParentElement(int32_t nameId) final;
    void WriteWideTextAttribute(int32_t nameId, const std::wstring& text) final;
    void WriteBoolAttribute(int32_t nameId, bool value) final;
    void WriteFloatAttribute(int32_t nameId, float value) final;
    void WriteIntAttribute(int32_t nameId, int32_t value) final;
    void WriteTextAttribute(int32_t nameId, const TCountedString& text) final;
    void CloseStartTag(bool hasChildren) final;
    void EndElement(int32_t nameId) final;
    void WriteBoolList(int32_t nameId, const TBoolList& list) final;
    void WriteTextList(int32_t nameId, const TTextList& list) final;
    void WriteFloatList(int32_t nameId, const TFloatList& list) final;
    void WriteIntList(int32_t nameId, const TIntList& list) final;
    void WritePointList(int32_t nameId, const TPointList& list) final;
    void WritePathList(int32_t nameId, const TStringList& list) final;
    void WriteSpriteList(int32_t nameId, const TSpriteList& list) final;
    void WriteRectList(int32_t nameId, const TRectList& list) final;
    void WriteSprite(int32_t nameId, const TSprite& sprite) final;
    void WriteRect(int32_t nameId, const TRect& rect) final;
    void WritePoint(int32_t nameId, const TPoint& point) final;
    void WritePathAttribute(int32_t nameId, const std::wstring& path) final;
    void BeginNamedElement(const char* name) final;
    void WriteLink(int32_t nameId, const TLink& link) final;
    void WriteLinkList(int32_t nameId, const TLinkList& list) final;
    // The objects' elements through this class's own calls.
    void WriteObjects(TQuillmoranObject* const* objects, size_t count) override;

protected:
    // Closes every element still open, so that the text is well-formed even
    // when the writing code stopped half-way, then compresses and scrambles
    // as the flags ask.
    bool EndOutput();
    // Called at an element's start once the text in memory has grown past a
    // drain size, with fOut holding it: a writer that can pass it on empties
    // the buffer.
    virtual void Drain() {}
    static constexpr int64_t kDrainSize = 1 << 20;
    // The text is made through a cursor into fOut's block, and fOut's length
    // is set from it only where the text leaves the writer (a drain, the
    // end, GetOutputBuffer): with fAt null, fOut holds the text as it is.
    // HandOver gives fOut up to the caller, who may replace or change it;
    // the next piece of text continues at its end.
    TMemoryBuffer& HandOver() {
        if (fAt) fOut.SetLength(uint64_t(fAt - fStart));
        fStart = fAt = fLimit = nullptr;
        return fOut;
    }
    TMemoryBuffer fOut;

private:
    struct TOpen {
        int32_t nameId;
        int32_t literal;  // index into fLiterals for an element begun by a literal name, else -1
    };
    // Where a name's text sits in fNameText; length 0 until first used.
    struct TNameRef {
        uint32_t at = 0;
        uint32_t length = 0;
    };

    // Room for n more bytes at the end of the text: where to put them. Every
    // piece of text is put through a pointer into the room its call asked
    // for, then the end is set once (Done), so that a number or a name
    // costs no more than its bytes.
    char* Room(uint64_t n) {
        if (uint64_t(fLimit - fAt) < n) MakeRoom(n);
        return fAt;
    }
    void Done(char* end) { fAt = end; }
    // A name's text, looked up once per writer: kNamePadding readable bytes
    // follow every name, so that a short one is copied in one fixed move.
    std::string_view Name(int32_t nameId) {
        if (uint32_t(nameId) < fNameRefs.size()) {
            const TNameRef ref = fNameRefs[nameId];
            if (ref.length) return std::string_view(fNameText.data() + ref.at, ref.length);
        }
        return CacheName(nameId);
    }
    std::string_view CacheName(int32_t nameId);

    // A line's tabs, with room for more bytes after them: where those go.
    char* Line(uint64_t more);
    void Indent();
    void MakeRoom(uint64_t n);
    void Append(const char* text, size_t length);
    void AppendByte(char c);
    void AppendName(int32_t nameId);
    void AppendElementName(const TOpen& open);
    // The length's bytes, or with kZeroEnds those before the first zero.
    template <bool kZeroEnds> void AppendEscaped(const char* text, size_t length);
    // ' name="' then the value's text and '"'.
    void IntAttribute(int32_t nameId, int32_t value);
    void BoolAttribute(int32_t nameId, bool value);
    void FloatAttribute(int32_t nameId, float value);
    void TextAttribute(int32_t nameId, const TCountedString& text);
    void AttributeStart(int32_t nameId);
    // A start tag still open gets its '>' because a child follows.
    void PrepareChild();
    void BeginListElement(int32_t nameId, bool empty);
    void EndListElement(int32_t nameId);
    // The line "</name>", indented.
    void EndTag(int32_t nameId);
    void ChildStart(int32_t childNameId);
    void ChildEnd();
    // A child without children whose attributes are numbers and flags, put
    // in one piece of room: OpenChild begins its line and name with room for
    // attributeRoom bytes more, CloseChild puts "/>" and the line's end.
    char* OpenChild(int32_t childNameId, size_t attributeRoom);
    void CloseChild(char* at);
    // A list entry of one value: its line and fragment, then after the
    // value the closing '"/>' and the line's end.
    char* OpenEntry(int fragment);
    void CloseEntry(char* at);
    // Room for count fragments from first, each followed by a number.
    size_t FragmentRoom(int first, int count) const;
    void RectChild(int32_t childNameId, const TRect& rect);
    void PointChild(int32_t childNameId, const TPoint& point);
    void SpriteAttributes(const TSprite& sprite);

    char* fStart = nullptr;
    char* fAt = nullptr;
    char* fLimit = nullptr;
    std::vector<TOpen> fOpen;
    std::vector<std::string> fLiterals;
    // Fixed runs of text made from the names once per writer, each followed
    // by kFragmentPadding readable bytes in fFragmentText, which does not
    // change after the constructor.
    enum {
        kLinkParent,
        kLinkId,
        kLinkTable,
        kLinkAny,
        kIntEntry,
        kFloatEntry,
        kBoolEntry,
        kPointX,
        kPointY,
        kRectLeft,
        kRectTop,
        kRectRight,
        kRectBottom,
        kFragmentCount
    };
    std::string fFragmentText;
    std::string_view fFragments[kFragmentCount];
    // The room the attributes of a link, a point and a rectangle take.
    size_t fLinkRoom = 0;
    size_t fPointRoom = 0;
    size_t fRectRoom = 0;
    bool fTagOpen = false;
    std::vector<TNameRef> fNameRefs;
    std::string fNameText;
    // A name kept apart from the cache (ids outside its range).
    std::string fOddName;
    // The UTF-8 form of a wide text being written.
    std::string fUtf8;
};

// Writes into memory; GetOutputBuffer holds the UTF-8 text after Finish.
class TXMLStringWriter : public TXMLWriter {
public:
    TXMLStringWriter();
    ~TXMLStringWriter() override = default;

    bool Finish() override;
    // The output; a byte may be appended (a terminating zero, say).
    TMemoryBuffer& GetOutputBuffer() { return HandOver(); }
};

// Writes a file. The text goes to "<path>.tmp", opened by the constructor;
// Finish writes it out, pushes it to the disk and renames it over the path,
// so that the path never holds a half-written project. Whether the temporary
// file opened is asked with IsOpened. A writer destroyed without a successful
// Finish removes its temporary file.
class TXMLFileWriter : public TXMLWriter {
public:
    // Writes path + ".tmp" and renames it over path when finished; with
    // keepBackup the file it replaces stays as path + ".bak".
    explicit TXMLFileWriter(const std::wstring& path, bool keepBackup = false);
    ~TXMLFileWriter() override;

    bool Finish() override;
    const std::wstring& GetTargetPath() const { return fTarget; }

protected:
    // Plain text goes to the file as it is made: a large project is never
    // held whole in memory and never copied as its buffer grows. Compressed
    // or scrambled output is encoded whole at the end.
    void Drain() override;

private:
    // Plain text to a file that is open: written as it comes.
    bool CanPassOn() const;
    void PassOn(const uint8_t* text, uint64_t length);

    std::wstring fTarget;
    std::wstring fTempPath;
    bool fCreated = false;
    bool fCommitted = false;
    bool fKeepBackup = false;
    bool fWriteFailed = false;
    bool fDrained = false;
    int64_t fWritebackFrom = 0;
};

// The stored form that Finish gives a writer's output when the file flags
// ask for compression (bit 0) and scrambling (bit 1): the chunk layout of
// compressed container entries (docs/formats.md), each chunk's deflated bytes
// scrambled on their own. A file with these flags set (compressed and chunked)
// reads back through ReadFileContent. False when compression fails.
bool EncodeProjectChunks(TMemoryBuffer& buffer, bool scramble, const std::wstring& password);

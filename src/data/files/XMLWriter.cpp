#include "base/Path.h"
#include "data/files/XMLWriter.h"

#include "base/TaskThreads.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

#include "base/BaseFile.h"
#include "base/Crc32.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "data/files/ComposedFile.h"
#include "data/files/XMLNames.h"
#include "data/model/QuillmoranObject.h"

namespace {

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Generic words of the list and composite layouts.
enum : int32_t {
    kWordTop = 3,
    kWordLeft = 4,
    kWordBottom = 5,
    kWordRight = 6,
    kWordRect = 22,
    kWordPoint = 24,
    kWordString = 25,
    kWordSprite = 29,
    kWordFloat = 34,
    kWordType = 39,
    kWordValue = 44,
};

// Objects per range that one helper formats at a time: some hundred KiB of
// text, so that the ranges in flight stay small and their buffers, once
// grown, are reused rather than faulted in again.
constexpr size_t kObjectsPerRange = 256;
// Shorter runs are formatted in line: starting the helpers costs more.
constexpr size_t kParallelObjects = 8 * kObjectsPerRange;

size_t FormattingHelpers() {
    const size_t threads = SpreadThreads();
    return threads > 1 ? threads - 1 : 0;
}

}  // namespace

// ---------------------------------------------------------------- TXMLWriter

TXMLWriter::TXMLWriter() {
    RegisterXMLNames();
    fOut.Append(kDeclaration, sizeof kDeclaration - 1);
}

TXMLWriter::TXMLWriter(TFragmentOf fragment) { StartFragment(fragment.outer); }

void TXMLWriter::StartFragment(const TXMLWriter& outer) {
    fOut.Clear();
    fOpen.assign(outer.fOpen.size(), TOpen{-1, std::string()});
    fTagOpen = false;
    SetVersions(outer.GetReadVersion(), outer.GetWriteVersion());
    SetSavegame(outer.IsSavegame());
    SetFlags(outer.GetFlags());
}

void TXMLWriter::TakePiece(const TMemoryBuffer& piece) {
    MakeRoom(piece.GetLength());
    fOut.Append(piece.GetData(), piece.GetLength());
}

namespace {

class TXMLFragmentWriter final : public TXMLWriter {
public:
    explicit TXMLFragmentWriter(const TXMLWriter& outer) : TXMLWriter(TFragmentOf{outer}) {}
    bool Finish() override { return true; }
};

}  // namespace

void TXMLWriter::WriteObjects(TQuillmoranObject* const* objects, size_t count) {
    // A start tag still open would take its '>' from the first object that
    // is written, which the ranges cannot know.
    const size_t helpers = count < kParallelObjects || fTagOpen ? 0 : FormattingHelpers();
    if (helpers == 0) {
        TProjectFileWriter::WriteObjects(objects, count);
        return;
    }
    const uint32_t ranges = uint32_t((count + kObjectsPerRange - 1) / kObjectsPerRange);
    // Range r is formatted in slot r % slots, once the range slots before it
    // has been taken from there.
    const uint32_t slots = uint32_t(std::min<size_t>(2 * helpers, ranges));
    while (fFragments.size() < slots) fFragments.push_back(std::make_unique<TXMLFragmentWriter>(*this));
    for (uint32_t i = 0; i < slots; ++i) fFragments[i]->StartFragment(*this);

    // The threads meet on atomics: a wait costs a sleep only when the other
    // side is really behind, and no one wakes threads that have nothing to do.
    constexpr uint32_t kFailed = UINT32_MAX;
    struct alignas(64) TSlot {
        std::atomic<uint32_t> done{0};  // the range formatted here, plus one
    };
    std::unique_ptr<TSlot[]> slotState(new TSlot[slots]);
    alignas(64) std::atomic<uint32_t> next{0};
    alignas(64) std::atomic<uint32_t> taken{0};
    std::atomic<bool> stop{false};
    std::mutex failureMutex;
    std::exception_ptr failure;

    // Every range taken from next ends with its slot marked done or failed,
    // so that the loop below never waits for a range that no one makes.
    auto help = [&] {
        for (;;) {
            const uint32_t range = next.fetch_add(1);
            if (range >= ranges) return;
            for (uint32_t seen = taken.load(); seen + slots <= range && !stop.load(); seen = taken.load())
                taken.wait(seen);
            uint32_t result = kFailed;
            if (!stop.load()) {
                try {
                    TXMLWriter& writer = *fFragments[range % slots];
                    writer.fOut.Clear();
                    const size_t first = size_t(range) * kObjectsPerRange;
                    writer.TProjectFileWriter::WriteObjects(objects + first, std::min(kObjectsPerRange, count - first));
                    result = range + 1;
                } catch (...) {
                    std::lock_guard<std::mutex> lock(failureMutex);
                    failure = std::current_exception();
                    stop.store(true);
                }
            }
            TSlot& slot = slotState[range % slots];
            slot.done.store(result);
            slot.done.notify_one();
            if (result == kFailed) return;
        }
    };

    TTaskGroup threads;
    auto finish = [&] {
        stop.store(true);
        taken.fetch_add(slots);
        taken.notify_all();
        threads.Wait();
    };
    for (size_t i = 0; i < std::min<size_t>(helpers, ranges); ++i)
        if (!threads.Start(help)) break;
    if (!threads.GetStarted()) {
        // No thread to be had: written in line after all.
        TProjectFileWriter::WriteObjects(objects, count);
        return;
    }
    try {
        for (uint32_t range = 0; range < ranges; ++range) {
            TSlot& slot = slotState[range % slots];
            uint32_t done = slot.done.load();
            for (; done != range + 1 && done != kFailed; done = slot.done.load()) slot.done.wait(done);
            if (done == kFailed) break;
            TakePiece(fFragments[range % slots]->fOut);
            taken.fetch_add(1);
            taken.notify_all();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
    if (failure) std::rethrow_exception(failure);
}

void TXMLWriter::Indent() {
    constexpr uint64_t kDrainSize = 1u << 20;
    if (fOut.GetLength() >= kDrainSize) Drain();
    // Every element starts here: keep room ahead so that the appends of one
    // element rarely grow the buffer.
    MakeRoom(64u << 10);
    const size_t depth = fOpen.size();
    MakeRoom(depth);
    uint8_t* at = fOut.GetData() + fOut.GetLength();
    std::memset(at, '\t', depth);
    fOut.SetLength(fOut.GetLength() + depth);
}

void TXMLWriter::MakeRoom(uint64_t n) {
    // By doubling, not in fixed steps, so that a large project is copied a
    // logarithmic number of times.
    if (fOut.GetCapacity() < fOut.GetLength() + n) fOut.Reserve(std::max(fOut.GetCapacity() * 2, fOut.GetLength() + n));
}

void TXMLWriter::AppendName(int32_t nameId) {
    // Ids 1 to 99 always have their generic word (or the placeholder).
    const std::string_view name = GetXMLNameView(nameId);
    if (!name.empty()) {
        fOut.Append(name.data(), name.size());
        return;
    }
    // "T" and the number: the readers take such a name for the id itself.
    // Ids below 10 would give a two-letter name that reads as a word, but
    // those ids always have names.
    fOut.AppendByte('T');
    AppendInt(nameId);
}

void TXMLWriter::AppendElementName(const TOpen& open) {
    if (!open.literal.empty())
        fOut.Append(open.literal.data(), open.literal.size());
    else
        AppendName(open.nameId);
}

void TXMLWriter::AppendEscaped(const char* text, size_t length) {
    const char* run = text;
    const char* end = text + length;
    for (const char* p = text; p < end; ++p) {
        const char* entity = nullptr;
        switch (*p) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        default: continue;
        }
        fOut.Append(run, uint64_t(p - run));
        fOut.Append(entity, std::strlen(entity));
        run = p + 1;
    }
    fOut.Append(run, uint64_t(end - run));
}

void TXMLWriter::AppendInt(int32_t value) {
    // Straight into the buffer: "-2147483648" is the longest.
    constexpr size_t kLongest = 11;
    MakeRoom(kLongest);
    char* at = reinterpret_cast<char*>(fOut.GetData() + fOut.GetLength());
    char* end = std::to_chars(at, at + kLongest, value).ptr;
    fOut.SetLength(fOut.GetLength() + uint64_t(end - at));
}

void TXMLWriter::AppendFloat(float value) {
    // Six decimals, the text "%f" gives, without the locale look-ups.
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, double(value), std::chars_format::fixed, 6);
    if (result.ec != std::errc()) {
        int n = std::snprintf(buf, sizeof buf, "%f", double(value));
        result.ptr = buf + std::clamp(n, 0, int(sizeof buf) - 1);
    }
    fOut.Append(buf, uint64_t(result.ptr - buf));
}

void TXMLWriter::AttributeStart(int32_t nameId) {
    fOut.AppendByte(' ');
    AppendName(nameId);
    fOut.Append("=\"", 2);
}

void TXMLWriter::PrepareChild() {
    if (fTagOpen) {
        fOut.Append(">\n", 2);
        fTagOpen = false;
    }
}

void TXMLWriter::BeginElement(int32_t nameId) {
    PrepareChild();
    Indent();
    fOut.AppendByte('<');
    AppendName(nameId);
    fOpen.push_back(TOpen{nameId, std::string()});
    fTagOpen = true;
}

void TXMLWriter::BeginNamedElement(const char* name) {
    PrepareChild();
    Indent();
    fOut.AppendByte('<');
    fOpen.push_back(TOpen{-1, std::string(name && *name ? name : "_")});
    AppendElementName(fOpen.back());
    fTagOpen = true;
}

void TXMLWriter::BeginParentElement(int32_t nameId) {
    BeginElement(nameId);
    PrepareChild();
}

void TXMLWriter::CloseStartTag(bool hasChildren) {
    if (!fTagOpen) return;
    fTagOpen = false;
    if (hasChildren) {
        fOut.Append(">\n", 2);
        return;
    }
    fOut.Append("/>\n", 3);
    fOpen.pop_back();
}

void TXMLWriter::EndElement(int32_t nameId) {
    if (fOpen.empty()) return;
    if (fTagOpen) {
        fTagOpen = false;
        fOut.Append("/>\n", 3);
        fOpen.pop_back();
        return;
    }
    // The element that is open is closed whatever id the caller names, so
    // that the text stays well-formed.
    TOpen open = std::move(fOpen.back());
    fOpen.pop_back();
    Indent();
    fOut.Append("</", 2);
    AppendElementName(open);
    fOut.Append(">\n", 2);
}

// ---------------------------------------------------------------- attributes

void TXMLWriter::WriteWideTextAttribute(int32_t nameId, const std::wstring& text) {
    if (!fTagOpen) return;
    std::string utf8 = ToUTF8(text);
    AttributeStart(nameId);
    AppendEscaped(utf8.data(), utf8.size());
    fOut.AppendByte('"');
}

void TXMLWriter::WritePathAttribute(int32_t nameId, const std::wstring& path) { WriteWideTextAttribute(nameId, path); }

void TXMLWriter::WriteBoolAttribute(int32_t nameId, bool value) {
    if (!fTagOpen) return;
    AttributeStart(nameId);
    fOut.Append(value ? "T\"" : "F\"", 2);
}

void TXMLWriter::WriteFloatAttribute(int32_t nameId, float value) {
    if (!fTagOpen) return;
    AttributeStart(nameId);
    AppendFloat(value);
    fOut.AppendByte('"');
}

void TXMLWriter::WriteIntAttribute(int32_t nameId, int32_t value) {
    if (!fTagOpen) return;
    AttributeStart(nameId);
    AppendInt(value);
    fOut.AppendByte('"');
}

void TXMLWriter::WriteTextAttribute(int32_t nameId, const TCountedString& text) {
    if (!fTagOpen) return;
    AttributeStart(nameId);
    // The stored bytes up to the terminating zero.
    const char* bytes = text.CStr();
    AppendEscaped(bytes, std::strlen(bytes));
    fOut.AppendByte('"');
}

// ---------------------------------------------------------------- lists and composites

void TXMLWriter::BeginListElement(int32_t nameId, bool empty) {
    PrepareChild();
    Indent();
    fOut.AppendByte('<');
    AppendName(nameId);
    if (empty) {
        fOut.Append("/>\n", 3);
        return;
    }
    fOut.Append(">\n", 2);
    fOpen.push_back(TOpen{nameId, std::string()});
}

void TXMLWriter::EndListElement(int32_t nameId) {
    fOpen.pop_back();
    Indent();
    fOut.Append("</", 2);
    AppendName(nameId);
    fOut.Append(">\n", 2);
}

void TXMLWriter::ChildStart(int32_t childNameId) {
    Indent();
    fOut.AppendByte('<');
    AppendName(childNameId);
}

void TXMLWriter::ChildEnd() { fOut.Append("/>\n", 3); }

void TXMLWriter::SpriteAttributes(const TSprite& sprite) {
    const TPoint& position = sprite.GetPosition();
    AttributeStart(kNamePath);
    AppendEscaped(sprite.GetPath().CStr(), std::strlen(sprite.GetPath().CStr()));
    fOut.AppendByte('"');
    AttributeStart(kNameName);
    AppendEscaped(sprite.GetName().CStr(), std::strlen(sprite.GetName().CStr()));
    fOut.AppendByte('"');
    AttributeStart(kNameX);
    AppendInt(position.x);
    fOut.AppendByte('"');
    AttributeStart(kNameY);
    AppendInt(position.y);
    fOut.AppendByte('"');
    AttributeStart(kNamePause);
    AppendInt(sprite.GetPause());
    fOut.AppendByte('"');
    AttributeStart(kWordType);
    AppendInt(sprite.GetFlags());
    fOut.AppendByte('"');
}

void TXMLWriter::RectAttributes(const TRect& rect) {
    // Right and bottom are the last column and row: x + w - 1, y + h - 1,
    // computed with wraparound rather than overflow.
    AttributeStart(kWordLeft);
    AppendInt(rect.x);
    fOut.AppendByte('"');
    AttributeStart(kWordTop);
    AppendInt(rect.y);
    fOut.AppendByte('"');
    AttributeStart(kWordRight);
    AppendInt(int32_t(uint32_t(rect.x) + uint32_t(rect.width) - 1u));
    fOut.AppendByte('"');
    AttributeStart(kWordBottom);
    AppendInt(int32_t(uint32_t(rect.y) + uint32_t(rect.height) - 1u));
    fOut.AppendByte('"');
}

void TXMLWriter::WriteBoolList(int32_t nameId, const TBoolList& list) {
    if (list.count <= 0) return;
    BeginListElement(nameId, false);
    for (int64_t i = 0; i < list.count; ++i) {
        ChildStart(kWordValue);
        AttributeStart(kWordValue);
        fOut.Append(list.Get(i) ? "T\"" : "F\"", 2);
        ChildEnd();
    }
    EndListElement(nameId);
}

void TXMLWriter::WriteTextList(int32_t nameId, const TTextList& list) {
    if (list.empty()) return;
    BeginListElement(nameId, false);
    for (const TTextItem& item : list) {
        ChildStart(kNameText);
        AttributeStart(kNameTextUpper);
        AppendEscaped(item.text.CStr(), std::strlen(item.text.CStr()));
        fOut.AppendByte('"');
        AttributeStart(kNamePath);
        AppendEscaped(item.path.CStr(), std::strlen(item.path.CStr()));
        fOut.AppendByte('"');
        AttributeStart(kNameInt);
        AppendInt(item.languageId);
        fOut.AppendByte('"');
        ChildEnd();
    }
    EndListElement(nameId);
}

void TXMLWriter::WriteFloatList(int32_t nameId, const TFloatList& list) {
    BeginListElement(nameId, list.empty());
    if (list.empty()) return;
    for (float v : list) {
        ChildStart(kWordFloat);
        AttributeStart(kWordValue);
        AppendFloat(v);
        fOut.AppendByte('"');
        ChildEnd();
    }
    EndListElement(nameId);
}

void TXMLWriter::WriteIntList(int32_t nameId, const TIntList& list) {
    BeginListElement(nameId, list.empty());
    if (list.empty()) return;
    for (int32_t v : list) {
        ChildStart(kNameInt);
        AttributeStart(kWordValue);
        AppendInt(v);
        fOut.AppendByte('"');
        ChildEnd();
    }
    EndListElement(nameId);
}

void TXMLWriter::WritePointList(int32_t nameId, const TPointList& list) {
    BeginListElement(nameId, list.empty());
    if (list.empty()) return;
    for (const TPoint& p : list) {
        ChildStart(kWordPoint);
        AttributeStart(kNameX);
        AppendInt(p.x);
        fOut.AppendByte('"');
        AttributeStart(kNameY);
        AppendInt(p.y);
        fOut.AppendByte('"');
        ChildEnd();
    }
    EndListElement(nameId);
}

void TXMLWriter::WritePathList(int32_t nameId, const TStringList& list) {
    BeginListElement(nameId, list.empty());
    if (list.empty()) return;
    for (const TCountedString& s : list) {
        ChildStart(kWordString);
        AttributeStart(kWordValue);
        AppendEscaped(s.CStr(), std::strlen(s.CStr()));
        fOut.AppendByte('"');
        ChildEnd();
    }
    EndListElement(nameId);
}

void TXMLWriter::WriteSpriteList(int32_t nameId, const TSpriteList& list) {
    BeginListElement(nameId, list.empty());
    if (list.empty()) return;
    for (const TSprite& sprite : list) {
        ChildStart(kWordSprite);
        SpriteAttributes(sprite);
        ChildEnd();
    }
    EndListElement(nameId);
}

void TXMLWriter::WriteRectList(int32_t nameId, const TRectList& list) {
    BeginListElement(nameId, list.empty());
    if (list.empty()) return;
    for (const TRect& rect : list) {
        ChildStart(kWordRect);
        RectAttributes(rect);
        ChildEnd();
    }
    EndListElement(nameId);
}

void TXMLWriter::WriteSprite(int32_t nameId, const TSprite& sprite) {
    PrepareChild();
    ChildStart(nameId);
    SpriteAttributes(sprite);
    ChildEnd();
}

void TXMLWriter::WriteRect(int32_t nameId, const TRect& rect) {
    PrepareChild();
    ChildStart(nameId);
    RectAttributes(rect);
    ChildEnd();
}

void TXMLWriter::WritePoint(int32_t nameId, const TPoint& point) {
    PrepareChild();
    ChildStart(nameId);
    AttributeStart(kNameX);
    AppendInt(point.x);
    fOut.AppendByte('"');
    AttributeStart(kNameY);
    AppendInt(point.y);
    fOut.AppendByte('"');
    ChildEnd();
}

// ---------------------------------------------------------------- finishing

bool TXMLWriter::EndOutput() {
    while (!fOpen.empty()) EndElement(fOpen.back().nameId);
    const int flags = GetFlags();
    if (flags & (kCompressed | kScrambled)) {
        if (!EncodeProjectChunks(fOut, (flags & kScrambled) != 0, GetPassword())) return false;
    }
    return true;
}

bool EncodeProjectChunks(TMemoryBuffer& buffer, bool scramble, const std::wstring& password) {
    TMemoryBuffer out;
    TMemoryBuffer packed;
    const uint8_t* data = buffer.GetData();
    const uint64_t length = buffer.GetLength();
    const std::wstring noPassword;
    for (uint64_t at = 0; at < length;) {
        const uint32_t raw = uint32_t(std::min<uint64_t>(kComposedChunkSize, length - at));
        uint8_t frame[kComposedChunkFrameSize];
        if (!PackComposedChunk(data + at, raw, Crc32(0, data + at, raw), scramble ? password : noPassword, frame,
                               packed)) {
            if (LogLevel >= 0) LogMessage(0, L"Compressing project data failed");
            return false;
        }
        out.Append(frame, sizeof frame);
        out.Append(packed.GetData(), packed.GetLength());
        at += raw;
    }
    buffer = std::move(out);
    return true;
}

// ---------------------------------------------------------------- string writer

TXMLStringWriter::TXMLStringWriter() = default;

bool TXMLStringWriter::Finish() { return EndOutput(); }

// ---------------------------------------------------------------- file writer

TXMLFileWriter::TXMLFileWriter(const std::wstring& path, bool keepBackup)
    : fTarget(path),
      fTempPath(path + L".tmp"),
      fKeepBackup(keepBackup) {
    fCreated = OpenWrite(fTempPath);
}

TXMLFileWriter::~TXMLFileWriter() {
    if (GetState() != kClosed) Close();
    if (fCreated && !fCommitted) RemoveFile(fTempPath);
}

bool TXMLFileWriter::CanPassOn() const {
    return GetState() == kWriting && (GetFlags() & (kCompressed | kScrambled)) == 0;
}

void TXMLFileWriter::PassOn(const TMemoryBuffer& text) {
    // The disk is set to work on each stretch written so far, while the rest
    // is still being made; after a failed write nothing more is written.
    constexpr int64_t kWritebackStep = int64_t(8) << 20;
    if (fWriteFailed) return;
    if (Write(text) != text.GetLength()) {
        fWriteFailed = true;
        return;
    }
    fDrained = true;
    const int64_t done = GetBytesDone();
    if (done - fWritebackFrom >= kWritebackStep) {
        GetBaseFile().StartWriteback(fWritebackFrom, done - fWritebackFrom);
        fWritebackFrom = done;
    }
}

void TXMLFileWriter::Drain() {
    if (!CanPassOn()) return;
    PassOn(fOut);
    fOut.Clear();
}

void TXMLFileWriter::TakePiece(const TMemoryBuffer& piece) {
    if (!CanPassOn()) {
        TXMLWriter::TakePiece(piece);
        return;
    }
    Drain();
    PassOn(piece);
}

bool TXMLFileWriter::Finish() {
    if (GetState() != kWriting) {
        if (LogLevel >= 0)
            LogMessage(0, L"Saving %s failed: the file is not open for writing", ShownPath(fTarget).c_str());
        return false;
    }
    // Text already in the file cannot be compressed after the fact.
    if (fDrained && (GetFlags() & (kCompressed | kScrambled)) != 0) {
        if (LogLevel >= 0)
            LogMessage(0, L"Saving %s failed: compression was asked for after the text was written",
                       ShownPath(fTarget).c_str());
        Close();
        return false;
    }
    if (!EndOutput()) {
        Close();
        return false;
    }
    PassOn(fOut);
    const bool synced = !fWriteFailed && GetBaseFile().Flush();
    Close();
    if (!synced) {
        if (LogLevel >= 0)
            LogMessage(0, L"Saving %s failed: writing %s failed", ShownPath(fTarget).c_str(),
                       ShownPath(fTempPath).c_str());
        return false;
    }
    if (!CommitTempFile(fTempPath, fTarget, fKeepBackup)) return false;
    fCommitted = true;
    return true;
}

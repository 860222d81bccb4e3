#include "base/Path.h"
#include "data/files/ProjectReader.h"

#include <rapidxml/rapidxml.hpp>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <functional>
#include <mutex>
#include <new>
#include <thread>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/ByteText.h"
#include "base/File.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/MemoryBuffer.h"
#include "base/SpareBlocks.h"
#include "base/TaskThreads.h"
#include "data/files/BinaryProject.h"
#include "data/files/ComposedFile.h"
#include "data/files/PaddedNumbers.h"
#include "data/files/ProjectLoader.h"
#include "data/model/Quillmoran.h"
#include "data/files/XMLNames.h"
#include "data/files/XMLScan.h"

namespace {

using TXMLNode = rapidxml::xml_node<char>;
using TXMLAttribute = rapidxml::xml_attribute<char>;
using TXMLDocument = rapidxml::xml_document<char>;

// The parser gives every element and attribute it makes a name, and every
// attribute a value and its element as parent. The accessors check for
// nodes without them (the document, nodes made by hand) on each call, a
// load and a branch the walk pays for every name and value it reads: it
// reads the parser's nodes only, straight from their members.
struct TParsedNode : rapidxml::xml_base<char> {
    [[gnu::always_inline]] static const char* Name(const xml_base<char>* n) { return n->*(&TParsedNode::m_name); }
    [[gnu::always_inline]] static size_t NameLength(const xml_base<char>* n) { return n->*(&TParsedNode::m_name_size); }
    [[gnu::always_inline]] static const char* Value(const xml_base<char>* n) { return n->*(&TParsedNode::m_value); }
    [[gnu::always_inline]] static size_t ValueLength(const xml_base<char>* n) {
        return n->*(&TParsedNode::m_value_size);
    }
    [[gnu::always_inline]] static bool HasParent(const xml_base<char>* n) {
        return n->*(&TParsedNode::m_parent) != nullptr;
    }
};
[[gnu::always_inline]] inline const char* NameOf(const rapidxml::xml_base<char>* n) { return TParsedNode::Name(n); }
[[gnu::always_inline]] inline size_t NameLength(const rapidxml::xml_base<char>* n) {
    return TParsedNode::NameLength(n);
}
[[gnu::always_inline]] inline const char* ValueOf(const TXMLAttribute* a) { return TParsedNode::Value(a); }
[[gnu::always_inline]] inline size_t ValueLength(const TXMLAttribute* a) { return TParsedNode::ValueLength(a); }
// The next attribute is private to the parser's classes: its accessor,
// told that the attribute has its parent.
[[gnu::always_inline]] inline const TXMLAttribute* NextAttribute(const TXMLAttribute* a) {
    if (!TParsedNode::HasParent(a)) __builtin_unreachable();
    return a->next_attribute();
}

// Element values and text are of no use to the loader; closing tags must
// match their start tags.
constexpr int kParseFlags =
    rapidxml::parse_no_data_nodes | rapidxml::parse_no_element_values | rapidxml::parse_validate_closing_tags;

// Large blocks of the loads gone by, kept for the next: the memory of
// parsed documents and the buffers of project texts (see TSpareBlocks). At
// most 1 GiB is kept; blocks under 1 MiB are not worth it.
TSpareBlocks<TMemoryBuffer>& SpareBlocks() {
    static auto* spare = new TSpareBlocks<TMemoryBuffer>(uint64_t(1) << 20, uint64_t(1) << 30);  // outlives every load
    return *spare;
}

// The memory of one parsed document: the parser asks for a small pool block
// at a time, which from the heap costs a page fault and a cleared page per
// 4 KiB of fresh memory, more than the parse itself on a large project (the
// document takes about six times the text). Here the blocks are cut from a
// few large buffers (offered as huge pages) that live as long as the
// document, then go to the spare blocks.
class TDocumentArena {
public:
    explicit TDocumentArena(size_t textLength)
        : fChunkBytes(std::min(std::max(textLength * 2, kMinChunk), kMaxChunk)) {}
    ~TDocumentArena() { SpareBlocks().Give(fChunks); }
    TDocumentArena(const TDocumentArena&) = delete;
    TDocumentArena& operator=(const TDocumentArena&) = delete;

    void* Allocate(size_t bytes) {
        bytes = (bytes + 15) & ~size_t(15);
        if (fChunks.empty() || fUsed + bytes > fChunks[fCurrent].GetCapacity()) {
            const size_t next = fChunks.empty() ? 0 : fCurrent + 1;
            // A chunk given back by a rewind serves again when it is large
            // enough.
            if (next == fChunks.size() || fChunks[next].GetCapacity() < bytes) {
                TMemoryBuffer chunk;
                if (!SpareBlocks().TakeLargest(bytes, chunk)) {
                    chunk.Allocate(std::max<uint64_t>(bytes, fChunkBytes));
                    // Later chunks grow, so that a large document takes few.
                    fChunkBytes = std::min(fChunkBytes * 2, kMaxChunk);
                }
                fChunks.insert(fChunks.begin() + std::ptrdiff_t(next), std::move(chunk));
            }
            fCurrent = next;
            fUsed = 0;
        }
        void* p = fChunks[fCurrent].GetData() + fUsed;
        fUsed += bytes;
        return p;
    }

    // What is taken so far; a rewind to it gives back all taken after it
    // (whose documents must be gone), to be taken again.
    struct TMark {
        size_t chunk = 0;
        size_t used = 0;
    };
    TMark Mark() const { return fChunks.empty() ? TMark() : TMark{fCurrent, fUsed}; }
    void Rewind(const TMark& mark) {
        if (fChunks.empty()) return;
        fCurrent = mark.chunk;
        fUsed = mark.used;
    }

    // The parser's allocation hooks are plain functions: the arena of the
    // parse under way on this thread is reached through this pointer.
    static thread_local TDocumentArena* current;
    static void* AllocateCurrent(std::size_t bytes) { return current->Allocate(bytes); }
    static void FreeNothing(void*) {}

private:
    static constexpr size_t kMinChunk = size_t(1) << 20;
    static constexpr size_t kMaxChunk = size_t(64) << 20;
    std::vector<TMemoryBuffer> fChunks;
    size_t fCurrent = 0;  // the chunk taken from
    size_t fUsed = 0;     // of the current chunk
    size_t fChunkBytes;
};

thread_local TDocumentArena* TDocumentArena::current = nullptr;

// A run of whole objects of a large text, parsed on its own.
struct TTextPiece {
    size_t begin = 0;  // in the text; the piece ends with a zero at end
    size_t end = 0;
    // Memory from the arena of the thread that parsed it. Null once the
    // piece's objects were made apart from the walk and the project is not
    // kept: its memory then serves the next piece the thread parses.
    std::unique_ptr<TXMLDocument> document;
};

// A piece as the thread that parsed it loaded it for the first walk, with
// the objects that wait for the walk to reach the piece.
struct TPieceJob {
    std::unique_ptr<TProjectLoader> loader;  // null: the walk reads the piece itself
    bool loaded = false;
};

class TPieceWork;

// What a read in mode 0 keeps for the second pass, per data set.
struct TKeptProject {
    TKeptProject() = default;
    TKeptProject(const TKeptProject&) = delete;
    TKeptProject& operator=(const TKeptProject&) = delete;
    // The text's buffer serves the next load (the document's memory goes
    // back with its arena), once no thread parses pieces of it.
    ~TKeptProject();

    int32_t serial = 0;
    bool binary = false;
    TMemoryBuffer buffer;                 // the parsed text
    std::unique_ptr<TQbinTokens> tokens;  // the binary form's tokens
    // Declared before the document, which is destroyed first.
    std::unique_ptr<TDocumentArena> arena;
    std::unique_ptr<TXMLDocument> document;
    // A large text parsed in pieces: the document is that of the skeleton
    // (the text without the pieces), and the children of the root whose
    // content went into pieces are found by the offset of their '<' in it.
    std::vector<std::unique_ptr<TDocumentArena>> pieceArenas;  // one per parsing thread
    std::vector<TTextPiece> pieces;
    TMemoryBuffer skeleton;
    std::unordered_map<size_t, std::pair<size_t, size_t>> piecesOf;  // [first, last) of pieces
    std::vector<TPieceJob> pieceJobs;                                // one per piece, taken by the first walk
    // Whether the documents of pieces whose objects were made apart may go
    // (a project kept for a second pass is walked whole again), and whether
    // some went: a walk that must read such a piece needs the text parsed
    // again.
    bool dropsLoadedPieces = false;
    std::atomic<bool> piecesDropped{false};
    TFileSchema schema;
    size_t dataOffset = 0;
    // While the first walk goes on: the pieces still being parsed and
    // loaded on other threads (see TPieceWork::Await).
    std::unique_ptr<TPieceWork> work;
};

// Reads and loads happen on the main thread, as everything that changes a
// data set does.
std::unordered_map<const TQuillmoran*, std::unique_ptr<TKeptProject>>& KeptProjects() {
    static std::unordered_map<const TQuillmoran*, std::unique_ptr<TKeptProject>> kept;
    return kept;
}

std::unique_ptr<TKeptProject> TakeKept(const TQuillmoran* dataSet, bool binary) {
    auto& kept = KeptProjects();
    auto it = kept.find(dataSet);
    if (it == kept.end()) return nullptr;
    std::unique_ptr<TKeptProject> found = std::move(it->second);
    kept.erase(it);
    // A data set at a reused address is another one.
    if (found->serial != dataSet->GetSerial() || found->binary != binary) return nullptr;
    return found;
}

void Keep(const TQuillmoran* dataSet, std::unique_ptr<TKeptProject> project) {
    project->serial = dataSet->GetSerial();
    KeptProjects()[dataSet] = std::move(project);
}

void LogCorrupt(const std::wstring& source, const std::wstring& step) {
    if (LogLevel < 0) return;
    LogMessage(0, L"Failed to read buffer of project file. File is corrupt.");
    LogMessage(0, L"Project file %s: %s", ShownPath(source).c_str(), step.c_str());
}

std::wstring SourceName(const TQztFile& file) {
    std::wstring name = file.GetPath();
    if (!file.GetName().empty()) name += L" (entry " + file.GetName() + L")";
    return name;
}

// The bytes a text's buffer holds past the text: its terminating zero and
// what the walk's name compares read past a name (TXMLSpelledName::Is).
constexpr size_t kTextPast = 1 + kXMLNameReadPast;
static_assert(kTextPast >= kNumberReadPast, "the values' numbers are read in words");

// Clears those bytes, first making room for them where the buffer has none.
void PadText(TMemoryBuffer& buffer, size_t length) {
    if (buffer.GetCapacity() < length + kTextPast) buffer.Reserve(length + kTextPast);
    std::memset(buffer.GetData() + length, 0, kTextPast);
}

int32_t NameIdOf(const char* name, size_t length) { return GetXMLNameIdFromRange(name, int32_t(length)); }

// Whether a name can stand for the id attribute: "id" itself, or a number
// name ('T' and digits). Spares the name lookup of every other attribute.
bool MayNameId(const char* name, size_t length) {
    if (length == 2) return name[0] == 'i' && name[1] == 'd';
    return length > 2 && name[0] == 'T' && name[1] >= '0' && name[1] <= '9';
}

// The first attribute named word, as first_attribute(word) finds it, without
// measuring the word on every call.
template <size_t N> const TXMLAttribute* FindAttribute(const TXMLNode* node, const char (&word)[N]) {
    for (const TXMLAttribute* a = node->first_attribute(); a; a = NextAttribute(a))
        if (NameLength(a) == N - 1 && std::memcmp(NameOf(a), word, N - 1) == 0) return a;
    return nullptr;
}

// Whether the attributes are the words, each once in their order and no
// other, as the writers lay them out; found holds those matched in order
// from the first (the rest are left as they were), and the return tells how
// many matched. A name compared here lies in a text holding
// kXMLNameReadPast bytes past its end.
template <typename Word, size_t N, size_t... I>
[[gnu::always_inline]] inline size_t AttributesInOrder(const TXMLNode* node, const Word (&words)[N],
                                                       const TXMLAttribute* (&found)[N], const TXMLAttribute*& rest,
                                                       std::index_sequence<I...>) {
    const TXMLAttribute* a = node->first_attribute();
    size_t at = 0;
    // Unrolled, so that each word's compare is made with what is known of
    // it.
    ((a && words[I].Is(NameOf(a), NameLength(a)) ? (found[I] = a, a = NextAttribute(a), ++at, true) : false) && ...);
    rest = a;
    return at;
}
template <typename Word, size_t N>
[[gnu::always_inline]] inline size_t AttributesInOrder(const TXMLNode* node, const Word (&words)[N],
                                                       const TXMLAttribute* (&found)[N], const TXMLAttribute*& rest) {
    return AttributesInOrder(node, words, found, rest, std::make_index_sequence<N>());
}

// The rest of FindAttributes' walk, from attribute a at position at: the
// attributes before it are the first at words.
template <size_t N>
void FindOtherAttributes(const TXMLAttribute* a, size_t at, const TXMLFixedName (&words)[N],
                         const TXMLAttribute* (&found)[N]) {
    for (size_t i = at; i < N; ++i) found[i] = nullptr;
    for (; a; a = NextAttribute(a), ++at) {
        const char* name = NameOf(a);
        const size_t length = NameLength(a);
        if (at < N && !found[at] && words[at].Is(name, length)) {
            found[at] = a;
            continue;
        }
        for (size_t i = 0; i < N; ++i) {
            if (!found[i] && words[i].Is(name, length)) {
                found[i] = a;
                break;
            }
        }
    }
}

// The first attribute named by each of the words, found in one walk over
// the attributes (null for a word without one). The words are distinct and
// in the order the writers put them: each attribute is compared with the
// word at its own position first, and while the attributes are those words
// in that order, inline; once they are not, the rest of the walk is made
// apart.
template <size_t N>
[[gnu::always_inline]] inline void FindAttributes(const TXMLNode* node, const TXMLFixedName (&words)[N],
                                                  const TXMLAttribute* (&found)[N]) {
    const TXMLAttribute* a;
    const size_t at = AttributesInOrder(node, words, found, a);
    // Each word found: what follows changes nothing.
    if (at < N) FindOtherAttributes(a, at, words, found);
}

// As IsTrueLetter reads a range of a text that a zero byte ends, inline and
// without a branch: the byte at first is there, and only 'T' and 't' read
// 't' in lower case.
[[gnu::always_inline]] inline bool TrueLetter(const char* first, const char* end) {
    return (end - first == 1) & ((uint8_t(*first) | 0x20) == 't');
}

// The parser ends every value with a zero byte: the range reads as the text.
// Inline: a link reads two, a rectangle four.
[[gnu::always_inline]] inline int32_t IntOf(const TXMLAttribute* a, int32_t fallback) {
    return a ? PaddedIntOfText(ValueOf(a), ValueOf(a) + ValueLength(a)) : fallback;
}

float FloatOf(const TXMLAttribute* a) { return a ? PaddedFloatOfText(ValueOf(a), ValueOf(a) + ValueLength(a)) : 0.0f; }

void CountedOf(const TXMLAttribute* a, TCountedString& out) {
    if (a)
        out.AssignRange(ValueOf(a), ValueOf(a) + ValueLength(a));
    else
        out.Clear();
}

// Where room(bytes) gives memory for the attribute's text (null: none
// there), as an object's own texts go.
template <typename Room> [[gnu::always_inline]] inline char* RoomFor(const TXMLAttribute* a, Room&& room) {
    if (!a) return nullptr;
    const size_t bytes = TCountedString::RangeBytes(ValueOf(a), ValueOf(a) + ValueLength(a));
    return bytes ? room(bytes) : nullptr;
}

template <typename Room>
[[gnu::always_inline]] inline void CountedInto(const TXMLAttribute* a, TCountedString& out, Room&& room) {
    if (char* at = RoomFor(a, room))
        out.AssignRangeAt(ValueOf(a), ValueOf(a) + ValueLength(a), at);
    else
        CountedOf(a, out);
}

TRect ReadRect(const TXMLNode* node) {
    static constexpr TXMLFixedName kWords[] = {TXMLFixedName::Of("left"), TXMLFixedName::Of("top"),
                                               TXMLFixedName::Of("right"), TXMLFixedName::Of("bottom")};
    const TXMLAttribute* a[4];
    FindAttributes(node, kWords, a);
    // Right and bottom are the last column and row.
    TRect r;
    r.x = IntOf(a[0], 0);
    r.y = IntOf(a[1], 0);
    r.width = int32_t(uint32_t(IntOf(a[2], -1)) - uint32_t(r.x) + 1u);
    r.height = int32_t(uint32_t(IntOf(a[3], -1)) - uint32_t(r.y) + 1u);
    return r;
}

TPoint ReadPoint(const TXMLNode* node) {
    static constexpr TXMLFixedName kWords[] = {TXMLFixedName::Of("x"), TXMLFixedName::Of("y")};
    const TXMLAttribute* a[2];
    FindAttributes(node, kWords, a);
    return TPoint(IntOf(a[0], 0), IntOf(a[1], 0));
}

// The sprite an element spells, over whatever the sprite held. Its path and
// name go into memory room(bytes) gives (null: none there), as an object's
// own texts do, else into buffers of their own.
template <typename Room> void ReadSpriteInto(const TXMLNode* node, TSprite& sprite, Room&& room) {
    static constexpr TXMLFixedName kWords[] = {TXMLFixedName::Of("path"),  TXMLFixedName::Of("name"),
                                               TXMLFixedName::Of("x"),     TXMLFixedName::Of("y"),
                                               TXMLFixedName::Of("pause"), TXMLFixedName::Of("type")};
    const TXMLAttribute* a[6];
    FindAttributes(node, kWords, a);
    sprite = TSprite();
    auto place = [&](const TXMLAttribute* attribute, bool isPath) {
        if (char* at = RoomFor(attribute, room)) {
            const char* first = ValueOf(attribute);
            const char* end = first + ValueLength(attribute);
            isPath ? sprite.PlacePath(first, end, at) : sprite.PlaceName(first, end, at);
            return;
        }
        TCountedString text;
        CountedOf(attribute, text);
        isPath ? sprite.SetPath(std::move(text)) : sprite.SetName(std::move(text));
    };
    place(a[0], true);
    place(a[1], false);
    sprite.SetPosition(TPoint(IntOf(a[2], 0), IntOf(a[3], 0)));
    sprite.SetPause(IntOf(a[4], -1));
    sprite.SetFlags(uint8_t(IntOf(a[5], 0)));
}

bool IsDecodedType(int32_t type) {
    return (type >= kFieldRectList && type <= kFieldSprite) || type == kFieldTextList || type == kFieldBoolList;
}

// The decoded types that are lists of entries.
bool IsListType(int32_t type) {
    return (type >= kFieldRectList && type <= kFieldFloatList) || type == kFieldTextList || type == kFieldBoolList;
}

// The values of a start tag whose attributes are the plan's steps, by step,
// each read from its attribute's text when the loader asks for it, as the
// loader reads a text that a zero byte ends into a value of the step's kind
// (TLoadValue::AsInt and StoreInto): the kinds are the plan's, known where
// the loader stores each value, and a value it does not store is not read.
struct TAttributeValues {
    const TXMLAttribute* const* found;
    const TObjectPlan::TStep* steps;

    [[gnu::always_inline]] int32_t Int(size_t i) const {
        return PaddedIntOfText(ValueOf(found[i]), ValueOf(found[i]) + ValueLength(found[i]));
    }
    [[gnu::always_inline]] float Float(size_t i) const {
        return PaddedFloatOfText(ValueOf(found[i]), ValueOf(found[i]) + ValueLength(found[i]));
    }
    [[gnu::always_inline]] bool Bool(size_t i) const {
        return TrueLetter(ValueOf(found[i]), ValueOf(found[i]) + ValueLength(found[i]));
    }
    [[gnu::always_inline]] const char* Text(size_t i, size_t& length) const {
        length = ValueLength(found[i]);
        return ValueOf(found[i]);
    }
    TLoadValue Value(size_t i) const {
        switch (steps[i].kind) {
        case TLoadValue::kText: return TLoadValue::Text(ValueOf(found[i]), ValueLength(found[i]), true);
        case TLoadValue::kInt: return TLoadValue::Int(Int(i));
        case TLoadValue::kFloat: return TLoadValue::Float(Float(i));
        case TLoadValue::kBool: break;
        }
        return TLoadValue::Bool(Bool(i));
    }
};

// The pieces holding the content of a child of the root, if it was cut.
const std::pair<size_t, size_t>* PiecesOf(const TKeptProject& project, const TXMLNode* node) {
    if (project.piecesOf.empty()) return nullptr;
    const char* skeleton = reinterpret_cast<const char*>(project.skeleton.GetData());
    auto it = project.piecesOf.find(size_t(NameOf(node) - skeleton) - 1);
    return it == project.piecesOf.end() ? nullptr : &it->second;
}

// Whether the piece is parsed and its job done with, once every piece is
// known (see TPieceWork::Await).
bool AwaitPiece(const TKeptProject& project, size_t piece);

// Turns the parsed document into the loader's calls. Lists and composite
// values are decoded by the type of their field; their content never makes a
// read fail (a missing attribute gives its default).
class TXMLSource {
public:
    // The walk's objects of the pieces that were loaded apart from it go in
    // through walk when it reaches them.
    // The loader itself, not any sink: its calls go straight to it, and its
    // inline ones are made in place.
    TXMLSource(TProjectLoader& sink, const TKeptProject& project, TProjectLoader* walk = nullptr,
               std::vector<TPieceJob>* jobs = nullptr, TXMLNameGuesses* names = nullptr)
        : fSink(sink),
          fProject(project),
          fWalk(walk),
          fJobs(jobs),
          fNames(names ? *names : fOwnNames),
          fLinkSpelled(SpelledAs(kNameLink, kLinkName) && SpelledAs(kNameParentLink, kLinkAttributes[0]) &&
                       SpelledAs(kNameId, kLinkAttributes[1]) && SpelledAs(kNameTableId, kLinkAttributes[2]) &&
                       SpelledAs(kNameLinkAny, kLinkAttributes[3])),
          fLinkNames(&fNames.Of(kNameLink)) {}

    bool Walk(const TXMLDocument& document) { return Elements(document, 0, fNames.Top()); }
    // The objects of a piece, to a piece loader.
    bool WalkPiece(const TTextPiece& piece) { return Elements(*piece.document, 2, fNames.Top()); }
    // Whether the walk stopped at a piece whose document is gone, or that
    // the parser refused.
    bool MissedPiece() const { return fMissedPiece; }

private:
    using TWithin = TXMLNameGuesses::TWithin;

    // The names are the parser's, each ended with a zero byte, as the
    // guesses need.
    bool Elements(const TXMLNode& parent, int level, TWithin& names) {
        TObjectRun run;
        size_t i = 0;
        for (const TXMLNode* node = parent.first_node(); node; node = node->next_sibling(), ++i)
            if (node->type() == rapidxml::node_element && !Element(node, level, names, i, level == 2 ? &run : nullptr))
                return false;
        return true;
    }

    struct TPlanNames;
    // The plan the loader gave for objects of one name among the children
    // of one element (the objects of a table): between two of them it
    // stands where it stood before the first, and answers alike.
    struct TObjectRun {
        int32_t id = -1;
        const TObjectPlan* plan = nullptr;
        TPlanNames* spelled = nullptr;
    };

    // The node is child i of an element whose names are those given; run is
    // the plan its siblings before had, for an object.
    bool Element(const TXMLNode* node, int level, TWithin& parentNames, size_t i, TObjectRun* run = nullptr) {
        TWithin* names = nullptr;
        const int32_t id = parentNames.children.Id(fNames, i, NameOf(node), NameLength(node), &names);
        // An object's start tag goes over whole where it is laid out as the
        // plan of its table says.
        if (level == 2) {
            TObjectRun own;
            TObjectRun& r = run ? *run : own;
            if (r.id != id || !r.plan) {
                r.id = id;
                r.plan = fSink.TextPlanFor(id);
                r.spelled = r.plan ? &SpelledFor(*r.plan) : nullptr;
            }
            if (r.plan) {
                const int planned = PlannedObject(node, id, *r.plan, *r.spelled, *names);
                if (planned >= 0) return planned > 0;
            }
        }
        void* slot;
        const int32_t type = fSink.FieldTypeAndSlot(id, slot);
        if (IsDecodedType(type)) return DecodeValue(node, id, type, slot);
        // Links and link lists go over whole where the loader can take them
        // so; else, and with their refusals, as the calls one by one.
        if (type == kFieldLink || id == kNameLink) {
            if (!FirstChild(node) && PlannedLink(node, id, *names)) return true;
        } else if (type == kFieldLinkList) {
            const TXMLNode* child = FirstChild(node);
            if (fSink.PlannedLinkList(id, !child, CountElements(child)))
                return !child || PlannedEntries(node, id, level + 1, *names, false);
        }
        if (!fSink.BeginElement(id)) return false;
        if (!fSink.WantsOnlyIdAttribute()) {
            size_t at = 0;
            for (const TXMLAttribute* a = node->first_attribute(); a; a = NextAttribute(a), ++at) {
                const int32_t attributeId = names->attributes.Id(fNames, at, NameOf(a), NameLength(a));
                if (!fSink.Attribute(attributeId, TLoadValue::Text(ValueOf(a), ValueLength(a), true))) return false;
            }
        } else {
            for (const TXMLAttribute* a = node->first_attribute(); a; a = NextAttribute(a)) {
                if (!MayNameId(NameOf(a), NameLength(a))) continue;
                const int32_t attributeId = NameIdOf(NameOf(a), NameLength(a));
                if (attributeId != kNameId) continue;
                if (!fSink.Attribute(attributeId, TLoadValue::Text(ValueOf(a), ValueLength(a), true))) return false;
            }
        }
        const TXMLNode* child = FirstChild(node);
        const std::pair<size_t, size_t>* pieces = level == 1 ? PiecesOf(fProject, node) : nullptr;
        if (!fSink.CloseStartTag(child != nullptr || pieces)) return false;
        if (!child && !pieces) return true;
        // The entries of a link list the loader opened one by one (the
        // game object's, which it records) go over whole where it takes
        // them; a table's pieces follow no link list.
        if (type == kFieldLinkList && !pieces) return PlannedEntries(node, id, level + 1, *names, false);
        if (child && !Elements(*node, level + 1, *names)) return false;
        if (pieces)
            for (size_t p = pieces->first; p < pieces->second; ++p) {
                // A piece still parsed elsewhere, or refused by the parser,
                // is missed as a piece whose document went.
                if (!AwaitPiece(fProject, p)) {
                    fMissedPiece = true;
                    return false;
                }
                if (CommitPiece(p)) continue;
                const TXMLDocument* document = fProject.pieces[p].document.get();
                if (!document) {
                    fMissedPiece = true;
                    return false;
                }
                if (!Elements(*document, level + 1, *names)) return false;
            }
        return fSink.EndElement(id);
    }

    // The names of a plan's steps and elements as the writer spells them.
    struct TPlanNames {
        const TObjectPlan* plan = nullptr;
        // False when a name does not read back as its id: such a plan is
        // never followed.
        bool usable = true;
        std::vector<TXMLSpelledName> steps;
        // The plan's elements, each with how it is read, found once for
        // the plan.
        struct TElement {
            enum class ERead : uint8_t {
                kValue,     // decoded into its field
                kList,      // the same, emptied when it has no entries
                kSprite,    // a sprite into its field
                kLink,      // a link field
                kLinkList,  // a link list
                kOneByOne,  // as the calls one by one read it
            };
            TXMLSpelledName name;
            const TObjectPlan::TElement* planned = nullptr;
            TWithin* within = nullptr;  // the names within it
            bool optional = false;
            ERead read = ERead::kOneByOne;
        };
        std::vector<TElement> elements;
        // The attributes of a start tag that names the steps, by step.
        std::vector<const TXMLAttribute*> found;
    };

    // As TXMLWriter::AppendName spells a name.
    static bool Spell(int32_t id, TXMLSpelledName& spelled) {
        std::string name(GetXMLNameView(id));
        if (name.empty()) name = "T" + std::to_string(id);
        spelled = TXMLSpelledName::Of(name.data(), name.size());
        return NameIdOf(name.c_str(), name.size()) == id;
    }

    static bool SpelledAs(int32_t id, const TXMLFixedName& word) {
        TXMLSpelledName spelled;
        return Spell(id, spelled) && GetXMLNameView(id) == word.name;
    }

    // The names stay where they are while the walk goes (runs point to them).
    TPlanNames& SpelledFor(const TObjectPlan& plan) {
        for (TPlanNames& names : fPlanNames)
            if (names.plan == &plan) return names;
        TPlanNames& names = fPlanNames.emplace_back();
        names.plan = &plan;
        names.steps.resize(plan.steps.size());
        names.found.resize(plan.steps.size());
        for (size_t i = 0; i < plan.steps.size(); ++i) names.usable &= Spell(plan.steps[i].nameId, names.steps[i]);
        names.elements.resize(plan.elements.size());
        for (size_t i = 0; i < plan.elements.size(); ++i) {
            const TObjectPlan::TElement& planned = plan.elements[i];
            TPlanNames::TElement& element = names.elements[i];
            names.usable &= Spell(planned.nameId, element.name);
            element.planned = &planned;
            element.within = &fNames.Of(planned.nameId);
            element.optional = planned.optional;
            using ERead = TPlanNames::TElement::ERead;
            element.read = planned.field                    ? (IsListType(planned.type)       ? ERead::kList
                                                               : planned.type == kFieldSprite ? ERead::kSprite
                                                                                              : ERead::kValue)
                           : planned.type == kFieldLink     ? ERead::kLink
                           : planned.type == kFieldLinkList ? ERead::kLinkList
                                                            : ERead::kOneByOne;
        }
        return names;
    }

    // An object whose start tag names the plan's steps in their order and
    // no other: its values go to the loader at once, each read from its
    // text as the loader reads a text into a field of that kind. -1 when
    // the start tag differs (or the loader answers no), for the calls one
    // by one to read it; else whether the object was read.
    int PlannedObject(const TXMLNode* node, int32_t id, const TObjectPlan& plan, TPlanNames& spelled, TWithin& names) {
        if (!spelled.usable) return -1;
        const size_t count = plan.steps.size();
        const TXMLAttribute** found = spelled.found.data();
        const TXMLSpelledName* steps = spelled.steps.data();
        size_t at = 0;
        for (const TXMLAttribute* a = node->first_attribute(); a; a = NextAttribute(a), ++at) {
            if (at == count || !steps[at].Is(NameOf(a), NameLength(a))) return -1;
            found[at] = a;
        }
        if (at != count) return -1;
        const TXMLNode* child = FirstChild(node);
        if (!fSink.PlannedObject(plan, TAttributeValues{found, plan.steps.data()}, child != nullptr)) return -1;
        if (!child) return 1;
        TQuillmoranObject* body = fSink.PlannedBody();
        const bool read = body ? PlannedChildren(node, plan, spelled, names, *body) : Elements(*node, 3, names);
        return read && fSink.EndElement(id) ? 1 : 0;
    }

    // The children of an object the plan read: each named as an element of
    // the plan (the one expected next first) goes into the object's field
    // as the calls one by one would store it; where the loader would not
    // take it so, and for any other, the element is read as those calls.
    bool PlannedChildren(const TXMLNode* node, const TObjectPlan& plan, const TPlanNames& spelled, TWithin& names,
                         TQuillmoranObject& body) {
        const size_t count = plan.elements.size();
        const TPlanNames::TElement* elements = spelled.elements.data();
        size_t next = 0;
        size_t i = 0;
        for (const TXMLNode* child = node->first_node(); child; child = child->next_sibling(), ++i) {
            if (child->type() != rapidxml::node_element) continue;
            const char* name = NameOf(child);
            const size_t length = NameLength(child);
            // The one expected next, past those the writer leaves out when
            // empty; else any.
            size_t e = next;
            while (e < count && !elements[e].name.Is(name, length)) {
                if (!elements[e].optional)
                    e = count;
                else
                    ++e;
            }
            if (e == count)
                for (e = 0; e < count && !elements[e].name.Is(name, length);) ++e;
            const int planned = e < count ? PlannedElement(child, elements[e], body) : -1;
            if (planned >= 0) {
                if (!planned) return false;
                next = e + 1;
                continue;
            }
            if (!Element(child, 3, names, i)) return false;
        }
        return true;
    }

    // -1 when the element is to be read as the calls one by one read it,
    // else whether it was read.
    int PlannedElement(const TXMLNode* node, const TPlanNames::TElement& spelled, TQuillmoranObject& body) {
        using ERead = TPlanNames::TElement::ERead;
        const TObjectPlan::TElement& element = *spelled.planned;
        switch (spelled.read) {
        case ERead::kValue:
        case ERead::kList:
        case ERead::kSprite: {
            // As ValueSlot answers for it.
            void* slot = body.GetFieldData(*element.field);
            if (!slot) return -1;
            // A list without entries is emptied, as decoding it would empty
            // it (a list given twice holds the last). Most lists are given
            // once, into the list the object was made with, which has no
            // memory of its own yet: nothing to empty.
            if (spelled.read == ERead::kList && !node->first_node()) {
                if (!ValueHoldsNothing(element.type, slot)) ResetValue(element.type, slot);
                return 1;
            }
            // A sprite's texts go into the object's own memory where it has
            // room, as the object's other texts do (lists' as DecodeValue
            // reads them).
            if (spelled.read == ERead::kSprite) {
                ReadSpriteInto(node, *static_cast<TSprite*>(slot),
                               [&](size_t bytes) { return fSink.PlannedBodyText(bytes); });
                return 1;
            }
            return DecodeValue(node, element.nameId, element.type, slot, true);
        }
        case ERead::kLink:
            if (FirstChild(node)) return -1;
            fSink.PlannedElementLink(element, LinkOf(node, *spelled.within));
            return 1;
        case ERead::kLinkList: {
            // Opened with the field the plan found, as the loader would open
            // it: empty, it changes nothing.
            const TXMLNode* child = FirstChild(node);
            if (!child) return 1;
            if (!fSink.PlannedElementLinkList(element, CountElements(child))) return -1;
            return PlannedEntries(node, element.nameId, 4, *spelled.within, true);
        }
        case ERead::kOneByOne: break;
        }
        return -1;
    }

    // The entries of the link list id the loader opened, and its end: those
    // named as the writer names them and without children go over whole
    // where the loader takes them, any other (at level) as the calls one by
    // one. A list the plan opened (PlannedElementLinkList) whose entries all
    // went whole ends as the loader ends it after them.
    bool PlannedEntries(const TXMLNode* node, int32_t id, int level, TWithin& names, bool planned) {
        bool whole = true;
        size_t i = 0;
        for (const TXMLNode* child = node->first_node(); child; child = child->next_sibling(), ++i) {
            if (child->type() != rapidxml::node_element) continue;
            if (fLinkSpelled && kLinkName.Is(NameOf(child), NameLength(child)) && !FirstChild(child)) {
                const TLink link = LinkOf(child, *fLinkNames);
                if (planned ? fSink.PlannedElementLinkEntry(link) : fSink.PlannedLink(kNameLink, link)) continue;
            }
            whole = false;
            if (!Element(child, level, names, i)) return false;
        }
        if (!planned || !whole) return fSink.EndElement(id);
        fSink.PlannedElementLinkListEnd();
        return true;
    }

    static const TXMLNode* FirstChild(const TXMLNode* node) {
        const TXMLNode* child = node->first_node();
        while (child && child->type() != rapidxml::node_element) child = child->next_sibling();
        return child;
    }

    // The elements from this one on among its siblings: as many entries as
    // a link list may take, for the loader to make room for at once.
    static size_t CountElements(const TXMLNode* node) {
        size_t n = 0;
        for (; node; node = node->next_sibling()) n += node->type() == rapidxml::node_element;
        return n;
    }

    // A link element without children, its attributes read as the loader
    // reads them one by one (the last id counts, a flag set once stays).
    bool PlannedLink(const TXMLNode* node, int32_t id, TWithin& names) {
        return fSink.PlannedLink(id, LinkOf(node, names));
    }
    // Inline where the walk reads links whole; a link laid out otherwise
    // goes out of line.
    [[gnu::always_inline]] TLink LinkOf(const TXMLNode* node, TWithin& names) {
        // As the writer writes a link, each attribute once: read as
        // ReadLinkAttribute reads them.
        const TXMLAttribute* a[4];
        const TXMLAttribute* rest;
        if (!fLinkSpelled || AttributesInOrder(node, kLinkAttributes, a, rest) != 4 || rest)
            return LinkOneByOne(node, names);
        uint8_t flags = 0;
        if (TrueLetter(ValueOf(a[0]), ValueOf(a[0]) + ValueLength(a[0]))) flags |= TLink::kParentLink;
        const int32_t id = PaddedIntOfText(ValueOf(a[1]), ValueOf(a[1]) + ValueLength(a[1]));
        const int32_t tableId = PaddedIntOfText(ValueOf(a[2]), ValueOf(a[2]) + ValueLength(a[2]));
        if (TrueLetter(ValueOf(a[3]), ValueOf(a[3]) + ValueLength(a[3]))) flags |= TLink::kLinkAny;
        TLink link;
        link.SetParts(TLinkKey(id, tableId), TLink().fieldId, flags);
        return link;
    }
    [[gnu::noinline]] TLink LinkOneByOne(const TXMLNode* node, TWithin& names) {
        TLink link;
        size_t at = 0;
        for (const TXMLAttribute* a = node->first_attribute(); a; a = NextAttribute(a), ++at) {
            TProjectLoader::ReadLinkAttribute(link, names.attributes.Id(fNames, at, NameOf(a), NameLength(a)),
                                              TLoadValue::Text(ValueOf(a), ValueLength(a), true));
        }
        return link;
    }

    // Whether another thread loaded the piece and its objects went in.
    bool CommitPiece(size_t piece) {
        if (!fJobs || piece >= fJobs->size()) return false;
        TPieceJob& job = (*fJobs)[piece];
        return job.loader && job.loaded && fWalk->CommitPiece(*job.loader);
    }

    template <typename Each> static void Children(const TXMLNode* node, Each each) {
        for (const TXMLNode* child = node->first_node(); child; child = child->next_sibling())
            if (child->type() == rapidxml::node_element) each(child);
    }

    // The value goes straight into the field of the object read where the
    // loader or the plan gave its slot, else through Value; fill sets the
    // whole value.
    template <typename T, typename Fill> bool Deliver(int32_t id, int32_t type, void* slot, Fill fill) {
        if (slot) {
            fill(*static_cast<T*>(slot));
            return true;
        }
        T value;
        fill(value);
        return fSink.Value(id, type, &value);
    }
    template <typename T, typename Read>
    bool DeliverList(const TXMLNode* node, int32_t id, int32_t type, void* slot, Read read) {
        return Deliver<T>(id, type, slot, [&](T& list) {
            list.clear();
            if (!node->first_node()) return;
            // Room for all at once: lists are short, and grown one by one
            // they take a new block at every doubling.
            size_t count = 0;
            Children(node, [&](const TXMLNode*) { ++count; });
            list.reserve(count);
            Children(node, [&](const TXMLNode* c) { read(c, list); });
        });
    }

    // The slot is the field's in the object read, as the loader or the plan
    // gave it (null: the value goes through Value). In the body of an object
    // the plan read, the entries' texts go into the object's own memory
    // where it has room, as its other texts do (the list's entries are
    // reserved at once, so none moves out of that memory).
    bool DecodeValue(const TXMLNode* node, int32_t id, int32_t type, void* slot, bool inBody = false) {
        // The document is whole already: a check needs the value's name and
        // type only.
        if (!slot && !fSink.WantsValueContent()) return fSink.Value(id, type, nullptr);
        auto room = [this, inBody](size_t bytes) { return inBody ? fSink.PlannedBodyText(bytes) : nullptr; };
        switch (type) {
        case kFieldPoint: return Deliver<TPoint>(id, type, slot, [&](TPoint& p) { p = ReadPoint(node); });
        case kFieldRect: return Deliver<TRect>(id, type, slot, [&](TRect& r) { r = ReadRect(node); });
        case kFieldSprite: return Deliver<TSprite>(id, type, slot, [&](TSprite& s) { ReadSpriteInto(node, s, room); });
        case kFieldRectList:
            return DeliverList<TRectList>(node, id, type, slot,
                                          [](const TXMLNode* c, TRectList& list) { list.push_back(ReadRect(c)); });
        case kFieldSpriteList:
            return DeliverList<TSpriteList>(node, id, type, slot, [&](const TXMLNode* c, TSpriteList& list) {
                ReadSpriteInto(c, list.emplace_back(), room);
            });
        case kFieldPointList:
            return DeliverList<TPointList>(node, id, type, slot,
                                           [](const TXMLNode* c, TPointList& list) { list.push_back(ReadPoint(c)); });
        case kFieldStringList:
        case kFieldPathList:
            return DeliverList<TStringList>(node, id, type, slot, [&](const TXMLNode* c, TStringList& list) {
                CountedInto(FindAttribute(c, "value"), list.emplace_back(), room);
            });
        case kFieldIntList:
            return DeliverList<TIntList>(node, id, type, slot, [](const TXMLNode* c, TIntList& list) {
                list.push_back(IntOf(FindAttribute(c, "value"), 0));
            });
        case kFieldFloatList:
            return DeliverList<TFloatList>(node, id, type, slot, [](const TXMLNode* c, TFloatList& list) {
                list.push_back(FloatOf(FindAttribute(c, "value")));
            });
        case kFieldTextList:
            return DeliverList<TTextList>(node, id, type, slot, [&](const TXMLNode* c, TTextList& list) {
                static constexpr TXMLFixedName kWords[] = {TXMLFixedName::Of("Text"), TXMLFixedName::Of("path"),
                                                           TXMLFixedName::Of("int")};
                const TXMLAttribute* a[3];
                FindAttributes(c, kWords, a);
                TTextItem& item = list.emplace_back();
                CountedInto(a[0], item.text, room);
                CountedInto(a[1], item.path, room);
                item.languageId = IntOf(a[2], 0);
            });
        case kFieldBoolList:
            return Deliver<TBoolList>(id, type, slot, [&](TBoolList& list) {
                list.Clear();
                Children(node, [&](const TXMLNode* c) {
                    const TXMLAttribute* a = FindAttribute(c, "value");
                    const char* text = a ? ValueOf(a) : nullptr;
                    list.Append(text && IsTrueLetter(text, text + std::strlen(text)));
                });
            });
        default: return true;
        }
    }

    TProjectLoader& fSink;
    const TKeptProject& fProject;
    TProjectLoader* fWalk;
    std::vector<TPieceJob>* fJobs;
    TXMLNameGuesses fOwnNames;
    TXMLNameGuesses& fNames;
    std::deque<TPlanNames> fPlanNames;
    // The entries of link lists, as the writer names them.
    static constexpr TXMLFixedName kLinkName = TXMLFixedName::Of("Link");
    // A link's attributes in the writer's order.
    static constexpr TXMLFixedName kLinkAttributes[] = {TXMLFixedName::Of("parentLink"), TXMLFixedName::Of("id"),
                                                        TXMLFixedName::Of("tableId"), TXMLFixedName::Of("LinkAny")};
    // Whether the writer spells those names so (and they read back as
    // theirs): else links are read one attribute after the other.
    bool fLinkSpelled;
    TWithin* fLinkNames;
    bool fMissedPiece = false;
};

// Parses a zero-terminated text in place into a document whose memory comes
// from the arena; the error names the byte offset from the text's start.
// Where the parser gave up and why.
struct TParseFault {
    int64_t offset = -1;
    std::wstring what;
};

bool ParseDocument(char* text, size_t base, TDocumentArena* arena, std::unique_ptr<TXMLDocument>& document,
                   size_t length, std::wstring& error, TParseFault* fault = nullptr) {
    document = std::make_unique<TXMLDocument>();
    document->set_allocator(TDocumentArena::AllocateCurrent, TDocumentArena::FreeNothing);
    struct TCurrentArena {
        explicit TCurrentArena(TDocumentArena* arena) : saved(TDocumentArena::current) {
            TDocumentArena::current = arena;
        }
        ~TCurrentArena() { TDocumentArena::current = saved; }
        TDocumentArena* saved;
    } currentArena(arena);
    try {
        document->parse<kParseFlags>(text);
    } catch (const rapidxml::parse_error& e) {
        const char* where = e.where<char>();
        int64_t offset = where && where >= text && where <= text + length ? int64_t(base + size_t(where - text)) : -1;
        std::wstring what;
        for (const char* p = e.what(); *p; ++p) what.push_back(wchar_t(static_cast<unsigned char>(*p)));
        error = Format(L"XML parse error at byte %lld: %s", offset, what.c_str());
        if (fault) *fault = {offset, what};
        return false;
    }
    return true;
}

// Texts this large are parsed in pieces on several threads.
constexpr size_t kPiecedTextBytes = size_t(8) << 20;
constexpr size_t kLeastPieceBytes = size_t(1) << 20;
constexpr size_t kLeastDroppedPieceBytes = size_t(256) << 10;
constexpr size_t kCutBytes = size_t(64) << 10;

// A thread for every 10 MiB of text at most: a thread the text cannot keep
// busy still costs CPU time (its pieces and objects cross from cache to
// cache) for little wall time. On 15 cores a 64 MiB text took a tenth to a
// quarter more CPU time on eight threads than on one, and on four to six no
// more than on one, for about the same wall time.
constexpr size_t kTextBytesPerThread = size_t(10) << 20;

// A text parsed in pieces takes two threads where the CPUs allow: on 15
// cores two cost about the CPU time of one (within a tenth either way) for
// a fifth to a half less wall time.
size_t ParseThreads(size_t length) {
    const size_t threads = SpreadThreadsFor(length, kTextBytesPerThread);
    return length >= kPiecedTextBytes ? std::max(threads, std::min<size_t>(2, SpreadThreads())) : threads;
}

// Whether a large file's text is read on a thread of its own while the scan
// follows it: only when the load has other threads and the machine a core
// to spare beside the scan's and a parse's. On two cores the third thread
// took turns with the other two, and the load took a tenth longer in wall
// time for no less CPU time than with the read on the scan's own thread.
bool ReadsApart(size_t length) { return ParseThreads(length) > 1 && SpreadThreads() > 2; }

std::function<void(bool walking)>& PieceTakeHook() {
    static std::function<void(bool walking)> hook;
    return hook;
}

std::function<void(size_t begin, size_t end)>& PieceMadeHook() {
    static std::function<void(size_t begin, size_t end)> hook;
    return hook;
}

// The pieces of a large text, parsed on other threads as the scan finds them
// (a piece's end is overwritten with the zero that ends it there), and at
// once loaded for the first walk where it can take them, while the document
// of the piece is still in the caches. The thread that scans joins in once
// it has parsed the skeleton, or, when the pieces load for a walk, walks the
// skeleton while they are parsed, taking them as it reaches them. Without
// other threads it parses and loads each piece as soon as the scan tells of
// it: the piece's text is still in the caches, and with the pieces'
// documents dropped one after the other the load never holds the document
// of the whole text (about six times the text), which a first load pays for
// in cleared pages.
class TPieceWork {
public:
    // The scan cuts the children of the root with more than cutBytes of
    // content into runs of about cutBytes; runs that follow each other in a
    // child make one piece until it holds pieceBytes.
    TPieceWork(TKeptProject& project, size_t threads, size_t pieceBytes, size_t cutBytes, TProjectLoader* walk)
        : fProject(project),
          fText(reinterpret_cast<char*>(project.buffer.GetData())),
          fWalk(walk),
          fPieceBytes(pieceBytes) {
        const size_t length = project.buffer.GetLength();
        // Every piece but the last of its child of the root holds pieceBytes
        // or more, and each child holds more than cutBytes: the lists never
        // grow past this, so the threads may read them while they are added
        // to.
        project.pieces.reserve(length / pieceBytes + length / cutBytes + 2);
        project.pieceJobs.reserve(project.pieces.capacity());
        // The walk takes the jobs' list, not their place.
        fJobs = project.pieceJobs.data();
        fDone = std::make_unique<bool[]>(project.pieces.capacity());
        for (size_t i = 0; i < threads; ++i)
            project.pieceArenas.push_back(std::make_unique<TDocumentArena>(length / threads));
        // Fewer threads when no more can be had; the pieces still get parsed.
        for (size_t i = 1; i < threads; ++i)
            if (!fThreads.Start([this, i]() {
                    TXMLNameGuesses names;
                    Work(fProject.pieceArenas[i].get(), names, true);
                }))
                break;
    }
    // Without a Finish before, what is not parsed yet is left.
    ~TPieceWork() {
        fFailed = true;
        Finish();
    }
    TPieceWork(const TPieceWork&) = delete;
    TPieceWork& operator=(const TPieceWork&) = delete;

    // A run the scan cut, [begin, end) of the child of the root whose '<' is
    // at elementBegin. The last run of a child ends at the '<' of its end
    // tag; the others end at whitespace between two of its children, which
    // the piece that joins them parses as the whole text would.
    void Add(size_t elementBegin, size_t begin, size_t end) {
        if (fHeld && fHeldElement != elementBegin) Flush();
        if (!fHeld) {
            fHeld = true;
            fHeldElement = elementBegin;
            fHeldBegin = begin;
        }
        fHeldEnd = end;
        if (end - fHeldBegin >= fPieceBytes || fText[end] == '<') Flush();
    }
    // Makes a piece of the runs held back, once the scan is done.
    void Flush() {
        if (!fHeld) return;
        fHeld = false;
        Push(fHeldElement, fHeldBegin, fHeldEnd);
    }
    size_t GetCount() const { return fAdded; }
    // Whether a piece was refused already.
    bool Refused() const { return fFailed; }

    // Once every piece was added: the other threads stop when none is left.
    void Close() {
        {
            std::lock_guard<std::mutex> lock(fMutex);
            fFinished = true;
        }
        fAdd.notify_all();
    }

    // Takes its part of what is left on this thread too and waits for the
    // others; false when a piece was refused by the parser.
    bool Finish() {
        if (!fThreads.GetStarted() && fFinished) return !fFailed;
        Close();
        Work(fProject.pieceArenas[0].get(), fNames, false);
        fThreads.Wait();
        return !fFailed;
    }

    // For the walk, on the thread that scanned, once every piece was added:
    // waits until the piece is parsed, and its job loaded or refused, while
    // it parses and loads the next ones not taken yet itself. False when a
    // piece was refused by the parser (it may be another one): the whole
    // text then decides.
    bool Await(size_t i) {
        for (;;) {
            size_t take;
            {
                std::unique_lock<std::mutex> lock(fMutex);
                for (;;) {
                    if (fFailed || i >= fAdded) return false;
                    if (fDone[i]) return true;
                    if (fTaken < fAdded) {
                        take = fTaken++;
                        break;
                    }
                    fDoneCv.wait(lock);
                }
            }
            if (PieceTakeHook()) PieceTakeHook()(true);
            Piece(take, fProject.pieceArenas[0].get(), fNames);
        }
    }

private:
    void Push(size_t elementBegin, size_t begin, size_t end) {
        if (PieceMadeHook()) PieceMadeHook()(begin, end);
        TPieceJob job;
        if (fWalk) {
            // The name of the child of the root, in its start tag (no piece
            // holds it), ended as the parser ends names.
            const char* name = fText + elementBegin + 1;
            size_t n = 0;
            while (name[n] != '>' && name[n] != '/' && name[n] != ' ' && name[n] != '\t' && name[n] != '\n' &&
                   name[n] != '\r')
                ++n;
            const std::string ended(name, n);
            job.loader = fWalk->MakePieceLoader(NameIdOf(ended.c_str(), n));
        }
        {
            std::lock_guard<std::mutex> lock(fMutex);
            if (fProject.pieces.size() == fProject.pieces.capacity()) {
                fFailed = true;
                return;
            }
            TTextPiece piece;
            piece.begin = begin;
            piece.end = end;
            fProject.pieces.push_back(std::move(piece));
            fProject.pieceJobs.push_back(std::move(job));
            ++fAdded;
        }
        fAdd.notify_one();
        if (fThreads.GetStarted() == 0) Work(fProject.pieceArenas[0].get(), fNames, false);
    }

    void Work(TDocumentArena* arena, TXMLNameGuesses& names, bool wait) {
        for (;;) {
            if (PieceTakeHook()) PieceTakeHook()(false);
            size_t i;
            {
                std::unique_lock<std::mutex> lock(fMutex);
                if (wait) fAdd.wait(lock, [&]() { return fTaken < fAdded || fFinished || fFailed; });
                if (fTaken == fAdded || fFailed) return;
                i = fTaken++;
            }
            Piece(i, arena, names);
        }
    }

    // Parses piece i, and loads it where it has a job; the pieces' objects
    // repeat their names from one piece to the next.
    void Piece(size_t i, TDocumentArena* arena, TXMLNameGuesses& names) {
        TTextPiece& piece = fProject.pieces[i];
        const TDocumentArena::TMark mark = arena->Mark();
        bool parsed = false;
        try {
            fText[piece.end] = 0;
            std::wstring error;
            parsed =
                ParseDocument(fText + piece.begin, piece.begin, arena, piece.document, piece.end - piece.begin, error);
        } catch (...) {
            // Out of memory: the whole parse after it reports it.
        }
        TPieceJob& job = fJobs[i];
        if (!parsed) {
            // What the parser made of it is never read.
            fFailed = true;
            piece.document.reset();
        } else if (job.loader) {
            try {
                TProjectLoader& loader = *job.loader;
                job.loaded = loader.LoadFromPool(
                    [&]() { return TXMLSource(loader, fProject, nullptr, nullptr, &names).WalkPiece(piece); });
            } catch (...) {
                // The walk reads the piece itself and meets the fault.
                job.loaded = false;
            }
            // The objects are made: the document's memory is worth more
            // to the next piece than to a walk that will rarely read it.
            if (job.loaded && fProject.dropsLoadedPieces) {
                piece.document.reset();
                arena->Rewind(mark);
                fProject.piecesDropped.store(true, std::memory_order_relaxed);
            }
        }
        {
            std::lock_guard<std::mutex> lock(fMutex);
            fDone[i] = true;
        }
        fDoneCv.notify_all();
    }

    TKeptProject& fProject;
    char* fText;
    TProjectLoader* fWalk;
    TPieceJob* fJobs = nullptr;
    size_t fPieceBytes;
    // Runs of one child not made a piece yet (on the thread that scans).
    bool fHeld = false;
    size_t fHeldElement = 0;
    size_t fHeldBegin = 0;
    size_t fHeldEnd = 0;
    // Of the thread that scans, and walks.
    TXMLNameGuesses fNames;
    std::mutex fMutex;
    std::condition_variable fAdd;
    std::condition_variable fDoneCv;  // a piece is done
    size_t fAdded = 0;                // under the mutex, as are the three below
    size_t fTaken = 0;
    std::unique_ptr<bool[]> fDone;  // by piece
    bool fFinished = false;
    std::atomic<bool> fFailed{false};
    TTaskGroup fThreads;
};

bool AwaitPiece(const TKeptProject& project, size_t piece) { return !project.work || project.work->Await(piece); }

TKeptProject::~TKeptProject() {
    work.reset();
    if (!binary) SpareBlocks().Give(buffer);
}

// A plain file's text read into a buffer a block at a time, so that the
// scan follows the read instead of waiting for its end: on another thread
// when the load has a core to spare for it (ReadsApart), else on the scan's
// own thread, a block whenever the scan reaches bytes not read yet. Read
// ahead of the scan on the same thread, a block is still in the caches when
// the scan and the parse of its pieces read it; read whole first, the text
// (larger than the caches) came from memory again for each.
class TTextRead {
public:
    TTextRead(TFile& file, TMemoryBuffer& buffer, size_t length, bool threaded, size_t threads)
        : fFile(file),
          fLength(length) {
        const bool fresh = buffer.GetCapacity() < length + kTextPast;
        buffer.Allocate(length + kTextPast);
        buffer.SetLength(length);
        fData = buffer.GetData();
        if (fresh && threads > 1) FaultIn(fData, length, threads);
        PadText(buffer, length);
        file.Seek(0, 0);
        // Set before the thread starts: it reads the flag too.
        fThreaded = threaded;
        if (fThreaded && !fThread.Start([this]() { ReadTo(fLength); })) fThreaded = false;
    }
    ~TTextRead() { Finish(); }
    TTextRead(const TTextRead&) = delete;
    TTextRead& operator=(const TTextRead&) = delete;

    // Waits until the first bytes (or all there will be) are there.
    size_t WaitFor(size_t bytes) {
        if (!fThreaded) {
            ReadTo(std::min(bytes, fLength));
            return fGot.load(std::memory_order_relaxed);
        }
        size_t got;
        while ((got = fGot.load(std::memory_order_acquire)) < bytes) fGot.wait(got, std::memory_order_acquire);
        return got;
    }
    // Whether the whole text was read.
    bool Finish() {
        if (fThreaded)
            fThread.Wait();
        else
            ReadTo(fLength);
        return !fFailed;
    }

private:
    // A block new to the process has no pages yet: the read would have the
    // kernel map and clear each of them on the reading thread, which on a
    // first load took longer than the reading, the scan waiting for it.
    // The load's other threads, idle until the scan finds pieces for them,
    // fault in their shares of it first, a huge page apart.
    static void FaultIn(uint8_t* data, size_t length, size_t threads) {
        constexpr size_t kPage = size_t(4) << 10;
        constexpr size_t kHugePage = size_t(2) << 20;
        const size_t share = (length / threads + kHugePage - 1) & ~(kHugePage - 1);
        auto touch = [data, length, share](size_t from) {
            const size_t to = std::min(from + share, length);
            for (size_t at = from; at < to; at += kPage) data[at] = 0;
        };
        TTaskGroup others;
        for (size_t from = share; from < length; from += share)
            if (!others.Start([touch, from]() { touch(from); })) touch(from);
        touch(0);
        others.Wait();
    }

    static constexpr size_t kBlockBytes = size_t(1) << 20;

    // Reads on until at least the first bytes are there (or all there will
    // be).
    void ReadTo(size_t bytes) {
        size_t got = fGot.load(std::memory_order_relaxed);
        bool whole = true;
        try {
            while (got < bytes) {
                const size_t want = std::min(kBlockBytes, fLength - got);
                const size_t read = size_t(fFile.Read(fData + got, want));
                got += read;
                if (read != want) {
                    whole = false;
                    break;
                }
                fGot.store(got, std::memory_order_release);
                if (fThreaded) fGot.notify_all();
            }
        } catch (...) {
            whole = false;
        }
        if (!whole) {
            // The scan waiting for the rest reads zeros; the read's failure
            // decides.
            fFailed = true;
            std::memset(fData + got, 0, fLength - got);
            fGot.store(fLength, std::memory_order_release);
            if (fThreaded) fGot.notify_all();
        }
    }

    TFile& fFile;
    uint8_t* fData = nullptr;
    size_t fLength;
    std::atomic<size_t> fGot{0};
    bool fThreaded = false;
    bool fFailed = false;  // set before the last bytes are given
    TTaskGroup fThread;
};

// After the scan: whether the pieces parsed (or being parsed) are those of
// the cuts, each made of one run of a cut or of several that follow each
// other; if so, parses the skeleton, the text without them.
bool ParseSkeleton(TKeptProject& project, const std::vector<TXMLCut>& cuts) {
    const char* text = reinterpret_cast<const char*>(project.buffer.GetData());
    const size_t length = project.buffer.GetLength();
    size_t piece = 0;
    size_t kept = length;
    std::vector<size_t> piecesPerCut;
    piecesPerCut.reserve(cuts.size());
    for (const TXMLCut& cut : cuts) {
        if (cut.ends.empty()) return false;
        kept -= cut.contentEnd - cut.contentBegin;
        const size_t first = piece;
        size_t start = cut.contentBegin;
        size_t e = 0;
        while (start <= cut.ends.back()) {
            if (piece == project.pieces.size() || project.pieces[piece].begin != start) return false;
            const size_t end = project.pieces[piece].end;
            while (e < cut.ends.size() && cut.ends[e] < end) ++e;
            if (e == cut.ends.size() || cut.ends[e] != end) return false;
            ++piece;
            start = end + 1;
        }
        piecesPerCut.push_back(piece - first);
    }
    if (piece != project.pieces.size()) return false;
    project.skeleton.Allocate(kept + kTextPast);
    size_t from = 0;
    piece = 0;
    for (size_t c = 0; c < cuts.size(); ++c) {
        const TXMLCut& cut = cuts[c];
        const size_t at = size_t(project.skeleton.GetLength()) + (cut.elementBegin - from);
        project.skeleton.Append(text + from, cut.contentBegin - from);
        project.piecesOf[at] = {piece, piece + piecesPerCut[c]};
        piece += piecesPerCut[c];
        // The '<' of the child's end tag ends its last piece in the text.
        project.skeleton.AppendByte('<');
        from = cut.contentEnd + 1;
    }
    project.skeleton.Append(text + from, length - from);
    PadText(project.skeleton, kept);
    std::wstring error;
    project.arena = std::make_unique<TDocumentArena>(kept);
    return ParseDocument(reinterpret_cast<char*>(project.skeleton.GetData()), 0, project.arena.get(), project.document,
                         kept, error);
}

void LogParsedInPieces(const TKeptProject& project) {
    if (LogLevel >= 2)
        LogMessage(2, L"Project text of %lld bytes parsed in %lld pieces", int64_t(project.buffer.GetLength()),
                   int64_t(project.pieces.size()));
}

// After the first walk, over the pieces it did not wait for: false when the
// parser refused one of them (the walk did not decide then).
bool FinishPieces(TKeptProject& project) {
    if (!project.work) return true;
    const bool parsed = project.work->Finish();
    project.work.reset();
    if (parsed) LogParsedInPieces(project);
    return parsed;
}

// Drops the documents of a parse, for the text to be parsed again.
void ForgetParse(TKeptProject& project) {
    project.work.reset();
    project.document.reset();
    project.arena.reset();
    project.pieces.clear();
    project.pieceJobs.clear();
    project.pieceArenas.clear();
    project.piecesOf.clear();
    project.skeleton.Free();
    project.piecesDropped.store(false);
}

// Parses the text held in project->buffer (zero-terminated) in place; refill
// reads the text into the buffer again. With walk given, the pieces of a
// large text are loaded for it as they are parsed; with reading given, the
// text is still being read into the buffer.
bool ParseText(TKeptProject& project, std::wstring& error, const std::function<bool()>& refill, TProjectLoader* walk,
               TTextRead* reading = nullptr) {
    size_t length = project.buffer.GetLength();
    if (length == 0) {
        error = L"the file is empty";
        return false;
    }
    if (length > kMaxProjectTextSize) {
        error = Format(L"the text holds %lld bytes, more than %lld", int64_t(length), int64_t(kMaxProjectTextSize));
        return false;
    }
    // A text still being read has its room already: its buffer stays.
    if (!reading) PadText(project.buffer, length);
    const char* text = reinterpret_cast<const char*>(project.buffer.GetData());
    // A large text is cut into pieces by the same scan, and the pieces are
    // parsed while it goes on.
    std::vector<TXMLCut> cuts;
    const size_t threads = ParseThreads(length);
    const bool pieced = length >= kPiecedTextBytes;
    // Pieces whose documents go once their objects are made are smaller:
    // a document takes about six times its text, and every thread holds
    // the one it works on, which on a first load is memory the kernel must
    // map and clear.
    const bool dropping = walk && project.dropsLoadedPieces;
    const size_t pieceBytes = !pieced ? 0
                              : dropping
                                  ? std::clamp(length / (threads * 16), kLeastDroppedPieceBytes, kLeastPieceBytes)
                                  : std::max(length / (threads * 4), kLeastPieceBytes);
    // The children of the root are cut at a smaller size, so that the
    // skeleton keeps little: what it holds after the last piece, the walk
    // reads alone once the other threads have nothing left to do.
    const size_t cutBytes = std::min(kCutBytes, pieceBytes);
    std::unique_ptr<TPieceWork> work;
    if (pieced) work = std::make_unique<TPieceWork>(project, threads, pieceBytes, cutBytes, walk);
    const TTextScan scan = ScanXMLText(
        text, length, kMaxProjectDepth, cutBytes, pieced ? &cuts : nullptr,
        pieced ? TXMLPieceReady([&](size_t element, size_t begin, size_t end) { work->Add(element, begin, end); })
               : TXMLPieceReady(),
        reading ? TXMLTextArrival([&](size_t bytes) { return reading->WaitFor(bytes); }) : TXMLTextArrival());
    if (reading && !reading->Finish()) {
        error = L"the file cannot be read";
        return false;
    }
    const bool touched = work && work->GetCount() > 0;
    if (scan.zeroByte || !scan.withinDepth) {
        work.reset();
        if (scan.zeroByte)
            error = L"the text holds a zero byte";
        else
            error = Format(L"elements nest deeper than %d levels, or the text holds a document type declaration",
                           kMaxProjectDepth);
        return false;
    }
    if (work) {
        work->Flush();
        bool ok = false;
        try {
            ok = !cuts.empty() && ParseSkeleton(project, cuts);
        } catch (const std::bad_alloc&) {
            // The whole parse after it reports it.
        }
        if (ok && walk && !work->Refused()) {
            // The walk goes on while they are parsed, and ends their work.
            work->Close();
            project.work = std::move(work);
            return true;
        }
        ok = work->Finish() && ok;
        work.reset();
        if (ok) {
            LogParsedInPieces(project);
            return true;
        }
        if (!cuts.empty() && LogLevel >= 2)
            LogMessage(2, L"Project text of %lld bytes parsed whole: a piece of it was refused", int64_t(length));
        ForgetParse(project);
        if (touched && (!refill() || project.buffer.GetLength() != length)) {
            error = L"the text cannot be read again";
            return false;
        }
    }
    // A text read again may lie in another block.
    PadText(project.buffer, length);
    project.arena = std::make_unique<TDocumentArena>(length);
    TParseFault fault;
    if (ParseDocument(reinterpret_cast<char*>(project.buffer.GetData()), 0, project.arena.get(), project.document,
                      length, error, &fault))
        return true;
    // An author looks for the fault by line and column (characters, from 1).
    // The parse wrote into the text it read: they are counted in the text
    // read again.
    if (fault.offset >= 0 && size_t(fault.offset) <= length && refill && refill() &&
        size_t(project.buffer.GetLength()) == length) {
        const char* text = reinterpret_cast<const char*>(project.buffer.GetData());
        int64_t line = 1, column = 1;
        for (const char* p = text; p < text + fault.offset; ++p) {
            if (*p == '\n') {
                ++line;
                column = 1;
            } else if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) {
                ++column;
            }
        }
        error = Format(L"XML parse error at line %lld, column %lld (byte %lld): %s", line, column, fault.offset,
                       fault.what.c_str());
    }
    return false;
}

// The options of one read: the load mode and progress the caller gives, with
// the root, its savegame flag and the file the read version goes to.
TLoadOptions ReadOptions(const TLoadOptions& given, int32_t rootNameId, TQztFile* file) {
    TLoadOptions options = given;
    options.rootNameId = rootNameId;
    options.savegame = rootNameId == kNameSaveGame;
    options.file = file;
    return options;
}

TLoadOptions PlainOptions(int32_t loadMode) {
    TLoadOptions options;
    options.loadMode = loadMode;
    return options;
}

// Feeds the decoded input to the loader, whichever form it has. False when
// the input is refused; error is set when the reader itself refused it, else
// the loader knows why. The jobs are the pieces loaded for this walk.
bool WalkProject(const TKeptProject& project, TProjectLoader& loader, std::wstring& error,
                 std::vector<TPieceJob>* jobs = nullptr, bool* missedPiece = nullptr) {
    if (project.binary) {
        if (!project.tokens) {
            error = L"nothing was read";
            return false;
        }
        return WalkQbinTokens(*project.tokens, project.dataOffset, loader, error);
    }
    if (!project.document) {
        error = L"nothing was parsed";
        return false;
    }
    TXMLSource source(loader, project, &loader, jobs);
    const bool ok = source.Walk(*project.document);
    if (missedPiece) *missedPiece = source.MissedPiece();
    return ok;
}

// Frees what a large load leaves on another thread, so that the load
// returns before it: the documents' memory and the text's buffer go to the
// spare blocks, which tells the kernel of every page in them. A read waits
// for it first, so that it finds those blocks.
class TDisposal {
public:
    ~TDisposal() { Wait(); }
    void Later(std::unique_ptr<TKeptProject> project) {
        Wait();
        // Without a thread to be had, the project goes with the task here.
        std::shared_ptr<TKeptProject> kept(std::move(project));
        fThread.Start([kept = std::move(kept)]() mutable { kept.reset(); });
    }
    void Wait() { fThread.Wait(); }

private:
    TTaskGroup fThread;
};

// Binary payloads this large are freed on that thread too.
constexpr uint64_t kDisposedApart = uint64_t(4) << 20;

TDisposal& Disposal() {
    static TDisposal disposal;
    return disposal;
}

// Checks the whole input and loads it, in one walk where a refusal can be
// taken back, else in a check walk and a load walk; what a first pass read
// is kept for the second. A text not parsed yet is parsed by parse (which
// logs its refusal) once the loader of the one walk is there, so that the
// pieces of a large text load for it as they are parsed; parse reads the
// text again first when told so.
bool CheckAndLoad(TQuillmoran* dataSet, std::unique_ptr<TKeptProject> project, TLoadOptions options,
                  const std::wstring& source, int32_t& dataVersion,
                  const std::function<bool(TKeptProject&, TProjectLoader*, bool)>& parse = nullptr) {
    if (project->binary) options.schema = &project->schema;
    project->dropsLoadedPieces = options.loadMode != kLoadFirstPass;
    bool parsed = !parse;
    auto parseOnce = [&](TProjectLoader* walk) {
        if (parsed) return true;
        parsed = true;
        return parse(*project, walk, false);
    };
    // False when refused (logged unless a two-walk load or a missed piece
    // is to follow).
    auto walk = [&](TProjectLoader& loader, std::vector<TPieceJob>* jobs, bool* missedPiece) {
        std::wstring error;
        bool ok;
        try {
            ok = WalkProject(*project, loader, error, jobs, missedPiece);
            // Pieces the parser refuses decide before anything the walk
            // found, as when they were all parsed before it.
            if (!FinishPieces(*project)) {
                ok = false;
                if (missedPiece) *missedPiece = true;
            }
            ok = ok && loader.Finish();
        } catch (...) {
            // No thread makes objects of pieces any more.
            project->work.reset();
            loader.Rollback();
            throw;
        }
        if (ok) return true;
        loader.Rollback();
        if (!loader.NeedsTwoWalks() && !(missedPiece && *missedPiece))
            LogCorrupt(source, error.empty() ? loader.GetError() : error);
        return false;
    };
    bool loaded = false;
    if (TProjectLoader::CanLoadInOneWalk(options)) {
        bool missedPiece = false;
        {
            TProjectLoader loader(dataSet, options, TProjectLoader::EPass::kCheckAndLoad);
            if (!parseOnce(loader.MayLoadPieces() ? &loader : nullptr)) return false;
            // The pieces' objects serve this walk only; what it did not
            // take is dropped with them.
            std::vector<TPieceJob> jobs = std::move(project->pieceJobs);
            project->pieceJobs.clear();
            if (walk(loader, &jobs, &missedPiece)) {
                loaded = true;
                dataVersion = loader.GetDataVersion();
            } else if (!missedPiece && !loader.NeedsTwoWalks()) {
                return false;
            }
        }
        // The walk had to read a piece whose document went (the piece does
        // not follow what the walk read: the check words the refusal), or
        // that the parser refused (the whole text's parse words that), or
        // two walks must read them all: the text is read and parsed again,
        // its pieces kept this time.
        if (!loaded && (project->piecesDropped.load() || missedPiece)) {
            ForgetParse(*project);
            project->dropsLoadedPieces = false;
            if (!parse(*project, nullptr, true)) return false;
        }
    }
    if (!loaded) {
        if (!parseOnce(nullptr)) return false;
        for (const auto pass : {TProjectLoader::EPass::kCheck, TProjectLoader::EPass::kLoad}) {
            TProjectLoader loader(dataSet, options, pass);
            if (!walk(loader, nullptr, nullptr)) return false;
            dataVersion = loader.GetDataVersion();
        }
    }
    if (options.loadMode == kLoadFirstPass)
        Keep(dataSet, std::move(project));
    else if (!project->pieces.empty() || (project->tokens && project->tokens->GetLength() >= kDisposedApart))
        Disposal().Later(std::move(project));
    return true;
}

}  // namespace

void CountSpareBlocks(size_t& kept, size_t& marked) { SpareBlocks().Count(kept, marked); }

void FreeSpareBlocks() {
    TMemoryBuffer block;
    while (SpareBlocks().TakeLargest(0, block)) block.Free();
}

void SetPieceTakeHook(std::function<void(bool walking)> hook) { PieceTakeHook() = std::move(hook); }

void SetPieceMadeHook(std::function<void(size_t begin, size_t end)> hook) { PieceMadeHook() = std::move(hook); }

bool CheckXMLDepth(const char* text, size_t length, int maxDepth) {
    return ScanXMLText(text, length, maxDepth).withinDepth;
}

void DiscardKeptProject(const TQuillmoran* dataSet) { KeptProjects().erase(dataSet); }

size_t KeptProjectCount() { return KeptProjects().size(); }

bool ReadKeptGameObject(TQuillmoran* dataSet) {
    auto& kept = KeptProjects();
    auto it = kept.find(dataSet);
    if (it == kept.end() || it->second->serial != dataSet->GetSerial()) return false;
    const TKeptProject& project = *it->second;
    // The first pass checked this input whole before it kept it.
    TLoadOptions options = ReadOptions(PlainOptions(kLoadFirstPass), kNameRoot, nullptr);
    options.gameObjectOnly = true;
    if (project.binary) options.schema = &project.schema;
    std::wstring error;
    try {
        TProjectLoader load(dataSet, options, TProjectLoader::EPass::kLoad);
        if (WalkProject(project, load, error) && load.Finish()) return true;
        if (error.empty()) error = load.GetError();
    } catch (const std::bad_alloc&) {
        error = L"there is not enough memory to read it";
    }
    LogCorrupt(dataSet->GetProjectPath(), L"the game object: " + error);
    return false;
}

bool HasKeptProject(const TQuillmoran* dataSet) {
    auto& kept = KeptProjects();
    auto it = kept.find(dataSet);
    return it != kept.end() && it->second->serial == dataSet->GetSerial();
}

bool ReadProjectFile(TProjectReader& reader, TQztFile& file, const std::wstring& password, const TLoadOptions& given,
                     int32_t& dataVersion) {
    TQuillmoran* dataSet = reader.GetDataSet();
    const int32_t loadMode = given.loadMode;
    const std::wstring source = SourceName(file);
    try {
        std::unique_ptr<TKeptProject> project;
        if (loadMode == kLoadSecondPass)
            project = TakeKept(dataSet, false);
        else
            DiscardKeptProject(dataSet);
        std::function<bool(TKeptProject&, TProjectLoader*, bool)> parse;
        if (!project) {
            Disposal().Wait();
            project = std::make_unique<TKeptProject>();
            if (file.GetPassword().empty() && !password.empty()) file.SetPassword(password);
            if (file.GetLength() > int64_t(kMaxProjectTextSize) && !file.IsCompressed()) {
                LogCorrupt(source, Format(L"the file holds %lld bytes, more than %lld", file.GetLength(),
                                          int64_t(kMaxProjectTextSize)));
                return false;
            }
            // A plain file is read whole into the buffer of an earlier text;
            // a large one while the scan follows it.
            if (!file.IsCompressed() && file.GetLength() >= 0)
                SpareBlocks().TakeSmallest(uint64_t(file.GetLength()) + kTextPast, project->buffer);
            const bool follow =
                file.GetFlags() == 0 && !file.GetBaseFile().IsRemote() && file.GetLength() >= int64_t(kPiecedTextBytes);
            if (!follow && !ReadFileContent(file, project->buffer)) {
                LogCorrupt(source, L"the file cannot be read");
                return false;
            }
            parse = [&, follow](TKeptProject& read, TProjectLoader* walk, bool again) {
                if (again && !follow && !ReadFileContent(file, read.buffer)) {
                    LogCorrupt(source, L"the file cannot be read again");
                    return false;
                }
                std::wstring error;
                std::unique_ptr<TTextRead> reading;
                if (follow)
                    reading = std::make_unique<TTextRead>(file, read.buffer, size_t(file.GetLength()),
                                                          ReadsApart(size_t(file.GetLength())),
                                                          ParseThreads(size_t(file.GetLength())));
                if (ParseText(
                        read, error, [&]() { return ReadFileContent(file, read.buffer); }, walk, reading.get()))
                    return true;
                LogCorrupt(source, error);
                return false;
            };
        }
        const TLoadOptions options = ReadOptions(given, given.rootNameId, &file);
        return CheckAndLoad(dataSet, std::move(project), options, source, dataVersion, parse);
    } catch (const std::bad_alloc&) {
        DiscardKeptProject(dataSet);
        LogCorrupt(source, L"there is not enough memory to read it");
        return false;
    }
}

bool ReadProjectText(TProjectReader& reader, const char* text, size_t length, int32_t rootNameId, int32_t loadMode,
                     int32_t& dataVersion, const std::wstring& sourceName) {
    TQuillmoran* dataSet = reader.GetDataSet();
    try {
        DiscardKeptProject(dataSet);
        if (!text || length > kMaxProjectTextSize) {
            LogCorrupt(sourceName, text ? L"the text is too long" : L"there is no text");
            return false;
        }
        Disposal().Wait();
        auto project = std::make_unique<TKeptProject>();
        TMemoryBuffer& buffer = project->buffer;
        auto fill = [&]() {
            buffer.Allocate(length + kTextPast);
            buffer.Append(text, length);
            PadText(buffer, length);
            return true;
        };
        fill();
        auto parse = [&](TKeptProject& read, TProjectLoader* walk, bool again) {
            if (again) fill();
            std::wstring error;
            if (ParseText(read, error, fill, walk)) return true;
            LogCorrupt(sourceName, error);
            return false;
        };
        const TLoadOptions options = ReadOptions(PlainOptions(loadMode), rootNameId, nullptr);
        return CheckAndLoad(dataSet, std::move(project), options, sourceName, dataVersion, parse);
    } catch (const std::bad_alloc&) {
        LogCorrupt(sourceName, L"there is not enough memory to read it");
        return false;
    }
}

bool LoadBinaryProject(TQuillmoran* dataSet, TQztFile& file, const TLoadOptions& given, int32_t& dataVersion) {
    const int32_t loadMode = given.loadMode;
    const std::wstring source = SourceName(file);
    const bool savegame = file.IsSavegame();
    try {
        std::unique_ptr<TKeptProject> project;
        if (loadMode == kLoadSecondPass)
            project = TakeKept(dataSet, true);
        else
            DiscardKeptProject(dataSet);
        if (!project) {
            Disposal().Wait();
            project = std::make_unique<TKeptProject>();
            project->binary = true;
            if (file.GetLength() > int64_t(kMaxQbinPayload) && !file.IsCompressed()) {
                LogCorrupt(source, Format(L"the file holds %lld bytes, more than %lld", file.GetLength(),
                                          int64_t(kMaxQbinPayload)));
                return false;
            }
            TMemoryBuffer content;
            if (!ReadFileContent(file, content)) {
                LogCorrupt(source, L"the file cannot be read");
                return false;
            }
            std::wstring error;
            TQbinHeader header;
            // The tokens inflate while the first pass reads them.
            project->tokens = std::make_unique<TQbinTokens>();
            if (!project->tokens->Start(std::move(content), savegame, header, error) ||
                !ReadQbinSchema(*project->tokens, project->schema, project->dataOffset, error)) {
                LogCorrupt(source, error);
                return false;
            }
            project->schema.tableCount = header.tableCount;
            project->schema.objectCount = header.objectCount;
            project->schema.dataVersion = header.dataVersion;
            project->schema.versionDeclared = true;
        }
        TLoadOptions options = ReadOptions(given, savegame ? kNameSaveGame : kNameRoot, &file);
        options.tableCount = int32_t(dataSet->GetTablesInOrder().size());
        return CheckAndLoad(dataSet, std::move(project), options, source, dataVersion);
    } catch (const std::bad_alloc&) {
        DiscardKeptProject(dataSet);
        LogCorrupt(source, L"there is not enough memory to read it");
        return false;
    }
}

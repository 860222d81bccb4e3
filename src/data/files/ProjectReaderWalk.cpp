// The walk over a parsed XML document into the loader: each object of a
// table by the plan of its type group's written fields (its start tag whole,
// values, links and link entries straight into its fields), anything
// laid out otherwise element by element.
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
#include "data/files/ProjectReaderParts.h"

using namespace xmlread;

namespace {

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

}  // namespace

namespace xmlread {

bool WalkXMLDocument(TProjectLoader& loader, const TKeptProject& project, std::vector<TPieceJob>* jobs,
                     bool* missedPiece) {
    TXMLSource source(loader, project, &loader, jobs);
    const bool ok = source.Walk(*project.document);
    if (missedPiece) *missedPiece = source.MissedPiece();
    return ok;
}

bool WalkXMLPiece(TProjectLoader& loader, const TKeptProject& project, TXMLNameGuesses& names,
                  const TTextPiece& piece) {
    return TXMLSource(loader, project, nullptr, nullptr, &names).WalkPiece(piece);
}

}  // namespace xmlread

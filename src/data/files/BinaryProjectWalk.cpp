// The walk over a binary project's tokens into a sink: its schema, each
// object of a table by its table's plan (start tag, values, lists and
// link lists straight into the object), anything else token by token.
#include "base/Path.h"
#include "base/TaskThreads.h"
#include "data/files/BinaryProject.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <compare>
#include <type_traits>
#include <unordered_map>
#include <cstring>
#include <iterator>
#include <system_error>
#include <thread>

#include "base/BaseFile.h"
#include "base/Crc32.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "data/files/ProjectLoader.h"
#include "data/files/ProjectWriting.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/Table.h"
#include "data/files/XMLNames.h"
#include "data/files/XMLWriter.h"
#include "data/files/BinaryProjectTokens.h"

using namespace qbin;

namespace {

// The n elements of a list token into a vector.
template <typename T, typename Read> bool ReadElements(uint32_t n, std::vector<T>& out, Read& read) {
    out.resize(n);
    for (uint32_t i = 0; i < n; ++i)
        if (!read(out[i])) return false;
    return true;
}

// Reads the elements of a list token into a vector. Inline up to its
// count: most lists of most objects are empty.
template <typename T, typename Read>
[[gnu::always_inline]] inline bool ReadList(TCursor& in, size_t elementBytes, std::vector<T>& out, Read read) {
    uint32_t n = 0;
    if (!in.Count(n, elementBytes)) return false;
    if (n == 0) {
        out.clear();
        return true;
    }
    return ReadElements(n, out, read);
}

// Values of fixed size from their bytes, which are there.
void FromBytes(const uint8_t* p, int32_t& v) { v = int32_t(GetU32(p)); }
void FromBytes(const uint8_t* p, float& v) {
    const uint32_t u = GetU32(p);
    std::memcpy(&v, &u, sizeof v);
}
void FromBytes(const uint8_t* p, TPoint& v) {
    FromBytes(p, v.x);
    FromBytes(p + 4, v.y);
}
void FromBytes(const uint8_t* p, TRect& v) {
    FromBytes(p, v.x);
    FromBytes(p + 4, v.y);
    FromBytes(p + 8, v.width);
    FromBytes(p + 12, v.height);
}

// The values of fixed size whose bytes lie one after another, as an
// iterator a vector can be assigned from: it then allocates once for all of
// them and makes each from its bytes, where growing it by resize would first
// zero them all.
template <typename T> class TFixedValues {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = const T*;
    using reference = T;

    explicit TFixedValues(const uint8_t* p) : fP(p) {}
    T operator*() const {
        T v;
        FromBytes(fP, v);
        return v;
    }
    TFixedValues& operator++() {
        fP += sizeof(T);
        return *this;
    }
    TFixedValues operator++(int) {
        TFixedValues before = *this;
        fP += sizeof(T);
        return before;
    }
    TFixedValues& operator--() {
        fP -= sizeof(T);
        return *this;
    }
    TFixedValues& operator+=(difference_type n) {
        fP += n * difference_type(sizeof(T));
        return *this;
    }
    TFixedValues operator+(difference_type n) const { return TFixedValues(*this) += n; }
    TFixedValues operator-(difference_type n) const { return TFixedValues(*this) += -n; }
    T operator[](difference_type n) const { return *(*this + n); }
    difference_type operator-(const TFixedValues& o) const { return (fP - o.fP) / difference_type(sizeof(T)); }
    auto operator<=>(const TFixedValues& o) const = default;

private:
    const uint8_t* fP;
};

// The n values of fixed size whose bytes are at p.
template <typename T> void DecodeFixed(const uint8_t* p, uint32_t n, std::vector<T>& out) {
    out.assign(TFixedValues<T>(p), TFixedValues<T>(p + size_t(n) * sizeof(T)));
}

// A list token's values of fixed size (int, float, point, rect): their
// bytes are taken at once and decoded without a check per value. Inline up
// to its count, as ReadList.
template <typename T> [[gnu::always_inline]] inline bool ReadFixedList(TCursor& in, std::vector<T>& out) {
    constexpr size_t kBytes = sizeof(T);
    static_assert(std::is_same_v<T, int32_t> || std::is_same_v<T, float> ? kBytes == 4
                  : std::is_same_v<T, TPoint>                            ? kBytes == 8
                                                                         : kBytes == 16,
                  "a value's bytes in memory are its bytes in the tokens");
    uint32_t n = 0;
    if (!in.Count(n, kBytes)) return false;
    if (n == 0) {
        out.clear();
        return true;
    }
    const uint8_t* p = in.Take(size_t(n) * kBytes);
    if (!p) return false;
    DecodeFixed(p, n, out);
    return true;
}

bool ReadSchema(TCursor in, TFileSchema& schema, size_t& offset, std::wstring& error) {
    uint8_t op = 0;
    uint32_t entries = 0;
    // An entry takes at least 17 bytes.
    if (!in.U8(op) || op != kOpSchemaBegin || !in.Count(entries, 17)) {
        error = L"the data does not begin with its schema";
        return false;
    }
    schema.present = true;
    for (uint32_t i = 0; i < entries; ++i) {
        int32_t tableId = 0, tableNameId = 0, objectNameId = 0;
        uint32_t fieldCount = 0;
        if (!in.U8(op) || op != kOpSchemaTable || !in.I32(tableId) || !in.I32(tableNameId) || !in.I32(objectNameId) ||
            !in.Count(fieldCount, 5)) {
            error = Format(L"schema entry %u is malformed", i);
            return false;
        }
        TFileSchema::TEntry& entry = schema.byObjectName[objectNameId];
        entry.tableId = tableId;
        entry.tableNameId = tableNameId;
        for (uint32_t f = 0; f < fieldCount; ++f) {
            int32_t fieldId = 0;
            uint8_t type = 0;
            if (!in.I32(fieldId) || !in.U8(type)) {
                error = Format(L"schema entry %u is malformed", i);
                return false;
            }
            entry.fieldTypes[fieldId] = type;
            entry.fieldOrder.emplace_back(fieldId, type);
        }
        if (tableId == -1)
            schema.gameObjectNameId = objectNameId;
        else
            schema.tableObjectNames[tableNameId] = objectNameId;
    }
    if (!in.U8(op) || op != kOpSchemaEnd) {
        error = L"the schema does not end where its entries do";
        return false;
    }
    for (auto& [name, entry] : schema.byObjectName) entry.Index();
    offset = in.Position();
    return true;
}

uint64_t Word(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Whether n bytes read are the bytes laid out wherever fixed says their bits
// are fixed; 16 bytes at a time where there are as many. Inline, so that a
// size known at compile time unrolls.
[[gnu::always_inline]] inline bool FitsLayout(const uint8_t* p, const uint8_t* bytes, const uint8_t* fixed, size_t n) {
    using TWords = uint64_t __attribute__((vector_size(16)));
    auto words = [](const uint8_t* at) {
        TWords w;
        std::memcpy(&w, at, sizeof w);
        return w;
    };
    uint64_t differs = 0;
    size_t i = 0;
    if (n >= 16) {
        TWords wide = {0, 0};
        for (; i + 16 <= n; i += 16) wide |= (words(p + i) ^ words(bytes + i)) & words(fixed + i);
        // The last bytes overlap those before rather than read past them.
        if (i < n) wide |= (words(p + n - 16) ^ words(bytes + n - 16)) & words(fixed + n - 16);
        return (wide[0] | wide[1]) == 0;
    }
    for (; i + 8 <= n; i += 8) differs |= (Word(p + i) ^ Word(bytes + i)) & Word(fixed + i);
    if (i < n && n >= 8) {
        i = n - 8;
        differs |= (Word(p + i) ^ Word(bytes + i)) & Word(fixed + i);
    } else {
        for (; i < n; ++i) differs |= uint64_t((p[i] ^ bytes[i]) & fixed[i]);
    }
    return differs == 0;
}

uint8_t ValueOpOf(int32_t type);

// How each element of a plan's body is found: the bytes of its name id as
// the tokens hold them, and the code of the token that carries it (0: the
// element is read one by one).
struct TBodyStep {
    uint32_t nameBytes = 0;
    uint8_t op = 0;
    bool optional = false;
    const TObjectPlan::TElement* element = nullptr;
    // Of a value or a link, where its field's slot lies from the text space
    // of the objects TPlannedBody::slotsAt says; kAskSlot: the object is
    // asked.
    int32_t slot = kAskSlot;
    static constexpr int32_t kAskSlot = INT32_MIN;
};

// How the elements of a plan's body are found, and where their values go in
// objects of one layout: an object's text space follows its values, so that
// its place in the object tells the layout (as for the start tag's values,
// TProjectLoader::StorePlannedValues).
struct TPlannedBody {
    std::vector<TBodyStep> steps;
    ptrdiff_t slotsAt = PTRDIFF_MIN;
    // The steps up to the last whose values carry texts: what counting the
    // body's texts ahead needs to pass over (BodyTextAhead), and whether the
    // plan's objects have them counted so.
    size_t textSteps = 0;
    bool countTexts = false;

    // The slots of the steps' fields in an object laid out as this one is.
    void FindSlots(const TQuillmoranObject& object, ptrdiff_t textSpaceAt) {
        const char* const textSpace = object.GetTextSpace();
        for (TBodyStep& step : steps) {
            step.slot = TBodyStep::kAskSlot;
            // A link field's slot, as StoreLoadedLink finds it.
            const TDataField* field = step.element->field;
            if (const TDataField* link = step.element->linkField; step.op == kOpBegin && link)
                field = link->GetType() == kFieldLink ? link : nullptr;
            // The slots of the dynamic block, and those the object lacks,
            // are asked for each time.
            if (!field || field->IsDynamic()) continue;
            if (const void* slot = object.GetFieldData(*field))
                step.slot = int32_t(static_cast<const char*>(slot) - textSpace);
        }
        slotsAt = textSpaceAt;
    }
};

// Where a step's value lies in the start tag's tokens: its operand, from
// the beginning of its run (of a text: its length, which its bytes follow).
using TStepPlace = TPlannedPlace;

// The values of a start tag read where they lie in the tokens, for the
// loader to store straight from there (TPlannedValues).
class TStartTagBytes {
public:
    TStartTagBytes(const uint8_t* const* runs, const TStepPlace* places, const TObjectPlan::TStep* steps)
        : fRuns(runs),
          fPlaces(places),
          fSteps(steps) {}
    int32_t Int(size_t i) const { return IntAt(At(i)); }
    float Float(size_t i) const { return FloatAt(At(i)); }
    bool Bool(size_t i) const { return BoolAt(At(i)); }
    const TPlannedPlace* Places() const { return fPlaces; }
    const uint8_t* const* Runs() const { return fRuns; }
    static int32_t IntAt(const uint8_t* p) { return int32_t(GetU32(p)); }
    static float FloatAt(const uint8_t* p) {
        const uint32_t u = GetU32(p);
        float v;
        std::memcpy(&v, &u, sizeof v);
        return v;
    }
    static bool BoolAt(const uint8_t* p) { return *p != 0; }
    const char* Text(size_t i, size_t& length) const {
        const uint8_t* p = At(i);
        length = GetU32(p);
        return reinterpret_cast<const char*>(p + 4);
    }
    // As the calls one by one are given it.
    TLoadValue Value(size_t i) const {
        switch (fSteps[i].kind) {
        case TLoadValue::kText: {
            size_t length = 0;
            const char* text = Text(i, length);
            return TLoadValue::Text(text, length, false);
        }
        case TLoadValue::kInt: return TLoadValue::Int(Int(i));
        case TLoadValue::kFloat: return TLoadValue::Float(Float(i));
        case TLoadValue::kBool: break;
        }
        return TLoadValue::Bool(Bool(i));
    }

private:
    const uint8_t* At(size_t i) const { return fRuns[fPlaces[i].run] + fPlaces[i].at; }

    const uint8_t* const* fRuns;
    const TStepPlace* fPlaces;
    const TObjectPlan::TStep* fSteps;
};

// Whether the values of a token of that code hold texts.
bool CarriesTexts(uint8_t op) {
    return op == kOpTextList || op == kOpPathList || op == kOpSpriteList || op == kOpSprite;
}

// The steps of a plan's elements, one for each.
std::vector<TBodyStep> BodyStepsOf(const TObjectPlan& plan) {
    std::vector<TBodyStep> steps;
    for (const TObjectPlan::TElement& element : plan.elements) {
        TBodyStep step;
        uint8_t name[4];
        PutU32(name, uint32_t(element.nameId));
        std::memcpy(&step.nameBytes, name, sizeof name);
        step.optional = element.optional;
        step.element = &element;
        switch (element.type) {
        case kFieldLink: step.op = kOpBegin; break;
        case kFieldLinkList: step.op = kOpBeginParent; break;
        case -1: break;
        // A value that does not go straight into its field is read one by one.
        default: step.op = element.field ? ValueOpOf(element.type) : 0; break;
        }
        steps.push_back(step);
    }
    return steps;
}

// A plan's start tag as the writer lays it out: the steps of fixed size
// between two texts form a run whose codes, name ids and the unused bits of
// its flags are checked by whole words; each run but the last ends with a
// text's code, name id and length, and the text's bytes follow it. The last
// ends with the end of the start tag. The values stay where they are, for
// the loader to take once all runs fit.
class TStartTagLayout {
public:
    explicit TStartTagLayout(const TObjectPlan& plan) {
        auto put = [this](uint8_t op, uint32_t nameId, size_t operand) {
            fBytes.push_back(op);
            for (size_t i = 0; i < 4; ++i) fBytes.push_back(uint8_t(nameId >> (24 - 8 * i)));
            fBytes.insert(fBytes.end(), operand, 0);
            fFixed.insert(fFixed.end(), 5, 0xFF);
            fFixed.insert(fFixed.end(), operand, 0);
        };
        TRun run;
        for (const TObjectPlan::TStep& step : plan.steps) {
            // The step's operand, from its run's beginning.
            fPlaces.push_back({uint32_t(fRuns.size()), uint32_t(fBytes.size() - run.at + 5)});
            switch (step.kind) {
            case TLoadValue::kText:
                // Any of the text codes reads alike.
                put(kOpText, uint32_t(step.nameId), 4);
                fFixed[fFixed.size() - 9] = 0;
                run.textAt = fPlaces.back().at;
                EndRun(run);
                break;
            case TLoadValue::kInt: put(kOpInt, uint32_t(step.nameId), 4); break;
            case TLoadValue::kFloat: put(kOpFloat, uint32_t(step.nameId), 4); break;
            case TLoadValue::kBool:
                put(kOpBool, uint32_t(step.nameId), 1);
                fFixed.back() = 0xFE;
                break;
            }
        }
        fBytes.push_back(kOpClose);
        fBytes.push_back(0);
        fFixed.push_back(0xFF);
        fFixed.push_back(0xFE);
        EndRun(run);
        fBody.steps = BodyStepsOf(plan);
        for (size_t i = 0; i < fBody.steps.size(); ++i)
            if (CarriesTexts(fBody.steps[i].op)) fBody.textSteps = i + 1;
    }

    // One step for each of the plan's elements.
    TPlannedBody& Body() { return fBody; }
    // One for each of the plan's steps.
    const TStepPlace* Places() const { return fPlaces.data(); }

    size_t Runs() const { return fRuns.size(); }

    // Whether the tokens are laid out so, with the runs' beginnings into
    // runs (Runs of them) and whether children follow.
    bool Read(TCursor& in, const uint8_t** runs, bool& children) const {
        const uint8_t* p = nullptr;
        for (const TRun& run : fRuns) {
            p = in.Take(run.size);
            if (!p || !FitsLayout(p, fBytes.data() + run.at, fFixed.data() + run.at, run.size)) return false;
            *runs++ = p;
            if (run.textAt == 0) break;
            const uint8_t op = p[run.textAt - 5];
            if (!(op == kOpText || op == kOpWideText || op == kOpPath) || !in.Take(GetU32(p + run.textAt)))
                return false;
        }
        children = p[fRuns.back().size - 1] != 0;
        return true;
    }

private:
    struct TRun {
        uint32_t at = 0;  // in fBytes and fFixed
        uint32_t size = 0;
        uint32_t textAt = 0;  // the length of the text that follows, from the run's beginning (0: none)
    };
    void EndRun(TRun& run) {
        run.size = uint32_t(fBytes.size()) - run.at;
        fRuns.push_back(run);
        run = TRun();
        run.at = uint32_t(fBytes.size());
    }

    std::vector<TRun> fRuns;
    std::vector<TStepPlace> fPlaces;
    std::vector<uint8_t> fBytes;
    std::vector<uint8_t> fFixed;
    TPlannedBody fBody;
};

// The start tags of the plans one walk met, each laid out once: a plan
// lives as long as the loader the walk feeds.
class TStartTagReader {
public:
    // Whether an object's start tag is laid out as its plan says, and
    // whether children follow; its values then are Values().
    bool Read(TCursor& in, const TObjectPlan& plan, bool& children) {
        if (&plan != fLastPlan) {
            std::unique_ptr<TStartTagLayout>& layout = fLayouts[&plan];
            if (!layout) layout = std::make_unique<TStartTagLayout>(plan);
            fRuns.resize(std::max(fRuns.size(), layout->Runs()));
            fLastPlan = &plan;
            fLast = layout.get();
        }
        return fLast->Read(in, fRuns.data(), children);
    }
    // The values of the start tag read last.
    TStartTagBytes Values() const { return {fRuns.data(), fLast->Places(), fLastPlan->steps.data()}; }
    // How the elements of the plan read last are found.
    TPlannedBody& Body() const { return fLast->Body(); }

private:
    std::unordered_map<const TObjectPlan*, std::unique_ptr<TStartTagLayout>> fLayouts;
    const TObjectPlan* fLastPlan = nullptr;
    TStartTagLayout* fLast = nullptr;
    std::vector<const uint8_t*> fRuns;
};

// What the texts of a planned body's values take in their object's memory,
// counted from the tokens as the body's reading (ReadPlannedBodyFrom) will
// ask for room for them: its steps matched alike, up to where it stops or no
// text follows. Only the bytes final so far are looked at: SIZE_MAX when the
// texts may lie beyond them. Whatever this counts, the reading asks no more
// than the room it has, and the texts beyond it take memory of their own.
size_t BodyTextAhead(const TCursor& in, const TPlannedBody& body) {
    size_t final = 0;
    const uint8_t* p = in.Final(final);
    const uint8_t* const end = p + final;
    constexpr size_t kUnknown = SIZE_MAX;
    size_t bytes = 0;
    // Each passes over what it reads, false when that is not all there.
    auto skip = [&](uint64_t n) {
        if (uint64_t(end - p) < n) return false;
        p += n;
        return true;
    };
    auto u32 = [&](uint32_t& v) {
        if (end - p < 4) return false;
        v = GetU32(p);
        p += 4;
        return true;
    };
    auto text = [&] {
        uint32_t length = 0;
        const char* first = reinterpret_cast<const char*>(p + 4);
        if (!u32(length) || !skip(length)) return false;
        bytes += TCountedString::RangeBytes(first, first + length);
        return true;
    };
    auto sprite = [&] { return text() && text() && skip(4 + 4 + 4 + 1); };
    // The elements of a list token, each read by one.
    auto list = [&](auto&& one) {
        uint32_t n = 0;
        if (!u32(n)) return false;
        for (uint32_t i = 0; i < n; ++i)
            if (!one()) return false;
        return true;
    };
    constexpr size_t kLinkEntry = 5 + 6 + 9 + 9 + 6 + 2;
    for (size_t i = 0; i < body.textSteps; ++i) {
        const TBodyStep& step = body.steps[i];
        if (end - p < 5) return kUnknown;
        uint32_t name;
        std::memcpy(&name, p + 1, sizeof name);
        if (name != step.nameBytes) {
            if (step.optional) continue;
            return bytes;
        }
        const uint8_t op = p[0];
        if (op != step.op) return bytes;
        p += 5;
        bool there = true;
        uint32_t n = 0;
        switch (op) {
        case kOpBoolList: there = u32(n) && skip((uint64_t(n) + 31) / 32 * 4); break;
        case kOpTextList: there = list([&] { return text() && text() && skip(4); }); break;
        case kOpFloatList:
        case kOpIntList: there = u32(n) && skip(uint64_t(n) * 4); break;
        case kOpPointList: there = u32(n) && skip(uint64_t(n) * 8); break;
        case kOpPathList: there = list(text); break;
        case kOpSpriteList: there = list(sprite); break;
        case kOpRectList: there = u32(n) && skip(uint64_t(n) * 16); break;
        case kOpSprite: there = sprite(); break;
        case kOpRect: there = skip(16); break;
        case kOpPoint: there = skip(8); break;
        case kOpBegin: there = skip(kLinkEntry - 5); break;
        case kOpBeginParent:
            // The entries, then the list's end: anything else is read one by
            // one, where the reading stops.
            for (;;) {
                if (end - p < 5) return kUnknown;
                if (p[0] != kOpBegin || GetU32(p + 1) != uint32_t(kNameLink)) break;
                if (!skip(kLinkEntry)) return kUnknown;
            }
            if (p[0] != kOpEnd || std::memcmp(p + 1, &step.nameBytes, sizeof name) != 0) return bytes;
            p += 5;
            break;
        default: return bytes;
        }
        if (!there) return kUnknown;
    }
    return bytes;
}

// The start tag of an object as its plan says, read whole and handed to the
// loader at once. False when the tokens are laid out otherwise or the loader
// leaves them to the calls one by one: the walk then reads them again from
// the object's beginning.
const TObjectPlan* ReadPlannedObject(TCursor& in, TProjectLoader& loader, int32_t nameId, TStartTagReader& tags) {
    const TObjectPlan* plan = loader.PlanFor(nameId);
    if (!plan) return nullptr;
    bool children = false;
    if (!tags.Read(in, *plan, children)) return nullptr;
    // Once the room the object before needed fell short for a text of the
    // plan's objects, each is made with room for its body's texts, counted
    // where they are there to count.
    TPlannedBody& body = tags.Body();
    body.countTexts = body.countTexts || loader.PlannedBodyTextFellShort(*plan);
    loader.PlannedBodyTextAhead(!body.countTexts ? SIZE_MAX : children ? BodyTextAhead(in, body) : 0);
    return loader.PlannedObject(*plan, tags.Values(), children) ? plan : nullptr;
}

// The 32 bytes of a link element's attributes and the end of its start tag
// as the writer lays them out, and which of their bits are fixed: the ids'
// values are free, the two flags may be 0 or 1.
struct TLinkLayout {
    uint8_t bytes[32] = {};
    uint8_t fixed[32] = {};
    constexpr TLinkLayout() {
        auto put = [this](size_t at, uint8_t op, uint32_t nameId) {
            bytes[at] = op;
            for (size_t i = 0; i < 4; ++i) bytes[at + 1 + i] = uint8_t(nameId >> (24 - 8 * i));
            for (size_t i = 0; i < 5; ++i) fixed[at + i] = 0xFF;
        };
        put(0, kOpBool, uint32_t(kNameParentLink));
        fixed[5] = 0xFE;
        put(6, kOpInt, uint32_t(kNameId));
        put(15, kOpInt, uint32_t(kNameTableId));
        put(24, kOpBool, uint32_t(kNameLinkAny));
        fixed[29] = 0xFE;
        bytes[30] = kOpClose;
        fixed[30] = fixed[31] = 0xFF;
    }
};
constexpr TLinkLayout kLinkLayout;

// Whether the bytes of a link element's attributes and the end of its start
// tag are laid out as the writer writes them.
[[gnu::always_inline]] inline bool LinkFits(const uint8_t* p) {
    return FitsLayout(p, kLinkLayout.bytes, kLinkLayout.fixed, sizeof kLinkLayout.bytes);
}

// Every part of the link those bytes hold (the flags are 0 or 1, as the
// layout checked).
[[gnu::always_inline]] inline void DecodeLink(const uint8_t* p, TLink& link) {
    link.SetParts(TLinkKey(int32_t(GetU32(p + 11)), int32_t(GetU32(p + 20))), TLink().fieldId,
                  uint8_t(p[5] * TLink::kParentLink | p[29] * TLink::kLinkAny));
    static_assert(sizeof(TLink) == sizeof(TLinkKey) + 4, "the link has no other parts");
}

// The attributes of a link element laid out as the writer writes them, and
// the end of its start tag.
[[gnu::always_inline]] inline bool ReadLinkTokens(TCursor& in, TLink& link) {
    constexpr size_t kBytes = 6 + 9 + 9 + 6 + 2;
    static_assert(kBytes == sizeof kLinkLayout.bytes, "the layout covers the link's tokens");
    const uint8_t* p = in.Take(kBytes);
    if (!p || !LinkFits(p)) return false;
    DecodeLink(p, link);
    return true;
}

// The entries of a link list from here up to the first that is not a link
// element laid out as the writer writes it, decoded into links; the cursor
// stands at that one. The entries are read from the bytes final so far in
// one stretch, their length checked once for them all.
void ReadLinkEntries(TCursor& in, std::vector<TLink>& links) {
    constexpr size_t kEntry = 5 + sizeof kLinkLayout.bytes;
    links.clear();
    for (;;) {
        size_t final = 0;
        const uint8_t* const from = in.Final(final);
        const uint8_t* const end = from + final / kEntry * kEntry;
        const uint8_t* p = from;
        for (; p != end && p[0] == kOpBegin && GetU32(p + 1) == uint32_t(kNameLink) && LinkFits(p + 5); p += kEntry)
            DecodeLink(p + 5, links.emplace_back());
        in.Skip(size_t(p - from));
        if (p != end) return;
        // The next entry waits for its bytes as reading it would.
        if (!in.Take(kEntry)) return;
        in.JumpTo(in.Position() - kEntry);
    }
}

[[gnu::always_inline]] inline bool ReadPlannedLink(TCursor& in, TProjectLoader& loader, int32_t nameId) {
    TLink link;
    return ReadLinkTokens(in, link) && loader.PlannedLink(nameId, link);
}

// Whether the next token is the end of the element of that name, passed
// over when it is.
[[gnu::always_inline]] inline bool TakeEnd(TCursor& in, int32_t nameId) {
    const size_t at = in.Position();
    const uint8_t* p = in.Take(5);
    if (p && p[0] == kOpEnd && GetU32(p + 1) == uint32_t(nameId)) return true;
    in.JumpTo(at);
    return false;
}

// The type of the value a value token carries, -1 for the other tokens.
int32_t ValueTypeOf(uint8_t op) {
    switch (op) {
    case kOpBoolList: return kFieldBoolList;
    case kOpTextList: return kFieldTextList;
    case kOpFloatList: return kFieldFloatList;
    case kOpIntList: return kFieldIntList;
    case kOpPointList: return kFieldPointList;
    case kOpPathList: return kFieldStringList;
    case kOpSpriteList: return kFieldSpriteList;
    case kOpRectList: return kFieldRectList;
    case kOpSprite: return kFieldSprite;
    case kOpRect: return kFieldRect;
    case kOpPoint: return kFieldPoint;
    default: return -1;
    }
}

// The token of a value of that type (string and path lists are written
// alike), 0 for the other types.
uint8_t ValueOpOf(int32_t type) {
    switch (type) {
    case kFieldBoolList: return kOpBoolList;
    case kFieldTextList: return kOpTextList;
    case kFieldFloatList: return kOpFloatList;
    case kFieldIntList: return kOpIntList;
    case kFieldPointList: return kOpPointList;
    case kFieldStringList:
    case kFieldPathList: return kOpPathList;
    case kFieldSpriteList: return kOpSpriteList;
    case kFieldRectList: return kOpRectList;
    case kFieldSprite: return kOpSprite;
    case kFieldRect: return kOpRect;
    case kFieldPoint: return kOpPoint;
    default: return 0;
    }
}

// Decodes a list token's elements straight into a field's list.
template <typename T, typename Read>
[[gnu::always_inline]] inline bool ReadListInto(TCursor& in, size_t elementBytes, std::vector<T>& out, Read read) {
    out.clear();
    return ReadList(in, elementBytes, out, read);
}

template <typename T> [[gnu::always_inline]] inline bool ReadFixedListInto(TCursor& in, std::vector<T>& out) {
    out.clear();
    return ReadFixedList(in, out);
}

// The value in a field's slot, which is there (the data model's views of
// slots also stand in for a missing one, at a cost per call).
template <typename T> T& ValueIn(void* slot) { return *static_cast<T*>(slot); }

// Decodes the operands after the name id of a value token of code kOp
// straight into the slot of a field of its type (as the walk decodes them for
// Value). The texts of the value go into the memory room answers where they
// fit: the object's own (TProjectLoader::PlannedBodyText), whose value it is.
template <uint8_t kOp, typename Room>
[[gnu::always_inline]] inline bool DecodeValue(TCursor& in, void* slot, Room&& room) {
    if constexpr (kOp == kOpBoolList) {
        uint32_t count = 0;
        if (!in.U32(count) || uint64_t((uint64_t(count) + 31) / 32) * 4 > in.Left()) return false;
        TBoolList& bits = ValueIn<TBoolList>(slot);
        bits.Clear();
        bits.words.resize((uint64_t(count) + 31) / 32);
        for (uint32_t& word : bits.words)
            if (!in.U32(word)) return false;
        bits.count = count;
        return true;
    } else if constexpr (kOp == kOpTextList) {
        return ReadListInto(in, 12, ValueIn<TTextList>(slot), [&](TTextItem& item) {
            return in.Counted(item.text, room) && in.Counted(item.path, room) && in.I32(item.languageId);
        });
    } else if constexpr (kOp == kOpFloatList) {
        return ReadFixedListInto(in, ValueIn<TFloatList>(slot));
    } else if constexpr (kOp == kOpIntList) {
        return ReadFixedListInto(in, ValueIn<TIntList>(slot));
    } else if constexpr (kOp == kOpPointList) {
        return ReadFixedListInto(in, ValueIn<TPointList>(slot));
    } else if constexpr (kOp == kOpPathList) {
        return ReadListInto(in, 4, ValueIn<TStringList>(slot), [&](TCountedString& s) { return in.Counted(s, room); });
    } else if constexpr (kOp == kOpSpriteList) {
        return ReadListInto(in, kMinSpriteBytes, ValueIn<TSpriteList>(slot),
                            [&](TSprite& s) { return in.Sprite(s, room); });
    } else if constexpr (kOp == kOpRectList) {
        return ReadFixedListInto(in, ValueIn<TRectList>(slot));
    } else if constexpr (kOp == kOpSprite) {
        // What decoding sets is all a sprite read holds besides its defaults.
        return in.Sprite(ValueIn<TSprite>(slot), room);
    } else if constexpr (kOp == kOpRect) {
        return in.Rect(ValueIn<TRect>(slot));
    } else {
        static_assert(kOp == kOpPoint, "a value token");
        return in.Point(ValueIn<TPoint>(slot));
    }
}

// Calls value with the code of a value token as a constant, which the
// decoding is made for, and other with that of the start of an element or a
// link list, or 0 for any other token: one switch for all.
template <typename Value, typename Other>
[[gnu::always_inline]] inline auto ByValueOp(uint8_t op, Value&& value, Other&& other) {
    switch (op) {
    case kOpBoolList: return value(std::integral_constant<uint8_t, kOpBoolList>());
    case kOpTextList: return value(std::integral_constant<uint8_t, kOpTextList>());
    case kOpFloatList: return value(std::integral_constant<uint8_t, kOpFloatList>());
    case kOpIntList: return value(std::integral_constant<uint8_t, kOpIntList>());
    case kOpPointList: return value(std::integral_constant<uint8_t, kOpPointList>());
    case kOpPathList: return value(std::integral_constant<uint8_t, kOpPathList>());
    case kOpSpriteList: return value(std::integral_constant<uint8_t, kOpSpriteList>());
    case kOpRectList: return value(std::integral_constant<uint8_t, kOpRectList>());
    case kOpSprite: return value(std::integral_constant<uint8_t, kOpSprite>());
    case kOpRect: return value(std::integral_constant<uint8_t, kOpRect>());
    case kOpPoint: return value(std::integral_constant<uint8_t, kOpPoint>());
    case kOpBegin: return other(std::integral_constant<uint8_t, kOpBegin>());
    case kOpBeginParent: return other(std::integral_constant<uint8_t, kOpBeginParent>());
    default: return other(std::integral_constant<uint8_t, 0>());
    }
}

// The same for a code known only as the token's.
template <typename Room>
[[gnu::always_inline]] inline bool DecodeValueInto(TCursor& in, uint8_t op, void* slot, Room&& room) {
    return ByValueOp(
        op, [&](auto kOp) { return DecodeValue<kOp()>(in, slot, room); }, [](auto) { return false; });
}

// The elements of an object whose start tag went as planned, read as its
// plan's elements say, straight into its fields, as long as they follow the
// plan; the walk reads the rest from where this stops.
[[gnu::always_inline]] inline void ReadPlannedBodyFrom(TCursor& in, TProjectLoader& loader, TPlannedBody& body,
                                                       std::vector<TLink>& links) {
    TQuillmoranObject* object = loader.PlannedBody();
    if (!object) return;
    char* const textSpace = object->GetTextSpace();
    if (const ptrdiff_t at = textSpace - reinterpret_cast<char*>(object); at != body.slotsAt)
        body.FindSlots(*object, at);
    TLink link;
    // The code and name id of the token at `at`, taken once while the
    // optional elements it is not are passed over.
    const uint8_t* p = nullptr;
    size_t at = 0;
    for (const TBodyStep& step : body.steps) {
        if (!p) {
            at = in.Position();
            in.Prefetch();
            if (!(p = in.Take(5))) return in.JumpTo(at);
        }
        uint32_t name;
        std::memcpy(&name, p + 1, sizeof name);
        if (name != step.nameBytes) {
            if (step.optional) continue;
            return in.JumpTo(at);
        }
        const uint8_t op = p[0];
        p = nullptr;
        // The element's token, as the step foresees it, says how it reads.
        if (op != step.op) return in.JumpTo(at);
        const TObjectPlan::TElement& element = *step.element;
        // Whether the body goes on, or stops at this element or where it is.
        enum class EGo { kOn, kBack, kStop };
        auto value = [&](auto kOp) __attribute__((always_inline)) {
            void* slot =
                step.slot != TBodyStep::kAskSlot ? textSpace + step.slot : object->GetFieldData(*element.field);
            // The value's texts (a sprite's, those of the items of a list)
            // go into the object's own memory where it has room. A value
            // the calls one by one would word a refusal of, too.
            return slot && DecodeValue<kOp()>(in, slot, [&](size_t bytes) { return loader.PlannedBodyText(bytes); })
                       ? EGo::kOn
                       : EGo::kBack;
        };
        auto other = [&](auto kOp) __attribute__((always_inline)) {
            if constexpr (kOp() == kOpBegin) {
                if (!ReadLinkTokens(in, link)) return EGo::kBack;
                if (step.slot != TBodyStep::kAskSlot)
                    loader.PlannedElementLink(element, link, reinterpret_cast<TLink*>(textSpace + step.slot));
                else
                    loader.PlannedElementLink(element, link);
                return EGo::kOn;
            }
            if constexpr (kOp() != kOpBeginParent) return EGo::kBack;
            // The plan opened it as the loader would: empty, it changes
            // nothing.
            if (TakeEnd(in, element.nameId)) return EGo::kOn;
            const size_t entries = in.Position();
            {
                // The body's cursor stays its own (see ReadPlannedBody).
                TCursor list = in;
                ReadLinkEntries(list, links);
                in = list;
            }
            // Mostly the list's end follows its entries, all read whole: the
            // loader takes the list in one call.
            const size_t read = in.Position();
            if (!links.empty() && TakeEnd(in, element.nameId)) {
                if (loader.PlannedElementLinks(element, links.data(), links.size())) return EGo::kOn;
                in.JumpTo(read);
            }
            if (!loader.PlannedElementLinkList(element, links.size())) return EGo::kBack;
            if (!links.empty() && !loader.PlannedElementLinkEntries(links.data(), links.size())) in.JumpTo(entries);
            // Anything else in the list is read one by one.
            if (!TakeEnd(in, element.nameId)) return EGo::kStop;
            loader.PlannedElementLinkListEnd();
            return EGo::kOn;
        };
        switch (ByValueOp(op, value, other)) {
        case EGo::kOn: break;
        case EGo::kBack: return in.JumpTo(at);
        case EGo::kStop: return;
        }
    }
    if (p) in.JumpTo(at);
}

void ReadPlannedBody(TCursor& in, TProjectLoader& loader, TPlannedBody& body, std::vector<TLink>& links) {
    // A cursor of the body's own, whose place the stores into the values it
    // reads cannot change: the compiler need not load it again after each.
    TCursor own = in;
    ReadPlannedBodyFrom(own, loader, body, links);
    in = own;
}

// A list token of values of fixed size (elementBytes each) for the calls
// one by one: its name id into id, its values into list and to the sink
// (accepted: whether it took them). False when the token is cut off.
template <typename TSink, typename T>
[[gnu::always_inline]] inline bool ReadFixedListToken(TCursor& in, TSink& sink, int32_t& id, bool& accepted,
                                                      std::vector<T>& list, int32_t type, size_t elementBytes) {
    if (!in.I32(id)) return false;
    if (sink.WantsValueContent()) {
        if (!ReadFixedList(in, list)) return false;
        accepted = sink.Value(id, type, &list);
    } else {
        if (!in.SkipFixedList(elementBytes)) return false;
        accepted = sink.Value(id, type, nullptr);
    }
    return true;
}

// Made for the loader itself too: its calls then go straight to it, and its
// inline ones are made in place, with no value handed through memory per
// token. The loader also takes what its plans foresee whole, straight into
// the objects' fields.
template <typename TSink> bool WalkTokensInto(TCursor in, TSink& sink, std::wstring& error, TQbinPieces* pieces) {
    constexpr bool kPlanned = std::is_same_v<TSink, TProjectLoader>;
    TStartTagReader tags;
    // The entries of a link list read whole, handed over at once.
    std::vector<TLink> links;
    // The token a plan did not fit: read one by one.
    size_t unplanned = SIZE_MAX;
    TRectList rects;
    TSpriteList sprites;
    TPointList points;
    TStringList strings;
    TIntList ints;
    TFloatList floats;
    TTextList texts;
    TBoolList bits;
    auto cutOff = [&error](uint8_t op, size_t at) {
        error = Format(L"token 0x%02x at byte %lld is cut off or malformed", unsigned(op), int64_t(at));
        return false;
    };
    while (!in.AtEnd()) {
        const size_t at = in.Position();
        if (pieces && pieces->Due(at)) {
            const size_t to = pieces->Arrive(at);
            if (to != at) {
                in.JumpTo(to);
                continue;
            }
        }
        in.Prefetch();
        uint8_t op = 0;
        int32_t id = 0;
        in.U8(op);
        bool ok = true;
        bool accepted = true;
        if constexpr (kPlanned) {
            // A value that goes straight into the field of the object read.
            if (const int32_t type = ValueTypeOf(op); type >= 0) {
                if (!in.I32(id)) return cutOff(op, at);
                if (void* slot = sink.ValueSlot(id, type)) {
                    // The texts get buffers of their own: the room the
                    // loader has may be that of another object.
                    if (DecodeValueInto(in, op, slot, TCursor::NoRoom)) continue;
                    return cutOff(op, at);
                }
                in.JumpTo(at + 1);
            }
        }
        switch (op) {
        case kOpBegin:
            ok = in.I32(id);
            if constexpr (kPlanned) {
                if (ok && at != unplanned) {
                    const size_t start = in.Position();
                    if (const TObjectPlan* plan = ReadPlannedObject(in, sink, id, tags)) {
                        ReadPlannedBody(in, sink, tags.Body(), links);
                        // Most objects end where their plan's elements do.
                        const size_t end = in.Position();
                        if (TakeEnd(in, id) && !sink.PlannedObjectEnd(id)) in.JumpTo(end);
                        break;
                    }
                    in.JumpTo(start);
                    if (ReadPlannedLink(in, sink, id)) break;
                    // Not as planned: the same tokens one by one.
                    unplanned = at;
                    in.JumpTo(at);
                    continue;
                }
            }
            ok = ok && (accepted = sink.BeginElement(id));
            break;
        case kOpBeginParent:
            ok = in.I32(id);
            if constexpr (kPlanned) {
                if (ok) {
                    // A link list, often empty.
                    const size_t start = in.Position();
                    const uint8_t* end = in.Take(5);
                    const bool empty = end && end[0] == kOpEnd && GetU32(end + 1) == uint32_t(id);
                    if (!empty) in.JumpTo(start);
                    if (sink.PlannedLinkList(id, empty)) break;
                    in.JumpTo(start);
                }
            }
            ok = ok && (accepted = sink.BeginElement(id) && sink.CloseStartTag(true));
            break;
        case kOpBeginNamed: {
            const char* text = nullptr;
            size_t length = 0;
            ok = in.String(text, length);
            if (ok) {
                std::string name(text, length);
                accepted = sink.BeginElement(GetXMLNameIdFromRange(name.c_str(), int32_t(name.size())));
            }
            break;
        }
        case kOpWideText:
        case kOpText:
        case kOpPath: {
            const char* text = nullptr;
            size_t length = 0;
            ok = in.I32(id) && in.String(text, length);
            if (ok) accepted = sink.Attribute(id, TLoadValue::Text(text, length, false));
            break;
        }
        case kOpBool: {
            bool v = false;
            ok = in.I32(id) && in.Flag(v) && (accepted = sink.Attribute(id, TLoadValue::Bool(v)));
            break;
        }
        case kOpFloat: {
            float v = 0.0f;
            ok = in.I32(id) && in.F32(v) && (accepted = sink.Attribute(id, TLoadValue::Float(v)));
            break;
        }
        case kOpInt: {
            int32_t v = 0;
            ok = in.I32(id) && in.I32(v) && (accepted = sink.Attribute(id, TLoadValue::Int(v)));
            break;
        }
        case kOpClose: {
            bool children = false;
            ok = in.Flag(children) && (accepted = sink.CloseStartTag(children));
            break;
        }
        case kOpEnd: ok = in.I32(id) && (accepted = sink.EndElement(id)); break;
        case kOpBoolList: {
            uint32_t count = 0;
            ok = in.I32(id) && in.U32(count) && uint64_t((uint64_t(count) + 31) / 32) * 4 <= in.Left();
            if (ok && !sink.WantsValueContent()) {
                ok = in.Skip(size_t((uint64_t(count) + 31) / 32) * 4);
                if (ok) accepted = sink.Value(id, kFieldBoolList, nullptr);
            } else if (ok) {
                bits.Clear();
                bits.words.resize((uint64_t(count) + 31) / 32);
                for (uint32_t& word : bits.words) ok = ok && in.U32(word);
                bits.count = count;
                if (ok) accepted = sink.Value(id, kFieldBoolList, &bits);
            }
            break;
        }
        case kOpTextList:
            if (!(ok = in.I32(id))) break;
            if (sink.WantsValueContent()) {
                ok = ReadList(in, 12, texts, [&](TTextItem& item) {
                    return in.Counted(item.text) && in.Counted(item.path) && in.I32(item.languageId);
                });
                if (ok) accepted = sink.Value(id, kFieldTextList, &texts);
            } else {
                ok = in.SkipList(12, [&] { return in.SkipString() && in.SkipString() && in.Skip(4); });
                if (ok) accepted = sink.Value(id, kFieldTextList, nullptr);
            }
            break;
        case kOpFloatList: ok = ReadFixedListToken(in, sink, id, accepted, floats, kFieldFloatList, 4); break;
        case kOpIntList: ok = ReadFixedListToken(in, sink, id, accepted, ints, kFieldIntList, 4); break;
        case kOpPointList: ok = ReadFixedListToken(in, sink, id, accepted, points, kFieldPointList, 8); break;
        case kOpPathList:
            if (!(ok = in.I32(id))) break;
            if (sink.WantsValueContent()) {
                ok = ReadList(in, 4, strings, [&](TCountedString& s) { return in.Counted(s); });
                if (ok) accepted = sink.Value(id, kFieldStringList, &strings);
            } else if ((ok = in.SkipList(4, [&] { return in.SkipString(); }))) {
                accepted = sink.Value(id, kFieldStringList, nullptr);
            }
            break;
        case kOpSpriteList:
            if (!(ok = in.I32(id))) break;
            if (sink.WantsValueContent()) {
                ok = ReadList(in, kMinSpriteBytes, sprites, [&](TSprite& s) { return in.Sprite(s); });
                if (ok) accepted = sink.Value(id, kFieldSpriteList, &sprites);
            } else if ((ok = in.SkipList(kMinSpriteBytes, [&] { return in.SkipSprite(); }))) {
                accepted = sink.Value(id, kFieldSpriteList, nullptr);
            }
            break;
        case kOpRectList: ok = ReadFixedListToken(in, sink, id, accepted, rects, kFieldRectList, 16); break;
        case kOpSprite: {
            if (!(ok = in.I32(id))) break;
            if (!sink.WantsValueContent()) {
                ok = in.SkipSprite() && (accepted = sink.Value(id, kFieldSprite, nullptr));
                break;
            }
            TSprite sprite;
            ok = in.Sprite(sprite) && (accepted = sink.Value(id, kFieldSprite, &sprite));
            break;
        }
        case kOpRect: {
            TRect rect;
            ok = in.I32(id) && in.Rect(rect) && (accepted = sink.Value(id, kFieldRect, &rect));
            break;
        }
        case kOpPoint: {
            TPoint point;
            ok = in.I32(id) && in.Point(point) && (accepted = sink.Value(id, kFieldPoint, &point));
            break;
        }
        default: error = Format(L"unknown token 0x%02x at byte %lld", unsigned(op), int64_t(at)); return false;
        }
        if (!accepted) {
            error = Format(L"token at byte %lld refused: %s", int64_t(at), sink.GetError().c_str());
            return false;
        }
        if (!ok) return cutOff(op, at);
    }
    return true;
}

}  // namespace

namespace qbin {

bool WalkTokens(TCursor in, TProjectSink& sink, std::wstring& error, TQbinPieces* pieces) {
    if (auto* loader = dynamic_cast<TProjectLoader*>(&sink)) return WalkTokensInto(in, *loader, error, pieces);
    return WalkTokensInto(in, sink, error, pieces);
}

bool WalkTokens(TCursor in, TProjectLoader& sink, std::wstring& error, TQbinPieces* pieces) {
    return WalkTokensInto(in, sink, error, pieces);
}

}  // namespace qbin

bool ReadQbinSchema(const uint8_t* tokens, size_t size, TFileSchema& schema, size_t& offset, std::wstring& error) {
    return ReadSchema(TCursor(tokens, size, 0), schema, offset, error);
}

bool WalkQbinTokens(const uint8_t* tokens, size_t size, size_t offset, TProjectSink& sink, std::wstring& error) {
    return WalkTokens(TCursor(tokens, size, offset), sink, error);
}

bool ReadQbinSchema(TQbinTokens& tokens, TFileSchema& schema, size_t& offset, std::wstring& error) {
    if (ReadSchema(TCursor(tokens.GetData(), size_t(tokens.GetLength()), 0, &tokens), schema, offset, error))
        return true;
    // A broken stream is named, not what it made of the schema.
    tokens.Finish(error);
    return false;
}

namespace {

bool WalkInflating(TQbinTokens& tokens, size_t offset, TProjectSink& sink, TProjectLoader* loader,
                   std::wstring& error) {
    bool walked;
    {
        std::unique_ptr<TQbinPieces> pieces;
        // Runs the writer cut cost nothing to find: they are taken from a
        // smaller size on.
        const uint64_t pieced = tokens.GetChunkCount() > 1 ? kFollowedPayload : kPiecedPayload;
        if (loader && tokens.GetLength() >= pieced && LoadTakesThreads(tokens.GetLength()) && loader->MayLoadPieces())
            pieces = std::make_unique<TQbinPieces>(tokens, offset, *loader);
        walked = WalkTokens(TCursor(tokens.GetData(), size_t(tokens.GetLength()), offset, &tokens), sink, error,
                            pieces.get());
        if (pieces && LogLevel >= 2)
            LogMessage(2, L"Binary project of %lld bytes in %lld chunks: %lld of %lld runs of objects loaded apart",
                       int64_t(tokens.GetLength()), int64_t(tokens.GetChunkCount()), int64_t(pieces->GetCommitted()),
                       int64_t(pieces->GetFound()));
    }
    // The walk ends where the inflate does: only now is the checksum known.
    // A broken stream is named rather than what it made of the tokens.
    std::wstring broken;
    if (!tokens.Finish(broken)) {
        error = broken;
        return false;
    }
    return walked;
}

}  // namespace

bool WalkQbinTokens(TQbinTokens& tokens, size_t offset, TProjectSink& sink, std::wstring& error) {
    return WalkInflating(tokens, offset, sink, nullptr, error);
}

bool WalkQbinTokens(TQbinTokens& tokens, size_t offset, TProjectLoader& loader, std::wstring& error) {
    return WalkInflating(tokens, offset, loader, &loader, error);
}
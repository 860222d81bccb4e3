#include "data/files/XMLNames.h"

#include <atomic>
#include <cstring>
#include <string_view>
#include <vector>

#include "base/ByteText.h"
#include "base/Utf8.h"
#include "data/model/DataLog.h"

namespace {

// Name to id, looked up by the readers once per element and attribute: an
// open-addressed table probed with the bytes in place, so that a lookup
// builds no string. A key is summed up by its length and two words that
// together cover every byte of a name of up to 16 bytes (nearly all names):
// such a name is found without a byte comparison. It doubles before it is
// half full.
class TNameIndex {
public:
    TNameIndex() : fSlots(2048), fKeys(2048) {}

    // Inline: the readers look up every element and attribute name. The
    // names found last on this thread are asked first: a reader asks for the
    // same few dozen names again and again, and the whole table is too large
    // to stay in the nearest cache.
    [[gnu::always_inline]] bool Find(std::string_view key, int32_t& id) const {
        const TShape shape = ShapeOf(key);
        TMemo& memo = Memos()[MemoOf(shape)];
        const uint64_t generation = fGeneration.load(std::memory_order_relaxed);
        // Length, head and tail matched: of a longer name only the bytes
        // between them are left to compare.
        if (memo.generation == generation && memo.length == shape.length && memo.head == shape.head &&
            memo.tail == shape.tail &&
            (key.size() <= 16 || std::memcmp(memo.key + 8, key.data() + 8, key.size() - 16) == 0)) {
            id = memo.id;
            return true;
        }
        const size_t mask = fSlots.size() - 1;
        for (size_t i = SlotOf(shape, mask);; i = (i + 1) & mask) {
            const TSlot& slot = fSlots[i];
            if (slot.id < 0) return false;
            if (slot.Matches(shape) &&
                (key.size() <= 16 || std::memcmp(fKeys[i].data() + 8, key.data() + 8, key.size() - 16) == 0)) {
                id = slot.id;
                memo = {shape.head, shape.tail, shape.length, slot.id, generation, fKeys[i].data()};
                return true;
            }
        }
    }

    void Insert(std::string_view key, int32_t id) {
        // What the threads remember goes.
        fGeneration.fetch_add(1, std::memory_order_relaxed);
        if ((fUsed + 1) * 2 > fSlots.size()) Grow();
        Place(std::string(key), id);
    }

private:
    using TShape = TXMLNameShape;
    struct TSlot {
        uint64_t head = 0;
        uint64_t tail = 0;
        uint32_t length = 0;
        int32_t id = -1;
        bool Matches(const TShape& s) const { return length == s.length && head == s.head && tail == s.tail; }
    };

    // A name found on this thread, with the generation of the table it was
    // found in (0: none).
    struct TMemo {
        uint64_t head = 0;
        uint64_t tail = 0;
        uint32_t length = 0;
        int32_t id = -1;
        uint64_t generation = 0;
        const char* key = nullptr;  // the table's copy of the name
    };
    static constexpr int kMemoBits = 8;
    static TMemo* Memos() {
        thread_local TMemo memos[size_t(1) << kMemoBits];
        return memos;
    }
    static size_t MemoOf(const TShape& s) {
        return size_t(((s.head ^ s.tail ^ s.length) * 0x9E3779B97F4A7C15ull) >> (64 - kMemoBits));
    }

    [[gnu::always_inline]] static TShape ShapeOf(std::string_view key) {
        return TXMLNameShape::Of(key.data(), key.size());
    }
    static size_t SlotOf(const TShape& s, size_t mask) {
        uint64_t h = (s.head ^ (s.tail * 0x9E3779B97F4A7C15ull) ^ s.length) * 0xC2B2AE3D27D4EB4Full;
        return size_t(h >> 32) & mask;
    }

    // Replaces the id of a key already present.
    void Place(std::string key, int32_t id) {
        const TShape shape = ShapeOf(key);
        const size_t mask = fSlots.size() - 1;
        for (size_t i = SlotOf(shape, mask);; i = (i + 1) & mask) {
            TSlot& slot = fSlots[i];
            if (slot.id < 0) {
                slot.head = shape.head;
                slot.tail = shape.tail;
                slot.length = shape.length;
                slot.id = id;
                fKeys[i] = std::move(key);
                ++fUsed;
                return;
            }
            if (slot.Matches(shape) && fKeys[i] == key) {
                slot.id = id;
                return;
            }
        }
    }

    void Grow() {
        std::vector<TSlot> oldSlots(fSlots.size() * 2);
        std::vector<std::string> oldKeys(fKeys.size() * 2);
        oldSlots.swap(fSlots);
        oldKeys.swap(fKeys);
        fUsed = 0;
        for (size_t i = 0; i < oldSlots.size(); ++i)
            if (oldSlots[i].id >= 0) Place(std::move(oldKeys[i]), oldSlots[i].id);
    }

    std::vector<TSlot> fSlots;
    std::vector<std::string> fKeys;  // the key of each used slot
    size_t fUsed = 0;
    std::atomic<uint64_t> fGeneration{1};
};

struct TNameTable {
    std::vector<std::string> names;  // index id - 1
    TNameIndex index;
    bool filled = false;
};

[[gnu::always_inline]] inline TNameTable& Names() {
    static TNameTable table;
    return table;
}

const char* const kGenericNames[kNameLastGeneric] = {
    "x",
    "y",
    "top",
    "left",
    "bottom",
    "right",
    "path",
    "position",
    "cutting",
    "transparent",
    "areaInFront",
    "name",
    "id",
    "order",
    "Link",
    "Links",
    "version",
    "newId",
    "tableId",
    "field",
    "parentLink",
    "rect",
    "motiv",
    "point",
    "string",
    "text",
    "int",
    "standing",
    "sprite",
    "spritepart",
    "spriteparts",
    "pause",
    "SaveGame",
    "float",
    "SavedObject",
    "LinkAny",
    "Clipboard",
    "ClipboardObjects",
    "type",
    "Structures",
    "Structure",
    "Attribute",
    "Field",
    "value",
    "ValidLinks",
    "tablecount",
    "ObjFilter",
    "ObjFilterPair",
    "ObjFilterArray",
    "Transparency",
    "TranspColor",
    "versionedId",
    "projectType",
    "revision",
    "lastModified",
    "ClipboardParentTable",
    "ClipboardParentField",
    "Text",
};

}  // namespace

void RegisterXMLNames() {
    TNameTable& t = Names();
    if (t.filled) return;
    t.filled = true;
    if (t.names.capacity() < 1000) t.names.reserve(1000);
    for (int32_t id = 1; id <= kNameLastGeneric; ++id) AddXMLName(kGenericNames[id - 1], id);
    for (int32_t id = kNameLastGeneric + 1; id <= kNameUnused; ++id) AddXMLName("DSunused", id);
}

bool AddXMLName(const char* name, int32_t id) {
    TNameTable& t = Names();
    if (!name) name = "";
    if (static_cast<int64_t>(id) != static_cast<int64_t>(t.names.size()) + 1) {
        if (LogAdmits(0)) {
            std::wstring wide;
            FromUTF8(wide, name);
            LogMessage(0, L"AddXMLName failed: %s", wide.c_str());
        }
        return false;
    }
    t.names.emplace_back(name);
    InsertXMLName(name, id);
    return true;
}

const char* GetXMLName(int32_t id) {
    // The view's text is a whole string's, so it ends with its zero.
    return GetXMLNameView(id).data();
}

std::string_view GetXMLNameView(int32_t id) {
    const TNameTable& t = Names();
    if (id < 1 || static_cast<size_t>(id) > t.names.size()) return std::string_view("", 0);
    return t.names[static_cast<size_t>(id) - 1];
}

std::wstring GetXMLNameWide(int32_t id) {
    std::wstring out;
    FromUTF8(out, GetXMLName(id));
    return out;
}

int32_t GetXMLNameId(const std::wstring& name) {
    int32_t id = -1;
    std::string utf8 = ToUTF8(name);
    if (!LookupXMLName(utf8.c_str(), &id)) return -1;
    return id;
}

int32_t GetXMLNameIdFromRange(const char* name, int32_t length) {
    if (!name) return -1;
    if (length > 2 && name[0] == 'T' && name[1] >= '0' && name[1] <= '9') return ParseDecimalInt(name + 1);
    int32_t id = -1;
    if (!Names().index.Find(std::string_view(name, static_cast<size_t>(length < 0 ? 0 : length)), id)) return -1;
    return id;
}

bool LookupXMLName(const char* name, int32_t* id) {
    int32_t found = -1;
    if (!name || !Names().index.Find(name, found)) return false;
    if (id) *id = found;
    return true;
}

void InsertXMLName(const char* name, int32_t id) {
    if (name) Names().index.Insert(name, id);
}

int32_t GetXMLNameCount() { return static_cast<int32_t>(Names().names.size()); }

int32_t TXMLNameGuesses::TWithin::TRun::Miss(TXMLNameGuesses& guesses, size_t i, const char* name, size_t length,
                                             TWithin** within) {
    const int32_t id = GetXMLNameIdFromRange(name, int32_t(length));
    TExpected e;
    e.spelled = TXMLSpelledName::Of(name, length);
    e.id = id;
    if (within) e.within = *within = &guesses.Of(id);
    // The name takes its position; beyond the last one kept it replaces the
    // last, which then predicts what follows.
    if (i < fExpected.size())
        fExpected[i] = std::move(e);
    else if (fExpected.size() < kMaxPositions)
        fExpected.push_back(std::move(e));
    else
        fExpected.back() = std::move(e);
    fLast = fExpected.size() - 1;
    return id;
}

TXMLNameGuesses::TWithin& TXMLNameGuesses::Of(int32_t id) {
    auto it = fOf.find(id);
    if (it != fOf.end()) return *it->second;
    if (fOf.size() >= kMaxElementNames) return fOthers;
    return *fOf.emplace(id, std::make_unique<TWithin>()).first->second;
}

#include "data/files/XMLNames.h"

#include <string_view>
#include <vector>

#include "base/ByteText.h"
#include "base/Utf8.h"
#include "data/model/DataLog.h"

namespace {

// Name to id, looked up by the readers once per element and attribute: an
// open-addressed table probed with the bytes in place, so that a lookup
// builds no string. It doubles before it is half full.
class TNameIndex {
public:
    TNameIndex() { fSlots.resize(2048); }

    static uint32_t Hash(std::string_view key) {
        uint32_t h = 2166136261u;
        for (unsigned char c : key)
            h = (h ^ c) * 16777619u;
        return h;
    }

    bool Find(std::string_view key, int32_t& id) const {
        const uint32_t hash = Hash(key);
        const size_t mask = fSlots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const TSlot& slot = fSlots[i];
            if (slot.id < 0)
                return false;
            if (slot.hash == hash && slot.key == key) {
                id = slot.id;
                return true;
            }
        }
    }

    void Insert(std::string_view key, int32_t id) {
        if ((fUsed + 1) * 2 > fSlots.size())
            Grow();
        Place(std::string(key), Hash(key), id);
    }

private:
    struct TSlot {
        std::string key;
        uint32_t hash = 0;
        int32_t id = -1;
    };

    // Replaces the id of a key already present.
    void Place(std::string key, uint32_t hash, int32_t id) {
        const size_t mask = fSlots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            TSlot& slot = fSlots[i];
            if (slot.id < 0) {
                slot.key = std::move(key);
                slot.hash = hash;
                slot.id = id;
                ++fUsed;
                return;
            }
            if (slot.hash == hash && slot.key == key) {
                slot.id = id;
                return;
            }
        }
    }

    void Grow() {
        std::vector<TSlot> old(fSlots.size() * 2);
        old.swap(fSlots);
        fUsed = 0;
        for (TSlot& slot : old)
            if (slot.id >= 0)
                Place(std::move(slot.key), slot.hash, slot.id);
    }

    std::vector<TSlot> fSlots;
    size_t fUsed = 0;
};

struct TNameTable {
    std::vector<std::string> names;  // index id - 1
    TNameIndex index;
    bool filled = false;
};

TNameTable& Names() {
    static TNameTable table;
    return table;
}

const char* const kGenericNames[kNameLastGeneric] = {
    "x", "y", "top", "left", "bottom", "right", "path", "position", "cutting", "transparent",
    "areaInFront", "name", "id", "order", "Link", "Links", "version", "newId", "tableId",
    "field", "parentLink", "rect", "motiv", "point", "string", "text", "int", "standing",
    "sprite", "spritepart", "spriteparts", "pause", "SaveGame", "float", "SavedObject",
    "LinkAny", "Clipboard", "ClipboardObjects", "type", "Structures", "Structure",
    "Attribute", "Field", "value", "ValidLinks", "tablecount", "ObjFilter", "ObjFilterPair",
    "ObjFilterArray", "Transparency", "TranspColor", "versionedId", "projectType",
    "revision", "lastModified", "ClipboardParentTable", "ClipboardParentField", "Text",
};

}  // namespace

void RegisterXMLNames() {
    TNameTable& t = Names();
    if (t.filled)
        return;
    t.filled = true;
    if (t.names.capacity() < 1000)
        t.names.reserve(1000);
    for (int32_t id = 1; id <= kNameLastGeneric; ++id)
        AddXMLName(kGenericNames[id - 1], id);
    for (int32_t id = kNameLastGeneric + 1; id <= kNameUnused; ++id)
        AddXMLName("DSunused", id);
}

bool AddXMLName(const char* name, int32_t id) {
    TNameTable& t = Names();
    if (!name)
        name = "";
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
    const TNameTable& t = Names();
    if (id < 1 || static_cast<size_t>(id) > t.names.size())
        return "";
    return t.names[static_cast<size_t>(id) - 1].c_str();
}

std::wstring GetXMLNameWide(int32_t id) {
    std::wstring out;
    FromUTF8(out, GetXMLName(id));
    return out;
}

int32_t GetXMLNameId(const std::wstring& name) {
    int32_t id = -1;
    std::string utf8 = ToUTF8(name);
    if (!LookupXMLName(utf8.c_str(), &id))
        return -1;
    return id;
}

int32_t GetXMLNameIdFromRange(const char* name, int32_t length) {
    if (!name)
        return -1;
    if (length > 2 && name[0] == 'T' && name[1] >= '0' && name[1] <= '9')
        return ParseDecimalInt(name + 1);
    int32_t id = -1;
    if (!Names().index.Find(std::string_view(name, static_cast<size_t>(length < 0 ? 0 : length)), id))
        return -1;
    return id;
}

bool LookupXMLName(const char* name, int32_t* id) {
    int32_t found = -1;
    if (!name || !Names().index.Find(name, found))
        return false;
    if (id)
        *id = found;
    return true;
}

void InsertXMLName(const char* name, int32_t id) {
    if (name)
        Names().index.Insert(name, id);
}

int32_t GetXMLNameCount() {
    return static_cast<int32_t>(Names().names.size());
}

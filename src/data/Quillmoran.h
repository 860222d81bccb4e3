#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/LinkKey.h"
#include "data/TypeGroup.h"

class TTable;
class TQuillmoranObject;
class TQulObjRef;

// A back-link record: the object `from` links to the object `to` through
// its field `fieldId`.
struct TBackLink {
    TLinkKey from;
    TLinkKey to;
    int32_t fieldId = -1;
};

// Player mode: switched on by start-up before a game is loaded, never off.
// While it is on, the data sets keep no back-link records.
void SetPlayerMode(bool on);
bool IsPlayerMode();

// A data set: the tables of one game addressed by table id, the game object,
// a null object and a wildcard object, the registry of back-links and the
// field index of its type groups. Used on the main thread only; object
// reference counts are the one thing other threads touch.
class TQuillmoran {
public:
    // Takes over the game object's type group.
    TQuillmoran(TTypeGroup* gameTypeGroup, int32_t version);
    virtual ~TQuillmoran();
    TQuillmoran(const TQuillmoran&) = delete;
    TQuillmoran& operator=(const TQuillmoran&) = delete;

    // Lays out every type group for a data version.
    virtual void SetVersion(int32_t version) = 0;
    virtual bool IsValid() { return true; }

    // ---- tables
    void ReserveTables(int32_t count);
    // Takes over the type group; false (with an error) when the slot is
    // taken.
    bool AddTable(int32_t nameId, int32_t tableId, const std::wstring& shortName, const std::wstring& singularName,
                  const std::wstring& pluralName, TTypeGroup* typeGroup, int32_t activeObjectField,
                  uint8_t registrationFlag);
    bool GetTableByIndex(int32_t tableId, TTable*& out) const;
    int32_t GetTableSlotCount() const { return static_cast<int32_t>(fTables.size()); }
    TTypeGroup* GetGameTypeGroup() const { return fGameTypeGroup.get(); }

    // ---- field index, filled by TTypeGroup::AddField
    void ResizeFieldIndex(int32_t count);
    void ClearFieldIndex();
    const TFieldIndexEntry* GetFieldIndexEntry(int32_t fieldId) const;
    void SetFieldIndexEntry(int32_t fieldId, int32_t tableId, int32_t position);

    // ---- objects
    TQuillmoranObject* FindObject(const TLinkKey& key) const;
    TQulObjRef GetGameObject() const;
    TQulObjRef GetNullObject() const;
    TQulObjRef GetAnyObject() const;
    TQuillmoranObject* GetGameObjectPtr() const { return fGameObject; }
    TQuillmoranObject* GetAnyObjectPtr() const { return fAnyObject; }
    // Creates the game object when there is none, empties everything.
    bool NewProject();
    void ClearAll();
    bool DeleteObject(TQuillmoranObject* object, bool notify, bool release);
    bool DeleteObjectTree(TQuillmoranObject* object, bool release);

    // ---- back-links
    void AddBackLink(const TLinkKey& from, const TLinkKey& to, int32_t fieldId, bool sorted);
    bool RemoveBackLink(const TLinkKey& from, const TLinkKey& to, int32_t fieldId);
    void GetBackLinks(const TLinkKey& to, std::vector<TBackLink>& out) const;
    void SortLinks();
    void MarkLinksSorted();
    size_t GetBackLinkCount() const { return fBackLinks.size(); }

    // ---- copy key map (old key to new key of cloned objects)
    void AddCopyKey(const TLinkKey& oldKey, const TLinkKey& newKey);
    void SortCopyKeys();
    void ClearCopyKeys() { fCopyKeys.clear(); }
    // The new key of a copied object, or {-1, -1}; the map must be sorted.
    TLinkKey FindRemappedKey(const TLinkKey& oldKey) const;
    bool IsMerging() const { return fMerging; }
    void SetMerging(bool on) { fMerging = on; }

    // ---- plain state
    void SetModified(bool on) { fModified = on; }
    bool IsModified() const { return fModified; }
    bool IsClearing() const { return fClearing; }
    int32_t GetVersion() const { return fVersion; }
    int32_t GetRevision() const { return fRevision; }
    void SetRevision(int32_t revision) { fRevision = revision; }
    int32_t GetProjectType() const { return fProjectType; }
    void SetProjectType(int32_t type) { fProjectType = type; }
    int32_t GetSerial() const { return fSerial; }

    // Number of data sets that exist.
    static int32_t GetLiveCount();

protected:
    int32_t fVersion;

private:
    friend class TQuillmoranObject;

    // The live list holds every object made for this data set until it is
    // destroyed; a data set that goes orphans the objects still held
    // elsewhere, so that they never reach into it or its type groups.
    // Objects may be destroyed on any thread, hence the list's lock.
    void LinkLive(TQuillmoranObject* object);
    static void UnlinkLive(TQuillmoranObject* object);
    void OrphanObjects();

    struct TCopyKey {
        TLinkKey oldKey;
        TLinkKey newKey;
    };
    struct TTableNames {
        std::string shortName;
        std::string singularName;
        std::string pluralName;
    };

    void ClearTables();

    std::vector<TFieldIndexEntry> fFieldIndex;
    int32_t fSerial;
    int32_t fProjectType = -1;
    int32_t fRevision = -1;
    std::vector<TBackLink> fBackLinks;
    int32_t fSortedBackLinks = -1;
    std::vector<TCopyKey> fCopyKeys;
    bool fMerging = false;
    bool fModified = false;
    bool fClearing = false;
    std::vector<TTable*> fTables;
    std::vector<TTable*> fTableOrder;
    TQuillmoranObject* fGameObject = nullptr;
    std::unique_ptr<TTypeGroup> fGameTypeGroup;
    std::unique_ptr<TTypeGroup> fNullTypeGroup;
    TQuillmoranObject* fNullObject = nullptr;
    TQuillmoranObject* fAnyObject = nullptr;
    std::unordered_map<std::wstring, int32_t> fShortNames;
    std::unordered_map<std::wstring, int32_t> fSingularNames;
    std::unordered_map<std::wstring, int32_t> fPluralNames;
    std::vector<TTableNames> fTableNames;
    TQuillmoranObject* fLiveHead = nullptr;
};

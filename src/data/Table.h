#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/LinkKey.h"
#include "data/TypeGroup.h"

class TQuillmoran;
class TQuillmoranObject;
class TQulObjRef;

// One table of a data set: it owns its objects' references (objects kept in
// ascending id order), finds them by id and by name, and owns its type
// group. Tables are made by TQuillmoran::AddTable and live as long as their
// data set; they are used on the main thread only.
class TTable {
public:
    TTable(TQuillmoran* dataSet, int32_t nameId, int32_t tableId, const std::wstring& name, int32_t dataSetSerial,
           TTypeGroup* typeGroup, int32_t activeObjectField, uint8_t registrationFlag);
    ~TTable();
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;

    int32_t GetTableId() const { return fTableId; }
    int32_t GetNameId() const { return fNameId; }
    const std::wstring& GetName() const { return fName; }
    TTypeGroup* GetTypeGroup() const { return fTypeGroup.get(); }
    TQuillmoran* GetDataSet() const { return fDataSet; }
    int32_t GetObjectCount() const { return static_cast<int32_t>(fObjects.size()); }
    bool GetObjectAt(TQuillmoranObject*& out, int32_t position) const;
    int32_t GetNextId() const;

    // The loaders' creation: an object with that id, appended at the end
    // with order = the current count. The caller appends in ascending id.
    TQuillmoranObject* AppendNewObject(int32_t id);
    void RaiseNextId(int32_t id);
    TQuillmoranObject* FindObjectById(const TLinkKey& key) const;

    // Name index, built on the first lookup by name.
    bool FindObjectByName(const std::wstring& name, TQulObjRef& out);
    bool FindNameIndex(const std::wstring& name, int32_t objectId, int32_t& position) const;
    void UpdateNameIndex(TQuillmoranObject* object, int32_t oldPosition);

    bool RemoveObject(TQuillmoranObject* object, bool release);
    // Deletes every object (each loses its key; the table's reference goes).
    void Clear();

private:
    bool FindPosition(int32_t id, size_t& position) const;
    void MergePendingNames();

    int32_t fTableId;
    int32_t fNameId;
    std::wstring fName;
    std::unique_ptr<TTypeGroup> fTypeGroup;
    std::vector<TQuillmoranObject*> fObjects;
    std::vector<TQuillmoranObject*> fNameIndex;
    std::vector<TQuillmoranObject*> fPendingNames;
    bool fNameIndexBuilt = false;
    int32_t fActiveObjectField;
    uint8_t fRegistrationFlag;
    int32_t fDataSetSerial;
    int32_t fVersionedId = -1;
    int32_t fStoredCount = -1;
    uint8_t fNextId[3] = {0, 0, 0};
    TQuillmoran* fDataSet;
};

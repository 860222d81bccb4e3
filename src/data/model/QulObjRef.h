#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/model/QuillmoranObject.h"

// How the engine holds a data object: one counted reference of it, or none.
// Every operation is safe on an empty reference and answers its type's
// default instead. A reference keeps its object alive but not attached: an
// object deleted meanwhile stays readable, with object id -1, and the
// reference then reports IsEmpty.
class TQulObjRef {
public:
    TQulObjRef() = default;
    TQulObjRef(const TQulObjRef& other) : fObject(other.fObject ? other.fObject->AddReference() : nullptr) {}
    TQulObjRef(TQulObjRef&& other) noexcept : fObject(other.fObject) { other.fObject = nullptr; }
    // Refers to the object (or none), adding a reference.
    explicit TQulObjRef(TQuillmoranObject* object) : fObject(object ? object->AddReference() : nullptr) {}
    ~TQulObjRef() { Release(); }

    TQulObjRef& operator=(const TQulObjRef& other) {
        Assign(other);
        return *this;
    }
    TQulObjRef& operator=(TQulObjRef&& other) noexcept;

    static TQulObjRef FromObject(TQuillmoranObject& object) { return TQulObjRef(&object); }
    static TQulObjRef FromPointer(TQuillmoranObject* object) { return TQulObjRef(object); }
    // Takes over a reference the caller already owns.
    static TQulObjRef Adopt(TQuillmoranObject* object);

    void InitEmpty() { Release(); }
    void CopyConstruct(const TQulObjRef& other) { Assign(other); }
    void Assign(const TQulObjRef& other);
    // Adds the new reference first, so assigning the object already held
    // keeps it alive.
    void AssignPointer(TQuillmoranObject* object);
    void Release();
    void Reset() { Release(); }
    TQuillmoranObject* Get() const { return fObject; }
    TQuillmoranObject* operator->() const { return fObject; }
    // The object with one more reference, for the caller to own.
    TQuillmoranObject* AddReference() const { return fObject ? fObject->AddReference() : nullptr; }
    bool IsEmpty() const { return !fObject || fObject->IsEmpty(); }
    bool HasObject() const { return fObject != nullptr; }
    bool Equals(const TQulObjRef& other) const;
    bool EqualsObject(const TQuillmoranObject* object) const;
    bool operator==(const TQulObjRef& other) const { return Equals(other); }
    // Deletes the object (detached, without notification, released); uses
    // up this reference.
    bool Delete();

    // ---- forwarders
    bool GetBool(int32_t fieldId) const;
    int32_t GetInt(int32_t fieldId) const;
    float GetFloat(int32_t fieldId) const;
    std::wstring GetString(int32_t fieldId) const;
    std::wstring GetPath(int32_t fieldId) const;
    const TCountedString& GetRawString(int32_t fieldId) const;
    const TPoint& GetPoint(int32_t fieldId) const;
    const TRect& GetRect(int32_t fieldId) const;
    const TSprite& GetSprite(int32_t fieldId) const;
    int32_t GetRectList(int32_t fieldId, TRectList& out) const;
    int32_t GetSpriteList(int32_t fieldId, TSpriteList& out) const;
    int32_t GetPointList(int32_t fieldId, TPointList& out) const;
    int32_t GetStringList(int32_t fieldId, TStringList& out) const;
    int32_t GetIntList(int32_t fieldId, TIntList& out) const;
    int32_t GetPathList(int32_t fieldId, TStringList& out) const;
    int32_t GetFloatList(int32_t fieldId, TFloatList& out) const;
    int32_t GetTextList(int32_t fieldId, TTextList& out) const;
    int32_t GetBoolList(int32_t fieldId, TBoolList& out) const;
    int32_t GetPathListView(int32_t fieldId, const TStringList*& out) const;
    int32_t GetTextListView(int32_t fieldId, const TTextList*& out) const;
    int32_t GetListCount(int32_t fieldId) const;
    TQulObjRef GetLink(int32_t fieldId) const;
    bool GetLinkList(int32_t fieldId, int32_t sort, TObjectList& out) const;
    bool GetLinkedObjects(int32_t fieldId, TObjectList& out) const;
    int32_t GetMaxLinkedOrder(int32_t fieldId) const;
    bool FindLinkedByName(const std::wstring& name, int32_t fieldId, TQulObjRef& out) const;
    bool FindLinkedByNameNoCase(const std::wstring& name, int32_t fieldId, TQulObjRef& out) const;
    void CollectLinkedObjects(TObjectList& out) const;
    void CollectReferrers(TObjectList& out, std::vector<int32_t>& fieldIds) const;
    TLinkKey GetObjectKey() const;
    const TCountedString& GetName() const;
    std::wstring GetPathName(int32_t count) const;
    int32_t GetOrder() const;
    TQulObjRef GetParent() const;
    int32_t GetParentField() const;
    int32_t GetLastModified() const;
    int32_t GetFieldType(int32_t fieldId) const;
    int32_t GetLinkTargetTable(int32_t fieldId) const;
    TQuillmoran* GetDataSet() const;
    bool IsStandalone() const;
    int64_t GetMemorySize(bool withLinks) const;

    bool SetBool(int32_t fieldId, bool value, int32_t mode = kSetNotifyIfChanged);
    bool SetInt(int32_t fieldId, int32_t value, int32_t mode = kSetNotifyIfChanged);
    bool SetFloat(int32_t fieldId, float value, int32_t mode = kSetNotifyIfChanged);
    bool SetString(int32_t fieldId, const std::wstring& value, int32_t mode = kSetNotifyIfChanged);
    bool SetCountedString(int32_t fieldId, const TCountedString& value, int32_t mode = kSetNotifyIfChanged);
    bool SetPath(int32_t fieldId, const std::wstring& value, int32_t mode = kSetNotifyIfChanged);
    bool SetPoint(int32_t fieldId, const TPoint& value, int32_t mode = kSetNotifyIfChanged);
    bool SetRect(int32_t fieldId, const TRect& value, int32_t mode = kSetNotifyIfChanged);
    bool SetSprite(int32_t fieldId, const TSprite& value, int32_t mode = kSetNotifyIfChanged);
    bool SetRectList(int32_t fieldId, const TRectList& value, int32_t mode = kSetNotifyIfChanged);
    bool SetSpriteList(int32_t fieldId, const TSpriteList& value, int32_t mode = kSetNotifyIfChanged);
    bool SetPointList(int32_t fieldId, const TPointList& value, int32_t mode = kSetNotifyIfChanged);
    bool SetStringList(int32_t fieldId, const TStringList& value, int32_t mode = kSetNotifyIfChanged);
    bool SetIntList(int32_t fieldId, const TIntList& value, int32_t mode = kSetNotifyIfChanged);
    bool SetPathList(int32_t fieldId, const TStringList& value, int32_t mode = kSetNotifyIfChanged);
    bool SetFloatList(int32_t fieldId, const TFloatList& value, int32_t mode = kSetNotifyIfChanged);
    bool SetTextList(int32_t fieldId, const TTextList& value, int32_t mode = kSetNotifyIfChanged);
    bool SetBoolList(int32_t fieldId, const TBoolList& value, int32_t mode = kSetNotifyIfChanged);
    bool SetLinkList(int32_t fieldId, const TObjectList& objects, bool notify);
    // Links the field to the other reference's object ({-1, -1} for an
    // empty one).
    bool SetLink(int32_t fieldId, const TQulObjRef& other, bool notify);
    bool SetLinkFull(int32_t fieldId, const TQulObjRef& other, bool parent, bool notify);
    bool SetLinkAny(int32_t fieldId, bool notify);
    bool ClearLink(int32_t fieldId, bool notify);
    bool UnlinkFrom(int32_t fieldId, const TLinkKey& key, bool notify);
    bool SetName(const TCountedString& name);
    void SetTemporary(bool on);
    void SetLastModified(int32_t revision);
    // Stamps the object with the data set's current revision.
    void TouchLastModified();
    void CopyFieldsFrom(const TQulObjRef& other, bool takeName, const TFieldFilter* filter);
    bool Move(int32_t kind);
    void NotifyChange(int32_t fieldId, const TLinkKey* key = nullptr);
    void AddChangeHandler(TEventHandlerInterface* handler);
    void AddChangeHandler(TScriptObject* handler, bool script);
    void RemoveChangeHandler(TEventHandlerInterface* handler);
    void RemoveChangeHandler(TScriptObject* handler);

private:
    TQuillmoranObject* fObject = nullptr;
};

// Appends the reference's object with one more reference; a reference to
// no object is appended as an empty entry only with keepEmpty.
void AppendObjRef(TObjectList& list, const TQulObjRef& ref, bool keepEmpty);

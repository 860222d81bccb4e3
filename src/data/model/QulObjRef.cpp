/*
 * Gives a data object a counted handle: the handle owns one reference of the object, or none, and
 * passes reads, writes and link operations on to it. Where ownership changes, the new pointer is
 * stored first and the old object released last, so fObject already holds its final value if that
 * release runs more code. The forwarders test fObject and answer a fixed default when it is null.
 * Objects found through links come back as handles with their own count, while link writes pass
 * the target on as a TLinkKey. Nothing here locks fObject, so threads that share one handle must
 * synchronise outside it.
 */
#include "data/model/QulObjRef.h"

#include "data/model/Quillmoran.h"

namespace {

// GetRawString and GetName return references, so their empty answer has to outlive the call. The
// local static is built on first use and then shared.
const TCountedString& EmptyCounted() {
    static const TCountedString empty;
    return empty;
}

// A lookup's answer: the found object goes into out; nothing found leaves
// out as it was.
bool AssignFound(TQuillmoranObject* found, TQulObjRef& out) {
    if (!found) return false;
    // Treats found as borrowed: AssignPointer adds the reference that out will own and releases
    // what out held before.
    out.AssignPointer(found);
    return true;
}

}  // namespace

// Takes over the other handle's reference without touching its count, which leaves other empty.
// The object held before loses one reference.
TQulObjRef& TQulObjRef::operator=(TQulObjRef&& other) noexcept {
    // Without this test a self-move would set fObject to null through other and then release the
    // object, leaving the handle empty.
    if (this != &other) {
        TQuillmoranObject* old = fObject;
        fObject = other.fObject;
        other.fObject = nullptr;
        if (old) old->ReleaseReference();
    }
    return *this;
}

// Stores the pointer without AddReference, since the destructor will give back the reference the
// caller hands over. A merely borrowed pointer would thus be released once too often. Null yields
// an empty handle.
TQulObjRef TQulObjRef::Adopt(TQuillmoranObject* object) {
    TQulObjRef ref;
    ref.fObject = object;
    return ref;
}

void TQulObjRef::Assign(const TQulObjRef& other) {
    // Only a shortcut: AssignPointer would also cope with self-assignment, raising the count by
    // one and lowering it again.
    if (this == &other) return;
    AssignPointer(other.fObject);
}

void TQulObjRef::AssignPointer(TQuillmoranObject* object) {
    // With the same object held at count 1, this order goes 1, 2, 1. Releasing first would go
    // through 0 and could destroy the object before it is stored again.
    if (object) object->AddReference();
    TQuillmoranObject* old = fObject;
    fObject = object;
    if (old) old->ReleaseReference();
}

void TQulObjRef::Release() {
    TQuillmoranObject* old = fObject;
    // Cleared before the release, so a second Release, such as the destructor's after an explicit
    // call, finds null and does nothing.
    fObject = nullptr;
    if (old) old->ReleaseReference();
}

// Two handles without an object are equal. A handle without one never equals a handle that holds
// one, even if the held object reports IsEmpty.
bool TQulObjRef::Equals(const TQulObjRef& other) const {
    if (!fObject || !other.fObject) return !fObject && !other.fObject;
    return fObject->IsSameObject(other.fObject);
}

// Unlike Equals, a handle without an object matches a non-null object that reports IsEmpty, and
// answers false for null.
bool TQulObjRef::EqualsObject(const TQuillmoranObject* object) const {
    if (!fObject) return object && object->IsEmpty();
    return fObject->IsSameObject(object);
}

bool TQulObjRef::Delete() {
    TQuillmoranObject* object = fObject;
    if (!object) return false;
    // The handle lets go before the call because Delete uses up its reference. Calling
    // ReleaseReference here as well would drop the count twice. Other handles still hold their own
    // references and see the object as empty.
    fObject = nullptr;
    return object->Delete(true, false, true);
}

// ---------------------------------------------------------------- getters

bool TQulObjRef::GetBool(int32_t f) const { return fObject ? fObject->GetBool(f) : false; }
// Without an object the answer is -1, not 0, so a caller cannot tell it from a stored -1;
// HasObject tells the two apart.
int32_t TQulObjRef::GetInt(int32_t f) const { return fObject ? fObject->GetInt(f) : -1; }
float TQulObjRef::GetFloat(int32_t f) const { return fObject ? fObject->GetFloat(f) : 0.0f; }
std::wstring TQulObjRef::GetString(int32_t f) const { return fObject ? fObject->GetString(f) : std::wstring(); }
std::wstring TQulObjRef::GetPath(int32_t f) const { return fObject ? fObject->GetPath(f) : std::wstring(); }

const TCountedString& TQulObjRef::GetRawString(int32_t f) const {
    return fObject ? fObject->GetRawString(f) : EmptyCounted();
}

const TPoint& TQulObjRef::GetPoint(int32_t f) const {
    // Static because a reference is returned: a local point would be gone when the caller reads
    // it. GetRect and GetSprite do the same.
    static const TPoint zero{0, 0};
    return fObject ? fObject->GetPoint(f) : zero;
}

const TRect& TQulObjRef::GetRect(int32_t f) const {
    static const TRect zero{0, 0, 0, 0};
    return fObject ? fObject->GetRect(f) : zero;
}

const TSprite& TQulObjRef::GetSprite(int32_t f) const {
    static const TSprite defaultSprite;
    return fObject ? fObject->GetSprite(f) : defaultSprite;
}

// In this and the other list getters that fill out, a handle without an object returns 0 and
// leaves out untouched. A caller that reuses a list must go by the count or clear the list first.
int32_t TQulObjRef::GetRectList(int32_t f, TRectList& out) const { return fObject ? fObject->GetRectList(f, out) : 0; }
int32_t TQulObjRef::GetSpriteList(int32_t f, TSpriteList& out) const {
    return fObject ? fObject->GetSpriteList(f, out) : 0;
}
int32_t TQulObjRef::GetPointList(int32_t f, TPointList& out) const {
    return fObject ? fObject->GetPointList(f, out) : 0;
}
int32_t TQulObjRef::GetStringList(int32_t f, TStringList& out) const {
    return fObject ? fObject->GetStringList(f, out) : 0;
}
int32_t TQulObjRef::GetIntList(int32_t f, TIntList& out) const { return fObject ? fObject->GetIntList(f, out) : 0; }
int32_t TQulObjRef::GetPathList(int32_t f, TStringList& out) const {
    return fObject ? fObject->GetPathList(f, out) : 0;
}
int32_t TQulObjRef::GetFloatList(int32_t f, TFloatList& out) const {
    return fObject ? fObject->GetFloatList(f, out) : 0;
}
int32_t TQulObjRef::GetTextList(int32_t f, TTextList& out) const { return fObject ? fObject->GetTextList(f, out) : 0; }
int32_t TQulObjRef::GetBoolList(int32_t f, TBoolList& out) const { return fObject ? fObject->GetBoolList(f, out) : 0; }

// Hands out a pointer to a list instead of filling the caller's. Without an object it points out
// at a shared empty list, so the caller can loop over it without a null test.
int32_t TQulObjRef::GetPathListView(int32_t f, const TStringList*& out) const {
    static const TStringList empty;
    if (!fObject) {
        out = &empty;
        return 0;
    }
    return fObject->GetPathListView(f, out);
}

int32_t TQulObjRef::GetTextListView(int32_t f, const TTextList*& out) const {
    static const TTextList empty;
    if (!fObject) {
        out = &empty;
        return 0;
    }
    return fObject->GetTextListView(f, out);
}

int32_t TQulObjRef::GetListCount(int32_t f) const { return fObject ? fObject->GetListCount(f) : 0; }

// The explicit constructor adds a reference, so the returned handle keeps the linked object alive
// independently of this one. GetParent works the same way.
TQulObjRef TQulObjRef::GetLink(int32_t f) const { return fObject ? TQulObjRef(fObject->GetLink(f)) : TQulObjRef(); }

bool TQulObjRef::GetLinkList(int32_t f, int32_t sort, TObjectList& out) const {
    return fObject ? fObject->GetLinkList(f, sort, out) : false;
}

bool TQulObjRef::GetLinkedObjects(int32_t f, TObjectList& out) const {
    return fObject ? fObject->GetLinkedObjects(f, out) : false;
}

int32_t TQulObjRef::GetMaxLinkedOrder(int32_t f) const { return fObject ? fObject->GetMaxLinkedOrder(f) : 0; }

// The lookup finishes before out changes, and AssignFound counts the new object before releasing
// the old. So out may be this very handle, for instance to step down from an object to one of its
// links.
bool TQulObjRef::FindLinkedByName(const std::wstring& name, int32_t f, TQulObjRef& out) const {
    return AssignFound(fObject ? fObject->FindLinkedByName(name, f) : nullptr, out);
}

bool TQulObjRef::FindLinkedByNameNoCase(const std::wstring& name, int32_t f, TQulObjRef& out) const {
    return AssignFound(fObject ? fObject->FindLinkedByNameNoCase(name, f) : nullptr, out);
}

void TQulObjRef::CollectLinkedObjects(TObjectList& out) const {
    if (fObject) fObject->CollectLinkedObjects(out);
}

void TQulObjRef::CollectReferrers(TObjectList& out, std::vector<int32_t>& fieldIds) const {
    if (fObject) fObject->CollectReferrers(out, fieldIds);
}

// Without an object this is the default key, {-1, -1}, the same value SetLink passes for an empty
// target.
TLinkKey TQulObjRef::GetObjectKey() const { return fObject ? fObject->GetObjectKey() : TLinkKey(); }

const TCountedString& TQulObjRef::GetName() const { return fObject ? fObject->GetNameField() : EmptyCounted(); }

std::wstring TQulObjRef::GetPathName(int32_t count) const {
    std::wstring out;
    if (fObject) fObject->GetPathName(out, count);
    return out;
}

int32_t TQulObjRef::GetOrder() const { return fObject ? fObject->GetOrder() : -1; }
TQulObjRef TQulObjRef::GetParent() const { return fObject ? TQulObjRef(fObject->GetParent()) : TQulObjRef(); }
int32_t TQulObjRef::GetParentField() const { return fObject ? fObject->GetParentField() : -1; }
int32_t TQulObjRef::GetLastModified() const { return fObject ? fObject->GetLastModified() : -1; }
int32_t TQulObjRef::GetFieldType(int32_t f) const { return fObject ? fObject->GetFieldType(f) : -1; }

int32_t TQulObjRef::GetLinkTargetTable(int32_t f) const {
    // The tests must stay in this order, as each later one dereferences what the earlier ones
    // checked. IsEmpty also catches an object deleted while this handle held it. The answer is
    // then -2, unlike the -1 of the neighbouring getters.
    if (!fObject || fObject->IsEmpty() || !fObject->GetTypeGroup()) return -2;
    return fObject->GetTypeGroup()->GetLinkTargetTable(f);
}

TQuillmoran* TQulObjRef::GetDataSet() const { return fObject ? fObject->GetDataSet() : nullptr; }
bool TQulObjRef::IsStandalone() const { return fObject ? fObject->IsStandalone() : false; }
int64_t TQulObjRef::GetMemorySize(bool withLinks) const { return fObject ? fObject->GetMemorySize(withLinks) : 0; }

// ---------------------------------------------------------------- setters

bool TQulObjRef::SetBool(int32_t f, bool v, int32_t m) { return fObject && fObject->SetBool(f, v, m); }
bool TQulObjRef::SetInt(int32_t f, int32_t v, int32_t m) { return fObject && fObject->SetInt(f, v, m); }
bool TQulObjRef::SetFloat(int32_t f, float v, int32_t m) { return fObject && fObject->SetFloat(f, v, m); }
// Wide text goes to the object's SetStringWide; the object's plain SetString takes counted text
// and is reached through SetCountedString.
bool TQulObjRef::SetString(int32_t f, const std::wstring& v, int32_t m) {
    return fObject && fObject->SetStringWide(f, v, m);
}
bool TQulObjRef::SetCountedString(int32_t f, const TCountedString& v, int32_t m) {
    return fObject && fObject->SetString(f, v, m);
}
bool TQulObjRef::SetPath(int32_t f, const std::wstring& v, int32_t m) { return fObject && fObject->SetPath(f, v, m); }
bool TQulObjRef::SetPoint(int32_t f, const TPoint& v, int32_t m) { return fObject && fObject->SetPoint(f, v, m); }
bool TQulObjRef::SetRect(int32_t f, const TRect& v, int32_t m) { return fObject && fObject->SetRect(f, v, m); }
bool TQulObjRef::SetSprite(int32_t f, const TSprite& v, int32_t m) { return fObject && fObject->SetSprite(f, v, m); }
bool TQulObjRef::SetRectList(int32_t f, const TRectList& v, int32_t m) {
    return fObject && fObject->SetRectList(f, v, m);
}
bool TQulObjRef::SetSpriteList(int32_t f, const TSpriteList& v, int32_t m) {
    return fObject && fObject->SetSpriteList(f, v, m);
}
bool TQulObjRef::SetPointList(int32_t f, const TPointList& v, int32_t m) {
    return fObject && fObject->SetPointList(f, v, m);
}
bool TQulObjRef::SetStringList(int32_t f, const TStringList& v, int32_t m) {
    return fObject && fObject->SetStringList(f, v, m);
}
bool TQulObjRef::SetIntList(int32_t f, const TIntList& v, int32_t m) { return fObject && fObject->SetIntList(f, v, m); }
bool TQulObjRef::SetPathList(int32_t f, const TStringList& v, int32_t m) {
    return fObject && fObject->SetPathList(f, v, m);
}
bool TQulObjRef::SetFloatList(int32_t f, const TFloatList& v, int32_t m) {
    return fObject && fObject->SetFloatList(f, v, m);
}
bool TQulObjRef::SetTextList(int32_t f, const TTextList& v, int32_t m) {
    return fObject && fObject->SetTextList(f, v, m);
}
bool TQulObjRef::SetBoolList(int32_t f, const TBoolList& v, int32_t m) {
    return fObject && fObject->SetBoolList(f, v, m);
}

bool TQulObjRef::SetLinkList(int32_t f, const TObjectList& objects, bool notify) {
    return fObject && fObject->SetLinkList(f, objects, notify);
}

bool TQulObjRef::SetLink(int32_t f, const TQulObjRef& other, bool notify) {
    if (!fObject) return false;
    // An empty target is not an error: it becomes the default key and the call still reaches the
    // object. Only a missing source object returns false early.
    TLinkKey key = other.fObject ? other.fObject->GetObjectKey() : TLinkKey();
    return fObject->SetLinkKey(f, key, notify);
}

// Builds the key as SetLink does, but goes through SetLinkTo, which also receives the parent flag.
bool TQulObjRef::SetLinkFull(int32_t f, const TQulObjRef& other, bool parent, bool notify) {
    if (!fObject) return false;
    TLinkKey key = other.fObject ? other.fObject->GetObjectKey() : TLinkKey();
    return fObject->SetLinkTo(f, key, parent, notify);
}

bool TQulObjRef::SetLinkAny(int32_t f, bool notify) { return fObject && fObject->SetLinkAny(f, notify); }
bool TQulObjRef::ClearLink(int32_t f, bool notify) { return fObject && fObject->ClearLink(f, notify); }

bool TQulObjRef::UnlinkFrom(int32_t f, const TLinkKey& key, bool notify) {
    // The last argument is fixed to true, so callers of the handle can choose only the
    // notification.
    return fObject && fObject->UnlinkObject(f, key, notify, true);
}

bool TQulObjRef::SetName(const TCountedString& name) { return fObject && fObject->SetName(name); }

void TQulObjRef::SetTemporary(bool on) {
    if (fObject) fObject->SetTemporary(on);
}

void TQulObjRef::SetLastModified(int32_t revision) {
    if (fObject) fObject->SetLastModified(revision);
}

void TQulObjRef::TouchLastModified() {
    // An object without a data set has no revision to read and keeps its old stamp.
    if (fObject && fObject->GetDataSet()) fObject->SetLastModified(fObject->GetDataSet()->GetRevision());
}

void TQulObjRef::CopyFieldsFrom(const TQulObjRef& other, bool takeName, const TFieldFilter* filter) {
    // An empty source leaves the target's fields as they are; it does not clear them.
    if (fObject && other.fObject) fObject->CopyFieldsFrom(other.fObject, takeName, filter);
}

bool TQulObjRef::Move(int32_t kind) { return fObject ? fObject->Move(kind) : false; }

void TQulObjRef::NotifyChange(int32_t f, const TLinkKey* key) {
    if (fObject) fObject->NotifyChange(f, key);
}

// The handler is registered with the object, not with this handle. Assigning another object to the
// handle does not move it, so it has to be removed through a handle that still refers to the first
// object.
void TQulObjRef::AddChangeHandler(TEventHandlerInterface* handler) {
    if (fObject) fObject->AddChangeHandler(handler);
}

void TQulObjRef::AddChangeHandler(TScriptObject* handler, bool script) {
    if (fObject) fObject->AddChangeHandler(handler, script);
}

void TQulObjRef::RemoveChangeHandler(TEventHandlerInterface* handler) {
    if (fObject) fObject->RemoveChangeHandler(handler);
}

void TQulObjRef::RemoveChangeHandler(TScriptObject* handler) {
    if (fObject) fObject->RemoveChangeHandler(handler);
}

void AppendObjRef(TObjectList& list, const TQulObjRef& ref, bool keepEmpty) {
    // HasObject tests only the pointer, so an object that was deleted but is still held is
    // appended even without keepEmpty.
    if (ref.HasObject() || keepEmpty) list.push_back(ref);
}

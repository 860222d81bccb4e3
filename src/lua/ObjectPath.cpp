/*
 * Turns text that names a data object into a reference, and object keys back into text.
 * ParseObjectIdPair chooses the notation by the outer parentheses: a pair becomes a key lookup,
 * anything else goes to ResolveObjectPath, which finds the table and the named object and leaves
 * the remaining text to ResolvePathFields. That walk replaces the caller's reference at each field
 * it follows, so the reference is both input and progress marker. The starting lookups use one
 * file-wide data set, while the field walk takes the data set from the object it stands on. The
 * formatters return references into static rings of strings.
 */
#include "lua/ObjectPath.h"

#include <string>

#include "base/Format.h"
#include "base/Log.h"
#include "data/model/FieldValues.h"
#include "data/model/Quillmoran.h"
#include "data/model/QuillmoranObject.h"
#include "data/model/QulObjRef.h"
#include "data/model/TypeGroup.h"
#include "data/files/XMLNames.h"
#include "lua/LuaHost.h"

namespace {

TQuillmoran* gPathDataSet = nullptr;

// Asked anew by each lookup, so a change through SetPathDataSet takes effect at the next call.
TQuillmoran* DataSet() { return gPathDataSet ? gPathDataSet : TLuaHost::GetDataSet(); }

void PathError(const wchar_t* message) {
    // Errors are logged at level 0 and need a log level of 0 or more; the "Can't find object"
    // warnings further down need a level above 0 and the caller's logWarnings as well.
    if (LogLevel.load(std::memory_order_relaxed) >= 0) LogMessage(0, L"%s", message);
}

// The format must hold exactly one %s, which takes the name.
void PathErrorWithName(const wchar_t* format, const std::wstring& name) {
    if (LogLevel.load(std::memory_order_relaxed) >= 0) LogMessage(0, format, name.c_str());
}

bool IsNameEnd(wchar_t c) { return c == L'[' || c == L'.'; }

// The object name in the brackets that open at text[open]; next is set past
// the ']'. False (logged) when the bracket is not closed.
bool ReadIndexName(const std::wstring& text, size_t open, std::wstring& name, size_t& next) {
    // The first ']' closes the name, so a name may contain '.' or '[' but not ']'. In
    // "Scenes[Room]" open is 6 and close is 11, which gives the four characters "Room" and next =
    // 12.
    size_t close = text.find(L']', open + 1);
    if (close == std::wstring::npos) {
        PathError(L"Missing closing bracket.");
        return false;
    }
    name = text.substr(open + 1, close - open - 1);
    next = close + 1;
    return true;
}

// Reads a decimal number as "%d" does (blanks, then an optional sign and
// digits); false when there are no digits.
bool ReadNumber(const std::wstring& text, size_t& at, int32_t& out) {
    while (at < text.size() && (text[at] == L' ' || (text[at] >= L'\t' && text[at] <= L'\r'))) ++at;
    bool negative = false;
    size_t start = at;
    if (at < text.size() && (text[at] == L'-' || text[at] == L'+')) negative = text[at++] == L'-';
    int64_t value = 0;
    size_t digits = at;
    while (at < text.size() && text[at] >= L'0' && text[at] <= L'9') {
        // Once the value has reached 2^32, further digits are passed over without being added.
        // This keeps the 64-bit value from overflowing however long the number is.
        if (value < 0x100000000LL) value = value * 10 + (text[at] - L'0');
        ++at;
    }
    if (at == digits) {
        // Steps back before a lone sign and leaves out untouched, so the caller keeps the default
        // it put there.
        at = start;
        return false;
    }
    out = static_cast<int32_t>(negative ? -value : value);
    return true;
}

// The field name's bytes: the low 8 bits of each unit, as the name table
// holds names in bytes.
std::string Narrow(const std::wstring& name) {
    std::string out;
    out.reserve(name.size());
    for (wchar_t c : name) out += static_cast<char>(c & 0xFF);
    return out;
}

int32_t NameId(const std::string& name) {
    return GetXMLNameIdFromRange(name.c_str(), static_cast<int32_t>(name.size()));
}

}  // namespace

// The pointer is kept without ownership: pass null before the data set is destroyed. Null also
// switches back to the host's data set.
void SetPathDataSet(TQuillmoran* dataSet) { gPathDataSet = dataSet; }

bool ParseObjectIdPair(const std::wstring& text, TQulObjRef& result, bool logWarnings) {
    TQuillmoran* ds = DataSet();
    if (text.empty() || !ds) {
        result.Release();
        return false;
    }
    bool ok;
    if (text.front() == L'(' && text.back() == L')') {
        int32_t tableId = -1;
        int32_t objectId = -1;
        size_t at = 1;
        // For "(4,12)" the first read starts behind the parenthesis and stops at the comma, the
        // second starts behind the comma. A number that can't be read stays -1, so "(4)" asks for
        // object -1 of table 4.
        if (ReadNumber(text, at, tableId) && at < text.size() && text[at] == L',') {
            ++at;
            ReadNumber(text, at, objectId);
        }
        // Must be tested before the game object, which has the same table id of -1.
        if (tableId == -1 && objectId == -1) return true;
        if (tableId == -1) {
            result = ds->GetGameObject();
            return true;
        }
        // The key takes the object id first, the reverse of the written order: "(4,12)" becomes
        // TLinkKey(12, 4).
        ok = ds->FindObjectRef(TLinkKey(objectId, tableId), result, logWarnings);
    } else {
        ok = ResolveObjectPath(text, result, logWarnings);
    }
    // A path that fails halfway leaves the last object reached in result; callers of this function
    // get an empty reference instead.
    if (!ok) result.Release();
    return ok;
}

bool ResolveObjectPath(const std::wstring& text, TQulObjRef& result, bool logWarnings) {
    TQuillmoran* ds = DataSet();
    if (!ds) return false;
    size_t end = 0;
    while (end < text.size() && !IsNameEnd(text[end])) ++end;
    std::wstring tableName = text.substr(0, end);
    // The answer -2 means that no table has this name, -1 that the path starts at the game object.
    int32_t tableId = ds->GetTableIdByPluralName(tableName, true);
    if (tableId == -2) {
        PathError(L"Path must start with a valid table-name.");
        return false;
    }
    // Kept apart from result, so a failure before the first object is found leaves the caller's
    // reference as it was.
    TQulObjRef current;
    size_t rest = end;
    if (tableId == -1) {
        if (end < text.size() && text[end] == L'[') {
            PathError(L"Table \"Game\" must not be indexed. There is only one game-object.");
            return false;
        }
        current = ds->GetGameObject();
    } else {
        if (end >= text.size() || text[end] != L'[') {
            PathError(L"Table is missing \"index\". You must give an object-name or a number in square-brackets.");
            return false;
        }
        std::wstring objectName;
        if (!ReadIndexName(text, end, objectName, rest)) return false;
        if (!ds->FindObjectByName(objectName, tableId, current)) {
            if (logWarnings && LogLevel.load(std::memory_order_relaxed) > 0)
                LogMessage(1, L"Can't find object \"%s\" in table \"%s\".", objectName.c_str(), tableName.c_str());
            return false;
        }
    }
    // Set before the fields are followed, since the walk moves result itself. With nothing left
    // after the first object the walk succeeds at once.
    result = current;
    return ResolvePathFields(text.substr(rest), result, logWarnings);
}

bool ResolvePathFields(const std::wstring& text, TQulObjRef& ref, bool logWarnings) {
    size_t at = 0;
    while (at < text.size()) {
        if (text[at] != L'.') {
            PathError(L"Expecting '.' before next field-name in path.");
            return false;
        }
        size_t start = ++at;
        while (at < text.size() && !IsNameEnd(text[at])) ++at;
        std::wstring written = text.substr(start, at - start);
        std::wstring fieldName = written;
        // The prefix goes only when a capital follows: "QSceneObjects" becomes "SceneObjects", but
        // "Quantity" stays whole. Messages use the name as written.
        if (fieldName.size() >= 2 && fieldName[0] == L'Q' && fieldName[1] >= L'A' && fieldName[1] <= L'Z')
            fieldName.erase(0, 1);

        // Checked when a further field is read, so an unset link is an error only if the path goes
        // on after it.
        TQuillmoran* ds = ref.HasObject() ? ref.GetDataSet() : nullptr;
        if (ref.IsEmpty() || !ds) {
            // An unset link earlier in the path: nothing to go on from.
            PathErrorWithName(L"Field \"%s\" follows a link that is not set.", written);
            return false;
        }
        int32_t tableId = ref.GetObjectKey().tableId;
        TTypeGroup* group = ds->GetTypeGroupByIndex(tableId);
        std::string name = Narrow(fieldName);
        // The name with the singular table name in front is tried first and wins if the type has
        // both fields. With the singular name "Scene", "Objects" is looked up as "SceneObjects"
        // and only then as "Objects".
        int32_t fieldId = NameId(ds->GetTableSingularName(tableId, true) + name);
        if (fieldId < 0 || !group || !group->FindField(fieldId)) fieldId = NameId(name);
        const TDataField* field = (group && fieldId >= 0) ? group->FindField(fieldId) : nullptr;
        if (!field) {
            PathErrorWithName(L"Unknown data-field \"%s\".", written);
            return false;
        }
        bool indexed = at < text.size() && text[at] == L'[';
        int32_t type = field->GetType();
        if (type == kFieldLink) {
            if (indexed) {
                PathErrorWithName(L"Field \"%s\" must not be indexed.", written);
                return false;
            }
            // The position already stands on the next '.' or at the end, so the loop can go
            // straight on.
            ref = ref.GetLink(fieldId);
            continue;
        }
        if (type != kFieldLinkList) {
            PathErrorWithName(L"Field \"%s\" is not a link-field.", written);
            return false;
        }
        if (!indexed) {
            PathError(L"Field is missing \"index\". You must give an object-name or a number in square-brackets.");
            return false;
        }
        std::wstring objectName;
        size_t next = 0;
        if (!ReadIndexName(text, at, objectName, next)) return false;
        // A separate reference, so that a failed search leaves ref on the object whose field was
        // searched.
        TQulObjRef found;
        if (!ref.FindLinkedByName(objectName, fieldId, found)) {
            if (logWarnings && LogLevel.load(std::memory_order_relaxed) > 0)
                LogMessage(1, L"Can't find object \"%s\" in field \"%s\".", objectName.c_str(), written.c_str());
            return false;
        }
        ref = found;
        at = next;
    }
    return true;
}

const std::wstring& FormatObjectKey(const TLinkKey& key) {
    static std::wstring ring[8];
    static int next = 0;
    std::wstring& out = ring[next];
    next = (next + 1) % 8;
    out = Format(L"(%d,%d)", key.tableId, key.id);
    return out;
}

const std::wstring& FormatObjectRefKey(const TQulObjRef& ref) { return FormatObjectPointerKey(ref.Get()); }

// The reference and pointer forms end in FormatObjectKey and so use up slots of the same ring. A
// null object gives the text of a default-constructed key.
const std::wstring& FormatObjectPointerKey(const TQuillmoranObject* object) {
    if (object && object->IsStandalone()) return FormatObjectKey(TLinkKey(-2, -2));
    return FormatObjectKey(object ? object->GetObjectKey() : TLinkKey());
}

// Has a ring of its own, so calls here don't overwrite the wide texts.
const std::string& FormatObjectKeyUTF8(const TLinkKey& key) {
    static std::string ring[8];
    static int next = 0;
    std::string& out = ring[next];
    next = (next + 1) % 8;
    out = "(" + std::to_string(key.tableId) + "," + std::to_string(key.id) + ")";
    return out;
}

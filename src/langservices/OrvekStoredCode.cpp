/*
 * Stores and reads an object's script text, as UTF-8 for callers and as a wide string in the
 * object's BlockContainerCode field.
 */
#include "langservices/OrvekStoredCode.h"

#include "base/Utf8.h"
#include "data/game/GameNames.h"
#include "data/model/QuillmoranObject.h"

void WriteStoredCode(TQuillmoranObject& object, const std::string& code) {
    std::wstring wide;
    FromUTF8(wide, code.c_str());
    object.SetStringWide(NameId::BlockContainerCode, wide, 1);
}

std::string ReadStoredCode(const TQuillmoranObject& object) {
    return WideToUTF8(object.GetString(NameId::BlockContainerCode));
}

#pragma once
// Scans of a Lua source text that need no editor.
#include <functional>
#include <string>
#include <string_view>

// Calls `callback` with the text of every string literal of a UTF-8 Lua text,
// in text order and exactly as written (delimiters, escapes and long-bracket
// level marks included). Strings inside comments are not visited. Bytes that
// are not UTF-8 reach the callback as U+FFFD.
void ForEachLuaStringLiteral(std::string_view text, std::function<void(const std::string&)> callback);

// The text with every occurrence of `what` replaced by `with`, searching on
// after each inserted text. An empty `what` leaves the text as it is.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with);

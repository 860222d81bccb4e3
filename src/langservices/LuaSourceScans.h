#pragma once
// Scans of a Lua source text that need no editor.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Calls `callback` with the text of every string literal of a UTF-8 Lua text,
// in text order and exactly as written (delimiters, escapes and long-bracket
// level marks included). Strings inside comments are not visited. Bytes that
// are not UTF-8 reach the callback as U+FFFD.
void ForEachLuaStringLiteral(std::string_view text, std::function<void(const std::string&)> callback);

// The text with every occurrence of `what` replaced by `with`, searching on
// after each inserted text. An empty `what` leaves the text as it is.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with);

struct LGlobalEntry;
struct LFieldEntry;
struct LScopeNode;

// One step of an entry path: the global at the bottom, then fields of it.
struct LuaEntryStep {
    const LGlobalEntry* global = nullptr;  // set on the bottom step only
    const LFieldEntry* field = nullptr;
    const std::string& Name() const;
};

// Reports, global by global, each read (isWrite false) and write (true) with
// the line of its first token, then each reference of each field path below
// it (always isWrite false). `modules` is replaced by the names that
// require('name') calls of the text load, in text order. Syntax errors do not
// stop the scan: the tree that the parser still builds is scanned.
void ScanLuaCrossReferences(
    std::string_view text, std::function<void(const std::vector<LuaEntryStep>& path, size_t line, bool isWrite)> report,
    std::vector<std::string>& modules);

// The same scan over a text that `front` has lexed (and perhaps parsed)
// already, so that a caller that also wants its tokens or syntax errors pays
// for one parse only: a large source costs hundreds of bytes per character.
class LuaFrontEnd;
void ScanLuaCrossReferences(
    LuaFrontEnd& front, std::function<void(const std::vector<LuaEntryStep>& path, size_t line, bool isWrite)> report,
    std::vector<std::string>& modules);

// The names of the require('name') call statements of a scope tree.
std::vector<std::string> RequiredModules(const LScopeNode* root);

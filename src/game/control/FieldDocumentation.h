#pragma once
// The field documentation the option doc writes: every table of the game data
// with its fields (name, id, type, link target, versions, where it is saved),
// as Markdown.
#include <string>

class TQuillmoran;

// The document for a data set laid out for its current version.
std::string MakeFieldDocumentation(const TQuillmoran& data);
// Writes it as folder + "fields.md"; false, logged, when it cannot be written.
bool WriteFieldDocumentation(const TQuillmoran& data, const std::wstring& folder, std::wstring& path);

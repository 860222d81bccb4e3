#pragma once
// Temporary files of the process (a savegame's thumbnail before it goes into
// the container, and the like). They live in a folder of their own that only
// this user can enter, created on first use under the system's temporary
// folder, so that a fixed file name cannot be raced by another user's link.
#include <string>

// The path for a temporary file "<name>.<extension>" (each reduced to one safe
// path component), recorded for DeleteTemporaryFiles. The file itself is not
// created. Empty, with a logged error, when the private folder cannot be made.
std::wstring GetTemporaryFilePath(const std::wstring& name, const std::wstring& extension);

// Deletes every recorded temporary file that exists and the private folder.
void DeleteTemporaryFiles();

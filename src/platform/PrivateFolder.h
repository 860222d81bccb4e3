#pragma once
// Folders that only this user can enter, for files whose fixed names another
// user's link must not be able to race.
#include <string>

// Makes a new folder "<prefix>XXXXXX" (a unique suffix) with mode 0700 inside
// parent (an engine path). Answers its engine path, or empty with a logged
// error when it cannot be made.
std::wstring MakePrivateFolder(const std::wstring& parent, const std::wstring& prefix);

// Removes a folder that is empty; false (and nothing removed) otherwise.
bool RemoveEmptyFolder(const std::wstring& folder);

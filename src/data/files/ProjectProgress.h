#pragma once
// How the project readers and writers report progress to the GUI. The data
// layer knows the GUI component only as an opaque pointer (the progress
// target); the GUI registers a poster at start-up that queues its progress
// event ("ProgressLoad%s", "ProgressSave%s" with a table id) for that
// component. With no poster registered, or no target given, nothing is
// reported.
#include <cstdint>
#include <string>

using TProgressPoster = void (*)(void* target, const std::wstring& text, int32_t tableId, bool hasTableId);

// Returns the poster it replaces.
TProgressPoster SetProgressPoster(TProgressPoster poster);
void PostProjectProgress(void* target, const std::wstring& text, int32_t tableId, bool hasTableId);

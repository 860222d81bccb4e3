#pragma once
// How the project readers and writers report progress to the GUI. The data
// layer knows the GUI component only as an opaque type (the progress
// target); the GUI registers a poster at start-up that queues its progress
// event ("ProgressLoad%s", "ProgressSave%s" with a table id) for that
// component. With no poster registered, or no target given, nothing is
// reported.
#include <cstdint>
#include <string>

class TSignalSlot;

// The GUI component that progress events go to. The data layer never looks
// inside it: the GUI defines it and registers the poster that reaches it.
class TProgressTarget;

// Where a read reports its progress; either part may be null.
struct TProgressReceiver {
    // Numbered messages (kSignalLoadingProgress: arg1 tables read, arg2 of
    // how many, arg3 the table id, text its name), as start-up's loading
    // screen takes them.
    TSignalSlot* signals = nullptr;
    // The GUI component that the poster queues the progress events for.
    TProgressTarget* target = nullptr;
};

using TProgressPoster = void (*)(TProgressTarget* target, const std::wstring& text, int32_t tableId, bool hasTableId);

// Returns the poster it replaces.
TProgressPoster SetProgressPoster(TProgressPoster poster);
void PostProjectProgress(TProgressTarget* target, const std::wstring& text, int32_t tableId, bool hasTableId);

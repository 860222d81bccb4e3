#pragma once
#include <string>

#include "base/Log.h"

// Level test made before any message of the data model is built: a message
// of level L (0 error, 1 warning, 2 info, 3 detail) is made only when the
// process-wide log level is at least L.
inline bool LogAdmits(int level) { return LogLevel.load(std::memory_order_relaxed) >= level; }

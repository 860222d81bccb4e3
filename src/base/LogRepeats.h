#pragma once
// Lines that code called again and again would repeat without end (a
// script command's warning in a loop): while a thread has a repeat count
// set, a warning or info line (level 1 and above) whose text was written
// once through the same count is counted instead of written again (the log,
// base/Log.h, asks). Past kMaxKeys different texts new ones are written and
// not remembered.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class TLogRepeats {
public:
    static constexpr size_t kMaxKeys = 1024;
    // True the first time the text is seen: the line is to be written.
    bool Count(const std::string& text);
    // The texts seen more than once, with how often they came again; all
    // are forgotten.
    std::vector<std::pair<std::string, int64_t>> TakeRepeated();
    // Logs one line for each text that was held back ("The warning '%s' was
    // repeated %d more times") and forgets them all.
    void LogAndClear();

private:
    // Each text written, with how often it was held back since.
    std::unordered_map<std::string, int64_t> fCounts;
};

// Sets the calling thread's count (null: none) and answers the one before.
TLogRepeats* SetThreadLogRepeats(TLogRepeats* repeats);
// The calling thread's count; null when none is set.
TLogRepeats* GetThreadLogRepeats();

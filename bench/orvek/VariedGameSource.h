#pragma once
// The varied game source of the start-up compile benchmark.
#include <string>

struct TVariedSource {
    std::string text;
    int lines = 0;
    int modules = 0;
    int classes = 0;
};

// A deterministic source of at least the given number of lines.
TVariedSource VariedGameSource(int lines);

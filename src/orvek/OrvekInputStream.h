#pragma once

// Standard headers before the runtime's: its common header undefines EOF.
#include <cstddef>
#include <cstdio>
#include <string_view>

#include <antlr4-runtime.h>

// The runtime's input stream over a text that is known to be valid UTF-8
// (OrvekParse checks it first), decoded in one pass straight from the caller's
// text. The runtime's own copies the text, zero-fills the code point buffer
// and then decodes into it. Like the runtime's, it drops a leading byte
// order mark.
class OrvekInputStream : public antlr4::ANTLRInputStream {
public:
    explicit OrvekInputStream(std::string_view text);
};

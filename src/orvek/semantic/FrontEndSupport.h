#pragma once
// Small pieces the Orvek front end and the runtime share: the string value
// routines, the token stream the parser reads, the code-generation work lists
// and the teardown of the Orvek runtime.
#include <cstdint>
#include <vector>

namespace antlr4 {
class Token;
class TokenSource;
}  // namespace antlr4

class ClassDef;
class FunctionDef;

// The value of the Orvek string type: 32 bytes held inline, owning its UTF-8
// text (malloc'd, NUL-terminated) or empty.
// Objects and coroutine states lay their fields out without padding, so a
// string may sit at any address: the type asks for no alignment, and every
// routine reads and writes its words as unaligned ones.
struct __attribute__((packed)) OrvekString {
    char* text;
    uint64_t length;
    uint64_t capacity;
    uint64_t reserved;
};
static_assert(sizeof(OrvekString) == 32 && alignof(OrvekString) == 1, "the string type is 32 bytes, any address");

// Frees the text and leaves the string empty ("string::CleanUp").
void OrvekStringCleanUp(OrvekString* value);
void StringAssign(OrvekString* target, const OrvekString* source);
// Constructs target storage as a copy of source; returns the target.
OrvekString* StringClone(OrvekString* target, const OrvekString* source);
void OrvekStringSet(OrvekString* target, const char* text, uint64_t length);
// Where the bytes of a string's text come from (released with free). The
// script runtime installs its own, which stops the script with "fail: out
// of memory" when they cannot be had; without it a failure ends the process.
using TStringAllocator = void* (*)(uint64_t bytes);
void SetStringAllocator(TStringAllocator allocator);

// The token stream over a lexer's token list, positioned on the first token
// that is not on the hidden channel.
class TTokenStream {
public:
    TTokenStream(const std::vector<antlr4::Token*>* tokens, antlr4::TokenSource* source);
    virtual ~TTokenStream() = default;
    antlr4::TokenSource* source;
    const std::vector<antlr4::Token*>* tokens;
    uint64_t index;
};

// The work lists of one code-generation run.
class EmitQueue {
public:
    std::vector<void*> first, second;
    std::vector<ClassDef*> usedClasses;
    std::vector<FunctionDef*> usedFunctions;
    void AddUsedClass(ClassDef* cls);
    // Constructors, destructors, static routines and generated members bring
    // in their class instead.
    void AddUsedFunction(FunctionDef* function);
};

// Releases what the Orvek front end holds process-wide: the global class
// tables (with the classes), the box descriptors and the names.
void ShutdownOrvekRuntime();

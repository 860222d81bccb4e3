#pragma once
#include <cstddef>

// LuaSocket's Lua modules, embedded at build time from the installed package
// (see src/lua/CMakeLists.txt). The texts are not zero-terminated for Lua:
// load them with their size.
struct TEmbeddedLuaText {
    const char* module;     // the name require knows it by, "socket.http"
    const char* chunkName;  // the name errors and tracebacks show
    const char* text;
    size_t size;
};

extern const TEmbeddedLuaText kEmbeddedLuaTexts[];
extern const int kEmbeddedLuaTextCount;

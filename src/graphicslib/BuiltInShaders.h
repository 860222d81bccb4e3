#pragma once
// The table of built-in shader containers, generated at build time by the
// shader packer from the sources under graphicslib/shaders/.

#include <cstdint>

struct TBuiltInShader {
    const char* name;
    const unsigned char* data;  // one zlib stream
    uint32_t uncompressedLength;
    uint32_t compressedLength;
};

extern const TBuiltInShader BuiltInShaderTable[];
extern const int32_t BuiltInShaderCount;

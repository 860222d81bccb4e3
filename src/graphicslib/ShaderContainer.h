#pragma once
// Shader containers: one text per program holding the code of each stage
// ("vs", "ps") in several variants ("glsl", "hlsl3", "hlsl4"), each with a
// layout of vertex inputs and constants. Bundles are the compressed form:
// "QMCBIN" followed by Base64 of a 32-bit little-endian length and a zlib
// stream. docs/formats.md describes both.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ShaderUniformRecord {
    std::string name;
    int32_t offset = 0;  // in 32-bit floats from the start of the constants
    int32_t kind = 0;    // 1..4 float components, 5 sampler, 6 int, 0 other or absent
};

struct ShaderAttributeRecord {
    std::string semantic;
    std::string name;
    int32_t components = 0;
    int32_t bytesPerComponent = 0;
};

struct ShaderStageData {
    std::string code;
    std::vector<ShaderUniformRecord> uniforms;
    std::vector<ShaderAttributeRecord> attributes;
    int32_t constantSize = 0;  // in 32-bit floats; 0 without a constant part
};

// Reads the entry of variant and stage into out. programName serves only in
// messages. False, after logging why, when the text is no container, is
// damaged, or lacks the entry.
bool ReadShaderContainer(const std::string& text, const char* programName, const char* variant, const char* stage,
                         ShaderStageData& out);

// The container held by a bundle text, or the empty string (logged when the
// text carries the marker but does not unpack).
std::string UnpackShaderBundle(const std::string& text);
// The same without the log line, for callers that report the failure
// themselves: false when the text carries no marker or does not unpack.
bool InflateShaderBundle(const std::string& text, std::string& container);

// Inflates the built-in container of that name into out; false when no
// built-in program has the name or it does not inflate.
bool FindBuiltInShader(std::string& out, const char* programName);
// The container text of a program to load by name: the built-in one, else
// the file of that name, which must stay inside the game's folders
// (CheckGameDataPath). Empty when there is neither.
std::string ShaderContainerText(const char* programName);

// The names of the built-in programs, in table order.
std::vector<std::string> BuiltInShaderNames();

// Container numbers: an optional '-', then every character up to the next
// ';' (or the end) taken as a decimal digit. Empty or a lone '-' is 0.
int32_t ParseShaderInt(const char* text);
int32_t ParseShaderInt(std::string_view text);

// The text from position up to the delimiter or the end; position moves past
// the delimiter. The string_view forms never read outside the view.
std::string NextShaderToken(const char* text, int32_t& position, char delimiter);
std::string NextShaderToken(std::string_view text, int32_t& position, char delimiter);

// The number at position; position moves past the next ';'.
int32_t ReadShaderIntField(const char* text, int32_t& position);
int32_t ReadShaderIntField(std::string_view text, int32_t& position);

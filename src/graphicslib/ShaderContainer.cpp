/*
 * Shader programs are located by name, unpacked if bundled, and searched for the entry of one
 * variant and stage. ShaderContainerText tries the built-in table before the game data, and
 * UnpackShaderBundle turns a Base64 and zlib bundle into container text. ReadShaderContainer then
 * walks the entries with the token readers, which share one position passed by reference. A
 * position beyond the text length means that a field had no closing delimiter, and the header
 * checks depend on that.
 */
#include "graphicslib/ShaderContainer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "base/BaseFile.h"
#include "base/GameDataPath.h"
#include "base/Hash.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "graphicslib/BuiltInShaders.h"

namespace {

// No program needs anywhere near this much code; a bundle declaring more is
// refused before anything is inflated.
constexpr uint32_t kMaxContainerBytes = 64u * 1024u * 1024u;

constexpr std::string_view kContainerMagic("QMBIN\n", 6);
constexpr std::string_view kBundleMarker("QMCBIN", 6);

// Inflates one zlib stream that must come out exactly `expected` bytes long.
// The output grows with what the stream really yields, so a lying length in
// game data costs no allocation.
bool InflateExact(const unsigned char* src, size_t srcLength, uint32_t expected, std::string& out) {
    out.clear();
    if (expected > kMaxContainerBytes) return false;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = const_cast<unsigned char*>(src);
    zs.avail_in = static_cast<uInt>(std::min<size_t>(srcLength, UINT32_MAX));
    std::string result;
    unsigned char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = chunk;
        zs.avail_out = sizeof(chunk);
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        size_t produced = sizeof(chunk) - zs.avail_out;
        // Checked before appending, so the result never grows past the declared size, whatever the
        // stream holds.
        if (result.size() + produced > expected) {
            rc = Z_DATA_ERROR;
            break;
        }
        result.append(reinterpret_cast<const char*>(chunk), produced);
        if (rc == Z_OK && produced == 0 && zs.avail_in == 0) {
            rc = Z_BUF_ERROR;  // stream cut short
            break;
        }
    }
    inflateEnd(&zs);
    if (rc != Z_STREAM_END || result.size() != expected) return false;
    out.swap(result);
    return true;
}

void LogDoesntExist(const char* programName) {
    LogMessageUTF8Arg(0, L"Shader Binary doesnt exist %s", programName ? programName : "");
}

void LogIncompatible(const char* programName) {
    LogMessageUTF8Arg(0, L"Shader Binary incompatible %s", programName ? programName : "");
}

void LogDamaged(const char* programName, const char* what) {
    LogMessageTwoUTF8Args(0, L"Shader Binary %s is damaged: %s", programName ? programName : "", what);
}

// Reads the layout section: input records before the first '#', uniform
// records and the closing "#size" record after it.
void ParseLayout(std::string_view layout, ShaderStageData& out) {
    size_t hash = layout.find('#');
    std::string_view inputs = layout.substr(0, hash);
    int32_t p = 0;
    for (;;) {
        ShaderAttributeRecord record;
        record.name = NextShaderToken(inputs, p, ';');
        // An empty name ends the list; NextShaderToken also returns one when the inputs are used
        // up.
        if (record.name.empty()) break;
        record.components = ReadShaderIntField(inputs, p);
        record.bytesPerComponent = ReadShaderIntField(inputs, p);
        record.semantic = NextShaderToken(inputs, p, ';');
        out.attributes.push_back(std::move(record));
    }
    if (hash == std::string_view::npos) return;
    std::string_view constants = layout.substr(hash + 1);
    p = 0;
    while (p < static_cast<int32_t>(constants.size())) {
        std::string name = NextShaderToken(constants, p, ';');
        if (name == "#size") {
            out.constantSize = ReadShaderIntField(constants, p);
            return;
        }
        ShaderUniformRecord record;
        record.name = std::move(name);
        record.offset = ReadShaderIntField(constants, p);
        // The kind is optional and is recognised by its first digit, so a uniform name must not
        // begin with a digit: after a record without a kind it would be read as one.
        if (p < static_cast<int32_t>(constants.size()) && constants[p] >= '0' && constants[p] <= '9')
            record.kind = ReadShaderIntField(constants, p);
        out.uniforms.push_back(std::move(record));
    }
}

}  // namespace

// Reads up to the first ';' or the end, so "12;7" gives 12 and an empty text gives 0. Characters
// are not checked for being digits; callers that need a sensible number must test its range.
int32_t ParseShaderInt(std::string_view text) {
    size_t i = 0;
    bool negative = false;
    if (!text.empty() && text[0] == '-') {
        negative = true;
        i = 1;
    }
    // Unsigned arithmetic: a run of garbage digits wraps instead of
    // overflowing; the lengths read this way are checked by the callers.
    uint32_t value = 0;
    for (; i < text.size() && text[i] != ';'; ++i)
        value = value * 10u + static_cast<uint32_t>(static_cast<int32_t>(text[i]) - '0');
    if (negative) value = 0u - value;
    return static_cast<int32_t>(value);
}

int32_t ParseShaderInt(const char* text) { return text ? ParseShaderInt(std::string_view(text)) : 0; }

// Moves position just behind the delimiter. For "ab;" it becomes 3, the length of the text, but
// for "ab" it also becomes 3, one more than the length, which tells the caller that the delimiter
// was missing. Reading at the end gives an empty token and the same one-past position.
std::string NextShaderToken(std::string_view text, int32_t& position, char delimiter) {
    if (position < 0) position = 0;
    size_t start = static_cast<size_t>(position);
    if (start >= text.size()) {
        position = static_cast<int32_t>(text.size()) + 1;
        return std::string();
    }
    size_t end = text.find(delimiter, start);
    if (end == std::string_view::npos) end = text.size();
    position = static_cast<int32_t>(end + 1);
    return std::string(text.substr(start, end - start));
}

std::string NextShaderToken(const char* text, int32_t& position, char delimiter) {
    return NextShaderToken(text ? std::string_view(text) : std::string_view(), position, delimiter);
}

// The value and the new position both stop at the same ';', so the next read starts at the
// following field.
int32_t ReadShaderIntField(std::string_view text, int32_t& position) {
    if (position < 0) position = 0;
    size_t start = std::min(static_cast<size_t>(position), text.size());
    int32_t value = ParseShaderInt(text.substr(start));
    size_t end = text.find(';', start);
    position = static_cast<int32_t>(end == std::string_view::npos ? text.size() + 1 : end + 1);
    return value;
}

int32_t ReadShaderIntField(const char* text, int32_t& position) {
    return ReadShaderIntField(text ? std::string_view(text) : std::string_view(), position);
}

// An entry reads variant;stage;layout length;layout, then code length;code, as in
// "v;ps;10;##size;16;4;abcd", where the layout is the ten characters "##size;16;". Nothing
// separates the layout from the code length, so the lengths must be exact, and the code may itself
// contain ';'. The outputs are cleared first and filled only from the first entry that matches
// both names; entries after it are not examined.
bool ReadShaderContainer(const std::string& text, const char* programName, const char* variant, const char* stage,
                         ShaderStageData& out) {
    out.code.clear();
    out.uniforms.clear();
    out.attributes.clear();
    out.constantSize = 0;

    // A text holding only the magic is a container without entries and gets
    // the "doesnt contain" messages below.
    if (text.size() < kContainerMagic.size()) {
        LogDoesntExist(programName);
        return false;
    }
    std::string_view all(text);
    if (all.substr(0, kContainerMagic.size()) != kContainerMagic) {
        LogIncompatible(programName);
        LogDoesntExist(programName);
        return false;
    }
    // A damaged container is refused with what is wrong, then as missing.
    auto damaged = [programName](const char* what) {
        LogDamaged(programName, what);
        LogDoesntExist(programName);
        return false;
    };
    // Positions are int32_t and may reach one past the text length, so the length must leave room
    // for that.
    if (text.size() > static_cast<size_t>(INT32_MAX) - 2) return damaged("text too long");
    const std::string_view wantedVariant(variant ? variant : "");
    const std::string_view wantedStage(stage ? stage : "");
    const int64_t size = static_cast<int64_t>(all.size());

    // Every length is checked against what is left of the text before it is
    // used, so a cut or forged container fails instead of reading past it.
    int32_t p = static_cast<int32_t>(kContainerMagic.size());
    while (p < size) {
        std::string entryVariant = NextShaderToken(all, p, ';');
        std::string entryStage = NextShaderToken(all, p, ';');
        int32_t layoutLength = ReadShaderIntField(all, p);
        // One check covers all three reads above: once the position has passed the end, later
        // reads keep it there.
        if (p > size) return damaged("entry header cut short");
        if (layoutLength < 0 || layoutLength > size - p) return damaged("layout length outside the text");
        std::string_view layout = all.substr(p, layoutLength);
        p += layoutLength;
        int32_t codeLength = ReadShaderIntField(all, p);
        if (p > size) return damaged("code length cut short");
        if (codeLength < 0 || codeLength > size - p) return damaged("code length outside the text");
        if (entryVariant == wantedVariant && entryStage == wantedStage) {
            ParseLayout(layout, out);
            out.code.assign(all.substr(p, codeLength));
            return true;
        }
        // Code of other entries is skipped by its length alone and never parsed.
        p += codeLength;
    }
    LogMessageTwoUTF8Args(0, L"Shader Binary doesnt contain %s %s", variant ? variant : "",
                          programName ? programName : "");
    LogIncompatible(programName);
    LogDoesntExist(programName);
    return false;
}

bool InflateShaderBundle(const std::string& text, std::string& container) {
    container.clear();
    if (text.size() < kBundleMarker.size() || text.find(kBundleMarker) == std::string::npos) return false;
    // Writers put the marker first; the body is taken from the seventh
    // character wherever the marker was found.
    const std::string decoded = Base64Decode(text.substr(kBundleMarker.size()));
    if (decoded.size() < 4) return false;
    const unsigned char* d = reinterpret_cast<const unsigned char*>(decoded.data());
    // The first four decoded bytes hold the unpacked length, lowest byte first: 0, 1, 0, 0 means
    // 256. Assembling it by shifts gives the same value on any host byte order.
    const uint32_t length = static_cast<uint32_t>(d[0]) | (static_cast<uint32_t>(d[1]) << 8) |
                            (static_cast<uint32_t>(d[2]) << 16) | (static_cast<uint32_t>(d[3]) << 24);
    return InflateExact(d + 4, decoded.size() - 4, length, container);
}

// Text without the marker returns empty without a message; only a bundle that fails to unpack is
// logged.
std::string UnpackShaderBundle(const std::string& text) {
    if (text.size() < kBundleMarker.size() || text.find(kBundleMarker) == std::string::npos) return std::string();
    std::string container;
    if (InflateShaderBundle(text, container)) return container;
    LogMessage(0, L"decompressing shader failed");
    return std::string();
}

bool FindBuiltInShader(std::string& out, const char* programName) {
    if (!programName) return false;
    for (int32_t i = 0; i < BuiltInShaderCount; ++i) {
        const TBuiltInShader& entry = BuiltInShaderTable[i];
        if (std::strcmp(entry.name, programName) != 0) continue;
        // An entry that fails to inflate gives false just like an unknown name, with out emptied.
        return InflateExact(entry.data, entry.compressedLength, entry.uncompressedLength, out);
    }
    return false;
}

// A built-in program hides a game data file of the same name. An empty result stands for a null
// name or a path that CheckGameDataPath refuses, and ReadShaderContainer reports such a text as
// missing.
std::string ShaderContainerText(const char* programName) {
    std::string text;
    if (!programName || FindBuiltInShader(text, programName)) return text;
    if (!CheckGameDataPath(UTF8ToWide(programName), L"read the shader")) return text;
    return ReadFileToString(programName);
}

std::vector<std::string> BuiltInShaderNames() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < BuiltInShaderCount; ++i) names.emplace_back(BuiltInShaderTable[i].name);
    return names;
}

/*
 * Turns shader code into tagged text and back. Decoding moves one position forward through the
 * bytes: Field cuts out the next part, Number checks it as a decimal, and the body is taken by its
 * length. The first part that does not fit ends decoding with false, and out may by then be partly
 * filled.
 */
#include "platform/d3d/D3DBytecode.h"

#include <cstring>

namespace {

// The ';'-ended field at position; false when the bytes end first.
bool Field(const char* bytes, size_t size, size_t& position, std::string& out) {
    // The search stops at size, so the bytes need no terminating zero. Without a ';' position
    // stays where it was.
    const void* end = position < size ? std::memchr(bytes + position, ';', size - position) : nullptr;
    if (!end) return false;
    const size_t stop = size_t(static_cast<const char*>(end) - bytes);
    out.assign(bytes + position, stop - position);
    position = stop + 1;
    return true;
}

bool Number(const char* bytes, size_t size, size_t& position, uint64_t limit, uint64_t& out) {
    std::string text;
    // Nineteen digits at most: even nineteen nines fit in 64 bits, so the sum below cannot wrap
    // before it meets the limit.
    if (!Field(bytes, size, position, text) || text.empty() || text.size() > 19) return false;
    out = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        out = out * 10 + uint64_t(c - '0');
    }
    return out <= limit;
}

}  // namespace

std::string EncodeD3DBytecode(const TD3DShaderCode& code) {
    std::string out = kD3DBytecodeTag;
    out += code.target + ";" + std::to_string(code.inputs.size()) + ";";
    for (const TD3DShaderInput& input : code.inputs)
        out += input.semantic + ";" + std::to_string(input.index) + ";" + (input.isUnsigned ? "uint" : "float") +
               std::to_string(input.components) + ";";
    // The body goes last behind its length, so it may contain ';' itself: "abc;" is written as
    // "4;abc;".
    out += std::to_string(code.body.size()) + ";" + code.body;
    return out;
}

bool DecodeD3DBytecode(const void* data, size_t size, TD3DShaderCode& out) {
    out = TD3DShaderCode();
    const char* bytes = static_cast<const char*>(data);
    const size_t tagLength = sizeof(kD3DBytecodeTag) - 1;
    if (!bytes || size < tagLength || std::memcmp(bytes, kD3DBytecodeTag, tagLength) != 0) return false;
    size_t position = tagLength;
    uint64_t count = 0;
    if (!Field(bytes, size, position, out.target) || !Number(bytes, size, position, 64, count)) return false;
    for (uint64_t i = 0; i < count; ++i) {
        TD3DShaderInput input;
        std::string type;
        uint64_t index = 0;
        if (!Field(bytes, size, position, input.semantic) || input.semantic.empty() ||
            !Number(bytes, size, position, 15, index) || !Field(bytes, size, position, type))
            return false;
        input.index = uint32_t(index);
        // Splits "float3" into "float" and '3'. An empty type gives an empty stem, which the check
        // below rejects.
        std::string stem = type.substr(0, type.size() ? type.size() - 1 : 0);
        const char last = type.empty() ? '0' : type.back();
        if ((stem != "float" && stem != "uint") || last < '1' || last > '4') return false;
        input.isUnsigned = stem == "uint";
        input.components = uint32_t(last - '0');
        out.inputs.push_back(std::move(input));
    }
    uint64_t bodyLength = 0;
    // Position never passes size, so the subtraction cannot wrap.
    if (!Number(bytes, size, position, size, bodyLength) || bodyLength > size - position) return false;
    out.body.assign(bytes + position, size_t(bodyLength));
    return true;
}

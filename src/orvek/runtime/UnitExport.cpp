/*
 * Serialises the extensions and classes of one compile result to a binary unit, compresses it and
 * gives it as base64 text. ExportCompiledUnit collects the nodes and passes the unit to
 * PackStoredUnit, which compresses through the replaceable function held in gCompressor; a failure
 * in either step ends in an empty string.
 */
#include "orvek/runtime/UnitExport.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/Hash.h"
#include "base/Log.h"
#include "orvek/semantic/BinaryUnit.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/Nodes.h"
#include "orvek/treebuilder/CompileResult.h"

namespace orvekrt {

std::string ExportCompiledUnit(const CompileResult& result) {
    std::vector<const INode*> nodes;
    for (const ExtensionDef* e : result.extensions)
        if (e) nodes.push_back(e);
    for (const ClassDef* cls : result.classes) {
        if (!cls) continue;
        const char* name = NameOfId(cls->name);
        // strstr matches anywhere in the name, so a class whose name merely contains one of these
        // words is left out too.
        if (std::strstr(name, "ScopeNode") || std::strstr(name, "oqStateMachine")) continue;
        nodes.push_back(cls);
    }
    std::string unit;
    std::string error;
    if (!WriteAstUnit(nodes, unit, &error)) {
        if (LogLevel >= 0) LogMessageUTF8Arg(0, L"Orvek unit export: %s", error.c_str());
        return std::string();
    }
    std::string text;
    if (!PackStoredUnit(unit, text)) return std::string();
    return text;
}

namespace {

int ZlibCompress(unsigned char* dest, unsigned long* destLength, const unsigned char* source,
                 unsigned long sourceLength) {
    uLongf length = *destLength;
    const int rc = compress(dest, &length, source, sourceLength);
    *destLength = length;
    return rc;
}

// Shared by the whole process: a replacement applies to each later PackStoredUnit call until
// another is set.
TStoredCodeCompressor gCompressor = &ZlibCompress;

}  // namespace

TStoredCodeCompressor SetStoredCodeCompressor(TStoredCodeCompressor compressor) {
    TStoredCodeCompressor previous = gCompressor;
    gCompressor = compressor ? compressor : &ZlibCompress;
    return previous;
}

bool PackStoredUnit(const std::string& unit, std::string& text) {
    const auto size = static_cast<uint32_t>(unit.size());
    unsigned long capacity = static_cast<unsigned long>(12 + 1.001 * unit.size());
    // compress may need a few bytes more than that bound on tiny inputs.
    if (capacity < compressBound(size)) capacity = compressBound(size);
    std::string packed(4 + capacity, '\0');
    // Lowest byte first on any host: a size of 300 is stored as 44, 1, 0, 0.
    for (int i = 0; i < 4; ++i) packed[static_cast<size_t>(i)] = static_cast<char>(size >> (8 * i));
    if (gCompressor(reinterpret_cast<unsigned char*>(&packed[4]), &capacity,
                    reinterpret_cast<const unsigned char*>(unit.data()), size) != Z_OK) {
        if (LogLevel >= 0) LogMessageUTF8Arg(0, L"Orvek unit export: %s", "compressing code failed");
        return false;
    }
    // capacity now holds the compressed length, which cuts off the unused tail.
    packed.resize(4 + capacity);
    text = Base64Encode(packed.data(), static_cast<int32_t>(packed.size()));
    return true;
}

}  // namespace orvekrt

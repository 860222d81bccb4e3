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
        if (std::strstr(name, "ScopeNode") || std::strstr(name, "oqStateMachine")) continue;
        nodes.push_back(cls);
    }
    std::string unit;
    std::string error;
    if (!WriteAstUnit(nodes, unit, &error)) {
        if (LogLevel >= 0) LogMessageUTF8Arg(0, L"Orvek unit export: %s", error.c_str());
        return std::string();
    }
    const auto size = static_cast<uint32_t>(unit.size());
    uLongf capacity = static_cast<uLongf>(12 + 1.001 * unit.size());
    // compress may need a few bytes more than that bound on tiny inputs.
    if (capacity < compressBound(size)) capacity = compressBound(size);
    std::string packed(4 + capacity, '\0');
    for (int i = 0; i < 4; ++i) packed[static_cast<size_t>(i)] = static_cast<char>(size >> (8 * i));
    if (compress(reinterpret_cast<Bytef*>(&packed[4]), &capacity, reinterpret_cast<const Bytef*>(unit.data()), size) !=
        Z_OK) {
        if (LogLevel >= 0) LogMessageUTF8Arg(0, L"Orvek unit export: %s", "compressing code failed");
        return std::string();
    }
    packed.resize(4 + capacity);
    return Base64Encode(packed.data(), static_cast<int32_t>(packed.size()));
}

}  // namespace orvekrt

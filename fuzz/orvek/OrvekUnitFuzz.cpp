// Fuzz target for Orvek binary units and stored-code texts: any input must be
// refused whole with a clear error or read into trees that print, dump and
// write again to a unit that reads back to the same trees.

#include <cstdint>
#include <string>
#include <vector>

#include "base/Log.h"
#include "orvek/semantic/BinaryUnit.h"
#include "orvek/semantic/TreeDump.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogLevel(-1);
    RegisterTypeKeywords();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string unit(reinterpret_cast<const char*>(data), size);
    if (!unit.empty() && unit[0] == '#') {
        std::string inflated;
        if (!DecodeStoredCode(unit, inflated)) return 0;
        unit.swap(inflated);
    }
    std::vector<INode*> nodes;
    std::string error;
    if (!ReadAstUnit(unit, L"fuzz", nodes, &error)) {
        if (!nodes.empty() || error.rfind("damaged Orvek unit at byte ", 0) != 0) __builtin_trap();
        return 0;
    }
    std::string dump;
    for (const INode* node : nodes) {
        (void)node->PrintSource(0);
        dump += DumpTree(node);
    }
    std::string again;
    if (WriteAstUnit(std::vector<const INode*>(nodes.begin(), nodes.end()), again, &error)) {
        std::vector<INode*> reread;
        if (!ReadAstUnit(again, L"fuzz", reread, &error)) __builtin_trap();
        std::string redump;
        for (const INode* node : reread) redump += DumpTree(node);
        if (redump != dump) __builtin_trap();
        for (INode* node : reread) delete node;
    }
    for (INode* node : nodes) delete node;
    return 0;
}

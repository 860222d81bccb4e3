// Fuzz target for the Lua front end: any byte string must lex, parse or be
// refused, build a scope tree, resolve and be scanned without crashing or
// running out of stack.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "langservices/LuaFrontEnd.h"
#include "langservices/LuaResolve.h"
#include "langservices/LuaScopeTree.h"
#include "langservices/LuaSourceScans.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LuaFrontEnd front(text);
    LuaParser::ChunkContext* chunk = front.Parse();
    // A refused text has no tree; a tree without errors means a clean parse.
    bool refused = false;
    for (const LuaSyntaxError& error : front.Errors())
        if (error.kind == LuaSyntaxError::EKind::Refused) refused = true;
    if (refused == (chunk != nullptr)) __builtin_trap();
    if (front.Tokens().empty() || front.Tokens().back()->getType() != antlr4::Token::EOF) __builtin_trap();

    std::unique_ptr<LScopeNode> root(BuildLuaScopeTree(chunk));
    std::vector<LNode*> tokenNodes(front.Tokens().size());
    std::unordered_map<int32_t, LNode*> nodeMap;
    LuaResolveService service{&tokenNodes, &nodeMap, [](const std::string& name) { return name == "game"; }, nullptr};
    ResolveLuaScopes(&service, root.get());
    (void)DumpLuaScopes(root.get(), front.Tokens());

    size_t literals = 0;
    ForEachLuaStringLiteral(text, [&literals](const std::string&) { ++literals; });
    std::vector<std::string> modules;
    ScanLuaCrossReferences(
        text,
        [](const std::vector<LuaEntryStep>& path, size_t, bool) {
            if (path.empty() || !path.front().global) __builtin_trap();
        },
        modules);
    return 0;
}

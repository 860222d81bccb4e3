#include "orvek/OrvekRuleContext.h"

#include <cstdint>

#include "orvek/OrvekArena.h"

namespace {

thread_local OrvekArena* currentArena = nullptr;

// Each node is preceded by a header saying where its memory came from, so
// that deleting one needs no arena at hand. The header keeps the alignment.
constexpr size_t kHeader = OrvekArena::kAlignment;
constexpr std::uint32_t kFromArena = 0x4f41524e;  // "OARN"
constexpr std::uint32_t kFromHeap = 0x4f484550;   // "OHEP"

void* NewNode(std::size_t bytes) {
    std::byte* place = nullptr;
    std::uint32_t from = kFromArena;
    if (currentArena) place = static_cast<std::byte*>(currentArena->Allocate(bytes + kHeader));
    if (!place) {
        place = static_cast<std::byte*>(::operator new(bytes + kHeader));
        from = kFromHeap;
    }
    *reinterpret_cast<std::uint32_t*>(place) = from;
    return place + kHeader;
}

void DeleteNode(void* object) noexcept {
    if (!object) return;
    std::byte* place = static_cast<std::byte*>(object) - kHeader;
    if (*reinterpret_cast<std::uint32_t*>(place) == kFromHeap) ::operator delete(place);
}

}  // namespace

void* OrvekRuleContext::operator new(std::size_t bytes) { return NewNode(bytes); }

void OrvekRuleContext::operator delete(void* object) noexcept { DeleteNode(object); }

void* OrvekTerminalNode::operator new(std::size_t bytes) { return NewNode(bytes); }

void OrvekTerminalNode::operator delete(void* object) noexcept { DeleteNode(object); }

antlr4::Token* OrvekBaseParser::consume() {
    // The runtime's, but for the kind of terminal node. Error nodes and
    // parses with listeners or without a tree take the runtime's way.
    if (!_buildParseTrees || !_parseListeners.empty() || _errHandler->inErrorRecoveryMode(this))
        return antlr4::Parser::consume();
    antlr4::Token* token = getCurrentToken();
    if (token->getType() != antlr4::Token::EOF) getInputStream()->consume();
    _ctx->addChild(_tracker.createInstance<OrvekTerminalNode>(token));
    return token;
}

OrvekContextArenaScope::OrvekContextArenaScope(OrvekArena& arena) : previous_(currentArena) {
    currentArena = &arena;
}

OrvekContextArenaScope::~OrvekContextArenaScope() { currentArena = previous_; }

#include "orvek/OrvekRuleContext.h"

#include <cstdint>
#include <type_traits>
#include <vector>

#include "orvek/OrvekArena.h"
#include "orvek/OrvekEdgeCache.h"

namespace {

thread_local OrvekArena* currentArena = nullptr;

// Each node is preceded by a header saying where its memory came from, so
// that deleting one needs no arena at hand. The header keeps the alignment.
constexpr size_t kHeader = OrvekArena::kAlignment;
static_assert(alignof(OrvekRuleContext) <= OrvekArena::kAlignment &&
              alignof(OrvekTerminalNode) <= OrvekArena::kAlignment);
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

namespace {

// The runtime's parser simulator, with the DFA walked directly while it has
// an edge for every token and ends in a plain accepting state. That is the
// runtime's own walk over cached states, minus what it wraps every
// prediction in (a std::function allocated per call, a mark on the token
// stream, clearing the merge cache). Anything else, including the first
// sight of a decision, goes to the runtime from the start of the decision,
// and the walk has changed nothing it reads.
class CachedPredictionSimulator final : public antlr4::atn::ParserATNSimulator {
public:
    CachedPredictionSimulator(antlr4::Parser* parser, antlr4::atn::ParserATNSimulator& generated)
        : antlr4::atn::ParserATNSimulator(parser, generated.atn, generated.decisionToDFA,
                                          generated.getSharedContextCache()) {
        setPredictionMode(generated.getPredictionMode());
    }

    size_t adaptivePredict(antlr4::TokenStream* input, size_t decision,
                           antlr4::ParserRuleContext* outerContext) override {
        antlr4::dfa::DFA& dfa = decisionToDFA[decision];
        antlr4::dfa::DFAState* state =
            dfa.isPrecedenceDfa() ? dfa.getPrecedenceStartState(parser->getPrecedence()) : dfa.s0;
        if (state) {
            const size_t start = input->index();
            const bool sllOnly = getPredictionMode() == antlr4::atn::PredictionMode::SLL;
            size_t symbol = input->LA(1);
            for (;;) {
                antlr4::dfa::DFAState* next = getExistingTargetState(state, symbol);
                if (!next || next == ERROR.get()) break;
                // Full context and predicates are the runtime's.
                if (next->requiresFullContext && !sllOnly) break;
                if (next->isAcceptState) {
                    if (!next->predicates.empty()) break;
                    input->seek(start);
                    return next->prediction;
                }
                state = next;
                if (symbol != antlr4::Token::EOF) {
                    input->consume();
                    symbol = input->LA(1);
                }
            }
            input->seek(start);
        }
        return antlr4::atn::ParserATNSimulator::adaptivePredict(input, decision, outerContext);
    }

protected:
    antlr4::dfa::DFAState* getExistingTargetState(antlr4::dfa::DFAState* previous, size_t t) override {
        if (antlr4::dfa::DFAState* known = edges_.Find(previous, t)) return known;
        antlr4::dfa::DFAState* target = ParserATNSimulator::getExistingTargetState(previous, t);
        if (target) edges_.Insert(previous, t, target);
        return target;
    }

private:
    OrvekEdgeCache<antlr4::dfa::DFAState> edges_;
};

}  // namespace

OrvekBaseParser::~OrvekBaseParser() { delete replaced_; }

void OrvekBaseParser::UseCachedPrediction() {
    if (replaced_) return;
    auto* generated = static_cast<antlr4::atn::ParserATNSimulator*>(_interpreter);
    _interpreter = new CachedPredictionSimulator(this, *generated);
    replaced_ = generated;
}

void OrvekBaseParser::ReserveTreeNodes(size_t nodes) {
    // The tracker is a standard-layout class whose only member is its node
    // list, so the two are pointer-interconvertible; it offers no reserve.
    using NodeList = std::vector<antlr4::tree::ParseTree*>;
    static_assert(std::is_standard_layout_v<antlr4::tree::ParseTreeTracker> &&
                  sizeof(antlr4::tree::ParseTreeTracker) == sizeof(NodeList));
    reinterpret_cast<NodeList*>(&_tracker)->reserve(nodes);
}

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

void OrvekBaseParser::addContextToParseTree() {
    if (_ctx->parent) static_cast<antlr4::ParserRuleContext*>(_ctx->parent)->addChild(_ctx);
}

void OrvekBaseParser::enterOuterAlt(antlr4::ParserRuleContext* localctx, size_t altNum) {
    localctx->setAltNumber(altNum);
    // A context that replaces the current one replaces it among its parent's
    // children too.
    if (_buildParseTrees && _ctx != localctx && _ctx->parent) {
        auto* parent = static_cast<antlr4::ParserRuleContext*>(_ctx->parent);
        parent->removeLastChild();
        parent->addChild(localctx);
    }
    _ctx = localctx;
}

OrvekContextArenaScope::OrvekContextArenaScope(OrvekArena& arena) : previous_(currentArena) { currentArena = &arena; }

OrvekContextArenaScope::~OrvekContextArenaScope() { currentArena = previous_; }

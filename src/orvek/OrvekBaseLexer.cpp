#include "orvek/OrvekBaseLexer.h"

#include "orvek/OrvekEdgeCache.h"
#include "orvek/OrvekTokenArena.h"
#include "orvek/generated/OrvekLexer.h"

namespace {

// The DFAs shared by every Orvek lexer: one per mode and predicate key, at
// index mode + modes * key.
struct KeyedDfas {
    explicit KeyedDfas(const antlr4::atn::ATN& atn) : modes(atn.modeToStartState.size()) {
        dfas.reserve(modes * OrvekBaseLexer::kPredicateKeys);
        for (size_t key = 0; key < OrvekBaseLexer::kPredicateKeys; ++key)
            for (size_t mode = 0; mode < modes; ++mode) dfas.emplace_back(atn.modeToStartState[mode], mode);
    }
    size_t modes;
    std::vector<antlr4::dfa::DFA> dfas;
    antlr4::atn::PredictionContextCache contexts;
};

KeyedDfas& SharedDfas(const antlr4::atn::ATN& atn) {
    static KeyedDfas dfas(atn);
    return dfas;
}

}  // namespace

class OrvekBaseLexer::Simulator final : public antlr4::atn::LexerATNSimulator {
public:
    Simulator(OrvekBaseLexer* lexer, KeyedDfas& shared)
        : LexerATNSimulator(lexer, lexer->getATN(), shared.dfas, shared.contexts),
          lexer_(lexer),
          modes_(shared.modes) {}

    size_t match(antlr4::CharStream* input, size_t mode) override {
        return LexerATNSimulator::match(input, mode + modes_ * lexer_->PredicateKey(mode));
    }

protected:
    // The runtime's, with the mode taken from the DFA index and the start
    // state always cached.
    size_t matchATN(antlr4::CharStream* input) override {
        antlr4::atn::ATNState* start = atn.modeToStartState[_mode % modes_];
        std::unique_ptr<antlr4::atn::ATNConfigSet> closure = computeStartState(input, start);
        closure->hasSemanticContext = false;
        antlr4::dfa::DFAState* s0 = addDFAState(closure.release());
        _decisionToDFA[_mode].s0 = s0;
        return execATN(input, s0);
    }

    // Crossing a predicate no longer keeps the state out of the DFA: within
    // one DFA set the predicate has one value.
    std::shared_ptr<antlr4::atn::LexerATNConfig>
    getEpsilonTarget(antlr4::CharStream* input, const std::shared_ptr<antlr4::atn::LexerATNConfig>& config,
                     antlr4::atn::Transition* t, antlr4::atn::ATNConfigSet* configs, bool speculative,
                     bool treatEofAsEpsilon) override {
        const bool hadPredicate = configs->hasSemanticContext;
        std::shared_ptr<antlr4::atn::LexerATNConfig> target =
            LexerATNSimulator::getEpsilonTarget(input, config, t, configs, speculative, treatEofAsEpsilon);
        configs->hasSemanticContext = hadPredicate;
        return target;
    }

    antlr4::dfa::DFAState* getExistingTargetState(antlr4::dfa::DFAState* s, size_t t) override {
        if (antlr4::dfa::DFAState* known = edges_.Find(s, t)) return known;
        antlr4::dfa::DFAState* target = LexerATNSimulator::getExistingTargetState(s, t);
        if (target) edges_.Insert(s, t, target);
        return target;
    }

private:
    OrvekBaseLexer* lexer_;
    size_t modes_;
    OrvekEdgeCache<antlr4::dfa::DFAState> edges_;
};

OrvekBaseLexer::OrvekBaseLexer(antlr4::CharStream* input) : antlr4::Lexer(input) {}

OrvekBaseLexer::~OrvekBaseLexer() {
    // The generated destructor has deleted the current simulator, ours.
    delete replaced_;
}

void OrvekBaseLexer::InstallSimulator() {
    // The generated constructor makes the runtime's simulator after this
    // class is constructed, so the swap waits for the first token.
    auto* own = new Simulator(this, SharedDfas(getATN()));
    own->copyState(static_cast<antlr4::atn::LexerATNSimulator*>(_interpreter));
    replaced_ = _interpreter;
    _interpreter = own;
}

size_t OrvekBaseLexer::PredicateKey(size_t mode) const {
    switch (mode) {
    case OrvekLexer::DEFAULT_MODE: return regexAllowed() ? 1 : 0;
    case OrvekLexer::INTERPOLATION_STRING: return static_cast<const OrvekLexer*>(this)->inVerbatim ? 1 : 0;
    default: return 0;
    }
}

std::unique_ptr<antlr4::Token> OrvekBaseLexer::nextToken() {
    // The runtime's loop, with the simulator known: the runtime looks it up
    // with a dynamic_cast (a string compare across libraries) three times a
    // token, and guards the stream mark with a std::function.
    if (!replaced_) InstallSimulator();
    auto* simulator = static_cast<Simulator*>(_interpreter);
    struct MarkRelease {
        antlr4::CharStream* input;
        ssize_t marker;
        ~MarkRelease() { input->release(marker); }
    } release{_input, _input->mark()};

    for (;;) {
        if (hitEOF) {
            emitEOF();
            break;
        }
        token.reset();
        channel = antlr4::Token::DEFAULT_CHANNEL;
        tokenStartCharIndex = _input->index();
        tokenStartCharPositionInLine = simulator->getCharPositionInLine();
        tokenStartLine = simulator->getLine();
        setText(std::string());
        bool skipped = false;
        do {
            type = antlr4::Token::INVALID_TYPE;
            size_t matched;
            try {
                matched = simulator->match(_input, mode);
            } catch (antlr4::LexerNoViableAltException& e) {
                notifyListeners(e);
                recover(e);
                matched = SKIP;
            }
            if (_input->LA(1) == antlr4::Token::EOF) hitEOF = true;
            if (type == antlr4::Token::INVALID_TYPE) type = matched;
            skipped = type == SKIP;
        } while (!skipped && type == MORE);
        if (skipped) continue;
        if (!token) {
            // A token without text of its own, from an arena: the compact
            // form (text set by an action takes the factory's way).
            OrvekTokenArena* arena = Arena();
            if (arena && _text.empty())
                emit(arena->MakeToken(this, _input, type, channel, tokenStartCharIndex, _input->index() - 1,
                                      tokenStartLine, tokenStartCharPositionInLine));
            else
                emit();
        }
        break;
    }

    if (token && token->getChannel() == antlr4::Token::DEFAULT_CHANNEL) {
        hasLastToken_ = true;
        lastTokenType_ = token->getType();
    }
    return std::move(token);
}

OrvekTokenArena* OrvekBaseLexer::Arena() {
    if (_factory != seenFactory_) {
        seenFactory_ = _factory;
        arena_ = dynamic_cast<OrvekTokenArena*>(_factory);
    }
    return arena_;
}

bool OrvekBaseLexer::regexAllowed() const {
    if (!hasLastToken_) return true;
    // After the end of an operand a '/' divides. ']' is deliberately not in the
    // list: «a[1] / 2 / 3» lexes «/ 2 /» as one regular expression.
    switch (lastTokenType_) {
    case OrvekLexer::T24:  // '--'
    case OrvekLexer::T26:  // '++'
    case OrvekLexer::T52:  // 'null'
    case OrvekLexer::T53:  // 'false'
    case OrvekLexer::T54:  // 'true'
    case OrvekLexer::EXP_CLOSE:
    case OrvekLexer::BLOCK_CLOSE:
    case OrvekLexer::NAME:
    case OrvekLexer::INT:
    case OrvekLexer::HEX:
    case OrvekLexer::FLOAT:
    case OrvekLexer::HEX_FLOAT:
    case OrvekLexer::CLOSE_BRACE_INSIDE: return false;
    default: return true;
    }
}

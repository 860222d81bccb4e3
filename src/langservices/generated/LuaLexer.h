
// Generated from LuaLexer.g4 by ANTLR 4.7.2

#pragma once


#include "antlr4-runtime.h"




// Splits Lua source text into the tokens LuaParser consumes. The tables are static, so lexer
// instances share one ATN and the DFA states learned from earlier input, while each instance keeps
// its own read position.
class  LuaLexer : public antlr4::Lexer {
public:
  enum {
    // The parser tests these numbers as bits of a 64-bit mask, so 1 to 63 fit one word; COMMENT to
    // SHEBANG, 64 to 67, lie beyond it.
    TSEMI = 1, TBREAK = 2, TGOTO = 3, TDO = 4, TEND = 5, TWHILE = 6, TREPEAT = 7, 
    TUNTIL = 8, TIF = 9, TTHEN = 10, TELSEIF = 11, TELSE = 12, TFOR = 13, 
    TIN = 14, TFUNCTION = 15, TLOCAL = 16, TRETURN = 17, TNIL = 18, TFALSE = 19, 
    TTRUE = 20, TOR = 21, TAND = 22, TNOT = 23, TCOMMA = 24, T2 = 25, T3 = 26, 
    T4 = 27, T5 = 28, T6 = 29, T7 = 30, T8 = 31, T9 = 32, T10 = 33, T11 = 34, 
    T12 = 35, T13 = 36, T14 = 37, T15 = 38, T16 = 39, TEQ = 40, T17 = 41, 
    T18 = 42, T19 = 43, T20 = 44, T21 = 45, T22 = 46, T23 = 47, T24 = 48, 
    T25 = 49, T26 = 50, T28 = 51, T29 = 52, T30 = 53, T31 = 54, T32 = 55, 
    NAME = 56, NORMALSTRING = 57, CHARSTRING = 58, LONGSTRING = 59, INT = 60, 
    HEX = 61, FLOAT = 62, HEX_FLOAT = 63, COMMENT = 64, LINE_COMMENT = 65, 
    WS = 66, SHEBANG = 67
  };

  // The lexer reads from the stream but does not own it; the stream must outlive the lexer.
  LuaLexer(antlr4::CharStream *input);
  ~LuaLexer();

  virtual std::string getGrammarFileName() const override;
  virtual const std::vector<std::string>& getRuleNames() const override;

  virtual const std::vector<std::string>& getChannelNames() const override;
  virtual const std::vector<std::string>& getModeNames() const override;
  virtual const std::vector<std::string>& getTokenNames() const override; // deprecated, use vocabulary instead
  virtual antlr4::dfa::Vocabulary& getVocabulary() const override;

  virtual const std::vector<uint16_t> getSerializedATN() const override;
  virtual const antlr4::atn::ATN& getATN() const override;

private:
  // One DFA per decision point, extended as input is read.
  static std::vector<antlr4::dfa::DFA> _decisionToDFA;
  static antlr4::atn::PredictionContextCache _sharedContextCache;
  static std::vector<std::string> _ruleNames;
  static std::vector<std::string> _tokenNames;
  static std::vector<std::string> _channelNames;
  static std::vector<std::string> _modeNames;

  static std::vector<std::string> _literalNames;
  static std::vector<std::string> _symbolicNames;
  static antlr4::dfa::Vocabulary _vocabulary;
  static antlr4::atn::ATN _atn;
  static std::vector<uint16_t> _serializedATN;


  // Individual action functions triggered by action() above.

  // Individual semantic predicate functions triggered by sempred() above.

  struct Initializer {
    // Constructed once, through the static member _init, so its constructor's work happens at
    // program start and not per lexer.
    Initializer();
  };
  static Initializer _init;
};


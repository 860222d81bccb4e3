
// Generated from OrvekLexer.g4 by ANTLR 4.7.2

#pragma once


#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stack>
#include <string>
#include <vector>

#include "orvek/OrvekBaseLexer.h"


#include "antlr4-runtime.h"




class  OrvekLexer : public OrvekBaseLexer {
public:
  enum {
    REGEX = 1, T0 = 2, T1 = 3, T2 = 4, T3 = 5, T4 = 6, T5 = 7, TAM = 8, 
    TASL = 9, TASR = 10, TABA = 11, TABO = 12, TAP = 13, T7 = 14, T11 = 15, 
    T12 = 16, T13 = 17, T14 = 18, TQIndex = 19, T15 = 20, T16 = 21, T17 = 22, 
    T18 = 23, T19 = 24, T20 = 25, T21 = 26, T22 = 27, T23 = 28, T24 = 29, 
    T25 = 30, T26 = 31, T27 = 32, T28 = 33, T29 = 34, T30 = 35, T31 = 36, 
    T32 = 37, T33 = 38, T34 = 39, T35 = 40, T36 = 41, T37 = 42, T38 = 43, 
    T39 = 44, T40 = 45, T41 = 46, T42 = 47, TAS = 48, T43 = 49, TCONT = 50, 
    T44 = 51, T45 = 52, T46 = 53, T47 = 54, T48 = 55, T50 = 56, T51 = 57, 
    T52 = 58, T53 = 59, T54 = 60, T55 = 61, T56 = 62, TENUM = 63, TCLASS = 64, 
    TSTRUCT = 65, TINTERFACE = 66, TOVERRIDE = 67, TUNOWNED = 68, TWEAK = 69, 
    TVIRTUAL = 70, TEXT = 71, TOUTLET = 72, TDO = 73, TVAR = 74, TRANGE = 75, 
    TRANGEL = 76, TRANGER = 77, TNEW = 78, TSWITCH = 79, TCASE = 80, TDEFAULT = 81, 
    TGET = 82, TSET = 83, TREF = 84, TSTATIC = 85, TARR = 86, TYIELD = 87, 
    TSEALED = 88, EXP_OPEN = 89, BLOCK_OPEN = 90, EXP_CLOSE = 91, BLOCK_CLOSE = 92, 
    NAME = 93, INT = 94, HEX = 95, FLOAT = 96, HEX_FLOAT = 97, WS = 98, 
    SHEBANG = 99, COMMENT = 100, LINE_COMMENT = 101, INTERPOLATED_REGULAR_WSTRING_START = 102, 
    INTERPOLATED_VERBATIM_WSTRING_START = 103, INTERPOLATED_REGULAR_STRING_START = 104, 
    INTERPOLATED_VERBATIM_STRING_START = 105, ONECHAR_STRING = 106, OPEN_BRACE_INSIDE = 107, 
    SIMPLE_NAME = 108, DOUBLE_DOLLAR = 109, REGULAR_CHAR_INSIDE = 110, VERBATIM_DOUBLE_QUOTE_INSIDE = 111, 
    DOUBLE_QUOTE_INSIDE = 112, REGULAR_STRING_INSIDE = 113, VERBATIM_INSIDE_STRING = 114, 
    CLOSE_BRACE_INSIDE = 115, FORMAT_STRING = 116, DOUBLE_CURLY_CLOSE_INSIDE = 117
  };

  enum {
    INTERPOLATION_STRING = 1, INTERPOLATION_FORMAT = 2
  };

  OrvekLexer(antlr4::CharStream *input);
  ~OrvekLexer();


    // Strings with embedded expressions nest: "a ${ f("b ${c}") } d". These
    // members track the open strings and, per open interpolation, how many of
    // its braces are still open, so that the '}' ending an interpolation can be
    // told from a '}' inside it.
    int32_t stringDepth = 0;
    std::stack<bool> verbatimStack;
    std::stack<int32_t> braceDepths;
    bool inVerbatim = false;

  virtual std::string getGrammarFileName() const override;
  virtual const std::vector<std::string>& getRuleNames() const override;

  virtual const std::vector<std::string>& getChannelNames() const override;
  virtual const std::vector<std::string>& getModeNames() const override;
  virtual const std::vector<std::string>& getTokenNames() const override; // deprecated, use vocabulary instead
  virtual antlr4::dfa::Vocabulary& getVocabulary() const override;

  virtual const std::vector<uint16_t> getSerializedATN() const override;
  virtual const antlr4::atn::ATN& getATN() const override;

  virtual void action(antlr4::RuleContext *context, size_t ruleIndex, size_t actionIndex) override;
  virtual bool sempred(antlr4::RuleContext *_localctx, size_t ruleIndex, size_t predicateIndex) override;

private:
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
  void T5Action(antlr4::RuleContext *context, size_t actionIndex);
  void BLOCK_OPENAction(antlr4::RuleContext *context, size_t actionIndex);
  void BLOCK_CLOSEAction(antlr4::RuleContext *context, size_t actionIndex);
  void INTERPOLATED_REGULAR_WSTRING_STARTAction(antlr4::RuleContext *context, size_t actionIndex);
  void INTERPOLATED_VERBATIM_WSTRING_STARTAction(antlr4::RuleContext *context, size_t actionIndex);
  void INTERPOLATED_REGULAR_STRING_STARTAction(antlr4::RuleContext *context, size_t actionIndex);
  void INTERPOLATED_VERBATIM_STRING_STARTAction(antlr4::RuleContext *context, size_t actionIndex);
  void OPEN_BRACE_INSIDEAction(antlr4::RuleContext *context, size_t actionIndex);
  void DOUBLE_QUOTE_INSIDEAction(antlr4::RuleContext *context, size_t actionIndex);
  void CLOSE_BRACE_INSIDEAction(antlr4::RuleContext *context, size_t actionIndex);

  // Individual semantic predicate functions triggered by sempred() above.
  bool REGEXSempred(antlr4::RuleContext *_localctx, size_t predicateIndex);
  bool REGULAR_CHAR_INSIDESempred(antlr4::RuleContext *_localctx, size_t predicateIndex);
  bool VERBATIM_DOUBLE_QUOTE_INSIDESempred(antlr4::RuleContext *_localctx, size_t predicateIndex);
  bool REGULAR_STRING_INSIDESempred(antlr4::RuleContext *_localctx, size_t predicateIndex);
  bool VERBATIM_INSIDE_STRINGSempred(antlr4::RuleContext *_localctx, size_t predicateIndex);

  struct Initializer {
    Initializer();
  };
  static Initializer _init;
};


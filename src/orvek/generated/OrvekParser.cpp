
// Generated from OrvekParser.g4 by ANTLR 4.7.2


#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "orvek/OrvekRuleContext.h"


#include "OrvekParserVisitor.h"

#include "OrvekParser.h"


using namespace antlrcpp;
using namespace antlr4;

OrvekParser::OrvekParser(TokenStream *input) : OrvekBaseParser(input) {
  _interpreter = new atn::ParserATNSimulator(this, _atn, _decisionToDFA, _sharedContextCache);
}

OrvekParser::~OrvekParser() {
  delete _interpreter;
}

std::string OrvekParser::getGrammarFileName() const {
  return "OrvekParser.g4";
}

const std::vector<std::string>& OrvekParser::getRuleNames() const {
  return _ruleNames;
}

dfa::Vocabulary& OrvekParser::getVocabulary() const {
  return _vocabulary;
}


//----------------- CompileUnitContext ------------------------------------------------------------------

OrvekParser::CompileUnitContext::CompileUnitContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::CompileUnitContext::EOF() {
  return getToken(OrvekParser::EOF, 0);
}

std::vector<OrvekParser::EnumDefContext *> OrvekParser::CompileUnitContext::enumDef() {
  return getRuleContexts<OrvekParser::EnumDefContext>();
}

OrvekParser::EnumDefContext* OrvekParser::CompileUnitContext::enumDef(size_t i) {
  return getRuleContext<OrvekParser::EnumDefContext>(i);
}

std::vector<OrvekParser::InterfaceDefContext *> OrvekParser::CompileUnitContext::interfaceDef() {
  return getRuleContexts<OrvekParser::InterfaceDefContext>();
}

OrvekParser::InterfaceDefContext* OrvekParser::CompileUnitContext::interfaceDef(size_t i) {
  return getRuleContext<OrvekParser::InterfaceDefContext>(i);
}

std::vector<OrvekParser::ClassDefContext *> OrvekParser::CompileUnitContext::classDef() {
  return getRuleContexts<OrvekParser::ClassDefContext>();
}

OrvekParser::ClassDefContext* OrvekParser::CompileUnitContext::classDef(size_t i) {
  return getRuleContext<OrvekParser::ClassDefContext>(i);
}

std::vector<OrvekParser::ExtensionDefContext *> OrvekParser::CompileUnitContext::extensionDef() {
  return getRuleContexts<OrvekParser::ExtensionDefContext>();
}

OrvekParser::ExtensionDefContext* OrvekParser::CompileUnitContext::extensionDef(size_t i) {
  return getRuleContext<OrvekParser::ExtensionDefContext>(i);
}

std::vector<OrvekParser::StructDefContext *> OrvekParser::CompileUnitContext::structDef() {
  return getRuleContexts<OrvekParser::StructDefContext>();
}

OrvekParser::StructDefContext* OrvekParser::CompileUnitContext::structDef(size_t i) {
  return getRuleContext<OrvekParser::StructDefContext>(i);
}


size_t OrvekParser::CompileUnitContext::getRuleIndex() const {
  return OrvekParser::RuleCompileUnit;
}

antlrcpp::Any OrvekParser::CompileUnitContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitCompileUnit(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::CompileUnitContext* OrvekParser::compileUnit() {
  CompileUnitContext *_localctx = _tracker.createInstance<CompileUnitContext>(_ctx, getState());
  enterRule(_localctx, 0, OrvekParser::RuleCompileUnit);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(143);
    _errHandler->sync(this);
    _la = _input->LA(1);
    while (((((_la - 63) & ~ 0x3fULL) == 0) &&
      ((1ULL << (_la - 63)) & ((1ULL << (OrvekParser::TENUM - 63))
      | (1ULL << (OrvekParser::TCLASS - 63))
      | (1ULL << (OrvekParser::TSTRUCT - 63))
      | (1ULL << (OrvekParser::TINTERFACE - 63))
      | (1ULL << (OrvekParser::TEXT - 63))
      | (1ULL << (OrvekParser::TSEALED - 63)))) != 0)) {
      setState(141);
      _errHandler->sync(this);
      switch (_input->LA(1)) {
        case OrvekParser::TENUM: {
          setState(136);
          enumDef();
          break;
        }

        case OrvekParser::TINTERFACE: {
          setState(137);
          interfaceDef();
          break;
        }

        case OrvekParser::TCLASS:
        case OrvekParser::TSEALED: {
          setState(138);
          classDef();
          break;
        }

        case OrvekParser::TEXT: {
          setState(139);
          extensionDef();
          break;
        }

        case OrvekParser::TSTRUCT: {
          setState(140);
          structDef();
          break;
        }

      default:
        throw NoViableAltException(this);
      }
      setState(145);
      _errHandler->sync(this);
      _la = _input->LA(1);
    }
    setState(146);
    match(OrvekParser::EOF);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- TypeListContext ------------------------------------------------------------------

OrvekParser::TypeListContext::TypeListContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::TypeListContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

tree::TerminalNode* OrvekParser::TypeListContext::EXP_OPEN() {
  return getToken(OrvekParser::EXP_OPEN, 0);
}

tree::TerminalNode* OrvekParser::TypeListContext::EXP_CLOSE() {
  return getToken(OrvekParser::EXP_CLOSE, 0);
}

tree::TerminalNode* OrvekParser::TypeListContext::EOF() {
  return getToken(OrvekParser::EOF, 0);
}

tree::TerminalNode* OrvekParser::TypeListContext::T37() {
  return getToken(OrvekParser::T37, 0);
}

tree::TerminalNode* OrvekParser::TypeListContext::T20() {
  return getToken(OrvekParser::T20, 0);
}

OrvekParser::TypelistContext* OrvekParser::TypeListContext::typelist() {
  return getRuleContext<OrvekParser::TypelistContext>(0);
}

tree::TerminalNode* OrvekParser::TypeListContext::T21() {
  return getToken(OrvekParser::T21, 0);
}

std::vector<OrvekParser::TypeContext *> OrvekParser::TypeListContext::type() {
  return getRuleContexts<OrvekParser::TypeContext>();
}

OrvekParser::TypeContext* OrvekParser::TypeListContext::type(size_t i) {
  return getRuleContext<OrvekParser::TypeContext>(i);
}

std::vector<tree::TerminalNode *> OrvekParser::TypeListContext::T36() {
  return getTokens(OrvekParser::T36);
}

tree::TerminalNode* OrvekParser::TypeListContext::T36(size_t i) {
  return getToken(OrvekParser::T36, i);
}


size_t OrvekParser::TypeListContext::getRuleIndex() const {
  return OrvekParser::RuleTypeList;
}

antlrcpp::Any OrvekParser::TypeListContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitTypeList(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::TypeListContext* OrvekParser::typeList() {
  TypeListContext *_localctx = _tracker.createInstance<TypeListContext>(_ctx, getState());
  enterRule(_localctx, 2, OrvekParser::RuleTypeList);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(149);
    _errHandler->sync(this);

    _la = _input->LA(1);
    if (_la == OrvekParser::T37) {
      setState(148);
      match(OrvekParser::T37);
    }
    setState(151);
    match(OrvekParser::NAME);
    setState(156);
    _errHandler->sync(this);

    _la = _input->LA(1);
    if (_la == OrvekParser::T20) {
      setState(152);
      match(OrvekParser::T20);
      setState(153);
      typelist();
      setState(154);
      match(OrvekParser::T21);
    }
    setState(158);
    match(OrvekParser::EXP_OPEN);
    setState(167);
    _errHandler->sync(this);

    _la = _input->LA(1);
    if (_la == OrvekParser::TREF

    || _la == OrvekParser::NAME) {
      setState(159);
      type();
      setState(164);
      _errHandler->sync(this);
      _la = _input->LA(1);
      while (_la == OrvekParser::T36) {
        setState(160);
        match(OrvekParser::T36);
        setState(161);
        type();
        setState(166);
        _errHandler->sync(this);
        _la = _input->LA(1);
      }
    }
    setState(169);
    match(OrvekParser::EXP_CLOSE);
    setState(170);
    match(OrvekParser::EOF);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- TypesContext ------------------------------------------------------------------

OrvekParser::TypesContext::TypesContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

OrvekParser::TypelistContext* OrvekParser::TypesContext::typelist() {
  return getRuleContext<OrvekParser::TypelistContext>(0);
}

tree::TerminalNode* OrvekParser::TypesContext::EOF() {
  return getToken(OrvekParser::EOF, 0);
}


size_t OrvekParser::TypesContext::getRuleIndex() const {
  return OrvekParser::RuleTypes;
}

antlrcpp::Any OrvekParser::TypesContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitTypes(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::TypesContext* OrvekParser::types() {
  TypesContext *_localctx = _tracker.createInstance<TypesContext>(_ctx, getState());
  enterRule(_localctx, 4, OrvekParser::RuleTypes);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(172);
    typelist();
    setState(173);
    match(OrvekParser::EOF);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- TypeEofContext ------------------------------------------------------------------

OrvekParser::TypeEofContext::TypeEofContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

OrvekParser::TypeContext* OrvekParser::TypeEofContext::type() {
  return getRuleContext<OrvekParser::TypeContext>(0);
}

tree::TerminalNode* OrvekParser::TypeEofContext::EOF() {
  return getToken(OrvekParser::EOF, 0);
}


size_t OrvekParser::TypeEofContext::getRuleIndex() const {
  return OrvekParser::RuleTypeEof;
}

antlrcpp::Any OrvekParser::TypeEofContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitTypeEof(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::TypeEofContext* OrvekParser::typeEof() {
  TypeEofContext *_localctx = _tracker.createInstance<TypeEofContext>(_ctx, getState());
  enterRule(_localctx, 6, OrvekParser::RuleTypeEof);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(175);
    type();
    setState(176);
    match(OrvekParser::EOF);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- BlockEofContext ------------------------------------------------------------------

OrvekParser::BlockEofContext::BlockEofContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

OrvekParser::BlockContext* OrvekParser::BlockEofContext::block() {
  return getRuleContext<OrvekParser::BlockContext>(0);
}

tree::TerminalNode* OrvekParser::BlockEofContext::EOF() {
  return getToken(OrvekParser::EOF, 0);
}


size_t OrvekParser::BlockEofContext::getRuleIndex() const {
  return OrvekParser::RuleBlockEof;
}

antlrcpp::Any OrvekParser::BlockEofContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitBlockEof(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::BlockEofContext* OrvekParser::blockEof() {
  BlockEofContext *_localctx = _tracker.createInstance<BlockEofContext>(_ctx, getState());
  enterRule(_localctx, 8, OrvekParser::RuleBlockEof);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(178);
    block();
    setState(179);
    match(OrvekParser::EOF);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- EnumDefContext ------------------------------------------------------------------

OrvekParser::EnumDefContext::EnumDefContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::EnumDefContext::TENUM() {
  return getToken(OrvekParser::TENUM, 0);
}

tree::TerminalNode* OrvekParser::EnumDefContext::BLOCK_OPEN() {
  return getToken(OrvekParser::BLOCK_OPEN, 0);
}

tree::TerminalNode* OrvekParser::EnumDefContext::BLOCK_CLOSE() {
  return getToken(OrvekParser::BLOCK_CLOSE, 0);
}

tree::TerminalNode* OrvekParser::EnumDefContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

OrvekParser::EnumlistContext* OrvekParser::EnumDefContext::enumlist() {
  return getRuleContext<OrvekParser::EnumlistContext>(0);
}


size_t OrvekParser::EnumDefContext::getRuleIndex() const {
  return OrvekParser::RuleEnumDef;
}

antlrcpp::Any OrvekParser::EnumDefContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEnumDef(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::EnumDefContext* OrvekParser::enumDef() {
  EnumDefContext *_localctx = _tracker.createInstance<EnumDefContext>(_ctx, getState());
  enterRule(_localctx, 10, OrvekParser::RuleEnumDef);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(181);
    match(OrvekParser::TENUM);
    setState(182);
    dynamic_cast<EnumDefContext *>(_localctx)->name = match(OrvekParser::NAME);
    setState(183);
    match(OrvekParser::BLOCK_OPEN);
    setState(184);
    dynamic_cast<EnumDefContext *>(_localctx)->values = enumlist();
    setState(185);
    match(OrvekParser::BLOCK_CLOSE);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- EnumlistContext ------------------------------------------------------------------

OrvekParser::EnumlistContext::EnumlistContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

std::vector<OrvekParser::EnumValueContext *> OrvekParser::EnumlistContext::enumValue() {
  return getRuleContexts<OrvekParser::EnumValueContext>();
}

OrvekParser::EnumValueContext* OrvekParser::EnumlistContext::enumValue(size_t i) {
  return getRuleContext<OrvekParser::EnumValueContext>(i);
}

std::vector<tree::TerminalNode *> OrvekParser::EnumlistContext::T36() {
  return getTokens(OrvekParser::T36);
}

tree::TerminalNode* OrvekParser::EnumlistContext::T36(size_t i) {
  return getToken(OrvekParser::T36, i);
}


size_t OrvekParser::EnumlistContext::getRuleIndex() const {
  return OrvekParser::RuleEnumlist;
}

antlrcpp::Any OrvekParser::EnumlistContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEnumlist(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::EnumlistContext* OrvekParser::enumlist() {
  EnumlistContext *_localctx = _tracker.createInstance<EnumlistContext>(_ctx, getState());
  enterRule(_localctx, 12, OrvekParser::RuleEnumlist);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(187);
    enumValue();
    setState(192);
    _errHandler->sync(this);
    _la = _input->LA(1);
    while (_la == OrvekParser::T36) {
      setState(188);
      match(OrvekParser::T36);
      setState(189);
      enumValue();
      setState(194);
      _errHandler->sync(this);
      _la = _input->LA(1);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- EnumValueContext ------------------------------------------------------------------

OrvekParser::EnumValueContext::EnumValueContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::EnumValueContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

tree::TerminalNode* OrvekParser::EnumValueContext::T34() {
  return getToken(OrvekParser::T34, 0);
}

OrvekParser::T_intContext* OrvekParser::EnumValueContext::t_int() {
  return getRuleContext<OrvekParser::T_intContext>(0);
}


size_t OrvekParser::EnumValueContext::getRuleIndex() const {
  return OrvekParser::RuleEnumValue;
}

antlrcpp::Any OrvekParser::EnumValueContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEnumValue(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::EnumValueContext* OrvekParser::enumValue() {
  EnumValueContext *_localctx = _tracker.createInstance<EnumValueContext>(_ctx, getState());
  enterRule(_localctx, 14, OrvekParser::RuleEnumValue);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(195);
    dynamic_cast<EnumValueContext *>(_localctx)->name = match(OrvekParser::NAME);
    setState(198);
    _errHandler->sync(this);

    _la = _input->LA(1);
    if (_la == OrvekParser::T34) {
      setState(196);
      match(OrvekParser::T34);
      setState(197);
      t_int();
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- StructDefContext ------------------------------------------------------------------

OrvekParser::StructDefContext::StructDefContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::StructDefContext::TSTRUCT() {
  return getToken(OrvekParser::TSTRUCT, 0);
}

tree::TerminalNode* OrvekParser::StructDefContext::BLOCK_OPEN() {
  return getToken(OrvekParser::BLOCK_OPEN, 0);
}

tree::TerminalNode* OrvekParser::StructDefContext::BLOCK_CLOSE() {
  return getToken(OrvekParser::BLOCK_CLOSE, 0);
}

tree::TerminalNode* OrvekParser::StructDefContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

tree::TerminalNode* OrvekParser::StructDefContext::T20() {
  return getToken(OrvekParser::T20, 0);
}

tree::TerminalNode* OrvekParser::StructDefContext::T21() {
  return getToken(OrvekParser::T21, 0);
}

std::vector<OrvekParser::VariableContext *> OrvekParser::StructDefContext::variable() {
  return getRuleContexts<OrvekParser::VariableContext>();
}

OrvekParser::VariableContext* OrvekParser::StructDefContext::variable(size_t i) {
  return getRuleContext<OrvekParser::VariableContext>(i);
}

std::vector<tree::TerminalNode *> OrvekParser::StructDefContext::T3() {
  return getTokens(OrvekParser::T3);
}

tree::TerminalNode* OrvekParser::StructDefContext::T3(size_t i) {
  return getToken(OrvekParser::T3, i);
}

OrvekParser::NamelistContext* OrvekParser::StructDefContext::namelist() {
  return getRuleContext<OrvekParser::NamelistContext>(0);
}


size_t OrvekParser::StructDefContext::getRuleIndex() const {
  return OrvekParser::RuleStructDef;
}

antlrcpp::Any OrvekParser::StructDefContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitStructDef(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::StructDefContext* OrvekParser::structDef() {
  StructDefContext *_localctx = _tracker.createInstance<StructDefContext>(_ctx, getState());
  enterRule(_localctx, 16, OrvekParser::RuleStructDef);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(200);
    match(OrvekParser::TSTRUCT);
    setState(201);
    dynamic_cast<StructDefContext *>(_localctx)->name = match(OrvekParser::NAME);
    setState(206);
    _errHandler->sync(this);

    _la = _input->LA(1);
    if (_la == OrvekParser::T20) {
      setState(202);
      match(OrvekParser::T20);
      setState(203);
      dynamic_cast<StructDefContext *>(_localctx)->tplParams = namelist();
      setState(204);
      match(OrvekParser::T21);
    }
    setState(208);
    match(OrvekParser::BLOCK_OPEN);
    setState(214);
    _errHandler->sync(this);
    _la = _input->LA(1);
    while (((((_la - 68) & ~ 0x3fULL) == 0) &&
      ((1ULL << (_la - 68)) & ((1ULL << (OrvekParser::TUNOWNED - 68))
      | (1ULL << (OrvekParser::TWEAK - 68))
      | (1ULL << (OrvekParser::TOUTLET - 68))
      | (1ULL << (OrvekParser::TVAR - 68))
      | (1ULL << (OrvekParser::TREF - 68))
      | (1ULL << (OrvekParser::TSTATIC - 68))
      | (1ULL << (OrvekParser::NAME - 68)))) != 0)) {
      setState(209);
      variable();
      setState(210);
      match(OrvekParser::T3);
      setState(216);
      _errHandler->sync(this);
      _la = _input->LA(1);
    }
    setState(217);
    match(OrvekParser::BLOCK_CLOSE);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- ClassDefContext ------------------------------------------------------------------

OrvekParser::ClassDefContext::ClassDefContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::ClassDefContext::TCLASS() {
  return getToken(OrvekParser::TCLASS, 0);
}

tree::TerminalNode* OrvekParser::ClassDefContext::BLOCK_OPEN() {
  return getToken(OrvekParser::BLOCK_OPEN, 0);
}

tree::TerminalNode* OrvekParser::ClassDefContext::BLOCK_CLOSE() {
  return getToken(OrvekParser::BLOCK_CLOSE, 0);
}

tree::TerminalNode* OrvekParser::ClassDefContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

tree::TerminalNode* OrvekParser::ClassDefContext::T20() {
  return getToken(OrvekParser::T20, 0);
}

tree::TerminalNode* OrvekParser::ClassDefContext::T21() {
  return getToken(OrvekParser::T21, 0);
}

tree::TerminalNode* OrvekParser::ClassDefContext::T35() {
  return getToken(OrvekParser::T35, 0);
}

std::vector<OrvekParser::VariableContext *> OrvekParser::ClassDefContext::variable() {
  return getRuleContexts<OrvekParser::VariableContext>();
}

OrvekParser::VariableContext* OrvekParser::ClassDefContext::variable(size_t i) {
  return getRuleContext<OrvekParser::VariableContext>(i);
}

std::vector<tree::TerminalNode *> OrvekParser::ClassDefContext::T3() {
  return getTokens(OrvekParser::T3);
}

tree::TerminalNode* OrvekParser::ClassDefContext::T3(size_t i) {
  return getToken(OrvekParser::T3, i);
}

std::vector<OrvekParser::ClassfieldContext *> OrvekParser::ClassDefContext::classfield() {
  return getRuleContexts<OrvekParser::ClassfieldContext>();
}

OrvekParser::ClassfieldContext* OrvekParser::ClassDefContext::classfield(size_t i) {
  return getRuleContext<OrvekParser::ClassfieldContext>(i);
}

std::vector<OrvekParser::FunctionContext *> OrvekParser::ClassDefContext::function() {
  return getRuleContexts<OrvekParser::FunctionContext>();
}

OrvekParser::FunctionContext* OrvekParser::ClassDefContext::function(size_t i) {
  return getRuleContext<OrvekParser::FunctionContext>(i);
}

std::vector<OrvekParser::ConstructorContext *> OrvekParser::ClassDefContext::constructor() {
  return getRuleContexts<OrvekParser::ConstructorContext>();
}

OrvekParser::ConstructorContext* OrvekParser::ClassDefContext::constructor(size_t i) {
  return getRuleContext<OrvekParser::ConstructorContext>(i);
}

std::vector<OrvekParser::TplfunctionContext *> OrvekParser::ClassDefContext::tplfunction() {
  return getRuleContexts<OrvekParser::TplfunctionContext>();
}

OrvekParser::TplfunctionContext* OrvekParser::ClassDefContext::tplfunction(size_t i) {
  return getRuleContext<OrvekParser::TplfunctionContext>(i);
}

tree::TerminalNode* OrvekParser::ClassDefContext::TSEALED() {
  return getToken(OrvekParser::TSEALED, 0);
}

OrvekParser::NamelistContext* OrvekParser::ClassDefContext::namelist() {
  return getRuleContext<OrvekParser::NamelistContext>(0);
}

OrvekParser::TplnamelistContext* OrvekParser::ClassDefContext::tplnamelist() {
  return getRuleContext<OrvekParser::TplnamelistContext>(0);
}


size_t OrvekParser::ClassDefContext::getRuleIndex() const {
  return OrvekParser::RuleClassDef;
}

antlrcpp::Any OrvekParser::ClassDefContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitClassDef(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::ClassDefContext* OrvekParser::classDef() {
  ClassDefContext *_localctx = _tracker.createInstance<ClassDefContext>(_ctx, getState());
  enterRule(_localctx, 18, OrvekParser::RuleClassDef);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(220);
    _errHandler->sync(this);

    _la = _input->LA(1);
    if (_la == OrvekParser::TSEALED) {
      setState(219);
      dynamic_cast<ClassDefContext *>(_localctx)->isSealed = match(OrvekParser::TSEALED);
    }
    setState(222);
    match(OrvekParser::TCLASS);
    setState(223);
    dynamic_cast<ClassDefContext *>(_localctx)->name = match(OrvekParser::NAME);
    setState(228);
    _errHandler->sync(this);

    _la = _input->LA(1);
    if (_la == OrvekParser::T20) {
      setState(224);
      match(OrvekParser::T20);
      setState(225);
      dynamic_cast<ClassDefContext *>(_localctx)->tplParams = namelist();
      setState(226);
      match(OrvekParser::T21);
    }
    setState(232);
    _errHandler->sync(this);

    _la = _input->LA(1);
    if (_la == OrvekParser::T35) {
      setState(230);
      match(OrvekParser::T35);
      setState(231);
      dynamic_cast<ClassDefContext *>(_localctx)->bases = tplnamelist();
    }
    setState(234);
    match(OrvekParser::BLOCK_OPEN);
    setState(244);
    _errHandler->sync(this);
    _la = _input->LA(1);
    while (_la == OrvekParser::T1 || ((((_la - 67) & ~ 0x3fULL) == 0) &&
      ((1ULL << (_la - 67)) & ((1ULL << (OrvekParser::TOVERRIDE - 67))
      | (1ULL << (OrvekParser::TUNOWNED - 67))
      | (1ULL << (OrvekParser::TWEAK - 67))
      | (1ULL << (OrvekParser::TVIRTUAL - 67))
      | (1ULL << (OrvekParser::TOUTLET - 67))
      | (1ULL << (OrvekParser::TVAR - 67))
      | (1ULL << (OrvekParser::TREF - 67))
      | (1ULL << (OrvekParser::TSTATIC - 67))
      | (1ULL << (OrvekParser::NAME - 67)))) != 0)) {
      setState(242);
      _errHandler->sync(this);
      switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 13, _ctx)) {
      case 1: {
        setState(235);
        variable();
        setState(236);
        match(OrvekParser::T3);
        break;
      }

      case 2: {
        setState(238);
        classfield();
        break;
      }

      case 3: {
        setState(239);
        function();
        break;
      }

      case 4: {
        setState(240);
        constructor();
        break;
      }

      case 5: {
        setState(241);
        tplfunction();
        break;
      }

      }
      setState(246);
      _errHandler->sync(this);
      _la = _input->LA(1);
    }
    setState(247);
    match(OrvekParser::BLOCK_CLOSE);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- InterfaceDefContext ------------------------------------------------------------------

OrvekParser::InterfaceDefContext::InterfaceDefContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::InterfaceDefContext::TINTERFACE() {
  return getToken(OrvekParser::TINTERFACE, 0);
}

tree::TerminalNode* OrvekParser::InterfaceDefContext::BLOCK_OPEN() {
  return getToken(OrvekParser::BLOCK_OPEN, 0);
}

tree::TerminalNode* OrvekParser::InterfaceDefContext::BLOCK_CLOSE() {
  return getToken(OrvekParser::BLOCK_CLOSE, 0);
}

tree::TerminalNode* OrvekParser::InterfaceDefContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

tree::TerminalNode* OrvekParser::InterfaceDefContext::T20() {
  return getToken(OrvekParser::T20, 0);
}

tree::TerminalNode* OrvekParser::InterfaceDefContext::T21() {
  return getToken(OrvekParser::T21, 0);
}

std::vector<OrvekParser::IfunctionContext *> OrvekParser::InterfaceDefContext::ifunction() {
  return getRuleContexts<OrvekParser::IfunctionContext>();
}

OrvekParser::IfunctionContext* OrvekParser::InterfaceDefContext::ifunction(size_t i) {
  return getRuleContext<OrvekParser::IfunctionContext>(i);
}

std::vector<OrvekParser::IclassfieldContext *> OrvekParser::InterfaceDefContext::iclassfield() {
  return getRuleContexts<OrvekParser::IclassfieldContext>();
}

OrvekParser::IclassfieldContext* OrvekParser::InterfaceDefContext::iclassfield(size_t i) {
  return getRuleContext<OrvekParser::IclassfieldContext>(i);
}

OrvekParser::NamelistContext* OrvekParser::InterfaceDefContext::namelist() {
  return getRuleContext<OrvekParser::NamelistContext>(0);
}


size_t OrvekParser::InterfaceDefContext::getRuleIndex() const {
  return OrvekParser::RuleInterfaceDef;
}

antlrcpp::Any OrvekParser::InterfaceDefContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitInterfaceDef(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::InterfaceDefContext* OrvekParser::interfaceDef() {
  InterfaceDefContext *_localctx = _tracker.createInstance<InterfaceDefContext>(_ctx, getState());
  enterRule(_localctx, 20, OrvekParser::RuleInterfaceDef);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(249);
    match(OrvekParser::TINTERFACE);
    setState(250);
    dynamic_cast<InterfaceDefContext *>(_localctx)->name = match(OrvekParser::NAME);
    setState(255);
    _errHandler->sync(this);

    _la = _input->LA(1);
    if (_la == OrvekParser::T20) {
      setState(251);
      match(OrvekParser::T20);
      setState(252);
      dynamic_cast<InterfaceDefContext *>(_localctx)->tplParams = namelist();
      setState(253);
      match(OrvekParser::T21);
    }
    setState(257);
    match(OrvekParser::BLOCK_OPEN);
    setState(262);
    _errHandler->sync(this);
    _la = _input->LA(1);
    while (_la == OrvekParser::TREF

    || _la == OrvekParser::NAME) {
      setState(260);
      _errHandler->sync(this);
      switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 16, _ctx)) {
      case 1: {
        setState(258);
        ifunction();
        break;
      }

      case 2: {
        setState(259);
        iclassfield();
        break;
      }

      }
      setState(264);
      _errHandler->sync(this);
      _la = _input->LA(1);
    }
    setState(265);
    match(OrvekParser::BLOCK_CLOSE);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- ExtensionDefContext ------------------------------------------------------------------

OrvekParser::ExtensionDefContext::ExtensionDefContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::ExtensionDefContext::TEXT() {
  return getToken(OrvekParser::TEXT, 0);
}

tree::TerminalNode* OrvekParser::ExtensionDefContext::BLOCK_OPEN() {
  return getToken(OrvekParser::BLOCK_OPEN, 0);
}

tree::TerminalNode* OrvekParser::ExtensionDefContext::BLOCK_CLOSE() {
  return getToken(OrvekParser::BLOCK_CLOSE, 0);
}

tree::TerminalNode* OrvekParser::ExtensionDefContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

tree::TerminalNode* OrvekParser::ExtensionDefContext::T20() {
  return getToken(OrvekParser::T20, 0);
}

tree::TerminalNode* OrvekParser::ExtensionDefContext::T21() {
  return getToken(OrvekParser::T21, 0);
}

std::vector<OrvekParser::TplfunctionContext *> OrvekParser::ExtensionDefContext::tplfunction() {
  return getRuleContexts<OrvekParser::TplfunctionContext>();
}

OrvekParser::TplfunctionContext* OrvekParser::ExtensionDefContext::tplfunction(size_t i) {
  return getRuleContext<OrvekParser::TplfunctionContext>(i);
}

std::vector<OrvekParser::FunctionContext *> OrvekParser::ExtensionDefContext::function() {
  return getRuleContexts<OrvekParser::FunctionContext>();
}

OrvekParser::FunctionContext* OrvekParser::ExtensionDefContext::function(size_t i) {
  return getRuleContext<OrvekParser::FunctionContext>(i);
}

OrvekParser::NamelistContext* OrvekParser::ExtensionDefContext::namelist() {
  return getRuleContext<OrvekParser::NamelistContext>(0);
}


size_t OrvekParser::ExtensionDefContext::getRuleIndex() const {
  return OrvekParser::RuleExtensionDef;
}

antlrcpp::Any OrvekParser::ExtensionDefContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitExtensionDef(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::ExtensionDefContext* OrvekParser::extensionDef() {
  ExtensionDefContext *_localctx = _tracker.createInstance<ExtensionDefContext>(_ctx, getState());
  enterRule(_localctx, 22, OrvekParser::RuleExtensionDef);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(267);
    match(OrvekParser::TEXT);
    setState(268);
    dynamic_cast<ExtensionDefContext *>(_localctx)->name = match(OrvekParser::NAME);
    setState(273);
    _errHandler->sync(this);

    _la = _input->LA(1);
    if (_la == OrvekParser::T20) {
      setState(269);
      match(OrvekParser::T20);
      setState(270);
      dynamic_cast<ExtensionDefContext *>(_localctx)->tplParams = namelist();
      setState(271);
      match(OrvekParser::T21);
    }
    setState(275);
    match(OrvekParser::BLOCK_OPEN);
    setState(280);
    _errHandler->sync(this);
    _la = _input->LA(1);
    while (((((_la - 67) & ~ 0x3fULL) == 0) &&
      ((1ULL << (_la - 67)) & ((1ULL << (OrvekParser::TOVERRIDE - 67))
      | (1ULL << (OrvekParser::TVIRTUAL - 67))
      | (1ULL << (OrvekParser::TREF - 67))
      | (1ULL << (OrvekParser::TSTATIC - 67))
      | (1ULL << (OrvekParser::NAME - 67)))) != 0)) {
      setState(278);
      _errHandler->sync(this);
      switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 19, _ctx)) {
      case 1: {
        setState(276);
        tplfunction();
        break;
      }

      case 2: {
        setState(277);
        function();
        break;
      }

      }
      setState(282);
      _errHandler->sync(this);
      _la = _input->LA(1);
    }
    setState(283);
    match(OrvekParser::BLOCK_CLOSE);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- IfunctionContext ------------------------------------------------------------------

OrvekParser::IfunctionContext::IfunctionContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::IfunctionContext::EXP_OPEN() {
  return getToken(OrvekParser::EXP_OPEN, 0);
}

OrvekParser::ParamlistContext* OrvekParser::IfunctionContext::paramlist() {
  return getRuleContext<OrvekParser::ParamlistContext>(0);
}

tree::TerminalNode* OrvekParser::IfunctionContext::EXP_CLOSE() {
  return getToken(OrvekParser::EXP_CLOSE, 0);
}

tree::TerminalNode* OrvekParser::IfunctionContext::T3() {
  return getToken(OrvekParser::T3, 0);
}

OrvekParser::TypeContext* OrvekParser::IfunctionContext::type() {
  return getRuleContext<OrvekParser::TypeContext>(0);
}

tree::TerminalNode* OrvekParser::IfunctionContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}


size_t OrvekParser::IfunctionContext::getRuleIndex() const {
  return OrvekParser::RuleIfunction;
}

antlrcpp::Any OrvekParser::IfunctionContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitIfunction(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::IfunctionContext* OrvekParser::ifunction() {
  IfunctionContext *_localctx = _tracker.createInstance<IfunctionContext>(_ctx, getState());
  enterRule(_localctx, 24, OrvekParser::RuleIfunction);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(285);
    dynamic_cast<IfunctionContext *>(_localctx)->retType = type();
    setState(286);
    dynamic_cast<IfunctionContext *>(_localctx)->name = match(OrvekParser::NAME);
    setState(287);
    match(OrvekParser::EXP_OPEN);
    setState(288);
    paramlist();
    setState(289);
    match(OrvekParser::EXP_CLOSE);
    setState(290);
    match(OrvekParser::T3);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- VariableContext ------------------------------------------------------------------

OrvekParser::VariableContext::VariableContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

OrvekParser::TypeContext* OrvekParser::VariableContext::type() {
  return getRuleContext<OrvekParser::TypeContext>(0);
}

std::vector<OrvekParser::Variableinner_typeContext *> OrvekParser::VariableContext::variableinner_type() {
  return getRuleContexts<OrvekParser::Variableinner_typeContext>();
}

OrvekParser::Variableinner_typeContext* OrvekParser::VariableContext::variableinner_type(size_t i) {
  return getRuleContext<OrvekParser::Variableinner_typeContext>(i);
}

tree::TerminalNode* OrvekParser::VariableContext::TVAR() {
  return getToken(OrvekParser::TVAR, 0);
}

std::vector<OrvekParser::Variableinner_varContext *> OrvekParser::VariableContext::variableinner_var() {
  return getRuleContexts<OrvekParser::Variableinner_varContext>();
}

OrvekParser::Variableinner_varContext* OrvekParser::VariableContext::variableinner_var(size_t i) {
  return getRuleContext<OrvekParser::Variableinner_varContext>(i);
}

tree::TerminalNode* OrvekParser::VariableContext::TSTATIC() {
  return getToken(OrvekParser::TSTATIC, 0);
}

tree::TerminalNode* OrvekParser::VariableContext::TOUTLET() {
  return getToken(OrvekParser::TOUTLET, 0);
}

tree::TerminalNode* OrvekParser::VariableContext::TUNOWNED() {
  return getToken(OrvekParser::TUNOWNED, 0);
}

tree::TerminalNode* OrvekParser::VariableContext::TWEAK() {
  return getToken(OrvekParser::TWEAK, 0);
}

std::vector<tree::TerminalNode *> OrvekParser::VariableContext::T36() {
  return getTokens(OrvekParser::T36);
}

tree::TerminalNode* OrvekParser::VariableContext::T36(size_t i) {
  return getToken(OrvekParser::T36, i);
}


size_t OrvekParser::VariableContext::getRuleIndex() const {
  return OrvekParser::RuleVariable;
}

antlrcpp::Any OrvekParser::VariableContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitVariable(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::VariableContext* OrvekParser::variable() {
  VariableContext *_localctx = _tracker.createInstance<VariableContext>(_ctx, getState());
  enterRule(_localctx, 26, OrvekParser::RuleVariable);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(293);
    _errHandler->sync(this);

    _la = _input->LA(1);
    if (_la == OrvekParser::TSTATIC) {
      setState(292);
      dynamic_cast<VariableContext *>(_localctx)->isStatic = match(OrvekParser::TSTATIC);
    }
    setState(296);
    _errHandler->sync(this);

    _la = _input->LA(1);
    if (_la == OrvekParser::TOUTLET) {
      setState(295);
      dynamic_cast<VariableContext *>(_localctx)->isOutlet = match(OrvekParser::TOUTLET);
    }
    setState(300);
    _errHandler->sync(this);
    switch (_input->LA(1)) {
      case OrvekParser::TUNOWNED: {
        setState(298);
        dynamic_cast<VariableContext *>(_localctx)->isUnowned = match(OrvekParser::TUNOWNED);
        break;
      }

      case OrvekParser::TWEAK: {
        setState(299);
        dynamic_cast<VariableContext *>(_localctx)->isWeak = match(OrvekParser::TWEAK);
        break;
      }

      case OrvekParser::TVAR:
      case OrvekParser::TREF:
      case OrvekParser::NAME: {
        break;
      }

    default:
      break;
    }
    setState(320);
    _errHandler->sync(this);
    switch (_input->LA(1)) {
      case OrvekParser::TREF:
      case OrvekParser::NAME: {
        setState(302);
        type();
        setState(303);
        variableinner_type();
        setState(308);
        _errHandler->sync(this);
        _la = _input->LA(1);
        while (_la == OrvekParser::T36) {
          setState(304);
          match(OrvekParser::T36);
          setState(305);
          variableinner_type();
          setState(310);
          _errHandler->sync(this);
          _la = _input->LA(1);
        }
        break;
      }

      case OrvekParser::TVAR: {
        setState(311);
        match(OrvekParser::TVAR);
        setState(312);
        variableinner_var();
        setState(317);
        _errHandler->sync(this);
        _la = _input->LA(1);
        while (_la == OrvekParser::T36) {
          setState(313);
          match(OrvekParser::T36);
          setState(314);
          variableinner_var();
          setState(319);
          _errHandler->sync(this);
          _la = _input->LA(1);
        }
        break;
      }

    default:
      throw NoViableAltException(this);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- Variableinner_varContext ------------------------------------------------------------------

OrvekParser::Variableinner_varContext::Variableinner_varContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::Variableinner_varContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

tree::TerminalNode* OrvekParser::Variableinner_varContext::T34() {
  return getToken(OrvekParser::T34, 0);
}

OrvekParser::ExpContext* OrvekParser::Variableinner_varContext::exp() {
  return getRuleContext<OrvekParser::ExpContext>(0);
}


size_t OrvekParser::Variableinner_varContext::getRuleIndex() const {
  return OrvekParser::RuleVariableinner_var;
}

antlrcpp::Any OrvekParser::Variableinner_varContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitVariableinner_var(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::Variableinner_varContext* OrvekParser::variableinner_var() {
  Variableinner_varContext *_localctx = _tracker.createInstance<Variableinner_varContext>(_ctx, getState());
  enterRule(_localctx, 28, OrvekParser::RuleVariableinner_var);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(322);
    match(OrvekParser::NAME);
    setState(323);
    match(OrvekParser::T34);
    setState(324);
    exp(0);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- Variableinner_typeContext ------------------------------------------------------------------

OrvekParser::Variableinner_typeContext::Variableinner_typeContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::Variableinner_typeContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

tree::TerminalNode* OrvekParser::Variableinner_typeContext::T34() {
  return getToken(OrvekParser::T34, 0);
}

OrvekParser::ExpContext* OrvekParser::Variableinner_typeContext::exp() {
  return getRuleContext<OrvekParser::ExpContext>(0);
}

tree::TerminalNode* OrvekParser::Variableinner_typeContext::EXP_OPEN() {
  return getToken(OrvekParser::EXP_OPEN, 0);
}

OrvekParser::ExplistContext* OrvekParser::Variableinner_typeContext::explist() {
  return getRuleContext<OrvekParser::ExplistContext>(0);
}

tree::TerminalNode* OrvekParser::Variableinner_typeContext::EXP_CLOSE() {
  return getToken(OrvekParser::EXP_CLOSE, 0);
}


size_t OrvekParser::Variableinner_typeContext::getRuleIndex() const {
  return OrvekParser::RuleVariableinner_type;
}

antlrcpp::Any OrvekParser::Variableinner_typeContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitVariableinner_type(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::Variableinner_typeContext* OrvekParser::variableinner_type() {
  Variableinner_typeContext *_localctx = _tracker.createInstance<Variableinner_typeContext>(_ctx, getState());
  enterRule(_localctx, 30, OrvekParser::RuleVariableinner_type);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(326);
    match(OrvekParser::NAME);
    setState(333);
    _errHandler->sync(this);
    switch (_input->LA(1)) {
      case OrvekParser::T34: {
        setState(327);
        match(OrvekParser::T34);
        setState(328);
        exp(0);
        break;
      }

      case OrvekParser::EXP_OPEN: {
        setState(329);
        match(OrvekParser::EXP_OPEN);
        setState(330);
        explist();
        setState(331);
        match(OrvekParser::EXP_CLOSE);
        break;
      }

      case OrvekParser::T3:
      case OrvekParser::T36: {
        break;
      }

    default:
      break;
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- IclassfieldContext ------------------------------------------------------------------

OrvekParser::IclassfieldContext::IclassfieldContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

OrvekParser::TypeContext* OrvekParser::IclassfieldContext::type() {
  return getRuleContext<OrvekParser::TypeContext>(0);
}

tree::TerminalNode* OrvekParser::IclassfieldContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

tree::TerminalNode* OrvekParser::IclassfieldContext::BLOCK_OPEN() {
  return getToken(OrvekParser::BLOCK_OPEN, 0);
}

tree::TerminalNode* OrvekParser::IclassfieldContext::TGET() {
  return getToken(OrvekParser::TGET, 0);
}

std::vector<tree::TerminalNode *> OrvekParser::IclassfieldContext::T3() {
  return getTokens(OrvekParser::T3);
}

tree::TerminalNode* OrvekParser::IclassfieldContext::T3(size_t i) {
  return getToken(OrvekParser::T3, i);
}

tree::TerminalNode* OrvekParser::IclassfieldContext::BLOCK_CLOSE() {
  return getToken(OrvekParser::BLOCK_CLOSE, 0);
}

tree::TerminalNode* OrvekParser::IclassfieldContext::TSET() {
  return getToken(OrvekParser::TSET, 0);
}


size_t OrvekParser::IclassfieldContext::getRuleIndex() const {
  return OrvekParser::RuleIclassfield;
}

antlrcpp::Any OrvekParser::IclassfieldContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitIclassfield(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::IclassfieldContext* OrvekParser::iclassfield() {
  IclassfieldContext *_localctx = _tracker.createInstance<IclassfieldContext>(_ctx, getState());
  enterRule(_localctx, 32, OrvekParser::RuleIclassfield);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(335);
    type();
    setState(336);
    match(OrvekParser::NAME);
    setState(337);
    match(OrvekParser::BLOCK_OPEN);
    setState(338);
    match(OrvekParser::TGET);
    setState(339);
    match(OrvekParser::T3);
    setState(342);
    _errHandler->sync(this);

    _la = _input->LA(1);
    if (_la == OrvekParser::TSET) {
      setState(340);
      dynamic_cast<IclassfieldContext *>(_localctx)->setter = match(OrvekParser::TSET);
      setState(341);
      match(OrvekParser::T3);
    }
    setState(344);
    match(OrvekParser::BLOCK_CLOSE);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- ClassfieldContext ------------------------------------------------------------------

OrvekParser::ClassfieldContext::ClassfieldContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

OrvekParser::TypeContext* OrvekParser::ClassfieldContext::type() {
  return getRuleContext<OrvekParser::TypeContext>(0);
}

tree::TerminalNode* OrvekParser::ClassfieldContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

tree::TerminalNode* OrvekParser::ClassfieldContext::T17() {
  return getToken(OrvekParser::T17, 0);
}

std::vector<tree::TerminalNode *> OrvekParser::ClassfieldContext::T3() {
  return getTokens(OrvekParser::T3);
}

tree::TerminalNode* OrvekParser::ClassfieldContext::T3(size_t i) {
  return getToken(OrvekParser::T3, i);
}

std::vector<tree::TerminalNode *> OrvekParser::ClassfieldContext::BLOCK_OPEN() {
  return getTokens(OrvekParser::BLOCK_OPEN);
}

tree::TerminalNode* OrvekParser::ClassfieldContext::BLOCK_OPEN(size_t i) {
  return getToken(OrvekParser::BLOCK_OPEN, i);
}

tree::TerminalNode* OrvekParser::ClassfieldContext::TGET() {
  return getToken(OrvekParser::TGET, 0);
}

std::vector<tree::TerminalNode *> OrvekParser::ClassfieldContext::BLOCK_CLOSE() {
  return getTokens(OrvekParser::BLOCK_CLOSE);
}

tree::TerminalNode* OrvekParser::ClassfieldContext::BLOCK_CLOSE(size_t i) {
  return getToken(OrvekParser::BLOCK_CLOSE, i);
}

std::vector<OrvekParser::ExpContext *> OrvekParser::ClassfieldContext::exp() {
  return getRuleContexts<OrvekParser::ExpContext>();
}

OrvekParser::ExpContext* OrvekParser::ClassfieldContext::exp(size_t i) {
  return getRuleContext<OrvekParser::ExpContext>(i);
}

tree::TerminalNode* OrvekParser::ClassfieldContext::TVIRTUAL() {
  return getToken(OrvekParser::TVIRTUAL, 0);
}

tree::TerminalNode* OrvekParser::ClassfieldContext::TOVERRIDE() {
  return getToken(OrvekParser::TOVERRIDE, 0);
}

tree::TerminalNode* OrvekParser::ClassfieldContext::TSTATIC() {
  return getToken(OrvekParser::TSTATIC, 0);
}

std::vector<OrvekParser::BlockContext *> OrvekParser::ClassfieldContext::block() {
  return getRuleContexts<OrvekParser::BlockContext>();
}

OrvekParser::BlockContext* OrvekParser::ClassfieldContext::block(size_t i) {
  return getRuleContext<OrvekParser::BlockContext>(i);
}

tree::TerminalNode* OrvekParser::ClassfieldContext::T34() {
  return getToken(OrvekParser::T34, 0);
}

tree::TerminalNode* OrvekParser::ClassfieldContext::TSET() {
  return getToken(OrvekParser::TSET, 0);
}


size_t OrvekParser::ClassfieldContext::getRuleIndex() const {
  return OrvekParser::RuleClassfield;
}

antlrcpp::Any OrvekParser::ClassfieldContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitClassfield(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::ClassfieldContext* OrvekParser::classfield() {
  ClassfieldContext *_localctx = _tracker.createInstance<ClassfieldContext>(_ctx, getState());
  enterRule(_localctx, 34, OrvekParser::RuleClassfield);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(349);
    _errHandler->sync(this);
    switch (_input->LA(1)) {
      case OrvekParser::TVIRTUAL: {
        setState(346);
        dynamic_cast<ClassfieldContext *>(_localctx)->isVirtual = match(OrvekParser::TVIRTUAL);
        break;
      }

      case OrvekParser::TOVERRIDE: {
        setState(347);
        dynamic_cast<ClassfieldContext *>(_localctx)->isOverride = match(OrvekParser::TOVERRIDE);
        break;
      }

      case OrvekParser::TSTATIC: {
        setState(348);
        dynamic_cast<ClassfieldContext *>(_localctx)->isStatic = match(OrvekParser::TSTATIC);
        break;
      }

      case OrvekParser::TREF:
      case OrvekParser::NAME: {
        break;
      }

    default:
      break;
    }
    setState(351);
    type();
    setState(352);
    match(OrvekParser::NAME);
    setState(387);
    _errHandler->sync(this);
    switch (_input->LA(1)) {
      case OrvekParser::T17: {
        setState(353);
        match(OrvekParser::T17);
        setState(354);
        dynamic_cast<ClassfieldContext *>(_localctx)->exprBody = exp(0);
        setState(355);
        match(OrvekParser::T3);
        break;
      }

      case OrvekParser::BLOCK_OPEN: {
        setState(357);
        match(OrvekParser::BLOCK_OPEN);
        setState(358);
        match(OrvekParser::TGET);
        setState(368);
        _errHandler->sync(this);
        switch (_input->LA(1)) {
          case OrvekParser::T17: {
            setState(359);
            match(OrvekParser::T17);
            setState(360);
            dynamic_cast<ClassfieldContext *>(_localctx)->getExp = exp(0);
            setState(361);
            match(OrvekParser::T3);
            break;
          }

          case OrvekParser::BLOCK_OPEN: {
            setState(363);
            match(OrvekParser::BLOCK_OPEN);
            setState(364);
            dynamic_cast<ClassfieldContext *>(_localctx)->getBlock = block();
            setState(365);
            match(OrvekParser::BLOCK_CLOSE);
            break;
          }

          case OrvekParser::T3: {
            setState(367);
            match(OrvekParser::T3);
            break;
          }

        default:
          throw NoViableAltException(this);
        }
        setState(378);
        _errHandler->sync(this);

        _la = _input->LA(1);
        if (_la == OrvekParser::TSET) {
          setState(370);
          dynamic_cast<ClassfieldContext *>(_localctx)->setter = match(OrvekParser::TSET);
          setState(376);
          _errHandler->sync(this);
          switch (_input->LA(1)) {
            case OrvekParser::BLOCK_OPEN: {
              setState(371);
              match(OrvekParser::BLOCK_OPEN);
              setState(372);
              dynamic_cast<ClassfieldContext *>(_localctx)->setBlock = block();
              setState(373);
              match(OrvekParser::BLOCK_CLOSE);
              break;
            }

            case OrvekParser::T3: {
              setState(375);
              match(OrvekParser::T3);
              break;
            }

          default:
            throw NoViableAltException(this);
          }
        }
        setState(380);
        match(OrvekParser::BLOCK_CLOSE);
        setState(385);
        _errHandler->sync(this);

        _la = _input->LA(1);
        if (_la == OrvekParser::T34) {
          setState(381);
          match(OrvekParser::T34);
          setState(382);
          dynamic_cast<ClassfieldContext *>(_localctx)->init = exp(0);
          setState(383);
          match(OrvekParser::T3);
        }
        break;
      }

    default:
      throw NoViableAltException(this);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- SetvariableContext ------------------------------------------------------------------

OrvekParser::SetvariableContext::SetvariableContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::SetvariableContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

tree::TerminalNode* OrvekParser::SetvariableContext::T34() {
  return getToken(OrvekParser::T34, 0);
}

OrvekParser::ExpContext* OrvekParser::SetvariableContext::exp() {
  return getRuleContext<OrvekParser::ExpContext>(0);
}


size_t OrvekParser::SetvariableContext::getRuleIndex() const {
  return OrvekParser::RuleSetvariable;
}

antlrcpp::Any OrvekParser::SetvariableContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitSetvariable(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::SetvariableContext* OrvekParser::setvariable() {
  SetvariableContext *_localctx = _tracker.createInstance<SetvariableContext>(_ctx, getState());
  enterRule(_localctx, 36, OrvekParser::RuleSetvariable);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(389);
    match(OrvekParser::NAME);
    setState(390);
    match(OrvekParser::T34);
    setState(391);
    exp(0);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- FunctionContext ------------------------------------------------------------------

OrvekParser::FunctionContext::FunctionContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::FunctionContext::EXP_OPEN() {
  return getToken(OrvekParser::EXP_OPEN, 0);
}

OrvekParser::ParamlistContext* OrvekParser::FunctionContext::paramlist() {
  return getRuleContext<OrvekParser::ParamlistContext>(0);
}

tree::TerminalNode* OrvekParser::FunctionContext::EXP_CLOSE() {
  return getToken(OrvekParser::EXP_CLOSE, 0);
}

tree::TerminalNode* OrvekParser::FunctionContext::BLOCK_OPEN() {
  return getToken(OrvekParser::BLOCK_OPEN, 0);
}

OrvekParser::BlockContext* OrvekParser::FunctionContext::block() {
  return getRuleContext<OrvekParser::BlockContext>(0);
}

tree::TerminalNode* OrvekParser::FunctionContext::BLOCK_CLOSE() {
  return getToken(OrvekParser::BLOCK_CLOSE, 0);
}

OrvekParser::TypeContext* OrvekParser::FunctionContext::type() {
  return getRuleContext<OrvekParser::TypeContext>(0);
}

tree::TerminalNode* OrvekParser::FunctionContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

tree::TerminalNode* OrvekParser::FunctionContext::TVIRTUAL() {
  return getToken(OrvekParser::TVIRTUAL, 0);
}

tree::TerminalNode* OrvekParser::FunctionContext::TOVERRIDE() {
  return getToken(OrvekParser::TOVERRIDE, 0);
}

tree::TerminalNode* OrvekParser::FunctionContext::TSTATIC() {
  return getToken(OrvekParser::TSTATIC, 0);
}

tree::TerminalNode* OrvekParser::FunctionContext::TREF() {
  return getToken(OrvekParser::TREF, 0);
}


size_t OrvekParser::FunctionContext::getRuleIndex() const {
  return OrvekParser::RuleFunction;
}

antlrcpp::Any OrvekParser::FunctionContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitFunction(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::FunctionContext* OrvekParser::function() {
  FunctionContext *_localctx = _tracker.createInstance<FunctionContext>(_ctx, getState());
  enterRule(_localctx, 38, OrvekParser::RuleFunction);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(396);
    _errHandler->sync(this);
    switch (_input->LA(1)) {
      case OrvekParser::TVIRTUAL: {
        setState(393);
        dynamic_cast<FunctionContext *>(_localctx)->isVirtual = match(OrvekParser::TVIRTUAL);
        break;
      }

      case OrvekParser::TOVERRIDE: {
        setState(394);
        dynamic_cast<FunctionContext *>(_localctx)->isOverride = match(OrvekParser::TOVERRIDE);
        break;
      }

      case OrvekParser::TSTATIC: {
        setState(395);
        dynamic_cast<FunctionContext *>(_localctx)->isStatic = match(OrvekParser::TSTATIC);
        break;
      }

      case OrvekParser::TREF:
      case OrvekParser::NAME: {
        break;
      }

    default:
      break;
    }
    setState(399);
    _errHandler->sync(this);

    switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 36, _ctx)) {
    case 1: {
      setState(398);
      dynamic_cast<FunctionContext *>(_localctx)->isRef = match(OrvekParser::TREF);
      break;
    }

    }
    setState(401);
    dynamic_cast<FunctionContext *>(_localctx)->retType = type();
    setState(402);
    dynamic_cast<FunctionContext *>(_localctx)->name = match(OrvekParser::NAME);
    setState(403);
    match(OrvekParser::EXP_OPEN);
    setState(404);
    paramlist();
    setState(405);
    match(OrvekParser::EXP_CLOSE);
    setState(406);
    match(OrvekParser::BLOCK_OPEN);
    setState(407);
    block();
    setState(408);
    match(OrvekParser::BLOCK_CLOSE);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- TplfunctionContext ------------------------------------------------------------------

OrvekParser::TplfunctionContext::TplfunctionContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::TplfunctionContext::T20() {
  return getToken(OrvekParser::T20, 0);
}

tree::TerminalNode* OrvekParser::TplfunctionContext::T21() {
  return getToken(OrvekParser::T21, 0);
}

tree::TerminalNode* OrvekParser::TplfunctionContext::EXP_OPEN() {
  return getToken(OrvekParser::EXP_OPEN, 0);
}

OrvekParser::ParamlistContext* OrvekParser::TplfunctionContext::paramlist() {
  return getRuleContext<OrvekParser::ParamlistContext>(0);
}

tree::TerminalNode* OrvekParser::TplfunctionContext::EXP_CLOSE() {
  return getToken(OrvekParser::EXP_CLOSE, 0);
}

tree::TerminalNode* OrvekParser::TplfunctionContext::BLOCK_OPEN() {
  return getToken(OrvekParser::BLOCK_OPEN, 0);
}

OrvekParser::BlockContext* OrvekParser::TplfunctionContext::block() {
  return getRuleContext<OrvekParser::BlockContext>(0);
}

tree::TerminalNode* OrvekParser::TplfunctionContext::BLOCK_CLOSE() {
  return getToken(OrvekParser::BLOCK_CLOSE, 0);
}

OrvekParser::TypeContext* OrvekParser::TplfunctionContext::type() {
  return getRuleContext<OrvekParser::TypeContext>(0);
}

tree::TerminalNode* OrvekParser::TplfunctionContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

OrvekParser::NamelistContext* OrvekParser::TplfunctionContext::namelist() {
  return getRuleContext<OrvekParser::NamelistContext>(0);
}

tree::TerminalNode* OrvekParser::TplfunctionContext::TSTATIC() {
  return getToken(OrvekParser::TSTATIC, 0);
}


size_t OrvekParser::TplfunctionContext::getRuleIndex() const {
  return OrvekParser::RuleTplfunction;
}

antlrcpp::Any OrvekParser::TplfunctionContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitTplfunction(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::TplfunctionContext* OrvekParser::tplfunction() {
  TplfunctionContext *_localctx = _tracker.createInstance<TplfunctionContext>(_ctx, getState());
  enterRule(_localctx, 40, OrvekParser::RuleTplfunction);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(411);
    _errHandler->sync(this);

    _la = _input->LA(1);
    if (_la == OrvekParser::TSTATIC) {
      setState(410);
      dynamic_cast<TplfunctionContext *>(_localctx)->isStatic = match(OrvekParser::TSTATIC);
    }
    setState(413);
    dynamic_cast<TplfunctionContext *>(_localctx)->retType = type();
    setState(414);
    dynamic_cast<TplfunctionContext *>(_localctx)->name = match(OrvekParser::NAME);
    setState(415);
    match(OrvekParser::T20);
    setState(416);
    dynamic_cast<TplfunctionContext *>(_localctx)->tplParams = namelist();
    setState(417);
    match(OrvekParser::T21);
    setState(418);
    match(OrvekParser::EXP_OPEN);
    setState(419);
    paramlist();
    setState(420);
    match(OrvekParser::EXP_CLOSE);
    setState(421);
    match(OrvekParser::BLOCK_OPEN);
    setState(422);
    block();
    setState(423);
    match(OrvekParser::BLOCK_CLOSE);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- ConstructorContext ------------------------------------------------------------------

OrvekParser::ConstructorContext::ConstructorContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::ConstructorContext::BLOCK_OPEN() {
  return getToken(OrvekParser::BLOCK_OPEN, 0);
}

OrvekParser::BlockContext* OrvekParser::ConstructorContext::block() {
  return getRuleContext<OrvekParser::BlockContext>(0);
}

tree::TerminalNode* OrvekParser::ConstructorContext::BLOCK_CLOSE() {
  return getToken(OrvekParser::BLOCK_CLOSE, 0);
}

tree::TerminalNode* OrvekParser::ConstructorContext::EXP_OPEN() {
  return getToken(OrvekParser::EXP_OPEN, 0);
}

OrvekParser::ParamlistContext* OrvekParser::ConstructorContext::paramlist() {
  return getRuleContext<OrvekParser::ParamlistContext>(0);
}

tree::TerminalNode* OrvekParser::ConstructorContext::EXP_CLOSE() {
  return getToken(OrvekParser::EXP_CLOSE, 0);
}

tree::TerminalNode* OrvekParser::ConstructorContext::T1() {
  return getToken(OrvekParser::T1, 0);
}

tree::TerminalNode* OrvekParser::ConstructorContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

tree::TerminalNode* OrvekParser::ConstructorContext::TSTATIC() {
  return getToken(OrvekParser::TSTATIC, 0);
}

tree::TerminalNode* OrvekParser::ConstructorContext::T35() {
  return getToken(OrvekParser::T35, 0);
}

std::vector<OrvekParser::SubconstructorContext *> OrvekParser::ConstructorContext::subconstructor() {
  return getRuleContexts<OrvekParser::SubconstructorContext>();
}

OrvekParser::SubconstructorContext* OrvekParser::ConstructorContext::subconstructor(size_t i) {
  return getRuleContext<OrvekParser::SubconstructorContext>(i);
}

std::vector<tree::TerminalNode *> OrvekParser::ConstructorContext::T36() {
  return getTokens(OrvekParser::T36);
}

tree::TerminalNode* OrvekParser::ConstructorContext::T36(size_t i) {
  return getToken(OrvekParser::T36, i);
}


size_t OrvekParser::ConstructorContext::getRuleIndex() const {
  return OrvekParser::RuleConstructor;
}

antlrcpp::Any OrvekParser::ConstructorContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitConstructor(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::ConstructorContext* OrvekParser::constructor() {
  ConstructorContext *_localctx = _tracker.createInstance<ConstructorContext>(_ctx, getState());
  enterRule(_localctx, 42, OrvekParser::RuleConstructor);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(443);
    _errHandler->sync(this);
    switch (_input->LA(1)) {
      case OrvekParser::NAME: {
        setState(425);
        dynamic_cast<ConstructorContext *>(_localctx)->name = match(OrvekParser::NAME);
        setState(426);
        match(OrvekParser::EXP_OPEN);
        setState(427);
        paramlist();
        setState(428);
        match(OrvekParser::EXP_CLOSE);
        setState(438);
        _errHandler->sync(this);

        _la = _input->LA(1);
        if (_la == OrvekParser::T35) {
          setState(429);
          match(OrvekParser::T35);
          setState(430);
          subconstructor();
          setState(435);
          _errHandler->sync(this);
          _la = _input->LA(1);
          while (_la == OrvekParser::T36) {
            setState(431);
            match(OrvekParser::T36);
            setState(432);
            subconstructor();
            setState(437);
            _errHandler->sync(this);
            _la = _input->LA(1);
          }
        }
        break;
      }

      case OrvekParser::T1: {
        setState(440);
        match(OrvekParser::T1);
        setState(441);
        dynamic_cast<ConstructorContext *>(_localctx)->dtorName = match(OrvekParser::NAME);
        break;
      }

      case OrvekParser::TSTATIC: {
        setState(442);
        dynamic_cast<ConstructorContext *>(_localctx)->isStatic = match(OrvekParser::TSTATIC);
        break;
      }

    default:
      throw NoViableAltException(this);
    }
    setState(445);
    match(OrvekParser::BLOCK_OPEN);
    setState(446);
    block();
    setState(447);
    match(OrvekParser::BLOCK_CLOSE);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- SubconstructorContext ------------------------------------------------------------------

OrvekParser::SubconstructorContext::SubconstructorContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::SubconstructorContext::EXP_OPEN() {
  return getToken(OrvekParser::EXP_OPEN, 0);
}

tree::TerminalNode* OrvekParser::SubconstructorContext::EXP_CLOSE() {
  return getToken(OrvekParser::EXP_CLOSE, 0);
}

tree::TerminalNode* OrvekParser::SubconstructorContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

OrvekParser::ExplistContext* OrvekParser::SubconstructorContext::explist() {
  return getRuleContext<OrvekParser::ExplistContext>(0);
}


size_t OrvekParser::SubconstructorContext::getRuleIndex() const {
  return OrvekParser::RuleSubconstructor;
}

antlrcpp::Any OrvekParser::SubconstructorContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitSubconstructor(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::SubconstructorContext* OrvekParser::subconstructor() {
  SubconstructorContext *_localctx = _tracker.createInstance<SubconstructorContext>(_ctx, getState());
  enterRule(_localctx, 44, OrvekParser::RuleSubconstructor);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(449);
    dynamic_cast<SubconstructorContext *>(_localctx)->name = match(OrvekParser::NAME);
    setState(450);
    match(OrvekParser::EXP_OPEN);
    setState(451);
    dynamic_cast<SubconstructorContext *>(_localctx)->args = explist();
    setState(452);
    match(OrvekParser::EXP_CLOSE);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- ParamlistContext ------------------------------------------------------------------

OrvekParser::ParamlistContext::ParamlistContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

std::vector<OrvekParser::ParamContext *> OrvekParser::ParamlistContext::param() {
  return getRuleContexts<OrvekParser::ParamContext>();
}

OrvekParser::ParamContext* OrvekParser::ParamlistContext::param(size_t i) {
  return getRuleContext<OrvekParser::ParamContext>(i);
}

std::vector<tree::TerminalNode *> OrvekParser::ParamlistContext::T36() {
  return getTokens(OrvekParser::T36);
}

tree::TerminalNode* OrvekParser::ParamlistContext::T36(size_t i) {
  return getToken(OrvekParser::T36, i);
}


size_t OrvekParser::ParamlistContext::getRuleIndex() const {
  return OrvekParser::RuleParamlist;
}

antlrcpp::Any OrvekParser::ParamlistContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitParamlist(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::ParamlistContext* OrvekParser::paramlist() {
  ParamlistContext *_localctx = _tracker.createInstance<ParamlistContext>(_ctx, getState());
  enterRule(_localctx, 46, OrvekParser::RuleParamlist);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(462);
    _errHandler->sync(this);

    _la = _input->LA(1);
    if (_la == OrvekParser::TREF

    || _la == OrvekParser::NAME) {
      setState(454);
      param();
      setState(459);
      _errHandler->sync(this);
      _la = _input->LA(1);
      while (_la == OrvekParser::T36) {
        setState(455);
        match(OrvekParser::T36);
        setState(456);
        param();
        setState(461);
        _errHandler->sync(this);
        _la = _input->LA(1);
      }
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- TplnameContext ------------------------------------------------------------------

OrvekParser::TplnameContext::TplnameContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::TplnameContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

tree::TerminalNode* OrvekParser::TplnameContext::T20() {
  return getToken(OrvekParser::T20, 0);
}

std::vector<OrvekParser::TypeContext *> OrvekParser::TplnameContext::type() {
  return getRuleContexts<OrvekParser::TypeContext>();
}

OrvekParser::TypeContext* OrvekParser::TplnameContext::type(size_t i) {
  return getRuleContext<OrvekParser::TypeContext>(i);
}

tree::TerminalNode* OrvekParser::TplnameContext::T21() {
  return getToken(OrvekParser::T21, 0);
}

std::vector<tree::TerminalNode *> OrvekParser::TplnameContext::T36() {
  return getTokens(OrvekParser::T36);
}

tree::TerminalNode* OrvekParser::TplnameContext::T36(size_t i) {
  return getToken(OrvekParser::T36, i);
}


size_t OrvekParser::TplnameContext::getRuleIndex() const {
  return OrvekParser::RuleTplname;
}

antlrcpp::Any OrvekParser::TplnameContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitTplname(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::TplnameContext* OrvekParser::tplname() {
  TplnameContext *_localctx = _tracker.createInstance<TplnameContext>(_ctx, getState());
  enterRule(_localctx, 48, OrvekParser::RuleTplname);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(464);
    match(OrvekParser::NAME);
    setState(476);
    _errHandler->sync(this);

    _la = _input->LA(1);
    if (_la == OrvekParser::T20) {
      setState(465);
      match(OrvekParser::T20);
      setState(466);
      type();
      setState(471);
      _errHandler->sync(this);
      _la = _input->LA(1);
      while (_la == OrvekParser::T36) {
        setState(467);
        match(OrvekParser::T36);
        setState(468);
        type();
        setState(473);
        _errHandler->sync(this);
        _la = _input->LA(1);
      }
      setState(474);
      match(OrvekParser::T21);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- TplnamelistContext ------------------------------------------------------------------

OrvekParser::TplnamelistContext::TplnamelistContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

std::vector<OrvekParser::TplnameContext *> OrvekParser::TplnamelistContext::tplname() {
  return getRuleContexts<OrvekParser::TplnameContext>();
}

OrvekParser::TplnameContext* OrvekParser::TplnamelistContext::tplname(size_t i) {
  return getRuleContext<OrvekParser::TplnameContext>(i);
}

std::vector<tree::TerminalNode *> OrvekParser::TplnamelistContext::T36() {
  return getTokens(OrvekParser::T36);
}

tree::TerminalNode* OrvekParser::TplnamelistContext::T36(size_t i) {
  return getToken(OrvekParser::T36, i);
}


size_t OrvekParser::TplnamelistContext::getRuleIndex() const {
  return OrvekParser::RuleTplnamelist;
}

antlrcpp::Any OrvekParser::TplnamelistContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitTplnamelist(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::TplnamelistContext* OrvekParser::tplnamelist() {
  TplnamelistContext *_localctx = _tracker.createInstance<TplnamelistContext>(_ctx, getState());
  enterRule(_localctx, 50, OrvekParser::RuleTplnamelist);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(478);
    tplname();
    setState(483);
    _errHandler->sync(this);
    _la = _input->LA(1);
    while (_la == OrvekParser::T36) {
      setState(479);
      match(OrvekParser::T36);
      setState(480);
      tplname();
      setState(485);
      _errHandler->sync(this);
      _la = _input->LA(1);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- NamelistContext ------------------------------------------------------------------

OrvekParser::NamelistContext::NamelistContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

std::vector<tree::TerminalNode *> OrvekParser::NamelistContext::NAME() {
  return getTokens(OrvekParser::NAME);
}

tree::TerminalNode* OrvekParser::NamelistContext::NAME(size_t i) {
  return getToken(OrvekParser::NAME, i);
}

std::vector<tree::TerminalNode *> OrvekParser::NamelistContext::T36() {
  return getTokens(OrvekParser::T36);
}

tree::TerminalNode* OrvekParser::NamelistContext::T36(size_t i) {
  return getToken(OrvekParser::T36, i);
}


size_t OrvekParser::NamelistContext::getRuleIndex() const {
  return OrvekParser::RuleNamelist;
}

antlrcpp::Any OrvekParser::NamelistContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitNamelist(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::NamelistContext* OrvekParser::namelist() {
  NamelistContext *_localctx = _tracker.createInstance<NamelistContext>(_ctx, getState());
  enterRule(_localctx, 52, OrvekParser::RuleNamelist);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(486);
    match(OrvekParser::NAME);
    setState(491);
    _errHandler->sync(this);
    _la = _input->LA(1);
    while (_la == OrvekParser::T36) {
      setState(487);
      match(OrvekParser::T36);
      setState(488);
      match(OrvekParser::NAME);
      setState(493);
      _errHandler->sync(this);
      _la = _input->LA(1);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- TypelistContext ------------------------------------------------------------------

OrvekParser::TypelistContext::TypelistContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

std::vector<OrvekParser::TypeContext *> OrvekParser::TypelistContext::type() {
  return getRuleContexts<OrvekParser::TypeContext>();
}

OrvekParser::TypeContext* OrvekParser::TypelistContext::type(size_t i) {
  return getRuleContext<OrvekParser::TypeContext>(i);
}

std::vector<tree::TerminalNode *> OrvekParser::TypelistContext::T36() {
  return getTokens(OrvekParser::T36);
}

tree::TerminalNode* OrvekParser::TypelistContext::T36(size_t i) {
  return getToken(OrvekParser::T36, i);
}


size_t OrvekParser::TypelistContext::getRuleIndex() const {
  return OrvekParser::RuleTypelist;
}

antlrcpp::Any OrvekParser::TypelistContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitTypelist(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::TypelistContext* OrvekParser::typelist() {
  TypelistContext *_localctx = _tracker.createInstance<TypelistContext>(_ctx, getState());
  enterRule(_localctx, 54, OrvekParser::RuleTypelist);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(494);
    type();
    setState(499);
    _errHandler->sync(this);
    _la = _input->LA(1);
    while (_la == OrvekParser::T36) {
      setState(495);
      match(OrvekParser::T36);
      setState(496);
      type();
      setState(501);
      _errHandler->sync(this);
      _la = _input->LA(1);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- ParamContext ------------------------------------------------------------------

OrvekParser::ParamContext::ParamContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

OrvekParser::TypeContext* OrvekParser::ParamContext::type() {
  return getRuleContext<OrvekParser::TypeContext>(0);
}

tree::TerminalNode* OrvekParser::ParamContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

tree::TerminalNode* OrvekParser::ParamContext::TREF() {
  return getToken(OrvekParser::TREF, 0);
}


size_t OrvekParser::ParamContext::getRuleIndex() const {
  return OrvekParser::RuleParam;
}

antlrcpp::Any OrvekParser::ParamContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitParam(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::ParamContext* OrvekParser::param() {
  ParamContext *_localctx = _tracker.createInstance<ParamContext>(_ctx, getState());
  enterRule(_localctx, 56, OrvekParser::RuleParam);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(503);
    _errHandler->sync(this);

    switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 48, _ctx)) {
    case 1: {
      setState(502);
      dynamic_cast<ParamContext *>(_localctx)->isRef = match(OrvekParser::TREF);
      break;
    }

    }
    setState(505);
    type();
    setState(506);
    match(OrvekParser::NAME);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- ArrsContext ------------------------------------------------------------------

OrvekParser::ArrsContext::ArrsContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::ArrsContext::TARR() {
  return getToken(OrvekParser::TARR, 0);
}


size_t OrvekParser::ArrsContext::getRuleIndex() const {
  return OrvekParser::RuleArrs;
}

antlrcpp::Any OrvekParser::ArrsContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitArrs(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::ArrsContext* OrvekParser::arrs() {
  ArrsContext *_localctx = _tracker.createInstance<ArrsContext>(_ctx, getState());
  enterRule(_localctx, 58, OrvekParser::RuleArrs);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(508);
    match(OrvekParser::TARR);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- TypeContext ------------------------------------------------------------------

OrvekParser::TypeContext::TypeContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::TypeContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

tree::TerminalNode* OrvekParser::TypeContext::T20() {
  return getToken(OrvekParser::T20, 0);
}

std::vector<OrvekParser::TypeContext *> OrvekParser::TypeContext::type() {
  return getRuleContexts<OrvekParser::TypeContext>();
}

OrvekParser::TypeContext* OrvekParser::TypeContext::type(size_t i) {
  return getRuleContext<OrvekParser::TypeContext>(i);
}

tree::TerminalNode* OrvekParser::TypeContext::T21() {
  return getToken(OrvekParser::T21, 0);
}

std::vector<OrvekParser::ArrsContext *> OrvekParser::TypeContext::arrs() {
  return getRuleContexts<OrvekParser::ArrsContext>();
}

OrvekParser::ArrsContext* OrvekParser::TypeContext::arrs(size_t i) {
  return getRuleContext<OrvekParser::ArrsContext>(i);
}

tree::TerminalNode* OrvekParser::TypeContext::TREF() {
  return getToken(OrvekParser::TREF, 0);
}

std::vector<tree::TerminalNode *> OrvekParser::TypeContext::T36() {
  return getTokens(OrvekParser::T36);
}

tree::TerminalNode* OrvekParser::TypeContext::T36(size_t i) {
  return getToken(OrvekParser::T36, i);
}


size_t OrvekParser::TypeContext::getRuleIndex() const {
  return OrvekParser::RuleType;
}

antlrcpp::Any OrvekParser::TypeContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitType(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::TypeContext* OrvekParser::type() {
  TypeContext *_localctx = _tracker.createInstance<TypeContext>(_ctx, getState());
  enterRule(_localctx, 60, OrvekParser::RuleType);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    size_t alt;
    enterOuterAlt(_localctx, 1);
    setState(511);
    _errHandler->sync(this);

    _la = _input->LA(1);
    if (_la == OrvekParser::TREF) {
      setState(510);
      dynamic_cast<TypeContext *>(_localctx)->isRef = match(OrvekParser::TREF);
    }
    setState(513);
    match(OrvekParser::NAME);
    setState(525);
    _errHandler->sync(this);

    switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 51, _ctx)) {
    case 1: {
      setState(514);
      match(OrvekParser::T20);
      setState(515);
      type();
      setState(520);
      _errHandler->sync(this);
      _la = _input->LA(1);
      while (_la == OrvekParser::T36) {
        setState(516);
        match(OrvekParser::T36);
        setState(517);
        type();
        setState(522);
        _errHandler->sync(this);
        _la = _input->LA(1);
      }
      setState(523);
      match(OrvekParser::T21);
      break;
    }

    }
    setState(530);
    _errHandler->sync(this);
    alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 52, _ctx);
    while (alt != 2 && alt != atn::ATN::INVALID_ALT_NUMBER) {
      if (alt == 1) {
        setState(527);
        arrs(); 
      }
      setState(532);
      _errHandler->sync(this);
      alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 52, _ctx);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- BlockContext ------------------------------------------------------------------

OrvekParser::BlockContext::BlockContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

std::vector<OrvekParser::StatContext *> OrvekParser::BlockContext::stat() {
  return getRuleContexts<OrvekParser::StatContext>();
}

OrvekParser::StatContext* OrvekParser::BlockContext::stat(size_t i) {
  return getRuleContext<OrvekParser::StatContext>(i);
}


size_t OrvekParser::BlockContext::getRuleIndex() const {
  return OrvekParser::RuleBlock;
}

antlrcpp::Any OrvekParser::BlockContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitBlock(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::BlockContext* OrvekParser::block() {
  BlockContext *_localctx = _tracker.createInstance<BlockContext>(_ctx, getState());
  enterRule(_localctx, 62, OrvekParser::RuleBlock);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(536);
    _errHandler->sync(this);
    _la = _input->LA(1);
    while ((((_la & ~ 0x3fULL) == 0) &&
      ((1ULL << _la) & ((1ULL << OrvekParser::REGEX)
      | (1ULL << OrvekParser::T38)
      | (1ULL << OrvekParser::T43)
      | (1ULL << OrvekParser::TCONT)
      | (1ULL << OrvekParser::T44)
      | (1ULL << OrvekParser::T47)
      | (1ULL << OrvekParser::T50)
      | (1ULL << OrvekParser::T56))) != 0) || ((((_la - 68) & ~ 0x3fULL) == 0) &&
      ((1ULL << (_la - 68)) & ((1ULL << (OrvekParser::TUNOWNED - 68))
      | (1ULL << (OrvekParser::TWEAK - 68))
      | (1ULL << (OrvekParser::TOUTLET - 68))
      | (1ULL << (OrvekParser::TDO - 68))
      | (1ULL << (OrvekParser::TVAR - 68))
      | (1ULL << (OrvekParser::TSWITCH - 68))
      | (1ULL << (OrvekParser::TDEFAULT - 68))
      | (1ULL << (OrvekParser::TREF - 68))
      | (1ULL << (OrvekParser::TSTATIC - 68))
      | (1ULL << (OrvekParser::TARR - 68))
      | (1ULL << (OrvekParser::TYIELD - 68))
      | (1ULL << (OrvekParser::EXP_OPEN - 68))
      | (1ULL << (OrvekParser::NAME - 68))
      | (1ULL << (OrvekParser::INTERPOLATED_REGULAR_WSTRING_START - 68))
      | (1ULL << (OrvekParser::INTERPOLATED_VERBATIM_WSTRING_START - 68))
      | (1ULL << (OrvekParser::INTERPOLATED_REGULAR_STRING_START - 68))
      | (1ULL << (OrvekParser::INTERPOLATED_VERBATIM_STRING_START - 68))
      | (1ULL << (OrvekParser::ONECHAR_STRING - 68)))) != 0)) {
      setState(533);
      stat();
      setState(538);
      _errHandler->sync(this);
      _la = _input->LA(1);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- StatContext ------------------------------------------------------------------

OrvekParser::StatContext::StatContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}


size_t OrvekParser::StatContext::getRuleIndex() const {
  return OrvekParser::RuleStat;
}

void OrvekParser::StatContext::copyFrom(StatContext *ctx) {
  OrvekRuleContext::copyFrom(ctx);
}

//----------------- DowhileContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::DowhileContext::TDO() {
  return getToken(OrvekParser::TDO, 0);
}

tree::TerminalNode* OrvekParser::DowhileContext::BLOCK_OPEN() {
  return getToken(OrvekParser::BLOCK_OPEN, 0);
}

OrvekParser::BlockContext* OrvekParser::DowhileContext::block() {
  return getRuleContext<OrvekParser::BlockContext>(0);
}

tree::TerminalNode* OrvekParser::DowhileContext::BLOCK_CLOSE() {
  return getToken(OrvekParser::BLOCK_CLOSE, 0);
}

tree::TerminalNode* OrvekParser::DowhileContext::T44() {
  return getToken(OrvekParser::T44, 0);
}

OrvekParser::ExpContext* OrvekParser::DowhileContext::exp() {
  return getRuleContext<OrvekParser::ExpContext>(0);
}

tree::TerminalNode* OrvekParser::DowhileContext::T3() {
  return getToken(OrvekParser::T3, 0);
}

OrvekParser::DowhileContext::DowhileContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::DowhileContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitDowhile(this);
  else
    return visitor->visitChildren(this);
}
//----------------- ForeachContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::ForeachContext::T50() {
  return getToken(OrvekParser::T50, 0);
}

tree::TerminalNode* OrvekParser::ForeachContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

tree::TerminalNode* OrvekParser::ForeachContext::T55() {
  return getToken(OrvekParser::T55, 0);
}

OrvekParser::ExpContext* OrvekParser::ForeachContext::exp() {
  return getRuleContext<OrvekParser::ExpContext>(0);
}

tree::TerminalNode* OrvekParser::ForeachContext::BLOCK_OPEN() {
  return getToken(OrvekParser::BLOCK_OPEN, 0);
}

OrvekParser::BlockContext* OrvekParser::ForeachContext::block() {
  return getRuleContext<OrvekParser::BlockContext>(0);
}

tree::TerminalNode* OrvekParser::ForeachContext::BLOCK_CLOSE() {
  return getToken(OrvekParser::BLOCK_CLOSE, 0);
}

OrvekParser::ForeachContext::ForeachContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::ForeachContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitForeach(this);
  else
    return visitor->visitChildren(this);
}
//----------------- BreakContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::BreakContext::T43() {
  return getToken(OrvekParser::T43, 0);
}

tree::TerminalNode* OrvekParser::BreakContext::T3() {
  return getToken(OrvekParser::T3, 0);
}

tree::TerminalNode* OrvekParser::BreakContext::TYIELD() {
  return getToken(OrvekParser::TYIELD, 0);
}

OrvekParser::BreakContext::BreakContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::BreakContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitBreak(this);
  else
    return visitor->visitChildren(this);
}
//----------------- VardefContext ------------------------------------------------------------------

OrvekParser::VariableContext* OrvekParser::VardefContext::variable() {
  return getRuleContext<OrvekParser::VariableContext>(0);
}

tree::TerminalNode* OrvekParser::VardefContext::T3() {
  return getToken(OrvekParser::T3, 0);
}

OrvekParser::VardefContext::VardefContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::VardefContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitVardef(this);
  else
    return visitor->visitChildren(this);
}
//----------------- OuterfunctioncallContext ------------------------------------------------------------------

OrvekParser::FunctioncallOrIndexContext* OrvekParser::OuterfunctioncallContext::functioncallOrIndex() {
  return getRuleContext<OrvekParser::FunctioncallOrIndexContext>(0);
}

tree::TerminalNode* OrvekParser::OuterfunctioncallContext::T3() {
  return getToken(OrvekParser::T3, 0);
}

OrvekParser::AssigntokenContext* OrvekParser::OuterfunctioncallContext::assigntoken() {
  return getRuleContext<OrvekParser::AssigntokenContext>(0);
}

OrvekParser::OperatorUnaryPostStatContext* OrvekParser::OuterfunctioncallContext::operatorUnaryPostStat() {
  return getRuleContext<OrvekParser::OperatorUnaryPostStatContext>(0);
}

OrvekParser::ExpContext* OrvekParser::OuterfunctioncallContext::exp() {
  return getRuleContext<OrvekParser::ExpContext>(0);
}

OrvekParser::OuterfunctioncallContext::OuterfunctioncallContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::OuterfunctioncallContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitOuterfunctioncall(this);
  else
    return visitor->visitChildren(this);
}
//----------------- ContinueContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::ContinueContext::TCONT() {
  return getToken(OrvekParser::TCONT, 0);
}

tree::TerminalNode* OrvekParser::ContinueContext::T3() {
  return getToken(OrvekParser::T3, 0);
}

OrvekParser::ContinueContext::ContinueContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::ContinueContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitContinue(this);
  else
    return visitor->visitChildren(this);
}
//----------------- ForContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::ForContext::T50() {
  return getToken(OrvekParser::T50, 0);
}

tree::TerminalNode* OrvekParser::ForContext::EXP_OPEN() {
  return getToken(OrvekParser::EXP_OPEN, 0);
}

std::vector<tree::TerminalNode *> OrvekParser::ForContext::T3() {
  return getTokens(OrvekParser::T3);
}

tree::TerminalNode* OrvekParser::ForContext::T3(size_t i) {
  return getToken(OrvekParser::T3, i);
}

tree::TerminalNode* OrvekParser::ForContext::EXP_CLOSE() {
  return getToken(OrvekParser::EXP_CLOSE, 0);
}

tree::TerminalNode* OrvekParser::ForContext::BLOCK_OPEN() {
  return getToken(OrvekParser::BLOCK_OPEN, 0);
}

OrvekParser::BlockContext* OrvekParser::ForContext::block() {
  return getRuleContext<OrvekParser::BlockContext>(0);
}

tree::TerminalNode* OrvekParser::ForContext::BLOCK_CLOSE() {
  return getToken(OrvekParser::BLOCK_CLOSE, 0);
}

OrvekParser::VariableContext* OrvekParser::ForContext::variable() {
  return getRuleContext<OrvekParser::VariableContext>(0);
}

OrvekParser::AssignContext* OrvekParser::ForContext::assign() {
  return getRuleContext<OrvekParser::AssignContext>(0);
}

OrvekParser::PostOpContext* OrvekParser::ForContext::postOp() {
  return getRuleContext<OrvekParser::PostOpContext>(0);
}

OrvekParser::FunctioncallOrIndexContext* OrvekParser::ForContext::functioncallOrIndex() {
  return getRuleContext<OrvekParser::FunctioncallOrIndexContext>(0);
}

OrvekParser::ExpContext* OrvekParser::ForContext::exp() {
  return getRuleContext<OrvekParser::ExpContext>(0);
}

OrvekParser::ForContext::ForContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::ForContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitFor(this);
  else
    return visitor->visitChildren(this);
}
//----------------- WhileContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::WhileContext::T44() {
  return getToken(OrvekParser::T44, 0);
}

OrvekParser::ExpContext* OrvekParser::WhileContext::exp() {
  return getRuleContext<OrvekParser::ExpContext>(0);
}

tree::TerminalNode* OrvekParser::WhileContext::BLOCK_OPEN() {
  return getToken(OrvekParser::BLOCK_OPEN, 0);
}

OrvekParser::BlockContext* OrvekParser::WhileContext::block() {
  return getRuleContext<OrvekParser::BlockContext>(0);
}

tree::TerminalNode* OrvekParser::WhileContext::BLOCK_CLOSE() {
  return getToken(OrvekParser::BLOCK_CLOSE, 0);
}

OrvekParser::WhileContext::WhileContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::WhileContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitWhile(this);
  else
    return visitor->visitChildren(this);
}
//----------------- IfContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::IfContext::T47() {
  return getToken(OrvekParser::T47, 0);
}

std::vector<tree::TerminalNode *> OrvekParser::IfContext::BLOCK_OPEN() {
  return getTokens(OrvekParser::BLOCK_OPEN);
}

tree::TerminalNode* OrvekParser::IfContext::BLOCK_OPEN(size_t i) {
  return getToken(OrvekParser::BLOCK_OPEN, i);
}

std::vector<tree::TerminalNode *> OrvekParser::IfContext::BLOCK_CLOSE() {
  return getTokens(OrvekParser::BLOCK_CLOSE);
}

tree::TerminalNode* OrvekParser::IfContext::BLOCK_CLOSE(size_t i) {
  return getToken(OrvekParser::BLOCK_CLOSE, i);
}

OrvekParser::ExpContext* OrvekParser::IfContext::exp() {
  return getRuleContext<OrvekParser::ExpContext>(0);
}

std::vector<OrvekParser::BlockContext *> OrvekParser::IfContext::block() {
  return getRuleContexts<OrvekParser::BlockContext>();
}

OrvekParser::BlockContext* OrvekParser::IfContext::block(size_t i) {
  return getRuleContext<OrvekParser::BlockContext>(i);
}

std::vector<OrvekParser::ElseifContext *> OrvekParser::IfContext::elseif() {
  return getRuleContexts<OrvekParser::ElseifContext>();
}

OrvekParser::ElseifContext* OrvekParser::IfContext::elseif(size_t i) {
  return getRuleContext<OrvekParser::ElseifContext>(i);
}

tree::TerminalNode* OrvekParser::IfContext::T48() {
  return getToken(OrvekParser::T48, 0);
}

OrvekParser::IfContext::IfContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::IfContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitIf(this);
  else
    return visitor->visitChildren(this);
}
//----------------- ReturnContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::ReturnContext::T56() {
  return getToken(OrvekParser::T56, 0);
}

tree::TerminalNode* OrvekParser::ReturnContext::T3() {
  return getToken(OrvekParser::T3, 0);
}

OrvekParser::ExpContext* OrvekParser::ReturnContext::exp() {
  return getRuleContext<OrvekParser::ExpContext>(0);
}

tree::TerminalNode* OrvekParser::ReturnContext::TYIELD() {
  return getToken(OrvekParser::TYIELD, 0);
}

OrvekParser::ReturnContext::ReturnContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::ReturnContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitReturn(this);
  else
    return visitor->visitChildren(this);
}
//----------------- SwitchContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::SwitchContext::TSWITCH() {
  return getToken(OrvekParser::TSWITCH, 0);
}

tree::TerminalNode* OrvekParser::SwitchContext::BLOCK_OPEN() {
  return getToken(OrvekParser::BLOCK_OPEN, 0);
}

tree::TerminalNode* OrvekParser::SwitchContext::BLOCK_CLOSE() {
  return getToken(OrvekParser::BLOCK_CLOSE, 0);
}

OrvekParser::ExpContext* OrvekParser::SwitchContext::exp() {
  return getRuleContext<OrvekParser::ExpContext>(0);
}

OrvekParser::Default_caseContext* OrvekParser::SwitchContext::default_case() {
  return getRuleContext<OrvekParser::Default_caseContext>(0);
}

std::vector<OrvekParser::T_caseContext *> OrvekParser::SwitchContext::t_case() {
  return getRuleContexts<OrvekParser::T_caseContext>();
}

OrvekParser::T_caseContext* OrvekParser::SwitchContext::t_case(size_t i) {
  return getRuleContext<OrvekParser::T_caseContext>(i);
}

OrvekParser::SwitchContext::SwitchContext(StatContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::SwitchContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitSwitch(this);
  else
    return visitor->visitChildren(this);
}
OrvekParser::StatContext* OrvekParser::stat() {
  StatContext *_localctx = _tracker.createInstance<StatContext>(_ctx, getState());
  enterRule(_localctx, 64, OrvekParser::RuleStat);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    size_t alt;
    setState(640);
    _errHandler->sync(this);
    switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 65, _ctx)) {
    case 1: {
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<OrvekParser::ReturnContext>(_localctx));
      enterOuterAlt(_localctx, 1);
      setState(540);
      _errHandler->sync(this);

      _la = _input->LA(1);
      if (_la == OrvekParser::TYIELD) {
        setState(539);
        dynamic_cast<ReturnContext *>(_localctx)->isYield = match(OrvekParser::TYIELD);
      }
      setState(542);
      match(OrvekParser::T56);
      setState(544);
      _errHandler->sync(this);

      _la = _input->LA(1);
      if ((((_la & ~ 0x3fULL) == 0) &&
        ((1ULL << _la) & ((1ULL << OrvekParser::REGEX)
        | (1ULL << OrvekParser::T1)
        | (1ULL << OrvekParser::T23)
        | (1ULL << OrvekParser::T28)
        | (1ULL << OrvekParser::T29)
        | (1ULL << OrvekParser::T38)
        | (1ULL << OrvekParser::T52)
        | (1ULL << OrvekParser::T53)
        | (1ULL << OrvekParser::T54))) != 0) || ((((_la - 75) & ~ 0x3fULL) == 0) &&
        ((1ULL << (_la - 75)) & ((1ULL << (OrvekParser::TRANGE - 75))
        | (1ULL << (OrvekParser::TRANGEL - 75))
        | (1ULL << (OrvekParser::TRANGER - 75))
        | (1ULL << (OrvekParser::TNEW - 75))
        | (1ULL << (OrvekParser::TDEFAULT - 75))
        | (1ULL << (OrvekParser::TREF - 75))
        | (1ULL << (OrvekParser::TARR - 75))
        | (1ULL << (OrvekParser::EXP_OPEN - 75))
        | (1ULL << (OrvekParser::BLOCK_OPEN - 75))
        | (1ULL << (OrvekParser::NAME - 75))
        | (1ULL << (OrvekParser::INT - 75))
        | (1ULL << (OrvekParser::HEX - 75))
        | (1ULL << (OrvekParser::FLOAT - 75))
        | (1ULL << (OrvekParser::HEX_FLOAT - 75))
        | (1ULL << (OrvekParser::INTERPOLATED_REGULAR_WSTRING_START - 75))
        | (1ULL << (OrvekParser::INTERPOLATED_VERBATIM_WSTRING_START - 75))
        | (1ULL << (OrvekParser::INTERPOLATED_REGULAR_STRING_START - 75))
        | (1ULL << (OrvekParser::INTERPOLATED_VERBATIM_STRING_START - 75))
        | (1ULL << (OrvekParser::ONECHAR_STRING - 75)))) != 0)) {
        setState(543);
        exp(0);
      }
      setState(546);
      match(OrvekParser::T3);
      break;
    }

    case 2: {
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<OrvekParser::VardefContext>(_localctx));
      enterOuterAlt(_localctx, 2);
      setState(547);
      variable();
      setState(548);
      match(OrvekParser::T3);
      break;
    }

    case 3: {
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<OrvekParser::OuterfunctioncallContext>(_localctx));
      enterOuterAlt(_localctx, 3);
      setState(550);
      functioncallOrIndex(0);
      setState(555);
      _errHandler->sync(this);
      switch (_input->LA(1)) {
        case OrvekParser::T24:
        case OrvekParser::T26: {
          setState(551);
          dynamic_cast<OuterfunctioncallContext *>(_localctx)->op = operatorUnaryPostStat();
          break;
        }

        case OrvekParser::TAM:
        case OrvekParser::TASL:
        case OrvekParser::TASR:
        case OrvekParser::TABA:
        case OrvekParser::TABO:
        case OrvekParser::TAP:
        case OrvekParser::T30:
        case OrvekParser::T31:
        case OrvekParser::T32:
        case OrvekParser::T33:
        case OrvekParser::T34: {
          setState(552);
          assigntoken();
          setState(553);
          dynamic_cast<OuterfunctioncallContext *>(_localctx)->value = exp(0);
          break;
        }

        case OrvekParser::T3: {
          break;
        }

      default:
        break;
      }
      setState(557);
      match(OrvekParser::T3);
      break;
    }

    case 4: {
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<OrvekParser::BreakContext>(_localctx));
      enterOuterAlt(_localctx, 4);
      setState(560);
      _errHandler->sync(this);

      _la = _input->LA(1);
      if (_la == OrvekParser::TYIELD) {
        setState(559);
        dynamic_cast<BreakContext *>(_localctx)->isYield = match(OrvekParser::TYIELD);
      }
      setState(562);
      match(OrvekParser::T43);
      setState(563);
      match(OrvekParser::T3);
      break;
    }

    case 5: {
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<OrvekParser::ContinueContext>(_localctx));
      enterOuterAlt(_localctx, 5);
      setState(564);
      match(OrvekParser::TCONT);
      setState(565);
      match(OrvekParser::T3);
      break;
    }

    case 6: {
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<OrvekParser::DowhileContext>(_localctx));
      enterOuterAlt(_localctx, 6);
      setState(566);
      match(OrvekParser::TDO);
      setState(567);
      match(OrvekParser::BLOCK_OPEN);
      setState(568);
      block();
      setState(569);
      match(OrvekParser::BLOCK_CLOSE);
      setState(570);
      match(OrvekParser::T44);
      setState(571);
      exp(0);
      setState(572);
      match(OrvekParser::T3);
      break;
    }

    case 7: {
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<OrvekParser::WhileContext>(_localctx));
      enterOuterAlt(_localctx, 7);
      setState(574);
      match(OrvekParser::T44);
      setState(575);
      exp(0);
      setState(576);
      match(OrvekParser::BLOCK_OPEN);
      setState(577);
      block();
      setState(578);
      match(OrvekParser::BLOCK_CLOSE);
      break;
    }

    case 8: {
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<OrvekParser::IfContext>(_localctx));
      enterOuterAlt(_localctx, 8);
      setState(580);
      match(OrvekParser::T47);
      setState(581);
      dynamic_cast<IfContext *>(_localctx)->condition = exp(0);
      setState(582);
      match(OrvekParser::BLOCK_OPEN);
      setState(583);
      dynamic_cast<IfContext *>(_localctx)->body = block();
      setState(584);
      match(OrvekParser::BLOCK_CLOSE);
      setState(588);
      _errHandler->sync(this);
      alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 58, _ctx);
      while (alt != 2 && alt != atn::ATN::INVALID_ALT_NUMBER) {
        if (alt == 1) {
          setState(585);
          elseif(); 
        }
        setState(590);
        _errHandler->sync(this);
        alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 58, _ctx);
      }
      setState(596);
      _errHandler->sync(this);

      _la = _input->LA(1);
      if (_la == OrvekParser::T48) {
        setState(591);
        match(OrvekParser::T48);
        setState(592);
        match(OrvekParser::BLOCK_OPEN);
        setState(593);
        dynamic_cast<IfContext *>(_localctx)->elseBody = block();
        setState(594);
        match(OrvekParser::BLOCK_CLOSE);
      }
      break;
    }

    case 9: {
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<OrvekParser::ForeachContext>(_localctx));
      enterOuterAlt(_localctx, 9);
      setState(598);
      match(OrvekParser::T50);
      setState(599);
      match(OrvekParser::NAME);
      setState(600);
      match(OrvekParser::T55);
      setState(601);
      exp(0);
      setState(602);
      match(OrvekParser::BLOCK_OPEN);
      setState(603);
      block();
      setState(604);
      match(OrvekParser::BLOCK_CLOSE);
      break;
    }

    case 10: {
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<OrvekParser::ForContext>(_localctx));
      enterOuterAlt(_localctx, 10);
      setState(606);
      match(OrvekParser::T50);
      setState(607);
      match(OrvekParser::EXP_OPEN);
      setState(609);
      _errHandler->sync(this);

      _la = _input->LA(1);
      if (((((_la - 68) & ~ 0x3fULL) == 0) &&
        ((1ULL << (_la - 68)) & ((1ULL << (OrvekParser::TUNOWNED - 68))
        | (1ULL << (OrvekParser::TWEAK - 68))
        | (1ULL << (OrvekParser::TOUTLET - 68))
        | (1ULL << (OrvekParser::TVAR - 68))
        | (1ULL << (OrvekParser::TREF - 68))
        | (1ULL << (OrvekParser::TSTATIC - 68))
        | (1ULL << (OrvekParser::NAME - 68)))) != 0)) {
        setState(608);
        variable();
      }
      setState(611);
      match(OrvekParser::T3);
      setState(613);
      _errHandler->sync(this);

      _la = _input->LA(1);
      if ((((_la & ~ 0x3fULL) == 0) &&
        ((1ULL << _la) & ((1ULL << OrvekParser::REGEX)
        | (1ULL << OrvekParser::T1)
        | (1ULL << OrvekParser::T23)
        | (1ULL << OrvekParser::T28)
        | (1ULL << OrvekParser::T29)
        | (1ULL << OrvekParser::T38)
        | (1ULL << OrvekParser::T52)
        | (1ULL << OrvekParser::T53)
        | (1ULL << OrvekParser::T54))) != 0) || ((((_la - 75) & ~ 0x3fULL) == 0) &&
        ((1ULL << (_la - 75)) & ((1ULL << (OrvekParser::TRANGE - 75))
        | (1ULL << (OrvekParser::TRANGEL - 75))
        | (1ULL << (OrvekParser::TRANGER - 75))
        | (1ULL << (OrvekParser::TNEW - 75))
        | (1ULL << (OrvekParser::TDEFAULT - 75))
        | (1ULL << (OrvekParser::TREF - 75))
        | (1ULL << (OrvekParser::TARR - 75))
        | (1ULL << (OrvekParser::EXP_OPEN - 75))
        | (1ULL << (OrvekParser::BLOCK_OPEN - 75))
        | (1ULL << (OrvekParser::NAME - 75))
        | (1ULL << (OrvekParser::INT - 75))
        | (1ULL << (OrvekParser::HEX - 75))
        | (1ULL << (OrvekParser::FLOAT - 75))
        | (1ULL << (OrvekParser::HEX_FLOAT - 75))
        | (1ULL << (OrvekParser::INTERPOLATED_REGULAR_WSTRING_START - 75))
        | (1ULL << (OrvekParser::INTERPOLATED_VERBATIM_WSTRING_START - 75))
        | (1ULL << (OrvekParser::INTERPOLATED_REGULAR_STRING_START - 75))
        | (1ULL << (OrvekParser::INTERPOLATED_VERBATIM_STRING_START - 75))
        | (1ULL << (OrvekParser::ONECHAR_STRING - 75)))) != 0)) {
        setState(612);
        dynamic_cast<ForContext *>(_localctx)->condition = exp(0);
      }
      setState(615);
      match(OrvekParser::T3);
      setState(619);
      _errHandler->sync(this);

      switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 62, _ctx)) {
      case 1: {
        setState(616);
        assign();
        break;
      }

      case 2: {
        setState(617);
        postOp();
        break;
      }

      case 3: {
        setState(618);
        functioncallOrIndex(0);
        break;
      }

      }
      setState(621);
      match(OrvekParser::EXP_CLOSE);
      setState(622);
      match(OrvekParser::BLOCK_OPEN);
      setState(623);
      block();
      setState(624);
      match(OrvekParser::BLOCK_CLOSE);
      break;
    }

    case 11: {
      _localctx = dynamic_cast<StatContext *>(_tracker.createInstance<OrvekParser::SwitchContext>(_localctx));
      enterOuterAlt(_localctx, 11);
      setState(626);
      match(OrvekParser::TSWITCH);
      setState(627);
      dynamic_cast<SwitchContext *>(_localctx)->value = exp(0);
      setState(628);
      match(OrvekParser::BLOCK_OPEN);
      setState(632);
      _errHandler->sync(this);
      _la = _input->LA(1);
      while (_la == OrvekParser::TCASE) {
        setState(629);
        dynamic_cast<SwitchContext *>(_localctx)->lastCase = t_case();
        setState(634);
        _errHandler->sync(this);
        _la = _input->LA(1);
      }
      setState(636);
      _errHandler->sync(this);

      _la = _input->LA(1);
      if (_la == OrvekParser::TDEFAULT) {
        setState(635);
        default_case();
      }
      setState(638);
      match(OrvekParser::BLOCK_CLOSE);
      break;
    }

    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- AssignContext ------------------------------------------------------------------

OrvekParser::AssignContext::AssignContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

OrvekParser::FunctioncallOrIndexContext* OrvekParser::AssignContext::functioncallOrIndex() {
  return getRuleContext<OrvekParser::FunctioncallOrIndexContext>(0);
}

OrvekParser::AssigntokenContext* OrvekParser::AssignContext::assigntoken() {
  return getRuleContext<OrvekParser::AssigntokenContext>(0);
}

OrvekParser::ExpContext* OrvekParser::AssignContext::exp() {
  return getRuleContext<OrvekParser::ExpContext>(0);
}


size_t OrvekParser::AssignContext::getRuleIndex() const {
  return OrvekParser::RuleAssign;
}

antlrcpp::Any OrvekParser::AssignContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitAssign(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::AssignContext* OrvekParser::assign() {
  AssignContext *_localctx = _tracker.createInstance<AssignContext>(_ctx, getState());
  enterRule(_localctx, 66, OrvekParser::RuleAssign);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(642);
    functioncallOrIndex(0);
    setState(643);
    assigntoken();
    setState(644);
    exp(0);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- PostOpContext ------------------------------------------------------------------

OrvekParser::PostOpContext::PostOpContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

OrvekParser::OperatorUnaryPostStatContext* OrvekParser::PostOpContext::operatorUnaryPostStat() {
  return getRuleContext<OrvekParser::OperatorUnaryPostStatContext>(0);
}

OrvekParser::FunctioncallOrIndexContext* OrvekParser::PostOpContext::functioncallOrIndex() {
  return getRuleContext<OrvekParser::FunctioncallOrIndexContext>(0);
}


size_t OrvekParser::PostOpContext::getRuleIndex() const {
  return OrvekParser::RulePostOp;
}

antlrcpp::Any OrvekParser::PostOpContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitPostOp(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::PostOpContext* OrvekParser::postOp() {
  PostOpContext *_localctx = _tracker.createInstance<PostOpContext>(_ctx, getState());
  enterRule(_localctx, 68, OrvekParser::RulePostOp);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(646);
    dynamic_cast<PostOpContext *>(_localctx)->target = functioncallOrIndex(0);
    setState(647);
    operatorUnaryPostStat();
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- ElseifContext ------------------------------------------------------------------

OrvekParser::ElseifContext::ElseifContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::ElseifContext::T48() {
  return getToken(OrvekParser::T48, 0);
}

tree::TerminalNode* OrvekParser::ElseifContext::T47() {
  return getToken(OrvekParser::T47, 0);
}

tree::TerminalNode* OrvekParser::ElseifContext::BLOCK_OPEN() {
  return getToken(OrvekParser::BLOCK_OPEN, 0);
}

tree::TerminalNode* OrvekParser::ElseifContext::BLOCK_CLOSE() {
  return getToken(OrvekParser::BLOCK_CLOSE, 0);
}

OrvekParser::ExpContext* OrvekParser::ElseifContext::exp() {
  return getRuleContext<OrvekParser::ExpContext>(0);
}

OrvekParser::BlockContext* OrvekParser::ElseifContext::block() {
  return getRuleContext<OrvekParser::BlockContext>(0);
}


size_t OrvekParser::ElseifContext::getRuleIndex() const {
  return OrvekParser::RuleElseif;
}

antlrcpp::Any OrvekParser::ElseifContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitElseif(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::ElseifContext* OrvekParser::elseif() {
  ElseifContext *_localctx = _tracker.createInstance<ElseifContext>(_ctx, getState());
  enterRule(_localctx, 70, OrvekParser::RuleElseif);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(649);
    match(OrvekParser::T48);
    setState(650);
    match(OrvekParser::T47);
    setState(651);
    dynamic_cast<ElseifContext *>(_localctx)->condition = exp(0);
    setState(652);
    match(OrvekParser::BLOCK_OPEN);
    setState(653);
    dynamic_cast<ElseifContext *>(_localctx)->body = block();
    setState(654);
    match(OrvekParser::BLOCK_CLOSE);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- T_caseContext ------------------------------------------------------------------

OrvekParser::T_caseContext::T_caseContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::T_caseContext::TCASE() {
  return getToken(OrvekParser::TCASE, 0);
}

OrvekParser::T_case_valuesContext* OrvekParser::T_caseContext::t_case_values() {
  return getRuleContext<OrvekParser::T_case_valuesContext>(0);
}

tree::TerminalNode* OrvekParser::T_caseContext::T35() {
  return getToken(OrvekParser::T35, 0);
}

std::vector<OrvekParser::StatContext *> OrvekParser::T_caseContext::stat() {
  return getRuleContexts<OrvekParser::StatContext>();
}

OrvekParser::StatContext* OrvekParser::T_caseContext::stat(size_t i) {
  return getRuleContext<OrvekParser::StatContext>(i);
}


size_t OrvekParser::T_caseContext::getRuleIndex() const {
  return OrvekParser::RuleT_case;
}

antlrcpp::Any OrvekParser::T_caseContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitT_case(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::T_caseContext* OrvekParser::t_case() {
  T_caseContext *_localctx = _tracker.createInstance<T_caseContext>(_ctx, getState());
  enterRule(_localctx, 72, OrvekParser::RuleT_case);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    size_t alt;
    enterOuterAlt(_localctx, 1);
    setState(656);
    match(OrvekParser::TCASE);
    setState(657);
    t_case_values();
    setState(658);
    match(OrvekParser::T35);
    setState(660); 
    _errHandler->sync(this);
    alt = 1;
    do {
      switch (alt) {
        case 1: {
              setState(659);
              stat();
              break;
            }

      default:
        throw NoViableAltException(this);
      }
      setState(662); 
      _errHandler->sync(this);
      alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 66, _ctx);
    } while (alt != 2 && alt != atn::ATN::INVALID_ALT_NUMBER);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- Default_caseContext ------------------------------------------------------------------

OrvekParser::Default_caseContext::Default_caseContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::Default_caseContext::TDEFAULT() {
  return getToken(OrvekParser::TDEFAULT, 0);
}

tree::TerminalNode* OrvekParser::Default_caseContext::T35() {
  return getToken(OrvekParser::T35, 0);
}

std::vector<OrvekParser::StatContext *> OrvekParser::Default_caseContext::stat() {
  return getRuleContexts<OrvekParser::StatContext>();
}

OrvekParser::StatContext* OrvekParser::Default_caseContext::stat(size_t i) {
  return getRuleContext<OrvekParser::StatContext>(i);
}


size_t OrvekParser::Default_caseContext::getRuleIndex() const {
  return OrvekParser::RuleDefault_case;
}

antlrcpp::Any OrvekParser::Default_caseContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitDefault_case(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::Default_caseContext* OrvekParser::default_case() {
  Default_caseContext *_localctx = _tracker.createInstance<Default_caseContext>(_ctx, getState());
  enterRule(_localctx, 74, OrvekParser::RuleDefault_case);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(664);
    match(OrvekParser::TDEFAULT);
    setState(665);
    match(OrvekParser::T35);
    setState(667); 
    _errHandler->sync(this);
    _la = _input->LA(1);
    do {
      setState(666);
      stat();
      setState(669); 
      _errHandler->sync(this);
      _la = _input->LA(1);
    } while ((((_la & ~ 0x3fULL) == 0) &&
      ((1ULL << _la) & ((1ULL << OrvekParser::REGEX)
      | (1ULL << OrvekParser::T38)
      | (1ULL << OrvekParser::T43)
      | (1ULL << OrvekParser::TCONT)
      | (1ULL << OrvekParser::T44)
      | (1ULL << OrvekParser::T47)
      | (1ULL << OrvekParser::T50)
      | (1ULL << OrvekParser::T56))) != 0) || ((((_la - 68) & ~ 0x3fULL) == 0) &&
      ((1ULL << (_la - 68)) & ((1ULL << (OrvekParser::TUNOWNED - 68))
      | (1ULL << (OrvekParser::TWEAK - 68))
      | (1ULL << (OrvekParser::TOUTLET - 68))
      | (1ULL << (OrvekParser::TDO - 68))
      | (1ULL << (OrvekParser::TVAR - 68))
      | (1ULL << (OrvekParser::TSWITCH - 68))
      | (1ULL << (OrvekParser::TDEFAULT - 68))
      | (1ULL << (OrvekParser::TREF - 68))
      | (1ULL << (OrvekParser::TSTATIC - 68))
      | (1ULL << (OrvekParser::TARR - 68))
      | (1ULL << (OrvekParser::TYIELD - 68))
      | (1ULL << (OrvekParser::EXP_OPEN - 68))
      | (1ULL << (OrvekParser::NAME - 68))
      | (1ULL << (OrvekParser::INTERPOLATED_REGULAR_WSTRING_START - 68))
      | (1ULL << (OrvekParser::INTERPOLATED_VERBATIM_WSTRING_START - 68))
      | (1ULL << (OrvekParser::INTERPOLATED_REGULAR_STRING_START - 68))
      | (1ULL << (OrvekParser::INTERPOLATED_VERBATIM_STRING_START - 68))
      | (1ULL << (OrvekParser::ONECHAR_STRING - 68)))) != 0));
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- T_case_valuesContext ------------------------------------------------------------------

OrvekParser::T_case_valuesContext::T_case_valuesContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

std::vector<OrvekParser::T_case_valueContext *> OrvekParser::T_case_valuesContext::t_case_value() {
  return getRuleContexts<OrvekParser::T_case_valueContext>();
}

OrvekParser::T_case_valueContext* OrvekParser::T_case_valuesContext::t_case_value(size_t i) {
  return getRuleContext<OrvekParser::T_case_valueContext>(i);
}

std::vector<tree::TerminalNode *> OrvekParser::T_case_valuesContext::T36() {
  return getTokens(OrvekParser::T36);
}

tree::TerminalNode* OrvekParser::T_case_valuesContext::T36(size_t i) {
  return getToken(OrvekParser::T36, i);
}


size_t OrvekParser::T_case_valuesContext::getRuleIndex() const {
  return OrvekParser::RuleT_case_values;
}

antlrcpp::Any OrvekParser::T_case_valuesContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitT_case_values(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::T_case_valuesContext* OrvekParser::t_case_values() {
  T_case_valuesContext *_localctx = _tracker.createInstance<T_case_valuesContext>(_ctx, getState());
  enterRule(_localctx, 76, OrvekParser::RuleT_case_values);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(671);
    t_case_value();
    setState(676);
    _errHandler->sync(this);
    _la = _input->LA(1);
    while (_la == OrvekParser::T36) {
      setState(672);
      match(OrvekParser::T36);
      setState(673);
      t_case_value();
      setState(678);
      _errHandler->sync(this);
      _la = _input->LA(1);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- T_case_valueContext ------------------------------------------------------------------

OrvekParser::T_case_valueContext::T_case_valueContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

OrvekParser::T_intContext* OrvekParser::T_case_valueContext::t_int() {
  return getRuleContext<OrvekParser::T_intContext>(0);
}

OrvekParser::T_doubleContext* OrvekParser::T_case_valueContext::t_double() {
  return getRuleContext<OrvekParser::T_doubleContext>(0);
}

OrvekParser::Interpolated_regular_stringContext* OrvekParser::T_case_valueContext::interpolated_regular_string() {
  return getRuleContext<OrvekParser::Interpolated_regular_stringContext>(0);
}

tree::TerminalNode* OrvekParser::T_case_valueContext::ONECHAR_STRING() {
  return getToken(OrvekParser::ONECHAR_STRING, 0);
}

tree::TerminalNode* OrvekParser::T_case_valueContext::T37() {
  return getToken(OrvekParser::T37, 0);
}

std::vector<tree::TerminalNode *> OrvekParser::T_case_valueContext::NAME() {
  return getTokens(OrvekParser::NAME);
}

tree::TerminalNode* OrvekParser::T_case_valueContext::NAME(size_t i) {
  return getToken(OrvekParser::NAME, i);
}


size_t OrvekParser::T_case_valueContext::getRuleIndex() const {
  return OrvekParser::RuleT_case_value;
}

antlrcpp::Any OrvekParser::T_case_valueContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitT_case_value(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::T_case_valueContext* OrvekParser::t_case_value() {
  T_case_valueContext *_localctx = _tracker.createInstance<T_case_valueContext>(_ctx, getState());
  enterRule(_localctx, 78, OrvekParser::RuleT_case_value);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    setState(686);
    _errHandler->sync(this);
    switch (_input->LA(1)) {
      case OrvekParser::INT:
      case OrvekParser::HEX: {
        enterOuterAlt(_localctx, 1);
        setState(679);
        t_int();
        break;
      }

      case OrvekParser::FLOAT:
      case OrvekParser::HEX_FLOAT: {
        enterOuterAlt(_localctx, 2);
        setState(680);
        t_double();
        break;
      }

      case OrvekParser::INTERPOLATED_REGULAR_WSTRING_START:
      case OrvekParser::INTERPOLATED_REGULAR_STRING_START: {
        enterOuterAlt(_localctx, 3);
        setState(681);
        interpolated_regular_string();
        break;
      }

      case OrvekParser::ONECHAR_STRING: {
        enterOuterAlt(_localctx, 4);
        setState(682);
        match(OrvekParser::ONECHAR_STRING);
        break;
      }

      case OrvekParser::NAME: {
        enterOuterAlt(_localctx, 5);
        setState(683);
        dynamic_cast<T_case_valueContext *>(_localctx)->typeName = match(OrvekParser::NAME);
        setState(684);
        match(OrvekParser::T37);
        setState(685);
        dynamic_cast<T_case_valueContext *>(_localctx)->memberName = match(OrvekParser::NAME);
        break;
      }

    default:
      throw NoViableAltException(this);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- AssigntokenContext ------------------------------------------------------------------

OrvekParser::AssigntokenContext::AssigntokenContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::AssigntokenContext::TAM() {
  return getToken(OrvekParser::TAM, 0);
}

tree::TerminalNode* OrvekParser::AssigntokenContext::TASL() {
  return getToken(OrvekParser::TASL, 0);
}

tree::TerminalNode* OrvekParser::AssigntokenContext::TASR() {
  return getToken(OrvekParser::TASR, 0);
}

tree::TerminalNode* OrvekParser::AssigntokenContext::TABA() {
  return getToken(OrvekParser::TABA, 0);
}

tree::TerminalNode* OrvekParser::AssigntokenContext::TABO() {
  return getToken(OrvekParser::TABO, 0);
}

tree::TerminalNode* OrvekParser::AssigntokenContext::TAP() {
  return getToken(OrvekParser::TAP, 0);
}

tree::TerminalNode* OrvekParser::AssigntokenContext::T30() {
  return getToken(OrvekParser::T30, 0);
}

tree::TerminalNode* OrvekParser::AssigntokenContext::T31() {
  return getToken(OrvekParser::T31, 0);
}

tree::TerminalNode* OrvekParser::AssigntokenContext::T32() {
  return getToken(OrvekParser::T32, 0);
}

tree::TerminalNode* OrvekParser::AssigntokenContext::T33() {
  return getToken(OrvekParser::T33, 0);
}

tree::TerminalNode* OrvekParser::AssigntokenContext::T34() {
  return getToken(OrvekParser::T34, 0);
}


size_t OrvekParser::AssigntokenContext::getRuleIndex() const {
  return OrvekParser::RuleAssigntoken;
}

antlrcpp::Any OrvekParser::AssigntokenContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitAssigntoken(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::AssigntokenContext* OrvekParser::assigntoken() {
  AssigntokenContext *_localctx = _tracker.createInstance<AssigntokenContext>(_ctx, getState());
  enterRule(_localctx, 80, OrvekParser::RuleAssigntoken);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(688);
    _la = _input->LA(1);
    if (!((((_la & ~ 0x3fULL) == 0) &&
      ((1ULL << _la) & ((1ULL << OrvekParser::TAM)
      | (1ULL << OrvekParser::TASL)
      | (1ULL << OrvekParser::TASR)
      | (1ULL << OrvekParser::TABA)
      | (1ULL << OrvekParser::TABO)
      | (1ULL << OrvekParser::TAP)
      | (1ULL << OrvekParser::T30)
      | (1ULL << OrvekParser::T31)
      | (1ULL << OrvekParser::T32)
      | (1ULL << OrvekParser::T33)
      | (1ULL << OrvekParser::T34))) != 0))) {
    _errHandler->recoverInline(this);
    }
    else {
      _errHandler->reportMatch(this);
      consume();
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- ExplistContext ------------------------------------------------------------------

OrvekParser::ExplistContext::ExplistContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

std::vector<OrvekParser::ExpContext *> OrvekParser::ExplistContext::exp() {
  return getRuleContexts<OrvekParser::ExpContext>();
}

OrvekParser::ExpContext* OrvekParser::ExplistContext::exp(size_t i) {
  return getRuleContext<OrvekParser::ExpContext>(i);
}

std::vector<tree::TerminalNode *> OrvekParser::ExplistContext::T36() {
  return getTokens(OrvekParser::T36);
}

tree::TerminalNode* OrvekParser::ExplistContext::T36(size_t i) {
  return getToken(OrvekParser::T36, i);
}


size_t OrvekParser::ExplistContext::getRuleIndex() const {
  return OrvekParser::RuleExplist;
}

antlrcpp::Any OrvekParser::ExplistContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitExplist(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::ExplistContext* OrvekParser::explist() {
  ExplistContext *_localctx = _tracker.createInstance<ExplistContext>(_ctx, getState());
  enterRule(_localctx, 82, OrvekParser::RuleExplist);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(690);
    exp(0);
    setState(695);
    _errHandler->sync(this);
    _la = _input->LA(1);
    while (_la == OrvekParser::T36) {
      setState(691);
      match(OrvekParser::T36);
      setState(692);
      exp(0);
      setState(697);
      _errHandler->sync(this);
      _la = _input->LA(1);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- ExpContext ------------------------------------------------------------------

OrvekParser::ExpContext::ExpContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}


size_t OrvekParser::ExpContext::getRuleIndex() const {
  return OrvekParser::RuleExp;
}

void OrvekParser::ExpContext::copyFrom(ExpContext *ctx) {
  OrvekRuleContext::copyFrom(ctx);
}

//----------------- EOptionalContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::EOptionalContext::T13() {
  return getToken(OrvekParser::T13, 0);
}

std::vector<OrvekParser::ExpContext *> OrvekParser::EOptionalContext::exp() {
  return getRuleContexts<OrvekParser::ExpContext>();
}

OrvekParser::ExpContext* OrvekParser::EOptionalContext::exp(size_t i) {
  return getRuleContext<OrvekParser::ExpContext>(i);
}

OrvekParser::EOptionalContext::EOptionalContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::EOptionalContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEOptional(this);
  else
    return visitor->visitChildren(this);
}
//----------------- ETernaryContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::ETernaryContext::T14() {
  return getToken(OrvekParser::T14, 0);
}

tree::TerminalNode* OrvekParser::ETernaryContext::T35() {
  return getToken(OrvekParser::T35, 0);
}

std::vector<OrvekParser::ExpContext *> OrvekParser::ETernaryContext::exp() {
  return getRuleContexts<OrvekParser::ExpContext>();
}

OrvekParser::ExpContext* OrvekParser::ETernaryContext::exp(size_t i) {
  return getRuleContext<OrvekParser::ExpContext>(i);
}

OrvekParser::ETernaryContext::ETernaryContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::ETernaryContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitETernary(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EBitOrContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::EBitOrContext::T5() {
  return getToken(OrvekParser::T5, 0);
}

std::vector<OrvekParser::ExpContext *> OrvekParser::EBitOrContext::exp() {
  return getRuleContexts<OrvekParser::ExpContext>();
}

OrvekParser::ExpContext* OrvekParser::EBitOrContext::exp(size_t i) {
  return getRuleContext<OrvekParser::ExpContext>(i);
}

OrvekParser::EBitOrContext::EBitOrContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::EBitOrContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEBitOr(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EBitShiftContext ------------------------------------------------------------------

std::vector<OrvekParser::ExpContext *> OrvekParser::EBitShiftContext::exp() {
  return getRuleContexts<OrvekParser::ExpContext>();
}

OrvekParser::ExpContext* OrvekParser::EBitShiftContext::exp(size_t i) {
  return getRuleContext<OrvekParser::ExpContext>(i);
}

OrvekParser::OperatorShiftContext* OrvekParser::EBitShiftContext::operatorShift() {
  return getRuleContext<OrvekParser::OperatorShiftContext>(0);
}

OrvekParser::EBitShiftContext::EBitShiftContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::EBitShiftContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEBitShift(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EUnaryPostContext ------------------------------------------------------------------

OrvekParser::OperatorUnaryPostContext* OrvekParser::EUnaryPostContext::operatorUnaryPost() {
  return getRuleContext<OrvekParser::OperatorUnaryPostContext>(0);
}

OrvekParser::ExpContext* OrvekParser::EUnaryPostContext::exp() {
  return getRuleContext<OrvekParser::ExpContext>(0);
}

OrvekParser::EUnaryPostContext::EUnaryPostContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::EUnaryPostContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEUnaryPost(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EFuncDefContext ------------------------------------------------------------------

OrvekParser::FunctiondefContext* OrvekParser::EFuncDefContext::functiondef() {
  return getRuleContext<OrvekParser::FunctiondefContext>(0);
}

OrvekParser::EFuncDefContext::EFuncDefContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::EFuncDefContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEFuncDef(this);
  else
    return visitor->visitChildren(this);
}
//----------------- ERangeContext ------------------------------------------------------------------

std::vector<OrvekParser::ExpContext *> OrvekParser::ERangeContext::exp() {
  return getRuleContexts<OrvekParser::ExpContext>();
}

OrvekParser::ExpContext* OrvekParser::ERangeContext::exp(size_t i) {
  return getRuleContext<OrvekParser::ExpContext>(i);
}

OrvekParser::OperatorRangeContext* OrvekParser::ERangeContext::operatorRange() {
  return getRuleContext<OrvekParser::OperatorRangeContext>(0);
}

OrvekParser::ERangeContext::ERangeContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::ERangeContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitERange(this);
  else
    return visitor->visitChildren(this);
}
//----------------- ENewContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::ENewContext::TNEW() {
  return getToken(OrvekParser::TNEW, 0);
}

tree::TerminalNode* OrvekParser::ENewContext::EXP_OPEN() {
  return getToken(OrvekParser::EXP_OPEN, 0);
}

tree::TerminalNode* OrvekParser::ENewContext::EXP_CLOSE() {
  return getToken(OrvekParser::EXP_CLOSE, 0);
}

tree::TerminalNode* OrvekParser::ENewContext::BLOCK_OPEN() {
  return getToken(OrvekParser::BLOCK_OPEN, 0);
}

tree::TerminalNode* OrvekParser::ENewContext::BLOCK_CLOSE() {
  return getToken(OrvekParser::BLOCK_CLOSE, 0);
}

OrvekParser::TypeContext* OrvekParser::ENewContext::type() {
  return getRuleContext<OrvekParser::TypeContext>(0);
}

std::vector<OrvekParser::SetvariableContext *> OrvekParser::ENewContext::setvariable() {
  return getRuleContexts<OrvekParser::SetvariableContext>();
}

OrvekParser::SetvariableContext* OrvekParser::ENewContext::setvariable(size_t i) {
  return getRuleContext<OrvekParser::SetvariableContext>(i);
}

OrvekParser::ExplistContext* OrvekParser::ENewContext::explist() {
  return getRuleContext<OrvekParser::ExplistContext>(0);
}

std::vector<tree::TerminalNode *> OrvekParser::ENewContext::T36() {
  return getTokens(OrvekParser::T36);
}

tree::TerminalNode* OrvekParser::ENewContext::T36(size_t i) {
  return getToken(OrvekParser::T36, i);
}

std::vector<OrvekParser::VariableContext *> OrvekParser::ENewContext::variable() {
  return getRuleContexts<OrvekParser::VariableContext>();
}

OrvekParser::VariableContext* OrvekParser::ENewContext::variable(size_t i) {
  return getRuleContext<OrvekParser::VariableContext>(i);
}

std::vector<tree::TerminalNode *> OrvekParser::ENewContext::T3() {
  return getTokens(OrvekParser::T3);
}

tree::TerminalNode* OrvekParser::ENewContext::T3(size_t i) {
  return getToken(OrvekParser::T3, i);
}

std::vector<OrvekParser::FunctionContext *> OrvekParser::ENewContext::function() {
  return getRuleContexts<OrvekParser::FunctionContext>();
}

OrvekParser::FunctionContext* OrvekParser::ENewContext::function(size_t i) {
  return getRuleContext<OrvekParser::FunctionContext>(i);
}

OrvekParser::ENewContext::ENewContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::ENewContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitENew(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EFuncCallContext ------------------------------------------------------------------

OrvekParser::FunctioncallOrIndexContext* OrvekParser::EFuncCallContext::functioncallOrIndex() {
  return getRuleContext<OrvekParser::FunctioncallOrIndexContext>(0);
}

OrvekParser::EFuncCallContext::EFuncCallContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::EFuncCallContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEFuncCall(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EAddSubContext ------------------------------------------------------------------

std::vector<OrvekParser::ExpContext *> OrvekParser::EAddSubContext::exp() {
  return getRuleContexts<OrvekParser::ExpContext>();
}

OrvekParser::ExpContext* OrvekParser::EAddSubContext::exp(size_t i) {
  return getRuleContext<OrvekParser::ExpContext>(i);
}

OrvekParser::OperatorAddSubContext* OrvekParser::EAddSubContext::operatorAddSub() {
  return getRuleContext<OrvekParser::OperatorAddSubContext>(0);
}

OrvekParser::EAddSubContext::EAddSubContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::EAddSubContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEAddSub(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EAndContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::EAndContext::T12() {
  return getToken(OrvekParser::T12, 0);
}

std::vector<OrvekParser::ExpContext *> OrvekParser::EAndContext::exp() {
  return getRuleContexts<OrvekParser::ExpContext>();
}

OrvekParser::ExpContext* OrvekParser::EAndContext::exp(size_t i) {
  return getRuleContext<OrvekParser::ExpContext>(i);
}

OrvekParser::EAndContext::EAndContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::EAndContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEAnd(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EFalseContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::EFalseContext::T53() {
  return getToken(OrvekParser::T53, 0);
}

OrvekParser::EFalseContext::EFalseContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::EFalseContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEFalse(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EBitXorContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::EBitXorContext::T0() {
  return getToken(OrvekParser::T0, 0);
}

std::vector<OrvekParser::ExpContext *> OrvekParser::EBitXorContext::exp() {
  return getRuleContexts<OrvekParser::ExpContext>();
}

OrvekParser::ExpContext* OrvekParser::EBitXorContext::exp(size_t i) {
  return getRuleContext<OrvekParser::ExpContext>(i);
}

OrvekParser::EBitXorContext::EBitXorContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::EBitXorContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEBitXor(this);
  else
    return visitor->visitChildren(this);
}
//----------------- ETrueContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::ETrueContext::T54() {
  return getToken(OrvekParser::T54, 0);
}

OrvekParser::ETrueContext::ETrueContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::ETrueContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitETrue(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EIntContext ------------------------------------------------------------------

OrvekParser::T_intContext* OrvekParser::EIntContext::t_int() {
  return getRuleContext<OrvekParser::T_intContext>(0);
}

OrvekParser::EIntContext::EIntContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::EIntContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEInt(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EDoubleContext ------------------------------------------------------------------

OrvekParser::T_doubleContext* OrvekParser::EDoubleContext::t_double() {
  return getRuleContext<OrvekParser::T_doubleContext>(0);
}

OrvekParser::EDoubleContext::EDoubleContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::EDoubleContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEDouble(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EOrContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::EOrContext::T11() {
  return getToken(OrvekParser::T11, 0);
}

std::vector<OrvekParser::ExpContext *> OrvekParser::EOrContext::exp() {
  return getRuleContexts<OrvekParser::ExpContext>();
}

OrvekParser::ExpContext* OrvekParser::EOrContext::exp(size_t i) {
  return getRuleContext<OrvekParser::ExpContext>(i);
}

OrvekParser::EOrContext::EOrContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::EOrContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEOr(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EIsContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::EIsContext::T42() {
  return getToken(OrvekParser::T42, 0);
}

OrvekParser::ExpContext* OrvekParser::EIsContext::exp() {
  return getRuleContext<OrvekParser::ExpContext>(0);
}

OrvekParser::TypeContext* OrvekParser::EIsContext::type() {
  return getRuleContext<OrvekParser::TypeContext>(0);
}

tree::TerminalNode* OrvekParser::EIsContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

OrvekParser::EIsContext::EIsContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::EIsContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEIs(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EMulDivContext ------------------------------------------------------------------

std::vector<OrvekParser::ExpContext *> OrvekParser::EMulDivContext::exp() {
  return getRuleContexts<OrvekParser::ExpContext>();
}

OrvekParser::ExpContext* OrvekParser::EMulDivContext::exp(size_t i) {
  return getRuleContext<OrvekParser::ExpContext>(i);
}

OrvekParser::OperatorMulDivModContext* OrvekParser::EMulDivContext::operatorMulDivMod() {
  return getRuleContext<OrvekParser::OperatorMulDivModContext>(0);
}

OrvekParser::EMulDivContext::EMulDivContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::EMulDivContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEMulDiv(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EUnaryContext ------------------------------------------------------------------

OrvekParser::OperatorUnaryContext* OrvekParser::EUnaryContext::operatorUnary() {
  return getRuleContext<OrvekParser::OperatorUnaryContext>(0);
}

OrvekParser::ExpContext* OrvekParser::EUnaryContext::exp() {
  return getRuleContext<OrvekParser::ExpContext>(0);
}

OrvekParser::EUnaryContext::EUnaryContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::EUnaryContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEUnary(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EAsContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::EAsContext::TAS() {
  return getToken(OrvekParser::TAS, 0);
}

OrvekParser::ExpContext* OrvekParser::EAsContext::exp() {
  return getRuleContext<OrvekParser::ExpContext>(0);
}

OrvekParser::TypeContext* OrvekParser::EAsContext::type() {
  return getRuleContext<OrvekParser::TypeContext>(0);
}

tree::TerminalNode* OrvekParser::EAsContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

OrvekParser::EAsContext::EAsContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::EAsContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEAs(this);
  else
    return visitor->visitChildren(this);
}
//----------------- ENullContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::ENullContext::T52() {
  return getToken(OrvekParser::T52, 0);
}

OrvekParser::ENullContext::ENullContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::ENullContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitENull(this);
  else
    return visitor->visitChildren(this);
}
//----------------- ERefFuncCallContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::ERefFuncCallContext::TREF() {
  return getToken(OrvekParser::TREF, 0);
}

OrvekParser::FunctioncallOrIndexContext* OrvekParser::ERefFuncCallContext::functioncallOrIndex() {
  return getRuleContext<OrvekParser::FunctioncallOrIndexContext>(0);
}

OrvekParser::ERefFuncCallContext::ERefFuncCallContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::ERefFuncCallContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitERefFuncCall(this);
  else
    return visitor->visitChildren(this);
}
//----------------- ECompContext ------------------------------------------------------------------

OrvekParser::OperatorComparisonContext* OrvekParser::ECompContext::operatorComparison() {
  return getRuleContext<OrvekParser::OperatorComparisonContext>(0);
}

std::vector<OrvekParser::ExpContext *> OrvekParser::ECompContext::exp() {
  return getRuleContexts<OrvekParser::ExpContext>();
}

OrvekParser::ExpContext* OrvekParser::ECompContext::exp(size_t i) {
  return getRuleContext<OrvekParser::ExpContext>(i);
}

OrvekParser::ECompContext::ECompContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::ECompContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEComp(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EBitAndContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::EBitAndContext::T4() {
  return getToken(OrvekParser::T4, 0);
}

std::vector<OrvekParser::ExpContext *> OrvekParser::EBitAndContext::exp() {
  return getRuleContexts<OrvekParser::ExpContext>();
}

OrvekParser::ExpContext* OrvekParser::EBitAndContext::exp(size_t i) {
  return getRuleContext<OrvekParser::ExpContext>(i);
}

OrvekParser::EBitAndContext::EBitAndContext(ExpContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::EBitAndContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEBitAnd(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::ExpContext* OrvekParser::exp() {
   return exp(0);
}

OrvekParser::ExpContext* OrvekParser::exp(int precedence) {
  ParserRuleContext *parentContext = _ctx;
  size_t parentState = getState();
  OrvekParser::ExpContext *_localctx = _tracker.createInstance<ExpContext>(_ctx, parentState);
  OrvekParser::ExpContext *previousContext = _localctx;
  (void)previousContext; // Silence compiler, in case the context is not used by generated code.
  size_t startState = 84;
  enterRecursionRule(_localctx, 84, OrvekParser::RuleExp, precedence);

    size_t _la = 0;

  auto onExit = finally([=] {
    unrollRecursionContexts(parentContext);
  });
  try {
    size_t alt;
    enterOuterAlt(_localctx, 1);
    setState(745);
    _errHandler->sync(this);
    switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 79, _ctx)) {
    case 1: {
      _localctx = _tracker.createInstance<ENullContext>(_localctx);
      _ctx = _localctx;
      previousContext = _localctx;

      setState(699);
      match(OrvekParser::T52);
      break;
    }

    case 2: {
      _localctx = _tracker.createInstance<EFalseContext>(_localctx);
      _ctx = _localctx;
      previousContext = _localctx;
      setState(700);
      match(OrvekParser::T53);
      break;
    }

    case 3: {
      _localctx = _tracker.createInstance<ETrueContext>(_localctx);
      _ctx = _localctx;
      previousContext = _localctx;
      setState(701);
      match(OrvekParser::T54);
      break;
    }

    case 4: {
      _localctx = _tracker.createInstance<EIntContext>(_localctx);
      _ctx = _localctx;
      previousContext = _localctx;
      setState(702);
      t_int();
      break;
    }

    case 5: {
      _localctx = _tracker.createInstance<EDoubleContext>(_localctx);
      _ctx = _localctx;
      previousContext = _localctx;
      setState(703);
      t_double();
      break;
    }

    case 6: {
      _localctx = _tracker.createInstance<EFuncDefContext>(_localctx);
      _ctx = _localctx;
      previousContext = _localctx;
      setState(704);
      functiondef();
      break;
    }

    case 7: {
      _localctx = _tracker.createInstance<ENewContext>(_localctx);
      _ctx = _localctx;
      previousContext = _localctx;
      setState(705);
      match(OrvekParser::TNEW);
      setState(707);
      _errHandler->sync(this);

      switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 71, _ctx)) {
      case 1: {
        setState(706);
        dynamic_cast<ENewContext *>(_localctx)->newType = type();
        break;
      }

      }
      setState(714);
      _errHandler->sync(this);

      switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 73, _ctx)) {
      case 1: {
        setState(709);
        match(OrvekParser::EXP_OPEN);
        setState(711);
        _errHandler->sync(this);

        _la = _input->LA(1);
        if ((((_la & ~ 0x3fULL) == 0) &&
          ((1ULL << _la) & ((1ULL << OrvekParser::REGEX)
          | (1ULL << OrvekParser::T1)
          | (1ULL << OrvekParser::T23)
          | (1ULL << OrvekParser::T28)
          | (1ULL << OrvekParser::T29)
          | (1ULL << OrvekParser::T38)
          | (1ULL << OrvekParser::T52)
          | (1ULL << OrvekParser::T53)
          | (1ULL << OrvekParser::T54))) != 0) || ((((_la - 75) & ~ 0x3fULL) == 0) &&
          ((1ULL << (_la - 75)) & ((1ULL << (OrvekParser::TRANGE - 75))
          | (1ULL << (OrvekParser::TRANGEL - 75))
          | (1ULL << (OrvekParser::TRANGER - 75))
          | (1ULL << (OrvekParser::TNEW - 75))
          | (1ULL << (OrvekParser::TDEFAULT - 75))
          | (1ULL << (OrvekParser::TREF - 75))
          | (1ULL << (OrvekParser::TARR - 75))
          | (1ULL << (OrvekParser::EXP_OPEN - 75))
          | (1ULL << (OrvekParser::BLOCK_OPEN - 75))
          | (1ULL << (OrvekParser::NAME - 75))
          | (1ULL << (OrvekParser::INT - 75))
          | (1ULL << (OrvekParser::HEX - 75))
          | (1ULL << (OrvekParser::FLOAT - 75))
          | (1ULL << (OrvekParser::HEX_FLOAT - 75))
          | (1ULL << (OrvekParser::INTERPOLATED_REGULAR_WSTRING_START - 75))
          | (1ULL << (OrvekParser::INTERPOLATED_VERBATIM_WSTRING_START - 75))
          | (1ULL << (OrvekParser::INTERPOLATED_REGULAR_STRING_START - 75))
          | (1ULL << (OrvekParser::INTERPOLATED_VERBATIM_STRING_START - 75))
          | (1ULL << (OrvekParser::ONECHAR_STRING - 75)))) != 0)) {
          setState(710);
          explist();
        }
        setState(713);
        match(OrvekParser::EXP_CLOSE);
        break;
      }

      }
      setState(737);
      _errHandler->sync(this);

      switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 78, _ctx)) {
      case 1: {
        setState(716);
        match(OrvekParser::BLOCK_OPEN);
        setState(733);
        _errHandler->sync(this);
        switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 77, _ctx)) {
        case 1: {
          setState(717);
          setvariable();
          setState(722);
          _errHandler->sync(this);
          _la = _input->LA(1);
          while (_la == OrvekParser::T36) {
            setState(718);
            match(OrvekParser::T36);
            setState(719);
            setvariable();
            setState(724);
            _errHandler->sync(this);
            _la = _input->LA(1);
          }
          break;
        }

        case 2: {
          setState(729); 
          _errHandler->sync(this);
          _la = _input->LA(1);
          do {
            setState(729);
            _errHandler->sync(this);
            switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 75, _ctx)) {
            case 1: {
              setState(725);
              variable();
              setState(726);
              match(OrvekParser::T3);
              break;
            }

            case 2: {
              setState(728);
              function();
              break;
            }

            }
            setState(731); 
            _errHandler->sync(this);
            _la = _input->LA(1);
          } while (((((_la - 67) & ~ 0x3fULL) == 0) &&
            ((1ULL << (_la - 67)) & ((1ULL << (OrvekParser::TOVERRIDE - 67))
            | (1ULL << (OrvekParser::TUNOWNED - 67))
            | (1ULL << (OrvekParser::TWEAK - 67))
            | (1ULL << (OrvekParser::TVIRTUAL - 67))
            | (1ULL << (OrvekParser::TOUTLET - 67))
            | (1ULL << (OrvekParser::TVAR - 67))
            | (1ULL << (OrvekParser::TREF - 67))
            | (1ULL << (OrvekParser::TSTATIC - 67))
            | (1ULL << (OrvekParser::NAME - 67)))) != 0));
          break;
        }

        }
        setState(735);
        match(OrvekParser::BLOCK_CLOSE);
        break;
      }

      }
      break;
    }

    case 8: {
      _localctx = _tracker.createInstance<EFuncCallContext>(_localctx);
      _ctx = _localctx;
      previousContext = _localctx;
      setState(739);
      functioncallOrIndex(0);
      break;
    }

    case 9: {
      _localctx = _tracker.createInstance<ERefFuncCallContext>(_localctx);
      _ctx = _localctx;
      previousContext = _localctx;
      setState(740);
      match(OrvekParser::TREF);
      setState(741);
      functioncallOrIndex(0);
      break;
    }

    case 10: {
      _localctx = _tracker.createInstance<EUnaryContext>(_localctx);
      _ctx = _localctx;
      previousContext = _localctx;
      setState(742);
      operatorUnary();
      setState(743);
      dynamic_cast<EUnaryContext *>(_localctx)->operand = exp(16);
      break;
    }

    }
    _ctx->stop = _input->LT(-1);
    setState(807);
    _errHandler->sync(this);
    alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 83, _ctx);
    while (alt != 2 && alt != atn::ATN::INVALID_ALT_NUMBER) {
      if (alt == 1) {
        if (!_parseListeners.empty())
          triggerExitRuleEvent();
        previousContext = _localctx;
        setState(805);
        _errHandler->sync(this);
        switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 82, _ctx)) {
        case 1: {
          auto newContext = _tracker.createInstance<EMulDivContext>(_tracker.createInstance<ExpContext>(parentContext, parentState));
          _localctx = newContext;
          newContext->left = previousContext;
          pushNewRecursionContext(newContext, startState, RuleExp);
          setState(747);

          if (!(precpred(_ctx, 12))) throw FailedPredicateException(this, "precpred(_ctx, 12)");
          setState(748);
          dynamic_cast<EMulDivContext *>(_localctx)->op = operatorMulDivMod();
          setState(749);
          dynamic_cast<EMulDivContext *>(_localctx)->right = exp(13);
          break;
        }

        case 2: {
          auto newContext = _tracker.createInstance<EAddSubContext>(_tracker.createInstance<ExpContext>(parentContext, parentState));
          _localctx = newContext;
          newContext->left = previousContext;
          pushNewRecursionContext(newContext, startState, RuleExp);
          setState(751);

          if (!(precpred(_ctx, 11))) throw FailedPredicateException(this, "precpred(_ctx, 11)");
          setState(752);
          dynamic_cast<EAddSubContext *>(_localctx)->op = operatorAddSub();
          setState(753);
          dynamic_cast<EAddSubContext *>(_localctx)->right = exp(12);
          break;
        }

        case 3: {
          auto newContext = _tracker.createInstance<EBitShiftContext>(_tracker.createInstance<ExpContext>(parentContext, parentState));
          _localctx = newContext;
          newContext->left = previousContext;
          pushNewRecursionContext(newContext, startState, RuleExp);
          setState(755);

          if (!(precpred(_ctx, 10))) throw FailedPredicateException(this, "precpred(_ctx, 10)");
          setState(756);
          dynamic_cast<EBitShiftContext *>(_localctx)->op = operatorShift();
          setState(757);
          dynamic_cast<EBitShiftContext *>(_localctx)->right = exp(11);
          break;
        }

        case 4: {
          auto newContext = _tracker.createInstance<ECompContext>(_tracker.createInstance<ExpContext>(parentContext, parentState));
          _localctx = newContext;
          newContext->left = previousContext;
          pushNewRecursionContext(newContext, startState, RuleExp);
          setState(759);

          if (!(precpred(_ctx, 9))) throw FailedPredicateException(this, "precpred(_ctx, 9)");
          setState(760);
          operatorComparison();
          setState(761);
          dynamic_cast<ECompContext *>(_localctx)->right = exp(10);
          break;
        }

        case 5: {
          auto newContext = _tracker.createInstance<EBitAndContext>(_tracker.createInstance<ExpContext>(parentContext, parentState));
          _localctx = newContext;
          newContext->left = previousContext;
          pushNewRecursionContext(newContext, startState, RuleExp);
          setState(763);

          if (!(precpred(_ctx, 8))) throw FailedPredicateException(this, "precpred(_ctx, 8)");
          setState(764);
          match(OrvekParser::T4);
          setState(765);
          dynamic_cast<EBitAndContext *>(_localctx)->right = exp(9);
          break;
        }

        case 6: {
          auto newContext = _tracker.createInstance<EBitXorContext>(_tracker.createInstance<ExpContext>(parentContext, parentState));
          _localctx = newContext;
          newContext->left = previousContext;
          pushNewRecursionContext(newContext, startState, RuleExp);
          setState(766);

          if (!(precpred(_ctx, 7))) throw FailedPredicateException(this, "precpred(_ctx, 7)");
          setState(767);
          match(OrvekParser::T0);
          setState(768);
          dynamic_cast<EBitXorContext *>(_localctx)->right = exp(8);
          break;
        }

        case 7: {
          auto newContext = _tracker.createInstance<EBitOrContext>(_tracker.createInstance<ExpContext>(parentContext, parentState));
          _localctx = newContext;
          newContext->left = previousContext;
          pushNewRecursionContext(newContext, startState, RuleExp);
          setState(769);

          if (!(precpred(_ctx, 6))) throw FailedPredicateException(this, "precpred(_ctx, 6)");
          setState(770);
          match(OrvekParser::T5);
          setState(771);
          dynamic_cast<EBitOrContext *>(_localctx)->right = exp(7);
          break;
        }

        case 8: {
          auto newContext = _tracker.createInstance<EAndContext>(_tracker.createInstance<ExpContext>(parentContext, parentState));
          _localctx = newContext;
          newContext->left = previousContext;
          pushNewRecursionContext(newContext, startState, RuleExp);
          setState(772);

          if (!(precpred(_ctx, 5))) throw FailedPredicateException(this, "precpred(_ctx, 5)");
          setState(773);
          match(OrvekParser::T12);
          setState(774);
          dynamic_cast<EAndContext *>(_localctx)->right = exp(6);
          break;
        }

        case 9: {
          auto newContext = _tracker.createInstance<EOrContext>(_tracker.createInstance<ExpContext>(parentContext, parentState));
          _localctx = newContext;
          newContext->left = previousContext;
          pushNewRecursionContext(newContext, startState, RuleExp);
          setState(775);

          if (!(precpred(_ctx, 4))) throw FailedPredicateException(this, "precpred(_ctx, 4)");
          setState(776);
          match(OrvekParser::T11);
          setState(777);
          dynamic_cast<EOrContext *>(_localctx)->right = exp(5);
          break;
        }

        case 10: {
          auto newContext = _tracker.createInstance<EOptionalContext>(_tracker.createInstance<ExpContext>(parentContext, parentState));
          _localctx = newContext;
          newContext->left = previousContext;
          pushNewRecursionContext(newContext, startState, RuleExp);
          setState(778);

          if (!(precpred(_ctx, 3))) throw FailedPredicateException(this, "precpred(_ctx, 3)");
          setState(779);
          match(OrvekParser::T13);
          setState(780);
          dynamic_cast<EOptionalContext *>(_localctx)->right = exp(4);
          break;
        }

        case 11: {
          auto newContext = _tracker.createInstance<ETernaryContext>(_tracker.createInstance<ExpContext>(parentContext, parentState));
          _localctx = newContext;
          newContext->condition = previousContext;
          pushNewRecursionContext(newContext, startState, RuleExp);
          setState(781);

          if (!(precpred(_ctx, 2))) throw FailedPredicateException(this, "precpred(_ctx, 2)");
          setState(782);
          match(OrvekParser::T14);
          setState(783);
          dynamic_cast<ETernaryContext *>(_localctx)->whenTrue = exp(0);
          setState(784);
          match(OrvekParser::T35);
          setState(785);
          dynamic_cast<ETernaryContext *>(_localctx)->whenFalse = exp(3);
          break;
        }

        case 12: {
          auto newContext = _tracker.createInstance<ERangeContext>(_tracker.createInstance<ExpContext>(parentContext, parentState));
          _localctx = newContext;
          newContext->left = previousContext;
          pushNewRecursionContext(newContext, startState, RuleExp);
          setState(787);

          if (!(precpred(_ctx, 1))) throw FailedPredicateException(this, "precpred(_ctx, 1)");
          setState(788);
          dynamic_cast<ERangeContext *>(_localctx)->op = operatorRange();
          setState(789);
          dynamic_cast<ERangeContext *>(_localctx)->right = exp(2);
          break;
        }

        case 13: {
          auto newContext = _tracker.createInstance<EUnaryPostContext>(_tracker.createInstance<ExpContext>(parentContext, parentState));
          _localctx = newContext;
          newContext->operand = previousContext;
          pushNewRecursionContext(newContext, startState, RuleExp);
          setState(791);

          if (!(precpred(_ctx, 15))) throw FailedPredicateException(this, "precpred(_ctx, 15)");
          setState(792);
          operatorUnaryPost();
          break;
        }

        case 14: {
          auto newContext = _tracker.createInstance<EIsContext>(_tracker.createInstance<ExpContext>(parentContext, parentState));
          _localctx = newContext;
          newContext->left = previousContext;
          pushNewRecursionContext(newContext, startState, RuleExp);
          setState(793);

          if (!(precpred(_ctx, 14))) throw FailedPredicateException(this, "precpred(_ctx, 14)");
          setState(794);
          match(OrvekParser::T42);
          setState(795);
          dynamic_cast<EIsContext *>(_localctx)->target = type();
          setState(797);
          _errHandler->sync(this);

          switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 80, _ctx)) {
          case 1: {
            setState(796);
            dynamic_cast<EIsContext *>(_localctx)->name = match(OrvekParser::NAME);
            break;
          }

          }
          break;
        }

        case 15: {
          auto newContext = _tracker.createInstance<EAsContext>(_tracker.createInstance<ExpContext>(parentContext, parentState));
          _localctx = newContext;
          newContext->left = previousContext;
          pushNewRecursionContext(newContext, startState, RuleExp);
          setState(799);

          if (!(precpred(_ctx, 13))) throw FailedPredicateException(this, "precpred(_ctx, 13)");
          setState(800);
          match(OrvekParser::TAS);
          setState(801);
          dynamic_cast<EAsContext *>(_localctx)->target = type();
          setState(803);
          _errHandler->sync(this);

          switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 81, _ctx)) {
          case 1: {
            setState(802);
            dynamic_cast<EAsContext *>(_localctx)->name = match(OrvekParser::NAME);
            break;
          }

          }
          break;
        }

        } 
      }
      setState(809);
      _errHandler->sync(this);
      alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 83, _ctx);
    }
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }
  return _localctx;
}

//----------------- FunctioncallOrIndexContext ------------------------------------------------------------------

OrvekParser::FunctioncallOrIndexContext::FunctioncallOrIndexContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}


size_t OrvekParser::FunctioncallOrIndexContext::getRuleIndex() const {
  return OrvekParser::RuleFunctioncallOrIndex;
}

void OrvekParser::FunctioncallOrIndexContext::copyFrom(FunctioncallOrIndexContext *ctx) {
  OrvekRuleContext::copyFrom(ctx);
}

//----------------- EInterpolatedVStringContext ------------------------------------------------------------------

OrvekParser::Interpolated_verbatim_stringContext* OrvekParser::EInterpolatedVStringContext::interpolated_verbatim_string() {
  return getRuleContext<OrvekParser::Interpolated_verbatim_stringContext>(0);
}

OrvekParser::EInterpolatedVStringContext::EInterpolatedVStringContext(FunctioncallOrIndexContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::EInterpolatedVStringContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEInterpolatedVString(this);
  else
    return visitor->visitChildren(this);
}
//----------------- IndexNameOrVarContext ------------------------------------------------------------------

OrvekParser::FunctioncallOrIndexContext* OrvekParser::IndexNameOrVarContext::functioncallOrIndex() {
  return getRuleContext<OrvekParser::FunctioncallOrIndexContext>(0);
}

tree::TerminalNode* OrvekParser::IndexNameOrVarContext::T37() {
  return getToken(OrvekParser::T37, 0);
}

tree::TerminalNode* OrvekParser::IndexNameOrVarContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

tree::TerminalNode* OrvekParser::IndexNameOrVarContext::T20() {
  return getToken(OrvekParser::T20, 0);
}

OrvekParser::TypelistContext* OrvekParser::IndexNameOrVarContext::typelist() {
  return getRuleContext<OrvekParser::TypelistContext>(0);
}

tree::TerminalNode* OrvekParser::IndexNameOrVarContext::T21() {
  return getToken(OrvekParser::T21, 0);
}

OrvekParser::IndexNameOrVarContext::IndexNameOrVarContext(FunctioncallOrIndexContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::IndexNameOrVarContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitIndexNameOrVar(this);
  else
    return visitor->visitChildren(this);
}
//----------------- ERegexContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::ERegexContext::REGEX() {
  return getToken(OrvekParser::REGEX, 0);
}

OrvekParser::ERegexContext::ERegexContext(FunctioncallOrIndexContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::ERegexContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitERegex(this);
  else
    return visitor->visitChildren(this);
}
//----------------- ETableContext ------------------------------------------------------------------

OrvekParser::TableconstructorContext* OrvekParser::ETableContext::tableconstructor() {
  return getRuleContext<OrvekParser::TableconstructorContext>(0);
}

OrvekParser::ETableContext::ETableContext(FunctioncallOrIndexContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::ETableContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitETable(this);
  else
    return visitor->visitChildren(this);
}
//----------------- FcallContext ------------------------------------------------------------------

OrvekParser::FunctioncallOrIndexContext* OrvekParser::FcallContext::functioncallOrIndex() {
  return getRuleContext<OrvekParser::FunctioncallOrIndexContext>(0);
}

tree::TerminalNode* OrvekParser::FcallContext::EXP_OPEN() {
  return getToken(OrvekParser::EXP_OPEN, 0);
}

tree::TerminalNode* OrvekParser::FcallContext::EXP_CLOSE() {
  return getToken(OrvekParser::EXP_CLOSE, 0);
}

OrvekParser::ExplistContext* OrvekParser::FcallContext::explist() {
  return getRuleContext<OrvekParser::ExplistContext>(0);
}

OrvekParser::FcallContext::FcallContext(FunctioncallOrIndexContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::FcallContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitFcall(this);
  else
    return visitor->visitChildren(this);
}
//----------------- FdefaultContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::FdefaultContext::TDEFAULT() {
  return getToken(OrvekParser::TDEFAULT, 0);
}

OrvekParser::FdefaultContext::FdefaultContext(FunctioncallOrIndexContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::FdefaultContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitFdefault(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EOneCharContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::EOneCharContext::ONECHAR_STRING() {
  return getToken(OrvekParser::ONECHAR_STRING, 0);
}

OrvekParser::EOneCharContext::EOneCharContext(FunctioncallOrIndexContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::EOneCharContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEOneChar(this);
  else
    return visitor->visitChildren(this);
}
//----------------- FvarContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::FvarContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

OrvekParser::FvarContext::FvarContext(FunctioncallOrIndexContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::FvarContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitFvar(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EArrayContext ------------------------------------------------------------------

OrvekParser::ArrayconstructorContext* OrvekParser::EArrayContext::arrayconstructor() {
  return getRuleContext<OrvekParser::ArrayconstructorContext>(0);
}

OrvekParser::EArrayContext::EArrayContext(FunctioncallOrIndexContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::EArrayContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEArray(this);
  else
    return visitor->visitChildren(this);
}
//----------------- FexpContext ------------------------------------------------------------------

tree::TerminalNode* OrvekParser::FexpContext::EXP_OPEN() {
  return getToken(OrvekParser::EXP_OPEN, 0);
}

OrvekParser::ExpContext* OrvekParser::FexpContext::exp() {
  return getRuleContext<OrvekParser::ExpContext>(0);
}

tree::TerminalNode* OrvekParser::FexpContext::EXP_CLOSE() {
  return getToken(OrvekParser::EXP_CLOSE, 0);
}

OrvekParser::FexpContext::FexpContext(FunctioncallOrIndexContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::FexpContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitFexp(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EOptChainContext ------------------------------------------------------------------

OrvekParser::FunctioncallOrIndexContext* OrvekParser::EOptChainContext::functioncallOrIndex() {
  return getRuleContext<OrvekParser::FunctioncallOrIndexContext>(0);
}

tree::TerminalNode* OrvekParser::EOptChainContext::TQIndex() {
  return getToken(OrvekParser::TQIndex, 0);
}

tree::TerminalNode* OrvekParser::EOptChainContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

OrvekParser::EOptChainContext::EOptChainContext(FunctioncallOrIndexContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::EOptChainContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEOptChain(this);
  else
    return visitor->visitChildren(this);
}
//----------------- EInterpolatedStringContext ------------------------------------------------------------------

OrvekParser::Interpolated_regular_stringContext* OrvekParser::EInterpolatedStringContext::interpolated_regular_string() {
  return getRuleContext<OrvekParser::Interpolated_regular_stringContext>(0);
}

OrvekParser::EInterpolatedStringContext::EInterpolatedStringContext(FunctioncallOrIndexContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::EInterpolatedStringContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEInterpolatedString(this);
  else
    return visitor->visitChildren(this);
}
//----------------- IndexExpContext ------------------------------------------------------------------

OrvekParser::FunctioncallOrIndexContext* OrvekParser::IndexExpContext::functioncallOrIndex() {
  return getRuleContext<OrvekParser::FunctioncallOrIndexContext>(0);
}

tree::TerminalNode* OrvekParser::IndexExpContext::T38() {
  return getToken(OrvekParser::T38, 0);
}

OrvekParser::ExpContext* OrvekParser::IndexExpContext::exp() {
  return getRuleContext<OrvekParser::ExpContext>(0);
}

tree::TerminalNode* OrvekParser::IndexExpContext::T39() {
  return getToken(OrvekParser::T39, 0);
}

OrvekParser::IndexExpContext::IndexExpContext(FunctioncallOrIndexContext *ctx) { copyFrom(ctx); }

antlrcpp::Any OrvekParser::IndexExpContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitIndexExp(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::FunctioncallOrIndexContext* OrvekParser::functioncallOrIndex() {
   return functioncallOrIndex(0);
}

OrvekParser::FunctioncallOrIndexContext* OrvekParser::functioncallOrIndex(int precedence) {
  ParserRuleContext *parentContext = _ctx;
  size_t parentState = getState();
  OrvekParser::FunctioncallOrIndexContext *_localctx = _tracker.createInstance<FunctioncallOrIndexContext>(_ctx, parentState);
  OrvekParser::FunctioncallOrIndexContext *previousContext = _localctx;
  (void)previousContext; // Silence compiler, in case the context is not used by generated code.
  size_t startState = 86;
  enterRecursionRule(_localctx, 86, OrvekParser::RuleFunctioncallOrIndex, precedence);

    size_t _la = 0;

  auto onExit = finally([=] {
    unrollRecursionContexts(parentContext);
  });
  try {
    size_t alt;
    enterOuterAlt(_localctx, 1);
    setState(823);
    _errHandler->sync(this);
    switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 84, _ctx)) {
    case 1: {
      _localctx = _tracker.createInstance<FvarContext>(_localctx);
      _ctx = _localctx;
      previousContext = _localctx;

      setState(811);
      dynamic_cast<FvarContext *>(_localctx)->name = match(OrvekParser::NAME);
      break;
    }

    case 2: {
      _localctx = _tracker.createInstance<FdefaultContext>(_localctx);
      _ctx = _localctx;
      previousContext = _localctx;
      setState(812);
      match(OrvekParser::TDEFAULT);
      break;
    }

    case 3: {
      _localctx = _tracker.createInstance<FexpContext>(_localctx);
      _ctx = _localctx;
      previousContext = _localctx;
      setState(813);
      match(OrvekParser::EXP_OPEN);
      setState(814);
      exp(0);
      setState(815);
      match(OrvekParser::EXP_CLOSE);
      break;
    }

    case 4: {
      _localctx = _tracker.createInstance<ETableContext>(_localctx);
      _ctx = _localctx;
      previousContext = _localctx;
      setState(817);
      tableconstructor();
      break;
    }

    case 5: {
      _localctx = _tracker.createInstance<EArrayContext>(_localctx);
      _ctx = _localctx;
      previousContext = _localctx;
      setState(818);
      arrayconstructor();
      break;
    }

    case 6: {
      _localctx = _tracker.createInstance<ERegexContext>(_localctx);
      _ctx = _localctx;
      previousContext = _localctx;
      setState(819);
      match(OrvekParser::REGEX);
      break;
    }

    case 7: {
      _localctx = _tracker.createInstance<EInterpolatedStringContext>(_localctx);
      _ctx = _localctx;
      previousContext = _localctx;
      setState(820);
      interpolated_regular_string();
      break;
    }

    case 8: {
      _localctx = _tracker.createInstance<EInterpolatedVStringContext>(_localctx);
      _ctx = _localctx;
      previousContext = _localctx;
      setState(821);
      interpolated_verbatim_string();
      break;
    }

    case 9: {
      _localctx = _tracker.createInstance<EOneCharContext>(_localctx);
      _ctx = _localctx;
      previousContext = _localctx;
      setState(822);
      match(OrvekParser::ONECHAR_STRING);
      break;
    }

    }
    _ctx->stop = _input->LT(-1);
    setState(850);
    _errHandler->sync(this);
    alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 88, _ctx);
    while (alt != 2 && alt != atn::ATN::INVALID_ALT_NUMBER) {
      if (alt == 1) {
        if (!_parseListeners.empty())
          triggerExitRuleEvent();
        previousContext = _localctx;
        setState(848);
        _errHandler->sync(this);
        switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 87, _ctx)) {
        case 1: {
          auto newContext = _tracker.createInstance<EOptChainContext>(_tracker.createInstance<FunctioncallOrIndexContext>(parentContext, parentState));
          _localctx = newContext;
          pushNewRecursionContext(newContext, startState, RuleFunctioncallOrIndex);
          setState(825);

          if (!(precpred(_ctx, 13))) throw FailedPredicateException(this, "precpred(_ctx, 13)");
          setState(826);
          match(OrvekParser::TQIndex);
          setState(827);
          dynamic_cast<EOptChainContext *>(_localctx)->name = match(OrvekParser::NAME);
          break;
        }

        case 2: {
          auto newContext = _tracker.createInstance<FcallContext>(_tracker.createInstance<FunctioncallOrIndexContext>(parentContext, parentState));
          _localctx = newContext;
          pushNewRecursionContext(newContext, startState, RuleFunctioncallOrIndex);
          setState(828);

          if (!(precpred(_ctx, 12))) throw FailedPredicateException(this, "precpred(_ctx, 12)");
          setState(829);
          match(OrvekParser::EXP_OPEN);
          setState(831);
          _errHandler->sync(this);

          _la = _input->LA(1);
          if ((((_la & ~ 0x3fULL) == 0) &&
            ((1ULL << _la) & ((1ULL << OrvekParser::REGEX)
            | (1ULL << OrvekParser::T1)
            | (1ULL << OrvekParser::T23)
            | (1ULL << OrvekParser::T28)
            | (1ULL << OrvekParser::T29)
            | (1ULL << OrvekParser::T38)
            | (1ULL << OrvekParser::T52)
            | (1ULL << OrvekParser::T53)
            | (1ULL << OrvekParser::T54))) != 0) || ((((_la - 75) & ~ 0x3fULL) == 0) &&
            ((1ULL << (_la - 75)) & ((1ULL << (OrvekParser::TRANGE - 75))
            | (1ULL << (OrvekParser::TRANGEL - 75))
            | (1ULL << (OrvekParser::TRANGER - 75))
            | (1ULL << (OrvekParser::TNEW - 75))
            | (1ULL << (OrvekParser::TDEFAULT - 75))
            | (1ULL << (OrvekParser::TREF - 75))
            | (1ULL << (OrvekParser::TARR - 75))
            | (1ULL << (OrvekParser::EXP_OPEN - 75))
            | (1ULL << (OrvekParser::BLOCK_OPEN - 75))
            | (1ULL << (OrvekParser::NAME - 75))
            | (1ULL << (OrvekParser::INT - 75))
            | (1ULL << (OrvekParser::HEX - 75))
            | (1ULL << (OrvekParser::FLOAT - 75))
            | (1ULL << (OrvekParser::HEX_FLOAT - 75))
            | (1ULL << (OrvekParser::INTERPOLATED_REGULAR_WSTRING_START - 75))
            | (1ULL << (OrvekParser::INTERPOLATED_VERBATIM_WSTRING_START - 75))
            | (1ULL << (OrvekParser::INTERPOLATED_REGULAR_STRING_START - 75))
            | (1ULL << (OrvekParser::INTERPOLATED_VERBATIM_STRING_START - 75))
            | (1ULL << (OrvekParser::ONECHAR_STRING - 75)))) != 0)) {
            setState(830);
            explist();
          }
          setState(833);
          match(OrvekParser::EXP_CLOSE);
          break;
        }

        case 3: {
          auto newContext = _tracker.createInstance<IndexNameOrVarContext>(_tracker.createInstance<FunctioncallOrIndexContext>(parentContext, parentState));
          _localctx = newContext;
          pushNewRecursionContext(newContext, startState, RuleFunctioncallOrIndex);
          setState(834);

          if (!(precpred(_ctx, 11))) throw FailedPredicateException(this, "precpred(_ctx, 11)");
          setState(835);
          match(OrvekParser::T37);
          setState(836);
          dynamic_cast<IndexNameOrVarContext *>(_localctx)->name = match(OrvekParser::NAME);
          setState(841);
          _errHandler->sync(this);

          switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 86, _ctx)) {
          case 1: {
            setState(837);
            match(OrvekParser::T20);
            setState(838);
            typelist();
            setState(839);
            match(OrvekParser::T21);
            break;
          }

          }
          break;
        }

        case 4: {
          auto newContext = _tracker.createInstance<IndexExpContext>(_tracker.createInstance<FunctioncallOrIndexContext>(parentContext, parentState));
          _localctx = newContext;
          pushNewRecursionContext(newContext, startState, RuleFunctioncallOrIndex);
          setState(843);

          if (!(precpred(_ctx, 10))) throw FailedPredicateException(this, "precpred(_ctx, 10)");
          setState(844);
          match(OrvekParser::T38);
          setState(845);
          exp(0);
          setState(846);
          match(OrvekParser::T39);
          break;
        }

        } 
      }
      setState(852);
      _errHandler->sync(this);
      alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 88, _ctx);
    }
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }
  return _localctx;
}

//----------------- FunctiondefContext ------------------------------------------------------------------

OrvekParser::FunctiondefContext::FunctiondefContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::FunctiondefContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

tree::TerminalNode* OrvekParser::FunctiondefContext::T17() {
  return getToken(OrvekParser::T17, 0);
}

tree::TerminalNode* OrvekParser::FunctiondefContext::BLOCK_OPEN() {
  return getToken(OrvekParser::BLOCK_OPEN, 0);
}

OrvekParser::BlockContext* OrvekParser::FunctiondefContext::block() {
  return getRuleContext<OrvekParser::BlockContext>(0);
}

tree::TerminalNode* OrvekParser::FunctiondefContext::BLOCK_CLOSE() {
  return getToken(OrvekParser::BLOCK_CLOSE, 0);
}

tree::TerminalNode* OrvekParser::FunctiondefContext::T38() {
  return getToken(OrvekParser::T38, 0);
}

OrvekParser::CapturelistContext* OrvekParser::FunctiondefContext::capturelist() {
  return getRuleContext<OrvekParser::CapturelistContext>(0);
}

tree::TerminalNode* OrvekParser::FunctiondefContext::T39() {
  return getToken(OrvekParser::T39, 0);
}

OrvekParser::ExpContext* OrvekParser::FunctiondefContext::exp() {
  return getRuleContext<OrvekParser::ExpContext>(0);
}

tree::TerminalNode* OrvekParser::FunctiondefContext::EXP_OPEN() {
  return getToken(OrvekParser::EXP_OPEN, 0);
}

OrvekParser::ParamlistContext* OrvekParser::FunctiondefContext::paramlist() {
  return getRuleContext<OrvekParser::ParamlistContext>(0);
}

tree::TerminalNode* OrvekParser::FunctiondefContext::EXP_CLOSE() {
  return getToken(OrvekParser::EXP_CLOSE, 0);
}


size_t OrvekParser::FunctiondefContext::getRuleIndex() const {
  return OrvekParser::RuleFunctiondef;
}

antlrcpp::Any OrvekParser::FunctiondefContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitFunctiondef(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::FunctiondefContext* OrvekParser::functiondef() {
  FunctiondefContext *_localctx = _tracker.createInstance<FunctiondefContext>(_ctx, getState());
  enterRule(_localctx, 88, OrvekParser::RuleFunctiondef);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    setState(902);
    _errHandler->sync(this);
    switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 94, _ctx)) {
    case 1: {
      enterOuterAlt(_localctx, 1);
      setState(857);
      _errHandler->sync(this);

      _la = _input->LA(1);
      if (_la == OrvekParser::T38) {
        setState(853);
        match(OrvekParser::T38);
        setState(854);
        capturelist();
        setState(855);
        match(OrvekParser::T39);
      }
      setState(859);
      match(OrvekParser::NAME);
      setState(860);
      match(OrvekParser::T17);
      setState(861);
      match(OrvekParser::BLOCK_OPEN);
      setState(862);
      block();
      setState(863);
      match(OrvekParser::BLOCK_CLOSE);
      break;
    }

    case 2: {
      enterOuterAlt(_localctx, 2);
      setState(869);
      _errHandler->sync(this);

      _la = _input->LA(1);
      if (_la == OrvekParser::T38) {
        setState(865);
        match(OrvekParser::T38);
        setState(866);
        capturelist();
        setState(867);
        match(OrvekParser::T39);
      }
      setState(871);
      match(OrvekParser::NAME);
      setState(872);
      match(OrvekParser::T17);
      setState(873);
      exp(0);
      break;
    }

    case 3: {
      enterOuterAlt(_localctx, 3);
      setState(878);
      _errHandler->sync(this);

      _la = _input->LA(1);
      if (_la == OrvekParser::T38) {
        setState(874);
        match(OrvekParser::T38);
        setState(875);
        capturelist();
        setState(876);
        match(OrvekParser::T39);
      }
      setState(880);
      match(OrvekParser::EXP_OPEN);
      setState(881);
      paramlist();
      setState(882);
      match(OrvekParser::EXP_CLOSE);
      setState(883);
      match(OrvekParser::T17);
      setState(884);
      exp(0);
      break;
    }

    case 4: {
      enterOuterAlt(_localctx, 4);
      setState(890);
      _errHandler->sync(this);

      _la = _input->LA(1);
      if (_la == OrvekParser::T38) {
        setState(886);
        match(OrvekParser::T38);
        setState(887);
        capturelist();
        setState(888);
        match(OrvekParser::T39);
      }
      setState(896);
      _errHandler->sync(this);

      _la = _input->LA(1);
      if (_la == OrvekParser::EXP_OPEN) {
        setState(892);
        match(OrvekParser::EXP_OPEN);
        setState(893);
        paramlist();
        setState(894);
        match(OrvekParser::EXP_CLOSE);
      }
      setState(898);
      match(OrvekParser::BLOCK_OPEN);
      setState(899);
      block();
      setState(900);
      match(OrvekParser::BLOCK_CLOSE);
      break;
    }

    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- CapturelistContext ------------------------------------------------------------------

OrvekParser::CapturelistContext::CapturelistContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

std::vector<OrvekParser::CaptureContext *> OrvekParser::CapturelistContext::capture() {
  return getRuleContexts<OrvekParser::CaptureContext>();
}

OrvekParser::CaptureContext* OrvekParser::CapturelistContext::capture(size_t i) {
  return getRuleContext<OrvekParser::CaptureContext>(i);
}

std::vector<tree::TerminalNode *> OrvekParser::CapturelistContext::T36() {
  return getTokens(OrvekParser::T36);
}

tree::TerminalNode* OrvekParser::CapturelistContext::T36(size_t i) {
  return getToken(OrvekParser::T36, i);
}


size_t OrvekParser::CapturelistContext::getRuleIndex() const {
  return OrvekParser::RuleCapturelist;
}

antlrcpp::Any OrvekParser::CapturelistContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitCapturelist(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::CapturelistContext* OrvekParser::capturelist() {
  CapturelistContext *_localctx = _tracker.createInstance<CapturelistContext>(_ctx, getState());
  enterRule(_localctx, 90, OrvekParser::RuleCapturelist);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(904);
    capture();
    setState(909);
    _errHandler->sync(this);
    _la = _input->LA(1);
    while (_la == OrvekParser::T36) {
      setState(905);
      match(OrvekParser::T36);
      setState(906);
      capture();
      setState(911);
      _errHandler->sync(this);
      _la = _input->LA(1);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- CaptureContext ------------------------------------------------------------------

OrvekParser::CaptureContext::CaptureContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::CaptureContext::NAME() {
  return getToken(OrvekParser::NAME, 0);
}

tree::TerminalNode* OrvekParser::CaptureContext::T28() {
  return getToken(OrvekParser::T28, 0);
}

tree::TerminalNode* OrvekParser::CaptureContext::TUNOWNED() {
  return getToken(OrvekParser::TUNOWNED, 0);
}

tree::TerminalNode* OrvekParser::CaptureContext::TWEAK() {
  return getToken(OrvekParser::TWEAK, 0);
}


size_t OrvekParser::CaptureContext::getRuleIndex() const {
  return OrvekParser::RuleCapture;
}

antlrcpp::Any OrvekParser::CaptureContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitCapture(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::CaptureContext* OrvekParser::capture() {
  CaptureContext *_localctx = _tracker.createInstance<CaptureContext>(_ctx, getState());
  enterRule(_localctx, 92, OrvekParser::RuleCapture);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(914);
    _errHandler->sync(this);
    switch (_input->LA(1)) {
      case OrvekParser::TUNOWNED: {
        setState(912);
        dynamic_cast<CaptureContext *>(_localctx)->isUnowned = match(OrvekParser::TUNOWNED);
        break;
      }

      case OrvekParser::TWEAK: {
        setState(913);
        dynamic_cast<CaptureContext *>(_localctx)->isWeak = match(OrvekParser::TWEAK);
        break;
      }

      case OrvekParser::NAME: {
        break;
      }

    default:
      break;
    }
    setState(916);
    match(OrvekParser::NAME);
    setState(918);
    _errHandler->sync(this);

    _la = _input->LA(1);
    if (_la == OrvekParser::T28) {
      setState(917);
      match(OrvekParser::T28);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- TableconstructorContext ------------------------------------------------------------------

OrvekParser::TableconstructorContext::TableconstructorContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::TableconstructorContext::T38() {
  return getToken(OrvekParser::T38, 0);
}

OrvekParser::FieldlistContext* OrvekParser::TableconstructorContext::fieldlist() {
  return getRuleContext<OrvekParser::FieldlistContext>(0);
}

tree::TerminalNode* OrvekParser::TableconstructorContext::T39() {
  return getToken(OrvekParser::T39, 0);
}

tree::TerminalNode* OrvekParser::TableconstructorContext::T35() {
  return getToken(OrvekParser::T35, 0);
}


size_t OrvekParser::TableconstructorContext::getRuleIndex() const {
  return OrvekParser::RuleTableconstructor;
}

antlrcpp::Any OrvekParser::TableconstructorContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitTableconstructor(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::TableconstructorContext* OrvekParser::tableconstructor() {
  TableconstructorContext *_localctx = _tracker.createInstance<TableconstructorContext>(_ctx, getState());
  enterRule(_localctx, 94, OrvekParser::RuleTableconstructor);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    setState(927);
    _errHandler->sync(this);
    switch (getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 98, _ctx)) {
    case 1: {
      enterOuterAlt(_localctx, 1);
      setState(920);
      match(OrvekParser::T38);
      setState(921);
      fieldlist();
      setState(922);
      match(OrvekParser::T39);
      break;
    }

    case 2: {
      enterOuterAlt(_localctx, 2);
      setState(924);
      match(OrvekParser::T38);
      setState(925);
      match(OrvekParser::T35);
      setState(926);
      match(OrvekParser::T39);
      break;
    }

    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- ArrayconstructorContext ------------------------------------------------------------------

OrvekParser::ArrayconstructorContext::ArrayconstructorContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::ArrayconstructorContext::T38() {
  return getToken(OrvekParser::T38, 0);
}

OrvekParser::EntrylistContext* OrvekParser::ArrayconstructorContext::entrylist() {
  return getRuleContext<OrvekParser::EntrylistContext>(0);
}

tree::TerminalNode* OrvekParser::ArrayconstructorContext::T39() {
  return getToken(OrvekParser::T39, 0);
}

tree::TerminalNode* OrvekParser::ArrayconstructorContext::TARR() {
  return getToken(OrvekParser::TARR, 0);
}


size_t OrvekParser::ArrayconstructorContext::getRuleIndex() const {
  return OrvekParser::RuleArrayconstructor;
}

antlrcpp::Any OrvekParser::ArrayconstructorContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitArrayconstructor(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::ArrayconstructorContext* OrvekParser::arrayconstructor() {
  ArrayconstructorContext *_localctx = _tracker.createInstance<ArrayconstructorContext>(_ctx, getState());
  enterRule(_localctx, 96, OrvekParser::RuleArrayconstructor);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    setState(934);
    _errHandler->sync(this);
    switch (_input->LA(1)) {
      case OrvekParser::T38: {
        enterOuterAlt(_localctx, 1);
        setState(929);
        match(OrvekParser::T38);
        setState(930);
        entrylist();
        setState(931);
        match(OrvekParser::T39);
        break;
      }

      case OrvekParser::TARR: {
        enterOuterAlt(_localctx, 2);
        setState(933);
        match(OrvekParser::TARR);
        break;
      }

    default:
      throw NoViableAltException(this);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- EntrylistContext ------------------------------------------------------------------

OrvekParser::EntrylistContext::EntrylistContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

std::vector<OrvekParser::EntryContext *> OrvekParser::EntrylistContext::entry() {
  return getRuleContexts<OrvekParser::EntryContext>();
}

OrvekParser::EntryContext* OrvekParser::EntrylistContext::entry(size_t i) {
  return getRuleContext<OrvekParser::EntryContext>(i);
}

std::vector<tree::TerminalNode *> OrvekParser::EntrylistContext::T36() {
  return getTokens(OrvekParser::T36);
}

tree::TerminalNode* OrvekParser::EntrylistContext::T36(size_t i) {
  return getToken(OrvekParser::T36, i);
}


size_t OrvekParser::EntrylistContext::getRuleIndex() const {
  return OrvekParser::RuleEntrylist;
}

antlrcpp::Any OrvekParser::EntrylistContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEntrylist(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::EntrylistContext* OrvekParser::entrylist() {
  EntrylistContext *_localctx = _tracker.createInstance<EntrylistContext>(_ctx, getState());
  enterRule(_localctx, 98, OrvekParser::RuleEntrylist);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    size_t alt;
    enterOuterAlt(_localctx, 1);
    setState(936);
    entry();
    setState(941);
    _errHandler->sync(this);
    alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 100, _ctx);
    while (alt != 2 && alt != atn::ATN::INVALID_ALT_NUMBER) {
      if (alt == 1) {
        setState(937);
        match(OrvekParser::T36);
        setState(938);
        entry(); 
      }
      setState(943);
      _errHandler->sync(this);
      alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 100, _ctx);
    }
    setState(945);
    _errHandler->sync(this);

    _la = _input->LA(1);
    if (_la == OrvekParser::T36) {
      setState(944);
      match(OrvekParser::T36);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- EntryContext ------------------------------------------------------------------

OrvekParser::EntryContext::EntryContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

OrvekParser::ExpContext* OrvekParser::EntryContext::exp() {
  return getRuleContext<OrvekParser::ExpContext>(0);
}


size_t OrvekParser::EntryContext::getRuleIndex() const {
  return OrvekParser::RuleEntry;
}

antlrcpp::Any OrvekParser::EntryContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitEntry(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::EntryContext* OrvekParser::entry() {
  EntryContext *_localctx = _tracker.createInstance<EntryContext>(_ctx, getState());
  enterRule(_localctx, 100, OrvekParser::RuleEntry);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(947);
    exp(0);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- FieldlistContext ------------------------------------------------------------------

OrvekParser::FieldlistContext::FieldlistContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

std::vector<OrvekParser::FieldContext *> OrvekParser::FieldlistContext::field() {
  return getRuleContexts<OrvekParser::FieldContext>();
}

OrvekParser::FieldContext* OrvekParser::FieldlistContext::field(size_t i) {
  return getRuleContext<OrvekParser::FieldContext>(i);
}

std::vector<tree::TerminalNode *> OrvekParser::FieldlistContext::T36() {
  return getTokens(OrvekParser::T36);
}

tree::TerminalNode* OrvekParser::FieldlistContext::T36(size_t i) {
  return getToken(OrvekParser::T36, i);
}


size_t OrvekParser::FieldlistContext::getRuleIndex() const {
  return OrvekParser::RuleFieldlist;
}

antlrcpp::Any OrvekParser::FieldlistContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitFieldlist(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::FieldlistContext* OrvekParser::fieldlist() {
  FieldlistContext *_localctx = _tracker.createInstance<FieldlistContext>(_ctx, getState());
  enterRule(_localctx, 102, OrvekParser::RuleFieldlist);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    size_t alt;
    enterOuterAlt(_localctx, 1);
    setState(949);
    field();
    setState(954);
    _errHandler->sync(this);
    alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 102, _ctx);
    while (alt != 2 && alt != atn::ATN::INVALID_ALT_NUMBER) {
      if (alt == 1) {
        setState(950);
        match(OrvekParser::T36);
        setState(951);
        field(); 
      }
      setState(956);
      _errHandler->sync(this);
      alt = getInterpreter<atn::ParserATNSimulator>()->adaptivePredict(_input, 102, _ctx);
    }
    setState(958);
    _errHandler->sync(this);

    _la = _input->LA(1);
    if (_la == OrvekParser::T36) {
      setState(957);
      match(OrvekParser::T36);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- FieldContext ------------------------------------------------------------------

OrvekParser::FieldContext::FieldContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::FieldContext::T35() {
  return getToken(OrvekParser::T35, 0);
}

std::vector<OrvekParser::ExpContext *> OrvekParser::FieldContext::exp() {
  return getRuleContexts<OrvekParser::ExpContext>();
}

OrvekParser::ExpContext* OrvekParser::FieldContext::exp(size_t i) {
  return getRuleContext<OrvekParser::ExpContext>(i);
}


size_t OrvekParser::FieldContext::getRuleIndex() const {
  return OrvekParser::RuleField;
}

antlrcpp::Any OrvekParser::FieldContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitField(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::FieldContext* OrvekParser::field() {
  FieldContext *_localctx = _tracker.createInstance<FieldContext>(_ctx, getState());
  enterRule(_localctx, 104, OrvekParser::RuleField);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(960);
    dynamic_cast<FieldContext *>(_localctx)->key = exp(0);
    setState(961);
    match(OrvekParser::T35);
    setState(962);
    dynamic_cast<FieldContext *>(_localctx)->value = exp(0);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- OperatorComparisonContext ------------------------------------------------------------------

OrvekParser::OperatorComparisonContext::OperatorComparisonContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::OperatorComparisonContext::T15() {
  return getToken(OrvekParser::T15, 0);
}

tree::TerminalNode* OrvekParser::OperatorComparisonContext::T16() {
  return getToken(OrvekParser::T16, 0);
}

tree::TerminalNode* OrvekParser::OperatorComparisonContext::T18() {
  return getToken(OrvekParser::T18, 0);
}

tree::TerminalNode* OrvekParser::OperatorComparisonContext::T19() {
  return getToken(OrvekParser::T19, 0);
}

tree::TerminalNode* OrvekParser::OperatorComparisonContext::T20() {
  return getToken(OrvekParser::T20, 0);
}

tree::TerminalNode* OrvekParser::OperatorComparisonContext::T21() {
  return getToken(OrvekParser::T21, 0);
}

tree::TerminalNode* OrvekParser::OperatorComparisonContext::T34() {
  return getToken(OrvekParser::T34, 0);
}


size_t OrvekParser::OperatorComparisonContext::getRuleIndex() const {
  return OrvekParser::RuleOperatorComparison;
}

antlrcpp::Any OrvekParser::OperatorComparisonContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitOperatorComparison(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::OperatorComparisonContext* OrvekParser::operatorComparison() {
  OperatorComparisonContext *_localctx = _tracker.createInstance<OperatorComparisonContext>(_ctx, getState());
  enterRule(_localctx, 106, OrvekParser::RuleOperatorComparison);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(964);
    _la = _input->LA(1);
    if (!((((_la & ~ 0x3fULL) == 0) &&
      ((1ULL << _la) & ((1ULL << OrvekParser::T15)
      | (1ULL << OrvekParser::T16)
      | (1ULL << OrvekParser::T18)
      | (1ULL << OrvekParser::T19)
      | (1ULL << OrvekParser::T20)
      | (1ULL << OrvekParser::T21)
      | (1ULL << OrvekParser::T34))) != 0))) {
    _errHandler->recoverInline(this);
    }
    else {
      _errHandler->reportMatch(this);
      consume();
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- OperatorAddSubContext ------------------------------------------------------------------

OrvekParser::OperatorAddSubContext::OperatorAddSubContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::OperatorAddSubContext::T23() {
  return getToken(OrvekParser::T23, 0);
}

tree::TerminalNode* OrvekParser::OperatorAddSubContext::T25() {
  return getToken(OrvekParser::T25, 0);
}


size_t OrvekParser::OperatorAddSubContext::getRuleIndex() const {
  return OrvekParser::RuleOperatorAddSub;
}

antlrcpp::Any OrvekParser::OperatorAddSubContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitOperatorAddSub(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::OperatorAddSubContext* OrvekParser::operatorAddSub() {
  OperatorAddSubContext *_localctx = _tracker.createInstance<OperatorAddSubContext>(_ctx, getState());
  enterRule(_localctx, 108, OrvekParser::RuleOperatorAddSub);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(966);
    _la = _input->LA(1);
    if (!(_la == OrvekParser::T23

    || _la == OrvekParser::T25)) {
    _errHandler->recoverInline(this);
    }
    else {
      _errHandler->reportMatch(this);
      consume();
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- OperatorMulDivModContext ------------------------------------------------------------------

OrvekParser::OperatorMulDivModContext::OperatorMulDivModContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::OperatorMulDivModContext::T2() {
  return getToken(OrvekParser::T2, 0);
}

tree::TerminalNode* OrvekParser::OperatorMulDivModContext::T22() {
  return getToken(OrvekParser::T22, 0);
}

tree::TerminalNode* OrvekParser::OperatorMulDivModContext::T27() {
  return getToken(OrvekParser::T27, 0);
}


size_t OrvekParser::OperatorMulDivModContext::getRuleIndex() const {
  return OrvekParser::RuleOperatorMulDivMod;
}

antlrcpp::Any OrvekParser::OperatorMulDivModContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitOperatorMulDivMod(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::OperatorMulDivModContext* OrvekParser::operatorMulDivMod() {
  OperatorMulDivModContext *_localctx = _tracker.createInstance<OperatorMulDivModContext>(_ctx, getState());
  enterRule(_localctx, 110, OrvekParser::RuleOperatorMulDivMod);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(968);
    _la = _input->LA(1);
    if (!((((_la & ~ 0x3fULL) == 0) &&
      ((1ULL << _la) & ((1ULL << OrvekParser::T2)
      | (1ULL << OrvekParser::T22)
      | (1ULL << OrvekParser::T27))) != 0))) {
    _errHandler->recoverInline(this);
    }
    else {
      _errHandler->reportMatch(this);
      consume();
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- OperatorShiftContext ------------------------------------------------------------------

OrvekParser::OperatorShiftContext::OperatorShiftContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::OperatorShiftContext::T7() {
  return getToken(OrvekParser::T7, 0);
}

std::vector<tree::TerminalNode *> OrvekParser::OperatorShiftContext::T21() {
  return getTokens(OrvekParser::T21);
}

tree::TerminalNode* OrvekParser::OperatorShiftContext::T21(size_t i) {
  return getToken(OrvekParser::T21, i);
}


size_t OrvekParser::OperatorShiftContext::getRuleIndex() const {
  return OrvekParser::RuleOperatorShift;
}

antlrcpp::Any OrvekParser::OperatorShiftContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitOperatorShift(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::OperatorShiftContext* OrvekParser::operatorShift() {
  OperatorShiftContext *_localctx = _tracker.createInstance<OperatorShiftContext>(_ctx, getState());
  enterRule(_localctx, 112, OrvekParser::RuleOperatorShift);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    setState(973);
    _errHandler->sync(this);
    switch (_input->LA(1)) {
      case OrvekParser::T7: {
        enterOuterAlt(_localctx, 1);
        setState(970);
        match(OrvekParser::T7);
        break;
      }

      case OrvekParser::T21: {
        enterOuterAlt(_localctx, 2);
        setState(971);
        match(OrvekParser::T21);
        setState(972);
        match(OrvekParser::T21);
        break;
      }

    default:
      throw NoViableAltException(this);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- OperatorUnaryContext ------------------------------------------------------------------

OrvekParser::OperatorUnaryContext::OperatorUnaryContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::OperatorUnaryContext::T1() {
  return getToken(OrvekParser::T1, 0);
}

tree::TerminalNode* OrvekParser::OperatorUnaryContext::T23() {
  return getToken(OrvekParser::T23, 0);
}

tree::TerminalNode* OrvekParser::OperatorUnaryContext::T28() {
  return getToken(OrvekParser::T28, 0);
}

tree::TerminalNode* OrvekParser::OperatorUnaryContext::T29() {
  return getToken(OrvekParser::T29, 0);
}

tree::TerminalNode* OrvekParser::OperatorUnaryContext::TRANGE() {
  return getToken(OrvekParser::TRANGE, 0);
}

tree::TerminalNode* OrvekParser::OperatorUnaryContext::TRANGEL() {
  return getToken(OrvekParser::TRANGEL, 0);
}

tree::TerminalNode* OrvekParser::OperatorUnaryContext::TRANGER() {
  return getToken(OrvekParser::TRANGER, 0);
}


size_t OrvekParser::OperatorUnaryContext::getRuleIndex() const {
  return OrvekParser::RuleOperatorUnary;
}

antlrcpp::Any OrvekParser::OperatorUnaryContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitOperatorUnary(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::OperatorUnaryContext* OrvekParser::operatorUnary() {
  OperatorUnaryContext *_localctx = _tracker.createInstance<OperatorUnaryContext>(_ctx, getState());
  enterRule(_localctx, 114, OrvekParser::RuleOperatorUnary);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(975);
    _la = _input->LA(1);
    if (!((((_la & ~ 0x3fULL) == 0) &&
      ((1ULL << _la) & ((1ULL << OrvekParser::T1)
      | (1ULL << OrvekParser::T23)
      | (1ULL << OrvekParser::T28)
      | (1ULL << OrvekParser::T29))) != 0) || ((((_la - 75) & ~ 0x3fULL) == 0) &&
      ((1ULL << (_la - 75)) & ((1ULL << (OrvekParser::TRANGE - 75))
      | (1ULL << (OrvekParser::TRANGEL - 75))
      | (1ULL << (OrvekParser::TRANGER - 75)))) != 0))) {
    _errHandler->recoverInline(this);
    }
    else {
      _errHandler->reportMatch(this);
      consume();
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- OperatorUnaryPostStatContext ------------------------------------------------------------------

OrvekParser::OperatorUnaryPostStatContext::OperatorUnaryPostStatContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::OperatorUnaryPostStatContext::T24() {
  return getToken(OrvekParser::T24, 0);
}

tree::TerminalNode* OrvekParser::OperatorUnaryPostStatContext::T26() {
  return getToken(OrvekParser::T26, 0);
}


size_t OrvekParser::OperatorUnaryPostStatContext::getRuleIndex() const {
  return OrvekParser::RuleOperatorUnaryPostStat;
}

antlrcpp::Any OrvekParser::OperatorUnaryPostStatContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitOperatorUnaryPostStat(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::OperatorUnaryPostStatContext* OrvekParser::operatorUnaryPostStat() {
  OperatorUnaryPostStatContext *_localctx = _tracker.createInstance<OperatorUnaryPostStatContext>(_ctx, getState());
  enterRule(_localctx, 116, OrvekParser::RuleOperatorUnaryPostStat);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(977);
    _la = _input->LA(1);
    if (!(_la == OrvekParser::T24

    || _la == OrvekParser::T26)) {
    _errHandler->recoverInline(this);
    }
    else {
      _errHandler->reportMatch(this);
      consume();
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- OperatorUnaryPostContext ------------------------------------------------------------------

OrvekParser::OperatorUnaryPostContext::OperatorUnaryPostContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::OperatorUnaryPostContext::TRANGE() {
  return getToken(OrvekParser::TRANGE, 0);
}

tree::TerminalNode* OrvekParser::OperatorUnaryPostContext::TRANGEL() {
  return getToken(OrvekParser::TRANGEL, 0);
}

tree::TerminalNode* OrvekParser::OperatorUnaryPostContext::TRANGER() {
  return getToken(OrvekParser::TRANGER, 0);
}


size_t OrvekParser::OperatorUnaryPostContext::getRuleIndex() const {
  return OrvekParser::RuleOperatorUnaryPost;
}

antlrcpp::Any OrvekParser::OperatorUnaryPostContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitOperatorUnaryPost(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::OperatorUnaryPostContext* OrvekParser::operatorUnaryPost() {
  OperatorUnaryPostContext *_localctx = _tracker.createInstance<OperatorUnaryPostContext>(_ctx, getState());
  enterRule(_localctx, 118, OrvekParser::RuleOperatorUnaryPost);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(979);
    _la = _input->LA(1);
    if (!(((((_la - 75) & ~ 0x3fULL) == 0) &&
      ((1ULL << (_la - 75)) & ((1ULL << (OrvekParser::TRANGE - 75))
      | (1ULL << (OrvekParser::TRANGEL - 75))
      | (1ULL << (OrvekParser::TRANGER - 75)))) != 0))) {
    _errHandler->recoverInline(this);
    }
    else {
      _errHandler->reportMatch(this);
      consume();
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- OperatorRangeContext ------------------------------------------------------------------

OrvekParser::OperatorRangeContext::OperatorRangeContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::OperatorRangeContext::TRANGE() {
  return getToken(OrvekParser::TRANGE, 0);
}

tree::TerminalNode* OrvekParser::OperatorRangeContext::TRANGEL() {
  return getToken(OrvekParser::TRANGEL, 0);
}

tree::TerminalNode* OrvekParser::OperatorRangeContext::TRANGER() {
  return getToken(OrvekParser::TRANGER, 0);
}


size_t OrvekParser::OperatorRangeContext::getRuleIndex() const {
  return OrvekParser::RuleOperatorRange;
}

antlrcpp::Any OrvekParser::OperatorRangeContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitOperatorRange(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::OperatorRangeContext* OrvekParser::operatorRange() {
  OperatorRangeContext *_localctx = _tracker.createInstance<OperatorRangeContext>(_ctx, getState());
  enterRule(_localctx, 120, OrvekParser::RuleOperatorRange);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(981);
    _la = _input->LA(1);
    if (!(((((_la - 75) & ~ 0x3fULL) == 0) &&
      ((1ULL << (_la - 75)) & ((1ULL << (OrvekParser::TRANGE - 75))
      | (1ULL << (OrvekParser::TRANGEL - 75))
      | (1ULL << (OrvekParser::TRANGER - 75)))) != 0))) {
    _errHandler->recoverInline(this);
    }
    else {
      _errHandler->reportMatch(this);
      consume();
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- Interpolated_regular_stringContext ------------------------------------------------------------------

OrvekParser::Interpolated_regular_stringContext::Interpolated_regular_stringContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::Interpolated_regular_stringContext::DOUBLE_QUOTE_INSIDE() {
  return getToken(OrvekParser::DOUBLE_QUOTE_INSIDE, 0);
}

tree::TerminalNode* OrvekParser::Interpolated_regular_stringContext::INTERPOLATED_REGULAR_WSTRING_START() {
  return getToken(OrvekParser::INTERPOLATED_REGULAR_WSTRING_START, 0);
}

tree::TerminalNode* OrvekParser::Interpolated_regular_stringContext::INTERPOLATED_REGULAR_STRING_START() {
  return getToken(OrvekParser::INTERPOLATED_REGULAR_STRING_START, 0);
}

std::vector<OrvekParser::Interpolated_regular_string_partContext *> OrvekParser::Interpolated_regular_stringContext::interpolated_regular_string_part() {
  return getRuleContexts<OrvekParser::Interpolated_regular_string_partContext>();
}

OrvekParser::Interpolated_regular_string_partContext* OrvekParser::Interpolated_regular_stringContext::interpolated_regular_string_part(size_t i) {
  return getRuleContext<OrvekParser::Interpolated_regular_string_partContext>(i);
}


size_t OrvekParser::Interpolated_regular_stringContext::getRuleIndex() const {
  return OrvekParser::RuleInterpolated_regular_string;
}

antlrcpp::Any OrvekParser::Interpolated_regular_stringContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitInterpolated_regular_string(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::Interpolated_regular_stringContext* OrvekParser::interpolated_regular_string() {
  Interpolated_regular_stringContext *_localctx = _tracker.createInstance<Interpolated_regular_stringContext>(_ctx, getState());
  enterRule(_localctx, 122, OrvekParser::RuleInterpolated_regular_string);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(983);
    _la = _input->LA(1);
    if (!(_la == OrvekParser::INTERPOLATED_REGULAR_WSTRING_START

    || _la == OrvekParser::INTERPOLATED_REGULAR_STRING_START)) {
    _errHandler->recoverInline(this);
    }
    else {
      _errHandler->reportMatch(this);
      consume();
    }
    setState(987);
    _errHandler->sync(this);
    _la = _input->LA(1);
    while ((((_la & ~ 0x3fULL) == 0) &&
      ((1ULL << _la) & ((1ULL << OrvekParser::REGEX)
      | (1ULL << OrvekParser::T1)
      | (1ULL << OrvekParser::T23)
      | (1ULL << OrvekParser::T28)
      | (1ULL << OrvekParser::T29)
      | (1ULL << OrvekParser::T38)
      | (1ULL << OrvekParser::T52)
      | (1ULL << OrvekParser::T53)
      | (1ULL << OrvekParser::T54))) != 0) || ((((_la - 75) & ~ 0x3fULL) == 0) &&
      ((1ULL << (_la - 75)) & ((1ULL << (OrvekParser::TRANGE - 75))
      | (1ULL << (OrvekParser::TRANGEL - 75))
      | (1ULL << (OrvekParser::TRANGER - 75))
      | (1ULL << (OrvekParser::TNEW - 75))
      | (1ULL << (OrvekParser::TDEFAULT - 75))
      | (1ULL << (OrvekParser::TREF - 75))
      | (1ULL << (OrvekParser::TARR - 75))
      | (1ULL << (OrvekParser::EXP_OPEN - 75))
      | (1ULL << (OrvekParser::BLOCK_OPEN - 75))
      | (1ULL << (OrvekParser::NAME - 75))
      | (1ULL << (OrvekParser::INT - 75))
      | (1ULL << (OrvekParser::HEX - 75))
      | (1ULL << (OrvekParser::FLOAT - 75))
      | (1ULL << (OrvekParser::HEX_FLOAT - 75))
      | (1ULL << (OrvekParser::INTERPOLATED_REGULAR_WSTRING_START - 75))
      | (1ULL << (OrvekParser::INTERPOLATED_VERBATIM_WSTRING_START - 75))
      | (1ULL << (OrvekParser::INTERPOLATED_REGULAR_STRING_START - 75))
      | (1ULL << (OrvekParser::INTERPOLATED_VERBATIM_STRING_START - 75))
      | (1ULL << (OrvekParser::ONECHAR_STRING - 75))
      | (1ULL << (OrvekParser::SIMPLE_NAME - 75))
      | (1ULL << (OrvekParser::DOUBLE_DOLLAR - 75))
      | (1ULL << (OrvekParser::REGULAR_CHAR_INSIDE - 75))
      | (1ULL << (OrvekParser::REGULAR_STRING_INSIDE - 75)))) != 0)) {
      setState(984);
      interpolated_regular_string_part();
      setState(989);
      _errHandler->sync(this);
      _la = _input->LA(1);
    }
    setState(990);
    match(OrvekParser::DOUBLE_QUOTE_INSIDE);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- Interpolated_verbatim_stringContext ------------------------------------------------------------------

OrvekParser::Interpolated_verbatim_stringContext::Interpolated_verbatim_stringContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::Interpolated_verbatim_stringContext::DOUBLE_QUOTE_INSIDE() {
  return getToken(OrvekParser::DOUBLE_QUOTE_INSIDE, 0);
}

tree::TerminalNode* OrvekParser::Interpolated_verbatim_stringContext::INTERPOLATED_VERBATIM_WSTRING_START() {
  return getToken(OrvekParser::INTERPOLATED_VERBATIM_WSTRING_START, 0);
}

tree::TerminalNode* OrvekParser::Interpolated_verbatim_stringContext::INTERPOLATED_VERBATIM_STRING_START() {
  return getToken(OrvekParser::INTERPOLATED_VERBATIM_STRING_START, 0);
}

std::vector<OrvekParser::Interpolated_verbatim_string_partContext *> OrvekParser::Interpolated_verbatim_stringContext::interpolated_verbatim_string_part() {
  return getRuleContexts<OrvekParser::Interpolated_verbatim_string_partContext>();
}

OrvekParser::Interpolated_verbatim_string_partContext* OrvekParser::Interpolated_verbatim_stringContext::interpolated_verbatim_string_part(size_t i) {
  return getRuleContext<OrvekParser::Interpolated_verbatim_string_partContext>(i);
}


size_t OrvekParser::Interpolated_verbatim_stringContext::getRuleIndex() const {
  return OrvekParser::RuleInterpolated_verbatim_string;
}

antlrcpp::Any OrvekParser::Interpolated_verbatim_stringContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitInterpolated_verbatim_string(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::Interpolated_verbatim_stringContext* OrvekParser::interpolated_verbatim_string() {
  Interpolated_verbatim_stringContext *_localctx = _tracker.createInstance<Interpolated_verbatim_stringContext>(_ctx, getState());
  enterRule(_localctx, 124, OrvekParser::RuleInterpolated_verbatim_string);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(992);
    _la = _input->LA(1);
    if (!(_la == OrvekParser::INTERPOLATED_VERBATIM_WSTRING_START

    || _la == OrvekParser::INTERPOLATED_VERBATIM_STRING_START)) {
    _errHandler->recoverInline(this);
    }
    else {
      _errHandler->reportMatch(this);
      consume();
    }
    setState(996);
    _errHandler->sync(this);
    _la = _input->LA(1);
    while ((((_la & ~ 0x3fULL) == 0) &&
      ((1ULL << _la) & ((1ULL << OrvekParser::REGEX)
      | (1ULL << OrvekParser::T1)
      | (1ULL << OrvekParser::T23)
      | (1ULL << OrvekParser::T28)
      | (1ULL << OrvekParser::T29)
      | (1ULL << OrvekParser::T38)
      | (1ULL << OrvekParser::T52)
      | (1ULL << OrvekParser::T53)
      | (1ULL << OrvekParser::T54))) != 0) || ((((_la - 75) & ~ 0x3fULL) == 0) &&
      ((1ULL << (_la - 75)) & ((1ULL << (OrvekParser::TRANGE - 75))
      | (1ULL << (OrvekParser::TRANGEL - 75))
      | (1ULL << (OrvekParser::TRANGER - 75))
      | (1ULL << (OrvekParser::TNEW - 75))
      | (1ULL << (OrvekParser::TDEFAULT - 75))
      | (1ULL << (OrvekParser::TREF - 75))
      | (1ULL << (OrvekParser::TARR - 75))
      | (1ULL << (OrvekParser::EXP_OPEN - 75))
      | (1ULL << (OrvekParser::BLOCK_OPEN - 75))
      | (1ULL << (OrvekParser::NAME - 75))
      | (1ULL << (OrvekParser::INT - 75))
      | (1ULL << (OrvekParser::HEX - 75))
      | (1ULL << (OrvekParser::FLOAT - 75))
      | (1ULL << (OrvekParser::HEX_FLOAT - 75))
      | (1ULL << (OrvekParser::INTERPOLATED_REGULAR_WSTRING_START - 75))
      | (1ULL << (OrvekParser::INTERPOLATED_VERBATIM_WSTRING_START - 75))
      | (1ULL << (OrvekParser::INTERPOLATED_REGULAR_STRING_START - 75))
      | (1ULL << (OrvekParser::INTERPOLATED_VERBATIM_STRING_START - 75))
      | (1ULL << (OrvekParser::ONECHAR_STRING - 75))
      | (1ULL << (OrvekParser::SIMPLE_NAME - 75))
      | (1ULL << (OrvekParser::DOUBLE_DOLLAR - 75))
      | (1ULL << (OrvekParser::VERBATIM_DOUBLE_QUOTE_INSIDE - 75))
      | (1ULL << (OrvekParser::VERBATIM_INSIDE_STRING - 75)))) != 0)) {
      setState(993);
      interpolated_verbatim_string_part();
      setState(998);
      _errHandler->sync(this);
      _la = _input->LA(1);
    }
    setState(999);
    match(OrvekParser::DOUBLE_QUOTE_INSIDE);
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- Interpolated_regular_string_partContext ------------------------------------------------------------------

OrvekParser::Interpolated_regular_string_partContext::Interpolated_regular_string_partContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

OrvekParser::Interpolated_string_expressionContext* OrvekParser::Interpolated_regular_string_partContext::interpolated_string_expression() {
  return getRuleContext<OrvekParser::Interpolated_string_expressionContext>(0);
}

tree::TerminalNode* OrvekParser::Interpolated_regular_string_partContext::SIMPLE_NAME() {
  return getToken(OrvekParser::SIMPLE_NAME, 0);
}

tree::TerminalNode* OrvekParser::Interpolated_regular_string_partContext::DOUBLE_DOLLAR() {
  return getToken(OrvekParser::DOUBLE_DOLLAR, 0);
}

tree::TerminalNode* OrvekParser::Interpolated_regular_string_partContext::REGULAR_CHAR_INSIDE() {
  return getToken(OrvekParser::REGULAR_CHAR_INSIDE, 0);
}

tree::TerminalNode* OrvekParser::Interpolated_regular_string_partContext::REGULAR_STRING_INSIDE() {
  return getToken(OrvekParser::REGULAR_STRING_INSIDE, 0);
}


size_t OrvekParser::Interpolated_regular_string_partContext::getRuleIndex() const {
  return OrvekParser::RuleInterpolated_regular_string_part;
}

antlrcpp::Any OrvekParser::Interpolated_regular_string_partContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitInterpolated_regular_string_part(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::Interpolated_regular_string_partContext* OrvekParser::interpolated_regular_string_part() {
  Interpolated_regular_string_partContext *_localctx = _tracker.createInstance<Interpolated_regular_string_partContext>(_ctx, getState());
  enterRule(_localctx, 126, OrvekParser::RuleInterpolated_regular_string_part);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    setState(1006);
    _errHandler->sync(this);
    switch (_input->LA(1)) {
      case OrvekParser::REGEX:
      case OrvekParser::T1:
      case OrvekParser::T23:
      case OrvekParser::T28:
      case OrvekParser::T29:
      case OrvekParser::T38:
      case OrvekParser::T52:
      case OrvekParser::T53:
      case OrvekParser::T54:
      case OrvekParser::TRANGE:
      case OrvekParser::TRANGEL:
      case OrvekParser::TRANGER:
      case OrvekParser::TNEW:
      case OrvekParser::TDEFAULT:
      case OrvekParser::TREF:
      case OrvekParser::TARR:
      case OrvekParser::EXP_OPEN:
      case OrvekParser::BLOCK_OPEN:
      case OrvekParser::NAME:
      case OrvekParser::INT:
      case OrvekParser::HEX:
      case OrvekParser::FLOAT:
      case OrvekParser::HEX_FLOAT:
      case OrvekParser::INTERPOLATED_REGULAR_WSTRING_START:
      case OrvekParser::INTERPOLATED_VERBATIM_WSTRING_START:
      case OrvekParser::INTERPOLATED_REGULAR_STRING_START:
      case OrvekParser::INTERPOLATED_VERBATIM_STRING_START:
      case OrvekParser::ONECHAR_STRING: {
        enterOuterAlt(_localctx, 1);
        setState(1001);
        interpolated_string_expression();
        break;
      }

      case OrvekParser::SIMPLE_NAME: {
        enterOuterAlt(_localctx, 2);
        setState(1002);
        match(OrvekParser::SIMPLE_NAME);
        break;
      }

      case OrvekParser::DOUBLE_DOLLAR: {
        enterOuterAlt(_localctx, 3);
        setState(1003);
        match(OrvekParser::DOUBLE_DOLLAR);
        break;
      }

      case OrvekParser::REGULAR_CHAR_INSIDE: {
        enterOuterAlt(_localctx, 4);
        setState(1004);
        match(OrvekParser::REGULAR_CHAR_INSIDE);
        break;
      }

      case OrvekParser::REGULAR_STRING_INSIDE: {
        enterOuterAlt(_localctx, 5);
        setState(1005);
        match(OrvekParser::REGULAR_STRING_INSIDE);
        break;
      }

    default:
      throw NoViableAltException(this);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- Interpolated_verbatim_string_partContext ------------------------------------------------------------------

OrvekParser::Interpolated_verbatim_string_partContext::Interpolated_verbatim_string_partContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

OrvekParser::Interpolated_string_expressionContext* OrvekParser::Interpolated_verbatim_string_partContext::interpolated_string_expression() {
  return getRuleContext<OrvekParser::Interpolated_string_expressionContext>(0);
}

tree::TerminalNode* OrvekParser::Interpolated_verbatim_string_partContext::SIMPLE_NAME() {
  return getToken(OrvekParser::SIMPLE_NAME, 0);
}

tree::TerminalNode* OrvekParser::Interpolated_verbatim_string_partContext::DOUBLE_DOLLAR() {
  return getToken(OrvekParser::DOUBLE_DOLLAR, 0);
}

tree::TerminalNode* OrvekParser::Interpolated_verbatim_string_partContext::VERBATIM_DOUBLE_QUOTE_INSIDE() {
  return getToken(OrvekParser::VERBATIM_DOUBLE_QUOTE_INSIDE, 0);
}

tree::TerminalNode* OrvekParser::Interpolated_verbatim_string_partContext::VERBATIM_INSIDE_STRING() {
  return getToken(OrvekParser::VERBATIM_INSIDE_STRING, 0);
}


size_t OrvekParser::Interpolated_verbatim_string_partContext::getRuleIndex() const {
  return OrvekParser::RuleInterpolated_verbatim_string_part;
}

antlrcpp::Any OrvekParser::Interpolated_verbatim_string_partContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitInterpolated_verbatim_string_part(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::Interpolated_verbatim_string_partContext* OrvekParser::interpolated_verbatim_string_part() {
  Interpolated_verbatim_string_partContext *_localctx = _tracker.createInstance<Interpolated_verbatim_string_partContext>(_ctx, getState());
  enterRule(_localctx, 128, OrvekParser::RuleInterpolated_verbatim_string_part);

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    setState(1013);
    _errHandler->sync(this);
    switch (_input->LA(1)) {
      case OrvekParser::REGEX:
      case OrvekParser::T1:
      case OrvekParser::T23:
      case OrvekParser::T28:
      case OrvekParser::T29:
      case OrvekParser::T38:
      case OrvekParser::T52:
      case OrvekParser::T53:
      case OrvekParser::T54:
      case OrvekParser::TRANGE:
      case OrvekParser::TRANGEL:
      case OrvekParser::TRANGER:
      case OrvekParser::TNEW:
      case OrvekParser::TDEFAULT:
      case OrvekParser::TREF:
      case OrvekParser::TARR:
      case OrvekParser::EXP_OPEN:
      case OrvekParser::BLOCK_OPEN:
      case OrvekParser::NAME:
      case OrvekParser::INT:
      case OrvekParser::HEX:
      case OrvekParser::FLOAT:
      case OrvekParser::HEX_FLOAT:
      case OrvekParser::INTERPOLATED_REGULAR_WSTRING_START:
      case OrvekParser::INTERPOLATED_VERBATIM_WSTRING_START:
      case OrvekParser::INTERPOLATED_REGULAR_STRING_START:
      case OrvekParser::INTERPOLATED_VERBATIM_STRING_START:
      case OrvekParser::ONECHAR_STRING: {
        enterOuterAlt(_localctx, 1);
        setState(1008);
        interpolated_string_expression();
        break;
      }

      case OrvekParser::SIMPLE_NAME: {
        enterOuterAlt(_localctx, 2);
        setState(1009);
        match(OrvekParser::SIMPLE_NAME);
        break;
      }

      case OrvekParser::DOUBLE_DOLLAR: {
        enterOuterAlt(_localctx, 3);
        setState(1010);
        match(OrvekParser::DOUBLE_DOLLAR);
        break;
      }

      case OrvekParser::VERBATIM_DOUBLE_QUOTE_INSIDE: {
        enterOuterAlt(_localctx, 4);
        setState(1011);
        match(OrvekParser::VERBATIM_DOUBLE_QUOTE_INSIDE);
        break;
      }

      case OrvekParser::VERBATIM_INSIDE_STRING: {
        enterOuterAlt(_localctx, 5);
        setState(1012);
        match(OrvekParser::VERBATIM_INSIDE_STRING);
        break;
      }

    default:
      throw NoViableAltException(this);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- Interpolated_string_expressionContext ------------------------------------------------------------------

OrvekParser::Interpolated_string_expressionContext::Interpolated_string_expressionContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

std::vector<OrvekParser::ExpContext *> OrvekParser::Interpolated_string_expressionContext::exp() {
  return getRuleContexts<OrvekParser::ExpContext>();
}

OrvekParser::ExpContext* OrvekParser::Interpolated_string_expressionContext::exp(size_t i) {
  return getRuleContext<OrvekParser::ExpContext>(i);
}

std::vector<tree::TerminalNode *> OrvekParser::Interpolated_string_expressionContext::T36() {
  return getTokens(OrvekParser::T36);
}

tree::TerminalNode* OrvekParser::Interpolated_string_expressionContext::T36(size_t i) {
  return getToken(OrvekParser::T36, i);
}

tree::TerminalNode* OrvekParser::Interpolated_string_expressionContext::T5() {
  return getToken(OrvekParser::T5, 0);
}

std::vector<tree::TerminalNode *> OrvekParser::Interpolated_string_expressionContext::FORMAT_STRING() {
  return getTokens(OrvekParser::FORMAT_STRING);
}

tree::TerminalNode* OrvekParser::Interpolated_string_expressionContext::FORMAT_STRING(size_t i) {
  return getToken(OrvekParser::FORMAT_STRING, i);
}


size_t OrvekParser::Interpolated_string_expressionContext::getRuleIndex() const {
  return OrvekParser::RuleInterpolated_string_expression;
}

antlrcpp::Any OrvekParser::Interpolated_string_expressionContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitInterpolated_string_expression(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::Interpolated_string_expressionContext* OrvekParser::interpolated_string_expression() {
  Interpolated_string_expressionContext *_localctx = _tracker.createInstance<Interpolated_string_expressionContext>(_ctx, getState());
  enterRule(_localctx, 130, OrvekParser::RuleInterpolated_string_expression);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(1015);
    exp(0);
    setState(1020);
    _errHandler->sync(this);
    _la = _input->LA(1);
    while (_la == OrvekParser::T36) {
      setState(1016);
      match(OrvekParser::T36);
      setState(1017);
      exp(0);
      setState(1022);
      _errHandler->sync(this);
      _la = _input->LA(1);
    }
    setState(1029);
    _errHandler->sync(this);

    _la = _input->LA(1);
    if (_la == OrvekParser::T5) {
      setState(1023);
      match(OrvekParser::T5);
      setState(1025); 
      _errHandler->sync(this);
      _la = _input->LA(1);
      do {
        setState(1024);
        match(OrvekParser::FORMAT_STRING);
        setState(1027); 
        _errHandler->sync(this);
        _la = _input->LA(1);
      } while (_la == OrvekParser::FORMAT_STRING);
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- T_intContext ------------------------------------------------------------------

OrvekParser::T_intContext::T_intContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::T_intContext::INT() {
  return getToken(OrvekParser::INT, 0);
}

tree::TerminalNode* OrvekParser::T_intContext::HEX() {
  return getToken(OrvekParser::HEX, 0);
}


size_t OrvekParser::T_intContext::getRuleIndex() const {
  return OrvekParser::RuleT_int;
}

antlrcpp::Any OrvekParser::T_intContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitT_int(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::T_intContext* OrvekParser::t_int() {
  T_intContext *_localctx = _tracker.createInstance<T_intContext>(_ctx, getState());
  enterRule(_localctx, 132, OrvekParser::RuleT_int);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(1031);
    _la = _input->LA(1);
    if (!(_la == OrvekParser::INT

    || _la == OrvekParser::HEX)) {
    _errHandler->recoverInline(this);
    }
    else {
      _errHandler->reportMatch(this);
      consume();
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

//----------------- T_doubleContext ------------------------------------------------------------------

OrvekParser::T_doubleContext::T_doubleContext(ParserRuleContext *parent, size_t invokingState)
  : OrvekRuleContext(parent, invokingState) {
}

tree::TerminalNode* OrvekParser::T_doubleContext::FLOAT() {
  return getToken(OrvekParser::FLOAT, 0);
}

tree::TerminalNode* OrvekParser::T_doubleContext::HEX_FLOAT() {
  return getToken(OrvekParser::HEX_FLOAT, 0);
}


size_t OrvekParser::T_doubleContext::getRuleIndex() const {
  return OrvekParser::RuleT_double;
}

antlrcpp::Any OrvekParser::T_doubleContext::accept(tree::ParseTreeVisitor *visitor) {
  if (auto parserVisitor = dynamic_cast<OrvekParserVisitor*>(visitor))
    return parserVisitor->visitT_double(this);
  else
    return visitor->visitChildren(this);
}

OrvekParser::T_doubleContext* OrvekParser::t_double() {
  T_doubleContext *_localctx = _tracker.createInstance<T_doubleContext>(_ctx, getState());
  enterRule(_localctx, 134, OrvekParser::RuleT_double);
  size_t _la = 0;

  auto onExit = finally([=] {
    exitRule();
  });
  try {
    enterOuterAlt(_localctx, 1);
    setState(1033);
    _la = _input->LA(1);
    if (!(_la == OrvekParser::FLOAT

    || _la == OrvekParser::HEX_FLOAT)) {
    _errHandler->recoverInline(this);
    }
    else {
      _errHandler->reportMatch(this);
      consume();
    }
   
  }
  catch (RecognitionException &e) {
    _errHandler->reportError(this, e);
    _localctx->exception = std::current_exception();
    _errHandler->recover(this, _localctx->exception);
  }

  return _localctx;
}

bool OrvekParser::sempred(RuleContext *context, size_t ruleIndex, size_t predicateIndex) {
  switch (ruleIndex) {
    case 42: return expSempred(dynamic_cast<ExpContext *>(context), predicateIndex);
    case 43: return functioncallOrIndexSempred(dynamic_cast<FunctioncallOrIndexContext *>(context), predicateIndex);

  default:
    break;
  }
  return true;
}

bool OrvekParser::expSempred(ExpContext *_localctx, size_t predicateIndex) {
  switch (predicateIndex) {
    case 0: return precpred(_ctx, 12);
    case 1: return precpred(_ctx, 11);
    case 2: return precpred(_ctx, 10);
    case 3: return precpred(_ctx, 9);
    case 4: return precpred(_ctx, 8);
    case 5: return precpred(_ctx, 7);
    case 6: return precpred(_ctx, 6);
    case 7: return precpred(_ctx, 5);
    case 8: return precpred(_ctx, 4);
    case 9: return precpred(_ctx, 3);
    case 10: return precpred(_ctx, 2);
    case 11: return precpred(_ctx, 1);
    case 12: return precpred(_ctx, 15);
    case 13: return precpred(_ctx, 14);
    case 14: return precpred(_ctx, 13);

  default:
    break;
  }
  return true;
}

bool OrvekParser::functioncallOrIndexSempred(FunctioncallOrIndexContext *_localctx, size_t predicateIndex) {
  switch (predicateIndex) {
    case 15: return precpred(_ctx, 13);
    case 16: return precpred(_ctx, 12);
    case 17: return precpred(_ctx, 11);
    case 18: return precpred(_ctx, 10);

  default:
    break;
  }
  return true;
}

// Static vars and initialization.
std::vector<dfa::DFA> OrvekParser::_decisionToDFA;
atn::PredictionContextCache OrvekParser::_sharedContextCache;

// We own the ATN which in turn owns the ATN states.
atn::ATN OrvekParser::_atn;
std::vector<uint16_t> OrvekParser::_serializedATN;

std::vector<std::string> OrvekParser::_ruleNames = {
  "compileUnit", "typeList", "types", "typeEof", "blockEof", "enumDef", 
  "enumlist", "enumValue", "structDef", "classDef", "interfaceDef", "extensionDef", 
  "ifunction", "variable", "variableinner_var", "variableinner_type", "iclassfield", 
  "classfield", "setvariable", "function", "tplfunction", "constructor", 
  "subconstructor", "paramlist", "tplname", "tplnamelist", "namelist", "typelist", 
  "param", "arrs", "type", "block", "stat", "assign", "postOp", "elseif", 
  "t_case", "default_case", "t_case_values", "t_case_value", "assigntoken", 
  "explist", "exp", "functioncallOrIndex", "functiondef", "capturelist", 
  "capture", "tableconstructor", "arrayconstructor", "entrylist", "entry", 
  "fieldlist", "field", "operatorComparison", "operatorAddSub", "operatorMulDivMod", 
  "operatorShift", "operatorUnary", "operatorUnaryPostStat", "operatorUnaryPost", 
  "operatorRange", "interpolated_regular_string", "interpolated_verbatim_string", 
  "interpolated_regular_string_part", "interpolated_verbatim_string_part", 
  "interpolated_string_expression", "t_int", "t_double"
};

std::vector<std::string> OrvekParser::_literalNames = {
  "", "", "'^'", "'~'", "'%'", "';'", "'&'", "'|'", "'%='", "'<<='", "'>>='", 
  "'&='", "'|='", "'^='", "'<<'", "'||'", "'&&'", "'??'", "'?'", "'?.'", 
  "'!='", "'=='", "'=>'", "'<='", "'>='", "'<'", "'>'", "'/'", "'-'", "'--'", 
  "'+'", "'++'", "'*'", "'!'", "'#'", "'+='", "'-='", "'/='", "'*='", "'='", 
  "':'", "','", "'.'", "'['", "']'", "'try'", "'catch'", "'is'", "'as'", 
  "'break'", "'continue'", "'while'", "'repeat'", "'until'", "'if'", "'else'", 
  "'for'", "'function'", "'null'", "'false'", "'true'", "'in'", "'return'", 
  "'enum'", "'class'", "'struct'", "'interface'", "'override'", "'unowned'", 
  "'weak'", "'virtual'", "'extension'", "'outlet'", "'do'", "'var'", "'...'", 
  "'..<'", "'..>'", "'new'", "'switch'", "'case'", "'default'", "'get'", 
  "'set'", "'ref'", "'static'", "'[]'", "'yield'", "'sealed'", "'('", "'{'", 
  "')'", "'}'", "", "", "", "", "", "", "", "", "", "", "", "", "", "", 
  "", "", "'$$'", "", "", "", "", "", "", "", "'}}'"
};

std::vector<std::string> OrvekParser::_symbolicNames = {
  "", "REGEX", "T0", "T1", "T2", "T3", "T4", "T5", "TAM", "TASL", "TASR", 
  "TABA", "TABO", "TAP", "T7", "T11", "T12", "T13", "T14", "TQIndex", "T15", 
  "T16", "T17", "T18", "T19", "T20", "T21", "T22", "T23", "T24", "T25", 
  "T26", "T27", "T28", "T29", "T30", "T31", "T32", "T33", "T34", "T35", 
  "T36", "T37", "T38", "T39", "T40", "T41", "T42", "TAS", "T43", "TCONT", 
  "T44", "T45", "T46", "T47", "T48", "T50", "T51", "T52", "T53", "T54", 
  "T55", "T56", "TENUM", "TCLASS", "TSTRUCT", "TINTERFACE", "TOVERRIDE", 
  "TUNOWNED", "TWEAK", "TVIRTUAL", "TEXT", "TOUTLET", "TDO", "TVAR", "TRANGE", 
  "TRANGEL", "TRANGER", "TNEW", "TSWITCH", "TCASE", "TDEFAULT", "TGET", 
  "TSET", "TREF", "TSTATIC", "TARR", "TYIELD", "TSEALED", "EXP_OPEN", "BLOCK_OPEN", 
  "EXP_CLOSE", "BLOCK_CLOSE", "NAME", "INT", "HEX", "FLOAT", "HEX_FLOAT", 
  "WS", "SHEBANG", "COMMENT", "LINE_COMMENT", "INTERPOLATED_REGULAR_WSTRING_START", 
  "INTERPOLATED_VERBATIM_WSTRING_START", "INTERPOLATED_REGULAR_STRING_START", 
  "INTERPOLATED_VERBATIM_STRING_START", "ONECHAR_STRING", "OPEN_BRACE_INSIDE", 
  "SIMPLE_NAME", "DOUBLE_DOLLAR", "REGULAR_CHAR_INSIDE", "VERBATIM_DOUBLE_QUOTE_INSIDE", 
  "DOUBLE_QUOTE_INSIDE", "REGULAR_STRING_INSIDE", "VERBATIM_INSIDE_STRING", 
  "CLOSE_BRACE_INSIDE", "FORMAT_STRING", "DOUBLE_CURLY_CLOSE_INSIDE"
};

dfa::Vocabulary OrvekParser::_vocabulary(_literalNames, _symbolicNames);

std::vector<std::string> OrvekParser::_tokenNames;

OrvekParser::Initializer::Initializer() {
	for (size_t i = 0; i < _symbolicNames.size(); ++i) {
		std::string name = _vocabulary.getLiteralName(i);
		if (name.empty()) {
			name = _vocabulary.getSymbolicName(i);
		}

		if (name.empty()) {
			_tokenNames.push_back("<INVALID>");
		} else {
      _tokenNames.push_back(name);
    }
	}

  _serializedATN = {
    0x3, 0x608b, 0xa72a, 0x8133, 0xb9ed, 0x417c, 0x3be7, 0x7786, 0x5964, 
    0x3, 0x77, 0x40e, 0x4, 0x2, 0x9, 0x2, 0x4, 0x3, 0x9, 0x3, 0x4, 0x4, 
    0x9, 0x4, 0x4, 0x5, 0x9, 0x5, 0x4, 0x6, 0x9, 0x6, 0x4, 0x7, 0x9, 0x7, 
    0x4, 0x8, 0x9, 0x8, 0x4, 0x9, 0x9, 0x9, 0x4, 0xa, 0x9, 0xa, 0x4, 0xb, 
    0x9, 0xb, 0x4, 0xc, 0x9, 0xc, 0x4, 0xd, 0x9, 0xd, 0x4, 0xe, 0x9, 0xe, 
    0x4, 0xf, 0x9, 0xf, 0x4, 0x10, 0x9, 0x10, 0x4, 0x11, 0x9, 0x11, 0x4, 
    0x12, 0x9, 0x12, 0x4, 0x13, 0x9, 0x13, 0x4, 0x14, 0x9, 0x14, 0x4, 0x15, 
    0x9, 0x15, 0x4, 0x16, 0x9, 0x16, 0x4, 0x17, 0x9, 0x17, 0x4, 0x18, 0x9, 
    0x18, 0x4, 0x19, 0x9, 0x19, 0x4, 0x1a, 0x9, 0x1a, 0x4, 0x1b, 0x9, 0x1b, 
    0x4, 0x1c, 0x9, 0x1c, 0x4, 0x1d, 0x9, 0x1d, 0x4, 0x1e, 0x9, 0x1e, 0x4, 
    0x1f, 0x9, 0x1f, 0x4, 0x20, 0x9, 0x20, 0x4, 0x21, 0x9, 0x21, 0x4, 0x22, 
    0x9, 0x22, 0x4, 0x23, 0x9, 0x23, 0x4, 0x24, 0x9, 0x24, 0x4, 0x25, 0x9, 
    0x25, 0x4, 0x26, 0x9, 0x26, 0x4, 0x27, 0x9, 0x27, 0x4, 0x28, 0x9, 0x28, 
    0x4, 0x29, 0x9, 0x29, 0x4, 0x2a, 0x9, 0x2a, 0x4, 0x2b, 0x9, 0x2b, 0x4, 
    0x2c, 0x9, 0x2c, 0x4, 0x2d, 0x9, 0x2d, 0x4, 0x2e, 0x9, 0x2e, 0x4, 0x2f, 
    0x9, 0x2f, 0x4, 0x30, 0x9, 0x30, 0x4, 0x31, 0x9, 0x31, 0x4, 0x32, 0x9, 
    0x32, 0x4, 0x33, 0x9, 0x33, 0x4, 0x34, 0x9, 0x34, 0x4, 0x35, 0x9, 0x35, 
    0x4, 0x36, 0x9, 0x36, 0x4, 0x37, 0x9, 0x37, 0x4, 0x38, 0x9, 0x38, 0x4, 
    0x39, 0x9, 0x39, 0x4, 0x3a, 0x9, 0x3a, 0x4, 0x3b, 0x9, 0x3b, 0x4, 0x3c, 
    0x9, 0x3c, 0x4, 0x3d, 0x9, 0x3d, 0x4, 0x3e, 0x9, 0x3e, 0x4, 0x3f, 0x9, 
    0x3f, 0x4, 0x40, 0x9, 0x40, 0x4, 0x41, 0x9, 0x41, 0x4, 0x42, 0x9, 0x42, 
    0x4, 0x43, 0x9, 0x43, 0x4, 0x44, 0x9, 0x44, 0x4, 0x45, 0x9, 0x45, 0x3, 
    0x2, 0x3, 0x2, 0x3, 0x2, 0x3, 0x2, 0x3, 0x2, 0x7, 0x2, 0x90, 0xa, 0x2, 
    0xc, 0x2, 0xe, 0x2, 0x93, 0xb, 0x2, 0x3, 0x2, 0x3, 0x2, 0x3, 0x3, 0x5, 
    0x3, 0x98, 0xa, 0x3, 0x3, 0x3, 0x3, 0x3, 0x3, 0x3, 0x3, 0x3, 0x3, 0x3, 
    0x5, 0x3, 0x9f, 0xa, 0x3, 0x3, 0x3, 0x3, 0x3, 0x3, 0x3, 0x3, 0x3, 0x7, 
    0x3, 0xa5, 0xa, 0x3, 0xc, 0x3, 0xe, 0x3, 0xa8, 0xb, 0x3, 0x5, 0x3, 0xaa, 
    0xa, 0x3, 0x3, 0x3, 0x3, 0x3, 0x3, 0x3, 0x3, 0x4, 0x3, 0x4, 0x3, 0x4, 
    0x3, 0x5, 0x3, 0x5, 0x3, 0x5, 0x3, 0x6, 0x3, 0x6, 0x3, 0x6, 0x3, 0x7, 
    0x3, 0x7, 0x3, 0x7, 0x3, 0x7, 0x3, 0x7, 0x3, 0x7, 0x3, 0x8, 0x3, 0x8, 
    0x3, 0x8, 0x7, 0x8, 0xc1, 0xa, 0x8, 0xc, 0x8, 0xe, 0x8, 0xc4, 0xb, 0x8, 
    0x3, 0x9, 0x3, 0x9, 0x3, 0x9, 0x5, 0x9, 0xc9, 0xa, 0x9, 0x3, 0xa, 0x3, 
    0xa, 0x3, 0xa, 0x3, 0xa, 0x3, 0xa, 0x3, 0xa, 0x5, 0xa, 0xd1, 0xa, 0xa, 
    0x3, 0xa, 0x3, 0xa, 0x3, 0xa, 0x3, 0xa, 0x7, 0xa, 0xd7, 0xa, 0xa, 0xc, 
    0xa, 0xe, 0xa, 0xda, 0xb, 0xa, 0x3, 0xa, 0x3, 0xa, 0x3, 0xb, 0x5, 0xb, 
    0xdf, 0xa, 0xb, 0x3, 0xb, 0x3, 0xb, 0x3, 0xb, 0x3, 0xb, 0x3, 0xb, 0x3, 
    0xb, 0x5, 0xb, 0xe7, 0xa, 0xb, 0x3, 0xb, 0x3, 0xb, 0x5, 0xb, 0xeb, 0xa, 
    0xb, 0x3, 0xb, 0x3, 0xb, 0x3, 0xb, 0x3, 0xb, 0x3, 0xb, 0x3, 0xb, 0x3, 
    0xb, 0x3, 0xb, 0x7, 0xb, 0xf5, 0xa, 0xb, 0xc, 0xb, 0xe, 0xb, 0xf8, 0xb, 
    0xb, 0x3, 0xb, 0x3, 0xb, 0x3, 0xc, 0x3, 0xc, 0x3, 0xc, 0x3, 0xc, 0x3, 
    0xc, 0x3, 0xc, 0x5, 0xc, 0x102, 0xa, 0xc, 0x3, 0xc, 0x3, 0xc, 0x3, 0xc, 
    0x7, 0xc, 0x107, 0xa, 0xc, 0xc, 0xc, 0xe, 0xc, 0x10a, 0xb, 0xc, 0x3, 
    0xc, 0x3, 0xc, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 
    0xd, 0x5, 0xd, 0x114, 0xa, 0xd, 0x3, 0xd, 0x3, 0xd, 0x3, 0xd, 0x7, 0xd, 
    0x119, 0xa, 0xd, 0xc, 0xd, 0xe, 0xd, 0x11c, 0xb, 0xd, 0x3, 0xd, 0x3, 
    0xd, 0x3, 0xe, 0x3, 0xe, 0x3, 0xe, 0x3, 0xe, 0x3, 0xe, 0x3, 0xe, 0x3, 
    0xe, 0x3, 0xf, 0x5, 0xf, 0x128, 0xa, 0xf, 0x3, 0xf, 0x5, 0xf, 0x12b, 
    0xa, 0xf, 0x3, 0xf, 0x3, 0xf, 0x5, 0xf, 0x12f, 0xa, 0xf, 0x3, 0xf, 0x3, 
    0xf, 0x3, 0xf, 0x3, 0xf, 0x7, 0xf, 0x135, 0xa, 0xf, 0xc, 0xf, 0xe, 0xf, 
    0x138, 0xb, 0xf, 0x3, 0xf, 0x3, 0xf, 0x3, 0xf, 0x3, 0xf, 0x7, 0xf, 0x13e, 
    0xa, 0xf, 0xc, 0xf, 0xe, 0xf, 0x141, 0xb, 0xf, 0x5, 0xf, 0x143, 0xa, 
    0xf, 0x3, 0x10, 0x3, 0x10, 0x3, 0x10, 0x3, 0x10, 0x3, 0x11, 0x3, 0x11, 
    0x3, 0x11, 0x3, 0x11, 0x3, 0x11, 0x3, 0x11, 0x3, 0x11, 0x5, 0x11, 0x150, 
    0xa, 0x11, 0x3, 0x12, 0x3, 0x12, 0x3, 0x12, 0x3, 0x12, 0x3, 0x12, 0x3, 
    0x12, 0x3, 0x12, 0x5, 0x12, 0x159, 0xa, 0x12, 0x3, 0x12, 0x3, 0x12, 
    0x3, 0x13, 0x3, 0x13, 0x3, 0x13, 0x5, 0x13, 0x160, 0xa, 0x13, 0x3, 0x13, 
    0x3, 0x13, 0x3, 0x13, 0x3, 0x13, 0x3, 0x13, 0x3, 0x13, 0x3, 0x13, 0x3, 
    0x13, 0x3, 0x13, 0x3, 0x13, 0x3, 0x13, 0x3, 0x13, 0x3, 0x13, 0x3, 0x13, 
    0x3, 0x13, 0x3, 0x13, 0x3, 0x13, 0x5, 0x13, 0x173, 0xa, 0x13, 0x3, 0x13, 
    0x3, 0x13, 0x3, 0x13, 0x3, 0x13, 0x3, 0x13, 0x3, 0x13, 0x5, 0x13, 0x17b, 
    0xa, 0x13, 0x5, 0x13, 0x17d, 0xa, 0x13, 0x3, 0x13, 0x3, 0x13, 0x3, 0x13, 
    0x3, 0x13, 0x3, 0x13, 0x5, 0x13, 0x184, 0xa, 0x13, 0x5, 0x13, 0x186, 
    0xa, 0x13, 0x3, 0x14, 0x3, 0x14, 0x3, 0x14, 0x3, 0x14, 0x3, 0x15, 0x3, 
    0x15, 0x3, 0x15, 0x5, 0x15, 0x18f, 0xa, 0x15, 0x3, 0x15, 0x5, 0x15, 
    0x192, 0xa, 0x15, 0x3, 0x15, 0x3, 0x15, 0x3, 0x15, 0x3, 0x15, 0x3, 0x15, 
    0x3, 0x15, 0x3, 0x15, 0x3, 0x15, 0x3, 0x15, 0x3, 0x16, 0x5, 0x16, 0x19e, 
    0xa, 0x16, 0x3, 0x16, 0x3, 0x16, 0x3, 0x16, 0x3, 0x16, 0x3, 0x16, 0x3, 
    0x16, 0x3, 0x16, 0x3, 0x16, 0x3, 0x16, 0x3, 0x16, 0x3, 0x16, 0x3, 0x16, 
    0x3, 0x17, 0x3, 0x17, 0x3, 0x17, 0x3, 0x17, 0x3, 0x17, 0x3, 0x17, 0x3, 
    0x17, 0x3, 0x17, 0x7, 0x17, 0x1b4, 0xa, 0x17, 0xc, 0x17, 0xe, 0x17, 
    0x1b7, 0xb, 0x17, 0x5, 0x17, 0x1b9, 0xa, 0x17, 0x3, 0x17, 0x3, 0x17, 
    0x3, 0x17, 0x5, 0x17, 0x1be, 0xa, 0x17, 0x3, 0x17, 0x3, 0x17, 0x3, 0x17, 
    0x3, 0x17, 0x3, 0x18, 0x3, 0x18, 0x3, 0x18, 0x3, 0x18, 0x3, 0x18, 0x3, 
    0x19, 0x3, 0x19, 0x3, 0x19, 0x7, 0x19, 0x1cc, 0xa, 0x19, 0xc, 0x19, 
    0xe, 0x19, 0x1cf, 0xb, 0x19, 0x5, 0x19, 0x1d1, 0xa, 0x19, 0x3, 0x1a, 
    0x3, 0x1a, 0x3, 0x1a, 0x3, 0x1a, 0x3, 0x1a, 0x7, 0x1a, 0x1d8, 0xa, 0x1a, 
    0xc, 0x1a, 0xe, 0x1a, 0x1db, 0xb, 0x1a, 0x3, 0x1a, 0x3, 0x1a, 0x5, 0x1a, 
    0x1df, 0xa, 0x1a, 0x3, 0x1b, 0x3, 0x1b, 0x3, 0x1b, 0x7, 0x1b, 0x1e4, 
    0xa, 0x1b, 0xc, 0x1b, 0xe, 0x1b, 0x1e7, 0xb, 0x1b, 0x3, 0x1c, 0x3, 0x1c, 
    0x3, 0x1c, 0x7, 0x1c, 0x1ec, 0xa, 0x1c, 0xc, 0x1c, 0xe, 0x1c, 0x1ef, 
    0xb, 0x1c, 0x3, 0x1d, 0x3, 0x1d, 0x3, 0x1d, 0x7, 0x1d, 0x1f4, 0xa, 0x1d, 
    0xc, 0x1d, 0xe, 0x1d, 0x1f7, 0xb, 0x1d, 0x3, 0x1e, 0x5, 0x1e, 0x1fa, 
    0xa, 0x1e, 0x3, 0x1e, 0x3, 0x1e, 0x3, 0x1e, 0x3, 0x1f, 0x3, 0x1f, 0x3, 
    0x20, 0x5, 0x20, 0x202, 0xa, 0x20, 0x3, 0x20, 0x3, 0x20, 0x3, 0x20, 
    0x3, 0x20, 0x3, 0x20, 0x7, 0x20, 0x209, 0xa, 0x20, 0xc, 0x20, 0xe, 0x20, 
    0x20c, 0xb, 0x20, 0x3, 0x20, 0x3, 0x20, 0x5, 0x20, 0x210, 0xa, 0x20, 
    0x3, 0x20, 0x7, 0x20, 0x213, 0xa, 0x20, 0xc, 0x20, 0xe, 0x20, 0x216, 
    0xb, 0x20, 0x3, 0x21, 0x7, 0x21, 0x219, 0xa, 0x21, 0xc, 0x21, 0xe, 0x21, 
    0x21c, 0xb, 0x21, 0x3, 0x22, 0x5, 0x22, 0x21f, 0xa, 0x22, 0x3, 0x22, 
    0x3, 0x22, 0x5, 0x22, 0x223, 0xa, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 
    0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x5, 
    0x22, 0x22e, 0xa, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x5, 0x22, 
    0x233, 0xa, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 
    0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 
    0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 
    0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x7, 
    0x22, 0x24d, 0xa, 0x22, 0xc, 0x22, 0xe, 0x22, 0x250, 0xb, 0x22, 0x3, 
    0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x5, 0x22, 0x257, 
    0xa, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 
    0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x5, 0x22, 
    0x264, 0xa, 0x22, 0x3, 0x22, 0x3, 0x22, 0x5, 0x22, 0x268, 0xa, 0x22, 
    0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x5, 0x22, 0x26e, 0xa, 0x22, 
    0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 0x22, 0x3, 
    0x22, 0x3, 0x22, 0x3, 0x22, 0x7, 0x22, 0x279, 0xa, 0x22, 0xc, 0x22, 
    0xe, 0x22, 0x27c, 0xb, 0x22, 0x3, 0x22, 0x5, 0x22, 0x27f, 0xa, 0x22, 
    0x3, 0x22, 0x3, 0x22, 0x5, 0x22, 0x283, 0xa, 0x22, 0x3, 0x23, 0x3, 0x23, 
    0x3, 0x23, 0x3, 0x23, 0x3, 0x24, 0x3, 0x24, 0x3, 0x24, 0x3, 0x25, 0x3, 
    0x25, 0x3, 0x25, 0x3, 0x25, 0x3, 0x25, 0x3, 0x25, 0x3, 0x25, 0x3, 0x26, 
    0x3, 0x26, 0x3, 0x26, 0x3, 0x26, 0x6, 0x26, 0x297, 0xa, 0x26, 0xd, 0x26, 
    0xe, 0x26, 0x298, 0x3, 0x27, 0x3, 0x27, 0x3, 0x27, 0x6, 0x27, 0x29e, 
    0xa, 0x27, 0xd, 0x27, 0xe, 0x27, 0x29f, 0x3, 0x28, 0x3, 0x28, 0x3, 0x28, 
    0x7, 0x28, 0x2a5, 0xa, 0x28, 0xc, 0x28, 0xe, 0x28, 0x2a8, 0xb, 0x28, 
    0x3, 0x29, 0x3, 0x29, 0x3, 0x29, 0x3, 0x29, 0x3, 0x29, 0x3, 0x29, 0x3, 
    0x29, 0x5, 0x29, 0x2b1, 0xa, 0x29, 0x3, 0x2a, 0x3, 0x2a, 0x3, 0x2b, 
    0x3, 0x2b, 0x3, 0x2b, 0x7, 0x2b, 0x2b8, 0xa, 0x2b, 0xc, 0x2b, 0xe, 0x2b, 
    0x2bb, 0xb, 0x2b, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 
    0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x5, 0x2c, 0x2c6, 0xa, 0x2c, 
    0x3, 0x2c, 0x3, 0x2c, 0x5, 0x2c, 0x2ca, 0xa, 0x2c, 0x3, 0x2c, 0x5, 0x2c, 
    0x2cd, 0xa, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x7, 0x2c, 
    0x2d3, 0xa, 0x2c, 0xc, 0x2c, 0xe, 0x2c, 0x2d6, 0xb, 0x2c, 0x3, 0x2c, 
    0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x6, 0x2c, 0x2dc, 0xa, 0x2c, 0xd, 0x2c, 
    0xe, 0x2c, 0x2dd, 0x5, 0x2c, 0x2e0, 0xa, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 
    0x5, 0x2c, 0x2e4, 0xa, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 
    0x3, 0x2c, 0x3, 0x2c, 0x5, 0x2c, 0x2ec, 0xa, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 
    0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 
    0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 
    0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 
    0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 
    0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 
    0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 
    0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x3, 
    0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x5, 0x2c, 0x320, 0xa, 0x2c, 0x3, 0x2c, 
    0x3, 0x2c, 0x3, 0x2c, 0x3, 0x2c, 0x5, 0x2c, 0x326, 0xa, 0x2c, 0x7, 0x2c, 
    0x328, 0xa, 0x2c, 0xc, 0x2c, 0xe, 0x2c, 0x32b, 0xb, 0x2c, 0x3, 0x2d, 
    0x3, 0x2d, 0x3, 0x2d, 0x3, 0x2d, 0x3, 0x2d, 0x3, 0x2d, 0x3, 0x2d, 0x3, 
    0x2d, 0x3, 0x2d, 0x3, 0x2d, 0x3, 0x2d, 0x3, 0x2d, 0x3, 0x2d, 0x5, 0x2d, 
    0x33a, 0xa, 0x2d, 0x3, 0x2d, 0x3, 0x2d, 0x3, 0x2d, 0x3, 0x2d, 0x3, 0x2d, 
    0x3, 0x2d, 0x5, 0x2d, 0x342, 0xa, 0x2d, 0x3, 0x2d, 0x3, 0x2d, 0x3, 0x2d, 
    0x3, 0x2d, 0x3, 0x2d, 0x3, 0x2d, 0x3, 0x2d, 0x3, 0x2d, 0x5, 0x2d, 0x34c, 
    0xa, 0x2d, 0x3, 0x2d, 0x3, 0x2d, 0x3, 0x2d, 0x3, 0x2d, 0x3, 0x2d, 0x7, 
    0x2d, 0x353, 0xa, 0x2d, 0xc, 0x2d, 0xe, 0x2d, 0x356, 0xb, 0x2d, 0x3, 
    0x2e, 0x3, 0x2e, 0x3, 0x2e, 0x3, 0x2e, 0x5, 0x2e, 0x35c, 0xa, 0x2e, 
    0x3, 0x2e, 0x3, 0x2e, 0x3, 0x2e, 0x3, 0x2e, 0x3, 0x2e, 0x3, 0x2e, 0x3, 
    0x2e, 0x3, 0x2e, 0x3, 0x2e, 0x3, 0x2e, 0x5, 0x2e, 0x368, 0xa, 0x2e, 
    0x3, 0x2e, 0x3, 0x2e, 0x3, 0x2e, 0x3, 0x2e, 0x3, 0x2e, 0x3, 0x2e, 0x3, 
    0x2e, 0x5, 0x2e, 0x371, 0xa, 0x2e, 0x3, 0x2e, 0x3, 0x2e, 0x3, 0x2e, 
    0x3, 0x2e, 0x3, 0x2e, 0x3, 0x2e, 0x3, 0x2e, 0x3, 0x2e, 0x3, 0x2e, 0x3, 
    0x2e, 0x5, 0x2e, 0x37d, 0xa, 0x2e, 0x3, 0x2e, 0x3, 0x2e, 0x3, 0x2e, 
    0x3, 0x2e, 0x5, 0x2e, 0x383, 0xa, 0x2e, 0x3, 0x2e, 0x3, 0x2e, 0x3, 0x2e, 
    0x3, 0x2e, 0x5, 0x2e, 0x389, 0xa, 0x2e, 0x3, 0x2f, 0x3, 0x2f, 0x3, 0x2f, 
    0x7, 0x2f, 0x38e, 0xa, 0x2f, 0xc, 0x2f, 0xe, 0x2f, 0x391, 0xb, 0x2f, 
    0x3, 0x30, 0x3, 0x30, 0x5, 0x30, 0x395, 0xa, 0x30, 0x3, 0x30, 0x3, 0x30, 
    0x5, 0x30, 0x399, 0xa, 0x30, 0x3, 0x31, 0x3, 0x31, 0x3, 0x31, 0x3, 0x31, 
    0x3, 0x31, 0x3, 0x31, 0x3, 0x31, 0x5, 0x31, 0x3a2, 0xa, 0x31, 0x3, 0x32, 
    0x3, 0x32, 0x3, 0x32, 0x3, 0x32, 0x3, 0x32, 0x5, 0x32, 0x3a9, 0xa, 0x32, 
    0x3, 0x33, 0x3, 0x33, 0x3, 0x33, 0x7, 0x33, 0x3ae, 0xa, 0x33, 0xc, 0x33, 
    0xe, 0x33, 0x3b1, 0xb, 0x33, 0x3, 0x33, 0x5, 0x33, 0x3b4, 0xa, 0x33, 
    0x3, 0x34, 0x3, 0x34, 0x3, 0x35, 0x3, 0x35, 0x3, 0x35, 0x7, 0x35, 0x3bb, 
    0xa, 0x35, 0xc, 0x35, 0xe, 0x35, 0x3be, 0xb, 0x35, 0x3, 0x35, 0x5, 0x35, 
    0x3c1, 0xa, 0x35, 0x3, 0x36, 0x3, 0x36, 0x3, 0x36, 0x3, 0x36, 0x3, 0x37, 
    0x3, 0x37, 0x3, 0x38, 0x3, 0x38, 0x3, 0x39, 0x3, 0x39, 0x3, 0x3a, 0x3, 
    0x3a, 0x3, 0x3a, 0x5, 0x3a, 0x3d0, 0xa, 0x3a, 0x3, 0x3b, 0x3, 0x3b, 
    0x3, 0x3c, 0x3, 0x3c, 0x3, 0x3d, 0x3, 0x3d, 0x3, 0x3e, 0x3, 0x3e, 0x3, 
    0x3f, 0x3, 0x3f, 0x7, 0x3f, 0x3dc, 0xa, 0x3f, 0xc, 0x3f, 0xe, 0x3f, 
    0x3df, 0xb, 0x3f, 0x3, 0x3f, 0x3, 0x3f, 0x3, 0x40, 0x3, 0x40, 0x7, 0x40, 
    0x3e5, 0xa, 0x40, 0xc, 0x40, 0xe, 0x40, 0x3e8, 0xb, 0x40, 0x3, 0x40, 
    0x3, 0x40, 0x3, 0x41, 0x3, 0x41, 0x3, 0x41, 0x3, 0x41, 0x3, 0x41, 0x5, 
    0x41, 0x3f1, 0xa, 0x41, 0x3, 0x42, 0x3, 0x42, 0x3, 0x42, 0x3, 0x42, 
    0x3, 0x42, 0x5, 0x42, 0x3f8, 0xa, 0x42, 0x3, 0x43, 0x3, 0x43, 0x3, 0x43, 
    0x7, 0x43, 0x3fd, 0xa, 0x43, 0xc, 0x43, 0xe, 0x43, 0x400, 0xb, 0x43, 
    0x3, 0x43, 0x3, 0x43, 0x6, 0x43, 0x404, 0xa, 0x43, 0xd, 0x43, 0xe, 0x43, 
    0x405, 0x5, 0x43, 0x408, 0xa, 0x43, 0x3, 0x44, 0x3, 0x44, 0x3, 0x45, 
    0x3, 0x45, 0x3, 0x45, 0x2, 0x4, 0x56, 0x58, 0x46, 0x2, 0x4, 0x6, 0x8, 
    0xa, 0xc, 0xe, 0x10, 0x12, 0x14, 0x16, 0x18, 0x1a, 0x1c, 0x1e, 0x20, 
    0x22, 0x24, 0x26, 0x28, 0x2a, 0x2c, 0x2e, 0x30, 0x32, 0x34, 0x36, 0x38, 
    0x3a, 0x3c, 0x3e, 0x40, 0x42, 0x44, 0x46, 0x48, 0x4a, 0x4c, 0x4e, 0x50, 
    0x52, 0x54, 0x56, 0x58, 0x5a, 0x5c, 0x5e, 0x60, 0x62, 0x64, 0x66, 0x68, 
    0x6a, 0x6c, 0x6e, 0x70, 0x72, 0x74, 0x76, 0x78, 0x7a, 0x7c, 0x7e, 0x80, 
    0x82, 0x84, 0x86, 0x88, 0x2, 0xd, 0x4, 0x2, 0xa, 0xf, 0x25, 0x29, 0x5, 
    0x2, 0x16, 0x17, 0x19, 0x1c, 0x29, 0x29, 0x4, 0x2, 0x1e, 0x1e, 0x20, 
    0x20, 0x5, 0x2, 0x6, 0x6, 0x1d, 0x1d, 0x22, 0x22, 0x6, 0x2, 0x5, 0x5, 
    0x1e, 0x1e, 0x23, 0x24, 0x4d, 0x4f, 0x4, 0x2, 0x1f, 0x1f, 0x21, 0x21, 
    0x3, 0x2, 0x4d, 0x4f, 0x4, 0x2, 0x68, 0x68, 0x6a, 0x6a, 0x4, 0x2, 0x69, 
    0x69, 0x6b, 0x6b, 0x3, 0x2, 0x60, 0x61, 0x3, 0x2, 0x62, 0x63, 0x2, 0x47d, 
    0x2, 0x91, 0x3, 0x2, 0x2, 0x2, 0x4, 0x97, 0x3, 0x2, 0x2, 0x2, 0x6, 0xae, 
    0x3, 0x2, 0x2, 0x2, 0x8, 0xb1, 0x3, 0x2, 0x2, 0x2, 0xa, 0xb4, 0x3, 0x2, 
    0x2, 0x2, 0xc, 0xb7, 0x3, 0x2, 0x2, 0x2, 0xe, 0xbd, 0x3, 0x2, 0x2, 0x2, 
    0x10, 0xc5, 0x3, 0x2, 0x2, 0x2, 0x12, 0xca, 0x3, 0x2, 0x2, 0x2, 0x14, 
    0xde, 0x3, 0x2, 0x2, 0x2, 0x16, 0xfb, 0x3, 0x2, 0x2, 0x2, 0x18, 0x10d, 
    0x3, 0x2, 0x2, 0x2, 0x1a, 0x11f, 0x3, 0x2, 0x2, 0x2, 0x1c, 0x127, 0x3, 
    0x2, 0x2, 0x2, 0x1e, 0x144, 0x3, 0x2, 0x2, 0x2, 0x20, 0x148, 0x3, 0x2, 
    0x2, 0x2, 0x22, 0x151, 0x3, 0x2, 0x2, 0x2, 0x24, 0x15f, 0x3, 0x2, 0x2, 
    0x2, 0x26, 0x187, 0x3, 0x2, 0x2, 0x2, 0x28, 0x18e, 0x3, 0x2, 0x2, 0x2, 
    0x2a, 0x19d, 0x3, 0x2, 0x2, 0x2, 0x2c, 0x1bd, 0x3, 0x2, 0x2, 0x2, 0x2e, 
    0x1c3, 0x3, 0x2, 0x2, 0x2, 0x30, 0x1d0, 0x3, 0x2, 0x2, 0x2, 0x32, 0x1d2, 
    0x3, 0x2, 0x2, 0x2, 0x34, 0x1e0, 0x3, 0x2, 0x2, 0x2, 0x36, 0x1e8, 0x3, 
    0x2, 0x2, 0x2, 0x38, 0x1f0, 0x3, 0x2, 0x2, 0x2, 0x3a, 0x1f9, 0x3, 0x2, 
    0x2, 0x2, 0x3c, 0x1fe, 0x3, 0x2, 0x2, 0x2, 0x3e, 0x201, 0x3, 0x2, 0x2, 
    0x2, 0x40, 0x21a, 0x3, 0x2, 0x2, 0x2, 0x42, 0x282, 0x3, 0x2, 0x2, 0x2, 
    0x44, 0x284, 0x3, 0x2, 0x2, 0x2, 0x46, 0x288, 0x3, 0x2, 0x2, 0x2, 0x48, 
    0x28b, 0x3, 0x2, 0x2, 0x2, 0x4a, 0x292, 0x3, 0x2, 0x2, 0x2, 0x4c, 0x29a, 
    0x3, 0x2, 0x2, 0x2, 0x4e, 0x2a1, 0x3, 0x2, 0x2, 0x2, 0x50, 0x2b0, 0x3, 
    0x2, 0x2, 0x2, 0x52, 0x2b2, 0x3, 0x2, 0x2, 0x2, 0x54, 0x2b4, 0x3, 0x2, 
    0x2, 0x2, 0x56, 0x2eb, 0x3, 0x2, 0x2, 0x2, 0x58, 0x339, 0x3, 0x2, 0x2, 
    0x2, 0x5a, 0x388, 0x3, 0x2, 0x2, 0x2, 0x5c, 0x38a, 0x3, 0x2, 0x2, 0x2, 
    0x5e, 0x394, 0x3, 0x2, 0x2, 0x2, 0x60, 0x3a1, 0x3, 0x2, 0x2, 0x2, 0x62, 
    0x3a8, 0x3, 0x2, 0x2, 0x2, 0x64, 0x3aa, 0x3, 0x2, 0x2, 0x2, 0x66, 0x3b5, 
    0x3, 0x2, 0x2, 0x2, 0x68, 0x3b7, 0x3, 0x2, 0x2, 0x2, 0x6a, 0x3c2, 0x3, 
    0x2, 0x2, 0x2, 0x6c, 0x3c6, 0x3, 0x2, 0x2, 0x2, 0x6e, 0x3c8, 0x3, 0x2, 
    0x2, 0x2, 0x70, 0x3ca, 0x3, 0x2, 0x2, 0x2, 0x72, 0x3cf, 0x3, 0x2, 0x2, 
    0x2, 0x74, 0x3d1, 0x3, 0x2, 0x2, 0x2, 0x76, 0x3d3, 0x3, 0x2, 0x2, 0x2, 
    0x78, 0x3d5, 0x3, 0x2, 0x2, 0x2, 0x7a, 0x3d7, 0x3, 0x2, 0x2, 0x2, 0x7c, 
    0x3d9, 0x3, 0x2, 0x2, 0x2, 0x7e, 0x3e2, 0x3, 0x2, 0x2, 0x2, 0x80, 0x3f0, 
    0x3, 0x2, 0x2, 0x2, 0x82, 0x3f7, 0x3, 0x2, 0x2, 0x2, 0x84, 0x3f9, 0x3, 
    0x2, 0x2, 0x2, 0x86, 0x409, 0x3, 0x2, 0x2, 0x2, 0x88, 0x40b, 0x3, 0x2, 
    0x2, 0x2, 0x8a, 0x90, 0x5, 0xc, 0x7, 0x2, 0x8b, 0x90, 0x5, 0x16, 0xc, 
    0x2, 0x8c, 0x90, 0x5, 0x14, 0xb, 0x2, 0x8d, 0x90, 0x5, 0x18, 0xd, 0x2, 
    0x8e, 0x90, 0x5, 0x12, 0xa, 0x2, 0x8f, 0x8a, 0x3, 0x2, 0x2, 0x2, 0x8f, 
    0x8b, 0x3, 0x2, 0x2, 0x2, 0x8f, 0x8c, 0x3, 0x2, 0x2, 0x2, 0x8f, 0x8d, 
    0x3, 0x2, 0x2, 0x2, 0x8f, 0x8e, 0x3, 0x2, 0x2, 0x2, 0x90, 0x93, 0x3, 
    0x2, 0x2, 0x2, 0x91, 0x8f, 0x3, 0x2, 0x2, 0x2, 0x91, 0x92, 0x3, 0x2, 
    0x2, 0x2, 0x92, 0x94, 0x3, 0x2, 0x2, 0x2, 0x93, 0x91, 0x3, 0x2, 0x2, 
    0x2, 0x94, 0x95, 0x7, 0x2, 0x2, 0x3, 0x95, 0x3, 0x3, 0x2, 0x2, 0x2, 
    0x96, 0x98, 0x7, 0x2c, 0x2, 0x2, 0x97, 0x96, 0x3, 0x2, 0x2, 0x2, 0x97, 
    0x98, 0x3, 0x2, 0x2, 0x2, 0x98, 0x99, 0x3, 0x2, 0x2, 0x2, 0x99, 0x9e, 
    0x7, 0x5f, 0x2, 0x2, 0x9a, 0x9b, 0x7, 0x1b, 0x2, 0x2, 0x9b, 0x9c, 0x5, 
    0x38, 0x1d, 0x2, 0x9c, 0x9d, 0x7, 0x1c, 0x2, 0x2, 0x9d, 0x9f, 0x3, 0x2, 
    0x2, 0x2, 0x9e, 0x9a, 0x3, 0x2, 0x2, 0x2, 0x9e, 0x9f, 0x3, 0x2, 0x2, 
    0x2, 0x9f, 0xa0, 0x3, 0x2, 0x2, 0x2, 0xa0, 0xa9, 0x7, 0x5b, 0x2, 0x2, 
    0xa1, 0xa6, 0x5, 0x3e, 0x20, 0x2, 0xa2, 0xa3, 0x7, 0x2b, 0x2, 0x2, 0xa3, 
    0xa5, 0x5, 0x3e, 0x20, 0x2, 0xa4, 0xa2, 0x3, 0x2, 0x2, 0x2, 0xa5, 0xa8, 
    0x3, 0x2, 0x2, 0x2, 0xa6, 0xa4, 0x3, 0x2, 0x2, 0x2, 0xa6, 0xa7, 0x3, 
    0x2, 0x2, 0x2, 0xa7, 0xaa, 0x3, 0x2, 0x2, 0x2, 0xa8, 0xa6, 0x3, 0x2, 
    0x2, 0x2, 0xa9, 0xa1, 0x3, 0x2, 0x2, 0x2, 0xa9, 0xaa, 0x3, 0x2, 0x2, 
    0x2, 0xaa, 0xab, 0x3, 0x2, 0x2, 0x2, 0xab, 0xac, 0x7, 0x5d, 0x2, 0x2, 
    0xac, 0xad, 0x7, 0x2, 0x2, 0x3, 0xad, 0x5, 0x3, 0x2, 0x2, 0x2, 0xae, 
    0xaf, 0x5, 0x38, 0x1d, 0x2, 0xaf, 0xb0, 0x7, 0x2, 0x2, 0x3, 0xb0, 0x7, 
    0x3, 0x2, 0x2, 0x2, 0xb1, 0xb2, 0x5, 0x3e, 0x20, 0x2, 0xb2, 0xb3, 0x7, 
    0x2, 0x2, 0x3, 0xb3, 0x9, 0x3, 0x2, 0x2, 0x2, 0xb4, 0xb5, 0x5, 0x40, 
    0x21, 0x2, 0xb5, 0xb6, 0x7, 0x2, 0x2, 0x3, 0xb6, 0xb, 0x3, 0x2, 0x2, 
    0x2, 0xb7, 0xb8, 0x7, 0x41, 0x2, 0x2, 0xb8, 0xb9, 0x7, 0x5f, 0x2, 0x2, 
    0xb9, 0xba, 0x7, 0x5c, 0x2, 0x2, 0xba, 0xbb, 0x5, 0xe, 0x8, 0x2, 0xbb, 
    0xbc, 0x7, 0x5e, 0x2, 0x2, 0xbc, 0xd, 0x3, 0x2, 0x2, 0x2, 0xbd, 0xc2, 
    0x5, 0x10, 0x9, 0x2, 0xbe, 0xbf, 0x7, 0x2b, 0x2, 0x2, 0xbf, 0xc1, 0x5, 
    0x10, 0x9, 0x2, 0xc0, 0xbe, 0x3, 0x2, 0x2, 0x2, 0xc1, 0xc4, 0x3, 0x2, 
    0x2, 0x2, 0xc2, 0xc0, 0x3, 0x2, 0x2, 0x2, 0xc2, 0xc3, 0x3, 0x2, 0x2, 
    0x2, 0xc3, 0xf, 0x3, 0x2, 0x2, 0x2, 0xc4, 0xc2, 0x3, 0x2, 0x2, 0x2, 
    0xc5, 0xc8, 0x7, 0x5f, 0x2, 0x2, 0xc6, 0xc7, 0x7, 0x29, 0x2, 0x2, 0xc7, 
    0xc9, 0x5, 0x86, 0x44, 0x2, 0xc8, 0xc6, 0x3, 0x2, 0x2, 0x2, 0xc8, 0xc9, 
    0x3, 0x2, 0x2, 0x2, 0xc9, 0x11, 0x3, 0x2, 0x2, 0x2, 0xca, 0xcb, 0x7, 
    0x43, 0x2, 0x2, 0xcb, 0xd0, 0x7, 0x5f, 0x2, 0x2, 0xcc, 0xcd, 0x7, 0x1b, 
    0x2, 0x2, 0xcd, 0xce, 0x5, 0x36, 0x1c, 0x2, 0xce, 0xcf, 0x7, 0x1c, 0x2, 
    0x2, 0xcf, 0xd1, 0x3, 0x2, 0x2, 0x2, 0xd0, 0xcc, 0x3, 0x2, 0x2, 0x2, 
    0xd0, 0xd1, 0x3, 0x2, 0x2, 0x2, 0xd1, 0xd2, 0x3, 0x2, 0x2, 0x2, 0xd2, 
    0xd8, 0x7, 0x5c, 0x2, 0x2, 0xd3, 0xd4, 0x5, 0x1c, 0xf, 0x2, 0xd4, 0xd5, 
    0x7, 0x7, 0x2, 0x2, 0xd5, 0xd7, 0x3, 0x2, 0x2, 0x2, 0xd6, 0xd3, 0x3, 
    0x2, 0x2, 0x2, 0xd7, 0xda, 0x3, 0x2, 0x2, 0x2, 0xd8, 0xd6, 0x3, 0x2, 
    0x2, 0x2, 0xd8, 0xd9, 0x3, 0x2, 0x2, 0x2, 0xd9, 0xdb, 0x3, 0x2, 0x2, 
    0x2, 0xda, 0xd8, 0x3, 0x2, 0x2, 0x2, 0xdb, 0xdc, 0x7, 0x5e, 0x2, 0x2, 
    0xdc, 0x13, 0x3, 0x2, 0x2, 0x2, 0xdd, 0xdf, 0x7, 0x5a, 0x2, 0x2, 0xde, 
    0xdd, 0x3, 0x2, 0x2, 0x2, 0xde, 0xdf, 0x3, 0x2, 0x2, 0x2, 0xdf, 0xe0, 
    0x3, 0x2, 0x2, 0x2, 0xe0, 0xe1, 0x7, 0x42, 0x2, 0x2, 0xe1, 0xe6, 0x7, 
    0x5f, 0x2, 0x2, 0xe2, 0xe3, 0x7, 0x1b, 0x2, 0x2, 0xe3, 0xe4, 0x5, 0x36, 
    0x1c, 0x2, 0xe4, 0xe5, 0x7, 0x1c, 0x2, 0x2, 0xe5, 0xe7, 0x3, 0x2, 0x2, 
    0x2, 0xe6, 0xe2, 0x3, 0x2, 0x2, 0x2, 0xe6, 0xe7, 0x3, 0x2, 0x2, 0x2, 
    0xe7, 0xea, 0x3, 0x2, 0x2, 0x2, 0xe8, 0xe9, 0x7, 0x2a, 0x2, 0x2, 0xe9, 
    0xeb, 0x5, 0x34, 0x1b, 0x2, 0xea, 0xe8, 0x3, 0x2, 0x2, 0x2, 0xea, 0xeb, 
    0x3, 0x2, 0x2, 0x2, 0xeb, 0xec, 0x3, 0x2, 0x2, 0x2, 0xec, 0xf6, 0x7, 
    0x5c, 0x2, 0x2, 0xed, 0xee, 0x5, 0x1c, 0xf, 0x2, 0xee, 0xef, 0x7, 0x7, 
    0x2, 0x2, 0xef, 0xf5, 0x3, 0x2, 0x2, 0x2, 0xf0, 0xf5, 0x5, 0x24, 0x13, 
    0x2, 0xf1, 0xf5, 0x5, 0x28, 0x15, 0x2, 0xf2, 0xf5, 0x5, 0x2c, 0x17, 
    0x2, 0xf3, 0xf5, 0x5, 0x2a, 0x16, 0x2, 0xf4, 0xed, 0x3, 0x2, 0x2, 0x2, 
    0xf4, 0xf0, 0x3, 0x2, 0x2, 0x2, 0xf4, 0xf1, 0x3, 0x2, 0x2, 0x2, 0xf4, 
    0xf2, 0x3, 0x2, 0x2, 0x2, 0xf4, 0xf3, 0x3, 0x2, 0x2, 0x2, 0xf5, 0xf8, 
    0x3, 0x2, 0x2, 0x2, 0xf6, 0xf4, 0x3, 0x2, 0x2, 0x2, 0xf6, 0xf7, 0x3, 
    0x2, 0x2, 0x2, 0xf7, 0xf9, 0x3, 0x2, 0x2, 0x2, 0xf8, 0xf6, 0x3, 0x2, 
    0x2, 0x2, 0xf9, 0xfa, 0x7, 0x5e, 0x2, 0x2, 0xfa, 0x15, 0x3, 0x2, 0x2, 
    0x2, 0xfb, 0xfc, 0x7, 0x44, 0x2, 0x2, 0xfc, 0x101, 0x7, 0x5f, 0x2, 0x2, 
    0xfd, 0xfe, 0x7, 0x1b, 0x2, 0x2, 0xfe, 0xff, 0x5, 0x36, 0x1c, 0x2, 0xff, 
    0x100, 0x7, 0x1c, 0x2, 0x2, 0x100, 0x102, 0x3, 0x2, 0x2, 0x2, 0x101, 
    0xfd, 0x3, 0x2, 0x2, 0x2, 0x101, 0x102, 0x3, 0x2, 0x2, 0x2, 0x102, 0x103, 
    0x3, 0x2, 0x2, 0x2, 0x103, 0x108, 0x7, 0x5c, 0x2, 0x2, 0x104, 0x107, 
    0x5, 0x1a, 0xe, 0x2, 0x105, 0x107, 0x5, 0x22, 0x12, 0x2, 0x106, 0x104, 
    0x3, 0x2, 0x2, 0x2, 0x106, 0x105, 0x3, 0x2, 0x2, 0x2, 0x107, 0x10a, 
    0x3, 0x2, 0x2, 0x2, 0x108, 0x106, 0x3, 0x2, 0x2, 0x2, 0x108, 0x109, 
    0x3, 0x2, 0x2, 0x2, 0x109, 0x10b, 0x3, 0x2, 0x2, 0x2, 0x10a, 0x108, 
    0x3, 0x2, 0x2, 0x2, 0x10b, 0x10c, 0x7, 0x5e, 0x2, 0x2, 0x10c, 0x17, 
    0x3, 0x2, 0x2, 0x2, 0x10d, 0x10e, 0x7, 0x49, 0x2, 0x2, 0x10e, 0x113, 
    0x7, 0x5f, 0x2, 0x2, 0x10f, 0x110, 0x7, 0x1b, 0x2, 0x2, 0x110, 0x111, 
    0x5, 0x36, 0x1c, 0x2, 0x111, 0x112, 0x7, 0x1c, 0x2, 0x2, 0x112, 0x114, 
    0x3, 0x2, 0x2, 0x2, 0x113, 0x10f, 0x3, 0x2, 0x2, 0x2, 0x113, 0x114, 
    0x3, 0x2, 0x2, 0x2, 0x114, 0x115, 0x3, 0x2, 0x2, 0x2, 0x115, 0x11a, 
    0x7, 0x5c, 0x2, 0x2, 0x116, 0x119, 0x5, 0x2a, 0x16, 0x2, 0x117, 0x119, 
    0x5, 0x28, 0x15, 0x2, 0x118, 0x116, 0x3, 0x2, 0x2, 0x2, 0x118, 0x117, 
    0x3, 0x2, 0x2, 0x2, 0x119, 0x11c, 0x3, 0x2, 0x2, 0x2, 0x11a, 0x118, 
    0x3, 0x2, 0x2, 0x2, 0x11a, 0x11b, 0x3, 0x2, 0x2, 0x2, 0x11b, 0x11d, 
    0x3, 0x2, 0x2, 0x2, 0x11c, 0x11a, 0x3, 0x2, 0x2, 0x2, 0x11d, 0x11e, 
    0x7, 0x5e, 0x2, 0x2, 0x11e, 0x19, 0x3, 0x2, 0x2, 0x2, 0x11f, 0x120, 
    0x5, 0x3e, 0x20, 0x2, 0x120, 0x121, 0x7, 0x5f, 0x2, 0x2, 0x121, 0x122, 
    0x7, 0x5b, 0x2, 0x2, 0x122, 0x123, 0x5, 0x30, 0x19, 0x2, 0x123, 0x124, 
    0x7, 0x5d, 0x2, 0x2, 0x124, 0x125, 0x7, 0x7, 0x2, 0x2, 0x125, 0x1b, 
    0x3, 0x2, 0x2, 0x2, 0x126, 0x128, 0x7, 0x57, 0x2, 0x2, 0x127, 0x126, 
    0x3, 0x2, 0x2, 0x2, 0x127, 0x128, 0x3, 0x2, 0x2, 0x2, 0x128, 0x12a, 
    0x3, 0x2, 0x2, 0x2, 0x129, 0x12b, 0x7, 0x4a, 0x2, 0x2, 0x12a, 0x129, 
    0x3, 0x2, 0x2, 0x2, 0x12a, 0x12b, 0x3, 0x2, 0x2, 0x2, 0x12b, 0x12e, 
    0x3, 0x2, 0x2, 0x2, 0x12c, 0x12f, 0x7, 0x46, 0x2, 0x2, 0x12d, 0x12f, 
    0x7, 0x47, 0x2, 0x2, 0x12e, 0x12c, 0x3, 0x2, 0x2, 0x2, 0x12e, 0x12d, 
    0x3, 0x2, 0x2, 0x2, 0x12e, 0x12f, 0x3, 0x2, 0x2, 0x2, 0x12f, 0x142, 
    0x3, 0x2, 0x2, 0x2, 0x130, 0x131, 0x5, 0x3e, 0x20, 0x2, 0x131, 0x136, 
    0x5, 0x20, 0x11, 0x2, 0x132, 0x133, 0x7, 0x2b, 0x2, 0x2, 0x133, 0x135, 
    0x5, 0x20, 0x11, 0x2, 0x134, 0x132, 0x3, 0x2, 0x2, 0x2, 0x135, 0x138, 
    0x3, 0x2, 0x2, 0x2, 0x136, 0x134, 0x3, 0x2, 0x2, 0x2, 0x136, 0x137, 
    0x3, 0x2, 0x2, 0x2, 0x137, 0x143, 0x3, 0x2, 0x2, 0x2, 0x138, 0x136, 
    0x3, 0x2, 0x2, 0x2, 0x139, 0x13a, 0x7, 0x4c, 0x2, 0x2, 0x13a, 0x13f, 
    0x5, 0x1e, 0x10, 0x2, 0x13b, 0x13c, 0x7, 0x2b, 0x2, 0x2, 0x13c, 0x13e, 
    0x5, 0x1e, 0x10, 0x2, 0x13d, 0x13b, 0x3, 0x2, 0x2, 0x2, 0x13e, 0x141, 
    0x3, 0x2, 0x2, 0x2, 0x13f, 0x13d, 0x3, 0x2, 0x2, 0x2, 0x13f, 0x140, 
    0x3, 0x2, 0x2, 0x2, 0x140, 0x143, 0x3, 0x2, 0x2, 0x2, 0x141, 0x13f, 
    0x3, 0x2, 0x2, 0x2, 0x142, 0x130, 0x3, 0x2, 0x2, 0x2, 0x142, 0x139, 
    0x3, 0x2, 0x2, 0x2, 0x143, 0x1d, 0x3, 0x2, 0x2, 0x2, 0x144, 0x145, 0x7, 
    0x5f, 0x2, 0x2, 0x145, 0x146, 0x7, 0x29, 0x2, 0x2, 0x146, 0x147, 0x5, 
    0x56, 0x2c, 0x2, 0x147, 0x1f, 0x3, 0x2, 0x2, 0x2, 0x148, 0x14f, 0x7, 
    0x5f, 0x2, 0x2, 0x149, 0x14a, 0x7, 0x29, 0x2, 0x2, 0x14a, 0x150, 0x5, 
    0x56, 0x2c, 0x2, 0x14b, 0x14c, 0x7, 0x5b, 0x2, 0x2, 0x14c, 0x14d, 0x5, 
    0x54, 0x2b, 0x2, 0x14d, 0x14e, 0x7, 0x5d, 0x2, 0x2, 0x14e, 0x150, 0x3, 
    0x2, 0x2, 0x2, 0x14f, 0x149, 0x3, 0x2, 0x2, 0x2, 0x14f, 0x14b, 0x3, 
    0x2, 0x2, 0x2, 0x14f, 0x150, 0x3, 0x2, 0x2, 0x2, 0x150, 0x21, 0x3, 0x2, 
    0x2, 0x2, 0x151, 0x152, 0x5, 0x3e, 0x20, 0x2, 0x152, 0x153, 0x7, 0x5f, 
    0x2, 0x2, 0x153, 0x154, 0x7, 0x5c, 0x2, 0x2, 0x154, 0x155, 0x7, 0x54, 
    0x2, 0x2, 0x155, 0x158, 0x7, 0x7, 0x2, 0x2, 0x156, 0x157, 0x7, 0x55, 
    0x2, 0x2, 0x157, 0x159, 0x7, 0x7, 0x2, 0x2, 0x158, 0x156, 0x3, 0x2, 
    0x2, 0x2, 0x158, 0x159, 0x3, 0x2, 0x2, 0x2, 0x159, 0x15a, 0x3, 0x2, 
    0x2, 0x2, 0x15a, 0x15b, 0x7, 0x5e, 0x2, 0x2, 0x15b, 0x23, 0x3, 0x2, 
    0x2, 0x2, 0x15c, 0x160, 0x7, 0x48, 0x2, 0x2, 0x15d, 0x160, 0x7, 0x45, 
    0x2, 0x2, 0x15e, 0x160, 0x7, 0x57, 0x2, 0x2, 0x15f, 0x15c, 0x3, 0x2, 
    0x2, 0x2, 0x15f, 0x15d, 0x3, 0x2, 0x2, 0x2, 0x15f, 0x15e, 0x3, 0x2, 
    0x2, 0x2, 0x15f, 0x160, 0x3, 0x2, 0x2, 0x2, 0x160, 0x161, 0x3, 0x2, 
    0x2, 0x2, 0x161, 0x162, 0x5, 0x3e, 0x20, 0x2, 0x162, 0x185, 0x7, 0x5f, 
    0x2, 0x2, 0x163, 0x164, 0x7, 0x18, 0x2, 0x2, 0x164, 0x165, 0x5, 0x56, 
    0x2c, 0x2, 0x165, 0x166, 0x7, 0x7, 0x2, 0x2, 0x166, 0x186, 0x3, 0x2, 
    0x2, 0x2, 0x167, 0x168, 0x7, 0x5c, 0x2, 0x2, 0x168, 0x172, 0x7, 0x54, 
    0x2, 0x2, 0x169, 0x16a, 0x7, 0x18, 0x2, 0x2, 0x16a, 0x16b, 0x5, 0x56, 
    0x2c, 0x2, 0x16b, 0x16c, 0x7, 0x7, 0x2, 0x2, 0x16c, 0x173, 0x3, 0x2, 
    0x2, 0x2, 0x16d, 0x16e, 0x7, 0x5c, 0x2, 0x2, 0x16e, 0x16f, 0x5, 0x40, 
    0x21, 0x2, 0x16f, 0x170, 0x7, 0x5e, 0x2, 0x2, 0x170, 0x173, 0x3, 0x2, 
    0x2, 0x2, 0x171, 0x173, 0x7, 0x7, 0x2, 0x2, 0x172, 0x169, 0x3, 0x2, 
    0x2, 0x2, 0x172, 0x16d, 0x3, 0x2, 0x2, 0x2, 0x172, 0x171, 0x3, 0x2, 
    0x2, 0x2, 0x173, 0x17c, 0x3, 0x2, 0x2, 0x2, 0x174, 0x17a, 0x7, 0x55, 
    0x2, 0x2, 0x175, 0x176, 0x7, 0x5c, 0x2, 0x2, 0x176, 0x177, 0x5, 0x40, 
    0x21, 0x2, 0x177, 0x178, 0x7, 0x5e, 0x2, 0x2, 0x178, 0x17b, 0x3, 0x2, 
    0x2, 0x2, 0x179, 0x17b, 0x7, 0x7, 0x2, 0x2, 0x17a, 0x175, 0x3, 0x2, 
    0x2, 0x2, 0x17a, 0x179, 0x3, 0x2, 0x2, 0x2, 0x17b, 0x17d, 0x3, 0x2, 
    0x2, 0x2, 0x17c, 0x174, 0x3, 0x2, 0x2, 0x2, 0x17c, 0x17d, 0x3, 0x2, 
    0x2, 0x2, 0x17d, 0x17e, 0x3, 0x2, 0x2, 0x2, 0x17e, 0x183, 0x7, 0x5e, 
    0x2, 0x2, 0x17f, 0x180, 0x7, 0x29, 0x2, 0x2, 0x180, 0x181, 0x5, 0x56, 
    0x2c, 0x2, 0x181, 0x182, 0x7, 0x7, 0x2, 0x2, 0x182, 0x184, 0x3, 0x2, 
    0x2, 0x2, 0x183, 0x17f, 0x3, 0x2, 0x2, 0x2, 0x183, 0x184, 0x3, 0x2, 
    0x2, 0x2, 0x184, 0x186, 0x3, 0x2, 0x2, 0x2, 0x185, 0x163, 0x3, 0x2, 
    0x2, 0x2, 0x185, 0x167, 0x3, 0x2, 0x2, 0x2, 0x186, 0x25, 0x3, 0x2, 0x2, 
    0x2, 0x187, 0x188, 0x7, 0x5f, 0x2, 0x2, 0x188, 0x189, 0x7, 0x29, 0x2, 
    0x2, 0x189, 0x18a, 0x5, 0x56, 0x2c, 0x2, 0x18a, 0x27, 0x3, 0x2, 0x2, 
    0x2, 0x18b, 0x18f, 0x7, 0x48, 0x2, 0x2, 0x18c, 0x18f, 0x7, 0x45, 0x2, 
    0x2, 0x18d, 0x18f, 0x7, 0x57, 0x2, 0x2, 0x18e, 0x18b, 0x3, 0x2, 0x2, 
    0x2, 0x18e, 0x18c, 0x3, 0x2, 0x2, 0x2, 0x18e, 0x18d, 0x3, 0x2, 0x2, 
    0x2, 0x18e, 0x18f, 0x3, 0x2, 0x2, 0x2, 0x18f, 0x191, 0x3, 0x2, 0x2, 
    0x2, 0x190, 0x192, 0x7, 0x56, 0x2, 0x2, 0x191, 0x190, 0x3, 0x2, 0x2, 
    0x2, 0x191, 0x192, 0x3, 0x2, 0x2, 0x2, 0x192, 0x193, 0x3, 0x2, 0x2, 
    0x2, 0x193, 0x194, 0x5, 0x3e, 0x20, 0x2, 0x194, 0x195, 0x7, 0x5f, 0x2, 
    0x2, 0x195, 0x196, 0x7, 0x5b, 0x2, 0x2, 0x196, 0x197, 0x5, 0x30, 0x19, 
    0x2, 0x197, 0x198, 0x7, 0x5d, 0x2, 0x2, 0x198, 0x199, 0x7, 0x5c, 0x2, 
    0x2, 0x199, 0x19a, 0x5, 0x40, 0x21, 0x2, 0x19a, 0x19b, 0x7, 0x5e, 0x2, 
    0x2, 0x19b, 0x29, 0x3, 0x2, 0x2, 0x2, 0x19c, 0x19e, 0x7, 0x57, 0x2, 
    0x2, 0x19d, 0x19c, 0x3, 0x2, 0x2, 0x2, 0x19d, 0x19e, 0x3, 0x2, 0x2, 
    0x2, 0x19e, 0x19f, 0x3, 0x2, 0x2, 0x2, 0x19f, 0x1a0, 0x5, 0x3e, 0x20, 
    0x2, 0x1a0, 0x1a1, 0x7, 0x5f, 0x2, 0x2, 0x1a1, 0x1a2, 0x7, 0x1b, 0x2, 
    0x2, 0x1a2, 0x1a3, 0x5, 0x36, 0x1c, 0x2, 0x1a3, 0x1a4, 0x7, 0x1c, 0x2, 
    0x2, 0x1a4, 0x1a5, 0x7, 0x5b, 0x2, 0x2, 0x1a5, 0x1a6, 0x5, 0x30, 0x19, 
    0x2, 0x1a6, 0x1a7, 0x7, 0x5d, 0x2, 0x2, 0x1a7, 0x1a8, 0x7, 0x5c, 0x2, 
    0x2, 0x1a8, 0x1a9, 0x5, 0x40, 0x21, 0x2, 0x1a9, 0x1aa, 0x7, 0x5e, 0x2, 
    0x2, 0x1aa, 0x2b, 0x3, 0x2, 0x2, 0x2, 0x1ab, 0x1ac, 0x7, 0x5f, 0x2, 
    0x2, 0x1ac, 0x1ad, 0x7, 0x5b, 0x2, 0x2, 0x1ad, 0x1ae, 0x5, 0x30, 0x19, 
    0x2, 0x1ae, 0x1b8, 0x7, 0x5d, 0x2, 0x2, 0x1af, 0x1b0, 0x7, 0x2a, 0x2, 
    0x2, 0x1b0, 0x1b5, 0x5, 0x2e, 0x18, 0x2, 0x1b1, 0x1b2, 0x7, 0x2b, 0x2, 
    0x2, 0x1b2, 0x1b4, 0x5, 0x2e, 0x18, 0x2, 0x1b3, 0x1b1, 0x3, 0x2, 0x2, 
    0x2, 0x1b4, 0x1b7, 0x3, 0x2, 0x2, 0x2, 0x1b5, 0x1b3, 0x3, 0x2, 0x2, 
    0x2, 0x1b5, 0x1b6, 0x3, 0x2, 0x2, 0x2, 0x1b6, 0x1b9, 0x3, 0x2, 0x2, 
    0x2, 0x1b7, 0x1b5, 0x3, 0x2, 0x2, 0x2, 0x1b8, 0x1af, 0x3, 0x2, 0x2, 
    0x2, 0x1b8, 0x1b9, 0x3, 0x2, 0x2, 0x2, 0x1b9, 0x1be, 0x3, 0x2, 0x2, 
    0x2, 0x1ba, 0x1bb, 0x7, 0x5, 0x2, 0x2, 0x1bb, 0x1be, 0x7, 0x5f, 0x2, 
    0x2, 0x1bc, 0x1be, 0x7, 0x57, 0x2, 0x2, 0x1bd, 0x1ab, 0x3, 0x2, 0x2, 
    0x2, 0x1bd, 0x1ba, 0x3, 0x2, 0x2, 0x2, 0x1bd, 0x1bc, 0x3, 0x2, 0x2, 
    0x2, 0x1be, 0x1bf, 0x3, 0x2, 0x2, 0x2, 0x1bf, 0x1c0, 0x7, 0x5c, 0x2, 
    0x2, 0x1c0, 0x1c1, 0x5, 0x40, 0x21, 0x2, 0x1c1, 0x1c2, 0x7, 0x5e, 0x2, 
    0x2, 0x1c2, 0x2d, 0x3, 0x2, 0x2, 0x2, 0x1c3, 0x1c4, 0x7, 0x5f, 0x2, 
    0x2, 0x1c4, 0x1c5, 0x7, 0x5b, 0x2, 0x2, 0x1c5, 0x1c6, 0x5, 0x54, 0x2b, 
    0x2, 0x1c6, 0x1c7, 0x7, 0x5d, 0x2, 0x2, 0x1c7, 0x2f, 0x3, 0x2, 0x2, 
    0x2, 0x1c8, 0x1cd, 0x5, 0x3a, 0x1e, 0x2, 0x1c9, 0x1ca, 0x7, 0x2b, 0x2, 
    0x2, 0x1ca, 0x1cc, 0x5, 0x3a, 0x1e, 0x2, 0x1cb, 0x1c9, 0x3, 0x2, 0x2, 
    0x2, 0x1cc, 0x1cf, 0x3, 0x2, 0x2, 0x2, 0x1cd, 0x1cb, 0x3, 0x2, 0x2, 
    0x2, 0x1cd, 0x1ce, 0x3, 0x2, 0x2, 0x2, 0x1ce, 0x1d1, 0x3, 0x2, 0x2, 
    0x2, 0x1cf, 0x1cd, 0x3, 0x2, 0x2, 0x2, 0x1d0, 0x1c8, 0x3, 0x2, 0x2, 
    0x2, 0x1d0, 0x1d1, 0x3, 0x2, 0x2, 0x2, 0x1d1, 0x31, 0x3, 0x2, 0x2, 0x2, 
    0x1d2, 0x1de, 0x7, 0x5f, 0x2, 0x2, 0x1d3, 0x1d4, 0x7, 0x1b, 0x2, 0x2, 
    0x1d4, 0x1d9, 0x5, 0x3e, 0x20, 0x2, 0x1d5, 0x1d6, 0x7, 0x2b, 0x2, 0x2, 
    0x1d6, 0x1d8, 0x5, 0x3e, 0x20, 0x2, 0x1d7, 0x1d5, 0x3, 0x2, 0x2, 0x2, 
    0x1d8, 0x1db, 0x3, 0x2, 0x2, 0x2, 0x1d9, 0x1d7, 0x3, 0x2, 0x2, 0x2, 
    0x1d9, 0x1da, 0x3, 0x2, 0x2, 0x2, 0x1da, 0x1dc, 0x3, 0x2, 0x2, 0x2, 
    0x1db, 0x1d9, 0x3, 0x2, 0x2, 0x2, 0x1dc, 0x1dd, 0x7, 0x1c, 0x2, 0x2, 
    0x1dd, 0x1df, 0x3, 0x2, 0x2, 0x2, 0x1de, 0x1d3, 0x3, 0x2, 0x2, 0x2, 
    0x1de, 0x1df, 0x3, 0x2, 0x2, 0x2, 0x1df, 0x33, 0x3, 0x2, 0x2, 0x2, 0x1e0, 
    0x1e5, 0x5, 0x32, 0x1a, 0x2, 0x1e1, 0x1e2, 0x7, 0x2b, 0x2, 0x2, 0x1e2, 
    0x1e4, 0x5, 0x32, 0x1a, 0x2, 0x1e3, 0x1e1, 0x3, 0x2, 0x2, 0x2, 0x1e4, 
    0x1e7, 0x3, 0x2, 0x2, 0x2, 0x1e5, 0x1e3, 0x3, 0x2, 0x2, 0x2, 0x1e5, 
    0x1e6, 0x3, 0x2, 0x2, 0x2, 0x1e6, 0x35, 0x3, 0x2, 0x2, 0x2, 0x1e7, 0x1e5, 
    0x3, 0x2, 0x2, 0x2, 0x1e8, 0x1ed, 0x7, 0x5f, 0x2, 0x2, 0x1e9, 0x1ea, 
    0x7, 0x2b, 0x2, 0x2, 0x1ea, 0x1ec, 0x7, 0x5f, 0x2, 0x2, 0x1eb, 0x1e9, 
    0x3, 0x2, 0x2, 0x2, 0x1ec, 0x1ef, 0x3, 0x2, 0x2, 0x2, 0x1ed, 0x1eb, 
    0x3, 0x2, 0x2, 0x2, 0x1ed, 0x1ee, 0x3, 0x2, 0x2, 0x2, 0x1ee, 0x37, 0x3, 
    0x2, 0x2, 0x2, 0x1ef, 0x1ed, 0x3, 0x2, 0x2, 0x2, 0x1f0, 0x1f5, 0x5, 
    0x3e, 0x20, 0x2, 0x1f1, 0x1f2, 0x7, 0x2b, 0x2, 0x2, 0x1f2, 0x1f4, 0x5, 
    0x3e, 0x20, 0x2, 0x1f3, 0x1f1, 0x3, 0x2, 0x2, 0x2, 0x1f4, 0x1f7, 0x3, 
    0x2, 0x2, 0x2, 0x1f5, 0x1f3, 0x3, 0x2, 0x2, 0x2, 0x1f5, 0x1f6, 0x3, 
    0x2, 0x2, 0x2, 0x1f6, 0x39, 0x3, 0x2, 0x2, 0x2, 0x1f7, 0x1f5, 0x3, 0x2, 
    0x2, 0x2, 0x1f8, 0x1fa, 0x7, 0x56, 0x2, 0x2, 0x1f9, 0x1f8, 0x3, 0x2, 
    0x2, 0x2, 0x1f9, 0x1fa, 0x3, 0x2, 0x2, 0x2, 0x1fa, 0x1fb, 0x3, 0x2, 
    0x2, 0x2, 0x1fb, 0x1fc, 0x5, 0x3e, 0x20, 0x2, 0x1fc, 0x1fd, 0x7, 0x5f, 
    0x2, 0x2, 0x1fd, 0x3b, 0x3, 0x2, 0x2, 0x2, 0x1fe, 0x1ff, 0x7, 0x58, 
    0x2, 0x2, 0x1ff, 0x3d, 0x3, 0x2, 0x2, 0x2, 0x200, 0x202, 0x7, 0x56, 
    0x2, 0x2, 0x201, 0x200, 0x3, 0x2, 0x2, 0x2, 0x201, 0x202, 0x3, 0x2, 
    0x2, 0x2, 0x202, 0x203, 0x3, 0x2, 0x2, 0x2, 0x203, 0x20f, 0x7, 0x5f, 
    0x2, 0x2, 0x204, 0x205, 0x7, 0x1b, 0x2, 0x2, 0x205, 0x20a, 0x5, 0x3e, 
    0x20, 0x2, 0x206, 0x207, 0x7, 0x2b, 0x2, 0x2, 0x207, 0x209, 0x5, 0x3e, 
    0x20, 0x2, 0x208, 0x206, 0x3, 0x2, 0x2, 0x2, 0x209, 0x20c, 0x3, 0x2, 
    0x2, 0x2, 0x20a, 0x208, 0x3, 0x2, 0x2, 0x2, 0x20a, 0x20b, 0x3, 0x2, 
    0x2, 0x2, 0x20b, 0x20d, 0x3, 0x2, 0x2, 0x2, 0x20c, 0x20a, 0x3, 0x2, 
    0x2, 0x2, 0x20d, 0x20e, 0x7, 0x1c, 0x2, 0x2, 0x20e, 0x210, 0x3, 0x2, 
    0x2, 0x2, 0x20f, 0x204, 0x3, 0x2, 0x2, 0x2, 0x20f, 0x210, 0x3, 0x2, 
    0x2, 0x2, 0x210, 0x214, 0x3, 0x2, 0x2, 0x2, 0x211, 0x213, 0x5, 0x3c, 
    0x1f, 0x2, 0x212, 0x211, 0x3, 0x2, 0x2, 0x2, 0x213, 0x216, 0x3, 0x2, 
    0x2, 0x2, 0x214, 0x212, 0x3, 0x2, 0x2, 0x2, 0x214, 0x215, 0x3, 0x2, 
    0x2, 0x2, 0x215, 0x3f, 0x3, 0x2, 0x2, 0x2, 0x216, 0x214, 0x3, 0x2, 0x2, 
    0x2, 0x217, 0x219, 0x5, 0x42, 0x22, 0x2, 0x218, 0x217, 0x3, 0x2, 0x2, 
    0x2, 0x219, 0x21c, 0x3, 0x2, 0x2, 0x2, 0x21a, 0x218, 0x3, 0x2, 0x2, 
    0x2, 0x21a, 0x21b, 0x3, 0x2, 0x2, 0x2, 0x21b, 0x41, 0x3, 0x2, 0x2, 0x2, 
    0x21c, 0x21a, 0x3, 0x2, 0x2, 0x2, 0x21d, 0x21f, 0x7, 0x59, 0x2, 0x2, 
    0x21e, 0x21d, 0x3, 0x2, 0x2, 0x2, 0x21e, 0x21f, 0x3, 0x2, 0x2, 0x2, 
    0x21f, 0x220, 0x3, 0x2, 0x2, 0x2, 0x220, 0x222, 0x7, 0x40, 0x2, 0x2, 
    0x221, 0x223, 0x5, 0x56, 0x2c, 0x2, 0x222, 0x221, 0x3, 0x2, 0x2, 0x2, 
    0x222, 0x223, 0x3, 0x2, 0x2, 0x2, 0x223, 0x224, 0x3, 0x2, 0x2, 0x2, 
    0x224, 0x283, 0x7, 0x7, 0x2, 0x2, 0x225, 0x226, 0x5, 0x1c, 0xf, 0x2, 
    0x226, 0x227, 0x7, 0x7, 0x2, 0x2, 0x227, 0x283, 0x3, 0x2, 0x2, 0x2, 
    0x228, 0x22d, 0x5, 0x58, 0x2d, 0x2, 0x229, 0x22e, 0x5, 0x76, 0x3c, 0x2, 
    0x22a, 0x22b, 0x5, 0x52, 0x2a, 0x2, 0x22b, 0x22c, 0x5, 0x56, 0x2c, 0x2, 
    0x22c, 0x22e, 0x3, 0x2, 0x2, 0x2, 0x22d, 0x229, 0x3, 0x2, 0x2, 0x2, 
    0x22d, 0x22a, 0x3, 0x2, 0x2, 0x2, 0x22d, 0x22e, 0x3, 0x2, 0x2, 0x2, 
    0x22e, 0x22f, 0x3, 0x2, 0x2, 0x2, 0x22f, 0x230, 0x7, 0x7, 0x2, 0x2, 
    0x230, 0x283, 0x3, 0x2, 0x2, 0x2, 0x231, 0x233, 0x7, 0x59, 0x2, 0x2, 
    0x232, 0x231, 0x3, 0x2, 0x2, 0x2, 0x232, 0x233, 0x3, 0x2, 0x2, 0x2, 
    0x233, 0x234, 0x3, 0x2, 0x2, 0x2, 0x234, 0x235, 0x7, 0x33, 0x2, 0x2, 
    0x235, 0x283, 0x7, 0x7, 0x2, 0x2, 0x236, 0x237, 0x7, 0x34, 0x2, 0x2, 
    0x237, 0x283, 0x7, 0x7, 0x2, 0x2, 0x238, 0x239, 0x7, 0x4b, 0x2, 0x2, 
    0x239, 0x23a, 0x7, 0x5c, 0x2, 0x2, 0x23a, 0x23b, 0x5, 0x40, 0x21, 0x2, 
    0x23b, 0x23c, 0x7, 0x5e, 0x2, 0x2, 0x23c, 0x23d, 0x7, 0x35, 0x2, 0x2, 
    0x23d, 0x23e, 0x5, 0x56, 0x2c, 0x2, 0x23e, 0x23f, 0x7, 0x7, 0x2, 0x2, 
    0x23f, 0x283, 0x3, 0x2, 0x2, 0x2, 0x240, 0x241, 0x7, 0x35, 0x2, 0x2, 
    0x241, 0x242, 0x5, 0x56, 0x2c, 0x2, 0x242, 0x243, 0x7, 0x5c, 0x2, 0x2, 
    0x243, 0x244, 0x5, 0x40, 0x21, 0x2, 0x244, 0x245, 0x7, 0x5e, 0x2, 0x2, 
    0x245, 0x283, 0x3, 0x2, 0x2, 0x2, 0x246, 0x247, 0x7, 0x38, 0x2, 0x2, 
    0x247, 0x248, 0x5, 0x56, 0x2c, 0x2, 0x248, 0x249, 0x7, 0x5c, 0x2, 0x2, 
    0x249, 0x24a, 0x5, 0x40, 0x21, 0x2, 0x24a, 0x24e, 0x7, 0x5e, 0x2, 0x2, 
    0x24b, 0x24d, 0x5, 0x48, 0x25, 0x2, 0x24c, 0x24b, 0x3, 0x2, 0x2, 0x2, 
    0x24d, 0x250, 0x3, 0x2, 0x2, 0x2, 0x24e, 0x24c, 0x3, 0x2, 0x2, 0x2, 
    0x24e, 0x24f, 0x3, 0x2, 0x2, 0x2, 0x24f, 0x256, 0x3, 0x2, 0x2, 0x2, 
    0x250, 0x24e, 0x3, 0x2, 0x2, 0x2, 0x251, 0x252, 0x7, 0x39, 0x2, 0x2, 
    0x252, 0x253, 0x7, 0x5c, 0x2, 0x2, 0x253, 0x254, 0x5, 0x40, 0x21, 0x2, 
    0x254, 0x255, 0x7, 0x5e, 0x2, 0x2, 0x255, 0x257, 0x3, 0x2, 0x2, 0x2, 
    0x256, 0x251, 0x3, 0x2, 0x2, 0x2, 0x256, 0x257, 0x3, 0x2, 0x2, 0x2, 
    0x257, 0x283, 0x3, 0x2, 0x2, 0x2, 0x258, 0x259, 0x7, 0x3a, 0x2, 0x2, 
    0x259, 0x25a, 0x7, 0x5f, 0x2, 0x2, 0x25a, 0x25b, 0x7, 0x3f, 0x2, 0x2, 
    0x25b, 0x25c, 0x5, 0x56, 0x2c, 0x2, 0x25c, 0x25d, 0x7, 0x5c, 0x2, 0x2, 
    0x25d, 0x25e, 0x5, 0x40, 0x21, 0x2, 0x25e, 0x25f, 0x7, 0x5e, 0x2, 0x2, 
    0x25f, 0x283, 0x3, 0x2, 0x2, 0x2, 0x260, 0x261, 0x7, 0x3a, 0x2, 0x2, 
    0x261, 0x263, 0x7, 0x5b, 0x2, 0x2, 0x262, 0x264, 0x5, 0x1c, 0xf, 0x2, 
    0x263, 0x262, 0x3, 0x2, 0x2, 0x2, 0x263, 0x264, 0x3, 0x2, 0x2, 0x2, 
    0x264, 0x265, 0x3, 0x2, 0x2, 0x2, 0x265, 0x267, 0x7, 0x7, 0x2, 0x2, 
    0x266, 0x268, 0x5, 0x56, 0x2c, 0x2, 0x267, 0x266, 0x3, 0x2, 0x2, 0x2, 
    0x267, 0x268, 0x3, 0x2, 0x2, 0x2, 0x268, 0x269, 0x3, 0x2, 0x2, 0x2, 
    0x269, 0x26d, 0x7, 0x7, 0x2, 0x2, 0x26a, 0x26e, 0x5, 0x44, 0x23, 0x2, 
    0x26b, 0x26e, 0x5, 0x46, 0x24, 0x2, 0x26c, 0x26e, 0x5, 0x58, 0x2d, 0x2, 
    0x26d, 0x26a, 0x3, 0x2, 0x2, 0x2, 0x26d, 0x26b, 0x3, 0x2, 0x2, 0x2, 
    0x26d, 0x26c, 0x3, 0x2, 0x2, 0x2, 0x26d, 0x26e, 0x3, 0x2, 0x2, 0x2, 
    0x26e, 0x26f, 0x3, 0x2, 0x2, 0x2, 0x26f, 0x270, 0x7, 0x5d, 0x2, 0x2, 
    0x270, 0x271, 0x7, 0x5c, 0x2, 0x2, 0x271, 0x272, 0x5, 0x40, 0x21, 0x2, 
    0x272, 0x273, 0x7, 0x5e, 0x2, 0x2, 0x273, 0x283, 0x3, 0x2, 0x2, 0x2, 
    0x274, 0x275, 0x7, 0x51, 0x2, 0x2, 0x275, 0x276, 0x5, 0x56, 0x2c, 0x2, 
    0x276, 0x27a, 0x7, 0x5c, 0x2, 0x2, 0x277, 0x279, 0x5, 0x4a, 0x26, 0x2, 
    0x278, 0x277, 0x3, 0x2, 0x2, 0x2, 0x279, 0x27c, 0x3, 0x2, 0x2, 0x2, 
    0x27a, 0x278, 0x3, 0x2, 0x2, 0x2, 0x27a, 0x27b, 0x3, 0x2, 0x2, 0x2, 
    0x27b, 0x27e, 0x3, 0x2, 0x2, 0x2, 0x27c, 0x27a, 0x3, 0x2, 0x2, 0x2, 
    0x27d, 0x27f, 0x5, 0x4c, 0x27, 0x2, 0x27e, 0x27d, 0x3, 0x2, 0x2, 0x2, 
    0x27e, 0x27f, 0x3, 0x2, 0x2, 0x2, 0x27f, 0x280, 0x3, 0x2, 0x2, 0x2, 
    0x280, 0x281, 0x7, 0x5e, 0x2, 0x2, 0x281, 0x283, 0x3, 0x2, 0x2, 0x2, 
    0x282, 0x21e, 0x3, 0x2, 0x2, 0x2, 0x282, 0x225, 0x3, 0x2, 0x2, 0x2, 
    0x282, 0x228, 0x3, 0x2, 0x2, 0x2, 0x282, 0x232, 0x3, 0x2, 0x2, 0x2, 
    0x282, 0x236, 0x3, 0x2, 0x2, 0x2, 0x282, 0x238, 0x3, 0x2, 0x2, 0x2, 
    0x282, 0x240, 0x3, 0x2, 0x2, 0x2, 0x282, 0x246, 0x3, 0x2, 0x2, 0x2, 
    0x282, 0x258, 0x3, 0x2, 0x2, 0x2, 0x282, 0x260, 0x3, 0x2, 0x2, 0x2, 
    0x282, 0x274, 0x3, 0x2, 0x2, 0x2, 0x283, 0x43, 0x3, 0x2, 0x2, 0x2, 0x284, 
    0x285, 0x5, 0x58, 0x2d, 0x2, 0x285, 0x286, 0x5, 0x52, 0x2a, 0x2, 0x286, 
    0x287, 0x5, 0x56, 0x2c, 0x2, 0x287, 0x45, 0x3, 0x2, 0x2, 0x2, 0x288, 
    0x289, 0x5, 0x58, 0x2d, 0x2, 0x289, 0x28a, 0x5, 0x76, 0x3c, 0x2, 0x28a, 
    0x47, 0x3, 0x2, 0x2, 0x2, 0x28b, 0x28c, 0x7, 0x39, 0x2, 0x2, 0x28c, 
    0x28d, 0x7, 0x38, 0x2, 0x2, 0x28d, 0x28e, 0x5, 0x56, 0x2c, 0x2, 0x28e, 
    0x28f, 0x7, 0x5c, 0x2, 0x2, 0x28f, 0x290, 0x5, 0x40, 0x21, 0x2, 0x290, 
    0x291, 0x7, 0x5e, 0x2, 0x2, 0x291, 0x49, 0x3, 0x2, 0x2, 0x2, 0x292, 
    0x293, 0x7, 0x52, 0x2, 0x2, 0x293, 0x294, 0x5, 0x4e, 0x28, 0x2, 0x294, 
    0x296, 0x7, 0x2a, 0x2, 0x2, 0x295, 0x297, 0x5, 0x42, 0x22, 0x2, 0x296, 
    0x295, 0x3, 0x2, 0x2, 0x2, 0x297, 0x298, 0x3, 0x2, 0x2, 0x2, 0x298, 
    0x296, 0x3, 0x2, 0x2, 0x2, 0x298, 0x299, 0x3, 0x2, 0x2, 0x2, 0x299, 
    0x4b, 0x3, 0x2, 0x2, 0x2, 0x29a, 0x29b, 0x7, 0x53, 0x2, 0x2, 0x29b, 
    0x29d, 0x7, 0x2a, 0x2, 0x2, 0x29c, 0x29e, 0x5, 0x42, 0x22, 0x2, 0x29d, 
    0x29c, 0x3, 0x2, 0x2, 0x2, 0x29e, 0x29f, 0x3, 0x2, 0x2, 0x2, 0x29f, 
    0x29d, 0x3, 0x2, 0x2, 0x2, 0x29f, 0x2a0, 0x3, 0x2, 0x2, 0x2, 0x2a0, 
    0x4d, 0x3, 0x2, 0x2, 0x2, 0x2a1, 0x2a6, 0x5, 0x50, 0x29, 0x2, 0x2a2, 
    0x2a3, 0x7, 0x2b, 0x2, 0x2, 0x2a3, 0x2a5, 0x5, 0x50, 0x29, 0x2, 0x2a4, 
    0x2a2, 0x3, 0x2, 0x2, 0x2, 0x2a5, 0x2a8, 0x3, 0x2, 0x2, 0x2, 0x2a6, 
    0x2a4, 0x3, 0x2, 0x2, 0x2, 0x2a6, 0x2a7, 0x3, 0x2, 0x2, 0x2, 0x2a7, 
    0x4f, 0x3, 0x2, 0x2, 0x2, 0x2a8, 0x2a6, 0x3, 0x2, 0x2, 0x2, 0x2a9, 0x2b1, 
    0x5, 0x86, 0x44, 0x2, 0x2aa, 0x2b1, 0x5, 0x88, 0x45, 0x2, 0x2ab, 0x2b1, 
    0x5, 0x7c, 0x3f, 0x2, 0x2ac, 0x2b1, 0x7, 0x6c, 0x2, 0x2, 0x2ad, 0x2ae, 
    0x7, 0x5f, 0x2, 0x2, 0x2ae, 0x2af, 0x7, 0x2c, 0x2, 0x2, 0x2af, 0x2b1, 
    0x7, 0x5f, 0x2, 0x2, 0x2b0, 0x2a9, 0x3, 0x2, 0x2, 0x2, 0x2b0, 0x2aa, 
    0x3, 0x2, 0x2, 0x2, 0x2b0, 0x2ab, 0x3, 0x2, 0x2, 0x2, 0x2b0, 0x2ac, 
    0x3, 0x2, 0x2, 0x2, 0x2b0, 0x2ad, 0x3, 0x2, 0x2, 0x2, 0x2b1, 0x51, 0x3, 
    0x2, 0x2, 0x2, 0x2b2, 0x2b3, 0x9, 0x2, 0x2, 0x2, 0x2b3, 0x53, 0x3, 0x2, 
    0x2, 0x2, 0x2b4, 0x2b9, 0x5, 0x56, 0x2c, 0x2, 0x2b5, 0x2b6, 0x7, 0x2b, 
    0x2, 0x2, 0x2b6, 0x2b8, 0x5, 0x56, 0x2c, 0x2, 0x2b7, 0x2b5, 0x3, 0x2, 
    0x2, 0x2, 0x2b8, 0x2bb, 0x3, 0x2, 0x2, 0x2, 0x2b9, 0x2b7, 0x3, 0x2, 
    0x2, 0x2, 0x2b9, 0x2ba, 0x3, 0x2, 0x2, 0x2, 0x2ba, 0x55, 0x3, 0x2, 0x2, 
    0x2, 0x2bb, 0x2b9, 0x3, 0x2, 0x2, 0x2, 0x2bc, 0x2bd, 0x8, 0x2c, 0x1, 
    0x2, 0x2bd, 0x2ec, 0x7, 0x3c, 0x2, 0x2, 0x2be, 0x2ec, 0x7, 0x3d, 0x2, 
    0x2, 0x2bf, 0x2ec, 0x7, 0x3e, 0x2, 0x2, 0x2c0, 0x2ec, 0x5, 0x86, 0x44, 
    0x2, 0x2c1, 0x2ec, 0x5, 0x88, 0x45, 0x2, 0x2c2, 0x2ec, 0x5, 0x5a, 0x2e, 
    0x2, 0x2c3, 0x2c5, 0x7, 0x50, 0x2, 0x2, 0x2c4, 0x2c6, 0x5, 0x3e, 0x20, 
    0x2, 0x2c5, 0x2c4, 0x3, 0x2, 0x2, 0x2, 0x2c5, 0x2c6, 0x3, 0x2, 0x2, 
    0x2, 0x2c6, 0x2cc, 0x3, 0x2, 0x2, 0x2, 0x2c7, 0x2c9, 0x7, 0x5b, 0x2, 
    0x2, 0x2c8, 0x2ca, 0x5, 0x54, 0x2b, 0x2, 0x2c9, 0x2c8, 0x3, 0x2, 0x2, 
    0x2, 0x2c9, 0x2ca, 0x3, 0x2, 0x2, 0x2, 0x2ca, 0x2cb, 0x3, 0x2, 0x2, 
    0x2, 0x2cb, 0x2cd, 0x7, 0x5d, 0x2, 0x2, 0x2cc, 0x2c7, 0x3, 0x2, 0x2, 
    0x2, 0x2cc, 0x2cd, 0x3, 0x2, 0x2, 0x2, 0x2cd, 0x2e3, 0x3, 0x2, 0x2, 
    0x2, 0x2ce, 0x2df, 0x7, 0x5c, 0x2, 0x2, 0x2cf, 0x2d4, 0x5, 0x26, 0x14, 
    0x2, 0x2d0, 0x2d1, 0x7, 0x2b, 0x2, 0x2, 0x2d1, 0x2d3, 0x5, 0x26, 0x14, 
    0x2, 0x2d2, 0x2d0, 0x3, 0x2, 0x2, 0x2, 0x2d3, 0x2d6, 0x3, 0x2, 0x2, 
    0x2, 0x2d4, 0x2d2, 0x3, 0x2, 0x2, 0x2, 0x2d4, 0x2d5, 0x3, 0x2, 0x2, 
    0x2, 0x2d5, 0x2e0, 0x3, 0x2, 0x2, 0x2, 0x2d6, 0x2d4, 0x3, 0x2, 0x2, 
    0x2, 0x2d7, 0x2d8, 0x5, 0x1c, 0xf, 0x2, 0x2d8, 0x2d9, 0x7, 0x7, 0x2, 
    0x2, 0x2d9, 0x2dc, 0x3, 0x2, 0x2, 0x2, 0x2da, 0x2dc, 0x5, 0x28, 0x15, 
    0x2, 0x2db, 0x2d7, 0x3, 0x2, 0x2, 0x2, 0x2db, 0x2da, 0x3, 0x2, 0x2, 
    0x2, 0x2dc, 0x2dd, 0x3, 0x2, 0x2, 0x2, 0x2dd, 0x2db, 0x3, 0x2, 0x2, 
    0x2, 0x2dd, 0x2de, 0x3, 0x2, 0x2, 0x2, 0x2de, 0x2e0, 0x3, 0x2, 0x2, 
    0x2, 0x2df, 0x2cf, 0x3, 0x2, 0x2, 0x2, 0x2df, 0x2db, 0x3, 0x2, 0x2, 
    0x2, 0x2e0, 0x2e1, 0x3, 0x2, 0x2, 0x2, 0x2e1, 0x2e2, 0x7, 0x5e, 0x2, 
    0x2, 0x2e2, 0x2e4, 0x3, 0x2, 0x2, 0x2, 0x2e3, 0x2ce, 0x3, 0x2, 0x2, 
    0x2, 0x2e3, 0x2e4, 0x3, 0x2, 0x2, 0x2, 0x2e4, 0x2ec, 0x3, 0x2, 0x2, 
    0x2, 0x2e5, 0x2ec, 0x5, 0x58, 0x2d, 0x2, 0x2e6, 0x2e7, 0x7, 0x56, 0x2, 
    0x2, 0x2e7, 0x2ec, 0x5, 0x58, 0x2d, 0x2, 0x2e8, 0x2e9, 0x5, 0x74, 0x3b, 
    0x2, 0x2e9, 0x2ea, 0x5, 0x56, 0x2c, 0x12, 0x2ea, 0x2ec, 0x3, 0x2, 0x2, 
    0x2, 0x2eb, 0x2bc, 0x3, 0x2, 0x2, 0x2, 0x2eb, 0x2be, 0x3, 0x2, 0x2, 
    0x2, 0x2eb, 0x2bf, 0x3, 0x2, 0x2, 0x2, 0x2eb, 0x2c0, 0x3, 0x2, 0x2, 
    0x2, 0x2eb, 0x2c1, 0x3, 0x2, 0x2, 0x2, 0x2eb, 0x2c2, 0x3, 0x2, 0x2, 
    0x2, 0x2eb, 0x2c3, 0x3, 0x2, 0x2, 0x2, 0x2eb, 0x2e5, 0x3, 0x2, 0x2, 
    0x2, 0x2eb, 0x2e6, 0x3, 0x2, 0x2, 0x2, 0x2eb, 0x2e8, 0x3, 0x2, 0x2, 
    0x2, 0x2ec, 0x329, 0x3, 0x2, 0x2, 0x2, 0x2ed, 0x2ee, 0xc, 0xe, 0x2, 
    0x2, 0x2ee, 0x2ef, 0x5, 0x70, 0x39, 0x2, 0x2ef, 0x2f0, 0x5, 0x56, 0x2c, 
    0xf, 0x2f0, 0x328, 0x3, 0x2, 0x2, 0x2, 0x2f1, 0x2f2, 0xc, 0xd, 0x2, 
    0x2, 0x2f2, 0x2f3, 0x5, 0x6e, 0x38, 0x2, 0x2f3, 0x2f4, 0x5, 0x56, 0x2c, 
    0xe, 0x2f4, 0x328, 0x3, 0x2, 0x2, 0x2, 0x2f5, 0x2f6, 0xc, 0xc, 0x2, 
    0x2, 0x2f6, 0x2f7, 0x5, 0x72, 0x3a, 0x2, 0x2f7, 0x2f8, 0x5, 0x56, 0x2c, 
    0xd, 0x2f8, 0x328, 0x3, 0x2, 0x2, 0x2, 0x2f9, 0x2fa, 0xc, 0xb, 0x2, 
    0x2, 0x2fa, 0x2fb, 0x5, 0x6c, 0x37, 0x2, 0x2fb, 0x2fc, 0x5, 0x56, 0x2c, 
    0xc, 0x2fc, 0x328, 0x3, 0x2, 0x2, 0x2, 0x2fd, 0x2fe, 0xc, 0xa, 0x2, 
    0x2, 0x2fe, 0x2ff, 0x7, 0x8, 0x2, 0x2, 0x2ff, 0x328, 0x5, 0x56, 0x2c, 
    0xb, 0x300, 0x301, 0xc, 0x9, 0x2, 0x2, 0x301, 0x302, 0x7, 0x4, 0x2, 
    0x2, 0x302, 0x328, 0x5, 0x56, 0x2c, 0xa, 0x303, 0x304, 0xc, 0x8, 0x2, 
    0x2, 0x304, 0x305, 0x7, 0x9, 0x2, 0x2, 0x305, 0x328, 0x5, 0x56, 0x2c, 
    0x9, 0x306, 0x307, 0xc, 0x7, 0x2, 0x2, 0x307, 0x308, 0x7, 0x12, 0x2, 
    0x2, 0x308, 0x328, 0x5, 0x56, 0x2c, 0x8, 0x309, 0x30a, 0xc, 0x6, 0x2, 
    0x2, 0x30a, 0x30b, 0x7, 0x11, 0x2, 0x2, 0x30b, 0x328, 0x5, 0x56, 0x2c, 
    0x7, 0x30c, 0x30d, 0xc, 0x5, 0x2, 0x2, 0x30d, 0x30e, 0x7, 0x13, 0x2, 
    0x2, 0x30e, 0x328, 0x5, 0x56, 0x2c, 0x6, 0x30f, 0x310, 0xc, 0x4, 0x2, 
    0x2, 0x310, 0x311, 0x7, 0x14, 0x2, 0x2, 0x311, 0x312, 0x5, 0x56, 0x2c, 
    0x2, 0x312, 0x313, 0x7, 0x2a, 0x2, 0x2, 0x313, 0x314, 0x5, 0x56, 0x2c, 
    0x5, 0x314, 0x328, 0x3, 0x2, 0x2, 0x2, 0x315, 0x316, 0xc, 0x3, 0x2, 
    0x2, 0x316, 0x317, 0x5, 0x7a, 0x3e, 0x2, 0x317, 0x318, 0x5, 0x56, 0x2c, 
    0x4, 0x318, 0x328, 0x3, 0x2, 0x2, 0x2, 0x319, 0x31a, 0xc, 0x11, 0x2, 
    0x2, 0x31a, 0x328, 0x5, 0x78, 0x3d, 0x2, 0x31b, 0x31c, 0xc, 0x10, 0x2, 
    0x2, 0x31c, 0x31d, 0x7, 0x31, 0x2, 0x2, 0x31d, 0x31f, 0x5, 0x3e, 0x20, 
    0x2, 0x31e, 0x320, 0x7, 0x5f, 0x2, 0x2, 0x31f, 0x31e, 0x3, 0x2, 0x2, 
    0x2, 0x31f, 0x320, 0x3, 0x2, 0x2, 0x2, 0x320, 0x328, 0x3, 0x2, 0x2, 
    0x2, 0x321, 0x322, 0xc, 0xf, 0x2, 0x2, 0x322, 0x323, 0x7, 0x32, 0x2, 
    0x2, 0x323, 0x325, 0x5, 0x3e, 0x20, 0x2, 0x324, 0x326, 0x7, 0x5f, 0x2, 
    0x2, 0x325, 0x324, 0x3, 0x2, 0x2, 0x2, 0x325, 0x326, 0x3, 0x2, 0x2, 
    0x2, 0x326, 0x328, 0x3, 0x2, 0x2, 0x2, 0x327, 0x2ed, 0x3, 0x2, 0x2, 
    0x2, 0x327, 0x2f1, 0x3, 0x2, 0x2, 0x2, 0x327, 0x2f5, 0x3, 0x2, 0x2, 
    0x2, 0x327, 0x2f9, 0x3, 0x2, 0x2, 0x2, 0x327, 0x2fd, 0x3, 0x2, 0x2, 
    0x2, 0x327, 0x300, 0x3, 0x2, 0x2, 0x2, 0x327, 0x303, 0x3, 0x2, 0x2, 
    0x2, 0x327, 0x306, 0x3, 0x2, 0x2, 0x2, 0x327, 0x309, 0x3, 0x2, 0x2, 
    0x2, 0x327, 0x30c, 0x3, 0x2, 0x2, 0x2, 0x327, 0x30f, 0x3, 0x2, 0x2, 
    0x2, 0x327, 0x315, 0x3, 0x2, 0x2, 0x2, 0x327, 0x319, 0x3, 0x2, 0x2, 
    0x2, 0x327, 0x31b, 0x3, 0x2, 0x2, 0x2, 0x327, 0x321, 0x3, 0x2, 0x2, 
    0x2, 0x328, 0x32b, 0x3, 0x2, 0x2, 0x2, 0x329, 0x327, 0x3, 0x2, 0x2, 
    0x2, 0x329, 0x32a, 0x3, 0x2, 0x2, 0x2, 0x32a, 0x57, 0x3, 0x2, 0x2, 0x2, 
    0x32b, 0x329, 0x3, 0x2, 0x2, 0x2, 0x32c, 0x32d, 0x8, 0x2d, 0x1, 0x2, 
    0x32d, 0x33a, 0x7, 0x5f, 0x2, 0x2, 0x32e, 0x33a, 0x7, 0x53, 0x2, 0x2, 
    0x32f, 0x330, 0x7, 0x5b, 0x2, 0x2, 0x330, 0x331, 0x5, 0x56, 0x2c, 0x2, 
    0x331, 0x332, 0x7, 0x5d, 0x2, 0x2, 0x332, 0x33a, 0x3, 0x2, 0x2, 0x2, 
    0x333, 0x33a, 0x5, 0x60, 0x31, 0x2, 0x334, 0x33a, 0x5, 0x62, 0x32, 0x2, 
    0x335, 0x33a, 0x7, 0x3, 0x2, 0x2, 0x336, 0x33a, 0x5, 0x7c, 0x3f, 0x2, 
    0x337, 0x33a, 0x5, 0x7e, 0x40, 0x2, 0x338, 0x33a, 0x7, 0x6c, 0x2, 0x2, 
    0x339, 0x32c, 0x3, 0x2, 0x2, 0x2, 0x339, 0x32e, 0x3, 0x2, 0x2, 0x2, 
    0x339, 0x32f, 0x3, 0x2, 0x2, 0x2, 0x339, 0x333, 0x3, 0x2, 0x2, 0x2, 
    0x339, 0x334, 0x3, 0x2, 0x2, 0x2, 0x339, 0x335, 0x3, 0x2, 0x2, 0x2, 
    0x339, 0x336, 0x3, 0x2, 0x2, 0x2, 0x339, 0x337, 0x3, 0x2, 0x2, 0x2, 
    0x339, 0x338, 0x3, 0x2, 0x2, 0x2, 0x33a, 0x354, 0x3, 0x2, 0x2, 0x2, 
    0x33b, 0x33c, 0xc, 0xf, 0x2, 0x2, 0x33c, 0x33d, 0x7, 0x15, 0x2, 0x2, 
    0x33d, 0x353, 0x7, 0x5f, 0x2, 0x2, 0x33e, 0x33f, 0xc, 0xe, 0x2, 0x2, 
    0x33f, 0x341, 0x7, 0x5b, 0x2, 0x2, 0x340, 0x342, 0x5, 0x54, 0x2b, 0x2, 
    0x341, 0x340, 0x3, 0x2, 0x2, 0x2, 0x341, 0x342, 0x3, 0x2, 0x2, 0x2, 
    0x342, 0x343, 0x3, 0x2, 0x2, 0x2, 0x343, 0x353, 0x7, 0x5d, 0x2, 0x2, 
    0x344, 0x345, 0xc, 0xd, 0x2, 0x2, 0x345, 0x346, 0x7, 0x2c, 0x2, 0x2, 
    0x346, 0x34b, 0x7, 0x5f, 0x2, 0x2, 0x347, 0x348, 0x7, 0x1b, 0x2, 0x2, 
    0x348, 0x349, 0x5, 0x38, 0x1d, 0x2, 0x349, 0x34a, 0x7, 0x1c, 0x2, 0x2, 
    0x34a, 0x34c, 0x3, 0x2, 0x2, 0x2, 0x34b, 0x347, 0x3, 0x2, 0x2, 0x2, 
    0x34b, 0x34c, 0x3, 0x2, 0x2, 0x2, 0x34c, 0x353, 0x3, 0x2, 0x2, 0x2, 
    0x34d, 0x34e, 0xc, 0xc, 0x2, 0x2, 0x34e, 0x34f, 0x7, 0x2d, 0x2, 0x2, 
    0x34f, 0x350, 0x5, 0x56, 0x2c, 0x2, 0x350, 0x351, 0x7, 0x2e, 0x2, 0x2, 
    0x351, 0x353, 0x3, 0x2, 0x2, 0x2, 0x352, 0x33b, 0x3, 0x2, 0x2, 0x2, 
    0x352, 0x33e, 0x3, 0x2, 0x2, 0x2, 0x352, 0x344, 0x3, 0x2, 0x2, 0x2, 
    0x352, 0x34d, 0x3, 0x2, 0x2, 0x2, 0x353, 0x356, 0x3, 0x2, 0x2, 0x2, 
    0x354, 0x352, 0x3, 0x2, 0x2, 0x2, 0x354, 0x355, 0x3, 0x2, 0x2, 0x2, 
    0x355, 0x59, 0x3, 0x2, 0x2, 0x2, 0x356, 0x354, 0x3, 0x2, 0x2, 0x2, 0x357, 
    0x358, 0x7, 0x2d, 0x2, 0x2, 0x358, 0x359, 0x5, 0x5c, 0x2f, 0x2, 0x359, 
    0x35a, 0x7, 0x2e, 0x2, 0x2, 0x35a, 0x35c, 0x3, 0x2, 0x2, 0x2, 0x35b, 
    0x357, 0x3, 0x2, 0x2, 0x2, 0x35b, 0x35c, 0x3, 0x2, 0x2, 0x2, 0x35c, 
    0x35d, 0x3, 0x2, 0x2, 0x2, 0x35d, 0x35e, 0x7, 0x5f, 0x2, 0x2, 0x35e, 
    0x35f, 0x7, 0x18, 0x2, 0x2, 0x35f, 0x360, 0x7, 0x5c, 0x2, 0x2, 0x360, 
    0x361, 0x5, 0x40, 0x21, 0x2, 0x361, 0x362, 0x7, 0x5e, 0x2, 0x2, 0x362, 
    0x389, 0x3, 0x2, 0x2, 0x2, 0x363, 0x364, 0x7, 0x2d, 0x2, 0x2, 0x364, 
    0x365, 0x5, 0x5c, 0x2f, 0x2, 0x365, 0x366, 0x7, 0x2e, 0x2, 0x2, 0x366, 
    0x368, 0x3, 0x2, 0x2, 0x2, 0x367, 0x363, 0x3, 0x2, 0x2, 0x2, 0x367, 
    0x368, 0x3, 0x2, 0x2, 0x2, 0x368, 0x369, 0x3, 0x2, 0x2, 0x2, 0x369, 
    0x36a, 0x7, 0x5f, 0x2, 0x2, 0x36a, 0x36b, 0x7, 0x18, 0x2, 0x2, 0x36b, 
    0x389, 0x5, 0x56, 0x2c, 0x2, 0x36c, 0x36d, 0x7, 0x2d, 0x2, 0x2, 0x36d, 
    0x36e, 0x5, 0x5c, 0x2f, 0x2, 0x36e, 0x36f, 0x7, 0x2e, 0x2, 0x2, 0x36f, 
    0x371, 0x3, 0x2, 0x2, 0x2, 0x370, 0x36c, 0x3, 0x2, 0x2, 0x2, 0x370, 
    0x371, 0x3, 0x2, 0x2, 0x2, 0x371, 0x372, 0x3, 0x2, 0x2, 0x2, 0x372, 
    0x373, 0x7, 0x5b, 0x2, 0x2, 0x373, 0x374, 0x5, 0x30, 0x19, 0x2, 0x374, 
    0x375, 0x7, 0x5d, 0x2, 0x2, 0x375, 0x376, 0x7, 0x18, 0x2, 0x2, 0x376, 
    0x377, 0x5, 0x56, 0x2c, 0x2, 0x377, 0x389, 0x3, 0x2, 0x2, 0x2, 0x378, 
    0x379, 0x7, 0x2d, 0x2, 0x2, 0x379, 0x37a, 0x5, 0x5c, 0x2f, 0x2, 0x37a, 
    0x37b, 0x7, 0x2e, 0x2, 0x2, 0x37b, 0x37d, 0x3, 0x2, 0x2, 0x2, 0x37c, 
    0x378, 0x3, 0x2, 0x2, 0x2, 0x37c, 0x37d, 0x3, 0x2, 0x2, 0x2, 0x37d, 
    0x382, 0x3, 0x2, 0x2, 0x2, 0x37e, 0x37f, 0x7, 0x5b, 0x2, 0x2, 0x37f, 
    0x380, 0x5, 0x30, 0x19, 0x2, 0x380, 0x381, 0x7, 0x5d, 0x2, 0x2, 0x381, 
    0x383, 0x3, 0x2, 0x2, 0x2, 0x382, 0x37e, 0x3, 0x2, 0x2, 0x2, 0x382, 
    0x383, 0x3, 0x2, 0x2, 0x2, 0x383, 0x384, 0x3, 0x2, 0x2, 0x2, 0x384, 
    0x385, 0x7, 0x5c, 0x2, 0x2, 0x385, 0x386, 0x5, 0x40, 0x21, 0x2, 0x386, 
    0x387, 0x7, 0x5e, 0x2, 0x2, 0x387, 0x389, 0x3, 0x2, 0x2, 0x2, 0x388, 
    0x35b, 0x3, 0x2, 0x2, 0x2, 0x388, 0x367, 0x3, 0x2, 0x2, 0x2, 0x388, 
    0x370, 0x3, 0x2, 0x2, 0x2, 0x388, 0x37c, 0x3, 0x2, 0x2, 0x2, 0x389, 
    0x5b, 0x3, 0x2, 0x2, 0x2, 0x38a, 0x38f, 0x5, 0x5e, 0x30, 0x2, 0x38b, 
    0x38c, 0x7, 0x2b, 0x2, 0x2, 0x38c, 0x38e, 0x5, 0x5e, 0x30, 0x2, 0x38d, 
    0x38b, 0x3, 0x2, 0x2, 0x2, 0x38e, 0x391, 0x3, 0x2, 0x2, 0x2, 0x38f, 
    0x38d, 0x3, 0x2, 0x2, 0x2, 0x38f, 0x390, 0x3, 0x2, 0x2, 0x2, 0x390, 
    0x5d, 0x3, 0x2, 0x2, 0x2, 0x391, 0x38f, 0x3, 0x2, 0x2, 0x2, 0x392, 0x395, 
    0x7, 0x46, 0x2, 0x2, 0x393, 0x395, 0x7, 0x47, 0x2, 0x2, 0x394, 0x392, 
    0x3, 0x2, 0x2, 0x2, 0x394, 0x393, 0x3, 0x2, 0x2, 0x2, 0x394, 0x395, 
    0x3, 0x2, 0x2, 0x2, 0x395, 0x396, 0x3, 0x2, 0x2, 0x2, 0x396, 0x398, 
    0x7, 0x5f, 0x2, 0x2, 0x397, 0x399, 0x7, 0x23, 0x2, 0x2, 0x398, 0x397, 
    0x3, 0x2, 0x2, 0x2, 0x398, 0x399, 0x3, 0x2, 0x2, 0x2, 0x399, 0x5f, 0x3, 
    0x2, 0x2, 0x2, 0x39a, 0x39b, 0x7, 0x2d, 0x2, 0x2, 0x39b, 0x39c, 0x5, 
    0x68, 0x35, 0x2, 0x39c, 0x39d, 0x7, 0x2e, 0x2, 0x2, 0x39d, 0x3a2, 0x3, 
    0x2, 0x2, 0x2, 0x39e, 0x39f, 0x7, 0x2d, 0x2, 0x2, 0x39f, 0x3a0, 0x7, 
    0x2a, 0x2, 0x2, 0x3a0, 0x3a2, 0x7, 0x2e, 0x2, 0x2, 0x3a1, 0x39a, 0x3, 
    0x2, 0x2, 0x2, 0x3a1, 0x39e, 0x3, 0x2, 0x2, 0x2, 0x3a2, 0x61, 0x3, 0x2, 
    0x2, 0x2, 0x3a3, 0x3a4, 0x7, 0x2d, 0x2, 0x2, 0x3a4, 0x3a5, 0x5, 0x64, 
    0x33, 0x2, 0x3a5, 0x3a6, 0x7, 0x2e, 0x2, 0x2, 0x3a6, 0x3a9, 0x3, 0x2, 
    0x2, 0x2, 0x3a7, 0x3a9, 0x7, 0x58, 0x2, 0x2, 0x3a8, 0x3a3, 0x3, 0x2, 
    0x2, 0x2, 0x3a8, 0x3a7, 0x3, 0x2, 0x2, 0x2, 0x3a9, 0x63, 0x3, 0x2, 0x2, 
    0x2, 0x3aa, 0x3af, 0x5, 0x66, 0x34, 0x2, 0x3ab, 0x3ac, 0x7, 0x2b, 0x2, 
    0x2, 0x3ac, 0x3ae, 0x5, 0x66, 0x34, 0x2, 0x3ad, 0x3ab, 0x3, 0x2, 0x2, 
    0x2, 0x3ae, 0x3b1, 0x3, 0x2, 0x2, 0x2, 0x3af, 0x3ad, 0x3, 0x2, 0x2, 
    0x2, 0x3af, 0x3b0, 0x3, 0x2, 0x2, 0x2, 0x3b0, 0x3b3, 0x3, 0x2, 0x2, 
    0x2, 0x3b1, 0x3af, 0x3, 0x2, 0x2, 0x2, 0x3b2, 0x3b4, 0x7, 0x2b, 0x2, 
    0x2, 0x3b3, 0x3b2, 0x3, 0x2, 0x2, 0x2, 0x3b3, 0x3b4, 0x3, 0x2, 0x2, 
    0x2, 0x3b4, 0x65, 0x3, 0x2, 0x2, 0x2, 0x3b5, 0x3b6, 0x5, 0x56, 0x2c, 
    0x2, 0x3b6, 0x67, 0x3, 0x2, 0x2, 0x2, 0x3b7, 0x3bc, 0x5, 0x6a, 0x36, 
    0x2, 0x3b8, 0x3b9, 0x7, 0x2b, 0x2, 0x2, 0x3b9, 0x3bb, 0x5, 0x6a, 0x36, 
    0x2, 0x3ba, 0x3b8, 0x3, 0x2, 0x2, 0x2, 0x3bb, 0x3be, 0x3, 0x2, 0x2, 
    0x2, 0x3bc, 0x3ba, 0x3, 0x2, 0x2, 0x2, 0x3bc, 0x3bd, 0x3, 0x2, 0x2, 
    0x2, 0x3bd, 0x3c0, 0x3, 0x2, 0x2, 0x2, 0x3be, 0x3bc, 0x3, 0x2, 0x2, 
    0x2, 0x3bf, 0x3c1, 0x7, 0x2b, 0x2, 0x2, 0x3c0, 0x3bf, 0x3, 0x2, 0x2, 
    0x2, 0x3c0, 0x3c1, 0x3, 0x2, 0x2, 0x2, 0x3c1, 0x69, 0x3, 0x2, 0x2, 0x2, 
    0x3c2, 0x3c3, 0x5, 0x56, 0x2c, 0x2, 0x3c3, 0x3c4, 0x7, 0x2a, 0x2, 0x2, 
    0x3c4, 0x3c5, 0x5, 0x56, 0x2c, 0x2, 0x3c5, 0x6b, 0x3, 0x2, 0x2, 0x2, 
    0x3c6, 0x3c7, 0x9, 0x3, 0x2, 0x2, 0x3c7, 0x6d, 0x3, 0x2, 0x2, 0x2, 0x3c8, 
    0x3c9, 0x9, 0x4, 0x2, 0x2, 0x3c9, 0x6f, 0x3, 0x2, 0x2, 0x2, 0x3ca, 0x3cb, 
    0x9, 0x5, 0x2, 0x2, 0x3cb, 0x71, 0x3, 0x2, 0x2, 0x2, 0x3cc, 0x3d0, 0x7, 
    0x10, 0x2, 0x2, 0x3cd, 0x3ce, 0x7, 0x1c, 0x2, 0x2, 0x3ce, 0x3d0, 0x7, 
    0x1c, 0x2, 0x2, 0x3cf, 0x3cc, 0x3, 0x2, 0x2, 0x2, 0x3cf, 0x3cd, 0x3, 
    0x2, 0x2, 0x2, 0x3d0, 0x73, 0x3, 0x2, 0x2, 0x2, 0x3d1, 0x3d2, 0x9, 0x6, 
    0x2, 0x2, 0x3d2, 0x75, 0x3, 0x2, 0x2, 0x2, 0x3d3, 0x3d4, 0x9, 0x7, 0x2, 
    0x2, 0x3d4, 0x77, 0x3, 0x2, 0x2, 0x2, 0x3d5, 0x3d6, 0x9, 0x8, 0x2, 0x2, 
    0x3d6, 0x79, 0x3, 0x2, 0x2, 0x2, 0x3d7, 0x3d8, 0x9, 0x8, 0x2, 0x2, 0x3d8, 
    0x7b, 0x3, 0x2, 0x2, 0x2, 0x3d9, 0x3dd, 0x9, 0x9, 0x2, 0x2, 0x3da, 0x3dc, 
    0x5, 0x80, 0x41, 0x2, 0x3db, 0x3da, 0x3, 0x2, 0x2, 0x2, 0x3dc, 0x3df, 
    0x3, 0x2, 0x2, 0x2, 0x3dd, 0x3db, 0x3, 0x2, 0x2, 0x2, 0x3dd, 0x3de, 
    0x3, 0x2, 0x2, 0x2, 0x3de, 0x3e0, 0x3, 0x2, 0x2, 0x2, 0x3df, 0x3dd, 
    0x3, 0x2, 0x2, 0x2, 0x3e0, 0x3e1, 0x7, 0x72, 0x2, 0x2, 0x3e1, 0x7d, 
    0x3, 0x2, 0x2, 0x2, 0x3e2, 0x3e6, 0x9, 0xa, 0x2, 0x2, 0x3e3, 0x3e5, 
    0x5, 0x82, 0x42, 0x2, 0x3e4, 0x3e3, 0x3, 0x2, 0x2, 0x2, 0x3e5, 0x3e8, 
    0x3, 0x2, 0x2, 0x2, 0x3e6, 0x3e4, 0x3, 0x2, 0x2, 0x2, 0x3e6, 0x3e7, 
    0x3, 0x2, 0x2, 0x2, 0x3e7, 0x3e9, 0x3, 0x2, 0x2, 0x2, 0x3e8, 0x3e6, 
    0x3, 0x2, 0x2, 0x2, 0x3e9, 0x3ea, 0x7, 0x72, 0x2, 0x2, 0x3ea, 0x7f, 
    0x3, 0x2, 0x2, 0x2, 0x3eb, 0x3f1, 0x5, 0x84, 0x43, 0x2, 0x3ec, 0x3f1, 
    0x7, 0x6e, 0x2, 0x2, 0x3ed, 0x3f1, 0x7, 0x6f, 0x2, 0x2, 0x3ee, 0x3f1, 
    0x7, 0x70, 0x2, 0x2, 0x3ef, 0x3f1, 0x7, 0x73, 0x2, 0x2, 0x3f0, 0x3eb, 
    0x3, 0x2, 0x2, 0x2, 0x3f0, 0x3ec, 0x3, 0x2, 0x2, 0x2, 0x3f0, 0x3ed, 
    0x3, 0x2, 0x2, 0x2, 0x3f0, 0x3ee, 0x3, 0x2, 0x2, 0x2, 0x3f0, 0x3ef, 
    0x3, 0x2, 0x2, 0x2, 0x3f1, 0x81, 0x3, 0x2, 0x2, 0x2, 0x3f2, 0x3f8, 0x5, 
    0x84, 0x43, 0x2, 0x3f3, 0x3f8, 0x7, 0x6e, 0x2, 0x2, 0x3f4, 0x3f8, 0x7, 
    0x6f, 0x2, 0x2, 0x3f5, 0x3f8, 0x7, 0x71, 0x2, 0x2, 0x3f6, 0x3f8, 0x7, 
    0x74, 0x2, 0x2, 0x3f7, 0x3f2, 0x3, 0x2, 0x2, 0x2, 0x3f7, 0x3f3, 0x3, 
    0x2, 0x2, 0x2, 0x3f7, 0x3f4, 0x3, 0x2, 0x2, 0x2, 0x3f7, 0x3f5, 0x3, 
    0x2, 0x2, 0x2, 0x3f7, 0x3f6, 0x3, 0x2, 0x2, 0x2, 0x3f8, 0x83, 0x3, 0x2, 
    0x2, 0x2, 0x3f9, 0x3fe, 0x5, 0x56, 0x2c, 0x2, 0x3fa, 0x3fb, 0x7, 0x2b, 
    0x2, 0x2, 0x3fb, 0x3fd, 0x5, 0x56, 0x2c, 0x2, 0x3fc, 0x3fa, 0x3, 0x2, 
    0x2, 0x2, 0x3fd, 0x400, 0x3, 0x2, 0x2, 0x2, 0x3fe, 0x3fc, 0x3, 0x2, 
    0x2, 0x2, 0x3fe, 0x3ff, 0x3, 0x2, 0x2, 0x2, 0x3ff, 0x407, 0x3, 0x2, 
    0x2, 0x2, 0x400, 0x3fe, 0x3, 0x2, 0x2, 0x2, 0x401, 0x403, 0x7, 0x9, 
    0x2, 0x2, 0x402, 0x404, 0x7, 0x76, 0x2, 0x2, 0x403, 0x402, 0x3, 0x2, 
    0x2, 0x2, 0x404, 0x405, 0x3, 0x2, 0x2, 0x2, 0x405, 0x403, 0x3, 0x2, 
    0x2, 0x2, 0x405, 0x406, 0x3, 0x2, 0x2, 0x2, 0x406, 0x408, 0x3, 0x2, 
    0x2, 0x2, 0x407, 0x401, 0x3, 0x2, 0x2, 0x2, 0x407, 0x408, 0x3, 0x2, 
    0x2, 0x2, 0x408, 0x85, 0x3, 0x2, 0x2, 0x2, 0x409, 0x40a, 0x9, 0xb, 0x2, 
    0x2, 0x40a, 0x87, 0x3, 0x2, 0x2, 0x2, 0x40b, 0x40c, 0x9, 0xc, 0x2, 0x2, 
    0x40c, 0x89, 0x3, 0x2, 0x2, 0x2, 0x72, 0x8f, 0x91, 0x97, 0x9e, 0xa6, 
    0xa9, 0xc2, 0xc8, 0xd0, 0xd8, 0xde, 0xe6, 0xea, 0xf4, 0xf6, 0x101, 0x106, 
    0x108, 0x113, 0x118, 0x11a, 0x127, 0x12a, 0x12e, 0x136, 0x13f, 0x142, 
    0x14f, 0x158, 0x15f, 0x172, 0x17a, 0x17c, 0x183, 0x185, 0x18e, 0x191, 
    0x19d, 0x1b5, 0x1b8, 0x1bd, 0x1cd, 0x1d0, 0x1d9, 0x1de, 0x1e5, 0x1ed, 
    0x1f5, 0x1f9, 0x201, 0x20a, 0x20f, 0x214, 0x21a, 0x21e, 0x222, 0x22d, 
    0x232, 0x24e, 0x256, 0x263, 0x267, 0x26d, 0x27a, 0x27e, 0x282, 0x298, 
    0x29f, 0x2a6, 0x2b0, 0x2b9, 0x2c5, 0x2c9, 0x2cc, 0x2d4, 0x2db, 0x2dd, 
    0x2df, 0x2e3, 0x2eb, 0x31f, 0x325, 0x327, 0x329, 0x339, 0x341, 0x34b, 
    0x352, 0x354, 0x35b, 0x367, 0x370, 0x37c, 0x382, 0x388, 0x38f, 0x394, 
    0x398, 0x3a1, 0x3a8, 0x3af, 0x3b3, 0x3bc, 0x3c0, 0x3cf, 0x3dd, 0x3e6, 
    0x3f0, 0x3f7, 0x3fe, 0x405, 0x407, 
  };

  atn::ATNDeserializer deserializer;
  _atn = deserializer.deserialize(_serializedATN);

  size_t count = _atn.getNumberOfDecisions();
  _decisionToDFA.reserve(count);
  for (size_t i = 0; i < count; i++) { 
    _decisionToDFA.emplace_back(_atn.getDecisionState(i), i);
  }
}

OrvekParser::Initializer OrvekParser::_init;

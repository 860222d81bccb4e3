// Lexer of the Orvek script language. Token types are numbered in rule order;
// the numbering is shared by every consumer of the tokens, so rules are only
// ever appended, never reordered. Regenerate with tools/gen-orvek.
lexer grammar OrvekLexer;

options { superClass = OrvekBaseLexer; }

@lexer::preinclude {
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stack>
#include <string>
#include <vector>

#include "orvek/OrvekBaseLexer.h"
}

@lexer::members {
  // Strings with embedded expressions nest: "a ${ f("b ${c}") } d". These
  // members track the open strings and, per open interpolation, how many of
  // its braces are still open, so that the '}' ending an interpolation can be
  // told from a '}' inside it.
  int32_t stringDepth = 0;
  std::stack<bool> verbatimStack;
  std::stack<int32_t> braceDepths;
  bool inVerbatim = false;
}

REGEX : '/' RegularExpressionFirstChar RegularExpressionChar* {regexAllowed()}? '/' [gimsu]? ;

T0 : '^' ;
T1 : '~' ;
T2 : '%' ;
T3 : ';' ;
T4 : '&' ;
// A '|' inside an interpolation starts its format part when a '}' comes
// before any further '|' or ')'.
T5 : '|'
  {
    if (stringDepth > 0) {
      for (ssize_t i = 1;; ++i) {
        size_t c = _input->LA(i);
        if (c == antlr4::Token::EOF || c == '|' || c == ')')
          break;
        if (c == '}') {
          setMode(INTERPOLATION_FORMAT);
          break;
        }
      }
    }
  } ;
TAM : '%=' ;
TASL : '<<=' ;
TASR : '>>=' ;
TABA : '&=' ;
TABO : '|=' ;
TAP : '^=' ;
T7 : '<<' ;
T11 : '||' ;
T12 : '&&' ;
T13 : '??' ;
T14 : '?' ;
TQIndex : '?.' ;
T15 : '!=' ;
T16 : '==' ;
T17 : '=>' ;
T18 : '<=' ;
T19 : '>=' ;
T20 : '<' ;
T21 : '>' ;
T22 : '/' ;
T23 : '-' ;
T24 : '--' ;
T25 : '+' ;
T26 : '++' ;
T27 : '*' ;
T28 : '!' ;
T29 : '#' ;
T30 : '+=' ;
T31 : '-=' ;
T32 : '/=' ;
T33 : '*=' ;
T34 : '=' ;
T35 : ':' ;
T36 : ',' ;
T37 : '.' ;
T38 : '[' ;
T39 : ']' ;
T40 : 'try' ;
T41 : 'catch' ;
T42 : 'is' ;
TAS : 'as' ;
T43 : 'break' ;
TCONT : 'continue' ;
T44 : 'while' ;
T45 : 'repeat' ;
T46 : 'until' ;
T47 : 'if' ;
T48 : 'else' ;
T50 : 'for' ;
T51 : 'function' ;
T52 : 'null' ;
T53 : 'false' ;
T54 : 'true' ;
T55 : 'in' ;
T56 : 'return' ;
TENUM : 'enum' ;
TCLASS : 'class' ;
TSTRUCT : 'struct' ;
TINTERFACE : 'interface' ;
TOVERRIDE : 'override' ;
TUNOWNED : 'unowned' ;
TWEAK : 'weak' ;
TVIRTUAL : 'virtual' ;
TEXT : 'extension' ;
TOUTLET : 'outlet' ;
TDO : 'do' ;
TVAR : 'var' ;
TRANGE : '...' ;
TRANGEL : '..<' ;
TRANGER : '..>' ;
TNEW : 'new' ;
TSWITCH : 'switch' ;
TCASE : 'case' ;
TDEFAULT : 'default' ;
TGET : 'get' ;
TSET : 'set' ;
TREF : 'ref' ;
TSTATIC : 'static' ;
TARR : '[]' ;
TYIELD : 'yield' ;
TSEALED : 'sealed' ;
EXP_OPEN : '(' ;
BLOCK_OPEN : '{'
  {
    if (stringDepth > 0 && !braceDepths.empty())
      ++braceDepths.top();
  } ;
EXP_CLOSE : ')' ;
// Inside an interpolation the '}' that balances its '${' ends it: that '}'
// goes to the hidden channel and lexing returns to the string.
BLOCK_CLOSE : '}'
  {
    if (stringDepth > 0 && !braceDepths.empty()) {
      if (--braceDepths.top() == 0) {
        braceDepths.pop();
        setChannel(HIDDEN);
        popMode();
      }
    }
  } ;

NAME : [A-Za-z_] [A-Za-z0-9_]* ;
INT : Digit+ [Ll]? ;
HEX : '0' [Xx] HexDigit+ [Ll]? ;
FLOAT
  : Digit+ '.' Digit+ ExponentPart? 'd'?
  | Digit+ ExponentPart 'd'?
  ;
HEX_FLOAT
  : '0' [Xx] HexDigit+ '.' HexDigit* HexExponentPart 'd'?
  | '0' [Xx] '.' HexDigit+ HexExponentPart 'd'?
  | '0' [Xx] HexDigit+ HexExponentPart 'd'?
  ;

fragment ExponentPart : [Ee] [+\-]? Digit+ ;
fragment HexExponentPart : [Pp] [+\-]? Digit+ ;
fragment EscapeSequence
  : '\\' ["'\\abfnrtvz]
  | '\\' '\r'? '\n'
  | DecimalEscape
  | HexEscape
  | UtfEscape
  ;
fragment DecimalEscape
  : '\\' Digit
  | '\\' Digit Digit
  | '\\' [0-2] Digit Digit
  ;
fragment HexEscape : '\\x' HexDigit HexDigit ;
fragment UtfEscape : '\\u{' HexDigit+ '}' ;
fragment Digit : [0-9] ;
fragment HexDigit : [0-9A-Fa-f] ;
fragment RegularExpressionFirstChar
  : ~[\n\r*/[\\\u2028\u2029]
  | RegularExpressionBackslashSequence
  | '[' RegularExpressionClassChar* ']'
  ;
fragment RegularExpressionChar
  : ~[\n\r/[\\\u2028\u2029]
  | RegularExpressionBackslashSequence
  | '[' RegularExpressionClassChar* ']'
  ;
fragment RegularExpressionClassChar
  : ~[\n\r\]\\\u2028\u2029]
  | RegularExpressionBackslashSequence
  ;
fragment RegularExpressionBackslashSequence : '\\' ~[\n\r\u2028\u2029] ;

WS : [\t\n\f\r ]+ -> skip ;
SHEBANG : '#!' ~[\n\r]* -> channel(HIDDEN) ;
COMMENT : '/*' .*? '*/' -> channel(HIDDEN) ;
LINE_COMMENT : '//' ~[\n\r]* -> channel(HIDDEN) ;

INTERPOLATED_REGULAR_WSTRING_START : 'L"'
  {
    ++stringDepth;
    verbatimStack.push(false);
    inVerbatim = false;
  } -> pushMode(INTERPOLATION_STRING) ;
INTERPOLATED_VERBATIM_WSTRING_START : '@L"'
  {
    ++stringDepth;
    verbatimStack.push(true);
    inVerbatim = true;
  } -> pushMode(INTERPOLATION_STRING) ;
INTERPOLATED_REGULAR_STRING_START : '"'
  {
    ++stringDepth;
    verbatimStack.push(false);
    inVerbatim = false;
  } -> pushMode(INTERPOLATION_STRING) ;
INTERPOLATED_VERBATIM_STRING_START : '@"'
  {
    ++stringDepth;
    verbatimStack.push(true);
    inVerbatim = true;
  } -> pushMode(INTERPOLATION_STRING) ;

ONECHAR_STRING : '\'' (EscapeSequence | ~[\\]) '\'' ;

mode INTERPOLATION_STRING;

OPEN_BRACE_INSIDE : '${'
  {
    braceDepths.push(1);
  } -> channel(HIDDEN), pushMode(DEFAULT_MODE) ;
SIMPLE_NAME : '$' [A-Za-z_] [A-Za-z0-9_]* ;
DOUBLE_DOLLAR : '$$' ;
REGULAR_CHAR_INSIDE : {!inVerbatim}? EscapeSequence ;
VERBATIM_DOUBLE_QUOTE_INSIDE : {inVerbatim}? '""' ;
DOUBLE_QUOTE_INSIDE : '"'
  {
    --stringDepth;
    if (!verbatimStack.empty())
      verbatimStack.pop();
    inVerbatim = !verbatimStack.empty() && verbatimStack.top();
  } -> popMode ;
REGULAR_STRING_INSIDE : {!inVerbatim}? ~["$\\]+ ;
VERBATIM_INSIDE_STRING : {inVerbatim}? ~["$]+ ;

mode INTERPOLATION_FORMAT;

DOUBLE_CURLY_CLOSE_INSIDE : '}}' -> type(FORMAT_STRING) ;
// A single '}' ends the format part and with it the interpolation, however
// many braces the expression before the '|' left open.
CLOSE_BRACE_INSIDE : '}'
  {
    if (!braceDepths.empty())
      braceDepths.pop();
  } -> channel(HIDDEN), popMode ;
FORMAT_STRING : ~'}'+ ;

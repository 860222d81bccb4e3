// Lexer of the Lua 5.4 sources that the language services read. Token types
// are numbered in rule order and the services colour and select tokens by
// those numbers, so rules are never reordered. Regenerate with
// tools/gen-langservices.
lexer grammar LuaLexer;

TSEMI : ';' ;
TBREAK : 'break' ;
TGOTO : 'goto' ;
TDO : 'do' ;
TEND : 'end' ;
TWHILE : 'while' ;
TREPEAT : 'repeat' ;
TUNTIL : 'until' ;
TIF : 'if' ;
TTHEN : 'then' ;
TELSEIF : 'elseif' ;
TELSE : 'else' ;
TFOR : 'for' ;
TIN : 'in' ;
TFUNCTION : 'function' ;
TLOCAL : 'local' ;
TRETURN : 'return' ;
TNIL : 'nil' ;
TFALSE : 'false' ;
TTRUE : 'true' ;
TOR : 'or' ;
TAND : 'and' ;
TNOT : 'not' ;
TCOMMA : ',' ;
T2 : '::' ;
T3 : ':' ;
T4 : '...' ;
T5 : '..' ;
T6 : '.' ;
T7 : '(' ;
T8 : ')' ;
T9 : '[' ;
T10 : ']' ;
T11 : '{' ;
T12 : '}' ;
T13 : '<=' ;
T14 : '>=' ;
T15 : '~=' ;
T16 : '==' ;
TEQ : '=' ;
T17 : '<' ;
T18 : '>' ;
T19 : '+' ;
T20 : '-' ;
T21 : '*' ;
T22 : '/' ;
T23 : '%' ;
T24 : '//' ;
T25 : '&' ;
T26 : '|' ;
T28 : '<<' ;
T29 : '>>' ;
T30 : '#' ;
T31 : '~' ;
T32 : '^' ;

NAME : [a-zA-Z_] [a-zA-Z_0-9]* ;

NORMALSTRING : '"' ( EscapeSequence | ~["\\] )* '"' ;

CHARSTRING : '\'' ( EscapeSequence | ~['\\] )* '\'' ;

LONGSTRING : '[' NESTED_STR ']' ;

fragment NESTED_STR
    : '=' NESTED_STR '='
    | '[' .*? ']'
    ;

INT : Digit+ ;

HEX : '0' [xX] HexDigit+ ;

FLOAT
    : Digit+ '.' Digit* ExponentPart?
    | '.' Digit+ ExponentPart?
    | Digit+ ExponentPart
    ;

HEX_FLOAT
    : '0' [xX] HexDigit+ '.' HexDigit* HexExponentPart?
    | '0' [xX] '.' HexDigit+ HexExponentPart?
    | '0' [xX] HexDigit+ HexExponentPart
    ;

fragment ExponentPart : [eE] [+\-]? Digit+ ;

fragment HexExponentPart : [pP] [+\-]? Digit+ ;

fragment EscapeSequence
    : '\\' [abfnrtvz"'\\]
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

fragment HexEscape : '\\' 'x' HexDigit HexDigit ;

fragment UtfEscape : '\\' 'u{' HexDigit+ '}' ;

fragment Digit : [0-9] ;

fragment HexDigit : [0-9a-fA-F] ;

COMMENT : '--[' NESTED_STR ']' -> channel(HIDDEN) ;

LINE_COMMENT
    : '--'
      (                                // --
      | '[' '='*                       // --[==
      | '[' '='* ~[=[\r\n] ~[\r\n]*    // --[==AA
      | ~[[\r\n] ~[\r\n]*              // --AAA
      ) ( '\r\n' | '\r' | '\n' | EOF )
      -> channel(HIDDEN)
    ;

WS : [ \t\u000C\r\n]+ -> skip ;

SHEBANG : '#' '!' ~[\n\r]* -> channel(HIDDEN) ;

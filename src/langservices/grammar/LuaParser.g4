// Parser of the Lua 5.4 sources that the language services read. The scope
// builder relies on the rule names, the labels of `stat` and the shapes of
// the alternatives, so keep them as they are. Regenerate with
// tools/gen-langservices.
parser grammar LuaParser;

options { tokenVocab = LuaLexer; }

chunk
    : block EOF
    ;

block
    : stat* retstat?
    ;

stat
    : ';'                                                                  # EColon
    | var_ ( ( ',' var_ )* '=' explist | nameAndArgs+ )                    # EAssignOrCall
    | '(' exp ')' nameAndArgs+                                             # EFunccall
    | label                                                                # ELabel
    | 'break'                                                              # EBreak
    | 'goto' NAME                                                          # EGoto
    | 'do' block 'end'                                                     # EDo
    | 'while' exp 'do' block 'end'                                         # EWhile
    | 'repeat' block 'until' exp                                           # ERepeat
    | 'if' exp 'then' block ( 'elseif' exp 'then' block )* ( 'else' block )? 'end' # EIf
    | 'for' NAME '=' exp ',' exp ( ',' exp )? 'do' block 'end'             # EFor
    | 'for' namelist 'in' explist 'do' block 'end'                         # EForIn
    | 'function' funcname funcbody                                         # EDefFunc
    | 'local' 'function' NAME funcbody                                     # EDefLocalFunc
    | 'local' attnamelist ( '=' explist )?                                 # EDefLocalVar
    ;

attnamelist
    : NAME attrib ( ',' NAME attrib )*
    ;

attrib
    : ( '<' NAME '>' )?
    ;

retstat
    : 'return' explist? ';'?
    ;

label
    : '::' NAME '::'
    ;

funcname
    : NAME ( '.' NAME )* ( ':' NAME )?
    ;

varlist
    : var_ ( ',' var_ )*
    ;

namelist
    : NAME ( ',' NAME )*
    ;

explist
    : exp ( ',' exp )*
    ;

exp
    : 'nil'
    | 'false'
    | 'true'
    | number
    | string
    | '...'
    | functiondef
    | prefixexp
    | tableconstructor
    | <assoc=right> exp operatorPower exp
    | operatorUnary exp
    | exp operatorMulDivMod exp
    | exp operatorAddSub exp
    | <assoc=right> exp operatorStrcat exp
    | exp operatorComparison exp
    | exp operatorAnd exp
    | exp operatorOr exp
    | exp operatorBitwise exp
    ;

prefixexp
    : varOrExp nameAndArgs*
    ;

functioncall
    : varOrExp nameAndArgs+
    ;

varOrExp
    : var_
    | '(' exp ')'
    ;

var_
    : ( NAME | '(' exp ')' varSuffix ) varSuffix*
    ;

varSuffix
    : nameAndArgs* ( '[' exp ']' | '.' NAME )
    ;

nameAndArgs
    : ( ':' NAME )? args
    ;

args
    : '(' explist? ')'
    | tableconstructor
    | string
    ;

functiondef
    : 'function' funcbody
    ;

funcbody
    : '(' parlist? ')' block 'end'
    ;

parlist
    : namelist ( ',' '...' )?
    | '...'
    ;

tableconstructor
    : '{' fieldlist? '}'
    ;

fieldlist
    : field ( fieldsep field )* fieldsep?
    ;

field
    : '[' exp ']' '=' exp
    | NAME '=' exp
    | exp
    ;

fieldsep
    : ','
    | ';'
    ;

operatorOr
    : 'or'
    ;

operatorAnd
    : 'and'
    ;

operatorComparison
    : '<' | '>' | '<=' | '>=' | '~=' | '=='
    ;

operatorStrcat
    : '..'
    ;

operatorAddSub
    : '+' | '-'
    ;

operatorMulDivMod
    : '*' | '/' | '%' | '//'
    ;

operatorBitwise
    : '&' | '|' | '~' | '<<' | '>>'
    ;

operatorUnary
    : 'not' | '#' | '-' | '~'
    ;

operatorPower
    : '^'
    ;

number
    : INT | HEX | FLOAT | HEX_FLOAT
    ;

string
    : NORMALSTRING | CHARSTRING | LONGSTRING
    ;

// Parser of the Orvek script language. Rule order fixes the rule indexes and
// the order of alternatives fixes operator precedence and which reading wins
// where two fit, so both are part of the language. Regenerate with
// tools/gen-orvek.
parser grammar OrvekParser;

// Every rule context derives from OrvekRuleContext, which places them in the
// parse's arena; OrvekBaseParser places the terminal nodes there too.
options { tokenVocab = OrvekLexer; superClass = OrvekBaseParser; contextSuperClass = OrvekRuleContext; }

@parser::preinclude {
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "orvek/OrvekRuleContext.h"
}

// ---------------------------------------------------------------------------
// Entry rules and type declarations

compileUnit
  : (enumDef | interfaceDef | classDef | extensionDef | structDef)* EOF
  ;

// A callable's signature as the node graph writes it: name, optional type
// arguments, parameter types.
typeList
  : ('.')? NAME ('<' typelist '>')? '(' (type (',' type)*)? ')' EOF
  ;

types
  : typelist EOF
  ;

typeEof
  : type EOF
  ;

blockEof
  : block EOF
  ;

enumDef
  : 'enum' name=NAME '{' values=enumlist '}'
  ;

enumlist
  : enumValue (',' enumValue)*
  ;

enumValue
  : name=NAME ('=' t_int)?
  ;

structDef
  : 'struct' name=NAME ('<' tplParams=namelist '>')? '{' (variable ';')* '}'
  ;

classDef
  : (isSealed='sealed')? 'class' name=NAME ('<' tplParams=namelist '>')? (':' bases=tplnamelist)?
    '{' (variable ';' | classfield | function | constructor | tplfunction)* '}'
  ;

interfaceDef
  : 'interface' name=NAME ('<' tplParams=namelist '>')? '{' (ifunction | iclassfield)* '}'
  ;

extensionDef
  : 'extension' name=NAME ('<' tplParams=namelist '>')? '{' (tplfunction | function)* '}'
  ;

// ---------------------------------------------------------------------------
// Members

ifunction
  : retType=type name=NAME '(' paramlist ')' ';'
  ;

variable
  : (isStatic='static')? (isOutlet='outlet')? (isUnowned='unowned' | isWeak='weak')?
    ( type variableinner_type (',' variableinner_type)*
    | 'var' variableinner_var (',' variableinner_var)*
    )
  ;

variableinner_var
  : NAME '=' exp
  ;

variableinner_type
  : NAME ('=' exp | '(' explist ')')?
  ;

iclassfield
  : type NAME '{' 'get' ';' (setter='set' ';')? '}'
  ;

classfield
  : (isVirtual='virtual' | isOverride='override' | isStatic='static')? type NAME
    ( '=>' exprBody=exp ';'
    | '{' 'get' ('=>' getExp=exp ';' | '{' getBlock=block '}' | ';')
          (setter='set' ('{' setBlock=block '}' | ';'))?
      '}' ('=' init=exp ';')?
    )
  ;

setvariable
  : NAME '=' exp
  ;

function
  : (isVirtual='virtual' | isOverride='override' | isStatic='static')? (isRef='ref')?
    retType=type name=NAME '(' paramlist ')' '{' block '}'
  ;

tplfunction
  : (isStatic='static')? retType=type name=NAME '<' tplParams=namelist '>' '(' paramlist ')' '{' block '}'
  ;

constructor
  : ( name=NAME '(' paramlist ')' (':' subconstructor (',' subconstructor)*)?
    | '~' dtorName=NAME
    | isStatic='static'
    ) '{' block '}'
  ;

subconstructor
  : name=NAME '(' args=explist ')'
  ;

paramlist
  : (param (',' param)*)?
  ;

// ---------------------------------------------------------------------------
// Types

tplname
  : NAME ('<' type (',' type)* '>')?
  ;

tplnamelist
  : tplname (',' tplname)*
  ;

namelist
  : NAME (',' NAME)*
  ;

typelist
  : type (',' type)*
  ;

param
  : (isRef='ref')? type NAME
  ;

arrs
  : '[]'
  ;

type
  : (isRef='ref')? NAME ('<' type (',' type)* '>')? (arrs)*
  ;

// ---------------------------------------------------------------------------
// Statements

block
  : stat*
  ;

stat
  : (isYield='yield')? 'return' exp? ';'                                     # return
  | variable ';'                                                             # vardef
  | functioncallOrIndex (op=operatorUnaryPostStat | assigntoken value=exp)? ';' # outerfunctioncall
  | (isYield='yield')? 'break' ';'                                           # break
  | 'continue' ';'                                                           # continue
  | 'do' '{' block '}' 'while' exp ';'                                       # dowhile
  | 'while' exp '{' block '}'                                                # while
  | 'if' condition=exp '{' body=block '}' elseif* ('else' '{' elseBody=block '}')? # if
  | 'for' NAME 'in' exp '{' block '}'                                        # foreach
  | 'for' '(' variable? ';' (condition=exp)? ';' (assign | postOp | functioncallOrIndex)? ')'
    '{' block '}'                                                            # for
  | 'switch' value=exp '{' (lastCase=t_case)* default_case? '}'              # switch
  ;

assign
  : functioncallOrIndex assigntoken exp
  ;

postOp
  : target=functioncallOrIndex operatorUnaryPostStat
  ;

elseif
  : 'else' 'if' condition=exp '{' body=block '}'
  ;

t_case
  : 'case' t_case_values ':' stat+
  ;

default_case
  : 'default' ':' stat+
  ;

t_case_values
  : t_case_value (',' t_case_value)*
  ;

t_case_value
  : t_int
  | t_double
  | interpolated_regular_string
  | ONECHAR_STRING
  | typeName=NAME '.' memberName=NAME
  ;

assigntoken
  : '%=' | '<<=' | '>>=' | '&=' | '|=' | '^=' | '+=' | '-=' | '/=' | '*=' | '='
  ;

explist
  : exp (',' exp)*
  ;

// ---------------------------------------------------------------------------
// Expressions. The later an alternative stands, the weaker it binds.

exp
  : 'null'                                                     # eNull
  | 'false'                                                    # eFalse
  | 'true'                                                     # eTrue
  | t_int                                                      # eInt
  | t_double                                                   # eDouble
  | functiondef                                                # eFuncDef
  | 'new' (newType=type)? ('(' explist? ')')?
    ('{' (setvariable (',' setvariable)* | (variable ';' | function)+) '}')? # eNew
  | functioncallOrIndex                                        # eFuncCall
  | 'ref' functioncallOrIndex                                  # eRefFuncCall
  | operatorUnary operand=exp                                  # eUnary
  | operand=exp operatorUnaryPost                              # eUnaryPost
  | left=exp 'is' target=type (name=NAME)?                     # eIs
  | left=exp 'as' target=type (name=NAME)?                     # eAs
  | left=exp op=operatorMulDivMod right=exp                    # eMulDiv
  | left=exp op=operatorAddSub right=exp                       # eAddSub
  | left=exp op=operatorShift right=exp                        # eBitShift
  | left=exp operatorComparison right=exp                      # eComp
  | left=exp '&' right=exp                                     # eBitAnd
  | left=exp '^' right=exp                                     # eBitXor
  | left=exp '|' right=exp                                     # eBitOr
  | left=exp '&&' right=exp                                    # eAnd
  | left=exp '||' right=exp                                    # eOr
  | left=exp '??' right=exp                                    # eOptional
  | condition=exp '?' whenTrue=exp ':' whenFalse=exp           # eTernary
  | left=exp op=operatorRange right=exp                        # eRange
  ;

functioncallOrIndex
  : functioncallOrIndex '?.' name=NAME                         # eOptChain
  | functioncallOrIndex '(' explist? ')'                       # fcall
  | functioncallOrIndex '.' name=NAME ('<' typelist '>')?      # indexNameOrVar
  | functioncallOrIndex '[' exp ']'                            # indexExp
  | name=NAME                                                  # fvar
  | 'default'                                                  # fdefault
  | '(' exp ')'                                                # fexp
  | tableconstructor                                           # eTable
  | arrayconstructor                                           # eArray
  | REGEX                                                      # eRegex
  | interpolated_regular_string                                # eInterpolatedString
  | interpolated_verbatim_string                               # eInterpolatedVString
  | ONECHAR_STRING                                             # eOneChar
  ;

// ---------------------------------------------------------------------------
// Closures, literals and strings

functiondef
  : ('[' capturelist ']')? NAME '=>' '{' block '}'
  | ('[' capturelist ']')? NAME '=>' exp
  | ('[' capturelist ']')? '(' paramlist ')' '=>' exp
  | ('[' capturelist ']')? ('(' paramlist ')')? '{' block '}'
  ;

capturelist
  : capture (',' capture)*
  ;

capture
  : (isUnowned='unowned' | isWeak='weak')? NAME '!'?
  ;

tableconstructor
  : '[' fieldlist ']'
  | '[' ':' ']'
  ;

arrayconstructor
  : '[' entrylist ']'
  | '[]'
  ;

entrylist
  : entry (',' entry)* ','?
  ;

entry
  : exp
  ;

fieldlist
  : field (',' field)* ','?
  ;

field
  : key=exp ':' value=exp
  ;

operatorComparison
  : '!=' | '==' | '<=' | '>=' | '<' | '>' | '='
  ;

operatorAddSub
  : '-' | '+'
  ;

operatorMulDivMod
  : '%' | '/' | '*'
  ;

// There is no '>>' token, so that nested type arguments close one '>' at a
// time; a right shift is two '>' tokens.
operatorShift
  : '<<'
  | '>' '>'
  ;

operatorUnary
  : '~' | '-' | '!' | '#' | '...' | '..<' | '..>'
  ;

operatorUnaryPostStat
  : '--' | '++'
  ;

operatorUnaryPost
  : '...' | '..<' | '..>'
  ;

operatorRange
  : '...' | '..<' | '..>'
  ;

interpolated_regular_string
  : (INTERPOLATED_REGULAR_WSTRING_START | INTERPOLATED_REGULAR_STRING_START)
    interpolated_regular_string_part* DOUBLE_QUOTE_INSIDE
  ;

interpolated_verbatim_string
  : (INTERPOLATED_VERBATIM_WSTRING_START | INTERPOLATED_VERBATIM_STRING_START)
    interpolated_verbatim_string_part* DOUBLE_QUOTE_INSIDE
  ;

interpolated_regular_string_part
  : interpolated_string_expression
  | SIMPLE_NAME
  | '$$'
  | REGULAR_CHAR_INSIDE
  | REGULAR_STRING_INSIDE
  ;

interpolated_verbatim_string_part
  : interpolated_string_expression
  | SIMPLE_NAME
  | '$$'
  | VERBATIM_DOUBLE_QUOTE_INSIDE
  | VERBATIM_INSIDE_STRING
  ;

interpolated_string_expression
  : exp (',' exp)* ('|' FORMAT_STRING+)?
  ;

t_int
  : INT | HEX
  ;

t_double
  : FLOAT | HEX_FLOAT
  ;

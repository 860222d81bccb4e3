
// Generated from LuaParser.g4 by ANTLR 4.7.2


#include "LuaParserVisitor.h"



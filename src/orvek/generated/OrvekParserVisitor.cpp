
// Generated from OrvekParser.g4 by ANTLR 4.7.2


#include "OrvekParserVisitor.h"



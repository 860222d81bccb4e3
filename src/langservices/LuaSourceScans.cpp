#include "langservices/LuaSourceScans.h"

#include "langservices/LuaFrontEnd.h"

void ForEachLuaStringLiteral(std::string_view text, std::function<void(const std::string&)> callback) {
    LuaFrontEnd front(text);
    for (antlr4::Token* token : front.Tokens()) {
        const size_t type = token->getType();
        if (type == LuaLexer::NORMALSTRING || type == LuaLexer::CHARSTRING || type == LuaLexer::LONGSTRING)
            callback(token->getText());
    }
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    if (what.empty()) return text;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

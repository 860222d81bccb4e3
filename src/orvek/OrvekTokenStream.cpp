#include "orvek/OrvekTokenStream.h"

OrvekTokenStream::OrvekTokenStream(antlr4::TokenSource* source, size_t textBytes) : antlr4::CommonTokenStream(source) {
    // Typical source text has a token for every three to four bytes; denser
    // text regrows the list once or twice.
    _tokens.reserve(textBytes / 3 + 16);
}

size_t OrvekTokenStream::fetch(size_t n) {
    if (_fetchedEOF) return 0;
    size_t fetched = 0;
    while (fetched < n) {
        std::unique_ptr<antlr4::Token> token = _tokenSource->nextToken();
        static_cast<antlr4::WritableToken*>(token.get())->setTokenIndex(_tokens.size());
        const bool atEnd = token->getType() == antlr4::Token::EOF;
        _tokens.push_back(std::move(token));
        ++fetched;
        if (atEnd) {
            _fetchedEOF = true;
            break;
        }
    }
    return fetched;
}

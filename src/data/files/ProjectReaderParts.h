#pragma once
// What the parts of the XML project reader share: the parser's nodes read
// straight from their members, a kept project (the parsed text, its pieces
// and their jobs), and the walk over a parsed document into the loader
// (ProjectReaderWalk.cpp), which the reading and parsing in pieces
// (ProjectReader.cpp) hand each document.
#include <rapidxml/rapidxml.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/MemoryBuffer.h"
#include "data/files/BinaryProject.h"
#include "data/files/ProjectLoader.h"
#include "data/files/XMLNames.h"

namespace xmlread {

using TXMLNode = rapidxml::xml_node<char>;
using TXMLAttribute = rapidxml::xml_attribute<char>;
using TXMLDocument = rapidxml::xml_document<char>;

// The parser gives every element and attribute it makes a name, and every
// attribute a value and its element as parent. The accessors check for
// nodes without them (the document, nodes made by hand) on each call, a
// load and a branch the walk pays for every name and value it reads: it
// reads the parser's nodes only, straight from their members.
struct TParsedNode : rapidxml::xml_base<char> {
    [[gnu::always_inline]] static const char* Name(const xml_base<char>* n) { return n->*(&TParsedNode::m_name); }
    [[gnu::always_inline]] static size_t NameLength(const xml_base<char>* n) { return n->*(&TParsedNode::m_name_size); }
    [[gnu::always_inline]] static const char* Value(const xml_base<char>* n) { return n->*(&TParsedNode::m_value); }
    [[gnu::always_inline]] static size_t ValueLength(const xml_base<char>* n) {
        return n->*(&TParsedNode::m_value_size);
    }
    [[gnu::always_inline]] static bool HasParent(const xml_base<char>* n) {
        return n->*(&TParsedNode::m_parent) != nullptr;
    }
};
[[gnu::always_inline]] inline const char* NameOf(const rapidxml::xml_base<char>* n) { return TParsedNode::Name(n); }
[[gnu::always_inline]] inline size_t NameLength(const rapidxml::xml_base<char>* n) {
    return TParsedNode::NameLength(n);
}
[[gnu::always_inline]] inline const char* ValueOf(const TXMLAttribute* a) { return TParsedNode::Value(a); }
[[gnu::always_inline]] inline size_t ValueLength(const TXMLAttribute* a) { return TParsedNode::ValueLength(a); }
// The next attribute is private to the parser's classes: its accessor,
// told that the attribute has its parent.
[[gnu::always_inline]] inline const TXMLAttribute* NextAttribute(const TXMLAttribute* a) {
    if (!TParsedNode::HasParent(a)) __builtin_unreachable();
    return a->next_attribute();
}

class TDocumentArena;

// A run of whole objects of a large text, parsed on its own.
struct TTextPiece {
    size_t begin = 0;  // in the text; the piece ends with a zero at end
    size_t end = 0;
    // Memory from the arena of the thread that parsed it. Null once the
    // piece's objects were made apart from the walk and the project is not
    // kept: its memory then serves the next piece the thread parses.
    std::unique_ptr<TXMLDocument> document;
};

// A piece as the thread that parsed it loaded it for the first walk, with
// the objects that wait for the walk to reach the piece.
struct TPieceJob {
    std::unique_ptr<TProjectLoader> loader;  // null: the walk reads the piece itself
    bool loaded = false;
};

class TPieceWork;

// What a read in mode 0 keeps for the second pass, per data set.
struct TKeptProject {
    TKeptProject() = default;
    TKeptProject(const TKeptProject&) = delete;
    TKeptProject& operator=(const TKeptProject&) = delete;
    // The text's buffer serves the next load (the document's memory goes
    // back with its arena), once no thread parses pieces of it.
    ~TKeptProject();

    int32_t serial = 0;
    bool binary = false;
    TMemoryBuffer buffer;                 // the parsed text
    std::unique_ptr<TQbinTokens> tokens;  // the binary form's tokens
    // Declared before the document, which is destroyed first.
    std::unique_ptr<TDocumentArena> arena;
    std::unique_ptr<TXMLDocument> document;
    // A large text parsed in pieces: the document is that of the skeleton
    // (the text without the pieces), and the children of the root whose
    // content went into pieces are found by the offset of their '<' in it.
    std::vector<std::unique_ptr<TDocumentArena>> pieceArenas;  // one per parsing thread
    std::vector<TTextPiece> pieces;
    TMemoryBuffer skeleton;
    std::unordered_map<size_t, std::pair<size_t, size_t>> piecesOf;  // [first, last) of pieces
    std::vector<TPieceJob> pieceJobs;                                // one per piece, taken by the first walk
    // Whether the documents of pieces whose objects were made apart may go
    // (a project kept for a second pass is walked whole again), and whether
    // some went: a walk that must read such a piece needs the text parsed
    // again.
    bool dropsLoadedPieces = false;
    std::atomic<bool> piecesDropped{false};
    TFileSchema schema;
    size_t dataOffset = 0;
    // While the first walk goes on: the pieces still being parsed and
    // loaded on other threads (see TPieceWork::Await).
    std::unique_ptr<TPieceWork> work;
};

// Reads and loads happen on the main thread, as everything that changes a

inline int32_t NameIdOf(const char* name, size_t length) { return GetXMLNameIdFromRange(name, int32_t(length)); }

// Whether the piece is parsed and its job done with, once every piece is
// known (see TPieceWork::Await).
bool AwaitPiece(const TKeptProject& project, size_t piece);

// The walk of a parsed document, or of the document of one piece, into the
// loader: lists and composite values decoded by the type of their field.
// The walk's objects of the pieces that were loaded apart from it go in
// through the loader when it reaches them (jobs); missedPiece tells whether
// it stopped at a piece whose document is gone, or that the parser refused.
bool WalkXMLDocument(TProjectLoader& loader, const TKeptProject& project, std::vector<TPieceJob>* jobs,
                     bool* missedPiece);
bool WalkXMLPiece(TProjectLoader& loader, const TKeptProject& project, TXMLNameGuesses& names, const TTextPiece& piece);

}  // namespace xmlread

#pragma once
// Cutting a large project text into pieces that parse on their own: the bulk
// of a project is the objects of a few tables, and runs of whole objects can
// be parsed on several threads at once. The pieces never decide whether a
// text is accepted: the reader parses the text whole when any piece fails.
#include <cstddef>
#include <vector>

// One child of the root whose content is cut: the content is
// [contentBegin, contentEnd), the pieces are [contentBegin, ends[0]),
// [ends[0] + 1, ends[1]), ... up to ends.back() == contentEnd. Every end but
// the last is a whitespace byte between two elements, which the reader
// overwrites with the zero that ends a piece; the last is the '<' of the
// child's end tag.
struct TXMLCut {
    size_t elementBegin = 0;  // the child's '<'
    size_t contentBegin = 0;
    size_t contentEnd = 0;
    std::vector<size_t> ends;
};

// Finds the children of the root holding more than pieceBytes of content and
// cuts each into pieces of about pieceBytes between its own children. False
// (no cuts) when nothing is worth cutting or the text holds what the scan
// does not follow (a document type declaration).
bool FindXMLPieces(const char* text, size_t length, size_t pieceBytes, std::vector<TXMLCut>& cuts);

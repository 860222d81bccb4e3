#pragma once
// One pass over a project text before it is parsed: it finds zero bytes,
// bounds how deep elements nest (the parser recurses once per level), and
// for a large text finds where it can be cut into pieces that parse on their
// own. The bulk of a project is the objects of a few tables, and runs of
// whole objects can be parsed on several threads at once; the pieces never
// decide whether a text is accepted: the reader parses the text whole when
// any piece fails.
#include <cstddef>
#include <functional>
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

struct TTextScan {
    bool zeroByte = false;
    bool withinDepth = true;  // see CheckXMLDepth
};

// Told of each piece [begin, end) of the child of the root whose '<' is at
// elementBegin, in their order, as soon as the scan has gone past it for
// good (it reads none of its bytes again), so that the piece can be parsed,
// and its end overwritten, while the scan goes on. A piece told of may still
// belong to no cut: the text can end, or be refused, further on.
using TXMLPieceReady = std::function<void(size_t elementBegin, size_t begin, size_t end)>;

// For a text still being read: waits until the first bytes (at least the
// given count, at most the whole text) are there, and answers how many are.
using TXMLTextArrival = std::function<size_t(size_t bytes)>;

// The scan. With cuts given, the children of the root holding more than
// pieceBytes of content are cut into pieces of about pieceBytes between their
// own children; a text refused for its depth gets none. With ready given, it
// is told of the pieces as they are found, and, when the text is accepted,
// of every piece of the cuts by the end. With arrived given, the scan follows
// the text as it is read: it reads no byte before arrived answers for it.
TTextScan ScanXMLText(const char* text, size_t length, int maxDepth, size_t pieceBytes = 0,
                      std::vector<TXMLCut>* cuts = nullptr, const TXMLPieceReady& ready = nullptr,
                      const TXMLTextArrival& arrived = nullptr);

// The ways the scan can take: the scan above takes the fastest this
// processor has, and the others stay reachable for tests to compare.
enum class EXMLScanWay {
    kFastest,   // AVX2 and carry-less multiplication where the processor has them
    kPortable,  // what a processor without them takes: SSE2, or plain code off x86
    kTagByTag,  // every tag taken alone, its stop bytes found one byte at a time
};

TTextScan ScanXMLTextWith(EXMLScanWay way, const char* text, size_t length, int maxDepth, size_t pieceBytes = 0,
                          std::vector<TXMLCut>* cuts = nullptr, const TXMLPieceReady& ready = nullptr,
                          const TXMLTextArrival& arrived = nullptr);

#pragma once
// The binary syntax-tree unit: the stored form of Orvek definitions. A unit is
// the byte 0xFF, an int32 format version (6 is written; 0 to 5 and anything
// above read by their rules) and node records up to its end. Units come from
// game projects, so the reader checks every length, count and kind against
// the bytes that remain and the nesting against a limit, and rejects a damaged
// unit whole. The stored-code text form is "#" + base64 of a little-endian
// u32 length and a zlib stream of a unit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "orvek/semantic/Nodes.h"

constexpr int32_t kAstUnitVersion = 6;
constexpr uint8_t kAstNullMarker = 100;
// Deepest nesting of node records a reader accepts.
constexpr int kMaxAstDepth = 2048;
// Largest unit that stored code may inflate to.
constexpr uint32_t kMaxStoredCodeSize = 64u << 20;

// The format version of the unit being read; process-wide, so units are read
// one at a time.
extern int32_t AstUnitVersion;

class AstWriter {
public:
    std::string bytes;
    // The first list that cannot be stored; the unit is unusable when set.
    std::string error;

    void Append(const void* data, size_t count);
    void Byte(uint8_t value) { Append(&value, 1); }
    void Int32(int32_t value);
    void Int64(int64_t value);
    void Float32(float value);
    void Float64(double value);
    void Text(const std::string& text);
    void Name(NameId id);
    void Type(const bpType* type);
    void Types(const std::vector<bpType>& types);
    void Node(const INode* node);
    // A count byte; fails (and writes 0) for more than 255 entries.
    void Count(size_t count, const char* what, const INode* owner);
    template <class T> void Nodes(const std::vector<T*>& list, const char* what, const INode* owner) {
        Count(list.size(), what, owner);
        if (list.size() > 255) return;
        for (const T* node : list) Node(node);
    }
    void Names(const std::vector<NameId>& names, const char* what, const INode* owner);
    void Texts(const std::vector<std::string>& texts, const char* what, const INode* owner);
    bool Failed() const { return !error.empty(); }

private:
    bool Enter(const char* tooDeep);
    int depth_ = 0;
};

class AstReader {
public:
    AstReader(const uint8_t* data, size_t size, size_t position = 0) : data_(data), size_(size), pos_(position) {}

    uint8_t Byte();
    int32_t Int32();
    int64_t Int64();
    float Float32();
    double Float64();
    std::string Text();
    NameId Name();
    bpType Type();
    void Types(std::vector<bpType>& out);
    // One node record or the null marker.
    INode* Node();
    // A child that must be of one kind (or missing).
    template <class T> T* NodeOf(int32_t kind) {
        INode* node = Node();
        if (node && node->kind != kind) {
            Fail("unexpected node kind");
            delete node;
            return nullptr;
        }
        return static_cast<T*>(node);
    }
    // A list; elements of another kind than the list holds damage the unit.
    void Nodes(NodeList& out);
    template <class T> void NodesOf(std::vector<T*>& out, int32_t kind) {
        const size_t count = CountFor(1);
        for (size_t i = 0; i < count && !failed_; ++i) out.push_back(NodeOf<T>(kind));
    }
    void Names(std::vector<NameId>& out);
    void Texts(std::vector<std::string>& out);
    // A count byte whose entries need at least minBytes each.
    size_t CountFor(size_t minBytes);
    // An int32 count whose entries need at least minBytes each.
    size_t Count32For(size_t minBytes);

    void Fail(const char* reason);
    bool Failed() const { return failed_; }
    size_t FailedAt() const { return failedAt_; }
    const std::string& Reason() const { return reason_; }
    size_t Position() const { return pos_; }
    bool AtEnd() const { return pos_ >= size_; }

private:
    bool Need(size_t count);

    const uint8_t* data_;
    size_t size_;
    size_t pos_;
    int depth_ = 0;
    bool failed_ = false;
    size_t failedAt_ = 0;
    std::string reason_;
};

// A new node of the kind in its constructor state, or null above 45.
INode* CreateNodeOfKind(int kind);

// Reads a whole unit (header rule: at least 5 bytes starting with 0xFF carry
// a version) into its top-level nodes. A damaged unit yields no node at all
// and logs "damaged Orvek unit at byte N" naming the source.
bool ReadAstUnit(const std::string& unit, const std::wstring& sourceName, std::vector<INode*>& nodes,
                 std::string* error = nullptr);
// Writes the header and each node. Fails, naming the list, when a list is too
// long to be stored.
bool WriteAstUnit(const std::vector<const INode*>& nodes, std::string& unit, std::string* error = nullptr);

// "#" + base64(u32 length, zlib stream).
std::string EncodeStoredCode(const std::string& unit);
// The unit inside a stored-code text; false (with a reason) for a text that is
// not one or does not inflate to its stated length.
bool DecodeStoredCode(const std::string& text, std::string& unit, std::string* error = nullptr);
// The unit inside the decoded bytes of stored code (u32 length, zlib stream);
// false when the stream does not inflate to exactly the stated length, which
// may not pass kMaxStoredCodeSize.
bool InflateStoredUnit(const std::string& packed, std::string& unit, std::string* error = nullptr);

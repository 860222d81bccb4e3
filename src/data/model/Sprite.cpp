/*
 * Implements copying, comparing and resetting a sprite, and turns it into a small table text and
 * back. Writing is one Format call. Reading runs a recursive parser that builds a tree of values,
 * from which FromScriptString picks path, position and pause. The sprite is changed only once the
 * whole text has parsed and a path was found. The written text carries neither name nor flags.
 */
#include "data/model/Sprite.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

#include "base/FastMath.h"
#include "base/Format.h"
#include "base/WString.h"
#include "data/model/DataLog.h"

TSprite::TSprite(const std::wstring& path) { fPath.AssignWide(path); }

TSprite::TSprite(const TSprite& other)
    : fName(other.fName),
      fPosition(other.fPosition),
      fPath(other.fPath),
      fFlags(other.fFlags),
      fPause(other.fPause) {}

void TSprite::CopyFrom(const TSprite& other) {
    if (this == &other) return;
    fPosition = other.fPosition;
    fPath = other.fPath;
    fFlags = other.fFlags;
    fPause = other.fPause;
    fName = other.fName;
}

bool TSprite::Equals(const TSprite& other) const {
    // Only the mirrored bit of the flags counts here, although CopyFrom copies them all.
    return fPause == other.fPause && fPath.Equals(other.fPath) && fPosition.x == other.fPosition.x &&
           fPosition.y == other.fPosition.y && (fFlags & kMirrored) == (other.fFlags & kMirrored) &&
           fName.Equals(other.fName);
}

void TSprite::Reset() {
    fPosition = TPoint{0, 0};
    fPath.Clear();
    fFlags = 0;
    // -1 is also the pause FromScriptString assumes when the text gives none.
    fPause = -1;
    fName.Clear();
}

void TSprite::SetMirrored(bool on) {
    if (on)
        fFlags = static_cast<uint8_t>(fFlags | kMirrored);
    else
        fFlags = static_cast<uint8_t>(fFlags & ~kMirrored);
}

std::wstring TSprite::ToScriptString() const {
    std::wstring path = fPath.ToWideSlashPath(1);
    // The path is wrapped in single quotes, so a'b is written as a\'b, which ParseString reads
    // back as a'b.
    path = Replaced(path, L"'", L"\\'", 0);
    return Format(L"{path='%s',position={x=%d,y=%d},pause=%d}", path.c_str(), fPosition.x, fPosition.y,
                  static_cast<int32_t>(fPause));
}

bool TSprite::PathsDiffer(const TSprite& other) const { return fPath.ToWide() != other.fPath.ToWide(); }

namespace {

// A value of the small table language that sprite texts use: a string, a
// number or a table of named values. Nothing is evaluated.
struct TTableTextValue {
    enum Kind { kString, kNumber, kTable } kind = kNumber;
    std::wstring text;
    double number = 0.0;
    // Held by pointer because the type is still incomplete inside its own definition.
    std::map<std::wstring, std::unique_ptr<TTableTextValue>> fields;
};

class TTableTextParser {
public:
    // Keeps a reference, not a copy: the text must outlive the parser.
    explicit TTableTextParser(const std::wstring& text) : fText(text) {}

    std::unique_ptr<TTableTextValue> ParseDocument() {
        auto v = ParseValue(0);
        if (!v) return nullptr;
        SkipBlanks();
        // Only blanks may follow the value; "{} x" is refused.
        if (fPos != fText.size()) return nullptr;
        return v;
    }

private:
    static constexpr int kMaxDepth = 8;

    void SkipBlanks() {
        while (fPos < fText.size() &&
               (fText[fPos] == L' ' || fText[fPos] == L'\t' || fText[fPos] == L'\r' || fText[fPos] == L'\n'))
            ++fPos;
    }

    bool Accept(wchar_t c) {
        SkipBlanks();
        if (fPos < fText.size() && fText[fPos] == c) {
            ++fPos;
            return true;
        }
        return false;
    }

    std::unique_ptr<TTableTextValue> ParseValue(int depth) {
        SkipBlanks();
        if (fPos >= fText.size()) return nullptr;
        wchar_t c = fText[fPos];
        // Limits the recursion, and with it the stack a text can use: the root is parsed at depth
        // 0, so eight nested tables pass and a ninth fails the whole parse.
        if (c == L'{') return depth < kMaxDepth ? ParseTable(depth + 1) : nullptr;
        if (c == L'\'' || c == L'"') return ParseString();
        return ParseNumber();
    }

    std::unique_ptr<TTableTextValue> ParseTable(int depth) {
        ++fPos;  // '{'
        auto table = std::make_unique<TTableTextValue>();
        table->kind = TTableTextValue::kTable;
        for (;;) {
            // Testing for the brace before each name admits both {} and a trailing separator, as
            // in {a=1,}.
            if (Accept(L'}')) return table;
            std::wstring name;
            SkipBlanks();
            while (fPos < fText.size() && (iswalnumAscii(fText[fPos]) || fText[fPos] == L'_')) name += fText[fPos++];
            // Every entry needs a name and an equals sign, so a bare value such as {5} fails here.
            if (name.empty() || !Accept(L'=')) return nullptr;
            auto value = ParseValue(depth);
            if (!value) return nullptr;
            // A repeated name keeps the last value: {x=1,x=2} gives 2.
            table->fields[name] = std::move(value);
            if (Accept(L',') || Accept(L';')) continue;
            if (Accept(L'}')) return table;
            return nullptr;
        }
    }

    std::unique_ptr<TTableTextValue> ParseString() {
        wchar_t quote = fText[fPos++];
        auto v = std::make_unique<TTableTextValue>();
        v->kind = TTableTextValue::kString;
        while (fPos < fText.size()) {
            wchar_t c = fText[fPos++];
            if (c == quote) return v;
            if (c == L'\\') {
                if (fPos >= fText.size()) return nullptr;
                wchar_t e = fText[fPos++];
                if (e == L'n')
                    e = L'\n';
                else if (e == L't')
                    e = L'\t';
                // Any other escaped character stands for itself, which covers quotes and the
                // backslash.
                v->text += e;
                continue;
            }
            // A raw line break ends the parse, while one after a backslash is kept by the branch
            // above.
            if (c == L'\n') return nullptr;
            v->text += c;
        }
        return nullptr;
    }

    std::unique_ptr<TTableTextValue> ParseNumber() {
        std::string ascii;
        // Scans with its own position, so fPos moves only once the number is accepted.
        size_t p = fPos;
        if (p < fText.size() && (fText[p] == L'-' || fText[p] == L'+')) ascii += static_cast<char>(fText[p++]);
        bool digits = false;
        // A sign inside the number is taken only right after an exponent letter: 1e-5 is one
        // number, while 1-5 stops after the 1.
        while (p < fText.size() &&
               ((fText[p] >= L'0' && fText[p] <= L'9') || fText[p] == L'.' || fText[p] == L'e' || fText[p] == L'E' ||
                ((fText[p] == L'-' || fText[p] == L'+') && !ascii.empty() &&
                 (ascii.back() == 'e' || ascii.back() == 'E')))) {
            if (fText[p] >= L'0' && fText[p] <= L'9') digits = true;
            ascii += static_cast<char>(fText[p++]);
        }
        if (!digits) return nullptr;
        char* end = nullptr;
        double d = std::strtod(ascii.c_str(), &end);
        // The scan accepts several dots, so 1.2.3 gets this far; strtod stops before .3 and the
        // leftover text refuses it.
        if (!end || *end != 0) return nullptr;
        fPos = p;
        auto v = std::make_unique<TTableTextValue>();
        v->kind = TTableTextValue::kNumber;
        v->number = d;
        return v;
    }

    static bool iswalnumAscii(wchar_t c) {
        return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
    }

    const std::wstring& fText;
    size_t fPos = 0;
};

// The pointer belongs to the table and is valid only as long as the tree is.
const TTableTextValue* Field(const TTableTextValue& table, const wchar_t* name) {
    auto it = table.fields.find(name);
    return it == table.fields.end() ? nullptr : it->second.get();
}

}  // namespace

bool TSprite::FromScriptString(const std::wstring& text) {
    TTableTextParser parser(text);
    std::unique_ptr<TTableTextValue> root = parser.ParseDocument();
    // A failed parse and a root that is not a table both end up as a null path, so one test below
    // handles them together with a missing path.
    const TTableTextValue* path = root && root->kind == TTableTextValue::kTable ? Field(*root, L"path") : nullptr;
    if (!path || path->kind != TTableTextValue::kString) {
        if (LogAdmits(1)) LogMessage(1, L"TSprite::FromScriptString: not a sprite table: %s", text.c_str());
        return false;
    }
    TPoint position{0, 0};
    // Position and pause are optional, and a part of the wrong kind counts as missing:
    // position={x=5} gives 5, 0. Missing parts take the defaults, not the sprite's earlier values.
    if (const TTableTextValue* pos = Field(*root, L"position"); pos && pos->kind == TTableTextValue::kTable) {
        if (const TTableTextValue* x = Field(*pos, L"x"); x && x->kind == TTableTextValue::kNumber)
            position.x = SaturateToInt32(x->number);
        if (const TTableTextValue* y = Field(*pos, L"y"); y && y->kind == TTableTextValue::kNumber)
            position.y = SaturateToInt32(y->number);
    }
    int32_t pause = -1;
    if (const TTableTextValue* p = Field(*root, L"pause"); p && p->kind == TTableTextValue::kNumber)
        pause = SaturateToInt32(p->number);
    // Nothing was written before this point, so a refused text leaves the sprite as it was.
    fPath.AssignWide(path->text);
    fPosition = position;
    SetPause(pause);
    return true;
}

#include "base/IniFile.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "base/BaseFile.h"
#include "base/Path.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "base/WString.h"

namespace {

enum class TNumberShape { None, Integer, Real };

// Digits and '.' only, not empty, and no leading '0' other than "0.": so 007
// and 00 stay text while 0.5, .5, 5. and 1.2.3 are numbers.
TNumberShape NumberShape(const std::wstring& v) {
    if (v.empty()) return TNumberShape::None;
    bool point = false;
    for (wchar_t c : v) {
        if (c == L'.')
            point = true;
        else if (c < L'0' || c > L'9')
            return TNumberShape::None;
    }
    if (v[0] == L'0' && v.size() > 1 && v[1] != L'.') return TNumberShape::None;
    return point ? TNumberShape::Real : TNumberShape::Integer;
}

// The value is known to hold only ASCII digits and points here.
std::string Narrow(const std::wstring& v) { return std::string(v.begin(), v.end()); }

// Conversion of a file's values: the standard decimal conversions, the real
// from the longest leading part that forms a number (1.2.3 gives 1.2).
// False for a value that does not convert or does not fit.
bool ConvertFileInteger(const std::wstring& v, int32_t& out) {
    const std::string s = Narrow(v);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool ConvertFileReal(const std::wstring& v, double& out) {
    const std::string s = Narrow(v);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc();
}

// Conversion of in-memory texts: the integer is built digit by digit, the
// fraction digits are read as a whole number over ten to the power of their
// count; reading stops at the first unit that does not fit, so 1.2.3 gives 1.2
// and a lone point gives 0.
bool BuildInteger(const std::wstring& v, size_t& pos, int32_t& out) {
    double value = 0;
    while (pos < v.size() && v[pos] >= L'0' && v[pos] <= L'9') {
        value = value * 10 + (v[pos] - L'0');
        if (value > INT32_MAX) return false;
        value = static_cast<int32_t>(value);
        ++pos;
    }
    out = static_cast<int32_t>(value);
    return true;
}

bool ConvertTextInteger(const std::wstring& v, int32_t& out) {
    size_t pos = 0;
    return BuildInteger(v, pos, out);
}

bool ConvertTextReal(const std::wstring& v, double& out) {
    size_t pos = 0;
    int32_t whole = 0;
    if (!BuildInteger(v, pos, whole)) return false;
    double value = whole;
    if (pos < v.size() && v[pos] == L'.') {
        ++pos;
        double digits = 0;
        double scale = 1;
        while (pos < v.size() && v[pos] >= L'0' && v[pos] <= L'9') {
            digits = digits * 10 + (v[pos] - L'0');
            scale *= 10;
            ++pos;
        }
        value += digits / scale;
    }
    out = value;
    return true;
}

TIniEntry MakeEntry(const std::wstring& key, const std::wstring& value, bool allText, bool fromFile) {
    TIniEntry e;
    e.key = key;
    if (!allText) {
        if (value == L"0" || value == L"1") {
            e.type = kIniBool;
            e.boolValue = value == L"1";
            return e;
        }
        const TNumberShape shape = NumberShape(value);
        // A number that does not convert or does not fit stays text, so the
        // value is kept as written.
        if (shape == TNumberShape::Integer) {
            const bool ok = fromFile ? ConvertFileInteger(value, e.intValue) : ConvertTextInteger(value, e.intValue);
            if (ok) {
                e.type = kIniInt;
                return e;
            }
        } else if (shape == TNumberShape::Real) {
            const bool ok = fromFile ? ConvertFileReal(value, e.realValue) : ConvertTextReal(value, e.realValue);
            if (ok) {
                e.type = kIniReal;
                return e;
            }
        }
    }
    e.type = kIniText;
    e.text = value;
    ReplaceAll(e.text, L"\\\\", L"\\");
    return e;
}

// Applies the line grammar to the lines in order.
void ParseLines(const std::vector<std::wstring>& lines, bool allText, bool fromFile, std::vector<TIniEntry>& out) {
    std::wstring section;
    for (const std::wstring& line : lines) {
        if (line.size() <= 2) continue;
        if (line.front() == L'[' && line.back() == L']') {
            section = line.substr(1, line.size() - 2);
            continue;
        }
        const size_t eq = line.find(L'=');
        if (eq == std::wstring::npos) continue;
        const std::wstring name = line.substr(0, eq);
        const std::wstring key = section.empty() ? name : section + L"/" + name;
        out.push_back(MakeEntry(key, line.substr(eq + 1), allText, fromFile));
    }
}

// The escaped form reads back as the text, except that doubled backslashes
// collapse (a text that starts with two backslashes keeps them).
std::wstring EscapeText(std::wstring t) {
    ReplaceAll(t, L"\\\\", L"\\");
    ReplaceAll(t, L"\\\\", L"\\");
    ReplaceAll(t, L"\\", L"\\\\");
    if (!t.empty() && t[0] == L'\\') t.insert(t.begin(), L'\\');
    return t;
}

bool ValueText(const TIniEntry& e, std::wstring& out) {
    switch (e.type) {
    case kIniText: out = EscapeText(e.text); return true;
    case kIniBool: out = e.boolValue ? L"1" : L"0"; return true;
    case kIniInt: out = Format(L"%d", e.intValue); return true;
    case kIniReal: out = Format(L"%g", e.realValue); return true;
    default: return false;
    }
}

}  // namespace

void TIniFile::LoadFromText(const char* text, int length, bool allText) {
    fEntries.clear();
    fFileName.clear();
    if (!text || length <= 0) return;
    size_t n = 0;
    while (n < static_cast<size_t>(length) && text[n] != '\0') ++n;
    std::wstring wide;
    FromUTF8(wide, std::string(text, n).c_str());
    ReplaceAll(wide, L"\r", L"");
    std::vector<std::wstring> lines;
    SplitString(lines, wide.c_str(), L'\n');
    ParseLines(lines, allText, false, fEntries);
}

bool TIniFile::ReadString(const std::wstring& key, std::wstring& out, const wchar_t* defaultText) const {
    for (const TIniEntry& e : fEntries) {
        if (e.key != key) continue;
        switch (e.type) {
        case kIniText: out = e.text; break;
        case kIniBool: out = Format(L"%d", e.boolValue ? 1 : 0); break;
        case kIniInt: out = Format(L"%d", e.intValue); break;
        case kIniReal: out = Format(L"%f", e.realValue); break;
        default: out.clear(); break;
        }
        return true;
    }
    if (defaultText) out = defaultText;
    return false;
}

bool TIniFile::ReadInt(const std::wstring& key, int& out) const {
    for (const TIniEntry& e : fEntries) {
        if (e.key != key) continue;
        if (e.type == kIniInt) {
            out = e.intValue;
            return true;
        }
        if (e.type == kIniBool) {
            out = e.boolValue ? 1 : 0;
            return true;
        }
    }
    return false;
}

bool TIniFile::ReadBool(const std::wstring& key, bool& out) const {
    for (const TIniEntry& e : fEntries) {
        if (e.key == key && e.type == kIniBool) {
            out = e.boolValue;
            return true;
        }
    }
    return false;
}

bool TIniFile::ReadReal(const std::wstring& key, double& out) const {
    for (const TIniEntry& e : fEntries) {
        if (e.key == key && e.type == kIniReal) {
            out = e.realValue;
            return true;
        }
    }
    return false;
}

TIniEntry* TIniFile::FindForSet(const std::wstring& key) {
    for (TIniEntry& e : fEntries)
        if (e.key == key) return &e;
    fEntries.emplace_back();
    fEntries.back().key = key;
    return &fEntries.back();
}

bool TIniFile::SetString(const std::wstring& key, const std::wstring& text) {
    TIniEntry* e = FindForSet(key);
    e->type = kIniText;
    e->text = text;
    return Save();
}

bool TIniFile::SetString(const std::wstring& key, const wchar_t* text) {
    return SetString(key, std::wstring(text ? text : L""));
}

bool TIniFile::SetInt(const std::wstring& key, const int& value) {
    TIniEntry* e = FindForSet(key);
    e->type = kIniInt;
    e->intValue = value;
    return Save();
}

bool TIniFile::SetReal(const std::wstring& key, const double& value) {
    TIniEntry* e = FindForSet(key);
    e->type = kIniReal;
    e->realValue = value;
    return Save();
}

bool TIniFile::SetBool(const std::wstring& key, const bool& value) {
    TIniEntry* e = FindForSet(key);
    e->type = kIniBool;
    e->boolValue = value;
    return Save();
}

void TIniFile::Load(const std::wstring& path, bool allText) {
    fEntries.clear();
    fFileName = path;
    TTextFile file;
    if (!file.Load(path)) return;
    ParseLines(file.Lines(), allText, true, fEntries);
}

bool TIniFile::Save() {
    // An object read from memory has nowhere to go.
    if (fFileName.empty()) return false;
    std::stable_sort(fEntries.begin(), fEntries.end(),
                     [](const TIniEntry& a, const TIniEntry& b) { return a.key < b.key; });

    // Keys without a section must come before the first header, or they would
    // read back as part of whatever section precedes them.
    std::vector<std::wstring> lines;
    for (const TIniEntry& e : fEntries) {
        std::wstring value;
        if (e.key.find(L'/') == std::wstring::npos && ValueText(e, value)) lines.push_back(e.key + L"=" + value);
    }
    std::wstring section;
    bool inSection = false;
    for (const TIniEntry& e : fEntries) {
        const size_t slash = e.key.find(L'/');
        std::wstring value;
        if (slash == std::wstring::npos || !ValueText(e, value)) continue;
        const std::wstring piece = e.key.substr(0, slash);
        if (!inSection || piece != section) {
            section = piece;
            inSection = true;
            lines.push_back(L"[" + section + L"]");
        }
        // Everything after the first '/' is the name, so a key with several
        // '/' reads back unchanged.
        lines.push_back(e.key.substr(slash + 1) + L"=" + value);
    }

    const std::wstring tmpPath = fFileName + L".tmp";
    TTextFile out;
    if (!out.Create(tmpPath)) {
        if (LogLevel >= 0) LogMessage(0, L"TIniFile::Save: cannot create %s", ShownPath(tmpPath).c_str());
        return false;
    }
    bool written = true;
    for (const std::wstring& line : lines) {
        if (out.WriteLine(line) != ToUTF8(line).size() + 2) {
            written = false;
            break;
        }
    }
    out.Close();
    if (!written) {
        if (LogLevel >= 0) LogMessage(0, L"TIniFile::Save: cannot write %s", ShownPath(tmpPath).c_str());
        RemoveFile(tmpPath);
        return false;
    }
    // Flushes the new contents to disk, keeps the old file as ".bak" and
    // puts the new one in place; the settings file never goes missing.
    if (!CommitTempFile(tmpPath, fFileName, true)) {
        RemoveFile(tmpPath);
        return false;
    }
    return true;
}

/*
 * Turns settings text into typed optional fields and writes volume levels back into such text.
 * ReadSettingsText splits the text into lines, takes each apart with SplitKeyValue and hands key
 * and value to a reader function, whose verdict picks the warning; for config.ini that reader
 * wraps Apply. Apply assigns a field after its value has passed the check, so a bad line leaves an
 * earlier value standing and a second file overrides just the keys it sets. MergeConfigVolumes
 * uses the same two splitting helpers, but copies lines through instead of storing them.
 */
#include "base/Path.h"
#include "game/control/ConfigIni.h"

#include <vector>

#include "base/BaseFile.h"
#include "base/Format.h"
#include "base/Log.h"
#include "base/Utf8.h"
#include "base/WString.h"

namespace {

// A settings file is a few hundred bytes; anything far bigger is not one.
constexpr int64_t kMaxConfigBytes = 4 << 20;

// Indexed by EVolume, so the order must follow that enum. These spellings are matched when reading
// and also written to the file.
const wchar_t* const kVolumeKeys[kVolumeCount] = {
    L"MusicVolume", L"SoundVolume", L"SpeechVolume", L"MovieVolume", L"GlobalVolume",
};

bool SameKey(const std::wstring& a, const wchar_t* b) { return CompareNoCase(a, b) == 0; }

// Leaves out untouched when the word is not recognised.
bool ParseBool(const std::wstring& text, bool& out) {
    std::wstring v = text;
    MakeLower(v);
    if (v == L"1" || v == L"true" || v == L"yes" || v == L"on") {
        out = true;
    } else if (v == L"0" || v == L"false" || v == L"no" || v == L"off") {
        out = false;
    } else {
        return false;
    }
    return true;
}

// An optional '-' and decimal digits, nothing else.
bool ParseInt(const std::wstring& text, int32_t& out) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && text[i] == L'-') {
        negative = true;
        ++i;
    }
    // Refuses an empty text and a lone '-'. Nine digits at most keep the sum below within int32_t
    // (999999999 fits); leading zeros count, so "0000000050" is refused for its ten digits.
    if (i == text.size() || text.size() - i > 9) return false;
    int32_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < L'0' || text[i] > L'9') return false;
        value = value * 10 + (text[i] - L'0');
    }
    out = negative ? -value : value;
    return true;
}

// [-]digits[.digits]
bool ParseReal(const std::wstring& text, double& out) {
    size_t i = text.empty() || text[0] != L'-' ? 0 : 1;
    size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= L'0' && text[i] <= L'9') {
            ++digits;
        } else if (text[i] == L'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // Catches what the loop lets through without a digit: "", "-", "." and "-.".
    if (digits == 0 || text.size() > 32) return false;
    double value = 0;
    ToDouble(text, &value);
    out = value;
    return true;
}

// Splits UTF-8 text into lines; each keeps its own line end ("\n", "\r\n").
std::vector<std::string> SplitLines(const std::string& text) {
    // Joining the pieces gives the text back byte for byte, which MergeConfigVolumes needs. No
    // piece is empty: "a\nb" gives "a\n" and "b", and a final "\n" adds no further line.
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end + 1 - start));
        start = end + 1;
    }
    return lines;
}

// The key of a line, or empty for a comment, a blank line or a line without
// '='. value receives the value without blanks and surrounding quotes.
std::wstring SplitKeyValue(const std::string& line, std::wstring& value, bool& malformed) {
    // An empty key alone means a line to pass over silently; malformed tells the caller to warn.
    // On the early returns value is not touched.
    malformed = false;
    std::wstring text;
    FromUTF8(text, line.c_str());
    Trim(text);
    if (text.empty() || text[0] == L'\'' || text[0] == L'#') return std::wstring();
    // The first '=' divides the line, so a value may contain more of them: "Password = a=b" gives
    // "a=b".
    const size_t eq = text.find(L'=');
    if (eq == std::wstring::npos) {
        malformed = true;
        return std::wstring();
    }
    std::wstring key = text.substr(0, eq);
    Trim(key);
    value = text.substr(eq + 1);
    Trim(value);
    // Quotes come off after trimming, so blanks inside them survive. The size check stops a single
    // quote character from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"') value = value.substr(1, value.size() - 2);
    // Without this a line such as "= 5" would pass for a blank line and get no warning.
    if (key.empty()) malformed = true;
    return key;
}

void Warn(const std::wstring& name, int line, const wchar_t* what, const std::wstring& text) {
    if (LogLevel > 0)
        LogMessage(1, L"ReadConfigIni: %s line %d: %s '%s' skipped", name.c_str(), line, what, text.c_str());
}

// A line that is not a key and a value may be a secret with a mistyped
// separator ("SavegamePassword:...", a non-breaking space): only its number
// is logged.
void WarnLine(const std::wstring& name, int line, const wchar_t* what) {
    if (LogLevel > 0) LogMessage(1, L"ReadConfigIni: %s line %d: %s skipped", name.c_str(), line, what);
}

// Key names are letters, digits and '_'; anything else in a key means the
// line was not written as a key and a value.
bool IsKeyName(const std::wstring& key) {
    for (wchar_t c : key)
        if (!((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_'))
            return false;
    return true;
}

// Applies one key; false when the value does not suit the key.
bool Apply(const std::wstring& key, const std::wstring& value, TConfigValues& v, bool& known) {
    // Both a bad value and an unknown key return false; known tells them apart. It stays true
    // until the last branch, which is reached when no name matched.
    known = true;
    for (int32_t i = 0; i < kVolumeCount; ++i) {
        if (SameKey(key, kVolumeKeys[i])) {
            int32_t level = 0;
            if (!ParseInt(value, level) || level < 0 || level > 100) return false;
            v.volumes[size_t(i)] = level;
            return true;
        }
    }
    bool flag = false;
    // Pairs a key with a pointer to its member, so a further yes/no setting needs just a row in
    // the table.
    struct BoolKey {
        const wchar_t* name;
        std::optional<bool> TConfigValues::*field;
    };
    static const BoolKey kBoolKeys[] = {
        {L"Fullscreen", &TConfigValues::fullscreen}, {L"Resizeable", &TConfigValues::resizeable},
        {L"Intro", &TConfigValues::intro},           {L"UseTextureCompression", &TConfigValues::textureCompression},
        {L"LockCursor", &TConfigValues::lockCursor},
    };
    for (const BoolKey& k : kBoolKeys) {
        if (SameKey(key, k.name)) {
            if (!ParseBool(value, flag)) return false;
            v.*k.field = flag;
            return true;
        }
    }
    if (SameKey(key, L"Language")) {
        if (value.empty()) return false;
        v.language = value;
    } else if (SameKey(key, L"File")) {
        if (value.empty()) return false;
        v.file = value;
    } else if (SameKey(key, L"Resolution")) {
        // The text itself is stored; w and h serve only to find out whether it parses.
        int32_t w = 0, h = 0;
        if (!ParseWindowResolution(value, w, h)) return false;
        v.resolution = value;
    } else if (SameKey(key, L"MaxPictureMegapixels")) {
        int32_t megapixels = 0;
        if (!ParseInt(value, megapixels) || megapixels < 1 || megapixels > kMaxPictureMegapixels) return false;
        v.maxPictureMegapixels = megapixels;
    } else if (SameKey(key, L"ScriptMemoryMB")) {
        int32_t megabytes = 0;
        if (!ParseInt(value, megabytes) || megabytes < kMinScriptMemoryMB || megabytes > kMaxScriptMemoryMB)
            return false;
        v.scriptMemoryMB = megabytes;
    } else if (SameKey(key, L"Brightness")) {
        double b = 0;
        if (!ParseReal(value, b)) return false;
        v.brightness = b;
    } else if (SameKey(key, L"ScriptWarnSeconds")) {
        double seconds = 0;
        if (!ParseReal(value, seconds)) return false;
        v.scriptWarnSeconds = seconds;
    } else if (SameKey(key, L"QuitWatchdogSeconds")) {
        double seconds = 0;
        if (!ParseReal(value, seconds) || seconds < 0 || seconds > kMaxQuitWatchdogSeconds) return false;
        v.quitWatchdogSeconds = seconds;
    } else if (SameKey(key, L"LogLevel")) {
        int32_t level = 0;
        if (!ParseLogLevelName(value, level)) return false;
        v.logLevel = level;
    } else if (SameKey(key, L"Device")) {
        EGraphicsDevice device = EGraphicsDevice::kDefault;
        if (!ParseGraphicsDevice(value, device)) return false;
        v.device = device;
    } else if (SameKey(key, L"Password")) {
        // An empty value is accepted here, unlike for the other secrets: "Password =" sets an
        // empty string, which replaces one read earlier.
        v.password = value;
    } else if (SameKey(key, L"SavegamePassword")) {
        if (value.empty()) return false;
        v.savegamePassword = value;
    } else if (SameKey(key, L"MovieKey")) {
        if (value.empty()) return false;
        v.movieKey = value;
    } else if (SameKey(key, L"EosEncryptionKey")) {
        if (value.size() != 64 || value.find_first_not_of(L"0123456789abcdefABCDEF") != std::wstring::npos)
            return false;
        v.eosEncryptionKey = value;
    } else {
        known = false;
        return false;
    }
    return true;
}

// Decides whether ReadSettingsText may log a rejected value. A new secret key in Apply must be
// added here too, or its bad values are written to the log in full.
bool IsSecretKey(const std::wstring& key) {
    return SameKey(key, L"Password") || SameKey(key, L"SavegamePassword") || SameKey(key, L"MovieKey") ||
           SameKey(key, L"EosEncryptionKey");
}

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::wstring& path, std::string& out) {
    TBaseFile file;
    if (!file.OpenMode(path, L"rb")) return false;
    const int64_t length = file.Length();
    // Checked before the resize, so the size of the buffer is bounded and the casts to unsigned
    // below lose nothing.
    if (length < 0 || length > kMaxConfigBytes) return false;
    out.resize(size_t(length));
    // An empty file counts as read without a call to Read. A short read makes the result false,
    // and out must not be used then.
    const unsigned got = length > 0 ? file.Read(out.data(), unsigned(length)) : 0;
    file.Close();
    return got == unsigned(length);
}

}  // namespace

// An index out of range gives an empty string, not null.
const wchar_t* VolumeKey(int32_t volume) { return volume >= 0 && volume < kVolumeCount ? kVolumeKeys[volume] : L""; }

void ReadSettingsText(const std::string& utf8, const std::wstring& name, const TSettingsLineReader& take) {
    std::string text = utf8;
    // A byte order mark left in place would become part of the first key, which would then match
    // no name.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    int number = 0;
    for (const std::string& line : SplitLines(text)) {
        // Blank lines and comments count as well, so the number is the one a text editor shows.
        ++number;
        std::wstring value;
        bool malformed = false;
        const std::wstring key = SplitKeyValue(line, value, malformed);
        if (malformed) {
            std::wstring trimmed;
            FromUTF8(trimmed, line.c_str());
            Trim(trimmed);
            const bool header = trimmed.size() >= 2 && trimmed.front() == L'[' && trimmed.back() == L']';
            WarnLine(name, number, header ? L"section header" : L"malformed line");
            continue;
        }
        if (key.empty()) continue;
        const ESettingsLine taken = take(key, value);
        if (taken == ESettingsLine::kTaken) continue;
        // A wrong separator can put a secret into the key: "SavegamePassword:abc=" splits into the
        // key "SavegamePassword:abc" and an empty value. The ':' fails IsKeyName, so the line is
        // named by number before the next branch could print the key.
        if (taken == ESettingsLine::kUnknownKey && !IsKeyName(key)) {
            WarnLine(name, number, L"malformed line");
        } else if (taken == ESettingsLine::kUnknownKey) {
            Warn(name, number, L"unknown key", key);
        } else if (IsSecretKey(key)) {
            // The value of a secret never reaches the log, only its key.
            Warn(name, number, value.empty() ? L"empty value of" : L"bad value of", key);
        } else {
            Warn(name, number, L"bad value", key + L" = " + value);
        }
    }
}

bool ReadSettingsFile(const std::wstring& path, const TSettingsLineReader& take) {
    // A missing file is no error and is not logged; a file that exists but fails to read is.
    if (!FileExists(path)) return false;
    std::string text;
    if (!ReadWholeFile(path, text)) {
        if (LogLevel >= 0) LogMessage(0, L"ReadConfigIni: %s cannot be read", ShownPath(path).c_str());
        return false;
    }
    ReadSettingsText(text, ShownPath(path), take);
    return true;
}

namespace {

// The returned function holds a reference to values, so it must not outlive them. Both callers use
// it up within one call.
TSettingsLineReader ConfigValuesReader(TConfigValues& values) {
    return [&values](const std::wstring& key, const std::wstring& value) {
        bool known = true;
        if (Apply(key, value, values, known)) return ESettingsLine::kTaken;
        return known ? ESettingsLine::kBadValue : ESettingsLine::kUnknownKey;
    };
}

}  // namespace

void ParseConfigText(const std::string& utf8, const std::wstring& name, TConfigValues& values) {
    ReadSettingsText(utf8, name, ConfigValuesReader(values));
}

bool ReadConfigIni(const std::wstring& path, TConfigValues& values) {
    return ReadSettingsFile(path, ConfigValuesReader(values));
}

std::string MergeConfigVolumes(const std::string& oldText, const std::array<int32_t, kVolumeCount>& volumes) {
    std::vector<std::string> lines = SplitLines(oldText);
    // Keep the file's own line ends for the lines written here.
    const char* eol = "\n";
    // The first "\r\n" found decides the line end for appended lines and for a replaced last line
    // that had none; a text without one, or an empty text, gets "\n".
    for (const std::string& line : lines) {
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) {
            eol = "\r\n";
            break;
        }
    }
    bool written[kVolumeCount] = {};
    std::string out;
    for (const std::string& line : lines) {
        std::wstring value;
        bool malformed = false;
        const std::wstring key = SplitKeyValue(line, value, malformed);
        int32_t which = -1;
        // Each line with a volume key is rewritten, duplicates included, so whichever is read last
        // gives the same level. With a sound level of 55, "soundvolume=30\r\n" becomes
        // "SoundVolume = 55\r\n". Levels are written as given; Apply refuses those outside 0 to
        // 100 on the next read.
        for (int32_t i = 0; i < kVolumeCount && !key.empty(); ++i)
            if (SameKey(key, kVolumeKeys[i])) which = i;
        if (which < 0) {
            // Comments, blank, malformed and other lines go through with their bytes unchanged.
            out += line;
            continue;
        }
        out += ToUTF8(Format(L"%s = %d", kVolumeKeys[which], volumes[size_t(which)]));
        const bool crlf = line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0;
        if (line.back() != '\n')
            out += eol;
        else
            out += crlf ? "\r\n" : "\n";
        written[which] = true;
    }
    // A copied last line without a line end gets one here; otherwise the first appended key would
    // run into it, as in "Intro = 1MusicVolume = 40".
    if (!out.empty() && out.back() != '\n') out += eol;
    for (int32_t i = 0; i < kVolumeCount; ++i) {
        if (written[i]) continue;
        out += ToUTF8(Format(L"%s = %d", kVolumeKeys[i], volumes[size_t(i)]));
        out += eol;
    }
    return out;
}

bool WriteConfigVolumes(const std::wstring& path, const std::array<int32_t, kVolumeCount>& volumes) {
    std::string old;
    // Stops when an existing file cannot be read: merging into empty text would replace the
    // player's other settings with five volume lines. A file that does not exist leaves old empty,
    // and the merge then yields just those lines.
    if (FileExists(path) && !ReadWholeFile(path, old)) {
        if (LogLevel >= 0)
            LogMessage(0, L"WriteConfigVolumes: %s cannot be read; it is left as it is", ShownPath(path).c_str());
        return false;
    }
    const std::string text = MergeConfigVolumes(old, volumes);
    return WriteFileAtomically(path, text.data(), text.size());
}

#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A small settings file: "[section]" header lines and "name=value" lines,
// held as typed entries under the key "section/name" (or "name" before any
// header). Used by the developer tools' settings and the plugin descriptions;
// the program's own config.ini has its own reader.
//
// Reading: nothing is trimmed and there is no comment syntax. A value is a
// boolean when it is "0" or "1", a number when it is made of digits and '.'
// only (a real when it has a '.') and does not start with '0' followed by
// anything but '.'; anything else is text, with each pair of backslashes read
// as one. Lines of at most two characters and lines without '=' are skipped.

enum TIniEntryType : int32_t {
    kIniText = 1,
    kIniBool = 2,
    kIniInt = 3,
    kIniReal = 4,
};

struct TIniEntry {
    int32_t type = kIniText;
    std::wstring key;
    bool boolValue = false;
    int32_t intValue = 0;
    double realValue = 0;
    std::wstring text;  // the value of a text entry
};

class TIniFile {
public:
    TIniFile() = default;

    // Builds the object anew from a file (the file name is kept for Save). A
    // missing, unreadable or empty file gives no entries. With allText every
    // value stays text.
    void Load(const std::wstring& path, bool allText);
    // Builds the object anew from UTF-8 text (up to length bytes or the first
    // NUL); the file name becomes empty.
    void LoadFromText(const char* text, int length, bool allText);

    // The first entry with the key, whatever its type, as text (integers and
    // booleans "%d", reals "%f"); true. Without one: out = defaultText when it
    // is not null, false.
    bool ReadString(const std::wstring& key, std::wstring& out, const wchar_t* defaultText) const;
    // The first entry with the key of an accepted type (integer or boolean /
    // boolean / real); entries of other types are passed over. False and out
    // unchanged when there is none.
    bool ReadInt(const std::wstring& key, int& out) const;
    bool ReadBool(const std::wstring& key, bool& out) const;
    bool ReadReal(const std::wstring& key, double& out) const;

    // The first entry with the key (any type) takes the new type and value, or
    // a new entry is appended; then the file is saved. The result is Save's.
    bool SetString(const std::wstring& key, const std::wstring& text);
    bool SetString(const std::wstring& key, const wchar_t* text);
    bool SetInt(const std::wstring& key, const int& value);
    bool SetReal(const std::wstring& key, const double& value);
    bool SetBool(const std::wstring& key, const bool& value);

    // Sorts the entries by key and rewrites the file: the new contents go to
    // "<name>.tmp", are flushed to disk and then replace the file, whose
    // previous version is kept as "<name>.bak". False, with the file and its
    // backup as they were, when the new contents could not be written (or
    // there is no file name).
    bool Save();

    const std::vector<TIniEntry>& GetEntries() const { return fEntries; }
    const std::wstring& GetFileName() const { return fFileName; }

private:
    TIniEntry* FindForSet(const std::wstring& key);

    std::vector<TIniEntry> fEntries;
    std::wstring fFileName;
};

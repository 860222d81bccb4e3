#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Table-driven command-line parser. Arguments after one '-' are matched by the
// table's short names, then by its long names; arguments after two '-' and
// unknown ones are ignored, each with the argument after it unless that one
// begins with '-'; the rest are positional parameters.

enum TCmdLineKind : int32_t {
    kCmdLineSwitch = 0,  // -name
    kCmdLineOption = 1,  // -name value (the value is the next argument, whatever it is)
    kCmdLineParam = 2,   // positional parameter (described, never enforced)
    kCmdLineEnd = 4,     // ends a table
};

// One record of a description table; a table ends with a record of kind
// kCmdLineEnd. Records of other kinds are skipped.
struct TCmdLineEntry {
    int32_t kind;
    const char* shortName;    // UTF-8, written after '-'
    const char* longName;     // UTF-8, also written after '-'
    const char* description;  // UTF-8; carried, not used here
    int32_t valueType;        // carried, not used here
    int32_t flags;            // carried, not used here
};

class TCmdLineParser {
public:
    TCmdLineParser() = default;
    TCmdLineParser(int argc, char** argv) { SetCmdLine(argc, argv); }

    // Appends argv[1..argc-1] (UTF-8; a null element gives an empty argument).
    void SetCmdLine(int argc, char** argv);
    // Appends the table's switch, option and parameter records up to its end.
    void SetDesc(const TCmdLineEntry* table);
    // Rebuilds the found switches and options and the parameters; returns 0.
    int Parse();

    // Lookups go by short name, case-sensitively, whether the short or the
    // long name was written; the first recorded pair wins.
    bool Found(const std::wstring& name) const;
    // The value read as a base-10 integer / a real; true whenever the option
    // was given, even when its value is not a number.
    bool FoundLong(const std::wstring& name, int& value) const;
    bool FoundReal(const std::wstring& name, double& value) const;
    bool FoundString(const std::wstring& name, std::wstring& value) const;

    // Arguments written as '-', a name, '=' and a value whose name is not an
    // option of the table (launchers pass sign-in data this way), as UTF-8.
    bool HasNameValue(const std::string& name) const { return fNameValues.count(name) != 0; }
    // The value after the first '='; empty when the name was not given.
    std::string GetNameValue(const std::string& name) const;

    std::wstring GetParam() const { return fParameters.empty() ? std::wstring() : fParameters.front(); }
    int GetParamCount() const { return static_cast<int>(fParameters.size()); }
    // Options ignored as unknown (name-value pairs outside the table aside).
    int GetUnknownCount() const { return fUnknownCount; }

private:
    const std::wstring* FindValue(const std::wstring& name) const;
    const TCmdLineEntry* FindEntry(const std::wstring& name) const;

    std::vector<std::wstring> fArguments;
    std::vector<TCmdLineEntry> fTable;
    std::vector<std::pair<std::wstring, std::wstring>> fFound;
    std::vector<std::wstring> fParameters;
    std::map<std::string, std::string> fNameValues;
    int fUnknownCount = 0;
};

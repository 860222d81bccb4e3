/*
 * Sorts a program's arguments into options, positional parameters and name-value pairs, going by a
 * table the caller supplies. SetCmdLine and SetDesc only collect, in either order; Parse walks the
 * collected arguments once and fills the results that the lookups read. Until Parse runs the
 * lookups find nothing, and anything added later counts only after the next Parse.
 */
#include "base/CmdLine.h"

#include "base/Format.h"
#include "base/Utf8.h"

void TCmdLineParser::SetCmdLine(int argc, char** argv) {
    if (!argv) return;
    for (int i = 1; i < argc; ++i) fArguments.push_back(UTF8ToWide(argv[i]));
}

void TCmdLineParser::SetDesc(const TCmdLineEntry* table) {
    if (!table) return;
    // The records are copied but the names they point to are not, so those strings must stay alive
    // as long as Parse may run.
    for (const TCmdLineEntry* e = table; e->kind != kCmdLineEnd; ++e) {
        if (e->kind == kCmdLineSwitch || e->kind == kCmdLineOption || e->kind == kCmdLineParam) fTable.push_back(*e);
    }
}

int TCmdLineParser::Parse() {
    fFound.clear();
    fParameters.clear();
    fNameValues.clear();
    fUnknownCount = 0;
    const size_t count = fArguments.size();
    for (size_t i = 0; i < count; ++i) {
        const std::wstring& arg = fArguments[i];
        if (arg.size() < 2 || arg[0] != L'-') {
            fParameters.push_back(arg);
            continue;
        }
        const std::wstring name = arg.substr(1);
        const TCmdLineEntry* entry = arg[1] == L'-' ? nullptr : FindEntry(name);
        if (entry) {
            // Found under the short name, whichever name was written.
            const std::wstring shortName = UTF8ToWide(entry->shortName);
            if (entry->kind == kCmdLineSwitch) {
                fFound.emplace_back(shortName, std::wstring());
            } else if (i + 1 < count) {
                // The next argument is the value even when it starts with '-'.
                fFound.emplace_back(shortName, fArguments[i + 1]);
                ++i;
            }
            // An option that ends the command line has no value to take: nothing is recorded, so
            // Found answers false, and it is not counted as unknown.
            continue;
        }
        const size_t equals = name.find(L'=');
        if (arg[1] != L'-' && equals != std::wstring::npos && equals > 0) {
            // The first '=' splits, so "-user=a=b" gives "user" and "a=b"; emplace keeps the first
            // value when a name is repeated.
            fNameValues.emplace(WideToUTF8(name.substr(0, equals)), WideToUTF8(name.substr(equals + 1)));
            continue;
        }
        // An option of another program (a launcher's "-AUTH_PASSWORD code")
        // may carry its value in the next argument, a secret as often as
        // not: that argument goes with it, never taken for the game file.
        ++fUnknownCount;
        if (equals == std::wstring::npos && i + 1 < count && !fArguments[i + 1].empty() && fArguments[i + 1][0] != L'-')
            ++i;
    }
    return 0;
}

// Two passes over the table let a short name win over an equal long name in an earlier record. The
// pointer leads into fTable and holds until SetDesc adds to it.
const TCmdLineEntry* TCmdLineParser::FindEntry(const std::wstring& name) const {
    for (const TCmdLineEntry& entry : fTable)
        if (entry.kind != kCmdLineParam && entry.shortName && UTF8ToWide(entry.shortName) == name) return &entry;
    for (const TCmdLineEntry& entry : fTable)
        if (entry.kind != kCmdLineParam && entry.longName && UTF8ToWide(entry.longName) == name) return &entry;
    return nullptr;
}

std::string TCmdLineParser::GetNameValue(const std::string& name) const {
    const auto found = fNameValues.find(name);
    return found == fNameValues.end() ? std::string() : found->second;
}

const std::wstring* TCmdLineParser::FindValue(const std::wstring& name) const {
    for (const auto& pair : fFound)
        if (pair.first == name) return &pair.second;
    return nullptr;
}

bool TCmdLineParser::Found(const std::wstring& name) const { return FindValue(name) != nullptr; }

bool TCmdLineParser::FoundLong(const std::wstring& name, int& value) const {
    const std::wstring* text = FindValue(name);
    if (!text) return false;
    ToLong(*text, &value, 10);
    return true;
}

bool TCmdLineParser::FoundReal(const std::wstring& name, double& value) const {
    const std::wstring* text = FindValue(name);
    if (!text) return false;
    ToDouble(*text, &value);
    return true;
}

bool TCmdLineParser::FoundString(const std::wstring& name, std::wstring& value) const {
    const std::wstring* text = FindValue(name);
    if (!text) return false;
    // A switch is recorded with an empty text, so asking for its value succeeds and gives an empty
    // string.
    value = *text;
    return true;
}

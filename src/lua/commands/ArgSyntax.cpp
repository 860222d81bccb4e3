/*
 * Collects what a script command accepts and renders it as log text or HTML. Argument types and
 * their docs are parallel lists matched by position, so a type must be added before its doc. Flag
 * records are owned by one vector; the short-name and long-name tables point into it, and a
 * separate list keeps the order of adding. The hash functions choose the buckets of those tables.
 */
#include "lua/commands/ArgSyntax.h"

#include "base/BaseFile.h"
#include "base/Log.h"

namespace {

uint64_t FinishHash(uint64_t h) {
    h *= 9;
    h ^= h >> 11;
    return h * 32769;
}

uint64_t MixUnit(uint64_t h, uint64_t c) {
    h = (h + c) * 1025;
    return h ^ (h >> 6);
}

}  // namespace

// Stops at a zero unit and takes the low 16 bits of each character; keys that collide stay
// distinct because Find compares whole keys. For "a" (97), MixUnit gives 99425 ^ 1553 = 98928, and
// FinishHash turns that into 890352, then 889922. Its last factor, 2^15 + 1, keeps the low bits,
// so among 16 buckets the key lands in bucket 2.
uint64_t StringTableHash(const std::wstring& key) {
    uint64_t h = 0;
    for (wchar_t c : key) {
        if (c == 0) break;
        h = MixUnit(h, uint64_t(uint16_t(c)));
    }
    return FinishHash(h);
}

uint64_t StringTableHash(const std::string& key) {
    uint64_t h = 0;
    for (char c : key) {
        if (c == 0) break;
        // Going through int8_t makes the result independent of whether char is signed: byte 0xE4
        // enters as -28, wrapped to 2^64 - 28.
        h = MixUnit(h, uint64_t(int64_t(int8_t(c))));
    }
    return FinishHash(h);
}

bool TArgSyntax::AddArgument(int32_t type, bool mandatory) {
    fArgTypes.push_back(type);
    if (!mandatory) return true;
    // The new type is already in the list, so this holds only if every earlier argument was
    // mandatory. For mandatory, optional, mandatory, the third call compares 1 + 1 with 3 and the
    // count stays 1.
    if (size_t(fMandatory) + 1 >= fArgTypes.size())
        ++fMandatory;
    else if (LogLevel >= 0)
        LogMessage(0, L"Can't add mandatory argument after optional argument (argument added as optional).");
    return true;
}

void TArgSyntax::AddArgumentDoc(const std::wstring& name, const std::wstring& text) {
    if (fArgDocs.size() < fArgTypes.size()) {
        fArgDocs.emplace_back(name, text);
        return;
    }
    if (LogLevel > 0) LogMessage(1, L"Can't add doc, no undocumented arguments present");
}

bool TArgSyntax::AddFlag(const std::wstring& shortName, const std::wstring& longName, int32_t type, bool mandatory) {
    if (shortName.empty() || longName.empty()) {
        if (LogLevel >= 0)
            LogMessage(0, L"%s %s", L"TArgSyntax::AddFlag", L"You must specify both short and long name for the flag.");
        return false;
    }
    // These limits keep short and long names apart by length, which AddFlagDoc relies on to choose
    // its table.
    if (shortName.size() > 3 || longName.size() < 4) {
        if (LogLevel >= 0)
            LogMessage(0, L"%s %s", L"TArgSyntax::AddFlag",
                       L"Der Kurzname darf max. 3 Zeichen, der Langname muss mind. 4 Zeichen lang sein.");
        return false;
    }
    if (fShort.Find(shortName)) {
        if (LogLevel >= 0) LogMessage(0, L"The flag \"%s\" already exists.", longName.c_str());
        return false;
    }
    auto record = std::make_unique<TFlagRecord>();
    record->position = int32_t(fShort.Count());
    record->shortName = shortName;
    record->longName = longName;
    record->mandatory = mandatory;
    record->type = type;
    fFlagOrder.push_back(shortName);
    // The tables take the bare pointer before the move below, which leaves record null. When
    // fFlags grows, only the unique_ptrs move, so these pointers stay valid.
    fShort.Set(shortName, record.get());
    fLong.Set(longName, record.get());
    fFlags.push_back(std::move(record));
    return true;
}

void TArgSyntax::AddFlagDoc(const std::wstring& name, const std::wstring& doc, const std::wstring& valueText,
                            const std::wstring& defaultText) {
    TFlagRecord* const* found = name.size() < 4 ? fShort.Find(name) : fLong.Find(name);
    if (!found) return;  // every command documents only the flags it added
    TFlagRecord& record = **found;
    record.displayName = record.shortName + L"/" + record.longName;
    record.doc = doc;
    record.valueText = valueText;
    record.defaultText = defaultText;
}

void TArgSyntax::AddBoolReturnDocs(const std::wstring& trueText, const std::wstring& falseText) {
    fReturnDocs.emplace_back(L"true", trueText);
    fReturnDocs.emplace_back(L"false", falseText);
}

// name is both input and output, and keeps its text when no flag matches.
bool TArgSyntax::ShortToLongName(std::wstring& name) const {
    TFlagRecord* const* found = fShort.Find(name);
    if (!found) return false;
    name = (*found)->longName;
    return true;
}

bool TArgSyntax::LongToShortName(std::wstring& name) const {
    TFlagRecord* const* found = fLong.Find(name);
    if (!found) return false;
    name = (*found)->shortName;
    return true;
}

// The tables point at records that fFlags owns, so they must be emptied together with it. The
// mandatory count has to return to 0 with the types, or AddArgument would go on counting from the
// old value.
void TArgSyntax::Clear() {
    fShort.Clear();
    fLong.Clear();
    fFlags.clear();
    fArgTypes.clear();
    fMandatory = 0;
}

// Code 22, the raw table, has no notation, so such a flag needs a valueText to show anything after
// its equals sign.
std::wstring TArgSyntax::TypeNotation(int32_t type) {
    switch (type) {
    case 0: return L"NONE";
    case 1: return L"true|false";
    case 2: return L"int";
    case 3: return L"float";
    case 4: return L"{x=int,y=int}";
    case 5: return L"{x=int,y=int,width=int,height=int}";
    case 6: return L"\"string\"";
    case 7: return L"\"string\" (string should contain 'qulpath:' prefix)";
    case 8:
        return L"{x=int,y=int,path=\"string\",cutting={x=int,y=int,width=int,height=int},transparent={x=int,y=int}}";
    case 9: return L"\"object path\"|\"object id\"|object";
    case 10: return L"{text=\"string\",sound=\"string\",language=intlang}";
    case 11: return L"{int,...}";
    case 12: return L"{float,...}";
    case 13: return L"{{x=int,y=int},...}";
    case 14: return L"{{x=int,y=int,width=int,height=int},...}";
    case 15: return L"{\"string1\",\"string2\",...}";
    case 17:
        return L"{{x=xval1,y=yval1,path=\"string\",cutting={x=int,y=int,width=int,height=int},"
               L"transparent={x=int,y=int}},...}";
    case 18: return L"{\"object path1\"|\"object id1\"|object1,...}";
    case 19: return L"{{text=\"string\",sound=\"string\",language=intlang},...}";
    case 21: return L"VARIANT";
    default: return L"";
    }
}

std::wstring TArgSyntax::ShortTypeName(int32_t type) {
    // Indexed by the type code itself, so the order matters and the last entry must belong to
    // kArgRawTable.
    static const wchar_t* const kNames[] = {L"none",       L"bool",     L"int",        L"float",         L"point",
                                            L"rect",       L"string",   L"path",       L"sprite",        L"qulobject",
                                            L"text",       L"intlist",  L"floatlist",  L"pointlist",     L"rectlist",
                                            L"stringlist", L"pathlist", L"spritelist", L"qulobjectlist", L"textlist",
                                            L"boollist",   L"variant",  L"table"};
    if (type < 0 || type > kArgRawTable) return L"unknown";
    return kNames[type];
}

void TArgSyntax::WriteText() const {
    if (LogLevel < 2) return;
    LogMessage(2, L"command-syntax:");
    // Flags are logged in bucket order, not in the order they were added.
    fShort.ForEach([](const std::wstring&, TFlagRecord* flag) {
        LogMessage(2, L" Flag: %s\t%s\ttype: %s", flag->shortName.c_str(), flag->longName.c_str(),
                   ShortTypeName(flag->type).c_str());
    });
    for (size_t i = 0; i < fArgTypes.size(); ++i)
        LogMessage(2, L" Arg[%d]: %s", int(i), ShortTypeName(fArgTypes[i]).c_str());
}

std::wstring TArgSyntax::HtmlText(const std::wstring& command) const {
    std::wstring html = L"<pre class=\"command-syntax\">" + command + L"(";
    for (size_t i = 0; i < fArgDocs.size(); ++i) {
        // One bracket opens before the first optional argument and closes after the last. With
        // docs a and b and one mandatory argument, the text becomes "(a [, b]"; with none
        // mandatory, it opens before a.
        if (int32_t(i) == fMandatory) html += L" [";
        if (i != 0) html += L", ";
        html += fArgDocs[i].first;
    }
    if (size_t(fMandatory) < fArgDocs.size()) html += L"]";
    if (fShort.Count() > 0) {
        if (!fArgDocs.empty()) html += L", ";
        html += L"{flags=1";
        for (const std::wstring& shortName : fFlagOrder) {
            TFlagRecord* const* found = fShort.Find(shortName);
            if (!found) continue;
            const TFlagRecord& flag = **found;
            html += L", \n    " + flag.longName + L" = " +
                    (flag.valueText.empty() ? TypeNotation(flag.type) : flag.valueText);
        }
        html += L"}";
    }
    html += L")</pre>\n";
    return html;
}

void TArgSyntax::WriteHtml(const std::wstring& command, TTextFile& file) const { file.WriteLine(HtmlText(command)); }

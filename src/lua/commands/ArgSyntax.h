#pragma once
// The syntax record of a script command: its positional argument types (the
// leading ones mandatory), the flags its trailing flags table accepts, and
// its documentation, which it renders as a log text or as one HTML line.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TTextFile;

// Type code of an argument that must be a Lua table and is read by the
// command itself (the parser leaves its value none).
inline constexpr int32_t kArgRawTable = 22;

// One-at-a-time hash over the key's units, 64-bit wrapping.
uint64_t StringTableHash(const std::wstring& key);
// Byte keys: each byte enters sign-extended.
uint64_t StringTableHash(const std::string& key);

// A chained string table with a fixed bucket count. Iteration runs bucket 0
// upwards and, within a bucket, in insertion order; callers see that order
// (flag checks, flag names by position), so it is kept as is.
template <class Key, class Value> class TStringTable {
public:
    explicit TStringTable(size_t buckets = 16) : fBuckets(buckets) {}

    Value* Find(const Key& key) {
        for (auto& entry : fBuckets[Bucket(key)])
            if (entry.first == key) return &entry.second;
        return nullptr;
    }
    const Value* Find(const Key& key) const { return const_cast<TStringTable*>(this)->Find(key); }
    // Replaces the value of an existing key, else appends a new entry.
    void Set(const Key& key, Value value) {
        if (Value* found = Find(key)) {
            *found = std::move(value);
            return;
        }
        fBuckets[Bucket(key)].emplace_back(key, std::move(value));
        ++fCount;
    }
    size_t Count() const { return fCount; }
    void Clear() {
        for (auto& bucket : fBuckets) bucket.clear();
        fCount = 0;
    }
    template <class F> void ForEach(F&& f) const {
        for (const auto& bucket : fBuckets)
            for (const auto& entry : bucket) f(entry.first, entry.second);
    }

private:
    size_t Bucket(const Key& key) const { return size_t(StringTableHash(key) % fBuckets.size()); }
    std::vector<std::vector<std::pair<Key, Value>>> fBuckets;
    size_t fCount = 0;
};

struct TFlagRecord {
    int32_t position = 0;
    std::wstring shortName;
    std::wstring longName;
    bool mandatory = false;
    int32_t type = 0;
    std::wstring displayName;
    std::wstring doc;
    std::wstring valueText;
    std::wstring defaultText;
};

class TArgSyntax {
public:
    TArgSyntax() = default;
    TArgSyntax(const TArgSyntax&) = delete;
    TArgSyntax& operator=(const TArgSyntax&) = delete;

    void SetVersion(const std::wstring& text) { fVersion = text; }
    void SetDescription(const std::wstring& text) { fDescription = text; }
    // A mandatory argument after an optional one is added as optional (logged).
    bool AddArgument(int32_t type, bool mandatory);
    void AddArgumentDoc(const std::wstring& name, const std::wstring& text);
    bool AddFlag(const std::wstring& shortName, const std::wstring& longName, int32_t type, bool mandatory);
    void AddFlagDoc(const std::wstring& name, const std::wstring& doc, const std::wstring& valueText = {},
                    const std::wstring& defaultText = {});
    void SetReturnDoc(const std::wstring& name, const std::wstring& text) { fReturnDocs.emplace_back(name, text); }
    void AddBoolReturnDocs(const std::wstring& trueText, const std::wstring& falseText);
    void AddExample(const std::wstring& title, const std::wstring& code) { fExamples.emplace_back(title, code); }
    // The groups only sort the documentation tools' lists; the record keeps nothing.
    void SetGroup(const std::wstring&, const std::wstring&) {}

    bool ShortToLongName(std::wstring& name) const;
    bool LongToShortName(std::wstring& name) const;
    void Clear();

    static std::wstring TypeNotation(int32_t type);
    static std::wstring ShortTypeName(int32_t type);
    void WriteText() const;
    std::wstring HtmlText(const std::wstring& command) const;
    void WriteHtml(const std::wstring& command, TTextFile& file) const;

    const std::vector<int32_t>& ArgumentTypes() const { return fArgTypes; }
    int32_t MandatoryCount() const { return fMandatory; }
    const std::wstring& Version() const { return fVersion; }
    const std::wstring& Description() const { return fDescription; }
    const std::vector<std::pair<std::wstring, std::wstring>>& ArgumentDocs() const { return fArgDocs; }
    const std::vector<std::pair<std::wstring, std::wstring>>& ReturnDocs() const { return fReturnDocs; }
    const std::vector<std::pair<std::wstring, std::wstring>>& Examples() const { return fExamples; }
    const std::vector<std::wstring>& FlagOrder() const { return fFlagOrder; }
    const TStringTable<std::wstring, TFlagRecord*>& ShortFlags() const { return fShort; }
    const TStringTable<std::wstring, TFlagRecord*>& LongFlags() const { return fLong; }

private:
    std::vector<std::wstring> fFlagOrder;
    TStringTable<std::wstring, TFlagRecord*> fShort;
    TStringTable<std::wstring, TFlagRecord*> fLong;
    std::vector<std::unique_ptr<TFlagRecord>> fFlags;
    std::vector<int32_t> fArgTypes;
    int32_t fMandatory = 0;
    std::wstring fVersion;
    std::wstring fDescription;
    std::vector<std::pair<std::wstring, std::wstring>> fArgDocs;
    std::vector<std::pair<std::wstring, std::wstring>> fReturnDocs;
    std::vector<std::pair<std::wstring, std::wstring>> fExamples;
};

#include "base/IniFile.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "FileTestSupport.h"

namespace fs = std::filesystem;

// The file calls of a save, recorded in order while gRecordFileCalls is set.
// The test binary's own fsync, rename and link stand in front of the C
// library's (which they call), so the order of flushing and renaming that a
// save performs can be checked.
namespace {
std::atomic<bool> gRecordFileCalls{false};
std::mutex gFileCallsLock;
std::vector<std::string> gFileCalls;

void RecordFileCall(const std::string& call) {
    if (!gRecordFileCalls) return;
    std::lock_guard<std::mutex> lock(gFileCallsLock);
    gFileCalls.push_back(call);
}

template <class F> F RealFunction(const char* name) { return reinterpret_cast<F>(dlsym(RTLD_NEXT, name)); }
}  // namespace

extern "C" int fsync(int fd) {
    static auto real = RealFunction<int (*)(int)>("fsync");
    char path[4096] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), path, sizeof path - 1);
    RecordFileCall("fsync " + fs::path(std::string(path, n > 0 ? size_t(n) : 0)).filename().string());
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    static auto real = RealFunction<int (*)(const char*, const char*)>("rename");
    RecordFileCall("rename " + fs::path(from).filename().string() + " " + fs::path(to).filename().string());
    return real(from, to);
}

extern "C" int link(const char* from, const char* to) noexcept {
    static auto real = RealFunction<int (*)(const char*, const char*)>("link");
    RecordFileCall("link " + fs::path(from).filename().string() + " " + fs::path(to).filename().string());
    return real(from, to);
}

namespace {

fs::path ScratchDir(const char* name) {
    fs::path dir = fs::path(QM_BINARY_DIR) / "test-scratch" / "ini" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The same text read by both loaders must give the same entries (they differ
// only in how they convert numbers that the cases below keep apart).
std::vector<TIniFile> LoadBoth(const std::string& text, bool allText = false) {
    // One folder per test: ctest runs the tests of this file side by side.
    static int counter = 0;
    static const fs::path dir = ScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    const fs::path file = dir / ("case" + std::to_string(counter++) + ".ini");
    WriteBytes(file, text);
    TIniFile fromFile;
    fromFile.Load(file.wstring(), allText);
    TIniFile fromText;
    fromText.LoadFromText(text.data(), static_cast<int>(text.size()), allText);
    return {fromFile, fromText};
}

struct Expected {
    std::wstring key;
    int32_t type;
    std::wstring text;  // text entries
    double number;      // boolean, integer and real entries
};

void ExpectEntries(const TIniFile& ini, const std::vector<Expected>& expected, const std::string& input) {
    const auto& entries = ini.GetEntries();
    ASSERT_EQ(entries.size(), expected.size()) << input;
    for (size_t i = 0; i < expected.size(); ++i) {
        const TIniEntry& e = entries[i];
        const Expected& x = expected[i];
        EXPECT_EQ(e.key, x.key) << input;
        ASSERT_EQ(e.type, x.type) << input;
        switch (e.type) {
        case kIniText: EXPECT_EQ(e.text, x.text) << input; break;
        case kIniBool: EXPECT_EQ(e.boolValue, x.number != 0) << input; break;
        case kIniInt: EXPECT_EQ(e.intValue, x.number) << input; break;
        case kIniReal: EXPECT_DOUBLE_EQ(e.realValue, x.number) << input; break;
        }
    }
}

}  // namespace

TEST(IniFile, LinesToTypedEntries) {
    struct Case {
        std::string text;
        std::vector<Expected> entries;
    };
    const Case cases[] = {
        {"[Editor]\nWidth=640", {{L"Editor/Width", kIniInt, L"", 640}}},
        {"Flag=1\nOff=0", {{L"Flag", kIniBool, L"", 1}, {L"Off", kIniBool, L"", 0}}},
        {"Scale=0.5\nA=.5\nB=5.\nC=1.2.3",
         {{L"Scale", kIniReal, L"", 0.5},
          {L"A", kIniReal, L"", 0.5},
          {L"B", kIniReal, L"", 5},
          {L"C", kIniReal, L"", 1.2}}},
        {"Max=2147483647\nTen=10", {{L"Max", kIniInt, L"", 2147483647}, {L"Ten", kIniInt, L"", 10}}},
        // Not numbers: a sign, an exponent, leading zeros, out of range.
        {"Level=-3\nE=1e5\nJ=007\nZ=00\nBig=2147483648",
         {{L"Level", kIniText, L"-3", 0},
          {L"E", kIniText, L"1e5", 0},
          {L"J", kIniText, L"007", 0},
          {L"Z", kIniText, L"00", 0},
          {L"Big", kIniText, L"2147483648", 0}}},
        // Backslash pairs read as one, left to right.
        {"Path=C:\\\\Games\nThree=a\\\\\\b\nFour=a\\\\\\\\b\nOne=a\\b",
         {{L"Path", kIniText, L"C:\\Games", 0},
          {L"Three", kIniText, L"a\\\\b", 0},
          {L"Four", kIniText, L"a\\\\b", 0},
          {L"One", kIniText, L"a\\b", 0}}},
        // Nothing is trimmed, the value may hold '=', there are no comments.
        {"Volume = 5\na=b=c\n;c=x\n#d=y",
         {{L"Volume ", kIniText, L" 5", 0},
          {L"a", kIniText, L"b=c", 0},
          {L";c", kIniText, L"x", 0},
          {L"#d", kIniText, L"y", 0}}},
        // Short lines and lines without '=' are skipped; "[]" is too short to
        // be a header, so the section stays.
        {"[S]\n[]\na=\n=1\nno equals sign\nVa=\n=abc", {{L"S/Va", kIniText, L"", 0}, {L"S/", kIniText, L"abc", 0}}},
        {"[ S p ]\nk=v\n[T]\nk=w", {{L" S p /k", kIniText, L"v", 0}, {L"T/k", kIniText, L"w", 0}}},
        {"a=x\r\nb=y\r\n\r\n", {{L"a", kIniText, L"x", 0}, {L"b", kIniText, L"y", 0}}},
        {"K=7\nK=abc", {{L"K", kIniInt, L"", 7}, {L"K", kIniText, L"abc", 0}}},
        // A byte-order mark stays in the first line: no header, no section.
        {"\xEF\xBB\xBF[S]\nk=v", {{L"k", kIniText, L"v", 0}}},
        {"\xEF\xBB\xBFk=v", {{L"\uFEFFk", kIniText, L"v", 0}}},
        {"Name=Gr\xC3\xBC\xC3\x9F"
         "e \xF0\x9F\x98\x80",
         {{L"Name", kIniText, L"Gr\u00FC\u00DFe \xD83D\xDE00", 0}}},
        {"", {}},
    };
    for (const Case& k : cases) {
        for (const TIniFile& ini : LoadBoth(k.text)) ExpectEntries(ini, k.entries, k.text);
    }
}

TEST(IniFile, AllTextKeepsEveryValueAsText) {
    for (const TIniFile& ini : LoadBoth("Version=1\nCount=12\nPath=a\\\\b", true)) {
        ExpectEntries(
            ini, {{L"Version", kIniText, L"1", 0}, {L"Count", kIniText, L"12", 0}, {L"Path", kIniText, L"a\\b", 0}},
            "allText");
        int n = -1;
        EXPECT_FALSE(ini.ReadInt(L"Count", n));
        EXPECT_EQ(n, -1);
        std::wstring s;
        EXPECT_TRUE(ini.ReadString(L"Version", s, nullptr));
        EXPECT_EQ(s, L"1");
    }
}

TEST(IniFile, LoadersDifferOnlyWhereNumbersDoNotConvert) {
    // From memory a lone point is the real 0; from a file it does not convert
    // and stays text.
    const auto both = LoadBoth("P=.\nQ=..");
    ExpectEntries(both[0], {{L"P", kIniText, L".", 0}, {L"Q", kIniText, L"..", 0}}, "file");
    ExpectEntries(both[1], {{L"P", kIniReal, L"", 0}, {L"Q", kIniReal, L"", 0}}, "text");

    // The in-memory text ends at its length or at a NUL byte.
    const char bytes[] = "a=xyz\nb=2\0c=3";
    TIniFile ini;
    ini.LoadFromText(bytes, sizeof bytes - 1, false);
    EXPECT_EQ(ini.GetEntries().size(), 2u);
    ini.LoadFromText(bytes, 4, false);  // "a=xyz" cut to "a=xy"
    ASSERT_EQ(ini.GetEntries().size(), 1u);
    EXPECT_EQ(ini.GetEntries()[0].text, L"xy");
    ini.LoadFromText(nullptr, 10, false);
    EXPECT_TRUE(ini.GetEntries().empty());
}

TEST(IniFile, Readers) {
    TIniFile ini;
    const std::string text = "[Editor]\nWidth=640\nFlag=1\nScale=0.5\nPi=3.25\nName=abc\nK=7\nK=abc\nL=abc\nL=7";
    ini.LoadFromText(text.data(), static_cast<int>(text.size()), false);
    int n = 0;
    bool b = false;
    double d = 0;
    std::wstring s;

    EXPECT_TRUE(ini.ReadInt(L"Editor/Width", n));
    EXPECT_EQ(n, 640);
    EXPECT_TRUE(ini.ReadString(L"Editor/Width", s, nullptr));
    EXPECT_EQ(s, L"640");
    EXPECT_FALSE(ini.ReadBool(L"Editor/Width", b));
    EXPECT_FALSE(ini.ReadInt(L"Width", n));         // the key includes the section
    EXPECT_FALSE(ini.ReadInt(L"editor/width", n));  // and its case

    EXPECT_TRUE(ini.ReadInt(L"Editor/Flag", n));
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(ini.ReadBool(L"Editor/Flag", b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(ini.ReadString(L"Editor/Flag", s, nullptr));
    EXPECT_EQ(s, L"1");
    d = -1;
    EXPECT_FALSE(ini.ReadReal(L"Editor/Flag", d));
    EXPECT_EQ(d, -1);

    EXPECT_TRUE(ini.ReadString(L"Editor/Scale", s, nullptr));
    EXPECT_EQ(s, L"0.5");
    EXPECT_TRUE(ini.ReadReal(L"Editor/Pi", d));
    EXPECT_EQ(d, 3.25);
    EXPECT_FALSE(ini.ReadInt(L"Editor/Pi", n));

    // ReadString stops at the first entry with the key; ReadInt passes over
    // entries of other types.
    EXPECT_TRUE(ini.ReadString(L"Editor/K", s, nullptr));
    EXPECT_EQ(s, L"7");
    EXPECT_TRUE(ini.ReadString(L"Editor/L", s, nullptr));
    EXPECT_EQ(s, L"abc");
    n = 0;
    EXPECT_TRUE(ini.ReadInt(L"Editor/L", n));
    EXPECT_EQ(n, 7);

    s = L"unchanged";
    EXPECT_FALSE(ini.ReadString(L"Missing", s, nullptr));
    EXPECT_EQ(s, L"unchanged");
    EXPECT_FALSE(ini.ReadString(L"Missing", s, L"fallback"));
    EXPECT_EQ(s, L"fallback");
}

TEST(IniFile, SaveWritesSectionsInKeyOrder) {
    const fs::path file = ScratchDir("order") / "settings.ini";
    TIniFile ini;
    ini.Load(file.wstring(), false);  // no file yet: empty, but the name is kept
    EXPECT_TRUE(ini.GetEntries().empty());
    EXPECT_TRUE(ini.SetInt(L"b/x", 3));
    EXPECT_TRUE(ini.SetString(L"a/y", L"two words"));
    EXPECT_TRUE(ini.SetBool(L"a/x", true));
    EXPECT_TRUE(ini.SetReal(L"a.b/z", 5.0));     // '.' sorts before '/'
    EXPECT_TRUE(ini.SetString(L"Zed", L"top"));  // no section: before any header
    EXPECT_TRUE(ini.SetString(L"S/p/q", L"v"));  // several '/': the rest is the name
    EXPECT_TRUE(ini.SetInt(L"A/n", -4));         // 'A' sorts before 'a'
    EXPECT_EQ(
        ReadBytes(file),
        "Zed=top\r\n[A]\r\nn=-4\r\n[S]\r\np/q=v\r\n[a.b]\r\nz=5.0\r\n[a]\r\nx=1\r\ny=two words\r\n[b]\r\nx=3\r\n");
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));

    TIniFile back;
    back.Load(file.wstring(), false);
    std::wstring s;
    int n = 0;
    double d = 0;
    bool b = false;
    EXPECT_TRUE(back.ReadString(L"Zed", s, nullptr));
    EXPECT_EQ(s, L"top");
    EXPECT_TRUE(back.ReadString(L"S/p/q", s, nullptr));
    EXPECT_EQ(s, L"v");
    EXPECT_TRUE(back.ReadInt(L"b/x", n));
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(back.ReadReal(L"a.b/z", d));
    EXPECT_EQ(d, 5.0);
    EXPECT_TRUE(back.ReadBool(L"a/x", b));
    EXPECT_TRUE(b);
    // A negative number comes back as text.
    EXPECT_FALSE(back.ReadInt(L"A/n", n));
    EXPECT_TRUE(back.ReadString(L"A/n", s, nullptr));
    EXPECT_EQ(s, L"-4");
}

TEST(IniFile, WrittenValuesReadBack) {
    const fs::path file = ScratchDir("values") / "v.ini";
    TIniFile ini;
    ini.Load(file.wstring(), false);
    ini.SetReal(L"S/pi", 3.14159265);
    ini.SetInt(L"S/zero", 0);
    ini.SetInt(L"S/one", 1);
    ini.SetString(L"S/path", L"C:\\dir\\file");
    ini.SetString(L"S/unc", L"\\\\server\\share");
    ini.SetString(L"S/lead", L"\\x");
    ini.SetString(L"S/pair", L"a\\\\b");
    const std::string bytes = ReadBytes(file);
    EXPECT_NE(bytes.find("pi=3.141592\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("path=C:\\\\dir\\\\file\r\n"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("unc=\\\\\\server\\\\share\r\n"), std::string::npos) << bytes;

    TIniFile back;
    back.Load(file.wstring(), false);
    std::wstring s;
    int n = -1;
    bool b = true;
    double d = 0;
    EXPECT_TRUE(back.ReadReal(L"S/pi", d));
    EXPECT_DOUBLE_EQ(d, 3.141592);
    // Integers 0 and 1 come back as booleans: the readers answer as before.
    EXPECT_TRUE(back.ReadBool(L"S/zero", b));
    EXPECT_FALSE(b);
    EXPECT_TRUE(back.ReadInt(L"S/one", n));
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(back.ReadString(L"S/one", s, nullptr));
    EXPECT_EQ(s, L"1");
    struct Text {
        const wchar_t* key;
        const wchar_t* expected;
    };
    const Text texts[] = {
        {L"S/path", L"C:\\dir\\file"},     // single backslashes survive
        {L"S/unc", L"\\\\server\\share"},  // so does a network path's leading pair
        {L"S/lead", L"\\\\x"},             // one leading backslash comes back as two
        {L"S/pair", L"a\\b"},              // a pair elsewhere comes back as one
    };
    for (const Text& t : texts) {
        EXPECT_TRUE(back.ReadString(t.key, s, nullptr));
        EXPECT_EQ(s, t.expected) << t.key;
    }
}

TEST(IniFile, SettersChangeTheFirstEntryOfAKey) {
    const fs::path file = ScratchDir("setters") / "s.ini";
    WriteBytes(file, "K=7\nK=abc\nL=1");
    TIniFile ini;
    ini.Load(file.wstring(), false);
    EXPECT_TRUE(ini.SetString(L"K", L"x"));
    ASSERT_EQ(ini.GetEntries().size(), 3u);
    std::wstring s;
    int n = 0;
    EXPECT_TRUE(ini.ReadString(L"K", s, nullptr));
    EXPECT_EQ(s, L"x");
    EXPECT_FALSE(ini.ReadInt(L"K", n));   // both K entries are text now
    EXPECT_TRUE(ini.SetReal(L"L", 2.5));  // the boolean becomes a real
    double d = 0;
    EXPECT_TRUE(ini.ReadReal(L"L", d));
    EXPECT_EQ(d, 2.5);
    bool b = false;
    EXPECT_FALSE(ini.ReadBool(L"L", b));

    // Without a file name the change stays in memory and nothing is written.
    TIniFile memory;
    memory.LoadFromText("a=1", 3, false);
    EXPECT_FALSE(memory.SetInt(L"a", 5));
    EXPECT_TRUE(memory.ReadInt(L"a", n));
    EXPECT_EQ(n, 5);
}

TEST(IniFile, SaveKeepsOneBackupGeneration) {
    const fs::path dir = ScratchDir("backup");
    const fs::path file = dir / "b.ini";
    const std::string bak = file.string() + ".bak";
    const std::string tmp = file.string() + ".tmp";
    TIniFile ini;
    ini.Load(file.wstring(), false);
    EXPECT_TRUE(ini.SetInt(L"S/v", 10));
    EXPECT_FALSE(fs::exists(bak));  // a first save has nothing to keep
    EXPECT_EQ(ReadBytes(file), "[S]\r\nv=10\r\n");
    EXPECT_TRUE(ini.SetInt(L"S/v", 20));
    EXPECT_EQ(ReadBytes(file), "[S]\r\nv=20\r\n");
    EXPECT_EQ(ReadBytes(bak), "[S]\r\nv=10\r\n");
    EXPECT_TRUE(ini.SetInt(L"S/v", 30));
    EXPECT_EQ(ReadBytes(file), "[S]\r\nv=30\r\n");
    EXPECT_EQ(ReadBytes(bak), "[S]\r\nv=20\r\n");
    EXPECT_FALSE(fs::exists(tmp));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 2);
}

TEST(IniFile, FailedSaveLeavesTheFileIntact) {
    const fs::path dir = ScratchDir("failed");
    const fs::path file = dir / "f.ini";
    TIniFile ini;
    ini.Load(file.wstring(), false);
    EXPECT_TRUE(ini.SetInt(L"S/v", 1));
    EXPECT_TRUE(ini.SetInt(L"S/v", 2));
    // A folder where the temporary file should go makes it impossible to write.
    fs::create_directory(file.string() + ".tmp");
    EXPECT_FALSE(ini.SetInt(L"S/v", 3));
    EXPECT_FALSE(ini.Save());
    EXPECT_EQ(ReadBytes(file), "[S]\r\nv=2\r\n");
    EXPECT_EQ(ReadBytes(file.string() + ".bak"), "[S]\r\nv=1\r\n");
    fs::remove(file.string() + ".tmp");
    EXPECT_TRUE(ini.Save());
    EXPECT_EQ(ReadBytes(file), "[S]\r\nv=3\r\n");
}

TEST(IniFile, SaveFlushesBeforeItRenames) {
    const fs::path file = ScratchDir("flush") / "g.ini";
    TIniFile ini;
    ini.Load(file.wstring(), false);
    EXPECT_TRUE(ini.SetInt(L"S/v", 1));
    {
        std::lock_guard<std::mutex> lock(gFileCallsLock);
        gFileCalls.clear();
    }
    gRecordFileCalls = true;
    EXPECT_TRUE(ini.SetInt(L"S/v", 2));
    gRecordFileCalls = false;
    std::lock_guard<std::mutex> lock(gFileCallsLock);
    const auto at = [&](const std::string& call) {
        return std::find(gFileCalls.begin(), gFileCalls.end(), call) - gFileCalls.begin();
    };
    const auto end = static_cast<long>(gFileCalls.size());
    std::string calls;
    for (const auto& c : gFileCalls) calls += c + "; ";
    const auto flushed = at("fsync g.ini.tmp");
    const auto kept = at("link g.ini g.ini.bak");
    const auto replaced = at("rename g.ini.tmp g.ini");
    ASSERT_LT(flushed, end) << calls;
    ASSERT_LT(kept, end) << calls;
    ASSERT_LT(replaced, end) << calls;
    EXPECT_LT(flushed, replaced) << calls;
    EXPECT_LT(kept, replaced) << calls;
}

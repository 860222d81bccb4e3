// The library units written in Orvek: loading them, the stored-code form that
// carries them, the unit export that writes that form, and their random
// numbers and sorts judged by a Python transcription.
#include <gtest/gtest.h>
#include <malloc.h>
#include <zlib.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "orvek/runtime/PreludeUnits.h"
#include "orvek/runtime/RuntimeTestSupport.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/runtime/SortNatives.h"
#include "orvek/runtime/UnitExport.h"
#include "orvek/semantic/BinaryUnit.h"
#include "orvek/semantic/Names.h"
#include "orvek/semantic/TreeDump.h"
#include "orvek/semantic/Types.h"
#include "orvek/treebuilder/CheckUnits.h"

namespace {

using orvektest::PreludeRuntime;

std::vector<std::string>* gLines = nullptr;
void KeepLine(const char* text) { gLines->push_back(text); }

bool Registered(const char* name) { return GlobalClassTable().Lookup(InternName(std::string_view(name))) != nullptr; }

// Runs the static Main() of the compiled source; the lines it printed.
std::vector<std::string> RunMain(const CompileResult& result) {
    std::vector<std::string> lines;
    gLines = &lines;
    orvekrt::SetDebugPrintSink(&KeepLine);
    for (ClassDef* cls : result.classes)
        for (FunctionDef* function : cls->methods)
            if (function->isStatic && std::string(NameOfId(function->name)) == "Main" && function->compiledCode)
                orvekrt::CallStatic(*function);
    orvekrt::SetDebugPrintSink(nullptr);
    gLines = nullptr;
    return lines;
}

// Compiles the source in a context of its own, runs its Main() and lets the
// compile go as a game's unload does; the lines printed, or none when it did
// not compile.
std::vector<std::string> CompileAndRun(const std::string& source) {
    OrvekCompileContext context;
    CompileResult unit = orvekrt::CompileSource(source, context);
    std::vector<std::string> lines;
    if (context.diagnostics.empty() && orvekrt::CompileUnits(unit, source)) lines = RunMain(unit);
    unit.WithdrawExtensions();
    unit.DeleteAll();
    orvekrt::ReleaseTokenVector(unit.tokens);
    return lines;
}

// Freed memory is overwritten at once, so that a class left behind shows at
// the next use.
struct PerturbFreedMemory {
    PerturbFreedMemory() { mallopt(M_PERTURB, 0x5A); }
    ~PerturbFreedMemory() { mallopt(M_PERTURB, 0); }
    PerturbFreedMemory(const PerturbFreedMemory&) = delete;
    PerturbFreedMemory& operator=(const PerturbFreedMemory&) = delete;
};

std::string Python(const std::string& program) {
    char path[] = "/tmp/orvekpreludeXXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return std::string();
    FILE* file = fdopen(fd, "w");
    std::fputs(program.c_str(), file);
    std::fclose(file);
    std::string out;
    if (FILE* pipe = popen(("/usr/bin/python3 " + std::string(path)).c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    std::remove(path);
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The generator as its description reads, kept apart from the script's code.
const char* const kPythonRandom = R"(
MBIG = 2147483647
def i32(v):
    v &= 0xFFFFFFFF
    return v - 2**32 if v >= 2**31 else v
class Random:
    def __init__(self, seed=239846235):
        n = MBIG if seed == -2**31 else abs(seed)
        a = [0] * 56
        mj = i32(161803398 - n)
        a[55] = mj
        mk = 1
        for i in range(1, 55):
            ii = 21 * i % 55
            a[ii] = mk
            mk = i32(mj - mk)
            if mk <= 0:
                mk = i32(mk + MBIG)
            mj = a[ii]
        for _ in range(4):
            for k in range(1, 56):
                a[k] = i32(a[k] - a[1 + (k + 30) % 55])
                if a[k] <= 0:
                    a[k] = i32(a[k] + MBIG)
        self.a, self.inext, self.inextp = a, 0, 21
    def next(self):
        self.inext = 1 if self.inext + 1 >= 56 else self.inext + 1
        self.inextp = 1 if self.inextp + 1 >= 56 else self.inextp + 1
        r = i32(self.a[self.inext] - self.a[self.inextp])
        if r == MBIG:
            r -= 1
        if r < 0:
            r = i32(r + MBIG)
        self.a[self.inext] = r
        return r
)";

TEST_F(PreludeRuntime, UnitsLoadWithoutDiagnostics) {
    EXPECT_TRUE(orvekrt::PreludeDiagnostics().empty()) << orvekrt::PreludeDiagnostics().front();
    for (const char* name : {"List", "ListEnumerator", "ArrayBuffer", "Random", "PtrHolder", "HashHelpers", "Map",
                             "MapEntry", "MapEntryPtr", "MapEnumerator", "Coroutine", "CoroutineVoid",
                             "CoroutineEnumerator", "Enumerable", "Enumerator"})
        EXPECT_TRUE(Registered(name)) << name;
    // Array, string, Enumerable<T> and ObjectBehaviour.
    EXPECT_EQ(orvekrt::PreludeExtensions().size(), 4u);
}

TEST_F(PreludeRuntime, RandomFollowsTheSubtractiveGenerator) {
    const std::vector<int> seeds = {0, 1, 42, -7, 239846235, 2147483647, -2147483647 - 1, 161803398};
    std::string script = "class Main {\n static void Say(Random r) {\n  string s = \"\";\n"
                         "  for (int i = 0; i < 120; i++) { s += \"${r.Next()} \"; }\n  Debug.Print(s);\n }\n"
                         " static void Main() {\n  Say(new Random());\n";
    std::string python =
        std::string(kPythonRandom) + "print(' '.join(str(Random().next()) for _ in range(120)) + ' ')\n";
    python.replace(python.rfind("print("), 6, "r = Random()\nprint(");
    python.replace(python.rfind("Random().next()"), 15, "r.next()");
    for (int seed : seeds) {
        const std::string literal = seed == -2147483647 - 1 ? "-2147483647 - 1" : std::to_string(seed);
        script += "  Say(new Random(" + literal + "));\n";
        python +=
            "r = Random(" + std::to_string(seed) + ")\nprint(' '.join(str(r.next()) for _ in range(120)) + ' ')\n";
    }
    script += " }\n}\n";
    ASSERT_TRUE(Compile(script));
    const std::string expected = Python(python);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Joined(RunMain(result)), expected);
}

TEST_F(PreludeRuntime, SortsAgreeWithPythonSorted) {
    // Data drawn from the script's own generator; Python draws the same.
    const char* script = R"(class Pair {
    int key;
    int id;
    Pair(int k, int i) { key = k; id = i; }
}
class Main {
    static string Ints(int[] a) {
        string s = "";
        for x in a { s += "${x} "; }
        return s;
    }
    static void Main() {
        Random r = new Random(2024);
        int[] ints = new int[](700);
        for (int i = 0; i < 700; i++) { ints[i] = r.Next() % 2001 - 1000; }
        List<int> list = new List<int>(ints);
        int[] again = list.ToArray();
        Array.Sort(ints);
        Debug.Print(Ints(ints));
        Array.Sort(again, (int a, int b) => a > b);
        Debug.Print(Ints(again));
        int[] selected = list.ToArray();
        Array.Sort(selected, (int v) => (v * 37) % 2003);
        Debug.Print(Ints(selected));
        double[] ds = new double[](300);
        for (int i = 0; i < 300; i++) { ds[i] = new double(r.Next() % 100000 - 50000) / 64.0d; }
        Array.Sort(ds);
        string s = "";
        for d in ds { s += "${new int(d * 64.0d)} "; }
        Debug.Print(s);
        long[] ls = new long[](300);
        for (int i = 0; i < 300; i++) { ls[i] = new long(r.Next()) * new long(r.Next() % 7 - 3); }
        Array.Sort(ls);
        s = "";
        for l in ls { s += "${l} "; }
        Debug.Print(s);
        List<string> words = new List<string>();
        for (int i = 0; i < 300; i++) { words.Add("w${r.Next() % 5000}"); }
        words.Sort();
        s = "";
        for w in words { s += w + " "; }
        Debug.Print(s);
        List<Pair> pairs = new List<Pair>();
        for (int i = 0; i < 400; i++) { pairs.Add(new Pair(r.Next() % 40, i)); }
        Pair[] ordered = pairs.OrderBy<int>((Pair p) => p.key);
        s = "";
        for p in ordered { s += "${p.key}:${p.id} "; }
        Debug.Print(s);
    }
}
)";
    const std::string python = std::string(kPythonRandom) + R"(
import math
r = Random(2024)
ints = [r.next() % 2001 - 1000 for _ in range(700)]
print(''.join('%d ' % v for v in sorted(ints)))
print(''.join('%d ' % v for v in sorted(ints, reverse=True)))
# C's remainder keeps the dividend's sign; the keys of distinct values differ.
print(''.join('%d ' % v for v in sorted(ints, key=lambda v: int(math.fmod(v * 37, 2003)))))
ds = [(r.next() % 100000 - 50000) for _ in range(300)]
print(''.join('%d ' % v for v in sorted(ds)))
ls = []
for _ in range(300):
    a = r.next()
    ls.append(a * (r.next() % 7 - 3))
print(''.join('%d ' % v for v in sorted(ls)))
words = ['w%d' % (r.next() % 5000) for _ in range(300)]
print(''.join(w + ' ' for w in sorted(words, key=lambda w: w.encode())))
pairs = [(r.next() % 40, i) for i in range(400)]
print('PAIRS', ' '.join('%d:%d' % p for p in pairs))
)";
    ASSERT_TRUE(Compile(script));
    const std::vector<std::string> lines = RunMain(result);
    const std::string out = Python(python);
    ASSERT_EQ(lines.size(), 7u);
    std::vector<std::string> expected;
    size_t start = 0;
    for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        expected.push_back(out.substr(start, end - start));
    ASSERT_EQ(expected.size(), 7u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(lines[i], expected[i]) << "sort " << i;

    // OrderBy: the keys in order, every pair kept whole. The sort behind it
    // is not stable, so equal keys may come in any order.
    std::vector<std::pair<int, int>> given, got;
    auto pairsOf = [](const std::string& text, std::vector<std::pair<int, int>>& out) {
        int key = 0, id = 0, used = 0;
        for (const char* p = text.c_str(); std::sscanf(p, "%d:%d%n", &key, &id, &used) == 2; p += used)
            out.push_back({key, id});
    };
    pairsOf(expected[6].substr(6), given);
    pairsOf(lines[6], got);
    ASSERT_EQ(got.size(), 400u);
    for (size_t i = 1; i < got.size(); ++i) EXPECT_LE(got[i - 1].first, got[i].first) << i;
    std::sort(given.begin(), given.end());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, given);
}

// What the library tool prints to standard error, and its exit status.
int RunLibraryTool(const std::string& arguments, std::string& errors) {
    const std::string command = std::string(QM_ORVEK_PRELUDE_PATH) + " " + arguments + " 2>&1 >/dev/null";
    errors.clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) errors.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LibraryTool, AUnitWithADiagnosticStopsTheBuild) {
    const std::string dir = QM_ORVEK_PRELUDE_SOURCES;
    char folder[] = "/tmp/orvekpreludetoolXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string bad = std::string(folder) + "/bad.orv", out = std::string(folder) + "/units.cpp";
    // A fault inside a template's code shows only in its instances.
    std::ifstream in(dir + "/1-list.orv");
    std::string list((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = list.find("return index < array.Len;");
    ASSERT_NE(at, std::string::npos);
    list.replace(at, 25, "return index < array.Length;");
    std::ofstream(bad) << list;
    const std::string others = " sequences=" + dir + "/2-sequences.orv maps=" + dir + "/3-maps.orv coroutines=" + dir +
                               "/4-coroutines.orv check=" + dir + "/checks.orv";
    std::string errors;
    EXPECT_EQ(RunLibraryTool(out + " interfaces=" + dir + "/0-interfaces.orv list=" + bad + others, errors), 1);
    EXPECT_NE(errors.find(bad + ":8: error: List<int> has no field Length"), std::string::npos) << errors;
    EXPECT_NE(access(out.c_str(), F_OK), 0);
    // The shipped sources check clean and give one stored text per unit.
    EXPECT_EQ(
        RunLibraryTool(out + " interfaces=" + dir + "/0-interfaces.orv list=" + dir + "/1-list.orv" + others, errors),
        0)
        << errors;
    std::ifstream generated(out);
    const std::string text((std::istreambuf_iterator<char>(generated)), std::istreambuf_iterator<char>());
    for (const char* name : {"{\"interfaces\",", "{\"list\",", "{\"sequences\",", "{\"maps\",", "{\"coroutines\","})
        EXPECT_NE(text.find(name), std::string::npos) << name;
    EXPECT_EQ(text.find("{\"check\","), std::string::npos);
    std::remove(bad.c_str());
    std::remove(out.c_str());
    rmdir(folder);
}

TEST_F(PreludeRuntime, GenericInstancesForScriptClassesLiveWithTheirCompile) {
    // Both compiles ask Array for Reverse<Person>; the second Person has
    // another layout, so an instance kept from the first would read the
    // wrong field.
    ASSERT_TRUE(Compile(R"(class Person { int age; Person(int a) { age = a; } }
class Main {
    static void Main() {
        Person[] people = [new Person(1), new Person(2), new Person(3)];
        Person[] back = Array.Reverse(people);
        Array.Sort(people, (Person a, Person b) => a.age > b.age);
        Debug.Print("${back[0].age} ${back[2].age} ${people[0].age}");
    }
}
)"));
    EXPECT_EQ(RunMain(result), std::vector<std::string>{"3 1 3"});
    const std::string second = R"(class Person { string name; long pad; int age; Person(int a) { age = a; } }
class Main {
    static void Main() {
        Person[] people = [new Person(7), new Person(8)];
        Person[] back = Array.Reverse(people);
        Array.Sort(people, (Person a, Person b) => a.age > b.age);
        Debug.Print("${back[0].age} ${back[1].age} ${people[0].age}");
    }
}
)";
    OrvekCompileContext otherContext;
    CompileResult other = orvekrt::CompileSource(second, otherContext);
    ASSERT_TRUE(otherContext.diagnostics.empty());
    ASSERT_TRUE(orvekrt::CompileUnits(other, second));
    EXPECT_EQ(RunMain(other), std::vector<std::string>{"8 7 8"});
    other.DeleteAll();
    orvekrt::ReleaseTokenVector(other.tokens);
}

TEST_F(PreludeRuntime, GeneratorsOfSharedClassesOutliveTheCompileThatMadeThem) {
    // Where and Reverse of List<string> are kept by the shared instance for
    // good; the state machines their first use made must be kept with them,
    // not freed with that compile while later compiles still create them.
    // So is ToList, whose list is the one List<string> every compile uses.
    const std::string source = R"(class Main {
    static void Main() {
        List<string> words = new List<string>();
        words.Add("one");
        words.Add("three");
        string s = "";
        for w in words.Where((string w) => w.Len > 3) { s += w; }
        for w in words.Reverse() { s += " " + w; }
        List<string> copy = words.ToList();
        copy.Add("four");
        Debug.Print(s + " ${copy.Len} " + copy[1]);
    }
}
)";
    PerturbFreedMemory perturb;
    ASSERT_TRUE(Compile(source));
    EXPECT_EQ(RunMain(result), std::vector<std::string>{"three three one 3 three"});
    result.DeleteAll();
    orvekrt::ReleaseTokenVector(result.tokens);
    result = CompileResult();
    for (int round = 0; round < 2; ++round) {
        // A compile in between takes the memory the first one gave back.
        const std::string filler = R"(class Filler { int a; string b; Filler() { a = 1; } }
class Main { static void Main() { List<Filler> f = new List<Filler>(); f.Add(new Filler()); Debug.Print("${f.Len}"); } }
)";
        EXPECT_EQ(CompileAndRun(filler), std::vector<std::string>{"1"});
        EXPECT_EQ(CompileAndRun(source), std::vector<std::string>{"three three one 3 three"});
    }
}

TEST_F(PreludeRuntime, ACompileFindsTheSharedInstanceOfALibraryTemplate) {
    // The compile's List<string> is the library's: no class of that name of
    // its own beside the shared one that ToList's code names.
    ASSERT_TRUE(Compile(R"(class Main {
    static void Main() {
        List<string> a = new List<string>();
        a.Add("x");
        Debug.Print("${a.ToList().Len}");
    }
}
)"));
    EXPECT_EQ(RunMain(result), std::vector<std::string>{"1"});
    const NameId name = InternName(std::string_view("List<string>"));
    ClassDef* shared = GlobalClassTable().Lookup(name);
    ASSERT_NE(shared, nullptr);
    for (const ClassDef* cls : result.classes) EXPECT_NE(cls->name, name);
}

TEST_F(PreludeRuntime, AnExtensionOfALibraryTemplateGoesWithItsCompile) {
    // The extension's copy for the shared List<string> returns a class of
    // its compile: a later compile neither finds the method nor reaches the
    // freed class, and declaring it again gives the new compile's own.
    const std::string declaring = R"(class Tag { string label; Tag(string t) { label = t; } }
extension List<T> { Tag Tagged() { return new Tag("${Len} " + NAME); } }
class Main {
    static void Main() {
        List<string> a = new List<string>();
        a.Add("x");
        Debug.Print(a.Tagged().label);
    }
}
)";
    auto declaringAs = [&](const char* name) {
        std::string text = declaring;
        text.replace(text.find("NAME"), 4, std::string("\"") + name + "\"");
        return text;
    };
    PerturbFreedMemory perturb;
    {
        // Checked on its own first, as the run tool does: the check's
        // extension goes with its units too.
        CheckedUnits checked;
        ASSERT_TRUE(checked.Build({UnitText{L"unit.orv", declaringAs("checked"), 1}}, true));
        EXPECT_TRUE(checked.Context().diagnostics.empty());
    }
    EXPECT_EQ(CompileAndRun(declaringAs("first")), std::vector<std::string>{"1 first"});
    EXPECT_TRUE(CompileAndRun(R"(class Main {
    static void Main() {
        List<string> a = new List<string>();
        Debug.Print(a.Tagged().label);
    }
}
)")
                    .empty());
    EXPECT_EQ(CompileAndRun(declaringAs("second")), std::vector<std::string>{"1 second"});
}

// What goes wrong inside a library template's code is reported at the
// author's line that made the instance (the declaration naming List<Q>, the
// call that needs Max), with that line quoted.
TEST_F(PreludeRuntime, ErrorsInLibraryInstancesNameTheAuthorsLine) {
    source = R"(struct Q {
    int n;
    sprite s;
}
class Main {
    static void Main() {
        int unused = 0;
        List<Q> l = new List<Q>();
        Q[] qs = [new Q()];

        Debug.Print("${qs.Max().n}");
    }
}
)";
    result = orvekrt::CompileSource(source, context);
    ASSERT_TRUE(context.diagnostics.empty());
    ASSERT_TRUE(result.tokens);
    OrvekCompileContext checking;
    orvekrt::CheckUnit(result, checking);
    std::vector<std::string> lines;
    for (const std::string& report : orvekrt::DiagnosticReports(checking.diagnostics, *result.tokens, source))
        lines.push_back(report.substr(0, report.find(":\n")));
    EXPECT_EQ(lines,
              (std::vector<std::string>{"line 8: Q has no field Eq", "line 8: unexpected type void, expected bool",
                                        "line 8: Q has no field Eq", "line 8: unexpected type void, expected bool",
                                        "line 11: Q has no field Ge", "line 11: unexpected type void, expected bool"}));
}

TEST(NaturalSort, CombSortGaps) {
    EXPECT_EQ(orvekrt::CombSortGap(12), 11);
    EXPECT_EQ(orvekrt::CombSortGap(13), 11);
    EXPECT_EQ(orvekrt::CombSortGap(1), 1);
    EXPECT_EQ(orvekrt::CombSortGap(2), 1);
    EXPECT_EQ(orvekrt::CombSortGap(100), 76);
}

// A unit of the given definitions as the loader takes it: u32 length, zlib.
std::string PackedUnit(const std::string& source, std::string* unitOut = nullptr) {
    CheckedUnits checked;
    EXPECT_TRUE(checked.Build({UnitText{L"unit.orv", source, 1}}, false));
    std::vector<const INode*> nodes;
    for (const CompileResult& r : checked.Units()) {
        for (const ExtensionDef* e : r.extensions) nodes.push_back(e);
        for (const ClassDef* c : r.classes) nodes.push_back(c);
    }
    std::string unit;
    EXPECT_TRUE(WriteAstUnit(nodes, unit));
    if (unitOut) *unitOut = unit;
    return Base64Decode(EncodeStoredCode(unit).substr(1));
}

class PreludeLoading : public orvektest::RegisteredRuntime {};

TEST_F(PreludeLoading, DamagedStreamsAreSkippedWithAMessage) {
    const std::string good = PackedUnit("class Lonely { int x; int Get() { return x; } }");
    std::string damaged = good;
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x5a);
    // A stated length below what the stream inflates to: the reader never
    // gets more than the stated bytes, and the unit is refused.
    std::string shortLength = good;
    shortLength[0] = char(uint8_t(shortLength[0]) - 1);
    std::string longLength = good;
    longLength[0] = char(uint8_t(longLength[0]) + 1);
    for (const std::string* bytes : std::vector<const std::string*>{&damaged, &shortLength, &longLength, &good}) {
        orvektest::RuntimeLog log;
        orvekrt::LoadPreludeUnit(*bytes, "test");
        if (bytes == &good) {
            EXPECT_TRUE(Registered("Lonely"));
            EXPECT_EQ(log.Text().find("decompressing code failed"), std::string::npos);
        } else {
            EXPECT_FALSE(Registered("Lonely"));
            EXPECT_NE(log.Text().find("Orvek prelude unit test: decompressing code failed"), std::string::npos)
                << log.Text();
        }
    }
    EXPECT_TRUE(orvekrt::PreludeDiagnostics().empty());
}

TEST(UnitExport, EmptyUnitIsTheHeaderAlone) {
    CompileResult empty;
    const std::string packed = Base64Decode(orvekrt::ExportCompiledUnit(empty));
    ASSERT_GE(packed.size(), 4u);
    EXPECT_EQ(packed.substr(0, 4), std::string("\x05\x00\x00\x00", 4));
    std::string unit(5, '\0');
    uLongf length = 5;
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(unit.data()), &length,
                         reinterpret_cast<const Bytef*>(packed.data() + 4), uLong(packed.size() - 4)),
              Z_OK);
    EXPECT_EQ(unit, std::string("\xff\x06\x00\x00\x00", 5));
}

TEST_F(PreludeRuntime, ExportReadsBackToTheSameDefinitions) {
    source = R"(class Scope { int a; int Twice() { return a * 2; } }
class MyScopeNodeList { int b; }
class Holder<T> : Scope {
    T item;
    Enumerable<int> Count(int n) { for (int i = 0; i < n; i++) { yield return i; } }
    int Use(int k) { Func<int, int> f = [k] (int x) => x + k; return f(a); }
}
extension Scope { int Thrice() { return a * 3; } }
enum Mood { Calm, Angry }
)";
    result = orvekrt::CompileSource(source, context);
    ASSERT_TRUE(context.diagnostics.empty());
    // What the export must hold, dumped before checking changes the trees.
    std::string expected;
    for (const ExtensionDef* e : result.extensions) expected += DumpTree(e);
    for (const ClassDef* c : result.classes)
        if (std::string(NameOfId(c->name)) != "MyScopeNodeList") expected += DumpTree(c);
    const std::string text = orvekrt::ExportCompiledUnit(result);
    ASSERT_FALSE(text.empty());
    std::string unit;
    ASSERT_TRUE(DecodeStoredCode("#" + text, unit));
    std::vector<INode*> nodes;
    ASSERT_TRUE(ReadAstUnit(unit, L"export", nodes));
    std::string read;
    for (const INode* node : nodes) read += DumpTree(node);
    EXPECT_EQ(read, expected);
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0]->kind, kNodeExtensionDef);
    for (INode* node : nodes) delete node;
    nodes.clear();

    // Checked (closures and coroutines lowered), the classes the compiler
    // made stay out and the written ones read back as they were written.
    ASSERT_TRUE(orvekrt::CompileUnits(result, source));
    const std::string checked = orvekrt::ExportCompiledUnit(result);
    ASSERT_TRUE(DecodeStoredCode("#" + checked, unit));
    ASSERT_TRUE(ReadAstUnit(unit, L"export", nodes));
    EXPECT_EQ(nodes.size(), 3u);
    for (const INode* node : nodes) {
        const std::string name = node->kind == kNodeClassDef ? NameOfId(static_cast<const ClassDef*>(node)->name) : "";
        EXPECT_EQ(name.find("ScopeNode"), std::string::npos);
        EXPECT_EQ(name.find("oqStateMachine"), std::string::npos);
        delete node;
    }
}

}  // namespace

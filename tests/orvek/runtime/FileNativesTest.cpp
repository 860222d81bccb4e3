// File, Directory and DynLib called from compiled scripts on a folder of the
// test's own: appending against opening, reads that grow the string,
// recursive listings, folder removal and native libraries through the
// engine's library layer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "orvek/runtime/FileNatives.h"
#include "orvek/runtime/NativeTestSupport.h"
#include "orvek/runtime/Registration.h"
#include "orvek/runtime/RuntimeTestSupport.h"
#include "orvek/runtime/ScriptErrors.h"
#include "orvek/semantic/ScriptObject.h"

namespace {

using orvektest::TestString;

// SetDebugPrintSink takes a plain function without a context pointer, so the sink finds the
// running test's lines through this global.
std::vector<std::string>* gLines = nullptr;
// Needs gLines to be set. The text is copied into a string, so the pointer is not kept after the
// call.
void Collect(const char* text) { gLines->push_back(text); }

// Reads the bytes unchanged, without going through the natives under test. A file that cannot be
// opened gives an empty string.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives every test a new folder and collects what its script prints. A test compiles a class, Run
// calls the class's Run method with the folder's path, and the printed lines are compared with the
// expected ones.
class FileNatives : public orvektest::GeneratedRuntime {
protected:
    void SetUp() override {
        GeneratedRuntime::SetUp();
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/orvekfilesXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // Set before the sink is installed and cleared only after the sink is gone, so Collect
        // does not meet a null pointer.
        gLines = &lines;
        orvekrt::SetDebugPrintSink(&Collect);
    }
    void TearDown() override {
        orvekrt::SetDebugPrintSink(nullptr);
        gLines = nullptr;
        // The folder still holds files at this point, so it is removed recursively. The quotes
        // keep the path one word for the shell.
        std::system(("rm -rf '" + folder + "'").c_str());
        GeneratedRuntime::TearDown();
    }
    // Runs Class.Run(folder) under a recovery point.
    void Run(const char* className) {
        auto run = Entry<void (*)(OrvekString*)>(className, "Run");
        ASSERT_TRUE(run);
        struct TCall {
            void (*run)(OrvekString*);
            OrvekString* folder;
        };
        // Owns the script string for the whole call; TCall holds nothing but the pointer.
        TestString text(folder);
        TCall call{run, text};
        // An error in the script returns here and is not reported by Run. The test notices it
        // because the lines after the error are missing.
        orvekrt::TrapCall(
            [](void* data) -> uint64_t {
                auto* c = static_cast<TCall*>(data);
                c->run(c->folder);
                return 1;
            },
            &call);
    }
    std::string folder;
    std::vector<std::string> lines;
};

TEST_F(FileNatives, WholeFilesOpenedFilesAndAppending) {
    // File a.txt grows step by step: "one" is replaced by "two", then "+three" and "!" are
    // appended, giving ten bytes. The reads and seeks after that count on this exact content.
    ASSERT_TRUE(Compile(R"(
class F {
    static void Run(string dir) {
        string a = dir + "/a.txt";
        File.WriteAllText(a, "one");
        File.WriteAllText(a, "two");
        Debug.Print(File.ReadAllText(a));
        File.AppendAllText(a, "+three");
        File.AppendAllText(dir + "/made.txt", "made");
        Debug.Print(File.ReadAllText(a) + " " + File.ReadAllText(dir + "/made.txt"));

        File missing = File.OpenRead(dir + "/none");
        string nothing = "";
        Debug.Print("${missing.IsOpened} ${missing.Read(nothing, 4)} ${nothing.Len}");
        File notMade = File.OpenAppend(dir + "/none");
        Debug.Print("${notMade.IsOpened} ${File.Exists(dir + "/none")}");

        File more = File.OpenAppend(a);
        Debug.Print("${more.IsOpened} ${more.Write("!")}");
        more.Close();
        Debug.Print("${more.IsOpened} ${more.Write("?")}");

        File r = File.OpenRead(a);
        string data = "";
        int n = r.Read(data, 20);
        Debug.Print("${n} ${data.Len} ${r.Length} ${r.Position} [" + data.Substring(0, n) + "]");
        string big = "0123456789";
        r.Seek(4);
        Debug.Print("${r.Read(big, 3)} " + big);
        r.Seek(-2, 2);
        string tail = "";
        r.Read(tail, 2);
        Debug.Print(tail.Substring(0, 2) + " ${r.Seek(1, 5)}");

        File w = File.OpenWrite(dir + "/w.bin");
        w.Write("abc");
        w.Seek(1);
        w.Write("Z");
        w.Close();
        Debug.Print(File.ReadAllText(dir + "/w.bin") + " " + File.ReadAllText(dir + "/none") + "|");
    }
})"));
    Run("F");
    // Read grows a string that is too short and leaves a longer one at its length. Asking for 20
    // bytes of the ten-byte file gives n = 10 in a string of 20, and even the missing file leaves
    // 4. Three bytes from offset 4, "thr", replace only the start of "0123456789". Seek(-2, 2)
    // counts from the end and reaches "e!", while 5 as the origin is refused. OpenAppend does not
    // create a file, but AppendAllText does.
    const std::vector<std::string> expected = {
        "two",     "two+three made",           "false 0 4",    "false false", "true 1",
        "false 0", "10 20 10 10 [two+three!]", "3 thr3456789", "e! false",    "aZc |",
    };
    EXPECT_EQ(lines, expected);
    // The string a read grows is padded with zero bytes.
    EXPECT_EQ(ReadBytes(folder + "/a.txt"), "two+three!");
}

TEST_F(FileNatives, FoldersListRecursivelyAndOnlyEmptyOnesGo) {
    // Joined turns separators into slashes and would show the test folder as "~". No expected line
    // holds a "~", so the listings have to be relative to the folder asked for.
    ASSERT_TRUE(Compile(R"(
class D {
    static string Joined(string[] names, string dir) {
        string line = "";
        for n in names { line += n.Replace("\\", "/").Replace(dir, "~") + " "; }
        return line;
    }
    static void Run(string dir) {
        Debug.Print("${Directory.Create(dir + "/x/y/z")} ${Directory.Exists(dir + "/x/y")}");
        File.WriteAllText(dir + "/top.txt", "t");
        File.WriteAllText(dir + "/x/y/deep.txt", "d");
        Debug.Print(Joined(Directory.GetFiles(dir), dir));
        Debug.Print(Joined(Directory.GetDirectories(dir), dir));
        Debug.Print(Joined(Directory.GetFiles(dir + "/missing"), dir) + "|${Directory.GetDirectories(dir + "/missing").Len}");
        Debug.Print("${Directory.Delete(dir + "/x")} ${Directory.Delete(dir + "/x/y/z")} ${Directory.Exists(dir + "/x/y/z")}");
        Debug.Print("${File.Rename(dir + "/top.txt", dir + "/moved.txt")} ${File.Exists(dir + "/moved.txt")} ${File.Exists(dir + "/top.txt")}");
        Debug.Print("${Directory.Rename(dir + "/x", dir + "/w")} ${Directory.Exists(dir + "/w/y")}");
        Debug.Print("${File.Delete(dir + "/moved.txt")} ${File.Delete(dir + "/moved.txt")} ${File.Exists(dir + "/w")}");
    }
})"));
    orvektest::RuntimeLog log;
    Run("D");
    // The checks below index lines directly, so a script that stopped early has to end the test
    // here.
    ASSERT_EQ(lines.size(), 8u) << log.Text();
    // One Create call makes the missing folders in between as well.
    EXPECT_EQ(lines[0], "true true");
    EXPECT_EQ(lines[1], "x/y/deep.txt /top.txt ");  // sub-folders first, relative
    // Only x is listed although x/y and x/y/z exist: unlike GetFiles, GetDirectories does not go
    // down into sub-folders.
    EXPECT_EQ(lines[2], "x ");
    // A missing folder gives empty arrays and no error.
    EXPECT_EQ(lines[3], "|0");
    // x still contains y and cannot be deleted; z is empty and goes.
    EXPECT_EQ(lines[4], "false true false");
    EXPECT_EQ(lines[5], "true true false");
    EXPECT_EQ(lines[6], "true true");
    // The second Delete finds no file any more, and File.Exists answers false for w because it is
    // a folder.
    EXPECT_EQ(lines[7], "true false false");
    // The base layer names the failed removal.
    EXPECT_NE(log.Text().find("couldn't unlink"), std::string::npos) << log.Text();
}

TEST_F(FileNatives, StampsOfAFileAndOfAMissingOne) {
    const std::string path = folder + "/stamped";
    // The temporary stream is closed at the end of this statement, so the byte is written before
    // stat looks at the file.
    std::ofstream(path) << "x";
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    TestString file(path), missing(folder + "/missing");
    orvekrt::OrvekDateTime d{};
    orvekrt::FileGetLastWriteTime(&d, file);
    EXPECT_EQ(d.time, int64_t(st.st_mtime));
    std::tm local{};
    const std::time_t stamp = st.st_mtime;
    localtime_r(&stamp, &local);
    // The year is kept as tm_year has it, counted from 1900: 2001 would be 101.
    EXPECT_EQ(d.year, local.tm_year);
    EXPECT_EQ(d.minute, local.tm_min);
    orvekrt::FileGetLastAccessTime(&d, file);
    EXPECT_EQ(d.time, int64_t(st.st_atime));
    orvekrt::FileGetCreationTime(&d, file);
    // The creation time is taken from st_ctime, which on POSIX systems is the last change of the
    // file's status.
    EXPECT_EQ(d.time, int64_t(st.st_ctime));
    orvekrt::FileGetLastWriteTime(&d, missing);
    EXPECT_EQ(d.time, 0);
    // A missing file gives time 0 with the matching local date. The expected year is computed
    // because it depends on the time zone: west of Greenwich, time 0 still falls in 1969.
    const std::time_t zero = 0;
    localtime_r(&zero, &local);
    EXPECT_EQ(d.year, local.tm_year);
}

TEST_F(FileNatives, LibrariesLoadThroughTheLibraryLayer) {
    // The variable none is declared without a value and serves as the null address a failed symbol
    // lookup is compared with. If libm did not load, the second line would be missing.
    ASSERT_TRUE(Compile(R"(
class L {
    static void Run(string dir) {
        DynLib missing = DynLib.Load(dir + "/libmissing.so");
        if (missing == null) { Debug.Print("missing"); }
        DynLib m = DynLib.Load("libm.so.6");
        IntPtr none;
        if (m != null) { Debug.Print("${m.GetSymbol("cos") != none} ${m.GetSymbol("no_such_symbol_here") == none}"); }
    }
})"));
    orvektest::RuntimeLog log;
    Run("L");
    EXPECT_EQ(lines, (std::vector<std::string>{"missing", "true true"})) << log.Text();
}

}  // namespace

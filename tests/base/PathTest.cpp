/*
 * Tests the path layer on three levels: pure text operations, the containment checks that keep
 * game data inside its folders, and functions that touch the real file system. Engine paths use
 * backslashes and OS paths use slashes, so the tests build each file in a temporary folder through
 * its OS spelling and then address it through the engine one. Folder lists, environment variables
 * and the working directory belong to the process, so tests that change them put them back before
 * ending.
 */
#include "base/Path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "FileTestSupport.h"
#include "base/GameDataPath.h"

namespace {

struct StringCase {
    std::wstring input;
    std::wstring expected;
};

TEST(PathNormalize, CollapsesSeparatorsButKeepsDotsAndUncPrefix) {
    // Slashes and backslashes collapse differently: "//" ends as one backslash, while a run of
    // three or four backslashes ends as two. That is how the leading pair of a UNC path survives.
    const StringCase cases[] = {
        {L"\\\\server/share//x", L"\\\\server\\share\\x"},
        {L"a\\\\\\b", L"a\\\\b"},    // three become two
        {L"a\\\\\\\\b", L"a\\\\b"},  // four become two
        {L"a/../b", L"a\\..\\b"},    // no dot removal
        {L"/abs/x", L"\\abs\\x"},
        {L"", L""},
    };
    for (const auto& c : cases) {
        std::wstring s = c.input;
        // NormalizePath changes its argument and MakeNativePath returns a new string; both must
        // give the same result.
        NormalizePath(s);
        EXPECT_EQ(s, c.expected) << std::string(c.input.begin(), c.input.end());
        EXPECT_EQ(MakeNativePath(c.input), c.expected);
    }
}

TEST(PathNormalize, NormalizedPathRemovesFolderDotPairs) {
    // The cut runs from the second backslash before the dots up to the dots themselves, and
    // repeats. "C:\x\y\..\..\z" loses "\y\.." and becomes "C:\x\..\z", then loses "\x\.." and
    // becomes "C:\z". In "a\b\c..d" the same rule removes "\b\c.." and leaves "ad".
    const StringCase cases[] = {
        {L"a\\b\\..\\c", L"a\\c"},
        {L"x\\..\\y", L"x\\..\\y"},  // only one backslash before the dots
        {L"a\\b\\c..d", L"ad"},      // any two dots after two backslashes
        {L"C:\\x\\y\\..\\..\\z", L"C:\\z"},
        {L"a/b/../c", L"a\\c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizedPath(c.input), c.expected) << std::string(c.input.begin(), c.input.end());
}

TEST(PathParts, SplitsNamesExtensionsAndFolders) {
    EXPECT_EQ(GetPath(L"dir\\file.txt"), L"dir\\");
    EXPECT_EQ(GetPath(L"dir/file.txt"), L"");  // slashes do not count here
    // A backslash takes precedence: a slash divides only when the path has no backslash, as in the
    // next line.
    EXPECT_EQ(GetFullName(L"a\\b/c"), L"b/c");
    EXPECT_EQ(GetFullName(L"a/b"), L"b");
    EXPECT_EQ(GetFullName(L"plain"), L"plain");
    // The name ends at its last dot, so ".hidden" leaves nothing and "file.tar.gz" keeps ".tar".
    EXPECT_EQ(GetName(L"x\\.hidden"), L"");
    EXPECT_EQ(GetName(L"dir\\file.tar.gz"), L"file.tar");
    // The last dot of the whole path counts, even one in a folder name. Callers with such folders
    // get part of the path as the extension.
    EXPECT_EQ(GetExtension(L"dir.old\\file"), L"old\\file");
    EXPECT_EQ(GetExtension(L"noext"), L"");

    std::wstring s = L"file";
    SetExtension(s, L"txt");
    EXPECT_EQ(s, L"file.txt");
    SetExtension(s, L"png");
    EXPECT_EQ(s, L"file.png");

    s = L"dir\\old.png";
    SetBaseName(s, L"new");
    EXPECT_EQ(s, L"dir\\new.png");
    s = L"d.x\\file";  // the dot stands before the separator
    SetBaseName(s, L"new");
    EXPECT_EQ(s, L"d.x\\new");

    s = L"a\\b.png";
    InsertFolder(s, L"sub");
    EXPECT_EQ(s, L"a\\sub\\b.png");
    s = L"b.png";
    InsertFolder(s, L"sub");
    EXPECT_EQ(s, L"sub\\b.png");

    s = L"x\\y.png";
    // The new folder is normalized and the separator added, so "f/g" needs no trailing backslash.
    SetPathFolder(s, L"f/g");
    EXPECT_EQ(s, L"f\\g\\y.png");
    s = L"x\\y.png";
    SetFullName(s, L"z.jpg");
    EXPECT_EQ(s, L"x\\z.jpg");

    EXPECT_EQ(ToPathFormat(L"a\\b", 1), L"a/b");
    EXPECT_EQ(ToPathFormat(L"a\\b", 0), L"a\\b");

    s = L"a/b\\c.txt";
    // The file name is not part of the result. The argument is taken by reference and rewritten,
    // so a caller who needs the original spelling must keep a copy.
    EXPECT_EQ(GetPathFolders(s), (std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(s, L"a\\b\\c.txt");  // normalized in place
}

TEST(PathParts, AbsolutePathsIncludeTheRoot) {
    // A drive, a UNC prefix or a single leading separator of either kind makes a path absolute.
    const std::pair<std::wstring, bool> cases[] = {
        {L"", false}, {L"a\\b", false}, {L"C:\\x", true}, {L"\\\\srv\\s", true}, {L"\\usr\\x", true}, {L"/usr/x", true},
    };
    for (const auto& [path, absolute] : cases)
        EXPECT_EQ(IsAbsolutePath(path), absolute) << std::string(path.begin(), path.end());
}

TEST(PathParts, MakeRelativeToStripsTheBaseFolder) {
    std::wstring s = L"C:\\game\\data\\x.png";
    // The base is a file here, so its folder "C:\game\" is what gets stripped.
    MakeRelativeTo(s, L"C:\\game\\game.qzt");
    EXPECT_EQ(s, L"data\\x.png");
    s = L"\\other\\y.png";  // not below the base: only the leading backslash goes
    MakeRelativeTo(s, L"C:\\game\\game.qzt");
    EXPECT_EQ(s, L"other\\y.png");

    ScopedTempDir tmp;
    std::wstring inside = tmp.Engine("pics\\a.png");
    MakeRelativeTo(inside, tmp.Engine());  // an existing folder is its own base
    EXPECT_EQ(inside, L"pics\\a.png");
}

TEST(PathContainment, GameDataPathsStayInsideTheirFolder) {
    // What counts is whether the path ever steps above its start: "a\..\b.png" goes down one and
    // back up, which is allowed, while "a\..\..\x" ends one level above.
    const std::pair<std::wstring, bool> cases[] = {
        {L"pics\\a.png", true},    {L"a\\..\\b.png", true},  {L"", true},
        {L"..\\x", false},         {L"a\\..\\..\\x", false}, {L"a/../../x", false},
        {L"\\etc\\passwd", false}, {L"/etc/passwd", false},  {L"C:\\x", false},
        {L"\\\\srv\\x", false},
    };
    LogCapture log;
    for (const auto& [path, ok] : cases) {
        // The marker text shows that a refused path leaves the output untouched.
        std::wstring out = L"unchanged";
        EXPECT_EQ(ResolveContainedPath(L"\\games\\quest", path, out), ok) << std::string(path.begin(), path.end());
        // A search from position 0 backwards can match only at the start, so this is a prefix
        // test. The empty path must pass it too, which means the folder comes back with a trailing
        // backslash.
        if (ok)
            EXPECT_EQ(out.rfind(L"\\games\\quest\\", 0), 0u);
        else
            EXPECT_EQ(out, L"unchanged");
    }
    // The call gave no purpose, so the message says "open"; it prints paths with slashes.
    EXPECT_TRUE(log.Contains("Refused to open ../x: the path leaves its folder /games/quest")) << log.Text();
}

TEST(PathContainment, PlainRelativePathsHaveNoParentStepAnywhere) {
    // Stricter than ResolveContainedPath: a ".." step is refused even where the path would end up
    // inside, as in "a\..\a". Dots within a longer name, as in "a..b" or "..c", are no step.
    const std::pair<std::wstring, bool> cases[] = {
        {L"Weather", true},   {L"a\\b", true},       {L"a..b\\..c", true},  {L"", true},
        {L"..", false},       {L"a\\..\\a", false},  {L"a/../a", false},    {L"a\\..", false},
        {L"/plugins", false}, {L"\\plugins", false}, {L"C:plugins", false},
    };
    for (const auto& [path, ok] : cases)
        EXPECT_EQ(IsPlainRelativePath(path), ok) << std::string(path.begin(), path.end());
}

TEST(PathContainment, PathsFromGameDataAreCheckedAgainstTheGameFolders) {
    // Nothing is refused while no game names its folders (tools, tests).
    EXPECT_TRUE(CheckGameDataPath(L"/etc/passwd"));
    // The folders are given with and without a trailing slash, and both must work. The empty entry
    // must not widen what is allowed: "/etc/passwd" below is still refused.
    SetGameDataFolders({L"/games/quest", L"/home/u/.local/share/Co/Quest/", L""});
    const std::pair<std::wstring, bool> cases[] = {
        {L"", true},
        {L"pictures\\bg.png", true},
        {L"fonts/../fonts/a.ttf", true},
        {L"..\\..\\..\\etc\\passwd", false},
        {L"pictures\\..\\..\\quest2\\a.png", false},
        {L"/etc/passwd", false},
        {L"\\etc\\passwd", false},
        {L"C:\\Windows\\win.ini", false},
        {L"/games/quest/sounds/a.ogg", true},
        {L"\\games\\quest\\..\\other\\a.ogg", false},
        {L"/games/questx/a.ogg", false},
        {L"/games/quest", false},
        {L"/home/u/.local/share/Co/Quest/Savegames/1.png", true},
        {L"/home/u/.local/share/Co/Quest/../Other/1.png", false},
    };
    LogCapture log;
    // The purpose completes the log sentence "Refused to ...". Among the cases, "/games/questx"
    // shares the text of an allowed folder without lying in it, and "/games/quest" itself is
    // refused because a path must lead below the folder.
    for (const auto& [path, ok] : cases)
        EXPECT_EQ(CheckGameDataPath(path, L"read the picture"), ok) << std::string(path.begin(), path.end());
    // An empty list switches the check off again, which the last line confirms; otherwise later
    // tests would have their paths refused.
    SetGameDataFolders({});
    EXPECT_TRUE(
        log.Contains("Refused to read the picture ../../../etc/passwd: the path leaves its folder /games/quest/"))
        << log.Text();
    EXPECT_TRUE(CheckGameDataPath(L"..\\x"));
}

// A game folder with links: "out" and "secret.png" lead out of it, "art" and
// "abs" lead to a folder inside (by a relative and by an absolute target).
struct LinkedGameFolder {
    ScopedTempDir tmp;
    // A fatal assertion needs a function returning void, so it cannot stand in the constructor;
    // that one uses EXPECT.
    static void WriteFileBytes(const std::string& path, const char* text) {
        FILE* file = fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr) << path;
        fputs(text, file);
        fclose(file);
    }
    LinkedGameFolder() {
        MakeDir(tmp.Engine("game\\pics"));
        MakeDir(tmp.Engine("outside"));
        WriteFileBytes(tmp.OS("outside/secret.png"), "secret");
        WriteFileBytes(tmp.OS("game/pics/a.png"), "a");
        // A relative target starts at the folder holding the link, so "../outside" from "game" is
        // the sibling folder made above.
        EXPECT_EQ(symlink("../outside", tmp.OS("game/out").c_str()), 0);
        EXPECT_EQ(symlink(tmp.OS("outside/secret.png").c_str(), tmp.OS("game/secret.png").c_str()), 0);
        EXPECT_EQ(symlink("pics", tmp.OS("game/art").c_str()), 0);
        EXPECT_EQ(symlink(tmp.OS("game/pics").c_str(), tmp.OS("game/abs").c_str()), 0);
        // A link inside the game whose ".." is taken from the link's target.
        EXPECT_EQ(symlink("../../outside", tmp.OS("game/pics/up").c_str()), 0);
    }
};

TEST(PathContainment, LinksLeadingOutOfTheFolderAreRefusedAndLinksInsideFollowed) {
    LinkedGameFolder folder;
    const std::wstring game = folder.tmp.Engine("game");
    const std::pair<std::wstring, bool> cases[] = {
        {L"pics\\a.png", true},
        {L"art\\a.png", true},
        {L"abs\\a.png", true},
        {L"pics\\missing\\new.png", true},
        {L"out\\secret.png", false},
        {L"secret.png", false},
        {L"out\\missing.png", false},           // not there: the link still leads out
        {L"pics\\up\\..\\pics\\a.png", false},  // stays inside as text only
        {L"pics\\up\\..\\outside\\secret.png", false},
        {L"OUT\\secret.png", false},  // found without regard to case
    };
    LogCapture log;
    for (const auto& [path, ok] : cases) {
        std::wstring out;
        EXPECT_EQ(ResolveContainedPath(game, path, out, L"read the picture"), ok)
            << std::string(path.begin(), path.end());
    }
    EXPECT_TRUE(log.Contains("Refused to read the picture out/secret.png: a link leads out of its folder " +
                             folder.tmp.OS("game")))
        << log.Text();

    // The game's folders: an absolute path through a link is refused too.
    SetGameDataFolders({game});
    EXPECT_TRUE(CheckGameDataPath(folder.tmp.Engine("game\\art\\a.png")));
    EXPECT_FALSE(CheckGameDataPath(folder.tmp.Engine("game\\out\\secret.png")));
    // A relative path is checked against the game's folder, where this name is a link leading out.
    EXPECT_FALSE(CheckGameDataPath(L"secret.png"));
    SetGameDataFolders({});
}

TEST(PathFolders, MakeDirCreatesNestedAbsoluteFolders) {
    ScopedTempDir tmp;
    ASSERT_EQ(tmp.Engine()[0], L'\\');  // the root, spelled as game data would
    EXPECT_TRUE(MakeDir(tmp.Engine("n1\\n2\\n3"), 511));
    EXPECT_TRUE(OSIsDir(tmp.OS("n1/n2/n3")));
    EXPECT_TRUE(DirExists(tmp.Engine("n1\\n2")));
    EXPECT_TRUE(MakeDir(tmp.Engine("n1\\n2\\n3")));  // existing: fine

    // The step up is resolved as text before anything is created, so no folder "a" appears.
    EXPECT_TRUE(MakeDir(tmp.Engine("a\\..\\b\\c")));
    EXPECT_TRUE(OSIsDir(tmp.OS("b/c")));
    EXPECT_FALSE(OSExists(tmp.OS("a")));

    // Names that merely contain two dots are names, not steps up.
    EXPECT_TRUE(MakeDir(tmp.Engine("Wait...What\\x..y")));
    EXPECT_TRUE(OSIsDir(tmp.OS("Wait...What/x..y")));

    // Everything up to the last separator is created, the file itself is not.
    EXPECT_TRUE(CreateFolderOf(tmp.Engine("p\\q\\file.txt")));
    EXPECT_TRUE(OSIsDir(tmp.OS("p/q")));
    EXPECT_FALSE(OSExists(tmp.OS("p/q/file.txt")));
}

TEST(PathFolders, MakeDirBelowAFileFails) {
    ScopedTempDir tmp;
    WriteBytes(tmp.OS("file"), "x");
    LogCapture log;
    EXPECT_FALSE(MakeDir(tmp.Engine("file\\sub")));
    // The message names the part of the path that stood in the way, not the whole path asked for.
    EXPECT_TRUE(log.Contains(": Error creating directory " + tmp.OS("file") + "\n")) << log.Text();
    EXPECT_FALSE(DirExists(tmp.Engine("file")));
    EXPECT_FALSE(DirExists(L""));
}

TEST(PathLookup, FindsNamesThatDifferOnlyInCase) {
    ScopedTempDir tmp;
    ASSERT_EQ(mkdir(tmp.OS("Data").c_str(), 0777), 0);
    ASSERT_EQ(mkdir(tmp.OS("Data/Pictures").c_str(), 0777), 0);
    WriteBytes(tmp.OS("Data/Pictures/Hero.PNG"), "png");

    // Each part of the path is looked up by itself, so the result carries the spelling on disk for
    // the folders as well as the file.
    EXPECT_EQ(MakeOSPath(tmp.Engine("data\\pictures\\hero.png")), tmp.OS("Data/Pictures/Hero.PNG"));
    EXPECT_EQ(MakeOSPath(tmp.Engine("DATA\\PICTURES\\HERO.png")), tmp.OS("Data/Pictures/Hero.PNG"));
    // A name that does not exist in any case keeps its spelling; the folders
    // before it are still found.
    EXPECT_EQ(MakeOSPath(tmp.Engine("data\\New.txt")), tmp.OS("Data/New.txt"));
    EXPECT_TRUE(DirExists(tmp.Engine("DATA\\pictures")));
    // An exact match wins over a case-folded one.
    WriteBytes(tmp.OS("Data/hero.png"), "a");
    WriteBytes(tmp.OS("Data/HERO.PNG"), "b");
    EXPECT_EQ(MakeOSPath(tmp.Engine("Data\\hero.png")), tmp.OS("Data/hero.png"));
    // Neither file matches exactly and both match without case. Capitals sort before small
    // letters, so "HERO.PNG" is chosen, whatever order the folder lists them in.
    EXPECT_EQ(MakeOSPath(tmp.Engine("Data\\Hero.png")), tmp.OS("Data/HERO.PNG"));  // smallest name
}

// A tree with a symlink to a folder outside it: a walk that followed "linked" would turn up
// secret.png.
class DirectoryTree : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdir makes one level at a time, so parents must stand before their children in this
        // list.
        for (const char* d : {"root", "root/sub", "root/sub/deeper", "outside"})
            ASSERT_EQ(mkdir(tmp.OS(d).c_str(), 0777), 0);
        for (const char* f : {"root/a.png", "root/b.txt", "root/savegame1.dat", "root/bookmark2.dat", "root/sub/c.png",
                              "root/sub/deeper/d.png", "outside/secret.png"})
            WriteBytes(tmp.OS(f), "x");
        ASSERT_EQ(symlink(tmp.OS("outside").c_str(), tmp.OS("root/linked").c_str()), 0);
    }
    // The system lists a folder in no particular order, so results are sorted before they are
    // compared.
    static std::vector<std::wstring> Sorted(std::vector<std::wstring> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    ScopedTempDir tmp;
};

TEST_F(DirectoryTree, ListFilesRecursesButNotIntoSymlinkedFolders) {
    std::vector<std::wstring> out;
    // With an empty prefix the folder's own files come out with a leading backslash, as "\a.png",
    // while files further down begin with the sub-folder's name, as "sub\c.png".
    ListFiles(tmp.Engine("root"), out, L"");
    EXPECT_EQ(Sorted(out), (std::vector<std::wstring>{L"\\a.png", L"\\b.txt", L"\\bookmark2.dat", L"\\savegame1.dat",
                                                      L"sub\\c.png", L"sub\\deeper\\d.png"}));
    // Files of sub-folders come before the folder's own files.
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[0].rfind(L"sub\\", 0), 0u);
    EXPECT_EQ(out[1].rfind(L"sub\\", 0), 0u);
}

TEST_F(DirectoryTree, ListDirectoriesGivesDirectSubfolderNames) {
    std::vector<std::wstring> out;
    ListDirectories(tmp.Engine("root"), out);
    // The symlinked folder is listed here although ListFiles does not enter it; "deeper" is
    // missing because it is not a direct child.
    EXPECT_EQ(Sorted(out), (std::vector<std::wstring>{L"linked", L"sub"}));
    out.clear();
    // A missing folder adds nothing to the list and is no error.
    ListDirectories(tmp.Engine("missing"), out);
    ListFiles(tmp.Engine("missing"), out, L"");
    EXPECT_TRUE(out.empty());
}

TEST_F(DirectoryTree, EnumeratesWithSpecsAndFilters) {
    TDirectory dir;
    std::wstring name;
    EXPECT_FALSE(dir.GetFirst(name, L"*", 0));  // nothing open
    ASSERT_TRUE(dir.Open(tmp.Engine("root")));
    std::vector<std::wstring> found;
    for (bool ok = dir.GetFirst(name, L"savegame*.*", 0); ok; ok = dir.GetNext(name)) found.push_back(name);
    EXPECT_EQ(found, std::vector<std::wstring>{L"savegame1.dat"});

    ASSERT_TRUE(dir.Open(tmp.Engine("root")));
    found.clear();
    // An empty pattern matches every name. The entries "." and ".." are not reported.
    for (bool ok = dir.GetFirst(name, L"", TDirectory::kAll); ok; ok = dir.GetNext(name)) found.push_back(name);
    EXPECT_EQ(Sorted(found),
              (std::vector<std::wstring>{L"a.png", L"b.txt", L"bookmark2.dat", L"linked", L"savegame1.dat", L"sub"}));

    ASSERT_TRUE(dir.Open(tmp.Engine("root")));
    found.clear();
    for (bool ok = dir.GetFirst(name, L"*", TDirectory::kFilesOnly); ok; ok = dir.GetNext(name)) {
        EXPECT_EQ(dir.LastKind(), TDirectory::kRegular);
        found.push_back(name);
    }
    // Six entries less "sub" and "linked": a symlink to a folder does not pass as a file.
    EXPECT_EQ(found.size(), 4u);
    EXPECT_FALSE(dir.Open(L""));
    EXPECT_FALSE(dir.Open(tmp.Engine("nothing")));
}

TEST(DirectorySpec, WildcardsWithoutBacktracking) {
    // The pattern has to cover the whole name, and case matters, unlike in the MakeOSPath lookup.
    const std::tuple<const wchar_t*, const wchar_t*, bool> cases[] = {
        {L"savegame3.dat", L"savegame*.*", true},
        {L"bookmark.dat", L"savegame*.*", false},
        {L"a.png", L"*.png", true},
        {L"abc", L"ab", false},  // longer than a pattern without a final '*'
        {L"ab", L"ab", true},
        {L"Save1", L"save*", false},  // case matters
        {L"anything", L"*", true},
    };
    // The message prints lengths because a narrow stream cannot print wide strings.
    for (const auto& [name, pattern, match] : cases)
        EXPECT_EQ(TDirectory::MatchesPattern(name, pattern), match)
            << std::wstring(name).size() << " " << std::wstring(pattern).size();
}

TEST(SystemFolders, TempDirFollowsTheEnvironment) {
    ScopedTempDir tmp;
    {
        // All three variables are set or cleared, so the environment the test runs in cannot
        // decide the result.
        ScopedEnv a("TMPDIR", tmp.OS().c_str()), b("TMP", nullptr), c("TEMP", nullptr);
        EXPECT_EQ(GetTempDir(), std::wstring(tmp.OS().begin(), tmp.OS().end()) + L"/");
    }
    {
        // Missing folders are skipped; a trailing backslash still gets "/".
        std::string withBackslash = tmp.OS() + "\\";
        ScopedEnv a("TMPDIR", "/no/such/folder"), b("TMP", nullptr), c("TEMP", withBackslash.c_str());
        EXPECT_EQ(GetTempDir(), std::wstring(withBackslash.begin(), withBackslash.end()) + L"/");
    }
    {
        ScopedEnv a("TMPDIR", nullptr), b("TMP", nullptr), c("TEMP", nullptr);
        EXPECT_EQ(GetTempDir(), L"/tmp/");
    }
}

TEST(SystemFolders, CwdAndProgramFolderInEngineForm) {
    char buffer[4096];
    // The buffer is used twice: for the expected value here, and to return to this folder at the
    // end.
    ASSERT_TRUE(getcwd(buffer, sizeof buffer));
    std::string os = buffer;
    std::wstring expected(os.begin(), os.end());
    std::replace(expected.begin(), expected.end(), L'/', L'\\');
    EXPECT_EQ(GetCwd(), expected);

    ScopedTempDir tmp;
    WriteBytes(tmp.OS("game.qzt"), "x");
    // Given a file, this changes to the folder containing it.
    SetWorkingDirectory(tmp.Engine("game.qzt"));
    EXPECT_EQ(GetCwd(), tmp.Engine());
    std::wstring rel = tmp.Engine("data\\x.png");
    MakeRelativeToCwd(rel);
    EXPECT_EQ(rel, L"data\\x.png");
    // Later tests rely on the working directory too. The checks since the change are EXPECT, which
    // do not leave the test, so a failed one still gets here.
    ASSERT_EQ(chdir(buffer), 0);

    std::wstring program = GetProgramDir();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.back(), L'\\');
    EXPECT_TRUE(DirExists(program));
}

TEST(SystemFolders, ShellFoldersFollowXdg) {
    ScopedTempDir tmp;
    {
        ScopedEnv data("XDG_DATA_HOME", tmp.OS().c_str());
        // Both application data folders map to the one XDG directory.
        EXPECT_EQ(GetLocalAppDataDir(), tmp.Engine());
        EXPECT_EQ(GetAppDataDir(), tmp.Engine());
    }
    {
        // A relative XDG value is ignored in favour of ~/.local/share.
        ScopedEnv data("XDG_DATA_HOME", "relative/dir"), home("HOME", tmp.OS().c_str());
        EXPECT_EQ(GetLocalAppDataDir(), tmp.Engine(".local\\share"));
        EXPECT_EQ(GetShellFolder(kCsidlProfile), tmp.Engine());
    }
    // An id without a mapping gives an empty string, not some default folder, so callers must
    // check for it.
    EXPECT_EQ(GetShellFolder(0x05), L"");
}

}  // namespace

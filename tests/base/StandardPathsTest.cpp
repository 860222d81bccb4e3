/*
 * Checks how the user data, log, save and program folders are worked out from settings that every
 * TStandardPaths object shares. The tests change those settings through static setters, then query
 * one fixture object, so each answer must reflect the settings at the time of the call. Expected
 * paths are built from the temporary base folder in engine form, while checks on disk use its OS
 * form.
 */
#include "base/StandardPaths.h"

#include <gtest/gtest.h>

#include "FileTestSupport.h"
#include "base/Path.h"

namespace {

// Points XDG_DATA_HOME at a temporary folder and restores the process-wide
// settings afterwards.
class StandardPaths : public ::testing::Test {
protected:
    StandardPaths() : xdg("XDG_DATA_HOME", tmp.OS().c_str()) {}
    // Runs after a failed assertion too, so names, override or modes set by one test can't leak
    // into the next.
    ~StandardPaths() override {
        TStandardPaths::SetGameNames(L"", L"", L"");
        TStandardPaths::SetUserFolderOverride(L"");
        TStandardPaths::SetUseLocalAppData(true);
        TStandardPaths::SetEditorMode(false);
        SetContainersEnabled(false);
    }
    std::wstring R() const { return tmp.Engine(); }  // the base folder

    // Must stay declared before xdg: members are initialised in declaration order, and xdg takes
    // its value from this folder's path.
    ScopedTempDir tmp;
    ScopedEnv xdg;
    TStandardPaths paths;
};

TEST_F(StandardPaths, UserFolderIsNamedAfterCompanyAndGame) {
    struct Case {
        const wchar_t *company, *game, *fallback, *expected;
    };
    // An empty company or game drops its level; the fallback counts only when both are empty, and
    // then sits under a fixed parent folder.
    const Case cases[] = {
        {L"Acme", L"Quest", L"quest", L"/Acme/Quest/"},
        {L"Acme", L"", L"quest", L"/Acme/"},
        {L"", L"Quest", L"quest", L"/Quest/"},
        {L"", L"", L"mygame", L"/QuillmoranStudio/mygame/"},
    };
    for (const auto& c : cases) {
        TStandardPaths::SetGameNames(c.company, c.game, c.fallback);
        std::wstring dir = paths.GetUserDataDir();
        EXPECT_EQ(dir, R() + c.expected);
        EXPECT_TRUE(DirExists(dir));  // created when missing
        EXPECT_EQ(paths.GetLogDir(), dir);
    }
    TStandardPaths::SetGameNames(L"Acme", L"Quest", L"");
    EXPECT_EQ(paths.GetSavegameDir(), R() + L"/Acme/Quest/Savegames");
    EXPECT_FALSE(DirExists(paths.GetSavegameDir()));  // not created here
}

TEST_F(StandardPaths, NamesFromGameDataAreOneSafeComponent) {
    TStandardPaths::SetGameNames(L"../../..", L"a/b\\c", L"");
    std::wstring dir = paths.GetUserDataDir();
    // Separators become underscores, so "../../.." turns into the single name ".._.._.." and
    // cannot climb out of the base folder. Dots are replaced only when they are the whole name, as
    // the cases below show.
    EXPECT_EQ(dir, R() + L"/.._.._../a_b_c/");
    EXPECT_TRUE(OSIsDir(tmp.OS(".._.._../a_b_c")));

    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"Acme Games", L"Acme Games"},
        {L"..", L"_"},
        {L".", L"_"},
        {L"  spaced  ", L"spaced"},
        {L"   ", L""},
        {L"C:evil", L"C_evil"},
        {L"tab\there", L"tab_here"},
        {L"\u00e9t\u00e9", L"\u00e9t\u00e9"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(SafePathComponent(in), out);
    // Long names are cut: 300 characters in, 128 out.
    EXPECT_EQ(SafePathComponent(std::wstring(300, L'x')).size(), 128u);
}

TEST_F(StandardPaths, OverrideAndEditorMode) {
    TStandardPaths::SetGameNames(L"Acme", L"Quest", L"");
    TStandardPaths::SetEditorMode(true);
    EXPECT_EQ(paths.GetUserDataDir(), R() + L"/Quillmoran Editor/");
    EXPECT_EQ(paths.GetLogDir(), R() + L"/Quillmoran Editor/");
    TStandardPaths::SetEditorMode(false);

    std::wstring over = tmp.Engine("saves");
    TStandardPaths::SetUserFolderOverride(over);
    EXPECT_EQ(paths.GetUserDataDir(), over + L"/");
    EXPECT_TRUE(OSIsDir(tmp.OS("saves")));
    TStandardPaths::SetUserFolderOverride(over + L"\\");
    // An override that already ends in a separator, even a backslash, gets no second one.
    EXPECT_EQ(paths.GetUserDataDir(), over + L"\\");
    TStandardPaths::SetUserFolderOverride(L"");

    // The roaming folder follows the same XDG scheme on this system.
    TStandardPaths::SetUseLocalAppData(false);
    EXPECT_EQ(paths.GetUserDataDir(), R() + L"/Acme/Quest/");
    EXPECT_EQ(paths.GetConfigBaseDir(), R());
}

TEST_F(StandardPaths, DataDirIsTheProgramFolderWhileContainersAreUsed) {
    EXPECT_EQ(paths.GetDataDir(true), GetCwd());
    EXPECT_EQ(paths.GetDataDir(false), GetProgramDir());
    SetContainersEnabled(true);
    EXPECT_TRUE(AreContainersEnabled());
    EXPECT_EQ(paths.GetDataDir(true), GetProgramDir());
    // Switched off again so that the next answer comes from editor mode alone.
    SetContainersEnabled(false);
    TStandardPaths::SetEditorMode(true);
    EXPECT_EQ(paths.GetDataDir(true), GetProgramDir());
    EXPECT_EQ(paths.GetExecutableDir(), GetProgramDir());
    EXPECT_EQ(paths.GetTempDir(), GetTempDir());
}

TEST_F(StandardPaths, AFolderThatCannotBeMadeIsStillAnswered) {
    // A plain file stands where the parent folder is needed, so creating "inside" below it must
    // fail.
    WriteBytes(tmp.OS("blocker"), "x");
    std::wstring over = tmp.Engine("blocker\\inside");
    TStandardPaths::SetUserFolderOverride(over);
    LogCapture log;
    EXPECT_EQ(paths.GetUserDataDir(), over + L"/");
    EXPECT_FALSE(DirExists(over));
    std::string expected = "cannot create directory (" + tmp.OS("blocker/inside") + "/) for config";
    EXPECT_TRUE(log.Contains(expected)) << log.Text();
    EXPECT_EQ(paths.GetLogDir(), over + L"/");
    EXPECT_TRUE(log.Contains("for logfile")) << log.Text();
}

}  // namespace

// Loading and saving whole data sets: what is emptied before a load, the
// passes of a load, the backup and the failures of a save, and the game data
// set's project and savegame loads.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DataTestSupport.h"
#include "GameFilesTestSupport.h"
#include "ProjectTestSupport.h"
#include "base/BaseFile.h"
#include "base/FileTestSupport.h"
#include "data/files/LoadSaveProgress.h"
#include "data/files/ProjectProgress.h"
#include "data/files/XMLWriter.h"

using namespace gamefiles;
using namespace NameId;

namespace {

// Both SaveProject and LoadForPlay can move the process's current folder, so the fixture restores
// it after each test. The tests write below fScratch and then either compare the raw bytes or load
// them into a second game.
class GameFiles : public ::testing::Test {
protected:
    // A small game with a scene, a character and an active text.
    static void MakeGame(TQuillmoranGame& game, const wchar_t* name) {
        TQulObjRef root = game.GetGameObject();
        root.SetName(TCountedString::FromWide(name));
        TQulObjRef scene, character, text;
        game.CreateObject(scene, eScenes, root, GameSceneLinks, false);
        scene.SetName(TCountedString("Street"));
        game.CreateObject(character, eCharacters, root, GameCharacterLinks, false);
        root.SetLink(GameFirstCharacter, character, false);
        // The active text is made with an empty key instead of a parent. It is there because a
        // savegame load clears its table while the scene stays, which lets a test tell the two
        // kinds of table apart.
        game.CreateActiveObject(text, eActiveTexts, TLinkKey());
    }

    // Declared before fScratch, so it notes the folder before a test can change it and is
    // destroyed last: the scratch folder is removed first, and then the process leaves it for the
    // old folder.
    TKeepCurrentFolder fFolder;
    TScratchFolder fScratch;
};

// Permissions decide for this process even when it runs as root: the
// effective user is "nobody" while it lives.
class TUnprivileged {
public:
    // fWasRoot ends up true only if the process was root and the switch worked, so the destructor
    // undoes exactly what was done. For an ordinary user the class does nothing, as permissions
    // already apply.
    TUnprivileged() : fWasRoot(geteuid() == 0) {
        if (fWasRoot && seteuid(65534) != 0) fWasRoot = false;
    }
    ~TUnprivileged() {
        // Going on as another user would make later tests fail for reasons of their own, and a
        // destructor has no way to report an error, so the process ends here.
        if (fWasRoot && seteuid(0) != 0) std::abort();
    }

private:
    bool fWasRoot;
};

// Shared by RecordProgress, which is a plain function without an object, and TProgressRecorder,
// which empties it on construction. Two recorders alive at once would therefore mix their
// messages.
std::vector<std::wstring> gPosted;
void RecordProgress(TProgressTarget*, const std::wstring& text, int32_t, bool) { gPosted.push_back(text); }

// Installs RecordProgress for its lifetime and then puts back the poster that was set before, so
// messages of later tests do not end up in gPosted.
class TProgressRecorder {
public:
    TProgressRecorder() : fPrevious(SetProgressPoster(RecordProgress)) { gPosted.clear(); }
    ~TProgressRecorder() { SetProgressPoster(fPrevious); }
    // The messages without a table ("ProgressLoad%s" and the like are the
    // readers' own, one per table).
    std::vector<std::wstring> Plain() const {
        std::vector<std::wstring> out;
        for (const std::wstring& text : gPosted)
            if (text.find(L"%s") == std::wstring::npos) out.push_back(text);
        return out;
    }

private:
    TProgressPoster fPrevious;
};

}  // namespace

TEST_F(GameFiles, SavingWritesTheFileAndKeepsTheOldOneAsBackup) {
    TQuillmoranGame game;
    MakeGame(game, L"First");
    const std::wstring path = fScratch.Path("game.qzt");
    ASSERT_TRUE(game.SaveProject(path, nullptr));
    // The first save finds no older file, so there is nothing to keep as a backup.
    EXPECT_FALSE(OSFileExists(fScratch.OS("game.qzt.bak")));
    EXPECT_FALSE(game.IsModified());
    EXPECT_EQ(game.GetProjectPath(), path);
    const std::string first = ReadOSFile(fScratch.OS("game.qzt"));
    // The root element must start right after the first line break. If the text had no line break,
    // npos + 1 would wrap to 0 and the check would fail, because the element is not expected at
    // the start.
    EXPECT_EQ(first.find("<QuillmoranAdventure projectType=\"-1\" revision=\"-1\" version=\"207\">"),
              first.find('\n') + 1);

    game.GetGameObject().SetName(TCountedString("Second"));
    EXPECT_TRUE(game.IsModified());
    ASSERT_TRUE(game.SaveProject(path, nullptr));
    // The backup is compared byte for byte with the first save, so it has to be the old file
    // itself and not the old game written again.
    EXPECT_EQ(ReadOSFile(fScratch.OS("game.qzt.bak")), first);
    EXPECT_NE(ReadOSFile(fScratch.OS("game.qzt")).find("name=\"Second\""), std::string::npos);
    EXPECT_FALSE(OSFileExists(fScratch.OS("game.qzt.tmp")));
    EXPECT_EQ(GetCwd() + L"\\", GetPath(path));  // the saved file's folder became the current one

    // A third save replaces the older backup.
    game.GetGameObject().SetName(TCountedString("Third"));
    ASSERT_TRUE(game.SaveProject(path, nullptr));
    EXPECT_NE(ReadOSFile(fScratch.OS("game.qzt.bak")).find("name=\"Second\""), std::string::npos);

    TQuillmoranGame reloaded;
    ASSERT_TRUE(LoadForPlay(reloaded, path));
    EXPECT_STREQ(reloaded.GetGameObject().GetName().CStr(), "Third");
}

TEST_F(GameFiles, TheExtensionQzbChoosesTheBinaryFormWithItsOwnBackup) {
    TQuillmoranGame game;
    MakeGame(game, L"Binary");
    ASSERT_TRUE(game.SaveProject(fScratch.Path("game.qzb"), nullptr));
    const std::string first = ReadOSFile(fScratch.OS("game.qzb"));
    // The first four bytes tell the binary form from the text form, which begins with an XML
    // declaration.
    EXPECT_EQ(first.substr(0, 4), "QBIN");
    game.GetGameObject().SetName(TCountedString("Binary again"));
    ASSERT_TRUE(game.SaveProject(fScratch.Path("game.qzb"), nullptr));
    EXPECT_EQ(ReadOSFile(fScratch.OS("game.qzb.bak")), first);
    EXPECT_FALSE(OSFileExists(fScratch.OS("game.qzb.tmp")));

    TQuillmoranGame reloaded;
    ASSERT_TRUE(LoadForPlay(reloaded, fScratch.Path("game.qzb")));
    EXPECT_STREQ(reloaded.GetGameObject().GetName().CStr(), "Binary again");

    // The choice is case-sensitive.
    ASSERT_TRUE(game.SaveProject(fScratch.Path("upper.QZB"), nullptr));
    EXPECT_EQ(ReadOSFile(fScratch.OS("upper.QZB")).substr(0, 5), "<?xml");
}

TEST_F(GameFiles, ASaveNamesOneTemporaryFile) {
    // Only path + ".tmp" is ever written: a folder where a second temporary
    // name would go is never touched, and the replaced file stays as backup.
    for (const char* name : {"game.qzt", "game.qzb"}) {
        SCOPED_TRACE(name);
        TQuillmoranGame game;
        MakeGame(game, L"First");
        const std::wstring path = fScratch.Path(name);
        ASSERT_TRUE(game.SaveProject(path, nullptr));
        const std::string first = ReadOSFile(fScratch.OS(name));
        const std::string doubled = fScratch.OS(std::string(name) + ".tmp.tmp");
        // A folder with this name makes opening a file of the same name fail, so a save that
        // needed it would answer false.
        ASSERT_EQ(mkdir(doubled.c_str(), 0700), 0);
        game.GetGameObject().SetName(TCountedString("Second"));
        EXPECT_TRUE(game.SaveProject(path, nullptr));
        EXPECT_NE(ReadOSFile(fScratch.OS(name)), first);
        EXPECT_EQ(ReadOSFile(fScratch.OS(std::string(name) + ".bak")), first);
        EXPECT_FALSE(OSFileExists(fScratch.OS(std::string(name) + ".tmp")));
        // rmdir takes only empty folders; this one still is, since the save put nothing in it.
        rmdir(doubled.c_str());
    }
}

TEST_F(GameFiles, AFailedSaveAnswersFalseAndLeavesThePreviousFile) {
    for (const char* name : {"game.qzt", "game.qzb"}) {
        SCOPED_TRACE(name);
        TQuillmoranGame game;
        MakeGame(game, L"Kept");
        const std::wstring path = fScratch.Path(name);
        ASSERT_TRUE(game.SaveProject(path, nullptr));
        const std::string kept = ReadOSFile(fScratch.OS(name));
        // Each of the three failing saves below tries to write this name, so finding the kept
        // bytes again shows that nothing of it reached the file.
        game.GetGameObject().SetName(TCountedString("Lost"));

        {
            TFileSizeLimit full(1024);  // the disk fills up after 1 KiB
            EXPECT_FALSE(game.SaveProject(path, nullptr));
        }
        EXPECT_EQ(ReadOSFile(fScratch.OS(name)), kept);
        // The modified flag survives a failed save, so the change still counts as not saved.
        EXPECT_TRUE(game.IsModified());

        // Mode 0555 lets every user enter and read the folder but not create, rename or delete a
        // file in it. Root would not be held back by this, hence TUnprivileged below.
        chmod(fScratch.OS().c_str(), 0555);
        {
            // The block ends before the next chmod, because only the folder's owner or root may
            // change its mode.
            TUnprivileged user;
            EXPECT_FALSE(game.SaveProject(path, nullptr));
        }
        chmod(fScratch.OS().c_str(), 0700);
        EXPECT_EQ(ReadOSFile(fScratch.OS(name)), kept);
        EXPECT_FALSE(OSFileExists(fScratch.OS(std::string(name) + ".tmp")));
        EXPECT_FALSE(OSFileExists(fScratch.OS(std::string(name) + ".tmp.tmp")));
        EXPECT_FALSE(OSFileExists(fScratch.OS(std::string(name) + ".bak")));

        // The backup cannot be made: the new file is not put in place.
        const std::string backup = fScratch.OS(std::string(name) + ".bak");
        ASSERT_EQ(mkdir(backup.c_str(), 0700), 0);
        // The file inside keeps the folder from being removed as an empty one or replaced by a
        // rename, so the name of the backup stays taken.
        WriteOSFile(backup + "/in-the-way", "x");
        EXPECT_FALSE(game.SaveProject(path, nullptr));
        EXPECT_EQ(ReadOSFile(fScratch.OS(name)), kept);
        EXPECT_FALSE(OSFileExists(fScratch.OS(std::string(name) + ".tmp")));
        std::remove((backup + "/in-the-way").c_str());
        rmdir(backup.c_str());
    }
}

TEST_F(GameFiles, WhatALoadEmptiesDependsOnItsRootAndMode) {
    TQuillmoranGame source;
    MakeGame(source, L"Source");
    ASSERT_TRUE(source.SaveProject(fScratch.Path("game.qzt"), nullptr));
    {
        // The writer has its own block, so it is gone before state.xml is loaded.
        TXMLFileWriter writer(fScratch.Path("state.xml"));
        ASSERT_TRUE(TQuillmoranGame().WriteSavegame(&writer));  // a state without active texts
    }

    // A savegame state empties only the savegame tables.
    TQuillmoranGame game;
    MakeGame(game, L"Running");
    int32_t version = 0;
    // The running game's active text goes and the state brings none back, so the count drops from
    // 1 to 0. The scene is in no savegame table and stays.
    ASSERT_TRUE(game.Load(fScratch.Path("state.xml"), L"", TLoadOptions{.loadMode = 2, .savegame = true}, version));
    EXPECT_EQ(game.GetObjectCount(eActiveTexts), 0);
    EXPECT_EQ(game.GetObjectCount(eScenes), 1);

    // The first pass of a project empties everything and reads the loading
    // screen only; parents wait for the second pass, which empties nothing.
    testdata::TLogCapture log;
    // The two loads below pass a bare file name, which is looked up in the current folder.
    SetWorkingDirectory(fScratch.Path(""));
    ASSERT_TRUE(game.Load(L"game.qzt", L"", TLoadOptions{.loadMode = 0}, version));
    EXPECT_EQ(game.GetObjectCount(eScenes), 0);
    EXPECT_EQ(game.GetObjectCount(eLoadings), 1);
    EXPECT_TRUE(log.Contains("Serialization finished. Needed time:"));
    // Has to be checked before the second pass, which logs this very message.
    EXPECT_FALSE(log.Contains("SetupParents finished"));
    ASSERT_TRUE(game.Load(L"game.qzt", L"", TLoadOptions{.loadMode = 1}, version));
    // Still 1 after the second pass: the loading screen read by the first pass is neither dropped
    // nor read twice.
    EXPECT_EQ(game.GetObjectCount(eLoadings), 1);
    EXPECT_EQ(game.GetObjectCount(eScenes), 1);
    EXPECT_EQ(game.GetPendingParentCount(), 0u);
    EXPECT_TRUE(log.Contains("SetupParents finished. Needed time:"));
    EXPECT_TRUE(log.Contains("SortLinks finished. Needed time:"));
    EXPECT_EQ(Named(game, eScenes, L"Street").GetParent(), game.GetGameObject());
}

TEST_F(GameFiles, ABrokenProjectIsRefusedWithItsName) {
    TQuillmoranGame source;
    MakeGame(source, L"Source");
    ASSERT_TRUE(source.SaveProject(fScratch.Path("broken.qzt"), nullptr));
    std::string text = ReadOSFile(fScratch.OS("broken.qzt"));
    // Half of the text leaves the root element open, so the reader meets an error after it has
    // begun.
    WriteOSFile(fScratch.OS("broken.qzt"), text.substr(0, text.size() / 2));

    TProgressRecorder progress;
    testdata::TLogCapture log;
    TQuillmoranGame game;
    // RecordProgress ignores its target, so the address of a local variable is enough and is never
    // used as a real target.
    int marker = 0;
    EXPECT_FALSE(game.LoadProject(fScratch.Path("broken.qzt"), L"", 2, true,
                                  {nullptr, reinterpret_cast<TProgressTarget*>(&marker)}));
    // The line break directly after the name shows that the message gives it without folder and
    // extension.
    EXPECT_TRUE(log.Contains("Failed to load qzt file broken\n") || log.Contains("Failed to load qzt file broken\r"));
    // Only the first stage is reported; the load gives up before "ProgressUpdateVersion".
    EXPECT_EQ(progress.Plain(), std::vector<std::wstring>{L"ProgressLoad"});

    // A missing file with changeFolder set fails before anything is posted.
    gPosted.clear();
    EXPECT_FALSE(game.LoadProject(fScratch.Path("missing.qzt"), L"", 2, true,
                                  {nullptr, reinterpret_cast<TProgressTarget*>(&marker)}));
    EXPECT_TRUE(gPosted.empty());
}

TEST_F(GameFiles, AProjectLoadReportsItsStagesAndOpensTheBareNameInTheCurrentFolder) {
    TQuillmoranGame here;
    MakeGame(here, L"Here");
    ASSERT_TRUE(here.SaveProject(fScratch.Path("game.qzt"), nullptr));
    TQuillmoranGame elsewhere;
    MakeGame(elsewhere, L"Elsewhere");
    ASSERT_TRUE(MakeDir(fScratch.Path("other")));
    ASSERT_TRUE(elsewhere.SaveProject(fScratch.Path("other\\game.qzt"), nullptr));

    TProgressRecorder progress;
    // The second save made "other" the current folder. Without this step the load below would find
    // "Elsewhere" there.
    SetWorkingDirectory(fScratch.Path(""));
    TQuillmoranGame game;
    int marker = 0;
    // The fourth argument, changeFolder, is false, so the folder in the path is not entered:
    // game.qzt is opened in the current folder and "Here" is loaded.
    ASSERT_TRUE(game.LoadProject(fScratch.Path("other\\game.qzt"), L"", 2, false,
                                 {nullptr, reinterpret_cast<TProgressTarget*>(&marker)}));
    EXPECT_STREQ(game.GetGameObject().GetName().CStr(), "Here");
    EXPECT_EQ(progress.Plain(),
              (std::vector<std::wstring>{L"ProgressLoad", L"ProgressUpdateVersion", L"ProgressLoadFinalizing"}));
    // Loading fills the whole game, yet the result counts as unmodified.
    EXPECT_FALSE(game.IsModified());
}

TEST_F(GameFiles, ASavegameWriterGetsTheBinaryFormUnlessTextIsForced) {
    TQuillmoranGame game;
    MakeGame(game, L"State");
    TXMLStringWriter binary;
    binary.SetSavegame(true);
    ASSERT_TRUE(game.WriteProject(&binary, nullptr, false));
    // Stops the test before four bytes are read from a shorter buffer.
    ASSERT_GE(binary.GetOutputBuffer().GetLength(), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(binary.GetOutputBuffer().GetData()), 4), "QBIN");

    TXMLStringWriter text;
    text.SetSavegame(true);
    ASSERT_TRUE(game.WriteProject(&text, nullptr, true));
    ASSERT_TRUE(text.Finish());
    std::string xml(reinterpret_cast<const char*>(text.GetOutputBuffer().GetData()),
                    text.GetOutputBuffer().GetLength());
    // A savegame has its own root element, which carries the version but not the project type and
    // revision of a project file.
    EXPECT_NE(xml.find("<SaveGame version=\"207\">"), std::string::npos);
}

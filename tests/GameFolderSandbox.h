#pragma once
// A game's folder beside a folder "outside", set up as the player sets them:
// the game's folders named (SetGameDataFolders) and the process working in
// the game's folder. The destructor puts both back. Files outside get the
// names game data could give them: a ".." path, the absolute path and a link
// inside the game leading out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/FileTestSupport.h"
#include "base/GameDataPath.h"
#include "base/Path.h"
#include "base/Utf8.h"

class TGameFolderSandbox {
public:
    TGameFolderSandbox() {
        EXPECT_TRUE(MakeDir(root.Engine("game")));
        EXPECT_TRUE(MakeDir(root.Engine("outside")));
        fPreviousFolder = GetCwd();
        SetWorkingDirectory(root.Engine("game"));
        SetGameDataFolders({root.Engine("game")});
    }
    ~TGameFolderSandbox() {
        SetGameDataFolders({});
        SetWorkingDirectory(fPreviousFolder);
    }
    TGameFolderSandbox(const TGameFolderSandbox&) = delete;
    TGameFolderSandbox& operator=(const TGameFolderSandbox&) = delete;

    std::string Game(const std::string& name) const { return root.OS("game/" + name); }
    std::string Outside(const std::string& name) const { return root.OS("outside/" + name); }

    // Writes the file outside the game; answers "..\outside\<name>", its
    // absolute path and "out-<name>", a link in the game leading to it.
    std::vector<std::wstring> OutsideNames(const std::string& name, const std::string& bytes) {
        WriteAll(Outside(name), bytes);
        EXPECT_EQ(symlink(Outside(name).c_str(), Game("out-" + name).c_str()), 0);
        return {UTF8ToWide(("..\\outside\\" + name).c_str()), root.Engine("outside\\" + name),
                UTF8ToWide(("out-" + name).c_str())};
    }
    // Writes the file into the game; answers "in-<name>", a link beside it
    // that leads to it.
    std::wstring InsideLink(const std::string& name, const std::string& bytes) {
        WriteAll(Game(name), bytes);
        EXPECT_EQ(symlink(name.c_str(), Game("in-" + name).c_str()), 0);
        return UTF8ToWide(("in-" + name).c_str());
    }

    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteAll(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    ScopedTempDir root;

private:
    std::wstring fPreviousFolder;
};

// Private folders are made for this user alone and removed only when empty.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "base/FileTestSupport.h"
#include "base/Path.h"
#include "platform/PrivateFolder.h"
#include "platform/SystemInfo.h"

// Makes private folders on the real file system and reads back what was made, then looks at the
// system description text. Two folders made with one prefix must differ; the first is given a file
// and the second left empty, so removal can be seen to refuse one and delete the other.
TEST(PrivateFolder, IsNewOnlyForThisUserAndRemovedOnlyWhenEmpty) {
    ScopedTempDir dir;
    const std::wstring first = MakePrivateFolder(dir.Engine(), L"game-");
    const std::wstring second = MakePrivateFolder(dir.Engine(), L"game-");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    // Searching backwards from position 0 can match only at the very start, so a result of 0
    // proves the prefix.
    EXPECT_EQ(first.rfind(dir.Engine() + L"\\game-", 0), 0u);

    struct stat info;
    ASSERT_EQ(stat(ToOSPathExact(first).c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask drops the file type bits that stat puts in the same field.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    std::ofstream(ToOSPathExact(first) + "/kept") << "x";
    EXPECT_FALSE(RemoveEmptyFolder(first));
    EXPECT_EQ(stat(ToOSPathExact(first).c_str(), &info), 0);
    EXPECT_TRUE(RemoveEmptyFolder(second));
    EXPECT_NE(stat(ToOSPathExact(second).c_str(), &info), 0);
}

TEST(PrivateFolder, AParentThatDoesNotExistGivesNoFolder) {
    ScopedTempDir dir;
    EXPECT_TRUE(MakePrivateFolder(dir.Engine("missing\\deeper"), L"x-").empty());
}

TEST(SystemInfo, DescribesTheKernelAndMachine) {
    const std::string text = GetSystemDescription();
    EXPECT_EQ(text.rfind("Linux ", 0), 0u) << text;
    EXPECT_GE(std::count(text.begin(), text.end(), ' '), 2) << text;
}

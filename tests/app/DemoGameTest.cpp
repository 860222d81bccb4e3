// The demo game's committed files are what its generator makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DemoGame.h"
#include "base/FileTestSupport.h"

TEST(DemoGame, TheCommittedFilesAreAFreshGeneration) {
    std::vector<TDemoFile> fresh;
    ASSERT_TRUE(BuildDemoGame(fresh));
    const std::filesystem::path folder = std::filesystem::path(QM_SOURCE_DIR) / "games" / "demo";

    std::vector<std::string> committed;
    // Paths are taken relative to the demo folder with forward slashes, so they compare directly
    // with the generator's.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            committed.push_back(std::filesystem::relative(entry.path(), folder).generic_string());
    // Directory iteration has no set order, so both lists are sorted; as lists, not sets, they
    // also differ when a path is generated twice.
    std::sort(committed.begin(), committed.end());
    std::vector<std::string> generated;
    for (const TDemoFile& file : fresh) generated.push_back(file.path);
    std::sort(generated.begin(), generated.end());
    // tools/gen-demo writes them again after a change of the generator.
    EXPECT_EQ(committed, generated);

    for (const TDemoFile& file : fresh) {
        SCOPED_TRACE(file.path);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing whole files; the trace names
        // the file.
        EXPECT_TRUE(ReadBytes((folder / file.path).string()) == file.bytes);
    }
}

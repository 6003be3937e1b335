#include "engine/platform/FileSystem.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

// An absolute folder set as the override is the temporary folder until the
// override is cleared; a relative one counts as none.
TEST(TempDirectory, OverrideStandsInForTmpdirUntilCleared)
{
    const std::string usual = platform::GetTempDirectory();
    const struct {
        const char* set;
        std::string out; // empty: the usual folder
    } cases[] = {
        {"/var//t/", "C:\\var\\t\\"},
        {"/", "C:\\"},
        {"relative/dir", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        platform::SetTempDirectoryOverride(c.set);
        EXPECT_EQ(platform::GetTempDirectory(), c.out.empty() ? usual : c.out) << c.set;
    }
}

// A fresh-process child ends by exit with its test's objects alive; the
// folders of its TempDirs go all the same.
TEST(TempDirectory, FoldersOfAFreshProcessGoWhenItExits)
{
    // The child names its folder after this process.
    EXPECT_IN_FRESH_PROCESS(TempDir child("fresh-" + std::to_string(getppid())));
    const std::string prefix = "velkaro-fresh-" + std::to_string(getpid()) + "-";
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
        EXPECT_NE(entry.path().filename().string().rfind(prefix, 0), 0u) << entry.path();
}

} // namespace

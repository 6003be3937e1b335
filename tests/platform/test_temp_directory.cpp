#include "engine/platform/FileSystem.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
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

// The names in the system temp folder that start with prefix.
std::set<std::string> TempNamesStartingWith(const std::string& prefix)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::temp_directory_path())) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0)
            names.insert(std::move(name));
    }
    return names;
}

// A fresh-process child ends by exit with its test's objects alive; the
// folders of its TempDirs go all the same. A killed earlier run whose pid was
// this one's may have left folders of the same name: only new ones count.
TEST(TempDirectory, FoldersOfAFreshProcessGoWhenItExits)
{
    // The child names its folder after this process.
    const std::string prefix = "velkaro-fresh-" + std::to_string(getpid()) + "-";
    const std::set<std::string> before = TempNamesStartingWith(prefix);
    EXPECT_IN_FRESH_PROCESS(TempDir child("fresh-" + std::to_string(getppid())));
    for (const std::string& name : TempNamesStartingWith(prefix))
        EXPECT_TRUE(before.count(name)) << name << " was left";
}

} // namespace

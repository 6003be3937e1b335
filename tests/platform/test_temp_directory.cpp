#include "engine/platform/FileSystem.h"

#include <gtest/gtest.h>
#include <string>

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

} // namespace

/*
 * Checks the folder searches at three levels: CFileFinder steps through raw entries,
 * CDirectoryList collects the names of subfolders, and CFileList collects full file paths, with
 * recursion if wanted. The tests lay out small trees in a temporary folder and compare complete
 * results, order included.
 */
#include "engine/system/CDirectoryList.h"
#include "engine/system/CFileFinder.h"
#include "engine/system/CFileList.h"
#include "tests/support/TempDirTest.h"
#include "tests/system/FileFixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class FileListTest : public TempDirTest {
protected:
    // Builds a list and copies it out through Count and Get, so that one comparison covers
    // contents and order.
    std::vector<std::string> Paths(const std::string& folder, const std::string& pattern, bool recursive)
    {
        CFileList list;
        list.Build(folder, pattern, recursive);
        std::vector<std::string> out;
        for (size_t i = 0; i < list.Count(); ++i)
            out.push_back(list.Get(i));
        return out;
    }
    // Results are full engine paths even when the search folder was given as a relative one.
    std::string Full(const std::string& relative) const { return EngineDir() + "\\" + relative; }
};

// The pattern is applied in every folder: *.bmp enters only a subfolder
// whose own name ends in .bmp.
TEST_F(FileListTest, RecursiveSearchEntersOnlyMatchingFolders)
{
    WriteFile("g\\a.bmp", {1});
    WriteFile("g\\b.txt", {1});
    WriteFile("g\\sub\\c.bmp", {1});
    WriteFile("g\\x.bmp\\d.bmp", {1});
    WriteFile("g\\x.bmp\\e.txt", {1});
    // sub does not match *.bmp, so c.bmp is missed; x.bmp matches and is entered, but is not
    // listed itself.
    EXPECT_EQ(Paths("g", "*.bmp", true), (std::vector<std::string>{Full("g\\a.bmp"), Full("g\\x.bmp\\d.bmp")}));
    EXPECT_EQ(Paths("g", "*.bmp", false), (std::vector<std::string>{Full("g\\a.bmp")}));
    EXPECT_EQ(Paths(EngineDir() + "\\g", "*", true),
        (std::vector<std::string>{Full("g\\a.bmp"), Full("g\\b.txt"), Full("g\\sub\\c.bmp"), Full("g\\x.bmp\\d.bmp"),
            Full("g\\x.bmp\\e.txt")}));
    // As on Windows, *.* also matches names without a dot, such as sub.
    EXPECT_EQ(Paths("g", "*.*", true), Paths("g", "*", true));
}

TEST_F(FileListTest, ReadOnlyFolderIsStillAFolder)
{
    WriteFile("g\\ro\\a.bmp", {1});
    // Takes away the write permission but leaves the folder listable.
    std::filesystem::permissions(
        m_Dir / "g" / "ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(Paths("g", "*", true), (std::vector<std::string>{Full("g\\ro\\a.bmp")}));
    CDirectoryList folders;
    folders.Build("g");
    ASSERT_EQ(folders.Count(), 1u);
    EXPECT_EQ(folders.Get(0), "ro");
    // Without write permission its contents could not be deleted during cleanup.
    std::filesystem::permissions(m_Dir / "g" / "ro", std::filesystem::perms::owner_all);
}

TEST_F(FileListTest, EmptyFolderSearchesTheCurrentDirectory)
{
    WriteFile("one.bmp", {1});
    WriteFile("sub\\two.bmp", {1});
    // The search is recursive, yet two.bmp is missing because the name sub does not match the
    // pattern.
    EXPECT_EQ(Paths("", "*.bmp", true), (std::vector<std::string>{Full("one.bmp")}));
    EXPECT_TRUE(Paths("missing", "*", true).empty());
}

TEST_F(FileListTest, GetOutsideTheListThrows)
{
    WriteFile("g\\a.bmp", {1});
    CFileList list;
    list.Build("g", "*", false);
    ASSERT_EQ(list.Count(), 1u);
    // With one item, index 0 is the only valid one.
    EXPECT_THROW(list.Get(1), std::out_of_range);
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
    CDirectoryList folders;
    EXPECT_THROW(folders.Get(0), std::out_of_range);
}

TEST_F(FileListTest, DirectoryListHasBareFolderNamesOnly)
{
    WriteFile("g\\b\\x", {1});
    WriteFile("g\\a\\x", {1});
    WriteFile("g\\file", {1});
    WriteFile("g\\noext\\x", {1});
    CDirectoryList folders;
    folders.Build("g");
    std::vector<std::string> names;
    for (size_t i = 0; i < folders.Count(); ++i)
        names.push_back(folders.Get(i));
    // The names come back sorted, although b was created before a, and without the plain file or
    // the dot entries.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "noext"}));
    // A new Build drops the old names even when the folder does not exist.
    folders.Build("missing");
    EXPECT_EQ(folders.Count(), 0u);
}

TEST_F(FileListTest, FinderReportsDotEntriesAndCloses)
{
    WriteFile("g\\a", {1});
    CFileFinder finder;
    platform::FindData data;
    ASSERT_TRUE(finder.FindFirst(EngineDir() + "\\g\\*", data));
    EXPECT_EQ(data.name, ".");
    ASSERT_TRUE(finder.FindNext(data));
    EXPECT_EQ(data.name, "..");
    ASSERT_TRUE(finder.FindNext(data));
    EXPECT_EQ(data.name, "a");
    EXPECT_FALSE(finder.FindNext(data));
    finder.Close();
    // A closed finder reports no further entry.
    EXPECT_FALSE(finder.FindNext(data));
    EXPECT_TRUE(finder.Exists(EngineDir() + "\\g\\?"));
    EXPECT_TRUE(finder.Exists(EngineDir() + "\\g\\??")); // ".."
    // Each ? needs a character of its own, and the longest name here, "..", has only two.
    EXPECT_FALSE(finder.Exists(EngineDir() + "\\g\\???"));
}

} // namespace

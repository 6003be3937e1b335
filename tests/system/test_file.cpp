/*
 * Exercises the file layer from the low-level handles up to CFile, which finds a name as a loose
 * file, inside an archive or on a CD-ROM drive. Tests put files on the host under host names and
 * then ask for them by engine paths, with backslashes, drive letters and Shift-JIS bytes. The
 * drive settings belong to the process, so a test that changes them either puts them back or runs
 * in a child process. FastMemCopy is checked separately at the end.
 */
#include "engine/platform/FileSystem.h"
#include "engine/system/CFile.h"
#include "engine/system/CNormalFile.h"
#include "engine/system/CWin32File.h"
#include "engine/system/FastMemCopy.h"
#include "engine/system/PakArchive.h"
#include "tests/support/TempDirTest.h"
#include "tests/system/FileFixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

class FileTest : public TempDirTest {};

// Reads the whole file as one element, so a result of 1 means that every byte arrived. The
// position must be at the start. An empty file skips the read, because an element size of 0 would
// report 0 elements.
std::vector<uint8_t> ReadAll(CFileBase& file)
{
    std::vector<uint8_t> data(file.GetSize());
    if (!data.empty()) {
        EXPECT_EQ(file.Read(data.data(), static_cast<uint32_t>(data.size()), 1), 1u);
    }
    return data;
}

TEST_F(FileTest, LoadsLooseFileFromRelativeAndFullPaths)
{
    WriteHost("cfg/a.txt", "hello");
    // The same file by backslash, slash, full engine path and different case; the host name itself
    // is lower case.
    for (const std::string& path : {std::string("cfg\\a.txt"), std::string("cfg/a.txt"), EngineDir() + "\\cfg\\a.txt",
             std::string("CFG\\A.TXT")}) {
        CFile file;
        ASSERT_EQ(file.Load(path), 1) << path;
        EXPECT_EQ(file.Tell(), 0u);
        EXPECT_EQ(ReadAll(file), Bytes("hello")) << path;
    }
}

TEST_F(FileTest, LoadFailures)
{
    std::filesystem::create_directories(m_Dir / "folder");
    // This file exists, so the "one character" case fails because of the length of its name and
    // not because the file is missing.
    WriteHost("x", "1");
    const struct {
        const char* name;
        std::string path;
    } cases[] = {
        {"empty path", ""},
        {"one character", "x"},
        {"missing", "missing.txt"},
        {"existing folder", "folder"},
        {"other drive", "D:\\x"},
    };
    for (const auto& c : cases) {
        CFile file;
        EXPECT_EQ(file.Load(c.path), 0) << c.name;
        EXPECT_EQ(file.GetSize(), 0u) << c.name;
        // After a failed load, Read must give up before it touches the buffer, which is null here.
        EXPECT_EQ(file.Read(nullptr, 1, 1), 0u) << c.name;
        EXPECT_FALSE(file.Seek(0, 0)) << c.name;
    }
}

TEST_F(FileTest, FolderIsNotLookedUpInArchives)
{
    // A folder named like the request wins over the archive and fails.
    std::filesystem::create_directories(m_Dir / "bg" / "a.bmp");
    std::vector<uint8_t> pak;
    ASSERT_TRUE(BuildFolderPak({{"a.bmp", Bytes("data")}}, 9, pak));
    // The archive is valid and holds the entry, so only the folder can make the load fail.
    WriteHost("bg.pak", pak);
    CFile file;
    EXPECT_EQ(file.Load("bg\\a.bmp"), 0);
}

TEST_F(FileTest, LooseFileWinsOverArchives)
{
    std::vector<uint8_t> pak;
    ASSERT_TRUE(BuildFolderPak({{"a.bmp", Bytes("packed")}}, 9, pak));
    WriteHost("bg.pak", pak);
    std::vector<uint8_t> single;
    ASSERT_TRUE(BuildSinglePak("a.bmp", Bytes("single"), 9, single));
    // Now both archives hold bg\a.bmp with different contents. The single-file archive comes
    // before the folder archive, and the loose file added later comes before both.
    WriteHost("bg/a98109112.pak", single);
    CFile file;
    ASSERT_EQ(file.Load("bg\\a.bmp"), 1);
    EXPECT_EQ(ReadAll(file), Bytes("single"));
    WriteHost("bg/a.bmp", "loose");
    // Loading again without Close replaces the file that was open.
    ASSERT_EQ(file.Load("bg\\a.bmp"), 1);
    EXPECT_EQ(ReadAll(file), Bytes("loose"));
}

TEST_F(FileTest, NormalFileShortReads)
{
    WriteHost("nine", "123456789");
    CNormalFile file;
    ASSERT_EQ(file.Load("nine"), 1);
    uint8_t buffer[40] = {};
    // A zero element size or count reads nothing and leaves the position alone.
    EXPECT_EQ(file.Read(buffer, 4, 0), 0u);
    EXPECT_EQ(file.Read(buffer, 0, 4), 0u);
    EXPECT_EQ(file.Tell(), 0u);
    // 10 elements of 4 bytes with 9 bytes left: 2 whole ones, all 9 bytes in.
    EXPECT_EQ(file.Read(buffer, 4, 10), 2u);
    // The ninth byte belongs to an incomplete third element: it is delivered and moves the
    // position, but is not counted.
    EXPECT_EQ(std::memcmp(buffer, "123456789", 9), 0);
    EXPECT_EQ(file.Tell(), 9u);
    EXPECT_EQ(file.Read(buffer, 1, 1), 0u);
}

// elementSize * count once wrapped in 32 bits into a small read that was
// then reported as a full one.
TEST_F(FileTest, NormalFileReadSizeDoesNotWrap)
{
    WriteHost("nine", "123456789");
    CNormalFile file;
    ASSERT_EQ(file.Load("nine"), 1);
    uint8_t buffer[16] = {};
    // 0x40000001 * 4 wraps to 4 in 32 bits.
    EXPECT_EQ(file.Read(buffer, 4, 0x40000001u), 2u);
    EXPECT_EQ(file.Tell(), 9u);
}

TEST_F(FileTest, NormalFileSeekAndWrite)
{
    CNormalFile file;
    ASSERT_TRUE(file.Create("out.bin", true));
    EXPECT_EQ(file.Write("abcdef", 2, 3), 3u);
    EXPECT_EQ(file.Write("x", 0, 1), 0u);
    EXPECT_EQ(file.GetSize(), 6u);
    // Origin 2 counts from the end: 6 - 2 = 4.
    EXPECT_TRUE(file.Seek(-2, 2));
    EXPECT_EQ(file.Tell(), 4u);
    // An unknown origin and a target before the start are both refused, and the position stays at
    // 4.
    EXPECT_FALSE(file.Seek(0, 3));
    EXPECT_FALSE(file.Seek(-1, 0));
    EXPECT_EQ(file.Tell(), 4u);
    char two[2];
    // A file opened with Create can be read as well as written.
    EXPECT_EQ(file.Read(two, 2, 1), 1u);
    EXPECT_EQ(std::memcmp(two, "ef", 2), 0);
    file.Rewind();
    EXPECT_EQ(file.Tell(), 0u);
    file.Close();
    EXPECT_EQ(ReadHost("out.bin"), Bytes("abcdef"));
}

TEST_F(FileTest, Win32File)
{
    CWin32File file;
    EXPECT_FALSE(file.IsOpen());
    // Without an open file both size calls return all bits set, while Tell returns 0.
    EXPECT_EQ(file.GetSize(), 0xFFFFFFFFu);
    EXPECT_EQ(file.GetSize64(), ~0ull);
    EXPECT_EQ(file.Tell(), 0u);
    EXPECT_FALSE(file.Read(nullptr, 1));
    ASSERT_TRUE(file.OpenForWrite("w.bin", true));
    EXPECT_FALSE(file.Write("x", 0));
    EXPECT_TRUE(file.Write("hello world", 11));
    ASSERT_TRUE(file.Seek(5, CWin32File::kBegin));
    // Cuts the file at the current position, so "hello world" becomes "hello".
    EXPECT_TRUE(file.SetEnd());
    EXPECT_EQ(file.GetSize(), 5u);
    file.Close();
    // Without truncate the position is at the end: writes append.
    ASSERT_TRUE(file.OpenForWrite("w.bin", false));
    EXPECT_EQ(file.Tell(), 5u);
    EXPECT_TRUE(file.Write("!", 1));
    file.Close();
    EXPECT_EQ(ReadHost("w.bin"), Bytes("hello!"));
    ASSERT_TRUE(file.Open("w.bin"));
    char buffer[10];
    // Past the end: false, position back where the read began.
    ASSERT_TRUE(file.Seek(2, CWin32File::kBegin));
    // Only 4 of the 10 bytes are left. Unlike CNormalFile, which hands over a partial read, this
    // class treats it as a failure.
    EXPECT_FALSE(file.Read(buffer, 10));
    EXPECT_EQ(file.Tell(), 2u);
    EXPECT_TRUE(file.Read(buffer, 4));
    EXPECT_EQ(std::memcmp(buffer, "llo!", 4), 0);
    EXPECT_TRUE(file.SetEnd());
    EXPECT_EQ(file.Tell(), 6u);
    // Open gives read access only.
    EXPECT_FALSE(file.Write("x", 1));
}

TEST_F(FileTest, CreateWritesLooseFile)
{
    CFile file;
    ASSERT_TRUE(file.Create("made.txt", true));
    EXPECT_EQ(file.Write("abc", 1, 3), 3u);
    file.Close();
    EXPECT_EQ(ReadHost("made.txt"), Bytes("abc"));
    // Create does not make missing folders, and it refuses a one-character name just as Load does.
    EXPECT_FALSE(file.Create("nofolder\\made.txt", true));
    EXPECT_FALSE(file.Create("x", true));
}

TEST_F(FileTest, FileExists)
{
    WriteHost("sub/f", "1");
    EXPECT_TRUE(FileExists("sub"));
    EXPECT_TRUE(FileExists("sub\\f"));
    EXPECT_FALSE(FileExists("sub\\g"));
    EXPECT_FALSE(FileExists(""));
}

// Stands in for the system's drive check: only a root beginning with C is a CD-ROM, other roots do
// not exist.
platform::DriveType CdRomAtC(const std::string& root)
{
    return root[0] == 'C' ? platform::DriveType::CdRom : platform::DriveType::NoRoot;
}

TEST_F(FileTest, CdRomRetry)
{
    // Another folder becomes the current one, so that the relative path is
    // not found locally but is found on "drive C:" (the root).
    std::filesystem::create_directories(m_Dir / "elsewhere");
    WriteHost("disc/movie.dat", "mv");
    std::string relative = (m_Dir / "disc" / "movie.dat").string().substr(1);
    for (char& c : relative)
        c = c == '/' ? '\\' : c;
    std::filesystem::current_path(m_Dir / "elsewhere");

    CFile file;
    EXPECT_EQ(file.Load(relative), 0) << "the retry is off by default";
    // The old query is kept, because it and the fallback switch outlive this test and have to be
    // put back at the end.
    platform::DriveTypeQuery old = platform::SetDriveTypeQuery(CdRomAtC);
    CFile::SetCdRomFallback(true);
    EXPECT_EQ(file.Load(relative), 1);
    EXPECT_EQ(ReadAll(file), Bytes("mv"));
    // Absolute paths are not retried.
    EXPECT_EQ(file.Load("D:\\" + relative), 0);
    CFile::SetCdRomFallback(false);
    platform::SetDriveTypeQuery(old);
}

// Drives D and F are CD-ROMs, standing for the folders d and f of the test's
// temp folder.
std::string g_DriveBase;

platform::DriveType CdRomAtDAndF(const std::string& root)
{
    return root[0] == 'D' || root[0] == 'F' ? platform::DriveType::CdRom : platform::DriveType::NoRoot;
}

// Gives the host folder behind a drive letter: with the base /tmp/t, 'F' becomes /tmp/t/f. Other
// letters give an empty string.
std::string DriveFolder(char letter)
{
    return letter == 'D' || letter == 'F' ? g_DriveBase + "/" + static_cast<char>(letter - 'A' + 'a') : std::string();
}

// Its helpers report failures as text rather than through gtest checks, since the retry runs in a
// child process that can pass on only an exit code and its standard error.
class CdRomTest : public FileTest {
protected:
    // The bytes Load finds for the path, or "(not found)".
    std::string Fetch(const std::string& path)
    {
        CFile file;
        if (file.Load(path) != 1)
            return "(not found)";
        std::vector<uint8_t> data = ReadAll(file);
        return std::string(data.begin(), data.end());
    }
    // The retry in order: an empty text when everything held, else what
    // failed first.
    std::string RetryOnDAndF()
    {
        // DriveFolder reads this global, so it has to be set before the first load.
        g_DriveBase = m_Dir.string();
        // This folder becomes the current one and holds none of the .dat files, so those requests
        // have to go to the drives.
        std::filesystem::create_directories(m_Dir / "here");
        WriteHost("d/x.dat", "dx");
        WriteHost("f/x.dat", "fx");
        WriteHost("f/y.dat", "fy");
        WriteHost("d/z.dat", "dz");
        // z.dat is on both drives with different contents, which shows where the search began.
        WriteHost("f/z.dat", "fz");
        WriteHost("d/bg/a.bmp", "disc");
        std::vector<uint8_t> pak;
        if (!BuildFolderPak({{"other.bmp", Bytes("local")}}, 9, pak))
            return "pack";
        // This archive matches the folder bg but lacks a.bmp.
        WriteHost("here/bg.pak", pak);
        std::filesystem::current_path(m_Dir / "here");
        // Both queries must be in place before the first load, as the drive table is filled only
        // once.
        platform::SetDriveTypeQuery(CdRomAtDAndF);
        platform::SetDriveRootQuery(DriveFolder);
        CFile::SetCdRomFallback(true);
        // The order matters: y.dat is missing on D, so the search moves to F and stays there,
        // which is why z.dat then gives "fz" and not "dz".
        const struct {
            const char* path;
            const char* data;
            const char* why;
        } steps[] = {
            {"x.dat", "dx", "D:\\ is tried first"},
            {"y.dat", "fy", "then F:\\"},
            {"z.dat", "fz", "the next retry starts at F"},
            {"bg\\a.bmp", "(not found)", "an archive that lacks the entry ends the load"},
        };
        // Stops at the first mismatch, since later steps depend on the drive an earlier one left
        // behind.
        for (const auto& step : steps) {
            std::string got = Fetch(step.path);
            if (got != step.data)
                return std::string(step.why) + ": " + step.path + " gave " + got;
        }
        // With the archive gone nothing local answers for bg. Folder f has no bg either, so the
        // file must come from D.
        std::filesystem::remove(m_Dir / "here" / "bg.pak");
        if (Fetch("bg\\a.bmp") != "disc")
            return "without the archive bg\\a.bmp comes from D:";
        return std::string();
    }
    void ExitWith(const std::string& failure)
    {
        if (!failure.empty())
            std::fprintf(stderr, "%s\n", failure.c_str());
        // std::exit ends the process before gtest would call TearDown, so the temp folder is
        // cleaned up here.
        TearDown();
        std::exit(failure.empty() ? 0 : 1);
    }
};

TEST_F(CdRomTest, RetryVisitsDrivesInTurn)
{
    // The drive table is filled once per process and the last drive is
    // kept, so the retry runs in a fresh copy of the test program.
    std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The "threadsafe" style starts the test program anew for the child. The empty pattern accepts
    // any error output, so the exit code alone decides.
    EXPECT_EXIT(ExitWith(RetryOnDAndF()), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

// 表 is 0x95 0x5C: its second byte is never a separator, neither in the
// entry name of an archive nor in the name of a folder or archive on disk
// (there in UTF-8).
TEST_F(FileTest, ShiftJisTrailByte5CThroughTheFront)
{
    const std::string hyo = "\x95\x5C";
    const std::string hyoUtf8 = "\xE8\xA1\xA8";
    std::vector<uint8_t> pak;
    // One entry is stored with a backslash and one with a slash after the folder name; requests
    // must find both.
    ASSERT_TRUE(BuildFolderPak({{hyo + "\\a.bmp", Bytes("entry")}, {hyo + "/b.bmp", Bytes("slash")}}, 9, pak));
    WriteHost("data.pak", pak);
    // Reuses the vector for a second archive, whose own file name is the two-byte character.
    ASSERT_TRUE(BuildFolderPak({{"a.bmp", Bytes("archive")}}, 9, pak));
    WriteHost(hyoUtf8 + ".pak", pak);
    WriteHost("loose/" + hyoUtf8 + "/c.txt", "loose");
    // The texts differ by source, so a path split at the 0x5C byte cannot pass by finding another
    // file.
    const struct {
        std::string path;
        const char* data;
    } cases[] = {
        {"data\\" + hyo + "\\a.bmp", "entry"},
        {"data/" + hyo + "/a.bmp", "entry"},
        {"data\\" + hyo + "\\b.bmp", "slash"},
        {hyo + "\\a.bmp", "archive"},
        {EngineDir() + "\\" + hyo + "\\A.BMP", "archive"},
        {"loose\\" + hyo + "\\c.txt", "loose"},
    };
    for (const auto& c : cases) {
        CFile file;
        ASSERT_EQ(file.Load(c.path), 1) << c.path;
        EXPECT_EQ(ReadAll(file), Bytes(c.data)) << c.path;
    }
}

TEST(FastMemCopyTest, CopiesEveryLength)
{
    std::vector<uint8_t> src(600);
    // Since 7 is odd, the values repeat only after 256 bytes, so data copied from a slightly wrong
    // offset is noticed.
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<uint8_t>(i * 7 + 3);
    // Covers zero, lengths just below, at and above 64 and 192, and the whole buffer.
    const size_t lengths[] = {0, 1, 63, 64, 191, 192, 193, 511, 600};
    for (size_t n : lengths) {
        std::vector<uint8_t> dst(600, 0xEE);
        EXPECT_EQ(FastMemCopy(dst.data(), src.data(), n), dst.data());
        EXPECT_TRUE(std::equal(src.begin(), src.begin() + n, dst.begin())) << n;
        // Bytes past n must keep their 0xEE filling, which shows that the copy did not overrun.
        EXPECT_TRUE(std::all_of(dst.begin() + n, dst.end(), [](uint8_t b) { return b == 0xEE; })) << n;
    }
}

} // namespace

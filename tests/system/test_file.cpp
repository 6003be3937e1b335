#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/platform/FileSystem.h"
#include "engine/system/CFile.h"
#include "engine/system/CNormalFile.h"
#include "engine/system/CWin32File.h"
#include "engine/system/FastMemCopy.h"
#include "engine/system/PakArchive.h"
#include "tests/system/FileFixture.h"

namespace {

class FileTest : public TempDirTest {};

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
    WriteHost("bg/a98109112.pak", single);
    CFile file;
    ASSERT_EQ(file.Load("bg\\a.bmp"), 1);
    EXPECT_EQ(ReadAll(file), Bytes("single"));
    WriteHost("bg/a.bmp", "loose");
    ASSERT_EQ(file.Load("bg\\a.bmp"), 1);
    EXPECT_EQ(ReadAll(file), Bytes("loose"));
}

TEST_F(FileTest, NormalFileShortReads)
{
    WriteHost("nine", "123456789");
    CNormalFile file;
    ASSERT_EQ(file.Load("nine"), 1);
    uint8_t buffer[40] = {};
    EXPECT_EQ(file.Read(buffer, 4, 0), 0u);
    EXPECT_EQ(file.Read(buffer, 0, 4), 0u);
    EXPECT_EQ(file.Tell(), 0u);
    // 10 elements of 4 bytes with 9 bytes left: 2 whole ones, all 9 bytes in.
    EXPECT_EQ(file.Read(buffer, 4, 10), 2u);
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
    EXPECT_TRUE(file.Seek(-2, 2));
    EXPECT_EQ(file.Tell(), 4u);
    EXPECT_FALSE(file.Seek(0, 3));
    EXPECT_FALSE(file.Seek(-1, 0));
    EXPECT_EQ(file.Tell(), 4u);
    char two[2];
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
    EXPECT_EQ(file.GetSize(), 0xFFFFFFFFu);
    EXPECT_EQ(file.GetSize64(), ~0ull);
    EXPECT_EQ(file.Tell(), 0u);
    EXPECT_FALSE(file.Read(nullptr, 1));
    ASSERT_TRUE(file.OpenForWrite("w.bin", true));
    EXPECT_FALSE(file.Write("x", 0));
    EXPECT_TRUE(file.Write("hello world", 11));
    ASSERT_TRUE(file.Seek(5, CWin32File::kBegin));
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
    EXPECT_FALSE(file.Read(buffer, 10));
    EXPECT_EQ(file.Tell(), 2u);
    EXPECT_TRUE(file.Read(buffer, 4));
    EXPECT_EQ(std::memcmp(buffer, "llo!", 4), 0);
    EXPECT_TRUE(file.SetEnd());
    EXPECT_EQ(file.Tell(), 6u);
    EXPECT_FALSE(file.Write("x", 1));
}

TEST_F(FileTest, CreateWritesLooseFile)
{
    CFile file;
    ASSERT_TRUE(file.Create("made.txt", true));
    EXPECT_EQ(file.Write("abc", 1, 3), 3u);
    file.Close();
    EXPECT_EQ(ReadHost("made.txt"), Bytes("abc"));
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
    platform::DriveTypeQuery old = platform::SetDriveTypeQuery(CdRomAtC);
    CFile::SetCdRomFallback(true);
    EXPECT_EQ(file.Load(relative), 1);
    EXPECT_EQ(ReadAll(file), Bytes("mv"));
    // Absolute paths are not retried.
    EXPECT_EQ(file.Load("D:\\" + relative), 0);
    CFile::SetCdRomFallback(false);
    platform::SetDriveTypeQuery(old);
}

TEST(FastMemCopyTest, CopiesEveryLength)
{
    std::vector<uint8_t> src(600);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = static_cast<uint8_t>(i * 7 + 3);
    const size_t lengths[] = {0, 1, 63, 64, 191, 192, 193, 511, 600};
    for (size_t n : lengths) {
        std::vector<uint8_t> dst(600, 0xEE);
        EXPECT_EQ(FastMemCopy(dst.data(), src.data(), n), dst.data());
        EXPECT_TRUE(std::equal(src.begin(), src.begin() + n, dst.begin())) << n;
        EXPECT_TRUE(std::all_of(dst.begin() + n, dst.end(), [](uint8_t b) { return b == 0xEE; })) << n;
    }
}

} // namespace

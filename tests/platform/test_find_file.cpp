#include "engine/platform/FindFile.h"
#include "engine/platform/TextEncoding.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

TEST(FindFile, WildcardMatching)
{
    const struct {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*", "abc", true},
        {"*", ".", true},
        {"*.*", "noext", true},
        {"*.*", "..", true},
        {"*.bmp", "a.BMP", true},
        {"*.bmp", "a.bmp.txt", false},
        {"*.bmp", "bmp", false},
        {"A*C", "abbbc", true},
        {"a*c", "abcd", false},
        {"a*b*c", "aXbYbZc", true},
        {"?.txt", "a.txt", true},
        {"?.txt", "ab.txt", false},
        {"?.txt", ".txt", false},
        {"??", "\x95\x5C", false}, // 表 is one character
        {"?", "\x95\x5C", true},
        {"\x95\x5C*", "\x95\x5C.bmp", true}, // its trail byte 0x5C is no '\'
        {"\x82\x60", "\x82\x81", false},     // Ａ and ａ: double-byte letters keep their case
        {"*.b?p", "x.bmp", true},
        {"", "a", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchFileName(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

class FindFileTest : public ::testing::Test {
protected:
    // Fills the host-character table with characters of U+0100 on (many that
    // code page 932 lacks), then lists the folder.
    void ListWithTheTableFull(const std::string& dir)
    {
        for (uint32_t c = 0x100; c < 0x2000; ++c) {
            std::string utf8 = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
            if (c >= 0x800)
                utf8 = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))};
            HostToCp932(utf8, HostText::Name);
        }
        EXPECT_EQ(Names(dir + "\\*.txt"), std::vector<std::string>{"plain.txt"});
    }
    // Every match of a pattern, in order.
    std::vector<FindData> FindAll(const std::string& pattern)
    {
        std::vector<FindData> found;
        FindData data;
        FindHandle* handle = FindFirstFile(pattern, data);
        if (!handle)
            return found;
        do {
            found.push_back(data);
        } while (FindNextFile(handle, data));
        FindClose(handle);
        return found;
    }
    std::vector<std::string> Names(const std::string& pattern)
    {
        std::vector<std::string> names;
        for (const FindData& data : FindAll(pattern))
            names.push_back(data.name);
        return names;
    }
    TempDir m_Temp{"find"};
};

TEST_F(FindFileTest, ListsSortedWithDotEntriesAndAttributes)
{
    WriteHostFile(m_Temp / "b.txt", {1, 2, 3});
    WriteHostFile(m_Temp / "a.bmp", {1});
    WriteHostFile(m_Temp / "noext", {});
    WriteHostFile(m_Temp / "ro.txt", {9, 9});
    std::filesystem::create_directory(m_Temp / "sub");
    std::filesystem::permissions(m_Temp / "ro.txt", std::filesystem::perms::owner_read);
    const std::string dir = m_Temp.EnginePath();

    EXPECT_EQ(Names(dir + "\\*"), (std::vector<std::string>{".", "..", "a.bmp", "b.txt", "noext", "ro.txt", "sub"}));
    EXPECT_EQ(Names(dir + "\\*.*"), Names(dir + "\\*"));
    EXPECT_EQ(Names(dir + "\\*.txt"), (std::vector<std::string>{"b.txt", "ro.txt"}));
    EXPECT_EQ(Names(dir + "\\B.TXT"), (std::vector<std::string>{"b.txt"}));

    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    for (const FindData& data : FindAll(dir + "\\*")) {
        if (data.name == "b.txt") {
            EXPECT_EQ(data.attributes, FILE_ATTRIBUTE_ARCHIVE);
            EXPECT_EQ(data.size, 3u);
            const int64_t unixSeconds = static_cast<int64_t>(data.writeTime / 10000000) - 11644473600LL;
            EXPECT_NEAR(static_cast<double>(unixSeconds), static_cast<double>(now), 120.0);
        } else if (data.name == "ro.txt") {
            EXPECT_EQ(data.attributes, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
        } else if (data.name == "sub" || data.name == "." || data.name == "..") {
            EXPECT_EQ(data.attributes & ~FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_DIRECTORY) << data.name;
            EXPECT_EQ(data.size, 0u);
        }
    }
}

TEST_F(FindFileTest, NothingToFind)
{
    WriteHostFile(m_Temp / "a.txt", {1});
    FindData data;
    data.name = "kept";
    const std::string dir = m_Temp.EnginePath();
    for (const std::string& pattern :
        {dir + "\\*.bmp", dir + "\\missing\\*", dir + "\\", std::string("\\\\host\\x\\*")})
        EXPECT_EQ(FindFirstFile(pattern, data), nullptr) << pattern;
    EXPECT_EQ(data.name, "kept");
    EXPECT_FALSE(FindNextFile(nullptr, data));
    FindClose(nullptr);
    FindHandle* handle = FindFirstFile(dir + "\\a.txt", data);
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(FindNextFile(handle, data));
    EXPECT_FALSE(FindNextFile(handle, data));
    FindClose(handle);
}

// 表 (0x95 0x5C) on disk in UTF-8: found in code page 932 as a file name and
// as the folder of a pattern, folders found in any letter case.
TEST_F(FindFileTest, ShiftJisNamesWithA5CTrailByte)
{
    const std::string hyo = "\xE8\xA1\xA8";
    WriteHostFile(m_Temp / (hyo + ".bmp"), {1});
    WriteHostFile(m_Temp / "Sub" / hyo / "x.bmp", {2});
    const std::string dir = m_Temp.EnginePath();
    EXPECT_EQ(Names(dir + "\\*.bmp"), (std::vector<std::string>{"\x95\x5C.bmp"}));
    EXPECT_EQ(Names(dir + "\\\x95\x5C.*"), (std::vector<std::string>{"\x95\x5C.bmp"}));
    EXPECT_EQ(Names(dir + "\\sub\\*"), (std::vector<std::string>{".", "..", "\x95\x5C"}));
    EXPECT_EQ(Names(dir + "\\SUB\\\x95\x5C\\*.bmp"), (std::vector<std::string>{"x.bmp"}));
}

// Once the host-character table is full, a name it cannot hold is left out.
// The table is filled in a fresh run of the binary: in this process earlier
// tests (or earlier repeats) may have given "é" its code already.
TEST_F(FindFileTest, NamesTheTableCannotHoldAreSkipped)
{
    WriteHostFile(m_Temp / "plain.txt", {1});
    WriteHostFile(m_Temp / "\xC3\xA9.txt", {1}); // é, which takes a code of the table
    const std::string dir = m_Temp.EnginePath();
    EXPECT_IN_FRESH_PROCESS(ListWithTheTableFull(dir));
    EXPECT_EQ(Names(dir + "\\*.txt").size(), 2u) << "here the table has room";
}

} // namespace

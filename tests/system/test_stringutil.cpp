/*
 * Checks the text, path, encoding and folder helpers, above all on Shift-JIS text, where the
 * second byte of a character can equal a backslash or a letter. The pure text helpers run from
 * tables of inputs and exact outputs. The path tests work in a temporary directory and compare
 * engine paths (code page 932, backslashes, drive C:) with host names (UTF-8, slashes). Tests that
 * swap the local clock or change TMPDIR put the earlier state back, because both are shared by the
 * whole process.
 */
#include "engine/platform/FileSystem.h"
#include "engine/platform/TextEncoding.h"
#include "engine/system/StringUtil.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TempDirTest.h"
#include "tests/system/FileFixture.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One row of the table. The helpers share one signature, so a single loop can run them all; name
// identifies the row on failure, as the inputs may hold bytes that do not print.
struct TextCase {
    const char* name;
    std::string (*fn)(const std::string&);
    std::string in;
    std::string out;
};

// 0x95 0x5C is one character whose second byte equals '\'; 0x83 0x41 is one
// whose second byte equals 'A'; 0x83 0x2F does not occur in real text but
// shows that a second byte equal to '/' is never converted.
const TextCase kTextCases[] = {
    {"lower ascii", ToLowerShiftJis, "AbC:\\Z", "abc:\\z"},
    {"lower keeps second byte", ToLowerShiftJis,
        "\x83\x41"
        "B",
        "\x83\x41"
        "b"},
    {"upper", ToUpperShiftJis, "a\x83\x61z", "A\x83\x61Z"},
    {"slashes", SlashesToBackslashes, "a/b\x83/c", "a\\b\x83/c"},
    {"backslashes keep trail 0x5C", BackslashesToSlashes, "\x95\\a\\b", "\x95\\a/b"},
    {"collapse network pair", CollapseBackslashes, "\\\\\\\\server\\\\share", "\\\\server\\share"},
    {"collapse after drive", CollapseBackslashes, "C:\\\\\\\\x", "C:\\x"},
    {"collapse three leading", CollapseBackslashes, "\\\\\\", "\\\\"},
    {"collapse inner run", CollapseBackslashes, "a\\\\\\\\b", "a\\b"},
    {"collapse trail byte then backslash", CollapseBackslashes, "\x95\\\\x", "\x95\\\\x"},
    {"remove spaces", RemoveSpaces, " a b ", "ab"},
    {"remove tabs", RemoveTabs, "\ta\tb", "ab"},
    {"remove cr keeps final lead byte", RemoveCarriageReturns, "a\r\nb\x95", "a\nb\x95"},
    {"remove cr after lead byte kept", RemoveCarriageReturns, "\x95\r", "\x95\r"},
};

TEST(StringUtilTest, TextHelpers)
{
    // Collapsing keeps a pair at the very start, which marks a network name, so three leading
    // backslashes become two, while a run after a drive or inside a path becomes one. In 0x95 0x5C
    // 0x5C x the first 0x5C belongs to the character, so just one separator is left and nothing is
    // removed.
    for (const TextCase& c : kTextCases)
        EXPECT_EQ(c.fn(c.in), c.out) << c.name;
}

TEST(StringUtilTest, LeadBytes)
{
    for (int b = 0; b < 256; ++b) {
        // Both ranges include their ends. The gap from 0xA0 to 0xDF matters: those bytes stand
        // alone, and taking one as a lead byte would swallow the character after it.
        bool expected = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        EXPECT_EQ(IsShiftJisLeadByte(static_cast<uint8_t>(b)), expected) << b;
    }
}

TEST(StringUtilTest, Numbers)
{
    // Parsing skips leading spaces, takes a sign and stops at the first non-digit, so "  -17x"
    // gives -17. No digits give 0, and a value out of range is clamped: 99999999999 becomes
    // INT32_MAX.
    const struct {
        const char* in;
        int32_t out;
    } cases[] = {{"42", 42}, {"  -17x", -17}, {"+5", 5}, {"abc", 0}, {"", 0}, {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN}, {"99999999999", INT32_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(StringToInt(c.in), c.out) << c.in;
    EXPECT_EQ(IntToString(-98), "-98");
    EXPECT_EQ(IntToString(0), "0");
}

TEST(StringUtilTest, IsAbsolutePath)
{
    // A colon counts wherever it stands after at least one character, so "ab\c:d" is absolute and
    // ":" is not. After 0x81 the colon is the second byte of a character and does not count. One
    // leading backslash is not enough; two are.
    const struct {
        const char* in;
        bool out;
    } cases[] = {{"C:x", true}, {"\\\\host", true}, {"\\x", false}, {"x", false}, {":", false}, {"ab\\c:d", true},
        {"\x81:", false}, {"C:", true}};
    for (const auto& c : cases)
        EXPECT_EQ(IsAbsolutePath(c.in), c.out) << c.in;
}

TEST(StringUtilTest, ParentDirectory)
{
    // A trailing separator is dropped before the last name is, so "C:\a\" gives "C:". A path with
    // nothing to cut, such as "a" or "\\server", comes back as it is. Slashes are turned and runs
    // collapsed on the way: "a/b//c" gives "a\b".
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"C:\\a\\b.bmp", "C:\\a"},
        {"C:\\a", "C:"},
        {"C:\\a\\", "C:"},
        {"a\\b", "a"},
        {"a", "a"},
        {"C:", "C:"},
        {"\\\\server\\share", "\\\\server"},
        {"\\\\server", "\\\\server"},
        {"a/b//c", "a\\b"},
        {"C:.pak", "C:.pak"},
        {"\x95\\\\x", "\x95\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParentDirectory(c.in), c.out) << c.in;
}

TEST(StringUtilTest, SplitPaths)
{
    // The separator is dropped from the folder when it is a backslash after a name, but the root
    // "\" and the slash in "dir/" stay. The extension starts after the last dot of the file name
    // alone: "x.y.png" gives "x.y" and "png", while the dot in "a.b\c" belongs to the folder and
    // gives none.
    const struct {
        const char* in;
        const char* folder;
        const char* file;
        const char* base;
        const char* ext;
    } cases[] = {
        {"C:\\a.bmp", "C:", "a.bmp", "a", "bmp"},
        {"\\a.bmp", "\\", "a.bmp", "a", "bmp"},
        {"C:\\g\\bg\\x.y.png", "C:\\g\\bg", "x.y.png", "x.y", "png"},
        {"dir/name", "dir/", "name", "name", ""},
        {"C:name.txt", "C:", "name.txt", "name", "txt"},
        {"\x95\\.bmp", "", "\x95\\.bmp", "\x95\\", "bmp"},
        {"a.b\\c", "a.b", "c", "c", ""},
    };
    for (const auto& c : cases) {
        std::string folder, file, base, ext;
        SplitDirectory(c.in, folder, file);
        SplitFileName(c.in, base, ext);
        EXPECT_EQ(folder, c.folder) << c.in;
        EXPECT_EQ(file, c.file) << c.in;
        EXPECT_EQ(base, c.base) << c.in;
        EXPECT_EQ(ext, c.ext) << c.in;
    }
}

TEST(StringUtilTest, LocalDateTime)
{
    // Hour, minute and second start at -1 because 0 is a valid value for them; a field left
    // unwritten then fails its range check.
    int y = 0, mo = 0, d = 0, h = -1, mi = -1, s = -1;
    ASSERT_TRUE(GetLocalDateTime(y, mo, d, h, mi, s));
    EXPECT_GE(y, 2020);
    EXPECT_TRUE(mo >= 1 && mo <= 12);
    EXPECT_TRUE(d >= 1 && d <= 31);
    EXPECT_TRUE(h >= 0 && h <= 23);
    EXPECT_TRUE(mi >= 0 && mi <= 59);
    // 60 is allowed for a leap second.
    EXPECT_TRUE(s >= 0 && s <= 60);
}

// The date comes from the installed local clock, each field in its place; a
// clock that has no time leaves the outputs alone, and the system clock is
// back once the fake is gone.
TEST(StringUtilTest, LocalDateTimeFollowsTheLocalClock)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    {
        FakeLocalClock clock({2024, 2, 29, 23, 59, 58});
        ASSERT_TRUE(GetLocalDateTime(y, mo, d, h, mi, s));
        // Comparing all six at once with distinct values makes two swapped fields fail.
        EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s}), (std::vector<int>{2024, 2, 29, 23, 59, 58}));

        clock.Set({1999, 12, 31, 0, 0, 60});
        ASSERT_TRUE(GetLocalDateTime(y, mo, d, h, mi, s));
        EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s}), (std::vector<int>{1999, 12, 31, 0, 0, 60}));

        clock.SetFail(true);
        EXPECT_FALSE(GetLocalDateTime(y, mo, d, h, mi, s));
        // The values left by the previous successful call are still there, which shows that a
        // failed call does not clear them.
        EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s}), (std::vector<int>{1999, 12, 31, 0, 0, 60}));
    }
    ASSERT_TRUE(GetLocalDateTime(y, mo, d, h, mi, s));
    EXPECT_GE(y, 2020);
}

class PathTest : public TempDirTest {};

TEST_F(PathTest, MakeFullPath)
{
    std::string cwd = EngineDir();
    EXPECT_EQ(platform::GetCurrentDirectory(), cwd);
    // A name shorter than two bytes gives an empty result. Relative paths are put under the
    // working directory and have "." and ".." resolved, but a path with a drive keeps its "..". A
    // single leading backslash gets drive C:.
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"a", ""},
        {"", ""},
        {"ab", cwd + "\\ab"},
        {"cfg/flow\\0.txt", cwd + "\\cfg\\flow\\0.txt"},
        {"x\\..\\y\\.\\z", cwd + "\\y\\z"},
        {"sub\\", cwd + "\\sub\\"},
        {"\\root.txt", "C:\\root.txt"},
        {"C:/a//b", "C:\\a\\b"},
        {"C:\\a\\..\\b", "C:\\a\\..\\b"},
        {"\x95\\\\f", cwd + "\\\x95\\\\f"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MakeFullPath(c.in), c.out) << c.in;
}

TEST_F(PathTest, CreateDirectoryTree)
{
    EXPECT_TRUE(CreateDirectoryTree("save\\read"));
    EXPECT_TRUE(std::filesystem::is_directory(m_Dir / "save" / "read"));
    // The tree exists by now, so the same call returns false although the directory is there. A
    // caller cannot read false as "no such directory".
    EXPECT_FALSE(CreateDirectoryTree("save\\read"));
    EXPECT_FALSE(CreateDirectoryIfNamed(""));
    EXPECT_TRUE(CreateDirectoryTree(EngineDir() + "\\abs\\deep\\er"));
    EXPECT_TRUE(std::filesystem::is_directory(m_Dir / "abs" / "deep" / "er"));
}

TEST_F(PathTest, ShiftJisNamesMapToUtf8)
{
    // 表 (0x95 0x5C) ends in the byte of '\' and must stay one character.
    std::string folder = "\x95\x5C";
    // Splitting at the 0x5C inside the character would create a directory named by the lone byte
    // 0x95.
    EXPECT_TRUE(CreateDirectoryTree(folder + "\\sub"));
    std::string utf8 = platform::Cp932ToUtf8(folder);
    EXPECT_EQ(utf8, "\xE8\xA1\xA8");
    EXPECT_TRUE(std::filesystem::is_directory(m_Dir / utf8 / "sub"));
    EXPECT_EQ(platform::Utf8ToCp932(utf8), folder);
}

TEST_F(PathTest, CaseInsensitiveLookup)
{
    WriteHost("Data/BG/Title.BMP", "x");
    EXPECT_TRUE(platform::Exists("data\\bg\\title.bmp"));
    EXPECT_TRUE(platform::Exists(EngineDir() + "\\DATA\\bg\\TITLE.bmp"));
    // The result has the spelling found on disk, not the one asked for.
    EXPECT_EQ(platform::ToHostPath("data\\bg\\title.bmp"), "Data/BG/Title.BMP");
    EXPECT_FALSE(platform::Exists("data\\bg\\other.bmp"));
    EXPECT_FALSE(platform::Exists("D:\\data"));
    EXPECT_FALSE(platform::Exists("\\\\server\\share"));
}

// Code page 932 defines no character at these pairs. Each pair is one
// character to the helpers, so at the boundary it must become one '?' too:
// its trail byte 0x5C is never a separator.
TEST_F(PathTest, UndefinedPairWithTrail5CStaysOneCharacter)
{
    for (const char* lead : {"\x85", "\x86", "\xEB", "\xFC"}) {
        std::string name = std::string(lead) +
            "\x5C"
            "x";
        std::string folder, file;
        SplitDirectory("d\\" + name, folder, file);
        EXPECT_EQ(file, name);
        EXPECT_EQ(platform::Cp932ToUtf8(name), "?x");
        EXPECT_EQ(platform::ToHostPath("d\\" + name), "d/?x");
        platform::File out;
        EXPECT_TRUE(out.Open(name, platform::FileMode::WriteTruncate)) << static_cast<int>(lead[0] & 0xFF);
        out.Close();
        EXPECT_TRUE(HostExists("?x"));
        // All four lead bytes lead to the same host name, so the file has to go before the next
        // round; a leftover would satisfy HostExists.
        EXPECT_TRUE(platform::RemoveFile(name));
    }
}

TEST(TextEncodingTest, Conversions)
{
    EXPECT_EQ(platform::Cp932ToUtf8("abc"), "abc");
    EXPECT_EQ(platform::Cp932ToUtf8("\x83\x41"), "\xE3\x82\xA2"); // ア
    EXPECT_EQ(platform::Utf8ToCp932("\xE3\x82\xA2"), "\x83\x41");
    // A lead byte at the end and an unrepresentable character become '?'.
    EXPECT_EQ(platform::Cp932ToUtf8("a\x81"), "a?");
    EXPECT_EQ(platform::Utf8ToCp932("\xC3\xA9z"), "?z");
    // The literal is in two pieces because "a" is a hex digit and would otherwise be read as part
    // of the escape.
    EXPECT_EQ(platform::Utf8ToCp932("\xFF"
                                    "a"),
        "?a");
    // An undefined pair is one '?' whatever its second byte; an undefined
    // single byte is one '?' alone.
    EXPECT_EQ(platform::Cp932ToUtf8("\x85"
                                    "A\x81\x20"
                                    "b"),
        "??b");
    // 0x80 and 0xFD are not lead bytes, so the "a" between them survives.
    EXPECT_EQ(platform::Cp932ToUtf8("\x80"
                                    "a\xFD"),
        "?a?");
    std::string out;
    // A question mark in the input is genuine and must not count as a failed conversion. The
    // return value tells the two apart, since the text cannot: on failure out still receives the
    // replacement "?".
    EXPECT_TRUE(platform::Utf8ToCp932Exact("a?\xE8\xA1\xA8", out));
    EXPECT_EQ(out, "a?\x95\x5C");
    EXPECT_FALSE(platform::Utf8ToCp932Exact("\xC3\xA9", out));
    EXPECT_EQ(out, "?");
}

TEST(SystemFoldersTest, ModuleDirectory)
{
    // The build folder holds no double-byte characters, so the host path
    // only needs its separators turned round.
    std::string expected = "C:";
    for (char c : std::filesystem::canonical("/proc/self/exe").parent_path().string())
        expected += c == '/' ? '\\' : c;
    EXPECT_EQ(GetModuleDirectory(), expected);
}

TEST(SystemFoldersTest, TempDirectory)
{
    const char* old = std::getenv("TMPDIR");
    // Copied at once, because setenv and unsetenv may invalidate the pointer from getenv.
    // Afterwards old serves only to tell unset from empty.
    std::string saved = old ? old : "";
    // An unset, empty or relative TMPDIR falls back to /tmp. Each result ends in exactly one
    // backslash, so "/" gives "C:\" and the repeated and trailing slashes of "/var//t/" are
    // folded.
    const struct {
        const char* tmpdir; // null: unset
        std::string out;
    } cases[] = {
        {nullptr, "C:\\tmp\\"}, {"", "C:\\tmp\\"}, {"relative/dir", "C:\\tmp\\"}, {"/", "C:\\"},
        {"/var//t/", "C:\\var\\t\\"}, {"/x/\xE8\xA1\xA8", "C:\\x\\\x95\x5C\\"}, // 表
    };
    for (const auto& c : cases) {
        if (c.tmpdir)
            setenv("TMPDIR", c.tmpdir, 1);
        else
            unsetenv("TMPDIR");
        EXPECT_EQ(GetTempDirectory(), c.out) << (c.tmpdir ? c.tmpdir : "unset");
    }
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

} // namespace

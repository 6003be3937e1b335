#include "engine/platform/FileSystem.h"
#include "engine/platform/Process.h"
#include "engine/platform/TextEncoding.h"
#include "engine/system/CFile.h"
#include "engine/system/PakArchive.h"
#include "engine/system/StringUtil.h"
#include "tests/support/TempDirTest.h"
#include "tests/system/FileFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool IsUserDefinedCode(unsigned char lead, unsigned char trail)
{
    return lead >= 0xF0 && lead <= 0xF9 && trail != 0x5C && trail >= 0x40 && trail != 0x7F && trail <= 0xFC;
}

// Splits engine text into characters (a lead byte takes the byte after it).
std::vector<std::string> Characters(const std::string& text)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        size_t n = IsShiftJisLeadByte(static_cast<uint8_t>(text[i])) && i + 1 < text.size() ? 2 : 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

struct NameCase {
    const char* what;
    std::string host;
    bool exact; // code page 932 holds it as it is: the engine sees Utf8ToCp932's bytes
};

// Host names as UTF-8 (the compiler's narrow encoding), or raw bytes.
const NameCase kNames[] = {
    {"ASCII", "data", true},
    {"katakana", "\u30C7\u30FC\u30BF", true}, // データ
    {"trail byte 0x5C", "\u8868", true},      // 表, 0x95 0x5C
    {"half-width katakana", "\uFF71", true},
    {"accented letter", "jos\u00E9", false},
    {"yen sign, 0x5C to iconv", "a\u00A5b", false},
    {"overline, 0x7E to iconv", "a\u203E", false},
    {"wave dash, back as fullwidth tilde", "\u301C", false},
    {"private use, the user-defined area", "\uE000", false},
    {"Latin-1 bytes, not UTF-8", "caf\xE9", false},
    {"overlong and cut sequences", "\xC0\xAFx\xE3\x82", false},
    {"backslash inside a name", "a\\b", false},
};

// Every host name comes back byte for byte, reads as one path component to
// the engine's helpers, and keeps the characters code page 932 holds.
TEST(HostNames, NamesSurviveTheRoundTrip)
{
    for (const NameCase& c : kNames) {
        const std::string engine = platform::HostToCp932(c.host, platform::HostText::Name);
        EXPECT_EQ(platform::Cp932ToHost(engine), c.host) << c.what;
        if (c.exact) {
            EXPECT_EQ(engine, platform::Utf8ToCp932(c.host)) << c.what;
            continue;
        }
        bool coded = false;
        for (const std::string& ch : Characters(engine)) {
            EXPECT_FALSE(ch == "\\" || ch == "/" || ch == "?") << c.what;
            const unsigned char lead = static_cast<unsigned char>(ch[0]);
            if (lead >= 0xF0 && lead <= 0xF9) {
                ASSERT_EQ(ch.size(), 2u) << c.what;
                EXPECT_TRUE(IsUserDefinedCode(lead, static_cast<unsigned char>(ch[1]))) << c.what;
                coded = true;
            }
        }
        EXPECT_TRUE(coded) << c.what;
        std::string folder, file;
        SplitDirectory("C:\\x\\" + engine + "\\f.txt", folder, file);
        EXPECT_EQ(folder, "C:\\x\\" + engine) << c.what;
        EXPECT_EQ(ParentDirectory("C:\\x\\" + engine), "C:\\x") << c.what;
    }
}

TEST(HostNames, CodesTellCharactersApart)
{
    using platform::HostText;
    const std::string acute = platform::HostToCp932("caf\u00E9", HostText::Name); // café
    const std::string grave = platform::HostToCp932("caf\u00E8", HostText::Name); // cafè
    EXPECT_NE(acute, grave);
    EXPECT_EQ(platform::HostToCp932("caf\u00E9", HostText::Name), acute);
    EXPECT_EQ(platform::HostToCp932("caf\u00E9", HostText::Text), acute);
    // In a text a '\' is itself; '¥' is coded in both.
    EXPECT_EQ(platform::HostToCp932("a\\b", HostText::Text), "a\\b");
    EXPECT_NE(platform::HostToCp932("a\u00A5", HostText::Text), "a\\");
    // Engine text without codes converts as before.
    EXPECT_EQ(platform::Cp932ToHost("\x95\x5C\x83\x41"), "\u8868\u30A2");
    EXPECT_EQ(platform::Cp932ToHost("\x85\x5Cx"), "?x");
}

// In a fresh process (the table belongs to the process): codes run out
// after 1870 characters, later ones become '?', and every code handed out
// is a distinct user-defined pair that still comes back.
int FillTheTable()
{
    std::set<std::string> codes;
    std::vector<std::pair<std::string, std::string>> coded;
    int questionMarks = 0;
    for (uint32_t cp = 0xF0000; cp < 0xF0000 + 1900; ++cp) {
        std::string host = {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
            static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
        const std::string engine = platform::HostToCp932(host, platform::HostText::Name);
        if (engine == "?") {
            ++questionMarks;
            continue;
        }
        if (engine.size() != 2 || !IsUserDefinedCode(engine[0], engine[1]) || !codes.insert(engine).second)
            return 1;
        coded.emplace_back(host, engine);
    }
    if (codes.size() != 1870 || questionMarks != 30)
        return 2;
    for (const auto& [host, engine] : coded) {
        if (platform::Cp932ToHost(engine) != host || platform::HostToCp932(host, platform::HostText::Name) != engine)
            return 3;
    }
    return 0;
}

TEST(HostNames, FullTableGivesQuestionMarks)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(FillTheTable()), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

class HostFolderTest : public TempDirTest {
protected:
    std::vector<uint8_t> Fetch(const std::string& path)
    {
        CFile file;
        if (file.Load(path) != 1)
            return {};
        std::vector<uint8_t> data(file.GetSize());
        if (!data.empty() && file.Read(data.data(), static_cast<uint32_t>(data.size()), 1) != 1)
            data.clear();
        return data;
    }
};

// Run from a folder whose name code page 932 cannot hold: the current
// directory maps back to itself, and loose files, archive entries and new
// files are found where they are.
TEST_F(HostFolderTest, FilesLoadFromFoldersOfEveryName)
{
    std::vector<uint8_t> pak;
    ASSERT_TRUE(BuildFolderPak({{"a.txt", Bytes("entry")}}, 9, pak));
    for (const NameCase& c : kNames) {
        const fs::path folder = m_Dir / c.host;
        ASSERT_TRUE(WriteHostFile(folder / "data.txt", Bytes("loose")));
        ASSERT_TRUE(WriteHostFile(folder / "bg.pak", pak));
        fs::current_path(folder);
        const std::string cwd = platform::GetCurrentDirectory();
        EXPECT_EQ(platform::ToHostPath(cwd), fs::current_path().string()) << c.what;
        EXPECT_EQ(Fetch("data.txt"), Bytes("loose")) << c.what;
        EXPECT_EQ(Fetch("bg\\a.txt"), Bytes("entry")) << c.what;
        EXPECT_EQ(Fetch(cwd + "\\bg\\a.txt"), Bytes("entry")) << c.what;
        EXPECT_TRUE(CreateDirectoryTree("save\\read")) << c.what;
        CFile out;
        EXPECT_TRUE(out.Create("save\\read\\new.txt", true)) << c.what;
        out.Close();
        EXPECT_TRUE(fs::exists(folder / "save" / "read" / "new.txt")) << c.what;
        fs::current_path(m_Dir);
        // From outside, through the name the engine was given for it.
        ASSERT_EQ(cwd.substr(0, EngineDir().size() + 1), EngineDir() + "\\") << c.what;
        EXPECT_EQ(Fetch(cwd.substr(EngineDir().size() + 1) + "\\data.txt"), Bytes("loose")) << c.what;
    }
}

TEST(HostFolders, TempDirectoryAndArgumentsMapBack)
{
    const char* old = std::getenv("TMPDIR");
    const std::string saved = old ? old : "";
    const std::string tmp = "/x/a\u00A5b/jos\u00E9";
    setenv("TMPDIR", tmp.c_str(), 1);
    const std::string engine = platform::GetTempDirectory();
    EXPECT_EQ(platform::ToHostPath(engine), tmp + "/");
    const std::vector<std::string> chars = Characters(engine);
    EXPECT_EQ(std::count(chars.begin(), chars.end(), "\\"), 4) << engine;
    if (old)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");

    // An argument naming a host file finds it; a '\' in an argument stays.
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> own;
    for (size_t start = 0; start < all.size();) {
        size_t end = std::min(all.find('\0', start), all.size());
        own.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::string> args = {"prog", "caf\u00E9.txt", "cfg\\a\u00A5.txt"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    platform::SetProcessArguments(static_cast<int>(argv.size()), argv.data());
    const std::string line = platform::GetCommandLine();
    const size_t first = line.find(' '), second = line.find(' ', first + 1);
    if (second == std::string::npos) {
        ADD_FAILURE() << line;
    } else {
        EXPECT_EQ(platform::ToHostPath(line.substr(first + 1, second - first - 1)), "caf\u00E9.txt");
        EXPECT_EQ(platform::ToHostPath(line.substr(second + 1)), "cfg/a\u00A5.txt");
    }
    argv.clear();
    for (std::string& a : own)
        argv.push_back(a.data());
    platform::SetProcessArguments(static_cast<int>(argv.size()), argv.data());
}

} // namespace

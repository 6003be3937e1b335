/*
 * Tests CCsvReader, which splits text into records of a fixed number of fields. Text gets in
 * through AllocText, whose returned buffer the caller fills, or through Open, which reads a loose
 * file or an archive entry; after that ReadLine moves forward one record at a time until IsEnd.
 * ReadAll runs the AllocText path for the tables of cases, while the file tests use the temporary
 * directory of the fixture.
 */
#include "engine/system/CCsvReader.h"
#include "engine/system/PakArchive.h"
#include "tests/support/TempDirTest.h"
#include "tests/system/FileFixture.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using Records = std::vector<std::vector<std::string>>;

struct Switches {
    bool splitOnBlanks = true;
    bool splitOnCommas = true;
    bool collapseBlanks = true;
    bool collapseCommas = false;
};

// Every record of the text read with `count` fields.
Records ReadAll(const std::string& text, int32_t count, Switches s = {})
{
    CCsvReader reader;
    // All four switches are set, so the cases do not depend on the reader's own defaults.
    reader.SetSplitOnBlanks(s.splitOnBlanks);
    reader.SetSplitOnCommas(s.splitOnCommas);
    reader.SetCollapseBlanks(s.collapseBlanks);
    reader.SetCollapseCommas(s.collapseCommas);
    char* buffer = reader.AllocText(static_cast<uint32_t>(text.size()));
    std::memcpy(buffer, text.data(), text.size());
    Records out;
    std::vector<std::string> fields(count);
    int guard = 0;
    // ReadLine can return false before IsEnd is true, so both are checked. If the reader stopped
    // advancing, the 100th record would be read but not stored, and the count check below would
    // fail instead of the loop running on.
    while (!reader.IsEnd() && reader.ReadLine(count, fields.data()) && ++guard < 100)
        out.push_back(fields);
    EXPECT_EQ(reader.GetRecordCount(), static_cast<int32_t>(out.size()));
    return out;
}

TEST(CsvReaderTest, Records)
{
    // A blank after a comma ends an empty field, so "a, b" gives three. 0x82 is the first byte of
    // a two-byte character and takes the next byte with it, be it a line feed, comma or slash; at
    // the end of the text it takes the line feed that the reader adds. Missing fields come out
    // empty.
    const struct {
        const char* name;
        std::string text;
        int32_t count;
        Records records;
    } cases[] = {
        {"commas", "a,b,c\n", 3, {{"a", "b", "c"}}},
        {"comma then blank", "a, b\n", 3, {{"a", "", "b"}}},
        {"run of spaces", "a   b\n", 3, {{"a", "b", ""}}},
        {"extra fields dropped", "a,b,c\n", 2, {{"a", "b"}}},
        {"comments", "// header\nx,y // note\n", 2, {{"x", "y"}}},
        {"no final line feed", "a,b\nc,d//x", 2, {{"a", "b"}, {"c", "d"}}},
        {"final comment line", "a\n//only", 1, {{"a"}}},
        {"empty and cr lines", "a\n\n\r\r\n\r\nb\r\n", 1, {{"a"}, {"b"}}},
        {"lead byte eats line feed", "a\x82\nb\n", 1, {{"a\x82\nb"}}},
        {"lead byte keeps comma", "\x82,x,y\n", 2, {{"\x82,x", "y"}}},
        {"second byte slash is no comment", "\x82/\x82/,z\n", 2, {{"\x82/\x82/", "z"}}},
        {"leading space dropped, tab kept", " a\n\tb\n", 2, {{"a", ""}, {"", "b"}}},
        {"trailing separator", "a,\n", 2, {{"a", ""}}},
        {"lead byte at the very end", "a\x82", 1, {{"a\x82\n"}}},
        {"empty text", "", 1, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadAll(c.text, c.count), c.records) << c.name;
}

TEST(CsvReaderTest, Switches)
{
    Switches noCommas;
    noCommas.splitOnCommas = false;
    // With comma splitting off, blanks do not split either, though their switch is on. The two
    // blanks still shrink to one, and the one before the comment stays.
    EXPECT_EQ(ReadAll("a, b  c // x\n", 2, noCommas), (Records{{"a, b c ", ""}}));
    Switches collapseCommas;
    collapseCommas.collapseCommas = true;
    EXPECT_EQ(ReadAll("a,,,b\n", 2, collapseCommas), (Records{{"a", "b"}}));
    // The second field is the empty one between the commas; b would be the fourth and is dropped.
    EXPECT_EQ(ReadAll("a,,,b\n", 2), (Records{{"a", ""}}));
    Switches noBlanks;
    noBlanks.splitOnBlanks = false;
    noBlanks.collapseBlanks = false;
    EXPECT_EQ(ReadAll("  a b,c\n", 2, noBlanks), (Records{{"  a b", "c"}}));
}

TEST(CsvReaderTest, EndAndReadLines)
{
    CCsvReader reader;
    EXPECT_TRUE(reader.IsEnd());
    EXPECT_FALSE(reader.ReadLine(0, nullptr));
    std::string text = "1\n2\n3\n4\n5\n";
    std::memcpy(reader.AllocText(static_cast<uint32_t>(text.size())), text.data(), text.size());
    EXPECT_TRUE(reader.ReadLines(3));
    std::string field;
    ASSERT_TRUE(reader.ReadLine(1, &field));
    EXPECT_EQ(field, "4");
    ASSERT_TRUE(reader.ReadLine(1, &field));
    EXPECT_FALSE(reader.IsEnd()) << "on the added line feed";
    EXPECT_FALSE(reader.ReadLine(1, &field));
    EXPECT_EQ(field, "");
    EXPECT_TRUE(reader.IsEnd());
    reader.Rewind();
    EXPECT_EQ(reader.GetRecordCount(), 0);
    ASSERT_TRUE(reader.ReadLine(1, &field));
    EXPECT_EQ(field, "1");

    std::string two = "a\nb\n";
    std::memcpy(reader.AllocText(static_cast<uint32_t>(two.size())), two.data(), two.size());
    // Asking for too many fails, yet two records can still be skipped afterwards.
    EXPECT_FALSE(reader.ReadLines(3));
    EXPECT_TRUE(reader.ReadLines(2));
    reader.Close();
    EXPECT_TRUE(reader.IsEnd());
}

class CsvFileTest : public TempDirTest {};

TEST_F(CsvFileTest, OpenFromDiskAndArchive)
{
    WriteHost("cfg/list.csv", "a,b\r\nc,d\r\n");
    CCsvReader reader;
    ASSERT_TRUE(reader.Open("cfg\\list.csv"));
    std::string fields[2];
    ASSERT_TRUE(reader.ReadLine(2, fields));
    EXPECT_EQ(fields[1], "b");

    // A failed Open keeps what the reader held.
    EXPECT_FALSE(reader.Open("cfg\\missing.csv"));
    // The position is kept too: the next record is the second one of list.csv.
    ASSERT_TRUE(reader.ReadLine(2, fields));
    EXPECT_EQ(fields[0], "c");

    std::vector<uint8_t> pak;
    ASSERT_TRUE(BuildFolderPak({{"music.csv", Bytes("m1,Title\n")}}, 9, pak));
    WriteHost("data.pak", pak);
    ASSERT_TRUE(reader.Open("data\\music.csv"));
    ASSERT_TRUE(reader.ReadLine(2, fields));
    EXPECT_EQ(fields[1], "Title");

    WriteHost("empty.csv", "");
    ASSERT_TRUE(reader.Open("empty.csv"));
    EXPECT_FALSE(reader.ReadLine(2, fields));
}

// A size that does not fit 32 bits reads as 0xFFFFFFFF, which once sized a
// buffer of 0 bytes that was then written past. Sparse files take no disk.
TEST_F(CsvFileTest, OpenRefusesSizeThatCannotBeRead)
{
    // The first size fits 32 bits but equals the error value; the second, cut to 32 bits, would
    // look like 1.
    for (uint64_t size : {0xFFFFFFFFull, (1ull << 32) + 1}) {
        WriteHost("big.csv", "a,b\n");
        std::filesystem::resize_file(m_Dir / "big.csv", size);
        CCsvReader reader;
        EXPECT_FALSE(reader.Open("big.csv")) << size;
    }
}

} // namespace

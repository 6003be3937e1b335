#include "game/story/CReadTextRecord.h"
#include "tests/support/TempDirTest.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<uint8_t> RecordBytes(const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> out;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(w >> (8 * i)));
    return out;
}

class ReadTextTest : public TempDirTest {};

TEST_F(ReadTextTest, MarksEachIdOnce)
{
    CReadTextRecord record;
    record.SetRead(5, true);
    record.SetRead(3, true);
    record.SetRead(5, true);
    record.SetRead(9, false);
    EXPECT_EQ(record.GetIds(), (std::vector<uint32_t>{5, 3}));
    EXPECT_TRUE(record.IsRead(3));
    record.SetRead(5, false);
    EXPECT_FALSE(record.IsRead(5));
    EXPECT_EQ(record.GetIds(), (std::vector<uint32_t>{3}));
    EXPECT_FALSE(record.Save()); // no file bound
}

TEST_F(ReadTextTest, SwitchingScriptsWritesThePreviousRecord)
{
    WriteHost("save/read/sc/b01.txt", RecordBytes({2, 8, 4}));
    {
        CReadTextRecord record;
        EXPECT_TRUE(record.Load("sc\\a01.txt"));
        EXPECT_EQ(record.GetPath(), "save\\read\\sc\\a01.txt");
        EXPECT_TRUE(record.GetIds().empty());
        record.SetRead(3, true);
        record.SetRead(5, true);
        EXPECT_TRUE(record.Load("sc/b01.txt"));
        EXPECT_EQ(ReadHost("save/read/sc/a01.txt"), RecordBytes({2, 3, 5}));
        EXPECT_EQ(record.GetIds(), (std::vector<uint32_t>{8, 4}));
        // '/' and '\', single or doubled, name the same file.
        EXPECT_TRUE(record.Load("sc\\\\a01.txt"));
        EXPECT_EQ(record.GetIds(), (std::vector<uint32_t>{3, 5}));
        record.SetRead(6, true);
    }
    // Destroying the record saves it.
    EXPECT_EQ(ReadHost("save/read/sc/a01.txt"), RecordBytes({3, 3, 5, 6}));
}

TEST_F(ReadTextTest, NewSubfoldersAreCreated)
{
    CReadTextRecord record;
    record.Load("ev/deep/er/x.txt");
    record.SetRead(7, true);
    EXPECT_TRUE(record.Save());
    EXPECT_EQ(ReadHost("save/read/ev/deep/er/x.txt"), RecordBytes({1, 7}));
}

// A count beyond the ids held keeps the ids before the end; a partial id is
// dropped, and so is a repeated one.
TEST_F(ReadTextTest, TruncatedFiles)
{
    const struct {
        std::vector<uint8_t> bytes;
        std::vector<uint32_t> ids;
    } cases[] = {
        {RecordBytes({5, 10, 11}), {10, 11}},
        {RecordBytes({0xFFFFFFFFu, 10, 11, 10}), {10, 11}},
        {{3, 0, 0, 0, 9, 0, 0, 0, 1, 2}, {9}},
        {{1, 0}, {}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        WriteHost("save/read/t.txt", c.bytes);
        CReadTextRecord record;
        EXPECT_TRUE(record.Load("t.txt"));
        EXPECT_EQ(record.GetIds(), c.ids);
        record.Reset(); // nothing written back
    }
}

// Names that would leave "save\read\" bind no file: nothing is read or
// written for them. A Shift-JIS trail byte 0x5C is part of its character for
// this check as for the file system.
TEST_F(ReadTextTest, RefusedNames)
{
    WriteHost("save/outside.txt", RecordBytes({1, 4}));
    const std::string hyo = "\x95\x5C"; // 表, trail byte 0x5C
    for (const std::string& name : {std::string(), std::string("\\sc\\a.txt"), std::string("/sc/a.txt"),
             std::string("C:\\tmp\\a.txt"), std::string("..\\outside.txt"), std::string("sc\\..\\..\\outside.txt"),
             std::string("sc/../../outside.txt"), std::string(".."), hyo + "\\..\\..\\outside.txt"}) {
        CReadTextRecord record;
        EXPECT_TRUE(record.Load(name));
        EXPECT_EQ(record.GetPath(), "") << name;
        EXPECT_TRUE(record.GetIds().empty()) << name;
        record.SetRead(1, true);
        EXPECT_FALSE(record.Save()) << name;
    }
    EXPECT_EQ(ReadHost("save/outside.txt"), RecordBytes({1, 4}));

    // Switching to a refused name still writes the record it leaves.
    for (const std::string& name : {std::string(), std::string("..\\outside.txt")}) {
        CReadTextRecord previous;
        previous.Load("sc\\a.txt");
        previous.SetRead(4, true);
        previous.SetRead(9, true);
        EXPECT_TRUE(previous.Load(name));
        EXPECT_EQ(previous.GetPath(), "") << name;
        EXPECT_TRUE(previous.GetIds().empty()) << name;
        EXPECT_EQ(ReadHost("save/read/sc/a.txt"), RecordBytes({2, 4, 9})) << name;
        std::filesystem::remove(m_Dir / "save/read/sc/a.txt");
    }
    EXPECT_EQ(ReadHost("save/outside.txt"), RecordBytes({1, 4}));

    // "表.." is one name, not a ".." component: it stays inside.
    CReadTextRecord record;
    record.Load(hyo + "..\\a.txt");
    EXPECT_EQ(record.GetPath(), "save\\read\\" + hyo + "..\\a.txt");
    record.SetRead(2, true);
    EXPECT_TRUE(record.Save());
    EXPECT_EQ(ReadHost("save/read/\xE8\xA1\xA8../a.txt"), RecordBytes({1, 2}));
}

} // namespace

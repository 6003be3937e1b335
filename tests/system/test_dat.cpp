/*
 * Tests the .dat archives: a folder archive with a table of masked 140-byte records, and a
 * single-file form named after the file plus .dat, both holding LZSS data. CFile looks at them
 * only while SetDatArchives(true) is in force, and after loose files and .pak archives. A failed
 * table walk is quiet, but an entry that was found and cannot be read or decoded shows a message
 * box, which RecordingBoxes catches and TakeBox checks and clears. The switch, the owner query and
 * the box backend outlive a test, so TearDown resets them.
 */
#include "engine/platform/MessageBox.h"
#include "engine/system/CFile.h"
#include "engine/system/CLZSSArchiveFile.h"
#include "engine/system/CLZSSSingleFile.h"
#include "engine/system/DatArchive.h"
#include "engine/system/PakArchive.h"
#include "engine/system/StringUtil.h"
#include "tests/support/TempDirTest.h"
#include "tests/system/FileFixture.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

struct ShownBox {
    HWND owner;
    std::string text;
    std::string caption;
    uint32_t type;
};

// Answers every box at once and keeps what it was shown.
class RecordingBoxes : public platform::IMessageBoxBackend {
public:
    int Show(HWND owner, const std::string& text, const std::string& caption, uint32_t type) override
    {
        shown.push_back({owner, text, caption, type});
        return IDOK;
    }
    std::vector<ShownBox> shown;
};

// The texts as the box receives them (UTF-8).
const std::string kBody = "ファイルの読み込みに失敗しました。データ破損の可能性があります。\n"
                          "お手数ですが、一旦ゲームを終了して頂き、再度ゲームのインストールを行って下さい。\n";

uint32_t U32At(const std::vector<uint8_t>& v, size_t at)
{
    return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | (static_cast<uint32_t>(v[at + 3]) << 24);
}

void PutU32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    for (int i = 0; i < 4; ++i)
        v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

class DatTest : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        platform::SetMessageBoxBackend(&m_Boxes);
    }
    void TearDown() override
    {
        // m_Boxes dies with the fixture, so the backend pointer must not outlive it; the switch
        // and the query would otherwise carry over into the next test.
        CFile::SetDatArchives(false);
        SetDatOwnerQuery(nullptr);
        platform::SetMessageBoxBackend(nullptr);
        TempDirTest::TearDown();
    }
    std::vector<uint8_t> Archive(const std::vector<DatEntry>& entries)
    {
        std::vector<uint8_t> out;
        EXPECT_TRUE(BuildDatArchive(entries, out));
        return out;
    }
    std::vector<uint8_t> Single(const std::vector<uint8_t>& data)
    {
        std::vector<uint8_t> out;
        EXPECT_TRUE(BuildSingleDat(data, out));
        return out;
    }
    // The bytes of path as CFile finds them; empty when Load fails.
    std::vector<uint8_t> Fetch(const std::string& path, int32_t* rc = nullptr)
    {
        CFile file;
        int32_t r = file.Load(path);
        if (rc)
            *rc = r;
        std::vector<uint8_t> data(file.GetSize());
        // Reads the whole size as one item; a short read gives 0 items and clears the data.
        if (r == 1 && !data.empty() && file.Read(data.data(), static_cast<uint32_t>(data.size()), 1) != 1)
            data.clear();
        return data;
    }
    // The tag line of the one box shown since the last call ("" for none).
    std::string TakeBox(const std::string& path)
    {
        if (m_Boxes.shown.empty())
            return "";
        EXPECT_EQ(m_Boxes.shown.size(), 1u);
        ShownBox box = m_Boxes.shown.front();
        m_Boxes.shown.clear();
        EXPECT_EQ(box.caption, "ゲーム内部エラー");
        EXPECT_EQ(box.type, MB_OK | MB_ICONERROR);
        const size_t newline = box.text.find('\n');
        // The text is a tag line, the fixed body and the path in brackets. More than one box since
        // the last call fails the count above.
        EXPECT_EQ(box.text.substr(newline + 1), kBody + "[" + path + "]");
        return box.text.substr(0, newline);
    }

    RecordingBoxes m_Boxes;
    // The second half repeats the first, which gives LZSS something to refer back to.
    const std::string m_Text = "a text longer than sixteen bytes, repeated: a text longer than sixteen bytes";
};

TEST_F(DatTest, Layouts)
{
    std::vector<uint8_t> dat = Archive({{"ev\\a.bmp", Bytes(m_Text)}});
    EXPECT_EQ(std::memcmp(dat.data(), "ev\\a.bmp\0", 9), 0);
    // A record holds 128 name bytes, then the decoded size at 128, packed size at 132 and offset
    // at 136, each XORed with the same mask. The end record is 140 plain zeros.
    EXPECT_EQ(U32At(dat, 128) ^ 0x5A3C96E1u, m_Text.size());
    const uint32_t packed = U32At(dat, 132) ^ 0x5A3C96E1u;
    const uint32_t offset = U32At(dat, 136) ^ 0x5A3C96E1u;
    EXPECT_EQ(offset, 280u); // after the record and the end record
    EXPECT_EQ(offset + packed, dat.size());
    EXPECT_EQ(std::vector<uint8_t>(dat.begin() + 140, dat.begin() + 280), std::vector<uint8_t>(140, 0));

    std::vector<uint8_t> single = Single(Bytes("tiny"));
    // u32 size, then an all-literal group: flag 0x0F and the four bytes.
    EXPECT_EQ(single, (std::vector<uint8_t>{4, 0, 0, 0, 0x0F, 't', 'i', 'n', 'y'}));
    // Four literals set the four low bits of the flag byte above; no data leaves a flag byte of 0.
    EXPECT_EQ(Single({}), (std::vector<uint8_t>{0, 0, 0, 0, 0x00}));
}

TEST_F(DatTest, OffByDefault)
{
    EXPECT_FALSE(CFile::GetDatArchives());
    WriteHost("bg.dat", Archive({{"a.bmp", Bytes(m_Text)}}));
    WriteHost("bg/b.bmp.dat", Single(Bytes(m_Text)));
    int32_t rc = -2;
    EXPECT_TRUE(Fetch("bg\\a.bmp", &rc).empty());
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(Fetch("bg\\b.bmp", &rc).empty());
    EXPECT_EQ(rc, 0);
    // The switch takes effect on the next load: the same files are found without being written
    // again.
    CFile::SetDatArchives(true);
    EXPECT_EQ(Fetch("bg\\a.bmp"), Bytes(m_Text));
    EXPECT_EQ(Fetch("bg\\b.bmp"), Bytes(m_Text));
}

TEST_F(DatTest, ReadsBackInAnyLetterCaseAndSeparator)
{
    CFile::SetDatArchives(true);
    const std::vector<uint8_t> big(70000, 'q');
    WriteHost("data.dat",
        Archive({{"bg\\ev\\a.bmp", Bytes(m_Text)}, {"s.txt", Bytes("short")}, {"e", {}}, {"big.bin", big}}));
    WriteHost("se/x.ogg.dat", Single(Bytes(m_Text)));
    const struct {
        const char* path;
        std::vector<uint8_t> data;
    } cases[] = {
        {"data\\bg\\ev\\a.bmp", Bytes(m_Text)},
        {"DATA\\BG\\EV\\A.BMP", Bytes(m_Text)},
        {"data/bg/ev/a.bmp", Bytes(m_Text)},
        {"data\\bg\\\\ev/A.bmp", Bytes(m_Text)},
        {"data\\s.txt", Bytes("short")},
        {"data\\big.bin", big},
        {"se\\x.ogg", Bytes(m_Text)},
        {"SE/X.OGG", Bytes(m_Text)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fetch(c.path), c.data) << c.path;
    int32_t rc = 0;
    // An empty file loads with 1 and no bytes, a missing one gives 0, so the vector alone cannot
    // tell them apart.
    EXPECT_TRUE(Fetch("data\\e", &rc).empty());
    EXPECT_EQ(rc, 1) << "an empty file reads as empty";
    EXPECT_TRUE(Fetch("data\\missing", &rc).empty());
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(m_Boxes.shown.empty());
}

// Loose files, single .pak files and folder .pak archives come first; the
// single .dat file before the folder .dat archive.
TEST_F(DatTest, LooseFilesAndPakArchivesWin)
{
    CFile::SetDatArchives(true);
    // Each name is also in bg.dat, so the bytes returned show which source won: a.bmp loose, b.bmp
    // single .pak, c.bmp single .dat, and d.bmp from bg.dat itself.
    WriteHost("bg.dat",
        Archive({{"a.bmp", Bytes("dat a ............")}, {"b.bmp", Bytes("dat b ...........")},
            {"c.bmp", Bytes("dat c ...........")}, {"d.bmp", Bytes("dat d ...........")}}));
    WriteHost("bg/a.bmp", "loose");
    std::vector<uint8_t> pak;
    ASSERT_TRUE(BuildSinglePak("b.bmp", Bytes("single pak"), 9, pak));
    WriteHost("bg/b98109112.pak", pak);
    WriteHost("bg/c.bmp.dat", Single(Bytes("single dat")));
    EXPECT_EQ(Fetch("bg\\a.bmp"), Bytes("loose"));
    EXPECT_EQ(Fetch("bg\\b.bmp"), Bytes("single pak"));
    EXPECT_EQ(Fetch("bg\\c.bmp"), Bytes("single dat"));
    EXPECT_EQ(Fetch("bg\\d.bmp"), Bytes("dat d ..........."));
    // A folder .pak on the walk decides, also without the entry.
    ASSERT_TRUE(BuildFolderPak({{"bg\\other", Bytes("x")}}, 9, pak));
    WriteHost("root.pak", pak);
    // root.pak lacks bg\d.bmp, but it settles the search: root/bg.dat holds the file and is
    // nearer, yet is not asked.
    WriteHost("root/bg.dat", Archive({{"d.bmp", Bytes("nearer dat .......")}}));
    int32_t rc = 0;
    EXPECT_TRUE(Fetch("root\\bg\\d.bmp", &rc).empty());
    EXPECT_EQ(rc, 0);
}

TEST_F(DatTest, StoredCapitalsAreNeverFound)
{
    CFile::SetDatArchives(true);
    // Requests are matched in small letters, whatever their spelling, while stored names are taken
    // as they are. A table name with a capital can therefore not match, unlike in a folder .pak,
    // where EV/A.BMP is found.
    WriteHost("bg.dat", Archive({{"EV\\A.BMP", Bytes(m_Text)}, {"Ev/b.bmp", Bytes(m_Text)}}));
    for (const char* path : {"bg\\ev\\a.bmp", "bg\\EV\\A.BMP", "bg\\ev\\b.bmp", "bg\\Ev/b.bmp"}) {
        CLZSSArchiveFile body;
        EXPECT_EQ(body.Load(MakeFullPath(path)), -1) << path;
        EXPECT_TRUE(Fetch(path).empty()) << path;
    }
    EXPECT_TRUE(m_Boxes.shown.empty());
}

// A name filling its 128 bytes without a zero is compared as those 128.
TEST_F(DatTest, UnterminatedNameIsComparedWithinItsField)
{
    CFile::SetDatArchives(true);
    const std::string name127(127, 'n');
    std::vector<uint8_t> dat = Archive({{name127, Bytes(m_Text)}});
    // The builder refuses 128 characters, so the closing zero of a 127-character name is
    // overwritten. Byte 128 already belongs to the decoded size, so the comparison must stop
    // there.
    dat[127] = 'n';
    WriteHost("bg.dat", dat);
    EXPECT_EQ(Fetch("bg\\" + std::string(128, 'n')), Bytes(m_Text));
    int32_t rc = 0;
    EXPECT_TRUE(Fetch("bg\\" + std::string(129, 'n'), &rc).empty());
    EXPECT_TRUE(Fetch("bg\\" + name127, &rc).empty());
    EXPECT_EQ(rc, 0);
}

TEST_F(DatTest, BrokenTablesFailWithoutABox)
{
    CFile::SetDatArchives(true);
    std::vector<uint8_t> good = Archive({{"a.bmp", Bytes(m_Text)}});
    // x.bmp is in none of these tables, so the walk has to run to the end: an end record, a
    // partial record of 139 bytes, or no further record after the first 140. The loader gives -1
    // and CFile 0 for each, without a box.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"first record all zeros", std::vector<uint8_t>(good.size(), 0)},
        {"empty archive", {}},
        {"record cut short", std::vector<uint8_t>(good.begin(), good.begin() + 139)},
        {"no end record before the name", std::vector<uint8_t>(good.begin(), good.begin() + 140)},
    };
    for (const auto& c : cases) {
        WriteHost("bg.dat", c.bytes);
        CLZSSArchiveFile body;
        EXPECT_EQ(body.Load(MakeFullPath("bg\\x.bmp")), -1) << c.name;
        EXPECT_EQ(body.GetSize(), 0u) << c.name;
        int32_t rc = 2;
        Fetch("bg\\x.bmp", &rc);
        EXPECT_EQ(rc, 0) << c.name;
        EXPECT_TRUE(m_Boxes.shown.empty()) << c.name;
    }
}

// Records that point outside the archive, claim more than LZSS can give or
// hold data that does not decode: -1 and a box, never a crash.
TEST_F(DatTest, BrokenEntriesFailWithABox)
{
    CFile::SetDatArchives(true);
    const std::vector<uint8_t> good = Archive({{"a.bmp", Bytes(m_Text)}});
    const uint32_t packed = U32At(good, 132) ^ kDatMask;
    // Gives a copy of the good archive with one masked field of its record replaced.
    auto with = [&](size_t field, uint32_t value) {
        std::vector<uint8_t> v = good;
        PutU32(v, field, value ^ kDatMask);
        return v;
    };
    std::vector<uint8_t> corrupt = good;
    corrupt[280] = 0x00; // the first flag byte: the literals become references
    std::vector<uint8_t> truncated(good.begin(), good.end() - 3);
    // Entries that fail the bounds checks give ReadError: the cut file, an offset such as
    // 0xFFFFFFF0 whose end wraps past 2^32, and a decoded size over nine times the packed one.
    // Sizes wrong by one pass those checks and fail in the decoder, which must produce exactly the
    // recorded size.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* box;
    } cases[] = {
        {"data cut short", truncated, "[ReadError]"},
        {"offset past the end", with(136, 0x7FFFFFF0), "[ReadError]"},
        {"offset wrapping 32 bits", with(136, 0xFFFFFFF0), "[ReadError]"},
        {"packed size 4 GiB - 1", with(132, 0xFFFFFFFF), "[ReadError]"},
        {"decoded size 4 GiB - 1", with(128, 0xFFFFFFFF), "[ReadError]"},
        {"decoded size above 9 x packed", with(128, packed * 9 + 1), "[ReadError]"},
        {"decoded size one larger", with(128, static_cast<uint32_t>(m_Text.size() + 1)), "[DecodeError]"},
        {"decoded size one smaller", with(128, static_cast<uint32_t>(m_Text.size() - 1)), "[DecodeError]"},
        {"corrupt data", corrupt, "[DecodeError]"},
    };
    const std::string full = MakeFullPath("bg\\a.bmp");
    for (const auto& c : cases) {
        WriteHost("bg.dat", c.bytes);
        CLZSSArchiveFile body;
        EXPECT_EQ(body.Load(full), -1) << c.name;
        EXPECT_EQ(body.GetSize(), 0u) << c.name;
        EXPECT_EQ(TakeBox(full), c.box) << c.name;
        int32_t rc = 2;
        Fetch("bg\\a.bmp", &rc);
        EXPECT_EQ(rc, 0) << c.name;
        EXPECT_EQ(TakeBox(full), c.box) << c.name;
    }
}

TEST_F(DatTest, BrokenSingleFilesGiveZero)
{
    CFile::SetDatArchives(true);
    const std::vector<uint8_t> good = Single(Bytes(m_Text));
    std::vector<uint8_t> corrupt = good;
    // Byte 4 is the first flag byte, right behind the size.
    corrupt[4] = 0x00;
    std::vector<uint8_t> larger = good;
    PutU32(larger, 0, static_cast<uint32_t>(m_Text.size() + 1));
    std::vector<uint8_t> huge = good;
    PutU32(huge, 0, 0xFFFFFFFF);
    // A single file records no packed size, so a cut in the data is noticed by the decoder, not by
    // a bounds check as in the folder archive. A file shorter than its 4-byte size field fails
    // without a box.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* box;
    } cases[] = {
        {"header of 3 bytes", {1, 0, 0}, ""},
        {"no data after the header", {0, 0, 0, 0}, "[ReadError]"},
        {"decoded size 4 GiB - 1", huge, "[ReadError]"},
        {"decoded size one larger", larger, "[DecodeError]"},
        {"corrupt data", corrupt, "[DecodeError]"},
        {"data cut short", std::vector<uint8_t>(good.begin(), good.end() - 2), "[DecodeError]"},
    };
    const std::string full = MakeFullPath("se\\a.ogg");
    for (const auto& c : cases) {
        WriteHost("se/a.ogg.dat", c.bytes);
        CLZSSSingleFile body;
        EXPECT_EQ(body.Load(full), 0) << c.name;
        EXPECT_EQ(TakeBox(full), c.box) << c.name;
        EXPECT_TRUE(Fetch("se\\a.ogg").empty()) << c.name;
        EXPECT_EQ(TakeBox(full), c.box) << c.name;
    }
}

HWND FakeOwner()
{
    // A made-up handle; the recording backend stores it and never uses it as a window.
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));
}

TEST_F(DatTest, BoxOwnerComesFromTheInstalledQuery)
{
    CFile::SetDatArchives(true);
    std::vector<uint8_t> dat = Archive({{"a.bmp", Bytes(m_Text)}});
    // One missing byte puts the entry's end past the file, which brings up the box.
    dat.resize(dat.size() - 1);
    WriteHost("bg.dat", dat);
    Fetch("bg\\a.bmp");
    ASSERT_EQ(m_Boxes.shown.size(), 1u);
    EXPECT_EQ(m_Boxes.shown[0].owner, nullptr);
    SetDatOwnerQuery(FakeOwner);
    Fetch("bg\\a.bmp");
    ASSERT_EQ(m_Boxes.shown.size(), 2u);
    EXPECT_EQ(m_Boxes.shown[1].owner, FakeOwner());
}

TEST(DatBuild, RefusesNamesTheReaderCannotHold)
{
    std::vector<uint8_t> out;
    EXPECT_TRUE(BuildDatArchive({{std::string(127, 'a'), {1}}}, out));
    // The name field holds 128 bytes including the zero, so 127 characters is the most.
    EXPECT_FALSE(BuildDatArchive({{std::string(128, 'a'), {1}}}, out));
    EXPECT_FALSE(BuildDatArchive({{"", {1}}}, out));
    // The explicit length keeps the zero inside the string; read back, the name would end after
    // the a.
    EXPECT_FALSE(BuildDatArchive({{std::string("a\0b", 3), {1}}}, out));
    EXPECT_TRUE(BuildDatArchive({}, out));
    // An earlier build already filled out, so a build replaces its content, and no entries leave
    // just the end record.
    EXPECT_EQ(out, std::vector<uint8_t>(140, 0));
}

} // namespace

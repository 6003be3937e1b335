/*
 * Tests reading files out of two kinds of .pak: a folder archive such as bg.pak that holds many
 * entries, and a single-file pak that sits where the loose file would be. Tests build the bytes
 * with BuildFolderPak or BuildSinglePak, spoil chosen fields with PutU32, write them into the
 * temporary directory and load them back, through one archive class or through CFile, which picks
 * the source. A load returns 1 for success; a -1 from the folder loader comes out of CFile as 0.
 */
#include "engine/system/CFile.h"
#include "engine/system/CZipArchiveFile.h"
#include "engine/system/CZipSingleFile.h"
#include "engine/system/PakArchive.h"
#include "engine/system/StringUtil.h"
#include "tests/support/TempDirTest.h"
#include "tests/system/FileFixture.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

class ArchiveTest : public TempDirTest {
protected:
    void WriteFolderPak(const std::string& host, const std::vector<PakEntry>& entries)
    {
        std::vector<uint8_t> pak;
        ASSERT_TRUE(BuildFolderPak(entries, 9, pak));
        WriteHost(host, pak);
    }
    // The bytes of path as CFile finds them; empty when Load fails.
    std::vector<uint8_t> Fetch(const std::string& path, int32_t* rc = nullptr)
    {
        CFile file;
        int32_t r = file.Load(path);
        if (rc)
            *rc = r;
        std::vector<uint8_t> data(file.GetSize());
        // One item of the whole size is asked for, so a short read counts as 0 items and turns
        // into an empty result.
        if (r == 1 && !data.empty() && file.Read(data.data(), static_cast<uint32_t>(data.size()), 1) != 1)
            data.clear();
        return data;
    }
};

uint32_t U32At(const std::vector<uint8_t>& v, size_t at)
{
    // The lowest byte comes first. The top byte is widened before its shift, since a byte promotes
    // to signed int and 0x80 << 24 would not fit. The caller must make sure that at + 3 is inside
    // the vector.
    return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | (static_cast<uint32_t>(v[at + 3]) << 24);
}

void PutU32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    // Overwrites four existing bytes, lowest first, and never grows the vector, so the bytes must
    // already be there.
    for (int i = 0; i < 4; ++i)
        v[at + i] = static_cast<uint8_t>(x >> (8 * i));
}

TEST(PakNameTest, KeyAndSingleName)
{
    EXPECT_EQ(PakNameKey(""), 0x811C9DC5u);
    EXPECT_EQ(PakNameKey("a"), 0xE40C292Cu);
    // The extension enters the file name as the decimal codes of its characters: b, m and p are
    // 98, 109 and 112. Bytes from 0x80 up count as signed, so 0x82 gives -126 and 0xA0 gives -96;
    // a name without extension gets no digits.
    EXPECT_EQ(SinglePakName("C:\\Game\\bg\\a.bmp"), "C:\\Game\\bg\\a98109112.pak");
    EXPECT_EQ(SinglePakName("C:\\Game\\bg\\a"), "C:\\Game\\bg\\a.pak");
    EXPECT_EQ(SinglePakName("C:\\g\\x.\x82\xA0"), "C:\\g\\x-126-96.pak");
}

TEST(PakNameTest, FolderLayout)
{
    // Ten bytes of magic, the index size at 10, then the index from 14: name length with its zero,
    // the name, offset and size masked with the name's key, and a zero end mark. That makes 4 + 9
    // + 8 + 4 = 25 index bytes, so the payload starts at 39.
    std::vector<uint8_t> pak;
    ASSERT_TRUE(BuildFolderPak({{"ev\\a.bmp", Bytes("abc")}}, 9, pak));
    ASSERT_GE(pak.size(), 14u);
    EXPECT_EQ(std::memcmp(pak.data(), "PALUPACK4A", 10), 0);
    uint32_t indexSize = U32At(pak, 10);
    EXPECT_EQ(indexSize, 4u + 9 + 8 + 4);
    EXPECT_EQ(U32At(pak, 14), 9u);
    EXPECT_EQ(std::memcmp(&pak[18], "ev\\a.bmp\0", 9), 0);
    uint32_t key = PakNameKey("ev\\a.bmp");
    uint32_t offset = U32At(pak, 27) ^ key;
    uint32_t size = U32At(pak, 31) ^ key;
    EXPECT_EQ(offset, 14 + indexSize);
    EXPECT_EQ(offset + size, pak.size());
    EXPECT_EQ(U32At(pak, 35), 0u);
}

TEST_F(ArchiveTest, FolderArchiveNamesMatchCaseAndSeparators)
{
    WriteFolderPak("bg.pak", {{"EV/A.BMP", Bytes("upper")}, {"ev\\b.bmp", Bytes("lower")}, {"x/y\\z", Bytes("mix")}});
    const struct {
        const char* path;
        const char* data;
    } cases[] = {
        {"bg\\ev\\a.bmp", "upper"},
        {"bg\\EV\\A.BMP", "upper"},
        {"bg/ev/a.bmp", "upper"},
        {"bg\\ev\\b.bmp", "lower"},
        {"bg\\EV\\B.BMP", "lower"},
        {"bg\\ev\\c.bmp", ""},
        {"bg\\x\\y\\z", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Fetch(c.path), Bytes(c.data)) << c.path;
}

TEST_F(ArchiveTest, NearestArchiveWins)
{
    WriteFolderPak("bg.pak", {{"ev\\a.bmp", Bytes("far")}, {"ev\\only.bmp", Bytes("faronly")}});
    EXPECT_EQ(Fetch("bg\\ev\\a.bmp"), Bytes("far"));
    WriteFolderPak("bg/ev.pak", {{"a.bmp", Bytes("near")}});
    EXPECT_EQ(Fetch("bg\\ev\\a.bmp"), Bytes("near"));
    // The nearer archive lacks the entry: broken, the farther one is not read.
    int32_t rc = 0;
    EXPECT_TRUE(Fetch("bg\\ev\\only.bmp", &rc).empty());
    EXPECT_EQ(rc, 0);
    CZipArchiveFile body;
    EXPECT_EQ(body.Load(MakeFullPath("bg\\ev\\only.bmp")), -1);
}

TEST_F(ArchiveTest, WalkCandidates)
{
    std::string dir = EngineDir();
    // The content is not a valid archive: the search goes by file names alone. It splits the path
    // after Game, which gives the archive and the remaining entry name.
    WriteHost("Game.pak", "x");
    std::string archive, entry;
    ASSERT_TRUE(LocatePakArchive("Game\\bg\\ev\\a.bmp", archive, entry));
    EXPECT_EQ(archive, dir + "\\Game.pak");
    EXPECT_EQ(entry, "bg\\ev\\a.bmp");
    EXPECT_TRUE(HasPakArchive("game\\x"));
    EXPECT_FALSE(HasPakArchive("other\\x"));
    EXPECT_FALSE(HasPakArchive("x"));
}

TEST_F(ArchiveTest, EmptyIndexGivesBroken)
{
    std::vector<uint8_t> pak = Bytes("PALUPACK4A");
    pak.insert(pak.end(), {4, 0, 0, 0, 0, 0, 0, 0});
    WriteHost("bg.pak", pak);
    CZipArchiveFile body;
    EXPECT_EQ(body.Load(MakeFullPath("bg\\a.bmp")), -1);
}

TEST_F(ArchiveTest, BrokenFolderArchives)
{
    std::vector<uint8_t> good;
    ASSERT_TRUE(BuildFolderPak({{"a.bmp", Bytes("payload data")}}, 9, good));
    // For a.bmp the stored name takes 6 bytes with its zero: length at 14, name at 18, offset at
    // 24, size at 28, end mark at 32 and payload from 36.
    const size_t nameLenAt = 14, offsetAt = 14 + 4 + 6, sizeAt = offsetAt + 4;
    uint32_t key = PakNameKey("a.bmp");
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t rc;
    };
    // A bad header or an index larger than the file gives 0; faults found inside the index or the
    // payload give -1.
    std::vector<Case> cases;
    cases.push_back({"short header", std::vector<uint8_t>(good.begin(), good.begin() + 13), 0});
    cases.push_back({"wrong version", good, 0});
    cases.back().bytes[9] = 'S';
    cases.push_back({"wrong magic", good, 0});
    cases.back().bytes[0] = 'X';
    cases.push_back({"index past the file", good, 0});
    PutU32(cases.back().bytes, 10, 0xFFFFFFF0u);
    cases.push_back({"index without its end", good, -1});
    PutU32(cases.back().bytes, 10, 4 + 6 + 8);
    // The renamed entry no longer matches, so the walk goes past it and meets the end of the
    // shortened index.
    cases.back().bytes[18] = 'z';
    cases.push_back({"name past the index", good, -1});
    PutU32(cases.back().bytes, nameLenAt, 200);
    cases.push_back({"name too long", good, -1});
    PutU32(cases.back().bytes, nameLenAt, 0xFFFFFFFFu);
    cases.push_back({"offset past the file", good, -1});
    PutU32(cases.back().bytes, offsetAt, 0x7FFFFFF0u ^ key);
    cases.push_back({"size wraps", good, -1});
    // With the offset at 36, adding 0xFFFFFFFC in 32 bits gives 32, which looks inside the file,
    // so the bounds check must not wrap.
    PutU32(cases.back().bytes, sizeAt, 0xFFFFFFFCu ^ key);
    cases.push_back({"size past the file", good, -1});
    // Unmask, add one and mask again: the entry now ends one byte past the file.
    PutU32(cases.back().bytes, sizeAt, ((U32At(good, sizeAt) ^ key) + 1) ^ key);
    cases.push_back({"truncated payload", std::vector<uint8_t>(good.begin(), good.end() - 3), -1});
    cases.push_back({"corrupt payload", good, -1});
    cases.back().bytes[good.size() - 6] ^= 0xFF;
    for (const Case& c : cases) {
        WriteHost("bg.pak", c.bytes);
        CZipArchiveFile body;
        EXPECT_EQ(body.Load(MakeFullPath("bg\\a.bmp")), c.rc) << c.name;
        EXPECT_EQ(body.GetSize(), 0u) << c.name;
        EXPECT_TRUE(Fetch("bg\\a.bmp").empty()) << c.name;
    }
    WriteHost("bg.pak", good);
    EXPECT_EQ(Fetch("bg\\a.bmp"), Bytes("payload data"));
}

TEST_F(ArchiveTest, SingleFileArchive)
{
    std::vector<uint8_t> single;
    ASSERT_TRUE(BuildSinglePak("A.BMP", Bytes("single data"), 9, single));
    EXPECT_EQ(std::memcmp(single.data(), "PALUPACK4S", 10), 0);
    WriteHost("bg/a98109112.pak", single);
    EXPECT_TRUE(LocateSinglePak("bg\\a.bmp"));
    EXPECT_EQ(Fetch("bg\\a.bmp"), Bytes("single data"));
    EXPECT_EQ(Fetch("BG\\A.bmp"), Bytes("single data"));
}

TEST_F(ArchiveTest, SingleWithOtherNameFallsBackToFolderArchive)
{
    std::vector<uint8_t> single;
    ASSERT_TRUE(BuildSinglePak("b.bmp", Bytes("wrong"), 9, single));
    WriteHost("bg/a98109112.pak", single);
    WriteFolderPak("bg.pak", {{"a.bmp", Bytes("folder")}});
    // The file name fits a.bmp but the name stored inside is b.bmp, so the single pak is passed
    // over and the folder archive is read.
    EXPECT_FALSE(LocateSinglePak("bg\\a.bmp"));
    EXPECT_EQ(Fetch("bg\\a.bmp"), Bytes("folder"));
}

TEST_F(ArchiveTest, BrokenSingleArchives)
{
    std::vector<uint8_t> good;
    ASSERT_TRUE(BuildSinglePak("a.bmp", Bytes("single data"), 9, good));
    uint32_t key = PakNameKey("a.bmp");
    // A single pak has no index: name length at 10, name at 14, then offset at 20, size at 24 and
    // payload at 28.
    const size_t offsetAt = 14 + 6, sizeAt = offsetAt + 4;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"name length 0", good});
    PutU32(cases.back().bytes, 10, 0);
    cases.push_back({"name length 261", good});
    PutU32(cases.back().bytes, 10, 261);
    cases.push_back({"name length huge", good});
    // 14 + 0xFFFFFFF8 wraps to 6 in 32 bits, so a check on the sum alone could let this length
    // pass.
    PutU32(cases.back().bytes, 10, 0xFFFFFFF8u);
    cases.push_back({"offset past the file", good});
    PutU32(cases.back().bytes, offsetAt, 0x10000u ^ key);
    cases.push_back({"size wraps", good});
    PutU32(cases.back().bytes, sizeAt, 0xFFFFFFFFu ^ key);
    cases.push_back({"cut in the name", std::vector<uint8_t>(good.begin(), good.begin() + 17)});
    cases.push_back({"cut in the payload", std::vector<uint8_t>(good.begin(), good.end() - 1)});
    for (const Case& c : cases) {
        WriteHost("bg/a98109112.pak", c.bytes);
        CZipSingleFile body;
        EXPECT_EQ(body.Load(MakeFullPath("bg\\a.bmp")), 0) << c.name;
        EXPECT_TRUE(Fetch("bg\\a.bmp").empty()) << c.name;
    }
}

// The stored name's terminator once overwrote the first byte of the offset.
TEST_F(ArchiveTest, SingleNameWithoutTerminatorKeepsOffset)
{
    std::vector<uint8_t> good;
    ASSERT_TRUE(BuildSinglePak("a.bmp", Bytes("data!"), 9, good));
    // nameLen 5 without the zero: the offset follows the five name bytes.
    std::vector<uint8_t> bytes(good.begin(), good.begin() + 14);
    PutU32(bytes, 10, 5);
    bytes.insert(bytes.end(), good.begin() + 14, good.begin() + 19);
    uint32_t key = PakNameKey("a.bmp");
    std::vector<uint8_t> payload(good.begin() + 28, good.end());
    uint32_t offset = 14 + 5 + 8;
    // Room for the offset at 19 and the size at 23 must exist before PutU32 writes there; the
    // payload then starts at 14 + 5 + 8 = 27.
    bytes.resize(bytes.size() + 8);
    PutU32(bytes, 19, offset ^ key);
    PutU32(bytes, 23, static_cast<uint32_t>(payload.size()) ^ key);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    // Payload blocks are keyed by their own length only, so moving it is fine.
    WriteHost("bg/a98109112.pak", bytes);
    EXPECT_EQ(Fetch("bg\\a.bmp"), Bytes("data!"));
}

TEST_F(ArchiveTest, MemoryBodyReadsAndSeeks)
{
    WriteFolderPak("d.pak", {{"nine", Bytes("123456789")}});
    CFile file;
    ASSERT_EQ(file.Load("d\\nine"), 1);
    EXPECT_EQ(file.GetSize(), 9u);
    uint8_t buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 4, 0), 0u);
    // Ten items of 4 are asked for and 9 bytes are left: two whole items are counted, yet all 9
    // bytes are copied and the position moves to 9.
    EXPECT_EQ(file.Read(buffer, 4, 10), 2u);
    EXPECT_EQ(std::memcmp(buffer, "123456789", 9), 0);
    EXPECT_EQ(file.Tell(), 9u);
    EXPECT_EQ(file.Read(buffer, 4, 1), 0u);
    ASSERT_TRUE(file.Seek(-4, 2));
    EXPECT_EQ(file.Read(buffer, 4, 1), 1u);
    EXPECT_EQ(std::memcmp(buffer, "6789", 4), 0);
    EXPECT_FALSE(file.Seek(0, 7));
    // Positions outside the data read nothing (no wrap on position + total).
    const struct {
        int32_t offset;
        int32_t origin;
    } outside[] = {{-1, 0}, {100, 0}, {0x7FFFFFFF, 0}, {0x7FFFFFFF, 2}, {-10, 2}};
    for (const auto& o : outside) {
        ASSERT_TRUE(file.Seek(o.offset, o.origin));
        EXPECT_EQ(file.Read(buffer, 1, 16), 0u) << o.offset << " " << o.origin;
        // 0x10000 * 0x10000 is 2^32 and would be 0 in 32 bits.
        EXPECT_EQ(file.Read(buffer, 0x10000, 0x10000), 0u);
    }
    ASSERT_TRUE(file.Seek(7, 0));
    // From position 7 two bytes are left: no whole item is counted, but the position still moves
    // to 9.
    EXPECT_EQ(file.Read(buffer, 0x10000, 0x10000), 0u);
    EXPECT_EQ(file.Tell(), 9u);
    file.Rewind();
    EXPECT_EQ(file.Tell(), 0u);
    // Archive bodies are read-only.
    EXPECT_EQ(file.Write("x", 1, 1), 0u);
    CZipArchiveFile body;
    EXPECT_FALSE(body.Create("d\\nine", true));
    EXPECT_FALSE(HostExists("d/nine"));
}

TEST_F(ArchiveTest, ListAndEmptyFileRefused)
{
    WriteFolderPak("p.pak", {{"a", Bytes("1")}, {"sub\\b", Bytes("2")}});
    std::vector<std::string> names;
    ASSERT_TRUE(ListFolderPak("p.pak", names));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "sub\\b"}));
    std::vector<uint8_t> out;
    EXPECT_FALSE(BuildFolderPak({{"empty", {}}}, 9, out));
    // A name may take 260 bytes with its zero, so 259 characters fit and 260 do not.
    EXPECT_FALSE(BuildFolderPak({{std::string(260, 'n'), Bytes("1")}}, 9, out));
    EXPECT_TRUE(BuildFolderPak({{std::string(259, 'n'), Bytes("1")}}, 9, out));
}

} // namespace

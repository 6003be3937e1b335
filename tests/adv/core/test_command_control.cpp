/*
 * Exercises the list of script records and its file form. Small helpers build records, turn them
 * into file bytes with the engine's own header and record writers, and turn a loaded list back
 * into bytes, so that one vector comparison covers every written field. The CommandControl tests
 * work in memory on ids, links, branches and the current position. The ScriptFileTest ones write
 * images into a temporary folder, load them by name and look at what a load, a save or a refusal
 * leaves behind.
 */
#include "engine/adv/core/AdvScriptFile.h"
#include "engine/adv/core/CAdvCommandControl.h"
#include "engine/system/PakArchive.h"
#include "tests/adv/core/ScriptMonitorLog.h"
#include "tests/support/TempDirTest.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// An id of 0 asks Add to assign one, and a nextId of 0 means no link. The cached next pointer is
// left to the control, which resolves it from nextId.
CAdvCommand Record(uint32_t id, uint32_t nextId = 0, int32_t type = 2)
{
    CAdvCommand r;
    r.id = id;
    r.nextId = nextId;
    r.type = type;
    return r;
}

// The header carries the record count, so it has to come from the same vector as the records after
// it. Ids are written as given: a 0 reaches the file and is replaced at load.
std::vector<uint8_t> Image(const std::vector<CAdvCommand>& records)
{
    std::vector<uint8_t> out;
    AppendAdvScriptHeader(out, static_cast<uint32_t>(records.size()));
    for (const CAdvCommand& r : records)
        AppendAdvRecord(out, r);
    return out;
}

// The cached next pointers are not part of the result. Two lists compare equal when their stored
// fields and their order agree.
std::vector<uint8_t> ImageOf(const CAdvCommandControl& control)
{
    std::vector<CAdvCommand> records;
    for (int32_t i = 0; i < control.GetCount(); ++i)
        records.push_back(*control.GetAt(i));
    return Image(records);
}

// Overwrites four bytes in little-endian order, lowest byte first: 3 at offset 19 gives 03 00 00
// 00 in bytes 19 to 22. The vector is not grown, so at + 4 must lie within it.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Ids in list order, which makes both renumbering and removal visible in one comparison.
std::vector<uint32_t> Ids(const CAdvCommandControl& control)
{
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < control.GetCount(); ++i)
        ids.push_back(control.GetAt(i)->id);
    return ids;
}

TEST(CommandControl, NewIdAndAdd)
{
    CAdvCommandControl control;
    // Automatic ids start at 3, even in an empty list.
    EXPECT_EQ(control.NewId(), 3u);
    EXPECT_EQ(control.Add(Record(0)), 3u);
    EXPECT_EQ(control.Add(Record(0)), 4u);
    EXPECT_EQ(control.Add(Record(10)), 10u);
    // One above the highest id: the explicit 10 moves the counter on, and the unused 5 to 9 are
    // not filled.
    EXPECT_EQ(control.Add(Record(0)), 11u);
    EXPECT_EQ(control.Add(Record(1)), 1u);
    // The low id 1 has no effect; the highest is still 11.
    EXPECT_EQ(control.NewId(), 12u);

    // Past 0xFFFFFFFE: the lowest id from 3 that no record holds.
    CAdvCommandControl high;
    high.Add(Record(0xFFFFFFFDu));
    EXPECT_EQ(high.NewId(), 0xFFFFFFFEu);
    high.Add(Record(0xFFFFFFFEu));
    for (uint32_t id : {3u, 4u, 6u})
        high.Add(Record(id));
    // With 0xFFFFFFFE taken there is no higher id to give, so the search goes up from 3: 3 and 4
    // are held, 5 is free.
    EXPECT_EQ(high.NewId(), 5u);
    EXPECT_EQ(high.Add(Record(0)), 5u);
    // 5 was taken by the line above and 6 is held, so the search passes both.
    EXPECT_EQ(high.Add(Record(0)), 7u);
}

TEST(CommandControl, LinksResolveOverRecordsAlreadyThere)
{
    CAdvCommandControl control;
    // nextId 4 names a record that does not exist yet. Adding record 4 later does not go back and
    // fill in this link.
    control.Add(Record(3, 4));
    control.Add(Record(4, 3));
    EXPECT_EQ(control.Find(3)->next, nullptr); // 4 came later
    EXPECT_EQ(control.Find(4)->next, control.Find(3));
    // A copy, not the given record; copying keeps the cached link.
    CAdvCommand outside = Record(5, 3);
    // A misleading pointer on purpose: Add has to replace it with the record that nextId 3 names.
    outside.next = &outside;
    control.Add(outside);
    EXPECT_NE(control.Find(5), &outside);
    EXPECT_EQ(control.Find(5)->next, control.Find(3));
    control.SetPosition(4);
    EXPECT_EQ(control.Next(), control.Find(3));
    EXPECT_EQ(control.GetCurrentId(), 3u);
    // Record 3 still has nextId 4 and record 4 exists, but Next follows the cached pointer, which
    // is null here.
    EXPECT_EQ(control.Next(), nullptr); // no cached link: the position stays
    EXPECT_EQ(control.GetCurrentId(), 3u);
    // A link to a record outside the list leaves no position.
    control.SetNext(control.GetCurrent(), &outside);
    // Differs from the null link above: the pointer is set but its target is not in the list, so
    // the position is dropped instead of kept.
    EXPECT_EQ(control.Next(), nullptr);
    EXPECT_EQ(control.GetCurrent(), nullptr);
}

TEST(CommandControl, LookupsAndGuards)
{
    CAdvCommandControl control;
    control.Add(Record(5, 0));
    // A duplicate id is accepted. Lookups by id reach the first of the two, so the second can be
    // reached by index alone.
    control.Add(Record(5, 9));
    // Becomes id 6, one above the highest; the calls below rely on that number.
    control.Add(Record(0));
    EXPECT_EQ(control.Find(5), control.GetAt(0));
    EXPECT_EQ(control.SetPosition(5), control.GetAt(0));
    EXPECT_EQ(control.Find(0), nullptr);
    EXPECT_EQ(control.SetPosition(0), nullptr);
    EXPECT_EQ(control.SetPosition(77), nullptr);
    EXPECT_EQ(control.GetAt(-1), nullptr);
    EXPECT_EQ(control.GetAt(3), nullptr);
    // The failed SetPosition calls cleared the position that SetPosition(5) had set; they do not
    // leave the old one standing.
    EXPECT_EQ(control.GetCurrentId(), 0u);
    EXPECT_EQ(control.GetId(nullptr), 0u);

    // 15 is the last of the 16 branch slots. The target 8 names no record, and it is stored all
    // the same.
    control.SetBranchById(15, 6, 8);
    EXPECT_EQ(control.GetBranch(15, 6), 8u);
    for (int32_t index : {-1, 16}) {
        control.SetBranchById(index, 6, 9);
        // Reading outside the slots gives 0, the same answer as an empty branch, so a caller can't
        // tell the two apart.
        EXPECT_EQ(control.GetBranch(index, 6), 0u);
    }
    control.SetBranchById(0, 77, 9);
    EXPECT_EQ(control.GetBranch(0, 77), 0u);
    EXPECT_EQ(control.GetNextId(77), 0u);

    // Sets both halves of a link, the stored id and the cached pointer. ClearNextById below has to
    // undo both, or Next would go on following the old pointer.
    control.SetNextById(6, 5);
    EXPECT_EQ(control.GetNextId(6), 5u);
    EXPECT_EQ(control.GetAt(2)->next, control.GetAt(0));
    control.ClearNextById(6);
    EXPECT_EQ(control.GetNextId(6), 0u);
    EXPECT_EQ(control.GetAt(2)->next, nullptr);

    // A record without an id gets one when it is linked to.
    CAdvCommand outside;
    // The ids in the list are 5, 5 and 6, so the outside record receives 7. The given record
    // itself is changed, while the list does not grow.
    control.SetBranch(1, control.GetAt(0), &outside);
    EXPECT_EQ(outside.id, 7u);
    EXPECT_EQ(control.NewId(), 7u); // the ids of records in the list count
    EXPECT_EQ(control.GetBranch(1, 5), 7u);
    control.SetNext(control.GetAt(1), &outside);
    EXPECT_EQ(control.GetNextId(5), 0u); // the first record with id 5 is another
    EXPECT_EQ(control.GetAt(1)->nextId, 7u);
    control.SetNext(control.GetAt(1), nullptr);
    EXPECT_EQ(control.GetAt(1)->nextId, 0u);
    EXPECT_EQ(control.GetAt(1)->next, nullptr);
}

// One record can be the start, id 1. AddAsStart gives any earlier holders new ids and ignores the
// id of the record it is given, here 42.
TEST(CommandControl, AddAsStartRenumbersEveryStart)
{
    CAdvCommandControl control;
    control.Add(Record(1));
    control.Add(Record(1));
    control.Add(Record(7));
    EXPECT_EQ(control.AddAsStart(Record(42)), 1u);
    // The highest id is 7, so the two old starts become 8 and 9 in list order. Record 7 is
    // untouched and the new start stands at the end.
    EXPECT_EQ(Ids(control), (std::vector<uint32_t>{8, 9, 7, 1}));
    EXPECT_EQ(control.Find(1), control.GetAt(3));
}

TEST(CommandControl, RemoveUnlinksEveryReference)
{
    CAdvCommandControl control;
    control.Add(Record(3, 4));
    // A record that links to itself, so removal also meets a reference held by the record being
    // removed.
    control.Add(Record(4, 4));
    CAdvCommand r = Record(5, 4);
    // The first and the last slot point at the record to be removed. Slot 7 points elsewhere and
    // has to survive.
    r.branchId[0] = 4;
    r.branchId[15] = 4;
    r.branchId[7] = 3;
    control.Add(r);
    control.SetPosition(4);
    control.RemoveById(4);
    EXPECT_EQ(Ids(control), (std::vector<uint32_t>{3, 5}));
    // The position stood on the removed record; it is cleared and does not move to a neighbour.
    EXPECT_EQ(control.GetCurrent(), nullptr);
    for (uint32_t id : {3u, 5u}) {
        EXPECT_EQ(control.GetNextId(id), 0u);
        EXPECT_EQ(control.Find(id)->next, nullptr);
    }
    EXPECT_EQ(control.GetBranch(0, 5), 0u);
    EXPECT_EQ(control.GetBranch(15, 5), 0u);
    EXPECT_EQ(control.GetBranch(7, 5), 3u);
    EXPECT_EQ(control.Find(4), nullptr);

    // A record that is not in the list is not deleted.
    CAdvCommand outside = Record(9);
    control.Remove(&outside);
    EXPECT_EQ(control.GetCount(), 2);
    control.SetPosition(3);
    control.RemoveCurrent();
    EXPECT_EQ(Ids(control), (std::vector<uint32_t>{5}));
    EXPECT_EQ(control.GetCurrent(), nullptr);
    // New ids count from the records still present: 5 is the highest, so 6 follows.
    EXPECT_EQ(control.Add(Record(0)), 6u);
}

// A start record renumbered by AddAsStart keeps the cached links of the
// records whose nextId still says 1; when it is removed, Next over such a
// link finds it gone and leaves no position, while the nextId stays.
TEST(CommandControl, NextAfterTheLinkedRecordWasRemoved)
{
    CAdvCommandControl control;
    control.Add(Record(1));
    // The link is resolved now, to the record that holds id 1 at this moment; the pointer does not
    // follow the id when AddAsStart passes it on.
    control.Add(Record(3, 1));
    control.AddAsStart(Record(0));
    ASSERT_EQ(Ids(control), (std::vector<uint32_t>{4, 3, 1}));
    control.SetPosition(3);
    EXPECT_EQ(control.Next(), control.GetAt(0)); // the link still reaches 4
    control.SetPosition(3);
    control.RemoveById(4);
    EXPECT_EQ(control.GetNextId(3), 1u);
    // nextId 1 still names a record in the list, the new start. Next goes by the cached pointer
    // and does not fall back to the id.
    EXPECT_EQ(control.Next(), nullptr);
    EXPECT_EQ(control.GetCurrent(), nullptr);
    // A copy added anew links by its nextId again.
    control.Add(*control.Find(3));
    EXPECT_EQ(control.GetAt(2)->next, control.Find(1));
}

// The temporary folder comes from the base as m_Dir; the names given to Load and Save are relative
// to it.
class ScriptFileTest : public TempDirTest {};

TEST_F(ScriptFileTest, LoadAssignsIdsAndFindsTheStart)
{
    ASSERT_TRUE(WriteHostFile(m_Dir / "a.dat", Image({Record(0), Record(7), Record(0), Record(1, 7), Record(0)})));
    CAdvCommandControl control;
    ASSERT_TRUE(control.Load("a.dat"));
    // Ids are given as the records come in, from those already read: the first gets 3 although a 7
    // follows, the third gets 8, the last 9.
    EXPECT_EQ(Ids(control), (std::vector<uint32_t>{3, 7, 8, 1, 9}));
    // The position goes to the record with id 1, wherever it stands in the file.
    EXPECT_EQ(control.GetCurrent(), control.GetAt(3));
    EXPECT_EQ(control.GetAt(3)->next, control.GetAt(1));
    EXPECT_EQ(control.GetFileName(), "a.dat");

    ASSERT_TRUE(WriteHostFile(m_Dir / "empty.dat", Image({})));
    ASSERT_TRUE(control.Load("empty.dat"));
    // Loading replaces: none of the five records from a.dat are left.
    EXPECT_EQ(control.GetCount(), 0);
    EXPECT_EQ(control.GetCurrent(), nullptr);
    EXPECT_EQ(control.GetFileName(), "empty.dat");

    // Without a start record there is no position, and nothing to run.
    ASSERT_TRUE(WriteHostFile(m_Dir / "nostart.dat", Image({Record(3), Record(4)})));
    ASSERT_TRUE(control.Load("nostart.dat"));
    EXPECT_EQ(control.GetCurrent(), nullptr);
    EXPECT_FALSE(control.Execute());

    control.Reset();
    // Reset drops the records and keeps the file name; Clear drops the name as well.
    EXPECT_EQ(control.GetCount(), 0);
    EXPECT_EQ(control.GetFileName(), "nostart.dat");
    control.Clear();
    EXPECT_EQ(control.GetFileName(), "");
    EXPECT_FALSE(control.Load("missing.dat"));
}

// Scripts come through the file layer: an entry of the archive of an
// enclosing folder, or a single-file archive, loads as the loose file would,
// and a broken one is refused the same.
TEST_F(ScriptFileTest, LoadsFromPakArchives)
{
    CAdvCommand start = Record(1, 3);
    start.sparam[0] = "sc\\a01.txt";
    // The start stands in the middle, so a position at index 1 can't be confused with a default of
    // the first record.
    const std::vector<uint8_t> image = Image({Record(4), start, Record(3)});
    std::vector<uint8_t> broken = image;
    // Takes the final byte of the last record's last string, so its stated length runs past the
    // end.
    broken.pop_back();
    std::vector<uint8_t> folder, single;
    ASSERT_TRUE(BuildFolderPak({{"flow\\0.txt", image}, {"flow\\broken.txt", broken}}, 9, folder));
    ASSERT_TRUE(WriteHostFile(m_Dir / "cfg.pak", folder));
    ASSERT_TRUE(BuildSinglePak("a.dat", image, 9, single));
    ASSERT_TRUE(WriteHostFile(m_Dir / "sc" / "a10097116.pak", single));
    // The first path crosses from the folder name into cfg.pak and on to an entry; the second
    // finds a single-file archive under the name it was built with.
    for (const char* path : {"cfg\\flow\\0.txt", "sc\\a.dat"}) {
        SCOPED_TRACE(path);
        CAdvCommandControl control;
        ASSERT_TRUE(control.Load(path));
        EXPECT_EQ(ImageOf(control), image);
        EXPECT_EQ(control.GetCurrent(), control.GetAt(1));
        // The name kept is the path asked for, not that of the archive it came from.
        EXPECT_EQ(control.GetFileName(), path);
    }
    CAdvCommandControl control;
    EXPECT_FALSE(control.Load("cfg\\flow\\broken.txt"));
    EXPECT_EQ(control.GetCount(), 0);
    EXPECT_EQ(control.GetFileName(), "");
}

TEST_F(ScriptFileTest, SaveWritesEveryFieldBack)
{
    CAdvCommand r = Record(1, 3, -5);
    for (int i = 0; i < 32; ++i) {
        // Each slot gets its own value, and each string its own length from 0 to 31, so swapped,
        // skipped or shortened slots change the bytes.
        r.param[i] = i * -1000003;
        r.sparam[i] = std::string(static_cast<size_t>(i), static_cast<char>('a' + i % 26));
    }
    for (int i = 0; i < 16; ++i)
        r.branchId[i] = 0xFFFFFFF0u + static_cast<uint32_t>(i);
    r.extra[0] = 0xCAFEBABE;
    r.extra[1] = 17;
    // In Shift-JIS 95 5C is one character whose second byte equals a backslash. The text has to
    // pass through as bytes, with no path or escape handling.
    r.comment = "\x95\x5C comment";
    CAdvCommandControl control;
    control.Add(Record(9));
    control.Add(r);
    control.Add(Record(3, 9));
    ASSERT_TRUE(control.Save("out.dat"));
    EXPECT_EQ(control.GetFileName(), "out.dat");
    const std::vector<uint8_t> written = ReadHost("out.dat");
    EXPECT_EQ(written, ImageOf(control));

    CAdvCommandControl again;
    ASSERT_TRUE(again.Load("out.dat"));
    EXPECT_EQ(ImageOf(again), written);
    // The saved order is kept, so the start is found at index 1 again.
    EXPECT_EQ(again.GetCurrent(), again.GetAt(1));
}

TEST_F(ScriptFileTest, SaveReportsFailures)
{
    CAdvCommandControl control;
    control.Add(Record(1));
    ASSERT_TRUE(control.Save("kept.dat"));
    EXPECT_FALSE(control.Save("no\\such\\folder\\out.dat"));
    // A failed save leaves the name of the last successful one.
    EXPECT_EQ(control.GetFileName(), "kept.dat");
    // A device that takes no data: the write fails.
    if (std::filesystem::exists("/dev/full")) {
        // Opening this device works and writing to it fails, so a check of the open alone would
        // miss it. Hosts without the device skip this part.
        EXPECT_FALSE(control.Save("C:\\dev\\full"));
        EXPECT_EQ(control.GetFileName(), "kept.dat");
    }
}

// Every refused file leaves no records, no position and no file name, and
// allocates nothing beyond its own size (the sanitizer build aborts on a
// giant allocation).
TEST_F(ScriptFileTest, RefusedFiles)
{
    CAdvCommand big = Record(1, 3);
    big.sparam[31] = "last";
    const std::vector<uint8_t> good = Image({big, Record(3)});
    // Offset of the first record's first string length. In front of it stand 53 four-byte numbers,
    // 212 bytes: id, nextId, type, 32 params, 16 branch ids and 2 extras.
    const size_t comment = kAdvScriptHeaderSize + 212;
    const struct {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> change;
    } cases[] = {
        {"a magic byte", [](std::vector<uint8_t>& b) { b[3] ^= 0x20; }},
        {"the magic's NUL", [](std::vector<uint8_t>& b) { b[18] = '3'; }},
        {"shorter than the magic", [](std::vector<uint8_t>& b) { b.resize(12); }},
        {"cut in the count", [](std::vector<uint8_t>& b) { b.resize(21); }},
        {"a huge count", [](std::vector<uint8_t>& b) { PutU32(b, 19, 0xFFFFFFFFu); }},
        {"a count one past what fits", [](std::vector<uint8_t>& b) { PutU32(b, 19, 3); }},
        {"a string length of 0", [comment](std::vector<uint8_t>& b) { PutU32(b, comment, 0); }},
        {"a huge string length", [comment](std::vector<uint8_t>& b) { PutU32(b, comment, 0xFFFFFFF0u); }},
        {"a string length one past the end", [](std::vector<uint8_t>& b) { PutU32(b, b.size() - 5, 6); }},
        {"cut inside the numbers", [](std::vector<uint8_t>& b) { b.resize(kAdvScriptHeaderSize + 100); }},
        {"cut inside the last string", [](std::vector<uint8_t>& b) { b.pop_back(); }},
    };
    ASSERT_TRUE(WriteHostFile(m_Dir / "good.dat", good));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = good;
        c.change(bytes);
        ASSERT_TRUE(WriteHostFile(m_Dir / "bad.dat", bytes));
        CAdvCommandControl control;
        // A good script is loaded first, so the empty list afterwards shows that the refusal
        // cleared it.
        ASSERT_TRUE(control.Load("good.dat"));
        // Installed after the good load, so the log holds the reports of the refused one alone.
        ScriptMonitorLog log;
        EXPECT_FALSE(control.Load("bad.dat"));
        EXPECT_EQ(control.GetCount(), 0);
        EXPECT_EQ(control.GetCurrent(), nullptr);
        EXPECT_EQ(control.GetFileName(), "");
        // The diagnostic comes first, then the load report; the assertion protects the index
        // below.
        ASSERT_EQ(log.lines.size(), 2u);
        EXPECT_EQ(log.kinds, std::vector<IScriptMonitor::Diagnostic>{IScriptMonitor::Diagnostic::FileRefused});
        EXPECT_EQ(log.lines[1], "load bad.dat failed 0");
    }
}

// Bytes after the last record are ignored; a string is its bytes up to the
// first NUL, the last byte standing for the NUL.
TEST_F(ScriptFileTest, ReaderTakesTextsUpToTheirFirstNul)
{
    std::vector<uint8_t> bytes = Image({Record(1)});
    // Replaces the final string of the image: four length bytes and one NUL.
    const size_t last = bytes.size() - 5; // sparam[31]: length 1, NUL
    bytes.resize(last);
    // Length 5 covers a, b, NUL, c, d; x and y lie behind the record.
    const uint8_t tail[] = {5, 0, 0, 0, 'a', 'b', 0, 'c', 'd', 'x', 'y'};
    bytes.insert(bytes.end(), tail, tail + sizeof(tail));
    ASSERT_TRUE(WriteHostFile(m_Dir / "a.dat", bytes));
    CAdvCommandControl control;
    ASSERT_TRUE(control.Load("a.dat"));
    EXPECT_EQ(control.GetAt(0)->sparam[31], "ab");
    // Offset 6 is the NUL after "ab": four length bytes, then two letters. With it gone the five
    // bytes read "abzcd", and the last one is dropped as the terminator.
    bytes[last + 6] = 'z';
    ASSERT_TRUE(WriteHostFile(m_Dir / "a.dat", bytes));
    ASSERT_TRUE(control.Load("a.dat"));
    EXPECT_EQ(control.GetAt(0)->sparam[31], "abzc");
}

} // namespace

/*
 * Checks the script compiler and its dumper, first as library calls and then as the command line
 * tool. The central rule is the round trip: compiling a dump must give back the bytes it was made
 * from, for compiled sources as well as for records built by hand. Tables of short sources pin the
 * text, line and column of errors and warnings. The tool tests run the built program on files in a
 * temporary folder and look at its exit code, its output and the files it leaves or removes.
 */
#include "engine/adv/core/AdvScriptFile.h"
#include "tests/adv/ScriptFixture.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TempDirTest.h"
#include "tools/advc/AdvCompiler.h"
#include "tools/advc/AdvDumper.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace {

// A caller that passes no list has its warnings dropped. A failed dump is reported with its error
// text, but the calling test goes on with whatever text there is.
std::string Dump(const std::vector<uint8_t>& image, std::vector<std::string>* warnings = nullptr)
{
    std::string text, error;
    std::vector<std::string> ignored;
    EXPECT_TRUE(DumpAdvScript(image.data(), image.size(), text, warnings ? *warnings : ignored, error)) << error;
    return text;
}

// Builds a file without the compiler, so records the source language would not produce can be
// tested. The header holds the record count and comes first; an empty list gives a header alone.
std::vector<uint8_t> Image(const std::vector<CAdvCommand>& records)
{
    std::vector<uint8_t> out;
    AppendAdvScriptHeader(out, static_cast<uint32_t>(records.size()));
    for (const CAdvCommand& r : records)
        AppendAdvRecord(out, r);
    return out;
}

// All diagnostics as "LINE:COL: error: message" lines.
std::string Diagnostics(const std::string& source, bool* compiled = nullptr)
{
    std::vector<uint8_t> image;
    std::vector<AdvcDiagnostic> diagnostics;
    const bool ok = CompileAdvSource(source, image, diagnostics);
    if (compiled)
        *compiled = ok;
    // Success and a non-empty image must go together: a failed compile may not hand out a partial
    // one.
    EXPECT_EQ(ok, image.size() > 0);
    std::string out;
    // With an empty file name the formatted line starts with a colon, as in ":3:3: error: ...".
    // substr(1) cuts that colon off.
    for (const AdvcDiagnostic& d : diagnostics)
        out += FormatAdvcDiagnostic("", d).substr(1) + "\n";
    return out;
}

// Mixes the ways to write a record: positional and named parameters, raw slots up to the last
// string s31 and the last branch b15, a label on its own line and one before a command, and jumps
// backward, forward and to end. Its dump is not expected to equal this text, only to compile to
// the same bytes.
const char* kFlowSource = R"(.flow
// A flow script with every kind of item.
start
  var 1 1 0 3 2            // VAR[1] := 2
  var target_kind=2 target=3 op=0 source_kind=3 source=1
loop:
  jump_if "VAR[1]>=2&&FLG[3]==1" done
  var 1 1 1 3 1 -> loop
done: call_scene "sc\\a01.txt" @comment "表示 \"quoted\""
  choice "c\\1.bmp" "c\\2.bmp"
  chart_label 3 1 @id 100 @extra 7 8
  jump_if_replay target=done
  jump_if "" end
  12 p3=-4 s31="x\n" b15=loop next=loop
  chapter -> end
)";

// Has to stay exactly as the dumper prints it, because a test compares the dump with this text
// character by character. Other spacing or quoting here would fail that test even if it compiled
// to the same records.
const char* kSceneSource = R"(.scene
start
message "アキ" "こんにちは\nさようなら" "voice\\a.ogg" 80 -3
bg "bg\\room.bmp"
char 1 "obj\\aki.bmp" 1
transition 2 500 64 "rule\\r.bmp"
se 0 "se\\door.ogg" 90 0 0 3
bgm_stop_all 1000
wait 500
stop_all
)";

TEST(Advc, CompileDumpCompileIsTheSame)
{
    for (const char* source : {kFlowSource, kSceneSource}) {
        const std::vector<uint8_t> first = CompileScript(source);
        const std::string text = Dump(first);
        // Two fixed points: the bytes survive a dump and a compile, and the text survives a
        // compile and a dump. The second shows that the dumper settles on one form at once.
        EXPECT_EQ(CompileScript(text), first) << text;
        EXPECT_EQ(Dump(CompileScript(text)), text);
    }
    // The dump keeps the source's lines where it can, so it needs no @extra.
    EXPECT_EQ(Dump(CompileScript(kSceneSource)), kSceneSource);
}

// Any file whose strings end at their only NUL comes back byte for byte.
TEST(Advc, DumpCompileGivesTheFileBack)
{
    // Each record holds something the dumper could easily lose: unusual ids, types, links,
    // strings, gaps between used slots or line numbers.
    std::vector<CAdvCommand> records(8);
    records[0].id = 5; // no start record first, and a duplicate id below
    records[0].type = 34;
    records[0].sparam[0] = "VAR[1"; // refused by the named form: shown as type 34
    records[0].branchId[0] = 5;
    records[0].nextId = 9999; // dangling
    records[1].id = 0;
    records[1].type = -7;
    for (int i = 0; i < 32; ++i) {
        // Even slots hold values from the lower end of the range and odd ones small negatives:
        // slot 0 is -2147483648, slot 1 is -1, slot 2 is -2147483646.
        records[1].param[i] = i % 2 ? -i : INT32_MIN + i;
        // One control byte per string, from 1 to 31. Slot 0 takes 1 as well, because a byte 0
        // would be the NUL that ends the string.
        records[1].sparam[i] = std::string(1, static_cast<char>(i == 0 ? 1 : i));
    }
    // Every third slot links to id 5, which exists in the list, and the others to ids that do not,
    // such as 1000003 in slot 1. Links to a record and to none must both come back.
    for (int i = 0; i < 16; ++i)
        records[1].branchId[i] = i % 3 ? static_cast<uint32_t>(i) * 1000003u : 5u;
    // The same id as the first record. Both must keep it, although a link to 5 can mean only one
    // of them.
    records[2].id = 5;
    records[2].type = 36;
    records[2].param[1] = 5; // the second slot given, the first left 0
    // extra[0] is where the compiler keeps the source line. This largest value cannot be reached
    // by padding with blank lines, so it has to be written out.
    records[2].extra[0] = 0xFFFFFFFFu;
    records[2].extra[1] = 3;
    // Mixes bytes that form characters with bytes that do not. The expected text at the end of the
    // test shows which come back as UTF-8 and which as \x escapes.
    records[2].comment = "\x81\x20\xED\x40\x80\xFF\xB1\x95\x5C\"\\\n\t\x7F\x88\x9F\xFA\x40\x81";
    records[3].id = 1;
    records[3].type = 1;
    records[3].nextId = 0;
    // The largest id the source language takes; 4294967296 is refused as out of range.
    records[4].id = 0xFFFFFFFFu;
    records[4].type = 35;
    records[4].param[4] = 9;
    records[4].extra[0] = 2000; // too far below to pad with blank lines
    records[5].id = 3;
    records[5].type = 8;
    records[5].sparam[0] = "obj\\a.bmp";
    records[5].extra[0] = 12; // a little below: padded
    records[6].id = 4;
    records[6].type = 30;
    // The first string slot stays empty. The dump must not let the second string slide into its
    // place.
    records[6].sparam[1] = "only the second";
    records[7].id = 6;
    records[7].type = 2;
    records[7].param[1] = 5;
    // Three files: all records, the same without the first so that a record with id 0 leads, and
    // one with no records at all.
    for (const auto& file :
        {records, std::vector<CAdvCommand>(records.begin() + 1, records.end()), std::vector<CAdvCommand>()}) {
        const std::vector<uint8_t> image = Image(file);
        std::vector<std::string> warnings;
        const std::string text = Dump(image, &warnings);
        // A warning would mean that something was not kept, and then the byte comparison could not
        // hold.
        EXPECT_TRUE(warnings.empty());
        EXPECT_EQ(CompileScript(text), image) << text;
    }
    // The flow set shows jump_if for good conditions only.
    const std::string text = Dump(Image(records));
    // The branch to id 5 prints as the label L5 because a record has that id, while 9999 names no
    // record and stays a number.
    EXPECT_NE(text.find("34 s0=\"VAR[1\" b0=L5 -> 9999 @id 5"), std::string::npos) << text;
    EXPECT_NE(
        text.find(
            "\\x81\\x20\\xED\\x40\\x80\\xFF\xEF\xBD\xB1\xE8\xA1\xA8\\\"\\\\\\n\\x09\\x7F\xE4\xBA\x9C\xE2\x85\xB0\\x81"),
        std::string::npos)
        << text;
}

TEST(Advc, DumpWarnsAboutWhatItCannotKeep)
{
    std::vector<uint8_t> image = Image({CAdvCommand()});
    // Overwrites the final NUL. The two bytes added next are still reported as lying after the
    // record, so its end is found without that NUL.
    image.back() = 'z'; // the last string without its NUL
    image.push_back(1);
    image.push_back(2);
    std::vector<std::string> warnings;
    const std::string text = Dump(image, &warnings);
    // Damage of this kind gives warnings and not a failure: Dump has already checked that the call
    // succeeded.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("NUL"), std::string::npos);
    EXPECT_EQ(warnings[1], "2 bytes after the last record are not shown");
    EXPECT_EQ(text, ".scene\nnop @id 0 @extra 0 0\n");

    std::string out, error;
    // The header still announces one record, but 100 bytes are too few for it. The dumper refuses
    // on the count, before it shows anything of the record.
    const std::vector<uint8_t> cut(image.begin(), image.begin() + 100);
    EXPECT_FALSE(DumpAdvScript(cut.data(), cut.size(), out, warnings, error));
    EXPECT_EQ(error, "the record count does not fit in the file (record 0, byte 19)");
}

TEST(Advc, BadSources)
{
    // Positions start at 1 and count characters, not bytes. In the line with 日本é the word message
    // takes columns 1 to 7, the space 8 and the quote 9, so é is in column 12 although the two
    // characters before it take three bytes each.
    const struct {
        const char* source;
        const char* expected; // the first diagnostic
    } cases[] = {
        {"", "1:1: error: the first line must be .flow or .scene"},
        {"  .story\n", "1:3: error: the first line must be .flow or .scene"},
        {".flow utf8\n", "1:7: error: unexpected 'utf8' on the first line"},
        {".flow\nstart\n  foo\n", "3:3: error: unknown command 'foo' in a .flow script"},
        {".scene\nstart\nmessage \"a\" \"b\n", "3:13: error: string without a closing '\"'"},
        {".scene\nstart\nmessage \"a\\q\"\n", "3:11: error: unknown escape"},
        {".scene\nstart\nmessage \"a\\x4\"\n", "3:11: error: unknown escape"},
        {".scene\nstart\nmessage \"日本é\"\n", "3:12: error: code page 932 cannot hold 'é'"},
        {".scene\nstart\nmessage \"日\xFF\"\n", "3:11: error: not valid UTF-8"},
        {".scene\nstart\nmessage \"\xED\xA0\x80\"\n", "3:10: error: not valid UTF-8"},
        {".scene\nstart\n日\n", "3:1: error: unexpected character '日'"},
        {".scene\nstart\nbg 5\n", "3:4: error: 'file' takes a string"},
        {".scene\nstart\nwait \"x\"\n", "3:6: error: expected a number from -2147483648 to 2147483647"},
        {".scene\nstart\nwait 1 2\n", "3:8: error: wait takes 1 positional parameter"},
        {".scene\nstart\nwait time=1 p0=2\n", "3:16: error: 'p0' is given twice"},
        {".scene\nstart\nwait colour=1\n", "3:6: error: no parameter 'colour' in wait"},
        {".scene\nstart\nwait time=\n", "3:10: error: '=' without a value"},
        {".flow\nstart\njump_if \"\" nowhere\n", "3:12: error: no label 'nowhere'"},
        {".flow\nstart\njump_if \"\" \"x\"\n", "3:12: error: expected a label, 'end' or an id"},
        {".flow\nstart\na: nop\nb: a: nop\n", "4:4: error: label 'a' is defined twice"},
        {".flow\nstart\nend: nop\n", "3:1: error: 'end' cannot be a label"},
        {".flow\nstart\ndangling:\n", "3:1: error: label 'dangling' names no command"},
        {".flow\nstart\njump_if \"VAR[1==1\" x\nx: nop\n",
            "3:9: error: condition: \"VAR[\" or \"FLG[\" without a closing \"]\""},
        {".flow\nstart\njump_if \"==1\" end\n", "3:9: error: condition: \"==\" lacks an operand"},
        {".flow\nstart\njump_if \"1==(1\" end\n", "3:9: error: condition: unbalanced parentheses"},
        {".flow\nstart\njump_if \"1==1)\" end\n", "3:9: error: condition: unbalanced parentheses"},
        {".flow\nstart\nvar 1 1 0 3 2147483648\n", "3:13: error: expected a number from -2147483648 to 2147483647"},
        {".flow\nstart @id -1\n", "2:11: error: expected a number from 0 to 4294967295"},
        {".flow\nstart @id 4294967296\n", "2:11: error: expected a number from 0 to 4294967295"},
        {".flow\nstart @idx 1\n", "2:7: error: unknown directive '@idx'"},
        {".flow\nstart @extra 1\n", "2:7: error: @extra takes two numbers"},
        {".flow\nstart @comment 1\n", "2:7: error: @comment takes a string"},
        {".flow\nstart @id 3 @id 4\n", "2:13: error: @id is given twice"},
        {".flow\nstart p32=1\n", "2:7: error: no parameter 'p32' in start"},
        {".flow\nstart b16=end\n", "2:7: error: no parameter 'b16' in start"},
        {".flow\n35 1 2\n", "2:4: error: a type number takes named parameters only"},
        {".flow\n2147483648\n", "2:1: error: expected a number from -2147483648 to 2147483647"},
        {".flow\nstart ->\n", "2:7: error: '->' without a target"},
        {".flow\nstart -> end next=end\n", "2:19: error: the next record is given twice"},
        {".flow\nstart $\n", "2:7: error: unexpected character '$'"},
        {".flow\nstart = 1\n", "2:7: error: unexpected '='"},
        {".flow\n12abc\n", "2:1: error: bad number"},
        {".flow\n@id 3\n", "2:1: error: expected a command name or a type number"},
    };
    for (const auto& c : cases) {
        // Starts as the wrong answer, so the check fails if the helper does not write it.
        bool compiled = true;
        const std::string out = Diagnostics(c.source, &compiled);
        EXPECT_FALSE(compiled) << c.source;
        // Only the first line is looked at, and only as far as the expected text goes. A table
        // entry may therefore leave out the end of a long message, and errors that follow from the
        // first do not matter.
        EXPECT_EQ(out.substr(0, out.find('\n')).substr(0, std::string(c.expected).size()), c.expected) << c.source;
    }
}

TEST(Advc, ErrorsAreCountedAndSorted)
{
    // 60 faulty lines, more than the compiler is willing to list.
    std::string source = ".scene\nstart\n";
    for (int i = 0; i < 60; ++i)
        source += "bad\n";
    bool compiled = true;
    const std::string out = Diagnostics(source, &compiled);
    EXPECT_FALSE(compiled);
    // The output stops at 51 lines, one of which is the notice about too many errors.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 51);
    EXPECT_NE(out.find("too many errors"), std::string::npos);
    // A label error found late comes in line order.
    EXPECT_EQ(Diagnostics(".flow\nstart -> x\nbad\n"), "3:1: error: unknown command 'bad' in a .flow script\n");
    // Here the lines themselves are good, so both missing labels are reported. The source before
    // this one gives only its bad command and says nothing of the missing x.
    EXPECT_EQ(Diagnostics(".flow\nstart -> x\nnop -> y\n"), "2:10: error: no label 'x'\n3:8: error: no label 'y'\n");
}

TEST(Advc, Warnings)
{
    const struct {
        const char* source;
        const char* expected;
    } cases[] = {
        {".flow\nstart\njump_if \"1&&2==(3)\" end\n",
            "3:9: warning: condition: a \"(\" right after \"==\", \"!=\" or \"<=\" does not group"},
        {".flow\nstart\njump_if \"VAR[1]==-1\" end\n", "3:9: warning: condition: a minus sign is ignored"},
        {".scene\nmessage \"a\" \"b\"\n",
            "2:1: warning: the first command is the start record (id 1), which never runs"},
        {".scene\nstart\nnop\nnop @id 3\n",
            "4:1: warning: id 3 is also the id of the command on line 3; lookups find that one"},
    };
    for (const auto& c : cases) {
        // Starts as false, since a warning must not stop the compile and the helper has to set
        // this to true.
        bool compiled = false;
        const std::string out = Diagnostics(c.source, &compiled);
        EXPECT_TRUE(compiled) << c.source;
        // Compared as a prefix, so the explanation that follows the first words of a warning need
        // not be repeated in the table.
        EXPECT_EQ(out.substr(0, std::string(c.expected).size()), c.expected) << c.source;
    }
    // The type-number form is not checked.
    EXPECT_EQ(Diagnostics(".flow\nstart\n34 s0=\"VAR[1\"\n"), "");
    // Characters that code page 932 stores as an ASCII byte of another
    // meaning warn, in any string, at their column.
    EXPECT_EQ(Diagnostics(".scene\nstart\nmessage \"a\" \"C:¥x‾\" @comment \"¥\"\n"),
        "3:16: warning: '¥' is stored as the byte 0x5C, which the game reads as '\\'\n"
        "3:18: warning: '‾' is stored as the byte 0x7E, which the game reads as '~'\n"
        "3:31: warning: '¥' is stored as the byte 0x5C, which the game reads as '\\'\n");
    // The characters are stored despite the warning: ¥ gives the same byte as an escaped backslash
    // and ‾ the same as a tilde.
    EXPECT_EQ(CompileScript(".scene\nstart\nmessage \"¥‾\"\n"), CompileScript(".scene\nstart\nmessage \"\\\\~\"\n"));
    // A real backslash or tilde does not warn, nor do the wide forms.
    EXPECT_EQ(Diagnostics(".scene\nstart\nmessage \"\\\\~ ￥ ～ 〜\"\n"), "");
}

// 表 and ソ end in the byte 0x5C, which is no escape in a Shift-JIS source.
TEST(Advc, Utf8AndShiftJisSourcesGiveTheSameBytes)
{
    const std::vector<uint8_t> utf8 =
        CompileScript(".scene\nstart\nmessage \"表\" \"表\\n\\\\ソ\\x81\" @comment \"ｱ\"\n");
    // The same script with its text as Shift-JIS bytes, announced on the first line. A reader that
    // looked at single bytes would take the 0x5C inside 表 for the start of an escape or for a
    // backslash before the closing quote.
    const std::vector<uint8_t> sjis = CompileScript(
        ".scene shift_jis\nstart\nmessage \"\x95\x5C\" \"\x95\x5C\\n\\\\\x83\x5C\\x81\" @comment \"\xB1\"\n");
    EXPECT_EQ(utf8, sjis);
    // A dump is UTF-8 whatever the source was, so its first line names no encoding. The lone byte
    // 0x81 is no character and comes back as an escape.
    EXPECT_EQ(Dump(sjis), ".scene\nstart\nmessage \"表\" \"表\\n\\\\ソ\\x81\" @comment \"ｱ\"\n");
    // Columns count characters: a double-byte character is one.
    EXPECT_EQ(
        Diagnostics(".scene shift_jis\nstart\nmessage \"\x95\x5C\" x\n").substr(0, 27), "3:13: error: 'text' takes a");
    EXPECT_EQ(
        Diagnostics(".scene shift_jis\nstart\nmessage \"\x85\x40\"\n"), "3:10: error: not a Shift-JIS character\n");
}

// Runs the real program. The tests name their files relative to the temporary folder, the same one
// that WriteHost and ReadHost use.
class AdvcTool : public TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Finds the tool from the running test program: two folders up, then bin/advc. A test at
        // /build/tests/x would look for /build/bin/advc. The path is absolute, so it holds from
        // whatever folder the command is run.
        m_Advc = (std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "bin" / "advc").string();
        if (!std::filesystem::exists(m_Advc))
            GTEST_SKIP() << "advc not built";
    }
    // Exit code and everything written to standard output and error.
    int Run(const std::string& arguments, std::string& out)
    {
        int status = 0;
        out = RunCommand(m_Advc + " " + arguments + " 2>&1", &status);
        // A tool that a signal ended has no exit code. It gives -1, which matches none of the
        // codes the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string m_Advc;
};

TEST_F(AdvcTool, CompilesDumpsAndFails)
{
    WriteHost("a.adv", std::string(kFlowSource));
    std::string out;
    ASSERT_EQ(Run("a.adv -o a.dat", out), 0) << out;
    // Success is silent, so a script can treat output as a sign of trouble.
    EXPECT_EQ(out, "");
    EXPECT_EQ(ReadHost("a.dat"), CompileScript(kFlowSource));
    ASSERT_EQ(Run("--dump a.dat", out), 0);
    EXPECT_EQ(out, Dump(ReadHost("a.dat")));

    WriteHost("bad.adv", std::string(".flow\nstart\njump_if \"1&&2==(3)\" nowhere\n"));
    EXPECT_EQ(Run("bad.adv -o bad.dat", out), 1);
    // A warning does not hide the error after it, and both lines carry the file name. The
    // condition starts at column 9 and ends with its quote at 19, which puts nowhere at column 21.
    EXPECT_EQ(out,
        "bad.adv:3:9: warning: condition: a \"(\" right after \"==\", \"!=\" or \"<=\" does not group: "
        "the comparison takes only what stands before it\n"
        "bad.adv:3:21: error: no label 'nowhere'\n");
    EXPECT_FALSE(HostExists("bad.dat"));
    // The temporary file used while writing must not be left behind either.
    EXPECT_FALSE(HostExists("bad.dat.advc-tmp"));

    std::vector<uint8_t> broken = ReadHost("a.dat");
    // Cuts into the last record while the header still counts it.
    broken.resize(broken.size() - 3);
    WriteHost("broken.dat", broken);
    EXPECT_EQ(Run("--dump broken.dat", out), 1);
    // rfind with position 0 tests for a prefix. The record and byte numbers that follow depend on
    // the script and are left open.
    EXPECT_EQ(out.rfind("advc: broken.dat: the file ends inside a record (record ", 0), 0u) << out;
    EXPECT_EQ(Run("--dump missing.dat", out), 1);
    EXPECT_EQ(out, "advc: cannot read missing.dat\n");
    EXPECT_EQ(Run("a.adv -o no/such/folder/a.dat", out), 1);
    EXPECT_EQ(out, "advc: cannot write no/such/folder/a.dat\n");
    // A command line that lacks an output or an input file gives 64, apart from the 1 for work
    // that was tried and failed.
    EXPECT_EQ(Run("a.adv", out), 64);
    EXPECT_EQ(Run("--dump", out), 64);
}

// What is not a regular file (a folder, a pipe) is refused with a message at
// once: no exception leaves the tool, and a pipe is never opened.
TEST_F(AdvcTool, RefusesInputsThatAreNotRegularFiles)
{
    std::filesystem::create_directories(m_Dir / "folder");
    // Nothing ever writes to this pipe, so opening it for reading would block.
    ASSERT_EQ(::mkfifo((m_Dir / "pipe").c_str(), 0600), 0);
    std::string out;
    for (const std::string arguments : {"--dump folder", "folder -o out.dat", "--dump pipe", "pipe -o out.dat"}) {
        int status = 0;
        // A tool that opened the pipe would wait for a writer: timeout's 124.
        out = RunCommand("timeout 10 " + m_Advc + " " + arguments + " 2>&1", &status);
        // timeout passes on the exit code of the command it ran, so 1 is the tool's own refusal.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << arguments << ": " << out;
        EXPECT_NE(out.find("advc: cannot read"), std::string::npos) << arguments << ": " << out;
    }
    EXPECT_FALSE(HostExists("out.dat"));
}

// A failed compile leaves no output, not even one an earlier run wrote; the
// source itself and a folder are never removed.
TEST_F(AdvcTool, FailureLeavesNoStaleOutput)
{
    namespace fs = std::filesystem;
    const std::string bad = ".flow\nstart -> nowhere\n";
    // ReadHost gives bytes, so the expected text is turned into the same type.
    auto bytes = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    WriteHost("good.adv", std::string(kFlowSource));
    WriteHost("bad.adv", bad);
    std::string out;
    // A source with an error, a source that does not exist, and the options placed before the
    // source. The output name must be known in each case for the old file to be removed.
    for (const char* arguments : {"bad.adv -o old.dat", "missing.adv -o old.dat", "-o old.dat bad.adv"}) {
        // Writes a fresh old.dat in every round. Without it the later rounds would find no file
        // and pass without testing anything.
        ASSERT_EQ(Run("good.adv -o old.dat", out), 0) << out;
        ASSERT_TRUE(HostExists("old.dat"));
        EXPECT_EQ(Run(arguments, out), 1) << arguments;
        EXPECT_FALSE(HostExists("old.dat")) << arguments;
    }
    // A link at the output is replaced by a successful run, so it goes too,
    // but not the file it names.
    fs::create_symlink("good.adv", m_Dir / "link.dat");
    EXPECT_EQ(Run("bad.adv -o link.dat", out), 1);
    // symlink_status looks at the link itself. A plain exists follows it and could not tell a
    // removed link from one whose file is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(m_Dir / "link.dat")));
    EXPECT_EQ(ReadHost("good.adv"), bytes(kFlowSource));

    // Removing the output here would destroy the source. The same holds below when either name is
    // a link to the other, so comparing the two names as text would not be enough.
    EXPECT_EQ(Run("bad.adv -o bad.adv", out), 1);
    EXPECT_EQ(ReadHost("bad.adv"), bytes(bad));
    fs::create_symlink("bad.adv", m_Dir / "self.adv");
    EXPECT_EQ(Run("self.adv -o bad.adv", out), 1);
    EXPECT_EQ(Run("bad.adv -o self.adv", out), 1);
    EXPECT_EQ(ReadHost("bad.adv"), bytes(bad));
    EXPECT_TRUE(fs::is_symlink(m_Dir / "self.adv"));
    // The source cannot be opened and its link leads nowhere, yet source and output are the same
    // name, so the link stays.
    fs::create_symlink("nothing.adv", m_Dir / "dangling.adv");
    EXPECT_EQ(Run("dangling.adv -o dangling.adv", out), 1);
    EXPECT_TRUE(fs::is_symlink(m_Dir / "dangling.adv"));

    fs::create_directory(m_Dir / "folder.dat");
    EXPECT_EQ(Run("bad.adv -o folder.dat", out), 1);
    EXPECT_TRUE(fs::is_directory(m_Dir / "folder.dat"));
}

} // namespace

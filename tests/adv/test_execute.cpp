/*
 * Checks how the command control walks through a compiled script: which records one Execute call
 * runs, which id and result it gives back, and what the commands leave in the value stores. Each
 * table case is compiled, written to a temporary file and loaded. Its calls are then compared one
 * by one with expected lines made from the log of the test command set, which also acts as the
 * handler factory. The last test checks instead what a script monitor hears of loads, runs and
 * diagnostics.
 */
#include "engine/adv/core/CAdvCommandControl.h"
#include "engine/adv/core/IScriptMonitor.h"
#include "tests/adv/ScriptFixture.h"
#include "tests/adv/TestCommandSet.h"
#include "tests/adv/core/ScriptMonitorLog.h"
#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One Execute call as a line: the records it ran as "id:type" (a record
// without a handler as "-:type", a run of n equal entries as "entry*n"),
// then "=>", the out-id ("-" when not written) and the result.
std::string Step(CAdvCommandControl& control, TestCommandSet& set)
{
    // The log grows across calls, so it is emptied to hold this call's records only.
    set.log.clear();
    // A value no script here uses as an id. It tells an out-id that was not written from one
    // written as 0, which a jump to no record gives.
    const uint32_t unset = 0xDEADBEEF;
    uint32_t out = unset;
    const bool result = control.Execute(out);
    std::string text;
    for (size_t i = 0; i < set.log.size();) {
        // Counts neighbours equal in both id and type, so 9999 runs of record 3 become
        // "3:35*9999". i then jumps past the whole run.
        size_t n = 1;
        while (i + n < set.log.size() && set.log[i + n].id == set.log[i].id && set.log[i + n].type == set.log[i].type)
            ++n;
        const auto& e = set.log[i];
        text += (e.id ? std::to_string(e.id) : "-") + ":" + std::to_string(e.type);
        if (n > 1)
            text += "*" + std::to_string(n);
        text += " ";
        i += n;
    }
    text += "=> " + (out == unset ? std::string("-") : std::to_string(out)) + (result ? " true" : " false");
    return text;
}

// An expected value in one of the two stores: the global one if the flag is set, else the game's.
struct StoreValue {
    bool global;
    int32_t index;
    int32_t value;
};

// calls holds one expected line per Execute, in order. The position carries over from one to the
// next, so a line depends on those before it. stores is checked after the last call.
struct ExecCase {
    const char* name;
    const char* source;
    std::vector<std::string> calls;
    std::vector<StoreValue> stores;
};

class ExecuteTest : public TempDirTest {
protected:
    void Run(const ExecCase& c)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteHostFile(m_Dir / "script.dat", CompileScript(c.source)));
        CAdvCommandControl control;
        // Built from the control and then handed back to it as its factory, so the control has to
        // be declared first.
        TestCommandSet set(control);
        control.SetFactory(&set);
        // Without a loaded script the calls below would mean nothing, so a failure ends this case;
        // the loop over the cases still goes on.
        ASSERT_TRUE(control.Load("script.dat"));
        for (size_t i = 0; i < c.calls.size(); ++i)
            EXPECT_EQ(Step(control, set), c.calls[i]) << "call " << i + 1;
        for (const StoreValue& s : c.stores)
            EXPECT_EQ((s.global ? set.global : set.game).Value(s.index), s.value)
                << (s.global ? "global " : "game ") << s.index;
    }
};

// What one call runs, what it reports and where it leaves the position.
TEST_F(ExecuteTest, Chains)
{
    // The start record has id 1 and the ones after it get ids from 3 on. In the first case record
    // 3 has p0=2, which lets the call go on, and record 4 has p0=1, which ends it. One call
    // therefore runs both and reports 4, and the next finds nothing left and returns false without
    // writing an id.
    const ExecCase cases[] = {
        {"a record giving 2 then one giving 1 run in one call", ".flow\nstart\n2 p0=2\n2 p0=1\n",
            {"3:2 4:2 => 4 true", "=> - false"}, {}},
        {"the start record alone ends the chain without running", ".flow\nstart\n", {"=> - true", "=> - false"}, {}},
        {"a record not finished runs again on every call", ".flow\nstart\n2 p0=1 p1=3\n",
            {"3:2 => 3 true", "3:2 => 3 true", "3:2 => 3 true", "3:2 => 3 true", "=> - false"}, {}},
        {"code 3 stays and yields like 0", ".flow\nstart\n2 p0=1 p1=1 p2=3\n2 p0=1\n",
            {"3:2 => 3 true", "3:2 => 3 true", "4:2 => 4 true", "=> - false"}, {}},
        {"a type without a handler is passed over and its id still reported", ".flow\nstart\n2 p0=2\n99\n",
            {"3:2 -:99 => 4 true", "=> - false"}, {}},
        {"a jump runs its target in the same call", ".flow\nstart\njump_if \"\" there\n2 p0=1\nthere: 2 p0=1\n",
            {"3:34 5:2 => 5 true", "=> - false"}, {}},
        {"a jump to no record leaves no position, and true", ".flow\nstart\njump_if \"\" 77\n2 p0=1\n",
            {"3:34 => 0 true", "=> - false"}, {}},
        {"a move with result 2 is overridden by the advance from the record",
            ".flow\nstart\n3 p0=2 b0=there\n2 p0=1\nthere: 2 p0=1\n",
            {"3:3 4:2 => 4 true", "5:2 => 5 true", "=> - false"}, {}},
        {"a move with result 1 reports the moved-to id, then the advance wins",
            ".flow\nstart\n3 p0=1 b0=there\n2 p0=1\nthere: 2 p0=1\n",
            {"3:3 => 5 true", "4:2 => 4 true", "5:2 => 5 true", "=> - false"}, {}},
        {"a next id naming no record ends the chain", ".flow\nstart\n2 p0=2 -> 50\n2 p0=1\n",
            {"3:2 => 3 true", "=> - false"}, {}},
        {"the first record with an id wins, for links and for the advance",
            ".flow\nstart -> 4\n2 p0=2 @id 4 -> last\n2 p0=1 @id 4\nlast: 2 p0=1 @id 9\n",
            {"4:2 9:2 => 9 true", "=> - false"}, {}},
        {"a record stored with id 0 gets an id on load, but no link reaches it", ".flow\nstart\n2 p0=1 @id 0\n2 p0=1\n",
            {"=> - true", "=> - false"}, {}},
        {"a start record that is not first in the list is found by its id", ".flow\n2 p0=1 @id 3\nstart @id 1 -> 3\n",
            {"3:2 => 3 true", "3:2 => 3 true"}, {}},
        {"a cycle that never yields stops after 10000 records, keeping the position",
            ".flow\nstart\nloop: var 1 1 1 3 1 -> loop\n", {"3:35*9999 => 3 true", "3:35*10000 => 3 true"},
            {{false, 51, 19999}}},
    };
    // In the last case the start record counts towards the limit: the first call runs it and
    // record 3 9999 times, the second runs record 3 10000 times. Each run adds 1 to VAR[1], which
    // is game value 51, so it ends at 19999.
    for (const ExecCase& c : cases)
        Run(c);
}

// Conditions read what the commands before them wrote; the arithmetic
// reaches the stores as flow command 35 does.
TEST_F(ExecuteTest, ConditionsOverStores)
{
    // The numbers after var are target kind, target, operation, source kind and source. VAR[n] is
    // game value 50 + n and FLG[n] is game value n, so "var 1 1 0 3 2" puts 2 into game value 51.
    // In the last case VAR[2] goes from 0 to -7 when 7 is subtracted, and still equals 7 in the
    // condition because the sign is dropped there.
    const ExecCase cases[] = {
        {"a condition over two values written before it",
            ".flow\nstart\nvar 1 1 0 3 2\nvar 2 3 0 3 1\njump_if \"VAR[1]>=2&&FLG[3]==1\" yes\n2 p0=1\n"
            "yes: 2 p0=1 @id 20\n",
            {"3:35 4:35 5:34 20:2 => 20 true"}, {{false, 51, 2}, {false, 3, 1}}},
        {"the same condition false falls through",
            ".flow\nstart\nvar 1 1 0 3 2\njump_if \"VAR[1]>=2&&FLG[3]==1\" yes\n2 p0=1\nyes: 2 p0=1 @id 20\n",
            {"3:35 4:34 5:2 => 5 true"}, {{false, 51, 2}, {false, 3, 0}}},
        {"targets and sources of every kind",
            ".flow\nstart\n"
            "var 0 5 0 3 7\n"                         // global 5 := 7
            "var 1 10 1 3 2\n"                        // VAR[10] (game 60) += 2
            "var 2 100 0 0 5\n"                       // game 100 := global 5
            "var 1 2 2 2 100\n"                       // VAR[2] -= game 100
            "var 1 3 3 3 9\n"                         // operation 3 changes nothing
            "var 7 1 0 3 9\n"                         // target kind 7 has no target
            "var 2 4 0 9 9\n"                         // source kind 9 is 0
            "var 0 6 0 1 2\n"                         // global 6 := VAR[2]
            "jump_if \"VAR[2]==7&&var[10]==2\" yes\n" // -7 loses its sign
            "2 p0=1\n"
            "yes: 2 p0=1\n",
            {"3:35 4:35 5:35 6:35 7:35 8:35 9:35 10:35 11:34 13:2 => 13 true"},
            {{true, 5, 7}, {false, 60, 2}, {false, 100, 7}, {false, 52, -7}, {false, 53, 0}, {false, 4, 0},
                {true, 6, -7}}},
    };
    for (const ExecCase& c : cases)
        Run(c);
}

// The monitor hears each load and each record run, with the source line
// advc kept in extra[0], and the diagnostics.
TEST_F(ExecuteTest, MonitorHearsLoadsAndRuns)
{
    ASSERT_TRUE(WriteHostFile(m_Dir / "m.dat",
        CompileScript(".flow\nstart\n\n2 p0=2 // line 4\n99\njump_if \"\" loop\nloop: var 1 1 1 3 1 -> loop\n")));
    CAdvCommandControl control;
    TestCommandSet set(control);
    control.SetFactory(&set);
    // Not passed to the control, yet it receives its messages, so it must exist before Load or the
    // first line would be lost.
    ScriptMonitorLog log;
    ASSERT_TRUE(control.Load("m.dat"));
    EXPECT_TRUE(control.Execute());
    // The load, records 3, 4 and 5 with two diagnostics, 9996 runs of
    // record 6 and the stop.
    ASSERT_EQ(log.lines.size(), 1u + 5 + 9996 + 1);
    // The load line ends with the number of records, 5 with the start record. That record has no
    // run line but counts towards the limit: 1, then records 3, 4 and 5, then 9996 runs of record
    // 6 make 10000.
    EXPECT_EQ(log.lines[0], "load m.dat ok 5");
    // After the file name come the id, the type and the source line.
    EXPECT_EQ(log.lines[1], "run m.dat 3 2 4");
    EXPECT_EQ(log.lines[2], "run m.dat 4 99 5");
    // The run is announced before the handler is looked up, so this message follows the line of
    // record 4, whose type 99 has none.
    EXPECT_EQ(log.lines[3], "diagnostic 0 CAdvCommandControl::Execute() IAdvTranslatorFactory::Create()に失敗");
    EXPECT_EQ(log.lines[4], "run m.dat 5 34 6");
    EXPECT_EQ(log.lines[5], "diagnostic 1 CCheckCondition::IsCondition() 空文字列を条件比較しようとしました");
    EXPECT_EQ(log.lines[6], "run m.dat 6 35 7");
    EXPECT_EQ(
        log.lines.back(), "diagnostic 4 CAdvCommandControl::Execute() stopped after 10000 records without a yield");
    // A failed load is heard as well, with 0 records.
    EXPECT_FALSE(control.Load("none.dat"));
    EXPECT_EQ(log.lines.back(), "load none.dat failed 0");
}

} // namespace

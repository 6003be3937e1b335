#include "engine/adv/core/CCheckCondition.h"
#include "tests/adv/core/ScriptMonitorLog.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The game's binding: VAR[n] is game value 50 + n, FLG[n] game value n.
class ConditionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_Game.SetValueCount(1000);
        m_Game.SetStringCount(0);
        m_Game.Clear();
        m_Condition.SetVariableTable(&m_Game, 50);
        m_Condition.SetFlagTable(&m_Game, 0);
    }

    CValueFile m_Game;
    CCheckCondition m_Condition;
};

struct Case {
    const char* text;
    bool expected;
};

// Game values: VAR[1] = 2, VAR[3] = 2, VAR[4] = -5, FLG[3] = 1, FLG[10] = 1,
// VAR[2] = INT32_MIN.
TEST_F(ConditionTest, Grammar)
{
    m_Game.Value(51) = 2;
    m_Game.Value(53) = 2;
    m_Game.Value(54) = -5;
    m_Game.Value(3) = 1;
    m_Game.Value(10) = 1;
    m_Game.Value(52) = INT32_MIN;
    const Case cases[] = {
        {"", true}, {"0", false}, {"7", true}, {"  abc ", true}, // no number and no operator
        {"VAR[3]==2", true}, {"var[3] == 2", true}, {"vAr[3]==2&&fLg[10]==1", true}, {"VAR[3]>=2&&FLG[10]==1", true},
        {"VAR[3]>2", false}, {"VAR[3", false}, {"VAR[3]==2&&FLG[1", false}, {"1||0&&0", false}, // (1||0)&&0
        {"0&&0||1", true},                                                                      // (0&&0)||1
        {"1==1==1", true},                                                                      // (1==1)==1
        {"2==2==2", false},                                                                     // (2==2)==2
        {"1<2==1", true}, {"3>2>1", false},                                                     // (3>2)>1
        {"(VAR[1]==2)&&(FLG[3]==1)", true}, {"(VAR[1]==2)&&(FLG[3]==0)", false}, {"1&&(0||1)", true}, {"(1==1)", true},
        {"(1==0)", false}, {"((7))", true}, {"(0)||(0)", false}, {"1 = 1", true}, // two numbers: the last is the root
        {"1 = 0", false}, {"2!=3", true}, {"3<=3", true}, {"4<3", false},
        // Operators short of operands give 0.
        {"==1", false}, {"1==", false}, {"1&&", false}, {"(1==1", false}, // the "(" takes the comparison and gives 0
        {"1==1)", false},
        // A "(" right after "==", "!=" or "<=" finishes the comparison first:
        // 1==(2) is (1==) then the group, whose 2 is the root.
        {"1==(2)", true}, {"1==(0)", false}, {"1!=(0)", false}, {"1<=(0)", false},
        {"1>=(0)", true}, // ">=" waits for the group
        // No sign: a negative value loses its minus, a literal minus is skipped.
        {"VAR[4]==5", true}, {"VAR[4]==0", false}, {"-1==1", true}, {"VAR[2]==2147483648", true},
        // Numbers are unsigned 32-bit; longer digit runs stop at the top.
        {"4294967295==4294967295", true}, {"99999999999==4294967295", true}, {"4294967295>2147483647", true},
        // The index is read as "%d" reads it.
        {"VAR[ 3]==2", true}, {"VAR[3x]==2", true}, {"VAR[-47]==1", true}, // game value 50 - 47, FLG[3]
        {"FLG[-1]==0", true},                                              // outside the store: its spare value, 0 here
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_Condition.IsCondition(c.text), c.expected) << c.text;
}

TEST_F(ConditionTest, Limits)
{
    m_Game.Value(51) = 5;
    const std::string spaces1017(1017, ' ');
    EXPECT_TRUE(m_Condition.IsCondition("VAR[1]" + spaces1017)); // 1023 bytes
    EXPECT_FALSE(m_Condition.IsCondition("VAR[1] " + spaces1017));
    // The substituted text is held to the same limit.
    m_Game.Value(51) = INT32_MIN;
    EXPECT_FALSE(m_Condition.IsCondition("VAR[1]" + spaces1017));
    EXPECT_TRUE(m_Condition.IsCondition("VAR[1]" + std::string(1006, ' ')));
    // The index text holds at most 63 bytes.
    m_Game.Value(53) = 9;
    EXPECT_TRUE(m_Condition.IsCondition("VAR[" + std::string(62, ' ') + "3]==9"));
    EXPECT_FALSE(m_Condition.IsCondition("VAR[" + std::string(63, ' ') + "3]==9"));
    // A deep nest of groups and a long chain stay within bounds.
    EXPECT_TRUE(m_Condition.IsCondition(std::string(511, '(') + "1" + std::string(511, ')')));
    std::string chain = "1";
    while (chain.size() + 3 <= 1023)
        chain += "==1";
    EXPECT_TRUE(m_Condition.IsCondition(chain));
}

TEST(Condition, WithoutTables)
{
    CCheckCondition condition;
    EXPECT_TRUE(condition.IsCondition("VAR[5]==0"));
    EXPECT_TRUE(condition.IsCondition("FLG[5]==0&&VAR[1000000]==0"));
    EXPECT_FALSE(condition.IsCondition("FLG[5]==1"));
}

TEST(Condition, Diagnostics)
{
    ScriptMonitorLog log;
    CCheckCondition condition;
    condition.IsCondition("");
    condition.IsCondition("VAR[1");
    condition.IsCondition("1==1");
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.kinds[0], IScriptMonitor::Diagnostic::EmptyCondition);
    EXPECT_EQ(log.lines[0], "diagnostic 1 CCheckCondition::IsCondition() 空文字列を条件比較しようとしました");
    EXPECT_EQ(log.kinds[1], IScriptMonitor::Diagnostic::BadCondition);
    EXPECT_EQ(log.lines[1], "diagnostic 2 CCheckCondition::IsCondition() 条件式が正しくありません");
}

TEST(Condition, Inspect)
{
    const auto none = CCheckCondition::Inspect("VAR[1]>=2&&(FLG[3]==1||VAR[2]<4)");
    EXPECT_FALSE(none.missingBracket || none.tooLong || none.indexTooLong || none.missingOperand ||
        none.unbalancedGroup || none.groupAfterComparison || none.minusSign);
    EXPECT_TRUE(CCheckCondition::Inspect("VAR[1==1").missingBracket);
    EXPECT_TRUE(CCheckCondition::Inspect(std::string(1024, '1')).tooLong);
    EXPECT_TRUE(CCheckCondition::Inspect("FLG[" + std::string(64, '1') + "]").indexTooLong);
    // "==" takes 1 and 2; "&&" is left with one operand.
    const auto shortOperand = CCheckCondition::Inspect("1&&==2");
    EXPECT_TRUE(shortOperand.missingOperand);
    EXPECT_STREQ(shortOperand.missingOperandToken, "&&");
    EXPECT_STREQ(CCheckCondition::Inspect("==2").missingOperandToken, "==");
    EXPECT_TRUE(CCheckCondition::Inspect("(1==1").unbalancedGroup);
    EXPECT_TRUE(CCheckCondition::Inspect("1==1)").unbalancedGroup);
    EXPECT_FALSE(CCheckCondition::Inspect("(1==1)").unbalancedGroup);
    for (const char* text : {"1==(1)", "1!=(1)", "1<=(1)"})
        EXPECT_TRUE(CCheckCondition::Inspect(text).groupAfterComparison) << text;
    for (const char* text : {"1>=(1)", "1<(1)", "1&&(1)", "(1)"})
        EXPECT_FALSE(CCheckCondition::Inspect(text).groupAfterComparison) << text;
    EXPECT_TRUE(CCheckCondition::Inspect("VAR[1]==-1").minusSign);
    EXPECT_FALSE(CCheckCondition::Inspect("VAR[-1]==1").minusSign);
}

} // namespace

#pragma once

#include "engine/system/CValueFile.h"

#include <cstdint>
#include <string>

// Evaluates a script condition such as "VAR[3]>=2&&FLG[10]==1" over two
// tables of integers. VAR[n] and FLG[n] (either letter case) stand for the
// value at base + n of their table ("0" with no table bound); the operators
// are == != < > <= >= && || and parentheses, over unsigned decimal numbers
// (there is no sign: a minus sign is skipped). All six comparisons bind
// tighter than && and ||, which share one level; each level groups left to
// right, so 1||0&&0 is (1||0)&&0. Other characters are skipped.
class CCheckCondition {
public:
    // Longest condition text, before and after substitution, and longest
    // index text between "[" and "]", in bytes; longer ones are false.
    static constexpr size_t kMaxText = 1023;
    static constexpr size_t kMaxIndexText = 63;

    // What Inspect finds in a condition, for tools that check scripts.
    struct Findings {
        // The condition is false whatever the tables hold.
        bool missingBracket = false; // "VAR[" or "FLG[" without a closing "]"
        bool tooLong = false;        // over kMaxText bytes
        bool indexTooLong = false;   // an index text over kMaxIndexText bytes
        // An operator took fewer than two operands and gives 0; the text of
        // the first such operator ("==", "(" for one never closed, ")" for
        // one never opened).
        bool missingOperand = false;
        const char* missingOperandToken = "";
        // A "(" never closed or a ")" never opened: it is taken as an
        // operator and gives 0.
        bool unbalancedGroup = false;
        // A "(" right after "==", "!=" or "<=": the comparison is finished
        // before the group opens, so it takes only what stands before it.
        bool groupAfterComparison = false;
        // A minus sign outside "[...]", which is skipped.
        bool minusSign = false;
    };

    CCheckCondition() = default;
    virtual ~CCheckCondition() = default;

    // Tables are not owned; null unbinds.
    void SetVariableTable(CValueFile* table, int32_t base);
    void SetFlagTable(CValueFile* table, int32_t base);

    // True for an empty text and for one without a number or operator.
    bool IsCondition(const std::string& text) const;

    // Parses the text the way IsCondition does, without tables.
    static Findings Inspect(const std::string& text);

private:
    bool Evaluate(const std::string& text, Findings* findings) const;

    CValueFile* m_VariableTable = nullptr;
    CValueFile* m_FlagTable = nullptr;
    int32_t m_VariableBase = 0;
    int32_t m_FlagBase = 0;
};

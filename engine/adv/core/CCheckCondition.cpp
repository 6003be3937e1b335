/*
 * Decides a condition in two passes over its text. Evaluate first copies the text to a buffer with
 * each table reference replaced by the decimal value, then splits the buffer into numbers and
 * operators and feeds them to Parse. Parse builds a tree with an output stack and an operator
 * stack, both holding node indices, and Value computes the result from the root. Inspect takes the
 * same path without tables and collects findings on the way.
 */
#include "engine/adv/core/CCheckCondition.h"

#include "engine/adv/core/IScriptMonitor.h"
#include "engine/system/StringUtil.h"

#include <cstring>

namespace {

// The values index the two priority tables and kOpText, so all four must keep the same order.
enum Op : uint8_t { kNumber, kEq, kNe, kLt, kGt, kLe, kGe, kAnd, kOr, kOpen, kClose };

// By op: the priority while waiting on the operator stack, and on arrival.
constexpr uint8_t kStackPriority[] = {0, 22, 21, 18, 17, 20, 19, 10, 9, 0, 0};
// A waiting operator is reduced unless its stack priority is lower than the arriving input
// priority. In 1==1&&0 the waiting == has 22 against 8 and is reduced first; in 1&&0==0 the
// waiting && has 10 against 16 and stays. Each comparison on the stack outranks each arriving one,
// and so do && and || among themselves, which gives the left-to-right grouping.
constexpr uint8_t kInputPriority[] = {0, 16, 15, 12, 11, 14, 13, 8, 7, 20, 0};
constexpr const char* kOpText[] = {"", "==", "!=", "<", ">", "<=", ">=", "&&", "||", "(", ")"};

// A token takes at least one byte of the substituted text, so the nodes cannot outnumber its
// bytes. The two stacks need no more room, since a node sits on them at most once, and the indices
// fit in int16_t.
constexpr size_t kMaxNodes = CCheckCondition::kMaxText;

struct Node {
    uint32_t value;
    uint8_t op;
    // Placed on the output stack: a number, or an operator that took its
    // operands. Only such nodes can be the root.
    bool output;
    // Links are indices into Parse::nodes; -1 means none.
    int16_t parent;
    int16_t left;
    int16_t right;
};

// State of one parse. The arrays start uninitialized, and only entries below their counters may be
// read. The findings pointer has no default and must be set before the first token.
struct Parse {
    Node nodes[kMaxNodes];
    int16_t output[kMaxNodes];
    int16_t operators[kMaxNodes];
    int count = 0;
    int outputSize = 0;
    int operatorSize = 0;
    CCheckCondition::Findings* findings;

    int16_t Pop() { return outputSize > 0 ? output[--outputSize] : -1; }
    void Link(int16_t child, int16_t parent)
    {
        if (child >= 0)
            nodes[child].parent = parent;
    }
    // Pops the top operator, gives it the two top output nodes as right and
    // left operand (what is there of them) and pushes it as output.
    void Reduce()
    {
        const int16_t s = operators[--operatorSize];
        Node& node = nodes[s];
        // The right operand was pushed last, so it is popped first. In "==5" the 5 becomes the
        // right operand, the left stays -1, and Value gives 0.
        node.right = Pop();
        node.left = Pop();
        Link(node.right, s);
        Link(node.left, s);
        node.output = true;
        output[outputSize++] = s;
        if ((node.op == kOpen || node.op == kClose) && findings)
            findings->unbalancedGroup = true;
        if ((node.left < 0 || node.right < 0) && findings && !findings->missingOperand) {
            findings->missingOperand = true;
            findings->missingOperandToken = kOpText[node.op];
        }
    }
    void Number(uint32_t value)
    {
        const int16_t i = static_cast<int16_t>(count++);
        nodes[i] = Node{value, kNumber, true, -1, -1, -1};
        output[outputSize++] = i;
    }
    void Operator(Op op)
    {
        // Parentheses use up a node too. A matched pair never reaches the output stack, so its
        // nodes cannot be taken for the root.
        const int16_t t = static_cast<int16_t>(count++);
        nodes[t] = Node{0, op, false, -1, -1, -1};
        while (operatorSize > 0) {
            const Node& s = nodes[operators[operatorSize - 1]];
            // Tested before the priorities: both are 0 here, so the opening parenthesis would
            // otherwise be reduced like an operator.
            if (s.op == kOpen && op == kClose) {
                --operatorSize;
                return;
            }
            if (kStackPriority[s.op] < kInputPriority[op])
                break;
            if (op == kOpen && findings)
                findings->groupAfterComparison = true;
            Reduce();
        }
        operators[operatorSize++] = t;
    }
    // Comparisons give 0 or 1 and are unsigned, so 5>3>2 is (5>3)>2, that is 1>2, and gives 0.
    uint32_t Value(int16_t i) const
    {
        const Node& n = nodes[i];
        if (n.op == kNumber)
            return n.value;
        if (n.left < 0 || n.right < 0)
            return 0;
        switch (n.op) {
        case kEq:
            return Value(n.left) == Value(n.right);
        case kNe:
            return Value(n.left) != Value(n.right);
        case kLt:
            return Value(n.left) < Value(n.right);
        case kGt:
            return Value(n.left) > Value(n.right);
        case kLe:
            return Value(n.left) <= Value(n.right);
        case kGe:
            return Value(n.left) >= Value(n.right);
        case kAnd:
            return Value(n.left) != 0 && Value(n.right) != 0;
        case kOr:
            return Value(n.left) != 0 || Value(n.right) != 0;
        default:
            return 0;
        }
    }
};

void Report(IScriptMonitor::Diagnostic kind, const char* text)
{
    if (IScriptMonitor* monitor = GetScriptMonitor())
        monitor->OnDiagnostic(kind, text);
}

bool TooLong(CCheckCondition::Findings* findings)
{
    if (findings)
        findings->tooLong = true;
    Report(IScriptMonitor::Diagnostic::BadCondition, "CCheckCondition::IsCondition() condition over 1023 bytes");
    return false;
}

// Reads four bytes, which the caller must make sure exist. Clearing bit 0x20 turns lower case into
// upper case: 'v' (0x76) becomes 'V' (0x56).
bool IsTag(const char* p, const char* upper)
{
    for (int i = 0; i < 3; ++i)
        if ((p[i] & ~0x20) != upper[i])
            return false;
    return p[3] == '[';
}

// Decimal text of a value, minus sign included; returns its length.
size_t FormatInt(int32_t v, char* out)
{
    char digits[12];
    size_t n = 0;
    // Negated as unsigned, because -2147483648 has no positive int32_t counterpart. Its text is
    // also the longest, 11 characters, which fits the 12-byte buffers; no terminator is written.
    uint32_t magnitude = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    size_t length = 0;
    if (v < 0)
        out[length++] = '-';
    while (n)
        out[length++] = digits[--n];
    return length;
}

} // namespace

void CCheckCondition::SetVariableTable(CValueFile* table, int32_t base)
{
    m_VariableTable = table;
    m_VariableBase = base;
}

void CCheckCondition::SetFlagTable(CValueFile* table, int32_t base)
{
    m_FlagTable = table;
    m_FlagBase = base;
}

bool CCheckCondition::IsCondition(const std::string& text) const
{
    return Evaluate(text, nullptr);
}

CCheckCondition::Findings CCheckCondition::Inspect(const std::string& text)
{
    Findings findings;
    // With no tables bound each reference becomes "0", so the length after substitution may differ
    // from a run with real values. Diagnostics still go to the monitor.
    CCheckCondition().Evaluate(text, &findings);
    return findings;
}

bool CCheckCondition::Evaluate(const std::string& text, Findings* findings) const
{
    if (text.empty()) {
        Report(IScriptMonitor::Diagnostic::EmptyCondition,
            "CCheckCondition::IsCondition() 空文字列を条件比較しようとしました");
        return true;
    }
    if (text.size() > kMaxText)
        return TooLong(findings);

    // Substitution of VAR[n] and FLG[n].
    char buffer[kMaxText + 1];
    size_t length = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const bool var = end - p >= 4 && IsTag(p, "VAR");
        if (!var && !(end - p >= 4 && IsTag(p, "FLG"))) {
            if (*p == '-' && findings)
                findings->minusSign = true;
            // Needed although the text length was checked above: a value can be longer than its
            // reference, as "VAR[1]" is 6 bytes and a value up to 11.
            if (length == kMaxText)
                return TooLong(findings);
            buffer[length++] = *p++;
            continue;
        }
        const char* index = p + 4;
        // The first closing bracket ends the index, so references do not nest.
        const char* close = static_cast<const char*>(std::memchr(index, ']', static_cast<size_t>(end - index)));
        if (!close) {
            if (findings)
                findings->missingBracket = true;
            Report(IScriptMonitor::Diagnostic::BadCondition, "CCheckCondition::IsCondition() 条件式が正しくありません");
            return false;
        }
        if (static_cast<size_t>(close - index) > kMaxIndexText) {
            if (findings)
                findings->indexTooLong = true;
            Report(IScriptMonitor::Diagnostic::BadCondition, "CCheckCondition::IsCondition() index text over 63 bytes");
            return false;
        }
        const int32_t n = StringToInt(std::string(index, close));
        CValueFile* table = var ? m_VariableTable : m_FlagTable;
        int32_t value = 0;
        if (table) {
            // Wraps as a 32-bit sum would; an index out of range reaches the
            // table's spare value.
            const uint32_t base = static_cast<uint32_t>(var ? m_VariableBase : m_FlagBase);
            value = table->Value(static_cast<int32_t>(base + static_cast<uint32_t>(n)));
        }
        char digits[12];
        const size_t digitCount = FormatInt(value, digits);
        if (kMaxText - length < digitCount)
            return TooLong(findings);
        // The digits join whatever stands beside them: "1VAR[0]" with the value 2 becomes the
        // single number 12.
        std::memcpy(buffer + length, digits, digitCount);
        length += digitCount;
        p = close + 1;
    }

    Parse parse;
    parse.findings = findings;
    for (size_t i = 0; i < length;) {
        const char c = buffer[i];
        const char d = i + 1 < length ? buffer[i + 1] : '\0';
        if (c >= '0' && c <= '9') {
            uint64_t value = 0;
            for (; i < length && buffer[i] >= '0' && buffer[i] <= '9'; ++i) {
                value = value * 10 + static_cast<uint64_t>(buffer[i] - '0');
                // Clamped after each digit, so a long number stays at 4294967295 and the 64-bit
                // sum cannot overflow.
                if (value > 0xFFFFFFFFu)
                    value = 0xFFFFFFFFu;
            }
            parse.Number(static_cast<uint32_t>(value));
            continue;
        }
        Op op;
        size_t width = 2;
        // Two-character operators are tried first; otherwise "<=" would be read as "<" and its "="
        // skipped.
        if (c == '=' && d == '=')
            op = kEq;
        else if (c == '!' && d == '=')
            op = kNe;
        else if (c == '<' && d == '=')
            op = kLe;
        else if (c == '>' && d == '=')
            op = kGe;
        else if (c == '&' && d == '&')
            op = kAnd;
        else if (c == '|' && d == '|')
            op = kOr;
        else {
            width = 1;
            if (c == '<')
                op = kLt;
            else if (c == '>')
                op = kGt;
            else if (c == '(')
                op = kOpen;
            else if (c == ')')
                op = kClose;
            else {
                // A lone "=", "!", "&" or "|" ends up here, and so does the minus sign of a
                // substituted value: -5 is compared as 5.
                ++i;
                continue;
            }
        }
        parse.Operator(op);
        i += width;
    }
    while (parse.operatorSize > 0)
        parse.Reduce();
    // The last output node without a parent is the root. Unjoined numbers before it are ignored:
    // "1 2==2" evaluates 2==2.
    for (int i = parse.count - 1; i >= 0; --i)
        if (parse.nodes[i].output && parse.nodes[i].parent < 0)
            return parse.Value(static_cast<int16_t>(i)) != 0;
    // Reached when no node was output, as for "()" or a text of skipped characters.
    return true;
}

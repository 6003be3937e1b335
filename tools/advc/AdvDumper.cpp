/*
 * Turns the bytes of a script file into source text, one line for each record. DumpAdvScript first
 * reads the whole file into records, so a bad file yields no text, and then a Dumper picks the
 * command set and goes over the records twice. The first pass finds the ids that need a label; the
 * second writes the lines, and must come later because a record further down may point back to one
 * above it. Values that follow from a record's place in the text are left out.
 */
#include "tools/advc/AdvDumper.h"

#include "engine/adv/core/AdvCommandTable.h"
#include "engine/adv/core/AdvScriptFile.h"
#include "engine/adv/core/CCheckCondition.h"
#include "tools/advc/AdvText.h"

#include <unordered_map>
#include <unordered_set>

namespace {

// A record whose source line lies at most this far below the dump's line is
// moved down to it with blank lines, so that it needs no @extra.
constexpr uint32_t kMaxLineGap = 256;

// The set whose commands cover more of the records (the scene set on a tie).
AdvCommandSet GuessSet(const std::vector<CAdvCommand>& records)
{
    size_t flow = 0, scene = 0;
    for (const CAdvCommand& r : records) {
        if (r.type <= 1)
            continue;
        // A type known to both sets adds one to each side and does not tip the choice.
        flow += FindAdvCommand(AdvCommandSet::Flow, r.type) != nullptr;
        scene += FindAdvCommand(AdvCommandSet::Scene, r.type) != nullptr;
    }
    return flow > scene ? AdvCommandSet::Flow : AdvCommandSet::Scene;
}

// Whether the compiler would refuse the condition of a named jump_if.
bool ConditionRefused(const std::string& condition)
{
    const auto f = CCheckCondition::Inspect(condition);
    return f.missingBracket || f.tooLong || f.indexTooLong || f.unbalancedGroup || f.missingOperand;
}

class Dumper {
public:
    explicit Dumper(const std::vector<CAdvCommand>& records) : m_Records(records), m_Set(GuessSet(records)) {}

    std::string Run()
    {
        // try_emplace keeps the first index when ids repeat, so a label is put on one record only.
        for (size_t i = 0; i < m_Records.size(); ++i)
            m_FirstById.try_emplace(m_Records[i].id, i);
        for (size_t i = 0; i < m_Records.size(); ++i) {
            const CAdvCommand& r = m_Records[i];
            if (r.nextId != DefaultNext(i))
                NeedLabel(r.nextId);
            for (uint32_t b : r.branchId)
                NeedLabel(b);
        }
        std::string out = m_Set == AdvCommandSet::Flow ? ".flow\n" : ".scene\n";
        uint32_t line = 2;
        for (size_t i = 0; i < m_Records.size(); ++i) {
            const CAdvCommand& r = m_Records[i];
            if (r.extra[1] == 0 && r.extra[0] > line && r.extra[0] - line <= kMaxLineGap) {
                out.append(r.extra[0] - line, '\n');
                line = r.extra[0];
            }
            out += Line(i, line);
            out += '\n';
            ++line;
        }
        return out;
    }

private:
    uint32_t DefaultNext(size_t i) const { return i + 1 < m_Records.size() ? m_Records[i + 1].id : 0; }

    void NeedLabel(uint32_t id)
    {
        // An id that no record has gets no label; TargetText then writes the bare number.
        if (id != 0 && m_FirstById.count(id))
            m_Labelled.insert(id);
    }

    std::string TargetText(uint32_t id) const
    {
        if (id == 0)
            return "end";
        if (m_Labelled.count(id))
            return "L" + std::to_string(id);
        return std::to_string(id);
    }

    std::string Line(size_t i, uint32_t line) const
    {
        const CAdvCommand& r = m_Records[i];
        std::string out;
        auto it = m_FirstById.find(r.id);
        if (m_Labelled.count(r.id) && it->second == i)
            out += "L" + std::to_string(r.id) + ": ";

        const AdvCommandInfo* info = FindAdvCommand(m_Set, r.type);
        // Clearing info sends the record to the numbered form, with the condition as s0=, because
        // the named form would not compile. The set is tested too, since type numbers are looked
        // up per set.
        if (info && m_Set == AdvCommandSet::Flow && r.type == static_cast<int32_t>(FlowCommand::JumpIf) &&
            ConditionRefused(r.sparam[0]))
            info = nullptr;
        // By slot kind: the slots the command's own names cover.
        bool shown[3][CAdvCommand::kParamCount] = {};
        if (info) {
            out += info->name;
            int last = -1;
            // Arguments go by position, so only the defaults after the last set slot can be
            // dropped: values 0, 7, 0 give "0 7".
            for (int s = 0; s < info->slotCount; ++s)
                if (!IsDefault(r, info->slots[s]))
                    last = s;
            for (int s = 0; s <= last; ++s) {
                const AdvSlot& slot = info->slots[s];
                out += ' ';
                out += SlotText(r, slot.kind, slot.index);
            }
            // Marks the dropped slots as well; they hold defaults, so nothing is lost. The kind
            // serves as the row, so Int, String and Branch must stay 0, 1 and 2 to match the loops
            // below.
            for (int s = 0; s < info->slotCount; ++s)
                shown[static_cast<int>(info->slots[s].kind)][info->slots[s].index] = true;
        } else {
            out += std::to_string(r.type);
        }
        // Slots the name does not cover, or all of them in the numbered form, are written by index
        // when set: a param[2] of 5 gives "p2=5".
        for (int k = 0; k < CAdvCommand::kParamCount; ++k)
            if (!shown[0][k] && r.param[k] != 0)
                out += " p" + std::to_string(k) + "=" + SlotText(r, AdvSlotKind::Int, k);
        for (int k = 0; k < CAdvCommand::kParamCount; ++k)
            if (!shown[1][k] && !r.sparam[k].empty())
                out += " s" + std::to_string(k) + "=" + SlotText(r, AdvSlotKind::String, k);
        for (int k = 0; k < CAdvCommand::kBranchCount; ++k)
            if (!shown[2][k] && r.branchId[k] != 0)
                out += " b" + std::to_string(k) + "=" + SlotText(r, AdvSlotKind::Branch, k);

        if (r.nextId != DefaultNext(i))
            out += " -> " + TargetText(r.nextId);
        // Default ids run 1, 3, 4, 5: the second record (i = 1) expects 3, so an id of 2 is always
        // written out.
        const uint32_t defaultId = i == 0 ? 1 : static_cast<uint32_t>(i + 2);
        if (r.id != defaultId)
            out += " @id " + std::to_string(r.id);
        if (r.extra[0] != line || r.extra[1] != 0)
            out += " @extra " + std::to_string(r.extra[0]) + " " + std::to_string(r.extra[1]);
        if (!r.comment.empty())
            out += " @comment " + QuoteScriptString(r.comment);
        return out;
    }

    bool IsDefault(const CAdvCommand& r, const AdvSlot& slot) const
    {
        switch (slot.kind) {
        case AdvSlotKind::Int:
            return r.param[slot.index] == 0;
        case AdvSlotKind::String:
            return r.sparam[slot.index].empty();
        case AdvSlotKind::Branch:
            return r.branchId[slot.index] == 0;
        }
        return true;
    }

    std::string SlotText(const CAdvCommand& r, AdvSlotKind kind, int index) const
    {
        switch (kind) {
        case AdvSlotKind::Int:
            return std::to_string(r.param[index]);
        case AdvSlotKind::String:
            return QuoteScriptString(r.sparam[index]);
        case AdvSlotKind::Branch:
            return TargetText(r.branchId[index]);
        }
        return "";
    }

    // Not a copy: the vector must outlive the Dumper and stay unchanged while it runs.
    const std::vector<CAdvCommand>& m_Records;
    AdvCommandSet m_Set;
    std::unordered_map<uint32_t, size_t> m_FirstById;
    std::unordered_set<uint32_t> m_Labelled;
};

} // namespace

bool DumpAdvScript(
    const uint8_t* data, size_t size, std::string& text, std::vector<std::string>& warnings, std::string& error)
{
    // Cleared up front so that a failure leaves no old text; warnings are added to what the caller
    // passed.
    text.clear();
    std::vector<CAdvCommand> records;
    const AdvScriptReadResult result =
        ReadAdvScript(data, size, [&records](CAdvCommand&& r) { records.push_back(std::move(r)); });
    if (result.error != AdvScriptError::None) {
        error = AdvScriptErrorText(result.error);
        if (result.error != AdvScriptError::Magic)
            error += " (record " + std::to_string(result.record) + ", byte " + std::to_string(result.offset) + ")";
        return false;
    }
    if (!result.plainStrings)
        warnings.push_back("some strings hold bytes after a NUL or lack their closing NUL; the text shows each up to "
                           "its first NUL");
    if (result.trailing)
        warnings.push_back(std::to_string(result.trailing) + " bytes after the last record are not shown");
    text = Dumper(records).Run();
    return true;
}

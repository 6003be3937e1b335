#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

// Which commands of one scene script the player has seen: a list of command
// ids, each once, in the order first marked. Kept per script in the loose
// file "save\read\" + the script's name (a u32 count, then the ids; no
// header). A name that is empty, absolute or has a ".." component binds no
// file, so that no record lies outside "save\read\". Saved once more when
// destroyed.
class CReadTextRecord {
public:
    CReadTextRecord() = default;
    virtual ~CReadTextRecord();
    CReadTextRecord(const CReadTextRecord&) = delete;
    CReadTextRecord& operator=(const CReadTextRecord&) = delete;

    // Saves the current record, then binds the script's file and reads it:
    // a missing file is an empty record, a truncated one keeps the ids before
    // its end. Always true.
    bool Load(const std::string& scriptName);
    // False without a bound file, or when it cannot be created or written.
    bool Save();
    // Empties the list and unbinds the file; nothing is written.
    void Reset();
    void SetRead(uint32_t id, bool read);
    bool IsRead(uint32_t id) const;

    // The bound file, empty when none.
    const std::string& GetPath() const { return m_Path; }
    const std::vector<uint32_t>& GetIds() const { return m_Ids; }

    // The record file of a script: "save\read\" and the name with '/' turned
    // into '\' and doubled '\' collapsed (Shift-JIS aware: a trail byte 0x5C
    // is no separator); empty for a refused name.
    static std::string RecordPath(const std::string& scriptName);

private:
    std::string m_Path;
    std::vector<uint32_t> m_Ids;
    std::unordered_set<uint32_t> m_Set;
};

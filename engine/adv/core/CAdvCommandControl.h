#pragma once

#include "engine/adv/core/CAdvCommand.h"
#include "engine/adv/core/IAdvTranslatorFactory.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// One script in memory: an ordered list of owned records linked by id, the
// current position, and the file it came from. Lookups by id take the first
// record in list order with that id; ids given out are 3 or more (1 is the
// start record, 2 is never given out). Runs on one thread; no lock.
class CAdvCommandControl {
public:
    // Most records one Execute call runs before it returns, so that a cycle
    // in which nothing yields cannot hang the caller.
    static constexpr uint32_t kMaxRecordsPerCall = 10000;

    CAdvCommandControl() = default;
    // The factory is not owned and must outlive its use.
    explicit CAdvCommandControl(IAdvTranslatorFactory* factory);
    virtual ~CAdvCommandControl();
    CAdvCommandControl(const CAdvCommandControl&) = delete;
    CAdvCommandControl& operator=(const CAdvCommandControl&) = delete;

    // Reads a script file through the file layer (a loose file or an archive
    // entry). The list is emptied first; on success the position is the
    // first record with id 1 (none without one) and the file name is the
    // path. A file that is not a script, or whose lengths or count do not fit
    // in it, is refused: false, empty list, no position, no file name.
    bool Load(const std::string& path);
    // Writes the list as a loose file (created or truncated); false when it
    // cannot be created or a write fails, and the file name stays as it was.
    bool Save(const std::string& path);
    std::string GetFileName() const { return m_FileName; }
    void SetFactory(IAdvTranslatorFactory* factory) { m_Factory = factory; }

    int32_t GetCount() const { return static_cast<int32_t>(m_Records.size()); }
    // The index-th record (0-based) in list order, or null.
    CAdvCommand* GetAt(int32_t index) const;
    // The first record with that id; null for 0 and for an unknown id.
    CAdvCommand* Find(uint32_t id) const;
    // The record's id, giving it a new one first when it has none; 0 for no
    // record.
    uint32_t GetId(CAdvCommand* record);
    // One more than the largest id (2 at least); when that would pass
    // 0xFFFFFFFE, the lowest id from 3 that no record holds.
    uint32_t NewId() const;

    // 0 when no record has that id; a branch index outside 0..15 gives 0.
    uint32_t GetNextId(uint32_t id) const;
    uint32_t GetBranch(int32_t index, uint32_t id) const;
    // These do nothing for an unknown id or a branch index outside 0..15.
    void SetNextById(uint32_t id, uint32_t nextId);
    void ClearNextById(uint32_t id);
    void SetBranchById(int32_t index, uint32_t id, uint32_t targetId);
    void ClearBranchById(int32_t index, uint32_t id);
    // Links by record: the target gets an id when it has none; a null target
    // clears the link.
    void SetNext(CAdvCommand* record, CAdvCommand* target);
    void SetBranch(int32_t index, CAdvCommand* record, CAdvCommand* target);
    static void ClearNext(CAdvCommand* record);
    static void ClearBranch(int32_t index, CAdvCommand* record);

    CAdvCommand* GetCurrent() const { return m_Position; }
    // 0 without a position; the current record gets an id when it has none.
    uint32_t GetCurrentId();
    // The position becomes the first record with that id (none for 0 or an
    // unknown id); returns it.
    CAdvCommand* SetPosition(uint32_t id);
    // Follows the current record's cached link: the linked record becomes
    // the position and is returned (null and no position when it is not in
    // the list, RemovedLink() included). Without a current record or a
    // link: null, position kept.
    CAdvCommand* Next();
    // What a cached link becomes when the record it names is removed while
    // the link's nextId names another id (a start record renumbered by
    // AddAsStart): a shared empty record that is in no list. Never write
    // through it.
    static CAdvCommand* RemovedLink();

    // Appends a copy; a copy with id 0 gets a new id. Its cached link is
    // resolved over the records already in the list. Returns its id.
    uint32_t Add(const CAdvCommand& record);
    // Gives every record with id 1 a new id, then appends a copy with id 1.
    // Returns 1.
    uint32_t AddAsStart(const CAdvCommand& record);
    // Clears every nextId and branch entry naming the record's id, turns
    // every other cached link to it into RemovedLink(), then deletes it when
    // it is in the list. Removing the current record leaves no position.
    void Remove(CAdvCommand* record);
    void RemoveById(uint32_t id);
    void RemoveCurrent();
    // Deletes every record and clears the position; the file name stays.
    void Reset();
    // Reset, and the file name is emptied.
    void Clear();

    // Runs records from the position until one yields; see the result codes
    // of IAdvTranslator. False when there is nothing to run (no factory, no
    // records, no position). After each record handed to the factory,
    // currentId receives the id at the position (the record that ran, or
    // the target of its jump). Stops, keeping the position, after
    // kMaxRecordsPerCall records.
    bool Execute(uint32_t& currentId);
    bool Execute();

private:
    bool Run(uint32_t* currentId);
    // Appends an owned record as Add does with its copy.
    uint32_t Append(std::unique_ptr<CAdvCommand> record);
    void RebuildIndex() const;
    void IndexAdd(CAdvCommand* record) const;
    void InvalidateIndex();
    uint32_t MaxId() const;
    bool Contains(const CAdvCommand* record) const;

    IAdvTranslatorFactory* m_Factory = nullptr;
    std::vector<std::unique_ptr<CAdvCommand>> m_Records;
    CAdvCommand* m_Position = nullptr;
    std::string m_FileName;

    // The first record of each id: a table by id while ids are dense, a map
    // otherwise; rebuilt on demand after a removal or renumbering.
    mutable bool m_IndexValid = true;
    mutable bool m_IndexDense = true;
    mutable std::vector<CAdvCommand*> m_DenseIndex;
    mutable std::unordered_map<uint32_t, CAdvCommand*> m_SparseIndex;
    // The largest id in the list, while m_MaxIdValid.
    mutable uint32_t m_MaxId = 0;
    mutable bool m_MaxIdValid = true;
};

/*
 * Keeps a script as an ordered list of owned records, moves it between file and memory, and runs
 * it from the current position. Load parses the whole file and passes its records to Append, which
 * also keeps the id index and the largest id up to date. The index is mutable state behind Find: a
 * removal or renumbering only marks it invalid, and the next lookup rebuilds it. Run hands the
 * record at the position to a handler from the factory, then picks the following record by nextId,
 * not by the cached link that Next follows.
 */
#include "engine/adv/core/CAdvCommandControl.h"

#include "engine/adv/core/AdvScriptFile.h"
#include "engine/adv/core/IScriptMonitor.h"
#include "engine/system/CFile.h"
#include "engine/system/CNormalFile.h"
#include "engine/system/StringUtil.h"

#include <algorithm>

namespace {

// Records Load reads before it makes them.
constexpr size_t kLoadBatch = 256;

// Ids up to this bound are indexed by a table, larger ones by a map.
size_t DenseLimit(size_t count)
{
    // With 100 records the bound is 1424. The constant part lets a short script use the table even
    // when its ids have gaps.
    return count * 4 + 1024;
}

} // namespace

CAdvCommandControl::CAdvCommandControl(IAdvTranslatorFactory* factory) : m_Factory(factory)
{
}

CAdvCommandControl::~CAdvCommandControl() = default;

bool CAdvCommandControl::Load(const std::string& path)
{
    // Done before anything is read, so that a failure at a later step leaves no record of the
    // previous script.
    Clear();
    IScriptMonitor* monitor = GetScriptMonitor();
    CFile file;
    std::vector<uint8_t> data;
    bool read = file.Load(path) == 1;
    if (read) {
        // 0xFFFFFFFF stands for a size that cannot be read.
        const uint32_t size = file.GetSize();
        read = size != 0xFFFFFFFFu;
        data.resize(read ? size : 0);
    }
    if (read) {
        // A short read counts as a failure. An empty file has nothing to read and goes on to
        // ReadAdvScript, which decides about it.
        read = data.empty() || file.Read(data.data(), 1, static_cast<uint32_t>(data.size())) == data.size();
    }
    file.Close();
    if (!read) {
        if (monitor)
            monitor->OnLoad(path, false, 0);
        return false;
    }
    // Records are made in batches, after the strings of the batch, so that
    // consecutive records lie at a fixed distance in memory: the processor
    // then fetches a long script ahead of its execution.
    std::vector<CAdvCommand> batch;
    batch.reserve(kLoadBatch);
    auto flush = [this, &batch] {
        for (CAdvCommand& record : batch)
            Append(std::make_unique<CAdvCommand>(std::move(record)));
        batch.clear();
    };
    AdvScriptReadResult result = ReadAdvScript(data.data(), data.size(), [&batch, &flush](CAdvCommand&& record) {
        batch.push_back(std::move(record));
        if (batch.size() == kLoadBatch)
            flush();
    });
    // The last batch may be partly full and needs its own flush. After an error it is dropped, and
    // the batches appended before the error are deleted by the Clear below.
    if (result.error == AdvScriptError::None)
        flush();
    if (result.error != AdvScriptError::None) {
        Clear();
        if (monitor) {
            monitor->OnDiagnostic(IScriptMonitor::Diagnostic::FileRefused,
                "[CAdvCommandControl::Load()] " + path + ": " + AdvScriptErrorText(result.error) + " (record " +
                    std::to_string(result.record) + ", byte " + std::to_string(result.offset) + ")");
            monitor->OnLoad(path, false, 0);
        }
        return false;
    }
    SetPosition(1);
    m_FileName = path;
    if (monitor)
        monitor->OnLoad(path, true, static_cast<uint32_t>(m_Records.size()));
    return true;
}

bool CAdvCommandControl::Save(const std::string& path)
{
    std::vector<uint8_t> image;
    AppendAdvScriptHeader(image, static_cast<uint32_t>(m_Records.size()));
    for (const auto& record : m_Records)
        AppendAdvRecord(image, *record);
    // The write takes a 32-bit length. The image is complete before the file is created, so a
    // refusal here leaves an existing file at the path untouched.
    if (image.size() > 0xFFFFFFFFull)
        return false;
    CNormalFile file;
    if (!file.Create(MakeFullPath(path), true))
        return false;
    bool written = file.Write(image.data(), 1, static_cast<uint32_t>(image.size())) == image.size();
    // The flush reports what a close would: data the system could not store.
    written = file.Flush() && written;
    file.Close();
    if (!written)
        return false;
    m_FileName = path;
    return true;
}

CAdvCommand* CAdvCommandControl::GetAt(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Records.size())
        return nullptr;
    return m_Records[static_cast<size_t>(index)].get();
}

// Const for the caller, yet it may rebuild the mutable index first, which costs a pass over the
// list after a removal or renumbering. An id beyond the end of the table belongs to no record.
CAdvCommand* CAdvCommandControl::Find(uint32_t id) const
{
    if (id == 0)
        return nullptr;
    if (!m_IndexValid)
        RebuildIndex();
    if (m_IndexDense)
        return id < m_DenseIndex.size() ? m_DenseIndex[id] : nullptr;
    auto it = m_SparseIndex.find(id);
    return it == m_SparseIndex.end() ? nullptr : it->second;
}

uint32_t CAdvCommandControl::GetId(CAdvCommand* record)
{
    if (!record)
        return 0;
    if (record->id == 0) {
        record->id = NewId();
        // A record outside the list takes part in neither.
        if (Contains(record)) {
            // The new id is held by no other record of the list, so adding it cannot displace an
            // earlier record and the rest of the index stays valid.
            if (m_MaxIdValid && record->id > m_MaxId)
                m_MaxId = record->id;
            IndexAdd(record);
        }
    }
    return record->id;
}

// An empty list gives 3, and a largest id of 7 gives 8. The id is not reserved: until a record in
// the list carries it, a second call returns the same one.
uint32_t CAdvCommandControl::NewId() const
{
    const uint32_t largest = std::max<uint32_t>(2, MaxId());
    if (largest < 0xFFFFFFFEu)
        return largest + 1;
    std::vector<uint32_t> ids;
    ids.reserve(m_Records.size());
    for (const auto& record : m_Records)
        if (record->id >= 3)
            ids.push_back(record->id);
    // Sorting lets one pass find the lowest gap. With 3, 4, 4 and 9 the candidate moves to 4, then
    // 5; the second 4 is passed over, and 9 ends the search with 5.
    std::sort(ids.begin(), ids.end());
    uint32_t candidate = 3;
    for (uint32_t id : ids) {
        if (id > candidate)
            break;
        if (id == candidate) {
            // Adding one would wrap to 0, so 0 is returned outright: no id is left.
            if (candidate == 0xFFFFFFFFu)
                return 0;
            ++candidate;
        }
    }
    return candidate;
}

uint32_t CAdvCommandControl::GetNextId(uint32_t id) const
{
    const CAdvCommand* record = Find(id);
    return record ? record->nextId : 0;
}

uint32_t CAdvCommandControl::GetBranch(int32_t index, uint32_t id) const
{
    if (index < 0 || index >= CAdvCommand::kBranchCount)
        return 0;
    const CAdvCommand* record = Find(id);
    return record ? record->branchId[index] : 0;
}

void CAdvCommandControl::SetNextById(uint32_t id, uint32_t nextId)
{
    if (CAdvCommand* record = Find(id)) {
        // The id is stored even when no record has it yet; the cached link is then null. Run looks
        // the id up when it gets there, so a record added later is still found.
        record->nextId = nextId;
        record->next = Find(nextId);
    }
}

void CAdvCommandControl::ClearNextById(uint32_t id)
{
    ClearNext(Find(id));
}

void CAdvCommandControl::SetBranchById(int32_t index, uint32_t id, uint32_t targetId)
{
    if (index < 0 || index >= CAdvCommand::kBranchCount)
        return;
    if (CAdvCommand* record = Find(id))
        record->branchId[index] = targetId;
}

void CAdvCommandControl::ClearBranchById(int32_t index, uint32_t id)
{
    ClearBranch(index, Find(id));
}

void CAdvCommandControl::SetNext(CAdvCommand* record, CAdvCommand* target)
{
    if (!record)
        return;
    record->next = target;
    record->nextId = target ? GetId(target) : 0;
}

void CAdvCommandControl::SetBranch(int32_t index, CAdvCommand* record, CAdvCommand* target)
{
    if (!record || index < 0 || index >= CAdvCommand::kBranchCount)
        return;
    // Branches are stored as ids only, so there is no cached pointer to keep in step.
    record->branchId[index] = target ? GetId(target) : 0;
}

void CAdvCommandControl::ClearNext(CAdvCommand* record)
{
    if (!record)
        return;
    record->nextId = 0;
    record->next = nullptr;
}

void CAdvCommandControl::ClearBranch(int32_t index, CAdvCommand* record)
{
    if (record && index >= 0 && index < CAdvCommand::kBranchCount)
        record->branchId[index] = 0;
}

uint32_t CAdvCommandControl::GetCurrentId()
{
    return m_Position ? GetId(m_Position) : 0;
}

CAdvCommand* CAdvCommandControl::SetPosition(uint32_t id)
{
    m_Position = Find(id);
    return m_Position;
}

CAdvCommand* CAdvCommandControl::Next()
{
    if (!m_Position || !m_Position->next)
        return nullptr;
    CAdvCommand* target = m_Position->next;
    // Contains compares addresses and never reads the target. A link to a record outside the list
    // therefore ends with no position, while a null link above keeps it.
    m_Position = Contains(target) ? target : nullptr;
    return m_Position;
}

CAdvCommand* CAdvCommandControl::RemovedLink()
{
    static CAdvCommand removed;
    return &removed;
}

uint32_t CAdvCommandControl::Add(const CAdvCommand& record)
{
    return Append(std::make_unique<CAdvCommand>(record));
}

uint32_t CAdvCommandControl::AddAsStart(const CAdvCommand& record)
{
    for (const auto& existing : m_Records) {
        if (existing->id == 1) {
            // NewId works from m_MaxId, so the line below must raise it before the next turn: ids
            // 1, 1, 5 become 6, 7, 5. Links with nextId 1 are left alone and lead Run to the new
            // start record, while their cached links still point to the renumbered one.
            existing->id = NewId();
            m_MaxId = std::max(m_MaxId, existing->id);
        }
    }
    // Must come before Append, whose Find would otherwise use an index that still has the old
    // record under id 1.
    InvalidateIndex();
    auto copy = std::make_unique<CAdvCommand>(record);
    copy->id = 1;
    return Append(std::move(copy));
}

uint32_t CAdvCommandControl::Append(std::unique_ptr<CAdvCommand> record)
{
    if (record->id == 0)
        record->id = NewId();
    // Resolved before the record joins the list, so a link to itself or to a record appended later
    // stays null. Loaded scripts get no second pass either.
    record->next = Find(record->nextId);
    if (m_MaxIdValid && record->id > m_MaxId)
        m_MaxId = record->id;
    CAdvCommand* raw = record.get();
    m_Records.push_back(std::move(record));
    IndexAdd(raw);
    return raw->id;
}

void CAdvCommandControl::Remove(CAdvCommand* record)
{
    if (!record)
        return;
    const uint32_t id = record->id;
    for (const auto& other : m_Records) {
        // An id of 0 would match every entry that means no target, so such a record is traced by
        // its cached links alone.
        if (id != 0) {
            if (other->nextId == id) {
                other->nextId = 0;
                other->next = nullptr;
            }
            for (uint32_t& branch : other->branchId)
                if (branch == id)
                    branch = 0;
        }
        // No cached link may outlive the record it names, and Next over it
        // still finds the record gone.
        if (other->next == record)
            other->next = RemovedLink();
    }
    // The links above are cleared even when the record turns out not to be in the list. From the
    // erase on, the pointer is dead.
    auto it =
        std::find_if(m_Records.begin(), m_Records.end(), [record](const auto& owned) { return owned.get() == record; });
    if (it == m_Records.end())
        return;
    if (m_Position == record)
        m_Position = nullptr;
    m_Records.erase(it);
    InvalidateIndex();
    // The removed record may have held the largest id, so MaxId has to scan again.
    m_MaxIdValid = false;
}

void CAdvCommandControl::RemoveById(uint32_t id)
{
    Remove(Find(id));
}

void CAdvCommandControl::RemoveCurrent()
{
    if (m_Position)
        Remove(m_Position);
}

void CAdvCommandControl::Reset()
{
    m_Position = nullptr;
    m_Records.clear();
    m_DenseIndex.clear();
    m_SparseIndex.clear();
    // An empty table is a correct index of an empty list, so the appends that follow can extend it
    // without a rebuild.
    m_IndexValid = true;
    m_IndexDense = true;
    m_MaxId = 0;
    m_MaxIdValid = true;
}

void CAdvCommandControl::Clear()
{
    Reset();
    m_FileName.clear();
}

bool CAdvCommandControl::Execute(uint32_t& currentId)
{
    return Run(&currentId);
}

bool CAdvCommandControl::Execute()
{
    return Run(nullptr);
}

bool CAdvCommandControl::Run(uint32_t* currentId)
{
    if (!m_Factory || m_Records.empty() || !m_Position)
        return false;
    IScriptMonitor* const monitor = GetScriptMonitor();
    for (uint32_t count = 0;; ++count) {
        if (!m_Position)
            return true;
        // Checked before the record runs, so the position stays on the first record not yet run
        // and the next call resumes there. The start record counts too.
        if (count == kMaxRecordsPerCall) {
            if (monitor)
                monitor->OnDiagnostic(IScriptMonitor::Diagnostic::ExecuteBound,
                    "CAdvCommandControl::Execute() stopped after " + std::to_string(kMaxRecordsPerCall) +
                        " records without a yield");
            return true;
        }
        CAdvCommand* record = m_Position;
        // Taken before the handler runs: a handler may remove the record.
        const uint32_t id = GetId(record);
        int32_t result = IAdvTranslator::kContinue;
        // The start record reaches neither monitor nor handler and leaves currentId unwritten; its
        // result stays kContinue, so the chain simply goes on.
        if (id != 1) {
            if (monitor)
                monitor->OnRun(m_FileName, id, record->type, record->extra[0]);
            // Without a handler for the type the result stays kContinue, so the record is passed
            // over.
            if (IAdvTranslator* translator = m_Factory->Create(record->type)) {
                result = translator->Execute(*record);
                m_Factory->Release(translator);
            } else if (monitor) {
                monitor->OnDiagnostic(IScriptMonitor::Diagnostic::NoTranslator,
                    "CAdvCommandControl::Execute() IAdvTranslatorFactory::Create()に失敗");
            }
            // Written after the handler and before the position advances, so it shows the target
            // of a jump.
            if (currentId)
                *currentId = GetCurrentId();
        }
        if (result == IAdvTranslator::kYield || result == IAdvTranslator::kContinue) {
            // Looked up again by id, because the handler may have deleted the record; the chain
            // then ends. For these two results the position is overwritten, so a handler that
            // moves it must return kJumped.
            const CAdvCommand* self = Find(id);
            m_Position = Find(self ? self->nextId : 0);
            if (!m_Position || result == IAdvTranslator::kYield)
                return true;
        } else if (result != IAdvTranslator::kJumped) {
            // Other results return with the position as the handler left it. If it was not moved,
            // the same record runs again on the next call.
            return true;
        }
    }
}

void CAdvCommandControl::RebuildIndex() const
{
    uint32_t largest = 0;
    for (const auto& record : m_Records)
        largest = std::max(largest, record->id);
    m_MaxId = largest;
    m_MaxIdValid = true;
    m_DenseIndex.clear();
    m_SparseIndex.clear();
    // Ten records allow ids up to 1064 in the table; a largest id of 1065 selects the map.
    m_IndexDense = largest <= DenseLimit(m_Records.size());
    if (m_IndexDense)
        m_DenseIndex.assign(static_cast<size_t>(largest) + 1, nullptr);
    // Set before the loop, because IndexAdd does nothing while the index is invalid.
    m_IndexValid = true;
    for (const auto& record : m_Records)
        IndexAdd(record.get());
}

void CAdvCommandControl::IndexAdd(CAdvCommand* record) const
{
    const uint32_t id = record->id;
    if (!m_IndexValid || id == 0)
        return;
    if (!m_IndexDense) {
        // An existing entry is kept here and in the table below, which makes the first record in
        // list order win among duplicates.
        m_SparseIndex.try_emplace(id, record);
        return;
    }
    if (id < m_DenseIndex.size()) {
        if (!m_DenseIndex[id])
            m_DenseIndex[id] = record;
    } else if (id <= DenseLimit(m_Records.size())) {
        m_DenseIndex.resize(static_cast<size_t>(id) + 1, nullptr);
        m_DenseIndex[id] = record;
    } else {
        // One far id would stretch the table: a first record with id 5000 exceeds its bound of
        // 1028. The next Find rebuilds and chooses the map or the table afresh.
        m_IndexValid = false;
    }
}

void CAdvCommandControl::InvalidateIndex()
{
    m_IndexValid = false;
}

uint32_t CAdvCommandControl::MaxId() const
{
    if (!m_MaxIdValid) {
        m_MaxId = 0;
        for (const auto& record : m_Records)
            m_MaxId = std::max(m_MaxId, record->id);
        m_MaxIdValid = true;
    }
    return m_MaxId;
}

bool CAdvCommandControl::Contains(const CAdvCommand* record) const
{
    for (const auto& owned : m_Records)
        if (owned.get() == record)
            return true;
    return false;
}

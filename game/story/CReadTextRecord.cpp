/*
 * Stores the ids in memory and on disk as little-endian u32 words behind a count. Load writes out
 * the old record before it binds the next path, and Save works only while a path is bound. m_Ids
 * holds the order that goes to disk and m_Set answers lookups, so SetRead and Reset change both
 * together.
 */
#include "game/story/CReadTextRecord.h"

#include "engine/system/CNormalFile.h"
#include "engine/system/StringUtil.h"

#include <algorithm>

namespace {

constexpr const char* kFolder = "save\\read\\";

} // namespace

CReadTextRecord::~CReadTextRecord()
{
    Save();
}

std::string CReadTextRecord::RecordPath(const std::string& scriptName)
{
    const std::string name = CollapseBackslashes(SlashesToBackslashes(scriptName));
    if (name.empty() || name[0] == '\\' || IsAbsolutePath(name))
        return std::string();
    // Components split as the file system splits them.
    size_t start = 0;
    // Runs one past the last character so that the final component is tested too: "a\.." is
    // refused at i = 4, with start at 2.
    for (size_t i = 0; i <= name.size();) {
        if (i == name.size() || name[i] == '\\') {
            if (name.compare(start, i - start, "..") == 0)
                return std::string();
            start = ++i;
        } else {
            // A lead byte standing last advances by 1, not 2; otherwise i would jump past
            // name.size() and the last component would go untested.
            i += IsShiftJisLeadByte(static_cast<uint8_t>(name[i])) && i + 1 < name.size() ? 2 : 1;
        }
    }
    return kFolder + name;
}

bool CReadTextRecord::Load(const std::string& scriptName)
{
    Save();
    Reset();
    // Bound before the file is read, so a script without a record yet gets one at the next Save.
    m_Path = RecordPath(scriptName);
    if (m_Path.empty())
        return true;
    CNormalFile file;
    if (file.Load(MakeFullPath(m_Path)) != 1)
        return true;
    const uint32_t size = file.GetSize();
    if (size == 0xFFFFFFFFu || size < 4)
        return true;
    std::vector<uint8_t> data(size);
    const uint32_t got = file.Read(data.data(), 1, size);
    file.Close();
    auto u32 = [&data](size_t at) {
        return static_cast<uint32_t>(data[at]) | (static_cast<uint32_t>(data[at + 1]) << 8) |
            (static_cast<uint32_t>(data[at + 2]) << 16) | (static_cast<uint32_t>(data[at + 3]) << 24);
    };
    if (got < 4)
        return true;
    // The stored count is limited to the whole ids read: a count of 10 in a 23-byte file gives (23
    // - 4) / 4 = 4.
    const uint32_t count = std::min<uint32_t>(u32(0), (got - 4) / 4);
    for (uint32_t i = 0; i < count; ++i)
        SetRead(u32(4 + 4 * static_cast<size_t>(i)), true);
    return true;
}

bool CReadTextRecord::Save()
{
    if (m_Path.empty())
        return false;
    std::string folder, file;
    SplitDirectory(m_Path, folder, file);
    if (!folder.empty())
        CreateDirectoryTree(folder);
    std::vector<uint8_t> data;
    data.reserve(4 + 4 * m_Ids.size());
    auto put = [&data](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(static_cast<uint32_t>(m_Ids.size()));
    for (uint32_t id : m_Ids)
        put(id);
    CNormalFile out;
    if (!out.Create(MakeFullPath(m_Path), true))
        return false;
    const bool written = out.Write(data.data(), 1, static_cast<uint32_t>(data.size())) == data.size();
    out.Close();
    return written;
}

void CReadTextRecord::Reset()
{
    m_Path.clear();
    m_Ids.clear();
    m_Set.clear();
}

void CReadTextRecord::SetRead(uint32_t id, bool read)
{
    if (read) {
        // A repeated id fails the insert and keeps its first place in the list.
        if (m_Set.insert(id).second)
            m_Ids.push_back(id);
    } else if (m_Set.erase(id)) {
        // erase found the id in m_Set, so the search through m_Ids finds it as well.
        m_Ids.erase(std::find(m_Ids.begin(), m_Ids.end(), id));
    }
}

bool CReadTextRecord::IsRead(uint32_t id) const
{
    return m_Set.count(id) != 0;
}

/*
 * Keeps numbers, strings and a caller's raw block in memory and moves them to and from one
 * compressed file. Save lays the three counts, the values, the length-prefixed strings and the
 * block into a flat record, packs it and writes it behind a 4-byte plain size; Load unpacks it and
 * reads the same order back. Both call FixCounts first, so that no count claims an array that was
 * not allocated. Load never resizes: the store must already have its shape from SetValueCount,
 * SetStringCount and SetBlock.
 */
#include "engine/system/CValueFile.h"

#include "engine/platform/FilePermissions.h"
#include "engine/platform/FileSystem.h"
#include "engine/system/CCompressedBuffer.h"
#include "engine/system/CNormalFile.h"
#include "engine/system/StringUtil.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

int32_t s_SpareValue = 0;

std::string& SpareString()
{
    static std::string spare;
    return spare;
}

void AppendU32(std::vector<uint8_t>& out, uint32_t v)
{
    // Low byte first on any host: 0x1234 becomes 34 12 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Bounded reader over the unpacked record.
struct RecordReader {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;

    bool U32(uint32_t& v)
    {
        if (size - pos < 4)
            return false;
        v = static_cast<uint32_t>(data[pos]) | (static_cast<uint32_t>(data[pos + 1]) << 8) |
            (static_cast<uint32_t>(data[pos + 2]) << 16) | (static_cast<uint32_t>(data[pos + 3]) << 24);
        pos += 4;
        return true;
    }
    bool Bytes(size_t n, const uint8_t*& p)
    {
        // pos never passes size, so size - pos cannot wrap, while pos + n could for a very large
        // n.
        if (size - pos < n)
            return false;
        p = data + pos;
        pos += n;
        return true;
    }
};

} // namespace

CValueFile::CValueFile() = default;

CValueFile::CValueFile(const CValueFile& other)
{
    *this = other;
}

CValueFile::~CValueFile() = default;

CValueFile& CValueFile::operator=(const CValueFile& other)
{
    if (&other == this)
        return *this;
    FreeValues();
    FreeStrings();
    // Value and String have no const form; the cast only allows calling them, and the source is
    // read, not changed.
    CValueFile& source = const_cast<CValueFile&>(other);
    SetValueCount(other.m_ValueCount);
    SetStringCount(other.m_StringCount);
    for (int32_t i = 0; i < m_ValueCount; ++i)
        Value(i) = source.Value(i);
    for (int32_t i = 0; i < m_StringCount; ++i)
        String(i) = source.String(i);
    // Both stores now point at the same caller memory: it has to outlive both, and a Clear or Load
    // on one changes the block seen by the other.
    m_Block = other.m_Block;
    m_BlockSize = other.m_BlockSize;
    return *this;
}

void CValueFile::SetFileName(const std::string& path)
{
    m_FileName = path;
}

std::string CValueFile::GetFileName() const
{
    return m_FileName;
}

void CValueFile::SetValueCount(int32_t n)
{
    // Reallocates even when n is unchanged, so the old values are lost.
    m_ValueCount = n;
    ReallocValues();
}

void CValueFile::SetStringCount(int32_t n)
{
    m_StringCount = n;
    ReallocStrings();
}

int32_t CValueFile::GetValueCount() const
{
    return m_ValueCount;
}

int32_t CValueFile::GetStringCount() const
{
    return m_StringCount;
}

void CValueFile::SetBlock(void* block, uint32_t size)
{
    m_Block = static_cast<uint8_t*>(block);
    m_BlockSize = size;
}

int32_t& CValueFile::Value(int32_t i)
{
    if (m_Values && i >= 0 && i < m_ValueCount)
        return m_Values[i];
    return s_SpareValue;
}

std::string& CValueFile::String(int32_t i)
{
    if (m_Strings && i >= 0 && i < m_StringCount)
        return m_Strings[i];
    return SpareString();
}

void CValueFile::Clear()
{
    if (m_Values) {
        for (int32_t i = 0; i < m_ValueCount; ++i)
            m_Values[i] = 0;
    }
    if (m_Strings) {
        for (int32_t i = 0; i < m_StringCount; ++i)
            m_Strings[i].clear();
    }
    if (m_Block && m_BlockSize)
        std::memset(m_Block, 0, m_BlockSize);
}

void CValueFile::FreeValues()
{
    m_Values.reset();
}

int32_t* CValueFile::ReallocValues()
{
    FreeValues();
    // A zero or negative count leaves no array, and a failed allocation gives null too; Value,
    // Clear and FixCounts check for that.
    if (m_ValueCount > 0)
        m_Values.reset(new (std::nothrow) int32_t[static_cast<size_t>(m_ValueCount) + 1]);
    return m_Values.get();
}

void CValueFile::FreeStrings()
{
    m_Strings.reset();
}

std::string* CValueFile::ReallocStrings()
{
    FreeStrings();
    if (m_StringCount > 0)
        m_Strings.reset(new (std::nothrow) std::string[static_cast<size_t>(m_StringCount) + 1]);
    return m_Strings.get();
}

void CValueFile::FixCounts()
{
    if (!m_Values)
        m_ValueCount = 0;
    if (!m_Strings)
        m_StringCount = 0;
    // A size without a pointer would make Save and Load copy through null.
    if (!m_Block)
        m_BlockSize = 0;
}

bool CValueFile::Save()
{
    if (m_FileName.empty())
        return false;
    // The new file is moved over the old one, which the old file's own
    // permission would not stop: a target that may not be written is refused
    // here, and a replaced one passes its permissions on.
    uint32_t permissions = 0;
    const bool replacing = platform::GetPermissions(m_FileName, permissions);
    if (replacing && (!(permissions & platform::kOwnerWrite) || !platform::IsWritable(m_FileName)))
        return false;
    FixCounts();

    std::vector<uint8_t> record;
    AppendU32(record, static_cast<uint32_t>(m_ValueCount));
    AppendU32(record, static_cast<uint32_t>(m_StringCount));
    AppendU32(record, m_BlockSize);
    for (int32_t i = 0; i < m_ValueCount; ++i)
        AppendU32(record, static_cast<uint32_t>(m_Values[i]));
    for (int32_t i = 0; i < m_StringCount; ++i) {
        const std::string& s = m_Strings[i];
        if (s.empty()) {
            AppendU32(record, 0);
        } else {
            // The length counts the terminating zero: "ab" is stored as 3, then a, b, 0. An empty
            // string is a bare length 0 with nothing after it.
            AppendU32(record, static_cast<uint32_t>(s.size() + 1));
            record.insert(record.end(), s.begin(), s.end());
            record.push_back(0);
        }
    }
    if (m_BlockSize)
        record.insert(record.end(), m_Block, m_Block + m_BlockSize);
    // The packer and the file's header take the size as 32 bits; the casts below would cut a
    // larger one.
    if (record.size() > 0xFFFFFFFFull)
        return false;

    CCompressedBuffer packer;
    packer.SetPlain(record.data(), static_cast<uint32_t>(record.size()));
    if (!packer.Pack(9))
        return false;

    std::string folder, file;
    SplitDirectory(m_FileName, folder, file);
    if (!folder.empty())
        CreateDirectoryTree(folder);

    // A new file beside the target, moved over it only when complete and on
    // the disk: a crash or a failed write never destroys the old store.
    platform::File out;
    std::string temp;
    if (!out.CreateUnique(folder, file + ".tmp", temp))
        return false;
    uint8_t head[4];
    uint32_t plainSize = static_cast<uint32_t>(record.size());
    for (int i = 0; i < 4; ++i)
        head[i] = static_cast<uint8_t>(plainSize >> (8 * i));
    auto writeAll = [&out](const uint8_t* p, size_t n) {
        while (n > 0) {
            size_t done = 0;
            // A write may take only part of the bytes, so the rest is offered again. Zero bytes
            // written counts as failure, or the loop might never end.
            if (!out.Write(p, n, done) || done == 0)
                return false;
            p += done;
            n -= done;
        }
        return true;
    };
    bool ok = writeAll(head, sizeof(head)) && writeAll(packer.GetPackedData(), packer.GetPackedSize()) && out.Flush();
    out.Close();
    // Set on the temporary before the rename, so that the target never appears with other
    // permissions; if this fails, the save is abandoned.
    ok = ok && (!replacing || platform::SetPermissions(temp, permissions));
    if (!ok || !platform::RenameFile(temp, m_FileName)) {
        platform::RemoveFile(temp);
        return false;
    }
    // The new name is an entry in the folder, so the folder is flushed too. The file is already in
    // place, and the outcome does not alter the result.
    platform::FlushDirectory(folder);
    return true;
}

bool CValueFile::Load()
{
    if (m_FileName.empty()) {
        Clear();
        return false;
    }
    FixCounts();
    CNormalFile file;
    if (file.Load(m_FileName) != 1) {
        Clear();
        return false;
    }
    // Rejecting 4 bytes or fewer also keeps size - 4 from wrapping.
    uint32_t size = file.GetSize();
    // 0xFFFFFFFF: the size could not be read.
    if (size <= 4 || size == 0xFFFFFFFFu) {
        Clear();
        return false;
    }
    uint8_t head[4];
    std::vector<uint8_t> packed;
    packed.resize(size - 4);
    if (file.Read(head, 4, 1) != 1 || file.Read(packed.data(), size - 4, 1) != 1) {
        Clear();
        return false;
    }
    file.Close();
    CCompressedBuffer unpacker;
    unpacker.SetPacked(packed.data(), size - 4);
    if (!unpacker.Unpack()) {
        Clear();
        return false;
    }

    RecordReader in{unpacker.GetPlainData(), unpacker.GetPlainSize()};
    uint32_t values = 0, strings = 0, block = 0;
    // Compared before they size anything, so the vectors below get the store's own counts and not
    // whatever a damaged file claims. A store of 10 values refuses a file with 11.
    if (!in.U32(values) || !in.U32(strings) || !in.U32(block) || values != static_cast<uint32_t>(m_ValueCount) ||
        strings != static_cast<uint32_t>(m_StringCount) || block != m_BlockSize) {
        Clear();
        return false;
    }
    // Parse into temporaries first, so that a record that runs past its end
    // changes nothing but the final Clear.
    std::vector<int32_t> newValues(values);
    for (uint32_t i = 0; i < values; ++i) {
        uint32_t v;
        if (!in.U32(v)) {
            Clear();
            return false;
        }
        newValues[i] = static_cast<int32_t>(v);
    }
    std::vector<std::string> newStrings(strings);
    for (uint32_t i = 0; i < strings; ++i) {
        uint32_t n;
        const uint8_t* p;
        if (!in.U32(n) || !in.Bytes(n, p)) {
            Clear();
            return false;
        }
        if (n > 0) {
            // The text ends at the first zero, which drops the terminator Save added: a, b, 0
            // gives "ab". An entry without a zero is taken at full length.
            const void* zero = std::memchr(p, 0, n);
            size_t len = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - p) : n;
            newStrings[i].assign(reinterpret_cast<const char*>(p), len);
        }
    }
    const uint8_t* blockBytes = nullptr;
    // Only located here: the bytes stay in the unpacker's buffer, which must live until the copy
    // below.
    if (block && !in.Bytes(block, blockBytes)) {
        Clear();
        return false;
    }
    // The record has passed its checks, and after FixCounts a non-zero count implies its array, so
    // these copies need no tests.
    for (uint32_t i = 0; i < values; ++i)
        m_Values[i] = newValues[i];
    for (uint32_t i = 0; i < strings; ++i)
        m_Strings[i] = std::move(newStrings[i]);
    if (block)
        std::memcpy(m_Block, blockBytes, block);
    return true;
}

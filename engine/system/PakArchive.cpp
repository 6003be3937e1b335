/*
 * Finds, checks, builds and lists .pak archives. The Locate functions turn a file's path into the
 * archive that may hold it, either by climbing the folders or by deriving a single-file name. The
 * builders pack the payloads first, then lay out header, names and masked numbers, with PakNameKey
 * supplying the mask from each name as stored. ListFolderPak walks the same index layout that
 * BuildFolderPak writes, so the two must change together.
 */
#include "engine/system/PakArchive.h"

#include "engine/system/CCompressedBuffer.h"
#include "engine/system/CFile.h"
#include "engine/system/CNormalFile.h"
#include "engine/system/StringUtil.h"

#include <cstring>

namespace {

// Puts the number together byte by byte, lowest first, so p needs no alignment.
uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
        (static_cast<uint32_t>(p[3]) << 24);
}

void AppendU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void AppendHeader(std::vector<uint8_t>& out, char kind)
{
    out.insert(out.end(), kPakMagic, kPakMagic + sizeof(kPakMagic));
    out.push_back('4');
    out.push_back(static_cast<uint8_t>(kind));
}

// The stored name: the bytes before the first zero of a nameLen field.
std::string StoredName(const uint8_t* p, uint32_t nameLen)
{
    const void* zero = std::memchr(p, 0, nameLen);
    size_t n = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - p) : nameLen;
    return std::string(reinterpret_cast<const char*>(p), n);
}

bool PackPayload(const std::vector<uint8_t>& data, int level, std::vector<uint8_t>& out)
{
    if (data.empty() || data.size() > 0xFFFFFFFFull)
        return false;
    CCompressedBuffer buffer;
    buffer.SetPlain(data.data(), static_cast<uint32_t>(data.size()));
    if (!buffer.Pack(level))
        return false;
    // Copied out because buffer and its packed data end with this function.
    out.assign(buffer.GetPackedData(), buffer.GetPackedData() + buffer.GetPackedSize());
    return true;
}

bool ValidStoredName(const std::string& name)
{
    // The 1 is for the terminating zero, so the longest name has 259 bytes. A zero inside would
    // make readers cut the name and compute another key.
    return !name.empty() && name.size() + 1 <= kPakMaxNameLength && name.find('\0') == std::string::npos;
}

// Reads and checks a 14-byte header of the given kind ('A' or 'S'); returns
// its length field.
bool ReadHeader(CNormalFile& file, char kind, uint32_t& length)
{
    uint8_t header[kPakHeaderSize];
    // With an item size of 1 the result counts bytes, so a file shorter than the header is
    // noticed.
    if (file.Read(header, 1, kPakHeaderSize) != kPakHeaderSize)
        return false;
    if (std::memcmp(header, kPakMagic, sizeof(kPakMagic)) != 0 || header[8] != '4' || header[9] != kind)
        return false;
    length = ReadU32(header + 10);
    return true;
}

} // namespace

uint32_t PakNameKey(const std::string& name)
{
    uint32_t h = 0x811C9DC5u;
    // The bytes are taken unsigned: a signed one from 0x80 up would spread its sign into the upper
    // bits and change the key. Letter case counts too, so a name must be hashed exactly as stored.
    for (unsigned char b : name) {
        h ^= b;
        h *= 0x01000193u;
    }
    return h;
}

bool LocatePakArchive(const std::string& path, std::string& archive, std::string& entry)
{
    // The walk starts from the full path, the one the entry is cut from.
    std::string full = MakeFullPath(path);
    std::string cur = full;
    for (;;) {
        std::string folder = ParentDirectory(cur);
        // A path that is its own parent has nothing above it, so the walk ends here.
        if (folder == cur)
            return false;
        std::string candidate = folder + ".pak";
        if (FileExists(candidate)) {
            archive = candidate;
            // The extra 1 skips the separator between the folder and the entry.
            entry = folder.size() + 1 <= full.size() ? full.substr(folder.size() + 1) : std::string();
            return true;
        }
        // The parent of this candidate is the next folder out: after C:\Game\bg.pak the walk tries
        // C:\Game.pak.
        cur = candidate;
    }
}

bool HasPakArchive(const std::string& path)
{
    std::string archive, entry;
    return LocatePakArchive(path, archive, entry);
}

std::string SinglePakName(const std::string& path)
{
    std::string full = MakeFullPath(path);
    if (full.empty())
        return std::string();
    std::string folder, file, base, ext;
    SplitDirectory(full, folder, file);
    SplitFileName(full, base, ext);
    std::string codes;
    // The cast makes the codes the same whether or not char is signed: byte 0x83 gives -125.
    for (char c : ext)
        codes += IntToString(static_cast<int8_t>(c));
    // Collapsing removes the doubled separator that arises when the folder already ends in one.
    return CollapseBackslashes(folder + "\\" + base + codes + ".pak");
}

// The archive's name alone is not proof: a.bmp and a98.mp both lead to a98109112.pak, since the
// codes run on from the base name. So the header is read first and then the stored name, which
// follows it directly.
bool LocateSinglePak(const std::string& path)
{
    std::string name = SinglePakName(path);
    if (name.empty() || !FileExists(name))
        return false;
    CNormalFile file;
    if (file.Load(name) != 1)
        return false;
    uint32_t nameLen = 0;
    if (!ReadHeader(file, 'S', nameLen) || nameLen == 0 || nameLen > kPakMaxNameLength)
        return false;
    uint8_t stored[kPakMaxNameLength];
    if (file.Read(stored, nameLen, 1) != 1)
        return false;
    std::string folder, want;
    SplitDirectory(MakeFullPath(path), folder, want);
    return ToLowerShiftJis(StoredName(stored, nameLen)) == ToLowerShiftJis(want);
}

bool BuildFolderPak(const std::vector<PakEntry>& entries, int level, std::vector<uint8_t>& out)
{
    std::vector<std::vector<uint8_t>> payloads(entries.size());
    // Starts with the 4 bytes of the terminating 0. One entry a.bmp adds 4 + 5 + 1 + 8 = 18, which
    // makes an index of 22 bytes.
    uint64_t indexSize = 4;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!ValidStoredName(entries[i].name) || !PackPayload(entries[i].data, level, payloads[i]))
            return false;
        indexSize += 4 + entries[i].name.size() + 1 + 8;
    }
    // The first payload follows the index, at 14 + 22 = 36 in that example.
    uint64_t offset = kPakHeaderSize + indexSize;
    out.clear();
    AppendHeader(out, 'A');
    AppendU32(out, static_cast<uint32_t>(indexSize));
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i].name;
        uint64_t size = payloads[i].size();
        // Offsets have 32 bits in the file, so the end of each payload must fit. A false return
        // here can leave a partial archive in out.
        if (offset + size > 0xFFFFFFFFull)
            return false;
        uint32_t key = PakNameKey(name);
        AppendU32(out, static_cast<uint32_t>(name.size() + 1));
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
        AppendU32(out, static_cast<uint32_t>(offset) ^ key);
        AppendU32(out, static_cast<uint32_t>(size) ^ key);
        offset += size;
    }
    AppendU32(out, 0);
    // Same order as the index, since the offsets were added up that way.
    for (const std::vector<uint8_t>& payload : payloads)
        out.insert(out.end(), payload.begin(), payload.end());
    return true;
}

bool BuildSinglePak(
    const std::string& storedName, const std::vector<uint8_t>& data, int level, std::vector<uint8_t>& out)
{
    std::vector<uint8_t> payload;
    if (!ValidStoredName(storedName) || !PackPayload(data, level, payload))
        return false;
    uint32_t nameLen = static_cast<uint32_t>(storedName.size() + 1);
    // For a.bmp nameLen is 6 with its zero, so the payload starts at 14 + 6 + 8 = 28.
    uint32_t offset = kPakHeaderSize + nameLen + 8;
    uint32_t key = PakNameKey(storedName);
    out.clear();
    AppendHeader(out, 'S');
    AppendU32(out, nameLen);
    out.insert(out.end(), storedName.begin(), storedName.end());
    out.push_back(0);
    AppendU32(out, offset ^ key);
    AppendU32(out, static_cast<uint32_t>(payload.size()) ^ key);
    out.insert(out.end(), payload.begin(), payload.end());
    return true;
}

bool ListFolderPak(const std::string& archive, std::vector<std::string>& names)
{
    names.clear();
    CNormalFile file;
    if (file.Load(archive) != 1)
        return false;
    uint32_t indexSize = 0;
    if (!ReadHeader(file, 'A', indexSize))
        return false;
    uint64_t fileSize = file.GetSize();
    if (indexSize == 0 || indexSize > fileSize - kPakHeaderSize)
        return false;
    std::vector<uint8_t> index(indexSize);
    if (file.Read(index.data(), indexSize, 1) != 1)
        return false;
    uint64_t pos = 0;
    for (;;) {
        if (pos + 4 > indexSize)
            return false;
        uint32_t nameLen = ReadU32(&index[pos]);
        pos += 4;
        if (nameLen == 0)
            return true;
        // Checked before the name is touched; pos has 64 bits, so the sum does not wrap. Names
        // read before a broken entry stay in names.
        if (nameLen > kPakMaxNameLength || pos + nameLen + 8 > indexSize)
            return false;
        names.push_back(StoredName(&index[pos], nameLen));
        // The masked offset and size are stepped over, so neither is checked here.
        pos += nameLen + 8;
    }
}

/*
 * Offers registry-style keys on top of a RegistryStore. An open key is no system handle, just the
 * flag m_Key and the path m_SubKey under m_Root. Reads load the store anew and look the path up
 * again, and changes go through ChangeRegistryStore with a callback that edits the store it is
 * given. A key can therefore vanish while it is open, and each method has to cope with a failed
 * Find.
 */
#include "engine/system/CRegistryKey.h"

#include <cstring>

CRegistryKey::CRegistryKey(HKEY root) : m_Root(root)
{
}

CRegistryKey::~CRegistryKey()
{
    Close();
}

bool CRegistryKey::Open(const std::string& subKey, uint32_t /*access*/)
{
    Close();
    RegistryStore store;
    std::vector<std::string> parts;
    // The access argument plays no part: opening succeeds when the path splits, the store loads
    // and the key is found.
    if (!RegistryStore::SplitPath(subKey, parts) || !LoadRegistryStore(m_Root, store) || !store.Find(subKey))
        return false;
    m_Key = true;
    m_SubKey = subKey;
    return true;
}

bool CRegistryKey::Create(const std::string& subKey)
{
    Close();
    RegistryStore store;
    const bool exists = LoadRegistryStore(m_Root, store) && store.Find(subKey);
    // An existing key is opened without asking for a change, so Create writes only when the key is
    // not found.
    if (!exists && !ChangeRegistryStore(m_Root, [&](RegistryStore& fresh) { return fresh.Create(subKey); }))
        return false;
    m_Key = true;
    m_SubKey = subKey;
    return true;
}

bool CRegistryKey::Close()
{
    m_Key = false;
    m_SubKey.clear();
    return true;
}

bool CRegistryKey::DeleteSubKey(const std::string& subKey)
{
    if (subKey == m_SubKey)
        Close();
    {
        CRegistryKey other(m_Root);
        // A key that cannot be opened counts as already deleted, so the result is true and the
        // store is not changed.
        if (!other.Open(subKey, KEY_ALL_ACCESS))
            return true;
    }
    return ChangeRegistryStore(m_Root, [&](RegistryStore& store) { return store.Delete(subKey); });
}

uint32_t CRegistryKey::GetValueType(const std::string& name, uint32_t& size)
{
    // A missing value gives type 0 and size 0. GetDword relies on the size being set on every
    // path.
    size = 0;
    RegistryStore store;
    if (!m_Key || !LoadRegistryStore(m_Root, store))
        return 0;
    const RegistryKeyData* key = store.Find(m_SubKey);
    const RegistryValue* value = key ? RegistryStore::FindValue(*key, name) : nullptr;
    if (!value)
        return 0;
    size = static_cast<uint32_t>(value->data.size());
    return value->type;
}

bool CRegistryKey::GetString(const std::string& name, std::string& value)
{
    value.clear();
    RegistryStore store;
    if (!m_Key || !LoadRegistryStore(m_Root, store))
        return false;
    const RegistryKeyData* key = store.Find(m_SubKey);
    const RegistryValue* found = key ? RegistryStore::FindValue(*key, name) : nullptr;
    if (!found || found->data.empty())
        return false;
    const std::vector<uint8_t>& data = found->data;
    // The text ends at the first zero byte or, without one, at the end of the data: the bytes of
    // "ab", a zero and "cd" give "ab". The stored type is not checked. Empty data fails, but a
    // single zero byte succeeds with an empty string.
    const void* zero = std::memchr(data.data(), 0, data.size());
    size_t n = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - data.data()) : data.size();
    value.assign(reinterpret_cast<const char*>(data.data()), n);
    return true;
}

bool CRegistryKey::GetDword(const std::string& name, uint32_t& value)
{
    value = 0;
    uint8_t bytes[4];
    uint32_t size = 0;
    GetValueType(name, size);
    // Only the size decides, not the stored type. The bytes are joined lowest first: 10 27 00 00
    // in hex gives 10000.
    if (size != 4 || !GetBinary(name, bytes, 4))
        return false;
    value = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
        (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

bool CRegistryKey::GetBinary(const std::string& name, void* buffer, uint32_t capacity)
{
    RegistryStore store;
    if (!m_Key || !LoadRegistryStore(m_Root, store))
        return false;
    const RegistryKeyData* key = store.Find(m_SubKey);
    const RegistryValue* found = key ? RegistryStore::FindValue(*key, name) : nullptr;
    // A buffer that is too small gets nothing, not a part. GetValueType tells the size needed; the
    // number of bytes copied is not reported here.
    if (!found || found->data.empty() || found->data.size() > capacity || !buffer)
        return false;
    std::memcpy(buffer, found->data.data(), found->data.size());
    return true;
}

bool CRegistryKey::_SetValue(const std::string& name, uint32_t type, const uint8_t* data, uint32_t size)
{
    // Null data is allowed only with size 0, which stores an empty value; GetString and GetBinary
    // then report false for it.
    if (!m_Key || (size && !data))
        return false;
    std::vector<uint8_t> bytes(data, data + size);
    return ChangeRegistryStore(m_Root, [&](RegistryStore& store) {
        RegistryKeyData* key = store.Find(m_SubKey);
        if (!key)
            return false;
        // The bytes are handed over by move, so the callback cannot count on them in a second run.
        RegistryStore::SetValue(*key, name, type, std::move(bytes));
        return true;
    });
}

bool CRegistryKey::SetString(const std::string& name, const std::string& value)
{
    // The closing zero is stored too, so "abc" takes 4 bytes; GetString drops it again.
    return _SetValue(
        name, REG_SZ, reinterpret_cast<const uint8_t*>(value.c_str()), static_cast<uint32_t>(value.size() + 1));
}

bool CRegistryKey::SetDword(const std::string& name, uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
        static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return _SetValue(name, REG_DWORD, bytes, 4);
}

bool CRegistryKey::SetBinary(const std::string& name, const void* data, uint32_t size)
{
    return _SetValue(name, REG_BINARY, static_cast<const uint8_t*>(data), size);
}

bool CRegistryKey::DeleteValue(const std::string& name)
{
    if (!m_Key)
        return false;
    return ChangeRegistryStore(m_Root, [&](RegistryStore& store) {
        RegistryKeyData* key = store.Find(m_SubKey);
        return key && RegistryStore::DeleteValue(*key, name);
    });
}

bool CRegistryKey::EnumSubKey(uint32_t index, std::string& name)
{
    name.clear();
    RegistryStore store;
    if (!m_Key || !LoadRegistryStore(m_Root, store) || !store.Find(m_SubKey))
        return false;
    // The list is built anew on each call, so an index is stable only while no subkeys are added
    // or removed. Callers can count up from 0 until the result is false.
    const std::vector<std::string> names = store.SubKeys(m_SubKey);
    if (index >= names.size())
        return false;
    name = names[index];
    return true;
}

std::string GetProgramFilesPath()
{
    CRegistryKey key(HKEY_LOCAL_MACHINE);
    std::string path;
    // An empty result covers both a missing key and a missing or empty value.
    if (!key.Open("Software\\Microsoft\\Windows\\CurrentVersion", KEY_QUERY_VALUE) ||
        !key.GetString("ProgramFilesDir", path))
        return std::string();
    return path;
}

std::string GetDesktopPath()
{
    CRegistryKey key(HKEY_CURRENT_USER);
    std::string path;
    if (!key.Open("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", KEY_QUERY_VALUE) ||
        !key.GetString("Desktop", path))
        return std::string();
    return path;
}

bool HasMachineWriteAccess()
{
    // The check runs once, on the first call, and its answer is kept until the program ends, so a
    // later change of rights is not noticed.
    static const bool access = CanWriteRegistryStore(HKEY_LOCAL_MACHINE);
    return access;
}

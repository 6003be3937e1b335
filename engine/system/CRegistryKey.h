#pragma once

#include "engine/system/RegistryStore.h"

#include <cstdint>
#include <string>

// One open key of the engine's registry store (RegistryStore.h). Every
// operation reads the store afresh and every change rewrites it, so keys
// opened by several objects or processes see each other's changes; a key
// deleted meanwhile makes the operations on it fail. Access masks are
// accepted and not enforced. Operations on values give false, 0 or empty
// when no key is open.
class CRegistryKey {
public:
    explicit CRegistryKey(HKEY root);
    virtual ~CRegistryKey();
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // An existing key ("" is the root); closes the one open before.
    bool Open(const std::string& subKey, uint32_t access);
    // The key, made with its missing parents when needed.
    bool Create(const std::string& subKey);
    // Always true.
    bool Close();
    // True when there is no such key; false for a key with subkeys (and the
    // root). Closes this object first when subKey is the one it has open.
    bool DeleteSubKey(const std::string& subKey);

    // Type 0 and size 0 when there is no such value.
    uint32_t GetValueType(const std::string& name, uint32_t& size);
    // The value's bytes up to their first zero; false for an empty value.
    bool GetString(const std::string& name, std::string& value);
    // False (value 0) unless the value has exactly 4 bytes.
    bool GetDword(const std::string& name, uint32_t& value);
    // False when the value is empty or larger than capacity.
    bool GetBinary(const std::string& name, void* buffer, uint32_t capacity);
    // REG_SZ: the text and a terminating zero.
    bool SetString(const std::string& name, const std::string& value);
    bool SetDword(const std::string& name, uint32_t value);
    bool SetBinary(const std::string& name, const void* data, uint32_t size);
    // False when there is no such value. "" is the key's default value.
    bool DeleteValue(const std::string& name);
    // The subkey at index in name order; false past the last.
    bool EnumSubKey(uint32_t index, std::string& name);

    HKEY GetRoot() const { return m_Root; }
    bool IsOpen() const { return m_Key; }
    const std::string& GetSubKey() const { return m_SubKey; }

private:
    bool _SetValue(const std::string& name, uint32_t type, const uint8_t* data, uint32_t size);

    HKEY m_Root;
    bool m_Key = false; // a key is open
    std::string m_SubKey;
};

// "ProgramFilesDir" of the local machine's
// Software\Microsoft\Windows\CurrentVersion; empty unless someone wrote it.
std::string GetProgramFilesPath();
// "Desktop" of the current user's
// Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders; empty
// unless someone wrote it.
std::string GetDesktopPath();
// Whether the local-machine store can be written; asked on the first call
// and kept for the rest of the process.
bool HasMachineWriteAccess();

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The store behind CRegistryKey: one text file per root key,
// "<config>\velkaro\<root name>.reg" with <config> the user's config folder
// (platform::UserFolder::Config). Key paths are '\'-separated (a Shift-JIS
// trail byte 0x5C is part of its character), the empty path is the root;
// keys and value names compare without the case of single-byte letters and
// keep the case they were made with. Values keep their type and bytes.

using HKEY = uint32_t;
constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
constexpr HKEY HKEY_USERS = 0x80000003;
constexpr HKEY HKEY_CURRENT_CONFIG = 0x80000005;

constexpr uint32_t REG_NONE = 0;
constexpr uint32_t REG_SZ = 1;
constexpr uint32_t REG_EXPAND_SZ = 2;
constexpr uint32_t REG_BINARY = 3;
constexpr uint32_t REG_DWORD = 4;
constexpr uint32_t REG_MULTI_SZ = 7;

// Access masks: accepted, not enforced.
constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
constexpr uint32_t KEY_SET_VALUE = 0x0002;
constexpr uint32_t KEY_READ = 0x20019;
constexpr uint32_t KEY_WRITE = 0x20006;
constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

// Longest key name component, in bytes.
constexpr size_t kRegistryMaxKeyName = 255;

struct RegistryValue {
    std::string name;
    uint32_t type = REG_NONE;
    std::vector<uint8_t> data;
};

struct RegistryKeyData {
    std::string path;     // as made, '\' between components
    std::string name;     // the last component, as made
    std::string parentId; // KeyId of the parent; unused for the root
    std::vector<RegistryValue> values;
};

class RegistryStore {
public:
    // Only the root, without values.
    RegistryStore();

    // The key's identity: its path with single-byte letters lowered.
    static std::string KeyId(const std::string& path);
    // Splits a key path into its components; false for an empty component
    // (a leading, trailing or doubled '\') or one longer than
    // kRegistryMaxKeyName. The empty path has no components.
    static bool SplitPath(const std::string& path, std::vector<std::string>& parts);

    // Null when there is no such key.
    const RegistryKeyData* Find(const std::string& path) const;
    RegistryKeyData* Find(const std::string& path);
    // The key and its missing parents (the root always exists); false for a
    // path SplitPath refuses.
    bool Create(const std::string& path);
    // False for the root, a missing key and a key with subkeys.
    bool Delete(const std::string& path);
    // The subkeys' names, in the order of their lowered bytes.
    std::vector<std::string> SubKeys(const std::string& path) const;

    static const RegistryValue* FindValue(const RegistryKeyData& key, const std::string& name);
    static void SetValue(RegistryKeyData& key, const std::string& name, uint32_t type, std::vector<uint8_t> data);
    static bool DeleteValue(RegistryKeyData& key, const std::string& name);

    // The file's text, and back; Parse leaves the store as it was on false.
    std::string Format() const;
    bool Parse(const std::string& text);

private:
    std::map<std::string, RegistryKeyData> m_Keys; // by KeyId; the root is ""
};

// The store file of a root key; empty for another root or when no config
// folder is known.
std::string RegistryStorePath(HKEY root);
// Reads a root's store: true with an empty store when its file does not
// exist; false for an unknown root and a file that cannot be read or parsed.
bool LoadRegistryStore(HKEY root, RegistryStore& store);
// Reads the store afresh under the store's lock, applies change and, when
// change returns true, writes it back through a temporary file renamed over
// the old one. False when the store cannot be read (a broken file is never
// written over), change refuses, or the file cannot be written.
bool ChangeRegistryStore(HKEY root, const std::function<bool(RegistryStore&)>& change);
// The root's store can be written (its file, or the folders it would be
// made in).
bool CanWriteRegistryStore(HKEY root);

// Called by ChangeRegistryStore with the new file written and flushed,
// before it replaces the old one (tests end a writer there). Null: none.
void SetRegistryCommitHook(void (*hook)());

/*
 * Keeps registry trees as text files in the user's configuration folder, one file for each root.
 * RegistryStore holds the keys in a map by lowered path; Format turns them into lines and Parse
 * accepts only text that keeps the same rules. LoadRegistryStore reads a store without taking the
 * lock. ChangeRegistryStore takes the lock, loads the newest state, lets the caller change it,
 * writes a temporary file and renames that over the store, so the old file stays in place until
 * the new one is complete.
 */
#include "engine/system/RegistryStore.h"

#include "engine/platform/FileLock.h"
#include "engine/platform/FilePermissions.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/FindFile.h"
#include "engine/platform/UserFolders.h"
#include "engine/system/StringUtil.h"

#include <algorithm>
#include <atomic>

namespace {

// First line of each store; Parse refuses text that begins with another line.
constexpr char kHeader[] = "velkaro registry 1";

// Run by ChangeRegistryStore between writing the temporary file and renaming it.
std::atomic<void (*)()> s_CommitHook{nullptr};

// Gives null for a handle that is not one of these roots. RegistryStorePath then returns an empty
// path, which loading and changing treat as failure.
const char* RootFileName(HKEY root)
{
    switch (root) {
    case HKEY_CLASSES_ROOT:
        return "HKEY_CLASSES_ROOT.reg";
    case HKEY_CURRENT_USER:
        return "HKEY_CURRENT_USER.reg";
    case HKEY_LOCAL_MACHINE:
        return "HKEY_LOCAL_MACHINE.reg";
    case HKEY_USERS:
        return "HKEY_USERS.reg";
    case HKEY_CURRENT_CONFIG:
        return "HKEY_CURRENT_CONFIG.reg";
    default:
        return nullptr;
    }
}

// Quoted, with '%', '"' and every byte outside 0x20..0x7E as %XX.
std::string Quote(const std::string& s)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (unsigned char c : s) {
        // Escaping control bytes keeps a line break in a name from splitting its line. The quote
        // is escaped so that the first bare one ends the text, and the percent sign so that it
        // starts only escapes: 50% is written as "50%25".
        if (c < 0x20 || c > 0x7E || c == '%' || c == '"') {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a quoted text at pos; pos ends after its closing quote.
bool Unquote(const std::string& line, size_t& pos, std::string& out)
{
    // Leaving pos behind the closing quote lets the caller check what follows it, a space or the
    // end of the line.
    out.clear();
    if (pos >= line.size() || line[pos] != '"')
        return false;
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '%') {
            // Both digits must lie within the line.
            if (pos + 2 >= line.size())
                return false;
            int high = HexDigit(line[pos + 1]), low = HexDigit(line[pos + 2]);
            if (high < 0 || low < 0)
                return false;
            out += static_cast<char>(high * 16 + low);
            pos += 2;
        } else {
            out += c;
        }
    }
    // The line ended before a closing quote.
    return false;
}

bool ParseHex(const std::string& text, std::vector<uint8_t>& out)
{
    out.clear();
    // A dash stands for empty data, as Format writes it, so a blank field counts as an error.
    if (text == "-")
        return true;
    if (text.empty() || text.size() % 2)
        return false;
    for (size_t i = 0; i < text.size(); i += 2) {
        int high = HexDigit(text[i]), low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            return false;
        out.push_back(static_cast<uint8_t>(high * 16 + low));
    }
    return true;
}

bool ParseType(const std::string& text, uint32_t& type)
{
    // Ten digits are enough for 4294967295, and no ten-digit number overflows the 64-bit value
    // before the range check.
    if (text.empty() || text.size() > 10)
        return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > 0xFFFFFFFFull)
        return false;
    type = static_cast<uint32_t>(value);
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& text, bool& missing)
{
    text.clear();
    missing = false;
    platform::File file;
    if (!file.Open(path, platform::FileMode::Read)) {
        // Tells a file that does not exist from one that exists but cannot be opened.
        missing = !platform::Exists(path);
        return false;
    }
    char buffer[16384];
    for (;;) {
        size_t done = 0;
        if (!file.Read(buffer, sizeof(buffer), done))
            return false;
        if (done == 0)
            return true;
        text.append(buffer, done);
    }
}

// A store that has no file yet counts as an empty one. A file that cannot be read is a failure
// instead; treating it as empty would let ChangeRegistryStore replace its contents with nearly
// nothing.
bool LoadFrom(const std::string& path, RegistryStore& store)
{
    std::string text;
    bool missing = false;
    if (!ReadWholeFile(path, text, missing)) {
        if (!missing)
            return false;
        store = RegistryStore();
        return true;
    }
    return store.Parse(text);
}

bool WriteAll(platform::File& file, const std::string& text)
{
    const char* p = text.data();
    size_t n = text.size();
    // A write may take only part of the text, so the rest is offered again. A write that takes
    // nothing counts as failure, or the loop would not end.
    while (n > 0) {
        size_t done = 0;
        if (!file.Write(p, n, done) || done == 0)
            return false;
        p += done;
        n -= done;
    }
    return true;
}

} // namespace

RegistryStore::RegistryStore()
{
    // The root key has the empty path as its id. Parse relies on it as the parent of top-level
    // keys, and Delete refuses to remove it.
    m_Keys.emplace(std::string(), RegistryKeyData());
}

// The lowered path is the map key, so lookups ignore letter case while RegistryKeyData keeps the
// spelling.
std::string RegistryStore::KeyId(const std::string& path)
{
    return ToLowerShiftJis(path);
}

bool RegistryStore::SplitPath(const std::string& path, std::vector<std::string>& parts)
{
    parts.clear();
    // The empty path names the root and has no parts.
    if (path.empty())
        return true;
    std::string part;
    for (size_t i = 0; i < path.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(path[i]);
        // The second byte of a Shift-JIS character can be 0x5C, the code of a backslash, as in 83
        // 5C. The pair is taken whole so that it does not split the name.
        if (IsShiftJisLeadByte(b) && i + 1 < path.size()) {
            part.append(path, i, 2);
            ++i;
        } else if (b == '\\') {
            // An empty part means a leading or doubled backslash, which is refused; the check
            // after the loop refuses a trailing one.
            if (part.empty() || part.size() > kRegistryMaxKeyName)
                return false;
            parts.push_back(part);
            part.clear();
        } else {
            part += static_cast<char>(b);
        }
    }
    if (part.empty() || part.size() > kRegistryMaxKeyName)
        return false;
    parts.push_back(part);
    return true;
}

const RegistryKeyData* RegistryStore::Find(const std::string& path) const
{
    auto it = m_Keys.find(KeyId(path));
    return it == m_Keys.end() ? nullptr : &it->second;
}

RegistryKeyData* RegistryStore::Find(const std::string& path)
{
    // Casting const away is allowed here because this object is not const.
    return const_cast<RegistryKeyData*>(static_cast<const RegistryStore*>(this)->Find(path));
}

// Makes the key and any missing parents, and succeeds when the key is already there. The path is
// split first, so a bad one adds nothing. If Soft exists, creating SOFT\App adds the key Soft\App.
bool RegistryStore::Create(const std::string& path)
{
    std::vector<std::string> parts;
    if (!SplitPath(path, parts))
        return false;
    std::string current, parentId;
    for (const std::string& part : parts) {
        current = current.empty() ? part : current + "\\" + part;
        const std::string id = KeyId(current);
        auto it = m_Keys.find(id);
        if (it == m_Keys.end()) {
            RegistryKeyData key;
            key.path = current;
            key.name = part;
            key.parentId = parentId;
            it = m_Keys.emplace(id, std::move(key)).first;
        }
        // Later components keep the case the existing keys were made with.
        current = it->second.path;
        parentId = id;
    }
    return true;
}

bool RegistryStore::Delete(const std::string& path)
{
    if (path.empty())
        return false;
    const std::string id = KeyId(path);
    auto it = m_Keys.find(id);
    if (it == m_Keys.end())
        return false;
    // A key that still has subkeys stays; erasing it would leave children whose parentId leads
    // nowhere.
    for (const auto& [otherId, key] : m_Keys) {
        if (otherId != id && !otherId.empty() && key.parentId == id)
            return false;
    }
    m_Keys.erase(it);
    return true;
}

std::vector<std::string> RegistryStore::SubKeys(const std::string& path) const
{
    std::vector<std::string> names;
    const std::string id = KeyId(path);
    // Map order is the order of lowered paths, and siblings share all but
    // their last component.
    for (const auto& [otherId, key] : m_Keys) {
        // The root must be skipped by its empty id: its parentId is empty too, so it would be
        // listed as its own child. An unknown path gives an empty list, just like a key without
        // subkeys.
        if (!otherId.empty() && otherId != id && key.parentId == id)
            names.push_back(key.name);
    }
    return names;
}

// The result points into key.values, so it does not outlast an appended or erased value.
const RegistryValue* RegistryStore::FindValue(const RegistryKeyData& key, const std::string& name)
{
    const std::string want = ToLowerShiftJis(name);
    for (const RegistryValue& value : key.values) {
        if (ToLowerShiftJis(value.name) == want)
            return &value;
    }
    return nullptr;
}

void RegistryStore::SetValue(RegistryKeyData& key, const std::string& name, uint32_t type, std::vector<uint8_t> data)
{
    // An existing value keeps its place and the letter case of its name; only type and data
    // change.
    if (auto* existing = const_cast<RegistryValue*>(FindValue(key, name))) {
        existing->type = type;
        existing->data = std::move(data);
        return;
    }
    key.values.push_back(RegistryValue{name, type, std::move(data)});
}

bool RegistryStore::DeleteValue(RegistryKeyData& key, const std::string& name)
{
    const std::string want = ToLowerShiftJis(name);
    auto it = std::find_if(key.values.begin(), key.values.end(),
        [&](const RegistryValue& value) { return ToLowerShiftJis(value.name) == want; });
    if (it == key.values.end())
        return false;
    key.values.erase(it);
    return true;
}

std::string RegistryStore::Format() const
{
    static const char kHex[] = "0123456789abcdef";
    std::string out = std::string(kHeader) + "\n";
    // A parent's id is the beginning of its children's ids and so sorts before them. Parse depends
    // on this, since it refuses a key whose parent has not appeared yet.
    for (const auto& [id, key] : m_Keys) {
        out += "key " + Quote(key.path) + "\n";
        std::vector<const RegistryValue*> values;
        for (const RegistryValue& value : key.values)
            values.push_back(&value);
        // Sorts pointers, which leaves the store's own order alone and makes the text independent
        // of the order in which values were set.
        std::sort(values.begin(), values.end(), [](const RegistryValue* a, const RegistryValue* b) {
            return ToLowerShiftJis(a->name) < ToLowerShiftJis(b->name);
        });
        for (const RegistryValue* value : values) {
            // A value Size of type 4 with the bytes 01 00 00 00 becomes: value "Size" 4 01000000
            out += "value " + Quote(value->name) + " " + std::to_string(value->type) + " ";
            if (value->data.empty())
                out += "-";
            for (uint8_t b : value->data) {
                out += kHex[b >> 4];
                out += kHex[b & 15];
            }
            out += "\n";
        }
    }
    return out;
}

bool RegistryStore::Parse(const std::string& text)
{
    // Everything is read into a separate store that replaces m_Keys only at the end, so a failed
    // parse leaves this one as it was.
    RegistryStore parsed;
    RegistryKeyData* current = nullptr;
    bool header = false, rootSeen = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        if (!header) {
            if (line != kHeader)
                return false;
            header = true;
            continue;
        }
        size_t pos;
        std::string name;
        if (line.rfind("key ", 0) == 0) {
            pos = 4;
            std::vector<std::string> parts;
            if (!Unquote(line, pos, name) || pos != line.size() || !SplitPath(name, parts))
                return false;
            // The constructor has made the root already, so its line only selects it for the
            // values that follow. It may appear once.
            if (parts.empty()) {
                if (rootSeen)
                    return false;
                rootSeen = true;
            } else {
                // Each key once, after its parent, in the parent's letter case.
                std::string parent;
                // Joins all parts but the last: for A\B\C the parent is A\B, and for A it is
                // empty, which finds the root.
                for (size_t i = 0; i + 1 < parts.size(); ++i)
                    parent += (i ? "\\" : "") + parts[i];
                const RegistryKeyData* parentKey = parsed.Find(parent);
                if (parsed.Find(name) || !parentKey || (!parent.empty() && parentKey->path != parent) ||
                    !parsed.Create(name))
                    return false;
            }
            // The value lines that follow belong to this key until the next key line.
            current = parsed.Find(name);
        } else if (line.rfind("value ", 0) == 0) {
            pos = 6;
            // A value line before the first key line has no owner and is refused.
            if (!current || !Unquote(line, pos, name) || pos >= line.size() || line[pos] != ' ')
                return false;
            const size_t typeEnd = line.find(' ', pos + 1);
            uint32_t type;
            std::vector<uint8_t> data;
            // FindValue ignores letter case, so Size and SIZE under one key count as duplicates
            // and fail the parse.
            if (typeEnd == std::string::npos || !ParseType(line.substr(pos + 1, typeEnd - pos - 1), type) ||
                !ParseHex(line.substr(typeEnd + 1), data) || FindValue(*current, name))
                return false;
            current->values.push_back(RegistryValue{name, type, std::move(data)});
        } else {
            return false;
        }
    }
    // Text with no header, even an empty file, is broken; only an absent file stands for an empty
    // store.
    if (!header)
        return false;
    m_Keys = std::move(parsed.m_Keys);
    return true;
}

// Empty when the root is unknown or there is no configuration folder.
std::string RegistryStorePath(HKEY root)
{
    const char* file = RootFileName(root);
    const std::string config = platform::GetUserFolder(platform::UserFolder::Config);
    if (!file || config.empty())
        return std::string();
    return CollapseBackslashes(config + "\\velkaro\\" + file);
}

bool LoadRegistryStore(HKEY root, RegistryStore& store)
{
    const std::string path = RegistryStorePath(root);
    return !path.empty() && LoadFrom(path, store);
}

bool ChangeRegistryStore(HKEY root, const std::function<bool(RegistryStore&)>& change)
{
    const std::string path = RegistryStorePath(root);
    if (path.empty())
        return false;
    std::string folder, file;
    SplitDirectory(path, folder, file);
    // The folder must exist before the lock file can be made in it.
    CreateDirectoryTree(folder);
    platform::FileLock lock;
    // The lock is a file of its own because the rename replaces the store file; a lock on that one
    // would stay with the old file.
    if (!lock.Lock(path + ".lock"))
        return false;
    // Temporary files exist only while a writer holds the lock: any found
    // now is left by one that died.
    platform::FindData found;
    if (platform::FindHandle* search = platform::FindFirstFile(folder + "\\" + file + ".tmp*", found)) {
        do {
            if (!(found.attributes & platform::FILE_ATTRIBUTE_DIRECTORY))
                platform::RemoveFile(folder + "\\" + found.name);
        } while (platform::FindNextFile(search, found));
        platform::FindClose(search);
    }
    RegistryStore store;
    // Loaded under the lock, so that a change by another writer is not lost. When change returns
    // false, nothing is written.
    if (!LoadFrom(path, store) || !change(store))
        return false;

    // As for value files: a read-only store is refused, and a replaced one
    // passes its permissions on to the new file.
    uint32_t permissions = 0;
    const bool replacing = platform::GetPermissions(path, permissions);
    if (replacing && (!(permissions & platform::kOwnerWrite) || !platform::IsWritable(path)))
        return false;
    platform::File out;
    std::string temp;
    // Made in the store's own folder, so that the rename stays within one file system and replaces
    // the store in one step.
    if (!out.CreateUnique(folder, file + ".tmp", temp))
        return false;
    // Flushed before the rename, so that the store's name does not come to stand for data not yet
    // on disk.
    bool ok = WriteAll(out, store.Format()) && out.Flush();
    out.Close();
    ok = ok && (!replacing || platform::SetPermissions(temp, permissions));
    if (ok) {
        // At this point the new file is complete while the store still has its old contents.
        if (void (*hook)() = s_CommitHook.load())
            hook();
    }
    if (!ok || !platform::RenameFile(temp, path)) {
        platform::RemoveFile(temp);
        return false;
    }
    // The rename is a change to the folder, so the folder is flushed as well to make it last.
    platform::FlushDirectory(folder);
    return true;
}

// Foretells whether a change could be saved, without creating or locking anything. An existing
// store must itself be writable, and so must its folder, which receives the lock and temporary
// files.
bool CanWriteRegistryStore(HKEY root)
{
    const std::string path = RegistryStorePath(root);
    if (path.empty())
        return false;
    uint32_t permissions = 0;
    std::string folder, file;
    SplitDirectory(path, folder, file);
    if (platform::GetPermissions(path, permissions) &&
        (!(permissions & platform::kOwnerWrite) || !platform::IsWritable(path)))
        return false;
    // The nearest folder that exists must take the new files.
    for (;;) {
        if (platform::Exists(folder))
            return platform::IsDirectory(folder) && platform::IsWritable(folder);
        // ChangeRegistryStore makes missing folders, so the question passes to the folder above
        // until one exists or the path has no parent left.
        std::string parent = ParentDirectory(folder);
        if (parent == folder)
            return false;
        folder = parent;
    }
}

// One hook serves all roots; null turns it off.
void SetRegistryCommitHook(void (*hook)())
{
    s_CommitHook = hook;
}

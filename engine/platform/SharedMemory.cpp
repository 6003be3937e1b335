/*
 * Implements named shared memory blocks on POSIX shm objects, using file locks to learn whether a
 * block still has users. CreateSharedMapping and OpenSharedMapping go through Open, which takes
 * the process mutex and then the guard file's lock before OpenLocked touches the object. The
 * handle keeps its descriptor, and with it a shared lock, until CloseSharedMapping, which unlinks
 * the object if no other handle is left.
 */
#include "engine/platform/SharedMemory.h"

#include "engine/platform/TextEncoding.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

// Every handle holds a shared flock on the shm object; whoever can take it
// exclusively is its only user. Create, Open and Close run under an
// exclusive flock on a guard file of the name, so that no other process opens
// the object between that test and the unlink.
struct SharedMapping {
    std::string name;
    std::string path;
    int fd = -1;
    uint64_t size = 0;
    void* view = nullptr;
};

namespace {

std::mutex g_Mutex;

uint64_t Fnv1a64(const std::string& s)
{
    uint64_t h = 0xCBF29CE484222325ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}

std::string GuardPath(const std::string& name)
{
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    std::string base = (dir && *dir && ::access(dir, W_OK | X_OK) == 0) ? dir : "/tmp";
    return base + SharedMappingPath(name) + ".lock";
}

// Exclusive flock on the guard file; -1 on failure.
int LockGuard(const std::string& name)
{
    int fd = ::open(GuardPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

void UnlockGuard(int fd)
{
    if (fd >= 0) {
        ::flock(fd, LOCK_UN);
        ::close(fd);
    }
}

// Tries for the exclusive lock without waiting. flock belongs to the open file description, so
// another handle in the same process counts as a user too. Success leaves this descriptor holding
// the exclusive lock.
bool OnlyUser(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

SharedMapping* OpenLocked(const std::string& name, bool create, uint64_t size)
{
    std::string path = SharedMappingPath(name);
    int fd = ::shm_open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
    if (fd < 0)
        return nullptr;
    if (OnlyUser(fd)) {
        // Nobody has it open: a block left by users that died.
        if (!create || size == 0) {
            ::close(fd);
            ::shm_unlink(path.c_str());
            return nullptr;
        }
        // Cutting to 0 first drops the dead users' data, so the block grows back as zeros.
        if (::ftruncate(fd, 0) != 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
            ::close(fd);
            ::shm_unlink(path.c_str());
            return nullptr;
        }
    }
    ::flock(fd, LOCK_SH);
    // The size comes from the object, not from the argument: asking for 4096 bytes of a block in
    // use that was made with 1024 gives a handle of size 1024.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size <= 0) {
        ::close(fd);
        return nullptr;
    }
    auto* m = new SharedMapping;
    m->name = name;
    m->path = path;
    m->fd = fd;
    m->size = static_cast<uint64_t>(st.st_size);
    return m;
}

SharedMapping* Open(const std::string& name, bool create, uint64_t size)
{
    std::lock_guard<std::mutex> lock(g_Mutex);
    int guard = LockGuard(name);
    if (guard < 0)
        return nullptr;
    SharedMapping* m = OpenLocked(name, create, size);
    UnlockGuard(guard);
    return m;
}

} // namespace

std::string SharedMappingPath(const std::string& engineName)
{
    // Named by the host's bytes, as named mutexes are.
    const std::string name = Cp932ToHost(engineName);
    static const char kHex[] = "0123456789abcdef";
    std::string escaped;
    // Escaping covers '/' (as %2f), which may not appear inside a shm name, and '%' itself, so two
    // different names do not escape alike.
    for (unsigned char c : name) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
            c == '-') {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += kHex[c >> 4];
            escaped += kHex[c & 15];
        }
    }
    // A long name keeps 160 characters plus '~' and 16 hex digits of the whole name's hash, 177 in
    // all. '~' is itself escaped above, so a shortened name cannot equal one that was left whole.
    if (escaped.size() > 160) {
        char tail[24];
        std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(Fnv1a64(name)));
        escaped = escaped.substr(0, 160) + tail;
    }
    return "/velkaro-shm-" + escaped;
}

SharedMapping* CreateSharedMapping(const std::string& name, uint64_t size)
{
    return Open(name, true, size);
}

SharedMapping* OpenSharedMapping(const std::string& name)
{
    return Open(name, false, 0);
}

void* MapSharedView(SharedMapping* mapping)
{
    if (!mapping || mapping->fd < 0)
        return nullptr;
    void* view =
        ::mmap(nullptr, static_cast<size_t>(mapping->size), PROT_READ | PROT_WRITE, MAP_SHARED, mapping->fd, 0);
    if (view == MAP_FAILED)
        return nullptr;
    // A handle has one view at a time: mapping again ends the earlier one, whose pointer is then
    // invalid. It is unmapped only after the new one exists, so a failed mmap leaves it in place.
    if (mapping->view)
        ::munmap(mapping->view, static_cast<size_t>(mapping->size));
    mapping->view = view;
    return view;
}

void UnmapSharedView(SharedMapping* mapping, void* view)
{
    if (!mapping || !view || view != mapping->view)
        return;
    ::munmap(view, static_cast<size_t>(mapping->size));
    mapping->view = nullptr;
}

uint64_t GetSharedMappingSize(SharedMapping* mapping)
{
    return mapping ? mapping->size : 0;
}

void CloseSharedMapping(SharedMapping* mapping)
{
    if (!mapping)
        return;
    if (mapping->view)
        ::munmap(mapping->view, static_cast<size_t>(mapping->size));
    {
        std::lock_guard<std::mutex> lock(g_Mutex);
        int guard = LockGuard(mapping->name);
        // With no other user the object goes; otherwise the close below drops this handle's lock
        // and leaves the block to the rest.
        if (OnlyUser(mapping->fd))
            ::shm_unlink(mapping->path.c_str());
        ::close(mapping->fd);
        UnlockGuard(guard);
    }
    delete mapping;
}

} // namespace platform

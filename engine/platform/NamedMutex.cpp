#include "engine/platform/NamedMutex.h"

#include "engine/platform/TextEncoding.h"
#include "engine/platform/Thread.h"
#include "engine/platform/Wait.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

// The lock file's content: the mutex itself, a robust, priority-inheriting,
// recursive, process-shared pthread mutex. Waiters block in the kernel; an
// unlock hands the mutex to the longest-waiting thread, so a holder that takes
// it back at once queues behind them; a holder that dies releases it.
struct Block {
    uint32_t magic;
    uint32_t size;
    pthread_mutex_t mutex;
};
constexpr uint32_t kMagic = 0x584D4B56; // "VKMX"

// Every process that has the name open holds a read lock (an open file
// description lock) on the first byte of the lock file. Whoever can take the
// write lock is alone: it builds the mutex anew when it opens the name, and
// removes the file when it closes it. A read lock waits while someone holds
// the write lock, so nobody uses a mutex being built, and an opener that
// finds the file gone from its name afterwards starts again.
//
// Lock order: the named mutex, then g_Mutex, then a lock file's lock. The
// named mutex is never waited for under g_Mutex.

// All handles of one name in this process share one open lock file, one
// mapping of its block and one owner. A child made by fork keeps the
// parent's entries without their lock files (whose open file descriptions
// carry the parent's locks), and opens the name afresh.
struct Shared {
    std::string path;
    pid_t pid = 0; // the process that opened it
    int fd = -1;   // -1 in a child
    Block* block = nullptr;
    int handles = 0;
    uint32_t owner = 0; // thread id in this process, 0 when none of ours owns it
    int depth = 0;      // levels the owner holds
};

std::mutex g_Mutex;
std::map<std::string, std::shared_ptr<Shared>>& Registry()
{
    static std::map<std::string, std::shared_ptr<Shared>> registry;
    return registry;
}

// Names closed while a thread of ours still owned them: the mapping must
// outlive that ownership, as the thread's robust list points into it.
std::vector<std::shared_ptr<Shared>>& Kept()
{
    static std::vector<std::shared_ptr<Shared>> kept;
    return kept;
}

uint64_t Fnv1a64(const std::string& s, uint64_t basis)
{
    uint64_t h = basis;
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}

std::string RuntimeDir()
{
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (dir && *dir && ::access(dir, W_OK | X_OK) == 0)
        return dir;
    return "/tmp";
}

// F_RDLCK, F_WRLCK or F_UNLCK on the first byte; wait blocks until granted.
bool LockFile(int fd, short type, bool wait)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 1;
    while (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// The path still names the file open on fd.
bool SameFile(int fd, const std::string& path)
{
    struct stat a {
    }, b{};
    return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

Block* MapBlock(int fd)
{
    void* p = ::mmap(nullptr, sizeof(Block), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return p == MAP_FAILED ? nullptr : static_cast<Block*>(p);
}

void UnmapBlock(Block* block)
{
    if (block)
        ::munmap(block, sizeof(Block));
}

// Makes the file hold a new, free mutex; the write lock is held. Whatever it
// held is of nobody's use now (it may be a dead process's locked mutex).
Block* BuildBlock(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0 ||
        (st.st_size != static_cast<off_t>(sizeof(Block)) && ::ftruncate(fd, sizeof(Block)) != 0))
        return nullptr;
    Block* block = MapBlock(fd);
    if (!block)
        return nullptr;
    std::memset(static_cast<void*>(block), 0, sizeof(Block));
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    bool ok = pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0 &&
        pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0 &&
        pthread_mutexattr_setprotocol(&attr, PTHREAD_PRIO_INHERIT) == 0 &&
        pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0 && pthread_mutex_init(&block->mutex, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
    if (!ok) {
        UnmapBlock(block);
        return nullptr;
    }
    block->size = sizeof(Block);
    block->magic = kMagic;
    return block;
}

// Opens the lock file and marks this process as one of its users. alone
// tells whether no other process had it open, in which case the mutex was
// built anew and, with initialOwner, taken by the calling thread (owned).
// Null when the file cannot be opened or locked, or holds no mutex of this
// layout.
std::shared_ptr<Shared> OpenShared(const std::string& path, bool initialOwner, bool& alone, bool& owned)
{
    owned = false;
    // Each new round means another process removed the file meanwhile.
    for (int round = 0; round < 1000; ++round) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return nullptr;
        Block* block = nullptr;
        alone = LockFile(fd, F_WRLCK, false);
        if (alone) {
            if (SameFile(fd, path)) {
                block = BuildBlock(fd);
                if (!block) {
                    ::close(fd);
                    return nullptr;
                }
                // A mutex just built is free: the try never fails, and
                // never waits under g_Mutex.
                owned = initialOwner && pthread_mutex_trylock(&block->mutex) == 0;
                // Turning the write lock into a read lock is atomic: nobody
                // sees the name unused in between.
                LockFile(fd, F_RDLCK, false);
            }
        } else if (!LockFile(fd, F_RDLCK, true)) {
            ::close(fd);
            return nullptr;
        } else if (SameFile(fd, path)) {
            struct stat st {};
            if (::fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(sizeof(Block)) || !(block = MapBlock(fd)) ||
                block->magic != kMagic || block->size != sizeof(Block)) {
                UnmapBlock(block);
                ::close(fd);
                return nullptr;
            }
        }
        if (block) {
            auto shared = std::make_shared<Shared>();
            shared->path = path;
            shared->pid = ::getpid();
            shared->fd = fd;
            shared->block = block;
            return shared;
        }
        ::close(fd);
    }
    return nullptr;
}

// The last handle of this process is gone and no thread of ours owns the
// mutex. The last user anywhere removes the file: it holds the write lock
// while it does, and an opener that waited for it finds the name gone.
void CloseShared(Shared& s)
{
    UnmapBlock(s.block);
    s.block = nullptr;
    if (s.fd < 0)
        return;
    if (LockFile(s.fd, F_WRLCK, false) && SameFile(s.fd, s.path))
        ::unlink(s.path.c_str());
    ::close(s.fd);
    s.fd = -1;
}

// fork() holds g_Mutex, so that the child's copy of the registry is whole.
void BeforeFork()
{
    g_Mutex.lock();
}

void AfterForkInParent()
{
    g_Mutex.unlock();
}

// The child's copies of the lock files' open file descriptions, and of the
// mappings that refer to them, would keep the parent's locks alive after the
// parent closed the name: the child maps each block again through a file
// description of its own, without locks, and closes the inherited one.
void AfterForkInChild()
{
    auto detach = [](Shared& s) {
        if (s.fd < 0)
            return;
        if (s.block) {
            char path[40];
            std::snprintf(path, sizeof path, "/proc/self/fd/%d", s.fd);
            const int fd = ::open(path, O_RDWR | O_CLOEXEC);
            if (fd >= 0) {
                ::mmap(s.block, sizeof(Block), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd, 0);
                ::close(fd);
            }
        }
        ::close(s.fd);
        s.fd = -1;
    };
    for (auto& entry : Registry())
        detach(*entry.second);
    for (auto& shared : Kept())
        detach(*shared);
    g_Mutex.unlock();
}

timespec RealtimeIn(std::chrono::nanoseconds delay)
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long ns = static_cast<long long>(now.tv_nsec) + delay.count() % 1000000000;
    timespec at{};
    at.tv_sec = now.tv_sec + static_cast<time_t>(delay.count() / 1000000000) + static_cast<time_t>(ns / 1000000000);
    at.tv_nsec = static_cast<long>(ns % 1000000000);
    return at;
}

// pthread_mutex_lock's results, within ms.
int LockFor(pthread_mutex_t* mutex, uint32_t ms)
{
    if (ms == 0)
        return pthread_mutex_trylock(mutex);
    if (ms == kInfinite)
        return pthread_mutex_lock(mutex);
    // The kernel's time-out runs on the wall clock: waits again when the
    // wall clock jumped before the steady one's deadline.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::nanoseconds::zero())
            return pthread_mutex_trylock(mutex);
        const timespec at = RealtimeIn(std::chrono::duration_cast<std::chrono::nanoseconds>(left));
        const int r = pthread_mutex_timedlock(mutex, &at);
        if (r != ETIMEDOUT)
            return r;
    }
}

} // namespace

struct NamedMutex {
    std::string name;
    std::shared_ptr<Shared> shared;
    int owned = 0;        // levels of ownership taken through this handle
    uint32_t ownedBy = 0; // by this thread
};

std::string NamedMutexPath(const std::string& engineName)
{
    // Host characters that code page 932 cannot hold have codes of this
    // process only in an engine name; the host's bytes tell two such names
    // apart across processes.
    const std::string name = Cp932ToHost(engineName);
    static const char kHex[] = "0123456789abcdef";
    std::string escaped;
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
    if (escaped.size() > 200) {
        // Too long for one file name: keep a readable head and two hashes of the whole.
        char tail[40];
        std::snprintf(tail, sizeof tail, "~%016llx%016llx",
            static_cast<unsigned long long>(Fnv1a64(name, 0xCBF29CE484222325ull)),
            static_cast<unsigned long long>(Fnv1a64(name, 0x84222325CBF29CE4ull)));
        escaped = escaped.substr(0, 100) + tail;
    }
    if (!escaped.empty() && escaped[0] == '.')
        escaped = "%2e" + escaped.substr(1);
    return RuntimeDir() + "/velkaro-mutex-" + escaped + ".lock";
}

NamedMutex* CreateNamedMutex(const std::string& name, bool initialOwner, NamedMutexCreate* result)
{
    static const bool s_ForkHandlers = pthread_atfork(&BeforeFork, &AfterForkInParent, &AfterForkInChild) == 0;
    (void)s_ForkHandlers;
    std::lock_guard<std::mutex> lock(g_Mutex);
    auto& registry = Registry();
    std::shared_ptr<Shared> shared;
    bool existed = true;
    bool owned = false;
    auto it = registry.find(name);
    if (it != registry.end() && it->second->pid == ::getpid()) {
        shared = it->second;
    } else {
        bool alone = false;
        shared = OpenShared(NamedMutexPath(name), initialOwner, alone, owned);
        if (!shared)
            return nullptr;
        registry[name] = shared;
        existed = !alone;
    }
    auto* handle = new NamedMutex{name, shared};
    ++shared->handles;
    if (owned) {
        shared->owner = CurrentThreadId();
        shared->depth = 1;
        handle->owned = 1;
        handle->ownedBy = shared->owner;
    }
    if (result)
        *result = existed ? NamedMutexCreate::AlreadyExisted : NamedMutexCreate::Created;
    return handle;
}

uint32_t WaitNamedMutex(NamedMutex* mutex, uint32_t ms)
{
    if (!mutex)
        return kWaitFailed;
    Shared& s = *mutex->shared;
    const int r = LockFor(&s.block->mutex, ms);
    if (r == EBUSY || r == ETIMEDOUT)
        return kWaitTimeout;
    if (r != 0 && r != EOWNERDEAD)
        return kWaitFailed;
    if (r == EOWNERDEAD)
        pthread_mutex_consistent(&s.block->mutex);
    std::lock_guard<std::mutex> lock(g_Mutex);
    const uint32_t self = CurrentThreadId();
    if (r == EOWNERDEAD)
        s.depth = 0; // whatever a dead owner of ours held is gone
    s.owner = self;
    ++s.depth;
    if (mutex->ownedBy != self) {
        mutex->owned = 0;
        mutex->ownedBy = self;
    }
    ++mutex->owned;
    return r == EOWNERDEAD ? kWaitAbandoned : kWaitObject0;
}

namespace {

// Gives up levels held by the calling thread, which owns the mutex.
void ReleaseLevels(NamedMutex& mutex, int levels)
{
    Shared& s = *mutex.shared;
    for (; levels > 0 && s.depth > 0; --levels) {
        if (pthread_mutex_unlock(&s.block->mutex) != 0)
            break;
        --s.depth;
        if (mutex.owned > 0 && mutex.ownedBy == s.owner)
            --mutex.owned;
    }
    if (s.depth == 0)
        s.owner = 0;
}

} // namespace

bool ReleaseNamedMutex(NamedMutex* mutex)
{
    if (!mutex)
        return false;
    std::lock_guard<std::mutex> lock(g_Mutex);
    Shared& s = *mutex->shared;
    if (s.owner != CurrentThreadId() || s.depth <= 0)
        return false;
    ReleaseLevels(*mutex, 1);
    return true;
}

void CloseNamedMutex(NamedMutex* mutex)
{
    if (!mutex)
        return;
    std::lock_guard<std::mutex> lock(g_Mutex);
    std::shared_ptr<Shared> shared = mutex->shared;
    const uint32_t self = CurrentThreadId();
    if (mutex->owned > 0 && mutex->ownedBy == self && shared->owner == self)
        ReleaseLevels(*mutex, mutex->owned);
    const std::string name = mutex->name;
    delete mutex;
    if (--shared->handles > 0)
        return;
    auto it = Registry().find(name);
    if (it != Registry().end() && it->second == shared)
        Registry().erase(it);
    if (shared->depth > 0)
        Kept().push_back(shared);
    else
        CloseShared(*shared);
}

} // namespace platform

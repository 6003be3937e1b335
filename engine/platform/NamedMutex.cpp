#include "engine/platform/NamedMutex.h"

#include "engine/platform/Thread.h"
#include "engine/platform/Wait.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

// All handles of one name in this process share one lock file and one owner.
struct Shared {
    int fd = -1;
    uint32_t owner = 0; // thread id, 0 when nobody in this process owns it
    int depth = 0;
    int handles = 0;
    std::condition_variable freed;
};

std::mutex g_Mutex;
std::map<std::string, std::shared_ptr<Shared>>& Registry()
{
    static std::map<std::string, std::shared_ptr<Shared>> registry;
    return registry;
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

// Takes the process-wide file lock without blocking; g_Mutex is held.
bool TryFileLock(Shared& s)
{
    for (;;) {
        if (::flock(s.fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

} // namespace

struct NamedMutex {
    std::string name;
    std::shared_ptr<Shared> shared;
    int owned = 0; // levels of ownership taken through this handle
};

std::string NamedMutexPath(const std::string& name)
{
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
    std::lock_guard<std::mutex> lock(g_Mutex);
    auto& registry = Registry();
    std::shared_ptr<Shared> shared;
    auto it = registry.find(name);
    bool existedHere = false;
    if (it != registry.end()) {
        shared = it->second;
        existedHere = true;
    } else {
        const std::string path = NamedMutexPath(name);
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return nullptr;
        shared = std::make_shared<Shared>();
        shared->fd = fd;
        registry.emplace(name, shared);
    }
    auto* handle = new NamedMutex{name, shared, 0};
    ++shared->handles;

    // FIXME: another process that only has the mutex open is not seen: across
    // processes "already existed" holds only while one of them owns it.
    bool existed = existedHere || shared->owner != 0;
    if (!existed) {
        if (TryFileLock(*shared)) {
            if (initialOwner) {
                shared->owner = CurrentThreadId();
                shared->depth = 1;
                handle->owned = 1;
            } else {
                ::flock(shared->fd, LOCK_UN);
            }
        } else {
            existed = true;
        }
    }
    if (result)
        *result = existed ? NamedMutexCreate::AlreadyExisted : NamedMutexCreate::Created;
    return handle;
}

// FIXME: there is no abandoned state: a thread that ends owning the mutex
// keeps it until its handle is closed, and the waiters of a process that died
// owning it get kWaitObject0, never an abandoned result.
uint32_t WaitNamedMutex(NamedMutex* mutex, uint32_t ms)
{
    if (!mutex)
        return kWaitFailed;
    const uint32_t self = CurrentThreadId();
    Shared& s = *mutex->shared;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::unique_lock<std::mutex> lock(g_Mutex);
    for (;;) {
        if (s.owner == self) {
            ++s.depth;
            ++mutex->owned;
            return kWaitObject0;
        }
        if (s.owner == 0 && TryFileLock(s)) {
            s.owner = self;
            s.depth = 1;
            mutex->owned = 1;
            return kWaitObject0;
        }
        if (ms != kInfinite && std::chrono::steady_clock::now() >= deadline)
            return kWaitTimeout;
        // Another thread here holds it: wait for its release. Another process
        // holds it: poll the file lock, which cannot be waited on with a limit.
        if (s.owner != 0) {
            if (ms == kInfinite)
                s.freed.wait(lock);
            else
                s.freed.wait_until(lock, deadline);
        } else {
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            lock.lock();
        }
    }
}

namespace {

void ReleaseLevels(NamedMutex& mutex, int levels)
{
    Shared& s = *mutex.shared;
    mutex.owned -= levels;
    s.depth -= levels;
    if (s.depth <= 0) {
        s.depth = 0;
        s.owner = 0;
        ::flock(s.fd, LOCK_UN);
        s.freed.notify_all();
    }
}

} // namespace

bool ReleaseNamedMutex(NamedMutex* mutex)
{
    if (!mutex)
        return false;
    std::lock_guard<std::mutex> lock(g_Mutex);
    if (mutex->shared->owner != CurrentThreadId() || mutex->shared->depth <= 0)
        return false;
    ReleaseLevels(*mutex, 1);
    if (mutex->owned < 0)
        mutex->owned = 0;
    return true;
}

void CloseNamedMutex(NamedMutex* mutex)
{
    if (!mutex)
        return;
    std::lock_guard<std::mutex> lock(g_Mutex);
    Shared& s = *mutex->shared;
    if (mutex->owned > 0 && s.owner != 0)
        ReleaseLevels(*mutex, mutex->owned);
    if (--s.handles == 0) {
        // FIXME: the lock file stays behind (one per name ever used): removing
        // it could race with another process that opens the name meanwhile.
        ::close(s.fd);
        Registry().erase(mutex->name);
    }
    delete mutex;
}

} // namespace platform

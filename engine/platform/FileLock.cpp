#include "engine/platform/FileLock.h"

#include "engine/platform/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

FileLock::~FileLock()
{
    Unlock();
}

bool FileLock::Lock(const std::string& path)
{
    Unlock();
    const std::string host = ToHostPath(path);
    if (host.empty())
        return false;
    int fd;
    do {
        fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    // A lock file that exists but may not be written locks all the same.
    while (fd < 0 && (errno == EACCES || errno == EROFS || errno == EINTR))
        fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A lock is per open file description, so two objects of one process
    // exclude each other too.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            return false;
        }
    }
    m_Fd = fd;
    return true;
}

void FileLock::Unlock()
{
    if (m_Fd < 0)
        return;
    ::flock(m_Fd, LOCK_UN);
    ::close(m_Fd);
    m_Fd = -1;
}

} // namespace platform

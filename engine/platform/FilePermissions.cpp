/*
 * Each call maps the engine path to a host path first, fails when that comes back empty, and then
 * asks the system about whatever the path names, following links.
 */
#include "engine/platform/FilePermissions.h"

#include "engine/platform/FileSystem.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool GetPermissions(const std::string& path, uint32_t& bits)
{
    const std::string host = ToHostPath(path);
    struct stat st;
    if (host.empty() || stat(host.c_str(), &st) != 0)
        return false;
    // Drops the file type bits: a regular file's st_mode of 0100644 gives 0644.
    bits = static_cast<uint32_t>(st.st_mode) & 07777;
    return true;
}

bool SetPermissions(const std::string& path, uint32_t bits)
{
    const std::string host = ToHostPath(path);
    if (host.empty())
        return false;
    int rc;
    do {
        rc = chmod(host.c_str(), static_cast<mode_t>(bits & 07777));
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

bool IsWritable(const std::string& path)
{
    const std::string host = ToHostPath(path);
    return !host.empty() && access(host.c_str(), W_OK) == 0;
}

} // namespace platform

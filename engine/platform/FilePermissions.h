#pragma once

#include <cstdint>
#include <string>

// Permissions of files at engine paths (see FileSystem.h for the path form).
// The bits are the host's: owner, group and others, 0..07777; callers keep
// them opaque apart from kOwnerWrite.
namespace platform {

constexpr uint32_t kOwnerWrite = 0200;

// The permission bits of what the path names (links followed); false when
// nothing is there.
bool GetPermissions(const std::string& path, uint32_t& bits);
bool SetPermissions(const std::string& path, uint32_t bits);
// The running user may write what the path names, as the system decides
// (root passes whatever the bits say, unless the file system is read-only).
bool IsWritable(const std::string& path);

} // namespace platform

#pragma once

#include <cstdint>
#include <string>

// Named shared memory over POSIX shm. A block lives while some handle in
// some process has it open: the last Close removes it, so the next Create of
// the name starts from zeros. A block whose users all died without closing
// counts as unused and is cleared by the next Create. Any byte string is a
// valid name.
namespace platform {

struct SharedMapping;

// Opens the block of that name, or creates it with size bytes of zeros when
// it does not exist or is unused; an existing block keeps its size. Null on
// failure (and for a size of 0 when the block is created).
SharedMapping* CreateSharedMapping(const std::string& name, uint64_t size);
// Opens an existing block in use; null when there is none.
SharedMapping* OpenSharedMapping(const std::string& name);
// Maps the whole block read-write; null on failure. Unmapped by
// UnmapSharedView, or by CloseSharedMapping.
void* MapSharedView(SharedMapping* mapping);
void UnmapSharedView(SharedMapping* mapping, void* view);
uint64_t GetSharedMappingSize(SharedMapping* mapping);
void CloseSharedMapping(SharedMapping* mapping);

// The shm object name used for a block name (for tests and diagnostics).
std::string SharedMappingPath(const std::string& name);

} // namespace platform

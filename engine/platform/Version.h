#pragma once

#include <cstdint>
#include <string>

namespace platform {

constexpr uint32_t VER_PLATFORM_WIN32s = 0;
constexpr uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr uint32_t VER_PLATFORM_WIN32_NT = 2;

struct OsVersionInfo {
    uint32_t majorVersion = 0;
    uint32_t minorVersion = 0;
    uint32_t buildNumber = 0;
    uint32_t platformId = 0;
    std::string csdVersion; // service-pack text, empty when none
};

// The system's version as the engine sees it: the NT family at 10.0 (build
// 0, no service pack), unless a query is installed. False when the query
// fails.
bool GetVersionEx(OsVersionInfo& info);
// The packed form: major in bits 0-7, minor in bits 8-15, the build in bits
// 16-30, and bit 31 set for a platform other than NT. 0 when GetVersionEx
// fails.
uint32_t GetVersion();

// Installs a version query for tests (null restores the default) and returns
// the previous one.
using VersionQuery = bool (*)(OsVersionInfo& info);
VersionQuery SetVersionQuery(VersionQuery query);

} // namespace platform

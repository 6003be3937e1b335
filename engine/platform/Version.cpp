/*
 * Reports the system version, as fields or packed into one word, from an installed query or else
 * from fixed values. GetVersion goes through GetVersionEx, so a query changes both.
 */
#include "engine/platform/Version.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<VersionQuery> s_VersionQuery{nullptr};

} // namespace

VersionQuery SetVersionQuery(VersionQuery query)
{
    return s_VersionQuery.exchange(query);
}

bool GetVersionEx(OsVersionInfo& info)
{
    if (VersionQuery query = s_VersionQuery.load())
        return query(info);
    info = OsVersionInfo{};
    info.majorVersion = 10;
    info.minorVersion = 0;
    info.platformId = VER_PLATFORM_WIN32_NT;
    return true;
}

uint32_t GetVersion()
{
    OsVersionInfo info;
    if (!GetVersionEx(info))
        return 0;
    // Version 5.1 build 2600 (0xA28) packs to 0x0A280105; the build is cut to 15 bits to leave bit
    // 31 free.
    uint32_t packed =
        (info.majorVersion & 0xFF) | ((info.minorVersion & 0xFF) << 8) | ((info.buildNumber & 0x7FFF) << 16);
    if (info.platformId != VER_PLATFORM_WIN32_NT)
        packed |= 0x80000000u;
    return packed;
}

} // namespace platform

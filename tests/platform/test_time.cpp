#include "engine/platform/Time.h"

#include <gtest/gtest.h>
#include <time.h>
#include <vector>

namespace {

std::vector<int> Fields(const platform::LocalDateTime& t)
{
    return {t.year, t.month, t.day, t.hour, t.minute, t.second};
}

std::vector<int> LocalNow()
{
    const time_t now = time(nullptr);
    struct tm tm {};
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

} // namespace

// The system local clock gives the calendar fields of the C library's local
// time (years from 0, months from 1). A read that straddles a change of
// second is taken again.
TEST(LocalClock, SystemClockMatchesTheLocalTime)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::vector<int> before = LocalNow();
        platform::LocalDateTime got{};
        ASSERT_TRUE(platform::GetLocalDateTime(got));
        if (LocalNow() != before)
            continue;
        EXPECT_EQ(Fields(got), before);
        return;
    }
    FAIL() << "the second changed during every read";
}

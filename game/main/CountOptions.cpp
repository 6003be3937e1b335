/*
 * Turns decimal text into a range-checked int32_t, with ParseCount as ParseWhole over 1 to
 * INT32_MAX.
 */
#include "game/main/CountOptions.h"

std::optional<int32_t> ParseWhole(std::string_view text, int32_t min, int32_t max)
{
    bool negative = false;
    if (min < 0 && !text.empty() && text.front() == '-') {
        negative = true;
        text.remove_prefix(1);
    }
    // Ten digits suffice for 2147483647, and even 9999999999 fits the int64_t below, so the sum
    // cannot overflow.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    if (value < min || value > max)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

std::optional<int32_t> ParseCount(std::string_view text)
{
    return ParseWhole(text, 1, INT32_MAX);
}

#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The numbers of the command line and of input files, read strictly: a
// count is a whole decimal number from 1 to 2147483647, digits only (no
// sign, blank, exponent or base prefix).
std::optional<int32_t> ParseCount(std::string_view text);

// The same rule for other ranges: digits only, after one '-' when min is
// negative, and within min..max; nothing for any other text.
std::optional<int32_t> ParseWhole(std::string_view text, int32_t min, int32_t max);

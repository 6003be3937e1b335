#include "game/main/CountOptions.h"

std::optional<int32_t> ParseCount(std::string_view text)
{
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(value);
}

bool ParseCountOptions(int argc, const char* const* argv, std::span<const CountOption> options, std::string& error)
{
    for (int i = 1; i < argc; ++i) {
        for (const CountOption& option : options) {
            if (argv[i] != option.name)
                continue;
            if (i + 1 >= argc) {
                error = std::string(option.name) + " needs a count";
                return false;
            }
            const std::optional<int32_t> value = ParseCount(argv[i + 1]);
            if (!value) {
                error = std::string(option.name) + " takes a whole number from 1 to 2147483647, not \"" + argv[i + 1] +
                    "\"";
                return false;
            }
            *option.value = *value;
            ++i;
            break;
        }
    }
    return true;
}

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Command-line options that take a count: "--name N", where N is a whole
// decimal number from 1 to 2147483647, digits only (no sign, blank,
// exponent or base prefix).
struct CountOption {
    std::string_view name; // with its dashes: "--frames"
    int32_t* value;        // set when the option is given; the last one counts
};

// N as above; nothing for any other text.
std::optional<int32_t> ParseCount(std::string_view text);

// Reads argv[1..argc-1] for the options of the table and leaves every other
// argument alone. False, with a message naming the option, when one has no
// value or a bad one; values already read may have been set.
bool ParseCountOptions(int argc, const char* const* argv, std::span<const CountOption> options, std::string& error);

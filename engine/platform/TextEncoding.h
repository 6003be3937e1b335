#pragma once

#include <string>

namespace platform {

// Shift-JIS (code page 932) bytes to UTF-8. A byte sequence that is not valid
// code page 932 (including a lead byte at the end) becomes one '?' per byte
// skipped, and conversion goes on; the result is always valid UTF-8.
std::string Cp932ToUtf8(const std::string& text);

// UTF-8 to code page 932. A character code page 932 cannot hold, or a byte
// that is not valid UTF-8, becomes '?' and conversion goes on.
std::string Utf8ToCp932(const std::string& text);

} // namespace platform

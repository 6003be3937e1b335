#pragma once

#include <string>

namespace platform {

// Shift-JIS (code page 932) bytes to UTF-8. A character that is not valid
// code page 932 becomes one '?' and conversion goes on: a lead byte
// (0x81-0x9F, 0xE0-0xFC) with the byte after it, whatever that byte is, so
// that a trail byte 0x5C never becomes a '\'; any other byte, and a lead
// byte at the end, alone. The result is always valid UTF-8.
std::string Cp932ToUtf8(const std::string& text);

// UTF-8 to code page 932. A character code page 932 cannot hold, or a byte
// that is not valid UTF-8, becomes '?' and conversion goes on.
std::string Utf8ToCp932(const std::string& text);
// The same conversion; false when some character had to become '?'.
bool Utf8ToCp932Exact(const std::string& text, std::string& out);

} // namespace platform

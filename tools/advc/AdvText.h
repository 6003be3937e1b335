#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Text helpers shared by advc's compiler and dumper. Script strings are code
// page 932 (Shift-JIS) bytes; the text form is UTF-8, or Shift-JIS when its
// first line says so.

// Bytes of the UTF-8 character at the start of `text` (1..4), or 0 when it
// is not valid UTF-8 (a bad or missing continuation byte, an overlong form,
// a surrogate, a value past U+10FFFF).
size_t Utf8CharLength(std::string_view text);

// Bytes of the Shift-JIS character at the start of `text`: 2 for a lead byte
// with a byte after it, else 1.
size_t ShiftJisCharLength(std::string_view text);

// The code page 932 bytes of one UTF-8 character; false when code page 932
// cannot hold it.
bool Utf8CharToCp932(std::string_view utf8, std::string& out);

// Whether one Shift-JIS character (1 or 2 bytes) is code page 932.
bool IsCp932Char(std::string_view sjis);

// The text-form literal of a script string, quotes included: UTF-8 where a
// character comes back as the same bytes, "\n", "\"" and "\\" for those
// bytes, and "\xNN" for every other byte (control bytes, bytes that are not
// code page 932, and characters that share their UTF-8 form with another
// code, which would come back as that one).
std::string QuoteScriptString(const std::string& sjis);

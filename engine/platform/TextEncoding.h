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

// Host strings (names on disk, arguments, environment values: UTF-8 as a
// rule, but any bytes) as the engine sees them, and back. Every host
// character survives the trip: one that code page 932 holds and gives back
// unchanged becomes its code page 932 form; any other (an accented letter,
// '¥' or '‾', which would become 0x5C or 0x7E, '〜', which would come back
// as '～', a character of the user-defined area, a byte that is not UTF-8)
// becomes a code of this process's host-character table (see
// TextEncoding.cpp). Only when the table is full does a character become
// '?', as in Utf8ToCp932.
enum class HostText {
    Text, // an argument or value: '\' and '/' stay themselves
    Name, // one file or folder name: a '\' in it is part of the name, not a
          // separator, and gets a code as well
};
std::string HostToCp932(const std::string& host, HostText kind);
// Engine text out to the host: codes of the table become the exact host
// bytes they stand for, everything else converts as in Cp932ToUtf8 (so a
// user-defined code that is not in the table comes out as its private-use
// character).
std::string Cp932ToHost(const std::string& text);

} // namespace platform

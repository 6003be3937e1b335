#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// advc's dumper: the bytes of a script file to the text form (UTF-8), such
// that compiling the text gives the file back byte for byte, unless a
// warning says what the text cannot keep (bytes after a string's first NUL,
// a string without its closing NUL, bytes after the last record).
//
// False, with `error` set, for bytes that are not a readable script file.
bool DumpAdvScript(
    const uint8_t* data, size_t size, std::string& text, std::vector<std::string>& warnings, std::string& error);

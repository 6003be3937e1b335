#pragma once

#include "engine/adv/core/CAdvCommand.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The script file: a 19-byte magic ("PALUSDK_ADVSCRIPT2" and a NUL), a u32
// record count, then the records (little-endian, no padding). A record is
// id, extra[0], extra[1], type, param[0..31], nextId, branchId[0..15], then
// the comment and sparam[0..31] as strings; a string is a u32 length n that
// counts a closing NUL, then n bytes.

inline constexpr char kAdvScriptMagic[] = "PALUSDK_ADVSCRIPT2";
inline constexpr size_t kAdvScriptMagicSize = 19;
inline constexpr size_t kAdvScriptHeaderSize = 23;
// Numbers (212 bytes) and 33 strings of at least 5 bytes each.
inline constexpr size_t kAdvRecordMinSize = 377;

enum class AdvScriptError {
    None,
    Magic,         // shorter than the magic, or the magic differs in a byte
    ShortHeader,   // the file ends inside the record count
    CountTooLarge, // the count cannot fit in the bytes after the header
    ZeroLength,    // a string length of 0
    LengthPastEnd, // a string length beyond the bytes left
    CutInRecord,   // the file ends inside a record
};

struct AdvScriptReadResult {
    AdvScriptError error = AdvScriptError::None;
    // The record the reader was in (0-based) and the byte offset of the
    // failing field.
    uint32_t record = 0;
    size_t offset = 0;
    // Records read; on success the count of the header.
    uint32_t count = 0;
    // The bytes after the last record, which the reader ignores.
    size_t trailing = 0;
    // Every string had its only NUL at its end (so it is written back the
    // same); false when a text was cut at an inner NUL or lost its last byte.
    bool plainStrings = true;
};

// Reads a whole file image, handing each record to `sink` in file order as
// it is read. The text of a string is its bytes up to the first NUL, the
// last byte always standing for the NUL. On an error the records already
// handed out are the caller's to discard.
AdvScriptReadResult ReadAdvScript(const uint8_t* data, size_t size, const std::function<void(CAdvCommand&&)>& sink);

// "the magic differs", "a string length of 0", ... for messages.
const char* AdvScriptErrorText(AdvScriptError error);

// Appends the header or one record in the file's form (each string as its
// length + 1, its bytes and a NUL).
void AppendAdvScriptHeader(std::vector<uint8_t>& out, uint32_t count);
void AppendAdvRecord(std::vector<uint8_t>& out, const CAdvCommand& record);

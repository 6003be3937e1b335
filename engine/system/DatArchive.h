#pragma once

#include "engine/platform/Handles.h"

#include <cstdint>
#include <string>
#include <vector>

// The .dat archives, whose files are LZSS streams (CLZSS.h). A folder
// archive "<folder>.dat" beside its folder is a table of 140-byte records
// (name, decoded size, packed size, offset; the three numbers XORed with
// kDatMask) ended by a record whose three stored numbers are 0, with the
// packed data after it. A single file "<file>.dat" is the u32 decoded size
// and the stream. Read by CLZSSArchiveFile and CLZSSSingleFile, which
// CFile uses only while CFile::SetDatArchives is on.

constexpr uint32_t kDatMask = 0x5A3C96E1;
constexpr uint32_t kDatRecordSize = 140;
// The name field, zero-terminated within it when shorter.
constexpr uint32_t kDatNameField = 128;
// Longest name the builders store (so that it ends with a zero).
constexpr uint32_t kDatMaxNameLength = kDatNameField - 1;

// The folder walk of LocatePakArchive with ".dat": the nearest enclosing
// folder whose "<folder>.dat" exists gives the archive and the entry below it.
bool LocateDatArchive(const std::string& path, std::string& archive, std::string& entry);

// The owner of the boxes that report a broken .dat entry: a query of the
// calling thread's application window, installed by the layer that knows it
// (null, the default: no owner). Returns the previous query.
using DatOwnerQuery = HWND (*)();
DatOwnerQuery SetDatOwnerQuery(DatOwnerQuery query);
// The two boxes ("[ReadError]", "[DecodeError]") with the path, caption
// "ゲーム内部エラー" and MB_ICONERROR, through platform::MessageBox.
void ShowDatReadError(const std::string& path);
void ShowDatDecodeError(const std::string& path);

// Builders for the dat tool and tests.
struct DatEntry {
    std::string name; // stored as given: the readers match lower-case names
    std::vector<uint8_t> data;
};
// The LZSS stream of data: the encoder's, or for 16 bytes and fewer (which
// it refuses) one of literals only; an empty file is one flag byte with no
// items, since a packed size of 0 does not read.
bool PackDatStream(const std::vector<uint8_t>& data, std::vector<uint8_t>& out);
// False when a name is empty, longer than kDatMaxNameLength or holds a zero
// byte, or when the archive would pass 4 GiB.
bool BuildDatArchive(const std::vector<DatEntry>& entries, std::vector<uint8_t>& out);
bool BuildSingleDat(const std::vector<uint8_t>& data, std::vector<uint8_t>& out);

// The names of a folder archive's table in order (bytes before the first
// zero of each field); false when the table cannot be read up to its end
// record.
bool ListDatArchive(const std::string& archive, std::vector<std::string>& names);

#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The .pak archives: a folder archive (magic "PALUPACK", version "4A") beside
// each folder it stands for, and single-file archives (version "4S") that
// stand for one file each. Payloads are compressed blocks; the stored offset
// and size of an entry are XORed with the key of its stored name.

constexpr char kPakMagic[8] = {'P', 'A', 'L', 'U', 'P', 'A', 'C', 'K'};
constexpr uint32_t kPakHeaderSize = 14;
// Longest stored name, with its terminating zero.
constexpr uint32_t kPakMaxNameLength = 260;

// 32-bit FNV-1a over the stored name's bytes before its terminating zero.
uint32_t PakNameKey(const std::string& name);

// The folder walk: from the nearest enclosing folder outwards, the first
// folder whose "<folder>.pak" exists gives the archive and the entry (the
// path below that folder). Paths are engine paths; the walk works on
// MakeFullPath(path).
bool LocatePakArchive(const std::string& path, std::string& archive, std::string& entry);
bool HasPakArchive(const std::string& path);

// The single-file archive's name for a file: its folder, its base name, the
// signed decimal codes of its extension's bytes and ".pak"
// (C:\Game\bg\a.bmp -> C:\Game\bg\a98109112.pak).
std::string SinglePakName(const std::string& path);
// The single-file archive exists, carries the right header and stores the
// file's own name (letter case aside).
bool LocateSinglePak(const std::string& path);

// Builders for the packing tool and tests. Each payload is packed at the
// given zlib level; false when a payload cannot be packed (empty files are
// not stored: a compressed block needs data) or a name is too long.
struct PakEntry {
    std::string name; // stored name, '\' between components
    std::vector<uint8_t> data;
};
bool BuildFolderPak(const std::vector<PakEntry>& entries, int level, std::vector<uint8_t>& out);
bool BuildSinglePak(
    const std::string& storedName, const std::vector<uint8_t>& data, int level, std::vector<uint8_t>& out);

// Reads the entry names of a folder archive's index in order; false when the
// file is not a folder archive or its index is broken.
bool ListFolderPak(const std::string& archive, std::vector<std::string>& names);

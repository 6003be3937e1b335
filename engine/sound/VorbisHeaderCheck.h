#pragma once

#include <cstddef>
#include <cstdint>

class CFile;

// Checks made before vorbisfile decodes: the libvorbis of Debian 12 (1.3.7)
// clears a codebook whose codeword lengths do not form a complete code, goes
// on decoding, and divides by the cleared book's zero dimensions. A file
// whose setup header holds such a codebook is refused beforehand.

// The setup header (the third header packet): true when it names its type,
// and each codebook has its sync pattern, at least one dimension, codeword
// lengths that fill the code space exactly (or a single codeword), and the
// lookup values it declares within the packet. What follows the codebooks is
// left to libvorbis.
bool CheckVorbisCodebooks(const uint8_t* packet, size_t bytes);

// One link of a chained file (or the whole of a plain one), bytes
// [begin, end), serial its stream's serial number: true when that stream's
// third packet is there and passes CheckVorbisCodebooks. Reads stop at that
// packet; the file's position is left wherever they leave it.
bool CheckVorbisHeaders(CFile& file, int64_t begin, int64_t end, long serial);

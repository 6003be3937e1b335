#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ISurface;

// Writes a surface's picture as an 8-bit RGB PNG (no alpha, not interlaced).
// 15- and 16-bit pixels widen by repeating their top bits, as the window
// shows them; the alpha plane and the colour key are left out.
class CPngImageWriter {
public:
    // The PNG as bytes; empty for a surface that is not created, of another
    // depth or that cannot be locked.
    static std::vector<uint8_t> Encode(ISurface* surface);

    // Encode, written to a new or emptied file; false when nothing could be
    // encoded or the file not written (a failed write may leave part of it).
    static bool Write(ISurface* surface, const std::string& path);
};

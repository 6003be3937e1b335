#pragma once

#include "engine/pixel/SourceCopy.h"
#include "engine/system/Types.h"

#include <cstdint>

class ISurface;

// The pixels of a source rectangle kept apart from their surface: pixel (x, y)
// of the source, for (x, y) inside rect, lies at bits + (y - rect.top) * pitch
// + (x - rect.left) * bytes per pixel, and its alpha byte at alpha + (y -
// rect.top) * alphaPitch + (x - rect.left); alpha is null when none was kept.
struct HeldSource {
    RECT rect;
    const uint8_t* bits;
    int32_t pitch;
    const uint8_t* alpha;
    int32_t alphaPitch;
};

// For an effect that draws one source rectangle through several opacity blits
// onto a destination that shares the source's pixels: Hold keeps a copy of the
// source rectangle (clipped to the source) taken before the first blit, so
// that every blit reads the source as it was.
class CHeldSourceCopy {
public:
    // Locks the destination, then the source, and copies the source rectangle
    // (and the alpha plane of an alpha source) when the two surfaces share
    // their pixels and the rectangle meets written, the destination area the
    // effect may draw on; unlocks both. False, and nothing held, otherwise
    // (also when a lock fails).
    bool Hold(ISurface* dest, ISurface* src, const RECT& srcRect, const RECT& written);

    // The copy, or null when nothing is held. Valid while this object lives.
    const HeldSource* Get() const { return m_Held ? &m_Source : nullptr; }

private:
    bool m_Held = false;
    HeldSource m_Source{};
    pixel::SourceCopy m_Pixels;
    pixel::SourceCopy m_Plane;
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Between the text calls of Font.cpp and the faces, scales and glyph cache
// of FontFaces.cpp.
namespace platform {

namespace fonts {

// Synthetic styles, as bits.
constexpr uint8_t kBold = 1;
constexpr uint8_t kItalic = 2;

// One rendered glyph. Coverage rows of width bytes, 0 (none) to 255 (full;
// only 0 and 255 in binary mode); the bitmap's top-left lies left pixels
// right of the pen and top pixels above the baseline. advance: whole pixels.
struct GlyphImage {
    int32_t advance = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t rows = 0;
    std::vector<uint8_t> coverage;
};

// A face at one pixel scale, shared by the fonts that ask for it.
struct Scale;

// Pixel metrics of a font, from its face at its scale.
struct Metrics {
    int32_t cellHeight = 0;
    int32_t baseline = 0;     // below the cell's top
    int32_t halfAdvance = 0;  // half an em, rounded
    int32_t fullAdvance = 0;  // an em, rounded
    int32_t underlineTop = 0; // below the cell's top
    int32_t underlineHeight = 0;
    int32_t strikeTop = 0; // below the cell's top
    int32_t strikeHeight = 0;
};

// Guards FreeType, the faces, the scales and the glyph cache; every call
// below is made with it held.
std::mutex& Lock();

// Resolves the face name (code page 932) and opens the face at the scale
// that height and width ask for (CreateFont's rules); null when no usable
// face exists or FreeType fails.
std::shared_ptr<Scale> OpenScale(const std::string& faceName, int32_t height, int32_t width, Metrics& metrics);
// The face's glyph for a Unicode code point, 0 (the missing glyph) for none.
uint32_t GlyphIndex(Scale& scale, uint32_t codePoint);
// The glyph rendered at the scale, from the cache when it is there; null
// when FreeType cannot render it.
std::shared_ptr<const GlyphImage> GetGlyph(Scale& scale, uint32_t glyph, bool binary, uint8_t style);
// File, face index and family of the scale's face.
void DescribeFace(const Scale& scale, std::string& file, int32_t& index, std::string& family);

size_t CachedGlyphs();
size_t CachedBytes();
size_t CacheLimit();
size_t SetCacheLimit(size_t bytes);
uint64_t CacheHits();
uint64_t CacheMisses();
size_t OpenFaces();

} // namespace fonts

// The object behind an HFONT.
struct Font {
    std::shared_ptr<fonts::Scale> scale;
    fonts::Metrics metrics;
    bool binary = true;
    uint8_t style = 0;
    bool underline = false;
    bool strikeOut = false;
    // Device contexts this font is selected into.
    int32_t selections = 0;
};

} // namespace platform

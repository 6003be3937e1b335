#pragma once

#include "engine/platform/Handles.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Text over FreeType and fontconfig, with the calls of GDI that the engine
// draws text with. Text is code page 932 (Shift-JIS): a lead byte (0x81-0x9F,
// 0xE0-0xFC) takes the byte after it as one character. Colours are COLORREFs
// (0x00BBGGRR).
constexpr uint32_t SHIFTJIS_CHARSET = 128;
constexpr uint32_t OUT_DEFAULT_PRECIS = 0;
constexpr uint32_t CLIP_DEFAULT_PRECIS = 0;
constexpr uint32_t DEFAULT_QUALITY = 0;
constexpr uint32_t NONANTIALIASED_QUALITY = 3;
constexpr uint32_t ANTIALIASED_QUALITY = 4;
constexpr int32_t TRANSPARENT = 1;
constexpr int32_t OPAQUE = 2;
constexpr int32_t FW_NORMAL = 400;
constexpr int32_t FW_BOLD = 700;

namespace platform {

struct TextExtent {
    int32_t cx;
    int32_t cy;
};

// A font from CreateFontA's fields. The face name (code page 932) is resolved
// by fontconfig; the four names of the Japanese system faces ("ＭＳ ゴシック",
// "ＭＳ Ｐゴシック", "ＭＳ 明朝", "ＭＳ Ｐ明朝") stand for IPAGothic,
// IPAPGothic, IPAMincho and IPAPMincho (when that face is missing: the best
// face fontconfig has for Japanese); other names resolve through fontconfig
// with the language Japanese.
//
// A positive height H is the cell: the face's ascender to descender spans H
// pixels, the baseline round(H x ascender / (ascender - descender)) below
// the top. A negative height -H asks for an em of H pixels; 0 is a cell of
// 12. Width 0 keeps the face's proportions; a width w makes a half-width
// character (half an em) advance w. |height| and |width| above 2048 fail.
// Weight 600 and up is emboldened and italic slanted by FreeType; underline
// and strike-out follow the face's metrics, the underline moved up into the
// cell where the face puts it lower. Quality 3 (NONANTIALIASED_QUALITY)
// and below draws binary coverage, 4 and up grey coverage blended with the
// pixel. The escapement, orientation, character set, precisions and pitch
// are not used: text always runs left to right, unrotated.
//
// Null when no usable face exists. Fonts are cheap: they share the open faces
// (each file is opened once per process) and the glyphs rendered. Freed by
// DeleteObject.
HFONT CreateFont(int32_t height, int32_t width, int32_t escapement, int32_t orientation, int32_t weight,
    uint32_t italic, uint32_t underline, uint32_t strikeOut, uint32_t charSet, uint32_t outPrecision,
    uint32_t clipPrecision, uint32_t quality, uint32_t pitchAndFamily, const char* faceName);
// False for null and for a font still selected into a device context, which
// then stays alive.
bool DeleteObject(HFONT font);

// The device context's text state. A new context has no font, text colour 0,
// back colour 0xFFFFFF and OPAQUE. Each returns the previous value (null, or
// 0, for a null context); SetBkMode ignores modes other than TRANSPARENT and
// OPAQUE and then returns 0.
HFONT SelectObject(HDC dc, HFONT font);
uint32_t SetTextColor(HDC dc, uint32_t colour);
uint32_t SetBkColor(HDC dc, uint32_t colour);
int32_t SetBkMode(HDC dc, int32_t mode);

// cx: the sum of the characters' whole-pixel advances (no kerning), as
// TextOut places them; cy: the cell height. Any context with a font
// measures, the screen's (GetDC of no window) included. False, with 0 x 0,
// without a font or for a negative length.
bool GetTextExtentPoint32(HDC dc, const char* text, int32_t length, TextExtent* extent);

// Draws the characters from (x, y), y the top of the cell, into the bitmap
// selected in a memory device context (15, 16, 24 or 32 bits, in its format):
// in OPAQUE mode the cell box (x, y) to (x + cx, y + cy) is first filled with
// the back colour. Binary coverage writes the text colour exactly. A
// character code page 932 does not define, or that the face lacks, draws the
// face's missing glyph, advancing half an em for one byte and an em for a
// pair. Everything is clipped to the bitmap. False, drawing nothing, without
// a font or a bitmap, or for a negative length.
bool TextOut(HDC dc, int32_t x, int32_t y, const char* text, int32_t length);

// What a font resolved to; for tests and tools.
struct FontFaceInfo {
    std::string file;   // canonical path of the face's file
    int32_t index;      // face index in the file
    std::string family; // the face's own family name
    int32_t cellHeight; // pixels
    int32_t baseline;   // pixels below the cell's top
};
bool GetFontFaceInfo(HFONT font, FontFaceInfo* info);

// The glyph cache: rendered glyphs keyed by face, scale, coverage mode,
// synthetic style and glyph, least recently used dropped beyond the limit
// (8 MiB of coverage at first). For tests and tools.
struct GlyphCacheStats {
    size_t glyphs;
    size_t bytes;
    size_t limit;
    uint64_t hits;
    uint64_t misses;
    size_t openFaces; // face files opened by the process
};
GlyphCacheStats GetGlyphCacheStats();
// Drops glyphs until the cache fits the new limit; returns the old one.
size_t SetGlyphCacheLimit(size_t bytes);

} // namespace platform

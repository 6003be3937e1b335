#pragma once

#include "tools/datagen/Canvas.h"

#include <cstdint>
#include <string>

// Captions through the engine's font layer: IPAGothic (the face behind
// "ＭＳ ゴシック"), smoothed. Text is UTF-8 and must be code page 932 text;
// a character that code page 932 cannot hold draws as '?'.
class TextPainter {
public:
    // The coverage (0..255) of a line of text at a cell height in pixels,
    // in a mask of its own size; width and height 0 for an empty text or when
    // no font can be made.
    struct Mask {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<uint8_t> coverage;
    };
    static Mask Render(const std::string& utf8, int32_t cellHeight);

    // The largest cell height from maxHeight down to 8 at which the text is
    // at most maxWidth wide (8 when none is).
    static int32_t FitHeight(const std::string& utf8, int32_t maxWidth, int32_t maxHeight);

    // Draws the text centred on (cx, cy) in rgb; alpha is the alpha the
    // covered pixels move towards on a canvas with an alpha plane.
    static void DrawCentred(Canvas& canvas, const std::string& utf8, int32_t cellHeight, int32_t cx, int32_t cy,
        uint32_t rgb, uint8_t alpha = 255);
    // Draws the text with its top-left corner at (x, y).
    static void Draw(Canvas& canvas, const std::string& utf8, int32_t cellHeight, int32_t x, int32_t y, uint32_t rgb,
        uint8_t alpha = 255);
    static void DrawMask(Canvas& canvas, const Mask& mask, int32_t x, int32_t y, uint32_t rgb, uint8_t alpha = 255);
};

#pragma once

#include "engine/graphics/CSurface.h"
#include "engine/graphics/ISprite.h"
#include "engine/pixel/CBlendTables.h"
#include "tests/support/RectCompare.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sprite_test {

// A COLORREF (0x00BBGGRR) as GetPixel reads it back at 32 bits.
constexpr uint32_t Px(COLORREF c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kGrey = 0x808080;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kYellow = 0x00FFFF;

// A 32-bit memory surface filled with one colour; its colour key stays off.
inline void MakeSolid(CSurface& surface, int32_t width, int32_t height, COLORREF color)
{
    ASSERT_TRUE(surface.Create(width, height, 32, false));
    surface.FillAll(color);
}

inline std::vector<RECT> DirtyRects(ISprite& sprite)
{
    std::vector<RECT> rects;
    for (int32_t i = 0; i < sprite.GetDirtyRectCount(); ++i) {
        RECT r;
        rects.push_back(sprite.GetDirtyRect(r, i));
    }
    return rects;
}

// Every pixel of a 32-bit surface, row by row.
inline std::vector<uint32_t> Pixels(CSurface& surface)
{
    int32_t width = 0, height = 0;
    surface.GetSize(width, height);
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            out.push_back(surface.GetPixel(x, y));
    return out;
}

// The first pixel that differs and the count, for a readable failure.
inline std::string FirstDifference(CSurface& surface, const std::vector<uint32_t>& before)
{
    int32_t width = 0, height = 0;
    surface.GetSize(width, height);
    const std::vector<uint32_t> now = Pixels(surface);
    int first = -1, count = 0;
    for (size_t i = 0; i < now.size(); ++i) {
        if (now[i] != before[i]) {
            count += 1;
            if (first < 0)
                first = static_cast<int>(i);
        }
    }
    if (count == 0)
        return "";
    return std::to_string(count) + " pixels changed, first at (" + std::to_string(first % width) + ", " +
        std::to_string(first / width) + ")";
}

// Builds the blend tables the opacity kernels read.
class SpriteTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildBlendTables(); }
};

} // namespace sprite_test

/*
 * Pins down how a memory surface lays out its pixels and alpha plane, picks its blit type, clips
 * fills and alpha copies, and survives release and restore. Tests create a surface, change it
 * through its setters or fills, then inspect pitch, type code or raw bytes. Two pieces of state
 * lie outside the surface: the desktop depth, which Create with depth 0 and Restore both use, and
 * the registry that finds surfaces by owner. A blit type of -1 means that no blit type applies.
 */
#include "engine/graphics/CMemorySurface.h"
#include "engine/graphics/CSurface.h"
#include "engine/graphics/CSurfaceRegistry.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace graphics_test;

TEST(MemorySurface, PitchIsRowBytesRoundedUpToFour)
{
    // A 15-bit pixel occupies two bytes although GetBpp still reports 15. Width 3 thus needs 6
    // bytes and gets 8, width 101 at 24 bits needs 303 and gets 304, and 300 is already a multiple
    // of four.
    struct Case {
        int32_t width;
        int32_t bpp;
        int32_t pitch;
    };
    const Case cases[] = {
        {100, 24, 300},
        {101, 24, 304},
        {3, 15, 8},
        {3, 16, 8},
        {1, 24, 4},
        {5, 32, 20},
        {2, 16, 4},
    };
    for (const Case& c : cases) {
        CMemorySurface s;
        ASSERT_TRUE(s.Create(c.width, 50, c.bpp, false));
        EXPECT_EQ(s.GetPitch(), c.pitch) << c.width << " at " << c.bpp;
        EXPECT_EQ(s.GetBpp(), c.bpp);
    }
}

TEST(MemorySurface, BlitTypeFollowsDepthAndSwitches)
{
    struct Case {
        int32_t bpp;
        int32_t plain;
    };
    // The depths are four codes apart; the colour key adds 1 and alpha adds 2. Alpha wins when
    // both are on, so 16 bits gives 4, 5 or 6 and never 7.
    const Case cases[] = {{15, 0}, {16, 4}, {24, 8}, {32, 12}};
    for (const Case& c : cases) {
        CMemorySurface s;
        ASSERT_TRUE(s.Create(5, 2, c.bpp, false));
        EXPECT_EQ(s.GetBlitType(), c.plain);
        s.SetColorKeyEnable(true);
        EXPECT_EQ(s.GetBlitType(), c.plain + 1);
        s.SetAlphaEnable(true);
        EXPECT_EQ(s.GetBlitType(), c.plain + 2);
        s.SetColorKeyEnable(false);
        EXPECT_EQ(s.GetBlitType(), c.plain + 2);
        s.SetAlphaEnable(false);
        EXPECT_EQ(s.GetBlitType(), c.plain);
        // Turning alpha off only changes the blit type; the plane made when it was turned on
        // stays.
        EXPECT_TRUE(s.HasAlphaPlane());
    }
}

TEST(MemorySurface, DesktopDepthAndAlphaPlanePitch)
{
    DesktopDepthGuard depth;
    platform::SetDesktopDepth(32);
    CMemorySurface s;
    // Depth 0 takes the desktop depth in force at this call, so it has to be set beforehand.
    ASSERT_TRUE(s.Create(5, 3, 0, false));
    EXPECT_EQ(s.GetBpp(), 32);
    EXPECT_EQ(s.GetBlitType(), 12);
    s.SetColorKeyEnable(true);
    EXPECT_EQ(s.GetBlitType(), 13);
    s.SetAlphaEnable(true);
    EXPECT_EQ(s.GetBlitType(), 14);
    // The plane holds one byte per pixel and pads its rows to four bytes as well: 5 becomes 8.
    EXPECT_EQ(s.GetAlphaPitch(), 8);
    platform::SetDesktopDepth(8); // refused: the desktop never runs at 8 bits here
    EXPECT_EQ(platform::GetDesktopDepth(), 32);
}

TEST(MemorySurface, AlphaEnableBeforeCreateMakesNoPlane)
{
    CMemorySurface s;
    // Without a size there is nothing to allocate, so the switch alone yields neither a plane nor
    // a blit type.
    s.SetAlphaEnable(true);
    EXPECT_FALSE(s.HasAlphaPlane());
    EXPECT_EQ(s.GetBlitType(), -1);
    EXPECT_FALSE(s.Lock());
}

TEST(MemorySurface, ImpossibleSizesFailCleanly)
{
    // Catches a Create that reports success without pixels.
    const SIZE sizes[] = {{-1, 4}, {4, -1}, {1 << 20, 1 << 20}, {INT32_MAX, 1}};
    // The large sizes overflow 32-bit arithmetic: 2^20 x 2^20 pixels of 4 bytes are 2^42 bytes,
    // which would wrap to 0 and look like a small request.
    for (const SIZE& size : sizes) {
        CMemorySurface s;
        EXPECT_FALSE(s.Create(size.cx, size.cy, 32, false)) << size.cx << "x" << size.cy;
        EXPECT_FALSE(s.IsCreated());
        EXPECT_EQ(s.GetBlitType(), -1);
    }
}

TEST(MemorySurface, OtherDepthsGiveNoBlitType)
{
    CMemorySurface s;
    // A surface can be created and still have no blit type, so IsCreated alone doesn't show that
    // it can be drawn. At 8 bits a fill leaves the bytes at 0.
    ASSERT_TRUE(s.Create(4, 4, 8, false));
    EXPECT_TRUE(s.IsCreated());
    EXPECT_EQ(s.GetBlitType(), -1);
    s.FillAll(0xFFFFFF);
    EXPECT_EQ(s.GetBits()[0], 0);
}

TEST(MemorySurface, FillSwapsRedAndBluePerDepth)
{
    struct Case {
        int32_t bpp;
        uint32_t raw;
    };
    // The fill colour keeps red in its low byte, while pixels keep it in the high bits: 31 << 11
    // is 0xF800 at 16 bits and 31 << 10 is 0x7C00 at 15.
    const Case cases[] = {{32, 0x00FF0000}, {16, 0xF800}, {15, 0x7C00}, {24, 0xFF0000}};
    for (const Case& c : cases) {
        CMemorySurface s;
        ASSERT_TRUE(s.Create(3, 3, c.bpp, false));
        s.Fill(0x000000FF, RECT{1, 1, 3, 2});
        // 15 / 8 would give one byte, so this depth needs its own case.
        const int32_t bytes = c.bpp == 15 ? 2 : c.bpp / 8;
        for (int32_t y = 0; y < 3; ++y) {
            for (int32_t x = 0; x < 3; ++x) {
                uint32_t raw = 0;
                // Copying into a zeroed integer also handles 24 bits, where three bytes are read
                // and the top one stays 0.
                std::memcpy(&raw, s.GetBits() + y * s.GetPitch() + x * bytes, bytes);
                const bool inside = y == 1 && x >= 1;
                EXPECT_EQ(raw, inside ? c.raw : 0u) << c.bpp << " bits at " << x << "," << y;
            }
        }
    }
}

TEST(MemorySurface, FillClampsToTheSurface)
{
    CMemorySurface s;
    ASSERT_TRUE(s.Create(800, 20, 32, false));
    s.Fill(0xFFFFFF, RECT{-5, -5, 10, 10});
    EXPECT_EQ(s.GetPixel(0, 0), 0x00FFFFFFu);
    EXPECT_EQ(s.GetPixel(9, 9), 0x00FFFFFFu);
    EXPECT_EQ(s.GetPixel(10, 9), 0u);
    EXPECT_EQ(s.GetPixel(9, 10), 0u);
    // The first of these lies wholly beyond the right edge and the second has no width, so neither
    // may draw. The third is cut to 700 to 800 by 15 to 20.
    s.Fill(0x00FF00, RECT{900, 0, 1000, 10});
    s.Fill(0x00FF00, RECT{5, 5, 5, 9});
    s.Fill(0x00FF00, RECT{700, 15, 1000, 30});
    EXPECT_EQ(s.GetPixel(799, 19), 0x0000FF00u);
    EXPECT_EQ(s.GetPixel(699, 19), 0u);
    EXPECT_EQ(s.GetPixel(5, 5), 0x00FFFFFFu);
}

TEST(MemorySurface, FillAlphaMakesThePlaneAndFillsOnlyTheRect)
{
    CMemorySurface s;
    ASSERT_TRUE(s.Create(6, 4, 32, false));
    // The missing plane is created here with level 0 outside the rectangle. Blending stays
    // switched off, so the blit type remains 12.
    s.FillAlpha(200, RECT{-1, 1, 2, 3});
    ASSERT_TRUE(s.HasAlphaPlane());
    EXPECT_FALSE(s.IsAlpha());
    EXPECT_EQ(s.GetBlitType(), 12);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x)
            EXPECT_EQ(s.GetAlpha(x, y), (x < 2 && y >= 1 && y < 3) ? 200 : 0) << x << "," << y;
    s.FillAlphaAll(9);
    EXPECT_EQ(s.GetAlpha(5, 3), 9);
}

TEST(MemorySurface, CopyAlphaClipsAndStaysInsideBothPlanes)
{
    CMemorySurface source;
    ASSERT_TRUE(source.Create(4, 4, 32, false));
    // Each level encodes its source position, as (2, 1) gives 10 + 2 + 1 = 13, and none is 0, the
    // level of an untouched destination pixel.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            source.FillAlpha(static_cast<uint8_t>(10 * y + x + 1), RECT{x, y, x + 1, y + 1});

    struct Case {
        const char* name;
        RECT dest;
        RECT src;
        POINT probe;      // destination pixel checked
        uint8_t expected; // its alpha afterwards
    };
    // Clipping one rectangle shifts the other equally: with destination column -1 cut off, column
    // 0 reads source column 1, level 2. The source rectangle sets the size, so in the last case
    // (2, 3) is written with source (0, 1), level 11, though it lies outside the destination
    // rectangle.
    const Case cases[] = {
        {"plain", {1, 1, 3, 3}, {0, 0, 2, 2}, {1, 1}, 1},
        {"dest left of the surface", {-1, 0, 1, 2}, {0, 0, 2, 2}, {0, 0}, 2},
        {"source above its surface", {0, 0, 2, 2}, {0, -1, 2, 1}, {0, 1}, 1},
        {"dest past the right edge", {2, 0, 4, 1}, {0, 0, 2, 1}, {2, 0}, 1},
        {"source wider than its surface", {0, 0, 6, 1}, {2, 0, 8, 1}, {1, 0}, 4},
        {"dest rect smaller than the source rect", {2, 2, 3, 3}, {0, 0, 4, 4}, {2, 3}, 11},
    };
    for (const Case& c : cases) {
        CMemorySurface dest;
        ASSERT_TRUE(dest.Create(3, 4, 32, false));
        dest.CopyAlpha(&source, c.dest, c.src);
        ASSERT_TRUE(dest.HasAlphaPlane()) << c.name;
        EXPECT_EQ(dest.GetAlpha(c.probe.x, c.probe.y), c.expected) << c.name;
    }

    CMemorySurface dest;
    ASSERT_TRUE(dest.Create(3, 3, 32, false));
    CMemorySurface noPlane;
    ASSERT_TRUE(noPlane.Create(3, 3, 32, false));
    // A source without a plane, or a null one, leaves the destination alone and doesn't even
    // create its plane.
    dest.CopyAlpha(&noPlane, RECT{0, 0, 3, 3}, RECT{0, 0, 3, 3});
    dest.CopyAlpha(nullptr, RECT{0, 0, 3, 3}, RECT{0, 0, 3, 3});
    EXPECT_FALSE(dest.HasAlphaPlane());
}

TEST(MemorySurface, ReleaseKeepsOwnerAndRestoreFlag)
{
    DesktopDepthGuard depth;
    CMemorySurface s;
    s.SetOwner(FakeWindow(0x71));
    ASSERT_TRUE(s.Create(2, 2, 0, false));
    s.SetColorKeyEnable(true);
    s.Release();
    EXPECT_FALSE(s.IsCreated());
    EXPECT_FALSE(s.IsColorKey());
    EXPECT_EQ(s.GetColorKey(), 0u);
    EXPECT_EQ(s.GetBlitType(), -1);
    EXPECT_EQ(s.GetOwner(), FakeWindow(0x71));
    EXPECT_TRUE(s.GetRestoreFlag());
    // Released surfaces are out of the registry; a new Create enters again.
    platform::SetDesktopDepth(24);
    // RestoreAll would recreate a registered surface of this owner. This one stays empty, which
    // shows that Release removed it.
    CSurfaceRegistry::RestoreAll(FakeWindow(0x71));
    EXPECT_FALSE(s.IsCreated());
    ASSERT_TRUE(s.Create(2, 2, 32, false));
    CSurfaceRegistry::RestoreAll(FakeWindow(0x71));
    // Created at 32 bits but now at 24: the new Create registered the surface again under the
    // owner that Release had kept.
    EXPECT_EQ(s.GetBpp(), 24);
}

TEST(MemorySurface, RestoreRecreatesAtTheDesktopDepthWithAnOpaquePlane)
{
    DesktopDepthGuard depth;
    CMemorySurface s;
    ASSERT_TRUE(s.Create(5, 2, 32, false));
    s.FillAll(0x123456);
    s.FillAlphaAll(3);
    s.SetAlphaEnable(true);
    s.SetColorKeyEnable(true);
    s.SetColorKey(0x0000FF);
    platform::SetDesktopDepth(16);
    ASSERT_TRUE(s.Restore());
    EXPECT_EQ(s.GetBpp(), 16);
    // 5 pixels of 2 bytes make 10, padded to 12. The type is 4 for the new depth plus 2 for alpha.
    EXPECT_EQ(s.GetPitch(), 12);
    EXPECT_EQ(s.GetBlitType(), 6);
    EXPECT_TRUE(s.IsColorKey());
    // The key reads back with red and blue swapped against the value given to SetColorKey, and the
    // depth change leaves it intact.
    EXPECT_EQ(s.GetColorKey(), 0x00FF0000u);
    // The old levels of 3 are not carried over: the new plane is filled with 255, so the caller
    // must draw its alpha again.
    EXPECT_EQ(s.GetAlpha(4, 1), 255);
    EXPECT_EQ(s.GetAlpha(0, 0), 255);

    CMemorySurface empty;
    EXPECT_FALSE(empty.Restore());
}

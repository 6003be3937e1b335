/*
 * Checks the memory layout, blit types, device contexts, locking and restoring of a surface backed
 * by a DIB section. Pixels are written through the surface and read back from its raw bytes, and
 * contexts are used through the platform layer to see which one holds the bitmap. Failed creation
 * and release must leave the surface empty, with no bitmap or context to hand out.
 */
#include "engine/graphics/CDIBSurface.h"
#include "engine/graphics/CSurfaceRegistry.h"
#include "engine/platform/Gdi.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

using namespace graphics_test;

TEST(DIBSurface, RowsArePitchApartTopRowFirst)
{
    CDIBSurface s;
    ASSERT_TRUE(s.Create(100, 10, 32, true));
    EXPECT_EQ(s.GetPitch(), 400);
    EXPECT_EQ(s.GetBlitType(), 28);
    EXPECT_NE(s.GetBitmap(), nullptr);
    s.SetPixel(2, 1, 0x00ABCDEF);
    // Pixel (2, 1) starts one pitch plus 2 * 4 bytes in. The low byte is stored first, so 0xEF is
    // at offset 408 and 0xAB two bytes later.
    EXPECT_EQ(s.GetBits()[400 + 8], 0xEF);
    EXPECT_EQ(s.GetBits()[400 + 10], 0xAB);
}

TEST(DIBSurface, BlitTypesAndPitchesPerDepth)
{
    struct Case {
        int32_t bpp;
        int32_t pitch;
        int32_t blitType;
    };
    // Rows are padded to a multiple of 4 bytes: three pixels take 6 bytes at 15 and 16 bits,
    // padded to 8, and 9 bytes at 24 bits, padded to 12.
    const Case cases[] = {{15, 8, 16}, {16, 8, 20}, {24, 12, 24}, {32, 12, 28}};
    for (const Case& c : cases) {
        CDIBSurface s;
        ASSERT_TRUE(s.Create(3, 2, c.bpp, false)) << c.bpp;
        EXPECT_EQ(s.GetPitch(), c.pitch) << c.bpp;
        EXPECT_EQ(s.GetBlitType(), c.blitType) << c.bpp;
        s.SetColorKeyEnable(true);
        EXPECT_EQ(s.GetBlitType(), c.blitType + 1) << c.bpp;
        // The colour key is still on here, so the + 2 shows that alpha takes precedence instead of
        // adding to the key's + 1.
        s.SetAlphaEnable(true);
        EXPECT_EQ(s.GetBlitType(), c.blitType + 2) << c.bpp;
        // The last pixel of the 3 x 2 surface is used, and the check is only for non-zero because
        // white reads back differently per depth.
        s.SetPixel(2, 1, 0x00FFFFFF);
        EXPECT_NE(s.GetPixel(2, 1), 0u);
    }
}

TEST(DIBSurface, RefusedFormatsFailCleanly)
{
    const int32_t depths[] = {8, 1, 4};
    for (int32_t bpp : depths) {
        CDIBSurface s;
        EXPECT_FALSE(s.Create(4, 4, bpp, true)) << bpp;
        EXPECT_FALSE(s.IsCreated());
        EXPECT_EQ(s.GetBlitType(), -1);
    }
    CDIBSurface s;
    EXPECT_FALSE(s.Create(0, 4, 32, true));
    EXPECT_FALSE(s.Create(4, -4, 32, true));
}

TEST(DIBSurface, SecondGetDCReplacesTheFirst)
{
    CDIBSurface s;
    ASSERT_TRUE(s.Create(4, 4, 32, true));
    HDC first = s.GetDC();
    ASSERT_NE(first, nullptr);
    HDC second = s.GetDC();
    ASSERT_NE(second, nullptr);
    // The bitmap is selected in the live context only: selecting it away
    // hands it back, so the first context let go of it.
    EXPECT_EQ(platform::SelectObject(second, nullptr), s.GetBitmap());
    // The bitmap goes back into the second context so that the BitBlt below has a valid
    // destination and can fail only because of its source.
    platform::SelectObject(second, s.GetBitmap());
    // The first is stale: calls given it fail instead of reading freed memory.
    EXPECT_FALSE(platform::BitBlt(second, 0, 0, 4, 4, first, 0, 0, SRCCOPY));
    EXPECT_EQ(platform::SelectObject(first, s.GetBitmap()), nullptr);
    s.ReleaseDC();
    // A second release with no context out must do nothing.
    s.ReleaseDC();
    s.Release();
    EXPECT_FALSE(s.IsCreated());
}

TEST(DIBSurface, ReleaseWithAContextOutDeletesIt)
{
    CDIBSurface s;
    ASSERT_TRUE(s.Create(4, 4, 16, true));
    ASSERT_NE(s.GetDC(), nullptr);
    // Leaks or a bitmap still selected at deletion show under the sanitizers.
    s.Release();
    EXPECT_EQ(s.GetBitmap(), nullptr);
    EXPECT_EQ(s.GetDC(), nullptr);
}

TEST(DIBSurface, LockIsNotCounted)
{
    CDIBSurface s;
    EXPECT_FALSE(s.Lock());
    ASSERT_TRUE(s.Create(4, 4, 24, true));
    EXPECT_TRUE(s.Lock());
    EXPECT_TRUE(s.Lock());
    // One Unlock ends both locks, so nested users cannot rely on pairing their calls.
    s.Unlock();
    EXPECT_FALSE(s.IsLocked());
}

TEST(DIBSurface, RestoreRebuildsADIBSection)
{
    DesktopDepthGuard depth;
    CDIBSurface s;
    s.SetOwner(FakeWindow(0x81));
    // Depth 0 follows the desktop, which is why the restored surface has 16 bits after the change.
    ASSERT_TRUE(s.Create(6, 2, 0, true));
    s.SetColorKeyEnable(true);
    platform::SetDesktopDepth(16);
    CSurfaceRegistry::RestoreAll(FakeWindow(0x81));
    EXPECT_NE(s.GetBitmap(), nullptr);
    EXPECT_EQ(s.GetBpp(), 16);
    // 21 is the 16-bit type 20 plus 1 for the colour key, so the key survived the rebuild.
    EXPECT_EQ(s.GetBlitType(), 21);
}

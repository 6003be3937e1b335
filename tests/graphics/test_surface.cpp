/*
 * Checks the CSurface handle and the pixel storage behind it. The handle owns no pixels until
 * Create or Load gives it an implementation object; its owner window and restore flag live in the
 * handle itself and are passed on to whichever implementation it has. The handle tests follow that
 * object through creation, replacement, failure and release, and one goes through the registry to
 * see a surface restored at a new desktop depth. The pixel tests write through the public calls
 * and then read the raw bytes, which ties each colour depth to its memory layout.
 */
#include "engine/graphics/CDIBSurface.h"
#include "engine/graphics/CMemorySurface.h"
#include "engine/graphics/CSurface.h"
#include "engine/graphics/CSurfaceRegistry.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace graphics_test;

TEST(SurfaceHandle, EmptyHandleGivesNeutralResults)
{
    CSurface s;
    // Starts at 7 so that the zeros below prove GetSize writes its outputs even without an
    // implementation.
    int32_t w = 7;
    int32_t h = 7;
    s.GetSize(w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    // -1 stands for having no implementation.
    EXPECT_EQ(s.GetBlitType(), -1);
    EXPECT_FALSE(s.IsCreated());
    EXPECT_FALSE(s.Lock());
    EXPECT_EQ(s.GetPixel(0, 0), 0u);
    EXPECT_EQ(s.GetBpp(), 0);
    EXPECT_EQ(s.GetBits(), nullptr);
    EXPECT_EQ(s.GetAlphaBits(), nullptr);
    EXPECT_EQ(s.GetPitch(), 0);
    EXPECT_EQ(s.GetAlphaPitch(), 0);
    EXPECT_EQ(s.GetDC(), nullptr);
    EXPECT_EQ(s.GetBitmap(), nullptr);
    EXPECT_FALSE(s.HasAlphaPlane());
    EXPECT_EQ(s.GetColorKey(), 0u);
    EXPECT_FALSE(s.Restore());
    EXPECT_FALSE(s.ReservedOp(1));
    EXPECT_EQ(s.GetImpl(), nullptr);
    // None of these may crash or create anything.
    s.Fill(0xFFFFFF, RECT{0, 0, 10, 10});
    s.FillAll(0);
    s.FillAlpha(1, RECT{0, 0, 1, 1});
    s.SetAlphaEnable(true);
    s.SetPixel(0, 0, 1);
    s.Unlock();
    s.ReleaseDC();
    s.Release();
    EXPECT_FALSE(s.IsCreated());
    EXPECT_FALSE(s.HasAlphaPlane());
}

TEST(SurfaceHandle, PicksImplementationByNeedDC)
{
    CSurface s;
    // With DirectDraw off, the last argument of Create alone decides between the two classes.
    s.SetUseDirectDraw(false);
    ASSERT_TRUE(s.Create(4, 4, 32, false));
    EXPECT_NE(dynamic_cast<CMemorySurface*>(s.GetImpl()), nullptr);
    // The cast above would also succeed for a class derived from CMemorySurface, so this check
    // rules out the DIB kind.
    EXPECT_EQ(dynamic_cast<CDIBSurface*>(s.GetImpl()), nullptr);
    EXPECT_EQ(s.GetBlitType(), 12);
    ASSERT_TRUE(s.Create(4, 4, 32, true));
    EXPECT_NE(dynamic_cast<CDIBSurface*>(s.GetImpl()), nullptr);
    EXPECT_EQ(s.GetBlitType(), 28);
    EXPECT_NE(s.GetDC(), nullptr);
}

TEST(SurfaceHandle, SecondCreateReplacesTheImplementation)
{
    CSurface s;
    ASSERT_TRUE(s.Create(2, 2, 32, false));
    s.SetPixel(0, 0, 0x123456);
    // No Release is needed in between; the handle lets go of the first implementation itself.
    ASSERT_TRUE(s.Create(3, 3, 32, false));
    // Catches a Create that reuses the old pixels.
    EXPECT_EQ(s.GetPixel(0, 0), 0u);
    EXPECT_NE(s.GetImpl(), nullptr);
    int32_t w = 0;
    int32_t h = 0;
    s.GetSize(w, h);
    EXPECT_EQ(w, 3);
}

TEST(SurfaceHandle, FailedCreateLeavesTheHandleEmpty)
{
    CSurface s;
    ASSERT_TRUE(s.Create(2, 2, 32, false));
    // The old 2x2 surface is lost even though the new one cannot be made, so a caller cannot fall
    // back on it after a failure.
    EXPECT_FALSE(s.Create(-1, 2, 32, false));
    EXPECT_FALSE(s.IsCreated());
    EXPECT_EQ(s.GetImpl(), nullptr);
    EXPECT_FALSE(s.Load("missing.bmp", 32, false));
    EXPECT_EQ(s.GetImpl(), nullptr);
}

// Both settings must arrive in two ways: those made before Create are handed to the new
// implementation, and those made afterwards reach the existing one at once. They also outlive
// Release, ready for the next Create.
TEST(SurfaceHandle, OwnerAndRestoreFlagReachNewImplementations)
{
    CSurface s;
    s.SetOwner(FakeWindow(0x51));
    s.SetRestoreFlag(false);
    ASSERT_TRUE(s.Create(2, 2, 16, false));
    EXPECT_EQ(s.GetImpl()->GetOwner(), FakeWindow(0x51));
    EXPECT_FALSE(s.GetImpl()->GetRestoreFlag());
    EXPECT_FALSE(s.GetRestoreFlag());
    s.SetOwner(FakeWindow(0x52));
    s.SetRestoreFlag(true);
    EXPECT_EQ(s.GetImpl()->GetOwner(), FakeWindow(0x52));
    EXPECT_TRUE(s.GetImpl()->GetRestoreFlag());
    s.Release();
    EXPECT_EQ(s.GetOwner(), FakeWindow(0x52));
    EXPECT_TRUE(s.GetRestoreFlag());
}

// A depth of 0 means the desktop's depth, looked up at creation and again at a restore. Both
// surfaces start at 32 bits; RestoreAll rebuilds the registered one at 16, and the other keeps its
// 32 because the registry does not know it.
TEST(SurfaceHandle, RestoreFlagFalseKeepsTheSurfaceOutOfTheRegistry)
{
    DesktopDepthGuard depth;
    CSurface kept;
    CSurface skipped;
    kept.SetOwner(FakeWindow(0x61));
    skipped.SetOwner(FakeWindow(0x61));
    skipped.SetRestoreFlag(false);
    ASSERT_TRUE(kept.Create(2, 2, 0, false));
    ASSERT_TRUE(skipped.Create(2, 2, 0, false));
    platform::SetDesktopDepth(16);
    CSurfaceRegistry::RestoreAll(FakeWindow(0x61));
    EXPECT_EQ(kept.GetBpp(), 16);
    EXPECT_EQ(skipped.GetBpp(), 32);
}

// Pixel-value round trips: what SetPixel stores and GetPixel gives back.
TEST(SurfacePixels, SetAndGetPerDepth)
{
    struct Case {
        int32_t bpp;
        uint32_t value;
        uint32_t stored; // the raw 16-bit word, 3 bytes or 32-bit value
        uint32_t readBack;
    };
    // Values are 0x00RRGGBB. With 5 bits a channel loses its low 3: 0xFF becomes 31 and reads back
    // as 31 << 3 = 0xF8. Green at 16 bits has 6 bits, so 0xFF becomes 63 and reads back as 0xFC.
    // The low bits return as zeros, so a blue of 7 is lost entirely while 8 survives as 1. At 24
    // bits the top byte is dropped; at 32 it is kept.
    const Case cases[] = {
        {15, 0x00FFFFFF, 0x7FFF, 0x00F8F8F8},
        {15, 0x00FF0000, 0x7C00, 0x00F80000},
        {15, 0x00000008, 0x0001, 0x00000008},
        {16, 0x00FFFFFF, 0xFFFF, 0x00F8FCF8},
        {16, 0x0000FF00, 0x07E0, 0x0000FC00},
        {16, 0x00000007, 0x0000, 0x00000000},
        {24, 0x00123456, 0x123456, 0x00123456},
        {24, 0xAB123456, 0x123456, 0x00123456},
        {32, 0xAB123456, 0xAB123456, 0xAB123456},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bpp << " bits, value " << std::hex << c.value);
        CSurface s;
        ASSERT_TRUE(s.Create(3, 2, c.bpp, false));
        s.SetPixel(1, 1, c.value);
        // Start of the second row. The pitch is used because rows may be padded: three 24-bit
        // pixels take 9 bytes, but the next row need not begin there.
        const uint8_t* p = s.GetBits() + s.GetPitch();
        uint32_t raw = 0;
        // Pixel 1 starts 2, 3 or 4 bytes into the row, depending on the depth. Copying 2 bytes
        // into the zeroed 32-bit value fills its low half on a little-endian machine.
        if (c.bpp <= 16)
            std::memcpy(&raw, p + 2, 2);
        else if (c.bpp == 24)
            raw = p[3] | p[4] << 8 | p[5] << 16;
        else
            std::memcpy(&raw, p + 4, 4);
        EXPECT_EQ(raw, c.stored);
        EXPECT_EQ(s.GetPixel(1, 1), c.readBack);
        // The left neighbour must stay 0, which catches a write that is too wide or starts too
        // early.
        EXPECT_EQ(s.GetPixel(0, 1), 0u);
    }
}

TEST(SurfacePixels, OutsideCoordinatesChangeNothing)
{
    CSurface s;
    ASSERT_TRUE(s.Create(4, 2, 32, false));
    s.FillAll(0);
    // One step past each of the four edges. Unchecked, x = 4 would run on past the end of row 0,
    // possibly into the first pixel of row 1, which is why every pixel is scanned afterwards.
    const POINT outside[] = {{4, 0}, {-1, 0}, {0, 2}, {0, -1}};
    for (const POINT& p : outside) {
        s.SetPixel(p.x, p.y, 0xFFFFFFFF);
        s.SetAlpha(p.x, p.y, 9);
        EXPECT_EQ(s.GetPixel(p.x, p.y), 0u);
        EXPECT_EQ(s.GetAlpha(p.x, p.y), 0);
    }
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(s.GetPixel(x, y), 0u) << x << "," << y;
}

TEST(SurfacePixels, AlphaAccessNeedsAPlane)
{
    CSurface s;
    ASSERT_TRUE(s.Create(5, 2, 24, false));
    // Without a plane the value is dropped without an error, and writing it does not create the
    // plane.
    s.SetAlpha(1, 1, 77);
    EXPECT_EQ(s.GetAlpha(1, 1), 0);
    EXPECT_FALSE(s.HasAlphaPlane());
    s.SetAlphaEnable(true);
    s.SetAlpha(1, 1, 77);
    EXPECT_EQ(s.GetAlpha(1, 1), 77);
    // The plane holds one byte per pixel and has a pitch of its own, so (1, 1) lies one alpha
    // pitch plus one byte from its start.
    EXPECT_EQ(s.GetAlphaBits()[s.GetAlphaPitch() + 1], 77);
}

TEST(SurfacePixels, ColorKeyIsStoredInPixelValueForm)
{
    CSurface s;
    ASSERT_TRUE(s.Create(1, 1, 32, false));
    // The default key is pure green, which reads the same in both byte orders.
    EXPECT_EQ(s.GetColorKey(), 0x00FF00u);
    s.SetColorKey(0x000000FF);
    EXPECT_EQ(s.GetColorKey(), 0x00FF0000u);
    // SetColorKey takes a COLORREF, 0x00BBGGRR, and swaps red and blue: 0x123456 has red 0x56,
    // green 0x34 and blue 0x12, and is stored as 0x563412. The stored form can be compared
    // directly with pixel values.
    s.SetColorKey(0x00123456);
    EXPECT_EQ(s.GetColorKey(), 0x00563412u);
}

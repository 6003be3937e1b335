/*
 * These tests drive the windowed screens through real windows: each draws into the back buffer,
 * calls Present and reads pixels back from the window. CWindowScreen copies during Present,
 * whereas CPaintScreen only invalidates there and copies when WM_PAINT is handled, so its tests
 * must pump messages before reading a pixel. Present returns 1 on success, 0 without a window and
 * -1 when the scenes must draw again. Fill takes colours with red in the low byte, while window
 * pixels read back with red in the high byte, so Fill(0xFF0000) is expected as 0x0000FF.
 */
#include "AppThread.h"
#include "engine/framework/CPaintScreen.h"
#include "engine/framework/CWindowScreen.h"
#include "engine/platform/Gdi.h"
#include "engine/platform/Window.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/RectCompare.h"
#include "tests/support/TempDir.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using graphics_test::DesktopDepthGuard;

uint32_t WindowPixel(BodyApp& app, int32_t x, int32_t y)
{
    // A value above 24 bits matches none of the expected colours, so a read that stores nothing
    // fails the comparison.
    uint32_t rgb = 0xDEADBEEF;
    platform::ReadWindowPixel(app.GetHWnd(), x, y, &rgb);
    return rgb;
}

// Writes red into the whole back buffer without recording it as dirty.
void PaintRedUnseen(CSurface* s)
{
    // A failed ASSERT here leaves only this helper; the calling test carries on.
    ASSERT_TRUE(s->Lock());
    int32_t w = 0, h = 0;
    s->GetSize(w, h);
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = s->GetBits() + static_cast<ptrdiff_t>(y) * s->GetPitch();
        for (int32_t x = 0; x < w; ++x) {
            const uint32_t red = 0xFF0000;
            // Four bytes a pixel, so the surface must have 32 bits.
            std::memcpy(row + x * 4, &red, 4);
        }
    }
    s->Unlock();
}

// An index that yields nothing leaves the zeroed rectangle, so callers assert the count first.
RECT DirtyRect(IScreen& screen, int32_t i)
{
    RECT r{};
    screen.GetDirtyRectList()->GetRect(r, i);
    return r;
}

TEST(WindowScreen, CopiesOnlyTheDirtyRectangles)
{
    RunInApp([](BodyApp& app) {
        CWindowScreen screen;
        CDirtyRectSurface* s = screen.GetSurface();
        ASSERT_TRUE(s->IsCreated());
        EXPECT_EQ(s->GetBpp(), 32);
        int32_t w = 0, h = 0;
        s->GetSize(w, h);
        EXPECT_EQ(w, 800);
        EXPECT_EQ(h, 600);
        screen.GetDirtyRectList()->Clear();

        // The red makes an excess copy visible: a window pixel that stays 0 was not copied.
        PaintRedUnseen(s);
        EXPECT_EQ(screen.Present(), 1); // nothing dirty, no cursor
        EXPECT_EQ(WindowPixel(app, 15, 15), 0u);

        s->Fill(0xFF0000, RECT{10, 10, 20, 20}); // blue, recorded
        EXPECT_EQ(screen.Present(), 1);
        EXPECT_EQ(WindowPixel(app, 15, 15), 0x0000FFu);
        EXPECT_EQ(WindowPixel(app, 25, 25), 0u);
        EXPECT_EQ(screen.GetDirtyRectList()->GetCount(), 0);
    });
}

TEST(WindowScreen, DepthChangeAsksForARedrawThenRecovers)
{
    RunInApp([](BodyApp& app) {
        DesktopDepthGuard guard;
        CWindowScreen screen;
        screen.GetDirtyRectList()->Clear();
        CDirtyRectSurface* s = screen.GetSurface();
        EXPECT_EQ(screen.Present(), 1);
        platform::SetDesktopDepth(16);
        // With an empty list the depth mismatch goes unnoticed; the small fill below gives Present
        // something to copy and so brings it out.
        EXPECT_EQ(screen.Present(), 1); // nothing to copy yet
        s->Fill(0x0000FF, RECT{0, 0, 8, 8});
        EXPECT_EQ(screen.Present(), -1);
        EXPECT_EQ(s->GetBpp(), 16);
        ASSERT_EQ(screen.GetDirtyRectList()->GetCount(), 1);
        // The 8 x 8 fill has grown to the whole screen, because the buffer was remade and its old
        // contents no longer count.
        EXPECT_EQ(DirtyRect(screen, 0), (RECT{0, 0, 800, 600}));

        s->FillAll(0x0000FF); // the scenes draw again
        EXPECT_EQ(screen.Present(), 1);
        EXPECT_EQ(WindowPixel(app, 400, 300), 0xFF0000u);

        // A 5-5-5 buffer counts as 16 bits.
        ASSERT_TRUE(s->Create(800, 600, 15, true));
        EXPECT_EQ(screen.GetBuffer()->PresentAll(), 1);

        platform::SetDesktopDepth(32);
        s->Fill(0x0000FF, RECT{0, 0, 8, 8});
        EXPECT_EQ(screen.Present(), -1);
        EXPECT_EQ(screen.GetSurface()->GetBpp(), 32);
        EXPECT_EQ(screen.Present(), 1);
    });
}

TEST(WindowScreen, FailedPaintMakesTheNextPresentAskForARedraw)
{
    RunInApp([](BodyApp& app) {
        DesktopDepthGuard guard;
        CWindowScreen screen;
        screen.GetDirtyRectList()->Clear();
        platform::SetDesktopDepth(24);
        // The message returns 1 even though this paint fails; the failure shows only in the
        // buffer's new depth and in the next Present.
        EXPECT_EQ(platform::SendMessage(app.GetHWnd(), WM_PAINT, 0, 0), 1);
        EXPECT_EQ(screen.GetSurface()->GetBpp(), 24); // restored at once
        screen.GetDirtyRectList()->Clear();
        screen.GetSurface()->FillAll(0x00FF00);
        // Emptying the list again means the -1 below can come only from the remembered paint
        // failure, as an empty list otherwise gives 1.
        screen.GetDirtyRectList()->Clear();
        EXPECT_EQ(screen.Present(), -1);
        EXPECT_EQ(WindowPixel(app, 5, 5), 0u); // nothing copied
        ASSERT_EQ(screen.GetDirtyRectList()->GetCount(), 1);
        EXPECT_EQ(DirtyRect(screen, 0), (RECT{0, 0, 800, 600}));
        // No drawing happens in between: the green filled before the -1 is still in the buffer and
        // is copied now.
        EXPECT_EQ(screen.Present(), 1);
        EXPECT_EQ(WindowPixel(app, 5, 5), 0x00FF00u);

        // A paint that works copies the invalid area from the back buffer.
        screen.GetSurface()->FillAll(0x0000FF);
        platform::InvalidateRect(app.GetHWnd(), nullptr, false);
        EXPECT_EQ(platform::SendMessage(app.GetHWnd(), WM_PAINT, 0, 0), 1);
        EXPECT_EQ(WindowPixel(app, 5, 5), 0xFF0000u);
        EXPECT_EQ(screen.Present(), 1);
    });
}

TEST(WindowScreen, WithoutAWindowPresentFails)
{
    CWindowScreen screen;
    EXPECT_EQ(screen.Present(), 0);
    CScreenBuffer* buffer = screen.GetBuffer();
    EXPECT_EQ(buffer->PresentAll(), -1); // no back buffer
}

TEST(PaintScreen, InvalidatesAndReportsAFailedPaintOnce)
{
    RunInApp([](BodyApp& app) {
        DesktopDepthGuard guard;
        CPaintScreen screen;
        screen.GetSurface()->Fill(0x0000FF, RECT{0, 0, 10, 10});
        EXPECT_EQ(screen.Present(), 1);
        EXPECT_EQ(screen.GetDirtyRectList()->GetCount(), 0);
        app.PumpMessages(); // WM_PAINT copies
        EXPECT_EQ(WindowPixel(app, 5, 5), 0xFF0000u);

        platform::SetDesktopDepth(16);
        screen.GetSurface()->Fill(0x00FF00, RECT{0, 0, 10, 10});
        // Still 1 despite the changed depth, since nothing is copied until the paint.
        EXPECT_EQ(screen.Present(), 1);
        app.PumpMessages(); // the paint fails: depths differ
        EXPECT_EQ(screen.Present(), -1);
        EXPECT_EQ(screen.GetSurface()->GetBpp(), 16);
        screen.GetSurface()->FillAll(0x00FF00);
        // This runs before the next Present, so the paint comes from the invalidation made by the
        // call that returned -1.
        app.PumpMessages(); // the whole client was invalidated
        EXPECT_EQ(screen.Present(), 1);
        EXPECT_EQ(WindowPixel(app, 700, 500), 0x00FF00u);
    });
}

TEST(PaintScreen, PaintsOnlyTheDirtyRectangles)
{
    RunInApp([](BodyApp& app) {
        CPaintScreen screen;
        screen.GetDirtyRectList()->Clear();
        // Handles paints still pending, which could otherwise copy the red.
        app.PumpMessages();
        PaintRedUnseen(screen.GetSurface());
        screen.GetSurface()->Fill(0xFF0000, RECT{10, 10, 20, 20});     // blue, recorded
        // One rectangle around both fills would span 10,10 to 710,510 and take in the red at
        // 400,300.
        screen.GetSurface()->Fill(0xFF0000, RECT{700, 500, 710, 510}); // and far from it
        EXPECT_EQ(screen.Present(), 1);
        app.PumpMessages(); // WM_PAINT copies
        EXPECT_EQ(WindowPixel(app, 15, 15), 0x0000FFu);
        EXPECT_EQ(WindowPixel(app, 705, 505), 0x0000FFu);
        // Between and around them the window keeps what it had, not the red
        // that was never recorded.
        EXPECT_EQ(WindowPixel(app, 400, 300), 0u);
        EXPECT_EQ(WindowPixel(app, 25, 25), 0u);
    });
}

TEST(WindowScreen, CursorIsDrawnForTheCopyAndTakenAway)
{
    graphics_test::Bytes rows;
    // A row is 4 x 3 = 12 bytes, already a multiple of four, so the bitmap needs no row padding.
    for (int i = 0; i < 4 * 8; ++i) {
        rows.insert(rows.end(), {0xFF, 0xFF, 0xFF}); // white, 4 x 8, two frames
    }
    const TempDir dir("cursor");
    ASSERT_TRUE(WriteHostFile(dir / "cursor.bmp", graphics_test::MakeBmp(graphics_test::Bmp(4, 8, 24, rows))));
    const std::string enginePath = dir.EnginePath("cursor.bmp");
    RunInApp([&](BodyApp& app) {
        CWindowScreen screen;
        CSoftwareCursor* cursor = screen.GetCursor();
        // Two frames in 8 rows make each 4 x 4, hence the rectangle 100,50 to 104,54 below.
        ASSERT_TRUE(cursor->Load(enginePath, 2));
        int32_t cx = 100, cy = 50;
        platform::ClientToScreen(app.GetHWnd(), &cx, &cy);
        platform::SetCursorPos(cx, cy);
        screen.GetDirtyRectList()->Clear();
        EXPECT_EQ(screen.Present(), 1);
        EXPECT_EQ(WindowPixel(app, 101, 51), 0xFFFFFFu);
        // The right edge is exclusive, so x = 104 is the first column outside the cursor.
        EXPECT_EQ(WindowPixel(app, 104, 51), 0u);
        EXPECT_EQ(screen.GetSurface()->GetPixel(101, 51), 0u); // erased again
        // The cursor's area stays dirty after the copy, so that the next Present puts the
        // background back over it.
        ASSERT_EQ(screen.GetDirtyRectList()->GetCount(), 1);
        EXPECT_EQ(DirtyRect(screen, 0), (RECT{100, 50, 104, 54}));
    });
}

} // namespace

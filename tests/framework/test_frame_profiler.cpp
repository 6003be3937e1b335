/*
 * Draws the profiler's text onto an off-screen surface and checks it pixel by pixel: where it
 * lands, the one rectangle it adds to the dirty list, and when the picture changes. The profiler
 * needs a timer and a target before it draws, and a fake clock supplies the time, so the averages
 * change at a known call.
 */
#include "engine/framework/CFrameProfiler.h"
#include "engine/framework/CFrameTimer.h"
#include "engine/graphics/CDirtyRectSurface.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr uint32_t kGrey = 0x808080;

// Copies the surface row by row, so that two whole pictures can be compared with ==.
std::vector<uint32_t> Pixels(CSurface& surface)
{
    int32_t w = 0, h = 0;
    surface.GetSize(w, h);
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            out.push_back(surface.GetPixel(x, y));
    return out;
}

} // namespace

TEST(FrameProfilerOverlay, DrawsWhiteOnBlackAtTheTopLeftAndMarksIt)
{
    FakeClock clock(1000);
    CFrameTimerEx timer;
    CFrameProfiler profiler;
    CDirtyRectSurface back;
    ASSERT_TRUE(back.Create(200, 100, 32, true));
    back.FillAll(kGrey);
    // Emptied after the fill, so that the single entry counted below can come only from DrawInfo.
    back.m_DirtyRectList.Clear();
    profiler.SetDirtyRectList(&back.m_DirtyRectList);

    // Without a timer or a target nothing is drawn or counted.
    profiler.DrawInfo(&back);
    profiler.SetFrameTimer(&timer);
    profiler.DrawInfo(nullptr);
    EXPECT_EQ(back.m_DirtyRectList.GetCount(), 0);
    const std::vector<uint32_t> grey = Pixels(back);

    profiler.DrawInfo(&back);
    // "FPS :  0 / 60" and five lines of 17 characters, 10-pixel cells of
    // half-width characters 5 pixels wide.
    ASSERT_EQ(back.m_DirtyRectList.GetCount(), 1);
    RECT box{};
    back.m_DirtyRectList.GetRect(box, 0);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 85);
    EXPECT_EQ(box.bottom, 60);
    int white = 0;
    for (int32_t y = 0; y < 100; ++y) {
        // The first line has 13 characters, 13 * 5 = 65 pixels, the other five 17 * 5 = 85. The
        // rectangle spans the widest line, yet the pixels right of the first line stay grey.
        const int32_t lineWidth = y < 10 ? 65 : y < 60 ? 85 : 0;
        for (int32_t x = 0; x < 200; ++x) {
            const uint32_t p = back.GetPixel(x, y);
            if (x < lineWidth) {
                ASSERT_TRUE(p == 0xFFFFFF || p == 0) << x << ", " << y;
                white += p == 0xFFFFFF;
            } else {
                ASSERT_EQ(p, kGrey) << x << ", " << y;
            }
        }
    }
    // Black alone would pass the loop above; this shows that glyphs were drawn.
    EXPECT_GT(white, 200);

    // The averages, and so the picture, change on the 16th call.
    const std::vector<uint32_t> first = Pixels(back);
    EXPECT_NE(first, grey);
    // The draw above was call 1, so this loop ends with call 15 and the draw after it is the 16th.
    for (int call = 2; call <= 15; ++call) {
        clock.Advance(20);
        profiler.DrawInfo(&back);
        ASSERT_EQ(Pixels(back), first) << call;
    }
    clock.Advance(20);
    profiler.DrawInfo(&back);
    EXPECT_NE(Pixels(back), first);
}

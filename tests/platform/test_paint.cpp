#include "engine/platform/Gdi.h"
#include "engine/platform/Window.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;          // as the window's pixels read, 0x00RRGGBB
constexpr uint32_t kRedBackground = 0x0000FF; // 0x00BBGGRR
constexpr uint32_t kRed = 0xFF0000;

LRESULT DefaultProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return platform::DefWindowProc(hwnd, message, wParam, lParam);
}

// A visible 800x600 window showing green, with a red class background, and a
// blue 800x600 picture in a memory device context to paint it with.
class Paint : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::WindowClass wc;
        wc.proc = &DefaultProc;
        wc.className = "TestPaint";
        wc.background = kRedBackground;
        platform::RegisterClass(wc); // already there when tests share a process
        hwnd = platform::CreateWindowEx(
            0, "TestPaint", "paint", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, 0, nullptr);
        ASSERT_NE(hwnd, nullptr);
        Pump();
        std::vector<uint32_t> green(800 * 600, kGreen);
        ASSERT_TRUE(platform::PresentToWindow(hwnd, green.data(), 800 * 4, 32, 0, 0, 800, 600));

        platform::BitmapInfo info{};
        info.size = 40;
        info.width = 800;
        info.height = -600;
        info.planes = 1;
        info.bitCount = 32;
        info.compression = platform::kBiBitFields;
        info.masks[0] = 0xFF0000;
        info.masks[1] = 0x00FF00;
        info.masks[2] = 0x0000FF;
        void* bits = nullptr;
        blue = platform::CreateDIBSection(info, &bits);
        ASSERT_NE(blue, nullptr);
        std::fill_n(static_cast<uint32_t*>(bits), 800 * 600, kBlue);
        blueDC = platform::CreateCompatibleDC(nullptr);
        platform::SelectObject(blueDC, blue);
    }
    void TearDown() override
    {
        platform::DeleteDC(blueDC);
        platform::DeleteObject(blue);
        platform::DestroyWindow(hwnd);
    }

    static void Pump()
    {
        platform::Msg msg;
        while (platform::PeekMessage(&msg, nullptr, PM_REMOVE))
            platform::DispatchMessage(&msg);
    }
    void Invalidate(int32_t l, int32_t t, int32_t r, int32_t b, bool erase = false)
    {
        const int32_t rect[4] = {l, t, r, b};
        ASSERT_TRUE(platform::InvalidateRect(hwnd, rect, erase));
    }
    // Paints the whole client area blue through BeginPaint's context and
    // returns the paint rectangle.
    platform::PaintInfo PaintBlue()
    {
        platform::PaintInfo paint{};
        EXPECT_TRUE(platform::BeginPaint(hwnd, &paint));
        EXPECT_TRUE(platform::BitBlt(paint.hdc, 0, 0, 800, 600, blueDC, 0, 0, SRCCOPY));
        EXPECT_TRUE(platform::EndPaint(hwnd, &paint));
        return paint;
    }
    // The pixel in the picture, and the pixel shown, must both be rgb.
    void ExpectPixel(int32_t x, int32_t y, uint32_t rgb)
    {
        uint32_t held = 0, shown = 0;
        ASSERT_TRUE(platform::ReadWindowPixel(hwnd, x, y, &held));
        ASSERT_TRUE(platform::ReadShownPixel(hwnd, x, y, &shown));
        EXPECT_EQ(held, rgb) << x << ", " << y;
        EXPECT_EQ(shown, rgb) << x << ", " << y << " as shown";
    }

    HWND hwnd = nullptr;
    HBITMAP blue = nullptr;
    HDC blueDC = nullptr;
};

void ExpectRect(const platform::PaintInfo& paint, int32_t l, int32_t t, int32_t r, int32_t b)
{
    EXPECT_EQ(paint.left, l);
    EXPECT_EQ(paint.top, t);
    EXPECT_EQ(paint.right, r);
    EXPECT_EQ(paint.bottom, b);
}

} // namespace

TEST_F(Paint, OnlyTheInvalidatedRectanglesArePaintedAndShown)
{
    Invalidate(10, 10, 20, 20);
    Invalidate(100, 50, 130, 60);
    Invalidate(12, 12, 15, 15);  // inside the first
    Invalidate(-5, 590, 5, 700); // cut to (0, 590, 5, 600)
    Invalidate(900, 0, 950, 10); // outside the client area: nothing
    const platform::PaintInfo paint = PaintBlue();
    ExpectRect(paint, 0, 10, 130, 600); // the bounding rectangle
    ExpectPixel(15, 15, kBlue);
    ExpectPixel(129, 59, kBlue);
    ExpectPixel(2, 595, kBlue);
    ExpectPixel(50, 30, kGreen); // inside the bounding rectangle, outside the area
    ExpectPixel(20, 20, kGreen);
    ExpectPixel(400, 300, kGreen);

    // The paint validated, and its context is gone with EndPaint.
    EXPECT_FALSE(platform::BitBlt(paint.hdc, 0, 0, 800, 600, blueDC, 0, 0, SRCCOPY));
    ExpectRect(PaintBlue(), 0, 0, 0, 0);
    ExpectPixel(400, 300, kGreen);
}

TEST_F(Paint, TheWholeAreaAndTooManyRectangles)
{
    Invalidate(10, 10, 20, 20);
    ASSERT_TRUE(platform::InvalidateRect(hwnd, nullptr, false));
    Invalidate(30, 30, 40, 40); // nothing beyond the whole area
    ExpectRect(PaintBlue(), 0, 0, 800, 600);
    ExpectPixel(400, 300, kBlue);

    std::vector<uint32_t> green(800 * 600, kGreen);
    ASSERT_TRUE(platform::PresentToWindow(hwnd, green.data(), 800 * 4, 32, 0, 0, 800, 600));
    // Seventeen separate pixels become their bounding rectangle.
    for (int32_t i = 0; i < 17; ++i)
        Invalidate(100 + 10 * i, 200, 101 + 10 * i, 201);
    ExpectRect(PaintBlue(), 100, 200, 261, 201);
    ExpectPixel(105, 200, kBlue);
    ExpectPixel(105, 201, kGreen);
}

TEST_F(Paint, TheEraseFillsOnlyTheArea)
{
    Invalidate(10, 10, 20, 20, true);
    Invalidate(700, 500, 710, 510);
    Pump(); // WM_PAINT: the default erases with the class background and validates
    ExpectPixel(15, 15, kRed);
    ExpectPixel(705, 505, kRed);
    ExpectPixel(400, 300, kGreen);
}

TEST_F(Paint, AReleasedWindowContextIsStale)
{
    HDC dc = platform::GetDC(hwnd);
    ASSERT_NE(dc, nullptr);
    ASSERT_TRUE(platform::BitBlt(dc, 0, 0, 4, 4, blueDC, 0, 0, SRCCOPY));
    ASSERT_TRUE(platform::ReleaseDC(hwnd, dc));
    ExpectPixel(2, 2, kBlue);
    EXPECT_FALSE(platform::BitBlt(dc, 10, 10, 4, 4, blueDC, 0, 0, SRCCOPY));
    EXPECT_FALSE(platform::ReleaseDC(hwnd, dc));
    EXPECT_FALSE(platform::DeleteDC(dc));
    ExpectPixel(12, 12, kGreen);
}

// Each depth shows as 0x00RRGGBB; a 5 or 6-bit field widens with its top bits
// below it, so that a full field shows 255; the fourth byte of a 32-bit pixel
// and bit 15 of a 5-5-5 one are not colour.
TEST_F(Paint, EveryDepthIsShownWithItsFieldsWidened)
{
    const struct {
        int32_t bpp;
        std::vector<uint8_t> bytes; // one pixel
        uint32_t rgb;
    } cases[] = {
        {15, {0xFF, 0x7F}, 0xFFFFFF},
        {15, {0xFF, 0xFF}, 0xFFFFFF},
        {15, {0x00, 0x40}, 0x840000}, // red 16
        {15, {0x21, 0x00}, 0x000808}, // green 1, blue 1
        {16, {0xFF, 0xFF}, 0xFFFFFF},
        {16, {0x00, 0x04}, 0x008200}, // green 32
        {16, {0x3F, 0x00}, 0x0004FF}, // green 1, blue 31
        {24, {0x12, 0x34, 0x56}, 0x563412},
        {32, {0x12, 0x34, 0x56, 0x78}, 0x563412},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bpp);
        ASSERT_TRUE(platform::PresentToWindow(
            hwnd, c.bytes.data(), static_cast<int32_t>(c.bytes.size()), c.bpp, 300, 200, 1, 1));
        ExpectPixel(300, 200, c.rgb);
        ExpectPixel(301, 200, kGreen);
    }
    const uint8_t pixel[4] = {};
    EXPECT_FALSE(platform::PresentToWindow(hwnd, pixel, 4, 8, 0, 0, 1, 1));
}

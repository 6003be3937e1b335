#include "engine/platform/Gdi.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// A 32-bit top-down DIB of w x h whose pixel (x, y) holds x + 100 y, and a
// memory device context with it selected.
struct Picture {
    Picture(int32_t w, int32_t h) : width(w), height(h)
    {
        platform::BitmapInfo info{};
        info.size = 40;
        info.width = w;
        info.height = -h;
        info.planes = 1;
        info.bitCount = 32;
        info.compression = platform::kBiBitFields;
        info.masks[0] = 0xFF0000;
        info.masks[1] = 0x00FF00;
        info.masks[2] = 0x0000FF;
        bitmap = platform::CreateDIBSection(info, &bits);
        dc = platform::CreateCompatibleDC(nullptr);
        platform::SelectObject(dc, bitmap);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                At(x, y) = static_cast<uint32_t>(x + 100 * y);
    }
    ~Picture()
    {
        platform::DeleteDC(dc);
        platform::DeleteObject(bitmap);
    }
    uint32_t& At(int32_t x, int32_t y) { return static_cast<uint32_t*>(bits)[y * width + x]; }

    int32_t width, height;
    void* bits = nullptr;
    HBITMAP bitmap = nullptr;
    HDC dc = nullptr;
};

} // namespace

TEST(Gdi, ACopyWithinOneBitmapActsAsFromACopy)
{
    const struct {
        int32_t x, y;
    } offsets[] = {{3, 2}, {-3, -2}, {3, -2}, {-3, 2}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& by : offsets) {
        Picture self(20, 12), twin(20, 12), copy(20, 12);
        ASSERT_TRUE(platform::BitBlt(self.dc, 5 + by.x, 4 + by.y, 9, 5, self.dc, 5, 4, SRCCOPY));
        ASSERT_TRUE(platform::BitBlt(twin.dc, 5 + by.x, 4 + by.y, 9, 5, copy.dc, 5, 4, SRCCOPY));
        EXPECT_EQ(std::memcmp(self.bits, twin.bits, 20 * 12 * 4), 0) << by.x << ", " << by.y;
    }
}

TEST(Gdi, StaleDeviceContextsFailInsteadOfBeingRead)
{
    Picture source(4, 4), dest(4, 4);
    dest.At(0, 0) = 0xABCDEF;
    HDC stale = platform::CreateCompatibleDC(nullptr);
    ASSERT_NE(stale, nullptr);
    EXPECT_EQ(platform::SelectObject(stale, source.bitmap), nullptr); // nothing selected before
    ASSERT_TRUE(platform::DeleteDC(stale));

    EXPECT_FALSE(platform::BitBlt(dest.dc, 0, 0, 4, 4, stale, 0, 0, SRCCOPY));
    EXPECT_FALSE(platform::BitBlt(stale, 0, 0, 4, 4, source.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(platform::SelectObject(stale, dest.bitmap), nullptr);
    EXPECT_FALSE(platform::DeleteDC(stale));
    EXPECT_EQ(dest.At(0, 0), 0xABCDEFu);
    // The contexts that are alive still work.
    EXPECT_TRUE(platform::BitBlt(dest.dc, 0, 0, 4, 4, source.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(dest.At(3, 3), 303u);
    EXPECT_FALSE(platform::BitBlt(dest.dc, 0, 0, 4, 4, nullptr, 0, 0, SRCCOPY));

    // A handle is never given out twice: many contexts later the old one is
    // still stale.
    for (int i = 0; i < 1000; ++i)
        platform::DeleteDC(platform::CreateCompatibleDC(nullptr));
    EXPECT_FALSE(platform::DeleteDC(stale));
}

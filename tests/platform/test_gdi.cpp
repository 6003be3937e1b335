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

// A top-down DIB of 16, 24 or 32 bits with the given masks, and a memory
// device context with it selected.
struct Dib {
    Dib(int32_t w, int32_t h, int32_t bitCount, uint32_t red, uint32_t green, uint32_t blue) : width(w)
    {
        platform::BitmapInfo info{};
        info.size = 40;
        info.width = w;
        info.height = -h;
        info.planes = 1;
        info.bitCount = static_cast<uint16_t>(bitCount);
        info.compression = bitCount == 24 ? platform::kBiRgb : platform::kBiBitFields;
        info.masks[0] = red;
        info.masks[1] = green;
        info.masks[2] = blue;
        bitmap = platform::CreateDIBSection(info, &bits);
        dc = platform::CreateCompatibleDC(nullptr);
        platform::SelectObject(dc, bitmap);
        pitch = (w * (bitCount / 8) + 3) & ~3;
    }
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;
    ~Dib()
    {
        platform::DeleteDC(dc);
        platform::DeleteObject(bitmap);
    }
    uint16_t& At16(int32_t x, int32_t y)
    {
        return *reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(bits) + y * pitch + x * 2);
    }

    int32_t width, pitch = 0;
    void* bits = nullptr;
    HBITMAP bitmap = nullptr;
    HDC dc = nullptr;
};

Dib Dib555(int32_t w, int32_t h)
{
    return Dib(w, h, 16, 0x7C00, 0x03E0, 0x001F);
}

Dib Dib565(int32_t w, int32_t h)
{
    return Dib(w, h, 16, 0xF800, 0x07E0, 0x001F);
}

} // namespace

// A 5-5-5 field widens into 5-6-5 with its top bits below it (a full field
// stays full) and narrows back by dropping the low bit, so every 5-5-5 pixel
// comes back as it was, less bit 15.
TEST(Gdi, FiveFiveFiveAndFiveSixFiveCopyIntoEachOther)
{
    Dib from = Dib555(256, 256), wide = Dib565(256, 256), back = Dib555(256, 256);
    ASSERT_NE(from.bitmap, nullptr);
    for (int32_t v = 0; v < 65536; ++v)
        from.At16(v % 256, v / 256) = static_cast<uint16_t>(v);
    ASSERT_TRUE(platform::BitBlt(wide.dc, 0, 0, 256, 256, from.dc, 0, 0, SRCCOPY));
    ASSERT_TRUE(platform::BitBlt(back.dc, 0, 0, 256, 256, wide.dc, 0, 0, SRCCOPY));
    int wrong = 0;
    for (int32_t v = 0; v < 65536; ++v)
        wrong += back.At16(v % 256, v / 256) != (v & 0x7FFF);
    EXPECT_EQ(wrong, 0);

    const struct {
        bool to565;
        uint16_t in, out;
    } cases[] = {
        {true, 0x7FFF, 0xFFFF},
        {true, 0x03E0, 0x07E0}, // green 31 -> 63
        {true, 0x0200, 0x0420}, // green 16 -> 33
        {true, 0x01E0, 0x03C0}, // green 15 -> 30
        {true, 0xFC1F, 0xF81F}, // red and blue kept, bit 15 dropped
        {false, 0xFFFF, 0x7FFF},
        {false, 0x07E0, 0x03E0},
        {false, 0x0020, 0x0000}, // green 1 -> 0
        {false, 0x0420, 0x0200}, // green 33 -> 16
        {false, 0xF81F, 0x7C1F},
    };
    for (const auto& c : cases) {
        Dib source = c.to565 ? Dib555(1, 1) : Dib565(1, 1);
        Dib dest = c.to565 ? Dib565(1, 1) : Dib555(1, 1);
        source.At16(0, 0) = c.in;
        ASSERT_TRUE(platform::BitBlt(dest.dc, 0, 0, 1, 1, source.dc, 0, 0, SRCCOPY));
        EXPECT_EQ(dest.At16(0, 0), c.out) << std::hex << c.in;
    }
}

// 24-bit bitmaps take no masks: whatever was passed with them, a copy
// between two moves the bytes unchanged.
TEST(Gdi, TwentyFourBitCopiesIgnoreTheMasks)
{
    Dib source(5, 2, 24, 0, 0, 0), dest(5, 2, 24, 0x7C00, 0x03E0, 0x001F);
    ASSERT_NE(source.bitmap, nullptr);
    ASSERT_NE(dest.bitmap, nullptr);
    auto* s = static_cast<uint8_t*>(source.bits);
    for (int32_t i = 0; i < 2 * source.pitch; ++i)
        s[i] = static_cast<uint8_t>(i * 37 + 1);
    ASSERT_TRUE(platform::BitBlt(dest.dc, 0, 0, 5, 2, source.dc, 0, 0, SRCCOPY));
    for (int32_t y = 0; y < 2; ++y)
        EXPECT_EQ(std::memcmp(static_cast<uint8_t*>(dest.bits) + y * dest.pitch, s + y * source.pitch, 15), 0) << y;
}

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

#include "engine/platform/Gdi.h"
#include "engine/platform/GdiInternal.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace platform {

namespace {

std::atomic<int32_t> g_DesktopDepth{32};

// Largest pixel block a DIB may take.
constexpr int64_t kMaxDibBytes = int64_t(1) << 31;

bool MasksAre(const BitmapInfo& info, uint32_t r, uint32_t g, uint32_t b)
{
    return info.masks[0] == r && info.masks[1] == g && info.masks[2] == b;
}

bool IsAcceptedFormat(const BitmapInfo& info)
{
    switch (info.bitCount) {
    case 16:
        return info.compression == kBiBitFields
            && (MasksAre(info, 0x7C00, 0x03E0, 0x001F) || MasksAre(info, 0xF800, 0x07E0, 0x001F));
    case 24:
        return info.compression == kBiRgb;
    case 32:
        return info.compression == kBiBitFields && MasksAre(info, 0xFF0000, 0x00FF00, 0x0000FF);
    default:
        return false;
    }
}

} // namespace

int32_t GetDesktopDepth()
{
    return g_DesktopDepth.load();
}

void SetDesktopDepth(int32_t bits)
{
    if (bits == 16 || bits == 24 || bits == 32)
        g_DesktopDepth.store(bits);
}

HBITMAP CreateDIBSection(const BitmapInfo& info, void** bits)
{
    if (bits)
        *bits = nullptr;
    if (!bits || info.size < 40 || info.planes != 1 || !IsAcceptedFormat(info))
        return nullptr;
    if (info.width <= 0 || info.height >= 0 || info.height == INT32_MIN)
        return nullptr;
    int64_t width = info.width;
    int64_t height = -int64_t(info.height);
    int64_t pitch = (width * (info.bitCount / 8) + 3) & ~int64_t(3);
    if (pitch > INT32_MAX || pitch * height > kMaxDibBytes)
        return nullptr;
    auto* pixels = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(pitch * height), 1));
    if (!pixels)
        return nullptr;
    Bitmap* bitmap = new (std::nothrow) Bitmap{info.width, static_cast<int32_t>(height), info.bitCount,
        static_cast<int32_t>(pitch), {info.masks[0], info.masks[1], info.masks[2]}, pixels, 0};
    if (!bitmap) {
        std::free(pixels);
        return nullptr;
    }
    *bits = pixels;
    return bitmap;
}

bool DeleteObject(HBITMAP bitmap)
{
    if (!bitmap || bitmap->selections > 0)
        return false;
    std::free(bitmap->bits);
    delete bitmap;
    return true;
}

HDC CreateCompatibleDC(HDC)
{
    return new (std::nothrow) DeviceContext{nullptr, nullptr};
}

HBITMAP SelectObject(HDC dc, HBITMAP bitmap)
{
    if (!dc)
        return nullptr;
    Bitmap* previous = dc->selected;
    if (previous)
        --previous->selections;
    if (bitmap)
        ++bitmap->selections;
    dc->selected = bitmap;
    return previous;
}

bool DeleteDC(HDC dc)
{
    if (!dc)
        return false;
    SelectObject(dc, nullptr);
    delete dc;
    return true;
}

void GdiFlush()
{
}

} // namespace platform

#include "engine/graphics/ISurface.h"
#include "engine/pixel/BltRipple.h"
#include "engine/pixel/CSurfaceLockGuard.h"
#include "engine/pixel/PixelTraits.h"
#include "engine/pixel/SourceCopy.h"
#include "engine/system/CSinTable.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kRows = 600;
constexpr int32_t kColumns = 512;
// One more than the largest entry, sqrt(599 * 599 + 511 * 511) = 787.
constexpr int32_t kDistances = 788;

int32_t g_Distance[kRows][kColumns];

void FillDistanceTable()
{
    for (int32_t y = 0; y < kRows; ++y) {
        for (int32_t x = 0; x < kColumns; ++x) {
            const int32_t n = y * y + x * x;
            auto r = static_cast<int32_t>(std::sqrt(static_cast<double>(n)));
            while (r * r > n)
                --r;
            while ((r + 1) * (r + 1) <= n)
                ++r;
            g_Distance[y][x] = r;
        }
    }
}

// The ring profile by distance over every distance the table holds: the
// radii below the profile's length n (so 0 from n on) and 0 at distance 0,
// which is never displaced.
void BuildProfile(int32_t radius, int32_t n, int32_t (&profile)[kDistances])
{
    std::fill(std::begin(profile), std::end(profile), 0);
    if (n <= 0 || radius < 0)
        return;
    const int32_t outer = std::min(radius, n - 1);
    // The i-th radius inward from the outer one; the amplitude is 0 from
    // i = 96 on.
    for (int32_t i = 0; i < 96 && outer - i >= 0; ++i) {
        const int32_t d = outer - i;
        if (d < kDistances)
            profile[d] = std::max(0, 6 - (i >> 4)) * CSinTable::Get(16 * i);
    }
    profile[0] = 0;
}

struct RippleArgs {
    uint8_t* dst;
    int32_t dstPitch;
    const uint8_t* src;
    int32_t srcPitch;
    int32_t dstW, dstH, srcW, srcH;
    POINT point;
    RECT srcRect;
    POINT centre;
    const int32_t* profile;
};

// The worker for pixels of B bytes. A pixel whose |dy| or |dx| >> 1 lies
// past the table is not displaced.
template <int B>
void RippleWorker(const RippleArgs& a)
{
    const int64_t w = static_cast<int64_t>(a.srcRect.right) - a.srcRect.left;
    const int64_t h = static_cast<int64_t>(a.srcRect.bottom) - a.srcRect.top;
    // Block pixels (px, py) that land on the destination.
    const int64_t firstX = std::max<int64_t>(0, -static_cast<int64_t>(a.point.x));
    const int64_t lastX = std::min<int64_t>(w, static_cast<int64_t>(a.dstW) - a.point.x);
    const int64_t firstY = std::max<int64_t>(0, -static_cast<int64_t>(a.point.y));
    const int64_t lastY = std::min<int64_t>(h, static_cast<int64_t>(a.dstH) - a.point.y);
    if (firstX >= lastX || firstY >= lastY)
        return;
    const int64_t u = a.centre.x + a.srcW / 2;
    const int64_t v = a.centre.y + a.srcH / 2;
    // The block columns whose |dx| >> 1 is inside the table.
    const int64_t nearX = std::max(firstX, u - (2 * kColumns - 1));
    const int64_t farX = std::min(lastX, u + 2 * kColumns);

    for (int64_t py = firstY; py < lastY; ++py) {
        const int64_t dy = py - v;
        const int64_t sampleY = a.srcRect.top + py;
        uint8_t* d = a.dst + static_cast<std::ptrdiff_t>(a.point.y + py) * a.dstPitch +
            static_cast<std::ptrdiff_t>(a.point.x) * B;
        // Undisplaced pixels: their own source pixel when it is in the source.
        auto straight = [&](int64_t from, int64_t to) {
            if (sampleY < 0 || sampleY >= a.srcH)
                return;
            from = std::max(from, -static_cast<int64_t>(a.srcRect.left));
            to = std::min(to, static_cast<int64_t>(a.srcW) - a.srcRect.left);
            if (from >= to)
                return;
            const uint8_t* s = a.src + static_cast<std::ptrdiff_t>(sampleY) * a.srcPitch +
                static_cast<std::ptrdiff_t>(a.srcRect.left + from) * B;
            std::memmove(d + from * B, s, static_cast<size_t>(to - from) * B);
        };
        if (dy < -(kRows - 1) || dy > kRows - 1 || nearX >= farX) {
            straight(firstX, lastX);
            continue;
        }
        const int32_t* distances = g_Distance[dy < 0 ? -dy : dy];
        straight(firstX, nearX);
        int64_t run = nearX; // start of the pending run of undisplaced pixels
        for (int64_t px = nearX; px < farX; ++px) {
            const int32_t dx = static_cast<int32_t>(px - u);
            const int32_t distance = distances[std::abs(dx) >> 1];
            const int32_t bump = a.profile[distance];
            if (bump == 0)
                continue;
            straight(run, px);
            run = px + 1;
            const int32_t ddy = static_cast<int32_t>(dy);
            const int64_t sx = a.srcRect.left + px + ((dx * bump / distance) >> 16);
            const int64_t sy = sampleY + ((ddy * bump / distance) >> 16);
            if (sx < 0 || sx >= a.srcW || sy < 0 || sy >= a.srcH)
                continue;
            std::memcpy(d + px * B,
                a.src + static_cast<std::ptrdiff_t>(sy) * a.srcPitch + static_cast<std::ptrdiff_t>(sx) * B, B);
        }
        straight(run, farX);
        straight(farX, lastX);
    }
}

} // namespace

void BuildDistanceTable()
{
    static const bool built = [] {
        FillDistanceTable();
        return true;
    }();
    (void)built;
}

int32_t RippleDistance(int32_t row, int32_t column)
{
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns)
        return -1;
    BuildDistanceTable();
    return g_Distance[row][column];
}

void RippleBlit(
    ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const POINT& centreOffset, int32_t radius)
{
    if (!dest || !src)
        return;
    BuildDistanceTable();
    CSurfaceLockGuard destLock(dest);
    if (!destLock.IsLocked())
        return;
    CSurfaceLockGuard srcLock(src);
    if (!srcLock.IsLocked())
        return;
    RippleArgs a{};
    dest->GetSize(a.dstW, a.dstH);
    src->GetSize(a.srcW, a.srcH);
    const int bytes = pixel::BytesPerPixel(src->GetBpp());
    // The workers copy pixels of the source's size; another size would run
    // past the destination's rows.
    if (bytes == 0 || bytes != pixel::BytesPerPixel(dest->GetBpp()))
        return;
    a.dst = dest->GetBits();
    a.src = src->GetBits();
    if (!a.dst || !a.src)
        return;
    a.dstPitch = dest->GetPitch();
    a.srcPitch = src->GetPitch();
    // A surface rippled onto itself: the displaced samples may come from
    // anywhere in it, so the worker reads a copy of all of it.
    pixel::SourceCopy pixels;
    if (a.dst == a.src) {
        a.src = pixels.Take(a.src, a.srcPitch, a.srcW * bytes, a.srcH);
        a.srcPitch = pixels.Pitch();
    }
    a.point = dstPt;
    a.srcRect = srcRect;
    a.centre = centreOffset;
    const int64_t blockH = static_cast<int64_t>(srcRect.bottom) - srcRect.top;
    const int32_t n = a.dstW < blockH ? a.dstH : a.dstW;
    int32_t profile[kDistances];
    BuildProfile(radius, n, profile);
    a.profile = profile;
    switch (bytes) {
    case 2:
        RippleWorker<2>(a);
        break;
    case 3:
        RippleWorker<3>(a);
        break;
    case 4:
        RippleWorker<4>(a);
        break;
    }
}

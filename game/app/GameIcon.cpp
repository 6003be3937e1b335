#include "game/app/GameIcon.h"

#include "engine/platform/Icon.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kSize = 32;

// Distance from (px, py) to the segment from (ax, ay) to (bx, by).
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// A pale "V" on a deep blue square with rounded corners; 0xAARRGGBB,
// transparent outside the corners.
uint32_t IconPixel(int32_t x, int32_t y)
{
    const double px = x + 0.5, py = y + 0.5;
    const double corner = 6;
    const double cx = std::max({corner - px, px - (kSize - corner), 0.0});
    const double cy = std::max({corner - py, py - (kSize - corner), 0.0});
    if (std::hypot(cx, cy) > corner)
        return 0x00000000;
    const double stroke = 2.5;
    if (SegmentDistance(px, py, 8, 7, 16, 25) <= stroke || SegmentDistance(px, py, 24, 7, 16, 25) <= stroke)
        return 0xFFF4EEDC;
    return 0xFF1E2F6E;
}

} // namespace

bool RegisterGameIcon(const char* name)
{
    std::vector<uint32_t> pixels(size_t(kSize) * kSize);
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
            pixels[size_t(y) * kSize + x] = IconPixel(x, y);
    return platform::RegisterIconResource(name, kSize, kSize, pixels.data());
}

/*
 * Draws shapes into a row-major array of 0x00RRGGBB pixels and, once EnableAlpha has run, an alpha
 * array of the same size. The curved and slanted shapes hand an inside test to FillShape, which
 * samples it across each clipped pixel and passes the resulting coverage to Blend. Rectangles and
 * pastes skip the blending and overwrite the arrays directly. Until alpha is enabled the alpha
 * arguments have no effect. The colour helpers at the end work in integers only.
 */
#include "tools/datagen/Canvas.h"

#include <algorithm>
#include <cstdlib>

Canvas::Canvas(int32_t width, int32_t height, uint32_t fill)
    : m_Width(width), m_Height(height), m_Pixels(size_t(width) * size_t(height), fill & 0xFFFFFF)
{
}

// The plane is sized from m_Pixels, so one index serves both arrays. A second call resets alpha
// that was already drawn.
void Canvas::EnableAlpha(uint8_t value)
{
    m_HasAlpha = true;
    m_Alpha.assign(m_Pixels.size(), value);
}

// Points outside the picture are ignored, and the alpha plane is left as it was.
void Canvas::SetPixel(int32_t x, int32_t y, uint32_t rgb)
{
    if (x >= 0 && y >= 0 && x < m_Width && y < m_Height)
        m_Pixels[size_t(y) * m_Width + x] = rgb & 0xFFFFFF;
}

void Canvas::SetAlpha(int32_t x, int32_t y, uint8_t alpha)
{
    if (m_HasAlpha && x >= 0 && y >= 0 && x < m_Width && y < m_Height)
        m_Alpha[size_t(y) * m_Width + x] = alpha;
}

void Canvas::Blend(int32_t x, int32_t y, uint32_t rgb, int32_t coverage, uint8_t alpha)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height || coverage <= 0)
        return;
    coverage = std::min(coverage, 255);
    const size_t i = size_t(y) * m_Width + x;
    // Rescales coverage from 0..255 to the 0..256 that MixColor takes, so that 255 becomes exactly
    // 256 and replaces the colour completely; 128 becomes 129.
    m_Pixels[i] = MixColor(m_Pixels[i], rgb, (coverage * 256 + 127) / 255);
    if (m_HasAlpha)
        m_Alpha[i] = static_cast<uint8_t>((m_Alpha[i] * (255 - coverage) + alpha * coverage + 127) / 255);
}

void Canvas::FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rgb, uint8_t alpha)
{
    // Clipping the bounds once lets the loops index without a test. A zero or negative size leaves
    // the end at or before the start, so nothing is drawn.
    const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int32_t x1 = std::min(x + width, m_Width), y1 = std::min(y + height, m_Height);
    for (int32_t py = y0; py < y1; ++py)
        for (int32_t px = x0; px < x1; ++px) {
            m_Pixels[size_t(py) * m_Width + px] = rgb & 0xFFFFFF;
            if (m_HasAlpha)
                m_Alpha[size_t(py) * m_Width + px] = alpha;
        }
}

template <typename Inside>
void Canvas::FillShape(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rgb, uint8_t alpha, Inside inside)
{
    // Returning here also keeps the inside tests from running with a zero radius or height, by
    // which several of them divide.
    if (width <= 0 || height <= 0)
        return;
    const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int32_t x1 = std::min(x + width, m_Width), y1 = std::min(y + height, m_Height);
    for (int32_t py = y0; py < y1; ++py)
        for (int32_t px = x0; px < x1; ++px) {
            int32_t hits = 0;
            // The samples sit at the centres of a 4 x 4 grid, at 0.125, 0.375, 0.625 and 0.875 of
            // the pixel. They are measured from the shape's own corner, not the clipped one, so a
            // shape partly off the picture keeps its form.
            for (int32_t sy = 0; sy < 4; ++sy)
                for (int32_t sx = 0; sx < 4; ++sx)
                    hits += inside(px - x + (sx + 0.5) / 4.0, py - y + (sy + 0.5) / 4.0) ? 1 : 0;
            // Each hit counts 16, so 8 hits give coverage 128. All 16 would give 256, one past the
            // range, hence the separate 255.
            if (hits)
                Blend(px, py, rgb, hits == 16 ? 255 : hits * 16, alpha);
        }
}

void Canvas::FillRoundRect(
    int32_t x, int32_t y, int32_t width, int32_t height, int32_t radius, uint32_t rgb, uint8_t alpha)
{
    const double r = std::clamp(radius, 0, std::min(width, height) / 2);
    const double w = width, h = height;
    FillShape(x, y, width, height, rgb, alpha, [=](double u, double v) {
        // (cx, cy) is the point nearest the sample in the rectangle shrunk by r on all sides. Only
        // near a corner do both differences count, which makes the arc; with radius 0 every sample
        // passes and the corners are square.
        const double cx = std::clamp(u, r, w - r), cy = std::clamp(v, r, h - r);
        return (u - cx) * (u - cx) + (v - cy) * (v - cy) <= r * r;
    });
}

void Canvas::FillEllipse(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rgb, uint8_t alpha)
{
    const double rx = width / 2.0, ry = height / 2.0;
    FillShape(x, y, width, height, rgb, alpha, [=](double u, double v) {
        const double dx = (u - rx) / rx, dy = (v - ry) / ry;
        return dx * dx + dy * dy <= 1.0;
    });
}

void Canvas::FillDiamond(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rgb, uint8_t alpha)
{
    const double rx = width / 2.0, ry = height / 2.0;
    FillShape(x, y, width, height, rgb, alpha, [=](double u, double v) {
        // The distances from the centre, as shares of the half axes, may add up to 1 at most,
        // which gives straight slanted edges.
        const double dx = u > rx ? u - rx : rx - u, dy = v > ry ? v - ry : ry - v;
        return dx / rx + dy / ry <= 1.0;
    });
}

void Canvas::FillTriangle(int32_t x, int32_t y, int32_t width, int32_t height, bool down, uint32_t rgb, uint8_t alpha)
{
    const double rx = width / 2.0, h = height;
    FillShape(x, y, width, height, rgb, alpha, [=](double u, double v) {
        // t is the share of the half width covered at this height, 0 at the tip and 1 at the base.
        // Pointing up with height 8, v = 2 gives 0.25.
        const double t = down ? (h - v) / h : v / h;
        const double dx = u > rx ? u - rx : rx - u;
        return dx <= rx * t;
    });
}

void Canvas::StrokeEllipse(
    int32_t x, int32_t y, int32_t width, int32_t height, int32_t thickness, uint32_t rgb, uint8_t alpha)
{
    const double rx = width / 2.0, ry = height / 2.0;
    // The floor of 0.5 keeps the divisors below above zero when the thickness reaches the radius.
    const double ix = std::max(rx - thickness, 0.5), iy = std::max(ry - thickness, 0.5);
    FillShape(x, y, width, height, rgb, alpha, [=](double u, double v) {
        const double dx = u - rx, dy = v - ry;
        const bool outer = (dx / rx) * (dx / rx) + (dy / ry) * (dy / ry) <= 1.0;
        const bool inner = (dx / ix) * (dx / ix) + (dy / iy) * (dy / iy) < 1.0;
        return outer && !inner;
    });
}

void Canvas::StrokeRect(
    int32_t x, int32_t y, int32_t width, int32_t height, int32_t thickness, uint32_t rgb, uint8_t alpha)
{
    // At most half the shorter side, so the side bars never get a negative height: a 10 x 6
    // rectangle with thickness 4 is drawn with 3, as two bars of 3 rows and empty sides.
    thickness = std::min(thickness, std::min(width, height) / 2);
    FillRect(x, y, width, thickness, rgb, alpha);
    FillRect(x, y + height - thickness, width, thickness, rgb, alpha);
    FillRect(x, y + thickness, thickness, height - 2 * thickness, rgb, alpha);
    FillRect(x + width - thickness, y + thickness, thickness, height - 2 * thickness, rgb, alpha);
}

void Canvas::Paste(const Canvas& other, int32_t x, int32_t y)
{
    for (int32_t py = 0; py < other.Height(); ++py)
        for (int32_t px = 0; px < other.Width(); ++px) {
            const int32_t tx = x + px, ty = y + py;
            if (tx < 0 || ty < 0 || tx >= m_Width || ty >= m_Height)
                continue;
            // Overwrites without blending. A source without an alpha plane reports 255, so the
            // pasted area turns opaque in a target that has one.
            m_Pixels[size_t(ty) * m_Width + tx] = other.Pixel(px, py);
            if (m_HasAlpha)
                m_Alpha[size_t(ty) * m_Width + tx] = other.Alpha(px, py);
        }
}

uint32_t MixColor(uint32_t from, uint32_t to, int32_t amount)
{
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int32_t a = (from >> shift) & 0xFF, b = (to >> shift) & 0xFF;
        // Division truncates towards zero, so the rounding term takes the sign of the difference.
        // Amount 0 gives exactly a and 256 exactly b; from 255 to 0 by 128 the step is -128,
        // giving 127.
        out |= uint32_t(a + ((b - a) * amount + (b >= a ? 128 : -128)) / 256) << shift;
    }
    return out;
}

int32_t Luminance(uint32_t rgb)
{
    const int32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    // The weights add up to 256, so white gives 255 and the shift needs no clamp.
    return (r * 77 + g * 150 + b * 29) >> 8;
}

uint32_t HsvColor(int32_t hue, int32_t saturation, int32_t value)
{
    // The second remainder brings negative hues into range: -30 becomes 330.
    hue = ((hue % 360) + 360) % 360;
    const int32_t sector = hue / 60, f = (hue % 60) * 255 / 60;
    // p is the lowest channel, q falls and t rises across the 60-degree sector, with f as the
    // position in it. Hue 30 at full saturation and value has f = 127 and t = 127, giving
    // 0xFF7F00.
    const int32_t p = value * (255 - saturation) / 255;
    const int32_t q = value * (255 - saturation * f / 255) / 255;
    const int32_t t = value * (255 - saturation * (255 - f) / 255) / 255;
    int32_t r = value, g = t, b = p;
    switch (sector) {
    case 1:
        r = q, g = value, b = p;
        break;
    case 2:
        r = p, g = value, b = t;
        break;
    case 3:
        r = p, g = q, b = value;
        break;
    case 4:
        r = t, g = p, b = value;
        break;
    case 5:
        r = value, g = p, b = q;
        break;
    default:
        break;
    }
    return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

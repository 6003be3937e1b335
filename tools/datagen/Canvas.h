#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// An RGB picture with an optional alpha plane, as datagen draws it before it
// is written out. Pixels are 0x00RRGGBB, rows top-down; alpha 0 (clear) to
// 255 (opaque). Every drawing call clips to the picture.
class Canvas {
public:
    Canvas() = default;
    Canvas(int32_t width, int32_t height, uint32_t fill = 0);

    int32_t Width() const { return m_Width; }
    int32_t Height() const { return m_Height; }
    bool HasAlpha() const { return m_HasAlpha; }
    // Turns the alpha plane on, every pixel set to value.
    void EnableAlpha(uint8_t value);

    uint32_t Pixel(int32_t x, int32_t y) const { return m_Pixels[size_t(y) * m_Width + x]; }
    uint8_t Alpha(int32_t x, int32_t y) const { return m_HasAlpha ? m_Alpha[size_t(y) * m_Width + x] : 255; }
    void SetPixel(int32_t x, int32_t y, uint32_t rgb);
    void SetAlpha(int32_t x, int32_t y, uint8_t alpha);
    const std::vector<uint32_t>& Pixels() const { return m_Pixels; }
    const std::vector<uint8_t>& AlphaPlane() const { return m_Alpha; }

    // Mixes rgb over pixel (x, y) by coverage 0..255; when alpha is on, the
    // pixel's alpha moves towards alpha by the same coverage.
    void Blend(int32_t x, int32_t y, uint32_t rgb, int32_t coverage, uint8_t alpha = 255);

    void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rgb, uint8_t alpha = 255);
    // The shapes below are drawn with 4 x 4 samples per pixel at their edges,
    // their coverage blended as in Blend. Coordinates are in pixels; the
    // rectangle (x, y, width, height) bounds the shape.
    void FillRoundRect(
        int32_t x, int32_t y, int32_t width, int32_t height, int32_t radius, uint32_t rgb, uint8_t alpha = 255);
    void FillEllipse(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rgb, uint8_t alpha = 255);
    void FillDiamond(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rgb, uint8_t alpha = 255);
    // Pointing up (or down when down is set).
    void FillTriangle(
        int32_t x, int32_t y, int32_t width, int32_t height, bool down, uint32_t rgb, uint8_t alpha = 255);
    // An ellipse outline of the given thickness.
    void StrokeEllipse(
        int32_t x, int32_t y, int32_t width, int32_t height, int32_t thickness, uint32_t rgb, uint8_t alpha = 255);
    // A rectangle outline of the given thickness, inside the rectangle.
    void StrokeRect(
        int32_t x, int32_t y, int32_t width, int32_t height, int32_t thickness, uint32_t rgb, uint8_t alpha = 255);

    // Copies another canvas in at (x, y), alpha included when both have it.
    void Paste(const Canvas& other, int32_t x, int32_t y);

private:
    template <typename Inside>
    void FillShape(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rgb, uint8_t alpha, Inside inside);

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    bool m_HasAlpha = false;
    std::vector<uint32_t> m_Pixels;
    std::vector<uint8_t> m_Alpha;
};

// Colour helpers on 0x00RRGGBB values.
uint32_t MixColor(uint32_t from, uint32_t to, int32_t amount); // amount 0..256 towards to
int32_t Luminance(uint32_t rgb);                               // 0..255
// A colour from hue 0..359, saturation and value 0..255.
uint32_t HsvColor(int32_t hue, int32_t saturation, int32_t value);

#pragma once

#include <cstdint>
#include <memory>
#include <string>

class ISurface;

// A grey-level map, one byte per pixel, that orders the pixels of a wipe:
// low levels change first. Levels are the blue component of a picture. Rows
// are stride bytes apart (the width rounded up to 4); the bytes past the
// width carry nothing. The softness (0 hard edge .. 255 widest, 255 at
// construction) survives Clear and every load.
class CRuleMask {
public:
    CRuleMask() = default;
    CRuleMask(const CRuleMask&) = delete;
    CRuleMask& operator=(const CRuleMask&) = delete;
    virtual ~CRuleMask() = default;

    // Empties the mask; the softness stays.
    void Clear();
    // Clamped to 0..255 (the game passes 256 for the widest edge).
    void SetSoftness(int softness);
    uint8_t GetSoftness() const { return m_Softness; }
    void GetSize(int* width, int* height) const;
    // Null while the mask is empty.
    const uint8_t* GetMap() const { return m_Map.get(); }
    int GetStride() const { return m_Stride; }

    // Builds the map from a picture of 15, 16, 24 or 32 bits: level (x, y) is
    // the blue of pixel (x mod picture width, y mod picture height), so a
    // larger mask tiles the picture and a smaller one takes its top-left
    // part. width and height 0 take the picture's own. False, with the mask
    // empty, for a null or empty picture, a negative size, a failed lock, an
    // unknown depth or a map that cannot be allocated.
    bool CreateFromSurface(ISurface* surface, int width, int height);
    // Loads an image file through the file layer at 24 bits and builds the
    // map from it as CreateFromSurface does. False, with the mask empty, when
    // the file cannot be read or decoded.
    bool LoadFromFile(const std::string& path, int width, int height);
    // Exchanges the maps (levels, size, stride) of the two masks; each keeps
    // its own softness.
    void SwapMap(CRuleMask& other) noexcept;

    // The converters: fill width x height levels from locked pixels of
    // pictureWidth x pictureHeight.
    static void ConvertFrom16(uint8_t* map, const uint8_t* bits, int stride, int pitch, int width, int height,
        int pictureWidth, int pictureHeight);
    static void ConvertFrom24(uint8_t* map, const uint8_t* bits, int stride, int pitch, int width, int height,
        int pictureWidth, int pictureHeight);
    static void ConvertFrom32(uint8_t* map, const uint8_t* bits, int stride, int pitch, int width, int height,
        int pictureWidth, int pictureHeight);

private:
    std::unique_ptr<uint8_t[]> m_Map;
    int m_Width = 0;
    int m_Height = 0;
    int m_Stride = 0;
    uint8_t m_Softness = 255;
};

// Drives transition kind 2.
extern CRuleMask TransitionRuleMask;
// Drives blit mode 4.
extern CRuleMask BlitRuleMask;

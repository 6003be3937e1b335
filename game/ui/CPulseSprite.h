#pragma once

#include "engine/graphics/CImageSprite.h"
#include "engine/graphics/ISprite.h"

#include <cstdint>
#include <string>

// A flat-coloured box whose colour breathes: each of red, green and blue
// swings by up to the amplitude (38 by default) around the base colour along
// a sine of 512 phase steps, advanced by the phase step (4: one swing in 128
// frames) at every Update. The shape is either a plain rectangle (Create) or
// a loaded image (Load: its size and alpha plane; the base colour is its
// centre pixel, and its colours turn flat at the first fill). The box is
// refilled only when the colour changes and invalidated only when it is
// visible now or was at the previous Update. The hover and selection boxes
// of the game's lists. Colours are pixel values, 0x00RRGGBB.
class CPulseSprite : public ISprite {
public:
    static constexpr int32_t kDefaultAmplitude = 38;
    static constexpr int32_t kDefaultPhaseStep = 4;

    CPulseSprite() = default;
    CPulseSprite(const CPulseSprite&) = delete;
    CPulseSprite& operator=(const CPulseSprite&) = delete;
    ~CPulseSprite() override;

    // This frame's colour, then the image's Update. Runs with or without a
    // surface.
    void Update() override;
    // Refills the surface when the colour changed, then draws the image.
    void Draw(CSurface* target, RECT rect) override;
    void Invalidate() override;
    void PostDraw() override;
    int32_t GetDirtyRectCount() override;
    RECT& GetDirtyRect(RECT& out, int32_t index) override;
    void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    RECT& GetClipRect(RECT& out) override;
    bool IsClipped() override;
    bool IsDrawable() override;

    virtual void SetPosition(int32_t x, int32_t y);
    // Sprite alpha 0..256: 0 hides the box, 256 shows it.
    virtual void SetAlpha(int32_t alpha);
    virtual void GetSize(int32_t& width, int32_t& height);
    virtual void GetPosition(int32_t& x, int32_t& y);
    virtual int32_t GetAlpha();
    // A box of width x height filled with colour. False (released) when the
    // surface cannot be made.
    virtual bool Create(int32_t width, int32_t height, uint32_t colour, int32_t bpp, bool needDC);
    // The image's shape; the base colour is its pixel at (width / 2,
    // height / 2). False (released) when it does not load.
    virtual bool Load(const std::string& path, int32_t bpp, bool needDC);
    // Drops the surface; colours and phase back to 0.
    virtual void Release();
    // Null when released.
    virtual CSurface* GetSurface();

    // How far each component swings, 0 for a steady colour.
    void SetAmplitude(int32_t amplitude) { m_Amplitude = amplitude; }
    int32_t GetAmplitude() const { return m_Amplitude; }
    int32_t GetPhase() const { return m_Phase; }
    uint32_t GetBaseColour() const { return m_BaseColour; }
    uint32_t GetCurrentColour() const { return m_CurrentColour; }
    uint32_t GetFilledColour() const { return m_FilledColour; }

private:
    void _Fill(uint32_t colour);

    CImageSprite m_Image;
    uint32_t m_BaseColour = 0;
    uint32_t m_CurrentColour = 0;
    uint32_t m_FilledColour = 0;
    int32_t m_Amplitude = kDefaultAmplitude;
    int32_t m_PhaseStep = kDefaultPhaseStep;
    int32_t m_Phase = 0;
    int32_t m_LastAlpha = 0;
};

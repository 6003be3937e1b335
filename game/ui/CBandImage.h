#pragma once

#include "engine/graphics/CDirtyRectList.h"
#include "engine/graphics/CLinearCounter.h"
#include "engine/graphics/CSurface.h"
#include "game/app/IBandImage.h"

#include <cstdint>

// The menus' slowly changing background: "obj\c_000_000.bmp" holds three
// panels side by side (W x H: panel 0 x 0..A, 1 A..B, 2 B..W with A = W / 3,
// B = 2W / 3), shown one at a time at the target's top left and cross-faded
// in the order 0, 1, 2, 1, 0, ... Phases 0, 2, 4, 6 show panels 0, 1, 2, 1;
// the odd phase after each fades to the next over 30 ticks. A tick is every
// fourth Update counted over all band images together, so two bands updated
// in turn each move at half the pace.
class CBandImage : public IBandImage {
public:
    CBandImage();
    CBandImage(const CBandImage&) = delete;
    CBandImage& operator=(const CBandImage&) = delete;
    ~CBandImage() override;

    // Nothing without a picture or while paused; otherwise counts the shared
    // divider and, on a tick, moves the fade on and marks the whole band.
    void Update() override;
    // The phase's panel, or its cross-fade, at (0, 0) of the target, inside
    // rect and the clip rectangle when one is set.
    void Draw(CSurface* target, RECT rect) override;
    // Marks (0, 0, W, H).
    void Invalidate() override;
    // A darkened picture is made again (the surface registry restores only
    // the file's own pixels); then Invalidate.
    void PostDraw() override;
    int32_t GetDirtyRectCount() override;
    RECT& GetDirtyRect(RECT& out, int32_t index) override;
    void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    RECT& GetClipRect(RECT& out) override;
    // False: the band clips its drawing itself.
    bool IsClipped() override;
    bool IsDrawable() override;

    // Below 0 counts as 0, above 254 as 256. Below 256 a black layer of
    // alpha 256 - brightness is drawn over the picture; at 0 that alpha is
    // 255, the darkest the alpha byte holds.
    bool Load(int32_t brightness) override;
    void Release() override;
    void Pause() override;
    void Resume() override;
    bool GetClipFlag() override;

    // For owners and tests.
    int32_t GetBrightness() const { return m_Brightness; }
    int32_t GetPhase() const { return m_Phase; }
    // The fade's progress 0..1024 and its step 0..30.
    int32_t GetProgress() { return m_Fade.Get(); }
    int32_t GetFadeStep() { return m_Fade.GetStep(); }
    bool IsPaused() const { return m_Paused; }
    CSurface& GetPicture() { return m_Picture; }

    // The shared divider back to 0, so that a test starts at a known count.
    static void ResetTickDivider();
    static int32_t GetTickDivider();

private:
    // The picture from its file, darkened to the brightness; false when it
    // does not load.
    bool _LoadPicture(int32_t brightness);
    // Left edge of panel 0, 1 or 2.
    int32_t _PanelLeft(int32_t panel);

    CSurface m_Picture;
    bool m_ClipOn = false;
    RECT m_ClipRect = {0, 0, 0, 0};
    CDirtyRectList m_DirtyList;
    int32_t m_Brightness = 0;
    bool m_Paused = false;
    int32_t m_Phase = 0;
    CLinearCounter m_Fade;
};

#pragma once

#include "engine/graphics/ISprite.h"

#include <cstdint>
#include <memory>

class CSpriteControl;

// Shakes the whole story picture. It wraps a sprite control: while idle every
// call passes straight through to it; while shaking the control is rendered
// into an off-screen picture of the layer's size and that picture is drawn
// shifted by an offset over black, the offset changing every second frame.
//
// Modes: 0 x alternates +2, -2; 1 y alternates +2, -2; 2 x swings along a
// sine of amplitude 32 in 16 steps each way (one swing in 32 frames); 3 the
// same in y. Any other mode shakes by 0. Application thread only.
class CShakeLayer : public ISprite {
public:
    CShakeLayer();
    CShakeLayer(const CShakeLayer&) = delete;
    CShakeLayer& operator=(const CShakeLayer&) = delete;
    ~CShakeLayer() override;

    // Once per frame: while shaking, every second call steps the offset and
    // invalidates the control; a requested stop ends the shake once the
    // phase is back at 0. Then the control's Update.
    void Update() override;
    // Idle: the control's Draw. Shaking: the whole target black with the
    // picture at the offset over it; rect is not used.
    void Draw(CSurface* target, RECT rect) override;
    void Invalidate() override;
    // The control's PostDraw; while shaking the picture is made again and
    // the control drawn into it (when that fails the shake stops).
    void PostDraw() override;
    // Shaking: the whole picture (0, 0, width, height) on a frame that steps
    // the offset, nothing between.
    int32_t GetDirtyRectCount() override;
    RECT& GetDirtyRect(RECT& out, int32_t index) override;
    // A control is set.
    bool IsDrawable() override;

    // The per-frame draw in place of the control's own DrawDirty: idle, the
    // control's; shaking, the layer's dirty area and the control's dirty
    // rectangles, each filled black and drawn from the picture at the offset.
    virtual void DrawDirty(CSurface* target);

    // The control shown (not owned; null: nothing to draw).
    virtual void SetTarget(CSpriteControl* target);
    // The size of the off-screen picture, the window's client size (800 x 600
    // until set); applies when the picture is next made (Start, PostDraw).
    virtual void SetSize(int32_t width, int32_t height);
    // Starts (or restarts) shaking in mode from phase 0 with the control
    // drawn into a new picture at the desktop depth; without a control, or
    // when the picture cannot be made, the layer stays idle.
    virtual void Start(int32_t mode);
    // The shake ends at the next step that brings the phase back to 0, so
    // the picture comes to rest unshifted.
    virtual void RequestStop();
    // Ends a shake at once and frees the picture.
    virtual void Stop();
    virtual bool IsShaking();

private:
    void _StepOffset();
    void _Render();

    CSpriteControl* m_Target = nullptr;
    int32_t m_Width = 800;
    int32_t m_Height = 600;
    std::unique_ptr<CSurface> m_Picture;
    bool m_Shaking = false;
    int32_t m_Mode = 0;
    // Modes 0 and 1: 0 or 1; modes 2 and 3: a sine index 0..511, by 32.
    int32_t m_Phase = 0;
    bool m_NeedsRender = true;
    bool m_StopRequested = false;
    // Toggled each frame while shaking; set on the frames that step.
    bool m_Step = false;
    int32_t m_OffsetX = 0;
    int32_t m_OffsetY = 0;
};

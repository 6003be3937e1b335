#pragma once

#include "engine/adv/presentation/IStageSprite.h"
#include "engine/graphics/CImageSprite.h"
#include "engine/graphics/CSpriteControl.h"

#include <cstdint>

// A full-screen moving pattern for the stage: ten 800 x 600 frames built
// from "obj\k_001_000.bmp" (five strips, one per frame pair) and
// "obj\k_001_001.bmp". Every period updates the next two neighbouring
// frames stand side by side at a new random horizontal offset; the other
// eight are at alpha 0. Before the first step all ten show, frame 9 on top.
// Missing images give transparent frames. Application thread only.
class CLoopOverlay : public IStageSprite {
public:
    static constexpr int32_t kFrameCount = 10;
    static constexpr int32_t kWidth = 800;
    static constexpr int32_t kHeight = 600;

    CLoopOverlay();
    CLoopOverlay(const CLoopOverlay&) = delete;
    CLoopOverlay& operator=(const CLoopOverlay&) = delete;
    ~CLoopOverlay() override;

    // While running, one step of the counter (a new pair each period), then
    // the frames' Update.
    void Update() override;
    void Draw(CSurface* target, RECT rect) override;
    void Invalidate() override;
    // After lost surfaces were restored: while running the frames are built
    // again.
    void PostDraw() override;
    int32_t GetDirtyRectCount() override;
    RECT& GetDirtyRect(RECT& out, int32_t index) override;
    void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    RECT& GetClipRect(RECT& out) override;
    bool IsClipped() override;
    bool IsDrawable() override;

    // Every frame moves there.
    void SetPosition(int32_t x, int32_t y) override;
    // 0..256; while running the current frame takes it.
    void SetAlpha(int32_t alpha) override;
    // Always 800 x 600.
    void GetSize(int32_t& width, int32_t& height) override;
    void GetPosition(int32_t& x, int32_t& y) const;
    int32_t GetAlpha() const { return m_Alpha; }

    // Builds the frames (from scratch) and starts at frame 0.
    void Start();
    // Releases the ten frame surfaces.
    void Stop();
    bool IsRunning() const { return m_Running; }
    // Updates per step; below 1 acts as 1.
    void SetPeriod(int32_t period) { m_Period = period; }
    int32_t GetPeriod() const { return m_Period; }
    int32_t GetFrameIndex() const { return m_Index; }
    // Frame i (0..9); for tests and benchmarks.
    CImageSprite& GetFrame(int32_t i) { return m_Frames[i]; }

private:
    void _Build();
    void _ReleaseFrames();
    void _Place();

    CSpriteControl m_Control;
    CImageSprite m_Frames[kFrameCount];
    int32_t m_X = 0;
    int32_t m_Y = 0;
    int32_t m_Alpha = 256;
    int32_t m_Period = 4;
    bool m_Running = false;
    int32_t m_Index = 0;
    int32_t m_Counter = 0;
};

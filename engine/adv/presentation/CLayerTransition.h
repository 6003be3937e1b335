#pragma once

#include "engine/graphics/CLinearCounter.h"
#include "engine/graphics/ISprite.h"

#include <cstdint>
#include <memory>

class CSpriteControl;
class CSurface;

// A screen transition over a sprite control: Begin keeps the control's
// picture as it stands (the old picture); while the transition runs, the
// control redraws into a second picture (the new one) and the target receives
// the blend of both by CSurface::BltTransition at a progress 0..1024 that
// runs over the given number of updates. Idle, it draws the control as it
// is. The stage is one full dirty rectangle while it runs. Application
// thread only.
class CLayerTransition : public ISprite {
public:
    CLayerTransition();
    CLayerTransition(const CLayerTransition&) = delete;
    CLayerTransition& operator=(const CLayerTransition&) = delete;
    ~CLayerTransition() override;

    // One step on while running (Stop at the end), then the source's Update.
    void Update() override;
    void Draw(CSurface* target, RECT rect) override;
    void Invalidate() override;
    // The source's PostDraw; while running both pictures are taken again from
    // the source, so the rest of the transition shows no further change.
    void PostDraw() override;
    int32_t GetDirtyRectCount() override;
    RECT& GetDirtyRect(RECT& out, int32_t index) override;
    // A source is set.
    bool IsDrawable() override;

    // kind -1..34 as the transition dispatcher takes it; 0 and any kind
    // outside that range change at once. frames: updates the blend runs over,
    // the first one inside Begin (0 counts as 1, a negative count as its
    // size). Without a source, or when the pictures cannot be made, the
    // change shows at once.
    void Begin(int32_t kind, int32_t frames);
    // Ends a running transition: the source is invalidated (the next frame
    // redraws all of it) and the pictures are freed.
    void Stop();
    bool IsActive() const { return m_Active; }
    // Not owned; the caller keeps it alive while set.
    void SetSource(CSpriteControl* source) { m_Source = source; }
    void SetSize(int32_t width, int32_t height);

    int32_t GetKind() const { return m_Kind; }
    // The progress the next blend draws at, 0..1024.
    int32_t GetProgress() { return m_Counter.Get(); }

private:
    // Both pictures anew, filled with the source's current picture. False
    // when either cannot be made (an empty size among the causes).
    bool _TakePictures();
    void _ReleasePictures();

    CSpriteControl* m_Source = nullptr;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    std::unique_ptr<CSurface> m_Old;
    std::unique_ptr<CSurface> m_New;
    bool m_Active = false;
    int32_t m_Kind = 0;
    CLinearCounter m_Counter;
    bool m_Redraw = true;
};

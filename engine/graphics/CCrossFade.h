#pragma once

#include "engine/graphics/CLinearCounter.h"

#include <cstdint>
#include <memory>

class CSurface;

// The screen cross-fade. Start takes two copies of the picture now in the
// source; while the fade runs the scenes draw the next picture into the
// second copy (GetDrawSurface), and Render composes the source from the two
// copies by a transition of the fade's kind at the progress 0..1024. At the
// end the new copy is drawn into the source and the copies are freed.
// Each frame: Step, draw into GetDrawSurface, Render, present.
class CCrossFade {
public:
    CCrossFade() = default;
    CCrossFade(const CCrossFade&) = delete;
    CCrossFade& operator=(const CCrossFade&) = delete;
    virtual ~CCrossFade();

    bool IsActive() const { return m_Active; }
    // The surface to fade (the screen's back buffer); not owned.
    void SetSource(CSurface* source) { m_Source = source; }
    // Starts a fade of a transition kind (-1 white, 1 cross-fade, 2 through
    // the transition rule mask) over a number of frames; kind 0 ends on the
    // next frame. A running fade's copies are dropped first. Nothing without
    // a source.
    void Start(int32_t kind, int32_t frames);
    // One frame on while the fade runs.
    void Step();
    // The new copy while a fade runs, else the source.
    CSurface* GetDrawSurface();
    // Composes the source; at the counter's end finishes the fade.
    void Render();
    // The same composition into target, over its whole area.
    void RenderTo(CSurface* target);
    // Draws the new copy into the source and ends the fade; the copies are
    // freed in any case.
    void Finish();

private:
    bool _HasSurfaces() const;
    void _ReleaseCopies();

    CSurface* m_Source = nullptr;
    std::unique_ptr<CSurface> m_Old;
    std::unique_ptr<CSurface> m_New;
    bool m_Active = false;
    int32_t m_Kind = 0;
    CLinearCounter m_Progress;
};

/*
 * Blends a surface from the picture it held at the start of a fade to the one drawn since. Start
 * snapshots the source twice, Step moves the counter, GetDrawSurface hands out the second snapshot
 * for drawing, and RenderTo mixes the two until the counter ends, when Finish copies the second
 * into the source.
 */
#include "engine/graphics/CCrossFade.h"

#include "engine/graphics/CSurface.h"

namespace {

constexpr int32_t kOpaque = 256;
constexpr int32_t kFullProgress = 1024;

} // namespace

CCrossFade::~CCrossFade()
{
    _ReleaseCopies();
}

void CCrossFade::Start(int32_t kind, int32_t frames)
{
    _ReleaseCopies();
    if (!m_Source)
        return;
    int32_t w = 0, h = 0;
    m_Source->GetSize(w, h);
    m_Old = std::make_unique<CSurface>();
    m_New = std::make_unique<CSurface>();
    m_Old->Create(w, h, 0, false);
    m_New->Create(w, h, 0, false);
    // A copy that could not be made ends the fade at once.
    if (!_HasSurfaces() || !m_Old->IsCreated() || !m_New->IsCreated()) {
        Finish();
        return;
    }
    m_Old->Draw(m_Source, 0, 0, kOpaque);
    // The new copy starts from the same picture, so a part that nobody redraws looks unchanged
    // throughout the fade.
    m_New->Draw(m_Source, 0, 0, kOpaque);
    m_Kind = kind;
    m_Progress.Set(0, kFullProgress, kind == 0 ? 0 : frames);
    m_Active = true;
}

void CCrossFade::Step()
{
    if (m_Active)
        m_Progress.Next();
}

CSurface* CCrossFade::GetDrawSurface()
{
    if (m_Active && _HasSurfaces())
        return m_New.get();
    return m_Source;
}

void CCrossFade::Render()
{
    RenderTo(m_Source);
}

void CCrossFade::RenderTo(CSurface* target)
{
    if (!m_Active || !_HasSurfaces() || !target)
        return;
    // The last frame is not blended: Finish puts the pure new picture into the source.
    if (m_Progress.IsAtEnd()) {
        Finish();
        return;
    }
    int32_t w = 0, h = 0;
    target->GetSize(w, h);
    target->BltTransition(m_Kind, m_Old.get(), m_New.get(), 0, 0, 0, 0, 0, 0, w, h, RECT{0, 0, w, h}, m_Progress.Get());
}

void CCrossFade::Finish()
{
    if (m_Active && _HasSurfaces()) {
        // Must come before _ReleaseCopies, which destroys the picture drawn here.
        m_Source->Draw(m_New.get(), 0, 0, kOpaque);
        m_Active = false;
    }
    _ReleaseCopies();
}

bool CCrossFade::_HasSurfaces() const
{
    return m_Source && m_Old && m_New;
}

void CCrossFade::_ReleaseCopies()
{
    if (m_Old)
        m_Old->Release();
    if (m_New)
        m_New->Release();
    m_Old.reset();
    m_New.reset();
}

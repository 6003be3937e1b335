/*
 * Blends a snapshot of the source control with a second picture that follows the source. Begin
 * takes the snapshot, so the caller must change the control's content only after it. Update moves
 * the counter and marks the second picture stale; the next Draw refreshes it and blends. When the
 * counter reaches its end or a picture cannot be made, Stop hands drawing back to the source.
 */
#include "engine/adv/presentation/CLayerTransition.h"

#include "engine/graphics/CSpriteControl.h"
#include "engine/graphics/CSurface.h"

namespace {

constexpr int32_t kFirstKind = -1;
constexpr int32_t kLastKind = 34;
constexpr int32_t kProgressEnd = 1024;

} // namespace

CLayerTransition::CLayerTransition() = default;

CLayerTransition::~CLayerTransition() = default;

void CLayerTransition::SetSize(int32_t width, int32_t height)
{
    m_Width = width;
    m_Height = height;
}

void CLayerTransition::Begin(int32_t kind, int32_t frames)
{
    // Kinds the dispatcher never draws would leave the old picture standing
    // for the whole transition.
    if (kind < kFirstKind || kind > kLastKind)
        kind = 0;
    if (!m_Source || !_TakePictures()) {
        Stop();
        return;
    }
    m_Kind = kind;
    // Kind 0 gets the shortest run, a single step, and the Update below takes it: the transition
    // is over before Begin returns.
    m_Counter.Set(0, kProgressEnd, kind != 0 ? frames : 0);
    m_Active = true;
    Update();
}

void CLayerTransition::Stop()
{
    if (m_Active && m_Source)
        m_Source->Invalidate();
    m_Active = false;
    _ReleasePictures();
}

bool CLayerTransition::_TakePictures()
{
    _ReleasePictures();
    if (m_Width <= 0 || m_Height <= 0)
        return false;
    m_Old = std::make_unique<CSurface>();
    m_New = std::make_unique<CSurface>();
    if (!m_Old->Create(m_Width, m_Height, 0, false) || !m_New->Create(m_Width, m_Height, 0, false)) {
        _ReleasePictures();
        return false;
    }
    m_Source->Invalidate();
    m_Source->DrawDirty(m_Old.get());
    // The new picture starts as a full copy, because later DrawDirty calls redraw only the areas
    // the source reports as dirty.
    m_New->Draw(m_Old.get(), 0, 0, 256);
    return true;
}

void CLayerTransition::_ReleasePictures()
{
    m_Old.reset();
    m_New.reset();
}

void CLayerTransition::Update()
{
    if (m_Active) {
        m_Counter.Next();
        if (m_Counter.IsAtEnd())
            Stop();
    }
    if (m_Source)
        m_Source->Update();
    m_Redraw = true;
}

void CLayerTransition::Draw(CSurface* target, RECT rect)
{
    if (!m_Source)
        return;
    if (!m_Active) {
        m_Source->Draw(target, rect);
        return;
    }
    // Refreshes the new picture once per Update, however many times Draw is called for that frame.
    if (m_Redraw) {
        m_Redraw = false;
        m_Source->DrawDirty(m_New.get());
    }
    if (!target || m_Counter.IsAtEnd())
        return;
    int32_t width = 0, height = 0;
    target->GetSize(width, height);
    target->BltTransition(m_Kind, m_Old.get(), m_New.get(), 0, 0, 0, 0, 0, 0, width, height, rect, m_Counter.Get());
}

void CLayerTransition::Invalidate()
{
    if (m_Source)
        m_Source->Invalidate();
}

void CLayerTransition::PostDraw()
{
    if (!m_Source)
        return;
    m_Source->PostDraw();
    // Both pictures are replaced, but the counter runs on, so the transition still ends on time.
    if (m_Active && !_TakePictures())
        Stop();
}

int32_t CLayerTransition::GetDirtyRectCount()
{
    if (m_Active)
        return 1;
    return m_Source ? m_Source->GetDirtyRectCount() : 0;
}

RECT& CLayerTransition::GetDirtyRect(RECT& out, int32_t index)
{
    if (m_Active) {
        out = RECT{0, 0, m_Width, m_Height};
        return out;
    }
    if (m_Source)
        return m_Source->GetDirtyRect(out, index);
    out = RECT{0, 0, 0, 0};
    return out;
}

bool CLayerTransition::IsDrawable()
{
    return m_Source != nullptr;
}

/*
 * Shifts the whole picture of a sprite control by a small offset while a shake runs. Idle, drawing
 * passes straight to m_Target; during a shake the target draws into m_Picture, which is then
 * copied to the screen at the offset. Update sets m_NeedsRender, and the first Draw or DrawDirty
 * after it renders the picture once. SetTarget and SetSize have to come before Start, which
 * creates the picture from them.
 */
#include "game/story/CShakeLayer.h"

#include "engine/graphics/CDirtyRectList.h"
#include "engine/graphics/CSpriteControl.h"
#include "engine/graphics/CSurface.h"
#include "engine/graphics/SpriteRect.h"
#include "engine/system/CSinTable.h"

CShakeLayer::CShakeLayer() = default;

CShakeLayer::~CShakeLayer() = default;

void CShakeLayer::_StepOffset()
{
    switch (m_Mode) {
    case 0:
    case 1: {
        // Phase 0 gives 2 and phase 1 gives -2, after which the phase returns to 0. Mode 0 moves
        // x, mode 1 moves y.
        const int32_t offset = m_Phase < 1 ? 2 : -2;
        (m_Mode == 0 ? m_OffsetX : m_OffsetY) = offset;
        m_Phase += 1;
        if (m_Phase > 1)
            m_Phase = 0;
        break;
    }
    case 2:
    case 3: {
        // A table value of 32768 gives 16 pixels. The phases 0, 32 and so on to 480 make 16 steps,
        // and with a step on every second Update a full swing takes 32 Updates.
        const int32_t offset = (CSinTable::Get(m_Phase) * 32) >> 16;
        (m_Mode == 2 ? m_OffsetX : m_OffsetY) = offset;
        m_Phase = (m_Phase + 32) % 512;
        break;
    }
    default:
        // A mode from an unchecked script command or saved game: no shake.
        break;
    }
}

void CShakeLayer::_Render()
{
    // Adds only what changed, so a newly created picture needs the target invalidated first, as
    // Start and PostDraw do.
    m_Target->DrawDirty(m_Picture.get());
    m_NeedsRender = false;
}

void CShakeLayer::Update()
{
    if (m_Shaking) {
        // Start leaves m_Step true, so the first Update only clears it and the second takes the
        // first step.
        const bool stepped = !m_Step;
        m_Step = !m_Step;
        if (stepped && m_Target) {
            m_Target->Invalidate();
            _StepOffset();
        }
        // Waits for the cycle to end: mode 0 at 2 still goes to -2 before it stops. An unknown
        // mode stays at phase 0 and stops at the next Update.
        if (m_StopRequested && m_Phase == 0)
            Stop();
    }
    if (m_Target)
        m_Target->Update();
    m_NeedsRender = true;
}

void CShakeLayer::Draw(CSurface* target, RECT rect)
{
    if (!m_Target)
        return;
    if (!m_Shaking) {
        m_Target->Draw(target, rect);
        return;
    }
    if (m_NeedsRender)
        _Render();
    if (!target)
        return;
    target->FillAll(0);
    target->Draw(m_Picture.get(), m_OffsetX, m_OffsetY, 256);
}

void CShakeLayer::Invalidate()
{
    if (m_Target)
        m_Target->Invalidate();
}

void CShakeLayer::PostDraw()
{
    if (!m_Target)
        return;
    m_Target->PostDraw();
    if (!m_Shaking)
        return;
    // The new picture starts without the scene, so the target is drawn into it in full at once. If
    // it cannot be created, the shake ends.
    m_Picture = std::make_unique<CSurface>();
    if (!m_Picture->Create(m_Width, m_Height, 0, false)) {
        Stop();
        return;
    }
    m_Target->Invalidate();
    _Render();
}

int32_t CShakeLayer::GetDirtyRectCount()
{
    if (!m_Shaking)
        return m_Target ? m_Target->GetDirtyRectCount() : 0;
    return m_Step ? 1 : 0;
}

RECT& CShakeLayer::GetDirtyRect(RECT& out, int32_t index)
{
    if (!m_Shaking) {
        if (m_Target)
            return m_Target->GetDirtyRect(out, index);
        out = RECT{0, 0, 0, 0};
        return out;
    }
    out = m_Step ? RECT{0, 0, m_Width, m_Height} : RECT{0, 0, 0, 0};
    return out;
}

bool CShakeLayer::IsDrawable()
{
    return m_Target != nullptr;
}

void CShakeLayer::DrawDirty(CSurface* target)
{
    if (!m_Target)
        return;
    if (!m_Shaking) {
        m_Target->DrawDirty(target);
        return;
    }
    CDirtyRectList list;
    // On a step every pixel moves, so the whole area is dirty; between steps only the target's own
    // changes are.
    if (m_Step)
        list.Add(0, 0, m_Width, m_Height);
    const int32_t count = m_Target->GetDirtyRectCount();
    for (int32_t i = 0; i < count; ++i) {
        RECT r;
        list.AddRect(m_Target->GetDirtyRect(r, i));
    }
    // Done before the check for a null surface, so the picture keeps up even when there is nothing
    // to draw on.
    if (m_NeedsRender)
        _Render();
    if (!target)
        return;
    int32_t width = 0, height = 0;
    target->GetSize(width, height);
    int32_t pictureW = 0, pictureH = 0;
    m_Picture->GetSize(pictureW, pictureH);
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        RECT r;
        list.GetRect(r, i);
        r = sprite_rect::Intersect(r, RECT{0, 0, width, height});
        if (sprite_rect::IsEmpty(r))
            continue;
        // The shifted picture leaves an edge bare: at x offset 2 the two leftmost columns show
        // this black.
        target->Fill(0, r);
        target->DrawClip(m_Picture.get(), m_OffsetX, m_OffsetY, RECT{0, 0, pictureW, pictureH}, r, 256);
    }
}

void CShakeLayer::SetTarget(CSpriteControl* target)
{
    m_Target = target;
}

void CShakeLayer::SetSize(int32_t width, int32_t height)
{
    m_Width = width;
    m_Height = height;
}

void CShakeLayer::Start(int32_t mode)
{
    // Every failure below goes through Stop, so a restart that fails also ends a shake already
    // running.
    m_Picture.reset();
    if (!m_Target) {
        Stop();
        return;
    }
    m_Picture = std::make_unique<CSurface>();
    if (!m_Picture->Create(m_Width, m_Height, 0, false) || !IsDrawable()) {
        Stop();
        return;
    }
    m_Target->Invalidate();
    m_Target->DrawDirty(m_Picture.get());
    m_Mode = mode;
    m_Phase = 0;
    m_Shaking = true;
    m_StopRequested = false;
    m_Step = true;
    m_OffsetX = 0;
    m_OffsetY = 0;
}

void CShakeLayer::RequestStop()
{
    // Start clears this flag, so a request made while idle does not cut the next shake short.
    m_StopRequested = true;
}

void CShakeLayer::Stop()
{
    // Only a running shake can have left shifted pixels on the screen, so an idle Stop repaints
    // nothing.
    if (m_Shaking && m_Target) {
        m_Target->Invalidate();
    }
    m_Shaking = false;
    m_Picture.reset();
    m_StopRequested = false;
    m_OffsetX = 0;
    m_OffsetY = 0;
}

bool CShakeLayer::IsShaking()
{
    return m_Shaking;
}

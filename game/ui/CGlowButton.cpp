/*
 * Adds the shared cross-fade to a button with a timed release, the kind the confirm dialog uses
 * for yes and no. The constructor sets the release delay; after that the state hooks drive the
 * glow through enter, step and end. While it runs, the overlay is drawn and the button is not, yet
 * both are updated and invalidated together.
 */
#include "game/ui/CGlowButton.h"

namespace {

// Frames from the press to the release.
constexpr int32_t kReleaseDelay = 6;

} // namespace

CGlowButton::CGlowButton()
{
    // Set once here; neither Load nor CreateFromSurface in this class sets it again.
    SetReleaseDelay(kReleaseDelay);
}

CGlowButton::~CGlowButton() = default;

void CGlowButton::Update()
{
    CTimedButtonSprite::Update();
    m_Glow.GetOverlay().Update();
}

void CGlowButton::Draw(CSurface* target, RECT rect)
{
    // One of the two is drawn, not both: the overlay's fade already contains the button's earlier
    // look.
    if (m_Glow.IsRunning())
        m_Glow.GetOverlay().Draw(target, rect);
    else
        CTimedButtonSprite::Draw(target, rect);
}

void CGlowButton::Invalidate()
{
    CTimedButtonSprite::Invalidate();
    m_Glow.GetOverlay().Invalidate();
}

void CGlowButton::PostDraw()
{
    CTimedButtonSprite::PostDraw();
    m_Glow.GetOverlay().PostDraw();
}

void CGlowButton::SetPosition(int32_t x, int32_t y)
{
    // Base first, so that the glow's Move finds the button at its new place.
    CTimedButtonSprite::SetPosition(x, y);
    m_Glow.Move(*this);
}

void CGlowButton::SetAlpha(int32_t alpha)
{
    CTimedButtonSprite::SetAlpha(alpha);
    m_Glow.Fade(*this);
}

void CGlowButton::_SetStateCells()
{
    // State 3 maps to cell (0, 2) just as state 2 does, so hovering over a pressed button shows no
    // different picture.
    static constexpr int32_t kRows[5] = {0, 1, 2, 2, 4};
    for (int32_t state = 0; state < 5; ++state)
        SetStateCell(state, 0, kRows[state]);
}

bool CGlowButton::CreateFromSurface(CSurface* surface, int32_t columns, int32_t rows)
{
    // The overlay borrows the cell sprite's surface, which creation replaces.
    m_Glow.End();
    const bool created = CTimedButtonSprite::CreateFromSurface(surface, columns, rows);
    _SetStateCells();
    return created;
}

bool CGlowButton::Load(const std::string& path, int32_t columns, int32_t rows, int32_t bpp, bool needDC)
{
    // As in CreateFromSurface, the overlay must let go of the old surface before the base loads a
    // new one.
    m_Glow.End();
    const bool loaded = CTimedButtonSprite::Load(path, columns, rows, bpp, needDC);
    // A failed load still gets its state cells; the caller learns of the failure from the result
    // alone.
    _SetStateCells();
    return loaded;
}

void CGlowButton::OnEnterState0(int32_t previous)
{
    m_Glow.Enter(*this, 0, previous);
}

void CGlowButton::OnEnterState1(int32_t previous)
{
    m_Glow.Enter(*this, 1, previous);
}

void CGlowButton::OnEnterState2(int32_t previous)
{
    // From state 3 this starts a glow towards the plain end; from state 0 the counter is placed at
    // its start with no glow.
    m_Glow.Enter(*this, 2, previous);
}

void CGlowButton::OnEnterState3(int32_t previous)
{
    m_Glow.Enter(*this, 3, previous);
}

// Nothing to fade for state 4: a running glow lasts until ShowState4.
void CGlowButton::OnEnterState4(int32_t /*previous*/)
{
}

void CGlowButton::ShowState0()
{
    // The base look is in place before the glow ends, since the next Draw may go to the button
    // itself.
    CTimedButtonSprite::ShowState0();
    m_Glow.End();
}

void CGlowButton::ShowState1()
{
    CTimedButtonSprite::ShowState1();
    m_Glow.End();
}

void CGlowButton::ShowState2()
{
    CTimedButtonSprite::ShowState2();
    m_Glow.End();
}

void CGlowButton::ShowState3()
{
    CTimedButtonSprite::ShowState3();
    m_Glow.End();
}

void CGlowButton::ShowState4()
{
    CTimedButtonSprite::ShowState4();
    m_Glow.End();
}

bool CGlowButton::StepState0()
{
    return m_Glow.StepOff(*this);
}

bool CGlowButton::StepState1()
{
    return m_Glow.StepOn(*this);
}

bool CGlowButton::StepState2()
{
    return m_Glow.StepOff(*this);
}

bool CGlowButton::StepState3()
{
    return m_Glow.StepOn(*this);
}

bool CGlowButton::StepState4()
{
    // Done at once, because entering state 4 starts no glow to wait for.
    return true;
}

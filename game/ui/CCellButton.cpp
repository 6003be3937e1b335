/*
 * Connects a toggle button's hooks to the shared glow: entering a state starts or places it,
 * stepping moves it by a frame, and showing the state's look ends it. Draw picks either the
 * overlay or the button, while Update, Invalidate and PostDraw go to both. A new image ends the
 * glow first and gets its state cells afterwards.
 */
#include "game/ui/CCellButton.h"

CCellButton::CCellButton() = default;

CCellButton::~CCellButton() = default;

void CCellButton::Update()
{
    CToggleButtonSprite::Update();
    m_Glow.GetOverlay().Update();
}

void CCellButton::Draw(CSurface* target, RECT rect)
{
    // The overlay already blends the old look into the new one, so the button itself is not drawn
    // beneath it.
    if (m_Glow.IsRunning())
        m_Glow.GetOverlay().Draw(target, rect);
    else
        CToggleButtonSprite::Draw(target, rect);
}

void CCellButton::Invalidate()
{
    CToggleButtonSprite::Invalidate();
    m_Glow.GetOverlay().Invalidate();
}

void CCellButton::PostDraw()
{
    CToggleButtonSprite::PostDraw();
    m_Glow.GetOverlay().PostDraw();
}

void CCellButton::SetPosition(int32_t x, int32_t y)
{
    // The base moves first because the glow takes the new position from the button.
    CToggleButtonSprite::SetPosition(x, y);
    m_Glow.Move(*this);
}

void CCellButton::SetAlpha(int32_t alpha)
{
    CToggleButtonSprite::SetAlpha(alpha);
    m_Glow.Fade(*this);
}

void CCellButton::_SetStateCells()
{
    // Indexed by state. States 2 and 3 share row 2, so a glow between them has the same cell at
    // both ends.
    static constexpr int32_t kRows[5] = {0, 1, 2, 2, 4};
    for (int32_t state = 0; state < 5; ++state)
        SetStateCell(state, 0, kRows[state]);
}

bool CCellButton::CreateFromSurface(CSurface* surface, int32_t columns, int32_t rows)
{
    // The overlay borrows the cell sprite's surface, which creation replaces.
    m_Glow.End();
    const bool created = CToggleButtonSprite::CreateFromSurface(surface, columns, rows);
    // The cells are set even when creation failed; the result reports the creation alone.
    _SetStateCells();
    return created;
}

bool CCellButton::Load(const std::string& path, int32_t columns, int32_t rows, int32_t bpp, bool needDC)
{
    m_Glow.End();
    const bool loaded = CToggleButtonSprite::Load(path, columns, rows, bpp, needDC);
    _SetStateCells();
    return loaded;
}

void CCellButton::OnEnterState0(int32_t previous)
{
    m_Glow.Enter(*this, 0, previous);
}

void CCellButton::OnEnterState1(int32_t previous)
{
    // From state 0 this starts a glow; from state 4, for example, the counter goes straight to its
    // end.
    m_Glow.Enter(*this, 1, previous);
}

void CCellButton::OnEnterState2(int32_t previous)
{
    m_Glow.Enter(*this, 2, previous);
}

void CCellButton::OnEnterState3(int32_t previous)
{
    m_Glow.Enter(*this, 3, previous);
}

// A glow still running on the way into state 4 is left alone here and ended by ShowState4.
void CCellButton::OnEnterState4(int32_t /*previous*/)
{
}

void CCellButton::ShowState0()
{
    // The base takes on the new look before the glow ends, so the button is ready when Draw turns
    // back to it.
    CToggleButtonSprite::ShowState0();
    m_Glow.End();
}

void CCellButton::ShowState1()
{
    CToggleButtonSprite::ShowState1();
    m_Glow.End();
}

void CCellButton::ShowState2()
{
    CToggleButtonSprite::ShowState2();
    m_Glow.End();
}

void CCellButton::ShowState3()
{
    CToggleButtonSprite::ShowState3();
    m_Glow.End();
}

void CCellButton::ShowState4()
{
    CToggleButtonSprite::ShowState4();
    m_Glow.End();
}

bool CCellButton::StepState0()
{
    return m_Glow.StepOff(*this);
}

bool CCellButton::StepState1()
{
    return m_Glow.StepOn(*this);
}

bool CCellButton::StepState2()
{
    return m_Glow.StepOff(*this);
}

bool CCellButton::StepState3()
{
    return m_Glow.StepOn(*this);
}

bool CCellButton::StepState4()
{
    return true;
}

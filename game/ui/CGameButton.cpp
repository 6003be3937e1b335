/*
 * Gives a plain push button the shared cross-fade by passing its state hooks, position and alpha
 * to one glow object. A change of state enters the glow, each step moves it one frame, and showing
 * the final look ends it. During the glow the overlay is drawn in the button's place, though both
 * keep getting Update, Invalidate and PostDraw.
 */
#include "game/ui/CGameButton.h"

CGameButton::CGameButton() = default;

CGameButton::~CGameButton() = default;

void CGameButton::Update()
{
    CButtonSprite::Update();
    m_Glow.GetOverlay().Update();
}

void CGameButton::Draw(CSurface* target, RECT rect)
{
    if (m_Glow.IsRunning())
        m_Glow.GetOverlay().Draw(target, rect);
    else
        CButtonSprite::Draw(target, rect);
}

void CGameButton::Invalidate()
{
    CButtonSprite::Invalidate();
    m_Glow.GetOverlay().Invalidate();
}

void CGameButton::PostDraw()
{
    CButtonSprite::PostDraw();
    m_Glow.GetOverlay().PostDraw();
}

void CGameButton::SetPosition(int32_t x, int32_t y)
{
    // The glow reads the position back from the button, so the base call has to come first.
    CButtonSprite::SetPosition(x, y);
    m_Glow.Move(*this);
}

void CGameButton::SetAlpha(int32_t alpha)
{
    // Same order as SetPosition: the overlay copies the alpha the base has just taken.
    CButtonSprite::SetAlpha(alpha);
    m_Glow.Fade(*this);
}

void CGameButton::_SetStateCells()
{
    // Rows by state: pressed and pressed-with-hover both use row 2, and row 3 of the image is
    // skipped.
    static constexpr int32_t kRows[5] = {0, 1, 2, 2, 4};
    for (int32_t state = 0; state < 5; ++state)
        SetStateCell(state, 0, kRows[state]);
}

bool CGameButton::CreateFromSurface(CSurface* surface, int32_t columns, int32_t rows)
{
    // The overlay borrows the cell sprite's surface, which creation replaces.
    m_Glow.End();
    const bool created = CButtonSprite::CreateFromSurface(surface, columns, rows);
    // Runs after the base call and regardless of its result, so a failed creation still leaves the
    // state cells set.
    _SetStateCells();
    return created;
}

bool CGameButton::Load(const std::string& path, int32_t columns, int32_t rows, int32_t bpp, bool needDC)
{
    m_Glow.End();
    const bool loaded = CButtonSprite::Load(path, columns, rows, bpp, needDC);
    _SetStateCells();
    return loaded;
}

void CGameButton::OnEnterState0(int32_t previous)
{
    // Coming from state 1 fades back to the plain cell; coming from state 2 sets the counter to
    // its start without a fade.
    m_Glow.Enter(*this, 0, previous);
}

void CGameButton::OnEnterState1(int32_t previous)
{
    m_Glow.Enter(*this, 1, previous);
}

void CGameButton::OnEnterState2(int32_t previous)
{
    m_Glow.Enter(*this, 2, previous);
}

void CGameButton::OnEnterState3(int32_t previous)
{
    m_Glow.Enter(*this, 3, previous);
}

// State 4 has no fade of its own. It leaves the glow untouched until ShowState4 ends it.
void CGameButton::OnEnterState4(int32_t /*previous*/)
{
}

void CGameButton::ShowState0()
{
    // The look is set before the glow ends; in the other order Draw could return to a button still
    // on its old cell.
    CButtonSprite::ShowState0();
    m_Glow.End();
}

void CGameButton::ShowState1()
{
    CButtonSprite::ShowState1();
    m_Glow.End();
}

void CGameButton::ShowState2()
{
    CButtonSprite::ShowState2();
    m_Glow.End();
}

void CGameButton::ShowState3()
{
    CButtonSprite::ShowState3();
    m_Glow.End();
}

void CGameButton::ShowState4()
{
    CButtonSprite::ShowState4();
    m_Glow.End();
}

bool CGameButton::StepState0()
{
    // Even states step towards the counter's start, odd ones towards its end.
    return m_Glow.StepOff(*this);
}

bool CGameButton::StepState1()
{
    return m_Glow.StepOn(*this);
}

bool CGameButton::StepState2()
{
    return m_Glow.StepOff(*this);
}

bool CGameButton::StepState3()
{
    return m_Glow.StepOn(*this);
}

bool CGameButton::StepState4()
{
    return true;
}

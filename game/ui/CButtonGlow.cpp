/*
 * Cross-fades a button between its plain and hover looks by laying the cell of the state just
 * entered over the button's own cell sprite. Enter starts the glow, StepOn or StepOff then moves
 * the one shared counter up or down until it returns true, and End drops the overlay. Reaching the
 * end of the counter does not call End by itself.
 */
#include "game/ui/CButtonGlow.h"

#include "engine/graphics/CButtonSprite.h"

namespace {

constexpr int32_t kGlowSteps = 12;
constexpr int32_t kFull = 1024;

} // namespace

CButtonGlow::CButtonGlow()
{
    m_Counter.Set(0, kFull, kGlowSteps);
}

void CButtonGlow::Enter(CButtonSprite& button, int32_t state, int32_t previous)
{
    // The state each glowing state pairs with; the hover looks are 1 and 3.
    static constexpr int32_t kPartner[4] = {1, 0, 3, 2};
    if (state < 0 || state > 3)
        return;
    // Only a change within a pair, 0 with 1 or 2 with 3, glows. The counter is not reset here, so
    // a hover left halfway fades back from where it stood.
    if (previous == kPartner[state]) {
        _Start(button, state);
        return;
    }
    // Any other change shows its look at once and puts the counter where a finished glow would
    // have left it, ready for the next fade.
    m_Counter.SetStep(state == 1 || state == 3 ? m_Counter.GetSteps() : 0);
    End();
}

void CButtonGlow::_Start(CButtonSprite& button, int32_t state)
{
    CCellSprite& cell = button.GetCellSprite();
    // Set before Move and Fade below, which do nothing while no glow runs.
    m_Running = true;
    m_Overlay.SetSurface(cell.GetSurface());
    int32_t columns = 1, rows = 1;
    cell.GetCellCount(columns, rows);
    m_Overlay.SetCellCount(columns, rows);
    int32_t cellX = 0, cellY = 0;
    button.GetStateCell(state, cellX, cellY);
    m_Overlay.SetCell(cellX, cellY);
    Move(button);
    Fade(button);
}

bool CButtonGlow::StepOff(CButtonSprite& button)
{
    if (!m_Running)
        return true;
    m_Counter.Prev();
    // The overlay holds the plain look here, so its share grows as the counter falls: at 768 it is
    // 256.
    m_Overlay.Link(&button.GetCellSprite(), kFull - m_Counter.Get());
    button.Invalidate();
    return m_Counter.IsAtStart();
}

bool CButtonGlow::StepOn(CButtonSprite& button)
{
    if (!m_Running)
        return true;
    m_Counter.Next();
    m_Overlay.Link(&button.GetCellSprite(), m_Counter.Get());
    button.Invalidate();
    return m_Counter.IsAtEnd();
}

void CButtonGlow::End()
{
    m_Overlay.Release();
    m_Running = false;
}

void CButtonGlow::Move(CButtonSprite& button)
{
    if (!m_Running)
        return;
    int32_t x = 0, y = 0;
    button.GetPosition(x, y);
    int32_t atX = 0, atY = 0;
    m_Overlay.GetPosition(atX, atY);
    // A button shown in place (every look change) keeps the work pictures.
    if (x == atX && y == atY && m_Overlay.HasBuffers())
        return;
    m_Overlay.SetPosition(x, y);
    m_Overlay.CreateBuffers(0, 0);
}

void CButtonGlow::Fade(CButtonSprite& button)
{
    if (m_Running)
        m_Overlay.SetAlpha(button.GetAlpha());
}

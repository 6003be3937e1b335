#include "engine/graphics/CButtonSprite.h"

#include "engine/framework/CAppBase.h"
#include "engine/framework/CAppManager.h"
#include "engine/framework/IWindow.h"
#include "engine/graphics/IButtonListener.h"
#include "engine/graphics/SpriteRect.h"
#include "engine/platform/Window.h"

#include <cmath>
#include <cstdint>

namespace {

int32_t ClampAlpha(int32_t a)
{
    return a < 0 ? 0 : a > 254 ? 256 : a;
}

// The surface coordinate under destination offset d on one axis: the
// destination extent spans the source extent, ends on ends, in 16.16 steps
// with a 32-bit product. False when a one-pixel destination stands for a
// longer source, where the step is undefined.
bool MapAxis(int32_t d, int32_t destExtent, int32_t sourceExtent, int32_t& out)
{
    if (destExtent == sourceExtent) {
        out = d;
        return true;
    }
    if (destExtent <= 1)
        return false;
    const double step = std::trunc(double(sourceExtent - 1) / double(destExtent - 1) * 65536.0);
    const auto factor = static_cast<int32_t>(std::fmax(std::fmin(step, double(INT32_MAX)), double(INT32_MIN)));
    const auto product = static_cast<int32_t>(static_cast<uint32_t>(factor) * static_cast<uint32_t>(d));
    out = product >> 16;
    return true;
}

} // namespace

CButtonSprite::CButtonSprite() = default;

CButtonSprite::~CButtonSprite()
{
    CButtonSprite::Release();
}

void CButtonSprite::Update()
{
    if (m_DisableTimer > 0)
        --m_DisableTimer;
    RunState();
    m_Cell.Update();
}

void CButtonSprite::Draw(CSurface* target, RECT rect)
{
    m_Cell.Draw(target, rect);
}

void CButtonSprite::Invalidate()
{
    m_Cell.Invalidate();
}

void CButtonSprite::PostDraw()
{
    m_Cell.PostDraw();
}

int32_t CButtonSprite::GetDirtyRectCount()
{
    return m_Cell.GetDirtyRectCount();
}

RECT& CButtonSprite::GetDirtyRect(RECT& out, int32_t index)
{
    return m_Cell.GetDirtyRect(out, index);
}

void CButtonSprite::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_Cell.SetClipRect(left, top, right, bottom);
}

RECT& CButtonSprite::GetClipRect(RECT& out)
{
    return m_Cell.GetClipRect(out);
}

bool CButtonSprite::IsClipped()
{
    return m_Cell.IsClipped();
}

bool CButtonSprite::IsDrawable()
{
    return m_Cell.IsDrawable();
}

void CButtonSprite::SetPosition(int32_t x, int32_t y)
{
    m_X = x;
    m_Y = y;
    m_Cell.SetDestRect(x + m_LocalRect.left, y + m_LocalRect.top, x + m_LocalRect.right, y + m_LocalRect.bottom);
}

void CButtonSprite::SetAlpha(int32_t alpha)
{
    m_Alpha = ClampAlpha(alpha);
    m_Cell.SetAlpha(m_Alpha * m_AlphaFactor / 256);
}

void CButtonSprite::GetSize(int32_t& width, int32_t& height)
{
    m_Cell.GetSize(width, height);
}

void CButtonSprite::GetPosition(int32_t& x, int32_t& y)
{
    x = m_X;
    y = m_Y;
}

int32_t CButtonSprite::GetAlpha()
{
    return m_Alpha;
}

void CButtonSprite::_FinishCreate()
{
    SetPosition(0, 0);
    SetAlpha(256);
    SetLocalOffset(0, 0);
    SetAlphaFactor(256);
    m_Listener = nullptr;
    for (int32_t i = 0; i < 5; ++i)
        m_StateCells[i] = POINT{0, i};
    SetStateSilent(0);
    m_Cell.GetSurface()->SetColorKeyEnable(true);
}

bool CButtonSprite::CreateFromSurface(CSurface* surface, int32_t columns, int32_t rows)
{
    Release();
    if (!m_Cell.SetSurface(surface))
        return false;
    m_Cell.SetCellCount(columns, rows);
    _FinishCreate();
    return true;
}

bool CButtonSprite::Load(const std::string& path, int32_t columns, int32_t rows, int32_t bpp, bool needDC)
{
    Release();
    if (!m_Cell.Load(path, bpp, needDC))
        return false;
    m_Cell.SetCellCount(columns, rows);
    _FinishCreate();
    return true;
}

void CButtonSprite::Release()
{
    m_Cell.Release();
    m_Listener = nullptr;
    m_Alpha = 0;
    m_AlphaFactor = 0;
    m_State = 0;
    m_TargetState = 0;
    m_Changing = false;
    m_DisableTimer = 0;
    m_X = 0;
    m_Y = 0;
    m_LocalRect = RECT{0, 0, 0, 0};
    for (POINT& cell : m_StateCells)
        cell = POINT{0, 0};
}

void CButtonSprite::SetListener(IButtonListener* listener)
{
    m_Listener = listener;
}

void CButtonSprite::SetStateCell(int32_t state, int32_t x, int32_t y)
{
    if (state >= 0 && state < 5)
        m_StateCells[state] = POINT{x, y};
}

void CButtonSprite::SetAlphaHitTest(bool on)
{
    m_AlphaHitTest = on;
}

IButtonListener* CButtonSprite::GetListener()
{
    return m_Listener;
}

void CButtonSprite::GetStateCell(int32_t state, int32_t& x, int32_t& y)
{
    const bool valid = state >= 0 && state < 5;
    x = valid ? m_StateCells[state].x : 0;
    y = valid ? m_StateCells[state].y : 0;
}

void CButtonSprite::MouseEvent(int32_t x, int32_t y, bool pressed)
{
    OnMouse(x, y, pressed);
}

void CButtonSprite::OnMouse(int32_t x, int32_t y, bool pressed)
{
    m_LastX = x;
    m_LastY = y;
    if (m_State == 4 || !IsEnabled())
        return;
    if (HitTest(x, y)) {
        if (pressed && (m_State == 0 || m_State == 1)) {
            const int32_t old = m_State;
            BeginState(2);
            Notify(2, old);
        } else if (!pressed && m_State == 0) {
            BeginState(1);
            Notify(1, 0);
        }
    } else if (m_State == 1) {
        BeginState(0);
        Notify(0, 1);
    }
}

void CButtonSprite::SetStateSilent(int32_t state)
{
    FinishState();
    m_State = state;
    m_TargetState = state;
    m_Changing = true;
    FinishState();
}

void CButtonSprite::ChangeState(int32_t state)
{
    const int32_t previous = m_State;
    CButtonSprite::SetStateSilent(state);
    Notify(state, previous);
}

void CButtonSprite::BeginState(int32_t state)
{
    const int32_t previous = m_State;
    FinishState();
    _EnterState(state, previous);
    m_Changing = true;
    m_TargetState = state;
    m_State = state;
    RunState();
}

void CButtonSprite::Disable(int32_t frames)
{
    m_DisableTimer = frames == 0 ? -1 : frames;
}

void CButtonSprite::Enable()
{
    m_DisableTimer = 0;
}

int32_t CButtonSprite::GetState()
{
    return m_State;
}

bool CButtonSprite::IsEnabled()
{
    return m_DisableTimer == 0;
}

bool CButtonSprite::IsPressed()
{
    return m_State == 2 || m_State == 3;
}

bool CButtonSprite::HitTestCursor()
{
    int32_t x = 0, y = 0;
    platform::GetCursorPos(&x, &y);
    if (CAppBase* app = CAppManager::GetApp()) {
        IWindow* window = app->GetWindow();
        const HWND hwnd = app->GetHWnd();
        if (window && hwnd && !window->IsFullScreen())
            platform::ScreenToClient(hwnd, &x, &y);
    }
    return HitTest(x, y);
}

void CButtonSprite::SetBlend(int32_t mode, int32_t value)
{
    m_Cell.SetBlend(mode, value);
}

void CButtonSprite::ClearBlend()
{
    m_Cell.ClearBlend();
}

bool CButtonSprite::IsBlend()
{
    return m_Cell.IsBlend();
}

void CButtonSprite::SetLocalRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_LocalRect = RECT{left, top, right, bottom};
    SetPosition(m_X, m_Y);
}

void CButtonSprite::SetLocalOffset(int32_t x, int32_t y)
{
    int32_t width = 0, height = 0;
    m_Cell.GetSize(width, height);
    SetLocalRect(x, y, x + width, y + height);
}

void CButtonSprite::SetSrcRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_Cell.SetSrcRect(left, top, right, bottom);
}

void CButtonSprite::SetAlphaFactor(int32_t factor)
{
    m_AlphaFactor = ClampAlpha(factor);
    SetAlpha(m_Alpha);
}

bool CButtonSprite::IsStateChanging()
{
    return m_Changing;
}

void CButtonSprite::ShowState0()
{
    _ShowLook(0);
}

void CButtonSprite::ShowState1()
{
    _ShowLook(1);
}

void CButtonSprite::ShowState2()
{
    _ShowLook(2);
}

void CButtonSprite::ShowState3()
{
    _ShowLook(3);
}

void CButtonSprite::ShowState4()
{
    _ShowLook(4);
}

bool CButtonSprite::StepState0()
{
    return true;
}

bool CButtonSprite::StepState1()
{
    return true;
}

bool CButtonSprite::StepState2()
{
    return true;
}

bool CButtonSprite::StepState3()
{
    return true;
}

bool CButtonSprite::StepState4()
{
    return true;
}

void CButtonSprite::_ShowLook(int32_t state)
{
    m_Cell.SetCell(m_StateCells[state].x, m_StateCells[state].y);
    SetLocalOffset(0, 0);
    int32_t width = 0, height = 0;
    m_Cell.GetSize(width, height);
    m_Cell.SetSrcRect(0, 0, width, height);
    SetAlphaFactor(256);
}

void CButtonSprite::_EnterState(int32_t state, int32_t previous)
{
    switch (state) {
    case 0:
        OnEnterState0(previous);
        break;
    case 1:
        OnEnterState1(previous);
        break;
    case 2:
        OnEnterState2(previous);
        break;
    case 3:
        OnEnterState3(previous);
        break;
    case 4:
        OnEnterState4(previous);
        break;
    default:
        break;
    }
}

bool CButtonSprite::_StepState(int32_t state)
{
    switch (state) {
    case 0:
        return StepState0();
    case 1:
        return StepState1();
    case 2:
        return StepState2();
    case 3:
        return StepState3();
    case 4:
        return StepState4();
    default:
        return true;
    }
}

bool CButtonSprite::HitTest(int32_t x, int32_t y)
{
    if (!sprite_rect::Contains(m_Cell.GetDestRect(), x, y))
        return false;
    RECT clip;
    if (m_Cell.IsClipped() && !sprite_rect::Contains(m_Cell.GetClipRect(clip), x, y))
        return false;
    return !m_AlphaHitTest || AlphaHitTest(x, y);
}

CCellSprite& CButtonSprite::GetCellSprite()
{
    return m_Cell;
}

bool CButtonSprite::AlphaHitTest(int32_t x, int32_t y)
{
    CSurface* surface = m_Cell.GetSurface();
    if (!surface)
        return false;
    if (!surface->IsAlpha())
        return true;
    const RECT d = m_Cell.GetDestRect();
    const RECT s = m_Cell.GetFullSrcRect();
    int32_t u = 0, v = 0;
    if (!MapAxis(x - d.left, d.right - d.left, s.right - s.left, u) ||
        !MapAxis(y - d.top, d.bottom - d.top, s.bottom - s.top, v))
        return false;
    return surface->GetAlpha(s.left + u, s.top + v) != 0;
}

void CButtonSprite::RunState()
{
    if (!m_Changing)
        return;
    if (m_TargetState < 0 || m_TargetState > 4 || _StepState(m_TargetState))
        FinishState();
}

void CButtonSprite::FinishState()
{
    if (!m_Changing)
        return;
    switch (m_TargetState) {
    case 0:
        ShowState0();
        break;
    case 1:
        ShowState1();
        break;
    case 2:
        ShowState2();
        break;
    case 3:
        ShowState3();
        break;
    case 4:
        ShowState4();
        break;
    default:
        break;
    }
    m_Changing = false;
    m_TargetState = 0;
}

void CButtonSprite::Notify(int32_t newState, int32_t oldState)
{
    if (!m_Listener)
        return;
    const bool toPressed = newState == 2 || newState == 3;
    const bool toReleased = newState == 0 || newState == 1;
    if (oldState == 0 && newState == 1)
        m_Listener->OnHover(this);
    else if ((oldState == 0 || oldState == 1) && toPressed)
        m_Listener->OnPressed(this);
    else if (oldState == 2 && newState == 3)
        m_Listener->OnHover(this);
    else if ((oldState == 2 || oldState == 3) && toReleased)
        m_Listener->OnClicked(this);
}

/*
 * Forwards each call to the implementation after IsValid has confirmed it, and otherwise gives
 * neutral answers, so callers need no check of their own. The constructor creates the
 * implementation, and CreateImpl and DestroyImpl can exchange or drop it later.
 */
#include "engine/framework/CMouse.h"

#include "engine/framework/CMouseImpl.h"

#include <new>

CMouse::CMouse()
{
    CreateImpl();
}

CMouse::~CMouse() = default;

void CMouse::CreateImpl()
{
    // The old implementation goes before the new one is made.
    m_Impl.reset();
    // The old object has left the message listeners in its destructor by the time the new one
    // joins them, so the two never collect presses side by side. A failed allocation leaves null.
    m_Impl.reset(new (std::nothrow) CMouseImpl);
}

void CMouse::DestroyImpl()
{
    m_Impl.reset();
}

bool CMouse::IsValid()
{
    // The pointer is tested first; every wrapper below relies on this before dereferencing it.
    return m_Impl && m_Impl->IsValid();
}

bool CMouse::Update()
{
    return IsValid() && m_Impl->Update();
}
bool CMouse::SetCursorPos(const POINT& point)
{
    return IsValid() && m_Impl->SetCursorPos(point);
}
bool CMouse::SetCursorPos(int32_t x, int32_t y)
{
    return IsValid() && m_Impl->SetCursorPos(x, y);
}

void CMouse::GetCursorPos(POINT& point)
{
    // The output is written on both paths, so a caller may pass an uninitialised point.
    if (IsValid())
        m_Impl->GetCursorPos(point);
    else
        point = POINT{0, 0};
}

void CMouse::GetCursorPos(int32_t& x, int32_t& y)
{
    if (IsValid()) {
        m_Impl->GetCursorPos(x, y);
    } else {
        x = 0;
        y = 0;
    }
}

bool CMouse::IsLeftDown()
{
    return IsValid() && m_Impl->IsLeftDown();
}
bool CMouse::IsRightDown()
{
    return IsValid() && m_Impl->IsRightDown();
}
bool CMouse::IsMiddleDown()
{
    return IsValid() && m_Impl->IsMiddleDown();
}
bool CMouse::IsLeftPushed()
{
    return IsValid() && m_Impl->IsLeftPushed();
}
bool CMouse::IsRightPushed()
{
    return IsValid() && m_Impl->IsRightPushed();
}
bool CMouse::IsMiddlePushed()
{
    return IsValid() && m_Impl->IsMiddlePushed();
}
bool CMouse::IsLeftReleased()
{
    return IsValid() && m_Impl->IsLeftReleased();
}
bool CMouse::IsRightReleased()
{
    return IsValid() && m_Impl->IsRightReleased();
}
bool CMouse::IsMiddleReleased()
{
    return IsValid() && m_Impl->IsMiddleReleased();
}
int32_t CMouse::GetWheel()
{
    return IsValid() ? m_Impl->GetWheel() : 0;
}

void CMouse::SetRepeatWaitTime(int32_t ms)
{
    // Without an implementation the setting is dropped, not kept for a later one; a wait also ends
    // with the object that holds it, so it must be set again after CreateImpl.
    if (IsValid())
        m_Impl->SetRepeatWaitTime(ms);
}

void CMouse::SetRepeatWaitFrames(int32_t frames)
{
    if (IsValid())
        m_Impl->SetRepeatWaitFrames(frames);
}

bool CMouse::IsRepeatWait()
{
    return IsValid() && m_Impl->IsRepeatWait();
}

/*
 * Joins the application's message listeners for as long as the screen lives, and answers a paint
 * request from the back buffer with the software cursor drawn in just for the copy.
 */
#include "engine/framework/CWindowScreenBase.h"

#include "engine/framework/CAppBase.h"
#include "engine/framework/CAppManager.h"
#include "engine/framework/IWindow.h"
#include "engine/platform/Window.h"

CWindowScreenBase::CWindowScreenBase() : m_hWnd(CAppManager::GetHWnd()), m_Window(GetApplicationWindow())
{
    CAppManager::AddMessageListener(this);
}

CWindowScreenBase::~CWindowScreenBase()
{
    CAppManager::RemoveMessageListener(this);
}

void CWindowScreenBase::CursorPosition(int32_t& x, int32_t& y)
{
    x = y = 0;
    platform::GetCursorPos(&x, &y);
    // With no window object the point is converted as for a windowed screen.
    if (!m_Window || !m_Window->IsFullScreen())
        platform::ScreenToClient(m_hWnd, &x, &y);
}

int32_t CWindowScreenBase::PaintFromBuffer()
{
    int32_t x, y;
    CursorPosition(x, y);
    m_Cursor.Draw(GetSurface(), x, y);
    platform::PaintInfo paint{};
    int32_t result = kPresentFailed;
    if (platform::BeginPaint(m_hWnd, &paint)) {
        result = m_Buffer.PresentToDC(paint.hdc, RECT{paint.left, paint.top, paint.right, paint.bottom});
        platform::EndPaint(m_hWnd, &paint);
    }
    // Runs even when BeginPaint failed, since the cursor was already drawn and would otherwise
    // stay in the back buffer.
    m_Cursor.Erase(GetSurface());
    return result;
}

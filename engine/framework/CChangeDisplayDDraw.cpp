/*
 * Switches display modes through the DirectDraw object that a replaceable finder returns for the
 * window. The lookup in the constructor decides for the object's whole life whether DirectDraw or
 * m_Win32 does the work. The stored pointer serves only as that decision; each actual switch asks
 * the finder again and fails if the object has gone.
 */
#include "engine/framework/CChangeDisplayDDraw.h"

#include "engine/framework/CAppManager.h"
#include "engine/framework/IDirectDrawDisplay.h"
#include "engine/platform/Time.h"

#include <atomic>

namespace {

IDirectDrawDisplay* FindNone(HWND)
{
    return nullptr;
}

std::atomic<DirectDrawFinder> g_Finder{&FindNone};

constexpr uint32_t kCooperativeFullScreen = 0x411; // full screen, exclusive, multithreaded
constexpr uint32_t kCooperativeNormal = 0x408;     // normal, multithreaded

} // namespace

void SetDirectDrawFinder(DirectDrawFinder finder)
{
    // Null puts FindNone back, so FindDirectDraw can call the stored pointer without a check.
    g_Finder = finder ? finder : &FindNone;
}

IDirectDrawDisplay* FindDirectDraw(HWND hwnd)
{
    return g_Finder.load()(hwnd);
}

CChangeDisplayDDraw::CChangeDisplayDDraw()
{
    m_hWnd = CAppManager::GetHWnd();
    if (m_hWnd)
        m_DirectDraw = FindDirectDraw(m_hWnd);
}

CChangeDisplayDDraw::~CChangeDisplayDDraw()
{
    // Covers only the DirectDraw case; m_Win32 restores its own change in its destructor.
    if (m_Changed && m_DirectDraw)
        Reset();
}

bool CChangeDisplayDDraw::ChangeDisplay(int32_t width, int32_t height, int32_t depth)
{
    if (!m_DirectDraw)
        return m_Win32.ChangeDisplay(width, height, depth);
    IDirectDrawDisplay* dd = FindDirectDraw(m_hWnd);
    if (!dd)
        return false;
    if (depth == 0)
        return Reset();
    platform::Sleep(100);
    // Set before the calls, so that Reset also undoes a half-done switch, such as exclusive level
    // taken but mode refused.
    m_Changed = true;
    if (!dd->SetCooperativeLevel(kCooperativeFullScreen))
        return false;
    if (!dd->SetDisplayMode(width, height, depth, 0))
        return false;
    platform::Sleep(200);
    return true;
}

bool CChangeDisplayDDraw::TestDisplayMode(int32_t width, int32_t height, int32_t depth)
{
    return m_Win32.TestDisplayMode(width, height, depth);
}

bool CChangeDisplayDDraw::Reset()
{
    if (!m_DirectDraw)
        return m_Win32.Reset();
    if (!m_Changed)
        return true;
    IDirectDrawDisplay* dd = FindDirectDraw(m_hWnd);
    if (!dd)
        return false;
    platform::Sleep(100);
    m_Changed = false;
    // The mode is restored while the exclusive level is still held; only then does the window
    // return to the normal level.
    if (!dd->RestoreDisplayMode())
        return false;
    if (!dd->SetCooperativeLevel(kCooperativeNormal))
        return false;
    platform::Sleep(200);
    return true;
}

bool CChangeDisplayDDraw::IsChanged()
{
    return m_DirectDraw ? m_Changed : m_Win32.IsChanged();
}

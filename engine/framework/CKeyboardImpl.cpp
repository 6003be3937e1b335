/*
 * Keeps two snapshots of the key states and swaps their roles at each active Update, so that
 * pushes and releases are found by comparing the current half with the previous one. While the
 * repeat wait runs, the three key queries answer false.
 */
#include "engine/framework/CKeyboardImpl.h"

#include "engine/framework/CAppBase.h"
#include "engine/framework/IWindow.h"
#include "engine/platform/Window.h"

#include <cstring>

CKeyboardImpl::CKeyboardImpl() : m_Window(GetApplicationWindow())
{
}

void CKeyboardImpl::Clear()
{
    m_Index = 0;
    std::memset(m_Keys, 0, sizeof m_Keys);
}

bool CKeyboardImpl::Update()
{
    // Stepped before the activity test, so the wait also runs down while the window is inactive.
    m_Wait.Step();
    if (m_Window && !m_Window->IsActive()) {
        // Both halves are emptied, so losing focus reports no release.
        Clear();
        return true;
    }
    // The half just read becomes the previous one: going from 0 to 1, IsPushed needs the key up in
    // half 0 and down in half 1.
    m_Index = 1 - m_Index;
    if (platform::GetKeyboardState(m_Keys[m_Index]))
        return true;
    Clear();
    return false;
}

int32_t CKeyboardImpl::MapButton(int32_t vk)
{
    if ((vk == VK_LBUTTON || vk == VK_RBUTTON) && platform::GetSystemMetrics(SM_SWAPBUTTON) != 0)
        return vk == VK_LBUTTON ? VK_RBUTTON : VK_LBUTTON;
    return vk;
}

bool CKeyboardImpl::IsDown(int32_t vk)
{
    if (m_Wait.IsWaiting())
        return false;
    return Bit(m_Index, MapButton(vk));
}

bool CKeyboardImpl::IsPushed(int32_t vk)
{
    if (m_Wait.IsWaiting())
        return false;
    vk = MapButton(vk);
    return !Bit(1 - m_Index, vk) && Bit(m_Index, vk);
}

bool CKeyboardImpl::IsReleased(int32_t vk)
{
    if (m_Wait.IsWaiting())
        return false;
    vk = MapButton(vk);
    return Bit(1 - m_Index, vk) && !Bit(m_Index, vk);
}

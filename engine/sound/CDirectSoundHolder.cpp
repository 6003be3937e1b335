/*
 * Ties one window's sound device to an object's lifetime: the constructor opens the device and
 * then registers the holder, and the destructor undoes both in reverse order.
 */
#include "engine/sound/CDirectSoundHolder.h"

#include "engine/framework/CAppManager.h"
#include "engine/sound/CDirectSoundManager.h"

CDirectSoundHolder::CDirectSoundHolder() : m_Window(CAppManager::GetHWnd())
{
    CDirectSoundManager::GetInstance().Initialize(m_Window, nullptr);
    CAppManager::SetDirectSoundHolder(this, nullptr);
}

CDirectSoundHolder::~CDirectSoundHolder()
{
    CAppManager::RemoveDirectSoundHolder(this);
    CDirectSoundManager::GetInstance().Remove(m_Window);
}

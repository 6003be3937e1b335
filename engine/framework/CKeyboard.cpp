/*
 * Forwards each call to the implementation after IsValid has confirmed it, and otherwise answers
 * false or does nothing. The constructor creates the implementation, and CreateImpl and
 * DestroyImpl can exchange or drop it later.
 */
#include "engine/framework/CKeyboard.h"

#include "engine/framework/CKeyboardImpl.h"

#include <new>

CKeyboard::CKeyboard()
{
    CreateImpl();
}

CKeyboard::~CKeyboard() = default;

void CKeyboard::CreateImpl()
{
    // The old implementation goes before the new one is made.
    m_Impl.reset();
    // With nothrow a failed allocation gives null instead of an exception, and the facade stays
    // usable.
    m_Impl.reset(new (std::nothrow) CKeyboardImpl);
}

void CKeyboard::DestroyImpl()
{
    m_Impl.reset();
}

bool CKeyboard::IsValid()
{
    // The pointer is tested first; the wrappers below rely on this before they dereference it.
    return m_Impl && m_Impl->IsValid();
}

bool CKeyboard::Update()
{
    return IsValid() && m_Impl->Update();
}
bool CKeyboard::IsDown(int32_t vk)
{
    return IsValid() && m_Impl->IsDown(vk);
}
bool CKeyboard::IsPushed(int32_t vk)
{
    return IsValid() && m_Impl->IsPushed(vk);
}
bool CKeyboard::IsReleased(int32_t vk)
{
    return IsValid() && m_Impl->IsReleased(vk);
}

void CKeyboard::SetRepeatWaitTime(int32_t ms)
{
    if (IsValid())
        m_Impl->SetRepeatWaitTime(ms);
}

void CKeyboard::SetRepeatWaitFrames(int32_t frames)
{
    if (IsValid())
        m_Impl->SetRepeatWaitFrames(frames);
}

bool CKeyboard::IsRepeatWait()
{
    return IsValid() && m_Impl->IsRepeatWait();
}

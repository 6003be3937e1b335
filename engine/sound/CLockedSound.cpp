/*
 * Wraps each CSound operation it overrides in one critical section: take m_Lock, then call the
 * base version by its qualified name. An unqualified call would dispatch back to the override. The
 * lock is held until the base call has returned, so another thread using these operations sees no
 * half-done load or release.
 */
#include "engine/sound/CLockedSound.h"

CLockedSound::~CLockedSound()
{
    // The base destructor releases too, but only after m_Lock has been destroyed, so the sound is
    // let go here while the lock still exists.
    CCriticalLock lock(m_Lock);
    CSound::Release();
}

bool CLockedSound::Load(const std::string& path)
{
    CCriticalLock lock(m_Lock);
    // CSound::Load calls the virtual Release, which takes m_Lock again on this thread, so the lock
    // has to be reentrant.
    return CSound::Load(path);
}

void CLockedSound::Release()
{
    CCriticalLock lock(m_Lock);
    CSound::Release();
}

bool CLockedSound::Play(bool loop, int32_t startMs)
{
    CCriticalLock lock(m_Lock);
    return CSound::Play(loop, startMs);
}

bool CLockedSound::Stop()
{
    CCriticalLock lock(m_Lock);
    return CSound::Stop();
}

bool CLockedSound::Pause()
{
    CCriticalLock lock(m_Lock);
    return CSound::Pause();
}

bool CLockedSound::Replay()
{
    CCriticalLock lock(m_Lock);
    return CSound::Replay();
}

bool CLockedSound::SetPosition(int32_t ms)
{
    CCriticalLock lock(m_Lock);
    return CSound::SetPosition(ms);
}

int32_t CLockedSound::GetPosition()
{
    CCriticalLock lock(m_Lock);
    return CSound::GetPosition();
}

bool CLockedSound::SetVolume(int32_t volume)
{
    CCriticalLock lock(m_Lock);
    return CSound::SetVolume(volume);
}

int32_t CLockedSound::GetVolume()
{
    CCriticalLock lock(m_Lock);
    return CSound::GetVolume();
}

bool CLockedSound::SetPan(int32_t pan)
{
    CCriticalLock lock(m_Lock);
    return CSound::SetPan(pan);
}

int32_t CLockedSound::GetPan()
{
    CCriticalLock lock(m_Lock);
    return CSound::GetPan();
}

bool CLockedSound::SetFrequency(uint32_t hz)
{
    CCriticalLock lock(m_Lock);
    return CSound::SetFrequency(hz);
}

uint32_t CLockedSound::GetFrequency()
{
    CCriticalLock lock(m_Lock);
    return CSound::GetFrequency();
}

bool CLockedSound::IsPlaying()
{
    CCriticalLock lock(m_Lock);
    return CSound::IsPlaying();
}

bool CLockedSound::IsPaused()
{
    CCriticalLock lock(m_Lock);
    return CSound::IsPaused();
}

bool CLockedSound::IsLoop()
{
    CCriticalLock lock(m_Lock);
    return CSound::IsLoop();
}

int32_t CLockedSound::GetLength()
{
    CCriticalLock lock(m_Lock);
    return CSound::GetLength();
}

std::string CLockedSound::GetFileName()
{
    CCriticalLock lock(m_Lock);
    // The name is returned by value, so the caller can use it after the lock is gone.
    return CSound::GetFileName();
}

void CLockedSound::SetHWnd(HWND window)
{
    CCriticalLock lock(m_Lock);
    CSound::SetHWnd(window);
}

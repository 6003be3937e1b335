/*
 * Adds level-based volume and pan, timed fades and counted plays to a locked sound, driven by
 * callbacks from the application's timer service. Each fade or repeat has a flag and a timer id:
 * starting sets them, ticks do the work, and an _End method clears them and removes the timer.
 * Code that changes this state holds the timer service's lock and takes the sound's own lock under
 * it; reversing that order could deadlock the two threads. Nested calls take the timer lock again,
 * so it has to be reentrant.
 */
#include "engine/sound/CSoundChannel.h"

#include "engine/framework/CAppBase.h"
#include "engine/framework/CAppManager.h"
#include "engine/framework/ITimerService.h"
#include "engine/graphics/CLogCounter.h"
#include "engine/system/FunctionCallback.h"

#include <climits>

namespace {

constexpr int32_t kMaxVolumeLevel = 1000;
constexpr int32_t kMaxPanLevel = 1000;
constexpr uint32_t kFadeFirstMs = 10;
constexpr uint32_t kFadeStepMs = 15;
// The first repeat check comes this long before the play's end, each later
// one this long before the restarted play's; then one every kRepeatPollMs.
constexpr int64_t kRepeatLeadMs = 20;
constexpr int64_t kRepeatRearmLeadMs = 19;
constexpr uint32_t kRepeatPollMs = 1;

// A timer delay: negative ones (a sound shorter than the lead, a start near
// the end) come due at once.
uint32_t Delay(int64_t ms)
{
    return ms < 0 ? 0u : static_cast<uint32_t>(ms);
}

// The step a level stands for on its curve: its size, held to the range.
int32_t LevelStep(int32_t level, int32_t max)
{
    // INT32_MIN has no positive counterpart in 32 bits, so it is answered before the negation.
    if (level == INT32_MIN)
        return max;
    const int32_t size = level < 0 ? -level : level;
    return size > max ? max : size;
}

} // namespace

CSoundChannel::CSoundChannel() : m_App(CAppManager::GetApp())
{
}

CSoundChannel::~CSoundChannel()
{
    CTimerServiceLock hold(_Timer());
    // The timers call back into this object, so they have to be removed before it is gone.
    Stop();
    Release();
}

ITimerService* CSoundChannel::_Timer()
{
    return m_App ? m_App->GetTimerThread() : nullptr;
}

int32_t CSoundChannel::VolumeLevelToAttenuation(int32_t level)
{
    CLogCounter curve;
    curve.Set(-10000, 0, kMaxVolumeLevel);
    // The sign is dropped and the size capped: -300 acts as 300, and 1500 as 1000.
    curve.SetStep(LevelStep(level, kMaxVolumeLevel));
    return curve.Get();
}

int32_t CSoundChannel::PanLevelToPan(int32_t level)
{
    CLogCounter curve;
    curve.Set(0, level < 0 ? -10000 : 10000, -kMaxPanLevel); // the mirrored curve
    curve.SetStep(LevelStep(level, kMaxPanLevel));
    return curve.Get();
}

bool CSoundChannel::Load(const std::string& path)
{
    CTimerServiceLock hold(_Timer());
    Release();
    return CLockedSound::Load(path);
}

void CSoundChannel::Release()
{
    CTimerServiceLock hold(_Timer());
    Stop();
    CLockedSound::Release();
}

bool CSoundChannel::Play(bool loop, int32_t startMs)
{
    CTimerServiceLock hold(_Timer());
    Stop();
    return CLockedSound::Play(loop, startMs);
}

bool CSoundChannel::Stop()
{
    CTimerServiceLock hold(_Timer());
    // Cleared first, because _EndVolumeFade calls Stop again while m_StopAtEnd is set.
    m_StopAtEnd = false;
    _EndVolumeFade();
    _EndPanFade();
    _EndRepeat();
    return CLockedSound::Stop();
}

bool CSoundChannel::Pause()
{
    CTimerServiceLock hold(_Timer());
    // The timers pause with the sound; otherwise fades would run on meanwhile, and a repeat check
    // could take the pause for the end of a play.
    if (ITimerService* timer = _Timer()) {
        if (m_VolumeFading)
            timer->Pause(m_VolumeTimer);
        if (m_PanFading)
            timer->Pause(m_PanTimer);
        if (m_Repeating)
            timer->Pause(m_RepeatTimer);
    }
    return CLockedSound::Pause();
}

bool CSoundChannel::Replay()
{
    CTimerServiceLock hold(_Timer());
    if (ITimerService* timer = _Timer()) {
        if (m_VolumeFading)
            timer->Resume(m_VolumeTimer);
        if (m_PanFading)
            timer->Resume(m_PanTimer);
        if (m_Repeating)
            timer->Resume(m_RepeatTimer);
    }
    return CLockedSound::Replay();
}

bool CSoundChannel::SetVolume(int32_t volume)
{
    CTimerServiceLock hold(_Timer());
    // Without this the next tick would overwrite the volume just set. Ending a fade-out also stops
    // the sound.
    _EndVolumeFade();
    return CLockedSound::SetVolume(volume);
}

bool CSoundChannel::SetPan(int32_t pan)
{
    CTimerServiceLock hold(_Timer());
    _EndPanFade();
    return CLockedSound::SetPan(pan);
}

bool CSoundChannel::PlayCount(int32_t count, int32_t startMs)
{
    CTimerServiceLock hold(_Timer());
    Stop();
    if (!IsLoaded())
        return false;
    // 0 loops until stopped and 1 plays once; neither needs the timer, while other counts fail
    // without one.
    if (count == 0)
        return CLockedSound::Play(true, startMs);
    if (count == 1)
        return CLockedSound::Play(false, startMs);
    return _StartRepeat(count, startMs);
}

bool CSoundChannel::FadeIn(int32_t count, uint32_t ms, int32_t startMs)
{
    CTimerServiceLock hold(_Timer());
    Stop();
    if (!IsLoaded() || !_Timer())
        return false;
    // The present level is the target of the fade, so it is read before the volume drops to 0.
    const int32_t level = GetVolumeLevel();
    SetVolumeLevel(0);
    PlayCount(count, startMs);
    // Comes last, because PlayCount calls Stop, which would end the fade.
    _StartVolumeFade(level, ms, false);
    return true;
}

bool CSoundChannel::FadeOut(uint32_t ms)
{
    CTimerServiceLock hold(_Timer());
    return IsLoaded() && _StartVolumeFade(0, ms, true);
}

bool CSoundChannel::FadeVolume(int32_t level, uint32_t ms)
{
    CTimerServiceLock hold(_Timer());
    return IsLoaded() && _StartVolumeFade(level, ms, false);
}

bool CSoundChannel::FadePan(int32_t level, uint32_t ms)
{
    CTimerServiceLock hold(_Timer());
    return IsLoaded() && _StartPanFade(level, ms);
}

bool CSoundChannel::SetVolumeLevel(int32_t level)
{
    CTimerServiceLock hold(_Timer());
    _EndVolumeFade();
    return CLockedSound::SetVolume(VolumeLevelToAttenuation(level));
}

bool CSoundChannel::SetPanLevel(int32_t level)
{
    CTimerServiceLock hold(_Timer());
    _EndPanFade();
    return CLockedSound::SetPan(PanLevelToPan(level));
}

int32_t CSoundChannel::GetVolumeLevel()
{
    const int32_t volume = CLockedSound::GetVolume();
    CLogCounter curve;
    curve.Set(-10000, 0, kMaxVolumeLevel);
    // The curve is inverted by search: the answer is the lowest level whose attenuation reaches
    // the volume. A volume of -10000 gives level 0 at the first step.
    for (int32_t level = 0; level <= kMaxVolumeLevel; ++level) {
        curve.SetStep(level);
        if (curve.Get() >= volume)
            return level;
    }
    return 0;
}

int32_t CSoundChannel::GetPanLevel()
{
    const int32_t pan = CLockedSound::GetPan();
    if (pan == 0)
        return 0;
    CLogCounter curve;
    curve.Set(0, pan < 0 ? -10000 : 10000, -kMaxPanLevel);
    for (int32_t level = 0; level <= kMaxPanLevel; ++level) {
        curve.SetStep(level);
        // On the negative side the curve runs down to -10000, so the comparison turns round and
        // the level gets its sign back.
        if (pan < 0 ? curve.Get() <= pan : curve.Get() >= pan)
            return pan < 0 ? -level : level;
    }
    return 0;
}

bool CSoundChannel::_StartVolumeFade(int32_t level, uint32_t ms, bool stopAtEnd)
{
    ITimerService* timer = _Timer();
    if (!timer)
        return false;
    _EndVolumeFade();
    // One step per timer period, starting from the present level: 1000 ms gives 66 steps of 15 ms,
    // and a time below 15 ms gives 0.
    m_VolumeCounter.Set(GetVolumeLevel(), LevelStep(level, kMaxVolumeLevel), static_cast<int32_t>(ms / kFadeStepMs));
    m_VolumeTimer = timer->Add(MakeMemberCallback(this, &CSoundChannel::_OnVolumeTick), kFadeFirstMs, kFadeStepMs, 0);
    // Set only after _EndVolumeFade, which reads the flag of the fade being replaced.
    m_StopAtEnd = stopAtEnd;
    m_VolumeFading = true;
    return true;
}

bool CSoundChannel::_StartPanFade(int32_t level, uint32_t ms)
{
    ITimerService* timer = _Timer();
    if (!timer)
        return false;
    _EndPanFade();
    const int32_t target = level < 0 ? -LevelStep(level, kMaxPanLevel) : LevelStep(level, kMaxPanLevel);
    m_PanCounter.Set(GetPanLevel(), target, static_cast<int32_t>(ms / kFadeStepMs));
    m_PanTimer = timer->Add(MakeMemberCallback(this, &CSoundChannel::_OnPanTick), kFadeFirstMs, kFadeStepMs, 0);
    m_PanFading = true;
    return true;
}

bool CSoundChannel::_StartRepeat(int32_t count, int32_t startMs)
{
    ITimerService* timer = _Timer();
    if (!timer)
        return false;
    _EndRepeat();
    // The first play lasts from startMs to the end; a negative start is
    // refused by the sound, which then plays from 0.
    const int64_t from = startMs < 0 ? 0 : startMs;
    // A 5000 ms sound started at 1000 is first checked after 3980 ms, then every millisecond.
    const uint32_t firstCheck = Delay(int64_t(GetLength()) - from - kRepeatLeadMs);
    m_RepeatTimer = timer->Add(MakeMemberCallback(this, &CSoundChannel::_OnRepeatTick), firstCheck, kRepeatPollMs, 0);
    // A negative count loops; its first check finds it playing with no plays
    // left and ends the repeat.
    CLockedSound::Play(count < 0, startMs);
    m_Repeating = true;
    // The play just started is already counted: a count of 3 leaves 2.
    m_PlaysLeft = count < 0 ? -1 : count - 1;
    return true;
}

void CSoundChannel::_EndVolumeFade()
{
    if (!m_VolumeFading)
        return;
    m_VolumeFading = false;
    if (ITimerService* timer = _Timer())
        timer->Remove(m_VolumeTimer);
    m_VolumeTimer = 0;
    if (m_StopAtEnd) {
        m_StopAtEnd = false;
        Stop();
    }
}

void CSoundChannel::_EndPanFade()
{
    if (!m_PanFading)
        return;
    m_PanFading = false;
    if (ITimerService* timer = _Timer())
        timer->Remove(m_PanTimer);
    m_PanTimer = 0;
}

void CSoundChannel::_EndRepeat()
{
    if (!m_Repeating)
        return;
    m_Repeating = false;
    if (ITimerService* timer = _Timer())
        timer->Remove(m_RepeatTimer);
    m_RepeatTimer = 0;
}

void CSoundChannel::_OnVolumeTick()
{
    CTimerServiceLock hold(_Timer());
    // The tick may have waited for the lock while another thread ended the fade; then nothing is
    // left to do.
    if (!m_VolumeFading)
        return;
    // Goes to the base setter, as this class's SetVolume would end the fade. The value is applied
    // before the end test, so the last one is set too.
    CLockedSound::SetVolume(VolumeLevelToAttenuation(m_VolumeCounter.Get()));
    if (m_VolumeCounter.IsAtEnd())
        _EndVolumeFade();
    else
        m_VolumeCounter.Next();
}

void CSoundChannel::_OnPanTick()
{
    CTimerServiceLock hold(_Timer());
    if (!m_PanFading)
        return;
    CLockedSound::SetPan(PanLevelToPan(m_PanCounter.Get()));
    if (m_PanCounter.IsAtEnd())
        _EndPanFade();
    else
        m_PanCounter.Next();
}

void CSoundChannel::_OnRepeatTick()
{
    ITimerService* timer = _Timer();
    CTimerServiceLock hold(timer);
    if (!m_Repeating)
        return;
    if (CLockedSound::IsPlaying()) {
        if (m_PlaysLeft <= 0)
            _EndRepeat();
        return;
    }
    // The base Play is used because the override stops first, which would end the repeat.
    CLockedSound::Play(false, 0);
    // With 2 plays left, this restart leaves 1 and sets a new timer; the next leaves 0 and ends
    // the repeat, 3 plays in all.
    if (m_PlaysLeft > 0)
        --m_PlaysLeft;
    if (m_PlaysLeft == 0) {
        _EndRepeat();
        return;
    }
    // The old timer would go on polling every millisecond, so a new one waits through most of the
    // next play: 4981 ms for a 5000 ms sound.
    timer->Remove(m_RepeatTimer);
    m_RepeatTimer = timer->Add(MakeMemberCallback(this, &CSoundChannel::_OnRepeatTick),
        Delay(int64_t(GetLength()) - kRepeatRearmLeadMs), kRepeatPollMs, 0);
}

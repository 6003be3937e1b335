#pragma once

#include "engine/graphics/CLinearCounter.h"
#include "engine/sound/CLockedSound.h"

#include <cstdint>

class CAppBase;
class ITimerService;

// A locked sound with levels, fades and counted repeat plays, which run on
// the application's timer thread. Volume levels run 0..1000 on a logarithmic
// curve over the attenuation -10000..0, pan levels -1000..1000 over the pan
// -10000..10000; a level outside its range acts as the end beyond which it
// lies (a negative volume level as its size). Fade times are ms.
//
// Made, used and destroyed on the application thread; that thread's
// application (CAppManager::GetApp) must outlive the channel, and without
// one the fades and repeats fail. The three activities (the volume fade, the
// pan fade, the repeat) start, end and tick under the timer service's lock,
// taken before the channel's own: the lock order is timer service, channel,
// stream. Load holds the timer service's lock across the file's open and
// (for a sound loaded whole) its decode: the load runs this channel's
// Release under the channel's lock, and Release takes the timer service's,
// which must therefore come first. Play and Stop of a streamed sound hold
// it while the refill thread starts or is joined. No timer of the
// application fires meanwhile (a load of a short sound: a few ms).
class CSoundChannel : public CLockedSound {
public:
    // Binds to the calling thread's application.
    CSoundChannel();
    // Stops, then releases.
    ~CSoundChannel() override;

    // Release first, then load.
    bool Load(const std::string& path) override;
    // Stop first, then release.
    void Release() override;
    // Stop first, then play.
    bool Play(bool loop, int32_t startMs) override;
    // Ends the fades and the repeat, then stops the sound.
    bool Stop() override;
    // Pause and Replay freeze and resume the running activities with the
    // sound, so that they go on where they were.
    bool Pause() override;
    bool Replay() override;
    // Ends a volume fade (stopping the channel when it was FadeOut's), then
    // sets the attenuation.
    bool SetVolume(int32_t volume) override;
    // Ends a pan fade, then sets the pan.
    bool SetPan(int32_t pan) override;

    // Stops, then plays count times: looping for 0, once for 1, else once
    // from startMs and count - 1 more times from 0, each restarted about a
    // millisecond after the last ended. A negative count loops from startMs
    // (through a repeat whose first check ends it). False with no sound
    // loaded (or, for a repeat, without a timer service); for 0 and 1 the
    // result of Play, else true.
    bool PlayCount(int32_t count, int32_t startMs);
    // Stops, sets level 0, plays as PlayCount and fades to the level the
    // channel had. False with no sound loaded.
    bool FadeIn(int32_t count, uint32_t ms, int32_t startMs);
    // Fades to level 0, then stops. False with no sound loaded.
    bool FadeOut(uint32_t ms);
    // Fades the volume from the current level to level over ms; one step a
    // 15 ms tick, the first tick 10 ms after the start applying the current
    // level. A running fade is ended first (a fade-out's stop included).
    bool FadeVolume(int32_t level, uint32_t ms);
    // The same for the pan level.
    bool FadePan(int32_t level, uint32_t ms);
    // End the fade of their kind, then set the level's attenuation or pan.
    bool SetVolumeLevel(int32_t level);
    bool SetPanLevel(int32_t level);
    // The first level whose attenuation reaches the sound's (0..1000).
    int32_t GetVolumeLevel();
    // The level nearest the centre whose pan reaches the sound's, on the
    // side of its sign (-1000..1000).
    int32_t GetPanLevel();

    // The conversions, truncated toward zero.
    static int32_t VolumeLevelToAttenuation(int32_t level);
    static int32_t PanLevelToPan(int32_t level);

private:
    ITimerService* _Timer();
    bool _StartVolumeFade(int32_t level, uint32_t ms, bool stopAtEnd);
    bool _StartPanFade(int32_t level, uint32_t ms);
    bool _StartRepeat(int32_t count, int32_t startMs);
    // End an activity and remove its timer; nothing when it is idle.
    // Ending a fade-out's volume fade stops the channel.
    void _EndVolumeFade();
    void _EndPanFade();
    void _EndRepeat();
    // The ticks, on the timer thread.
    void _OnVolumeTick();
    void _OnPanTick();
    void _OnRepeatTick();

    bool m_VolumeFading = false;
    bool m_PanFading = false;
    bool m_Repeating = false;
    int m_VolumeTimer = 0;
    int m_PanTimer = 0;
    int m_RepeatTimer = 0;
    CLinearCounter m_VolumeCounter; // levels
    CLinearCounter m_PanCounter;    // levels
    bool m_StopAtEnd = false;
    // Plays still to come; negative for a looping play.
    int32_t m_PlaysLeft = 0;
    CAppBase* m_App;
};

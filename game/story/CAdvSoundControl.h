#pragma once

#include "engine/sound/CSoundChannel.h"
#include "game/app/IStoryScene.h"

#include <cstdint>
#include <string>

class CGameApp;

// The story's 30 sound channels: 0-9 background music, 10-19 sound effects,
// 20-29 voices, each group with a volume of its own (settings percent). The
// game store follows them so that a loaded game can start its loops again:
// per channel its file (string 10 + n), volume percent (int 110 + n) and pan
// (int 160 + n, the scripts' unit), and a looping bit per endless play (int
// 106, 107, 108 for the groups, bit n % 10).
//
// A channel's volume level is percent x group volume / 100 x 10, its pan
// level pan x 10, both held to -1000..1000 (the channel takes a volume
// level's size); the store keeps the values as given. A channel is active
// from Play or FadeIn until Stop, FadeOut, Release or a SetFile; a finite
// play that has ended stays active. Every operation ignores a channel
// number outside 0..29 (nothing written, false where it reports).
//
// Made, used and destroyed on the application thread of app, which outlives
// it; the channels' fades and repeats run on that application's timer
// thread.
class CAdvSoundControl : public IStorySoundControl {
public:
    static constexpr int32_t kChannelCount = 30;
    static constexpr int32_t kGroupSize = 10;
    // The fade-in of a loop that Restore starts again, ms.
    static constexpr uint32_t kRestoreFadeMs = 500;

    explicit CAdvSoundControl(CGameApp& app);
    CAdvSoundControl(const CAdvSoundControl&) = delete;
    CAdvSoundControl& operator=(const CAdvSoundControl&) = delete;
    // Releases every channel (clearing their looping bits).
    ~CAdvSoundControl() override;

    // A new group volume re-applies SetVolume(n, its percent) to each channel
    // of the group; the current one changes nothing. -1 until first set.
    void SetBgmVolume(int32_t percent) override;
    void SetSeVolume(int32_t percent) override;
    void SetVoiceVolume(int32_t percent) override;

    // Releases an active channel first, records the file and loads it
    // (Shift-JIS engine path); whether it loaded.
    virtual bool SetFile(int32_t n, const std::string& file);
    // Stops an active channel, clears its looping bit and active flag and
    // empties it.
    virtual void Release(int32_t n);
    virtual void ReleaseBgm();
    virtual void ReleaseSe();
    virtual void ReleaseVoice();
    virtual void ReleaseAll();
    // Records the percent; the level reaches the channel now only when it is
    // active, else at its next Play or FadeIn.
    virtual void SetVolume(int32_t n, int32_t percent);
    // Records the pan and gives it to the channel, active or not (an empty
    // channel keeps nothing, and a load starts at the centre).
    virtual void SetPan(int32_t n, int32_t pan);
    // Plays plays times from the start at the channel's level: 0 loops (and
    // sets the looping bit), a negative count repeats until stopped. The
    // channel turns active even when it has nothing to play.
    virtual void Play(int32_t n, int32_t plays);
    // As Play, rising from silence to the level over ms.
    virtual void FadeIn(int32_t n, int32_t plays, uint32_t ms);
    virtual void Stop(int32_t n);
    // An active channel turns inactive at once and fades to silence over
    // ms, stopping at the end; an inactive one is left as it is.
    virtual void FadeOut(int32_t n, uint32_t ms);
    virtual void StopAll();
    virtual void FadeOutAll(uint32_t ms);
    // Every channel's own fade-out, leaving the flags and the bits.
    virtual void FadeOutAllRaw(uint32_t ms);
    // Active channels only: records the percent and fades to its level.
    virtual void FadeVolume(int32_t n, int32_t percent, uint32_t ms);
    // Active channels only: records the pan and fades to it.
    virtual void FadePan(int32_t n, int32_t pan, uint32_t ms);
    // Active and sounding.
    virtual bool IsPlaying(int32_t n);
    virtual bool IsActive(int32_t n);
    // After a game is loaded: empties every channel, then restores each
    // channel's percent and pan from the store, and the loops it records
    // fade in again over kRestoreFadeMs. Finite plays are not restored.
    virtual void Restore();

    // The channel, null outside 0..29.
    CSoundChannel* GetChannel(int32_t n);

    // Level of a channel at percent with the group at groupVolume, and of a
    // pan, both held to -1000..1000.
    static int32_t VolumeLevel(int32_t percent, int32_t groupVolume);
    static int32_t PanLevel(int32_t pan);

private:
    static bool _IsChannel(int32_t n) { return n >= 0 && n < kChannelCount; }
    void _SetGroupVolume(int32_t group, int32_t percent);
    int32_t _Level(int32_t n) const { return VolumeLevel(m_Percent[n], m_GroupVolume[n / kGroupSize]); }
    int32_t& _LoopBits(int32_t n);
    void _SetLooping(int32_t n, bool looping);
    void _ReleaseRange(int32_t first);

    CGameApp& m_App;
    CSoundChannel m_Channels[kChannelCount];
    int32_t m_Percent[kChannelCount] = {};
    int32_t m_GroupVolume[3] = {-1, -1, -1};
    bool m_Active[kChannelCount] = {};
};

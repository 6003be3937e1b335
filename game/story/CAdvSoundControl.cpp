/*
 * Plays the story's sounds and mirrors what a saved game needs into the game store. Play and
 * FadeIn turn a channel active and, for endless plays, set its looping bit; stopping, fading out
 * and releasing undo both. Levels are worked out from the control's own percentages and group
 * volumes, not from the store, so a freshly loaded store changes nothing audible until Restore has
 * read it. The usual order for a channel is SetFile, volume and pan, then Play or FadeIn, because
 * stopping a channel also empties it.
 */
#include "game/story/CAdvSoundControl.h"

#include "engine/system/CValueFile.h"
#include "game/app/CGameApp.h"
#include "game/story/StoryVariables.h"

#include <algorithm>

namespace {

constexpr int64_t kMaxLevel = 1000;

// Takes 64 bits so that the callers' products cannot overflow before they are held: 150 percent at
// group volume 100 gives 1500 and comes back as 1000.
int32_t HoldLevel(int64_t level)
{
    return static_cast<int32_t>(std::clamp(level, -kMaxLevel, kMaxLevel));
}

} // namespace

CAdvSoundControl::CAdvSoundControl(CGameApp& app) : m_App(app)
{
}

CAdvSoundControl::~CAdvSoundControl()
{
    // Each release clears looping bits in the game store, so the application must still exist
    // here.
    ReleaseBgm();
    ReleaseSe();
    ReleaseVoice();
}

int32_t CAdvSoundControl::VolumeLevel(int32_t percent, int32_t groupVolume)
{
    // The product first, truncated at each step: (33, 55) is 180.
    return HoldLevel(int64_t(percent) * groupVolume / 100 * 10);
}

int32_t CAdvSoundControl::PanLevel(int32_t pan)
{
    return HoldLevel(int64_t(pan) * 10);
}

// One int serves ten channels: channel 23 gives offset 2 here and bit 3 in _SetLooping. The
// reference points into the store, so writing to it changes what a save would hold.
int32_t& CAdvSoundControl::_LoopBits(int32_t n)
{
    return m_App.GetGameStore().Value(story::kGameIntBgmLooping + n / kGroupSize);
}

void CAdvSoundControl::_SetLooping(int32_t n, bool looping)
{
    const uint32_t bit = 1u << (n % kGroupSize);
    int32_t& bits = _LoopBits(n);
    bits = static_cast<int32_t>(looping ? uint32_t(bits) | bit : uint32_t(bits) & ~bit);
}

void CAdvSoundControl::_SetGroupVolume(int32_t group, int32_t percent)
{
    if (percent == m_GroupVolume[group])
        return;
    m_GroupVolume[group] = percent;
    // The levels only: the store's percentages may be a loaded game's that
    // Restore has still to read (this control's own are 0 until then).
    for (int32_t n = group * kGroupSize; n < (group + 1) * kGroupSize; ++n)
        if (m_Active[n])
            m_Channels[n].SetVolumeLevel(_Level(n));
}

void CAdvSoundControl::SetBgmVolume(int32_t percent)
{
    _SetGroupVolume(0, percent);
}

void CAdvSoundControl::SetSeVolume(int32_t percent)
{
    _SetGroupVolume(1, percent);
}

void CAdvSoundControl::SetVoiceVolume(int32_t percent)
{
    _SetGroupVolume(2, percent);
}

bool CAdvSoundControl::SetFile(int32_t n, const std::string& file)
{
    if (!_IsChannel(n))
        return false;
    // The release comes before the new name is recorded and loaded, since it empties the channel.
    if (m_Active[n])
        Release(n);
    // Recorded before the load and kept even if that fails; releasing a channel does not erase the
    // name either.
    m_App.GetGameStore().String(story::kGameStringBgmFile + n) = file;
    return m_Channels[n].Load(file);
}

void CAdvSoundControl::Release(int32_t n)
{
    if (!_IsChannel(n))
        return;
    // For an active channel Stop already comes back into Release once with the flag down; the
    // lines below then repeat harmlessly on the same cleared state.
    if (m_Active[n])
        Stop(n);
    _SetLooping(n, false);
    m_Active[n] = false;
    m_Channels[n].Release();
}

void CAdvSoundControl::_ReleaseRange(int32_t first)
{
    for (int32_t n = first; n < first + kGroupSize; ++n)
        Release(n);
}

void CAdvSoundControl::ReleaseBgm()
{
    _ReleaseRange(0);
}

void CAdvSoundControl::ReleaseSe()
{
    _ReleaseRange(kGroupSize);
}

void CAdvSoundControl::ReleaseVoice()
{
    _ReleaseRange(2 * kGroupSize);
}

void CAdvSoundControl::ReleaseAll()
{
    ReleaseBgm();
    ReleaseSe();
    ReleaseVoice();
}

void CAdvSoundControl::SetVolume(int32_t n, int32_t percent)
{
    if (!_IsChannel(n))
        return;
    m_App.GetGameStore().Value(story::kGameIntBgmVolume + n) = percent;
    // _Level reads this copy, so it must be set before the level is worked out.
    m_Percent[n] = percent;
    if (m_Active[n])
        m_Channels[n].SetVolumeLevel(_Level(n));
}

// The pan has no copy in the control: the store holds the number and the channel the level.
void CAdvSoundControl::SetPan(int32_t n, int32_t pan)
{
    if (!_IsChannel(n))
        return;
    m_App.GetGameStore().Value(story::kGameIntBgmPan + n) = pan;
    m_Channels[n].SetPanLevel(PanLevel(pan));
}

void CAdvSoundControl::Play(int32_t n, int32_t plays)
{
    if (!_IsChannel(n))
        return;
    if (plays == 0)
        _SetLooping(n, true);
    m_Active[n] = true;
    CSoundChannel& channel = m_Channels[n];
    // The channel's own Stop, not this class's, which would empty the channel and clear the
    // looping bit just set.
    channel.Stop();
    channel.SetVolumeLevel(_Level(n));
    channel.PlayCount(plays, 0);
}

void CAdvSoundControl::FadeIn(int32_t n, int32_t plays, uint32_t ms)
{
    if (!_IsChannel(n))
        return;
    if (plays == 0)
        _SetLooping(n, true);
    m_Active[n] = true;
    CSoundChannel& channel = m_Channels[n];
    channel.Stop();
    // The channel fades in to the level it stands at.
    channel.SetVolumeLevel(_Level(n));
    channel.FadeIn(plays, ms, 0);
}

void CAdvSoundControl::Stop(int32_t n)
{
    if (!_IsChannel(n))
        return;
    // Flag first: Release stops only an active channel, so the two never
    // call each other again.
    _SetLooping(n, false);
    m_Active[n] = false;
    m_Channels[n].Stop();
    // Leaves the channel empty, so playing it again needs a new SetFile. An inactive channel goes
    // through all of this too, which cuts short a fade-out still running.
    Release(n);
}

void CAdvSoundControl::FadeOut(int32_t n, uint32_t ms)
{
    if (!_IsChannel(n) || !m_Active[n])
        return;
    // The bit goes at the start of the fade, so a game saved while the sound dies away does not
    // bring the loop back.
    _SetLooping(n, false);
    m_Active[n] = false;
    m_Channels[n].FadeOut(ms);
}

void CAdvSoundControl::StopAll()
{
    for (int32_t n = 0; n < kChannelCount; ++n)
        Stop(n);
}

void CAdvSoundControl::FadeOutAll(uint32_t ms)
{
    for (int32_t n = 0; n < kChannelCount; ++n)
        FadeOut(n, ms);
}

// Because the looping bits stay set, a later Restore starts these loops again.
void CAdvSoundControl::FadeOutAllRaw(uint32_t ms)
{
    for (CSoundChannel& channel : m_Channels)
        channel.FadeOut(ms);
}

void CAdvSoundControl::FadeVolume(int32_t n, int32_t percent, uint32_t ms)
{
    if (!_IsChannel(n) || !m_Active[n])
        return;
    m_App.GetGameStore().Value(story::kGameIntBgmVolume + n) = percent;
    m_Percent[n] = percent;
    m_Channels[n].FadeVolume(_Level(n), ms);
}

void CAdvSoundControl::FadePan(int32_t n, int32_t pan, uint32_t ms)
{
    if (!_IsChannel(n) || !m_Active[n])
        return;
    m_App.GetGameStore().Value(story::kGameIntBgmPan + n) = pan;
    m_Channels[n].FadePan(PanLevel(pan), ms);
}

bool CAdvSoundControl::IsPlaying(int32_t n)
{
    return _IsChannel(n) && m_Active[n] && m_Channels[n].IsPlaying();
}

bool CAdvSoundControl::IsActive(int32_t n)
{
    return _IsChannel(n) && m_Active[n];
}

// Everything is copied out first because ReleaseAll clears the looping bits in the very store
// being read.
void CAdvSoundControl::Restore()
{
    struct Saved {
        bool looping;
        int32_t percent;
        int32_t pan;
        std::string file;
    };
    CValueFile& store = m_App.GetGameStore();
    Saved saved[kChannelCount];
    for (int32_t n = 0; n < kChannelCount; ++n) {
        saved[n].looping = (uint32_t(_LoopBits(n)) >> (n % kGroupSize)) & 1u;
        saved[n].percent = store.Value(story::kGameIntBgmVolume + n);
        saved[n].pan = store.Value(story::kGameIntBgmPan + n);
        saved[n].file = store.String(story::kGameStringBgmFile + n);
    }
    ReleaseAll();
    for (int32_t n = 0; n < kChannelCount; ++n) {
        if (saved[n].looping) {
            // The file comes first, since a load puts the pan back to the centre; the volume must
            // precede FadeIn, which rises to the level it finds. FadeIn with 0 plays sets the
            // looping bit again.
            SetFile(n, saved[n].file);
            SetVolume(n, saved[n].percent);
            SetPan(n, saved[n].pan);
            FadeIn(n, 0, kRestoreFadeMs);
        } else {
            // Without a loop the values still go through the setters, so that the control's
            // percentages match the loaded store for the next play.
            SetVolume(n, saved[n].percent);
            SetPan(n, saved[n].pan);
        }
    }
}

CSoundChannel* CAdvSoundControl::GetChannel(int32_t n)
{
    return _IsChannel(n) ? &m_Channels[n] : nullptr;
}

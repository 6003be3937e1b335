/*
 * Turns a volume level into an attenuation and back, the way back by searching the same curve.
 */
#include "game/app/GameSoundChannel.h"

#include <cmath>
#include <cstdlib>

namespace {

int32_t Attenuation(int32_t level)
{
    const int64_t size = std::llabs(static_cast<int64_t>(level));
    if (size >= 1000)
        return 0;
    if (size == 0)
        return -10000;
    // Truncated towards zero: level 1 gives about -8996.7, which becomes -8996.
    return static_cast<int32_t>(-10000.0 + 10000.0 * std::log(double(size) + 1.0) / std::log(1001.0));
}

} // namespace

bool CGameSoundChannel::SetVolumeLevel(int32_t level)
{
    return SetVolume(Attenuation(level));
}

int32_t CGameSoundChannel::GetVolumeLevel()
{
    const int32_t volume = GetVolume();
    // The curve rises with the level, so the first match is the lowest level that reaches the
    // volume.
    for (int32_t level = 0; level <= 1000; ++level) {
        if (Attenuation(level) >= volume)
            return level;
    }
    return 0;
}

#pragma once

#include "engine/sound/CSound.h"

#include <cstdint>

// The application's sound channels. Until the engine's locked sound channel
// is in, a plain sound with the two level operations the application uses:
// volume levels 0..1000 on the channel's logarithmic curve over the
// attenuation -10000..0 (a negative level counts as its size).
class CGameSoundChannel : public CSound {
public:
    bool SetVolumeLevel(int32_t level);
    int32_t GetVolumeLevel();
};

#pragma once

#include "engine/sound/CDirectSoundBuffer.h"

// The device's primary buffer: its format is the device's output format.
class CDirectSoundPrimaryBuffer : public CDirectSoundBuffer {
public:
    explicit CDirectSoundPrimaryBuffer(CDirectSound* device) : CDirectSoundBuffer(device) {}

    // Makes the primary buffer (with volume control) and sets the output to
    // the format; bytes is ignored. A refused format releases it: false.
    bool Create(const WAVEFORMATEX* format, uint32_t bytes = 0) override;
};

#pragma once

#include "engine/sound/ISound.h"

class ISoundDecoder;

// A file's sound held in a buffer of one device: whole (CWaveSoundDS) or
// streamed through a ring (CWaveSoundDSStream).
class IWaveBufferSound : public ISound {
public:
    using ISound::Load;
    // Re-creates a lost buffer, keeping volume, pan, position, loop and pause;
    // true when nothing was lost.
    virtual bool Restore() = 0;
    // Loads the path, whose decoder is already open (at its start).
    virtual bool Load(const std::string& path, ISoundDecoder& decoder) = 0;
};

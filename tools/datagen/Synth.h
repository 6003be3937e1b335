#pragma once

#include "tools/datagen/SoundList.h"

#include <cstdint>
#include <vector>

// 16-bit signed PCM, channels interleaved.
struct Pcm {
    int32_t rate = 44100;
    int32_t channels = 1;
    std::vector<int16_t> samples;

    size_t Frames() const { return channels ? samples.size() / size_t(channels) : 0; }
};

// The tone of a sound line (any kind but voice). Every step is plain
// arithmetic with no library maths, so the samples are the same on every
// machine. Music is 44.1 kHz stereo and loops without a seam; effects are
// 44.1 kHz mono.
Pcm Synthesize(const SoundEntry& sound);

// sin(2 pi turns) by a polynomial.
double Sine(double turns);

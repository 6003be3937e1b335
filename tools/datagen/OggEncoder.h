#pragma once

#include "tools/datagen/Synth.h"

#include <cstdint>
#include <string>
#include <vector>

// Ogg Vorbis through libvorbisenc, variable bit rate at quality -0.1..1.
// The stream serial is given, not drawn at random, and the only comment is
// the title: the same samples give the same bytes.
bool EncodeOggVorbis(
    const Pcm& pcm, uint32_t serial, float quality, const std::string& title, std::vector<uint8_t>& out);

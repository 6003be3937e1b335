#pragma once

#include "tools/datagen/Synth.h"

#include <cstdint>
#include <string>
#include <vector>

// RIFF WAVE with 16-bit PCM: a 44-byte header ("fmt " of 16 bytes, then
// "data").
std::vector<uint8_t> EncodeWave(const Pcm& pcm);
// Reads 16-bit PCM WAVE (what espeak-ng writes): the "fmt " and "data"
// chunks are found among the others; a "data" size past the file's end (as
// a writer that could not seek leaves it) reads to the end. False with a
// message for anything else.
bool DecodeWave(const std::vector<uint8_t>& bytes, Pcm& pcm, std::string& error);

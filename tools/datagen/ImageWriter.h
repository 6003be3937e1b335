#pragma once

#include "tools/datagen/Canvas.h"

#include <cstdint>
#include <vector>

// The image files the game reads: uncompressed bottom-up BMP (24 bits, or 8
// bits with a grey palette) and the ".alp" alpha file beside it (width x
// height bytes, rows top-down, no header).
std::vector<uint8_t> EncodeBmp24(const Canvas& canvas);
// Grey levels from the green channel; palette entry i is (i, i, i).
std::vector<uint8_t> EncodeBmp8Grey(const Canvas& canvas);
// The alpha plane, 255 everywhere for a canvas without one.
std::vector<uint8_t> EncodeAlp(const Canvas& canvas);

#pragma once

#include "engine/system/Types.h"

#include <cstdint>

class ISurface;
struct HeldSource;

// "Over" compositing onto a destination with an alpha plane: d and D are the
// destination pixel and its alpha byte, s the source pixel, a the source
// alpha 0..255. 0 changes nothing; onto D = 0 the source is copied and D
// becomes a; otherwise D becomes a + D * (255 - a) / 255 and the colours mix
// by the two weights. The fourth byte of a 32-bit pixel is kept.
void BlendPixelAlpha555(uint8_t* d, const uint8_t* s, uint8_t* D, int a);
void BlendPixelAlpha565(uint8_t* d, const uint8_t* s, uint8_t* D, int a);
void BlendPixelAlpha24(uint8_t* d, const uint8_t* s, uint8_t* D, int a);
void BlendPixelAlpha32(uint8_t* d, const uint8_t* s, uint8_t* D, int a);

// The same with a plane alpha alpha at global opacity g: the effective alpha
// is max(0, alpha + g - 255).
void BlendPixelAlphaFade555(uint8_t* d, const uint8_t* s, uint8_t* D, int alpha, int g);
void BlendPixelAlphaFade565(uint8_t* d, const uint8_t* s, uint8_t* D, int alpha, int g);
void BlendPixelAlphaFade24(uint8_t* d, const uint8_t* s, uint8_t* D, int alpha, int g);
void BlendPixelAlphaFade32(uint8_t* d, const uint8_t* s, uint8_t* D, int alpha, int g);

// The opacity blit: clips, clamps the opacity to 0..255 and draws the source
// rect at the destination point with the kernel for the source's kind
// (opaque, colour key, alpha plane), the destination's alpha plane, the depth
// and the processor path (GetCpuFlags() & 3). Draws nothing for a missing
// surface, an empty clip, a source that is not created, surfaces of different
// bytes per pixel, a failed lock, or opacity 0.
void DispatchBlendKernel(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t opacity, int32_t param2);

// DispatchBlendKernel with the source's pixels (and alpha plane) read from
// held, a copy of them taken earlier, instead of from the surface; the
// source's kind, depth, size and colour key still come from src, which is
// locked as before. The clipped source rect must lie inside held.rect.
void DispatchBlendKernelFrom(const HeldSource& held, ISurface* dest, ISurface* src, const POINT& dstPt,
    const RECT& srcRect, const RECT& clipRect, int32_t opacity, int32_t param2);

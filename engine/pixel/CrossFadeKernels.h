#pragma once

#include "engine/system/Types.h"

#include <cstdint>

class ISurface;

// Transition kind 1: every pixel of the region becomes a mix of the old and
// the new picture at one weight, progress / 4 (progress 0..1024; below 4 the
// old picture, 1020 and above the new one). The kernel is chosen by depth
// (15, 16, 24, 32) and processor path (GetCpuFlags() & 3: 0 plain through
// the blend tables, 1 multiplying with 256 levels, 2 and 3 the same with
// prefetch); the plain and multiplying paths round differently.
// Draws nothing when a surface is missing, the three depths differ, the old
// picture is colour-keyed or has an alpha plane, a lock fails, or the depth
// is none of the four. Tells the destination nothing: the dispatcher does.
void TransCrossFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);

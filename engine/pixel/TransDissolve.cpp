/*
 * Draws one step of a transition in which a pixel comes whole from either the old picture or the
 * new one. Two entries choose by a 4 x 4 cell pattern and share TransDither; TransRandomDissolve
 * chooses by one random number per block. Both paths compare depths, lock the surfaces and clip
 * the region, then LockRegion turns the points into row pointers in a Region, which goes to a
 * kernel instantiated for the pixel depth. The Region only borrows memory, so the lock guards and
 * source copies live in the calling function until the kernel has run.
 */
#include "engine/pixel/TransDissolve.h"

#include "engine/graphics/ISurface.h"
#include "engine/pixel/CCpuInfo.h"
#include "engine/pixel/CSurfaceLockGuard.h"
#include "engine/pixel/DissolvePattern.h"
#include "engine/pixel/PixelTraits.h"
#include "engine/pixel/SourceCopy.h"
#include "engine/pixel/TransitionClip.h"
#include "engine/system/CRandom.h"

#include <cstddef>
#include <cstring>

namespace {

// The clipped region of one step, with each picture's first pixel.
struct Region {
    // These pointers are borrowed: they must not be used after the locks or the SourceCopy objects
    // they came from are gone.
    uint8_t* dst;
    const uint8_t* oldRow;
    const uint8_t* newRow;
    std::ptrdiff_t dstPitch;
    std::ptrdiff_t oldPitch;
    std::ptrdiff_t newPitch;
    int32_t width;
    int32_t height;
};

// Byte address of pixel p. At pitch 640 and 2 bytes a pixel, point (3, 2) lies 2 * 640 + 3 * 2 =
// 1286 bytes in.
const uint8_t* PixelAt(const uint8_t* bits, std::ptrdiff_t pitch, const POINT& p, int bytes)
{
    return bits + p.y * pitch + static_cast<std::ptrdiff_t>(p.x) * bytes;
}

// Takes the three locks (destination, old, new; the guards stay with the
// caller) and finds the rows of the clipped region d, o, n, s; false draws
// nothing (a failed lock, an old picture with a colour key or an alpha plane,
// a depth other than 15, 16, 24 and 32). A picture that is the destination
// itself, at a region that meets the one drawn elsewhere, is read from a
// copy; at the same place every pixel is read before it is written.
bool LockRegion(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& d, const POINT& o,
    const POINT& n, const SIZE& s, CSurfaceLockGuard& destLock, CSurfaceLockGuard& oldLock, CSurfaceLockGuard& newLock,
    pixel::SourceCopy& oldCopy, pixel::SourceCopy& newCopy, Region& r, int& bpp)
{
    if (!destLock.IsLocked() || !oldLock.IsLocked() || !newLock.IsLocked())
        return false;
    // Both callers have already matched the three depths, so the old picture's depth stands for
    // all of them.
    bpp = oldPicture->GetBpp();
    const int bytes = pixel::BytesPerPixel(bpp);
    // A region clipped to nothing arrives here with size zero and is refused before any address is
    // worked out.
    if ((oldPicture->GetBlitType() & 3) != 0 || bytes == 0 || s.cx <= 0 || s.cy <= 0)
        return false;
    uint8_t* destBits = dest->GetBits();
    const uint8_t* oldBits = oldPicture->GetBits();
    const uint8_t* newBits = newPicture->GetBits();
    if (!destBits || !oldBits || !newBits)
        return false;
    r.dstPitch = dest->GetPitch();
    r.oldPitch = oldPicture->GetPitch();
    r.newPitch = newPicture->GetPitch();
    // PixelAt returns a const pointer, so the address to write to is worked out here by the same
    // sum.
    r.dst = destBits + d.y * r.dstPitch + static_cast<std::ptrdiff_t>(d.x) * bytes;
    r.oldRow = PixelAt(oldBits, r.oldPitch, o, bytes);
    r.newRow = PixelAt(newBits, r.newPitch, n, bytes);
    r.width = s.cx;
    r.height = s.cy;
    const RECT drawn{d.x, d.y, d.x + s.cx, d.y + s.cy};
    // The drawn rectangle and the source point can be compared only when both surfaces start at
    // the same pixels. Take needs the surface's pitch, so the copy's own pitch replaces it only
    // afterwards.
    if (oldBits == destBits && pixel::ShiftedOverlap(drawn, o)) {
        r.oldRow = oldCopy.Take(r.oldRow, r.oldPitch, s.cx * bytes, s.cy);
        r.oldPitch = oldCopy.Pitch();
    }
    // Tested apart from the old picture, since both may be the destination at once, each at its
    // own shift.
    if (newBits == destBits && pixel::ShiftedOverlap(drawn, n)) {
        r.newRow = newCopy.Take(r.newRow, r.newPitch, s.cx * bytes, s.cy);
        r.newPitch = newCopy.Pitch();
    }
    return true;
}

// Walks the region row by row: the mask for pattern row r0 + j, started at column c, tells
// SelectRow which pixels to take from n and which from o.
template <class T>
void TransDitherKernel(const Region& r, uint32_t shown, uint32_t r0, uint32_t c0, bool simd)
{
    uint8_t* d = r.dst;
    const uint8_t* o = r.oldRow;
    const uint8_t* n = r.newRow;
    uint32_t c = c0;
    for (int32_t j = 0; j < r.height; ++j, d += r.dstPitch, o += r.oldPitch, n += r.newPitch) {
        pixel::SelectRow<T>(d, n, o, r.width, pixel::PixelCells(pixel::RowCells(shown, r0 + j), c), simd);
        // The column carries on where the row ended instead of returning to c0. With width 6 and
        // c0 = 0 the rows start at columns 0, 2, 0, 2; a width divisible by 4 starts every row at
        // the same column.
        c = (c + static_cast<uint32_t>(r.width)) & 3;
    }
}

void TransDither(const int32_t (&table)[16], int32_t offset, ISurface* dest, ISurface* oldPicture, ISurface* newPicture,
    const POINT& dstPt, const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    if (!dest || !oldPicture || !newPicture)
        return;
    const int bpp = dest->GetBpp();
    if (oldPicture->GetBpp() != bpp || newPicture->GetBpp() != bpp)
        return;
    CSurfaceLockGuard destLock(dest);
    if (!destLock.IsLocked())
        return;
    CSurfaceLockGuard oldLock(oldPicture);
    if (!oldLock.IsLocked())
        return;
    // This lock is tested inside LockRegion, before any pixel address is asked for.
    CSurfaceLockGuard newLock(newPicture);
    POINT d = dstPt, o = oldPt, n = newPt;
    SIZE s = size;
    ClipTransition(dest, oldPicture, newPicture, d, o, n, s, clip);
    pixel::SourceCopy oldCopy, newCopy;
    Region r{};
    int depth = 0;
    if (!LockRegion(dest, oldPicture, newPicture, d, o, n, s, destLock, oldLock, newLock, oldCopy, newCopy, r, depth))
        return;
    // Progress is the same for the whole region, so the cells that show the new picture are worked
    // out once per step.
    const uint32_t shown = pixel::ShownCells(table, offset, progress);
    // Anchored at the unclipped point; clipping only moves it right and down.
    const auto r0 = static_cast<uint32_t>((static_cast<int64_t>(d.y) - dstPt.y) & 3);
    // If clipping cut 6 columns off the left, the first row starts at pattern column 6 & 3 = 2.
    // The subtraction is done in 64 bits because a far negative dstPt.x could overflow 32.
    const auto c0 = static_cast<uint32_t>((static_cast<int64_t>(d.x) - dstPt.x) & 3);
    const bool simd = (GetCpuFlags() & kCpuSse2) != 0;
    pixel::WithPixelTraits(depth, [&]<class T>() { TransDitherKernel<T>(r, shown, r0, c0, simd); });
}

// One number is drawn per block, so all pixels of a block come from the same picture. The
// generator is new in each call, so a block that showed the new picture may show the old one again
// in the next step.
template <class T>
void TransRandomKernel(const Region& r, int32_t progress)
{
    constexpr int B = T::kBytes;
    CRandom random;
    const int32_t p = pixel::ClampProgress(progress);
    pixel::ForEachDissolveBlock(r.width, r.height, [&](int32_t x, int32_t y, int32_t bw, int32_t bh) {
        // NextInt(1024), without the division.
        const auto number = static_cast<int32_t>(random.Next() & 1023);
        // The number lies in 0..1023. At p = 512 the numbers 0 to 512 choose the new picture, 513
        // values out of 1024; from p = 1023 on every number does.
        const bool showNew = p - number >= 0;
        const uint8_t* from = showNew ? r.newRow : r.oldRow;
        const std::ptrdiff_t pitch = showNew ? r.newPitch : r.oldPitch;
        const std::ptrdiff_t column = static_cast<std::ptrdiff_t>(x) * B;
        for (int32_t j = y; j < y + bh; ++j) {
            uint8_t* d = r.dst + j * r.dstPitch + column;
            const uint8_t* s = from + j * pitch + column;
            // Each pixel is loaded before it is stored, which a picture read in place from the
            // destination relies on.
            for (int32_t i = 0; i < bw; ++i)
                T::Store(d + i * B, T::Load(s + i * B));
        }
    });
}

} // namespace

void TransDitherA(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    TransDither(DitherTableA, kDitherOffsetA, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

void TransDitherB(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    TransDither(DitherTableB, kDitherOffsetB, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

void TransRandomDissolve(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    if (!dest || !oldPicture || !newPicture)
        return;
    const int bpp = dest->GetBpp();
    if (oldPicture->GetBpp() != bpp || newPicture->GetBpp() != bpp)
        return;
    // ClipTransition changes its arguments in place, so it works on copies. It needs only the
    // surfaces' sizes, not their pixels.
    POINT d = dstPt, o = oldPt, n = newPt;
    SIZE s = size;
    ClipTransition(dest, oldPicture, newPicture, d, o, n, s, clip);
    CSurfaceLockGuard destLock(dest);
    if (!destLock.IsLocked())
        return;
    CSurfaceLockGuard oldLock(oldPicture);
    if (!oldLock.IsLocked())
        return;
    CSurfaceLockGuard newLock(newPicture);
    pixel::SourceCopy oldCopy, newCopy;
    Region r{};
    int depth = 0;
    if (!LockRegion(dest, oldPicture, newPicture, d, o, n, s, destLock, oldLock, newLock, oldCopy, newCopy, r, depth))
        return;
    pixel::WithPixelTraits(depth, [&]<class T>() { TransRandomKernel<T>(r, progress); });
}

/*
 * Keeps pixels and an optional alpha plane in zeroed heap blocks and loads, fills and copies them
 * on the CPU. Load opens the image, then goes through Create, and both start with Release, so a
 * failure leaves an empty surface. Creation ends in FinishCreate, which registers the surface
 * while its restore flag is on; Restore later runs Load or Create again and puts key and switches
 * back. m_Bits decides whether the surface counts as created, and m_BlitType is derived from that,
 * the depth and the switches, so a change to them has to end in UpdateBlitType.
 */
#include "engine/graphics/CMemorySurface.h"

#include "engine/framework/CAppManager.h"
#include "engine/graphics/CImageFile.h"
#include "engine/graphics/CSurfaceRegistry.h"
#include "engine/pixel/PixelTraits.h"
#include "engine/platform/Gdi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

// Pure green, which reads the same in COLORREF and in pixel-value order.
constexpr COLORREF kDefaultColorKey = 0x00FF00;

// Largest pixel block: every row offset must fit the 32-bit pitch arithmetic.
constexpr uint64_t kMaxPixelBytes = INT32_MAX;

// COLORREF to pixel value and back: red and blue exchanged.
uint32_t SwapRedBlue(uint32_t c)
{
    // 0xFF8040 becomes 0x4080FF. The top byte has to be 0, or the last shift would bring it into
    // the green bits.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | (c >> 16);
}

// Image pixels of format S into surface pixels of format D, surface row y
// from image row height - 1 - y. The same format copies every stored bit (bit
// 15 of a 5-5-5 pixel, the fourth byte of a 32-bit one); another goes through
// the pixel value, so that a wider field takes the narrower one's bits at its
// top with the low bits 0, a narrower one keeps the top bits, and a 32-bit
// surface gets a fourth byte 0.
template <class D, class S>
void ConvertRows(uint8_t* dst, int32_t dstPitch, const uint8_t* src, int32_t srcPitch, int32_t width, int32_t height)
{
    // Begins at the last stored row and walks back: of 3 rows, surface row 0 takes image row 2.
    const uint8_t* srcRow = src + static_cast<intptr_t>(height - 1) * srcPitch;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* d = dst + static_cast<intptr_t>(y) * dstPitch;
        if constexpr (std::is_same_v<D, S>) {
            // Copies the pixels only, not the row padding, because the two pitches may differ.
            std::memcpy(d, srcRow, static_cast<size_t>(width) * D::kBytes);
        } else {
            const uint8_t* s = srcRow;
            for (int32_t x = 0; x < width; ++x, d += D::kBytes, s += S::kBytes)
                D::Store(d, D::Pack(S::Unpack(S::Load(s))));
        }
        srcRow -= srcPitch;
    }
}

// Any depth outside 15, 16, 24 and 32 on either side converts nothing.
void ConvertImage(uint8_t* dst, int32_t dstBpp, int32_t dstPitch, const uint8_t* src, int32_t srcBpp, int32_t srcPitch,
    int32_t width, int32_t height)
{
    // The two nested calls turn the run-time depths into the types S and D, so the pixel loop is
    // compiled for each pair and tests no depth itself.
    pixel::WithPixelTraits(srcBpp, [&]<class S>() {
        pixel::WithPixelTraits(
            dstBpp, [&]<class D>() { ConvertRows<D, S>(dst, dstPitch, src, srcPitch, width, height); });
    });
}

template <int Bytes, class Put>
void FillRows(uint8_t* bits, int32_t pitch, const RECT& r, Put put)
{
    // Does no clipping: the caller must pass a rectangle that lies inside the surface.
    for (int32_t y = r.top; y < r.bottom; ++y) {
        uint8_t* p = bits + static_cast<intptr_t>(y) * pitch + static_cast<intptr_t>(r.left) * Bytes;
        for (int32_t x = r.left; x < r.right; ++x, p += Bytes)
            put(p);
    }
}

} // namespace

CMemorySurface::CMemorySurface() : m_Owner(CAppManager::GetHWnd())
{
}

CMemorySurface::~CMemorySurface()
{
    CMemorySurface::Release();
}

CMemorySurface::Block CMemorySurface::AllocateZeroed(size_t size)
{
    // calloc may return null for size 0, which callers would take for a failure; one byte lets a
    // surface of width or height 0 count as created.
    return Block(static_cast<uint8_t*>(std::calloc(size ? size : 1, 1)));
}

int64_t CMemorySurface::ComputePitch(int32_t width, int32_t bpp)
{
    if (width < 0 || bpp <= 0)
        return -1;
    // Computed in 64 bits so that a large width cannot overflow before the check. Width 5 at 24
    // bits gives 15 bytes, rounded up to 16; width 3 at 15 bits gives 6, rounded up to 8.
    const int64_t bits = bpp == 15 ? 16 : bpp;
    const int64_t pitch = ((int64_t(width) * bits / 8) + 3) & ~int64_t(3);
    return pitch <= INT32_MAX ? pitch : -1;
}

bool CMemorySurface::Create(int32_t width, int32_t height, int32_t bpp, bool)
{
    if (bpp == 0)
        bpp = platform::GetDesktopDepth();
    Release();
    const int64_t pitch = ComputePitch(width, bpp);
    if (pitch < 0 || height < 0)
        return false;
    // Both factors fit in 31 bits, so the 64-bit product is exact and can be compared with the
    // limit.
    const uint64_t size = uint64_t(pitch) * uint64_t(height);
    if (size > kMaxPixelBytes)
        return false;
    m_OwnBits = AllocateZeroed(static_cast<size_t>(size));
    if (!m_OwnBits)
        return false;
    // Bits and depth must be set before FinishCreate, since UpdateBlitType reads both and would
    // otherwise give -1.
    m_Bits = m_OwnBits.get();
    m_Bpp = bpp;
    m_Width = width;
    m_Height = height;
    m_Pitch = static_cast<int32_t>(pitch);
    FinishCreate();
    return true;
}

void CMemorySurface::FinishCreate()
{
    SetColorKey(kDefaultColorKey);
    UpdateBlitType();
    if (m_RestoreFlag)
        CSurfaceRegistry::Register(this, m_Owner);
}

bool CMemorySurface::Load(const std::string& pathArgument, int32_t bpp, bool needDC)
{
    // A copy: the argument may be this surface's own path, which Release clears.
    const std::string path = pathArgument;
    if (bpp == 0)
        bpp = platform::GetDesktopDepth();
    Release();
    CImageFile image;
    if (!image.Open(path)) {
        Release();
        return false;
    }
    int32_t width = 0;
    int32_t height = 0;
    image.GetSize(width, height);
    if (!Create(width, height, bpp, needDC)) {
        Release();
        return false;
    }
    // Stored only now, because the Release inside Create clears m_Path. Restore uses it to tell a
    // loaded surface from a created one.
    m_Path = path;
    if (image.GetBits())
        ConvertImage(m_Bits, m_Bpp, m_Pitch, image.GetBits(), image.GetBpp(), image.GetPitch(), m_Width, m_Height);
    if (image.GetAlphaBits()) {
        const int32_t alphaPitch = image.GetAlphaPitch();
        const size_t size = size_t(alphaPitch) * size_t(m_Height);
        m_AlphaBits = AllocateZeroed(size);
        // If the plane cannot be allocated, the load still succeeds, without alpha.
        if (m_AlphaBits) {
            std::memcpy(m_AlphaBits.get(), image.GetAlphaBits(), size);
            m_AlphaPitch = alphaPitch;
            // The plane already exists, so this only turns the switch on and updates the blit
            // type.
            SetAlphaEnable(true);
        }
    }
    SetColorKey(kDefaultColorKey);
    return true;
}

bool CMemorySurface::ReservedOp(int32_t)
{
    return false;
}

void CMemorySurface::Release()
{
    // Load gets here twice, directly and through Create, so each step has to cope with an already
    // empty surface.
    CSurfaceRegistry::Unregister(this);
    Unlock();
    ReleaseDC();
    // Cleared separately from m_OwnBits, since a subclass may have pointed it at memory of its
    // own.
    m_Bits = nullptr;
    m_OwnBits.reset();
    FreeAlphaPlane();
    ResetFields();
}

void CMemorySurface::ResetFields()
{
    // Owner and restore flag are left alone: they are settings of the object and carry over to the
    // next Create.
    m_Width = 0;
    m_Height = 0;
    m_Bpp = 0;
    m_Pitch = 0;
    m_AlphaPitch = 0;
    m_ColorKey = 0;
    m_ColorKeyOn = false;
    m_AlphaOn = false;
    m_Path.clear();
    m_BlitType = -1;
}

bool CMemorySurface::MakeAlphaPlane()
{
    if (!IsCreated())
        return false;
    // An existing plane is kept with its contents and its pitch, which after Load is the image's.
    if (m_AlphaBits)
        return true;
    // One byte per pixel, rows rounded up to 4: width 5 gives pitch 8.
    const int32_t pitch = (m_Width + 3) & ~3;
    const size_t size = size_t(pitch) * size_t(m_Height);
    m_AlphaBits = AllocateZeroed(size);
    if (!m_AlphaBits)
        return false;
    m_AlphaPitch = pitch;
    return true;
}

void CMemorySurface::FreeAlphaPlane()
{
    m_AlphaBits.reset();
    m_AlphaPitch = 0;
}

void CMemorySurface::SetColorKeyEnable(bool on)
{
    m_ColorKeyOn = on;
    UpdateBlitType();
}

void CMemorySurface::SetAlphaEnable(bool on)
{
    if (on)
        MakeAlphaPlane();
    // Turning alpha off keeps the plane, so its values are back when it is turned on again. The
    // switch goes on even if no plane could be made; UpdateBlitType checks for both.
    m_AlphaOn = on;
    UpdateBlitType();
}

void CMemorySurface::SetColorKey(COLORREF color)
{
    // No blit type update is needed: the type depends on whether the key is on, not on its colour.
    m_ColorKey = SwapRedBlue(color);
}

void CMemorySurface::GetSize(int32_t& width, int32_t& height)
{
    width = m_Width;
    height = m_Height;
}

HBITMAP CMemorySurface::GetBitmap()
{
    return nullptr;
}

HDC CMemorySurface::GetDC()
{
    return nullptr;
}

void CMemorySurface::ReleaseDC()
{
}

bool CMemorySurface::Lock()
{
    // Memory is always reachable, so no lock is counted and Unlock has nothing to undo.
    return IsCreated();
}

void CMemorySurface::Unlock()
{
}

void CMemorySurface::FillAll(COLORREF color)
{
    Fill(color, RECT{0, 0, m_Width, m_Height});
}

void CMemorySurface::Fill(COLORREF color, const RECT& rect)
{
    if (!IsCreated())
        return;
    // Cut to the surface, as FillRows needs: -5, 0, 10, 4 on a surface 8 wide and 6 high becomes
    // 0, 0, 8, 4. What is then empty or reversed draws nothing.
    const RECT r{
        std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, m_Width), std::min(rect.bottom, m_Height)};
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    const uint32_t v = SwapRedBlue(color);
    pixel::WithPixelTraits(m_Bpp, [&]<class T>() {
        // The colour is packed once, outside the loop, as it is the same for every pixel.
        const typename T::Storage w = T::Pack(v);
        FillRows<T::kBytes>(m_Bits, m_Pitch, r, [w](uint8_t* p) { T::Store(p, w); });
    });
}

void CMemorySurface::FillAlphaAll(uint8_t alpha)
{
    FillAlpha(alpha, RECT{0, 0, m_Width, m_Height});
}

void CMemorySurface::FillAlpha(uint8_t alpha, const RECT& rect)
{
    // Makes the plane when there is none, leaving 0 outside the rectangle; the alpha switch is not
    // touched.
    if (!MakeAlphaPlane())
        return;
    const RECT r{
        std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, m_Width), std::min(rect.bottom, m_Height)};
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    for (int32_t y = r.top; y < r.bottom; ++y)
        std::memset(
            m_AlphaBits.get() + static_cast<intptr_t>(y) * m_AlphaPitch + r.left, alpha, size_t(r.right - r.left));
}

void CMemorySurface::CopyAlpha(ISurface* source, const RECT& destRect, const RECT& sourceRect)
{
    // The source is tested before MakeAlphaPlane, so an unusable one does not leave a new plane
    // behind.
    if (!IsCreated() || !source || !source->HasAlphaPlane() || !MakeAlphaPlane())
        return;
    const uint8_t* sourcePlane = source->GetAlphaBits();
    if (!sourcePlane)
        return;
    // Copies one to one, without stretching: the source rectangle sets the size and the
    // destination its top-left corner, while the destination's right and bottom count only where
    // they pass the surface's edge. 64-bit values keep the differences from overflowing.
    int64_t dl = destRect.left, dt = destRect.top, dr = destRect.right, db = destRect.bottom;
    int64_t sl = sourceRect.left, st = sourceRect.top, sr = sourceRect.right, sb = sourceRect.bottom;
    // What is cut from one side moves the other by as much, so pixels stay paired: destination
    // left -4 with source left 10 becomes 0 and 14.
    if (dl < 0) {
        sl -= dl;
        dl = 0;
    }
    if (dt < 0) {
        st -= dt;
        dt = 0;
    }
    if (sl < 0) {
        dl -= sl;
        sl = 0;
    }
    if (st < 0) {
        dt -= st;
        st = 0;
    }
    // A right edge of 110 on a surface 100 wide takes 10 columns off the source.
    if (dr > m_Width)
        sr -= dr - m_Width;
    if (db > m_Height)
        sb -= db - m_Height;
    int32_t sourceWidth = 0;
    int32_t sourceHeight = 0;
    source->GetSize(sourceWidth, sourceHeight);
    sr = std::min<int64_t>(sr, sourceWidth);
    sb = std::min<int64_t>(sb, sourceHeight);
    // Never past either plane, whatever the destination rectangle says.
    const int64_t columns = std::min(sr - sl, int64_t(m_Width) - dl);
    const int64_t rows = std::min(sb - st, int64_t(m_Height) - dt);
    if (columns <= 0 || rows <= 0)
        return;
    const int32_t sourcePitch = source->GetAlphaPitch();
    // The plane copied onto itself: rows move in the order that reads each
    // before it is overwritten, and memmove takes care within a row.
    uint8_t* plane = m_AlphaBits.get();
    // Moving rows 0 to 9 down by 2 would overwrite row 2 before it is read, so in that case the
    // last row goes first.
    const bool upward = sourcePlane == plane && dt > st;
    for (int64_t n = 0; n < rows; ++n) {
        const int64_t i = upward ? rows - 1 - n : n;
        std::memmove(plane + (dt + i) * m_AlphaPitch + dl, sourcePlane + (st + i) * sourcePitch + sl, size_t(columns));
    }
}

bool CMemorySurface::Restore()
{
    if (!IsCreated())
        return false;
    // Saved because Load and Create reset all three. If either fails, the surface stays released
    // and these values are lost.
    const uint32_t colorKey = m_ColorKey;
    const bool colorKeyOn = m_ColorKeyOn;
    const bool alphaOn = m_AlphaOn;
    if (!m_Path.empty()) {
        const std::string path = m_Path;
        if (!Load(path, 0, false))
            return false;
    } else {
        const int32_t width = m_Width;
        const int32_t height = m_Height;
        const bool hadAlpha = HasAlphaPlane();
        if (!Create(width, height, 0, false))
            return false;
        if (hadAlpha)
            FillAlphaAll(255);
    }
    // Assigned directly: the saved key is already in pixel-value form, and SetColorKey would
    // exchange red and blue again.
    m_ColorKey = colorKey;
    SetColorKeyEnable(colorKeyOn);
    SetAlphaEnable(alphaOn);
    return true;
}

void CMemorySurface::UpdateBlitType()
{
    if (!IsCreated()) {
        m_BlitType = -1;
        return;
    }
    // Each depth owns a group of four, with 1 added for the colour key or 2 for alpha: 24 bits
    // with a key gives 9, 16 bits with alpha gives 6.
    int32_t type = 0;
    switch (m_Bpp) {
    case 15:
        type = 0;
        break;
    case 16:
        type = 4;
        break;
    case 24:
        type = 8;
        break;
    case 32:
        type = 12;
        break;
    default:
        // Create accepts other depths too, but they get no blit type.
        m_BlitType = -1;
        return;
    }
    // Alpha wins when both switches are on, so 3 is never added.
    if (m_AlphaOn && m_AlphaBits)
        type += 2;
    else if (m_ColorKeyOn)
        type += 1;
    m_BlitType = type;
}

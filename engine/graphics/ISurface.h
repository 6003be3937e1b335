#pragma once

#include "engine/platform/Handles.h"
#include "engine/system/Types.h"

#include <cstdint>
#include <string>

// A rectangle of pixels at 15 (5-5-5 in 16-bit words), 16 (5-6-5), 24 (B, G,
// R bytes) or 32 bits, rows top-down, with an optional 8-bit alpha plane (0
// transparent, 255 opaque) and a colour key.
//
// Colours come in two forms: a COLORREF (0x00BBGGRR) for SetColorKey, Fill and
// FillAll, and a pixel value (0x00RRGGBB, a 32-bit pixel read as a number) for
// SetPixel and GetPixel, and for GetColorKey of memory and DIB surfaces.
//
// The blit type is depth class (15: 0, 16: 4, 24: 8, 32: 12) + kind (2 alpha
// drawing on with a plane, else 1 colour key on, else 0) + family (0 memory,
// 16 DIB, 32 DirectDraw in system memory, 48 in video memory); -1 when not
// created or at any other depth.
//
// A surface that is not created answers every query with a neutral result
// (false, 0, null, -1 for the blit type) and ignores every change.
class ISurface {
public:
    // As a stretch source: true samples bilinearly, false nearest-neighbour.
    bool m_SmoothStretch = false;

    // bpp 0 is the desktop depth. needDC asks for a surface that can give a
    // device context. The colour key becomes 0x00FF00.
    virtual bool Create(int32_t width, int32_t height, int32_t bpp, bool needDC) = 0;
    // Reads an image file into a new surface of the image's size at bpp (0:
    // the desktop depth) and remembers the path for Restore.
    virtual bool Load(const std::string& path, int32_t bpp, bool needDC) = 0;
    // Unused: false everywhere.
    virtual bool ReservedOp(int32_t value) = 0;
    // Frees pixels, alpha plane and device context and forgets the path; the
    // restore flag and the owner stay.
    virtual void Release() = 0;
    virtual void SetColorKeyEnable(bool on) = 0;
    // Turning alpha on makes an alpha plane when there is none.
    virtual void SetAlphaEnable(bool on) = 0;
    virtual bool IsColorKey() = 0;
    virtual bool IsAlpha() = 0;
    virtual void SetColorKey(COLORREF color) = 0;
    virtual uint32_t GetColorKey() = 0;
    virtual bool IsCreated() = 0;
    virtual bool HasAlphaPlane() = 0;
    virtual int32_t GetBlitType() = 0;
    virtual void GetSize(int32_t& width, int32_t& height) = 0;
    virtual int32_t GetBpp() = 0;
    virtual HBITMAP GetBitmap() = 0;
    // A device context with the pixels selected, kept by the surface until
    // ReleaseDC; null when the surface has none.
    virtual HDC GetDC() = 0;
    virtual void ReleaseDC() = 0;
    // Pixels and alpha plane are addressable between a successful Lock and
    // its Unlock.
    virtual bool Lock() = 0;
    virtual void Unlock() = 0;
    // Pixel (x, y) lies at bits + y * pitch + x * bytes per pixel (2, 2, 3, 4).
    virtual uint8_t* GetBits() = 0;
    virtual int32_t GetPitch() = 0;
    // Null and 0 without an alpha plane.
    virtual uint8_t* GetAlphaBits() = 0;
    virtual int32_t GetAlphaPitch() = 0;
    // Pixel-value access; coordinates outside the surface are ignored (0).
    // At 15 and 16 bits the low bits of each component read back as 0.
    virtual void SetPixel(int32_t x, int32_t y, uint32_t value);
    virtual uint32_t GetPixel(int32_t x, int32_t y);
    // Alpha-plane access without a lock; ignored (0) outside the surface or
    // without a plane.
    virtual void SetAlpha(int32_t x, int32_t y, uint8_t alpha);
    virtual uint8_t GetAlpha(int32_t x, int32_t y);
    virtual void FillAll(COLORREF color) = 0;
    // The rectangle is clamped to the surface.
    virtual void Fill(COLORREF color, const RECT& rect) = 0;
    virtual void FillAlphaAll(uint8_t alpha) = 0;
    // Makes the alpha plane when missing, then fills the clamped rectangle.
    virtual void FillAlpha(uint8_t alpha, const RECT& rect) = 0;
    // Copies the source's alpha plane (source rect) to the destination
    // position; this plane is made when missing. The copy stays inside both.
    virtual void CopyAlpha(ISurface* source, const RECT& destRect, const RECT& sourceRect) = 0;
    // Rebuilds after a display change: reloads the remembered file, or
    // re-creates at the same size. False when not created or when that fails.
    virtual bool Restore() = 0;
    // With the flag set, Create enters the surface in the surface registry.
    virtual void SetRestoreFlag(bool on) = 0;
    virtual bool GetRestoreFlag() = 0;
    virtual void SetOwner(HWND owner) = 0;
    virtual HWND GetOwner() = 0;

    // Called by the pixel pipeline on the destination it was given, after it
    // has drawn; touched is the destination rectangle changed, after
    // clipping. The bodies do nothing.
    virtual void OnStretchBlt(ISurface* source, const RECT* destRect, const RECT* sourceRect, const RECT* clipRect,
        int32_t param1, int32_t param2, RECT touched);
    virtual void OnBlt(ISurface* source, const POINT* destPoint, const RECT* sourceRect, const RECT* clipRect,
        int32_t param1, int32_t param2, RECT touched);
    virtual void OnTransitionBlt(ISurface* oldPicture, ISurface* newPicture, const POINT* destPoint,
        const POINT* oldPoint, const POINT* newPoint, const SIZE* size, const RECT* clipRect, int32_t progress,
        RECT touched);

    // The rectangles a blit or a transition step onto this surface would
    // touch, as CalcBltRect and CalcTransitionRect give them.
    RECT CalcBltRectOfThis(ISurface* source, const POINT& destPoint, const RECT& sourceRect, const RECT& clipRect,
        int32_t param1, int32_t param2);
    RECT CalcTransitionRectOfThis(ISurface* oldPicture, ISurface* newPicture, const POINT& destPoint,
        const POINT& oldPoint, const POINT& newPoint, const SIZE& size, const RECT& clipRect);

    virtual ~ISurface() = default;
};

#pragma once

#include "engine/graphics/ISurface.h"

#include <memory>

// The surface handle that the system owns and passes around. Create and Load
// give it a fresh implementation each time: a DIB-section surface when a
// device context is asked for, else a memory surface. Every operation
// forwards to the implementation while the surface is created and otherwise
// gives the neutral result. The three pipeline hooks are not forwarded: they
// belong to the object that was drawn on.
class CSurface : public ISurface {
public:
    // Bound to the calling thread's application window.
    CSurface();
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;
    ~CSurface() override;

    // False leaves the handle empty.
    bool Create(int32_t width, int32_t height, int32_t bpp, bool needDC) override;
    bool Load(const std::string& path, int32_t bpp, bool needDC) override;
    bool ReservedOp(int32_t value) override;
    // Releases and deletes the implementation; safe on an empty handle.
    void Release() override;
    void SetColorKeyEnable(bool on) override;
    void SetAlphaEnable(bool on) override;
    bool IsColorKey() override;
    bool IsAlpha() override;
    void SetColorKey(COLORREF color) override;
    uint32_t GetColorKey() override;
    bool IsCreated() override;
    bool HasAlphaPlane() override;
    int32_t GetBlitType() override;
    void GetSize(int32_t& width, int32_t& height) override;
    int32_t GetBpp() override;
    HBITMAP GetBitmap() override;
    HDC GetDC() override;
    void ReleaseDC() override;
    bool Lock() override;
    void Unlock() override;
    uint8_t* GetBits() override;
    int32_t GetPitch() override;
    uint8_t* GetAlphaBits() override;
    int32_t GetAlphaPitch() override;
    void FillAll(COLORREF color) override;
    void Fill(COLORREF color, const RECT& rect) override;
    void FillAlphaAll(uint8_t alpha) override;
    void FillAlpha(uint8_t alpha, const RECT& rect) override;
    void CopyAlpha(ISurface* source, const RECT& destRect, const RECT& sourceRect) override;
    bool Restore() override;
    // Kept by the handle and handed to every new implementation.
    void SetRestoreFlag(bool on) override;
    bool GetRestoreFlag() override;
    void SetOwner(HWND owner) override;
    HWND GetOwner() override;

    // Whether Create and Load may pick a DirectDraw-backed implementation
    // (true at construction); applies from the next Create or Load.
    virtual void SetUseDirectDraw(bool on);
    // The implementation, null while the handle is empty.
    virtual ISurface* GetImpl();

    // Front-ends of the pixel pipeline, with this surface as the destination.
    // Rectangles are valid when right and bottom are not negative and left <
    // right, top < bottom; a failed check draws nothing. Defaults: the whole
    // source, and the whole of this surface as the clip. param1 is an opacity
    // (256 opaque), param2 a progress, size or angle by mode.

    // Mode blits: same sizes go through the mode's blit; other sizes stretch
    // (mode 0 nearest, mode 1 bilinear, any other mode draws nothing).
    void Blt(int32_t mode, ISurface* source, const RECT& destRect, const RECT& sourceRect, const RECT& clipRect,
        int32_t param1, int32_t param2);
    void BltRect(
        int32_t mode, ISurface* source, const RECT& destRect, const RECT& sourceRect, int32_t param1, int32_t param2);
    void BltToRect(int32_t mode, ISurface* source, const RECT& destRect, int32_t param1, int32_t param2);
    // Never stretches.
    void BltAtClip(int32_t mode, ISurface* source, int32_t x, int32_t y, const RECT& sourceRect, const RECT& clipRect,
        int32_t param1, int32_t param2);
    void BltAtRect(
        int32_t mode, ISurface* source, int32_t x, int32_t y, const RECT& sourceRect, int32_t param1, int32_t param2);
    void BltAt(int32_t mode, ISurface* source, int32_t x, int32_t y, int32_t param1, int32_t param2);

    // The rectangle the blit of the same name would change, without drawing;
    // (0, 0, 0, 0) for a null source. Only the source is checked.
    RECT BltGetRect(int32_t mode, ISurface* source, const RECT& destRect, const RECT& sourceRect, const RECT& clipRect,
        int32_t param1, int32_t param2);
    RECT BltRectGetRect(
        int32_t mode, ISurface* source, const RECT& destRect, const RECT& sourceRect, int32_t param1, int32_t param2);
    RECT BltToRectGetRect(int32_t mode, ISurface* source, const RECT& destRect, int32_t param1, int32_t param2);
    RECT BltAtClipGetRect(int32_t mode, ISurface* source, int32_t x, int32_t y, const RECT& sourceRect,
        const RECT& clipRect, int32_t param1, int32_t param2);
    RECT BltAtRectGetRect(
        int32_t mode, ISurface* source, int32_t x, int32_t y, const RECT& sourceRect, int32_t param1, int32_t param2);
    RECT BltAtGetRect(int32_t mode, ISurface* source, int32_t x, int32_t y, int32_t param1, int32_t param2);

    // Transitions of a kind -1..34 from the old to the new picture into this
    // surface at progress 0..1024; the region is width x height at the three
    // points. Old and new must not be null and the clip must be valid; the
    // sizes must be above 0. The Clip and All forms use points (0, 0) and
    // this surface's size, All also the whole of it as the clip. Either
    // picture may be this surface itself: it draws as from a copy taken
    // first, and the hooks are told the pictures and points given here.
    void BltTransition(int32_t kind, ISurface* oldPicture, ISurface* newPicture, int32_t destX, int32_t destY,
        int32_t oldX, int32_t oldY, int32_t newX, int32_t newY, int32_t width, int32_t height, const RECT& clipRect,
        int32_t progress);
    void BltTransitionClip(
        int32_t kind, ISurface* oldPicture, ISurface* newPicture, const RECT& clipRect, int32_t progress);
    void BltTransitionAll(int32_t kind, ISurface* oldPicture, ISurface* newPicture, int32_t progress);
    // The rectangle the transition of the same name would change, without
    // drawing; (0, 0, 0, 0) when old or new is null. Nothing else is checked.
    RECT BltTransitionGetRect(int32_t kind, ISurface* oldPicture, ISurface* newPicture, int32_t destX, int32_t destY,
        int32_t oldX, int32_t oldY, int32_t newX, int32_t newY, int32_t width, int32_t height, const RECT& clipRect,
        int32_t progress);
    RECT BltTransitionClipGetRect(
        int32_t kind, ISurface* oldPicture, ISurface* newPicture, const RECT& clipRect, int32_t progress);
    RECT BltTransitionAllGetRect(int32_t kind, ISurface* oldPicture, ISurface* newPicture, int32_t progress);

    // Opacity blits at alpha (256 opaque).
    void Draw(ISurface* source, int32_t x, int32_t y, int32_t alpha);
    void DrawRect(ISurface* source, int32_t x, int32_t y, const RECT& sourceRect, int32_t alpha);
    void DrawClip(ISurface* source, int32_t x, int32_t y, const RECT& sourceRect, const RECT& clipRect, int32_t alpha);
    // Same sizes make the opacity blit; other sizes stretch, bilinear when the
    // source's m_SmoothStretch is set, else nearest.
    void DrawStretchClip(
        ISurface* source, const RECT& destRect, const RECT& sourceRect, const RECT& clipRect, int32_t alpha);
    void DrawStretchRect(ISurface* source, const RECT& destRect, const RECT& sourceRect, int32_t alpha);
    void DrawStretch(ISurface* source, const RECT& destRect, int32_t alpha);

protected:
    // Replaces the implementation by a new one for needDC, with the handle's
    // owner and restore flag.
    void CreateImpl(bool needDC);

    bool m_UseDirectDraw = true;
    bool m_RestoreFlag = true;
    HWND m_Owner;
    std::unique_ptr<ISurface> m_Impl;
};

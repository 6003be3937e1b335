#pragma once

#include "engine/graphics/CDirtyRectList.h"
#include "engine/graphics/CSurface.h"
#include "engine/graphics/ISprite.h"

#include <cstdint>
#include <string>

// Draws a source rectangle of a surface into a destination rectangle of the
// target, stretched when the sizes differ, at an alpha of 0..256 (256
// opaque, 0 draws nothing), or through a mode blit of the pipeline when a
// blend is set. The surface is the sprite's own (Create, Load) or borrowed
// (SetSurface: its owner keeps it alive while the sprite uses it).
//
// Every setter marks the area covered before and after the change in the
// sprite's own dirty list: without a blend the destination (within the clip
// when one is set), with one the area the mode blit would change.
class CImageSprite : public ISprite {
public:
    CImageSprite();
    CImageSprite(const CImageSprite&) = delete;
    CImageSprite& operator=(const CImageSprite&) = delete;
    ~CImageSprite() override;

    // Nothing.
    void Update() override;
    // Nothing, the dirty list kept, for a null or not created target.
    void Draw(CSurface* target, RECT rect) override;
    void Invalidate() override;
    void PostDraw() override;
    int32_t GetDirtyRectCount() override;
    RECT& GetDirtyRect(RECT& out, int32_t index) override;
    // Drawing stays inside the clip; the own dirty list takes it at its next
    // clear.
    void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    RECT& GetClipRect(RECT& out) override;
    bool IsClipped() override;
    // A surface is set.
    bool IsDrawable() override;

    // The destination takes the size GetSize gives at (x, y): scaling ends.
    virtual void SetPosition(int32_t x, int32_t y);
    // Not clamped; marks only a changed value.
    virtual void SetAlpha(int32_t alpha);
    // The surface's size; 0, 0 without one.
    virtual void GetSize(int32_t& width, int32_t& height);
    // The destination's left and top; 0, 0 when nothing is drawable.
    virtual void GetPosition(int32_t& x, int32_t& y);
    virtual int32_t GetAlpha();
    // Both mark only a changed rectangle.
    virtual void SetDestRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    virtual void SetSrcRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Draws through CSurface::Blt with mode (0..13) and value as its second
    // parameter. Modes whose kernels are missing draw nothing.
    virtual void SetBlend(int32_t mode, int32_t value);
    virtual void ClearBlend();
    virtual RECT GetDestRect();
    virtual RECT GetSrcRect();
    virtual bool IsBlend();
    // After a success the whole surface shows at (0, 0), opaque, unclipped,
    // without blend. Each returns IsDrawable.
    virtual bool SetSurface(CSurface* surface);
    virtual bool Create(int32_t width, int32_t height, int32_t bpp, bool needDC);
    virtual bool Load(const std::string& path, int32_t bpp, bool needDC);
    // Back to empty: marks the last area, drops the surface (the own one is
    // released), alpha, blend and clip off, rectangles 0.
    virtual void Release();

    // The surface drawn; null when none.
    CSurface* GetSurface() { return m_Surface; }
    CDirtyRectList& GetDirtyList() { return m_DirtyList; }

protected:
    void MarkDirty();
    // After a surface was taken: through the virtual setters, so that a
    // derived sprite resets to its own geometry.
    void Reset();

    CSurface* m_Surface = nullptr;
    CSurface m_OwnSurface;
    RECT m_DestRect = {0, 0, 0, 0};
    RECT m_SrcRect = {0, 0, 0, 0};
    RECT m_ClipRect = {0, 0, 0, 0};
    bool m_ClipOn = false;
    bool m_BlendOn = false;
    int32_t m_BlendMode = 0;
    int32_t m_BlendValue = 0;
    int32_t m_Alpha = 0;
    CDirtyRectList m_DirtyList;
};

#pragma once

#include "engine/graphics/CDirtyRectList.h"
#include "engine/graphics/CSurface.h"

// A surface handle that records in its list every rectangle that a fill or a
// blit changed on it, whether or not it is created. Create and Load set the
// list's clip to the surface (in force from the list's next Clear). The owner
// reads and clears the list.
class CDirtyRectSurface : public CSurface {
public:
    CDirtyRectSurface();
    ~CDirtyRectSurface() override;

    bool Create(int32_t width, int32_t height, int32_t bpp, bool needDC) override;
    bool Load(const std::string& path, int32_t bpp, bool needDC) override;
    void FillAll(COLORREF color) override;
    // The rectangle is recorded as passed; the list's clip clamps it.
    void Fill(COLORREF color, const RECT& rect) override;
    void FillAlphaAll(uint8_t alpha) override;
    void FillAlpha(uint8_t alpha, const RECT& rect) override;
    void CopyAlpha(ISurface* source, const RECT& destRect, const RECT& sourceRect) override;
    void OnStretchBlt(ISurface* source, const RECT* destRect, const RECT* sourceRect, const RECT* clipRect,
        int32_t param1, int32_t param2, RECT touched) override;
    void OnBlt(ISurface* source, const POINT* destPoint, const RECT* sourceRect, const RECT* clipRect, int32_t param1,
        int32_t param2, RECT touched) override;
    void OnTransitionBlt(ISurface* oldPicture, ISurface* newPicture, const POINT* destPoint, const POINT* oldPoint,
        const POINT* newPoint, const SIZE* size, const RECT* clipRect, int32_t progress, RECT touched) override;

    CDirtyRectList m_DirtyRectList;
};

/*
 * Holds what a sprite shows (surface, rectangles, alpha, clip, blend) and turns each change into
 * dirty rectangles. Setters that can move the covered area call MarkDirty on both sides of the
 * change, since it works from the current fields. Draw paints through the target's blits and then
 * empties the list. SetSurface, Create and Load share one path: Release the old state, take the
 * surface, then Reset to the default view.
 */
#include "engine/graphics/CImageSprite.h"

#include "engine/graphics/SpriteRect.h"

#include <cstdint>

namespace {

// Stands in for the target when the area of a blend is asked for: the
// pipeline clips the answer to its destination's size, and the sprite's own
// surface, the only one at hand, would cut it to the surface's size at the
// target's origin. Only its size is read.
class CQueryTarget : public CSurface {
public:
    void GetSize(int32_t& width, int32_t& height) override
    {
        width = INT32_MAX;
        height = INT32_MAX;
    }
};

CSurface& QueryTarget()
{
    // Built on the first call and shared by all sprites afterwards.
    static CQueryTarget target;
    return target;
}

} // namespace

CImageSprite::CImageSprite() = default;

CImageSprite::~CImageSprite()
{
    CImageSprite::Release();
}

void CImageSprite::MarkDirty()
{
    // A plain draw covers just its destination, so no surface is needed here: destination 10, 10,
    // 50, 50 under clip 0, 0, 30, 30 marks 10, 10, 30, 30.
    if (!m_BlendOn) {
        m_DirtyList.AddRect(m_ClipOn ? sprite_rect::Intersect(m_DestRect, m_ClipRect) : m_DestRect);
        return;
    }
    if (!m_Surface)
        return;
    // Without a clip the destination serves as its own clip, because the query takes a clip
    // rectangle in either case.
    m_DirtyList.AddRect(QueryTarget().BltGetRect(
        m_BlendMode, m_Surface, m_DestRect, m_SrcRect, m_ClipOn ? m_ClipRect : m_DestRect, m_Alpha, m_BlendValue));
}

void CImageSprite::Reset()
{
    // Blend and clip go off first, so that the marks made by the setters below cover the plain
    // destination.
    m_BlendValue = 0;
    m_BlendMode = 0;
    m_ClipOn = false;
    m_BlendOn = false;
    if (!IsDrawable()) {
        m_Alpha = 0;
        m_DestRect = m_SrcRect = m_ClipRect = RECT{0, 0, 0, 0};
        return;
    }
    m_Alpha = 256;
    SetPosition(0, 0);
    int32_t width = 0, height = 0;
    GetSize(width, height);
    SetSrcRect(0, 0, width, height);
    // The field already holds 256, so this class's SetAlpha returns at once; the call is there for
    // an override.
    SetAlpha(256);
    m_ClipRect = RECT{0, 0, 0, 0};
    // Marks the area even if the setters above found their rectangles unchanged and marked
    // nothing.
    Invalidate();
}

void CImageSprite::Update()
{
}

void CImageSprite::Draw(CSurface* target, RECT rect)
{
    if (!target || !target->IsCreated())
        return;
    if (IsDrawable() && m_Alpha != 0) {
        const RECT clip = m_ClipOn ? sprite_rect::Intersect(rect, m_ClipRect) : rect;
        if (m_BlendOn)
            target->Blt(m_BlendMode, m_Surface, m_DestRect, m_SrcRect, clip, m_Alpha, m_BlendValue);
        else
            target->DrawStretchClip(m_Surface, m_DestRect, m_SrcRect, clip, m_Alpha);
    }
    // Reached also when nothing was painted (no surface or alpha 0), so old marks do not pile up.
    m_DirtyList.Clear();
}

void CImageSprite::Invalidate()
{
    MarkDirty();
}

void CImageSprite::PostDraw()
{
    Invalidate();
}

int32_t CImageSprite::GetDirtyRectCount()
{
    return m_DirtyList.GetCount();
}

RECT& CImageSprite::GetDirtyRect(RECT& out, int32_t index)
{
    m_DirtyList.GetRect(out, index);
    return out;
}

void CImageSprite::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // Marked under the old clip, then under the new one: parts that the new clip hides must be
    // repainted too.
    MarkDirty();
    m_ClipRect = RECT{left, top, right, bottom};
    m_ClipOn = true;
    m_DirtyList.SetClip(left, top, right, bottom);
    MarkDirty();
}

RECT& CImageSprite::GetClipRect(RECT& out)
{
    out = m_ClipRect;
    return out;
}

bool CImageSprite::IsClipped()
{
    return m_ClipOn;
}

bool CImageSprite::IsDrawable()
{
    return m_Surface != nullptr;
}

void CImageSprite::SetPosition(int32_t x, int32_t y)
{
    // GetSize is virtual, so a subclass's own size decides the destination: 64 x 48 at (10, 20)
    // gives 10, 20, 74, 68.
    int32_t width = 0, height = 0;
    GetSize(width, height);
    SetDestRect(x, y, x + width, y + height);
}

void CImageSprite::SetAlpha(int32_t alpha)
{
    if (alpha == m_Alpha)
        return;
    m_Alpha = alpha;
    MarkDirty();
}

void CImageSprite::GetSize(int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
    if (m_Surface)
        m_Surface->GetSize(width, height);
}

void CImageSprite::GetPosition(int32_t& x, int32_t& y)
{
    const bool drawable = IsDrawable();
    x = drawable ? m_DestRect.left : 0;
    y = drawable ? m_DestRect.top : 0;
}

int32_t CImageSprite::GetAlpha()
{
    return m_Alpha;
}

void CImageSprite::SetDestRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const RECT r{left, top, right, bottom};
    if (sprite_rect::Equal(r, m_DestRect))
        return;
    // The old place needs a mark as much as the new one, or the picture would stay behind where
    // the sprite was.
    MarkDirty();
    m_DestRect = r;
    MarkDirty();
}

void CImageSprite::SetSrcRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const RECT r{left, top, right, bottom};
    if (sprite_rect::Equal(r, m_SrcRect))
        return;
    // Without a blend both marks give the same destination; with one the source rectangle enters
    // the area query, so they can differ.
    MarkDirty();
    m_SrcRect = r;
    MarkDirty();
}

void CImageSprite::SetBlend(int32_t mode, int32_t value)
{
    MarkDirty();
    m_BlendValue = value;
    m_BlendMode = mode;
    m_BlendOn = true;
    MarkDirty();
}

void CImageSprite::ClearBlend()
{
    MarkDirty();
    // Mode and value stay stored, but MarkDirty and Draw read them only while m_BlendOn is true.
    m_BlendOn = false;
    MarkDirty();
}

RECT CImageSprite::GetDestRect()
{
    return m_DestRect;
}

RECT CImageSprite::GetSrcRect()
{
    return m_SrcRect;
}

bool CImageSprite::IsBlend()
{
    return m_BlendOn;
}

bool CImageSprite::SetSurface(CSurface* surface)
{
    // The qualified call runs this class's Release even where a subclass overrides it. A null
    // surface then leaves the sprite empty and gives false.
    CImageSprite::Release();
    m_Surface = surface;
    if (m_Surface)
        Reset();
    return IsDrawable();
}

bool CImageSprite::Create(int32_t width, int32_t height, int32_t bpp, bool needDC)
{
    CImageSprite::Release();
    // m_Surface is set only on success, so after a failure the sprite stays empty; the former
    // picture is gone either way.
    if (m_OwnSurface.Create(width, height, bpp, needDC)) {
        m_Surface = &m_OwnSurface;
        Reset();
    }
    return IsDrawable();
}

bool CImageSprite::Load(const std::string& path, int32_t bpp, bool needDC)
{
    CImageSprite::Release();
    if (m_OwnSurface.Load(path, bpp, needDC)) {
        m_Surface = &m_OwnSurface;
        Reset();
    }
    return IsDrawable();
}

void CImageSprite::Release()
{
    // Must come first: the last area can be computed only while surface, rectangles and blend are
    // still set.
    Invalidate();
    // A borrowed surface is merely forgotten here; only the sprite's own one is released.
    m_Surface = nullptr;
    m_OwnSurface.Release();
    m_ClipOn = false;
    m_BlendOn = false;
    m_BlendMode = 0;
    m_BlendValue = 0;
    m_Alpha = 0;
    m_DestRect = m_SrcRect = m_ClipRect = RECT{0, 0, 0, 0};
}

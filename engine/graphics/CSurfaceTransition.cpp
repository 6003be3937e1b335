#include "engine/graphics/CMemorySurface.h"
#include "engine/graphics/CSurface.h"
#include "engine/pixel/CTransitionFunctor.h"
#include "engine/pixel/SourceCopy.h"
#include "engine/pixel/TransComposite.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

namespace {

bool IsValid(const RECT& r)
{
    return r.right >= 0 && r.bottom >= 0 && r.left < r.right && r.top < r.bottom;
}

RECT WholeOf(ISurface* surface)
{
    int32_t w = 0, h = 0;
    surface->GetSize(w, h);
    return RECT{0, 0, w, h};
}

// The picture a step of this kind reads again after it has drawn onto the
// destination: the new picture of the effect fades (4, 9, 10, 18 to 20), the
// crosses (22, 32, 34) and the zooms that draw it over the old one (23, 27,
// 30); the old picture of the zooms that draw it over the new one (24, 28).
// Every other kind reads each picture in one call, which copies what it
// needs, or holds what it reads again itself (3, the wipes, 29).
enum class Reread { None, Old, New };

Reread RereadOf(int32_t kind)
{
    switch (kind) {
    case 4:
    case 9:
    case 10:
    case 18:
    case 19:
    case 20:
    case 22:
    case 23:
    case 27:
    case 30:
    case 32:
    case 34:
        return Reread::New;
    case 24:
    case 28:
        return Reread::Old;
    default:
        return Reread::None;
    }
}

// The scatter and smear crosses fetch pixels from anywhere along the rows
// they read and write them anywhere along those rows within the clip rect.
bool SpreadsRows(int32_t kind)
{
    return kind == 32 || kind == 34;
}

bool PastInt32(int32_t at, int32_t length)
{
    return int64_t{at} + length > std::numeric_limits<int32_t>::max();
}

// The area of the picture a step reads, the region at pt (its rows across
// the whole picture for kinds 32 and 34), within the picture; empty when the
// region misses it.
RECT ReadArea(int32_t kind, ISurface* picture, const POINT& pt, const SIZE& size)
{
    const RECT whole = WholeOf(picture);
    const RECT region = pixel::RegionRect(pt, size);
    RECT area{std::max(region.left, 0), std::max(region.top, 0), std::min(region.right, whole.right),
        std::min(region.bottom, whole.bottom)};
    if (SpreadsRows(kind)) {
        area.left = 0;
        area.right = whole.right;
    }
    if (area.left >= area.right || area.top >= area.bottom)
        return RECT{0, 0, 0, 0};
    return area;
}

// Whether the picture shows the destination's pixels. A picture of another
// depth or size is taken to show others; only one of the destination's
// depth and size is locked to compare.
bool SharesPixels(ISurface* dest, ISurface* picture)
{
    if (picture == dest)
        return true;
    int32_t dw = 0, dh = 0, pw = 0, ph = 0;
    dest->GetSize(dw, dh);
    picture->GetSize(pw, ph);
    if (picture->GetBpp() != dest->GetBpp() || pw != dw || ph != dh)
        return false;
    if (!dest->Lock())
        return false;
    bool shared = false;
    if (picture->Lock()) {
        shared = dest->GetBits() && dest->GetBits() == picture->GetBits();
        picture->Unlock();
    }
    dest->Unlock();
    return shared;
}

// A copy of an area of a picture taken before a step draws: the stand-in's
// pixel (x, y) is the picture's pixel (x + At().x, y + At().y). On an axis
// where the step's region ends past the 32-bit range the copy starts at 0,
// so that the step's rects, held to that range, keep their sizes.
class CStandIn {
public:
    bool Take(ISurface* picture, RECT area, const POINT& pt, const SIZE& size)
    {
        if (PastInt32(pt.x, size.cx))
            area.left = 0;
        if (PastInt32(pt.y, size.cy))
            area.top = 0;
        const int32_t w = area.right - area.left;
        const int32_t h = area.bottom - area.top;
        const int32_t bpp = picture->GetBpp();
        const size_t bytes = static_cast<size_t>((bpp + 7) / 8);
        if (!m_Copy.Create(w, h, bpp, false))
            return false;
        if (!picture->Lock())
            return false;
        const uint8_t* plane = picture->GetAlphaBits();
        if (plane)
            m_Copy.SetAlphaEnable(true);
        if (!picture->GetBits() || !m_Copy.Lock()) {
            picture->Unlock();
            return false;
        }
        for (int32_t y = 0; y < h; ++y) {
            std::memcpy(m_Copy.GetBits() + static_cast<ptrdiff_t>(y) * m_Copy.GetPitch(),
                picture->GetBits() + static_cast<ptrdiff_t>(area.top + y) * picture->GetPitch() +
                    static_cast<ptrdiff_t>(area.left) * bytes,
                static_cast<size_t>(w) * bytes);
            if (plane && m_Copy.GetAlphaBits()) {
                std::memcpy(m_Copy.GetAlphaBits() + static_cast<ptrdiff_t>(y) * m_Copy.GetAlphaPitch(),
                    plane + static_cast<ptrdiff_t>(area.top + y) * picture->GetAlphaPitch() + area.left,
                    static_cast<size_t>(w));
            }
        }
        m_Copy.Unlock();
        picture->Unlock();
        // The key is kept with red and blue swapped; SetColorKey swaps them.
        const uint32_t key = picture->GetColorKey();
        m_Copy.SetColorKey(((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF));
        m_Copy.SetColorKeyEnable(picture->IsColorKey());
        m_Copy.SetAlphaEnable(picture->IsAlpha());
        m_Copy.m_SmoothStretch = picture->m_SmoothStretch;
        m_At = POINT{area.left, area.top};
        return true;
    }

    ISurface* Get() { return &m_Copy; }
    const POINT& At() const { return m_At; }

private:
    CMemorySurface m_Copy;
    POINT m_At{};
};

// The destination as a step sees it while it reads a picture from a stand-in:
// every operation goes to the destination, and its hooks name the caller's
// picture, with the caller's coordinates, where the step names the stand-in.
class CRelay final : public ISurface {
public:
    CRelay(ISurface* dest, ISurface* standIn, ISurface* picture, const POINT& at)
        : m_Dest(dest), m_StandIn(standIn), m_Picture(picture), m_At(at)
    {
        m_SmoothStretch = dest->m_SmoothStretch;
    }

    bool Create(int32_t width, int32_t height, int32_t bpp, bool needDC) override
    {
        return m_Dest->Create(width, height, bpp, needDC);
    }
    bool Load(const std::string& path, int32_t bpp, bool needDC) override { return m_Dest->Load(path, bpp, needDC); }
    bool ReservedOp(int32_t value) override { return m_Dest->ReservedOp(value); }
    void Release() override { m_Dest->Release(); }
    void SetColorKeyEnable(bool on) override { m_Dest->SetColorKeyEnable(on); }
    void SetAlphaEnable(bool on) override { m_Dest->SetAlphaEnable(on); }
    bool IsColorKey() override { return m_Dest->IsColorKey(); }
    bool IsAlpha() override { return m_Dest->IsAlpha(); }
    void SetColorKey(COLORREF color) override { m_Dest->SetColorKey(color); }
    uint32_t GetColorKey() override { return m_Dest->GetColorKey(); }
    bool IsCreated() override { return m_Dest->IsCreated(); }
    bool HasAlphaPlane() override { return m_Dest->HasAlphaPlane(); }
    int32_t GetBlitType() override { return m_Dest->GetBlitType(); }
    void GetSize(int32_t& width, int32_t& height) override { m_Dest->GetSize(width, height); }
    int32_t GetBpp() override { return m_Dest->GetBpp(); }
    HBITMAP GetBitmap() override { return m_Dest->GetBitmap(); }
    HDC GetDC() override { return m_Dest->GetDC(); }
    void ReleaseDC() override { m_Dest->ReleaseDC(); }
    bool Lock() override { return m_Dest->Lock(); }
    void Unlock() override { m_Dest->Unlock(); }
    uint8_t* GetBits() override { return m_Dest->GetBits(); }
    int32_t GetPitch() override { return m_Dest->GetPitch(); }
    uint8_t* GetAlphaBits() override { return m_Dest->GetAlphaBits(); }
    int32_t GetAlphaPitch() override { return m_Dest->GetAlphaPitch(); }
    void SetPixel(int32_t x, int32_t y, uint32_t value) override { m_Dest->SetPixel(x, y, value); }
    uint32_t GetPixel(int32_t x, int32_t y) override { return m_Dest->GetPixel(x, y); }
    void SetAlpha(int32_t x, int32_t y, uint8_t alpha) override { m_Dest->SetAlpha(x, y, alpha); }
    uint8_t GetAlpha(int32_t x, int32_t y) override { return m_Dest->GetAlpha(x, y); }
    void FillAll(COLORREF color) override { m_Dest->FillAll(color); }
    void Fill(COLORREF color, const RECT& rect) override { m_Dest->Fill(color, rect); }
    void FillAlphaAll(uint8_t alpha) override { m_Dest->FillAlphaAll(alpha); }
    void FillAlpha(uint8_t alpha, const RECT& rect) override { m_Dest->FillAlpha(alpha, rect); }
    void CopyAlpha(ISurface* source, const RECT& destRect, const RECT& sourceRect) override
    {
        m_Dest->CopyAlpha(source, destRect, sourceRect);
    }
    bool Restore() override { return m_Dest->Restore(); }
    void SetRestoreFlag(bool on) override { m_Dest->SetRestoreFlag(on); }
    bool GetRestoreFlag() override { return m_Dest->GetRestoreFlag(); }
    void SetOwner(HWND owner) override { m_Dest->SetOwner(owner); }
    HWND GetOwner() override { return m_Dest->GetOwner(); }

    void OnStretchBlt(ISurface* source, const RECT* destRect, const RECT* sourceRect, const RECT* clipRect,
        int32_t param1, int32_t param2, RECT touched) override
    {
        RECT moved{};
        m_Dest->OnStretchBlt(
            Named(source), destRect, Moved(source, sourceRect, moved), clipRect, param1, param2, touched);
    }
    void OnBlt(ISurface* source, const POINT* destPoint, const RECT* sourceRect, const RECT* clipRect, int32_t param1,
        int32_t param2, RECT touched) override
    {
        RECT moved{};
        m_Dest->OnBlt(Named(source), destPoint, Moved(source, sourceRect, moved), clipRect, param1, param2, touched);
    }
    void OnTransitionBlt(ISurface* oldPicture, ISurface* newPicture, const POINT* destPoint, const POINT* oldPoint,
        const POINT* newPoint, const SIZE* size, const RECT* clipRect, int32_t progress, RECT touched) override
    {
        POINT oldMoved{}, newMoved{};
        m_Dest->OnTransitionBlt(Named(oldPicture), Named(newPicture), destPoint, Moved(oldPicture, oldPoint, oldMoved),
            Moved(newPicture, newPoint, newMoved), size, clipRect, progress, touched);
    }

private:
    ISurface* Named(ISurface* source) const { return source == m_StandIn ? m_Picture : source; }

    int32_t MovedX(int32_t x) const { return pixel::Clamp32(int64_t{x} + m_At.x); }
    int32_t MovedY(int32_t y) const { return pixel::Clamp32(int64_t{y} + m_At.y); }

    // r in the picture's coordinates when it is the stand-in's, written to
    // out; r itself otherwise.
    const RECT* Moved(ISurface* source, const RECT* r, RECT& out) const
    {
        if (source != m_StandIn || !r)
            return r;
        out = RECT{MovedX(r->left), MovedY(r->top), MovedX(r->right), MovedY(r->bottom)};
        return &out;
    }
    const POINT* Moved(ISurface* source, const POINT* p, POINT& out) const
    {
        if (source != m_StandIn || !p)
            return p;
        out = POINT{MovedX(p->x), MovedY(p->y)};
        return &out;
    }

    ISurface* m_Dest;
    ISurface* m_StandIn;
    ISurface* m_Picture;
    POINT m_At;
};

} // namespace

void CSurface::BltTransition(int32_t kind, ISurface* oldPicture, ISurface* newPicture, int32_t destX, int32_t destY,
    int32_t oldX, int32_t oldY, int32_t newX, int32_t newY, int32_t width, int32_t height, const RECT& clipRect,
    int32_t progress)
{
    if (!oldPicture || !newPicture || !IsValid(clipRect) || width <= 0 || height <= 0)
        return;
    const POINT dstPt{destX, destY};
    const POINT oldPt{oldX, oldY};
    const POINT newPt{newX, newY};
    const SIZE size{width, height};
    // A picture the step reads again after drawing is read from a copy of
    // the area it reads when that area shares the destination's pixels
    // within the region the step draws first (kinds 32 and 34 also draw
    // beside the region, on its rows, all of which their area spans). The
    // hooks still name the caller's picture and coordinates.
    const Reread reread = RereadOf(kind);
    if (reread != Reread::None) {
        const bool old = reread == Reread::Old;
        ISurface* picture = old ? oldPicture : newPicture;
        const POINT& pt = old ? oldPt : newPt;
        const RECT area = ReadArea(kind, picture, pt, size);
        CStandIn standIn;
        if (pixel::Overlaps(area, pixel::RegionWithin(this, dstPt, size, clipRect)) && SharesPixels(this, picture) &&
            standIn.Take(picture, area, pt, size)) {
            CRelay relay(this, standIn.Get(), picture, standIn.At());
            const POINT from{pt.x - standIn.At().x, pt.y - standIn.At().y};
            CTransitionFunctor().DispatchTransition(kind, &relay, old ? standIn.Get() : oldPicture,
                old ? newPicture : standIn.Get(), dstPt, old ? from : oldPt, old ? newPt : from, size, clipRect,
                progress);
            return;
        }
    }
    CTransitionFunctor().DispatchTransition(
        kind, this, oldPicture, newPicture, dstPt, oldPt, newPt, size, clipRect, progress);
}

void CSurface::BltTransitionClip(
    int32_t kind, ISurface* oldPicture, ISurface* newPicture, const RECT& clipRect, int32_t progress)
{
    if (!oldPicture || !newPicture || !IsValid(clipRect))
        return;
    const RECT whole = WholeOf(this);
    BltTransition(kind, oldPicture, newPicture, 0, 0, 0, 0, 0, 0, whole.right, whole.bottom, clipRect, progress);
}

void CSurface::BltTransitionAll(int32_t kind, ISurface* oldPicture, ISurface* newPicture, int32_t progress)
{
    if (!oldPicture || !newPicture)
        return;
    const RECT whole = WholeOf(this);
    BltTransition(kind, oldPicture, newPicture, 0, 0, 0, 0, 0, 0, whole.right, whole.bottom, whole, progress);
}

RECT CSurface::BltTransitionGetRect(int32_t kind, ISurface* oldPicture, ISurface* newPicture, int32_t destX,
    int32_t destY, int32_t oldX, int32_t oldY, int32_t newX, int32_t newY, int32_t width, int32_t height,
    const RECT& clipRect, int32_t progress)
{
    if (!oldPicture || !newPicture)
        return RECT{0, 0, 0, 0};
    return CTransitionFunctor().GetTransitionRect(kind, this, oldPicture, newPicture, POINT{destX, destY},
        POINT{oldX, oldY}, POINT{newX, newY}, SIZE{width, height}, clipRect, progress);
}

RECT CSurface::BltTransitionClipGetRect(
    int32_t kind, ISurface* oldPicture, ISurface* newPicture, const RECT& clipRect, int32_t progress)
{
    if (!oldPicture || !newPicture)
        return RECT{0, 0, 0, 0};
    const RECT whole = WholeOf(this);
    return BltTransitionGetRect(
        kind, oldPicture, newPicture, 0, 0, 0, 0, 0, 0, whole.right, whole.bottom, clipRect, progress);
}

RECT CSurface::BltTransitionAllGetRect(int32_t kind, ISurface* oldPicture, ISurface* newPicture, int32_t progress)
{
    if (!oldPicture || !newPicture)
        return RECT{0, 0, 0, 0};
    const RECT whole = WholeOf(this);
    return BltTransitionGetRect(
        kind, oldPicture, newPicture, 0, 0, 0, 0, 0, 0, whole.right, whole.bottom, whole, progress);
}

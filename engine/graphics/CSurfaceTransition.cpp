#include "engine/graphics/CMemorySurface.h"
#include "engine/graphics/CSurface.h"
#include "engine/pixel/CTransitionFunctor.h"

#include <cstddef>
#include <cstring>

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

// Whether two surfaces show the same pixels.
bool SharePixels(ISurface* a, ISurface* b)
{
    if (a == b)
        return true;
    if (!a->Lock())
        return false;
    bool shared = false;
    if (b->Lock()) {
        shared = a->GetBits() && a->GetBits() == b->GetBits();
        b->Unlock();
    }
    a->Unlock();
    return shared;
}

// A picture as it stands before a transition step: the steps of kinds 3 and
// up read their pictures again after drawing onto the destination, so a
// picture that shares the destination's pixels is read from a copy.
class CPictureCopy {
public:
    ISurface* Of(ISurface* dest, ISurface* picture)
    {
        if (!SharePixels(dest, picture) || !Take(picture))
            return picture;
        return &m_Copy;
    }

private:
    bool Take(ISurface* picture)
    {
        int32_t w = 0, h = 0;
        picture->GetSize(w, h);
        if (!m_Copy.Create(w, h, picture->GetBpp(), false))
            return false;
        if (!picture->Lock())
            return false;
        const bool alpha = picture->GetAlphaBits() != nullptr;
        if (alpha)
            m_Copy.SetAlphaEnable(true);
        if (!m_Copy.Lock()) {
            picture->Unlock();
            return false;
        }
        const size_t rowBytes = static_cast<size_t>(w) * ((picture->GetBpp() + 7) / 8);
        for (int32_t y = 0; y < h; ++y) {
            std::memcpy(m_Copy.GetBits() + static_cast<ptrdiff_t>(y) * m_Copy.GetPitch(),
                picture->GetBits() + static_cast<ptrdiff_t>(y) * picture->GetPitch(), rowBytes);
            if (alpha && m_Copy.GetAlphaBits()) {
                std::memcpy(m_Copy.GetAlphaBits() + static_cast<ptrdiff_t>(y) * m_Copy.GetAlphaPitch(),
                    picture->GetAlphaBits() + static_cast<ptrdiff_t>(y) * picture->GetAlphaPitch(),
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
        return true;
    }

    CMemorySurface m_Copy;
};

} // namespace

void CSurface::BltTransition(int32_t kind, ISurface* oldPicture, ISurface* newPicture, int32_t destX, int32_t destY,
    int32_t oldX, int32_t oldY, int32_t newX, int32_t newY, int32_t width, int32_t height, const RECT& clipRect,
    int32_t progress)
{
    if (!oldPicture || !newPicture || !IsValid(clipRect) || width <= 0 || height <= 0)
        return;
    CPictureCopy oldCopy, newCopy;
    if (kind >= 3 && kind <= 34) {
        oldPicture = oldCopy.Of(this, oldPicture);
        newPicture = newCopy.Of(this, newPicture);
    }
    CTransitionFunctor().DispatchTransition(kind, this, oldPicture, newPicture, POINT{destX, destY}, POINT{oldX, oldY},
        POINT{newX, newY}, SIZE{width, height}, clipRect, progress);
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

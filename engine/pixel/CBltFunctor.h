#pragma once

#include "engine/pixel/BltStretch.h"
#include "engine/system/Types.h"

#include <cstdint>

class ISurface;

// The opacity blit (mode 0): draws, then tells the destination the touched
// rectangle through ISurface::OnBlt (all zeros when nothing was drawn).
void BltNormal(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t param1, int32_t param2);
// Mode 1: the same as mode 0.
void BltNormalMode1(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
    int32_t param1, int32_t param2);

// Same-size blits in modes 0..13. param1 is an opacity (256 counts as 255),
// param2 a progress, size or angle by mode. A mode outside 0..13 does
// nothing and tells nothing.
void DispatchBlt(int32_t mode, ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect,
    const RECT& clipRect, int32_t param1, int32_t param2);

// The rectangle DispatchBlt with the same arguments reports as touched,
// without drawing; all zeros for an unknown mode or a missing surface.
RECT GetBltRect(int32_t mode, ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect,
    const RECT& clipRect, int32_t param1, int32_t param2);

class IBltFunctor {
public:
    virtual void DispatchStretch(int32_t mode, ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect,
        const RECT& clipRect, int32_t param1, int32_t param2) = 0;
    virtual void DispatchBlt(int32_t mode, ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect,
        const RECT& clipRect, int32_t param1, int32_t param2) = 0;
    virtual RECT GetStretchRect(int32_t mode, ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect,
        const RECT& clipRect, int32_t param1, int32_t param2) = 0;
    virtual RECT GetBltRect(int32_t mode, ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect,
        const RECT& clipRect, int32_t param1, int32_t param2) = 0;
    virtual ~IBltFunctor() = default;
};

// Stateless: built on the stack by the surface front-ends.
class CBltFunctor : public IBltFunctor {
public:
    void DispatchStretch(int32_t mode, ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect,
        const RECT& clipRect, int32_t param1, int32_t param2) override
    {
        ::DispatchStretch(mode, dest, src, dstRect, srcRect, clipRect, param1, param2);
    }
    void DispatchBlt(int32_t mode, ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect,
        const RECT& clipRect, int32_t param1, int32_t param2) override
    {
        ::DispatchBlt(mode, dest, src, dstPt, srcRect, clipRect, param1, param2);
    }
    RECT GetStretchRect(int32_t mode, ISurface* dest, ISurface* src, const RECT& dstRect, const RECT& srcRect,
        const RECT& clipRect, int32_t param1, int32_t param2) override
    {
        return ::GetStretchRect(mode, dest, src, dstRect, srcRect, clipRect, param1, param2);
    }
    RECT GetBltRect(int32_t mode, ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect,
        const RECT& clipRect, int32_t param1, int32_t param2) override
    {
        return ::GetBltRect(mode, dest, src, dstPt, srcRect, clipRect, param1, param2);
    }
};

#pragma once

#include "engine/system/Types.h"

#include <cstdint>

class ISurface;

// One step of a screen transition of kind -1..34 from the old to the new
// picture into the destination, at progress 0..1024 (each step clamps it).
// Kind -1 fills the whole destination white, kind 0 does nothing; kind 1 is
// the cross-fade, kind 2 the rule transition over TransitionRuleMask, kinds
// 15 to 17 the ordered and random dissolves, and kinds 3 to 14 and 18 to 34
// the bands, wipes, effect fades, zooms, mosaics, scatters and smears of
// TransComposite.h. After the step the destination's OnTransitionBlt is told
// the rectangle of CalcTransitionRect, with the arguments as the caller gave
// them, also when the step drew nothing (the steps of kinds 24 to 34 make
// that call themselves). Kind 0 and kinds outside -1..34 do nothing and tell
// nothing.
void DispatchTransition(int32_t kind, ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);

// The rectangle DispatchTransition with the same arguments reports, without
// drawing: all zeros for kind 0 and kinds outside -1..34.
RECT GetTransitionRect(int32_t kind, ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);

// Stateless: built on the stack by the transition front-ends.
class CTransitionFunctor {
public:
    virtual void DispatchTransition(int32_t kind, ISurface* dest, ISurface* oldPicture, ISurface* newPicture,
        const POINT& dstPt, const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip,
        int32_t progress)
    {
        ::DispatchTransition(kind, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
    }
    virtual RECT GetTransitionRect(int32_t kind, ISurface* dest, ISurface* oldPicture, ISurface* newPicture,
        const POINT& dstPt, const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip,
        int32_t progress)
    {
        return ::GetTransitionRect(kind, dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
    }
    virtual ~CTransitionFunctor() = default;
};

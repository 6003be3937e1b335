#pragma once

#include "engine/system/Types.h"

#include <cstdint>

class ISurface;

// One step of a screen transition of kind -1..34 from the old to the new
// picture into the destination, at progress 0..1024 (each step clamps it).
// Kind -1 fills the whole destination white, kind 0 does nothing; kind 1 is
// the cross-fade, kind 2 the rule transition over TransitionRuleMask. After
// the step the destination's OnTransitionBlt is told the rectangle of
// CalcTransitionRect, with the arguments as the caller gave them, also when
// the step drew nothing. Kind 0 and kinds outside -1..34 do nothing and tell
// nothing; so do kinds 3..14 and 18..34 until their steps are built. Kinds 15
// to 17 are the ordered and random dissolves.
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

#include "engine/pixel/CTransitionFunctor.h"

#include "engine/graphics/ISurface.h"
#include "engine/pixel/CRuleBlitter.h"
#include "engine/pixel/CRuleMask.h"
#include "engine/pixel/CrossFadeKernels.h"
#include "engine/pixel/TransitionClip.h"

namespace {

constexpr int32_t kFirstKind = -1;
constexpr int32_t kLastKind = 34;
constexpr COLORREF kWhite = 0xFFFFFF;

bool IsKnownKind(int32_t kind)
{
    return kind >= kFirstKind && kind <= kLastKind;
}

} // namespace

void DispatchTransition(int32_t kind, ISurface* dest, ISurface* oldPicture, ISurface* newPicture,
    const POINT& dstPt, const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip,
    int32_t progress)
{
    if (!IsKnownKind(kind) || kind == 0)
        return;
    switch (kind) {
    case -1:
        if (dest)
            dest->FillAll(kWhite);
        break;
    case 1:
        TransCrossFade(dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
        break;
    case 2:
        CRuleBlitter(&TransitionRuleMask)
            .TransRuleFade(dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
        break;
    default:
        // Kinds 3..34 arrive with their steps.
        return;
    }
    if (!dest)
        return;
    const RECT touched = CalcTransitionRect(dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip);
    dest->OnTransitionBlt(oldPicture, newPicture, &dstPt, &oldPt, &newPt, &size, &clip, progress, touched);
}

RECT GetTransitionRect(int32_t kind, ISurface* dest, ISurface* oldPicture, ISurface* newPicture,
    const POINT& dstPt, const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t)
{
    if (!IsKnownKind(kind) || kind == 0)
        return RECT{0, 0, 0, 0};
    return CalcTransitionRect(dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip);
}

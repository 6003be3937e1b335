/*
 * Runs one step of a screen transition by looking up its kind in a compile-time table of functions
 * that share one signature. DispatchTransition calls the step and then reports the touched
 * rectangle to the destination, unless the table says that the step reports it itself.
 * GetTransitionRect works out the rectangle without drawing. The rule fade also depends on the
 * global TransitionRuleMask, which must be filled beforehand or that step draws nothing.
 */
#include "engine/pixel/CTransitionFunctor.h"

#include "engine/graphics/ISurface.h"
#include "engine/pixel/CRuleBlitter.h"
#include "engine/pixel/CRuleMask.h"
#include "engine/pixel/CrossFadeKernels.h"
#include "engine/pixel/TransComposite.h"
#include "engine/pixel/TransDissolve.h"
#include "engine/pixel/TransitionClip.h"

#include <array>
#include <cstddef>

namespace {

constexpr int32_t kFirstKind = -1;
constexpr int32_t kLastKind = 34;
constexpr COLORREF kWhite = 0xFFFFFF;

using TransitionStep = void (*)(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress);

void FillWhite(
    ISurface* dest, ISurface*, ISurface*, const POINT&, const POINT&, const POINT&, const SIZE&, const RECT&, int32_t)
{
    // The dispatcher tests dest only after the step has run, so a null one has to be handled here.
    if (dest)
        dest->FillAll(kWhite);
}

void RuleFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt, const POINT& oldPt,
    const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    // The blitter borrows the mask and keeps nothing else, so a temporary is enough.
    CRuleBlitter(&TransitionRuleMask)
        .TransRuleFade(dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
}

struct Kind {
    // Null for kind 0, which draws and tells nothing.
    TransitionStep step;
    // The step tells the destination itself as its last action (kinds 24
    // and up), so the dispatcher does not.
    bool stepTells;
};

// Indexed by kind + 1.
constexpr std::array<Kind, kLastKind - kFirstKind + 1> kKinds = [] {
    std::array<Kind, kLastKind - kFirstKind + 1> kinds{};
    // The order is the kind number itself, starting at -1: FillWhite at index 0 is kind -1, the
    // null at index 1 is kind 0, and RuleFade at index 3 is kind 2. Moving an entry renumbers the
    // kinds.
    constexpr TransitionStep steps[] = {FillWhite, nullptr, TransCrossFade, RuleFade, TransBandReveal,
        TransBlindsVertical, TransWipeDown, TransWipeUp, TransWipeRight, TransWipeLeft, TransBlindsHorizontalFade,
        TransBlindsVerticalFade, TransWipeDownFade, TransWipeUpFade, TransWipeRightFade, TransWipeLeftFade,
        TransDitherA, TransDitherB, TransRandomDissolve, TransEffectFadeDitherA, TransEffectFadeDitherB,
        TransEffectFadeRandom, TransMosaicOutIn, TransMosaicCross, TransZoomGrowNew, TransZoomShrinkOld,
        TransZoomEnlargeOld, TransZoomReduceNew, TransZoomGrowNewFade, TransZoomShrinkOldFade, TransZoomEnlargeOldFade,
        TransZoomReduceNewFade, TransScatterOutIn, TransScatterCross, TransSmearOutIn, TransSmearCross};
    // Adding a step without raising kLastKind, or the reverse, stops the build here.
    static_assert(std::size(steps) == kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
        kinds[i].step = steps[i];
        // Index 25 is kind 24, the first whose step tells the destination itself.
        kinds[i].stepTells = static_cast<int32_t>(i) + kFirstKind >= 24;
    }
    return kinds;
}();

bool IsKnownKind(int32_t kind)
{
    return kind >= kFirstKind && kind <= kLastKind;
}

bool IsBuilt(int32_t kind)
{
    // The range test must come first, since kind + 1 would otherwise index outside the table.
    return IsKnownKind(kind) && kKinds[kind + 1].step != nullptr;
}

} // namespace

void DispatchTransition(int32_t kind, ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t progress)
{
    if (!IsBuilt(kind))
        return;
    const Kind& entry = kKinds[kind + 1];
    entry.step(dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip, progress);
    // Without the stepTells test the destination would be told twice for kinds 24 and up.
    if (entry.stepTells || !dest)
        return;
    const RECT touched = CalcTransitionRect(dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip);
    dest->OnTransitionBlt(oldPicture, newPicture, &dstPt, &oldPt, &newPt, &size, &clip, progress, touched);
}

RECT GetTransitionRect(int32_t kind, ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
    const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t)
{
    // Kind 0 lies inside the known range but has no step, so it is excluded separately.
    if (!IsKnownKind(kind) || kind == 0)
        return RECT{0, 0, 0, 0};
    return CalcTransitionRect(dest, oldPicture, newPicture, dstPt, oldPt, newPt, size, clip);
}

#pragma once

#include "engine/system/Types.h"

#include <cstdint>

class CRuleMask;
class ISurface;

// The rule wipe (blit mode 4) and the rule transition (transition kind 2):
// each pixel takes its blend weight from a 256-entry table indexed by its
// mask level, built once per call from the progress (0..1024), the mask's
// softness and, for the wipe, the opacity. Low levels finish first; the
// softness sets how many levels lie on the soft edge. The mask's level
// (0, 0) sits on the destination point as the caller gave it, before any
// clipping; the mask is neither tiled nor scaled, and pixels beyond it are
// not drawn. Neither operation tells the destination anything: the
// dispatchers do.
class CRuleBlitter {
public:
    // The mask is not owned; null (or an empty mask) draws nothing.
    explicit CRuleBlitter(const CRuleMask* mask) : m_Mask(mask) {}

    // Wipes the source rect onto the destination at opacity alpha (clamped
    // to 0..255) and progress d. The source's blit type picks opaque,
    // colour-keyed or alpha-plane handling, its depth the kernel. Draws
    // nothing for a missing surface, an empty mask or clip, a source that is
    // not created, surfaces of different bytes per pixel, or a failed lock.
    // The destination's alpha plane is neither read nor written.
    void BltRule(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const RECT& clipRect,
        int32_t alpha, int32_t d) const;

    // Writes every destination pixel of the region as the old picture mixed
    // with the new one at its level's weight. Draws nothing for a missing
    // surface, an empty mask or region, pictures whose depth differs from
    // the destination's, a destination that is colour-keyed or has an alpha
    // plane (or is not created), or a failed lock.
    void TransRuleFade(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
        const POINT& oldPt, const POINT& newPt, const SIZE& size, const RECT& clip, int32_t d) const;

    // The level table for softness s, progress d (clamped to 0..1024, 1023
    // counting as 1024) and opacity alpha (clamped to 0..255): entry i is
    // ((F * 256 - 256 * i) / (s + 1)) + alpha - 255 with F = (256 + s) * d /
    // 1024, clamped to 0..255. The transition's table is the one at alpha 255.
    static void BuildLevels(uint8_t (&levels)[256], int softness, int32_t d, int32_t alpha);

private:
    // The wipe of a clipped, non-empty area for each kind of source; origin
    // is the caller's unclipped destination point, where the mask's level
    // (0, 0) lies. alpha and d are clamped already.
    void BltRuleOpaque(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const POINT& origin,
        int32_t alpha, int32_t d) const;
    void BltRuleKey(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const POINT& origin,
        int32_t alpha, int32_t d) const;
    void BltRuleAlpha(ISurface* dest, ISurface* src, const POINT& dstPt, const RECT& srcRect, const POINT& origin,
        int32_t alpha, int32_t d) const;
    // Locks the three surfaces and runs the old picture's depth's kernel over
    // the clipped region.
    void TransRuleFadeDraw(ISurface* dest, ISurface* oldPicture, ISurface* newPicture, const POINT& dstPt,
        const POINT& oldPt, const POINT& newPt, const POINT& origin, const SIZE& size, int32_t d) const;

    const CRuleMask* m_Mask;
};

/*
 * Computes a flat list of draw and notification records from a transition kind and its arguments,
 * without touching any pixels. Model picks the case for the kind and a Builder appends the records
 * in order, while its Draw methods drop calls whose checks fail. Replay walks the list and turns
 * each record into the real blit or callback. Opacity, stretch mode and destination bounds are
 * fixed when the list is built, so a replay matches only with the same pictures and a destination
 * of the same size.
 */
#pragma once

// The drawing sequence of each composite transition step (kinds 3 to 14 and
// 18 to 34) written out from the kind tables: which operations, in which
// order, with which arguments, down to the opacity blits, effect blits and
// stretches the Draw front-ends and the wipe blits make; and a replay of such
// a sequence through those operations onto another destination, so that a
// step can be compared pixel for pixel and hook for hook with its table.

#include "engine/graphics/ISurface.h"
#include "engine/pixel/BltClip.h"
#include "engine/pixel/BltEffects.h"
#include "engine/pixel/BltStretch.h"
#include "engine/pixel/CBltFunctor.h"
#include "engine/pixel/TransitionClip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace composite_model {

// The transition arguments of one call.
struct Args {
    ISurface* dest;
    ISurface* oldPicture;
    ISurface* newPicture;
    POINT dstPt, oldPt, newPt;
    SIZE size;
    RECT clip;
    int32_t progress;
};

enum class Pic { Old, New };

// Builder fills this as an aggregate, so the order of the fields matters. Fields that a type
// doesn't use are left zero.
struct Op {
    enum Type {
        Normal,     // BltNormal(pic, at, src, clip, a, p2)
        Effect,     // the effect blit of mode (5..9, 11..13), called directly
        Told,       // OnBlt of the destination as the blit dispatcher gives it
        Stretch,    // BltStretchNearest (mode 0) or BltStretchBilinear (mode 1)
        Transition, // OnTransitionBlt with the caller's arguments
    } type;
    Pic pic;
    // Its meaning depends on type: an effect number for Effect, the choice of filter for Stretch,
    // and 0 elsewhere.
    int mode;
    POINT at;
    RECT dst;
    RECT src;
    RECT clip;
    int32_t a;
    int32_t p2;
};

inline int32_t Clamp(int32_t p)
{
    // 1023 already counts as finished, so d >> 2 reaches 256 there instead of stopping at 255.
    return p < 0 ? 0 : p >= 1023 ? 1024 : p;
}

inline bool Valid(const RECT& r)
{
    // A negative left or top passes as long as the rectangle isn't empty and right and bottom
    // aren't negative. Enlarged pictures that start off the surface depend on this.
    return r.right >= 0 && r.bottom >= 0 && r.left < r.right && r.top < r.bottom;
}

inline RECT RectOf(POINT p, SIZE s)
{
    return RECT{p.x, p.y, p.x + s.cx, p.y + s.cy};
}

inline RECT Whole(ISurface* s)
{
    int32_t w = 0, h = 0;
    s->GetSize(w, h);
    return RECT{0, 0, w, h};
}

// The zoom sizes by the closed forms of the counter table, for one axis of
// extent e at step d.
inline int64_t Growing(int64_t e, int64_t d)
{
    // Adding 1048575 rounds the subtracted part up, so the size is 0 at step 0 and e at 1024. With
    // e = 100 and d = 512 it is 100 - 25 = 75. The arithmetic is 64-bit because e times 1048576 no
    // longer fits 32 bits from e = 2048.
    return e - (e * (1024 - d) * (1024 - d) + 1048575) / 1048576;
}
inline int64_t Shrinking(int64_t e, int64_t d)
{
    // A quarter sine from e at step 0 down to 0 at 1024, with the fraction cut off: e = 100 at d =
    // 512 gives 70.
    return static_cast<int64_t>(std::sin((1024 - d) * 90.0 / 1024 * 0.017453292519943295) * static_cast<double>(e));
}
inline int64_t Enlarging(int64_t e, int64_t d)
{
    // Grows quadratically from e to 2e; e = 100 at d = 512 gives 125.
    return e + e * d * d / 1048576;
}
inline int64_t Reducing(int64_t e, int64_t d)
{
    // Enlarging run backwards, from 2e at step 0 down to e at 1024.
    return e + e * (1024 - d) * (1024 - d) / 1048576;
}

// The rectangle of (cw, ch) centred on the region.
inline RECT Centred(const Args& t, int64_t cw, int64_t ch)
{
    // The division truncates toward zero, also when the zoomed size exceeds the region: 100
    // against 125 gives -12, so the rectangle runs from -12 to 113 around the region's origin.
    const int64_t left = t.dstPt.x + (t.size.cx - cw) / 2;
    const int64_t top = t.dstPt.y + (t.size.cy - ch) / 2;
    return RECT{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left + cw),
        static_cast<int32_t>(top + ch)};
}

class Builder {
public:
    explicit Builder(const Args& t) : m_T(t) {}

    ISurface* Of(Pic p) const { return p == Pic::Old ? m_T.oldPicture : m_T.newPicture; }

    // Appends without any check, so even an empty source rectangle is recorded.
    void Normal(Pic p, POINT at, RECT src, RECT clip, int32_t a)
    {
        ops.push_back(Op{Op::Normal, p, 0, at, {}, src, clip, a, 0});
    }
    void Effect(int mode, Pic p, POINT at, RECT src, RECT clip, int32_t a, int32_t p2)
    {
        ops.push_back(Op{Op::Effect, p, mode, at, {}, src, clip, a, p2});
    }
    void Told(Pic p, POINT at, RECT src, RECT clip, int32_t a, int32_t p2)
    {
        ops.push_back(Op{Op::Told, p, 0, at, {}, src, clip, a, p2});
    }
    void Transition() { ops.push_back(Op{Op::Transition, Pic::Old, 0, {}, {}, {}, {}, 0, 0}); }

    // The Draw front-ends: their checks, then the call they make.
    void DrawClip(Pic p, POINT at, RECT src, RECT clip, int32_t a)
    {
        if (Of(p) && Valid(src) && Valid(clip))
            Normal(p, at, src, clip, a);
    }
    void DrawRect(Pic p, POINT at, RECT src, int32_t a)
    {
        if (Of(p) && Valid(src) && Valid(Whole(m_T.dest)))
            Normal(p, at, src, Whole(m_T.dest), a);
    }
    void DrawStretchClip(Pic p, RECT dst, RECT src, RECT clip, int32_t a)
    {
        if (!Of(p) || !Valid(dst) || !Valid(src) || !Valid(clip))
            return;
        // Equal sizes become a plain blit. Kind 25 with an extent of 100 stays on this path up to
        // step 102, where Enlarging still returns 100.
        if (dst.right - dst.left == src.right - src.left && dst.bottom - dst.top == src.bottom - src.top)
            Normal(p, POINT{dst.left, dst.top}, src, clip, a);
        else
            ops.push_back(Op{Op::Stretch, p, Of(p)->m_SmoothStretch ? 1 : 0, {}, dst, src, clip, a, 0});
    }
    void DrawStretchRect(Pic p, RECT dst, RECT src, int32_t a)
    {
        // The destination's bounds are the clip here; the caller's clip plays no part.
        if (Of(p) && Valid(dst) && Valid(src))
            DrawStretchClip(p, dst, src, Whole(m_T.dest), a);
    }

    std::vector<Op> ops;

private:
    // Held by reference, so the Args must outlive the Builder.
    const Args& m_T;
};

inline bool SameDepth(const Args& t)
{
    // The null tests come first because GetBpp is called on all three surfaces.
    return t.dest && t.oldPicture && t.newPicture && t.oldPicture->GetBpp() == t.dest->GetBpp() &&
        t.newPicture->GetBpp() == t.dest->GetBpp();
}

// Kind 3.
inline void Bands(Builder& b, const Args& t)
{
    const int32_t s = Clamp(t.progress) >> 5;
    const int32_t x = t.dstPt.x, y = t.dstPt.y, w = t.size.cx, h = t.size.cy;
    for (int32_t k = 0; 32 * k < h; ++k) {
        // s runs from 0 to 32 and m is the row where new gives way to old. At progress 512, s is
        // 16, so band 0 takes rows 0 to 15 from the new picture and 16 to 31 from the old. A short
        // last band is cut at h, which can leave the old part empty.
        const int32_t e = std::min(32 * k + 32, h), m = std::min(32 * k + s, e);
        b.Normal(Pic::New, POINT{x, y + 32 * k}, RECT{t.newPt.x, t.newPt.y + 32 * k, t.newPt.x + w, t.newPt.y + m},
            t.clip, 256);
        b.Normal(Pic::Old, POINT{x, y + m}, RECT{t.oldPt.x, t.oldPt.y + m, t.oldPt.x + w, t.oldPt.y + e}, t.clip, 256);
    }
}

// The strips of the wipe of kind 5 + direction (0 down, 1 up, 2 right, 3
// left), then the wipe blit's own notice.
inline void Wipe(Builder& b, const Args& t, int direction, int32_t a, int32_t p)
{
    const int32_t x = t.dstPt.x, y = t.dstPt.y, w = t.size.cx, h = t.size.cy;
    const int32_t L = t.newPt.x, T = t.newPt.y, R = L + w, B = T + h;
    const int64_t len = direction < 2 ? h : w;
    const int64_t c = len >> 4;
    // Below 16 pixels c is 0, so no strips are drawn and the division is avoided; the notice after
    // the loop is still recorded.
    if (c != 0 && len > 0) {
        // Each strip trails the one before by 4 pixels, and the extra 4 * len / c lets the last
        // one finish. For len = 160, c is 10 and p = 512 gives off = 37: strips 0 to 6 are full,
        // the next three are 9, 5 and 1 wide, and the loop ends.
        const int64_t off = p * (c + (4 * len) / c) >> 10;
        for (int64_t k = 0; k * c < len; ++k) {
            int64_t n = off - 4 * k;
            if (n <= 0)
                break;
            // When len isn't a multiple of c the last strip is narrower: len = 100 gives c = 6 and
            // a 17th strip of 4.
            n = std::min({n, c, len - k * c});
            const auto kc = static_cast<int32_t>(k * c), m = static_cast<int32_t>(n);
            const auto l = static_cast<int32_t>(len);
            if (direction == 0)
                b.Normal(Pic::New, POINT{x, y + kc}, RECT{L, T + kc, R, T + kc + m}, t.clip, a);
            else if (direction == 1)
                b.Normal(Pic::New, POINT{x, y + l - kc - m}, RECT{L, B - kc - m, R, B - kc}, t.clip, a);
            else if (direction == 2)
                b.Normal(Pic::New, POINT{x + kc, y}, RECT{L + kc, T, L + kc + m, B}, t.clip, a);
            else
                b.Normal(Pic::New, POINT{x + l - kc - m, y}, RECT{R - kc - m, T, R - kc, B}, t.clip, a);
        }
    }
    b.Told(Pic::New, t.dstPt, RectOf(t.newPt, t.size), t.clip, a, p);
}

inline std::vector<Op> Model(int kind, const Args& t)
{
    Builder b(t);
    const int32_t d = Clamp(t.progress);
    const RECT oldRect = RectOf(t.oldPt, t.size), newRect = RectOf(t.newPt, t.size);
    const bool depth = SameDepth(t);
    const int64_t w = t.size.cx, h = t.size.cy;
    switch (kind) {
    case 3:
        if (depth)
            Bands(b, t);
        break;
    case 4:
    case 9:
    case 10:
    case 18:
    case 19:
    case 20:
        if (depth) {
            // Kinds 18 to 20 map to modes 7 to 9.
            const int mode = kind == 4 ? 6 : kind == 9 ? 5 : kind == 10 ? 6 : kind - 11;
            const int32_t a = kind == 4 ? 256 : d >> 2;
            b.Normal(Pic::Old, t.dstPt, oldRect, t.clip, 256);
            b.Effect(mode, Pic::New, t.dstPt, newRect, t.clip, a, d);
            b.Told(Pic::New, t.dstPt, newRect, t.clip, a, d);
        }
        break;
    case 5:
    case 6:
    case 7:
    case 8:
    case 11:
    case 12:
    case 13:
    case 14:
        if (depth) {
            b.Normal(Pic::Old, t.dstPt, oldRect, t.clip, 256);
            // The remainder maps both 5 to 8 and 11 to 14 onto directions 0 to 3; only the second
            // group fades with d >> 2.
            Wipe(b, t, (kind - 5) % 6, kind <= 8 ? 256 : d >> 2, d);
        }
        break;
    case 21:
    case 31:
    case 33:
        if (depth) {
            // Takes the raw progress, so both ends are handled separately below. For kind 21 the
            // strength climbs to 63 on the old picture, starts at 64 on the new one at 512 and
            // falls back to 0.
            const int32_t q = kind == 31 ? 4 : 8, p = t.progress;
            const int mode = kind == 21 ? 11 : kind == 31 ? 12 : 13;
            if (p < 512)
                b.Effect(mode, Pic::Old, t.dstPt, oldRect, t.clip, 256, p < 0 ? 0 : p / q);
            else
                b.Effect(mode, Pic::New, t.dstPt, newRect, t.clip, 256, p >= 1023 ? 0 : (1024 - p) / q);
        }
        break;
    case 22:
    case 32:
    case 34:
        if (depth) {
            const int mode = kind == 22 ? 11 : kind == 32 ? 12 : 13;
            const int32_t q = kind == 34 ? 16 : 8;
            // For kind 22 this runs from -256 at step 0 through 128 at 512 to 512 at the end, and
            // is passed on unclamped.
            const int32_t a = kind == 22 ? (d >> 2) + (d >> 1) - 256 : d >> 2;
            b.Effect(mode, Pic::Old, t.dstPt, oldRect, t.clip, 256, d / q);
            b.Effect(mode, Pic::New, t.dstPt, newRect, t.clip, a, (1024 - d) / q);
        }
        break;
    case 23:
    case 27:
        b.DrawClip(Pic::Old, t.dstPt, oldRect, t.clip, 256);
        // At step 0 the grown size is 0, so Valid rejects the rectangle and only the old picture
        // is recorded.
        b.DrawStretchClip(Pic::New, Centred(t, Growing(w, d), Growing(h, d)), newRect, t.clip,
            kind == 23 ? 256 : (d >> 3) + (d >> 2));
        break;
    case 24:
    case 28:
        b.DrawClip(Pic::New, t.dstPt, newRect, t.clip, 256);
        b.DrawStretchClip(Pic::Old, Centred(t, Shrinking(w, d), Shrinking(h, d)), oldRect, t.clip,
            kind == 24 ? 256 : 384 - (d >> 3) - (d >> 2));
        break;
    case 25:
        if (d == 1024)
            b.DrawClip(Pic::New, t.dstPt, newRect, t.clip, 256);
        else
            b.DrawStretchClip(Pic::Old, Centred(t, Enlarging(w, d), Enlarging(h, d)), oldRect, t.clip, 256);
        break;
    case 26:
        if (d == 0)
            b.DrawClip(Pic::Old, t.dstPt, oldRect, t.clip, 256);
        else
            b.DrawStretchClip(Pic::New, Centred(t, Reducing(w, d), Reducing(h, d)), newRect, t.clip, 256);
        break;
    case 29:
        b.DrawStretchClip(Pic::Old, Centred(t, Enlarging(w, d), Enlarging(h, d)), oldRect, t.clip, 256);
        // Clipped to the whole destination, unlike the old picture above, which keeps the caller's
        // clip.
        b.DrawRect(Pic::New, t.dstPt, newRect, d >> 2);
        break;
    case 30:
        b.DrawClip(Pic::Old, t.dstPt, oldRect, t.clip, 256);
        b.DrawStretchRect(Pic::New, Centred(t, Reducing(w, d), Reducing(h, d)), newRect, d >> 2);
        break;
    default:
        break;
    }
    // Recorded for unknown kinds and mismatched depths too, so the list is empty only when dest is
    // null.
    if (t.dest)
        b.Transition();
    return b.ops;
}

using EffectBlit = void (*)(ISurface*, ISurface*, const POINT&, const RECT&, const RECT&, int32_t, int32_t);

inline EffectBlit EffectOf(int mode)
{
    switch (mode) {
    case 5:
        return BltBlindsHorizontal;
    case 6:
        return BltBlindsVertical;
    case 7:
        return BltDitherA;
    case 8:
        return BltDitherB;
    case 9:
        return BltRandomDissolve;
    case 11:
        return BltMosaic;
    case 12:
        return BltScatter;
    // Takes mode 13 and any number not listed above.
    default:
        return BltSmear;
    }
}

// Runs ops onto dest with the pictures and arguments of t (whose dest is
// not used).
inline void Replay(const std::vector<Op>& ops, ISurface* dest, const Args& t)
{
    for (const Op& op : ops) {
        ISurface* pic = op.pic == Pic::Old ? t.oldPicture : t.newPicture;
        switch (op.type) {
        case Op::Normal:
            BltNormal(dest, pic, op.at, op.src, op.clip, op.a, op.p2);
            break;
        case Op::Effect:
            EffectOf(op.mode)(dest, pic, op.at, op.src, op.clip, op.a, op.p2);
            break;
        case Op::Told:
            // Sends only the notification, since Effect calls its blit directly. The affected
            // rectangle is recomputed for this dest.
            dest->OnBlt(pic, &op.at, &op.src, &op.clip, op.a, op.p2,
                CalcBltRect(dest, pic, op.at, op.src, op.clip, op.a, op.p2));
            break;
        case Op::Stretch:
            if (op.mode == 1)
                BltStretchBilinear(dest, pic, op.dst, op.src, op.clip, op.a, 0);
            else
                BltStretchNearest(dest, pic, op.dst, op.src, op.clip, op.a, 0);
            break;
        case Op::Transition:
            dest->OnTransitionBlt(t.oldPicture, t.newPicture, &t.dstPt, &t.oldPt, &t.newPt, &t.size, &t.clip,
                t.progress,
                CalcTransitionRect(dest, t.oldPicture, t.newPicture, t.dstPt, t.oldPt, t.newPt, t.size, t.clip));
            break;
        }
    }
}

} // namespace composite_model

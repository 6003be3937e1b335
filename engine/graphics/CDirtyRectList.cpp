/*
 * Gathers changed areas into a short list of rectangles, giving up precision when the list grows
 * too long or covers too much. Add clips and filters a rectangle and appends it, Collapse reduces
 * a full list to one entry, MergePass joins neighbours, and CoverageTest turns a list that fills
 * the clip into a single all-dirty entry. That state holds until Clear, which is also where a
 * waiting clip takes over.
 */
#include "engine/graphics/CDirtyRectList.h"

#include <algorithm>

namespace {

// Saturates instead of overflowing for rectangles near the 32-bit range.
int64_t Area(const RECT& r)
{
    const int64_t width = int64_t(r.right) - r.left;
    const int64_t height = int64_t(r.bottom) - r.top;
    int64_t area = 0;
    if (__builtin_mul_overflow(width, height, &area))
        area = (width < 0) != (height < 0) ? INT64_MIN : INT64_MAX;
    return area;
}

bool Touches(const RECT& a, const RECT& b)
{
    // The comparisons are inclusive: a rectangle ending at x = 10 touches one starting at x = 10
    // if their vertical ranges also meet.
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

void Grow(RECT& a, const RECT& b)
{
    a.left = std::min(a.left, b.left);
    a.top = std::min(a.top, b.top);
    a.right = std::max(a.right, b.right);
    a.bottom = std::max(a.bottom, b.bottom);
}

int32_t Saturate(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

CDirtyRectList::CDirtyRectList() = default;

void CDirtyRectList::Clear()
{
    m_AllDirty = false;
    m_Count = 0;
    for (int32_t i = 0; i < 5; ++i)
        m_Entries[i] = {};
    // The clip changes while the list is empty, so rectangles cut to the old clip are not mixed
    // with those cut to the new one.
    if (m_ClipPending) {
        m_Clip = m_PendingClip;
        m_ClipArea = Area(m_Clip);
        m_ClipOn = true;
        m_ClipPending = false;
    }
}

void CDirtyRectList::Add(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (m_AllDirty)
        return;
    RECT r{left, top, right, bottom};
    if (m_ClipOn) {
        r.left = std::max(r.left, m_Clip.left);
        r.top = std::max(r.top, m_Clip.top);
        r.right = std::min(r.right, m_Clip.right);
        r.bottom = std::min(r.bottom, m_Clip.bottom);
    }
    // Clipping a rectangle that lies wholly outside leaves its edges crossed, so this test drops
    // it too.
    if (r.right <= r.left || r.bottom <= r.top)
        return;
    const Entry entry{r, Area(r), false};
    if (m_Count == 0) {
        m_Entries[0] = entry;
        m_Count = 1;
        CoverageTest();
        return;
    }
    for (int32_t i = 0; i < m_Count; ++i) {
        const RECT& e = m_Entries[i].rect;
        if (e.left <= r.left && e.top <= r.top && e.right >= r.right && e.bottom >= r.bottom)
            return;
    }
    m_Entries[m_Count++] = entry;
    // This runs before the merge pass, so a fifth entry collapses the list even if it touches one
    // already held.
    if (m_Count >= 5)
        Collapse();
    MergePass();
}

void CDirtyRectList::AddRect(const RECT& rect)
{
    Add(rect.left, rect.top, rect.right, rect.bottom);
}

void CDirtyRectList::AddXYWH(int32_t x, int32_t y, int32_t width, int32_t height)
{
    // The far edges are added in 64 bits: x = 2147483600 with width 100 ends at 2147483647 instead
    // of wrapping to a negative edge.
    Add(x, y, Saturate(int64_t(x) + width), Saturate(int64_t(y) + height));
}

void CDirtyRectList::GetRect(RECT& rect, int32_t index)
{
    rect = index >= 0 && index < m_Count ? m_Entries[index].rect : RECT{};
}

void CDirtyRectList::SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_PendingClip = {left, top, right, bottom};
    m_ClipPending = true;
}

void CDirtyRectList::SetAllDirty()
{
    m_AllDirty = true;
    m_Count = 1;
    // Both callers get here only with a clip in force, so m_Clip and m_ClipArea are valid.
    m_Entries[0] = {m_Clip, m_ClipArea, false};
}

void CDirtyRectList::Collapse()
{
    if (m_ClipOn) {
        SetAllDirty();
        return;
    }
    if (m_Count == 0 || m_AllDirty)
        return;
    RECT bounds = m_Entries[0].rect;
    for (int32_t i = 1; i < m_Count; ++i)
        Grow(bounds, m_Entries[i].rect);
    // The bounds are taken first because Clear wipes the entries. Clear also brings a waiting clip
    // into force here.
    Clear();
    m_Entries[0] = {bounds, 0, false};
    m_Count = 1;
}

void CDirtyRectList::MergePass()
{
    if (m_AllDirty)
        return;
    // Entry a absorbs what it touches, and absorbed entries are only flagged so that the indices
    // stay valid during the loops. With x ranges 0-10, 10-20 and 20-30 in one row, the first grows
    // to 0-20, then reaches the third and ends as 0-30.
    for (int32_t a = 0; a < m_Count; ++a) {
        if (m_Entries[a].merged)
            continue;
        Entry& grown = m_Entries[a];
        for (int32_t b = a + 1; b < m_Count; ++b) {
            if (m_Entries[b].merged || !Touches(grown.rect, m_Entries[b].rect))
                continue;
            Grow(grown.rect, m_Entries[b].rect);
            grown.area = Area(grown.rect);
            m_Entries[b].merged = true;
            // The grown rectangle may now reach entries it missed before.
            bool merged = true;
            while (merged) {
                merged = false;
                for (int32_t k = 0; k < m_Count; ++k) {
                    if (k == a || k == b || m_Entries[k].merged || !Touches(grown.rect, m_Entries[k].rect))
                        continue;
                    Grow(grown.rect, m_Entries[k].rect);
                    grown.area = Area(grown.rect);
                    m_Entries[k].merged = true;
                    merged = true;
                    // The scan restarts from entry 0, since the larger rectangle may now touch one
                    // already passed over.
                    break;
                }
            }
        }
    }
    bool anyMerged = false;
    for (int32_t i = 0; i < m_Count; ++i)
        anyMerged = anyMerged || m_Entries[i].merged;
    if (anyMerged) {
        int32_t kept = 0;
        for (int32_t i = 0; i < m_Count; ++i) {
            if (!m_Entries[i].merged)
                m_Entries[kept++] = m_Entries[i];
        }
        for (int32_t i = 0; i < kept; ++i)
            m_Entries[i].merged = false;
        m_Count = kept;
    }
    CoverageTest();
}

void CDirtyRectList::CoverageTest()
{
    if (!m_ClipOn)
        return;
    // Several saturated 64-bit areas can exceed 64 bits when added. For a 640x480 clip the limit
    // is 307200: one 640x240 half gives 153600 and stays a rectangle, while both halves merge to
    // 307200 and make the list all dirty.
    __int128 sum = 0;
    for (int32_t i = 0; i < m_Count; ++i)
        sum += m_Entries[i].area;
    if (sum >= m_ClipArea)
        SetAllDirty();
}

#pragma once

#include "engine/graphics/IDirtyRectList.h"

// At most four separate dirty rectangles between calls. An added rectangle is
// clipped to the clip in force, dropped when empty or inside one already
// held, and merged with every rectangle it overlaps or touches (a shared edge
// or corner counts). A fifth separate rectangle collapses the list into the
// whole clip (all dirty) when a clip is in force, else into the bounding
// rectangle of all. When the areas held add up to the clip area (overlaps
// counted twice) the list becomes all dirty: one entry, the clip, and further
// additions are ignored until Clear. A clip set with SetClip comes into force
// at the next Clear; once in force, clipping stays on.
class CDirtyRectList : public IDirtyRectList {
public:
    CDirtyRectList();

    void Clear() override;
    void Add(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void AddRect(const RECT& rect) override;
    void AddXYWH(int32_t x, int32_t y, int32_t width, int32_t height) override;
    int32_t GetCount() override { return m_Count; }
    // A zero rectangle for an index outside 0..GetCount() - 1.
    void GetRect(RECT& rect, int32_t index) override;
    void SetClip(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    void GetClip(RECT& rect) override { rect = m_Clip; }

    bool IsAllDirty() const { return m_AllDirty; }

private:
    // Areas in 64 bits, saturated: 32-bit coordinates cannot overflow them.
    struct Entry {
        RECT rect;
        int64_t area;
        bool merged;
    };

    void Collapse();
    void MergePass();
    void CoverageTest();
    void SetAllDirty();

    static constexpr int32_t kCapacity = 6;

    Entry m_Entries[kCapacity] = {};
    int32_t m_Count = 0;
    bool m_AllDirty = false;
    bool m_ClipOn = false;
    RECT m_Clip = {};
    int64_t m_ClipArea = 0;
    bool m_ClipPending = false;
    RECT m_PendingClip = {};
};

#pragma once

#include "engine/graphics/CDirtyRectList.h"
#include "engine/graphics/ISprite.h"

#include <cstdint>
#include <vector>

// A drawable made of child drawables, sorted by priority (ascending, stable:
// equal priorities keep their push order; lower ones are drawn first, so
// higher ones lie on top). Once per frame it gathers the dirty rectangles of
// its shown children and redraws every child inside each of them only.
//
// The children are not owned: the owner keeps each alive while it is in the
// list and removes it before destroying it. Every walk over the children
// (Update, Invalidate, PostDraw, gathering, both draws) goes over a copy of
// the list taken when it starts, so a child may push, remove or reorder
// sprites of the same control from inside its own call; a child removed
// during a walk is not called again in that walk, nor in DrawDirty's later
// rectangles. Null sprites are ignored everywhere. Application thread only.
class CSpriteControl : public ISprite {
public:
    CSpriteControl();
    CSpriteControl(const CSpriteControl&) = delete;
    CSpriteControl& operator=(const CSpriteControl&) = delete;
    ~CSpriteControl() override;

    // Update of every child whose skip-update flag is clear.
    void Update() override;
    // Draws every child inside rect (intersected with the clip when one is
    // set), hidden children with the all-zero rectangle; then, target or
    // not, the own list is cleared and the next gathering may run.
    void Draw(CSurface* target, RECT rect) override;
    // Every child's Invalidate, its rectangles taken into the own list.
    void Invalidate() override;
    void PostDraw() override;
    // Both gather first (once per frame).
    int32_t GetDirtyRectCount() override;
    RECT& GetDirtyRect(RECT& out, int32_t index) override;
    // Marks the area before and after; the own list takes the clip at its
    // next clear. Once set, the clip stays on.
    void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    RECT& GetClipRect(RECT& out) override;
    bool IsClipped() override;
    bool IsDrawable() override;

    // Appends the sprite with both flags clear and takes over its area at
    // once; refused for a sprite already in the list.
    virtual void Push(ISprite* sprite, int32_t priority);
    // Push above everything present: the highest priority + 10, or -1000
    // into an empty control.
    virtual void PushTop(ISprite* sprite);
    // Takes the sprite out; the area it covered is redrawn next frame.
    virtual void Remove(ISprite* sprite);
    // Marks every child's area, then takes all out.
    virtual void Clear();
    // Marks the sprite's area; its place changes at the next sort.
    virtual void SetPriority(ISprite* sprite, int32_t priority);
    // 0 when absent.
    virtual int32_t GetPriority(ISprite* sprite);
    virtual bool Contains(ISprite* sprite);
    // The per-frame redraw onto target (null: nothing drawn, the frame still
    // ends): each gathered rectangle, clipped, is drawn with every child;
    // with none, every child is drawn once with the all-zero rectangle.
    virtual void DrawDirty(CSurface* target);
    virtual void AddDirtyRect(RECT rect);
    // Marks nothing.
    virtual void SetSkipUpdate(ISprite* sprite, bool skip);
    // Marks the sprite's area.
    virtual void SetHidden(ISprite* sprite, bool hidden);
    virtual void SetSkipUpdateAll(bool skip);
    // Marks every child's area first.
    virtual void SetHiddenAll(bool hidden);
    // false when absent.
    virtual bool GetSkipUpdate(ISprite* sprite);
    virtual bool GetHidden(ISprite* sprite);

    // The order the draws use; they sort by themselves.
    void Sort();

private:
    struct Entry {
        ISprite* sprite;
        bool skipUpdate;
        bool hidden;
        int32_t priority;
    };

    // A copy of the list and the removal count when it was taken. Every
    // walk over one copy skips the children removed since then, however
    // many walks it serves (DrawDirty's, one per rectangle).
    struct Snapshot {
        std::vector<Entry> entries;
        uint32_t removals;
    };

    Entry* _Find(ISprite* sprite);
    // The sprite's Invalidate, then its rectangles into the own list.
    void _TakeOver(ISprite* sprite);
    void _Gather();
    Snapshot _Snapshot() const;
    void _DrawChildren(const Snapshot& children, CSurface* target, const RECT& rect);
    // Calls f for each entry of children still in the list.
    template <class F>
    void _Walk(const Snapshot& children, F f);

    std::vector<Entry> m_Entries;
    CDirtyRectList m_DirtyList;
    bool m_Collected = false;
    bool m_ClipOn = false;
    RECT m_Clip = {0, 0, 0, 0};
    // Counts removals, so that walks look entries up only after one.
    uint32_t m_Removals = 0;
};

/*
 * Keeps a prioritised list of child sprites and turns their dirty rectangles into redraws. Changes
 * to the list put the affected sprite's area into m_DirtyList at once, while _Gather adds what the
 * shown children report, once until the next Draw or DrawDirty resets m_Collected. Calls to
 * children go through _Walk over a snapshot, and m_Removals tells a walk whether its copy may hold
 * sprites that have left the list.
 */
#include "engine/graphics/CSpriteControl.h"

#include "engine/graphics/SpriteRect.h"

#include <algorithm>
#include <cstdint>

CSpriteControl::CSpriteControl() = default;

CSpriteControl::~CSpriteControl() = default;

template <class F>
void CSpriteControl::_Walk(const Snapshot& children, F f)
{
    // The flags seen by f are those of the copy, so a flag changed during a walk counts from the
    // next snapshot on.
    for (const Entry& entry : children.entries) {
        if (!entry.sprite)
            continue;
        // The lookup compares pointers without touching the sprite, which may be destroyed once
        // removed. With no removal since the copy, the linear search is skipped.
        if (m_Removals != children.removals && !_Find(entry.sprite))
            continue;
        f(entry);
    }
}

CSpriteControl::Snapshot CSpriteControl::_Snapshot() const
{
    return Snapshot{m_Entries, m_Removals};
}

// The pointer goes into m_Entries and holds only until the list next changes.
CSpriteControl::Entry* CSpriteControl::_Find(ISprite* sprite)
{
    if (!sprite)
        return nullptr;
    for (Entry& entry : m_Entries) {
        if (entry.sprite == sprite)
            return &entry;
    }
    return nullptr;
}

void CSpriteControl::_TakeOver(ISprite* sprite)
{
    sprite->Invalidate();
    const int32_t count = sprite->GetDirtyRectCount();
    for (int32_t i = 0; i < count; ++i) {
        RECT r;
        m_DirtyList.AddRect(sprite->GetDirtyRect(r, i));
    }
}

void CSpriteControl::_Gather()
{
    if (m_Collected)
        return;
    // Set before the walk, so a child that asks this control for its rectangles meanwhile does not
    // start a second gathering.
    m_Collected = true;
    const Snapshot children = _Snapshot();
    _Walk(children, [this](const Entry& entry) {
        if (entry.hidden)
            return;
        const int32_t count = entry.sprite->GetDirtyRectCount();
        for (int32_t i = 0; i < count; ++i) {
            RECT r;
            m_DirtyList.AddRect(entry.sprite->GetDirtyRect(r, i));
        }
    });
}

void CSpriteControl::_DrawChildren(const Snapshot& children, CSurface* target, const RECT& rect)
{
    // A hidden child still gets its Draw call, with an empty area: a nested CSpriteControl, for
    // one, clears its list and m_Collected there.
    _Walk(children, [&](const Entry& entry) { entry.sprite->Draw(target, entry.hidden ? RECT{0, 0, 0, 0} : rect); });
}

void CSpriteControl::Sort()
{
    std::stable_sort(
        m_Entries.begin(), m_Entries.end(), [](const Entry& a, const Entry& b) { return a.priority < b.priority; });
}

void CSpriteControl::Update()
{
    const Snapshot children = _Snapshot();
    _Walk(children, [](const Entry& entry) {
        if (!entry.skipUpdate)
            entry.sprite->Update();
    });
}

void CSpriteControl::Draw(CSurface* target, RECT rect)
{
    if (target) {
        // Sorting comes before the snapshot, because the walk follows the order of the copy.
        Sort();
        const Snapshot children = _Snapshot();
        _DrawChildren(children, target, m_ClipOn ? sprite_rect::Intersect(rect, m_Clip) : rect);
    }
    m_DirtyList.Clear();
    m_Collected = false;
}

void CSpriteControl::DrawDirty(CSurface* target)
{
    if (target) {
        Sort();
        // Taken before gathering, so a child removed while rectangles are collected is skipped by
        // the draws below.
        const Snapshot children = _Snapshot();
        _Gather();
        // The rectangles are read first: drawing may add to the list.
        RECT rects[4];
        const int32_t count = std::min(m_DirtyList.GetCount(), 4);
        for (int32_t i = 0; i < count; ++i)
            m_DirtyList.GetRect(rects[i], i);
        for (int32_t i = 0; i < count; ++i)
            _DrawChildren(children, target, m_ClipOn ? sprite_rect::Intersect(rects[i], m_Clip) : rects[i]);
        // Without this a frame with nothing dirty would give the children no Draw call, and nested
        // controls would keep their collected state.
        if (count == 0)
            _DrawChildren(children, target, RECT{0, 0, 0, 0});
    }
    m_DirtyList.Clear();
    m_Collected = false;
}

void CSpriteControl::Invalidate()
{
    const Snapshot children = _Snapshot();
    _Walk(children, [this](const Entry& entry) { _TakeOver(entry.sprite); });
}

void CSpriteControl::PostDraw()
{
    const Snapshot children = _Snapshot();
    _Walk(children, [](const Entry& entry) { entry.sprite->PostDraw(); });
}

int32_t CSpriteControl::GetDirtyRectCount()
{
    _Gather();
    return m_DirtyList.GetCount();
}

RECT& CSpriteControl::GetDirtyRect(RECT& out, int32_t index)
{
    _Gather();
    m_DirtyList.GetRect(out, index);
    return out;
}

void CSpriteControl::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    Invalidate();
    m_Clip = RECT{left, top, right, bottom};
    m_ClipOn = true;
    m_DirtyList.SetClip(left, top, right, bottom);
    Invalidate();
}

RECT& CSpriteControl::GetClipRect(RECT& out)
{
    out = m_Clip;
    return out;
}

bool CSpriteControl::IsClipped()
{
    return m_ClipOn;
}

bool CSpriteControl::IsDrawable()
{
    return true;
}

void CSpriteControl::Push(ISprite* sprite, int32_t priority)
{
    // Pushing a sprite again leaves its present priority and flags as they are.
    if (!sprite || _Find(sprite))
        return;
    m_Entries.push_back(Entry{sprite, false, false, priority});
    _TakeOver(sprite);
}

void CSpriteControl::PushTop(ISprite* sprite)
{
    if (!sprite)
        return;
    if (m_Entries.empty()) {
        Push(sprite, -1000);
        return;
    }
    // The list is in order only after a sort, so the highest is searched for: priorities 20 and 5
    // give 30. At INT32_MAX the new sprite ties, and the stable sort still places it last.
    int32_t highest = m_Entries.front().priority;
    for (const Entry& entry : m_Entries)
        highest = std::max(highest, entry.priority);
    // Saturated: a priority near the top of the range stays in it.
    Push(sprite, highest > INT32_MAX - 10 ? INT32_MAX : highest + 10);
}

void CSpriteControl::Remove(ISprite* sprite)
{
    if (!_Find(sprite))
        return;
    // The area is taken while the sprite is still listed. Its Invalidate may change the list, so
    // the erase searches by pointer instead of keeping the entry found above.
    _TakeOver(sprite);
    std::erase_if(m_Entries, [sprite](const Entry& entry) { return entry.sprite == sprite; });
    ++m_Removals;
}

void CSpriteControl::Clear()
{
    Invalidate();
    // One increment is enough for all children: walks in progress only test whether the count
    // differs.
    if (!m_Entries.empty())
        ++m_Removals;
    m_Entries.clear();
}

void CSpriteControl::SetPriority(ISprite* sprite, int32_t priority)
{
    Entry* entry = _Find(sprite);
    if (!entry)
        return;
    // Written before _TakeOver, whose call into the sprite may change the list and invalidate
    // entry.
    entry->priority = priority;
    _TakeOver(sprite);
}

int32_t CSpriteControl::GetPriority(ISprite* sprite)
{
    // 0 is also a possible priority; Contains tells the two cases apart.
    const Entry* entry = _Find(sprite);
    return entry ? entry->priority : 0;
}

bool CSpriteControl::Contains(ISprite* sprite)
{
    return _Find(sprite) != nullptr;
}

void CSpriteControl::AddDirtyRect(RECT rect)
{
    m_DirtyList.AddRect(rect);
}

void CSpriteControl::SetSkipUpdate(ISprite* sprite, bool skip)
{
    if (Entry* entry = _Find(sprite))
        entry->skipUpdate = skip;
}

void CSpriteControl::SetHidden(ISprite* sprite, bool hidden)
{
    Entry* entry = _Find(sprite);
    if (!entry)
        return;
    // As in SetPriority, entry is not used after the sprite has been called. _TakeOver ignores the
    // flag, so hiding marks the area too.
    entry->hidden = hidden;
    _TakeOver(sprite);
}

void CSpriteControl::SetSkipUpdateAll(bool skip)
{
    // Reaches present children only; a sprite pushed later starts with the flag clear.
    for (Entry& entry : m_Entries)
        entry.skipUpdate = skip;
}

void CSpriteControl::SetHiddenAll(bool hidden)
{
    // Calls the children before the loop, so none of them can change the list while it is
    // iterated.
    Invalidate();
    for (Entry& entry : m_Entries)
        entry.hidden = hidden;
}

bool CSpriteControl::GetSkipUpdate(ISprite* sprite)
{
    const Entry* entry = _Find(sprite);
    return entry && entry->skipUpdate;
}

bool CSpriteControl::GetHidden(ISprite* sprite)
{
    const Entry* entry = _Find(sprite);
    return entry && entry->hidden;
}

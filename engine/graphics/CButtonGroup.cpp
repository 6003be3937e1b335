#include "engine/graphics/CButtonGroup.h"

#include "engine/graphics/CButtonSprite.h"

CButtonGroup::CButtonGroup() : m_Shared(std::make_shared<Shared>())
{
}

// Inside a walk or a notification the entries go to m_Shared, which the
// running ones keep alive.
CButtonGroup::~CButtonGroup()
{
    CButtonGroup::Clear();
}

CButtonGroup::CBusy::CBusy(std::shared_ptr<Shared> shared) : m_Shared(std::move(shared))
{
    ++m_Shared->busy;
}

CButtonGroup::CBusy::~CBusy()
{
    if (--m_Shared->busy > 0)
        return;
    std::vector<std::unique_ptr<Entry>> released;
    released.swap(m_Shared->released);
}

// The group and this object may be destroyed from inside the saved
// listener's call: nothing after it but the CBusy's end touches them.
void CButtonGroup::CEntryListener::OnPressed(CButtonSprite* button)
{
    const CBusy busy(m_Group->m_Shared);
    if (m_Entry->exclusive)
        m_Group->_SetLocked(true);
    if (m_Entry->saved)
        m_Entry->saved->OnPressed(button);
}

void CButtonGroup::CEntryListener::OnClicked(CButtonSprite* button)
{
    const CBusy busy(m_Group->m_Shared);
    if (m_Entry->exclusive)
        m_Group->_SetLocked(false);
    if (m_Entry->saved)
        m_Entry->saved->OnClicked(button);
}

void CButtonGroup::CEntryListener::OnHover(CButtonSprite* button)
{
    const CBusy busy(m_Group->m_Shared);
    if (m_Entry->saved)
        m_Entry->saved->OnHover(button);
}

CButtonGroup::Entry* CButtonGroup::_Find(CButtonSprite* button)
{
    if (!button)
        return nullptr;
    for (const auto& entry : m_Entries) {
        if (entry->button == button)
            return entry.get();
    }
    return nullptr;
}

void CButtonGroup::_SetLocked(bool locked)
{
    for (const auto& entry : m_Entries)
        entry->locked = locked;
}

void CButtonGroup::_Release(std::vector<std::unique_ptr<Entry>>::iterator at)
{
    Entry& entry = **at;
    if (entry.button->GetListener() == entry.listener.get())
        entry.button->SetListener(entry.saved);
    entry.removed = true;
    std::unique_ptr<Entry> taken = std::move(*at);
    m_Entries.erase(at);
    if (m_Shared->busy > 0)
        m_Shared->released.push_back(std::move(taken));
}

void CButtonGroup::Add(CButtonSprite* button, bool exclusive)
{
    if (!button || _Find(button))
        return;
    auto entry = std::make_unique<Entry>();
    entry->button = button;
    entry->saved = button->GetListener();
    entry->listener = std::make_unique<CEntryListener>(this, entry.get());
    entry->exclusive = exclusive;
    button->SetListener(entry->listener.get());
    m_Entries.push_back(std::move(entry));
}

void CButtonGroup::Remove(CButtonSprite* button)
{
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it) {
        if ((*it)->button == button) {
            _Release(it);
            return;
        }
    }
}

void CButtonGroup::Clear()
{
    while (!m_Entries.empty())
        _Release(m_Entries.begin());
}

bool CButtonGroup::Contains(CButtonSprite* button)
{
    return _Find(button) != nullptr;
}

void CButtonGroup::MouseEvent(int32_t x, int32_t y, bool pressed)
{
    OnMouse(x, y, pressed);
}

void CButtonGroup::OnMouse(int32_t x, int32_t y, bool pressed)
{
    const CBusy busy(m_Shared);
    std::vector<Entry*> entries;
    entries.reserve(m_Entries.size());
    for (const auto& entry : m_Entries)
        entries.push_back(entry.get());
    // A group destroyed from inside a button's call has released (and
    // kept) every entry: the rest of the walk skips them.
    for (Entry* entry : entries) {
        if (entry->removed || !entry->enabled || entry->locked)
            continue;
        entry->button->OnMouse(x, y, pressed);
        if (!pressed)
            continue;
        // A button that left the group from inside its own press is not
        // asked again; the press ended there.
        if (entry->removed || entry->button->HitTestCursor())
            break;
    }
}

bool CButtonGroup::IsCursorOverAny()
{
    for (const auto& entry : m_Entries) {
        if (entry->button->HitTestCursor())
            return true;
    }
    return false;
}

void CButtonGroup::Disable(CButtonSprite* button)
{
    if (Entry* entry = _Find(button))
        entry->enabled = false;
}

void CButtonGroup::Enable(CButtonSprite* button)
{
    if (Entry* entry = _Find(button))
        entry->enabled = true;
}

void CButtonGroup::DisableAll()
{
    for (const auto& entry : m_Entries)
        entry->enabled = false;
}

void CButtonGroup::EnableAll()
{
    for (const auto& entry : m_Entries)
        entry->enabled = true;
}

void CButtonGroup::_Show(Entry& entry)
{
    if (entry.visible)
        return;
    entry.button->SetAlpha(entry.savedAlpha);
    entry.visible = true;
}

void CButtonGroup::_Hide(Entry& entry)
{
    if (!entry.visible)
        return;
    entry.savedAlpha = entry.button->GetAlpha();
    entry.button->SetAlpha(0);
    entry.visible = false;
}

void CButtonGroup::Show(CButtonSprite* button)
{
    if (Entry* entry = _Find(button))
        _Show(*entry);
}

void CButtonGroup::Hide(CButtonSprite* button)
{
    if (Entry* entry = _Find(button))
        _Hide(*entry);
}

void CButtonGroup::ShowAll()
{
    for (const auto& entry : m_Entries)
        _Show(*entry);
}

void CButtonGroup::HideAll()
{
    for (const auto& entry : m_Entries)
        _Hide(*entry);
}

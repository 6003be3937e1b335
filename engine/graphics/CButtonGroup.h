#pragma once

#include "engine/graphics/IButtonListener.h"

#include <cstdint>
#include <memory>
#include <vector>

class CButtonSprite;

// Routes the mouse to a screen's buttons, in the order they were added: a
// press reaches at most the first button under the pointer, and an
// exclusive button locks every button of the group from its OnPressed until
// an exclusive button's OnClicked. Hidden buttons (alpha 0) still get the
// mouse; disabled and locked ones do not.
//
// The group puts a listener of its own between each button and the
// button's listener, which still receives every notification. The buttons
// are not owned, but the group gives each its listener back when it lets
// it go (Remove, Clear, destructor), so the buttons must outlive the group
// or leave it first. Entries may be removed, and the group itself
// destroyed, from inside a notification it forwards or a walk of OnMouse.
class CButtonGroup {
public:
    CButtonGroup();
    CButtonGroup(const CButtonGroup&) = delete;
    CButtonGroup& operator=(const CButtonGroup&) = delete;
    virtual ~CButtonGroup();

    // Ignored for null and for a button already in the group.
    virtual void Add(CButtonSprite* button, bool exclusive);
    virtual void Remove(CButtonSprite* button);
    virtual void Clear();
    virtual bool Contains(CButtonSprite* button);
    virtual void MouseEvent(int32_t x, int32_t y, bool pressed);
    // Every enabled, unlocked button's OnMouse in order; with pressed set
    // the walk stops at the first of them under the system pointer.
    virtual void OnMouse(int32_t x, int32_t y, bool pressed);
    // Any button of the group, enabled or not, under the system pointer.
    virtual bool IsCursorOverAny();
    virtual void Disable(CButtonSprite* button);
    virtual void Enable(CButtonSprite* button);
    virtual void DisableAll();
    virtual void EnableAll();
    // Restores the alpha a Hide saved; nothing for a shown button.
    virtual void Show(CButtonSprite* button);
    // Saves the alpha and sets it to 0; nothing for a hidden button.
    virtual void Hide(CButtonSprite* button);
    virtual void ShowAll();
    virtual void HideAll();

private:
    struct Entry;
    struct Shared;
    class CBusy;

    // Forwards a button's notifications to the listener it had before.
    class CEntryListener : public IButtonListener {
    public:
        CEntryListener(CButtonGroup* group, Entry* entry) : m_Group(group), m_Entry(entry) {}
        void OnPressed(CButtonSprite* button) override;
        void OnClicked(CButtonSprite* button) override;
        void OnHover(CButtonSprite* button) override;

    private:
        CButtonGroup* m_Group;
        Entry* m_Entry;
    };

    struct Entry {
        CButtonSprite* button = nullptr;
        IButtonListener* saved = nullptr;
        std::unique_ptr<CEntryListener> listener;
        bool exclusive = false;
        bool visible = true;
        bool enabled = true;
        bool locked = false;
        bool removed = false;
        int32_t savedAlpha = 0;
    };

    // What a walk or a forwarded notification still needs when the group
    // is destroyed from inside it: the count of those running and the
    // entries released meanwhile, destroyed when the last one ends.
    struct Shared {
        int32_t busy = 0;
        std::vector<std::unique_ptr<Entry>> released;
    };

    // Counts one walk or notification for its scope; touches only Shared.
    class CBusy {
    public:
        explicit CBusy(std::shared_ptr<Shared> shared);
        ~CBusy();
        CBusy(const CBusy&) = delete;
        CBusy& operator=(const CBusy&) = delete;

    private:
        std::shared_ptr<Shared> m_Shared;
    };

    Entry* _Find(CButtonSprite* button);
    void _SetLocked(bool locked);
    // Gives the button its listener back and takes the entry out; while a
    // walk or a notification runs it is destroyed only when that ends.
    void _Release(std::vector<std::unique_ptr<Entry>>::iterator at);
    void _Show(Entry& entry);
    void _Hide(Entry& entry);

    std::vector<std::unique_ptr<Entry>> m_Entries;
    std::shared_ptr<Shared> m_Shared;
};

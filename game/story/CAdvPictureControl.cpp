/*
 * Keeps the picture layer and the game store in step, so that a loaded game can rebuild its stage.
 * The show and remove methods write the store and then the layer, Commit brings the result to the
 * screen, and Update releases the loop overlay once a commit has left it unused. Restore goes the
 * other way, from the store through the same methods. The sprite calls mostly pass straight to the
 * layer.
 */
#include "game/story/CAdvPictureControl.h"

#include "game/app/CGameApp.h"
#include "game/story/StoryVariables.h"

CAdvPictureControl::CAdvPictureControl(CGameApp& app) : m_App(app)
{
    int32_t width = 0, height = 0;
    m_App.GetClientSize(width, height);
    m_Layer.Create(width, height);
    CValueFile& store = m_App.GetGameStore();
    store.Value(story::kGameIntPictureShown) = 0;
    store.Value(story::kGameIntBackgroundColor) = 0;
    m_Layer.SetBackgroundColor(0);
    m_Layer.Commit(0, 0);
    // The layer was committed directly, not through this class's Commit, so the flag is set by
    // hand for the Update that follows.
    m_CommitPending = true;
    Update();
}

CAdvPictureControl::~CAdvPictureControl() = default;

void CAdvPictureControl::Update()
{
    m_Layer.Update();
    if (m_CommitPending) {
        m_CommitPending = false;
        // Waits for a commit because LoopOverlayOff only detaches the overlay from the stage being
        // prepared; until then its frames may still be on show.
        if (!m_LoopOverlayOn)
            m_LoopOverlay.Stop();
    }
}

void CAdvPictureControl::Draw(CSurface* target, RECT rect)
{
    m_Layer.Draw(target, rect);
}

void CAdvPictureControl::Invalidate()
{
    m_Layer.Invalidate();
}

void CAdvPictureControl::PostDraw()
{
    m_Layer.PostDraw();
}

int32_t CAdvPictureControl::GetDirtyRectCount()
{
    return m_Layer.GetDirtyRectCount();
}

RECT& CAdvPictureControl::GetDirtyRect(RECT& out, int32_t index)
{
    return m_Layer.GetDirtyRect(out, index);
}

void CAdvPictureControl::SetClipRect(int32_t, int32_t, int32_t, int32_t)
{
}

RECT& CAdvPictureControl::GetClipRect(RECT& out)
{
    out = RECT{0, 0, 0, 0};
    return out;
}

bool CAdvPictureControl::IsClipped()
{
    return false;
}

bool CAdvPictureControl::IsDrawable()
{
    return m_Layer.IsDrawable();
}

void CAdvPictureControl::ClearAll()
{
    m_Layer.ClearAll();
    m_LoopOverlayOn = false;
    m_CommitPending = false;
    m_LoopOverlay.Stop();
    CValueFile& store = m_App.GetGameStore();
    // Relies on the stage's ints lying in a row from the background's flag to the overlay's; an
    // entry placed between them is zeroed as well.
    for (int32_t i = story::kGameIntPictureShown; i <= story::kGameIntLoopOverlay; ++i)
        store.Value(i) = 0;
    for (int32_t slot = 0; slot < CAdvPictureLayer::kSlotCount; ++slot)
        store.String(story::kGameStringPicture + slot).clear();
}

void CAdvPictureControl::ShowPicture(int32_t slot, const std::string& file)
{
    if (!_IsSlot(slot))
        return;
    CValueFile& store = m_App.GetGameStore();
    store.Value(story::kGameIntPictureShown + slot) = 1;
    store.String(story::kGameStringPicture + slot) = file;
    m_Layer.SetCharacter(slot, file);
}

void CAdvPictureControl::ShowColor(COLORREF color)
{
    CValueFile& store = m_App.GetGameStore();
    // Only the flag is cleared. An old picture name may stay in the store, but Restore uses a name
    // only when its flag is set.
    store.Value(story::kGameIntPictureShown) = 0;
    store.Value(story::kGameIntBackgroundColor) = static_cast<int32_t>(color);
    m_Layer.SetBackgroundColor(color);
}

void CAdvPictureControl::RemovePicture(int32_t slot)
{
    if (!_IsSlot(slot))
        return;
    CValueFile& store = m_App.GetGameStore();
    store.Value(story::kGameIntPictureShown + slot) = 0;
    store.String(story::kGameStringPicture + slot).clear();
    m_Layer.RemoveCharacter(slot);
}

void CAdvPictureControl::ShowPictureAlt(int32_t slot, const std::string& file)
{
    // Does the same as ShowPicture; the store does not record which of the two was called.
    ShowPicture(slot, file);
}

void CAdvPictureControl::RemoveCharacters()
{
    for (int32_t slot = 1; slot < CAdvPictureLayer::kSlotCount; ++slot)
        RemovePicture(slot);
}

// The background colour stays in the store and the layer, as RemovePicture touches only a slot's
// flag and name.
void CAdvPictureControl::RemoveAll()
{
    RemovePicture(0);
    RemoveCharacters();
}

void CAdvPictureControl::LoopOverlayOn()
{
    m_App.GetGameStore().Value(story::kGameIntLoopOverlay) = 1;
    m_LoopOverlay.Start();
    m_Layer.SetOverlay(0, &m_LoopOverlay);
    m_LoopOverlayOn = true;
}

void CAdvPictureControl::LoopOverlayOff()
{
    // The overlay is not stopped here; Update does that after the next commit.
    m_App.GetGameStore().Value(story::kGameIntLoopOverlay) = 0;
    m_Layer.SetOverlay(0, nullptr);
    m_LoopOverlayOn = false;
}

void CAdvPictureControl::Commit(int32_t kind, int32_t frames)
{
    m_Layer.Commit(kind, frames);
    m_CommitPending = true;
}

bool CAdvPictureControl::IsTransitioning() const
{
    return m_Layer.IsTransitioning();
}

void CAdvPictureControl::Restore()
{
    // Everything is copied out before anything is shown, since the methods called below write to
    // the same entries they would be read from.
    CValueFile& store = m_App.GetGameStore();
    const int32_t color = store.Value(story::kGameIntBackgroundColor);
    bool shown[CAdvPictureLayer::kSlotCount];
    std::string names[CAdvPictureLayer::kSlotCount];
    for (int32_t slot = 0; slot < CAdvPictureLayer::kSlotCount; ++slot) {
        shown[slot] = store.Value(story::kGameIntPictureShown + slot) != 0;
        names[slot] = store.String(story::kGameStringPicture + slot);
    }
    const bool overlay = store.Value(story::kGameIntLoopOverlay) != 0;
    for (int32_t slot = 0; slot < CAdvPictureLayer::kSlotCount; ++slot) {
        // A slot with its flag set gets its picture back. Slot 0 without one falls back to the
        // stored colour, and an empty character slot is removed.
        if (shown[slot])
            ShowPicture(slot, names[slot]);
        else if (slot == 0)
            ShowColor(static_cast<COLORREF>(color));
        else
            RemovePicture(slot);
    }
    if (overlay)
        LoopOverlayOn();
    else
        LoopOverlayOff();
    // Kind 0 with 0 frames, so the loaded stage appears without a transition.
    Commit(0, 0);
}

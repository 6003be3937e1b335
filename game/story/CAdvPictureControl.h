#pragma once

#include "engine/adv/presentation/CAdvPictureLayer.h"
#include "engine/graphics/ISprite.h"
#include "game/app/CGameObject.h"
#include "game/story/CLoopOverlay.h"

#include <cstdint>
#include <string>

class CGameApp;

// The story's stage as the scripts see it: slot 0 the background (a picture
// or a plain colour), slots 1 to 3 the centre, left and right characters,
// and the loop overlay. Every change is written into the game store at once
// (ints 100..105, strings 2..5), so that Restore can rebuild the stage from
// a loaded game; the stage shows it at the next Commit. Slots outside 0..3
// are ignored. The application outlives the control.
class CAdvPictureControl : public ISprite, public CGameObject {
public:
    // A black stage of the window's client size.
    explicit CAdvPictureControl(CGameApp& app);
    CAdvPictureControl(const CAdvPictureControl&) = delete;
    CAdvPictureControl& operator=(const CAdvPictureControl&) = delete;
    ~CAdvPictureControl() override;

    // The layer's Update; after a commit with the loop overlay off, the
    // overlay's frames are released.
    void Update() override;
    void Draw(CSurface* target, RECT rect) override;
    void Invalidate() override;
    void PostDraw() override;
    int32_t GetDirtyRectCount() override;
    RECT& GetDirtyRect(RECT& out, int32_t index) override;
    // Nothing.
    void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    // All zeros.
    RECT& GetClipRect(RECT& out) override;
    // false.
    bool IsClipped() override;
    bool IsDrawable() override;

    // Black, no overlay, the store's stage entries cleared; at once.
    void ClearAll();
    void ShowPicture(int32_t slot, const std::string& file);
    // COLORREF (0x00BBGGRR) as the background.
    void ShowColor(COLORREF color);
    void RemovePicture(int32_t slot);
    void ShowPictureAlt(int32_t slot, const std::string& file);
    // Slots 1 to 3.
    void RemoveCharacters();
    void RemoveAll();
    void LoopOverlayOn();
    void LoopOverlayOff();
    // kind and frames as CAdvPictureLayer::Commit takes them.
    void Commit(int32_t kind, int32_t frames);
    bool IsTransitioning() const;
    // Rebuilds the stage from the game store and shows it at once.
    void Restore();

    CAdvPictureLayer& GetLayer() { return m_Layer; }
    CLoopOverlay& GetLoopOverlay() { return m_LoopOverlay; }

private:
    static bool _IsSlot(int32_t slot) { return slot >= 0 && slot < CAdvPictureLayer::kSlotCount; }

    CGameApp& m_App;
    CAdvPictureLayer m_Layer;
    CLoopOverlay m_LoopOverlay;
    bool m_LoopOverlayOn = false;
    bool m_CommitPending = false;
};

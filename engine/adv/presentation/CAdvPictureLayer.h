#pragma once

#include "engine/adv/presentation/CLayerTransition.h"
#include "engine/adv/presentation/IStageSprite.h"
#include "engine/graphics/CColorSprite.h"
#include "engine/graphics/CImageSprite.h"
#include "engine/graphics/CSpriteControl.h"

#include <cstdint>
#include <string>

// The story stage: a background, three character positions (slots 1 centre,
// 2 left, 3 right; slot 0 is the background), ten free pictures and ten
// overlays. The setters only record a request; Commit applies them all at
// once, through a transition from the old picture to the new one. Background
// and characters are composed at each commit into one picture of the stage
// size; pictures 0..4 and overlays 0..4 lie above it, pictures and overlays
// 5..9 below, overlay k just above picture k. Outside drawables are not
// owned: their owner keeps them alive while the layer holds them. Setters
// ignore a slot outside 0..3 and an index outside 0..9. Application thread
// only.
class CAdvPictureLayer : public ISprite {
public:
    static constexpr int32_t kSlotCount = 4;
    static constexpr int32_t kPictureCount = 10;

    CAdvPictureLayer();
    CAdvPictureLayer(const CAdvPictureLayer&) = delete;
    CAdvPictureLayer& operator=(const CAdvPictureLayer&) = delete;
    ~CAdvPictureLayer() override;

    void Update() override;
    void Draw(CSurface* target, RECT rect) override;
    void Invalidate() override;
    // Composes background and characters again (after lost surfaces were
    // restored), then passes it on to the transition.
    void PostDraw() override;
    int32_t GetDirtyRectCount() override;
    RECT& GetDirtyRect(RECT& out, int32_t index) override;
    void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    RECT& GetClipRect(RECT& out) override;
    // false.
    bool IsClipped() override;
    bool IsDrawable() override;

    // The stage size; then a black background, committed at once.
    void Create(int32_t width, int32_t height);
    // Removes every slot, picture and overlay and commits at once: black.
    void ClearAll();
    void ChangeCharacter(int32_t slot, IStageSprite* sprite);
    // An image file loaded at the commit; one that cannot be loaded leaves
    // the slot empty (slot 0: black).
    void SetCharacter(int32_t slot, const std::string& file);
    // COLORREF (0x00BBGGRR).
    void SetBackgroundColor(COLORREF color);
    // Slot 0 becomes black.
    void RemoveCharacter(int32_t slot);
    void ChangePicture(int32_t index, IStageSprite* sprite, int32_t x, int32_t y);
    // A file that cannot be loaded draws nothing.
    void SetPicture(int32_t index, const std::string& file, int32_t x, int32_t y);
    void RemovePicture(int32_t index);
    // Null removes the overlay. An overlay not given again before a commit
    // is missing from the old picture of its transition.
    void SetOverlay(int32_t index, IStageSprite* sprite);
    // Applies every request; see CLayerTransition::Begin for kind and frames.
    void Commit(int32_t kind, int32_t frames);
    bool IsTransitioning() const { return m_Transition.IsActive(); }
    bool IsControlClipped() { return m_Control.IsClipped(); }

    CLayerTransition& GetTransition() { return m_Transition; }

private:
    enum Request : int32_t { kNone = 0, kColor = 1, kFile = 2, kOutside = 3, kRemove = 4 };

    struct SlotRequest {
        int32_t code = kNone;
        IStageSprite* sprite = nullptr;
        std::string file;
        COLORREF color = 0;
    };
    struct PictureRequest {
        int32_t code = kNone;
        IStageSprite* sprite = nullptr;
        std::string file;
        int32_t x = 0;
        int32_t y = 0;
    };
    struct OverlayRequest {
        int32_t code = kNone;
        IStageSprite* sprite = nullptr;
    };

    static bool _IsSlot(int32_t slot) { return slot >= 0 && slot < kSlotCount; }
    static bool _IsIndex(int32_t index) { return index >= 0 && index < kPictureCount; }
    static int32_t _PicturePriority(int32_t index);
    static int32_t _OverlayPriority(int32_t index) { return _PicturePriority(index) + 5; }

    void _ApplySlots();
    void _ShowBlack();
    void _Compose();
    void _ApplyPictures();
    void _ApplyOverlays();

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    CSpriteControl m_Control;
    CLayerTransition m_Transition;
    CColorSprite m_Color;
    TStageSpriteAdapter<CColorSprite> m_ColorStage{m_Color};
    CImageSprite m_SlotImages[kSlotCount];
    TStageSpriteAdapter<CImageSprite> m_SlotStage[kSlotCount] = {TStageSpriteAdapter<CImageSprite>{m_SlotImages[0]},
        TStageSpriteAdapter<CImageSprite>{m_SlotImages[1]}, TStageSpriteAdapter<CImageSprite>{m_SlotImages[2]},
        TStageSpriteAdapter<CImageSprite>{m_SlotImages[3]}};
    CImageSprite m_PictureImages[kPictureCount];
    TStageSpriteAdapter<CImageSprite> m_PictureStage[kPictureCount] = {
        TStageSpriteAdapter<CImageSprite>{m_PictureImages[0]}, TStageSpriteAdapter<CImageSprite>{m_PictureImages[1]},
        TStageSpriteAdapter<CImageSprite>{m_PictureImages[2]}, TStageSpriteAdapter<CImageSprite>{m_PictureImages[3]},
        TStageSpriteAdapter<CImageSprite>{m_PictureImages[4]}, TStageSpriteAdapter<CImageSprite>{m_PictureImages[5]},
        TStageSpriteAdapter<CImageSprite>{m_PictureImages[6]}, TStageSpriteAdapter<CImageSprite>{m_PictureImages[7]},
        TStageSpriteAdapter<CImageSprite>{m_PictureImages[8]}, TStageSpriteAdapter<CImageSprite>{m_PictureImages[9]}};
    // What each slot, picture and overlay shows now; null: nothing.
    IStageSprite* m_Slots[kSlotCount] = {};
    IStageSprite* m_Pictures[kPictureCount] = {};
    IStageSprite* m_Overlays[kPictureCount] = {};
    int32_t m_PictureX[kPictureCount] = {};
    int32_t m_PictureY[kPictureCount] = {};
    CImageSprite m_Composition;
    SlotRequest m_SlotRequests[kSlotCount];
    PictureRequest m_PictureRequests[kPictureCount];
    OverlayRequest m_OverlayRequests[kPictureCount];
};

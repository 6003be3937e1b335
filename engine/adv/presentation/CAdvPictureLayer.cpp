/*
 * Keeps a stage in two sets of data: requests that the setters write, and the current slots,
 * pictures and overlays that drawing uses. Commit moves the first into the second, rebuilding the
 * content of m_Control from nothing while m_Transition holds a snapshot of what stood there
 * before. Drawing, updating and dirty rectangles all go through m_Transition, which has m_Control
 * as its source. Background and characters never enter m_Control themselves; _Compose draws them
 * into one image, and that image is pushed.
 */
#include "engine/adv/presentation/CAdvPictureLayer.h"

namespace {

constexpr int32_t kOpaque = 256;
constexpr int32_t kCompositionPriority = 300;
// Inside the composition.
constexpr int32_t kSlotPriorities[CAdvPictureLayer::kSlotCount] = {100, 400, 200, 300};

} // namespace

CAdvPictureLayer::CAdvPictureLayer() = default;

CAdvPictureLayer::~CAdvPictureLayer() = default;

int32_t CAdvPictureLayer::_PicturePriority(int32_t index)
{
    // Steps of 10 leave room for each overlay at the picture's priority plus 5. Picture 2 gets 425
    // and its overlay 430; picture 7 gets 135 and its overlay 140, both under the composition at
    // 300.
    return index < 5 ? 405 + 10 * index : 115 + 10 * (index - 5);
}

void CAdvPictureLayer::Update()
{
    m_Transition.Update();
}

void CAdvPictureLayer::Draw(CSurface* target, RECT rect)
{
    m_Transition.Draw(target, rect);
}

void CAdvPictureLayer::Invalidate()
{
    m_Transition.Invalidate();
}

void CAdvPictureLayer::PostDraw()
{
    // First, so that a transition that takes its pictures again takes the
    // restored stage.
    _Compose();
    m_Transition.PostDraw();
}

int32_t CAdvPictureLayer::GetDirtyRectCount()
{
    return m_Transition.GetDirtyRectCount();
}

RECT& CAdvPictureLayer::GetDirtyRect(RECT& out, int32_t index)
{
    return m_Transition.GetDirtyRect(out, index);
}

void CAdvPictureLayer::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_Control.SetClipRect(left, top, right, bottom);
}

RECT& CAdvPictureLayer::GetClipRect(RECT& out)
{
    return m_Control.GetClipRect(out);
}

bool CAdvPictureLayer::IsClipped()
{
    return false;
}

bool CAdvPictureLayer::IsDrawable()
{
    return m_Transition.IsDrawable();
}

void CAdvPictureLayer::Create(int32_t width, int32_t height)
{
    // Source, size and the two members must all be set before the Commit below: the transition
    // makes its pictures in that size, and _Compose and the background colour use m_Width and
    // m_Height.
    m_Control.SetClipRect(0, 0, width, height);
    m_Transition.SetSource(&m_Control);
    m_Transition.SetSize(width, height);
    m_Width = width;
    m_Height = height;
    SetBackgroundColor(0);
    Commit(0, 0);
}

void CAdvPictureLayer::ClearAll()
{
    for (int32_t slot = 0; slot < kSlotCount; ++slot)
        RemoveCharacter(slot);
    for (int32_t index = 0; index < kPictureCount; ++index) {
        RemovePicture(index);
        SetOverlay(index, nullptr);
    }
    Commit(0, 0);
}

void CAdvPictureLayer::ChangeCharacter(int32_t slot, IStageSprite* sprite)
{
    if (!_IsSlot(slot))
        return;
    // Each slot has one request, so the last setter before a commit wins. Only the code decides
    // which field is read later; a file name or sprite left by an earlier setter does no harm.
    m_SlotRequests[slot].code = kOutside;
    m_SlotRequests[slot].sprite = sprite;
}

void CAdvPictureLayer::SetCharacter(int32_t slot, const std::string& file)
{
    if (!_IsSlot(slot))
        return;
    m_SlotRequests[slot].code = kFile;
    m_SlotRequests[slot].file = file;
}

void CAdvPictureLayer::SetBackgroundColor(COLORREF color)
{
    m_SlotRequests[0].code = kColor;
    m_SlotRequests[0].color = color;
}

void CAdvPictureLayer::RemoveCharacter(int32_t slot)
{
    if (!_IsSlot(slot))
        return;
    m_SlotRequests[slot].code = kRemove;
}

void CAdvPictureLayer::ChangePicture(int32_t index, IStageSprite* sprite, int32_t x, int32_t y)
{
    if (!_IsIndex(index))
        return;
    PictureRequest& request = m_PictureRequests[index];
    request.code = kOutside;
    request.sprite = sprite;
    request.x = x;
    request.y = y;
}

void CAdvPictureLayer::SetPicture(int32_t index, const std::string& file, int32_t x, int32_t y)
{
    if (!_IsIndex(index))
        return;
    PictureRequest& request = m_PictureRequests[index];
    request.code = kFile;
    request.file = file;
    request.x = x;
    request.y = y;
}

void CAdvPictureLayer::RemovePicture(int32_t index)
{
    if (!_IsIndex(index))
        return;
    m_PictureRequests[index].code = kRemove;
}

void CAdvPictureLayer::SetOverlay(int32_t index, IStageSprite* sprite)
{
    if (!_IsIndex(index))
        return;
    m_OverlayRequests[index].code = kOutside;
    m_OverlayRequests[index].sprite = sprite;
}

void CAdvPictureLayer::Commit(int32_t kind, int32_t frames)
{
    bool hidden = false;
    for (int32_t index = 0; index < kPictureCount; ++index) {
        // These overlays stay in m_Overlays, so _ApplyOverlays pushes them again below and they
        // return with the new picture.
        if (m_Overlays[index] && m_OverlayRequests[index].code == kNone) {
            m_Control.SetHidden(m_Overlays[index], true);
            hidden = true;
        }
    }
    if (hidden)
        m_Control.Invalidate();

    // Must come before Clear: Begin draws the control as it stands to get the old picture, and
    // after Clear there would be nothing left to draw.
    m_Transition.Begin(kind, frames);

    // The control is filled again from nothing, so every drawable that stays on the stage has to
    // be pushed again, changed or not. Slots come before _Compose, which reads m_Slots.
    m_Control.Clear();
    _ApplySlots();
    _Compose();
    _ApplyPictures();
    _ApplyOverlays();

    // Back to kNone, which the next commit takes as "keep what is shown". It also drops the sprite
    // pointers, so a request does not outlive its commit.
    for (SlotRequest& request : m_SlotRequests)
        request = SlotRequest{};
    for (PictureRequest& request : m_PictureRequests)
        request = PictureRequest{};
    for (OverlayRequest& request : m_OverlayRequests)
        request = OverlayRequest{};
}

void CAdvPictureLayer::_ShowBlack()
{
    m_Color.SetRect(0, 0, m_Width, m_Height);
    m_Color.SetColor(0);
    m_Slots[0] = &m_ColorStage;
}

void CAdvPictureLayer::_ApplySlots()
{
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const SlotRequest& request = m_SlotRequests[slot];
        CImageSprite& image = m_SlotImages[slot];
        switch (request.code) {
        // Only SetBackgroundColor records this code, and only for slot 0, so the single m_Color
        // sprite is enough.
        case kColor:
            image.Release();
            m_Color.SetRect(0, 0, m_Width, m_Height);
            m_Color.SetColor(request.color);
            m_Slots[slot] = &m_ColorStage;
            break;
        case kFile:
            if (image.Load(request.file, 0, false)) {
                m_Slots[slot] = &m_SlotStage[slot];
            } else {
                image.Release();
                m_Slots[slot] = nullptr;
                if (slot == 0)
                    _ShowBlack();
            }
            break;
        case kOutside:
            image.Release();
            m_Slots[slot] = request.sprite;
            break;
        case kRemove:
            image.Release();
            m_Slots[slot] = nullptr;
            if (slot == 0)
                _ShowBlack();
            break;
        // No request: the slot keeps its drawable and its loaded image.
        default:
            break;
        }
    }
}

void CAdvPictureLayer::_Compose()
{
    // Without an image nothing is pushed, and the stage shows only pictures and overlays.
    if (!m_Composition.Create(m_Width, m_Height, 0, false))
        return;
    m_Composition.SetPosition(0, 0);
    m_Composition.SetAlpha(kOpaque);
    // A control for this one drawing. Slot sprites are flattened into the image here, so a later
    // change to one of them shows only after the next composition.
    CSpriteControl stage;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        IStageSprite* sprite = m_Slots[slot];
        if (!sprite)
            continue;
        int32_t width = 0, height = 0;
        sprite->GetSize(width, height);
        // On a stage 800 wide a character 300 wide gets 250 in the centre, 50 on the left and 450
        // on the right: a quarter of the stage to each side. The background starts at 0 whatever
        // its width.
        const int32_t centre = (m_Width - width) / 2;
        const int32_t x = slot == 0 ? 0 : slot == 1 ? centre : slot == 2 ? centre - m_Width / 4 : centre + m_Width / 4;
        sprite->SetPosition(x, 0);
        sprite->SetAlpha(kOpaque);
        // By these priorities the background lies lowest, then the left character, the right one,
        // and the centre one in front.
        stage.Push(sprite, kSlotPriorities[slot]);
    }
    stage.Invalidate();
    stage.Draw(m_Composition.GetSurface(), RECT{0, 0, m_Width, m_Height});
    m_Control.Push(&m_Composition, kCompositionPriority);
}

void CAdvPictureLayer::_ApplyPictures()
{
    for (int32_t index = 0; index < kPictureCount; ++index) {
        const PictureRequest& request = m_PictureRequests[index];
        CImageSprite& image = m_PictureImages[index];
        switch (request.code) {
        case kFile:
            // The result is not needed: the picture takes its index and position either way, and a
            // failed load has nothing to show.
            image.Load(request.file, 0, false);
            m_Pictures[index] = &m_PictureStage[index];
            m_PictureX[index] = request.x;
            m_PictureY[index] = request.y;
            break;
        case kOutside:
            image.Release();
            m_Pictures[index] = request.sprite;
            m_PictureX[index] = request.x;
            m_PictureY[index] = request.y;
            break;
        case kRemove:
            image.Release();
            m_Pictures[index] = nullptr;
            break;
        default:
            break;
        }
        // Runs for pictures without a request too, at their stored position, because Commit has
        // emptied the control.
        if (IStageSprite* sprite = m_Pictures[index]) {
            sprite->SetPosition(m_PictureX[index], m_PictureY[index]);
            sprite->SetAlpha(kOpaque);
            m_Control.Push(sprite, _PicturePriority(index));
        }
    }
}

void CAdvPictureLayer::_ApplyOverlays()
{
    for (int32_t index = 0; index < kPictureCount; ++index) {
        // A null sprite is a valid request: it clears the entry, and the push below is then
        // skipped.
        if (m_OverlayRequests[index].code == kOutside)
            m_Overlays[index] = m_OverlayRequests[index].sprite;
        if (IStageSprite* sprite = m_Overlays[index]) {
            sprite->SetPosition(0, 0);
            sprite->SetAlpha(kOpaque);
            m_Control.Push(sprite, _OverlayPriority(index));
        }
    }
}

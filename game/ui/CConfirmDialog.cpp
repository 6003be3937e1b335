/*
 * Runs a yes/no question as a small state machine: closed, opening, open and closing. Open loads
 * the pictures and leaves the dialog closed; StartOpen and StartClose then compose one panel
 * picture, and each Update moves its wipe on until the real parts are shown or everything is
 * hidden. Clicks come back through the two listeners, which store the answer for the owner to
 * poll. The wipe mask is global, so its picture is loaded again at the start of each wipe.
 */
#include "game/ui/CConfirmDialog.h"

#include "engine/graphics/CSurface.h"
#include "engine/pixel/CRuleMask.h"
#include "engine/pixel/PixelTraits.h"
#include "game/app/CGameApp.h"

#include <algorithm>

namespace {

// Message pictures of kinds 0, 1 and 2; kind 3 has none.
constexpr const char* kMessagePictures[3] = {"obj\\d_007_004.bmp", "obj\\d_007_000.bmp", "obj\\d_007_002.bmp"};
constexpr int32_t kButtonsOnlyKind = 3;
constexpr char kYesPicture[] = "obj\\d_009_000.bmp";
constexpr char kNoPicture[] = "obj\\d_009_001.bmp";
constexpr char kRulePicture[] = "obj\\d_007_001.bmp";

// Message and panel share one place, so nothing shifts when the real parts take over from the
// panel.
constexpr POINT kMessageAt{248, 213};
constexpr POINT kPanelAt{248, 213};
constexpr POINT kYesAt{328, 276};
constexpr POINT kNoAt{408, 276};
// The buttons' places within the panel.
constexpr POINT kYesInPanel{kYesAt.x - kPanelAt.x, kYesAt.y - kPanelAt.y};
// With the panel at (248, 213), yes lands at (80, 63) and no at (160, 63).
constexpr POINT kNoInPanel{kNoAt.x - kPanelAt.x, kNoAt.y - kPanelAt.y};

// 50 does not divide 1024: twenty steps reach 1000 and the twenty-first is cut to 1024. Closing
// takes sixteen steps of 64 exactly.
constexpr int32_t kOpenStep = 50;
constexpr int32_t kCloseStep = 64;
constexpr int32_t kFullProgress = 1024;
// SetSoftness clamps it to the widest edge, 255.
constexpr int32_t kWipeSoftness = 256;
// The blit mode of the rule wipe.
constexpr int32_t kRuleWipeMode = 4;

} // namespace

void CConfirmDialog::CListener::OnPressed(CButtonSprite*)
{
    m_Dialog._PlaySound(CGameApp::kDecideSoundChannel);
}

void CConfirmDialog::CListener::OnClicked(CButtonSprite*)
{
    m_Dialog._OnAnswer(m_Answer);
}

void CConfirmDialog::CListener::OnHover(CButtonSprite*)
{
    m_Dialog._PlaySound(CGameApp::kHoverSoundChannel);
}

CConfirmDialog::CConfirmDialog() = default;

// Members are destroyed in reverse order, so the sprite list and the group outlive the sprites
// they point to; Reset empties both before that.
CConfirmDialog::~CConfirmDialog()
{
    Reset();
}

void CConfirmDialog::_PlaySound(int32_t channel)
{
    // Without an owner or a channel the dialog stays silent.
    if (CSoundChannel* sound = m_Owner ? m_Owner->GetChannel(channel) : nullptr)
        sound->Play(false, 0);
}

void CConfirmDialog::_OnAnswer(int32_t answer)
{
    // The group is disabled first, so the other button cannot replace the answer. The dialog does
    // not close itself: the owner sees IsAnswered and calls StartClose.
    m_Group.DisableAll();
    m_Answered = true;
    m_Answer = answer;
}

void CConfirmDialog::Update()
{
    // Without an owner the buttons get an unpressed pointer at (0, 0).
    POINT pointer{0, 0};
    bool pressed = false;
    if (m_Owner) {
        m_Owner->GetMouse().GetCursorPos(pointer);
        pressed = m_Owner->IsDecidePressed();
    }
    // The mouse is handled before the step, so buttons enabled by the last opening step get their
    // first pointer in the next frame. The sprites update last, after any change the step made to
    // what is hidden.
    m_Group.MouseEvent(pointer.x, pointer.y, pressed);
    _Step();
    m_Sprites.Update();
}

void CConfirmDialog::Draw(CSurface* target, RECT rect)
{
    m_Sprites.Draw(target, rect);
}

void CConfirmDialog::Invalidate()
{
    m_Sprites.Invalidate();
}

void CConfirmDialog::PostDraw()
{
    m_Sprites.PostDraw();
}

int32_t CConfirmDialog::GetDirtyRectCount()
{
    return m_Sprites.GetDirtyRectCount();
}

RECT& CConfirmDialog::GetDirtyRect(RECT& out, int32_t index)
{
    return m_Sprites.GetDirtyRect(out, index);
}

void CConfirmDialog::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_Sprites.SetClipRect(left, top, right, bottom);
}

RECT& CConfirmDialog::GetClipRect(RECT& out)
{
    return m_Sprites.GetClipRect(out);
}

bool CConfirmDialog::IsClipped()
{
    return m_Sprites.IsClipped();
}

bool CConfirmDialog::IsDrawable()
{
    return m_Sprites.IsDrawable();
}

void CConfirmDialog::ColorKeyToAlpha(CSurface* surface)
{
    if (!surface || !surface->IsCreated())
        return;
    // The alpha plane is switched on before the lock, since its bits are fetched inside it.
    surface->SetAlphaEnable(true);
    if (surface->Lock()) {
        uint8_t* bits = surface->GetBits();
        uint8_t* alpha = surface->GetAlphaBits();
        const int32_t pitch = surface->GetPitch();
        const int32_t alphaPitch = surface->GetAlphaPitch();
        const uint32_t key = surface->GetColorKey();
        int32_t width = 0, height = 0;
        surface->GetSize(width, height);
        if (bits && alpha) {
            pixel::WithPixelTraits(surface->GetBpp(), [&]<class T>() {
                // Both sides through the stored form: the bits the depth
                // drops never count.
                const uint32_t keyColour = T::Unpack(T::Pack(key)) & 0xFFFFFF;
                // Colour and alpha rows have their own pitches, and the pixel pointer advances by
                // the depth's byte count while the alpha index advances by one. The row number is
                // widened before it is multiplied, which keeps the offset in pointer-sized
                // arithmetic.
                for (int32_t y = 0; y < height; ++y) {
                    const uint8_t* p = bits + static_cast<intptr_t>(y) * pitch;
                    uint8_t* a = alpha + static_cast<intptr_t>(y) * alphaPitch;
                    for (int32_t x = 0; x < width; ++x, p += T::kBytes)
                        a[x] = (T::Unpack(T::Load(p)) & 0xFFFFFF) == keyColour ? 0 : 255;
                }
            });
        }
        surface->Unlock();
    }
    surface->SetColorKeyEnable(false);
}

// Starts from a full Reset, so an earlier answer is gone. A picture that fails to load resets the
// dialog again and gives false, leaving no half-filled lists; on success the dialog is ready but
// hidden until StartOpen.
bool CConfirmDialog::Open(int32_t kind)
{
    Reset();
    if (kind < 0 || kind > kButtonsOnlyKind)
        return false;
    // The picture table has three entries, so kind 3 must not index it.
    if (kind != kButtonsOnlyKind) {
        if (!m_Message.Load(kMessagePictures[kind], 0, false)) {
            Reset();
            return false;
        }
        m_Message.SetPosition(kMessageAt.x, kMessageAt.y);
    }
    m_Message.SetAlpha(256);
    m_Sprites.PushTop(&m_Message);

    // One column and five rows: a cell for each of the button states 0 to 4.
    if (!m_Yes.Load(kYesPicture, 1, 5, 0, false) || !m_No.Load(kNoPicture, 1, 5, 0, false)) {
        Reset();
        return false;
    }
    const struct {
        CGlowButton& button;
        CListener& listener;
        POINT at;
    } buttons[] = {{m_Yes, m_YesListener, kYesAt}, {m_No, m_NoListener, kNoAt}};
    // The key becomes alpha before any wipe, because _ComposePanel draws from these same surfaces.
    for (const auto& b : buttons)
        ColorKeyToAlpha(b.button.GetCellSprite().GetSurface());
    for (const auto& b : buttons) {
        b.button.SetPosition(b.at.x, b.at.y);
        b.button.SetListener(&b.listener);
        b.button.SetAlpha(256);
        m_Sprites.PushTop(&b.button);
        m_Group.Add(&b.button, true);
    }
    m_Sprites.PushTop(&m_Panel);
    _SetClosed();
    return true;
}

// A second call while opening is ignored, so the wipe is not restarted. From any other state,
// closing included, it begins at 0 and not at the current progress.
void CConfirmDialog::StartOpen()
{
    if (m_State != kOpening)
        _StartWipe(kOpening, 0);
}

// Mirrors StartOpen: ignored while closing, otherwise it starts from the fully uncovered panel.
void CConfirmDialog::StartClose()
{
    if (m_State != kClosing)
        _StartWipe(kClosing, kFullProgress);
}

void CConfirmDialog::Reset()
{
    // Done while the lists are still filled, as it hides the parts through them. The lists are
    // then emptied before the sprites they point to are released.
    _SetClosed();
    m_Sprites.Clear();
    m_Group.Clear();
    m_Panel.Release();
    m_Message.Release();
    m_Yes.Release();
    m_No.Release();
    m_Answered = false;
    // The answer falls back to yes, so GetAnswer means something only once IsAnswered is true.
    m_Answer = kYes;
}

void CConfirmDialog::_SetPartsHidden(bool hidden)
{
    m_Sprites.SetHidden(&m_Message, hidden);
    m_Sprites.SetHidden(&m_Yes, hidden);
    m_Sprites.SetHidden(&m_No, hidden);
}

void CConfirmDialog::_SetClosed()
{
    m_State = kClosed;
    m_Panel.Release();
    _SetPartsHidden(true);
    m_Group.DisableAll();
}

void CConfirmDialog::_SetOpen()
{
    m_State = kOpen;
    // The panel goes and the real parts appear in the same call, so no frame falls between them.
    m_Panel.Release();
    _SetPartsHidden(false);
    // An answered dialog that is opened again without a Reset shows its buttons but takes no
    // clicks.
    if (!m_Answered)
        m_Group.EnableAll();
}

void CConfirmDialog::_StartWipe(int32_t state, int32_t progress)
{
    m_State = state;
    m_Progress = progress;
    // The mask is global: a rule picture that does not load must not empty
    // it, so it is loaded into a spare mask and handed over only when whole.
    CRuleMask spare;
    if (spare.LoadFromFile(kRulePicture, 0, 0))
        BlitRuleMask.SwapMap(spare);
    // Set whether or not the picture loaded, so a mask kept from before gets the same soft edge.
    BlitRuleMask.SetSoftness(kWipeSoftness);
    _ComposePanel();
    // Drawn before the first step, the panel shows as far as the wipe is.
    m_Panel.SetBlend(kRuleWipeMode, m_Progress);
    _SetPartsHidden(true);
    m_Group.DisableAll();
}

void CConfirmDialog::_ComposePanel()
{
    m_Panel.Release();
    int32_t width = 0, height = 0;
    m_Message.GetSize(width, height);
    CSurface* message = m_Message.GetSurface();
    // The panel takes its size and depth from the message. With no message surface it stays
    // released, while the wipe still counts through its frames.
    if (!message || !m_Panel.Create(width, height, message->GetBpp(), false)) {
        m_Panel.Release();
        return;
    }
    CSurface* panel = m_Panel.GetSurface();
    panel->SetAlphaEnable(true);
    // The panel starts fully transparent, so places no picture covers let the background through.
    panel->FillAlphaAll(0);
    panel->Draw(message, 0, 0, 256);
    const struct {
        CGlowButton& button;
        POINT at;
    } buttons[] = {{m_Yes, kYesInPanel}, {m_No, kNoInPanel}};
    for (const auto& b : buttons) {
        int32_t cellWidth = 0, cellHeight = 0;
        b.button.GetSize(cellWidth, cellHeight);
        if (CSurface* image = b.button.GetCellSprite().GetSurface()) {
            // The source rectangle is one cell at the picture's top left, the state 0 look;
            // without it the other four looks below would come along. The last rectangle is the
            // same cell in panel coordinates.
            panel->DrawClip(image, b.at.x, b.at.y, RECT{0, 0, cellWidth, cellHeight},
                RECT{b.at.x, b.at.y, b.at.x + cellWidth, b.at.y + cellHeight}, 256);
        }
    }
    m_Panel.SetPosition(kPanelAt.x, kPanelAt.y);
    m_Panel.SetAlpha(256);
}

void CConfirmDialog::_Step()
{
    if (m_State == kOpening) {
        // The clamp makes the equality test below certain to be met: 1000 + 50 becomes 1024, not
        // 1050.
        m_Progress = std::min(m_Progress + kOpenStep, kFullProgress);
        m_Panel.SetBlend(kRuleWipeMode, m_Progress);
        if (m_Progress == kFullProgress)
            _SetOpen();
    } else if (m_State == kClosing) {
        // Sixteen steps bring 1024 to exactly 0; the lower bound keeps the test below valid for a
        // step that does not divide evenly.
        m_Progress = std::max(m_Progress - kCloseStep, 0);
        m_Panel.SetBlend(kRuleWipeMode, m_Progress);
        if (m_Progress == 0)
            _SetClosed();
    }
}

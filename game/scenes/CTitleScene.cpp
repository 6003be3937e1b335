/*
 * Builds the title menu and routes its clicks. Init creates a button for each slot, and Move feeds
 * the mouse to the button group before it steps the current menu. m_State picks the menu and
 * m_Stage the phase within it: fade first, then enable the buttons that may react. A click comes
 * back through the slot's listener to _OnClicked, which starts a game, calls another scene, opens
 * the extras or quits. The group, the sprite list and the listeners work with raw pointers, so the
 * order of clearing matters.
 */
#include "game/scenes/CTitleScene.h"

#include "game/app/CGameSceneControl.h"
#include "game/app/IBandImage.h"

#include <algorithm>

namespace {

constexpr char kLogoPicture[] = "obj\\taiken\\c_001_003.bmp";
constexpr char kFooterPicture[] = "obj\\c_001_001.bmp";
constexpr int32_t kLogoX = 298, kLogoY = 16;
constexpr int32_t kFooterX = 0, kFooterY = 568;
// The band's and the copies' darkening: 76 of 256 and of 255.
constexpr int32_t kDarkBand = 76;
constexpr int32_t kDarkOpacity = 76;
constexpr int32_t kAlphaStep = 12;
constexpr int32_t kMenuFadeFrames = 20;
constexpr int32_t kNewGameFadeFrames = 60;
constexpr int32_t kEaseSteps = -20; // mirrored: fast start, slow end

// Slots without an entry here still get a button object, only no picture.
struct SlotPicture {
    int32_t slot;
    const char* picture;
    int32_t x, y;
};
constexpr SlotPicture kPictures[] = {
    {0, "obj\\taiken\\c_002_010.bmp", 275, 159},
    {3, "obj\\c_002_003.bmp", 329, 215},
    {8, "obj\\c_002_008.bmp", 330, 272},
    {9, "obj\\c_002_009.bmp", 317, 326},
};

constexpr uint32_t Bit(int32_t slot)
{
    return 1u << slot;
}
// Slot 4 counts as part of the main menu although it has no picture, so it is faded and enabled
// with the others.
constexpr uint32_t kMainSlots = Bit(0) | Bit(3) | Bit(4) | Bit(8) | Bit(9);

// The darkened copy of a picture: black under it at kDarkOpacity; with
// keepShape, the picture's alpha plane copied in.
void BuildCopy(CSurface& copy, const char* picture, bool keepShape)
{
    // The copy is released before the load, so a picture that fails to load leaves it empty, not
    // stale. Drawn at 76 over black, a colour value of 200 comes out at about 60.
    CSurface source;
    copy.Release();
    if (!source.Load(picture, 0, false))
        return;
    int32_t width = 0, height = 0;
    source.GetSize(width, height);
    if (!copy.Create(width, height, source.GetBpp(), false))
        return;
    copy.FillAll(0);
    copy.Draw(&source, 0, 0, kDarkOpacity);
    // Without the alpha plane the copy would be a solid rectangle, with black where the picture is
    // transparent.
    if (keepShape && source.HasAlphaPlane()) {
        copy.SetAlphaEnable(true);
        const RECT all{0, 0, width, height};
        copy.CopyAlpha(&source, all, all);
    }
}

} // namespace

// Entry i of each array belongs to slot first + i, so count may not exceed 3, and slots must have
// the bits of that same run of slots.
struct CTitleScene::SubMenu {
    uint32_t slots;
    int32_t first, count;
    int32_t fromX[3], toX[3], fromY[3], toY[3];
};

CTitleScene::CTitleScene()
{
    for (CListener& listener : m_Listeners)
        listener.m_Owner = this;
}

CTitleScene::~CTitleScene()
{
    // The group and the list hold raw pointers to the buttons, so both are emptied before the
    // buttons are deleted.
    m_Group.Clear();
    m_Sprites.Clear();
    for (auto& button : m_Buttons)
        button.reset();
}

void CTitleScene::_BuildCopies()
{
    BuildCopy(m_LogoCopy, kLogoPicture, true);
    BuildCopy(m_FooterCopy, kFooterPicture, false);
}

int CTitleScene::Init()
{
    // Emptied first, because the loop below replaces the buttons and would leave both holding
    // pointers to deleted ones. Before Init has run, the button pointers are null.
    m_Group.Clear();
    m_Sprites.Clear();
    for (auto& button : m_Buttons)
        button = std::make_unique<CGlowButton>();
    if (IBandImage* band = m_Owner->GetBandImage()) {
        band->Load(kDarkBand);
        band->Resume();
        m_Sprites.PushTop(band);
    }
    _BuildCopies();
    m_Logo.SetSurface(&m_LogoCopy);
    m_Logo.SetPosition(kLogoX, kLogoY);
    m_Logo.SetAlpha(256);
    m_Sprites.PushTop(&m_Logo);
    m_Footer.SetSurface(&m_FooterCopy);
    m_Footer.SetPosition(kFooterX, kFooterY);
    m_Footer.SetAlpha(256);
    m_Sprites.PushTop(&m_Footer);
    for (const SlotPicture& p : kPictures) {
        m_Buttons[p.slot]->Load(p.picture, 1, 5, 0, false);
        m_Buttons[p.slot]->SetPosition(p.x, p.y);
    }
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        m_Listeners[slot].m_Owner = this;
        m_Buttons[slot]->SetAlpha(0);
        // Listener and button share an index here; _OnClicked relies on that to find the slot.
        m_Buttons[slot]->SetListener(&m_Listeners[slot]);
        m_Group.Add(m_Buttons[slot].get(), true);
        m_Sprites.PushTop(m_Buttons[slot].get());
    }
    m_State = 0;
    m_Stage = 0;
    m_Buttons[0]->SetStateSilent(0);
    m_Buttons[4]->SetStateSilent(0);
    // Nothing reacts until Move has seen the whole menu arrive and enables it.
    m_Group.DisableAll();
    return 0;
}

// Steps all ten slots, so one call fades a menu in and the previous one out. From 0 the 21st call
// gives 252 and the 22nd is capped at 256, and that same call returns true. Slots already at their
// target are left alone.
bool CTitleScene::_FadeSlots(uint32_t shown)
{
    bool arrived = true;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        CGlowButton& button = *m_Buttons[slot];
        const bool in = (shown & Bit(slot)) != 0;
        const int32_t alpha = button.GetAlpha();
        const int32_t target = in ? 256 : 0;
        if (alpha != target) {
            button.SetAlpha(in ? std::min(alpha + kAlphaStep, 256) : std::max(alpha - kAlphaStep, 0));
            arrived = arrived && button.GetAlpha() == target;
        }
    }
    return arrived;
}

// Stage 0 sets the counters, stage 1 moves and fades, stage 2 enables the buttons, and stage 3
// waits for cancel. A cancel pressed before stage 3 is therefore ignored.
void CTitleScene::_MoveSubMenu(const SubMenu& menu)
{
    switch (m_Stage) {
    case 0:
        for (int32_t i = 0; i < menu.count; ++i) {
            m_CounterX[menu.first + i].Set(menu.fromX[i], menu.toX[i], kEaseSteps);
            m_CounterY[menu.first + i].Set(menu.fromY[i], menu.toY[i], kEaseSteps);
        }
        m_Stage = 1;
        break;
    case 1: {
        bool arrived = true;
        for (int32_t i = 0; i < menu.count; ++i) {
            const int32_t slot = menu.first + i;
            m_CounterX[slot].Next();
            m_CounterY[slot].Next();
            m_Buttons[slot]->SetPosition(m_CounterX[slot].Get(), m_CounterY[slot].Get());
            arrived = arrived && m_CounterX[slot].IsAtEnd() && m_CounterY[slot].IsAtEnd();
        }
        // _FadeSlots stands first so that it runs on every frame; after arrived, the short circuit
        // would hold the fade back until the movement was over.
        if (_FadeSlots(menu.slots) && arrived)
            m_Stage = 2;
        break;
    }
    case 2:
        m_Group.DisableAll();
        for (int32_t i = 0; i < menu.count; ++i)
            m_Group.Enable(m_Buttons[menu.first + i].get());
        m_Stage = 3;
        break;
    default:
        if (m_Owner->IsCancelPressed())
            _MainMenu();
        break;
    }
}

int CTitleScene::Move()
{
    POINT pointer{0, 0};
    m_Owner->GetMouse().GetCursorPos(pointer);
    // The group sees the mouse before the switch, so a state set by a click handler during this
    // call is stepped in the same Move.
    m_Group.MouseEvent(pointer.x, pointer.y, m_Owner->IsDecidePressed());
    static constexpr SubMenu kNewGameMenu{Bit(1) | Bit(2), 1, 2, {276, 330}, {276, 330}, {159, 159}, {159, 215}};
    // The three entries start together at y 272 and spread to 156, 215 and 270, while x stays at
    // 334.
    static constexpr SubMenu kExtrasMenu{
        Bit(5) | Bit(6) | Bit(7), 5, 3, {334, 334, 334}, {334, 334, 334}, {272, 272, 272}, {156, 215, 270}};
    switch (m_State) {
    case 0:
        if (m_Stage == 0) {
            if (_FadeSlots(kMainSlots))
                m_Stage = 1;
        } else if (m_Stage == 1) {
            // Enables everything first and then takes the sub-menu slots out again; the other
            // order would undo the exclusions.
            m_Group.EnableAll();
            for (const int32_t slot : {1, 2, 5, 6, 7})
                m_Group.Disable(m_Buttons[slot].get());
            m_Stage = 2;
        }
        break;
    case 1:
        _MoveSubMenu(kNewGameMenu);
        break;
    case 2:
        _MoveSubMenu(kExtrasMenu);
        break;
    default:
        break;
    }
    m_Sprites.Update();
    return 0;
}

int CTitleScene::Lost()
{
    // The copies are refilled in place, at the addresses the logo and footer sprites were given in
    // Init.
    _BuildCopies();
    m_Sprites.PostDraw();
    return 0;
}

// Only resets the state. From the next Move, _FadeSlots brings the main slots up while the
// sub-menu's slots sink to 0.
void CTitleScene::_MainMenu()
{
    m_State = 0;
    m_Stage = 0;
    m_Buttons[0]->SetStateSilent(0);
    m_Buttons[4]->SetStateSilent(0);
    m_Group.DisableAll();
}

void CTitleScene::_PlaySound(int32_t channel)
{
    if (CSoundChannel* sound = m_Owner->GetChannel(channel))
        sound->Play(false, 0);
}

void CTitleScene::_NewGame(bool secondRoute)
{
    CValueFile& store = m_Owner->GetGameStore();
    // Clearing has to come before the route value is written, or it would wipe it.
    store.Clear();
    if (secondRoute)
        store.Value(190) = 1;
    m_Owner->GetFader().Start(1, kNewGameFadeFrames);
    m_Owner->GetSceneControl()->Change(18);
}

void CTitleScene::_CallMenu(int id)
{
    m_Owner->GetFader().Start(1, kMenuFadeFrames);
    m_Owner->GetSceneControl()->Call(id);
}

void CTitleScene::_OnClicked(const CListener* listener)
{
    // The listener must be an element of m_Listeners, since its distance from the start is the
    // slot: &m_Listeners[3] gives 3, which calls menu 8.
    const int32_t slot = int32_t(listener - m_Listeners);
    switch (slot) {
    case 0:
    case 1:
        _NewGame(false);
        break;
    case 2:
        _NewGame(true);
        break;
    case 3:
        _CallMenu(8);
        break;
    case 4:
        // Restarts at stage 0 with the whole group disabled, so no button reacts while the extras
        // move into place.
        m_State = 2;
        m_Stage = 0;
        m_Group.DisableAll();
        break;
    case 5:
        _CallMenu(12);
        break;
    case 6:
        _CallMenu(13);
        break;
    case 7:
        _CallMenu(14);
        break;
    case 8:
        _CallMenu(15);
        break;
    case 9:
        if (m_Owner->ConfirmQuit())
            m_Owner->ForceClose();
        break;
    default:
        break;
    }
}

void CTitleScene::CListener::OnPressed(CButtonSprite*)
{
    m_Owner->_PlaySound(CGameApp::kDecideSoundChannel);
}

void CTitleScene::CListener::OnClicked(CButtonSprite*)
{
    m_Owner->_OnClicked(this);
}

void CTitleScene::CListener::OnHover(CButtonSprite*)
{
    m_Owner->_PlaySound(CGameApp::kHoverSoundChannel);
}

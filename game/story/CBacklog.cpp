/*
 * Keeps the messages already read and shows one of them through two sprites, name and text, held
 * by an inner sprite control to which the drawing calls are passed on. Opening and stepping set
 * the shown index and then fill the sprites from that entry; closing empties the sprites but
 * leaves the list. Voices are replayed through the owner's sound control.
 */
#include "game/story/CBacklog.h"

#include "game/app/CGameApp.h"
#include "game/story/CAdvSoundControl.h"
#include "game/story/IStoryPartsOwner.h"

#include <algorithm>

namespace {

// A COLORREF is 0x00BBGGRR, so this is full green and red.
constexpr COLORREF kYellow = 0x00FFFF;
constexpr int32_t kFontHeight = 22;
constexpr int32_t kNameX = 42, kNameY = 444;
constexpr int32_t kTextX = 42, kTextY = 473;

} // namespace

CBacklog::CBacklog(IStoryPartsOwner* owner) : m_Owner(owner)
{
    m_Name.SetTextColor(kYellow);
    m_Name.GetFont().SetSize(kFontHeight, 0);
    m_Name.SetAlpha(0);

    m_Text.GetFont().SetTextColor(kYellow);
    m_Text.GetFont().SetSize(kFontHeight, 0);
    m_Text.SetLineWidth(48);
    m_Text.SetMaxLines(4);
    m_Text.SetLineGap(5);
    m_Text.SetAppearType(0);
    m_Text.SetAppearParam(0);
    m_Text.SetAppearDelay(0);
    m_Text.SetAlpha(0);

    m_Control.PushTop(&m_Name);
    m_Control.PushTop(&m_Text);
}

CBacklog::~CBacklog()
{
    // The control holds pointers to both sprites and, being declared before them, is destroyed
    // after them, so they are taken out first.
    m_Control.Remove(&m_Text);
    m_Control.Remove(&m_Name);
}

void CBacklog::Update()
{
    m_Control.Update();
}

void CBacklog::Draw(CSurface* target, RECT rect)
{
    m_Control.Draw(target, rect);
}

void CBacklog::Invalidate()
{
    m_Control.Invalidate();
}

void CBacklog::PostDraw()
{
    m_Control.PostDraw();
}

int32_t CBacklog::GetDirtyRectCount()
{
    return m_Control.GetDirtyRectCount();
}

RECT& CBacklog::GetDirtyRect(RECT& out, int32_t index)
{
    return m_Control.GetDirtyRect(out, index);
}

void CBacklog::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_Control.SetClipRect(left, top, right, bottom);
}

RECT& CBacklog::GetClipRect(RECT& out)
{
    return m_Control.GetClipRect(out);
}

bool CBacklog::IsClipped()
{
    return false;
}

bool CBacklog::IsDrawable()
{
    return m_Control.IsDrawable();
}

bool CBacklog::IsControlClipped()
{
    return m_Control.IsClipped();
}

void CBacklog::_HideShown()
{
    m_Open = false;
    m_Shown = 0;
    m_Name.SetAlpha(0);
    m_Name.Release();
    m_Text.SetAlpha(0);
    m_Text.Clear();
}

void CBacklog::Clear()
{
    _HideShown();
    m_Entries.clear();
}

void CBacklog::Add(
    const std::string& name, const std::string& text, const std::string& voice, int32_t volume, int32_t pan)
{
    // Entries already in the list move up one index. At 199 entries the push makes 200 and the
    // oldest is dropped.
    m_Entries.push_front(Entry{name, text, voice, volume, pan});
    if (GetCount() > kMaxEntries)
        m_Entries.pop_back();
}

void CBacklog::ShowEntry(int32_t i)
{
    const Entry* entry = GetEntry(i);
    // With no such entry the sprites keep what they had, and the callers have already marked the
    // backlog open.
    if (!entry)
        return;
    m_Name.CreateText(entry->name, 8, 0, false);
    m_Text.SetText(entry->text);
    m_Name.SetPosition(kNameX, kNameY);
    m_Text.SetPosition(kTextX, kTextY);
    m_Name.SetAlpha(256);
    m_Text.SetAlpha(256);
    m_Text.ShowAll();
}

void CBacklog::Open(int32_t i)
{
    m_Open = true;
    m_Shown = i;
    ShowEntry(i);
}

void CBacklog::ShowNewer()
{
    m_Shown = std::max(m_Shown - 1, 0);
    m_Open = true;
    ShowEntry(m_Shown);
}

// With 5 entries, index 4 stays at min(5, 4) = 4.
void CBacklog::ShowOlder()
{
    // An empty list stays at 0.
    m_Shown = std::max(std::min(m_Shown + 1, GetCount() - 1), 0);
    m_Open = true;
    ShowEntry(m_Shown);
}

void CBacklog::Close()
{
    _HideShown();
}

// The order matters: SetFile releases the voice still active there and loads the new one, which
// resets the pan, so pan and volume follow it and Play comes last. The voice group's volume
// changes for every active voice channel, not just this one. A single play leaves the looping bit
// unset, so a loaded game does not repeat the voice.
void CBacklog::PlayVoice(int32_t i)
{
    if (!HasVoice(i) || !m_Owner)
        return;
    CGameApp* app = m_Owner->GetApp();
    CAdvSoundControl* sound = m_Owner->GetSoundControl();
    if (!app || !sound)
        return;
    // HasVoice has already shown that the entry exists, so the pointer is not null.
    const Entry& entry = *GetEntry(i);
    sound->SetVoiceVolume(app->GetVoiceVolume(entry.voice));
    sound->SetFile(kVoiceChannel, entry.voice);
    sound->SetPan(kVoiceChannel, entry.pan);
    sound->SetVolume(kVoiceChannel, entry.volume);
    sound->Play(kVoiceChannel, 1);
}

void CBacklog::PlayShownVoice()
{
    PlayVoice(m_Shown);
}

bool CBacklog::HasVoice(int32_t i) const
{
    const Entry* entry = GetEntry(i);
    return entry && !entry->voice.empty();
}

bool CBacklog::ShownHasVoice() const
{
    return HasVoice(m_Shown);
}

// The pointer goes straight into the deque, where adding or clearing can invalidate it.
const CBacklog::Entry* CBacklog::GetEntry(int32_t i) const
{
    return i >= 0 && i < GetCount() ? &m_Entries[static_cast<size_t>(i)] : nullptr;
}

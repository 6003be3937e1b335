#pragma once

#include "engine/adv/presentation/CMessageText.h"
#include "engine/adv/presentation/CTextSurfaceSprite.h"
#include "engine/graphics/CSpriteControl.h"
#include "engine/graphics/ISprite.h"

#include <cstdint>
#include <deque>
#include <string>

class IStoryPartsOwner;

// The messages already read, newest first (index 0), at most kMaxEntries;
// one of them is shown at a time, whole and yellow, where the message panel
// stands, and its voice can be played again. Strings are Shift-JIS.
//
// The owner (not owned, may be null) outlives the backlog; without an
// application or a sound control PlayVoice does nothing. Application thread
// only.
class CBacklog : public ISprite {
public:
    static constexpr int32_t kMaxEntries = 199;
    // The story sound channel voices are played again on.
    static constexpr int32_t kVoiceChannel = 20;

    struct Entry {
        std::string name;
        std::string text;
        // Empty: the message had no voice.
        std::string voice;
        // Volume percent and pan as the message gave them to its channel.
        int32_t volume = 0;
        int32_t pan = 0;
    };

    explicit CBacklog(IStoryPartsOwner* owner);
    CBacklog(const CBacklog&) = delete;
    CBacklog& operator=(const CBacklog&) = delete;
    ~CBacklog() override;

    void Update() override;
    void Draw(CSurface* target, RECT rect) override;
    void Invalidate() override;
    void PostDraw() override;
    int32_t GetDirtyRectCount() override;
    RECT& GetDirtyRect(RECT& out, int32_t index) override;
    void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    RECT& GetClipRect(RECT& out) override;
    // False; IsControlClipped gives the control's.
    bool IsClipped() override;
    bool IsDrawable() override;

    // Closed and every entry gone.
    virtual void Clear();
    // A new newest entry; the oldest goes when there are more than
    // kMaxEntries.
    virtual void Add(
        const std::string& name, const std::string& text, const std::string& voice, int32_t volume, int32_t pan);
    virtual bool IsControlClipped();

    // Entry i shown whole at once; nothing when there is none.
    void ShowEntry(int32_t i);
    // Open at entry i.
    void Open(int32_t i);
    // Open at the next newer entry, or the newest.
    void ShowNewer();
    // Open at the next older entry, or the oldest.
    void ShowOlder();
    // Nothing shown, closed at index 0; the entries stay.
    void Close();
    // Plays entry i's voice once on kVoiceChannel at the entry's volume and
    // pan, the voice group at the speaker's volume; a voice still playing
    // there is replaced. Nothing for an entry without voice.
    void PlayVoice(int32_t i);
    void PlayShownVoice();
    bool HasVoice(int32_t i) const;
    bool ShownHasVoice() const;
    // Null when there is none; valid until the next Add or Clear.
    const Entry* GetEntry(int32_t i) const;
    int32_t GetCount() const { return static_cast<int32_t>(m_Entries.size()); }
    int32_t GetShownIndex() const { return m_Shown; }
    bool IsOpen() const { return m_Open; }

    // For looking inside (tests, tools).
    CTextSurfaceSprite& GetName() { return m_Name; }
    CMessageText& GetText() { return m_Text; }

private:
    void _HideShown();

    std::deque<Entry> m_Entries;
    int32_t m_Shown = 0;
    bool m_Open = false;
    CSpriteControl m_Control;
    CTextSurfaceSprite m_Name;
    CMessageText m_Text;
    IStoryPartsOwner* m_Owner;
};

#pragma once

#include "engine/adv/presentation/CMessageText.h"
#include "engine/adv/presentation/CTextSurfaceSprite.h"
#include "engine/graphics/CCellSprite.h"
#include "engine/graphics/CSpriteControl.h"
#include "engine/graphics/ISprite.h"

#include <cstdint>
#include <string>

// The current message inside the message window: the speaker's name, white,
// at (42, 444), the text at (42, 473) coming in glyph by glyph (22-pixel
// font, 48 bytes a line, 4 lines), and a page cursor of 6 cells at
// (592, 544) that turns up once the whole text stands. Strings are
// Shift-JIS. Application thread only.
class CMessagePanel : public ISprite {
public:
    CMessagePanel();
    CMessagePanel(const CMessagePanel&) = delete;
    CMessagePanel& operator=(const CMessagePanel&) = delete;
    ~CMessagePanel() override;

    // The page cursor (shown from the first update after the text stands,
    // each cell for 7 updates, the first for 6), then the sprites' Update.
    // Once per frame.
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
    virtual bool IsControlClipped();

    // The name rendered and hidden, the text laid out and idle; both placed.
    void SetMessage(const std::string& name, const std::string& text);
    // The name at once, the text glyph by glyph.
    void Begin();
    // The name and the whole text at once.
    void ShowAll();
    void Hide();
    // Hide, and the message forgotten.
    void Clear();
    // The last text given to SetMessage.
    std::string GetMessage() const { return m_Message; }
    // Frames between glyph starts and frames of each glyph's fade, from the
    // next Begin.
    void SetTextSpeed(int32_t delay, int32_t parameter);
    void GetTextSpeed(int32_t& delay, int32_t& parameter) const;
    bool IsTextActive() const { return m_Text.IsActive(); }
    bool IsTextAnimating() const { return m_Text.IsAnimating(); }
    bool IsTextAppearing() const { return m_Text.IsAppearing(); }
    bool IsTextDisappearing() const { return m_Text.IsDisappearing(); }

    // For looking inside (tests, tools).
    CTextSurfaceSprite& GetName() { return m_Name; }
    CMessageText& GetText() { return m_Text; }
    CCellSprite& GetCursor() { return m_Cursor; }
    bool IsCursorShown() const { return m_CursorShown; }

private:
    CSpriteControl m_Control;
    CTextSurfaceSprite m_Name;
    CMessageText m_Text;
    int32_t m_AppearDelay = 0;
    int32_t m_AppearParam = 5;
    std::string m_Message;
    CCellSprite m_Cursor;
    bool m_CursorShown = false;
    int32_t m_CursorCell = 0;
    int32_t m_CursorCounter = 0;
};

#pragma once

#include "engine/adv/presentation/CMessageText.h"
#include "engine/framework/IMessageListener.h"
#include "engine/graphics/CFont.h"
#include "engine/graphics/CImageSprite.h"
#include "engine/graphics/CSpriteControl.h"
#include "engine/graphics/ISprite.h"

#include <cstdint>
#include <string>

// A one-line Shift-JIS text entry through the input method: the typed text, a
// blinking caret and, while the player composes, the composition over a
// coloured box at the caret with the caret in it. It listens to the
// messages of the calling thread's application window from construction to
// destruction, and takes input only between Activate and Deactivate.
//
// Character indices count Shift-JIS characters (a lead byte and the byte
// after it are one). The typed text holds at most 60 bytes; a composition
// result that would make it longer is cut before the first character that
// would end past byte 60. Whenever the caret or the composition is placed,
// the caret rectangle goes to the input method, which places its candidate
// window there. Application thread only.
class CTextInputBox : public ISprite, public IMessageListener {
public:
    // Both views one line in style 8 at font height 24; the typed view 60
    // bytes wide in white at (0, 0), empty, the composition 200 bytes in
    // 0x32FFFF. Caret black, 2 pixels, blinking every 30 frames; box white.
    CTextInputBox();
    CTextInputBox(const CTextInputBox&) = delete;
    CTextInputBox& operator=(const CTextInputBox&) = delete;
    ~CTextInputBox() override;

    // The caret's blink, then the parts' Update. Once per frame.
    void Update() override;
    void Draw(CSurface* target, RECT rect) override;
    void Invalidate() override;
    // The parts', then the caret's and (while composing) the box's surfaces
    // are filled again with their colours.
    void PostDraw() override;
    int32_t GetDirtyRectCount() override;
    RECT& GetDirtyRect(RECT& out, int32_t index) override;
    void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    RECT& GetClipRect(RECT& out) override;
    bool IsClipped() override;
    bool IsDrawable() override;

    // Moves the typed view; caret and composition follow.
    virtual void SetPosition(int32_t x, int32_t y);
    // Nothing: the parts keep their own alpha.
    virtual void SetAlpha(int32_t alpha);
    // The typed view's extent, position and alpha.
    virtual void GetSize(int32_t& width, int32_t& height);
    virtual void GetPosition(int32_t& x, int32_t& y);
    virtual int32_t GetAlpha();

    // Takes input from the start of the text: caret and composition cursor
    // at 0, the caret made again at the current width and shown, the input
    // method's composition cancelled and the input method opened. True.
    bool Activate();
    // Ends input: the composition cleared, the caret released, the input
    // method's composition cancelled and the input method closed.
    void Deactivate();

    const std::string& GetText() const { return m_Text; }
    // Shows the text (Shift-JIS) whole and keeps a copy.
    void SetText(const std::string& text);
    const std::string& GetComposition() const { return m_Composition; }
    // Shows a composition over its box (the composition's extent, 2 margins
    // taller) and places it at the caret.
    void SetComposition(const std::string& text);
    void ClearText();
    // Releases the box; the composition view and string empty.
    void ClearComposition();
    // The fonts' colours, taking effect at the views' next text.
    void SetTextColor(COLORREF color);
    void SetCompositionColor(COLORREF color);
    // The caret's surface is filled with it at once when there is one.
    void SetCaretColor(COLORREF color);
    // The box's surface is filled with it at once while composing.
    void SetCompositionBoxColor(COLORREF color);
    // Frames; the caret shows for period + 1 updates after a restart, then
    // hides for period, then shows and hides for period each.
    void SetBlinkPeriod(int32_t frames) { m_BlinkPeriod = frames; }
    // Pixels; takes effect at the next Activate.
    void SetCaretWidth(int32_t pixels) { m_CaretWidth = pixels; }
    // Restarts the blink visible and places the caret.
    void ShowCaret();
    // Stops the blink, the caret invisible.
    void HideCaret();
    void ReleaseCaret();
    bool IsActive() const { return m_Active != 0; }
    bool IsComposing() const { return m_Composing != 0; }

    CMessageText& GetTextView() { return m_TextView; }
    CMessageText& GetCompositionView() { return m_CompositionView; }
    CFont& GetTextFont() { return m_TextView.GetFont(); }
    CFont& GetCompositionFont() { return m_CompositionView.GetFont(); }
    // For looking inside (tests): change nothing through them.
    CImageSprite& GetCaret() { return m_Caret; }
    CImageSprite& GetCompositionBox() { return m_CompositionBox; }
    int32_t GetCaretChar() const { return m_CaretChar; }
    int32_t GetCompositionCursor() const { return m_CompositionCursor; }

    // Key presses and the input method's messages while active; 0 for every
    // message while inactive. Non-zero consumes the message.
    LRESULT OnWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

    // The byte offset of character index in a Shift-JIS text: the length for
    // the index equal to the character count, 0 for a larger or negative one.
    static int32_t CharToByte(const std::string& text, int32_t index);
    // The character index at a byte offset; 0 for one inside a character or
    // past the end.
    static int32_t ByteToChar(const std::string& text, int32_t offset);
    static int32_t CharCount(const std::string& text);

private:
    LRESULT _OnKeyDown(HWND hwnd, WPARAM key);
    void _EndComposition(HWND hwnd);
    // Caret visible, counter 0.
    void _RestartBlink();
    void _Clamp();
    // The caret's top-left for a character index of a line of the view:
    // inside the line at the character, at its end after the last one and
    // the spacing; on an empty line at the line's place less the margin.
    // rightMargin: the margin x comes off on the end-of-line case.
    void _InsertionPoint(CMessageText& view, int32_t line, int32_t index, bool rightMargin, int32_t& x, int32_t& y);
    void _PlaceCaret();
    void _PlaceComposition();
    // Hands the caret rectangle to the input method.
    void _ReportCaret();
    // The typed view shows the text again.
    void _ShowText();
    // The result or composition text of the input method, Shift-JIS.
    static std::string _ReadString(HWND hwnd, uint32_t index);

    HWND m_hWnd = nullptr;
    CSpriteControl m_Control;
    CMessageText m_TextView;
    CMessageText m_CompositionView;
    CImageSprite m_Caret;
    CImageSprite m_CompositionBox;
    std::string m_Text;
    std::string m_Composition;
    uint8_t m_Active = 0;
    uint8_t m_Composing = 0;
    uint8_t m_CaretOn = 0;
    COLORREF m_CaretColor = 0;
    int32_t m_BlinkPeriod = 30;
    int32_t m_CaretLine = 0;
    int32_t m_CaretChar = 0;
    int32_t m_BlinkCounter = 0;
    int32_t m_CaretWidth = 2;
    int32_t m_CompositionCursor = 0;
    COLORREF m_CompositionBoxColor = 0xFFFFFF;
    // Where the caret was placed last.
    int32_t m_CaretX = 0;
    int32_t m_CaretY = 0;
};

#pragma once

#include "engine/framework/IMessageListener.h"
#include "engine/framework/ISoftwareCursor.h"
#include "engine/graphics/CSurface.h"
#include "engine/system/Types.h"

// A pointer picture whose frames are stacked vertically in one image. While
// it is loaded the system cursor is hidden over the active client area and
// the screen draws the chosen frame at the pointer just before each copy to
// the window, and takes it away right after.
class CSoftwareCursor : public ISoftwareCursor, public IMessageListener {
public:
    CSoftwareCursor();
    CSoftwareCursor(const CSoftwareCursor&) = delete;
    CSoftwareCursor& operator=(const CSoftwareCursor&) = delete;
    ~CSoftwareCursor() override;

    bool Load(const std::string& path, int32_t frames) override;
    void Release() override;
    void SetFrame(int32_t frame) override { m_Frame = frame; }
    void Hide() override { m_Frame = -1; }
    // Frame 0's width and height (0 while nothing shows); returns the height.
    int32_t GetSize(int32_t& width, int32_t& height) override;
    bool IsLoaded() override;
    void Draw(CSurface* target, int32_t x, int32_t y) override;
    void Erase(CSurface* target) override;

    // Does nothing unless loaded; always 0.
    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

    bool IsSystemCursorShown() const { return m_SystemCursorShown; }
    void ShowSystemCursor();
    void HideSystemCursor();

    // The source rectangle of a frame and the area drawn at (x, y); all zero
    // unless a frame shows.
    RECT GetFrameRect(int32_t frame);
    RECT GetDrawRect(int32_t x, int32_t y);

private:
    bool Shows();

    CSurface m_Image;
    CSurface m_SaveUnder;
    int32_t m_X = 0;
    int32_t m_Y = 0;
    int32_t m_FrameCount = 0;
    int32_t m_Frame = -1;
    bool m_SystemCursorShown = true;
    bool m_Active = true;
    bool m_Drawn = false;
};

#pragma once

#include "engine/framework/CScreenBuffer.h"
#include "engine/framework/CSoftwareCursor.h"
#include "engine/framework/IMessageListener.h"
#include "engine/framework/IScreen.h"

class IWindow;

// What the two window screens share: the window, the back buffer, the
// cursor and the listener registration with the application window.
class CWindowScreenBase : public IScreen, public IMessageListener {
public:
    CWindowScreenBase();
    CWindowScreenBase(const CWindowScreenBase&) = delete;
    CWindowScreenBase& operator=(const CWindowScreenBase&) = delete;
    ~CWindowScreenBase() override;

    CScreenBuffer* GetBuffer() override { return &m_Buffer; }
    CDirtyRectSurface* GetSurface() override { return m_Buffer.GetSurface(); }
    CDirtyRectList* GetDirtyRectList() override { return m_Buffer.GetDirtyRectList(); }
    CSoftwareCursor* GetCursor() override { return &m_Cursor; }

protected:
    // The pointer in client coordinates, or screen coordinates in full
    // screen.
    void CursorPosition(int32_t& x, int32_t& y);
    // Draws the cursor, copies the paint area and takes the cursor away.
    int32_t PaintFromBuffer();

    HWND m_hWnd;
    IWindow* m_Window;
    CScreenBuffer m_Buffer;
    CSoftwareCursor m_Cursor;
};

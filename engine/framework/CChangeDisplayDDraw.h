#pragma once

#include "engine/framework/CChangeDisplay.h"
#include "engine/framework/CChangeDisplayWin32API.h"
#include "engine/platform/Handles.h"

class IDirectDrawDisplay;

// The changer over the window's DirectDraw object. Built on a thread without
// an application window, or for a window without DirectDraw object, it works
// as the Win32 changer (but answers kind 2).
class CChangeDisplayDDraw : public CChangeDisplay {
public:
    CChangeDisplayDDraw();
    ~CChangeDisplayDDraw() override;

    bool ChangeDisplay(int32_t width, int32_t height, int32_t depth) override;
    // Always the Win32 test.
    bool TestDisplayMode(int32_t width, int32_t height, int32_t depth) override;
    bool Reset() override;
    bool IsChanged() override;
    int32_t GetKind() override { return 2; }

    bool UsesDirectDraw() const { return m_DirectDraw != nullptr; }

private:
    HWND m_hWnd = nullptr;
    IDirectDrawDisplay* m_DirectDraw = nullptr;
    bool m_Changed = false;
    CChangeDisplayWin32API m_Win32;
};

#pragma once

#include "engine/framework/CWindowScreenBase.h"

// The game's screen: each present copies the dirty rectangles to the window
// at once; WM_PAINT is answered from the back buffer.
class CWindowScreen : public CWindowScreenBase {
public:
    CWindowScreen() = default;
    ~CWindowScreen() override;

    int32_t Present() override;
    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool m_NeedsRedraw = false;
};

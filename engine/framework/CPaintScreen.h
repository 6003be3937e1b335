#pragma once

#include "engine/framework/CWindowScreenBase.h"

// A screen that only invalidates the dirty rectangles and copies when
// WM_PAINT arrives.
class CPaintScreen : public CWindowScreenBase {
public:
    CPaintScreen() = default;
    ~CPaintScreen() override;

    int32_t Present() override;
    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int32_t m_PaintResult = kPresentCopied;
};

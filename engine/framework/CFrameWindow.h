#pragma once

#include "engine/framework/CWindow.h"

// The top-level application window. Maximise switches to full screen at the
// desktop's depth, restore returns to the window, minimising out of full
// screen remembers the depth for the way back; in full screen a caption
// strip appears while the mouse is at the top edge. Every successful screen
// mode change ends with OnScreenModeChanged.
class CFrameWindow : public CWindow {
public:
    CFrameWindow() = default;
    ~CFrameWindow() override;

    bool Create(CWindowDesc& desc) override;
    void Destroy() override;
    // In full screen also true while the caption strip is shown.
    bool IsActive() override;
    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    // Depth 0 outside full screen answers true without notification.
    bool SetFullScreen(int32_t depth) override;

    // Called with the new full-screen depth (0: windowed); nothing here.
    virtual void OnScreenModeChanged(int32_t depth);

    HWND GetCaptionStrip() const { return m_hCaption; }
    bool IsCaptionShown() const { return m_CaptionShown; }

protected:
    // The frame's own handling; 0 lets the message go on.
    LRESULT HandleFrameMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void CreateCaptionStrip();
    void ShowCaptionStrip();
    void HideCaptionStrip();
    void DestroyCaptionStrip();

private:
    LRESULT _GoBack();

    bool m_MinimizedFromFullScreen = false;
    int32_t m_SavedDepth = 0;
    bool m_CaptionShown = false;
    bool m_EraseOnce = false;
    HWND m_hCaption = nullptr;
    int32_t m_CaptionWidth = 0;
    int32_t m_CaptionHeight = 0;
};

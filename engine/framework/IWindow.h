/*
 * Interface for creating, placing, styling and destroying one window, passing its messages on and
 * switching it to full screen. CWindowDesc and IMessageListener are forward-declared because they
 * appear here just as a reference and as pointers, so code that fills in a description or
 * implements a listener includes their headers itself.
 */
#pragma once

#include "engine/platform/Message.h"
#include "engine/system/Types.h"

#include <cstdint>

class CWindowDesc;
class IMessageListener;

// The engine's window: one platform window plus its listener chain and its
// display changer. See CWindow for the contracts.
class IWindow {
public:
    virtual bool Create(CWindowDesc& desc) = 0;
    virtual void Destroy() = 0;
    virtual bool Show() = 0;
    virtual bool Hide() = 0;
    virtual bool SetStyle(uint32_t style) = 0;
    virtual bool SetExStyle(uint32_t exStyle) = 0;
    virtual bool Move(int32_t x, int32_t y) = 0;
    virtual bool SetClientSize(int32_t width, int32_t height) = 0;
    virtual bool ApplyStyle() = 0;
    virtual bool ApplyExStyle() = 0;
    virtual bool Centre() = 0;
    virtual bool ApplyClientSize() = 0;
    virtual HWND GetHWnd() = 0;
    virtual SIZE GetClientSize() = 0;
    virtual bool IsActive() = 0;
    virtual bool IsIconic() = 0;
    virtual bool HasMenu() = 0;
    virtual bool SetFocus() = 0;
    virtual void AddMessageListener(IMessageListener* listener) = 0;
    virtual void RemoveMessageListener(IMessageListener* listener) = 0;
    // Has the parameters and result of IMessageListener::OnMessage, so a message can go to a
    // listener unchanged.
    virtual LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual bool SetFullScreen(int32_t depth) = 0;
    virtual bool TestDisplayMode(int32_t depth) = 0;
    virtual void SelectDisplayChanger(int kind) = 0;
    virtual bool IsFullScreen() = 0;
    virtual int32_t GetFullScreenDepth() = 0;
    // Virtual, so an implementation can be deleted through an IWindow pointer.
    virtual ~IWindow() = default;
};

#pragma once

#include "engine/platform/Handles.h"

#include <cstdint>
#include <string>

// Input that arrives as a player's would: each call pushes the SDL event a
// device would make for the top-level window into SDL's event queue, and the
// window layer turns it into messages at the next PeekMessage of the thread
// that owns the windows (EventTranslation.cpp), with the key, button, cursor
// and focus state that go with them. Any thread may push. Each call is false
// when the window has no SDL window or SDL's queue refuses the event.
namespace platform {

enum class InjectedWindowEvent {
    Close,       // the close box
    Maximize,    // the maximise box
    Minimize,    // the minimise box
    FocusLost,   // another window became active
    FocusGained, // this one became active again
};

// x, y in client coordinates.
bool InjectMouseMove(HWND hwnd, int32_t x, int32_t y);
// button VK_LBUTTON, VK_RBUTTON or VK_MBUTTON (false for others), pressed
// or released at (x, y).
bool InjectMouseButton(HWND hwnd, int button, bool down, int32_t x, int32_t y);
// Notches turned towards the player for positive counts (CMouse::GetWheel
// reads the same count), away for negative ones; false for 0.
bool InjectMouseWheel(HWND hwnd, int32_t notches);
// A virtual key (Message.h) pressed or released; false for a key the window
// layer does not translate.
bool InjectKey(HWND hwnd, int virtualKey, bool down);
// Text typed as committed input-method text, UTF-8; long texts go as several
// events, split between characters. False for an empty text.
bool InjectText(HWND hwnd, const std::string& utf8);
bool InjectWindowEvent(HWND hwnd, InjectedWindowEvent event);

} // namespace platform

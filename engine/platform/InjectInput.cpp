/*
 * Builds SDL events by hand and pushes them into SDL's event queue. Each Inject call looks up the
 * SDL id of the window, gives up when it is 0, fills a zeroed SDL_Event with that id and passes it
 * to Push. Virtual keys go through KeycodeOf first, and long text becomes several events. Nothing
 * is remembered between calls, so a press and its release are two separate calls.
 */
#include "engine/platform/InjectInput.h"

#include "engine/platform/Message.h"
#include "engine/platform/Window.h"

#include <SDL.h>
#include <cstring>

namespace platform {
namespace {

// The SDL key whose translation gives the virtual key; SDLK_UNKNOWN when none
// does.
SDL_Keycode KeycodeOf(int vk)
{
    // Virtual keys use upper-case ASCII for letters and SDL uses lower-case: 'C' gives SDLK_a + 2,
    // which is SDLK_c.
    if (vk >= 'A' && vk <= 'Z')
        return SDLK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return SDLK_0 + (vk - '0');
    if (vk >= VK_F1 && vk <= VK_F12)
        return SDLK_F1 + (vk - VK_F1);
    // SDL numbers the keypad digits 1 to 9 and then 0, so 0 cannot share the offset: 0x65 gives
    // SDLK_KP_1 + 4, which is SDLK_KP_5.
    if (vk >= 0x60 && vk <= 0x69)
        return vk == 0x60 ? SDLK_KP_0 : SDLK_KP_1 + (vk - 0x61);
    switch (vk) {
    case VK_BACK:
        return SDLK_BACKSPACE;
    case VK_TAB:
        return SDLK_TAB;
    case VK_RETURN:
        return SDLK_RETURN;
    // The virtual keys for Shift, Control and Alt name no side; the left key stands for both.
    case VK_SHIFT:
        return SDLK_LSHIFT;
    case VK_CONTROL:
        return SDLK_LCTRL;
    case VK_MENU:
        return SDLK_LALT;
    case VK_PAUSE:
        return SDLK_PAUSE;
    case VK_ESCAPE:
        return SDLK_ESCAPE;
    case VK_SPACE:
        return SDLK_SPACE;
    case VK_PRIOR:
        return SDLK_PAGEUP;
    case VK_NEXT:
        return SDLK_PAGEDOWN;
    case VK_END:
        return SDLK_END;
    case VK_HOME:
        return SDLK_HOME;
    case VK_LEFT:
        return SDLK_LEFT;
    case VK_UP:
        return SDLK_UP;
    case VK_RIGHT:
        return SDLK_RIGHT;
    case VK_DOWN:
        return SDLK_DOWN;
    case VK_INSERT:
        return SDLK_INSERT;
    case VK_DELETE:
        return SDLK_DELETE;
    default:
        return SDLK_UNKNOWN;
    }
}

bool Push(SDL_Event& e)
{
    // SDL returns 0 when an event filter drops the event and a negative value on error. It copies
    // the event, so a caller's local may go out of scope.
    return SDL_PushEvent(&e) == 1;
}

} // namespace

bool InjectMouseMove(HWND hwnd, int32_t x, int32_t y)
{
    const uint32_t id = GetSdlWindowId(hwnd);
    if (!id)
        return false;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = id;
    e.motion.x = x;
    e.motion.y = y;
    return Push(e);
}

bool InjectMouseButton(HWND hwnd, int button, bool down, int32_t x, int32_t y)
{
    const uint32_t id = GetSdlWindowId(hwnd);
    uint8_t sdlButton;
    switch (button) {
    case VK_LBUTTON:
        sdlButton = SDL_BUTTON_LEFT;
        break;
    case VK_RBUTTON:
        sdlButton = SDL_BUTTON_RIGHT;
        break;
    case VK_MBUTTON:
        sdlButton = SDL_BUTTON_MIDDLE;
        break;
    default:
        return false;
    }
    if (!id)
        return false;
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = id;
    e.button.button = sdlButton;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // A pushed event carries the count given here, so two quick presses are still two single
    // clicks.
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return Push(e);
}

bool InjectMouseWheel(HWND hwnd, int32_t notches)
{
    const uint32_t id = GetSdlWindowId(hwnd);
    if (!id || notches == 0)
        return false;
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = id;
    // SDL counts turns away from the player as positive.
    e.wheel.y = -notches;
    // NORMAL tells readers not to flip the sign: 2 notches towards the player stay y = -2.
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return Push(e);
}

bool InjectKey(HWND hwnd, int virtualKey, bool down)
{
    const uint32_t id = GetSdlWindowId(hwnd);
    const SDL_Keycode key = KeycodeOf(virtualKey);
    if (!id || key == SDLK_UNKNOWN)
        return false;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = id;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    // Looked up in the current keyboard layout; a key the layout lacks gets SDL_SCANCODE_UNKNOWN
    // and is still pushed.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return Push(e);
}

bool InjectText(HWND hwnd, const std::string& utf8)
{
    const uint32_t id = GetSdlWindowId(hwnd);
    if (!id || utf8.empty())
        return false;
    // One byte stays free for the terminating zero. With SDL2's 32-byte array that leaves 31:
    // fourteen 3-byte characters (42 bytes) go as 30 and 12, because byte 31 lies inside a
    // character.
    constexpr size_t kRoom = sizeof(SDL_TextInputEvent::text) - 1;
    size_t at = 0;
    while (at < utf8.size()) {
        size_t n = utf8.size() - at < kRoom ? utf8.size() - at : kRoom;
        // Never between a lead byte and its continuation bytes.
        while (n > 0 && at + n < utf8.size() && (static_cast<unsigned char>(utf8[at + n]) & 0xC0) == 0x80)
            --n;
        // Reached when the text has no character start within reach, as in malformed UTF-8; going
        // on would loop forever without advancing.
        if (n == 0)
            return false;
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = id;
        std::memcpy(e.text.text, utf8.data() + at, n);
        e.text.text[n] = '\0';
        // Pieces pushed earlier stay queued, so false does not mean that nothing was sent.
        if (!Push(e))
            return false;
        at += n;
    }
    return true;
}

bool InjectWindowEvent(HWND hwnd, InjectedWindowEvent event)
{
    const uint32_t id = GetSdlWindowId(hwnd);
    if (!id)
        return false;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = id;
    // The event only reports a change; pushing it does not itself resize the SDL window or move
    // the focus.
    switch (event) {
    case InjectedWindowEvent::Close:
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        break;
    case InjectedWindowEvent::Maximize:
        e.window.event = SDL_WINDOWEVENT_MAXIMIZED;
        break;
    case InjectedWindowEvent::Minimize:
        e.window.event = SDL_WINDOWEVENT_MINIMIZED;
        break;
    case InjectedWindowEvent::FocusLost:
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        break;
    case InjectedWindowEvent::FocusGained:
        e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        break;
    }
    return Push(e);
}

} // namespace platform

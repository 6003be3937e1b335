#include "engine/platform/Time.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowInternal.h"

#include <SDL.h>
#include <cstdint>
#include <mutex>
#include <string>

namespace platform {

using namespace windowing;

namespace {

Window* FindBySdlId(uint32_t id)
{
    for (Window* w : Windows()) {
        if (w->sdl && w->sdlId == id)
            return w;
    }
    return nullptr;
}

int VirtualKeyOf(const SDL_Keysym& key)
{
    SDL_Keycode k = key.sym;
    if (k >= SDLK_a && k <= SDLK_z)
        return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9)
        return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return VK_F1 + (k - SDLK_F1);
    switch (key.scancode) {
    case SDL_SCANCODE_KP_0:
        return 0x60;
    case SDL_SCANCODE_KP_1:
        return 0x61;
    case SDL_SCANCODE_KP_2:
        return 0x62;
    case SDL_SCANCODE_KP_3:
        return 0x63;
    case SDL_SCANCODE_KP_4:
        return 0x64;
    case SDL_SCANCODE_KP_5:
        return 0x65;
    case SDL_SCANCODE_KP_6:
        return 0x66;
    case SDL_SCANCODE_KP_7:
        return 0x67;
    case SDL_SCANCODE_KP_8:
        return 0x68;
    case SDL_SCANCODE_KP_9:
        return 0x69;
    case SDL_SCANCODE_KP_ENTER:
        return VK_RETURN;
    default:
        break;
    }
    switch (k) {
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_RETURN:
        return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    case SDLK_PAUSE:
        return VK_PAUSE;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_PAGEUP:
        return VK_PRIOR;
    case SDLK_PAGEDOWN:
        return VK_NEXT;
    case SDLK_END:
        return VK_END;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_INSERT:
        return VK_INSERT;
    case SDLK_DELETE:
        return VK_DELETE;
    // FIXME: the other keys (punctuation, the keypad's operators and point,
    // the lock keys, F13 and above) have no virtual key: they make no key
    // message and no key state.
    default:
        return 0;
    }
}

WPARAM MouseKeyState()
{
    WPARAM w = 0;
    if (g_KeyDown[VK_LBUTTON])
        w |= MK_LBUTTON;
    if (g_KeyDown[VK_RBUTTON])
        w |= MK_RBUTTON;
    if (g_KeyDown[VK_MBUTTON])
        w |= MK_MBUTTON;
    if (g_KeyDown[VK_SHIFT])
        w |= MK_SHIFT;
    if (g_KeyDown[VK_CONTROL])
        w |= MK_CONTROL;
    return w;
}

HWND KeyTarget(Window* w)
{
    if (Valid(g_Focus) && TopLevelOf(g_Focus) == w)
        return g_Focus;
    return w;
}

// The left or right form of Shift, Ctrl and Alt (0xA0..0xA5), 0 for other
// keys.
int SidedKeyOf(SDL_Keycode key)
{
    switch (key) {
    case SDLK_LSHIFT:
        return 0xA0;
    case SDLK_RSHIFT:
        return 0xA1;
    case SDLK_LCTRL:
        return 0xA2;
    case SDLK_RCTRL:
        return 0xA3;
    case SDLK_LALT:
        return 0xA4;
    case SDLK_RALT:
        return 0xA5;
    default:
        return 0;
    }
}

uint32_t TextWindowId(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_TEXTEDITING:
        return e.edit.windowID;
    case SDL_TEXTEDITING_EXT:
        return e.editExt.windowID;
    case SDL_TEXTINPUT:
        return e.text.windowID;
    default:
        return 0;
    }
}

// A text event waits in SDL's queue, and every event behind it with it, until
// the input-method messages posted for the window before it are taken.
bool MustWait(const SDL_Event& e)
{
    const uint32_t id = TextWindowId(e);
    if (!id)
        return false;
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    const Window* w = FindBySdlId(id);
    return w && TextEventMustWait(w);
}

// Turns one SDL event into messages; runs on the video thread without the
// lock held while window procedures run.
void TranslateEvent(const SDL_Event& e)
{
    std::unique_lock<std::recursive_mutex> lock(g_Lock);
    switch (e.type) {
    case SDL_WINDOWEVENT: {
        Window* w = FindBySdlId(e.window.windowID);
        if (!w)
            return;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            PostTo(w, WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            Present(w);
            w->invalid = true;
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            // The maximise box is the full-screen switch: undo SDL's
            // maximise and let the window decide.
            SDL_RestoreWindow(w->sdl);
            PostTo(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!w->iconic) {
                w->iconic = true;
                PostTo(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (w->iconic)
                PostTo(w, WM_SYSCOMMAND, SC_RESTORE, 0);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (!w->sdlFullScreen && (e.window.data1 != w->clientWidth || e.window.data2 != w->clientHeight) &&
                w->clientWidth > 0 && w->clientHeight > 0)
                SDL_SetWindowSize(w->sdl, w->clientWidth, w->clientHeight);
            break;
        case SDL_WINDOWEVENT_MOVED:
            if (!w->sdlFullScreen) {
                int32_t l, t, r, b;
                FrameOf(w, l, t, r, b);
                w->x = e.window.data1 - l;
                w->y = e.window.data2 - t;
            }
            break;
        case SDL_WINDOWEVENT_LEAVE: {
            // The pointer is over the frame or another window now: where
            // the system says, or just outside the client area.
            int gx = 0, gy = 0;
            SDL_GetGlobalMouseState(&gx, &gy);
            int32_t cx = gx, cy = gy;
            ScreenToClient(w, &cx, &cy);
            if (w->sdlFullScreen || InsideClient(w, cx, cy))
                SetCursorFromClient(w, -1, -1);
            else
                g_CursorX = gx, g_CursorY = gy;
            PostTo(w, WM_NCMOUSEMOVE, 0, MakeLParam(g_CursorX, g_CursorY));
            break;
        }
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            lock.unlock();
            Activate(w);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // FIXME: a real loss of focus within 500 ms of a full-screen
            // switch is missed.
            if (static_cast<int32_t>(TimeGetTime() - g_IgnoreFocusUntil) < 0)
                break;
            lock.unlock();
            Deactivate(w);
            break;
        default:
            break;
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        Window* w = FindBySdlId(e.key.windowID);
        int vk = VirtualKeyOf(e.key.keysym);
        if (!vk)
            return;
        bool down = e.type == SDL_KEYDOWN;
        bool wasDown = g_KeyDown[vk];
        if (int side = SidedKeyOf(e.key.keysym.sym)) {
            // The generic key is down while either side is.
            g_KeyDown[side] = down;
            const int left = side & ~1;
            g_KeyDown[vk] = g_KeyDown[left] || g_KeyDown[left + 1];
        } else {
            g_KeyDown[vk] = down;
        }
        if (!w)
            return;
        bool alt = g_KeyDown[VK_MENU] || vk == VK_MENU;
        UINT message = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        LPARAM lParam = 1 | (static_cast<LPARAM>(e.key.keysym.scancode & 0xFF) << 16);
        if (alt)
            lParam |= 1 << 29;
        if (wasDown)
            lParam |= 1 << 30;
        if (!down)
            lParam |= static_cast<LPARAM>(static_cast<uint32_t>(1u << 31) | (1u << 30));
        PostTo(KeyTarget(w), message, static_cast<WPARAM>(vk), lParam);
        break;
    }
    case SDL_TEXTEDITING:
    case SDL_TEXTEDITING_EXT:
    case SDL_TEXTINPUT: {
        Window* w = FindBySdlId(TextWindowId(e));
        if (!w)
            return;
        if (e.type == SDL_TEXTINPUT)
            TranslateTextInput(w, KeyTarget(w), e.text.text);
        else if (e.type == SDL_TEXTEDITING)
            TranslateTextEditing(w, KeyTarget(w), e.edit.text, e.edit.start);
        else
            TranslateTextEditing(w, KeyTarget(w), e.editExt.text, e.editExt.start);
        break;
    }
    case SDL_MOUSEMOTION: {
        Window* w = FindBySdlId(e.motion.windowID);
        if (!w)
            return;
        // In full screen the picture is letterboxed: positions over the
        // bars lie outside the client area and reach no window.
        int32_t x = e.motion.x, y = e.motion.y;
        SetCursorFromClient(w, x, y);
        // Over a caption strip the pointer is in no client area.
        if (StripAt(w, x, y))
            PostTo(w, WM_NCMOUSEMOVE, 2 /* HTCAPTION */, MakeLParam(g_CursorX, g_CursorY));
        else if (InsideClient(w, x, y))
            PostTo(w, WM_MOUSEMOVE, MouseKeyState(), MakeLParam(x, y));
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        Window* w = FindBySdlId(e.button.windowID);
        int vk;
        UINT base;
        switch (e.button.button) {
        case SDL_BUTTON_LEFT:
            vk = VK_LBUTTON;
            base = WM_LBUTTONDOWN;
            break;
        case SDL_BUTTON_RIGHT:
            vk = VK_RBUTTON;
            base = WM_RBUTTONDOWN;
            break;
        case SDL_BUTTON_MIDDLE:
            vk = VK_MBUTTON;
            base = WM_MBUTTONDOWN;
            break;
        default:
            return;
        }
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        g_KeyDown[vk] = down;
        if (!w)
            return;
        int32_t x = e.button.x, y = e.button.y;
        SetCursorFromClient(w, x, y);
        // A caption strip takes the presses over it and, like a caption,
        // the release of a left press that began on one of its boxes; the
        // command goes out when the release is over the same box.
        Window* strip = StripAt(w, x, y);
        if (!strip && !down && vk == VK_LBUTTON && Valid(g_CaptionPress))
            strip = g_CaptionPress;
        if (strip) {
            if (vk != VK_LBUTTON)
                return;
            int box = BoxAt(strip, x, y);
            if (down) {
                g_CaptionPress = strip;
                g_CaptionPressBox = box;
                return;
            }
            WPARAM command = strip == g_CaptionPress && box == g_CaptionPressBox ? BoxCommand(strip, box) : 0;
            g_CaptionPress = nullptr;
            g_CaptionPressBox = kNoBox;
            if (command)
                PostTo(strip, WM_SYSCOMMAND, command, MakeLParam(g_CursorX, g_CursorY));
            return;
        }
        if (!InsideClient(w, x, y))
            return;
        UINT message = down ? base : base + 1;
        if (down && e.button.clicks >= 2 && e.button.clicks % 2 == 0 && (w->classStyle & CS_DBLCLKS))
            message = base + 2;
        PostTo(w, message, MouseKeyState(), MakeLParam(x, y));
        break;
    }
    case SDL_MOUSEWHEEL: {
        Window* w = FindBySdlId(e.wheel.windowID);
        if (!w || e.wheel.y == 0)
            return;
        int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        auto delta = static_cast<uint16_t>(static_cast<int16_t>(notches * WHEEL_DELTA));
        WPARAM wParam = (static_cast<WPARAM>(delta) << 16) | MouseKeyState();
        PostTo(w, WM_MOUSEWHEEL, wParam, MakeLParam(g_CursorX, g_CursorY));
        break;
    }
    default:
        break;
    }
}

} // namespace

namespace windowing {

void PumpSdl()
{
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        SyncTextInput();
    }
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (MustWait(e))
            break;
        if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0)
            break;
        TranslateEvent(e);
        // The long composition's text is the receiver's to free.
        if (e.type == SDL_TEXTEDITING_EXT)
            SDL_free(e.editExt.text);
    }
}

} // namespace windowing

} // namespace platform

/*
 * Creates and destroys the emulated windows and reads or changes their state, keeping each live
 * one in a single registry. Top-level windows are backed by an SDL window, while children exist
 * only as Window objects. Each entry point takes g_Lock and checks its handle against the registry
 * before touching it. Creating, destroying and showing change state under the lock but release
 * their own hold before calling window procedures or changing activation, so a handle must be
 * checked again afterwards.
 */
#include "engine/platform/Window.h"

#include "engine/platform/TextEncoding.h"
#include "engine/platform/Thread.h"
#include "engine/platform/WindowInternal.h"

#include <SDL.h>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace platform {

using namespace windowing;

namespace windowing {

// Recursive, so a thread that holds it can call functions that take it again; g_Changed is a
// condition_variable_any because the plain kind works only with std::mutex.
std::recursive_mutex g_Lock;
std::condition_variable_any g_Changed;

std::set<Window*>& Windows()
{
    static std::set<Window*> windows;
    return windows;
}

bool Valid(HWND hwnd)
{
    // Compares the address without reading through it, so a handle to a destroyed window can be
    // tested. The caller must hold g_Lock, as for the registry itself.
    return hwnd && Windows().count(hwnd) != 0;
}

bool IsTopLevel(const Window* w)
{
    return !w->parent && !(w->style & WS_CHILD);
}

HWND TopLevelOf(HWND hwnd)
{
    // Walks up until a window has no parent; a null or unknown handle comes back unchanged, so the
    // result is not proof of a live window.
    while (Valid(hwnd) && hwnd->parent)
        hwnd = hwnd->parent;
    return hwnd;
}

} // namespace windowing

namespace {

// Holds destroyed Window objects for a while after they leave the registry; the destructor frees
// those still kept when the process exits.
struct Graveyard {
    ~Graveyard()
    {
        for (Window* w : windows)
            delete w;
    }
    std::deque<Window*> windows;
};

} // namespace

HWND CreateWindowEx(uint32_t exStyle, const char* className, const std::string& title, uint32_t style, int32_t x,
    int32_t y, int32_t width, int32_t height, HWND parent, uintptr_t controlId, Module* /*instance*/)
{
    auto* w = new Window;
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        // Must come before the class lookup, so that the predefined control classes can be found
        // by the first window made.
        EnsureControlClasses();
        if (!className || (parent && !Valid(parent))) {
            delete w;
            return nullptr;
        }
        auto it = Classes().find(className);
        if (it == Classes().end()) {
            delete w;
            return nullptr;
        }
        w->className = className;
        w->proc = it->second.wc.proc ? it->second.wc.proc : &DefWindowProc;
        w->classStyle = it->second.wc.style;
        w->background = it->second.wc.background;
        // Visibility is kept in its own field, which ShowWindow sets at the end from the caller's
        // style; GetWindowStyle adds the bit back.
        w->style = style & ~WS_VISIBLE;
        w->exStyle = exStyle;
        w->x = x;
        w->y = y;
        w->width = width;
        w->height = height;
        w->parent = parent;
        w->controlId = controlId;
        // Ties the window to its creating thread, which GetWindowThreadId reports.
        w->threadId = CurrentThreadId();
        w->title = title;
        int32_t l, t, r, b;
        FrameOf(w, l, t, r, b);
        // The given size is the outer one, so the frame comes off: with l and r at 3, a width of
        // 640 leaves 634, and a width of 4 is held at 0.
        int32_t cw = std::max(width - l - r, 0);
        int32_t ch = std::max(height - t - b, 0);
        if (IsTopLevel(w)) {
            if (!EnsureVideo()) {
                delete w;
                return nullptr;
            }
            uint32_t flags = SDL_WINDOW_HIDDEN;
            if (!(style & WS_CAPTION))
                flags |= SDL_WINDOW_BORDERLESS;
            if (style & WS_MAXIMIZEBOX)
                flags |= SDL_WINDOW_RESIZABLE;
            std::string utf8 = Cp932ToUtf8(title);
            // The SDL window covers the client area only, hence the shift by the left and top
            // frame. Its size is at least 1 by 1, though the client picture may be empty.
            w->sdl = SDL_CreateWindow(utf8.c_str(), x + l, y + t, std::max(cw, 1), std::max(ch, 1), flags);
            if (!w->sdl) {
                delete w;
                // EnsureVideo may have started video just for this window, so it is given up again
                // if no other needs it.
                ReleaseVideoIfIdle();
                return nullptr;
            }
            ++g_SdlWindowCount;
            // SDL starts text input with its video; the new context is closed.
            SyncTextInput();
            w->sdlId = SDL_GetWindowID(w->sdl);
            ApplyClassIcon(w);
            // The default renderer is tried first, then the software one; if both fail, the window
            // is still created with a null renderer.
            w->renderer = SDL_CreateRenderer(w->sdl, -1, 0);
            if (!w->renderer)
                w->renderer = SDL_CreateRenderer(w->sdl, -1, SDL_RENDERER_SOFTWARE);
        }
        ResizePicture(w, cw, ch);
        uint32_t bg = w->background;
        // Turns 0x00BBGGRR into the picture's 0x00RRGGBB by swapping the outer bytes: 0x00FF8000
        // becomes 0x000080FF.
        std::fill(w->pixels.begin(), w->pixels.end(), (bg & 0xFF) << 16 | (bg & 0xFF00) | ((bg >> 16) & 0xFF));
        // Registered only when fully built, yet before WM_CREATE, since SendMessage refuses a
        // window that is not in the registry.
        Windows().insert(w);
    }
    // Sent after the lock is released. A procedure that answers -1 vetoes the window, which then
    // goes through the full destruction, WM_DESTROY included.
    if (SendMessage(w, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(w);
        return nullptr;
    }
    if (style & WS_VISIBLE)
        ShowWindow(w, SW_SHOW);
    return w;
}

bool DestroyWindow(HWND hwnd)
{
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        if (!Valid(hwnd))
            return false;
    }
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    // Children are gathered after WM_DESTROY, so they still exist while the parent handles it.
    // They are copied out because each nested call erases from the registry being walked.
    std::vector<HWND> children;
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        for (Window* w : Windows()) {
            if (w->parent == hwnd)
                children.push_back(w);
        }
    }
    for (HWND child : children)
        DestroyWindow(child);
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    // The window's own WM_DESTROY handler, or a child's, may already have destroyed it; the work
    // is then done and counts as success.
    if (!Valid(hwnd))
        return true;
    // The top-level window is looked up before the erase, as TopLevelOf climbs only from
    // registered windows; the redraw comes after it, so the strip is no longer drawn.
    Window* under = IsCaptionStrip(hwnd) ? TopLevelOf(hwnd) : nullptr;
    Windows().erase(hwnd);
    if (under)
        RenderPicture(under); // without the strip
    // All threads' queues are searched, since any thread may have posted or sent to this window.
    // Sent messages are marked done as they are dropped, so that their senders do not wait for an
    // answer that cannot come.
    for (auto& [id, q] : Queues()) {
        q.posted.erase(
            std::remove_if(q.posted.begin(), q.posted.end(), [hwnd](const Msg& m) { return m.hwnd == hwnd; }),
            q.posted.end());
        for (auto it = q.sent.begin(); it != q.sent.end();) {
            if ((*it)->msg.hwnd == hwnd) {
                (*it)->done = true;
                it = q.sent.erase(it);
            } else {
                ++it;
            }
        }
    }
    if (g_Active == hwnd)
        g_Active = nullptr;
    if (g_Focus == hwnd)
        g_Focus = nullptr;
    FreeSdl(hwnd);
    // Freed late, so that a stale handle is not soon the address of a new
    // window.
    // FIXME: only the last 64 are kept: an older stale handle can be the
    // address of a new window and then passes for it.
    std::vector<uint32_t>().swap(hwnd->pixels);
    static Graveyard graveyard;
    graveyard.windows.push_back(hwnd);
    // Adding the 65th frees the oldest. The pixels were released above, so a kept window costs
    // little memory.
    if (graveyard.windows.size() > 64) {
        delete graveyard.windows.front();
        graveyard.windows.pop_front();
    }
    ReleaseVideoIfIdle();
    g_Changed.notify_all();
    return true;
}

bool IsWindow(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    return Valid(hwnd);
}

HWND GetParent(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    return Valid(hwnd) ? hwnd->parent : nullptr;
}

uint32_t GetWindowThreadId(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    // 0 is never a real thread id, so it can stand for a bad window.
    return Valid(hwnd) ? hwnd->threadId : 0;
}

void* GetWindowUserData(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    return Valid(hwnd) ? hwnd->userData : nullptr;
}

void* SetWindowUserData(HWND hwnd, void* data)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd))
        return nullptr;
    // Null is returned both for a bad window and for a value that was null before, so the result
    // alone does not show failure.
    void* old = hwnd->userData;
    hwnd->userData = data;
    return old;
}

WNDPROC GetWindowProc(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    return Valid(hwnd) ? hwnd->proc : nullptr;
}

WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    // A null procedure is refused, so the window keeps one that can be called.
    if (!Valid(hwnd) || !proc)
        return nullptr;
    WNDPROC old = hwnd->proc;
    hwnd->proc = proc;
    return old;
}

uint32_t GetWindowStyle(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd))
        return 0;
    // The two state bits are built from the fields: a visible child with style 0x40000000 reads as
    // 0x50000000.
    return hwnd->style | (hwnd->visible ? WS_VISIBLE : 0) | (hwnd->iconic ? WS_MINIMIZE : 0);
}

bool SetWindowStyle(HWND hwnd, uint32_t style)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd))
        return false;
    // The state bits are dropped, so this cannot show or minimise a window; ShowWindow does that.
    hwnd->style = style & ~(WS_VISIBLE | WS_MINIMIZE);
    return true;
}

uint32_t GetWindowExStyle(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    return Valid(hwnd) ? hwnd->exStyle : 0;
}

bool SetWindowExStyle(HWND hwnd, uint32_t exStyle)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd))
        return false;
    hwnd->exStyle = exStyle;
    return true;
}

bool ShowWindow(HWND hwnd, int command)
{
    bool wasVisible;
    bool activate = false;
    bool deactivate = false;
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        if (!Valid(hwnd))
            return false;
        wasVisible = hwnd->visible;
        switch (command) {
        case SW_HIDE:
            hwnd->visible = false;
            if (hwnd->sdl)
                SDL_HideWindow(hwnd->sdl);
            deactivate = true;
            break;
        case SW_MINIMIZE:
            // A minimised window still counts as visible, so IsWindowVisible and IsIconic are both
            // true for it.
            hwnd->visible = true;
            hwnd->iconic = true;
            if (hwnd->sdl) {
                SDL_ShowWindow(hwnd->sdl);
                SDL_MinimizeWindow(hwnd->sdl);
            }
            deactivate = true;
            break;
        case SW_SHOWMAXIMIZED:
        case SW_RESTORE:
        case SW_SHOWNORMAL:
        case SW_SHOW:
        default:
            hwnd->visible = true;
            // SW_SHOW leaves an iconic window iconic, and line for line the zoomed flag too; the
            // other commands here restore it first.
            if (command != SW_SHOW && hwnd->iconic) {
                hwnd->iconic = false;
                if (hwnd->sdl)
                    SDL_RestoreWindow(hwnd->sdl);
            }
            if (command == SW_SHOWMAXIMIZED)
                hwnd->zoomed = true;
            else if (command == SW_RESTORE || command == SW_SHOWNORMAL)
                hwnd->zoomed = false;
            if (hwnd->sdl) {
                SDL_ShowWindow(hwnd->sdl);
                Present(hwnd);
            }
            // Children and windows that are still iconic are shown without becoming active.
            activate = IsTopLevel(hwnd) && !hwnd->iconic;
            break;
        }
        // A window that was hidden needs its whole area painted again, background included.
        if (!wasVisible && hwnd->visible) {
            hwnd->invalid = true;
            hwnd->erase = true;
        }
        // A caption strip appears over, or leaves, its window's picture.
        if (wasVisible != hwnd->visible && !IsTopLevel(hwnd) && (hwnd->style & WS_CAPTION) == WS_CAPTION)
            RenderPicture(TopLevelOf(hwnd));
    }
    // Done after the lock's scope ends, because a change of activation sends messages to window
    // procedures.
    if (activate)
        Activate(hwnd);
    if (deactivate)
        Deactivate(hwnd);
    return wasVisible;
}

bool IsWindowVisible(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    return Valid(hwnd) && hwnd->visible;
}

bool IsIconic(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    return Valid(hwnd) && hwnd->iconic;
}

bool IsZoomed(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    return Valid(hwnd) && hwnd->zoomed;
}

bool BringWindowToTop(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd))
        return false;
    // A child or hidden window has nothing to raise, yet the call still succeeds.
    if (hwnd->sdl && hwnd->visible)
        SDL_RaiseWindow(hwnd->sdl);
    return true;
}

} // namespace platform

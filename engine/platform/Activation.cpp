/*
 * Keeps track of the active window and the focus window and sends the messages that go with a
 * change. Each function changes the shared handles under g_Lock but gives up its hold before
 * sending, so that a handler can call back in. Activate also moves the focus, through SetFocus,
 * when it lies outside the new window.
 */
#include "engine/platform/TextInput.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowInternal.h"

#include <mutex>
#include <vector>

namespace platform {

using namespace windowing;

namespace {

// Sends to every top-level window of the thread.
void SendToThreadWindows(uint32_t threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The targets are copied first, because a handler may create or destroy windows and so change
    // the list being walked.
    std::vector<HWND> targets;
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        for (Window* w : Windows()) {
            if (w->threadId == threadId && IsTopLevel(w))
                targets.push_back(w);
        }
    }
    for (HWND hwnd : targets)
        SendMessage(hwnd, message, wParam, lParam);
}

} // namespace

namespace windowing {

// Either handle may outlive its window, so it is tested with Valid before use.
HWND g_Active = nullptr;
HWND g_Focus = nullptr;

void Activate(HWND hwnd)
{
    HWND old;
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        if (!Valid(hwnd) || g_Active == hwnd)
            return;
        old = Valid(g_Active) ? g_Active : nullptr;
        // Set before any message goes out: a handler that asks sees the new window, and a nested
        // Activate of it returns at once.
        g_Active = hwnd;
    }
    if (old)
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, 0);
    // Skipped when the activation only moves between windows of one thread.
    if (!old || old->threadId != hwnd->threadId)
        SendToThreadWindows(hwnd->threadId, WM_ACTIVATEAPP, 1, 0);
    SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
    SendMessage(hwnd, WM_IME_SETCONTEXT, 1, ISC_SHOWUIALL);
    bool focusInside;
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        // Read again after the messages, since a handler may have placed the focus itself.
        focusInside = Valid(g_Focus) && TopLevelOf(g_Focus) == hwnd;
    }
    if (!focusInside)
        SetFocus(hwnd);
}

void Deactivate(HWND hwnd)
{
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        if (!Valid(hwnd) || g_Active != hwnd)
            return;
        g_Active = nullptr;
        // Focus under another top-level window is left alone.
        if (Valid(g_Focus) && TopLevelOf(g_Focus) == hwnd)
            g_Focus = nullptr;
    }
    SendToThreadWindows(hwnd->threadId, WM_ACTIVATEAPP, 0, 0);
    SendMessage(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
}

} // namespace windowing

HWND GetActiveWindow()
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    return Valid(g_Active) ? g_Active : nullptr;
}

HWND SetActiveWindow(HWND hwnd)
{
    HWND old = GetActiveWindow();
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        if (!Valid(hwnd))
            return nullptr;
        // A child window stands for its top-level window.
        hwnd = TopLevelOf(hwnd);
    }
    Activate(hwnd);
    return old;
}

HWND SetFocus(HWND hwnd)
{
    HWND old;
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        // Null is a valid request and clears the focus.
        if (hwnd && !Valid(hwnd))
            return nullptr;
        old = Valid(g_Focus) ? g_Focus : nullptr;
        if (old == hwnd)
            return old;
        g_Focus = hwnd;
    }
    if (old)
        SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd)
        SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus()
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    return Valid(g_Focus) ? g_Focus : nullptr;
}

} // namespace platform

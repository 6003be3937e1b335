#pragma once

#include "engine/platform/Handles.h"
#include "engine/platform/Message.h"

#include <cstdint>
#include <string>

// The window layer: top-level windows over SDL, child windows and controls
// that exist only here, and one message queue per thread. A window and its
// messages belong to the thread that created it; every call that touches a
// window is made on that thread, except PostMessage and SendMessage.
//
// Coordinates are in the emulated screen: the desktop size from SDL, or the
// full-screen mode's size while one is in force. Top-level windows have an
// emulated frame (see AdjustWindowRectEx); the SDL window is the client area.

using WNDPROC = LRESULT (*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Window styles.
constexpr uint32_t WS_OVERLAPPED = 0x00000000;
constexpr uint32_t WS_POPUP = 0x80000000;
constexpr uint32_t WS_CHILD = 0x40000000;
constexpr uint32_t WS_MINIMIZE = 0x20000000;
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_DISABLED = 0x08000000;
constexpr uint32_t WS_MAXIMIZE = 0x01000000;
constexpr uint32_t WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_DLGFRAME = 0x00400000;
constexpr uint32_t WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_THICKFRAME = 0x00040000;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000;
constexpr uint32_t WS_EX_TOPMOST = 0x00000008;

// Class styles.
constexpr uint32_t CS_DBLCLKS = 0x0008;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// SetWindowPos.
constexpr uint32_t SWP_NOSIZE = 0x0001;
constexpr uint32_t SWP_NOMOVE = 0x0002;
constexpr uint32_t SWP_NOZORDER = 0x0004;
constexpr uint32_t SWP_NOACTIVATE = 0x0010;
constexpr uint32_t SWP_FRAMECHANGED = 0x0020;
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(intptr_t{-1});
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(intptr_t{-2});

// GetSystemMetrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_SWAPBUTTON = 23;

// PeekMessage.
constexpr uint32_t PM_NOREMOVE = 0x0000;
constexpr uint32_t PM_REMOVE = 0x0001;

namespace platform {

struct Module;

// A window class. The icon name finds a registered icon resource (Icon.h);
// the menu name refers to a resource, which does not exist here: it is kept
// but nothing is loaded.
struct WindowClass {
    uint32_t style = 0;
    WNDPROC proc = nullptr;
    Module* instance = nullptr;
    const char* iconName = nullptr;
    const char* menuName = nullptr;
    const char* className = nullptr;
    // Colour the default erase fills the client area with, 0x00BBGGRR.
    uint32_t background = 0;
};

struct Msg {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct PaintInfo {
    HDC hdc;
    bool erase;
    int32_t left, top, right, bottom; // the area to paint, client coordinates
};

// Window classes. Registering a name that exists fails. The predefined
// control classes ("BUTTON", "COMBOBOX", "EDIT", "LISTBOX", "MDICLIENT",
// "SCROLLBAR", "STATIC") are always registered.
bool RegisterClass(const WindowClass& wc);
bool GetClassInfo(Module* instance, const char* className, WindowClass* out);
bool UnregisterClass(const char* className);

// Creates a window of a registered class. WM_CREATE is sent before it
// returns. A top-level window (no parent, not WS_CHILD) gets a hidden SDL
// window of its client size, shown when WS_VISIBLE is in the style. Null when
// the class is unknown or SDL cannot make the window.
HWND CreateWindowEx(uint32_t exStyle, const char* className, const std::string& title, uint32_t style, int32_t x,
    int32_t y, int32_t width, int32_t height, HWND parent, uintptr_t controlId, Module* instance);
// Sends WM_DESTROY to the window and then to its children, which are
// destroyed with it; messages still queued for them are dropped.
bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);
HWND GetParent(HWND hwnd);
uint32_t GetWindowThreadId(HWND hwnd);

// The window's user value (null at creation).
void* GetWindowUserData(HWND hwnd);
void* SetWindowUserData(HWND hwnd, void* data);
// The window procedure; SetWindowProc returns the previous one (null on a
// bad window).
WNDPROC GetWindowProc(HWND hwnd);
WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc);
// Style words; Set fails only on a bad window. WS_VISIBLE and WS_MINIMIZE
// read back the window's state and are ignored when set.
uint32_t GetWindowStyle(HWND hwnd);
bool SetWindowStyle(HWND hwnd, uint32_t style);
uint32_t GetWindowExStyle(HWND hwnd);
bool SetWindowExStyle(HWND hwnd, uint32_t exStyle);

// Adds the emulated frame for a style: a 3-pixel border on each side for
// WS_DLGFRAME or WS_THICKFRAME (1 for WS_BORDER alone), a 19-pixel caption
// for WS_CAPTION and a 19-pixel menu bar when hasMenu.
bool AdjustWindowRectEx(
    int32_t* left, int32_t* top, int32_t* right, int32_t* bottom, uint32_t style, bool hasMenu, uint32_t exStyle);

// Position and size of the outer rectangle. insertAfter HWND_TOPMOST or
// HWND_NOTOPMOST sets or clears WS_EX_TOPMOST.
bool SetWindowPos(HWND hwnd, HWND insertAfter, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags);
bool GetWindowRect(HWND hwnd, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
// The client rectangle, (0, 0, width, height).
bool GetClientRect(HWND hwnd, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
bool ClientToScreen(HWND hwnd, int32_t* x, int32_t* y);
bool ScreenToClient(HWND hwnd, int32_t* x, int32_t* y);

// True when the window was visible before. Showing a top-level window
// makes it the active window; minimising sets the iconic state.
bool ShowWindow(HWND hwnd, int command);
bool IsWindowVisible(HWND hwnd);
bool IsIconic(HWND hwnd);
bool IsZoomed(HWND hwnd);
bool UpdateWindow(HWND hwnd);
bool BringWindowToTop(HWND hwnd);
// The active window is tracked here (SDL's focus is not reliable under every
// driver): it is set when a top-level window is shown or activated and
// cleared when the window loses focus or is hidden, with WM_ACTIVATEAPP and
// WM_ACTIVATE sent on each change.
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
// Returns the window that had the focus before, null when none.
HWND SetFocus(HWND hwnd);
HWND GetFocus();

// Invalid areas. InvalidateRect adds its rectangle (left, top, right,
// bottom, cut to the client area) to the window's invalid area, or, with
// none, the whole client area. WM_PAINT is delivered when the queue is empty
// and a window of the thread has an invalid area. BeginPaint hands out the
// bounding rectangle of the invalid area (all zeros when nothing is invalid)
// and a context that draws only inside the area, sends WM_ERASEBKGND first
// when an erase was asked for (the erase fills only the area), and
// validates; EndPaint shows only the area.
bool InvalidateRect(HWND hwnd, const int32_t* rect, bool erase);
bool ValidateRect(HWND hwnd);
bool BeginPaint(HWND hwnd, PaintInfo* paint);
bool EndPaint(HWND hwnd, const PaintInfo* paint);

// Copies a rectangle of pixels into the window's client picture and shows
// it. bpp 15 (5-5-5), 16 (5-6-5), 24 (B, G, R) or 32 (B, G, R, x); the rectangle is in
// client coordinates and is clipped to the client area. False for a child
// window, an unknown depth or a window without picture.
bool PresentToWindow(
    HWND hwnd, const void* pixels, int32_t pitch, int32_t bpp, int32_t x, int32_t y, int32_t width, int32_t height);
// A device context for drawing into the window's client picture with
// BitBlt; null for a child window or a window without picture. What was
// copied into it is shown once, at ReleaseDC. BeginPaint hands out such a
// context too; EndPaint frees and shows it. GetDC of no window gives the
// screen's context, which measures text (Font.h) and draws nothing.
HDC GetDC(HWND hwnd);
bool ReleaseDC(HWND hwnd, HDC dc);
// Fills the client picture with a colour (0x00BBGGRR) and shows it.
bool FillWindow(HWND hwnd, uint32_t colour);
// Reads client pixel (x, y) back as 0x00RRGGBB; for tests.
bool ReadWindowPixel(HWND hwnd, int32_t x, int32_t y, uint32_t* rgb);

// Caption strips: a visible child window with WS_CAPTION (the full-screen
// caption strip) has no SDL window. Its caption bar and boxes are drawn over
// its top-level window's picture whenever that is shown (not into it); a
// left click on a box posts the box's WM_SYSCOMMAND (SC_MINIMIZE,
// SC_MAXIMIZE or, for a maximised strip, SC_RESTORE, SC_CLOSE) to the strip,
// and pointer moves over it reach the top-level window as WM_NCMOUSEMOVE.
// Shows the client picture again and reads back client pixel (x, y) of what
// was shown, caption strips included, as 0x00RRGGBB; for tests.
bool ReadShownPixel(HWND hwnd, int32_t x, int32_t y, uint32_t* rgb);
// The id of the SDL window behind a top-level window, 0 for others; for
// tests that push SDL events.
uint32_t GetSdlWindowId(HWND hwnd);

// The SDL video driver in use ("x11", "dummy", ...), empty when no window
// exists.
std::string GetVideoDriverName();

// SM_CXSCREEN / SM_CYSCREEN: the emulated screen size; SM_SWAPBUTTON 0 (the
// buttons are reported as the system maps them).
int GetSystemMetrics(int index);

// Message queue of the calling thread. PeekMessage first turns pending SDL
// events into messages (on the thread that owns the SDL windows), then takes
// the oldest message for hwnd (null: any) or a pending WM_PAINT.
bool PeekMessage(Msg* msg, HWND hwnd, uint32_t removeFlags);
// Waits up to ms for a message to arrive in the calling thread's queue.
bool WaitMessage(uint32_t ms);
// Queues to the window's thread; with hwnd null, to the calling thread.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
bool PostThreadMessage(uint32_t threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Calls the window procedure; from another thread it waits until the
// window's thread has processed the message in its next PeekMessage. 0 for
// a bad window.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DispatchMessage(const Msg* msg);
// Nothing to do: character messages are made from text input.
bool TranslateMessage(const Msg* msg);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The default behaviour: WM_CLOSE destroys the window, WM_ERASEBKGND fills
// the class background, WM_PAINT validates, WM_SYSCOMMAND minimises,
// restores, "maximises" (shows; the client size never changes) and closes,
// Alt+F4 posts SC_CLOSE.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Key and button state from the events delivered so far (SDL's own state
// does not see events pushed by tests). Bit 0x8000: down.
int16_t GetKeyState(int virtualKey);
int16_t GetAsyncKeyState(int virtualKey);
// Last cursor position in screen coordinates. Over full screen's letterbox
// bars, or after the pointer left the window, it lies outside the client
// area.
bool GetCursorPos(int32_t* x, int32_t* y);
// Moves the pointer (screen coordinates).
bool SetCursorPos(int32_t x, int32_t y);
// The system cursor shows while the count is 0 or more; returns the new
// count.
int ShowCursor(bool show);
// 256 entries, bit 0x80 for a key or mouse button that is down; the generic
// Shift, Control and Alt keys stand for either side.
bool GetKeyboardState(uint8_t* keys);

} // namespace platform

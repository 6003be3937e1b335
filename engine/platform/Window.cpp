#include "engine/platform/Window.h"

#include "engine/platform/Display.h"
#include "engine/platform/Gdi.h"
#include "engine/platform/GdiInternal.h"
#include "engine/platform/TextEncoding.h"
#include "engine/platform/Thread.h"
#include "engine/platform/Time.h"
#include "engine/platform/WindowInternal.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <vector>

namespace platform {

struct Window {
    std::string className;
    WNDPROC proc = nullptr;
    void* userData = nullptr;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    uint32_t classStyle = 0;
    uint32_t background = 0;
    int32_t x = 0, y = 0, width = 0, height = 0; // outer rectangle
    int32_t clientWidth = 0, clientHeight = 0;
    HWND parent = nullptr;
    uintptr_t controlId = 0;
    uint32_t threadId = 0;
    std::string title;
    bool visible = false;
    bool iconic = false;
    bool zoomed = false;
    bool invalid = false;
    bool erase = false;
    bool inPaint = false;

    SDL_Window* sdl = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    uint32_t sdlId = 0;
    bool sdlFullScreen = false;
    std::vector<uint32_t> pixels; // client picture, 0x00RRGGBB
    bool picturePending = false;  // copied into since it was last shown
};

namespace {

struct SentItem {
    Msg msg;
    LRESULT result = 0;
    bool done = false;
};

struct Queue {
    std::deque<Msg> posted;
    std::deque<SentItem*> sent;
};

struct ClassEntry {
    WindowClass wc;
    std::string className;
    std::string iconName;
    std::string menuName;
};

std::recursive_mutex g_Lock;
std::condition_variable_any g_Changed;

std::set<Window*>& Windows()
{
    static std::set<Window*> windows;
    return windows;
}

std::map<std::string, ClassEntry>& Classes()
{
    static std::map<std::string, ClassEntry> classes;
    return classes;
}

std::map<uint32_t, Queue>& Queues()
{
    static std::map<uint32_t, Queue> queues;
    return queues;
}

HWND g_Active = nullptr;
HWND g_Focus = nullptr;
uint32_t g_VideoThread = 0; // thread that initialised SDL video, 0 when none
int g_SdlWindowCount = 0;
uint32_t g_IgnoreFocusUntil = 0;
std::array<bool, 256> g_KeyDown{};
int32_t g_CursorX = 0, g_CursorY = 0;
int32_t g_CursorShowCount = 0; // the system cursor shows while it is 0 or more
std::string g_Composition;
int32_t g_CompositionCursor = 0;
bool g_Composing = false;

constexpr const char* kControlClasses[] = {"BUTTON", "COMBOBOX", "EDIT", "LISTBOX", "MDICLIENT", "SCROLLBAR", "STATIC"};
constexpr int kBorder = 3;
constexpr int kThinBorder = 1;
constexpr int kCaption = 19;
constexpr int kMenuBar = 19;

LRESULT ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void EnsureControlClasses()
{
    auto& classes = Classes();
    if (classes.count("EDIT"))
        return;
    for (const char* name : kControlClasses) {
        ClassEntry e;
        e.className = name;
        e.wc.proc = &ControlProc;
        e.wc.background = 0xFFFFFF;
        classes[name] = e;
    }
}

bool Valid(HWND hwnd)
{
    return hwnd && Windows().count(hwnd) != 0;
}

bool IsTopLevel(const Window* w)
{
    return !w->parent && !(w->style & WS_CHILD);
}

HWND TopLevelOf(HWND hwnd)
{
    while (Valid(hwnd) && hwnd->parent)
        hwnd = hwnd->parent;
    return hwnd;
}

void FrameOf(uint32_t style, bool hasMenu, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom)
{
    int border = 0;
    if (style & (WS_DLGFRAME | WS_THICKFRAME))
        border = kBorder;
    else if (style & WS_BORDER)
        border = kThinBorder;
    left = border;
    right = border;
    top = border + ((style & WS_CAPTION) == WS_CAPTION ? kCaption : 0) + (hasMenu ? kMenuBar : 0);
    bottom = border;
}

void FrameOf(const Window* w, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom)
{
    FrameOf(w->style, false, left, top, right, bottom);
}

bool EnsureVideo()
{
    uint32_t me = CurrentThreadId();
    if (g_VideoThread)
        return g_VideoThread == me;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    g_VideoThread = me;
    return true;
}

void ReleaseVideoIfIdle()
{
    if (g_VideoThread && g_SdlWindowCount == 0 && g_VideoThread == CurrentThreadId()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // SDL keeps per-thread error text that only its own threads free.
        SDL_TLSCleanup();
        g_VideoThread = 0;
    }
}

Window* FindBySdlId(uint32_t id)
{
    for (Window* w : Windows()) {
        if (w->sdl && w->sdlId == id)
            return w;
    }
    return nullptr;
}

// Caption strips: visible windows with a caption inside a top-level window.
// They have no SDL window of their own, so their caption bar is drawn over
// the top-level window's picture and the pointer is hit-tested here.
enum CaptionBox { kNoBox, kCloseBox, kMaxBox, kMinBox };
constexpr int kBoxWidth = 16;
constexpr int kBoxHeight = 14;
HWND g_CaptionPress = nullptr; // strip whose box the left button went down on
int g_CaptionPressBox = kNoBox;

bool IsCaptionStrip(const Window* w)
{
    return !IsTopLevel(w) && w->visible && (w->style & WS_CAPTION) == WS_CAPTION;
}

// The strip's outer rectangle in its top-level window's client coordinates.
SDL_Rect StripRect(const Window* s)
{
    int32_t x = s->x, y = s->y;
    for (const Window* p = s->parent; p && p->parent; p = p->parent) {
        int32_t l, t, r, b;
        FrameOf(p, l, t, r, b);
        x += p->x + l;
        y += p->y + t;
    }
    return SDL_Rect{x, y, s->width, s->height};
}

// A box in strip coordinates, empty when the style has none: close with
// WS_SYSMENU, minimise and maximise beside it when either box style is set.
SDL_Rect BoxRect(const Window* s, int box)
{
    if (!(s->style & WS_SYSMENU) || (box != kCloseBox && !(s->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))))
        return SDL_Rect{0, 0, 0, 0};
    int32_t l, t, r, b;
    FrameOf(s, l, t, r, b);
    int32_t right = s->width - r - 2 - (box == kCloseBox ? 0 : box == kMaxBox ? kBoxWidth + 2 : 2 * kBoxWidth + 2);
    return SDL_Rect{right - kBoxWidth, t - kCaption + (kCaption - kBoxHeight) / 2, kBoxWidth, kBoxHeight};
}

// The box's system command; 0 for a box whose style is missing (drawn grey).
WPARAM BoxCommand(const Window* s, int box)
{
    switch (box) {
    case kCloseBox: return SC_CLOSE;
    case kMaxBox:
        if (!(s->style & WS_MAXIMIZEBOX))
            return 0;
        return (s->style & WS_MAXIMIZE) || s->zoomed ? SC_RESTORE : SC_MAXIMIZE;
    case kMinBox: return (s->style & WS_MINIMIZEBOX) ? SC_MINIMIZE : 0;
    default: return 0;
    }
}

Window* StripAt(const Window* top, int32_t x, int32_t y)
{
    SDL_Point at{x, y};
    for (Window* s : Windows()) {
        SDL_Rect area = StripRect(s);
        if (IsCaptionStrip(s) && TopLevelOf(s) == top && SDL_PointInRect(&at, &area))
            return s;
    }
    return nullptr;
}

// x, y in the top-level window's client coordinates.
int BoxAt(const Window* s, int32_t x, int32_t y)
{
    SDL_Rect area = StripRect(s);
    SDL_Point at{x - area.x, y - area.y};
    for (int box : {kCloseBox, kMaxBox, kMinBox}) {
        SDL_Rect r = BoxRect(s, box);
        if (SDL_PointInRect(&at, &r))
            return box;
    }
    return kNoBox;
}

void DrawCaptionStrips(Window* top)
{
    SDL_Renderer* g = top->renderer;
    for (Window* s : Windows()) {
        if (!IsCaptionStrip(s) || TopLevelOf(s) != top)
            continue;
        SDL_Rect area = StripRect(s);
        int32_t l, t, r, b;
        FrameOf(s, l, t, r, b);
        SDL_Rect bar{area.x + l, area.y + t - kCaption, area.w - l - r, kCaption};
        SDL_SetRenderDrawColor(g, 192, 192, 192, 255);
        SDL_RenderFillRect(g, &area);
        SDL_SetRenderDrawColor(g, 0, 0, 128, 255);
        SDL_RenderFillRect(g, &bar);
        for (int box : {kCloseBox, kMaxBox, kMinBox}) {
            SDL_Rect k = BoxRect(s, box);
            if (k.w == 0)
                continue;
            k.x += area.x;
            k.y += area.y;
            SDL_SetRenderDrawColor(g, 192, 192, 192, 255);
            SDL_RenderFillRect(g, &k);
            uint8_t ink = BoxCommand(s, box) ? 0 : 128;
            SDL_SetRenderDrawColor(g, ink, ink, ink, 255);
            int x = k.x, y = k.y;
            if (box == kCloseBox) {
                for (int d = 0; d < 2; ++d) {
                    SDL_RenderDrawLine(g, x + 4 + d, y + 3, x + 10 + d, y + 10);
                    SDL_RenderDrawLine(g, x + 10 + d, y + 3, x + 4 + d, y + 10);
                }
            } else if (box == kMinBox) {
                SDL_Rect line{x + 4, y + 9, 6, 2};
                SDL_RenderFillRect(g, &line);
            } else if ((s->style & WS_MAXIMIZE) || s->zoomed) {
                SDL_Rect back{x + 6, y + 2, 7, 6}, front{x + 3, y + 5, 7, 6};
                SDL_RenderDrawRect(g, &back);
                SDL_SetRenderDrawColor(g, 192, 192, 192, 255);
                SDL_RenderFillRect(g, &front);
                SDL_SetRenderDrawColor(g, ink, ink, ink, 255);
                SDL_RenderDrawRect(g, &front);
            } else {
                SDL_Rect frame{x + 3, y + 2, 10, 9};
                SDL_RenderDrawRect(g, &frame);
                SDL_RenderDrawLine(g, x + 3, y + 3, x + 12, y + 3);
            }
        }
    }
}

// Renders the texture as it stands, with the caption strips over it.
bool ComposePicture(Window* w)
{
    if (!w->renderer || !w->texture || w->pixels.empty())
        return false;
    SDL_SetRenderDrawColor(w->renderer, 0, 0, 0, 255);
    SDL_RenderClear(w->renderer);
    SDL_RenderCopy(w->renderer, w->texture, nullptr, nullptr);
    DrawCaptionStrips(w);
    return true;
}

// Shows the texture as it stands.
void RenderPicture(Window* w)
{
    if (ComposePicture(w))
        SDL_RenderPresent(w->renderer);
}

// Uploads the whole picture and shows it.
void Present(Window* w)
{
    if (!w->renderer || !w->texture || w->pixels.empty())
        return;
    SDL_UpdateTexture(w->texture, nullptr, w->pixels.data(), w->clientWidth * 4);
    RenderPicture(w);
}

// Converts a rectangle of 15 (5-5-5), 16 (5-6-5), 24 or 32-bit rows into
// the client picture at (x, y), clipped, and uploads only that part. The
// rows start at the rectangle's top-left pixel. False for another depth.
bool CopyToPicture(Window* w, const uint8_t* src, int32_t pitch, int32_t bpp, int32_t x, int32_t y, int32_t width,
                   int32_t height)
{
    if (bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    int32_t x1 = std::min(x + width, w->clientWidth), y1 = std::min(y + height, w->clientHeight);
    if (x0 >= x1 || y0 >= y1)
        return true;
    for (int32_t row = y0; row < y1; ++row) {
        const uint8_t* line = src + static_cast<ptrdiff_t>(row - y) * pitch;
        uint32_t* out = &w->pixels[static_cast<size_t>(row) * w->clientWidth];
        int32_t i = x0 - x;
        switch (bpp) {
        case 32:
            for (int32_t col = x0; col < x1; ++col, ++i) {
                const uint8_t* p = line + i * 4;
                out[col] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            }
            break;
        case 24:
            for (int32_t col = x0; col < x1; ++col, ++i) {
                const uint8_t* p = line + i * 3;
                out[col] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            }
            break;
        case 16:
            for (int32_t col = x0; col < x1; ++col, ++i) {
                uint16_t v;
                std::memcpy(&v, line + i * 2, 2);
                uint32_t r = (v >> 11) & 0x1F, g = (v >> 5) & 0x3F, b = v & 0x1F;
                out[col] = (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
            }
            break;
        default:
            for (int32_t col = x0; col < x1; ++col, ++i) {
                uint16_t v;
                std::memcpy(&v, line + i * 2, 2);
                uint32_t r = (v >> 10) & 0x1F, g = (v >> 5) & 0x1F, b = v & 0x1F;
                out[col] = (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | (b << 3 | b >> 2);
            }
            break;
        }
    }
    if (w->texture) {
        SDL_Rect area{x0, y0, x1 - x0, y1 - y0};
        SDL_UpdateTexture(w->texture, &area, &w->pixels[static_cast<size_t>(y0) * w->clientWidth + x0],
                          w->clientWidth * 4);
    }
    return true;
}

void ResizePicture(Window* w, int32_t cw, int32_t ch)
{
    cw = std::max(cw, 0);
    ch = std::max(ch, 0);
    if (cw == w->clientWidth && ch == w->clientHeight && (!w->sdl || w->texture || cw == 0 || ch == 0))
        return;
    std::vector<uint32_t> pixels(static_cast<size_t>(cw) * ch, 0);
    for (int32_t y = 0; y < std::min(ch, w->clientHeight); ++y) {
        for (int32_t x = 0; x < std::min(cw, w->clientWidth); ++x)
            pixels[static_cast<size_t>(y) * cw + x] = w->pixels[static_cast<size_t>(y) * w->clientWidth + x];
    }
    w->pixels.swap(pixels);
    w->clientWidth = cw;
    w->clientHeight = ch;
    if (!w->renderer)
        return;
    if (w->texture)
        SDL_DestroyTexture(w->texture);
    w->texture = nullptr;
    if (cw > 0 && ch > 0) {
        w->texture = SDL_CreateTexture(w->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, cw, ch);
        SDL_RenderSetLogicalSize(w->renderer, cw, ch);
    }
}

// Brings the SDL window in line with the emulated state.
void SyncSdl(Window* w)
{
    if (!w->sdl)
        return;
    DisplayMode mode;
    bool full = GetFullScreenMode(&mode) && (w->exStyle & WS_EX_TOPMOST) && w->x == 0 && w->y == 0 &&
                w->width == static_cast<int32_t>(mode.width) && w->height == static_cast<int32_t>(mode.height);
    if (full) {
        if (!w->sdlFullScreen) {
            g_IgnoreFocusUntil = TimeGetTime() + 500;
            SDL_SetWindowFullscreen(w->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
            w->sdlFullScreen = true;
        }
    } else {
        if (w->sdlFullScreen) {
            g_IgnoreFocusUntil = TimeGetTime() + 500;
            SDL_SetWindowFullscreen(w->sdl, 0);
            w->sdlFullScreen = false;
        }
        int32_t l, t, r, b;
        FrameOf(w, l, t, r, b);
        SDL_SetWindowBordered(w->sdl, (w->style & WS_CAPTION) ? SDL_TRUE : SDL_FALSE);
        if (w->clientWidth > 0 && w->clientHeight > 0)
            SDL_SetWindowSize(w->sdl, w->clientWidth, w->clientHeight);
        SDL_SetWindowPosition(w->sdl, w->x + l, w->y + t);
    }
    SDL_SetWindowAlwaysOnTop(w->sdl, (w->exStyle & WS_EX_TOPMOST) ? SDL_TRUE : SDL_FALSE);
}

void Enqueue(uint32_t threadId, const Msg& msg)
{
    Queue& q = Queues()[threadId];
    // Mouse moves are coalesced as the window manager does.
    if (msg.message == WM_MOUSEMOVE && !q.posted.empty() && q.posted.back().message == WM_MOUSEMOVE &&
        q.posted.back().hwnd == msg.hwnd) {
        q.posted.back() = msg;
    } else {
        q.posted.push_back(msg);
    }
    g_Changed.notify_all();
}

void PostTo(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (Valid(hwnd))
        Enqueue(hwnd->threadId, Msg{hwnd, message, wParam, lParam});
}

// Sends to every top-level window of the thread.
void SendToThreadWindows(uint32_t threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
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

void Activate(HWND hwnd)
{
    HWND old;
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        if (!Valid(hwnd) || g_Active == hwnd)
            return;
        old = Valid(g_Active) ? g_Active : nullptr;
        g_Active = hwnd;
    }
    if (old)
        SendMessage(old, WM_ACTIVATE, WA_INACTIVE, 0);
    if (!old || old->threadId != hwnd->threadId)
        SendToThreadWindows(hwnd->threadId, WM_ACTIVATEAPP, 1, 0);
    SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, 0);
    bool focusInside;
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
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
        if (Valid(g_Focus) && TopLevelOf(g_Focus) == hwnd)
            g_Focus = nullptr;
    }
    SendToThreadWindows(hwnd->threadId, WM_ACTIVATEAPP, 0, 0);
    SendMessage(hwnd, WM_ACTIVATE, WA_INACTIVE, 0);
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
    case SDL_SCANCODE_KP_0: return 0x60;
    case SDL_SCANCODE_KP_1: return 0x61;
    case SDL_SCANCODE_KP_2: return 0x62;
    case SDL_SCANCODE_KP_3: return 0x63;
    case SDL_SCANCODE_KP_4: return 0x64;
    case SDL_SCANCODE_KP_5: return 0x65;
    case SDL_SCANCODE_KP_6: return 0x66;
    case SDL_SCANCODE_KP_7: return 0x67;
    case SDL_SCANCODE_KP_8: return 0x68;
    case SDL_SCANCODE_KP_9: return 0x69;
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    default: break;
    }
    switch (k) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    default: return 0;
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

bool InsideClient(const Window* w, int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < w->clientWidth && y < w->clientHeight;
}

void SetCursorFromClient(Window* w, int32_t x, int32_t y)
{
    ClientToScreen(w, &x, &y);
    g_CursorX = x;
    g_CursorY = y;
}

// Byte offset in Shift-JIS of the first chars characters of a UTF-8 text.
int32_t Cp932Offset(const std::string& utf8, int32_t chars)
{
    size_t i = 0;
    int32_t n = 0;
    while (i < utf8.size() && n < chars) {
        ++i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80)
            ++i;
        ++n;
    }
    return static_cast<int32_t>(Utf8ToCp932(utf8.substr(0, i)).size());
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
    case SDLK_LSHIFT: return 0xA0;
    case SDLK_RSHIFT: return 0xA1;
    case SDLK_LCTRL: return 0xA2;
    case SDLK_RCTRL: return 0xA3;
    case SDLK_LALT: return 0xA4;
    case SDLK_RALT: return 0xA5;
    default: return 0;
    }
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
    case SDL_TEXTEDITING: {
        Window* w = FindBySdlId(e.edit.windowID);
        if (!w)
            return;
        HWND target = KeyTarget(w);
        std::string text = e.edit.text;
        if (text.empty()) {
            if (g_Composing) {
                g_Composing = false;
                g_Composition.clear();
                g_CompositionCursor = 0;
                PostTo(target, WM_IME_ENDCOMPOSITION, 0, 0);
            }
            break;
        }
        if (!g_Composing) {
            g_Composing = true;
            PostTo(target, WM_IME_STARTCOMPOSITION, 0, 0);
        }
        g_Composition = Utf8ToCp932(text);
        g_CompositionCursor = Cp932Offset(text, e.edit.start);
        PostTo(target, WM_IME_COMPOSITION, 0, 0x0008 | 0x0080); // composition string, cursor
        break;
    }
    case SDL_TEXTINPUT: {
        Window* w = FindBySdlId(e.text.windowID);
        if (!w)
            return;
        HWND target = KeyTarget(w);
        if (g_Composing) {
            g_Composing = false;
            g_Composition.clear();
            g_CompositionCursor = 0;
            PostTo(target, WM_IME_ENDCOMPOSITION, 0, 0);
        }
        std::string sjis = Utf8ToCp932(e.text.text);
        for (size_t i = 0; i < sjis.size(); ++i) {
            auto b = static_cast<uint8_t>(sjis[i]);
            bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
            if (lead && i + 1 < sjis.size()) {
                auto t = static_cast<uint8_t>(sjis[i + 1]);
                PostTo(target, WM_IME_CHAR, static_cast<WPARAM>(b << 8 | t), 1);
                ++i;
            } else if (b >= 0x20 && b != 0x7F) {
                // Control characters come as key presses only.
                PostTo(target, WM_CHAR, b, 1);
            }
        }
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
        case SDL_BUTTON_LEFT: vk = VK_LBUTTON; base = WM_LBUTTONDOWN; break;
        case SDL_BUTTON_RIGHT: vk = VK_RBUTTON; base = WM_RBUTTONDOWN; break;
        case SDL_BUTTON_MIDDLE: vk = VK_MBUTTON; base = WM_MBUTTONDOWN; break;
        default: return;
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

void PumpSdl()
{
    SDL_Event e;
    while (SDL_PollEvent(&e))
        TranslateEvent(e);
}

void ProcessSent(uint32_t me)
{
    for (;;) {
        SentItem* item;
        {
            std::lock_guard<std::recursive_mutex> lock(g_Lock);
            Queue& q = Queues()[me];
            if (q.sent.empty())
                return;
            item = q.sent.front();
            q.sent.pop_front();
        }
        LRESULT r = SendMessage(item->msg.hwnd, item->msg.message, item->msg.wParam, item->msg.lParam);
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        item->result = r;
        item->done = true;
        g_Changed.notify_all();
    }
}

bool Matches(const Msg& m, HWND filter)
{
    if (!filter)
        return true;
    HWND h = m.hwnd;
    while (h) {
        if (h == filter)
            return true;
        h = Valid(h) ? h->parent : nullptr;
    }
    return false;
}

struct Graveyard {
    ~Graveyard()
    {
        for (Window* w : windows)
            delete w;
    }
    std::deque<Window*> windows;
};

void FreeSdl(Window* w)
{
    if (w->texture)
        SDL_DestroyTexture(w->texture);
    if (w->renderer)
        SDL_DestroyRenderer(w->renderer);
    if (w->sdl) {
        SDL_DestroyWindow(w->sdl);
        --g_SdlWindowCount;
    }
    w->texture = nullptr;
    w->renderer = nullptr;
    w->sdl = nullptr;
}

} // namespace

bool RegisterClass(const WindowClass& wc)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    EnsureControlClasses();
    if (!wc.className || !*wc.className || Classes().count(wc.className))
        return false;
    ClassEntry e;
    e.wc = wc;
    e.className = wc.className;
    e.iconName = wc.iconName ? wc.iconName : "";
    e.menuName = wc.menuName ? wc.menuName : "";
    Classes()[e.className] = e;
    return true;
}

bool GetClassInfo(Module* /*instance*/, const char* className, WindowClass* out)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    EnsureControlClasses();
    if (!className)
        return false;
    auto it = Classes().find(className);
    if (it == Classes().end())
        return false;
    if (out) {
        *out = it->second.wc;
        out->className = it->second.className.c_str();
        out->iconName = it->second.iconName.empty() ? nullptr : it->second.iconName.c_str();
        out->menuName = it->second.menuName.empty() ? nullptr : it->second.menuName.c_str();
    }
    return true;
}

bool UnregisterClass(const char* className)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    EnsureControlClasses();
    if (!className)
        return false;
    for (const char* name : kControlClasses) {
        if (std::strcmp(name, className) == 0)
            return false;
    }
    for (Window* w : Windows()) {
        if (w->className == className)
            return false;
    }
    return Classes().erase(className) != 0;
}

HWND CreateWindowEx(uint32_t exStyle, const char* className, const std::string& title, uint32_t style, int32_t x,
                    int32_t y, int32_t width, int32_t height, HWND parent, uintptr_t controlId, Module* /*instance*/)
{
    auto* w = new Window;
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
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
        w->style = style & ~WS_VISIBLE;
        w->exStyle = exStyle;
        w->x = x;
        w->y = y;
        w->width = width;
        w->height = height;
        w->parent = parent;
        w->controlId = controlId;
        w->threadId = CurrentThreadId();
        w->title = title;
        int32_t l, t, r, b;
        FrameOf(w, l, t, r, b);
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
            w->sdl = SDL_CreateWindow(utf8.c_str(), x + l, y + t, std::max(cw, 1), std::max(ch, 1), flags);
            if (!w->sdl) {
                delete w;
                ReleaseVideoIfIdle();
                return nullptr;
            }
            ++g_SdlWindowCount;
            w->sdlId = SDL_GetWindowID(w->sdl);
            w->renderer = SDL_CreateRenderer(w->sdl, -1, 0);
            if (!w->renderer)
                w->renderer = SDL_CreateRenderer(w->sdl, -1, SDL_RENDERER_SOFTWARE);
        }
        ResizePicture(w, cw, ch);
        uint32_t bg = w->background;
        std::fill(w->pixels.begin(), w->pixels.end(), (bg & 0xFF) << 16 | (bg & 0xFF00) | ((bg >> 16) & 0xFF));
        Windows().insert(w);
    }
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
    if (!Valid(hwnd))
        return true;
    Window* under = IsCaptionStrip(hwnd) ? TopLevelOf(hwnd) : nullptr;
    Windows().erase(hwnd);
    if (under)
        RenderPicture(under); // without the strip
    for (auto& [id, q] : Queues()) {
        q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(), [hwnd](const Msg& m) { return m.hwnd == hwnd; }),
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
    std::vector<uint32_t>().swap(hwnd->pixels);
    static Graveyard graveyard;
    graveyard.windows.push_back(hwnd);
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
    return hwnd->style | (hwnd->visible ? WS_VISIBLE : 0) | (hwnd->iconic ? WS_MINIMIZE : 0);
}

bool SetWindowStyle(HWND hwnd, uint32_t style)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd))
        return false;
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

bool AdjustWindowRectEx(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom, uint32_t style, bool hasMenu,
                        uint32_t /*exStyle*/)
{
    if (!left || !top || !right || !bottom)
        return false;
    int32_t l, t, r, b;
    FrameOf(style, hasMenu, l, t, r, b);
    *left -= l;
    *top -= t;
    *right += r;
    *bottom += b;
    return true;
}

bool SetWindowPos(HWND hwnd, HWND insertAfter, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t flags)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd))
        return false;
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOPMOST)
            hwnd->exStyle |= WS_EX_TOPMOST;
        else if (insertAfter == HWND_NOTOPMOST)
            hwnd->exStyle &= ~WS_EX_TOPMOST;
    }
    if (!(flags & SWP_NOMOVE)) {
        hwnd->x = x;
        hwnd->y = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        hwnd->width = width;
        hwnd->height = height;
    }
    int32_t l, t, r, b;
    FrameOf(hwnd, l, t, r, b);
    ResizePicture(hwnd, hwnd->width - l - r, hwnd->height - t - b);
    SyncSdl(hwnd);
    return true;
}

bool GetWindowRect(HWND hwnd, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd) || !left || !top || !right || !bottom)
        return false;
    *left = hwnd->x;
    *top = hwnd->y;
    *right = hwnd->x + hwnd->width;
    *bottom = hwnd->y + hwnd->height;
    return true;
}

bool GetClientRect(HWND hwnd, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd) || !left || !top || !right || !bottom)
        return false;
    *left = 0;
    *top = 0;
    *right = hwnd->clientWidth;
    *bottom = hwnd->clientHeight;
    return true;
}

bool ClientToScreen(HWND hwnd, int32_t* x, int32_t* y)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd) || !x || !y)
        return false;
    for (HWND h = hwnd; Valid(h); h = h->parent) {
        int32_t l, t, r, b;
        FrameOf(h, l, t, r, b);
        *x += h->x + l;
        *y += h->y + t;
    }
    return true;
}

bool ScreenToClient(HWND hwnd, int32_t* x, int32_t* y)
{
    int32_t ox = 0, oy = 0;
    if (!x || !y || !ClientToScreen(hwnd, &ox, &oy))
        return false;
    *x -= ox;
    *y -= oy;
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
            activate = IsTopLevel(hwnd) && !hwnd->iconic;
            break;
        }
        if (!wasVisible && hwnd->visible) {
            hwnd->invalid = true;
            hwnd->erase = true;
        }
        // A caption strip appears over, or leaves, its window's picture.
        if (wasVisible != hwnd->visible && !IsTopLevel(hwnd) && (hwnd->style & WS_CAPTION) == WS_CAPTION)
            RenderPicture(TopLevelOf(hwnd));
    }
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

bool UpdateWindow(HWND hwnd)
{
    bool paint;
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        if (!Valid(hwnd))
            return false;
        paint = hwnd->invalid;
    }
    if (paint)
        SendMessage(hwnd, WM_PAINT, 0, 0);
    return true;
}

bool BringWindowToTop(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd))
        return false;
    if (hwnd->sdl && hwnd->visible)
        SDL_RaiseWindow(hwnd->sdl);
    return true;
}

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

bool InvalidateRect(HWND hwnd, const int32_t* /*rect*/, bool erase)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd))
        return false;
    hwnd->invalid = true;
    hwnd->erase = hwnd->erase || erase;
    g_Changed.notify_all();
    return true;
}

bool ValidateRect(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd))
        return false;
    hwnd->invalid = false;
    return true;
}

bool BeginPaint(HWND hwnd, PaintInfo* paint)
{
    bool erase;
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        if (!Valid(hwnd) || !paint)
            return false;
        erase = hwnd->erase;
        hwnd->erase = false;
        hwnd->invalid = false;
        hwnd->inPaint = true;
        *paint = PaintInfo{hwnd->sdl ? new (std::nothrow) DeviceContext{nullptr, hwnd} : nullptr, false, 0, 0,
                           hwnd->clientWidth, hwnd->clientHeight};
    }
    if (erase)
        paint->erase = SendMessage(hwnd, WM_ERASEBKGND, 0, 0) == 0;
    return true;
}

bool EndPaint(HWND hwnd, const PaintInfo* paint)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (paint && paint->hdc && paint->hdc->window == hwnd)
        delete paint->hdc;
    if (!Valid(hwnd))
        return false;
    hwnd->inPaint = false;
    hwnd->picturePending = false;
    Present(hwnd);
    return true;
}

bool PresentToWindow(HWND hwnd, const void* pixels, int32_t pitch, int32_t bpp, int32_t x, int32_t y, int32_t width,
                     int32_t height)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd) || !hwnd->sdl || !pixels)
        return false;
    if (!CopyToPicture(hwnd, static_cast<const uint8_t*>(pixels), pitch, bpp, x, y, width, height))
        return false;
    RenderPicture(hwnd);
    return true;
}

HDC GetDC(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd) || !hwnd->sdl)
        return nullptr;
    return new (std::nothrow) DeviceContext{nullptr, hwnd};
}

bool ReleaseDC(HWND hwnd, HDC dc)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!dc || !dc->window || dc->window != hwnd)
        return false;
    if (Valid(hwnd) && hwnd->picturePending) {
        hwnd->picturePending = false;
        RenderPicture(hwnd);
    }
    delete dc;
    return true;
}

bool BitBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC source, int32_t sx, int32_t sy,
            uint32_t rop)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!dest || !source || source->window || !source->selected || rop != SRCCOPY || width < 0 || height < 0)
        return false;
    if (!dest->window)
        return dest->selected && CopyBetweenBitmaps(dest->selected, x, y, width, height, source->selected, sx, sy);
    if (!Valid(dest->window))
        return false;
    const Bitmap* bm = source->selected;
    // Only the part that lies inside the bitmap is copied.
    int32_t cx0 = std::max(sx, 0), cy0 = std::max(sy, 0);
    int32_t cx1 = std::min(sx + width, bm->width), cy1 = std::min(sy + height, bm->height);
    if (cx0 >= cx1 || cy0 >= cy1)
        return true;
    int32_t bpp = bm->bitCount;
    if (bpp == 16 && bm->masks[1] == 0x03E0)
        bpp = 15;
    const uint8_t* start = bm->bits + static_cast<ptrdiff_t>(cy0) * bm->pitch + cx0 * (bm->bitCount / 8);
    if (!CopyToPicture(dest->window, start, bm->pitch, bpp, x + (cx0 - sx), y + (cy0 - sy), cx1 - cx0, cy1 - cy0))
        return false;
    dest->window->picturePending = true;
    return true;
}

bool FillWindow(HWND hwnd, uint32_t colour)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd))
        return false;
    uint32_t rgb = (colour & 0xFF) << 16 | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    std::fill(hwnd->pixels.begin(), hwnd->pixels.end(), rgb);
    if (!hwnd->inPaint)
        Present(hwnd);
    return true;
}

bool ReadWindowPixel(HWND hwnd, int32_t x, int32_t y, uint32_t* rgb)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd) || !rgb || x < 0 || y < 0 || x >= hwnd->clientWidth || y >= hwnd->clientHeight)
        return false;
    *rgb = hwnd->pixels[static_cast<size_t>(y) * hwnd->clientWidth + x];
    return true;
}

bool ReadShownPixel(HWND hwnd, int32_t x, int32_t y, uint32_t* rgb)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd) || !rgb || !InsideClient(hwnd, x, y) || !ComposePicture(hwnd))
        return false;
    // Client (picture) coordinates to the output's, as in SetCursorPos.
    float sx = 1.0f, sy = 1.0f;
    SDL_Rect view{0, 0, 0, 0};
    SDL_RenderGetScale(hwnd->renderer, &sx, &sy);
    SDL_RenderGetViewport(hwnd->renderer, &view);
    SDL_Rect at{static_cast<int>((x + view.x + 0.5f) * sx), static_cast<int>((y + view.y + 0.5f) * sy), 1, 1};
    uint32_t pixel = 0;
    bool ok = SDL_RenderReadPixels(hwnd->renderer, &at, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) == 0;
    SDL_RenderPresent(hwnd->renderer);
    *rgb = pixel & 0xFFFFFF;
    return ok;
}

uint32_t GetSdlWindowId(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    return Valid(hwnd) && hwnd->sdl ? hwnd->sdlId : 0;
}

std::string GetVideoDriverName()
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    const char* name = g_VideoThread ? SDL_GetCurrentVideoDriver() : nullptr;
    return name ? name : "";
}

int GetSystemMetrics(int index)
{
    if (index != SM_CXSCREEN && index != SM_CYSCREEN)
        return 0;
    DisplayMode mode;
    if (GetFullScreenMode(&mode) && mode.width && mode.height)
        return index == SM_CXSCREEN ? static_cast<int>(mode.width) : static_cast<int>(mode.height);
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    SDL_DisplayMode desktop{};
    bool ok;
    if (g_VideoThread) {
        ok = SDL_GetDesktopDisplayMode(0, &desktop) == 0;
    } else {
        // Nothing owns the video subsystem: look and let go again.
        ok = EnsureVideo() && SDL_GetDesktopDisplayMode(0, &desktop) == 0;
        ReleaseVideoIfIdle();
    }
    if (!ok)
        return index == SM_CXSCREEN ? 1024 : 768;
    return index == SM_CXSCREEN ? desktop.w : desktop.h;
}

bool PeekMessage(Msg* msg, HWND hwnd, uint32_t removeFlags)
{
    uint32_t me = CurrentThreadId();
    ProcessSent(me);
    bool video;
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        video = g_VideoThread == me;
    }
    if (video)
        PumpSdl();
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    Queue& q = Queues()[me];
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        if (Matches(*it, hwnd)) {
            if (msg)
                *msg = *it;
            if (removeFlags & PM_REMOVE)
                q.posted.erase(it);
            return true;
        }
    }
    for (Window* w : Windows()) {
        if (w->threadId == me && w->invalid && w->visible && (!hwnd || w == hwnd)) {
            if (msg)
                *msg = Msg{w, WM_PAINT, 0, 0};
            return true;
        }
    }
    return false;
}

bool WaitMessage(uint32_t ms)
{
    uint32_t me = CurrentThreadId();
    uint32_t start = TimeGetTime();
    for (;;) {
        if (PeekMessage(nullptr, nullptr, PM_NOREMOVE))
            return true;
        uint32_t elapsed = TimeGetTime() - start;
        if (ms != 0xFFFFFFFFu && elapsed >= ms)
            return false;
        uint32_t step = ms == 0xFFFFFFFFu ? 10 : std::min<uint32_t>(ms - elapsed, 10);
        std::unique_lock<std::recursive_mutex> lock(g_Lock);
        if (g_VideoThread == me) {
            lock.unlock();
            SDL_WaitEventTimeout(nullptr, static_cast<int>(step));
        } else {
            g_Changed.wait_for(lock, std::chrono::milliseconds(step));
        }
    }
}

bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!hwnd) {
        Enqueue(CurrentThreadId(), Msg{nullptr, message, wParam, lParam});
        return true;
    }
    if (!Valid(hwnd))
        return false;
    Enqueue(hwnd->threadId, Msg{hwnd, message, wParam, lParam});
    return true;
}

bool PostThreadMessage(uint32_t threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    Enqueue(threadId, Msg{nullptr, message, wParam, lParam});
    return true;
}

void PostQuitMessage(int exitCode)
{
    PostThreadMessage(CurrentThreadId(), WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC proc;
    uint32_t owner;
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        if (!Valid(hwnd))
            return 0;
        proc = hwnd->proc;
        owner = hwnd->threadId;
    }
    uint32_t me = CurrentThreadId();
    if (owner == me)
        return proc ? proc(hwnd, message, wParam, lParam) : 0;
    SentItem item;
    item.msg = Msg{hwnd, message, wParam, lParam};
    std::unique_lock<std::recursive_mutex> lock(g_Lock);
    Queues()[owner].sent.push_back(&item);
    g_Changed.notify_all();
    g_Changed.wait(lock, [&item] { return item.done; });
    return item.result;
}

LRESULT DispatchMessage(const Msg* msg)
{
    if (!msg || !msg->hwnd)
        return 0;
    WNDPROC proc;
    {
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        if (!Valid(msg->hwnd) || msg->hwnd->threadId != CurrentThreadId())
            return 0;
        proc = msg->hwnd->proc;
    }
    LRESULT r = proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
    if (msg->message == WM_PAINT) {
        // A handler that did not paint would see WM_PAINT again forever.
        std::lock_guard<std::recursive_mutex> lock(g_Lock);
        if (Valid(msg->hwnd))
            msg->hwnd->invalid = false;
    }
    return r;
}

bool TranslateMessage(const Msg* msg)
{
    return msg != nullptr;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_ERASEBKGND: {
        uint32_t bg;
        {
            std::lock_guard<std::recursive_mutex> lock(g_Lock);
            if (!Valid(hwnd))
                return 0;
            bg = hwnd->background;
        }
        FillWindow(hwnd, bg);
        return 1;
    }
    case WM_PAINT: {
        PaintInfo paint;
        if (BeginPaint(hwnd, &paint))
            EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_SHOWMAXIMIZED);
            break;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            break;
        case SC_CLOSE:
            SendMessage(hwnd, WM_CLOSE, 0, 0);
            break;
        default:
            break;
        }
        return 0;
    case WM_SYSKEYDOWN:
        if (wParam == static_cast<WPARAM>(VK_F1 + 3) && (lParam & (1 << 29))) {
            std::lock_guard<std::recursive_mutex> lock(g_Lock);
            PostTo(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return 0;
    case WM_IME_CHAR:
        if (wParam >> 8)
            PostMessage(hwnd, WM_CHAR, (wParam >> 8) & 0xFF, lParam);
        PostMessage(hwnd, WM_CHAR, wParam & 0xFF, lParam);
        return 0;
    default:
        return 0;
    }
}

int16_t GetKeyState(int virtualKey)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (virtualKey < 0 || virtualKey > 255)
        return 0;
    return g_KeyDown[virtualKey] ? static_cast<int16_t>(0x8000) : 0;
}

int16_t GetAsyncKeyState(int virtualKey)
{
    return GetKeyState(virtualKey);
}

bool GetCursorPos(int32_t* x, int32_t* y)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!x || !y)
        return false;
    *x = g_CursorX;
    *y = g_CursorY;
    return true;
}

bool SetCursorPos(int32_t x, int32_t y)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    g_CursorX = x;
    g_CursorY = y;
    if (g_VideoThread != CurrentThreadId())
        return true;
    for (Window* w : Windows()) {
        if (!w->sdl || !w->visible)
            continue;
        int32_t cx = x, cy = y;
        ScreenToClient(w, &cx, &cy);
        if (!InsideClient(w, cx, cy))
            continue;
        // Client (picture) coordinates to the SDL window's, through the
        // renderer's scale and letterbox.
        float sx = 1.0f, sy = 1.0f;
        SDL_Rect view{0, 0, 0, 0};
        if (w->renderer) {
            SDL_RenderGetScale(w->renderer, &sx, &sy);
            SDL_RenderGetViewport(w->renderer, &view);
        }
        SDL_WarpMouseInWindow(w->sdl, static_cast<int>((cx + view.x) * sx), static_cast<int>((cy + view.y) * sy));
        return true;
    }
    SDL_WarpMouseGlobal(x, y);
    return true;
}

int ShowCursor(bool show)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    g_CursorShowCount += show ? 1 : -1;
    if (g_VideoThread == CurrentThreadId())
        SDL_ShowCursor(g_CursorShowCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return g_CursorShowCount;
}

bool GetKeyboardState(uint8_t* keys)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!keys)
        return false;
    for (size_t i = 0; i < g_KeyDown.size(); ++i)
        keys[i] = g_KeyDown[i] ? 0x80 : 0;
    return true;
}

std::string GetCompositionString()
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    return g_Composition;
}

int32_t GetCompositionCursor()
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    return g_CompositionCursor;
}

void EnableTextInput(bool enable)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (g_VideoThread != CurrentThreadId())
        return;
    if (enable)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void ApplyDisplayModeToWindows()
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    for (Window* w : Windows()) {
        if (w->sdl && w->threadId == CurrentThreadId())
            SyncSdl(w);
    }
}

} // namespace platform

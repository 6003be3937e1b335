#pragma once

#include "engine/platform/GdiInternal.h"
#include "engine/platform/Handles.h"
#include "engine/platform/Window.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

// Between the files of the window layer, and between it and the display and
// drawing parts of the platform layer.
namespace platform {

// Puts the windows into or out of SDL full screen after the display mode
// changed. Called on the thread that owns the windows.
void ApplyDisplayModeToWindows();

// A top-level window's input context (TextInput.h). Strings are code page
// 932.
struct InputContext {
    bool open = false;
    bool composing = false;
    std::string composition;
    int32_t cursor = 0; // bytes into the composition
    std::string result;
    // The caret rectangle from ImmSetCaretRect, client coordinates, and what
    // was last handed to SDL, its window coordinates.
    bool hasCaret = false;
    int32_t caret[4] = {0, 0, 0, 0};
    bool caretGiven = false;
    int32_t given[4] = {0, 0, 0, 0};
};

// The object behind an HWND.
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
    UpdateRegion invalid; // whole when shown or exposed, parts from InvalidateRect
    bool erase = false;
    bool inPaint = false;
    std::vector<PixelRect> paintArea; // between BeginPaint and EndPaint: what it handed out

    SDL_Window* sdl = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    uint32_t sdlId = 0;
    bool sdlFullScreen = false;
    std::vector<uint32_t> pixels; // client picture, 0x00RRGGBB
    bool picturePending = false;  // copied into since it was last shown
    InputContext ime;             // top-level windows only
};

// The window layer's shared state and helpers, in a namespace of their own so
// that they do not meet other platform files' file-local names. Everything
// here is used with g_Lock held unless its comment says otherwise.
namespace windowing {

// Window.cpp: the lock, the live windows and their family.

// Guards every window, class and queue and the state below. Recursive, as
// the layer's calls use each other under it; window procedures are called
// with it released.
extern std::recursive_mutex g_Lock;
// Notified when a message is posted or sent, a sent message is done, and when
// a window is invalidated or destroyed. Waited on with g_Lock.
extern std::condition_variable_any g_Changed;
// The live windows: a handle is valid while it is in here.
std::set<Window*>& Windows();
bool Valid(HWND hwnd);
// No parent and not WS_CHILD: the windows that get an SDL window.
bool IsTopLevel(const Window* w);
HWND TopLevelOf(HWND hwnd);

// WindowClass.cpp: registered classes.

struct ClassEntry {
    WindowClass wc;
    std::string className;
    std::string iconName;
    std::string menuName;
};
std::map<std::string, ClassEntry>& Classes();
// Registers the predefined control classes the first time.
void EnsureControlClasses();

// WindowGeometry.cpp: the emulated frame and client coordinates.

constexpr int kBorder = 3;
constexpr int kThinBorder = 1;
constexpr int kCaption = 19;
constexpr int kMenuBar = 19;
// The frame on each side for a style, the caption and menu bar in the top;
// needs no lock.
void FrameOf(uint32_t style, bool hasMenu, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);
// The window's frame, without a menu bar (windows get none).
void FrameOf(const Window* w, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);
// x, y in client coordinates.
bool InsideClient(const Window* w, int32_t x, int32_t y);

// SdlVideo.cpp: the SDL video subsystem and the SDL windows.

// The thread that initialised SDL video, 0 when none; SDL video is called
// only on it.
extern uint32_t g_VideoThread;
// SDL windows alive; SDL video is let go when none is left.
extern int g_SdlWindowCount;
// Focus losses are ignored until this TimeGetTime value (a full-screen switch
// makes some).
extern uint32_t g_IgnoreFocusUntil;
// Starts SDL video on the calling thread when nothing owns it; true when the
// calling thread owns it.
bool EnsureVideo();
// Quits SDL video when no SDL window is left, on its thread only.
void ReleaseVideoIfIdle();
void SyncSdl(Window* w);
// Frees the window's texture, renderer and SDL window.
void FreeSdl(Window* w);

// CaptionStrip.cpp: caption strips drawn over their top-level window.

enum CaptionBox { kNoBox, kCloseBox, kMaxBox, kMinBox };
extern HWND g_CaptionPress;
extern int g_CaptionPressBox;
bool IsCaptionStrip(const Window* w);
WPARAM BoxCommand(const Window* s, int box);
// The caption strip of top under (x, y), top's client coordinates; null when
// none.
Window* StripAt(const Window* top, int32_t x, int32_t y);
int BoxAt(const Window* s, int32_t x, int32_t y);
// Draws top's caption strips with its renderer, over its picture.
void DrawCaptionStrips(Window* top);

// Present.cpp: the client picture and its streaming texture.

void RenderPicture(Window* w);
void Present(Window* w);
// Uploads only these parts of the picture (client coordinates, cut to the
// client area) and shows it.
void PresentParts(Window* w, const std::vector<PixelRect>& parts);
bool CopyToPicture(
    Window* w, const uint8_t* src, int32_t pitch, int32_t bpp, int32_t x, int32_t y, int32_t width, int32_t height);
// Gives the picture cw x ch pixels (what overlaps is kept, the rest is 0)
// and the renderer a texture of that size.
void ResizePicture(Window* w, int32_t cw, int32_t ch);

// Icon.cpp: icon resources.

// Sets the SDL window's icon from the registered icon its class names.
void ApplyClassIcon(Window* w);

// MessageQueue.cpp: one queue per thread.

// A message sent from another thread; its sender waits until done.
struct SentItem {
    Msg msg;
    LRESULT result = 0;
    bool done = false;
};

// Posted messages, oldest first, and messages sent from other threads.
struct Queue {
    std::deque<Msg> posted;
    std::deque<SentItem*> sent;
};

// Queues by thread id.
std::map<uint32_t, Queue>& Queues();
// Queues to the window's thread; nothing for a bad window.
void PostTo(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Activation.cpp: the active window and the focus.

extern HWND g_Active;
extern HWND g_Focus;
// Activate makes hwnd the active window: WM_ACTIVATE, WM_ACTIVATEAPP unless
// the window it replaces is of the same thread, and the focus moved in when it
// is outside. Deactivate ends that: WM_ACTIVATEAPP, WM_ACTIVATE, and the focus
// dropped without messages. Called without g_Lock.
void Activate(HWND hwnd);
void Deactivate(HWND hwnd);

// EventTranslation.cpp: SDL events to messages.

// Turns the pending SDL events into messages, up to a text event that has to
// wait (TextEventMustWait). Called on the video thread, without g_Lock.
void PumpSdl();

// InputState.cpp: key and button state from delivered events.

// By virtual key; 0xA0..0xA5 hold the left and right Shift, Ctrl and Alt.
extern std::array<bool, 256> g_KeyDown;

// TextInput.cpp: text events to input-method and character messages.

// A composition (UTF-8; start in characters) and committed text for the
// top-level window top, whose messages go to target.
void TranslateTextEditing(Window* top, HWND target, const char* utf8, int32_t start);
void TranslateTextInput(Window* top, HWND target, const char* utf8);
// A text event for top has to wait: messages posted for an earlier one are
// still queued.
bool TextEventMustWait(const Window* top);
// Brings SDL's text input and its rectangle in line with the contexts. On
// the thread that owns the SDL windows.
void SyncTextInput();

// Cursor.cpp: the cursor position.

// Screen coordinates.
extern int32_t g_CursorX, g_CursorY;
void SetCursorFromClient(Window* w, int32_t x, int32_t y);

} // namespace windowing

} // namespace platform

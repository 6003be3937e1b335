#pragma once

#include "engine/platform/Handles.h"

#include <cstdint>

// The input method over SDL's text input. Every top-level window has one
// input context, shared by its child windows; it is closed when the window
// is created and while it is closed the window gets no text: text events for
// it are dropped, pushed ones too. SDL's text input runs while any window's
// context is open.
//
// Text events become messages to the window with the keyboard focus:
// - the first non-empty composition posts WM_IME_STARTCOMPOSITION, and each
//   composition WM_IME_COMPOSITION with lParam GCS_COMPSTR | GCS_CURSORPOS;
// - committed text during a composition becomes the result and posts
//   WM_IME_ENDCOMPOSITION; an empty composition ends one with an empty
//   result;
// - committed text without a composition (typing without an input-method
//   daemon) posts WM_IME_STARTCOMPOSITION and WM_IME_ENDCOMPOSITION with the
//   text as the result;
// - committed text also posts WM_CHAR (single bytes 0x20 and up but 0x7F) and
//   WM_IME_CHAR (double-byte characters), as before.
// Strings are code page 932; characters it cannot hold are dropped. A text
// event is turned into messages only once the WM_IME_COMPOSITION and
// WM_IME_ENDCOMPOSITION messages posted before it for the same window have
// been taken from the queue, so each reads the state it was posted for.
// WM_IME_SETCONTEXT (wParam 1) is sent to a window when it becomes active.
// Candidate lists are SDL's input method's own: WM_IME_NOTIFY is never sent.

namespace platform {
struct InputContext;
} // namespace platform

using HIMC = platform::InputContext*;

// ImmGetCompositionString indices and WM_IME_COMPOSITION lParam flags.
constexpr uint32_t GCS_COMPREADSTR = 0x0001;
constexpr uint32_t GCS_COMPREADATTR = 0x0002;
constexpr uint32_t GCS_COMPREADCLAUSE = 0x0004;
constexpr uint32_t GCS_COMPSTR = 0x0008;
constexpr uint32_t GCS_COMPATTR = 0x0010;
constexpr uint32_t GCS_COMPCLAUSE = 0x0020;
constexpr uint32_t GCS_CURSORPOS = 0x0080;
constexpr uint32_t GCS_RESULTSTR = 0x0800;

// ImmGetCompositionString failures.
constexpr int32_t IMM_ERROR_NODATA = -1;
constexpr int32_t IMM_ERROR_GENERAL = -2;

// ImmNotifyIME.
constexpr uint32_t NI_COMPOSITIONSTR = 0x0015;
constexpr uint32_t CPS_CANCEL = 0x0004;

// WM_IME_NOTIFY wParam.
constexpr uintptr_t IMN_CHANGECANDIDATE = 0x0003;
constexpr uintptr_t IMN_CLOSECANDIDATE = 0x0004;
constexpr uintptr_t IMN_OPENCANDIDATE = 0x0005;

// WM_IME_SETCONTEXT lParam: every part of the input method's own interface.
constexpr intptr_t ISC_SHOWUIALL = static_cast<intptr_t>(0xC000000F);

namespace platform {

// The context of the window's top-level window; null for a bad window. The
// handle stays usable while the window lives; ImmReleaseContext gives it
// back (true when it is that window's).
HIMC ImmGetContext(HWND hwnd);
bool ImmReleaseContext(HWND hwnd, HIMC himc);

// Opening starts SDL's text input, closing stops it when no other context is
// open and ends a composition as a cancel does. SDL is called at once on the
// thread that owns the windows, from any other at its next PeekMessage.
// False for a bad context.
bool ImmGetOpenStatus(HIMC himc);
bool ImmSetOpenStatus(HIMC himc, bool open);

// NI_COMPOSITIONSTR with CPS_CANCEL: a composition in progress ends without a
// result (WM_IME_ENDCOMPOSITION is posted, the result is empty) and SDL's is
// cleared. False for a bad context or any other action.
bool ImmNotifyIME(HIMC himc, uint32_t action, uint32_t index, uint32_t value);

// GCS_COMPSTR: the composition; GCS_RESULTSTR: the last committed text,
// readable until the next composition starts. Both copy up to bytes bytes
// into buffer (no terminating zero) and return the bytes copied, or with
// bytes 0 the length. GCS_CURSORPOS: the cursor's byte offset into the
// composition, buffer unused. IMM_ERROR_GENERAL for a bad context or another
// index.
int32_t ImmGetCompositionString(HIMC himc, uint32_t index, void* buffer, uint32_t bytes);

// Where the caret stands, client coordinates, for placing the input method's
// candidate window: handed to SDL_SetTextInputRect (through the picture's
// scale and letterbox in full screen) while the context is open.
bool ImmSetCaretRect(HIMC himc, int32_t left, int32_t top, int32_t right, int32_t bottom);
// The rectangle last handed to SDL for the window, in SDL window
// coordinates; false when none was. For tests.
bool GetTextInputRect(HWND hwnd, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);

} // namespace platform

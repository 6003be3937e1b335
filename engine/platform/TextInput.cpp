#include "engine/platform/TextInput.h"

#include "engine/platform/Message.h"
#include "engine/platform/TextEncoding.h"
#include "engine/platform/Thread.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowInternal.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

using namespace windowing;

namespace {

// The code page 932 form of each UTF-8 character of text, in order; empty
// for one it cannot hold and for a byte that is not UTF-8.
std::vector<std::string> Cp932Characters(const std::string& utf8)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < utf8.size();) {
        size_t n = 1;
        while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80)
            ++n;
        std::string converted;
        out.push_back(Utf8ToCp932Exact(utf8.substr(i, n), converted) ? converted : std::string());
        i += n;
    }
    return out;
}

// The first count characters.
std::string Join(const std::vector<std::string>& characters, size_t count)
{
    std::string out;
    for (size_t i = 0; i < std::min(count, characters.size()); ++i)
        out += characters[i];
    return out;
}

Window* ContextOwner(HIMC himc)
{
    if (!himc)
        return nullptr;
    for (Window* w : Windows()) {
        if (&w->ime == himc)
            return w;
    }
    return nullptr;
}

void EndComposition(InputContext& ime, HWND target, const std::string& result)
{
    ime.composing = false;
    ime.composition.clear();
    ime.cursor = 0;
    ime.result = result;
    PostTo(target, WM_IME_ENDCOMPOSITION, 0, 0);
}

// The window with the keyboard focus inside top, or top.
HWND FocusIn(Window* top)
{
    if (Valid(g_Focus) && TopLevelOf(g_Focus) == top)
        return g_Focus;
    return top;
}

// The caret rectangle of w in its SDL window's coordinates.
SDL_Rect CaretInWindow(const Window* w)
{
    const int32_t* c = w->ime.caret;
    int left = c[0], top = c[1], right = c[2], bottom = c[3];
    if (w->renderer) {
        SDL_RenderLogicalToWindow(w->renderer, static_cast<float>(c[0]), static_cast<float>(c[1]), &left, &top);
        SDL_RenderLogicalToWindow(w->renderer, static_cast<float>(c[2]), static_cast<float>(c[3]), &right, &bottom);
    }
    return SDL_Rect{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

} // namespace

namespace windowing {

void TranslateTextEditing(Window* top, HWND target, const char* utf8, int32_t start)
{
    InputContext& ime = top->ime;
    if (!ime.open || !utf8)
        return;
    if (!*utf8) {
        if (ime.composing)
            EndComposition(ime, target, std::string());
        return;
    }
    if (!ime.composing) {
        ime.composing = true;
        ime.result.clear();
        PostTo(target, WM_IME_STARTCOMPOSITION, 0, 0);
    }
    // SDL's cursor counts the UTF-8 characters, those left out among them.
    const std::vector<std::string> characters = Cp932Characters(utf8);
    ime.composition = Join(characters, characters.size());
    ime.cursor = static_cast<int32_t>(Join(characters, static_cast<size_t>(std::max(start, 0))).size());
    PostTo(target, WM_IME_COMPOSITION, 0, static_cast<LPARAM>(GCS_COMPSTR | GCS_CURSORPOS));
}

void TranslateTextInput(Window* top, HWND target, const char* utf8)
{
    InputContext& ime = top->ime;
    if (!ime.open || !utf8)
        return;
    const std::vector<std::string> characters = Cp932Characters(utf8);
    const std::string sjis = Join(characters, characters.size());
    if (!ime.composing) {
        // Without an input method the text comes alone: it is a result all
        // the same, for listeners that read only results.
        ime.composing = true;
        PostTo(target, WM_IME_STARTCOMPOSITION, 0, 0);
    }
    EndComposition(ime, target, sjis);
    for (const std::string& c : characters) {
        if (c.empty())
            continue;
        const auto b = static_cast<uint8_t>(c[0]);
        if (c.size() == 2) {
            PostTo(target, WM_IME_CHAR, static_cast<WPARAM>(b << 8 | static_cast<uint8_t>(c[1])), 1);
        } else if (b >= 0x20 && b != 0x7F) {
            // Control characters come as key presses only.
            // FIXME: so Return, Backspace, Tab and Escape never come as
            // WM_CHAR; TranslateMessage makes none either.
            PostTo(target, WM_CHAR, b, 1);
        }
    }
}

bool TextEventMustWait(const Window* top)
{
    if (!top->ime.open)
        return false;
    auto queue = Queues().find(top->threadId);
    if (queue == Queues().end())
        return false;
    for (const Msg& m : queue->second.posted) {
        if ((m.message == WM_IME_COMPOSITION || m.message == WM_IME_ENDCOMPOSITION) && Valid(m.hwnd) &&
            TopLevelOf(m.hwnd) == top)
            return true;
    }
    return false;
}

void SyncTextInput()
{
    if (!g_VideoThread || g_VideoThread != CurrentThreadId())
        return;
    Window* caretOwner = nullptr;
    bool open = false;
    for (Window* w : Windows()) {
        if (!w->sdl || !w->ime.open)
            continue;
        open = true;
        if (w->ime.hasCaret && (!caretOwner || (Valid(g_Active) && TopLevelOf(g_Active) == w)))
            caretOwner = w;
    }
    if (open && !SDL_IsTextInputActive()) {
        // Compositions longer than SDL's event text come whole.
        SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
        SDL_StartTextInput();
    } else if (!open && SDL_IsTextInputActive()) {
        SDL_StopTextInput();
    }
    if (!caretOwner)
        return;
    SDL_Rect r = CaretInWindow(caretOwner);
    InputContext& ime = caretOwner->ime;
    const int32_t given[4] = {r.x, r.y, r.x + r.w, r.y + r.h};
    if (ime.caretGiven && std::equal(given, given + 4, ime.given))
        return;
    std::copy(given, given + 4, ime.given);
    ime.caretGiven = true;
    SDL_SetTextInputRect(&r);
}

} // namespace windowing

HIMC ImmGetContext(HWND hwnd)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd))
        return nullptr;
    return &TopLevelOf(hwnd)->ime;
}

bool ImmReleaseContext(HWND hwnd, HIMC himc)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    return Valid(hwnd) && himc && &TopLevelOf(hwnd)->ime == himc;
}

bool ImmGetOpenStatus(HIMC himc)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    const Window* w = ContextOwner(himc);
    return w && w->ime.open;
}

bool ImmSetOpenStatus(HIMC himc, bool open)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    Window* w = ContextOwner(himc);
    if (!w)
        return false;
    if (!open && w->ime.composing)
        EndComposition(w->ime, FocusIn(w), std::string());
    w->ime.open = open;
    SyncTextInput();
    return true;
}

bool ImmNotifyIME(HIMC himc, uint32_t action, uint32_t index, uint32_t /*value*/)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    Window* w = ContextOwner(himc);
    if (!w || action != NI_COMPOSITIONSTR || index != CPS_CANCEL)
        return false;
    if (w->ime.composing)
        EndComposition(w->ime, FocusIn(w), std::string());
    if (g_VideoThread && g_VideoThread == CurrentThreadId())
        SDL_ClearComposition();
    return true;
}

int32_t ImmGetCompositionString(HIMC himc, uint32_t index, void* buffer, uint32_t bytes)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    const Window* w = ContextOwner(himc);
    if (!w)
        return IMM_ERROR_GENERAL;
    const std::string* text;
    switch (index) {
    case GCS_COMPSTR:
        text = &w->ime.composition;
        break;
    case GCS_RESULTSTR:
        text = &w->ime.result;
        break;
    case GCS_CURSORPOS:
        return w->ime.cursor;
    default:
        return IMM_ERROR_GENERAL;
    }
    if (bytes == 0)
        return static_cast<int32_t>(text->size());
    if (!buffer)
        return IMM_ERROR_GENERAL;
    const size_t n = std::min<size_t>(bytes, text->size());
    std::memcpy(buffer, text->data(), n);
    return static_cast<int32_t>(n);
}

bool ImmSetCaretRect(HIMC himc, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    Window* w = ContextOwner(himc);
    if (!w)
        return false;
    InputContext& ime = w->ime;
    const int32_t caret[4] = {left, top, right, bottom};
    std::copy(caret, caret + 4, ime.caret);
    ime.hasCaret = true;
    SyncTextInput();
    return true;
}

bool GetTextInputRect(HWND hwnd, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd) || !left || !top || !right || !bottom)
        return false;
    const InputContext& ime = TopLevelOf(hwnd)->ime;
    if (!ime.caretGiven)
        return false;
    *left = ime.given[0];
    *top = ime.given[1];
    *right = ime.given[2];
    *bottom = ime.given[3];
    return true;
}

} // namespace platform

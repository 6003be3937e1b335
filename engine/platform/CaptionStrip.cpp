#include "engine/platform/Window.h"
#include "engine/platform/WindowInternal.h"

#include <SDL.h>

namespace platform {

using namespace windowing;

// Caption strips: visible windows with a caption inside a top-level window.
// They have no SDL window of their own, so their caption bar is drawn over
// the top-level window's picture and the pointer is hit-tested here.

namespace {

constexpr int kBoxWidth = 16;
constexpr int kBoxHeight = 14;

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

} // namespace

namespace windowing {

HWND g_CaptionPress = nullptr; // strip whose box the left button went down on
int g_CaptionPressBox = kNoBox;

bool IsCaptionStrip(const Window* w)
{
    return !IsTopLevel(w) && w->visible && (w->style & WS_CAPTION) == WS_CAPTION;
}

// The box's system command; 0 for a box whose style is missing (drawn grey).
WPARAM BoxCommand(const Window* s, int box)
{
    switch (box) {
    case kCloseBox:
        return SC_CLOSE;
    case kMaxBox:
        if (!(s->style & WS_MAXIMIZEBOX))
            return 0;
        return (s->style & WS_MAXIMIZE) || s->zoomed ? SC_RESTORE : SC_MAXIMIZE;
    case kMinBox:
        return (s->style & WS_MINIMIZEBOX) ? SC_MINIMIZE : 0;
    default:
        return 0;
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

} // namespace windowing

} // namespace platform

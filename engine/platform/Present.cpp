/*
 * Holds each window's client picture in memory and brings it to the screen through an SDL texture.
 * Drawing goes into w->pixels first, rectangles of it are uploaded to w->texture, and
 * RenderPicture draws the texture with the caption strips and presents it. Both buffers share the
 * client size, which ResizePicture changes for the two together. The public functions take g_Lock
 * and check the handle before they touch a window; the helpers in windowing take no lock
 * themselves.
 */
#include "engine/pixel/PixelTraits.h"
#include "engine/platform/GdiInternal.h"
#include "engine/platform/Window.h"
#include "engine/platform/WindowInternal.h"

#include <SDL.h>
#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

using namespace windowing;

namespace {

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

// The part of r inside the client area as it is now (the window may have
// changed size since r was taken); may be empty.
PixelRect ClipToClient(const Window* w, const PixelRect& r)
{
    return PixelRect{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, w->clientWidth),
        std::min(r.bottom, w->clientHeight)};
}

} // namespace

namespace windowing {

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

// Uploads just the given rectangles, then renders the whole texture once, even when no rectangle
// is left after clipping.
void PresentParts(Window* w, const std::vector<PixelRect>& parts)
{
    if (!w->renderer || !w->texture || w->pixels.empty())
        return;
    for (const PixelRect& part : parts) {
        const PixelRect r = ClipToClient(w, part);
        if (r.left >= r.right || r.top >= r.bottom)
            continue;
        const SDL_Rect area{r.left, r.top, r.right - r.left, r.bottom - r.top};
        // The pitch is that of the full picture row, not of the rectangle. With a client width of
        // 100, a part at left 10, top 2 starts at pixel 210, and its rows lie 400 bytes apart.
        SDL_UpdateTexture(
            w->texture, &area, &w->pixels[static_cast<size_t>(r.top) * w->clientWidth + r.left], w->clientWidth * 4);
    }
    RenderPicture(w);
}

// Converts a rectangle of 15 (5-5-5), 16 (5-6-5), 24 or 32-bit rows into
// the client picture at (x, y), clipped, and uploads only that part. The
// rows start at the rectangle's top-left pixel. False for another depth.
bool CopyToPicture(
    Window* w, const uint8_t* src, int32_t pitch, int32_t bpp, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (pixel::BytesPerPixel(bpp) == 0)
        return false;
    int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    int32_t x1 = std::min(x + width, w->clientWidth), y1 = std::min(y + height, w->clientHeight);
    // Lying wholly outside is success with nothing to copy; false is kept for an unknown depth.
    if (x0 >= x1 || y0 >= y1)
        return true;
    pixel::WithPixelTraits(bpp, [&]<class T>() {
        for (int32_t row = y0; row < y1; ++row) {
            // Clipping on the left or top skips source too: at x = -3 with 2-byte pixels, x0 is 0
            // and each row starts 6 bytes in. The signed product also lets a negative pitch step
            // backwards through memory.
            const uint8_t* p = src + static_cast<ptrdiff_t>(row - y) * pitch + (x0 - x) * T::kBytes;
            uint32_t* out = &w->pixels[static_cast<size_t>(row) * w->clientWidth];
            for (int32_t col = x0; col < x1; ++col, p += T::kBytes)
                out[col] = T::Expand(T::Load(p));
        }
    });
    if (w->texture) {
        SDL_Rect area{x0, y0, x1 - x0, y1 - y0};
        SDL_UpdateTexture(
            w->texture, &area, &w->pixels[static_cast<size_t>(y0) * w->clientWidth + x0], w->clientWidth * 4);
    }
    return true;
}

// Gives the picture a new size, keeping the overlap at the top left and filling the rest with 0.
// Going from 4x2 to 6x3 leaves columns 4 and 5 and row 2 at 0.
void ResizePicture(Window* w, int32_t cw, int32_t ch)
{
    cw = std::max(cw, 0);
    ch = std::max(ch, 0);
    // The same size still goes on when an SDL window has no texture yet and the area is not empty,
    // so that the texture gets made.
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
        // The new texture starts without the picture, which Present uploads. The logical size lets
        // later drawing use client coordinates whatever the output's size.
        w->texture = SDL_CreateTexture(w->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, cw, ch);
        SDL_RenderSetLogicalSize(w->renderer, cw, ch);
    }
}

} // namespace windowing

bool PresentToWindow(
    HWND hwnd, const void* pixels, int32_t pitch, int32_t bpp, int32_t x, int32_t y, int32_t width, int32_t height)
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
    if (!hwnd) {
        DeviceContext screen;
        screen.screen = true;
        return AddDeviceContext(std::move(screen));
    }
    if (!Valid(hwnd) || !hwnd->sdl)
        return nullptr;
    DeviceContext dc;
    dc.window = hwnd;
    return AddDeviceContext(std::move(dc));
}

bool ReleaseDC(HWND hwnd, HDC dc)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    const DeviceContext* context = FindDeviceContext(dc);
    if (!hwnd && context && context->screen)
        return RemoveDeviceContext(dc);
    // A paint context goes back through EndPaint.
    if (!context || !context->window || context->window != hwnd || context->clipped)
        return false;
    // Drawing left pending is shown once here. The context is removed even if the window has since
    // gone.
    if (Valid(hwnd) && hwnd->picturePending) {
        hwnd->picturePending = false;
        RenderPicture(hwnd);
    }
    return RemoveDeviceContext(dc);
}

bool FillWindow(HWND hwnd, uint32_t colour)
{
    std::lock_guard<std::recursive_mutex> lock(g_Lock);
    if (!Valid(hwnd))
        return false;
    // Swaps red and blue: colour has red in the low byte, the picture in bits 16 to 23, so
    // 0x112233 becomes 0x332211.
    uint32_t rgb = (colour & 0xFF) << 16 | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    if (!hwnd->inPaint) {
        std::fill(hwnd->pixels.begin(), hwnd->pixels.end(), rgb);
        Present(hwnd);
        return true;
    }
    // Within a paint only its area; EndPaint shows it.
    for (const PixelRect& part : hwnd->paintArea) {
        const PixelRect r = ClipToClient(hwnd, part);
        for (int32_t y = r.top; y < r.bottom; ++y) {
            uint32_t* row = &hwnd->pixels[static_cast<size_t>(y) * hwnd->clientWidth];
            std::fill(row + r.left, row + r.right, rgb);
        }
    }
    return true;
}

// Reads the picture in memory, which may hold drawing not yet shown; ReadShownPixel reads the
// rendered output instead.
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
    // Adding 0.5 aims at the middle of the client pixel: at scale 2 with no viewport offset, x = 3
    // gives 7, within the output pixels 6 and 7 it covers.
    SDL_Rect at{static_cast<int>((x + view.x + 0.5f) * sx), static_cast<int>((y + view.y + 0.5f) * sy), 1, 1};
    uint32_t pixel = 0;
    // Read before the present, since the back buffer's contents are undefined afterwards.
    bool ok = SDL_RenderReadPixels(hwnd->renderer, &at, SDL_PIXELFORMAT_ARGB8888, &pixel, 4) == 0;
    SDL_RenderPresent(hwnd->renderer);
    *rgb = pixel & 0xFFFFFF;
    return ok;
}

} // namespace platform

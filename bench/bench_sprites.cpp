// Frames of a sprite control over an 800x600 background: 64 sprites of
// 96x96 (16 opaque, 16 colour-keyed, 16 with alpha planes, 16 at opacity
// 128) drawn by DrawDirty onto a CDirtyRectSurface, at 16 and 32 bits; a
// frame that redraws one 200x200 rectangle and a full recomposition. Beside
// them pixman composes the same layers (SRC for the background, OVER with
// each sprite's alpha plane, key or opacity as the mask), clipped to the
// same area.
#include "engine/graphics/CDirtyRectSurface.h"
#include "engine/graphics/CImageSprite.h"
#include "engine/graphics/CSpriteControl.h"
#include "engine/pixel/CBlendTables.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <pixman.h>
#include <random>
#include <vector>

namespace {

constexpr int kW = 800;
constexpr int kH = 600;
constexpr int kSize = 96;
constexpr int kSprites = 64;
constexpr uint32_t kKey = 0x00FF00; // the default colour key, a pixel value

struct Tables {
    Tables() { BuildBlendTables(); }
};
const Tables g_Tables;

// Kind by index: 0 opaque, 1 colour key, 2 alpha plane, 3 opacity 128.
int KindOf(int i)
{
    return i / 16;
}

// Top-left of sprite i: an 8 x 8 grid over the background, rows
// overlapping.
POINT PlaceOf(int i)
{
    return POINT{2 + (i % 8) * 100, (i / 8) * 72};
}

// A disc of radius 40 in the 96 x 96 square, with a soft edge.
uint8_t Coverage(int x, int y)
{
    const int dx = x - kSize / 2, dy = y - kSize / 2;
    const int d2 = dx * dx + dy * dy;
    return d2 < 36 * 36 ? 255 : d2 < 44 * 44 ? static_cast<uint8_t>((44 * 44 - d2) * 255 / (44 * 44 - 36 * 36)) : 0;
}

// Our scene and the same layers as pixman images.
class Scene {
public:
    explicit Scene(int bpp) : m_Bpp(bpp)
    {
        std::mt19937 rng(7);
        // Green below 0xF0: no colour comes near the key, at 16 bits either.
        const auto colour = [&rng] { return static_cast<uint32_t>(rng() & 0xFFEFFF); };
        m_Background.Create(kW, kH, m_Bpp, false);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                m_Background.SetPixel(x, y, colour());
        m_BackgroundSprite.SetSurface(&m_Background);
        m_Control.Push(&m_BackgroundSprite, -1000);

        for (int i = 0; i < kSprites; ++i) {
            CSurface& s = m_Surfaces[i];
            s.Create(kSize, kSize, m_Bpp, false);
            const int kind = KindOf(i);
            if (kind == 2) {
                s.SetAlphaEnable(true);
                s.FillAlphaAll(0);
            }
            for (int y = 0; y < kSize; ++y) {
                for (int x = 0; x < kSize; ++x) {
                    const uint8_t cover = Coverage(x, y);
                    s.SetPixel(x, y, kind == 1 && cover < 128 ? kKey : colour());
                    if (kind == 2)
                        s.SetAlpha(x, y, cover);
                }
            }
            s.SetColorKeyEnable(kind == 1);
            CImageSprite& sprite = m_Sprites[i];
            sprite.SetSurface(&s);
            const POINT p = PlaceOf(i);
            sprite.SetPosition(p.x, p.y);
            sprite.SetAlpha(kind == 3 ? 128 : 256);
            m_Control.Push(&sprite, i);
        }
        m_Target.Create(kW, kH, m_Bpp, false);
        m_Target.m_DirtyRectList.Clear();
        _MakePixman();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene()
    {
        for (pixman_image_t* image : m_Images)
            pixman_image_unref(image);
    }

    // Moves sprite 27 (a colour-keyed one) between two places 104 pixels
    // apart on both axes and marks the square it swept, 200 x 200: the two
    // 96-pixel squares do not touch, so alone they would stay two.
    void MoveFrame()
    {
        const POINT p = PlaceOf(27);
        m_Moved = !m_Moved;
        const int32_t shift = m_Moved ? 104 : 0;
        m_Sprites[27].SetPosition(p.x + shift, p.y + shift);
        m_Control.AddDirtyRect(Swept());
    }
    RECT Swept() const
    {
        const POINT p = PlaceOf(27);
        return RECT{p.x, p.y, p.x + 200, p.y + 200};
    }
    // The rectangles the next DrawDirty redraws.
    int32_t DirtyCount() { return m_Control.GetDirtyRectCount(); }
    RECT DirtyRect(int32_t i)
    {
        RECT r;
        return m_Control.GetDirtyRect(r, i);
    }
    void Draw()
    {
        m_Control.DrawDirty(&m_Target);
        m_Target.m_DirtyRectList.Clear();
    }
    void Invalidate() { m_Control.Invalidate(); }

    // The largest difference of a colour channel (0..255) between our
    // picture and pixman's, 16-bit pixels widened by shifting.
    int MaxDifference()
    {
        int most = 0;
        const auto* bits16 = reinterpret_cast<const uint16_t*>(m_TargetBits.data());
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const uint32_t ours = m_Target.GetPixel(x, y);
                uint32_t theirs = m_TargetBits[static_cast<size_t>(y) * kW + x] & 0xFFFFFF;
                if (m_Bpp == 16) {
                    const uint32_t v = bits16[static_cast<size_t>(y) * kW + x];
                    theirs = (v >> 11) << 19 | ((v >> 5) & 63) << 10 | (v & 31) << 3;
                }
                for (int shift = 0; shift < 24; shift += 8)
                    most = std::max(most, std::abs(int(ours >> shift & 255) - int(theirs >> shift & 255)));
            }
        }
        return most;
    }

    // The same layers composed by pixman inside clip.
    void PixmanCompose(const RECT& clip)
    {
        pixman_region32_t region;
        pixman_region32_init_rect(&region, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top);
        pixman_image_set_clip_region32(m_PixmanTarget, &region);
        pixman_image_composite32(PIXMAN_OP_SRC, m_PixmanBackground, nullptr, m_PixmanTarget, 0, 0, 0, 0, 0, 0, kW, kH);
        for (int i = 0; i < kSprites; ++i) {
            const POINT p = PlaceOf(i);
            const int kind = KindOf(i);
            pixman_image_t* mask = kind == 0 ? nullptr : kind == 3 ? m_Half : m_Masks[i];
            pixman_image_composite32(kind == 0 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, m_PixmanSprites[i], mask,
                m_PixmanTarget, 0, 0, 0, 0, p.x, p.y, kSize, kSize);
        }
        pixman_region32_fini(&region);
    }

private:
    pixman_image_t* _Image(pixman_format_code_t format, int w, int h, std::vector<uint32_t>& bits, int stride)
    {
        pixman_image_t* image = pixman_image_create_bits(format, w, h, bits.data(), stride);
        m_Images.push_back(image);
        return image;
    }
    // Copies a surface's pixels into a pixman buffer of the same format.
    void _CopyPixels(CSurface& s, int w, int h, std::vector<uint32_t>& bits, int stride)
    {
        bits.assign(static_cast<size_t>(stride) * h / 4, 0);
        s.Lock();
        const int bytes = m_Bpp / 8;
        for (int y = 0; y < h; ++y) {
            const uint8_t* from = s.GetBits() + static_cast<size_t>(y) * s.GetPitch();
            std::copy(
                from, from + w * bytes, reinterpret_cast<uint8_t*>(bits.data()) + static_cast<size_t>(y) * stride);
        }
        s.Unlock();
    }
    void _MakePixman()
    {
        const pixman_format_code_t format = m_Bpp == 16 ? PIXMAN_r5g6b5 : PIXMAN_x8r8g8b8;
        const int bytes = m_Bpp / 8;
        m_TargetBits.assign(kW * kH * bytes / 4, 0);
        m_PixmanTarget = _Image(format, kW, kH, m_TargetBits, kW * bytes);
        _CopyPixels(m_Background, kW, kH, m_BackgroundBits, kW * bytes);
        m_PixmanBackground = _Image(format, kW, kH, m_BackgroundBits, kW * bytes);
        for (int i = 0; i < kSprites; ++i) {
            _CopyPixels(m_Surfaces[i], kSize, kSize, m_SpriteBits[i], kSize * bytes);
            m_PixmanSprites[i] = _Image(format, kSize, kSize, m_SpriteBits[i], kSize * bytes);
            const int kind = KindOf(i);
            if (kind != 1 && kind != 2)
                continue;
            m_MaskBits[i].assign(kSize * kSize / 4, 0);
            auto* mask = reinterpret_cast<uint8_t*>(m_MaskBits[i].data());
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                    mask[y * kSize + x] = kind == 2 ? Coverage(x, y) : Coverage(x, y) < 128 ? 0 : 255;
            m_Masks[i] = _Image(PIXMAN_a8, kSize, kSize, m_MaskBits[i], kSize);
        }
        const pixman_color_t half{0, 0, 0, 0x8080};
        m_Half = pixman_image_create_solid_fill(&half);
        m_Images.push_back(m_Half);
    }

    int m_Bpp;
    CSurface m_Background;
    CImageSprite m_BackgroundSprite;
    std::array<CSurface, kSprites> m_Surfaces;
    std::array<CImageSprite, kSprites> m_Sprites;
    CSpriteControl m_Control;
    CDirtyRectSurface m_Target;
    bool m_Moved = false;

    std::vector<pixman_image_t*> m_Images;
    std::vector<uint32_t> m_TargetBits, m_BackgroundBits;
    std::array<std::vector<uint32_t>, kSprites> m_SpriteBits, m_MaskBits;
    pixman_image_t* m_PixmanTarget = nullptr;
    pixman_image_t* m_PixmanBackground = nullptr;
    std::array<pixman_image_t*, kSprites> m_PixmanSprites{};
    std::array<pixman_image_t*, kSprites> m_Masks{};
    pixman_image_t* m_Half = nullptr;
};

void OursFrame(benchmark::State& state, int bpp)
{
    auto scene = std::make_unique<Scene>(bpp);
    scene->Draw();
    scene->MoveFrame();
    const RECT swept = scene->Swept();
    const RECT r = scene->DirtyRect(0);
    if (scene->DirtyCount() != 1 || r.left != swept.left || r.top != swept.top || r.right != swept.right ||
        r.bottom != swept.bottom) {
        state.SkipWithError("the frame's dirty area is not the one 200x200 rectangle");
        return;
    }
    scene->Draw();
    for (auto _ : state) {
        scene->MoveFrame();
        scene->Draw();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 200 * 200);
}

void OursFull(benchmark::State& state, int bpp)
{
    auto scene = std::make_unique<Scene>(bpp);
    scene->Draw();
    // Both compose the same picture, within rounding (a step of a 5-bit
    // channel at 16 bits).
    scene->PixmanCompose(RECT{0, 0, kW, kH});
    if (scene->MaxDifference() > (bpp == 16 ? 16 : 3)) {
        state.SkipWithError("our picture and pixman's differ");
        return;
    }
    for (auto _ : state) {
        scene->Invalidate();
        scene->Draw();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void PixmanFrame(benchmark::State& state, int bpp)
{
    auto scene = std::make_unique<Scene>(bpp);
    const RECT swept = scene->Swept();
    for (auto _ : state) {
        scene->PixmanCompose(swept);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 200 * 200);
}

void PixmanFull(benchmark::State& state, int bpp)
{
    auto scene = std::make_unique<Scene>(bpp);
    for (auto _ : state) {
        scene->PixmanCompose(RECT{0, 0, kW, kH});
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

} // namespace

BENCHMARK_CAPTURE(OursFrame, rect200_16, 16)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PixmanFrame, rect200_16, 16)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OursFrame, rect200_32, 32)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PixmanFrame, rect200_32, 32)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OursFull, full_16, 16)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PixmanFull, full_16, 16)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OursFull, full_32, 32)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(PixmanFull, full_32, 32)->Unit(benchmark::kMicrosecond);

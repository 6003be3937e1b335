/*
 * Shows a loop of composed pictures, two at a time and side by side. _Build stretches strips of
 * two images into the frames and puts them into an inner sprite control, to which drawing,
 * clipping and dirty rectangles are passed on. Update counts calls and, when the period is
 * reached, moves to the next frame and lets _Place choose a new random seam. Start builds the
 * frames, Stop releases them, and PostDraw builds them again while running.
 */
#include "game/story/CLoopOverlay.h"

#include "engine/graphics/CSurface.h"
#include "engine/system/CRandom.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr const char* kFirstImage = "obj\\k_001_000.bmp";
constexpr const char* kSecondImage = "obj\\k_001_001.bmp";
constexpr int32_t kStrips = 5;

} // namespace

CLoopOverlay::CLoopOverlay() = default;

CLoopOverlay::~CLoopOverlay() = default;

void CLoopOverlay::Update()
{
    if (m_Running) {
        m_Counter += 1;
        // A period below 1 counts as 1 and steps at every call; a period of 3 steps at every
        // third.
        if (m_Counter >= (m_Period < 1 ? 1 : m_Period)) {
            m_Counter = 0;
            m_Index = (m_Index + 1) % kFrameCount;
            _Place();
        }
    }
    m_Control.Update();
}

void CLoopOverlay::_Place()
{
    // Seeded from the clock at each step, so a fixed clock repeats the offsets.
    CRandom random;
    // The seam: the current frame ends at x = e and the next one begins there, so the pair leaves
    // no gap between 0 and kWidth.
    const int32_t e = static_cast<int32_t>(random.NextInt(kWidth));
    const int32_t next = (m_Index + 1) % kFrameCount;
    for (int32_t i = 0; i < kFrameCount; ++i) {
        if (i == m_Index) {
            m_Frames[i].SetPosition(e - kWidth, 0);
            m_Frames[i].SetAlpha(256);
        } else if (i == next) {
            m_Frames[i].SetPosition(e, 0);
            m_Frames[i].SetAlpha(256);
        } else {
            m_Frames[i].SetAlpha(0);
        }
    }
}

void CLoopOverlay::Draw(CSurface* target, RECT rect)
{
    m_Control.Draw(target, rect);
}

void CLoopOverlay::Invalidate()
{
    m_Control.Invalidate();
}

void CLoopOverlay::PostDraw()
{
    m_Control.PostDraw();
    // The frames are composed in memory, so they have to be composed anew. Index and counter keep
    // their values.
    if (m_Running)
        _Build();
}

int32_t CLoopOverlay::GetDirtyRectCount()
{
    return m_Control.GetDirtyRectCount();
}

RECT& CLoopOverlay::GetDirtyRect(RECT& out, int32_t index)
{
    return m_Control.GetDirtyRect(out, index);
}

void CLoopOverlay::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_Control.SetClipRect(left, top, right, bottom);
}

RECT& CLoopOverlay::GetClipRect(RECT& out)
{
    return m_Control.GetClipRect(out);
}

bool CLoopOverlay::IsClipped()
{
    return m_Control.IsClipped();
}

bool CLoopOverlay::IsDrawable()
{
    return m_Control.IsDrawable();
}

void CLoopOverlay::SetPosition(int32_t x, int32_t y)
{
    m_X = x;
    m_Y = y;
    for (CImageSprite& frame : m_Frames)
        frame.SetPosition(x, y);
}

void CLoopOverlay::SetAlpha(int32_t alpha)
{
    m_Alpha = alpha;
    if (m_Running)
        m_Frames[m_Index].SetAlpha(alpha);
}

void CLoopOverlay::GetSize(int32_t& width, int32_t& height)
{
    width = kWidth;
    height = kHeight;
}

void CLoopOverlay::GetPosition(int32_t& x, int32_t& y) const
{
    x = m_X;
    y = m_Y;
}

void CLoopOverlay::Start()
{
    Stop();
    _Build();
    m_Running = true;
    m_Index = 0;
    m_Counter = 0;
}

void CLoopOverlay::Stop()
{
    _ReleaseFrames();
    m_Running = false;
    m_Index = 0;
    m_Counter = 0;
}

void CLoopOverlay::_ReleaseFrames()
{
    for (CImageSprite& frame : m_Frames) {
        // Taken out of the list before its picture goes. Start also comes here with frames not yet
        // added, so Remove has to accept those.
        m_Control.Remove(&frame);
        frame.Release();
    }
}

namespace {

// Pixels and alpha plane of one surface into another of the same size and
// depth.
bool CopySurface(CSurface& to, CSurface& from)
{
    if (!to.Lock())
        return false;
    if (!from.Lock()) {
        to.Unlock();
        return false;
    }
    int32_t width = 0, height = 0;
    from.GetSize(width, height);
    // Rounds bits up to whole bytes: 15 or 16 bits take 2, 24 take 3. Rows are copied one by one
    // because the pitches may differ from this length and from each other.
    const size_t rowBytes = size_t(width) * size_t((from.GetBpp() + 7) / 8);
    // A missing plane skips the copy but still reaches both Unlock calls; the caller then draws
    // the strip instead.
    const bool ok = to.GetBits() && from.GetBits() && to.GetAlphaBits() && from.GetAlphaBits();
    for (int32_t y = 0; ok && y < height; ++y) {
        std::memcpy(
            to.GetBits() + ptrdiff_t(y) * to.GetPitch(), from.GetBits() + ptrdiff_t(y) * from.GetPitch(), rowBytes);
        std::memcpy(to.GetAlphaBits() + ptrdiff_t(y) * to.GetAlphaPitch(),
            from.GetAlphaBits() + ptrdiff_t(y) * from.GetAlphaPitch(), size_t(width));
    }
    from.Unlock();
    to.Unlock();
    return ok;
}

} // namespace

void CLoopOverlay::_Build()
{
    _ReleaseFrames();
    CSurface first, second;
    first.Load(kFirstImage, 0, false);
    second.Load(kSecondImage, 0, false);
    int32_t w0 = 0, h0 = 0, w1 = 0, h1 = 0;
    first.GetSize(w0, h0);
    second.GetSize(w1, h1);
    const RECT whole{0, 0, kWidth, kHeight};
    for (int32_t i = 0; i < kFrameCount; ++i) {
        if (!m_Frames[i].Create(kWidth, kHeight, 0, false)) {
            _ReleaseFrames();
            return;
        }
        CSurface* surface = m_Frames[i].GetSurface();
        surface->SetAlphaEnable(true);
        surface->FillAlphaAll(0);
    }
    // Frames i and i + 5 start from the same strip of the first image: it is
    // drawn once and copied.
    for (int32_t b = 0; b < kStrips; ++b) {
        // With an image 800 wide a strip is 160, and b = 2 takes 320 to 480. The copy must be made
        // before the second image is drawn, or it would carry that image along.
        CSurface* surface = m_Frames[b].GetSurface();
        if (first.IsCreated())
            surface->DrawStretchRect(&first, whole, RECT{b * (w0 / kStrips), 0, (b + 1) * (w0 / kStrips), h0}, 256);
        if (first.IsCreated() && !CopySurface(*m_Frames[b + kStrips].GetSurface(), *surface))
            m_Frames[b + kStrips].GetSurface()->DrawStretchRect(
                &first, whole, RECT{b * (w0 / kStrips), 0, (b + 1) * (w0 / kStrips), h0}, 256);
    }
    for (int32_t i = 0; i < kFrameCount; ++i) {
        // The part starts at strip b and is i strips wide: frame 1 takes strip 1 alone, frame 5
        // all five, and frame 6 runs from strip 1 to the edge of a seventh.
        const int32_t b = i % kStrips;
        CImageSprite& frame = m_Frames[i];
        // A failed check of the source rectangle draws nothing: the part is
        // empty for frame 0 and reaches past the image for several frames,
        // where only the samples inside it show.
        if (second.IsCreated())
            frame.GetSurface()->DrawStretchRect(
                &second, whole, RECT{b * (w1 / kStrips), 0, (i + b) * (w1 / kStrips), h1}, 256);
        frame.SetPosition(m_X, m_Y);
        frame.SetAlpha(m_Alpha);
        m_Control.PushTop(&frame);
    }
}

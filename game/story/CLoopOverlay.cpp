#include "game/story/CLoopOverlay.h"

#include "engine/graphics/CSurface.h"
#include "engine/system/CRandom.h"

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
        m_Control.Remove(&frame);
        frame.Release();
    }
}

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
        const int32_t b = i % kStrips;
        CImageSprite& frame = m_Frames[i];
        if (!frame.Create(kWidth, kHeight, 0, false)) {
            _ReleaseFrames();
            return;
        }
        CSurface* surface = frame.GetSurface();
        surface->SetAlphaEnable(true);
        surface->FillAlphaAll(0);
        // A failed check of the source rectangle draws nothing: the
        // second image's part is empty for frame 0 and reaches past the
        // image for several frames, where only the samples inside it show.
        if (first.IsCreated())
            surface->DrawStretchRect(&first, whole, RECT{b * (w0 / kStrips), 0, (b + 1) * (w0 / kStrips), h0}, 256);
        if (second.IsCreated())
            surface->DrawStretchRect(&second, whole, RECT{b * (w1 / kStrips), 0, (i + b) * (w1 / kStrips), h1}, 256);
        frame.SetPosition(m_X, m_Y);
        frame.SetAlpha(m_Alpha);
        m_Control.PushTop(&frame);
    }
}

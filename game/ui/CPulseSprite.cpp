/*
 * Computes a pulsing colour at each Update and passes drawing, clipping, position and alpha on to
 * one image sprite. Update only works out the colour and invalidates the image; the surface is
 * refilled later, in Draw, when the current colour differs from the filled one. Create and Load
 * set the base, current and filled colours alike, so nothing is refilled until an Update moves the
 * colour.
 */
#include "game/ui/CPulseSprite.h"

#include "engine/system/CSinTable.h"

#include <algorithm>

namespace {

constexpr int32_t kPhaseCount = 512;

// A pixel value (0x00RRGGBB) as a COLORREF (0x00BBGGRR).
COLORREF ToColorRef(uint32_t pixel)
{
    // Swaps red and blue and drops the top byte: 0x00112233 becomes 0x00332211.
    return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
}

} // namespace

CPulseSprite::~CPulseSprite()
{
    Release();
    m_Amplitude = 0;
    m_PhaseStep = 0;
    m_LastAlpha = 0;
}

void CPulseSprite::Update()
{
    m_Phase = (m_Phase + m_PhaseStep) % kPhaseCount;
    // The remainder keeps the sign of a negative phase step: phase 0 with step -4 gives -4, which
    // becomes 508.
    if (m_Phase < 0)
        m_Phase += kPhaseCount;
    // 16.16 sine times the amplitude, in 64 bits for any amplitude.
    const int32_t offset = static_cast<int32_t>((int64_t{CSinTable::Get(m_Phase)} * m_Amplitude) >> 16);
    // The top byte of the base stays out of the swing. Each component clamps by itself: 240 with
    // an offset of 38 stops at 255, while 100 beside it reaches 138.
    uint32_t colour = m_BaseColour & 0xFF000000u;
    for (int shift : {0, 8, 16}) {
        const int32_t c = std::clamp(int32_t((m_BaseColour >> shift) & 0xFF) + offset, 0, 255);
        colour |= uint32_t(c) << shift;
    }
    m_CurrentColour = colour;
    const int32_t alpha = m_Image.GetAlpha();
    // Until a Draw refills the surface the colours keep differing, so a visible box is invalidated
    // again at the next Update. The previous alpha counts too, so a box just set to 0 gets one
    // more invalidation to clear it from the screen.
    if (m_CurrentColour != m_FilledColour && !(m_LastAlpha == 0 && alpha == 0))
        m_Image.Invalidate();
    m_LastAlpha = alpha;
    m_Image.Update();
}

void CPulseSprite::_Fill(uint32_t colour)
{
    if (CSurface* surface = m_Image.GetSurface())
        surface->FillAll(ToColorRef(colour));
    m_FilledColour = colour;
}

void CPulseSprite::Draw(CSurface* target, RECT rect)
{
    if (m_Image.GetSurface() && m_CurrentColour != m_FilledColour)
        _Fill(m_CurrentColour);
    m_Image.Draw(target, rect);
}

void CPulseSprite::Invalidate()
{
    m_Image.Invalidate();
}

void CPulseSprite::PostDraw()
{
    m_Image.PostDraw();
}

int32_t CPulseSprite::GetDirtyRectCount()
{
    return m_Image.GetDirtyRectCount();
}

RECT& CPulseSprite::GetDirtyRect(RECT& out, int32_t index)
{
    return m_Image.GetDirtyRect(out, index);
}

void CPulseSprite::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_Image.SetClipRect(left, top, right, bottom);
}

RECT& CPulseSprite::GetClipRect(RECT& out)
{
    return m_Image.GetClipRect(out);
}

bool CPulseSprite::IsClipped()
{
    return m_Image.IsClipped();
}

bool CPulseSprite::IsDrawable()
{
    return m_Image.IsDrawable();
}

void CPulseSprite::SetPosition(int32_t x, int32_t y)
{
    m_Image.SetPosition(x, y);
}

void CPulseSprite::SetAlpha(int32_t alpha)
{
    m_Image.SetAlpha(alpha);
}

void CPulseSprite::GetSize(int32_t& width, int32_t& height)
{
    m_Image.GetSize(width, height);
}

void CPulseSprite::GetPosition(int32_t& x, int32_t& y)
{
    m_Image.GetPosition(x, y);
}

int32_t CPulseSprite::GetAlpha()
{
    return m_Image.GetAlpha();
}

// The current colour is the base from here until the first Update, so a Draw
// before any Update shows the base colour, not black.
bool CPulseSprite::Create(int32_t width, int32_t height, uint32_t colour, int32_t bpp, bool needDC)
{
    Release();
    if (!m_Image.Create(width, height, bpp, needDC)) {
        Release();
        return false;
    }
    m_BaseColour = colour;
    m_CurrentColour = colour;
    _Fill(colour);
    return true;
}

// As Create: the current colour is the base until the first Update.
bool CPulseSprite::Load(const std::string& path, int32_t bpp, bool needDC)
{
    Release();
    if (!m_Image.Load(path, bpp, needDC)) {
        Release();
        return false;
    }
    int32_t width = 0, height = 0;
    m_Image.GetSize(width, height);
    m_BaseColour = m_Image.GetSurface()->GetPixel(width >> 1, height >> 1);
    m_CurrentColour = m_BaseColour;
    // Marked as filled without a fill, so the loaded picture keeps its own colours until the pulse
    // first leaves the base.
    m_FilledColour = m_BaseColour;
    return true;
}

// Amplitude and phase step survive, so an amplitude set before Create or Load, which both release
// first, still holds afterwards.
void CPulseSprite::Release()
{
    m_Image.Release();
    m_BaseColour = 0;
    m_CurrentColour = 0;
    m_FilledColour = 0;
    m_Phase = 0;
}

CSurface* CPulseSprite::GetSurface()
{
    return m_Image.GetSurface();
}

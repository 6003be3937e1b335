/*
 * Renders a string into a surface whose colour plane is one flat colour and whose alpha plane
 * carries the letter shapes. CreateText clears the old state, then sends styles 0 to 2 to
 * RenderBase, which draws enlarged text and averages it down, and styles 3 to 8 to
 * RenderDecorated, which builds a base-style surface and draws it several times into its own
 * picture. Text, style and needDC are stored only after a successful rendering, because Restore
 * replays them. Most other methods forward to the inner picture.
 */
#include "engine/graphics/CTextSurface.h"

#include "engine/graphics/CSurfaceRegistry.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Memory and DIB pictures give their key in pixel-value form (0x00RRGGBB);
// SetColorKey takes a COLORREF.
COLORREF PixelValueToColorRef(uint32_t v)
{
    // Swaps the lowest and third bytes and leaves the other two alone: 0x00112233 becomes
    // 0x00332211.
    return (v & 0xFF00FF00u) | (v & 0xFF) << 16 | (v >> 16 & 0xFF);
}

// The steps of 4 leave room for GetBlitType to add a kind of 0 to 2 without two depths colliding.
int32_t DepthClass(int32_t bpp)
{
    switch (bpp) {
    case 15:
        return 0;
    case 16:
        return 4;
    case 24:
        return 8;
    case 32:
        return 12;
    default:
        return -1;
    }
}

} // namespace

CTextSurface::CTextSurface()
{
    // The text surface registers and restores itself.
    m_Picture.SetRestoreFlag(false);
}

CTextSurface::~CTextSurface()
{
    // The qualified call runs this class's own Release, so the registry entry goes while the
    // picture still exists.
    CTextSurface::Release();
}

bool CTextSurface::Create(int32_t, int32_t, int32_t, bool)
{
    return false;
}

bool CTextSurface::Load(const std::string&, int32_t, bool)
{
    return false;
}

bool CTextSurface::ReservedOp(int32_t)
{
    return false;
}

// Font, shadow settings, restore flag and owner are not reset here, so a CreateText that follows
// still uses the font and shadow settings.
void CTextSurface::Release()
{
    CSurfaceRegistry::Unregister(this);
    m_Picture.Release();
    m_Text.clear();
    m_Style = 0;
    m_NeedDC = false;
    m_MarginX = 0;
    m_MarginY = 0;
}

void CTextSurface::SetColorKeyEnable(bool on)
{
    m_Picture.SetColorKeyEnable(on);
}

void CTextSurface::SetAlphaEnable(bool on)
{
    m_Picture.SetAlphaEnable(on);
}

bool CTextSurface::IsColorKey()
{
    return m_Picture.IsColorKey();
}

bool CTextSurface::IsAlpha()
{
    return m_Picture.IsAlpha();
}

void CTextSurface::SetColorKey(COLORREF color)
{
    m_Picture.SetColorKey(color);
}

uint32_t CTextSurface::GetColorKey()
{
    return m_Picture.GetColorKey();
}

bool CTextSurface::IsCreated()
{
    return m_Picture.IsCreated();
}

bool CTextSurface::HasAlphaPlane()
{
    return m_Picture.HasAlphaPlane();
}

int32_t CTextSurface::GetBlitType()
{
    if (!m_Picture.IsCreated())
        return -1;
    const int32_t depth = DepthClass(m_Picture.GetBpp());
    if (depth < 0)
        return -1;
    // Alpha wins over the colour key when both are on, and counts only if the plane exists. A
    // 32-bit picture with alpha gives 64 + 12 + 2 = 78.
    const int32_t kind = m_Picture.IsAlpha() && m_Picture.HasAlphaPlane() ? 2 : m_Picture.IsColorKey() ? 1 : 0;
    return 64 + depth + kind;
}

void CTextSurface::GetSize(int32_t& width, int32_t& height)
{
    m_Picture.GetSize(width, height);
}

int32_t CTextSurface::GetBpp()
{
    return m_Picture.GetBpp();
}

HBITMAP CTextSurface::GetBitmap()
{
    return m_Picture.GetBitmap();
}

HDC CTextSurface::GetDC()
{
    return m_Picture.GetDC();
}

void CTextSurface::ReleaseDC()
{
    m_Picture.ReleaseDC();
}

bool CTextSurface::Lock()
{
    return m_Picture.Lock();
}

void CTextSurface::Unlock()
{
    m_Picture.Unlock();
}

uint8_t* CTextSurface::GetBits()
{
    return m_Picture.GetBits();
}

int32_t CTextSurface::GetPitch()
{
    return m_Picture.GetPitch();
}

uint8_t* CTextSurface::GetAlphaBits()
{
    return m_Picture.GetAlphaBits();
}

int32_t CTextSurface::GetAlphaPitch()
{
    return m_Picture.GetAlphaPitch();
}

void CTextSurface::FillAll(COLORREF color)
{
    m_Picture.FillAll(color);
}

void CTextSurface::Fill(COLORREF color, const RECT& rect)
{
    m_Picture.Fill(color, rect);
}

void CTextSurface::FillAlphaAll(uint8_t alpha)
{
    m_Picture.FillAlphaAll(alpha);
}

void CTextSurface::FillAlpha(uint8_t alpha, const RECT& rect)
{
    m_Picture.FillAlpha(alpha, rect);
}

void CTextSurface::CopyAlpha(ISurface* source, const RECT& destRect, const RECT& sourceRect)
{
    m_Picture.CopyAlpha(source, destRect, sourceRect);
}

bool CTextSurface::Restore()
{
    if (!m_Picture.IsCreated())
        return true;
    // Key and switches are read before CreateText, which releases the picture holding them.
    const COLORREF key = PixelValueToColorRef(m_Picture.GetColorKey());
    const bool keyOn = m_Picture.IsColorKey();
    const bool alphaOn = m_Picture.IsAlpha();
    // Copies: CreateText starts by releasing them.
    const std::string text = m_Text;
    const int32_t style = m_Style;
    const bool needDC = m_NeedDC;
    // Font and shadow settings are not saved with the text, so changes made to them since the last
    // CreateText show up in the restored picture.
    if (!CreateText(text, style, 0, needDC))
        return false;
    // Set after rendering because both render paths turn alpha on; a surface that had it switched
    // off would otherwise come back with it on.
    m_Picture.SetColorKey(key);
    m_Picture.SetColorKeyEnable(keyOn);
    m_Picture.SetAlphaEnable(alphaOn);
    return true;
}

void CTextSurface::SetOwner(HWND owner)
{
    m_Picture.SetOwner(owner);
}

HWND CTextSurface::GetOwner()
{
    return m_Picture.GetOwner();
}

bool CTextSurface::CreateText(const std::string& text, int32_t style, int32_t bpp, bool needDC)
{
    // A copy: the argument may be this surface's own text.
    const std::string copy = text;
    // Also takes the surface out of the registry, so a repeated CreateText does not register it on
    // top of an old entry.
    Release();
    bool rendered = false;
    // The shift turns styles 0, 1 and 2 into factors 1, 2 and 4.
    if (style >= 0 && style <= 2)
        rendered = RenderBase(copy, 1 << style, bpp, needDC);
    else if (style >= 3 && style <= 8)
        rendered = RenderDecorated(copy, style, bpp, needDC);
    // The render methods may fail after creating the picture; this Release drops the half-made
    // one.
    if (!rendered) {
        Release();
        return false;
    }
    m_Text = copy;
    m_Style = style;
    m_NeedDC = needDC;
    // The flag and owner are read at this moment; changing either later does not touch the
    // registry until the next CreateText.
    if (m_RestoreFlag)
        CSurfaceRegistry::Register(this, m_Picture.GetOwner());
    return true;
}

bool CTextSurface::RenderBase(const std::string& text, int32_t factor, int32_t bpp, bool needDC)
{
    int32_t width = 0, height = 0;
    m_Font.GetTextExtent(text, width, height);
    // The products are taken in 64 bits, so an enlarged size beyond int32_t is refused instead of
    // overflowing in the Create call below.
    if (width <= 0 || height <= 0 || int64_t(width) * factor > INT32_MAX || int64_t(height) * factor > INT32_MAX)
        return false;

    CSurface temp;
    temp.SetRestoreFlag(false);
    temp.SetUseDirectDraw(false);
    // The scratch surface is fixed at 24 bits whatever bpp is, because the averaging loop steps 3
    // bytes per sample.
    if (!temp.Create(width * factor, height * factor, 24, true) || !m_Picture.Create(width, height, bpp, needDC)) {
        m_Picture.Release();
        return false;
    }
    m_MarginX = 0;
    m_MarginY = 0;

    temp.FillAll(0);
    HDC dc = temp.GetDC();
    if (!dc)
        return false;
    // Works on a copy so that m_Font keeps its real size and colour. Height, width and line gap
    // all grow by the factor, keeping each line over its place in the final picture: height 24 at
    // factor 4 is drawn at 96.
    CFont scaled = m_Font;
    int32_t fontHeight = 0, fontWidth = 0;
    m_Font.GetSize(fontHeight, fontWidth);
    scaled.SetSize(fontHeight * factor, fontWidth * factor);
    scaled.SetLineGap(m_Font.GetLineGap() * factor);
    scaled.SetTextColor(0xFFFFFF);
    scaled.SetTransparent(true);
    scaled.DrawString(dc, 0, 0, text);
    temp.ReleaseDC();

    m_Picture.FillAlphaAll(0);
    if (!temp.Lock())
        return false;
    const uint8_t* samples = temp.GetBits();
    const int32_t pitch = temp.GetPitch();
    uint8_t* alpha = m_Picture.GetAlphaBits();
    const int32_t alphaPitch = m_Picture.GetAlphaPitch();
    if (!samples || !alpha) {
        temp.Unlock();
        return false;
    }
    // The blue byte of white-on-black text is its coverage.
    const int32_t shift = factor == 4 ? 4 : factor == 2 ? 2 : 0;
    // Each output pixel sums a factor x factor block and shifts by log2 of the sample count. At
    // factor 2, samples 255, 255, 0, 0 sum to 510, and 510 >> 2 gives 127; at factor 4 a full
    // block is 4080 >> 4 = 255.
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* out = alpha + static_cast<ptrdiff_t>(y) * alphaPitch;
        for (int32_t x = 0; x < width; ++x) {
            uint32_t sum = 0;
            for (int32_t j = 0; j < factor; ++j) {
                const uint8_t* row = samples + static_cast<ptrdiff_t>(y * factor + j) * pitch;
                for (int32_t i = 0; i < factor; ++i)
                    sum += row[static_cast<ptrdiff_t>(x * factor + i) * 3];
            }
            out[x] = static_cast<uint8_t>(sum >> shift);
        }
    }
    temp.Unlock();
    m_Picture.FillAll(m_Font.GetTextColor());
    m_Picture.SetAlphaEnable(true);
    return true;
}

bool CTextSurface::RenderDecorated(const std::string& text, int32_t style, int32_t bpp, bool needDC)
{
    CTextSurface letters;
    letters.SetRestoreFlag(false);
    letters.GetFont() = m_Font;
    // Maps 3 to 5 and 6 to 8 onto base styles 0 to 2, so style 7 uses 1. A base style never comes
    // back here, so the nesting is one level deep.
    if (!letters.CreateText(text, (style - 3) % 3, bpp, false))
        return false;
    int32_t width = 0, height = 0;
    letters.GetSize(width, height);

    const bool outline = style >= 6;
    const int64_t ox = m_ShadowX, oy = m_ShadowY;
    // Negating in 64 bits keeps the lowest int32_t offset valid; the check below then rejects it
    // as too large.
    const int64_t marginX = outline ? 2 : (ox < 0 ? -ox : ox);
    const int64_t marginY = outline ? 2 : (oy < 0 ? -oy : oy);
    if (width + marginX > INT32_MAX || height + marginY > INT32_MAX)
        return false;
    if (!m_Picture.Create(width + static_cast<int32_t>(marginX), height + static_cast<int32_t>(marginY), bpp, needDC)) {
        m_Picture.Release();
        return false;
    }
    m_MarginX = static_cast<int32_t>(marginX);
    m_MarginY = static_cast<int32_t>(marginY);
    m_Picture.FillAll(0);
    m_Picture.FillAlphaAll(0);
    m_Picture.SetAlphaEnable(true);

    // Only the colour plane changes, so one rendering of the letters serves for both shadow and
    // text.
    letters.SetTextColor(m_ShadowColor);
    int32_t textX = 1, textY = 1;
    if (outline) {
        // The four direct neighbours of the text's place at (1, 1); together they need the 2 extra
        // pixels each way.
        const POINT around[] = {{0, 1}, {1, 0}, {1, 2}, {2, 1}};
        for (const POINT& p : around)
            m_Picture.Draw(&letters, p.x, p.y, m_ShadowOpacity);
    } else {
        // The picture starts at the leftmost and topmost of the two layers. Offset (3, -2) puts
        // the shadow at (3, 0) and the text at (0, 2).
        const int32_t shadowX = ox >= 1 ? static_cast<int32_t>(ox) : 0;
        const int32_t shadowY = oy >= 1 ? static_cast<int32_t>(oy) : 0;
        textX = ox >= 1 ? 0 : static_cast<int32_t>(-ox);
        textY = oy >= 1 ? 0 : static_cast<int32_t>(-oy);
        m_Picture.Draw(&letters, shadowX, shadowY, m_ShadowOpacity);
    }
    letters.SetTextColor(m_Font.GetTextColor());
    // Drawn last so the text lies over its shadow or outline.
    m_Picture.Draw(&letters, textX, textY, 256);
    return true;
}

void CTextSurface::SetTextColor(COLORREF color)
{
    m_Font.SetTextColor(color);
    // In styles 3 to 8 this recolours shadow and outline pixels as well, since they share the
    // plane; another CreateText separates them again.
    m_Picture.FillAll(color);
}

void CTextSurface::SetShadowOffset(int32_t x, int32_t y)
{
    m_ShadowX = x;
    m_ShadowY = y;
}

void CTextSurface::GetShadowOffset(int32_t& x, int32_t& y) const
{
    x = m_ShadowX;
    y = m_ShadowY;
}

void CTextSurface::SetShadowOpacity(int32_t opacity)
{
    m_ShadowOpacity = std::clamp(opacity, 0, 255);
}

void CTextSurface::GetTextMargin(int32_t& x, int32_t& y) const
{
    x = m_MarginX;
    y = m_MarginY;
}

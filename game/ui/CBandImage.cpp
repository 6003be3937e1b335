/*
 * Shows a three-panel picture one panel at a time and cross-fades between them. Load makes the
 * picture, darkened if asked; Update moves the phase and the fade on and marks the area dirty;
 * Draw reads both to choose a plain panel or a blend, then empties the dirty list. The phase
 * carries the control flow: even means a panel at rest, odd a fade under way. The tick divider is
 * shared by all instances, and a paused or unloaded band does not count on it.
 */
#include "game/ui/CBandImage.h"

#include "engine/graphics/SpriteRect.h"

namespace {

constexpr char kPicture[] = "obj\\c_000_000.bmp";
constexpr int32_t kFadeSteps = 30;
constexpr int32_t kTickPeriod = 4;
constexpr int32_t kPhaseCount = 8;
// The panel each even phase shows; the odd phase after it fades to the next.
constexpr int32_t kPanelOrder[4] = {0, 1, 2, 1};

// Counts the Update calls of every band image, modulo kTickPeriod.
int32_t g_TickDivider = 0;

} // namespace

CBandImage::CBandImage() = default;

CBandImage::~CBandImage()
{
    m_Picture.Release();
}

void CBandImage::ResetTickDivider()
{
    g_TickDivider = 0;
}

int32_t CBandImage::GetTickDivider()
{
    return g_TickDivider;
}

int32_t CBandImage::_PanelLeft(int32_t panel)
{
    int32_t width = 0, height = 0;
    m_Picture.GetSize(width, height);
    return panel == 0 ? 0 : panel == 1 ? width / 3 : 2 * width / 3;
}

void CBandImage::Update()
{
    if (!m_Picture.IsCreated() || m_Paused)
        return;
    // True on the fourth call of each round, when the count is 3; the count then wraps to 0.
    const bool tick = g_TickDivider == kTickPeriod - 1;
    g_TickDivider = (g_TickDivider + 1) % kTickPeriod;
    if (!tick)
        return;
    // The tick that leaves an even phase also takes the fade's first step, so one panel change
    // takes 30 ticks in all, or 120 counted Update calls.
    if (m_Phase % 2 == 0) {
        m_Fade.Set(0, 1024, kFadeSteps);
        ++m_Phase;
    }
    m_Fade.Next();
    if (m_Fade.IsAtEnd())
        m_Phase = (m_Phase + 1) % kPhaseCount;
    Invalidate();
}

void CBandImage::Draw(CSurface* target, RECT rect)
{
    if (target && m_Picture.IsCreated()) {
        const RECT clip = m_ClipOn ? sprite_rect::Intersect(rect, m_ClipRect) : rect;
        int32_t width = 0, height = 0;
        m_Picture.GetSize(width, height);
        const int32_t from = kPanelOrder[m_Phase / 2];
        if (m_Phase % 2 == 0) {
            const int32_t left = _PanelLeft(from);
            // Panel 2 ends at the picture's width, since _PanelLeft knows no fourth edge. With a
            // width of 1000 the panels are 0 to 333, 333 to 666 and 666 to 1000, the last taking
            // the remainder.
            const int32_t right = from == 2 ? width : _PanelLeft(from + 1);
            target->DrawClip(&m_Picture, 0, 0, RECT{left, 0, right, height}, clip, 256);
        } else {
            // The modulo closes the circle: in phase 7 the fade goes from entry 3 (panel 1) to
            // entry 0 (panel 0).
            const int32_t to = kPanelOrder[(m_Phase / 2 + 1) % 4];
            target->BltTransition(1, &m_Picture, &m_Picture, 0, 0, _PanelLeft(from), 0, _PanelLeft(to), 0, width,
                height, clip, m_Fade.Get());
        }
    }
    m_DirtyList.Clear();
}

void CBandImage::Invalidate()
{
    int32_t width = 0, height = 0;
    m_Picture.GetSize(width, height);
    m_DirtyList.Add(0, 0, width, height);
}

void CBandImage::PostDraw()
{
    // _LoadPicture reads the file again before darkening, so repeated calls do not darken the
    // picture twice.
    if (m_Picture.IsCreated() && m_Brightness != 256)
        _LoadPicture(m_Brightness);
    Invalidate();
}

int32_t CBandImage::GetDirtyRectCount()
{
    return m_DirtyList.GetCount();
}

RECT& CBandImage::GetDirtyRect(RECT& out, int32_t index)
{
    m_DirtyList.GetRect(out, index);
    return out;
}

void CBandImage::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_ClipRect = RECT{left, top, right, bottom};
    m_ClipOn = true;
    m_DirtyList.SetClip(left, top, right, bottom);
}

RECT& CBandImage::GetClipRect(RECT& out)
{
    out = m_ClipRect;
    return out;
}

bool CBandImage::IsClipped()
{
    return false;
}

bool CBandImage::IsDrawable()
{
    return m_Picture.IsCreated();
}

bool CBandImage::_LoadPicture(int32_t brightness)
{
    if (!m_Picture.Load(kPicture, 0, false))
        return false;
    if (brightness != 256) {
        int32_t width = 0, height = 0;
        m_Picture.GetSize(width, height);
        CSurface layer;
        if (layer.Create(width, height, m_Picture.GetBpp(), false)) {
            layer.FillAll(0);
            layer.SetAlphaEnable(true);
            // Brightness 192 gives alpha 64. Brightness 0 would give 256, which wraps to 0 in a
            // byte and leaves the layer transparent, hence the separate 255.
            layer.FillAlphaAll(static_cast<uint8_t>(brightness == 0 ? 255 : 256 - brightness));
            m_Picture.Draw(&layer, 0, 0, 256);
        }
    }
    return true;
}

bool CBandImage::Load(int32_t brightness)
{
    Release();
    if (brightness < 0)
        brightness = 0;
    else if (brightness > 254)
        brightness = 256;
    if (!_LoadPicture(brightness))
        return false;
    // Set only after a successful load, as Release above has put it back to 0; PostDraw relies on
    // it to repeat the same darkening.
    m_Brightness = brightness;
    int32_t width = 0, height = 0;
    m_Picture.GetSize(width, height);
    m_DirtyList.SetClip(0, 0, width, height);
    Invalidate();
    return true;
}

void CBandImage::Release()
{
    m_Picture.Release();
    m_Brightness = 0;
    m_ClipRect = RECT{0, 0, 0, 0};
    m_ClipOn = false;
    m_Phase = 0;
}

void CBandImage::Pause()
{
    m_Paused = true;
}

void CBandImage::Resume()
{
    m_Paused = false;
}

bool CBandImage::GetClipFlag()
{
    return m_ClipOn;
}

/*
 * Layers timed appearing and disappearing over an image sprite. The position, rectangle, alpha and
 * fade setters store their value and then push the combined result to the base sprite. Appear and
 * Disappear start a run, Update advances it by one step, and Finish calls the end hook and goes
 * back to idle unless that hook began another run.
 */
#include "engine/graphics/CAnimSprite.h"

CAnimSprite::CAnimSprite() = default;

CAnimSprite::~CAnimSprite()
{
    m_State = kIdle;
}

void CAnimSprite::ApplyDestRect()
{
    // Names the base version, because this class's own SetDestRect comes back here through
    // SetPosition and would recurse without end.
    CImageSprite::SetDestRect(
        m_X + m_LocalRect.left, m_Y + m_LocalRect.top, m_X + m_LocalRect.right, m_Y + m_LocalRect.bottom);
}

// Factor 256 passes the alpha through unchanged; alpha 200 with factor 128 gives 100.
void CAnimSprite::ApplyAlpha()
{
    // In 64 bits: the alpha is not clamped.
    CImageSprite::SetAlpha(static_cast<int32_t>(int64_t{m_AnimAlpha} * m_FadeFactor / 256));
}

void CAnimSprite::_TakeSurfaceSize()
{
    int32_t width = 0, height = 0;
    GetSize(width, height);
    m_LocalRect = RECT{0, 0, width, height};
    m_FadeFactor = 256;
}

void CAnimSprite::Update()
{
    bool done = false;
    if (m_State == kAppearing)
        done = AppearStep();
    else if (m_State == kDisappearing)
        done = DisappearStep();
    else
        return;
    if (done)
        Finish();
}

void CAnimSprite::SetPosition(int32_t x, int32_t y)
{
    m_X = x;
    m_Y = y;
    ApplyDestRect();
}

void CAnimSprite::SetAlpha(int32_t alpha)
{
    m_AnimAlpha = alpha;
    ApplyAlpha();
}

void CAnimSprite::SetDestRect(int32_t left, int32_t top, int32_t, int32_t)
{
    SetPosition(left, top);
}

bool CAnimSprite::SetSurface(CSurface* surface)
{
    const bool result = CImageSprite::SetSurface(surface);
    _TakeSurfaceSize();
    return result;
}

bool CAnimSprite::Create(int32_t width, int32_t height, int32_t bpp, bool needDC)
{
    const bool result = CImageSprite::Create(width, height, bpp, needDC);
    _TakeSurfaceSize();
    m_X = 0;
    m_Y = 0;
    m_AnimAlpha = 256;
    return result;
}

bool CAnimSprite::Load(const std::string& path, int32_t bpp, bool needDC)
{
    const bool result = CImageSprite::Load(path, bpp, needDC);
    _TakeSurfaceSize();
    return result;
}

void CAnimSprite::Release()
{
    CImageSprite::Release();
}

void CAnimSprite::Appear()
{
    Finish();
    OnAppearBegin();
    // Set after the begin hook, so on a sprite that was idle the hook still sees IsAppearing
    // answer false.
    m_State = kAppearing;
    ++m_Runs;
}

void CAnimSprite::Disappear()
{
    Finish();
    OnDisappearBegin();
    m_State = kDisappearing;
    ++m_Runs;
}

void CAnimSprite::Finish()
{
    // The flag stops an end hook that calls Finish, directly or through Appear or Disappear, from
    // being entered again.
    if (m_Finishing || m_State == kIdle)
        return;
    const uint32_t runs = m_Runs;
    m_Finishing = true;
    if (m_State == kAppearing)
        OnAppearEnd();
    else if (m_State == kDisappearing)
        OnDisappearEnd();
    m_Finishing = false;
    // If the hook started a run, m_Runs has moved on, say from 3 to 4, and the state of that new
    // run must not be overwritten.
    if (m_Runs == runs)
        m_State = kIdle;
}

void CAnimSprite::SetUserValue(int32_t value)
{
    m_UserValue = value;
}

bool CAnimSprite::IsAnimating()
{
    return m_State != kIdle;
}

bool CAnimSprite::IsAppearing()
{
    return m_State == kAppearing;
}

bool CAnimSprite::IsDisappearing()
{
    return m_State == kDisappearing;
}

int32_t CAnimSprite::GetUserValue()
{
    return m_UserValue;
}

bool CAnimSprite::AppearStep()
{
    return true;
}

bool CAnimSprite::DisappearStep()
{
    return true;
}

void CAnimSprite::SetLocalRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_LocalRect = RECT{left, top, right, bottom};
    ApplyDestRect();
}

// Takes the size from the surface again, so a size given earlier to SetLocalRect is lost.
void CAnimSprite::SetLocalOffset(int32_t x, int32_t y)
{
    int32_t width = 0, height = 0;
    GetSize(width, height);
    m_LocalRect = RECT{x, y, x + width, y + height};
    ApplyDestRect();
}

void CAnimSprite::SetFadeFactor(int32_t factor)
{
    // 255 becomes 256 because the alpha is divided by 256: alpha 256 with factor 255 would stop at
    // 255 and never reach full strength.
    m_FadeFactor = factor < 0 ? 0 : factor > 254 ? 256 : factor;
    ApplyAlpha();
}

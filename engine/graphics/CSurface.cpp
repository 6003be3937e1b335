/*
 * Forwards surface calls to a replaceable implementation held in m_Impl. Create and Load drop the
 * old one, let CreateImpl choose the new one by needDC, and empty the handle again if it fails.
 * The forwarding methods test IsCreated first, so an empty handle answers with 0, null, false or
 * -1 or does nothing. Owner and restore flag are stored in the handle itself and so outlive each
 * implementation.
 */
#include "engine/graphics/CSurface.h"

#include "engine/framework/CAppManager.h"
#include "engine/graphics/CDIBSurface.h"
#include "engine/graphics/CMemorySurface.h"

CSurface::CSurface() : m_Owner(CAppManager::GetHWnd())
{
}

CSurface::~CSurface()
{
    // Named with its class because virtual dispatch no longer reaches a derived override during
    // destruction.
    CSurface::Release();
}

void CSurface::CreateImpl(bool needDC)
{
    // Only deletes the old implementation; Create and Load have called Release on it before.
    m_Impl.reset();
    // FIXME: the DirectDraw surface is never chosen: no window owns a
    // DirectDraw device yet, so m_UseDirectDraw selects nothing here.
    if (needDC)
        m_Impl = std::make_unique<CDIBSurface>();
    else
        m_Impl = std::make_unique<CMemorySurface>();
    // Handed over before the implementation's own Create or Load runs, so both settings are in
    // place by then.
    m_Impl->SetOwner(m_Owner);
    m_Impl->SetRestoreFlag(m_RestoreFlag);
}

bool CSurface::Create(int32_t width, int32_t height, int32_t bpp, bool needDC)
{
    Release();
    CreateImpl(needDC);
    // After a failure the half-made implementation is deleted, so GetImpl gives null rather than
    // an object without a picture.
    if (!m_Impl->Create(width, height, bpp, needDC)) {
        Release();
        return false;
    }
    return true;
}

bool CSurface::Load(const std::string& path, int32_t bpp, bool needDC)
{
    // A copy: the argument may refer into the implementation being replaced.
    const std::string file = path;
    Release();
    CreateImpl(needDC);
    if (!m_Impl->Load(file, bpp, needDC)) {
        Release();
        return false;
    }
    return true;
}

// Has no effect for any argument and touches no implementation.
bool CSurface::ReservedOp(int32_t)
{
    return false;
}

void CSurface::Release()
{
    // An implementation that was never created skips its own Release but is still deleted below.
    if (IsCreated())
        m_Impl->Release();
    m_Impl.reset();
}

void CSurface::SetColorKeyEnable(bool on)
{
    // On an empty handle the setting is lost, and a later Create does not bring it back; the same
    // holds for alpha and the colour key. Only owner and restore flag are remembered.
    if (IsCreated())
        m_Impl->SetColorKeyEnable(on);
}

void CSurface::SetAlphaEnable(bool on)
{
    if (IsCreated())
        m_Impl->SetAlphaEnable(on);
}

bool CSurface::IsColorKey()
{
    return IsCreated() && m_Impl->IsColorKey();
}

bool CSurface::IsAlpha()
{
    return IsCreated() && m_Impl->IsAlpha();
}

void CSurface::SetColorKey(COLORREF color)
{
    if (IsCreated())
        m_Impl->SetColorKey(color);
}

uint32_t CSurface::GetColorKey()
{
    return IsCreated() ? m_Impl->GetColorKey() : 0;
}

bool CSurface::IsCreated()
{
    // Tests both the pointer and the implementation's own state, as CreateImpl leaves one that
    // exists but holds no picture yet.
    return m_Impl && m_Impl->IsCreated();
}

bool CSurface::HasAlphaPlane()
{
    return IsCreated() && m_Impl->HasAlphaPlane();
}

int32_t CSurface::GetBlitType()
{
    // -1 marks the empty handle here, where the other numeric getters give 0.
    return IsCreated() ? m_Impl->GetBlitType() : -1;
}

void CSurface::GetSize(int32_t& width, int32_t& height)
{
    // Cleared first, so the caller's variables are defined even for an empty handle;
    // CPngImageWriter::Encode refuses such a size.
    width = 0;
    height = 0;
    if (IsCreated())
        m_Impl->GetSize(width, height);
}

int32_t CSurface::GetBpp()
{
    return IsCreated() ? m_Impl->GetBpp() : 0;
}

HBITMAP CSurface::GetBitmap()
{
    return IsCreated() ? m_Impl->GetBitmap() : nullptr;
}

HDC CSurface::GetDC()
{
    return IsCreated() ? m_Impl->GetDC() : nullptr;
}

void CSurface::ReleaseDC()
{
    if (IsCreated())
        m_Impl->ReleaseDC();
}

bool CSurface::Lock()
{
    // False also when the handle is empty, so a caller must not go on to the pixels without
    // testing the result.
    return IsCreated() && m_Impl->Lock();
}

void CSurface::Unlock()
{
    if (IsCreated())
        m_Impl->Unlock();
}

uint8_t* CSurface::GetBits()
{
    return IsCreated() ? m_Impl->GetBits() : nullptr;
}

int32_t CSurface::GetPitch()
{
    return IsCreated() ? m_Impl->GetPitch() : 0;
}

uint8_t* CSurface::GetAlphaBits()
{
    return IsCreated() ? m_Impl->GetAlphaBits() : nullptr;
}

int32_t CSurface::GetAlphaPitch()
{
    return IsCreated() ? m_Impl->GetAlphaPitch() : 0;
}

void CSurface::FillAll(COLORREF color)
{
    if (IsCreated())
        m_Impl->FillAll(color);
}

void CSurface::Fill(COLORREF color, const RECT& rect)
{
    if (IsCreated())
        m_Impl->Fill(color, rect);
}

void CSurface::FillAlphaAll(uint8_t alpha)
{
    if (IsCreated())
        m_Impl->FillAlphaAll(alpha);
}

void CSurface::FillAlpha(uint8_t alpha, const RECT& rect)
{
    if (IsCreated())
        m_Impl->FillAlpha(alpha, rect);
}

void CSurface::CopyAlpha(ISurface* source, const RECT& destRect, const RECT& sourceRect)
{
    // The source is passed on as given; only this surface's side is replaced by its
    // implementation.
    if (IsCreated())
        m_Impl->CopyAlpha(source, destRect, sourceRect);
}

bool CSurface::Restore()
{
    return IsCreated() && m_Impl->Restore();
}

void CSurface::SetRestoreFlag(bool on)
{
    // Stored even while the handle is empty, for CreateImpl to pass on later.
    m_RestoreFlag = on;
    if (IsCreated())
        m_Impl->SetRestoreFlag(on);
}

bool CSurface::GetRestoreFlag()
{
    // Answered from the handle, so the flag can be read without an implementation.
    return m_RestoreFlag;
}

void CSurface::SetOwner(HWND owner)
{
    // Kept for later implementations as well; a present one is told at once.
    m_Owner = owner;
    if (IsCreated())
        m_Impl->SetOwner(owner);
}

HWND CSurface::GetOwner()
{
    return m_Owner;
}

void CSurface::SetUseDirectDraw(bool on)
{
    m_UseDirectDraw = on;
}

ISurface* CSurface::GetImpl()
{
    // The handle keeps ownership: the pointer dies with the next Create, Load or Release, so it
    // must not be stored across them.
    return m_Impl.get();
}

/*
 * Ties a surface handle to one text surface for its whole life, refusing creation by size or from
 * a file.
 */
#include "engine/adv/presentation/CTextPicture.h"

#include <memory>

CTextPicture::CTextPicture()
{
    auto text = std::make_unique<CTextSurface>();
    // Taken before the move empties the local pointer; m_Text only borrows what m_Impl owns.
    m_Text = text.get();
    m_Impl = std::move(text);
}

CTextPicture::~CTextPicture() = default;

bool CTextPicture::Create(int32_t, int32_t, int32_t, bool)
{
    return false;
}

bool CTextPicture::Load(const std::string&, int32_t, bool)
{
    return false;
}

void CTextPicture::Release()
{
    m_Text->Release();
}

void CTextPicture::SetRestoreFlag(bool on)
{
    m_RestoreFlag = on;
    m_Text->SetRestoreFlag(on);
}

bool CTextPicture::GetRestoreFlag()
{
    return m_Text->GetRestoreFlag();
}

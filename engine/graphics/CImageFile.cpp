/*
 * Hides the choice of decoder behind one object: Open creates the reader that fits the path, the
 * getters and DrawToDC pass through it, and Close or the next Open destroys it. A pointer taken
 * from GetReader therefore ends with either call.
 */
#include "engine/graphics/CImageFile.h"

#include "engine/graphics/CBmpImageReader.h"
#include "engine/graphics/CPngImageReader.h"
#include "engine/system/StringUtil.h"

CImageFile::CImageFile() = default;

CImageFile::~CImageFile() = default;

bool CImageFile::Open(const std::string& path)
{
    // The old reader goes before the new path is looked at, so a failed Open never leaves the
    // previous image showing.
    m_Reader.reset();
    std::string base;
    std::string ext;
    SplitFileName(path, base, ext);
    if (ToLowerShiftJis(ext) == "png")
        m_Reader = std::make_unique<CPngImageReader>();
    else
        m_Reader = std::make_unique<CBmpImageReader>();
    return m_Reader->Open(path);
}

void CImageFile::Close()
{
    m_Reader.reset();
}

uint8_t* CImageFile::GetBits()
{
    return m_Reader ? m_Reader->GetBits() : nullptr;
}

uint8_t* CImageFile::GetAlphaBits()
{
    return m_Reader ? m_Reader->GetAlphaBits() : nullptr;
}

int32_t CImageFile::GetBpp()
{
    return m_Reader ? m_Reader->GetBpp() : 0;
}

void CImageFile::GetSize(int32_t& width, int32_t& height)
{
    // Zeroed first, so a caller gets 0, 0 and not its own old values when no reader is attached.
    width = 0;
    height = 0;
    if (m_Reader)
        m_Reader->GetSize(width, height);
}

int32_t CImageFile::GetPitch()
{
    return m_Reader ? m_Reader->GetPitch() : 0;
}

int32_t CImageFile::GetAlphaPitch()
{
    return m_Reader ? m_Reader->GetAlphaPitch() : 0;
}

bool CImageFile::DrawToDC(
    HDC dc, int32_t destX, int32_t destY, int32_t sourceX, int32_t sourceY, int32_t width, int32_t height)
{
    return m_Reader && m_Reader->DrawToDC(dc, destX, destY, sourceX, sourceY, width, height);
}

/*
 * Changes the mode through ChangeDisplaySettings, where a null mode means the registry settings.
 * m_Changed, set by ChangeDisplay and cleared by Reset, tells whether there is anything to undo.
 */
#include "engine/framework/CChangeDisplayWin32API.h"

#include "engine/platform/Display.h"

CChangeDisplayWin32API::~CChangeDisplayWin32API()
{
    _Finalize();
}

bool CChangeDisplayWin32API::ChangeDisplay(int32_t width, int32_t height, int32_t depth)
{
    if (depth == 0)
        return Reset();
    // Set before the first attempt, so Reset and the destructor restore the registry mode even
    // after a failure.
    m_Changed = true;
    platform::DisplayMode mode;
    mode.fields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    mode.bitsPerPel = static_cast<uint32_t>(depth);
    mode.width = static_cast<uint32_t>(width);
    mode.height = static_cast<uint32_t>(height);
    mode.frequency = static_cast<uint32_t>(platform::GetDisplayRefreshRate());
    if (platform::ChangeDisplaySettings(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL)
        return true;
    // Second try without a refresh rate, for a display that refuses the current rate in the new
    // mode; the system then picks one.
    mode.fields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.frequency = 0;
    return platform::ChangeDisplaySettings(&mode, CDS_FULLSCREEN) == DISP_CHANGE_SUCCESSFUL;
}

bool CChangeDisplayWin32API::TestDisplayMode(int32_t width, int32_t height, int32_t depth)
{
    if (depth == 0)
        return true;
    platform::DisplayMode mode;
    // No rate is given, so the answer matches the second try in ChangeDisplay rather than the
    // first.
    mode.fields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.bitsPerPel = static_cast<uint32_t>(depth == 15 ? 16 : depth);
    mode.width = static_cast<uint32_t>(width);
    mode.height = static_cast<uint32_t>(height);
    return platform::ChangeDisplaySettings(&mode, CDS_TEST) == DISP_CHANGE_SUCCESSFUL;
}

bool CChangeDisplayWin32API::Reset()
{
    if (!m_Changed)
        return true;
    m_Changed = false;
    return platform::ChangeDisplaySettings(nullptr, 0) == DISP_CHANGE_SUCCESSFUL;
}

void CChangeDisplayWin32API::_Finalize()
{
    if (m_Changed)
        platform::ChangeDisplaySettings(nullptr, 0);
}

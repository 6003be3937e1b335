/*
 * Turns the process-wide switches into DirectSound creation flags; with the defaults GetFlags
 * gives DSBCAPS_CTRLPAN and DSBCAPS_GLOBALFOCUS.
 */
#include "engine/sound/CSoundBufferOptions.h"

#include "engine/platform/AudioTypes.h"
#include "engine/system/Singleton.h"

CSoundBufferOptions& CSoundBufferOptions::Get()
{
    return CSingleton<CSoundBufferOptions>::Get();
}

uint32_t CSoundBufferOptions::GetFlags() const
{
    uint32_t flags = 0;
    if (m_PanControl)
        flags |= DSBCAPS_CTRLPAN;
    if (m_FrequencyControl)
        flags |= DSBCAPS_CTRLFREQUENCY;
    if (m_GlobalFocus)
        flags |= DSBCAPS_GLOBALFOCUS;
    // The one inverted switch: its flag is added when it is off.
    if (!m_HardwareAllowed)
        flags |= DSBCAPS_LOCSOFTWARE;
    return flags;
}

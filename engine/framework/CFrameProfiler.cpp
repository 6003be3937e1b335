/*
 * Turns time totals into an on-screen text of frame statistics. UpdateInfoText closes a batch on
 * every 16th call and shows its averages until the next batch ends; DrawInfo draws the text at the
 * top left, records the area it covers and starts the next frame's measurement.
 */
#include "engine/framework/CFrameProfiler.h"

#include "engine/framework/CFrameTimer.h"
#include "engine/graphics/CDirtyRectList.h"
#include "engine/graphics/CFont.h"
#include "engine/graphics/CSurface.h"

#include <cstdio>

bool CFrameProfiler::UpdateInfoText(std::string& text)
{
    if (!m_Enabled || !m_Timer)
        return false;

    m_FrameTotal += m_FrameWatch.Elapsed();
    // Counts 0 to 15 and wraps; the call that brings it back to 0 closes the batch.
    m_Count = (m_Count + 1) & 15;
    if (m_Count == 0) {
        // The shift divides by the 16 frames and the mask keeps the low 12 bits. A total of 267
        // gives 16 ms and 1000 / 16 = 62 fps, shown as 60 if that is the timer's target. An
        // average of 0 shows 0 fps instead of dividing by zero.
        m_FrameAvg = (m_FrameTotal >> 4) & 0xFFF;
        m_MsgAvg = (m_MsgTotal >> 4) & 0xFFF;
        m_MoveAvg = (m_MoveTotal >> 4) & 0xFFF;
        m_DrawAvg = (m_DrawTotal >> 4) & 0xFFF;
        m_SleepAvg = (m_SleepTotal >> 4) & 0xFFF;
        m_ShownFps = m_FrameAvg ? 1000 / m_FrameAvg : 0;
        const uint32_t target = static_cast<uint32_t>(m_Timer->GetFPS());
        if (m_ShownFps > target)
            m_ShownFps = target;
        m_FrameTotal = m_MsgTotal = m_MoveTotal = m_DrawTotal = m_SleepTotal = 0;
    }

    char buffer[2048];
    int n = std::snprintf(buffer, sizeof buffer,
        "FPS : %2d / %2d\nMSG   : %5dmSec\nMOVE  : %5dmSec\nDRAW  : %5dmSec\nSLEEP : %5dmSec\nFRAME : %5dmSec",
        static_cast<int>(m_ShownFps), m_Timer->GetFPS(), static_cast<int>(m_MsgAvg), static_cast<int>(m_MoveAvg),
        static_cast<int>(m_DrawAvg), static_cast<int>(m_SleepAvg), static_cast<int>(m_FrameAvg));
    if (m_ShowDirtyRects && m_DirtyRects) {
        const int32_t count = m_DirtyRects->GetCount();
        // snprintf returns the length it needed, which can exceed the buffer; the test on n keeps
        // the remaining size from wrapping around.
        for (int i = 0; i < 5 && n > 0 && static_cast<size_t>(n) < sizeof buffer; ++i) {
            RECT r{0, 0, 0, 0};
            // Rows beyond the count print zeros, so the text has five rectangle lines whatever the
            // count.
            if (i < count)
                m_DirtyRects->GetRect(r, i);
            n += std::snprintf(buffer + n, sizeof buffer - n, "\nDIRTY_RECT : Left=%3d Top=%3d Right=%3d Botton=%3d",
                r.left, r.top, r.right, r.bottom);
        }
    }
    text = buffer;
    return true;
}

void CFrameProfiler::DrawInfo(CSurface* target)
{
    std::string text;
    if (!target || !UpdateInfoText(text))
        return;
    CFont font;
    font.SetSize(10, 0);
    font.SetBackColor(0);
    font.SetTextColor(0xFFFFFF);
    font.SetTransparent(false);
    int32_t width = 0, height = 0;
    font.GetTextExtent(text, width, height);
    if (HDC dc = target->GetDC()) {
        font.DrawString(dc, 0, 0, text);
        target->ReleaseDC();
    }
    if (m_DirtyRects)
        m_DirtyRects->AddXYWH(0, 0, width, height);
    StartFrame();
}

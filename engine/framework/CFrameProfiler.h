#pragma once

#include "engine/system/CStopWatch.h"
#include "engine/system/Types.h"

#include <cstdint>
#include <string>

class IFrameTimer;
class CDirtyRectList;
class CSurface;

// Measures the phases of a frame (messages, move, draw, sleep) and builds a
// statistics overlay: the frame rate and phase times averaged over 16 frames,
// and optionally the screen's dirty rectangles.
class CFrameProfiler {
public:
    CFrameProfiler() = default;
    virtual ~CFrameProfiler() = default;

    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool IsEnabled() const { return m_Enabled; }
    void SetShowDirtyRects(bool show) { m_ShowDirtyRects = show; }
    bool IsShowDirtyRects() const { return m_ShowDirtyRects; }
    // Not owned; the overlay reads the target rate from it.
    void SetFrameTimer(IFrameTimer* timer) { m_Timer = timer; }
    // Not owned: the screen's dirty-rectangle list.
    void SetDirtyRectList(CDirtyRectList* list) { m_DirtyRects = list; }

    void BeginMsg() { m_MsgWatch.Start(); }
    void BeginMove() { m_MoveWatch.Start(); }
    void BeginDraw() { m_DrawWatch.Start(); }
    void BeginSleep() { m_SleepWatch.Start(); }
    void EndMsg() { m_MsgTotal += m_MsgWatch.Elapsed(); }
    void EndMove() { m_MoveTotal += m_MoveWatch.Elapsed(); }
    void EndDraw() { m_DrawTotal += m_DrawWatch.Elapsed(); }
    void EndSleep() { m_SleepTotal += m_SleepWatch.Elapsed(); }

    // Counts one frame and builds the overlay's text into text: the averages
    // are recomputed every 16th call, and the list's first five dirty
    // rectangles (zeros past its count) are listed when shown and a list is
    // set. False, with nothing counted, when disabled or without a timer.
    bool UpdateInfoText(std::string& text);

    // Once per frame: counts it, draws the overlay's text white on an opaque
    // black box at (0, 0) of the target through its device context (10-pixel
    // cells), adds that box to the dirty-rectangle list when one is set, and
    // starts measuring the next frame. Nothing when disabled, without a
    // target or without a timer.
    void DrawInfo(CSurface* target);

    // Starts measuring the next frame.
    void StartFrame() { m_FrameWatch.Start(); }

private:
    bool m_Enabled = true;
    bool m_ShowDirtyRects = false;
    IFrameTimer* m_Timer = nullptr;
    CDirtyRectList* m_DirtyRects = nullptr;
    CStopWatch m_FrameWatch;
    CStopWatch m_MsgWatch;
    CStopWatch m_MoveWatch;
    CStopWatch m_DrawWatch;
    CStopWatch m_SleepWatch;
    uint32_t m_FrameTotal = 0;
    uint32_t m_MsgTotal = 0;
    uint32_t m_MoveTotal = 0;
    uint32_t m_DrawTotal = 0;
    uint32_t m_SleepTotal = 0;
    uint32_t m_ShownFps = 0;
    uint32_t m_FrameAvg = 0;
    uint32_t m_MsgAvg = 0;
    uint32_t m_MoveAvg = 0;
    uint32_t m_DrawAvg = 0;
    uint32_t m_SleepAvg = 0;
    uint32_t m_Count = 0; // 0..15
};

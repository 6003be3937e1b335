#pragma once

#include "engine/graphics/CCellSprite.h"
#include "engine/graphics/ISprite.h"

#include <cstdint>
#include <string>

class IButtonListener;

// A clickable drawable with five states, each shown by a cell of its image:
// 0 normal, 1 hover, 2 pressed, 3 pressed with hover (a toggle's on with
// hover), 4 disabled look (the mouse is ignored). By default state i shows
// cell (0, i): the five looks one under the other.
//
// The cell sprite draws at position + local rectangle with alpha * factor /
// 256 (both 0..256). A state change runs through hooks that derived classes
// replace: OnEnterState when it begins, StepState once per Update until it
// returns true, ShowState for the look at its end. Notifications go to the
// listener (not owned) by the pair of old and new state:
//   0 -> 1 OnHover, 0 or 1 -> 2 or 3 OnPressed, 2 -> 3 OnHover,
//   2 or 3 -> 0 or 1 OnClicked; every other pair nothing.
// A pressed button stays pressed when the pointer leaves it or the button is
// let go: the timed variant or the owner ends the pressed state.
class CButtonSprite : public ISprite {
public:
    CButtonSprite();
    CButtonSprite(const CButtonSprite&) = delete;
    CButtonSprite& operator=(const CButtonSprite&) = delete;
    ~CButtonSprite() override;

    // Counts the disable timer down, steps a running state change, then the
    // cell sprite's Update.
    void Update() override;
    void Draw(CSurface* target, RECT rect) override;
    void Invalidate() override;
    void PostDraw() override;
    int32_t GetDirtyRectCount() override;
    RECT& GetDirtyRect(RECT& out, int32_t index) override;
    void SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    RECT& GetClipRect(RECT& out) override;
    bool IsClipped() override;
    bool IsDrawable() override;

    virtual void SetPosition(int32_t x, int32_t y);
    // Below 0 becomes 0, above 254 becomes 256.
    virtual void SetAlpha(int32_t alpha);
    // The cell size.
    virtual void GetSize(int32_t& width, int32_t& height);
    virtual void GetPosition(int32_t& x, int32_t& y);
    virtual int32_t GetAlpha();
    // Borrows surface (its owner keeps it alive) cut into columns x rows
    // cells and turns its colour key on. The button then shows state 0 at
    // (0, 0), opaque, enabled, without listener. False leaves it released.
    virtual bool CreateFromSurface(CSurface* surface, int32_t columns, int32_t rows);
    // The same over an image file loaded into the cell sprite's own surface.
    virtual bool Load(const std::string& path, int32_t columns, int32_t rows, int32_t bpp, bool needDC);
    // Back to empty; the cell sprite keeps its surface until the next
    // creation or the destructor.
    virtual void Release();
    virtual void SetListener(IButtonListener* listener);
    // The cell shown in a state 0..4; other states are ignored.
    virtual void SetStateCell(int32_t state, int32_t x, int32_t y);
    // With it on, HitTest also asks the image's alpha under the point.
    virtual void SetAlphaHitTest(bool on);
    virtual IButtonListener* GetListener();
    // 0, 0 for a state outside 0..4.
    virtual void GetStateCell(int32_t state, int32_t& x, int32_t& y);
    virtual void MouseEvent(int32_t x, int32_t y, bool pressed);
    // The pointer at (x, y) in the target's coordinates; pressed is a press
    // in this frame. Ignored in state 4 and while disabled.
    virtual void OnMouse(int32_t x, int32_t y, bool pressed);
    // Shows state s at once, without hooks or notification.
    virtual void SetStateSilent(int32_t state);
    // SetStateSilent, then the notification.
    virtual void ChangeState(int32_t state);
    // Starts a change to s through its hooks (no notification); with the
    // default steps its look shows at once.
    virtual void BeginState(int32_t state);
    // Ignores the mouse for the given number of Updates; 0 until Enable.
    virtual void Disable(int32_t frames);
    virtual void Enable();
    virtual int32_t GetState();
    virtual bool IsEnabled();
    // State 2 or 3.
    virtual bool IsPressed();
    // HitTest at the system pointer, in client coordinates while windowed
    // (in the emulated full screen the screen is the picture).
    virtual bool HitTestCursor();
    virtual void SetBlend(int32_t mode, int32_t value);
    virtual void ClearBlend();
    virtual bool IsBlend();
    // Relative to the position.
    virtual void SetLocalRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The local rectangle becomes the cell size at (x, y).
    virtual void SetLocalOffset(int32_t x, int32_t y);
    // Relative to the current cell.
    virtual void SetSrcRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Clamped as SetAlpha.
    virtual void SetAlphaFactor(int32_t factor);
    virtual bool IsStateChanging();
    // Entry hooks, given the previous state; nothing here.
    virtual void OnEnterState0(int32_t /*previous*/) {}
    virtual void OnEnterState1(int32_t /*previous*/) {}
    virtual void OnEnterState2(int32_t /*previous*/) {}
    virtual void OnEnterState3(int32_t /*previous*/) {}
    virtual void OnEnterState4(int32_t /*previous*/) {}
    // The look of a state: its cell, whole, at local offset (0, 0), factor
    // 256.
    virtual void ShowState0();
    virtual void ShowState1();
    virtual void ShowState2();
    virtual void ShowState3();
    virtual void ShowState4();
    // One frame of a change into the state; true when done. Here at once.
    virtual bool StepState0();
    virtual bool StepState1();
    virtual bool StepState2();
    virtual bool StepState3();
    virtual bool StepState4();
    // Inside the cell sprite's destination and, when it is clipped, its clip
    // (both half-open); then the alpha test when it is on.
    virtual bool HitTest(int32_t x, int32_t y);
    virtual CCellSprite& GetCellSprite();
    // The image's alpha at the surface point under (x, y) is not 0; a
    // surface with alpha off always hits, no surface never does.
    virtual bool AlphaHitTest(int32_t x, int32_t y);
    // Steps a running change; ends it when the step is done or the target is
    // outside 0..4.
    virtual void RunState();
    // Shows the target's look and ends a running change.
    virtual void FinishState();
    virtual void Notify(int32_t newState, int32_t oldState);

protected:
    // The hooks of a state by number.
    void _EnterState(int32_t state, int32_t previous);
    bool _StepState(int32_t state);
    // The body of ShowState0..4.
    void _ShowLook(int32_t state);
    // The end of a creation whose cell sprite took its surface.
    void _FinishCreate();

    CCellSprite m_Cell;
    IButtonListener* m_Listener = nullptr;
    int32_t m_X = 0;
    int32_t m_Y = 0;
    RECT m_LocalRect = {0, 0, 0, 0};
    int32_t m_Alpha = 0;
    int32_t m_AlphaFactor = 0;
    int32_t m_State = 0;
    bool m_Changing = false;
    int32_t m_TargetState = 0;
    // Frames: 0 enabled, n > 0 disabled for n more, below 0 until Enable.
    int32_t m_DisableTimer = 0;
    int32_t m_LastX = 0;
    int32_t m_LastY = 0;
    bool m_AlphaHitTest = false;
    POINT m_StateCells[5] = {};
};

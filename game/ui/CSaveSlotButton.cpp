/*
 * Drives a tab's look from one slide counter that all its states share. Entering a state picks the
 * cell, showing it applies the cell and the slide's offset, and stepping moves the counter and
 * reports whether it has arrived. As states 1 to 3 use the same counter, a change among them
 * halfway goes on from the current offset.
 */
#include "game/ui/CSaveSlotButton.h"

namespace {

constexpr int32_t kSlideWidth = 8;
// Negative: the mirrored curve, fast at first.
constexpr int32_t kSlideSteps = -10;

} // namespace

CSaveSlotButton::CSaveSlotButton()
{
    m_Slide.Set(0, kSlideWidth, kSlideSteps);
}

CSaveSlotButton::~CSaveSlotButton() = default;

void CSaveSlotButton::OnEnterState0(int32_t /*previous*/)
{
    int32_t x = 0, y = 0;
    GetStateCell(0, x, y);
    m_Cell.SetCell(x, y);
}

void CSaveSlotButton::OnEnterState1(int32_t /*previous*/)
{
    int32_t x = 0, y = 0;
    GetStateCell(1, x, y);
    m_Cell.SetCell(x, y);
}

void CSaveSlotButton::OnEnterState2(int32_t /*previous*/)
{
    int32_t x = 0, y = 0;
    GetStateCell(2, x, y);
    m_Cell.SetCell(x, y);
}

// The cell is left as it was; ShowState3 sets it through _ShowSlid.
void CSaveSlotButton::OnEnterState3(int32_t /*previous*/)
{
}

void CSaveSlotButton::OnEnterState4(int32_t /*previous*/)
{
}

void CSaveSlotButton::ShowState0()
{
    CButtonSprite::ShowState0();
    // The next slide out starts from 0 pixels again.
    m_Slide.SetStep(0);
}

void CSaveSlotButton::ShowState1()
{
    _ShowSlid(1);
}

void CSaveSlotButton::ShowState2()
{
    _ShowSlid(2);
}

void CSaveSlotButton::ShowState3()
{
    _ShowSlid(3);
}

void CSaveSlotButton::ShowState4()
{
    CButtonSprite::ShowState4();
    m_Slide.SetStep(0);
}

// Reads the counter without moving it, so showing a state again does not advance the slide.
void CSaveSlotButton::_ShowSlid(int32_t state)
{
    int32_t x = 0, y = 0;
    GetStateCell(state, x, y);
    m_Cell.SetCell(x, y);
    SetLocalOffset(m_Slide.Get(), 0);
    int32_t width = 0, height = 0;
    m_Cell.GetSize(width, height);
    m_Cell.SetSrcRect(0, 0, width, height);
    SetAlphaFactor(256);
}

bool CSaveSlotButton::StepState0()
{
    // Turns back from wherever the slide stands: four steps out need four steps back, not ten.
    m_Slide.Prev();
    SetLocalOffset(m_Slide.Get(), 0);
    return m_Slide.IsAtStart();
}

bool CSaveSlotButton::_SlideOut()
{
    m_Slide.Next();
    SetLocalOffset(m_Slide.Get(), 0);
    return m_Slide.IsAtEnd();
}

bool CSaveSlotButton::StepState1()
{
    return _SlideOut();
}

bool CSaveSlotButton::StepState2()
{
    return _SlideOut();
}

bool CSaveSlotButton::StepState3()
{
    return _SlideOut();
}

bool CSaveSlotButton::StepState4()
{
    return true;
}

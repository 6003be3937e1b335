#pragma once

#include "engine/framework/IMouse.h"

#include <memory>

// The mouse the game owns: a facade over its implementation that answers
// no, 0 and (0, 0) while it has none.
class CMouse : public IMouse {
public:
    CMouse();
    CMouse(const CMouse&) = delete;
    CMouse& operator=(const CMouse&) = delete;
    ~CMouse() override;

    // Replaces the implementation by a new one (null when it cannot be made).
    void CreateImpl();
    void DestroyImpl();

    bool Update() override;
    bool SetCursorPos(const POINT& point) override;
    bool SetCursorPos(int32_t x, int32_t y) override;
    void GetCursorPos(POINT& point) override;
    void GetCursorPos(int32_t& x, int32_t& y) override;
    bool IsLeftDown() override;
    bool IsRightDown() override;
    bool IsMiddleDown() override;
    bool IsLeftPushed() override;
    bool IsRightPushed() override;
    bool IsMiddlePushed() override;
    bool IsLeftReleased() override;
    bool IsRightReleased() override;
    bool IsMiddleReleased() override;
    int32_t GetWheel() override;
    void SetRepeatWaitTime(int32_t ms) override;
    void SetRepeatWaitFrames(int32_t frames) override;
    bool IsRepeatWait() override;
    bool IsValid() override;

private:
    std::unique_ptr<IMouse> m_Impl;
};

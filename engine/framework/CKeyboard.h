#pragma once

#include "engine/framework/IKeyboard.h"

#include <memory>

// The keyboard the game owns: a facade over its implementation that answers
// no while it has none.
class CKeyboard : public IKeyboard {
public:
    CKeyboard();
    CKeyboard(const CKeyboard&) = delete;
    CKeyboard& operator=(const CKeyboard&) = delete;
    ~CKeyboard() override;

    // Replaces the implementation by a new one (null when it cannot be made).
    void CreateImpl();
    void DestroyImpl();

    bool Update() override;
    bool IsDown(int32_t vk) override;
    bool IsPushed(int32_t vk) override;
    bool IsReleased(int32_t vk) override;
    void SetRepeatWaitTime(int32_t ms) override;
    void SetRepeatWaitFrames(int32_t frames) override;
    bool IsRepeatWait() override;
    bool IsValid() override;

private:
    std::unique_ptr<IKeyboard> m_Impl;
};

#pragma once

#include "engine/framework/CFrameAppBase.h"
#include "engine/framework/CThreadRegistry.h"
#include "engine/framework/CWindowDesc.h"

#include <functional>
#include <gtest/gtest.h>

// Runs a test body on the application thread of a real application whose
// 800x600 window exists; the application ends when the body returns.
class BodyApp : public CFrameAppBase {
public:
    explicit BodyApp(std::function<void(BodyApp&)> body) : m_Body(std::move(body)) {}

    void OnSetupWindow(CWindowDesc& desc) override { desc.wc.className = "BodyAppWindow"; }
    void Main() override { m_Body(*this); }

private:
    std::function<void(BodyApp&)> m_Body;
};

inline void RunInApp(std::function<void(BodyApp&)> body)
{
    BodyApp app(std::move(body));
    ASSERT_TRUE(app.Run());
    CThreadRegistry::Get().WaitAll();
}

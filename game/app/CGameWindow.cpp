/*
 * Runs the application as a local of Main, so it exists only while Main runs, and answers the
 * window's callbacks through CGameApp::Get(), which can be null outside that time. Settings
 * entries are therefore reached only after a null check.
 */
#include "game/app/CGameWindow.h"

#include "engine/framework/CWindowDesc.h"
#include "engine/platform/Icon.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/Window.h"
#include "game/app/CGameHarness.h"
#include "game/app/GameIcon.h"

namespace {

// "ゲームを終了します。\nよろしいですか？" and "終了確認", Shift-JIS.
constexpr char kQuitText[] = "\x83\x51\x81\x5b\x83\x80\x82\xf0\x8f\x49\x97\xb9\x82\xb5\x82\xdc\x82\xb7\x81\x42\x0a"
                             "\x82\xe6\x82\xeb\x82\xb5\x82\xa2\x82\xc5\x82\xb7\x82\xa9\x81\x48";
constexpr char kQuitCaption[] = "\x8f\x49\x97\xb9\x8a\x6d\x94\x46";

} // namespace

CGameWindow::CGameWindow(const CGameConfig& config) : m_Config(config)
{
}

CGameWindow::~CGameWindow() = default;

void CGameWindow::Main()
{
    CGameApp app(m_Config);
    app.Execute();
}

void CGameWindow::OnSetupWindow(CWindowDesc& desc)
{
    desc.title = "Velkaro";
    desc.windowStyle |= WS_MAXIMIZEBOX;
    // Registered before the window class gets the name, so the name already has its picture.
    RegisterGameIcon(kIconName);
    desc.wc.iconName = kIconName;
}

bool CGameWindow::CanClose()
{
    CGameApp* app = CGameApp::Get();
    CGameHarness* harness = m_Config.harness;
    // With no application the settings cannot be read, so the question is asked.
    bool close = app && app->GetSettings().Value(2) == 0;
    if (!close) {
        constexpr uint32_t style = MB_YESNO | MB_ICONINFORMATION;
        const int answer = platform::MessageBox(GetHWnd(), kQuitText, kQuitCaption, style);
        if (harness)
            harness->OnQuestion(kQuitText, kQuitCaption, style, answer);
        // 0 means no box could be shown and counts as yes; IDNO leaves close false and the window
        // open.
        close = answer == IDYES || answer == 0;
    }
    if (close && harness)
        harness->SetEnd("closed");
    return close;
}

void CGameWindow::OnScreenModeChanged(int32_t mode)
{
    // Also called once the application is gone: the window leaves full
    // screen as it is destroyed.
    if (CGameApp* app = CGameApp::Get())
        app->GetSettings().Value(0) = mode;
}

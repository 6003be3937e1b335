/*
 * Runs one choice from its setup to the handover to the flow runner. While the panel opens, the
 * background and the rows are shown as one composite and the row sprites stay at alpha 0; after
 * that Move swaps in the plain background with separate row sprites and tests the pointer against
 * m_List. Each Move serves the backlog, the right button and the hidden window before it looks at
 * a picked row. The window, the backlog and the message scene are reached through the owner, and
 * m_Sprites mixes pointers to them with pointers to this scene's own members.
 */
#include "game/story/CSelectScene.h"

#include "game/app/CGameApp.h"
#include "game/app/CGameSceneControl.h"
#include "game/story/CAdvScene.h"
#include "game/story/CMessageScene.h"
#include "game/story/StoryVariables.h"

#include <algorithm>

namespace {

// Settings entry of the right button's action, and the scenes it calls.
constexpr int32_t kRightButton = 14;
constexpr int kSettingsScene = 16;
constexpr int kSaveScene = 11;
constexpr int kLoadScene = 10;
constexpr int32_t kCallFadeFrames = 20;

// The list's hit corners: row i at (kListX, kListY + pitch * i).
constexpr int32_t kListX = 156;
constexpr int32_t kListY = 151;
// Row i within the composite.
constexpr int32_t kComposedRowX = 88;
// Panel corner plus this offset gives the list's hit corner: 68 + 88 = 156 and 128 + 23 = 151.
// Moving the panel means moving kListX and kListY with it.
constexpr int32_t kComposedRowY = 23;

// The panel picture by row count: 0 to 2, 3, 4.
const char* BackgroundFor(int32_t rows)
{
    return rows <= 2 ? "obj\\h_000_001.bmp" : rows == 3 ? "obj\\h_000_002.bmp" : "obj\\h_000_003.bmp";
}

} // namespace

CSelectScene::~CSelectScene()
{
    // Members are destroyed in reverse order of declaration, so the rows, list, panel and backdrop
    // go before m_Sprites. Clearing it here drops the pointers while their sprites still exist.
    m_Sprites.Clear();
    // The window must not report to a choice that is gone; the next
    // sub-scene gives it its own listener.
    if (m_Owner && m_Started)
        m_Owner->GetWindow().SetListener(nullptr);
}

// Names the flow script and its current command when there is one, otherwise an empty name and
// null. Needs an owner.
void CSelectScene::_Report(bool file, const std::string& what)
{
    CAdvCommandControl* flow = m_Owner->GetFlowScript();
    m_Owner->Report(file ? IScriptMonitor::Diagnostic::FileRefused : IScriptMonitor::Diagnostic::NoTranslator,
        flow ? flow->GetFileName() : "", flow ? flow->GetCurrent() : nullptr, what);
}

int CSelectScene::Init()
{
    CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr;
    if (!app)
        return 0;
    // Tells the destructor that this scene may have taken the window's listener. A scene whose
    // Init found no application leaves the listener alone.
    m_Started = true;
    CValueFile& game = app->GetGameStore();
    if (CAdvPictureControl* picture = m_Owner->GetPictureControl()) {
        // Has to come before _CaptureBackdrop, which copies the stage as this control draws it at
        // that moment.
        picture->Commit(0, 0);
        picture->Update();
    }

    m_Hidden = false;
    m_Composed = false;
    // The count comes from a flow command or a save slot: any value may
    // stand there, and there are only four row sprites.
    const int32_t stored = game.Value(story::kGameIntChoiceRowCount);
    // A stored 7 gives 4 rows and a stored -1 gives 0, which Move answers without the player. The
    // stored value itself is not corrected.
    m_RowCount = std::clamp(stored, 0, kMaxRows);
    if (m_RowCount != stored)
        _Report(false, "choice of " + std::to_string(stored) + " rows outside 0-4: " + std::to_string(m_RowCount));

    CMessageWindow& window = m_Owner->GetWindow();
    window.Reveal();
    game.Value(story::kGameIntWindowShown) = 1;

    m_List.Setup();
    _CaptureBackdrop();

    const char* background = BackgroundFor(m_RowCount);
    if (!m_Background.Load(background, 0, false))
        _Report(true, std::string("choice panel \"") + background + "\" does not load");
    // No row is loaded yet, so this first composite holds the background alone; Draw rebuilds it
    // later with the rows in it.
    _Compose();
    m_Panel.Appear();

    for (int32_t i = 0; i < m_RowCount; ++i) {
        // Added even if the picture then fails to load, so a list index stays equal to the row
        // number that Move writes to the game store.
        m_List.AddRow(kListX, kListY + kRowPitch * i);
        const std::string& file = game.String(story::kGameStringChoiceImage + i);
        if (!m_Rows[i].Load(file, 0, false))
            _Report(true, "choice row " + std::to_string(i) + " picture \"" + file + "\" does not load");
        m_Rows[i].SetPosition(kRowX, kRowY + kRowPitch * i);
        m_Rows[i].SetAlpha(0);
    }

    m_Sprites.PushTop(&m_Backdrop);
    m_Sprites.PushTop(&m_Panel);
    m_Sprites.PushTop(&m_List);
    window.SetListener(this);
    m_Sprites.PushTop(&window);
    m_Sprites.PushTop(&m_Owner->GetBacklog());
    for (int32_t i = 0; i < m_RowCount; ++i)
        m_Sprites.PushTop(&m_Rows[i]);

    if (CMessageScene* reading = m_Owner->GetMessageScene())
        reading->UpdateButtons();
    return 0;
}

// Draws the picture control onto a scratch surface, then that surface over black at opacity 128 of
// 256, so a channel of 200 ends near 100. If either surface cannot be created, the backdrop is
// released and the choice runs without one.
void CSelectScene::_CaptureBackdrop()
{
    CGameApp* app = m_Owner->GetApp();
    int32_t width = 0, height = 0;
    app->GetClientSize(width, height);
    CSurface* screen = app->GetFader().GetDrawSurface();
    // The screen's depth: the opacity blit draws nothing between depths of
    // different sizes.
    const int32_t bpp = screen && screen->IsCreated() ? screen->GetBpp() : 0;
    CSurface stage;
    if (!m_Backdrop.Create(width, height, bpp, false) || !stage.Create(width, height, bpp, false)) {
        m_Backdrop.Release();
        return;
    }
    CSurface* surface = m_Backdrop.GetSurface();
    surface->FillAll(0);
    stage.FillAll(0);
    if (CAdvPictureControl* picture = m_Owner->GetPictureControl())
        picture->Draw(&stage, RECT{0, 0, width, height});
    surface->Draw(&stage, 0, 0, 128);
    m_Backdrop.SetPosition(0, 0);
    m_Backdrop.SetAlpha(256);
}

// Takes the rows from their surfaces, so the alpha 0 of the row sprites does not matter here. Row
// 2 lands at y = 23 + 38 * 2 = 99. A row without a surface leaves the bare background.
void CSelectScene::_BuildComposite()
{
    m_Composite.FillAll(0);
    m_Composite.FillAlphaAll(0);
    m_Composite.Draw(&m_Background, 0, 0, 256);
    for (int32_t i = 0; i < m_RowCount; ++i)
        if (CSurface* row = m_Rows[i].GetSurface())
            m_Composite.Draw(row, kComposedRowX, kComposedRowY + kRowPitch * i, 256);
}

// Does nothing while already composed. The composite takes the size and depth of the background;
// without a background the panel gets no surface. The row sprites go to alpha 0 because they would
// otherwise stand at their final places while the panel is still opening.
void CSelectScene::_Compose()
{
    if (m_Composed)
        return;
    m_Composed = true;
    int32_t width = 0, height = 0;
    m_Background.GetSize(width, height);
    if (m_Background.IsCreated() && m_Composite.Create(width, height, m_Background.GetBpp(), false)) {
        m_Composite.SetAlphaEnable(true);
        _BuildComposite();
    } else {
        m_Composite.Release();
    }
    m_Panel.SetSurface(m_Composite.IsCreated() ? &m_Composite : nullptr);
    m_Panel.SetPosition(kPanelX, kPanelY);
    m_Panel.SetAlpha(256);
    for (CImageSprite& row : m_Rows)
        row.SetAlpha(0);
}

// Move calls this on every frame once the panel is open, and m_Composed lets only the first call
// do the work. All four rows get alpha 256, but Init pushed only the first m_RowCount into
// m_Sprites, so the spare ones are not drawn.
void CSelectScene::_Uncompose()
{
    if (!m_Composed)
        return;
    m_Composed = false;
    m_Panel.SetSurface(m_Background.IsCreated() ? &m_Background : nullptr);
    m_Panel.SetPosition(kPanelX, kPanelY);
    m_Panel.SetAlpha(256);
    for (CImageSprite& row : m_Rows)
        row.SetAlpha(256);
}

void CSelectScene::_PresentExtra()
{
    CGameApp* app = m_Owner->GetApp();
    m_Owner->GetRecord().OnExtraPresentation();
    app->DrawFrame();
    app->Present();
}

// Needs a message scene; Move returns before this call when there is none. Negative wheel travel
// pages older whether or not the backlog is open, positive travel counts only while it is open.
// Each step is presented as a frame of its own, and kMaxWheelSteps bounds how many of them one
// Move can take.
bool CSelectScene::_PageBacklog(bool decide, bool cancel)
{
    CGameApp* app = m_Owner->GetApp();
    CMessageScene& reading = *m_Owner->GetMessageScene();
    CBacklog& backlog = m_Owner->GetBacklog();
    const int32_t wheel = app->GetMouse().GetWheel();
    if (wheel < 0) {
        for (int32_t i = std::min(-wheel, CMessageScene::kMaxWheelSteps); i > 0; --i) {
            reading.BacklogOlder();
            _PresentExtra();
        }
        return true;
    }
    if (wheel > 0 && backlog.IsOpen()) {
        for (int32_t i = std::min(wheel, CMessageScene::kMaxWheelSteps); i > 0; --i) {
            reading.BacklogNewer();
            _PresentExtra();
        }
        return true;
    }
    // A decide over a window button belongs to that button and does not close the backlog.
    // Returning true ends the frame, so the cancel that closes the backlog does not also start the
    // right button's action.
    if (backlog.IsOpen() && (cancel || (decide && !m_Owner->GetWindow().IsCursorOverButton()))) {
        reading.CloseBacklog();
        return true;
    }
    return false;
}

int CSelectScene::Move()
{
    CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr;
    if (!app)
        return 0;
    CValueFile& game = app->GetGameStore();
    if (m_RowCount == 0) {
        // Nothing can be chosen: the story goes on as from the first row.
        _Report(false, "choice of 0 rows: goes on as row 0");
        game.Value(story::kGameIntChoiceRow) = 0;
        m_Owner->RequestSubScene(CAdvScene::kFlowSubScene);
        return 0;
    }
    CBacklog& backlog = m_Owner->GetBacklog();
    const bool decide = app->IsDecidePressed();
    const bool cancel = app->IsCancelPressed();
    const bool fading = app->GetFader().IsActive();

    if (!m_Panel.IsAppearing()) {
        _Uncompose();
        int32_t x = 0, y = 0;
        app->GetMouse().GetCursorPos(x, y);
        // Rows are tested only once the panel is open, so an early click picks nothing. While the
        // backlog is open the pointer position is still passed on, but not the click.
        m_List.HitTest(x, y, decide && !backlog.IsOpen());
    }
    // The window's buttons notify from inside this call, so OnHide or a backlog handler may
    // already have changed the state that the checks below read.
    m_Sprites.Update();

    CMessageScene* reading = m_Owner->GetMessageScene();
    if (!reading)
        return 0;
    if (!m_Hidden && _PageBacklog(decide, cancel))
        return 0;

    if (cancel && !m_Hidden && !fading) {
        // 2 ignores the button, 3 calls the settings, 4 saving and 5 loading; 0 is handled further
        // down by HideWindow. Saving and loading are skipped while kGameIntReplay is not 0.
        const int32_t action = app->GetSettings().Value(kRightButton);
        if (action == 2)
            return 0;
        if (action == 3) {
            app->GetSceneControl()->CallKeep(kSettingsScene);
            app->GetFader().Start(1, kCallFadeFrames);
            return 0;
        }
        if ((action == 4 || action == 5) && game.Value(story::kGameIntReplay) == 0) {
            reading->StopVoice();
            app->GetSceneControl()->CallKeep(action == 4 ? kSaveScene : kLoadScene);
            app->GetFader().Start(1, kCallFadeFrames);
        }
    }
    // Returning here matters for a cancel with action 0: ShowWindow clears m_Hidden, and the check
    // below would hide the window again in the same frame.
    if (m_Hidden) {
        if (decide || cancel)
            ShowWindow();
        return 0;
    }
    if (cancel && app->GetSettings().Value(kRightButton) == 0 && !fading)
        HideWindow();
    if (backlog.IsOpen())
        return 0;

    // The extra frame is presented before the fade starts, and the row is stored before the flow
    // sub-scene is requested.
    if (m_List.IsSelected()) {
        if (CSoundChannel* sound = app->GetChannel(CGameApp::kDecideSoundChannel))
            sound->Play(false, 0);
        _PresentExtra();
        app->GetFader().Start(1, kDecideFadeFrames);
        game.Value(story::kGameIntChoiceRow) = m_List.GetSelected();
        m_Owner->RequestSubScene(CAdvScene::kFlowSubScene);
    }
    return 0;
}

int CSelectScene::Draw()
{
    CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr;
    if (!app)
        return 0;
    m_Sprites.DrawDirty(app->GetFader().GetDrawSurface());
    // Rebuilt after DrawDirty, so what is composed here reaches the screen at the next draw at the
    // earliest. Stops once _Uncompose has run.
    if (m_Composed && m_Composite.IsCreated())
        _BuildComposite();
    return 0;
}

int CSelectScene::Restore()
{
    m_Sprites.Invalidate();
    return 0;
}

int CSelectScene::Lost()
{
    m_Sprites.PostDraw();
    // The backdrop is drawn from the stage and has no file to reload from, so it is captured anew,
    // at the depth the screen has now.
    if (m_Owner && m_Owner->GetApp())
        _CaptureBackdrop();
    return 0;
}

void CSelectScene::OnConfig()
{
    if (CMessageScene* reading = m_Owner ? m_Owner->GetMessageScene() : nullptr)
        reading->StopVoice();
}

void CSelectScene::OnReplayVoice()
{
    if (CMessageScene* reading = m_Owner ? m_Owner->GetMessageScene() : nullptr)
        reading->ReplayVoice();
}

void CSelectScene::OnAuto(int32_t on)
{
    if (CMessageScene* reading = m_Owner ? m_Owner->GetMessageScene() : nullptr)
        reading->OnAuto(on);
}

void CSelectScene::OnSkip(int32_t on)
{
    if (CMessageScene* reading = m_Owner ? m_Owner->GetMessageScene() : nullptr)
        reading->OnSkip(on);
}

void CSelectScene::OnBacklogOlder()
{
    if (CMessageScene* reading = m_Owner ? m_Owner->GetMessageScene() : nullptr)
        reading->BacklogOlder();
}

void CSelectScene::OnBacklogNewer()
{
    if (CMessageScene* reading = m_Owner ? m_Owner->GetMessageScene() : nullptr)
        reading->BacklogNewer();
}

// Handled here, not forwarded, because the flags that hide the window belong to this scene's
// m_Sprites.
void CSelectScene::OnHide()
{
    HideWindow();
}

// Skipping Update as well as drawing keeps the unseen window's buttons from following the pointer.
// The backlog is included only if it is open at the time of the call; Move does no paging while
// m_Hidden is set.
void CSelectScene::_SetWindowFlags(bool on)
{
    ISprite* sprites[] = {&m_Owner->GetWindow(), m_Owner->GetBacklog().IsOpen() ? &m_Owner->GetBacklog() : nullptr};
    for (ISprite* sprite : sprites) {
        if (!sprite)
            continue;
        m_Sprites.SetSkipUpdate(sprite, on);
        m_Sprites.SetHidden(sprite, on);
    }
}

void CSelectScene::HideWindow()
{
    if (m_Hidden || !m_Owner)
        return;
    m_Hidden = true;
    _SetWindowFlags(true);
}

void CSelectScene::ShowWindow()
{
    if (!m_Hidden || !m_Owner)
        return;
    m_Hidden = false;
    _SetWindowFlags(false);
}

/*
 * Plays a chapter card as a state machine that Move steps once a frame. Init advances the chapter
 * number in the game store, loads the pictures and puts the title into the sprite list. Move runs
 * the fades through m_State, and Draw paints the rippled backdrop and then the listed sprites over
 * it. The cover joins the list when the closing fade begins, so that it lies above the title.
 */
#include "game/story/CChapterCardScene.h"

#include "engine/pixel/BltRipple.h"
#include "game/app/CGameApp.h"
#include "game/story/CAdvScene.h"
#include "game/story/CMessageScene.h"
#include "game/story/StoryVariables.h"

#include <cstdio>

namespace {

constexpr const char* kBackground = "bg\\bg01a.bmp";
constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr int32_t kTitleX = 320;
constexpr int32_t kTitleY = 272;
constexpr uint32_t kSoundFadeMs = 300;
constexpr int32_t kReturnFadeFrames = 10;
constexpr POINT kRippleCentreOffset = {0, 20};

// A failure of the card, placed at the flow's current record.
void Report(CAdvScene& owner, const std::string& what)
{
    CAdvCommandControl* flow = owner.GetFlowScript();
    owner.Report(IScriptMonitor::Diagnostic::FileRefused, flow ? flow->GetFileName() : "",
        flow ? flow->GetCurrent() : nullptr, what);
}

} // namespace

CChapterCardScene::~CChapterCardScene()
{
    // The list is declared before the sprites and so is destroyed after them; clearing it here
    // keeps it from holding pointers to sprites already gone.
    m_Sprites.Clear();
}

std::string CChapterCardScene::TitlePicture(int32_t chapter)
{
    if (chapter < 1 || chapter > kTitleCount)
        return {};
    // The range check keeps the number at 0 to 13, so the name has 17 characters and fits with its
    // terminator.
    char name[32];
    std::snprintf(name, sizeof name, "obj\\j_000_%03d.bmp", static_cast<int>(chapter - 1));
    return name;
}

int CChapterCardScene::Init()
{
    CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr;
    if (!app)
        return 0;
    if (!m_Background.Load(kBackground, 0, false))
        Report(*m_Owner, std::string("chapter backdrop \"") + kBackground + "\" does not load");
    m_Background.SetPosition(0, 0);
    m_Background.SetAlpha(256);
    if (m_Cover.Create(kWidth, kHeight, 0, false))
        m_Cover.GetSurface()->FillAll(0);
    m_Cover.SetPosition(0, 0);
    m_Cover.SetAlpha(0);

    // Wraps in 32 bits, as all store arithmetic does.
    int32_t& chapter = app->GetGameStore().Value(story::kGameIntChapter);
    // The reference writes straight into the store: 0 becomes 1 and picks the first title, while
    // 2147483647 becomes -2147483648, which is reported as having no title.
    chapter = static_cast<int32_t>(static_cast<uint32_t>(chapter) + 1u);
    const std::string title = TitlePicture(chapter);
    if (title.empty())
        Report(*m_Owner,
            "chapter " + std::to_string(chapter) + " outside 1-" + std::to_string(kTitleCount) + ": no title");
    else if (!m_Title.Load(title, 0, false))
        Report(*m_Owner, "chapter title \"" + title + "\" does not load");
    // Also done without a picture, so the card keeps its timing when the title is missing.
    m_Title.SetPosition(kTitleX, kTitleY);
    m_Title.SetAlpha(0);
    m_Sprites.PushTop(&m_Title);

    if (CAdvPictureControl* pictures = m_Owner->GetPictureControl())
        pictures->ClearAll();
    if (CAdvSoundControl* sound = m_Owner->GetSoundControl())
        sound->FadeOutAll(kSoundFadeMs);
    return 0;
}

int CChapterCardScene::Move()
{
    CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr;
    if (!app || m_Done)
        return 0;
    // A key counts while the title is held, not during its fade-in. State 4 is set before the
    // switch, so the closing fade is set up in the same frame.
    if (m_State == 2 || m_State == 3) {
        CMessageScene* reading = m_Owner->GetMessageScene();
        if (app->IsDecidePressed() || app->IsCancelPressed() || (reading && reading->IsSkipping())) {
            m_Title.SetAlpha(256);
            m_State = 4;
        }
    }
    switch (m_State) {
    case 0:
        if (app->GetFader().IsActive())
            break;
        m_Fade.Set(0, 256, kFadeInFrames);
        m_State = 1;
        [[fallthrough]];
    case 1:
        m_Fade.Next();
        m_Title.SetAlpha(m_Fade.Get());
        if (m_Fade.IsAtEnd())
            m_State = 2;
        break;
    case 2:
        // State 3 takes its first frame off at once, so an undisturbed hold lasts exactly 300
        // calls.
        m_Countdown = kHoldFrames;
        m_State = 3;
        [[fallthrough]];
    case 3:
        if (--m_Countdown <= 0)
            m_State = 4;
        break;
    case 4:
        m_Sprites.PushTop(&m_Cover);
        m_Cover.SetAlpha(0);
        m_Fade.Set(0, 256, kFadeOutFrames);
        m_State = 5;
        break;
    case 5:
        m_Fade.Next();
        m_Cover.SetAlpha(m_Fade.Get());
        if (m_Fade.IsAtEnd()) {
            app->GetFader().GetDrawSurface()->FillAll(0);
            app->Present();
            // Later Move calls return early, so the flow runner is requested once; Draw goes on
            // working.
            m_Done = true;
            m_Owner->RequestSubScene(CAdvScene::kFlowSubScene);
            app->GetFader().Start(1, kReturnFadeFrames);
        }
        break;
    default:
        break;
    }
    m_Sprites.Update();
    // Draw repaints the whole backdrop, which covers the title drawn before, so the sprites must
    // be drawn again too.
    m_Sprites.Invalidate();
    // One ripple step a frame.
    if (++m_FrameDivider > 0) {
        m_FrameDivider = 0;
        ++m_RippleRadius;
    }
    return 0;
}

int CChapterCardScene::Draw()
{
    CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr;
    if (!app)
        return 0;
    CSurface* target = app->GetFader().GetDrawSurface();
    BuildDistanceTable();
    const RECT whole = {0, 0, kWidth, kHeight};
    BltRipple(target, m_Background.GetSurface(), kRippleCentreOffset, POINT{0, 0}, whole, whole, 256, m_RippleRadius);
    m_Sprites.DrawDirty(target);
    return 0;
}

int CChapterCardScene::Restore()
{
    m_Sprites.Invalidate();
    return 0;
}

int CChapterCardScene::Lost()
{
    m_Sprites.PostDraw();
    return 0;
}

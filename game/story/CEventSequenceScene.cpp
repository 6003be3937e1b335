/*
 * Plays a timed picture sequence in two phases, stepped once per Move. Init loads the opening
 * pictures and the global rule mask and fills the sprite list; _MoveOpening runs the wipes and, in
 * its last state, swaps the opening for the title and sets phase 1. From there _MoveTitle and
 * _MovePictures run side by side on their own countdowns, and the title alone decides the end
 * through m_TitleStep. Move applies the jitter before it steps the phase, so a position set by a
 * phase step wins for that frame.
 */
#include "game/story/CEventSequenceScene.h"

#include "engine/pixel/CRuleMask.h"
#include "game/app/CGameApp.h"
#include "game/story/CAdvScene.h"

namespace {

constexpr const char* kFramePicture = "obj\\k_002_000.bmp";
constexpr const char* kStagePictures[3] = {"obj\\k_004_000.bmp", "obj\\k_004_001.bmp", "obj\\k_004_002.bmp"};
constexpr const char* kWipePicture = "obj\\k_004_004.bmp";
constexpr const char* kRulePicture = "obj\\k_004_003.bmp";
constexpr const char* kTitlePicture = "obj\\k_003_000.bmp";
// By the picture index 0..5: the picture and whether it goes into B.
constexpr struct {
    const char* file;
    // The flags alternate because _MovePictures fades B in during states 0-3 and A during 4-7.
    // _NextPicture must load into the sprite about to fade in, so a changed table has to keep the
    // alternation.
    bool intoB;
} kPictures[] = {
    {"obj\\k_000_000.bmp", true},
    {"obj\\k_000_001.bmp", false},
    {"obj\\k_000_002.bmp", true},
    {"obj\\k_000_000.bmp", false},
    {"obj\\k_000_001.bmp", true},
    {"obj\\k_000_002.bmp", false},
};
constexpr int32_t kPictureCount = int32_t(sizeof kPictures / sizeof kPictures[0]);

constexpr POINT kWipeAt = {252, 152};
constexpr POINT kStageAt = {376, 272};
constexpr POINT kTitleAt = {272, 248};
constexpr int32_t kStagePriority[3] = {30, 40, 50};
constexpr int32_t kWipePriority = 20;
constexpr int32_t kOverlayPriority = 100;
constexpr int32_t kFramePriority = 200;
constexpr int32_t kTitlePriority = 300;
constexpr int32_t kRuleWipeMode = 4;

constexpr int32_t kTitleWaitFrames = 120;
constexpr int32_t kTitleHoldFrames = 360;
constexpr int32_t kPictureHoldFrames = 800;
constexpr int32_t kReturnFadeFrames = 20;

CEventSequenceScene::Jitter g_Jitter;

} // namespace

CEventSequenceScene::~CEventSequenceScene()
{
    m_Sprites.Clear();
    m_Overlay.Stop();
    // Torn down during the opening: the wipe's rule must not outlive it.
    if (m_Phase == 0)
        BlitRuleMask.Clear();
}

void CEventSequenceScene::ResetJitter()
{
    g_Jitter = Jitter{};
}

const CEventSequenceScene::Jitter& CEventSequenceScene::GetJitter()
{
    return g_Jitter;
}

int32_t CEventSequenceScene::_Random(int32_t n)
{
    return static_cast<int32_t>(m_Random.NextInt(static_cast<uint32_t>(n)));
}

bool CEventSequenceScene::_Wait(int32_t& countdown)
{
    // A start value of 10 gives true on the tenth call and 0 gives true on the first, so a wait
    // takes at least one frame.
    return --countdown <= 0;
}

int CEventSequenceScene::Init()
{
    m_Done = false;
    m_Sprites.Push(&m_PictureA, 0);
    m_Sprites.Push(&m_PictureB, 1);
    m_Overlay.Start();
    m_Sprites.Push(&m_Overlay, kOverlayPriority);
    m_Frame.Load(kFramePicture, 0, false);
    m_Frame.SetPosition(0, 0);
    m_Frame.SetAlpha(256);
    m_Sprites.Push(&m_Frame, kFramePriority);

    // A repeated Init first takes down what the earlier one left: the opening's sprites and mask
    // in phase 0, the title in phase 1.
    if (m_Phase == 0) {
        _RemoveOpening();
    } else if (m_Phase == 1) {
        m_Sprites.Remove(&m_Title);
        m_Title.Release();
    }
    m_Phase = 0;

    m_PictureA.Load(kPictures[0].file, 0, false);
    m_PictureA.SetPosition(0, 0);
    m_PictureA.SetAlpha(256);
    m_Wipe.Load(kWipePicture, 0, false);
    m_Wipe.SetPosition(kWipeAt.x, kWipeAt.y);
    m_Wipe.SetAlpha(0);
    for (int32_t i = 0; i < 3; ++i) {
        m_Stages[i].Load(kStagePictures[i], 0, false);
        m_Stages[i].SetPosition(kStageAt.x, kStageAt.y);
        m_Stages[i].SetAlpha(0);
    }
    // A rule that does not load leaves the mask empty: the wipe then draws
    // nothing.
    BlitRuleMask.LoadFromFile(kRulePicture, 0, 0);
    BlitRuleMask.SetSoftness(0);
    m_OpeningState = 0;
    m_WipeProgress = 0;
    m_Sprites.Push(&m_Wipe, kWipePriority);
    for (int32_t i = 0; i < 3; ++i)
        m_Sprites.Push(&m_Stages[i], kStagePriority[i]);
    return 0;
}

void CEventSequenceScene::_RemoveOpening()
{
    // Sprites leave the list before their pictures are released, so the list does not refer to
    // empty ones.
    m_Sprites.Remove(&m_Wipe);
    for (CImageSprite& stage : m_Stages)
        m_Sprites.Remove(&stage);
    BlitRuleMask.Clear();
    m_Wipe.Release();
    for (CImageSprite& stage : m_Stages)
        stage.Release();
}

int CEventSequenceScene::Move()
{
    if (!m_Owner || m_Done)
        return 0;
    _MoveJitter();
    if (m_Phase == 0) {
        _MoveOpening();
    } else if (m_Phase == 1) {
        _MoveTitle();
        _MovePictures();
        // The title sets -1 in its 688th frame: 120 waiting, 1 loading, 43 fading in, 360 held, 43
        // fading out, 120 waiting and 1 ending.
        if (m_TitleStep == -1) {
            m_Done = true;
            m_Owner->RequestSubScene(CAdvScene::kFlowSubScene);
            if (CGameApp* app = m_Owner->GetApp())
                app->GetFader().Start(1, kReturnFadeFrames);
        }
    }
    m_Sprites.Update();
    return 0;
}

void CEventSequenceScene::_MoveJitter()
{
    Jitter& j = g_Jitter;
    if (j.hCountdown > 0) {
        --j.hCountdown;
    } else {
        // A draw of 0 gives -1 and a draw of 2 gives 1. The offset stays until the countdown runs
        // out or a vertical kick sets it to 0.
        j.h = _Random(3) - 1;
        j.hCountdown = _Random(120);
    }
    if (j.vCountdown <= 0) {
        j.vCountdown = _Random(260);
    } else {
        // The kick comes at 3 and is kept while the countdown passes 2, 1 and 0, so it shows for
        // at least four frames; a draw of 5 gives v = -15. After the re-arm, a countdown above 3
        // sets v back to 0 in the next frame, while a smaller one keeps the offset or kicks again.
        if (j.vCountdown == 3) {
            j.h = 0;
            j.v = _Random(30) - 20;
        } else if (j.vCountdown > 3) {
            j.v = 0;
        }
        --j.vCountdown;
    }
    // Title, frame and overlay are not moved here, so they stand still over the shaking pictures.
    m_PictureA.SetPosition(j.h, j.v);
    m_PictureB.SetPosition(j.h, j.v);
    m_Wipe.SetPosition(j.h + kWipeAt.x, j.v + kWipeAt.y);
    for (CImageSprite& stage : m_Stages)
        stage.SetPosition(j.h + kStageAt.x, j.v + kStageAt.y);
}

void CEventSequenceScene::_StartWipe(int32_t shown)
{
    for (int32_t i = 0; i < 3; ++i)
        m_Stages[i].SetAlpha(i == shown ? 256 : 0);
    m_Wipe.SetAlpha(256);
    m_Wipe.SetBlend(kRuleWipeMode, 0);
    m_WipeProgress = 0;
}

bool CEventSequenceScene::_StepWipe()
{
    // Sixty steps of 17 reach 1020; the next would give 1037 and is cut to 1024, so the equality
    // test holds at the 61st step.
    m_WipeProgress = m_WipeProgress + kWipeStep < kWipeEnd ? m_WipeProgress + kWipeStep : kWipeEnd;
    m_Wipe.SetBlend(kRuleWipeMode, m_WipeProgress);
    return m_WipeProgress == kWipeEnd;
}

void CEventSequenceScene::_MoveOpening()
{
    // The fall-throughs let a wipe take its first step in the frame that starts it, and a still
    // period count its first frame at once. Three rounds of 61 + 10 frames make 213, and state 12
    // runs in the 214th.
    switch (m_OpeningState) {
    case 0:
    case 4:
    case 8:
        // Three wipes, each over the next stage picture: states 0-3, 4-7,
        // 8-11.
        _StartWipe(m_OpeningState / 4);
        ++m_OpeningState;
        [[fallthrough]];
    case 1:
    case 5:
    case 9:
        if (_StepWipe())
            ++m_OpeningState;
        break;
    case 2:
    case 6:
    case 10:
        m_Countdown = kStillFrames;
        ++m_OpeningState;
        [[fallthrough]];
    case 3:
    case 7:
    case 11:
        if (_Wait(m_Countdown))
            ++m_OpeningState;
        break;
    case 12:
        _RemoveOpening();
        // Title and pictures take their first step in the next Move, since this one has already
        // taken the opening branch.
        m_Phase = 1;
        m_PictureA.SetPosition(0, 0);
        m_PictureA.SetAlpha(256);
        m_PictureState = 0;
        m_PictureIndex = 0;
        m_TitleState = 5;
        m_TitleStep = 0;
        m_Sprites.Push(&m_Title, kTitlePriority);
        break;
    default:
        break;
    }
}

void CEventSequenceScene::_MoveTitle()
{
    switch (m_TitleState) {
    case 5:
        m_TitleCountdown = kTitleWaitFrames;
        m_TitleState = 6;
        [[fallthrough]];
    case 6:
        if (_Wait(m_TitleCountdown))
            m_TitleState = 0;
        break;
    case 0:
        // The first visit loads the picture; the second, after a full showing and another wait,
        // marks the end that Move looks for.
        if (m_TitleStep == 0) {
            m_Title.Load(kTitlePicture, 0, false);
            m_TitleStep = 1;
        } else if (m_TitleStep == 1) {
            m_TitleStep = -1;
        }
        m_Title.SetPosition(kTitleAt.x, kTitleAt.y);
        m_Title.SetAlpha(0);
        m_TitleAlpha = 0;
        m_TitleState = 1;
        break;
    case 1:
        // Steps of 6 give 252 after 42 frames, and the 43rd is cut to 256, which the equality test
        // needs.
        m_TitleAlpha = m_TitleAlpha + kFadeStep < 256 ? m_TitleAlpha + kFadeStep : 256;
        m_Title.SetAlpha(m_TitleAlpha);
        if (m_TitleAlpha == 256)
            m_TitleState = 2;
        break;
    case 2:
        m_TitleCountdown = m_TitleStep >= 1 && m_TitleStep <= 5 ? kTitleHoldFrames : 0;
        m_TitleState = 3;
        [[fallthrough]];
    case 3:
        if (_Wait(m_TitleCountdown))
            m_TitleState = 4;
        break;
    case 4:
        m_TitleAlpha = m_TitleAlpha - kFadeStep > 0 ? m_TitleAlpha - kFadeStep : 0;
        m_Title.SetAlpha(m_TitleAlpha);
        if (m_TitleAlpha == 0)
            m_TitleState = 5;
        break;
    default:
        break;
    }
}

void CEventSequenceScene::_NextPicture()
{
    // After the sixth entry the index becomes -1 and stays there. Nothing more is loaded, and
    // _MovePictures then shortens the hold to one frame.
    if (m_PictureIndex >= 0 && m_PictureIndex < kPictureCount) {
        CImageSprite& into = kPictures[m_PictureIndex].intoB ? m_PictureB : m_PictureA;
        into.Load(kPictures[m_PictureIndex].file, 0, false);
        ++m_PictureIndex;
    } else {
        m_PictureIndex = -1;
    }
    m_PictureA.SetPosition(0, 0);
    m_PictureA.SetAlpha(256);
    m_PictureB.SetPosition(0, 0);
    m_PictureB.SetAlpha(256);
}

void CEventSequenceScene::_MovePictures()
{
    // States 0-3 fade B in over A, 4-7 A over B.
    const bool intoB = m_PictureState < 4;
    CImageSprite& incoming = intoB ? m_PictureB : m_PictureA;
    CImageSprite& outgoing = intoB ? m_PictureA : m_PictureB;
    switch (m_PictureState) {
    case 0:
    case 4:
        _NextPicture();
        m_PictureAlpha = 0;
        ++m_PictureState;
        m_Sprites.SetPriority(&outgoing, 0);
        m_Sprites.SetPriority(&incoming, 1);
        break;
    case 1:
    case 5:
        m_PictureAlpha = m_PictureAlpha + kFadeStep < 256 ? m_PictureAlpha + kFadeStep : 256;
        incoming.SetAlpha(m_PictureAlpha);
        if (m_PictureAlpha == 256)
            ++m_PictureState;
        break;
    case 2:
    case 6:
        // The incoming picture is at full alpha now, so the sprite under it can be emptied for the
        // next load.
        outgoing.Release();
        m_PictureCountdown = m_PictureIndex == -1 ? 0 : kPictureHoldFrames;
        ++m_PictureState;
        [[fallthrough]];
    case 3:
    case 7:
        if (_Wait(m_PictureCountdown))
            m_PictureState = (m_PictureState + 1) % 8;
        break;
    default:
        break;
    }
}

int CEventSequenceScene::Draw()
{
    CGameApp* app = m_Owner ? m_Owner->GetApp() : nullptr;
    if (app)
        m_Sprites.DrawDirty(app->GetFader().GetDrawSurface());
    return 0;
}

int CEventSequenceScene::Restore()
{
    m_Sprites.Invalidate();
    return 0;
}

int CEventSequenceScene::Lost()
{
    m_Sprites.PostDraw();
    return 0;
}

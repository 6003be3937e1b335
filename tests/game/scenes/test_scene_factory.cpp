#include "engine/framework/CWindowScreen.h"
#include "engine/graphics/CDirtyRectSurface.h"
#include "engine/graphics/CSurface.h"
#include "engine/graphics/ISprite.h"
#include "engine/pixel/BltRipple.h"
#include "game/app/CGameSceneControl.h"
#include "game/app/CTransitionScene.h"
#include "game/app/IStoryScene.h"
#include "game/scenes/CMovieScene.h"
#include "game/scenes/CNoticeScene.h"
#include "game/scenes/CPictureScene.h"
#include "game/scenes/CStartupImage2Scene.h"
#include "game/scenes/CStartupImage3Scene.h"
#include "game/scenes/CStartupImage4Scene.h"
#include "game/scenes/CStartupScene.h"
#include "game/scenes/CTitleIntroScene.h"
#include "game/scenes/CTitleScene.h"
#include "game/ui/CBandImage.h"
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A scene id outside the game's table, for the scene a test starts with.
constexpr int kTestStart = 100;

int32_t FrameOf(TestScene& scene)
{
    return scene.App().GetHarness()->GetFrame();
}

// Runs body once, in the first Move of a test scene, inside a running game.
void InGame(const std::function<void(CGameApp&)>& body, GameFolder* folder = nullptr)
{
    GameFolder own;
    bool ran = false;
    TestSceneRegistration scene(kTestStart, [&](TestScene& s) {
        s.onMove = [&](TestScene& t) {
            if (!ran)
                body(t.App());
            ran = true;
        };
    });
    CGameHarness harness(Frames(2));
    ASSERT_EQ(RunGameHeadless(folder ? *folder : own, harness, kTestStart), 0);
    EXPECT_TRUE(ran);
}

TEST(SceneFactory, EachIdToItsSceneOrNone)
{
    InGame([](CGameApp& app) {
        CSceneFactory factory(&app);
        struct Transition {
            int id;
            CTransitionScene::Request request;
            int target;
        };
        const Transition transitions[] = {
            {18, CTransitionScene::Request::Change, 21},
            {19, CTransitionScene::Request::Call, 21},
            {20, CTransitionScene::Request::CallKeep, 21},
            {22, CTransitionScene::Request::Change, 1},
        };
        for (const Transition& t : transitions) {
            IScene* scene = factory.Create(t.id);
            auto* transition = dynamic_cast<CTransitionScene*>(scene);
            ASSERT_NE(transition, nullptr) << t.id;
            EXPECT_EQ(transition->GetOwner(), &app) << t.id;
            EXPECT_EQ(transition->GetRequest(), t.request) << t.id;
            EXPECT_EQ(transition->GetTarget(), t.target) << t.id;
            factory.Release(scene);
        }

        IScene* picture = factory.Create(23);
        ASSERT_NE(dynamic_cast<CPictureScene*>(picture), nullptr);
        EXPECT_EQ(dynamic_cast<CPictureScene*>(picture)->GetOwner(), &app);
        factory.Release(picture);

        // The story scene is the application's own, handed out every time
        // and never deleted here.
        IScene* story = factory.Create(21);
        ASSERT_NE(story, nullptr);
        EXPECT_EQ(story, static_cast<IScene*>(app.GetAdvScene()));
        EXPECT_EQ(factory.Create(21), story);
        factory.Release(story);
        EXPECT_EQ(static_cast<IScene*>(app.GetAdvScene()), story);
        EXPECT_EQ(story->Move(), 0); // still alive (the sanitizer build would see a use after free)
        factory.Release(nullptr);

        struct Made {
            int id;
            bool (*is)(IScene*);
        };
        const Made made[] = {
            {1, [](IScene* s) { return dynamic_cast<CStartupScene*>(s) != nullptr; }},
            {2, [](IScene* s) { return dynamic_cast<CStartupImage2Scene*>(s) != nullptr; }},
            {3, [](IScene* s) { return dynamic_cast<CStartupImage3Scene*>(s) != nullptr; }},
            {4, [](IScene* s) { return dynamic_cast<CStartupImage4Scene*>(s) != nullptr; }},
            {5, [](IScene* s) { return dynamic_cast<CMovieScene*>(s) != nullptr; }},
            {6, [](IScene* s) { return dynamic_cast<CTitleIntroScene*>(s) != nullptr; }},
            {7, [](IScene* s) { return dynamic_cast<CTitleScene*>(s) != nullptr; }},
            {17, [](IScene* s) { return dynamic_cast<CNoticeScene*>(s) != nullptr; }},
        };
        for (const Made& m : made) {
            IScene* scene = factory.Create(m.id);
            EXPECT_TRUE(m.is(scene)) << m.id;
            if (auto* base = dynamic_cast<CSceneBase*>(scene)) {
                EXPECT_EQ(base->GetOwner(), &app) << m.id;
            }
            factory.Release(scene);
        }

        for (int id : {-1, 0, 8, 9, 10, 11, 12, 13, 14, 15, 16, 24, 99, 1000})
            EXPECT_EQ(factory.Create(id), nullptr) << id;
    });
}

// The application gets the story scene with its parts built (its sound
// control is there), and the game's band, empty until a screen loads it.
TEST(GameBuilder, GivesTheStoryAndTheBand)
{
    InGame([](CGameApp& app) {
        ASSERT_NE(app.GetAdvScene(), nullptr);
        EXPECT_EQ(app.GetAdvScene()->GetOwner(), &app);
        EXPECT_NE(app.GetAdvScene()->GetSoundControl(), nullptr);
        IBandImage* band = app.GetBandImage();
        ASSERT_NE(band, nullptr);
        EXPECT_NE(dynamic_cast<CBandImage*>(band), nullptr);
        band->Invalidate();
        EXPECT_FALSE(band->IsDrawable());
        EXPECT_EQ(band->GetDirtyRectCount(), 0);
    });
}

// An id that builds no scene leaves the scene control without a current
// scene: nothing moves or draws, the run goes on.
TEST(SceneFactory, AnIdWithoutASceneLeavesTheScreenBlack)
{
    GameFolder folder;
    CHarnessOptions options = Frames(5);
    options.screenshotAt = {CFrameRef{5, "", 0}};
    options.screenshotDir = folder.EnginePath() + "\\shots";
    CGameHarness harness(options);
    ASSERT_EQ(RunGameHeadless(folder, harness, 99), 0);
    EXPECT_TRUE(SceneIds(harness).empty());
    EXPECT_EQ(Requests(harness), (std::vector<std::string>{"Change 99@1"}));
    CSurface shot;
    ASSERT_TRUE(shot.Load(folder.EnginePath() + "\\shots\\000005.png", 0, false));
    int32_t w = 0, h = 0;
    shot.GetSize(w, h);
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    for (const POINT p : {POINT{0, 0}, POINT{400, 300}, POINT{799, 599}})
        EXPECT_EQ(shot.GetPixel(p.x, p.y) & 0xFFFFFF, 0u) << p.x << "," << p.y;
}

// What the transition scenes do in a run: the caller fills the screen white,
// optionally starts a fade of its own, and requests the transition; the
// story (a test scene at 21) returns after a few frames.
struct TransitionRun {
    std::vector<std::string> requests;
    std::vector<int> scenes;
    std::vector<std::string> returns; // "id returned to: OnReturn(id)"
    uint32_t blackAtTargetInit = ~0u; // the draw surface's pixel when the target starts
    int32_t targetStarted = 0;        // frame
    int32_t fadeEnded = 0;            // the first frame the target sees no fade running
    // The screen at two far apart points 10 frames into the transition's
    // fade from black into the target's white.
    uint32_t midFade[2] = {~0u, ~0u};
};

TransitionRun RunTransition(int id, int32_t callerFade)
{
    TransitionRun out;
    GameFolder folder;
    auto request = [id](CGameApp& app) {
        CGameSceneControl* scenes = app.GetSceneControl();
        if (id == 19)
            scenes->Call(id);
        else if (id == 20)
            scenes->CallKeep(id);
        else
            scenes->Change(id);
    };
    TestSceneRegistration caller(kTestStart, [&](TestScene& s) {
        s.onMove = [&, request](TestScene& t) {
            if (FrameOf(t) != 2)
                return;
            t.App().GetFader().GetDrawSurface()->FillAll(0xFFFFFF);
            if (callerFade)
                t.App().GetFader().Start(1, callerFade);
            request(t.App());
        };
        s.onReturn = [&](TestScene&, int from) { out.returns.push_back("caller: " + std::to_string(from)); };
    });
    auto target = [&](TestScene& s) {
        s.onInit = [&](TestScene& t) {
            out.blackAtTargetInit = t.App().GetFader().GetDrawSurface()->GetPixel(400, 300) & 0xFFFFFF;
            out.targetStarted = FrameOf(t);
        };
        s.onDraw = [](TestScene& t) { t.App().GetFader().GetDrawSurface()->FillAll(0xFFFFFF); };
        s.onMove = [&](TestScene& t) {
            if (!out.fadeEnded && !t.App().GetFader().IsActive())
                out.fadeEnded = FrameOf(t);
            if (FrameOf(t) == out.targetStarted + 9) {
                CDirtyRectSurface* screen = t.App().GetScreen()->GetSurface();
                out.midFade[0] = screen->GetPixel(10, 10) & 0xFFFFFF;
                out.midFade[1] = screen->GetPixel(790, 590) & 0xFFFFFF;
            }
            if (FrameOf(t) == out.targetStarted + 40 && (id == 19 || id == 20))
                t.App().GetSceneControl()->Return();
        };
    };
    TestSceneRegistration story(21, target);
    TestSceneRegistration startup(1, target);
    CGameHarness harness(Frames(callerFade + 60));
    EXPECT_EQ(RunGameHeadless(folder, harness, kTestStart), 0);
    out.requests = Requests(harness);
    out.scenes = SceneIds(harness);
    return out;
}

TEST(TransitionScene, FadesFromBlackIntoItsTarget)
{
    struct Case {
        int id;
        int32_t callerFade;
        std::vector<std::string> requests;
        std::vector<int> scenes;
        std::vector<std::string> returns;
        int32_t targetStarted;
    };
    // The transition scene starts at frame 3; with no fade running it
    // requests in its first Move; a fade of 20 frames started at frame 2
    // has stepped its last in frame 21, so the request comes in frame 22.
    const Case cases[] = {
        {18, 0, {"Change 100@1", "Change 18@2", "Change 21@3"}, {100, 18, 21}, {}, 4},
        {22, 0, {"Change 100@1", "Change 22@2", "Change 1@3"}, {100, 22, 1}, {}, 4},
        {18, 20, {"Change 100@1", "Change 18@2", "Change 21@22"}, {100, 18, 21}, {}, 23},
        {19, 0, {"Change 100@1", "Call 19@2", "Call 21@3", "Return 21@44", "Return 19@45"}, {100, 19, 21, 19, 100},
            {"caller: 19"}, 4},
        {20, 20, {"Change 100@1", "CallKeep 20@2", "CallKeep 21@22", "Return 21@63", "Return 20@64"},
            {100, 20, 21, 20, 100}, {"caller: 20"}, 23},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.id) + (c.callerFade ? " after a fade" : "");
        const TransitionRun run = RunTransition(c.id, c.callerFade);
        EXPECT_EQ(run.requests, c.requests) << name;
        EXPECT_EQ(run.scenes, c.scenes) << name;
        EXPECT_EQ(run.returns, c.returns) << name;
        EXPECT_EQ(run.blackAtTargetInit, 0u) << name;
        EXPECT_EQ(run.targetStarted, c.targetStarted) << name;
        // The transition's own fade is 30 frames long: it steps from the
        // frame of the request, the one before the target starts.
        EXPECT_EQ(run.fadeEnded, c.targetStarted - 1 + 30) << name;
        // A plain cross-fade: the whole screen one grey on its way to white
        // (a wipe or the rule mask would leave parts black or white).
        EXPECT_EQ(run.midFade[0], run.midFade[1]) << name;
        for (const int shift : {0, 8, 16}) {
            const uint32_t level = run.midFade[0] >> shift & 0xFF;
            EXPECT_GT(level, 0x20u) << name << ", bits " << shift;
            EXPECT_LT(level, 0xE0u) << name << ", bits " << shift;
        }
    }
}

// The picture scene draws "bg\bg00.bmp" through the ripple blit, its radius
// the count of draws of every picture scene; a missing picture draws
// nothing.
TEST(PictureScene, RipplesByItsDrawCount)
{
    GameFolder folder;
    auto pattern = [](int32_t x, int32_t y) {
        return uint32_t((x * 7) & 0xFF) << 16 | uint32_t((y * 5) & 0xFF) << 8 | ((x ^ y) & 0xFF);
    };
    folder.AddPicture("bg\\bg00.bmp", 800, 600, pattern);
    InGame(
        [&](CGameApp& app) {
            CSceneFactory factory(&app);
            IScene* scene = factory.Create(23);
            ASSERT_NE(scene, nullptr);
            scene->Init();
            CSurface picture;
            ASSERT_TRUE(picture.Load("bg\\bg00.bmp", 0, false));
            CSurface* screen = app.GetFader().GetDrawSurface();
            int32_t w = 0, h = 0;
            screen->GetSize(w, h);
            CSurface expect;
            ASSERT_TRUE(expect.Create(w, h, screen->GetBpp(), false));
            const RECT area{0, 0, 800, 600};
            for (int i = 0; i < 3; ++i) {
                const int32_t before = CPictureScene::GetDrawCount();
                screen->FillAll(0);
                scene->Draw();
                const int32_t radius = CPictureScene::GetDrawCount();
                EXPECT_EQ(radius, before + 1);
                expect.FillAll(0);
                BltRipple(&expect, &picture, POINT{0, 0}, POINT{0, 0}, area, area, 256, radius);
                int32_t differ = 0;
                for (int32_t y = 0; y < 600; y += 3)
                    for (int32_t x = 0; x < 800; x += 3)
                        differ += screen->GetPixel(x, y) != expect.GetPixel(x, y);
                EXPECT_EQ(differ, 0) << "radius " << radius;
            }
            factory.Release(scene);
        },
        &folder);

    InGame([](CGameApp& app) {
        CSceneFactory factory(&app);
        IScene* scene = factory.Create(23);
        ASSERT_NE(scene, nullptr);
        scene->Init(); // no picture in this folder
        CSurface* screen = app.GetFader().GetDrawSurface();
        screen->FillAll(0x123456);
        const uint32_t before = screen->GetPixel(400, 300);
        scene->Draw();
        scene->Lost();
        scene->Restore();
        EXPECT_EQ(screen->GetPixel(400, 300), before);
        factory.Release(scene);
    });
}

} // namespace

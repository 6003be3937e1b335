#include "engine/graphics/CButtonGroup.h"
#include "engine/graphics/CPngImageWriter.h"
#include "engine/graphics/CSpriteControl.h"
#include "engine/graphics/IButtonListener.h"
#include "engine/platform/Message.h"
#include "game/ui/CGlowButton.h"
#include "tests/support/GameRun.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr uint32_t kNormal = 0xC80010, kHover = 0x10C864, kPressed = 0x3070F0;
constexpr uint32_t kGround = 0x204080;
constexpr int32_t kWidth = 96, kHeight = 45;
constexpr int32_t kLeft = 352, kTop = 278;
constexpr int32_t kMiddleX = kLeft + kWidth / 2, kMiddleY = kTop + kHeight / 2;

bool Near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int32_t(a >> shift & 0xFF) - int32_t(b >> shift & 0xFF)) > 2)
            return false;
    return true;
}

uint32_t Mix(uint32_t from, uint32_t to, int32_t progress)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int32_t a = int32_t(from >> shift) & 0xFF, b = int32_t(to >> shift) & 0xFF;
        out |= uint32_t(a + (b - a) * progress / 1024) << shift;
    }
    return out;
}

CInputEvent MoveAt(int32_t frame, int32_t x, int32_t y)
{
    CInputEvent e;
    e.at.frame = frame;
    e.kind = CInputEvent::Kind::Move;
    e.hasPoint = true;
    e.x = x;
    e.y = y;
    return e;
}

// What a frame showed: the button's state and glow after the scene's Move,
// the middle pixel of the back buffer after its Draw.
struct Seen {
    int32_t state = -1;
    bool glowing = false;
    int32_t progress = 0;
    std::string log;
    uint32_t middle = 0;
};

// A screen with one glow button in a group, run as the game's scenes run:
// the sprites' Update, then the pointer from the application's mouse and
// its decide test; the ground and the sprites drawn onto the back buffer.
// The button outlives the group and the control that name it.
struct Screen : IButtonListener {
    CGlowButton button;
    CSpriteControl sprites;
    CButtonGroup group;
    std::string log;

    void OnPressed(CButtonSprite*) override { log += 'P'; }
    void OnClicked(CButtonSprite*) override { log += 'C'; }
    void OnHover(CButtonSprite*) override { log += 'H'; }
};

// The pointer onto a glow button in the running game fades it in frame by
// frame; a click presses it at once and clicks it 6 frames after the press
// was drawn. Frame 7 (the glow half-way) is written to 27-glow.png.
TEST(GameButtonsInGame, GlowAndClickFromTheWindowsEvents)
{
    GameFolder folder;
    folder.AddSystemSounds();
    folder.AddButtonSheet("sys\\glow.png", kWidth, kHeight, {kNormal, kHover, kPressed, 0xF0F000, 0x606060});
    std::map<int32_t, Seen> seen;
    std::unique_ptr<Screen> screen;
    bool loaded = false;
    const std::filesystem::path shot = std::filesystem::path(VELKARO_SCREENSHOT_DIR) / "27-glow.png";
    bool shotWritten = false;

    TestSceneRegistration registration(1, [&](TestScene& s) {
        s.onInit = [&](TestScene&) {
            screen = std::make_unique<Screen>();
            loaded = screen->button.Load("sys\\glow.png", 1, 5, 0, false);
            screen->button.SetPosition(kLeft, kTop);
            screen->button.SetListener(screen.get());
            screen->group.Add(&screen->button, false);
            screen->sprites.Push(&screen->button, 0);
        };
        s.onMove = [&](TestScene& t) {
            CGameApp& app = t.App();
            screen->sprites.Update();
            POINT pointer{0, 0};
            app.GetMouse().GetCursorPos(pointer);
            screen->group.OnMouse(pointer.x, pointer.y, app.IsDecidePressed());
            Seen& now = seen[app.GetHarness()->GetFrame()];
            now.state = screen->button.GetState();
            now.glowing = screen->button.IsGlowing();
            now.progress = screen->button.GetGlow().GetOverlay().GetProgress();
            now.log = screen->log;
        };
        s.onDraw = [&](TestScene& t) {
            CGameApp& app = t.App();
            CSurface* back = app.GetFader().GetDrawSurface();
            back->FillAll(((kGround & 0xFF) << 16) | (kGround & 0xFF00) | (kGround >> 16));
            screen->sprites.Draw(back, RECT{0, 0, 800, 600});
            const int32_t frame = app.GetHarness()->GetFrame();
            seen[frame].middle = back->GetPixel(kMiddleX, kMiddleY) & 0xFFFFFF;
            if (frame == 7) {
                std::filesystem::create_directories(shot.parent_path());
                shotWritten = CPngImageWriter::Write(back, shot.string());
            }
        };
        s.onDestroy = [&](TestScene&) { screen.reset(); };
    });
    // Off the button at first (the pointer stays where an earlier run in this
    // process left it), onto it in frame 2, pressed in frame 20, off it in
    // frame 30.
    CGameHarness harness(Frames(32,
        {MoveAt(1, 0, 0), MoveAt(2, kMiddleX, kMiddleY), ButtonAt(20, VK_LBUTTON, true, kMiddleX, kMiddleY),
            ButtonAt(21, VK_LBUTTON, false, kMiddleX, kMiddleY), MoveAt(30, 10, 10)}));
    ASSERT_EQ(RunGameHeadless(folder, harness), 0);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(shotWritten) << shot;

    EXPECT_EQ(seen[1].state, 0);
    EXPECT_TRUE(Near(seen[1].middle, kNormal));
    for (int32_t step = 1; step < 12; ++step) {
        const Seen& f = seen[1 + step];
        EXPECT_EQ(f.state, 1) << "glow step " << step;
        EXPECT_TRUE(f.glowing) << "glow step " << step;
        EXPECT_EQ(f.progress, 1024 * step / 12) << "glow step " << step;
        EXPECT_TRUE(Near(f.middle, Mix(kNormal, kHover, f.progress))) << "glow step " << step;
    }
    EXPECT_FALSE(seen[13].glowing);
    EXPECT_TRUE(Near(seen[13].middle, kHover));
    EXPECT_EQ(seen[13].log, "H");

    for (int32_t frame = 20; frame <= 25; ++frame) {
        EXPECT_EQ(seen[frame].state, 2) << "frame " << frame;
        EXPECT_TRUE(Near(seen[frame].middle, kPressed)) << "frame " << frame;
        EXPECT_EQ(seen[frame].log, "HP") << "frame " << frame;
    }
    EXPECT_EQ(seen[26].state, 1);
    EXPECT_EQ(seen[26].log, "HPC");
    EXPECT_TRUE(Near(seen[26].middle, kHover));
    // The press left the counter at its start: nothing to fade on leaving.
    EXPECT_EQ(seen[30].state, 0);
    EXPECT_FALSE(seen[30].glowing);
    EXPECT_TRUE(Near(seen[30].middle, kNormal));
}

} // namespace

#pragma once

// The story screen's message parts run in the real game, headless: each
// test body runs once on the application thread, from the first Move of a
// test scene, with a window, a panel and a backlog pushed on a sprite
// control in this order and drawn onto an 800 x 600 32-bit picture. The
// pointer and the left button are events pushed to the game's window; a
// frame of the body pumps them, updates the input and the parts, and draws.
// Sound runs on a real device under SDL's disk driver.

#include "engine/framework/CAppBase.h"
#include "engine/graphics/CPngImageWriter.h"
#include "engine/graphics/CSpriteControl.h"
#include "engine/graphics/CSurface.h"
#include "engine/platform/InjectInput.h"
#include "engine/platform/Message.h"
#include "game/story/CAdvSoundControl.h"
#include "game/story/CBacklog.h"
#include "game/story/CMessagePanel.h"
#include "game/story/CMessageWindow.h"
#include "game/story/IMessageWindowListener.h"
#include "game/story/IStoryPartsOwner.h"
#include "tests/sound/SoundTestSupport.h"
#include "tests/support/GameRun.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace story_parts {

constexpr int kScene = 100;
constexpr uint32_t kGround = 0x102030;

// The pictures' colours, 0x00RRGGBB, one of their own each.
constexpr uint32_t kFrameColour = 0x283C50;
// Look s of button b.
constexpr uint32_t ButtonColour(int32_t b, int32_t s)
{
    return 0x800000u + uint32_t(b) * 0x100000u + uint32_t(s) * 0x003000u + 0x40u;
}
constexpr uint32_t CaptionColour(int32_t file)
{
    return 0x20A000u + uint32_t(file) * 0x000010u + uint32_t(file) * 0x200000u;
}
// Cell c of the page cursor.
constexpr uint32_t CursorColour(int32_t c)
{
    return 0xF00000u + uint32_t(c) * 0x000024u + uint32_t(c) * 0x002000u;
}

constexpr int32_t kButtonSize = 40;
constexpr POINT kButtonAt[CMessageWindow::kButtonCount] = {
    {706, 439}, {730, 484}, {706, 529}, {655, 529}, {631, 484}, {655, 439}, {755, 439}};
constexpr int32_t kCaptionW = 50, kCaptionH = 16;
constexpr int32_t kCursorCell = 16;

inline POINT ButtonMiddle(int32_t b)
{
    return POINT{kButtonAt[b].x + kButtonSize / 2, kButtonAt[b].y + kButtonSize / 2};
}

// A 24-bit BMP with its alpha beside it ("x.bmp" and "x.alp", a byte a
// pixel, rows from the top), from colours 0xAARRGGBB.
inline void AddBmpWithAlpha(
    const GameFolder& folder, const std::string& name, int32_t w, int32_t h, const GameFolder::AlphaPattern& pattern)
{
    folder.AddPicture(name, w, h, pattern);
    std::vector<uint8_t> alpha;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            alpha.push_back(uint8_t(pattern(x, y) >> 24));
    std::string alp = name.substr(0, name.size() - 4) + ".alp";
    for (char& c : alp)
        if (c == '\\')
            c = '/';
    ASSERT_TRUE(WriteHostFile(folder / alp, alpha)) << alp;
}

// Every picture the window and the panel load, and the system sounds.
inline void AddMessagePictures(const GameFolder& folder)
{
    folder.AddPicture("obj\\h_000_000.bmp", 776, 160, [](int32_t, int32_t) { return kFrameColour; });
    for (int32_t b = 0; b < CMessageWindow::kButtonCount; ++b) {
        // Five looks one under the other, opaque inside a clear rim.
        AddBmpWithAlpha(folder, "obj\\h_001_00" + std::to_string(b) + ".bmp", kButtonSize, kButtonSize * 5,
            [b](int32_t x, int32_t y) {
                const int32_t cy = y % kButtonSize;
                const bool rim = x == 0 || cy == 0 || x == kButtonSize - 1 || cy == kButtonSize - 1;
                return (rim ? 0u : 0xFF000000u) | ButtonColour(b, y / kButtonSize);
            });
    }
    for (int32_t f = 0; f < 6; ++f)
        folder.AddPicture("obj\\h_002_00" + std::to_string(f) + ".bmp", kCaptionW, kCaptionH,
            [f](int32_t, int32_t) { return CaptionColour(f); });
    // Six cells in a row, each framed by the colour key.
    folder.AddPicture("obj\\h_005_000.bmp", kCursorCell * 6, kCursorCell, [](int32_t x, int32_t y) {
        const int32_t cx = x % kCursorCell;
        const bool key = cx == 0 || y == 0 || cx == kCursorCell - 1 || y == kCursorCell - 1;
        return key ? 0x00FF00u : CursorColour(x / kCursorCell);
    });
    folder.AddSystemSounds();
}

// Records the calls of the window's listener, as "Config", "Auto1", ...
class WindowLog : public IMessageWindowListener {
public:
    void OnConfig() override { calls.push_back("Config"); }
    void OnReplayVoice() override { calls.push_back("ReplayVoice"); }
    void OnAuto(int32_t on) override { calls.push_back("Auto" + std::to_string(on)); }
    void OnSkip(int32_t on) override { calls.push_back("Skip" + std::to_string(on)); }
    void OnBacklogOlder() override { calls.push_back("BacklogOlder"); }
    void OnBacklogNewer() override { calls.push_back("BacklogNewer"); }
    void OnHide() override { calls.push_back("Hide"); }
    std::vector<std::string> calls;
};

// What a body works with, on the application thread.
class Parts : public IStoryPartsOwner {
public:
    explicit Parts(CGameApp& game)
        : app(game), sound(std::make_unique<CAdvSoundControl>(game)), window(this), backlog(this)
    {
        control.PushTop(&window);
        control.PushTop(&panel);
        control.PushTop(&backlog);
        target.Create(800, 600, 32, false);
        Draw();
    }
    ~Parts() { control.Clear(); }

    CGameApp* GetApp() override { return &app; }
    CAdvSoundControl* GetSoundControl() override { return sound.get(); }

    // The window's events in, the input and the parts updated, drawn.
    void Frame()
    {
        app.GetApp()->PumpMessages();
        app.GetKeyboard().Update();
        app.GetMouse().Update();
        control.Update();
        Draw();
    }
    void Frames(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            Frame();
    }
    void Draw()
    {
        target.FillAll(Ref(kGround));
        control.Draw(&target, RECT{0, 0, 800, 600});
    }
    uint32_t Pixel(int32_t x, int32_t y) { return target.GetPixel(x, y) & 0xFFFFFF; }
    // The picture as <build>/screenshots/<name>, for a person to look at.
    void Screenshot(const std::string& name)
    {
        const std::vector<uint8_t> png = CPngImageWriter::Encode(&target);
        ASSERT_FALSE(png.empty());
        const std::filesystem::path folder = VELKARO_SCREENSHOT_DIR;
        std::filesystem::create_directories(folder);
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        EXPECT_TRUE(out.good()) << name;
    }

    // The pointer moves at the next Frame; press and release likewise.
    void MoveTo(POINT p)
    {
        pointer = p;
        EXPECT_TRUE(platform::InjectMouseMove(app.GetHWnd(), p.x, p.y));
    }
    void Press() { EXPECT_TRUE(platform::InjectMouseButton(app.GetHWnd(), VK_LBUTTON, true, pointer.x, pointer.y)); }
    void Release() { EXPECT_TRUE(platform::InjectMouseButton(app.GetHWnd(), VK_LBUTTON, false, pointer.x, pointer.y)); }
    // A press and a release in two frames.
    void Click()
    {
        Press();
        Frame();
        Release();
        Frame();
    }

    static constexpr COLORREF Ref(uint32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }

    CGameApp& app;
    std::unique_ptr<CAdvSoundControl> sound;
    CSpriteControl control;
    CMessageWindow window;
    CMessagePanel panel;
    CBacklog backlog;
    CSurface target;
    POINT pointer{0, 0};
};

// A test of the parts: the game folder with the pictures, the disk device.
class StoryPartsTest : public ::testing::Test {
protected:
    void SetUp() override { AddMessagePictures(folder); }

    // Runs body once with fresh parts, then ends the run; the harness is
    // the run's record.
    void Run(const std::function<void(Parts&)>& body, const std::function<void(CGameRunOptions&)>& adjust = nullptr)
    {
        bool ran = false;
        TestSceneRegistration registration(kScene, [&](TestScene& scene) {
            scene.onMove = [&](TestScene& self) {
                if (ran)
                    return;
                ran = true;
                {
                    Parts parts(self.App());
                    body(parts);
                }
                self.App().Quit();
            };
        });
        const int status = RunGameHeadless(folder, harness, kScene, adjust);
        EXPECT_EQ(status, kExitNormal);
        EXPECT_NE(harness.GetEnd(), "second-instance") << "another run of this test program holds the game's guard";
        EXPECT_TRUE(ran) << "the test scene never moved";
    }

    GameFolder folder{"storyparts"};
    AudioDriver disk{"disk", (folder / "audio.raw").string()};
    CGameHarness harness{::Frames(600)};
};

} // namespace story_parts

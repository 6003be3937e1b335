#pragma once

// The front end's game folder: every still, the title's pictures, the band,
// the rule image and the dialog's pictures, each in a colour of its own; and
// the reading of a run's screenshots.

#include "engine/graphics/CSurface.h"
#include "tests/game/ui/DialogFixture.h"
#include "tests/support/GameRun.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace front_test {

constexpr uint32_t kStill2 = 0xC03020, kStill4 = 0x20A040, kStill3 = 0x3050C0;
constexpr uint32_t kNotice1 = 0xA0A020, kNotice2 = 0x20A0A0;
constexpr uint32_t kBand = 0x806040, kLogo = 0xE08040, kFooter = 0x40E0E0, kPrompt = 0xF0F0F0;

constexpr int32_t kLogoX = 298, kLogoY = 16, kLogoW = 200, kLogoH = 100;
constexpr int32_t kFooterY = 568;
constexpr int32_t kPromptX = 272, kPromptY = 512, kPromptW = 256, kPromptH = 40;
constexpr int32_t kButtonW = 160, kButtonH = 40;

struct Button {
    const char* picture;
    int32_t x, y;
    std::vector<uint32_t> looks; // normal, hover, pressed, pressed with hover, disabled
    int32_t MiddleX() const { return x + kButtonW / 2; }
    int32_t MiddleY() const { return y + kButtonH / 2; }
};
// New game, load, settings, quit.
const Button kNewGame{"obj\\taiken\\c_002_010.bmp", 275, 159, {0xD02020, 0xF06060, 0x901010, 0x707070, 0x303030}};
const Button kLoad{"obj\\c_002_003.bmp", 329, 215, {0x20D020, 0x60F060, 0x109010, 0x717171, 0x313131}};
const Button kSettings{"obj\\c_002_008.bmp", 330, 272, {0x2020D0, 0x6060F0, 0x101090, 0x727272, 0x323232}};
const Button kQuit{"obj\\c_002_009.bmp", 317, 326, {0xD0D020, 0xF0F060, 0x909010, 0x737373, 0x333333}};

// A point of the band away from everything else.
constexpr int32_t kBandX = 100, kBandY = 300;

// c at the band's darkening (brightness 76 of 256, a black layer of alpha
// 180 over it).
inline uint32_t Darkened(uint32_t c)
{
    return dialog_test::Mix255(c, 0, 180);
}
// c at opacity 76 of 255 over black, as the menu's logo and footer.
inline uint32_t Dimmed(uint32_t c)
{
    return dialog_test::Mix255(0, c, 76);
}
// from towards to by alpha / 256.
inline uint32_t Over(uint32_t from, uint32_t to, int32_t alpha)
{
    return dialog_test::Mix1024(from, to, alpha * 4);
}

inline void AddFrontEndPictures(const GameFolder& folder)
{
    folder.AddFlatPicture("obj\\taiken\\a_001_000.bmp", 800, 600, kStill2);
    folder.AddFlatPicture("obj\\a_000_000.bmp", 800, 600, kStill4);
    folder.AddFlatPicture("obj\\b_000_000.bmp", 800, 600, kStill3);
    folder.AddFlatPicture("obj\\taiken\\l_000_000.bmp", 800, 600, kNotice1);
    folder.AddFlatPicture("obj\\taiken\\l_000_001.bmp", 800, 600, kNotice2);
    folder.AddFlatPicture("obj\\c_000_000.bmp", 2400, 600, kBand);
    folder.AddFlatPicture("obj\\taiken\\c_001_003.bmp", kLogoW, kLogoH, kLogo, 255);
    folder.AddFlatPicture("obj\\c_001_001.bmp", 800, 32, kFooter);
    folder.AddFlatPicture("obj\\c_001_002.bmp", kPromptW, kPromptH, kPrompt);
    folder.AddRampRule("effect\\effect03.bmp", 800, 600);
    for (const Button* b : {&kNewGame, &kLoad, &kSettings, &kQuit})
        folder.AddKeyedButtonSheet(b->picture, kButtonW, kButtonH, b->looks);
    dialog_test::AddDialogPictures(folder);
    folder.AddSystemSounds();
}

inline CInputEvent MoveAt(CFrameRef at, int32_t x, int32_t y)
{
    CInputEvent e;
    e.at = std::move(at);
    e.kind = CInputEvent::Kind::Move;
    e.hasPoint = true;
    e.x = x;
    e.y = y;
    return e;
}

// n frames after scene id last became current.
inline CFrameRef After(int id, int32_t n)
{
    return CFrameRef{0, "S" + std::to_string(id), n};
}

// A press of a button at a named frame, let go the frame after.
inline void Click(
    std::vector<CInputEvent>& input, int id, int32_t n, int32_t x = 400, int32_t y = 300, int button = VK_LBUTTON)
{
    input.push_back(MoveAt(After(id, n), x, y));
    for (const bool down : {true, false}) {
        CInputEvent e;
        e.at = After(id, n + (down ? 0 : 1));
        e.kind = CInputEvent::Kind::Button;
        e.button = button;
        e.down = down;
        e.hasPoint = true;
        e.x = x;
        e.y = y;
        input.push_back(e);
    }
}

// Clicks through the stills as soon as each takes one: still 2 after its
// fade-in, still 4 in its hold, still 3 after its fade-in.
inline void ThroughStartup(std::vector<CInputEvent>& input)
{
    Click(input, 2, 40);
    Click(input, 4, 60);
    Click(input, 3, 50);
}

// A run of the game in a fresh front-end folder, its screenshots in shots/.
struct FrontEndRun {
    FrontEndRun() { AddFrontEndPictures(folder); }

    int Run(CHarnessOptions options, int32_t startScene = 1)
    {
        options.screenshotDir = folder.EnginePath() + "\\shots";
        const dialog_test::PointerBack pointer;
        harness = std::make_unique<CGameHarness>(options);
        return RunGameHeadless(folder, *harness, startScene);
    }

    // The frame in which scene id became current for the nth time (from 0);
    // 0 when it did not.
    int32_t SceneFrame(int id, int nth = 0) const
    {
        for (const CGameHarness::SceneRecord& s : harness->GetScenes())
            if (s.id == id && nth-- == 0)
                return s.frame;
        return 0;
    }
    // The frame of the first request of a kind for id; 0 when none.
    int32_t RequestFrame(const std::string& request, int id) const
    {
        for (const CGameHarness::RequestRecord& r : harness->GetRequests())
            if (r.request == request && r.id == id)
                return r.frame;
        return 0;
    }

    // Pixel (x, y) of a frame's screenshot, 0x00RRGGBB; 0xFFFFFFFF when
    // there is none.
    uint32_t Pixel(int32_t frame, int32_t x, int32_t y)
    {
        auto& shot = m_Shots[frame];
        if (!shot) {
            shot = std::make_unique<CSurface>();
            shot->Load(folder.EnginePath() + "\\shots\\" + ShotName(frame), 32, false);
        }
        return shot->IsCreated() ? shot->GetPixel(x, y) & 0xFFFFFF : 0xFFFFFFFFu;
    }
    // A frame's screenshot kept for a person to look at, in the folder the
    // test binary names (VELKARO_SCREENSHOT_DIR); nothing without one.
    void Keep(int32_t frame, const std::string& name) const
    {
#ifndef VELKARO_SCREENSHOT_DIR
        (void)frame;
        (void)name;
#else
        const std::filesystem::path dir = VELKARO_SCREENSHOT_DIR;
        std::filesystem::create_directories(dir);
        std::error_code error;
        std::filesystem::copy_file(
            folder / "shots" / ShotName(frame), dir / name, std::filesystem::copy_options::overwrite_existing, error);
#endif
    }

    static std::string ShotName(int32_t frame)
    {
        char name[32];
        std::snprintf(name, sizeof name, "%06d.png", static_cast<int>(frame));
        return name;
    }

    GameFolder folder;
    std::unique_ptr<CGameHarness> harness;

private:
    std::map<int32_t, std::unique_ptr<CSurface>> m_Shots;
};

} // namespace front_test

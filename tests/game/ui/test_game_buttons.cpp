#include "engine/graphics/CImageSprite.h"
#include "engine/graphics/IButtonListener.h"
#include "game/ui/CButtonOverlaySprite.h"
#include "game/ui/CCellButton.h"
#include "game/ui/CGameButton.h"
#include "game/ui/CGlowButton.h"
#include "game/ui/CImageOverlaySprite.h"
#include "game/ui/CSaveSlotButton.h"
#include "tests/graphics/SpriteTestSupport.h"
#include "tests/support/GameFolder.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using namespace sprite_test;

namespace {

// Pixel values (0x00RRGGBB) of the five looks, the ground beneath and a
// second picture; every channel differs between the normal and hover looks,
// so each glow step shows.
constexpr uint32_t kLooks[5] = {0xC80010, 0x10C864, 0x3070F0, 0xF0F000, 0x606060};
constexpr uint32_t kGround = 0x204080;
constexpr uint32_t kOther = 0x00A0FF;

constexpr int32_t kCellW = 40, kCellH = 20;
constexpr int32_t kButtonX = 30, kButtonY = 20;
// The middle of the button, and a pixel of its transparent rim.
constexpr POINT kMiddle{kButtonX + kCellW / 2, kButtonY + kCellH / 2};
constexpr POINT kRim{kButtonX, kButtonY + kCellH / 2};

constexpr COLORREF Ref(uint32_t rgb)
{
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// The cross-fade of two pixel values at progress 0..1024, per channel.
uint32_t Mix(uint32_t from, uint32_t to, int32_t progress)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int32_t a = int32_t(from >> shift) & 0xFF, b = int32_t(to >> shift) & 0xFF;
        out |= uint32_t(a + (b - a) * progress / 1024) << shift;
    }
    return out;
}

// Each channel within the kernels' rounding of the other's.
bool Near(uint32_t a, uint32_t b)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int32_t(a >> shift & 0xFF) - int32_t(b >> shift & 0xFF)) > 2)
            return false;
    return true;
}

std::string Hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X", v & 0xFFFFFF);
    return text;
}

// Writes P, C and H for OnPressed, OnClicked and OnHover.
class Recorder : public IButtonListener {
public:
    void OnPressed(CButtonSprite*) override { log += 'P'; }
    void OnClicked(CButtonSprite*) override { log += 'C'; }
    void OnHover(CButtonSprite*) override { log += 'H'; }
    std::string log;
};

class GameButtons : public SpriteTest {
protected:
    void SetUp() override
    {
        folder.AddButtonSheet("sys\\button.png", kCellW, kCellH, {std::begin(kLooks), std::end(kLooks)});
        ASSERT_TRUE(target.Create(160, 80, 32, false));
        target.FillAll(Ref(kGround));
    }

    std::string SheetPath() const { return folder.EnginePath() + "\\sys\\button.png"; }

    void Make(CButtonSprite& button)
    {
        ASSERT_TRUE(button.Load(SheetPath(), 1, 5, 32, false));
        button.SetPosition(kButtonX, kButtonY);
        button.SetListener(&listener);
    }

    // One frame as a screen runs it: the sprites' Update, then the pointer
    // (over the button or off it), then the drawing over a fresh ground.
    void Frame(CButtonSprite& button, bool over, bool pressed = false)
    {
        button.Update();
        button.OnMouse(over ? kMiddle.x : 0, over ? kMiddle.y : 0, pressed);
        target.FillAll(Ref(kGround));
        button.Draw(&target, RECT{0, 0, 160, 80});
    }

    int32_t Row(CButtonSprite& button)
    {
        int32_t x = 0, y = 0;
        button.GetCellSprite().GetCell(x, y);
        return y;
    }

    GameFolder folder{"buttons"};
    CSurface target;
    Recorder listener;
};

enum class Kind { Game, Glow, Cell };

std::unique_ptr<CButtonSprite> MakeButton(Kind kind)
{
    switch (kind) {
    case Kind::Game:
        return std::make_unique<CGameButton>();
    case Kind::Glow:
        return std::make_unique<CGlowButton>();
    case Kind::Cell:
        return std::make_unique<CCellButton>();
    }
    return nullptr;
}

CButtonOverlaySprite& OverlayOf(CButtonSprite& button)
{
    if (auto* b = dynamic_cast<CGameButton*>(&button))
        return b->GetGlow().GetOverlay();
    if (auto* b = dynamic_cast<CGlowButton*>(&button))
        return b->GetGlow().GetOverlay();
    return dynamic_cast<CCellButton&>(button).GetGlow().GetOverlay();
}

bool Glowing(CButtonSprite& button)
{
    if (auto* b = dynamic_cast<CGameButton*>(&button))
        return b->IsGlowing();
    if (auto* b = dynamic_cast<CGlowButton*>(&button))
        return b->IsGlowing();
    return dynamic_cast<CCellButton&>(button).IsGlowing();
}

// One frame of a script and what it shows.
struct GlowFrame {
    bool over, pressed;
    int32_t row;      // the row the button's cell sprite shows
    int32_t toward;   // the overlay's row while a glow runs; -1: no glow
    int32_t progress; // the overlay's progress while a glow runs
    const char* log;  // every notification so far
};

struct GlowCase {
    const char* name;
    Kind kind;
    std::vector<GlowFrame> frames;
};

// Frames over the button that fade a normal button to its hover look.
std::vector<GlowFrame> HoverIn(int32_t frames, const char* log = "H")
{
    std::vector<GlowFrame> out;
    for (int32_t i = 1; i <= frames; ++i)
        out.push_back(
            i < 12 ? GlowFrame{true, false, 0, 1, 1024 * i / 12, log} : GlowFrame{true, false, 1, -1, 0, log});
    return out;
}

std::vector<GlowFrame> Join(std::vector<std::vector<GlowFrame>> parts)
{
    std::vector<GlowFrame> out;
    for (auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The counter's values by step are 1024 * step / 12: 0, 85, 170, 256, ...,
// 938, 1024; a fade away from hover links at 1024 minus them.
TEST_F(GameButtons, GlowByButtonAndPointer)
{
    const GlowCase cases[] = {
        {"pointer onto a normal game button", Kind::Game, HoverIn(12)},
        // The frame that leaves still steps towards hover in its Update, then
        // turns back: hover 512, 426, ..., 85, then the normal look.
        {"pointer off after 6 frames", Kind::Game,
            Join({HoverIn(6),
                {{false, false, 1, 0, 512, "H"}, {false, false, 1, 0, 598, "H"}, {false, false, 1, 0, 683, "H"},
                    {false, false, 1, 0, 768, "H"}, {false, false, 1, 0, 854, "H"}, {false, false, 1, 0, 939, "H"},
                    {false, false, 0, -1, 0, "H"}}})},
        // Pressed at once with the counter at its start; the release comes
        // in the sixth Update after the pressed look was drawn, and leaving
        // then has nothing to fade.
        {"press on a hovered glow button", Kind::Glow,
            Join({HoverIn(12),
                {{true, true, 2, -1, 0, "HP"}, {true, false, 2, -1, 0, "HP"}, {true, false, 2, -1, 0, "HP"},
                    {true, false, 2, -1, 0, "HP"}, {true, false, 2, -1, 0, "HP"}, {true, false, 2, -1, 0, "HP"},
                    {true, false, 1, -1, 0, "HPC"}, {false, false, 0, -1, 0, "HPC"}}})},
        // On-with-hover and on both show row 2.
        {"cell button switched on, then left", Kind::Cell,
            Join({HoverIn(12),
                {{true, true, 2, -1, 0, "HP"}, {false, false, 2, 2, 86, "HP"}, {false, false, 2, 2, 171, "HP"},
                    {false, false, 2, 2, 256, "HP"}, {false, false, 2, 2, 342, "HP"}, {false, false, 2, 2, 427, "HP"},
                    {false, false, 2, 2, 512, "HP"}, {false, false, 2, 2, 598, "HP"}, {false, false, 2, 2, 683, "HP"},
                    {false, false, 2, 2, 768, "HP"}, {false, false, 2, 2, 854, "HP"}, {false, false, 2, 2, 939, "HP"},
                    {false, false, 2, -1, 0, "HP"}}})},
        // Pressed mid-glow: the press ends the glow at once.
        {"press during the glow", Kind::Glow, Join({HoverIn(3), {{true, true, 2, -1, 0, "HP"}}})},
    };
    for (const GlowCase& c : cases) {
        std::unique_ptr<CButtonSprite> button = MakeButton(c.kind);
        listener.log.clear();
        Make(*button);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const GlowFrame& f = c.frames[i];
            const std::string where = std::string(c.name) + ", frame " + std::to_string(i + 1);
            Frame(*button, f.over, f.pressed);
            EXPECT_EQ(Row(*button), f.row) << where;
            EXPECT_EQ(Glowing(*button), f.toward >= 0) << where;
            EXPECT_EQ(listener.log, f.log) << where;
            const uint32_t middle = target.GetPixel(kMiddle.x, kMiddle.y);
            // The rim is transparent in every look: the ground shows through
            // the glow too.
            EXPECT_EQ(target.GetPixel(kRim.x, kRim.y), kGround) << where;
            if (f.toward < 0) {
                EXPECT_TRUE(Near(middle, kLooks[f.row])) << where << ": " << Hex(middle);
                EXPECT_FALSE(OverlayOf(*button).HasBuffers()) << where;
                continue;
            }
            CButtonOverlaySprite& overlay = OverlayOf(*button);
            int32_t x = 0, y = 0;
            overlay.GetCell(x, y);
            EXPECT_EQ(y, f.toward) << where;
            EXPECT_EQ(overlay.GetProgress(), f.progress) << where;
            EXPECT_TRUE(overlay.HasBuffers()) << where;
            const uint32_t expect = Mix(kLooks[f.row], kLooks[f.toward], f.progress);
            EXPECT_TRUE(Near(middle, expect)) << where << ": " << Hex(middle) << " for " << Hex(expect);
        }
    }
}

// Frame 6 of a fade onto a game button stands half-way: the mean of the
// normal and hover looks.
TEST_F(GameButtons, HalfWayIsTheMeanOfBothLooks)
{
    CGameButton button;
    Make(button);
    for (int i = 0; i < 6; ++i)
        Frame(button, true);
    const uint32_t middle = target.GetPixel(kMiddle.x, kMiddle.y);
    uint32_t mean = 0;
    for (int shift = 0; shift < 24; shift += 8)
        mean |= (((kLooks[0] >> shift & 0xFF) + (kLooks[1] >> shift & 0xFF)) / 2) << shift;
    EXPECT_TRUE(Near(middle, mean)) << Hex(middle) << " for " << Hex(mean);
}

// Moving or fading a glowing button takes the overlay with it; a glow cut
// short by a new picture or by the button's end leaves nothing behind.
TEST_F(GameButtons, OverlayFollowsTheButton)
{
    auto button = std::make_unique<CGameButton>();
    Make(*button);
    for (int i = 0; i < 4; ++i)
        Frame(*button, true);
    CButtonOverlaySprite& overlay = button->GetGlow().GetOverlay();
    ASSERT_TRUE(button->IsGlowing());

    button->SetPosition(100, 50);
    const RECT moved = overlay.GetDestRect();
    EXPECT_EQ(moved.left, 100);
    EXPECT_EQ(moved.top, 50);
    EXPECT_EQ(moved.right, 100 + kCellW);
    EXPECT_EQ(moved.bottom, 50 + kCellH);
    EXPECT_TRUE(overlay.HasBuffers());
    target.FillAll(Ref(kGround));
    button->Draw(&target, RECT{0, 0, 160, 80});
    EXPECT_TRUE(Near(target.GetPixel(120, 60), Mix(kLooks[0], kLooks[1], overlay.GetProgress())));
    EXPECT_EQ(target.GetPixel(kMiddle.x, kMiddle.y), kGround);

    button->SetAlpha(128);
    EXPECT_EQ(overlay.GetAlpha(), 128);

    // The overlay borrows the cell sprite's picture, which a new Load
    // replaces: the glow ends first.
    ASSERT_TRUE(button->Load(SheetPath(), 1, 5, 32, false));
    EXPECT_FALSE(button->IsGlowing());
    EXPECT_FALSE(overlay.IsLinked());
    EXPECT_FALSE(overlay.HasBuffers());
    int32_t x = 0, y = 0;
    button->GetStateCell(3, x, y);
    EXPECT_EQ(y, 2);

    button->SetPosition(kButtonX, kButtonY);
    for (int i = 0; i < 3; ++i)
        Frame(*button, true);
    ASSERT_TRUE(button->IsGlowing());
    button.reset();
}

// A glow given no picture to fade shows the button's plain look.
TEST_F(GameButtons, WithoutWorkPicturesThePlainLookShows)
{
    CGameButton button;
    Make(button);
    CButtonOverlaySprite& overlay = button.GetGlow().GetOverlay();
    // An overlay with nothing to show has an empty destination: no work
    // pictures can be made for it.
    overlay.Release();
    overlay.Link(&button.GetCellSprite(), 512);
    EXPECT_FALSE(overlay.CreateBuffers(0, 0));
    overlay.Draw(&target, RECT{0, 0, 160, 80});
    EXPECT_TRUE(Near(target.GetPixel(kMiddle.x, kMiddle.y), kLooks[0]));
}

// The overlays alone: unlinked they draw as their base sprite; linked they
// fade from the linked look to their own at their own place, a larger
// linked look cut to their size; linked to nothing they draw nothing.
TEST_F(GameButtons, OverlayDraws)
{
    CSurface own, other;
    MakeSolid(own, 20, 10, Ref(kLooks[1]));
    MakeSolid(other, 40, 20, Ref(kOther));
    CImageSprite linked;
    ASSERT_TRUE(linked.SetSurface(&other));
    linked.SetPosition(10, 10);

    CButtonOverlaySprite cell;
    ASSERT_TRUE(cell.SetSurface(&own));
    cell.SetPosition(10, 10);
    cell.Draw(&target, RECT{0, 0, 160, 80});
    EXPECT_EQ(target.GetPixel(15, 15), kLooks[1]);

    CImageOverlaySprite image;
    ASSERT_TRUE(image.SetSurface(&own));
    image.SetPosition(10, 10);
    for (ISprite* sprite : std::initializer_list<ISprite*>{&cell, &image}) {
        auto* asCell = dynamic_cast<CButtonOverlaySprite*>(sprite);
        auto* asImage = dynamic_cast<CImageOverlaySprite*>(sprite);
        const std::string name = asCell ? "cell overlay" : "image overlay";
        asCell ? asCell->Link(&linked, 512) : asImage->Link(&linked, 512);
        target.FillAll(Ref(kGround));
        sprite->Draw(&target, RECT{0, 0, 160, 80});
        EXPECT_TRUE(Near(target.GetPixel(15, 15), Mix(kOther, kLooks[1], 512))) << name;
        // The linked look beyond the overlay's 20 x 10 is not drawn.
        EXPECT_EQ(target.GetPixel(35, 15), kGround) << name;
        EXPECT_EQ(target.GetPixel(15, 25), kGround) << name;
        EXPECT_EQ(sprite->GetDirtyRectCount(), 0) << name;
        EXPECT_EQ(linked.GetDirtyRectCount(), 0) << name;
        // The linked sprite is back where it stood.
        EXPECT_EQ(linked.GetDestRect().left, 10) << name;
        EXPECT_EQ(linked.GetDestRect().right, 50) << name;

        asCell ? asCell->Link(nullptr, 512) : asImage->Link(nullptr, 512);
        target.FillAll(Ref(kGround));
        sprite->Draw(&target, RECT{0, 0, 160, 80});
        EXPECT_EQ(target.GetPixel(15, 15), kGround) << name << ": linked to nothing";

        asCell ? asCell->Unlink() : asImage->Unlink();
        EXPECT_FALSE(asCell ? asCell->IsLinked() : asImage->IsLinked()) << name;
        EXPECT_EQ(asCell ? asCell->GetProgress() : asImage->GetProgress(), 0) << name;
    }
}

// The page tab: the new cell at once, the slide right by the mirrored square
// law, and back the same way.
TEST_F(GameButtons, SaveSlotSlides)
{
    CSaveSlotButton button;
    Make(button);
    struct Step {
        bool over;
        int32_t row, slide;
    };
    std::vector<Step> steps;
    for (const int32_t slide : {1, 2, 4, 5, 6, 6, 7, 7, 7, 8, 8})
        steps.push_back({true, 1, slide});
    for (const int32_t slide : {7, 7, 7, 6, 6, 5, 4, 2, 1, 0, 0})
        steps.push_back({false, 0, slide});
    for (size_t i = 0; i < steps.size(); ++i) {
        Frame(button, steps[i].over);
        EXPECT_EQ(Row(button), steps[i].row) << "frame " << i + 1;
        EXPECT_EQ(button.GetCellSprite().GetDestRect().left, kButtonX + steps[i].slide) << "frame " << i + 1;
        EXPECT_TRUE(Near(target.GetPixel(kMiddle.x + steps[i].slide, kMiddle.y), kLooks[steps[i].row]))
            << "frame " << i + 1;
    }
    EXPECT_EQ(listener.log, "H");

    // Pressed: its own cell, sliding on from where it stands.
    Frame(button, true);
    Frame(button, true, true);
    EXPECT_EQ(Row(button), 2);
    EXPECT_EQ(button.GetSlide(), 4);
    EXPECT_EQ(listener.log, "HHP");
}

// A failed Load leaves a button that draws nothing and ignores the pointer.
TEST_F(GameButtons, MissingPictureLeavesAnEmptyButton)
{
    for (const Kind kind : {Kind::Game, Kind::Glow, Kind::Cell}) {
        std::unique_ptr<CButtonSprite> button = MakeButton(kind);
        EXPECT_FALSE(button->Load(folder.EnginePath() + "\\sys\\none.png", 1, 5, 32, false));
        button->SetListener(&listener);
        listener.log.clear();
        for (int i = 0; i < 3; ++i)
            Frame(*button, true, i == 1);
        EXPECT_EQ(listener.log, "");
        EXPECT_EQ(target.GetPixel(kMiddle.x, kMiddle.y), kGround);
    }
}

} // namespace

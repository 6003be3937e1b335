#include "engine/graphics/CSurface.h"
#include "game/ui/CPulseSprite.h"
#include "game/ui/CSelectItem.h"
#include "tests/game/ui/DialogFixture.h"
#include "tests/graphics/SpriteTestSupport.h"
#include "tests/support/GameFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using dialog_test::Hex;
using dialog_test::Near;
using dialog_test::Ref;

namespace {

constexpr uint32_t kGround = 0x204080;

// Picture paths are relative: each test runs in its own game folder.
class ListTest : public sprite_test::SpriteTest {
protected:
    void SetUp() override
    {
        m_Cwd = std::filesystem::current_path();
        std::filesystem::current_path(folder.Path());
    }
    void TearDown() override { std::filesystem::current_path(m_Cwd); }

    // Draws the sprite onto the ground and reads one pixel, 0x00RRGGBB.
    uint32_t DrawAndRead(ISprite& sprite, int32_t x, int32_t y)
    {
        int32_t width = 0, height = 0;
        target.GetSize(width, height);
        target.FillAll(Ref(kGround));
        sprite.Draw(&target, RECT{0, 0, width, height});
        return target.GetPixel(x, y) & 0xFFFFFF;
    }

    GameFolder folder{"list"};
    CSurface target;

private:
    std::filesystem::path m_Cwd;
};

using PulseSprite = ListTest;

// The colour after n updates, the box refilled with it at the next draw:
// the offset is sine(phase) * 38 >> 16 (phase 4: 1, phase 12: 5, phase 128:
// exactly 38), each component clamped to 0..255. A hidden box is refilled
// but not marked; a loaded image keeps its alpha plane (its clear left
// column shows the ground after the fill).
TEST_F(PulseSprite, ColourSwingsAlongTheSine)
{
    // 8 x 8, black in the middle, white around it, a clear left column.
    folder.AddAlphaPicture("obj\\box.png", 8, 8, [](int32_t x, int32_t y) {
        const bool middle = x >= 2 && x < 6 && y >= 2 && y < 6;
        return (x == 0 ? 0u : 0xFF000000u) | (middle ? 0x000000u : 0xFFFFFFu);
    });
    const struct {
        const char* name;
        uint32_t colour; // for Create; 0xFFFFFFFF loads the image
        int32_t alpha;
        int32_t updates;
        uint32_t expected;
    } cases[] = {
        {"created, first update", 0x5580D1, 256, 1, 0x5681D2},
        {"green 250 held at 255", 0x10FA20, 256, 3, 0x15FF25},
        {"black centre at its brightest", 0xFFFFFFFF, 256, 32, 0x262626},
        {"black centre at its darkest", 0xFFFFFFFF, 256, 96, 0x000000},
        {"phase 128", 0x808080, 256, 32, 0xA6A6A6},
        {"hidden", 0x5580D1, 0, 1, 0x5681D2},
    };
    ASSERT_TRUE(target.Create(640, 160, 32, false));
    for (const auto& c : cases) {
        CPulseSprite box;
        const bool loaded = c.colour == 0xFFFFFFFF;
        ASSERT_TRUE(loaded ? box.Load("obj\\box.png", 32, false) : box.Create(604, 120, c.colour, 32, false)) << c.name;
        EXPECT_EQ(box.GetBaseColour(), loaded ? 0u : c.colour) << c.name;
        EXPECT_EQ(box.GetSurface()->GetPixel(4, 4) & 0xFFFFFF, loaded ? 0u : c.colour) << c.name;
        box.SetAlpha(c.alpha);
        DrawAndRead(box, 0, 0);
        for (int32_t i = 0; i < c.updates; ++i)
            box.Update();
        EXPECT_EQ(box.GetPhase(), 4 * c.updates % 512) << c.name;
        EXPECT_EQ(box.GetCurrentColour(), c.expected) << c.name << ": " << Hex(box.GetCurrentColour());
        EXPECT_EQ(box.GetDirtyRectCount() > 0, c.alpha > 0) << c.name;
        const uint32_t drawn = DrawAndRead(box, 4, 4);
        EXPECT_EQ(box.GetFilledColour(), c.expected) << c.name;
        EXPECT_EQ(box.GetSurface()->GetPixel(4, 4) & 0xFFFFFF, c.expected) << c.name;
        // Through the alpha plane the blend may round by 1.
        EXPECT_TRUE(Near(drawn, c.alpha > 0 ? c.expected : kGround, 1)) << c.name << ": " << Hex(drawn);
        if (loaded) {
            EXPECT_EQ(DrawAndRead(box, 0, 4), kGround) << c.name;
        }
    }
}

// A colour change marks the box when it shows now or showed at the
// previous Update, so a box just hidden is cleared from the screen; a box
// hidden at both is left alone. Release turns the phase back to 0.
TEST_F(PulseSprite, ChangeMarksTheBoxWhenItShowsOrShowed)
{
    ASSERT_TRUE(target.Create(16, 16, 32, false));
    const struct {
        int32_t before, now;
        bool dirty;
    } cases[] = {{256, 0, true}, {0, 256, true}, {256, 256, true}, {0, 0, false}};
    for (const auto& c : cases) {
        const std::string name = std::to_string(c.before) + " then " + std::to_string(c.now);
        CPulseSprite box;
        ASSERT_TRUE(box.Create(8, 8, 0x808080, 32, false));
        box.SetAlpha(c.before);
        box.Update();
        DrawAndRead(box, 4, 4);
        box.SetAlpha(c.now);
        // Draw clears the marks the alpha change made.
        DrawAndRead(box, 4, 4);
        ASSERT_EQ(box.GetDirtyRectCount(), 0) << name;
        box.Update();
        EXPECT_NE(box.GetCurrentColour(), box.GetFilledColour()) << name;
        EXPECT_EQ(box.GetDirtyRectCount() > 0, c.dirty) << name;
        box.Release();
        EXPECT_EQ(box.GetPhase(), 0) << name;
    }
}

// A box that does not load is released: it draws nothing and its Update
// only turns the phase.
TEST_F(PulseSprite, MissingImageDrawsNothing)
{
    ASSERT_TRUE(target.Create(16, 16, 32, false));
    CPulseSprite box;
    EXPECT_FALSE(box.Load("obj\\none.bmp", 32, false));
    EXPECT_EQ(box.GetSurface(), nullptr);
    box.Update();
    EXPECT_EQ(box.GetPhase(), 4);
    EXPECT_EQ(box.GetDirtyRectCount(), 0);
    EXPECT_EQ(DrawAndRead(box, 8, 8), kGround);
}

// Three rows as the choice lays them out, under a highlight of 488 x 30:
// hit areas from y 144, 182 and 220, 30 high, with gaps of 8 between.
class SelectItem : public ListTest {
protected:
    void SetUp() override
    {
        ListTest::SetUp();
        folder.AddFlatPicture("obj\\h_004_000.bmp", kWidth, kHeight, 0x4060A0);
        folder.AddFlatPicture("obj\\h_004_001.bmp", kWidth, kHeight, 0xA06040);
        list.Setup();
        for (int32_t i = 0; i < 3; ++i)
            list.AddRow(156, 151 + 38 * i);
    }
    // n frames with the pointer at (x, y).
    void Hover(int32_t x, int32_t y, int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i) {
            list.HitTest(x, y, false);
            list.Update();
        }
    }
    int32_t HighlightX()
    {
        int32_t x = 0, y = 0;
        list.GetHighlight().GetPosition(x, y);
        return x;
    }
    int32_t HighlightY()
    {
        int32_t x = 0, y = 0;
        list.GetHighlight().GetPosition(x, y);
        return y;
    }

    static constexpr int32_t kWidth = 488, kHeight = 30;
    CSelectItem list;
};

// Both boxes start hidden at x 156; the pointer finds the row whose hit
// area holds it, none in a gap or beside the rows.
TEST_F(SelectItem, RowsAreHitSevenAboveTheirCorner)
{
    int32_t x = -1, y = -1;
    list.GetHighlight().GetPosition(x, y);
    EXPECT_EQ(x, 156);
    EXPECT_EQ(list.GetHighlight().GetAlpha(), 0);
    EXPECT_EQ(list.GetCursor().GetAlpha(), 0);
    EXPECT_EQ(list.GetCursor().GetAmplitude(), 1);
    EXPECT_EQ(list.GetHighlight().GetAmplitude(), 38);
    const struct {
        int32_t x, y, row;
    } cases[] = {
        {156, 144, 0},
        {643, 173, 0},
        {155, 150, -1},
        {644, 150, -1},
        {300, 143, -1},
        {300, 174, -1},
        {300, 181, -1},
        {300, 182, 1},
        {300, 211, 1},
        {300, 220, 2},
        {300, 249, 2},
        {300, 250, -1},
    };
    for (const auto& c : cases) {
        list.HitTest(c.x, c.y, false);
        EXPECT_EQ(list.GetHovered(), c.row) << c.x << ", " << c.y;
    }
}

// Over a gap the level falls by 8 a frame; the alpha (the level up to 256)
// follows once the level is below 256.
TEST_F(SelectItem, HighlightFadesOverAGap)
{
    Hover(300, 150, 8);
    EXPECT_EQ(list.GetLevel(), 256);
    EXPECT_EQ(list.GetHighlight().GetAlpha(), 256);
    for (int32_t frame = 1; frame <= 33; ++frame) {
        Hover(300, 178, 1);
        EXPECT_EQ(list.GetHovered(), -1);
        EXPECT_EQ(list.GetHighlight().GetAlpha(), std::max(256 - 8 * frame, 0)) << frame;
    }
    // The level holds at 384 however long the pointer stays.
    Hover(300, 150, 20);
    EXPECT_EQ(list.GetLevel(), 384);
}

// From row 0 to row 2 the highlight slides from y 144 to 220 over 15
// frames, fast at first, and stays visible; from nothing it jumps.
TEST_F(SelectItem, HighlightSlidesBetweenRowsIn15Frames)
{
    Hover(300, 150, 10);
    ASSERT_EQ(HighlightY(), 144);
    std::vector<int32_t> ys;
    for (int32_t frame = 0; frame < 16; ++frame) {
        Hover(300, 230, 1);
        ys.push_back(HighlightY());
        EXPECT_EQ(HighlightX(), 156) << frame;
        EXPECT_EQ(list.GetHighlight().GetAlpha(), 256) << frame;
    }
    for (size_t i = 0; i + 1 < 14; ++i) {
        EXPECT_LT(ys[i], ys[i + 1]) << i;
        EXPECT_GE(ys[i + 1] - ys[i], ys[i + 2] - ys[i + 1]) << i;
    }
    EXPECT_LT(ys[13], 220);
    EXPECT_EQ(ys[14], 220);
    EXPECT_EQ(ys[15], 220);

    // Faded out, the next row takes the highlight at once.
    Hover(300, 178, 60);
    ASSERT_EQ(list.GetLevel(), 0);
    Hover(300, 190, 1);
    EXPECT_EQ(HighlightY(), 182);
}

// The highlight stays at the list's highlight x (156) whatever the row's x:
// even a jump from nothing takes its one step of the slide in the same
// HitTest, which puts it there.
TEST_F(SelectItem, HighlightKeepsTheListsXWhateverTheRowsX)
{
    CSelectItem shifted;
    shifted.Setup();
    shifted.AddRow(200, 151);
    shifted.AddRow(156, 189);
    const auto at = [&](int32_t x, int32_t y) {
        shifted.HitTest(x, y, false);
        shifted.Update();
        int32_t hx = 0, hy = 0;
        shifted.GetHighlight().GetPosition(hx, hy);
        return std::pair{hx, hy};
    };
    EXPECT_EQ(at(300, 150), (std::pair{156, 144}));
    for (int32_t frame = 0; frame < 15; ++frame)
        EXPECT_EQ(at(300, 190).first, 156) << frame;
    EXPECT_EQ(at(300, 190), (std::pair{156, 182}));
}

// A click selects the row under the pointer: the cursor shows on it, the
// highlight hides, and the list ignores the pointer afterwards. A click
// beside the rows selects nothing.
TEST_F(SelectItem, AClickSelectsARow)
{
    Hover(300, 190, 5);
    list.HitTest(700, 190, true);
    EXPECT_FALSE(list.IsSelected());
    list.HitTest(300, 230, true);
    ASSERT_TRUE(list.IsSelected());
    EXPECT_EQ(list.GetSelected(), 2);
    int32_t x = 0, y = 0;
    list.GetCursor().GetPosition(x, y);
    EXPECT_EQ(x, 156);
    EXPECT_EQ(y, 220);
    EXPECT_EQ(list.GetCursor().GetAlpha(), 256);
    EXPECT_EQ(list.GetHighlight().GetAlpha(), 0);
    EXPECT_EQ(list.GetHovered(), -1);
    list.HitTest(300, 150, true);
    EXPECT_EQ(list.GetSelected(), 2);
    EXPECT_EQ(list.GetHovered(), -1);
}

// Refresh at row 1 deselects and leaves the highlight on row 1 at full
// alpha at once, drawn there in its own colour.
TEST_F(SelectItem, RefreshSettlesOnTheRowAtOnce)
{
    list.HitTest(300, 150, false);
    list.HitTest(300, 150, true);
    ASSERT_TRUE(list.IsSelected());
    list.Refresh(300, 190);
    EXPECT_FALSE(list.IsSelected());
    EXPECT_EQ(list.GetSelected(), 0);
    EXPECT_EQ(list.GetCursor().GetAlpha(), 0);
    EXPECT_EQ(list.GetHovered(), 1);
    EXPECT_EQ(HighlightY(), 182);
    EXPECT_TRUE(list.GetSlide().IsAtEnd());
    EXPECT_EQ(list.GetHighlight().GetAlpha(), 256);
    ASSERT_TRUE(target.Create(800, 300, 32, false));
    EXPECT_EQ(DrawAndRead(list, 400, 190), 0x4060A0u);
    EXPECT_EQ(DrawAndRead(list, 400, 150), kGround);
}

} // namespace

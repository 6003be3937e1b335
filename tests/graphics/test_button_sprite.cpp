/*
 * Drives plain, timed and toggle buttons through scripted mouse calls, updates and draws, then
 * compares state, listener calls and drawn pixels. The fixture cuts one sheet into five cells, so
 * the colour read back from the target tells which cell is on show. Listener calls arrive as
 * letters in one growing string, which checks their order and number as well as their kind. The
 * hit tests build their own surfaces, where a few opaque pixels reveal which source pixel a point
 * is mapped to.
 */
#include "engine/graphics/CButtonSprite.h"
#include "engine/graphics/CTimedButtonSprite.h"
#include "engine/graphics/CToggleButtonSprite.h"
#include "engine/graphics/IButtonListener.h"
#include "tests/graphics/SpriteTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace sprite_test;

namespace {

// Writes P, C and H for OnPressed, OnClicked and OnHover.
class Recorder : public IButtonListener {
public:
    void OnPressed(CButtonSprite*) override { log += 'P'; }
    void OnClicked(CButtonSprite*) override { log += 'C'; }
    void OnHover(CButtonSprite*) override { log += 'H'; }
    std::string log;
};

// GoogleTest builds a fresh fixture for each test, and its surfaces and listener outlive the
// buttons, which are locals of the test bodies. Keep it so: the buttons are handed the addresses
// of the sheet and the listener.
class ButtonSprite : public SpriteTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(target.Create(64, 64, 32, false));
        // Five 20 x 10 looks, one under the other, each its own colour.
        ASSERT_TRUE(sheet.Create(20, 50, 32, false));
        for (int32_t i = 0; i < 5; ++i)
            sheet.Fill(kLooks[i], RECT{0, i * 10, 20, i * 10 + 10});
    }
    // A button over the sheet at (10, 10): it covers (10, 10, 30, 20).
    void Make(CButtonSprite& button)
    {
        // A failed ASSERT_TRUE leaves only this helper, so the calling test still runs on with the
        // button it has.
        ASSERT_TRUE(button.CreateFromSurface(&sheet, 1, 5));
        button.SetPosition(10, 10);
        button.SetListener(&listener);
    }
    // The look the button shows now, drawn onto a cleared target.
    uint32_t Shown(CButtonSprite& button)
    {
        // The cleared value 0 is none of the five looks, so a button that draws nothing cannot
        // pass for one. The draw also matters to the button itself: a timed button waits for it
        // before it releases.
        target.FillAll(0);
        button.Draw(&target, RECT{0, 0, 64, 64});
        return target.GetPixel(15, 15);
    }

    static constexpr COLORREF kLooks[5] = {0x000010, 0x000020, 0x000030, 0x000040, 0x000050};
    CSurface target;
    CSurface sheet;
    Recorder listener;
};

// One mouse call and what follows it.
struct MouseStep {
    int32_t x, y;
    bool pressed;
    int32_t state;
    const char* log; // everything notified so far
};

void RunScript(CButtonSprite& button, Recorder& listener, const std::vector<MouseStep>& steps, const char* name)
{
    // The expected logs are cumulative, so the listener's log must be empty when a script starts;
    // a leftover letter would fail from step 0 on.
    for (size_t i = 0; i < steps.size(); ++i) {
        const MouseStep& s = steps[i];
        button.OnMouse(s.x, s.y, s.pressed);
        EXPECT_EQ(button.GetState(), s.state) << name << " step " << i;
        EXPECT_EQ(listener.log, s.log) << name << " step " << i;
    }
}

} // namespace

TEST_F(ButtonSprite, NotifyTellsTheListenerByStatePair)
{
    // Row: old state; column: new state 0..4; '.' is no call.
    const char* table[5] = {".HPP.", "..PP.", "CC.H.", "CC...", "....."};
    CButtonSprite button;
    Make(button);
    for (int32_t from = 0; from < 5; ++from) {
        for (int32_t to = 0; to < 5; ++to) {
            listener.log.clear();
            // Notify takes the new state first and the old one second. Row 2, column 3 is 'H', so
            // Notify(3, 2) must log one hover, while row 3, column 2 is '.', so the way back logs
            // nothing.
            button.Notify(to, from);
            const std::string want = table[from][to] == '.' ? "" : std::string(1, table[from][to]);
            EXPECT_EQ(listener.log, want) << from << " -> " << to;
        }
    }
    button.SetListener(nullptr);
    button.Notify(1, 0); // without a listener: nothing, no crash
}

TEST_F(ButtonSprite, MouseScripts)
{
    // No script calls Update, and without it a plain button stays in state 2 even with the pointer
    // at (50, 50). In the second script x 30 is already outside, since the button covers x 10 to
    // 29, and the press at (29, 19) goes from state 0 straight to 2, adding P without a second H.
    const struct {
        const char* name;
        std::vector<MouseStep> steps;
    } scripts[] = {
        {"hover, press, hold, move out",
            {{0, 0, false, 0, ""}, {15, 15, false, 1, "H"}, {15, 15, true, 2, "HP"}, {15, 15, false, 2, "HP"},
                {50, 50, false, 2, "HP"}, {50, 50, true, 2, "HP"}}},
        {"onto and off, then a press from normal",
            {{15, 15, false, 1, "H"}, {30, 15, false, 0, "H"}, {29, 19, true, 2, "HP"}}},
        {"edges are half-open", {{30, 20, false, 0, ""}, {10, 10, false, 1, "H"}}},
    };
    for (const auto& script : scripts) {
        CButtonSprite button;
        listener.log.clear();
        Make(button);
        RunScript(button, listener, script.steps, script.name);
    }
}

TEST_F(ButtonSprite, StatesShowTheirCells)
{
    CButtonSprite button;
    Make(button);
    // State 0 comes last so that each step is a real change, a new button being in state 0
    // already.
    for (int32_t s : {1, 2, 3, 4, 0}) {
        button.ChangeState(s);
        EXPECT_EQ(Shown(button), Px(kLooks[s])) << s;
    }
    // State 2 now shows column 0, row 4, the cell that state 4 uses too, so the expected colour is
    // kLooks[4].
    button.SetStateCell(2, 0, 4);
    button.SetStateSilent(2);
    EXPECT_EQ(Shown(button), Px(kLooks[4]));
    EXPECT_FALSE(button.IsStateChanging());
    // State 4 ignores the mouse.
    button.SetStateSilent(4);
    button.OnMouse(15, 15, true);
    EXPECT_EQ(button.GetState(), 4);
}

TEST_F(ButtonSprite, DisableForFramesOrUntilEnable)
{
    CButtonSprite button;
    Make(button);
    // A count of 0 sets no time limit: ten updates do not end it, and it takes Enable to bring the
    // mouse back.
    button.Disable(0);
    for (int i = 0; i < 10; ++i)
        button.Update();
    button.OnMouse(15, 15, true);
    EXPECT_EQ(button.GetState(), 0);
    EXPECT_FALSE(button.IsEnabled());
    button.Enable();
    button.OnMouse(15, 15, true);
    EXPECT_EQ(button.GetState(), 2);

    CButtonSprite counted;
    Make(counted);
    counted.Disable(3);
    // The mouse call comes before Update in each round, so the hover is still ignored ahead of the
    // third update and works right after it.
    for (int update = 1; update <= 3; ++update) {
        counted.OnMouse(15, 15, false);
        EXPECT_EQ(counted.GetState(), 0) << "before update " << update;
        counted.Update();
    }
    counted.OnMouse(15, 15, false);
    EXPECT_EQ(counted.GetState(), 1);
}

TEST_F(ButtonSprite, AlphaHitTest)
{
    // Five 100 x 10 cells; in the first only columns 0 and 49 are opaque.
    CSurface plane;
    ASSERT_TRUE(plane.Create(100, 50, 32, false));
    plane.SetAlphaEnable(true);
    plane.FillAlphaAll(0);
    // Column 0 is opaque so that the miss in the one pixel wide case comes from the rectangle's
    // width, not from a transparent pixel.
    for (int32_t y = 0; y < 10; ++y) {
        plane.SetAlpha(0, y, 255);
        plane.SetAlpha(49, y, 255);
    }
    CButtonSprite button;
    ASSERT_TRUE(button.CreateFromSurface(&plane, 1, 5));
    EXPECT_TRUE(button.HitTest(48, 5)); // alpha test off: the rectangle decides
    button.SetAlphaHitTest(true);

    const struct {
        const char* name;
        RECT local;
        int32_t x;
        bool hit;
    } cases[] = {
        {"same size, opaque", {0, 0, 100, 10}, 49, true},
        {"same size, transparent", {0, 0, 100, 10}, 48, false},
        {"outside", {0, 0, 100, 10}, 100, false},
        // Step truncate(99 / 199 * 65536): x 100 maps to 49.
        {"200 wide at 100", {0, 0, 200, 10}, 100, true},
        {"200 wide at 99", {0, 0, 200, 10}, 99, true},
        {"200 wide at 98", {0, 0, 200, 10}, 98, false},
        {"200 wide at 101", {0, 0, 200, 10}, 101, false},
        {"one pixel wide", {0, 0, 1, 10}, 0, false},
    };
    // The 200 wide cases use the step 32603: 99 * 32603 / 65536 is 49.25 and gives column 49, 98
    // gives 48.75 and so 48, 101 gives 50.25 and so 50. Two neighbouring points thus hit the one
    // opaque column.
    for (const auto& c : cases) {
        button.SetLocalRect(c.local.left, c.local.top, c.local.right, c.local.bottom);
        EXPECT_EQ(button.HitTest(c.x, 5), c.hit) << c.name;
    }
    // A surface with alpha off hits everywhere in the rectangle.
    plane.SetAlphaEnable(false);
    // The last case left a rectangle one pixel wide, so the full one is put back first. Row 10
    // misses even with alpha off, because the bottom edge is excluded.
    button.SetLocalRect(0, 0, 100, 10);
    EXPECT_TRUE(button.HitTest(48, 5));
    EXPECT_FALSE(button.HitTest(48, 10));
    // A clipped cell sprite hits only inside its clip.
    button.SetClipRect(0, 0, 40, 10);
    // Alpha is still off on the surface, so the clip alone separates x 39 from x 40.
    EXPECT_TRUE(button.HitTest(39, 5));
    EXPECT_FALSE(button.HitTest(40, 5));
}

TEST_F(ButtonSprite, AlphaHitTestMapsThroughTheDestinationAndSourceOffsets)
{
    // Cells of 100 x 10 in 2 columns; state 0 shows cell (1, 2), the
    // surface's (100, 20, 200, 30). Opaque in it: its pixel (49, 4) and its
    // whole column 70; everything else is transparent.
    CSurface plane;
    ASSERT_TRUE(plane.Create(200, 50, 32, false));
    plane.SetAlphaEnable(true);
    plane.FillAlphaAll(0);
    // The cell starts at (100, 20), so its pixel (49, 4) is (149, 24) on the surface.
    plane.SetAlpha(149, 24, 255);
    for (int32_t y = 20; y < 30; ++y)
        plane.SetAlpha(170, y, 255);
    CButtonSprite button;
    ASSERT_TRUE(button.CreateFromSurface(&plane, 2, 5));
    button.SetStateCell(0, 1, 2);
    button.SetStateSilent(0);
    button.SetPosition(30, 20);
    button.SetAlphaHitTest(true);

    const RECT wholeCell = {0, 0, 100, 10};
    const struct {
        const char* name;
        RECT local;
        RECT source; // relative to the cell
        int32_t x, y;
        bool hit;
    } cases[] = {
        {"same size", {0, 0, 100, 10}, wholeCell, 79, 24, true},
        {"same size, left of it", {0, 0, 100, 10}, wholeCell, 78, 24, false},
        {"same size, above it", {0, 0, 100, 10}, wholeCell, 79, 23, false},
        {"same size, below it", {0, 0, 100, 10}, wholeCell, 79, 25, false},
        // Steps truncate(99 / 199 * 65536) and truncate(9 / 19 * 65536):
        // 100 maps to 49, 98 to 48; 8 to 3, 9 and 10 to 4, 11 to 5.
        {"twice the size", {0, 0, 200, 20}, wholeCell, 130, 29, true},
        {"twice the size, row 10", {0, 0, 200, 20}, wholeCell, 130, 30, true},
        {"twice the size, row 8", {0, 0, 200, 20}, wholeCell, 130, 28, false},
        {"twice the size, row 11", {0, 0, 200, 20}, wholeCell, 130, 31, false},
        {"twice the size, column 98", {0, 0, 200, 20}, wholeCell, 128, 29, false},
        {"a source inside the cell", {0, 0, 20, 10}, {40, 0, 60, 10}, 39, 24, true},
        {"a source inside the cell, beside it", {0, 0, 20, 10}, {40, 0, 60, 10}, 40, 24, false},
        {"a local offset", {5, 3, 105, 13}, wholeCell, 84, 27, true},
        {"one pixel high over ten rows", {0, 0, 100, 1}, wholeCell, 100, 20, false},
        {"one pixel high over one row", {0, 0, 100, 1}, {0, 4, 100, 5}, 79, 20, true},
    };
    // The expected hits follow from taking off the position and the local offset, scaling to the
    // source size and adding the source offset. With the local offset, 84 - 30 - 5 is 49 and 27 -
    // 20 - 3 is 4; with the source inside the cell, 39 - 30 + 40 is 49. The point (100, 20) falls
    // in the opaque column 70, so its miss comes from ten source rows meeting a single row, while
    // one row over one row hits.
    for (const auto& c : cases) {
        button.SetLocalRect(c.local.left, c.local.top, c.local.right, c.local.bottom);
        button.SetSrcRect(c.source.left, c.source.top, c.source.right, c.source.bottom);
        EXPECT_EQ(button.HitTest(c.x, c.y), c.hit) << c.name;
    }
}

TEST_F(ButtonSprite, TimedButtonReleasesAfterTheDelayOnceDrawn)
{
    const struct {
        const char* name;
        int drawBefore; // the Update before which the button is drawn
        bool moveOut;
        int clickAt;
        int32_t endState;
    } cases[] = {
        {"drawn at once, pointer stays", 1, false, 6, 1},
        {"drawn at once, pointer leaves", 1, true, 6, 0},
        {"drawn late", 9, false, 9, 1},
    };
    for (const auto& c : cases) {
        CTimedButtonSprite button;
        listener.log.clear();
        Make(button);
        // The click needs both six updates and a draw: drawn before update 1 it comes at 6, drawn
        // only before update 9 it comes in that same update.
        button.SetReleaseDelay(6);
        button.OnMouse(15, 15, true);
        EXPECT_EQ(listener.log, "P") << c.name;
        int clickedAt = 0;
        for (int update = 1; update <= 12; ++update) {
            if (update == c.drawBefore) {
                EXPECT_EQ(Shown(button), Px(kLooks[2])) << c.name;
            }
            // Moving out does not cut the delay short; it changes the end state from 1 to 0.
            if (c.moveOut && update == 2)
                button.OnMouse(50, 50, false);
            button.Update();
            if (!clickedAt && listener.log.find('C') != std::string::npos)
                clickedAt = update;
            // Waiting for a draw, it keeps its area dirty.
            if (update == 7 && c.drawBefore > 7) {
                EXPECT_GT(button.GetDirtyRectCount(), 0) << c.name;
            }
        }
        EXPECT_EQ(clickedAt, c.clickAt) << c.name;
        EXPECT_EQ(button.GetState(), c.endState) << c.name;
        // The updates after the click add no second C, and ending in state 1 adds no H.
        EXPECT_EQ(listener.log, "PC") << c.name;
    }
}

TEST_F(ButtonSprite, ToggleSwitchesOnAndOff)
{
    CToggleButtonSprite toggle;
    Make(toggle);
    // The first press switches on, and the button then moves between 3 under the pointer and 2
    // away from it. The second press goes from 3 to 1 and logs C, after which it moves between 0
    // and 1. The letters agree with the state pair table: 3 to 2 is silent, 2 to 3 is H.
    RunScript(toggle, listener,
        {{15, 15, true, 3, "P"}, {15, 15, false, 3, "P"}, {50, 50, false, 2, "P"}, {15, 15, false, 3, "PH"},
            {15, 15, true, 1, "PHC"}, {50, 50, false, 0, "PHC"}, {15, 15, false, 1, "PHCH"}},
        "toggle");
}

TEST_F(ButtonSprite, CreationAndRelease)
{
    CButtonSprite button;
    EXPECT_FALSE(button.CreateFromSurface(nullptr, 1, 5));
    EXPECT_FALSE(button.IsDrawable());
    Make(button);
    // The fixture never turns the colour key on, so creating the button from the sheet did.
    EXPECT_TRUE(sheet.IsColorKey());
    int32_t w = 0, h = 0;
    button.GetSize(w, h);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 10);
    EXPECT_EQ(button.GetAlpha(), 256);
    for (int32_t s = 0; s < 5; ++s) {
        int32_t x = -1, y = -1;
        button.GetStateCell(s, x, y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, s);
    }
    // Both 300 and 255 end up as 256, the full alpha that a new button starts with.
    button.SetAlpha(300);
    EXPECT_EQ(button.GetAlpha(), 256);
    button.SetAlpha(255);
    EXPECT_EQ(button.GetAlpha(), 256);
    // The factor acts on the cell sprite: with the button's alpha at 256, a factor of 128 leaves
    // the sprite at 128.
    button.SetAlphaFactor(128);
    EXPECT_EQ(button.GetCellSprite().GetAlpha(), 128);
    button.Release();
    EXPECT_EQ(button.GetListener(), nullptr);
    EXPECT_EQ(button.GetAlpha(), 0);
}

/*
 * Checks how CAnimSprite works out its alpha and destination rectangle, and in which order its
 * appear and disappear hooks run. The fixture supplies a black 32 x 32 target and a white 8 x 4
 * surface, so a pixel read back shows how strongly the sprite was drawn. Two logging subclasses
 * turn hook calls into a string that is compared whole, which catches extra calls as well as a
 * wrong order.
 */
#include "engine/graphics/CAnimSprite.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/graphics/SpriteTestSupport.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace sprite_test;

namespace {

class AnimSprite : public SpriteTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(target.Create(32, 32, 32, false));
        target.FillAll(0);
        MakeSolid(white, 8, 4, kWhite);
    }
    CSurface target;
    CSurface white;
};

// Logs its hooks.
class HookLog : public CAnimSprite {
public:
    void OnAppearBegin() override { log += "appear-begin "; }
    void OnAppearEnd() override { log += "appear-end "; }
    void OnDisappearBegin() override { log += "disappear-begin "; }
    void OnDisappearEnd() override { log += "disappear-end "; }
    std::string log;
};

} // namespace

TEST_F(AnimSprite, AlphaIsTheProductWithTheFadeFactor)
{
    CAnimSprite sprite;
    ASSERT_TRUE(sprite.SetSurface(&white));
    sprite.SetPosition(0, 0);
    sprite.SetAlpha(128);
    EXPECT_EQ(sprite.GetAlpha(), 128);
    sprite.SetFadeFactor(128);
    EXPECT_EQ(sprite.GetAlpha(), 64);
    sprite.Draw(&target, RECT{0, 0, 32, 32});
    EXPECT_EQ(target.GetPixel(0, 0) & 0xFF, 64u);

    // The factor is clamped at both ends: 255 and above count as a full 256, negative values as 0.
    // With the alpha at 256 the product equals the factor used, so 254 reads back as 254.
    const struct {
        int32_t factor;
        int32_t drawn;
    } cases[] = {{255, 256}, {300, 256}, {254, 254}, {128, 128}, {0, 0}, {-5, 0}};
    sprite.SetAlpha(256);
    for (const auto& c : cases) {
        sprite.SetFadeFactor(c.factor);
        EXPECT_EQ(sprite.GetAlpha(), c.drawn) << c.factor;
    }
}

TEST_F(AnimSprite, DestinationIsPositionPlusLocalRectangle)
{
    CAnimSprite sprite;
    ASSERT_TRUE(sprite.SetSurface(&white));
    // The local rectangle is still the surface's 8 x 4 and sets the size: the corner (10, 20)
    // gives right 18 and bottom 24, and the 500s have no effect.
    sprite.SetDestRect(10, 20, 500, 500);
    EXPECT_EQ(sprite.GetDestRect(), (RECT{10, 20, 18, 24}));
    sprite.SetLocalOffset(-2, 3);
    EXPECT_EQ(sprite.GetDestRect(), (RECT{8, 23, 16, 27}));
    // Replaces the offset as well as the size: from position (1, 1) the result starts at (1, 1),
    // with no trace of (-2, 3).
    sprite.SetLocalRect(0, 0, 16, 8);
    sprite.SetPosition(1, 1);
    EXPECT_EQ(sprite.GetDestRect(), (RECT{1, 1, 17, 9}));
}

TEST_F(AnimSprite, RunsFinishBeforeANewOneStarts)
{
    HookLog sprite;
    sprite.Appear();
    EXPECT_TRUE(sprite.IsAppearing());
    sprite.log.clear();
    sprite.Appear();
    EXPECT_EQ(sprite.log, "appear-end appear-begin ");
    sprite.log.clear();
    sprite.Disappear();
    EXPECT_EQ(sprite.log, "appear-end disappear-begin ");
    EXPECT_TRUE(sprite.IsDisappearing());
    // The default step ends the run in the first Update.
    sprite.log.clear();
    sprite.Update();
    EXPECT_EQ(sprite.log, "disappear-end ");
    EXPECT_FALSE(sprite.IsAnimating());
    sprite.Finish();
    sprite.Update();
    EXPECT_EQ(sprite.log, "disappear-end ");
    sprite.SetUserValue(42);
    EXPECT_EQ(sprite.GetUserValue(), 42);
}

namespace {

// Notes what its appear-end hook sees and runs `action` in the first one.
class EndHook : public HookLog {
public:
    void OnAppearEnd() override
    {
        HookLog::OnAppearEnd();
        sawAppearing = IsAppearing();
        if (action) {
            // The action may start a new run whose end calls this hook again. Taking it out of the
            // member first makes it run once and keeps the callable alive while it executes.
            const auto once = std::move(action);
            action = nullptr;
            once(*this);
        }
    }
    bool sawAppearing = false;
    std::function<void(CAnimSprite&)> action;
};

} // namespace

// Finish, Appear or Disappear called from inside the end hook must not call that hook a second
// time for the same run: each expected log holds a single appear-end.
TEST_F(AnimSprite, TheEndHookRunsWhileTheRunLastsAndMayStartAnother)
{
    const struct {
        const char* name;
        std::function<void(CAnimSprite&)> action;
        const char* log;
        int32_t state; // 0 idle, 1 appearing, 2 disappearing
    } cases[] = {
        {"nothing", nullptr, "appear-end ", 0},
        {"Finish", [](CAnimSprite& s) { s.Finish(); }, "appear-end ", 0},
        {"Appear", [](CAnimSprite& s) { s.Appear(); }, "appear-end appear-begin ", 1},
        {"Disappear", [](CAnimSprite& s) { s.Disappear(); }, "appear-end disappear-begin ", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EndHook sprite;
        sprite.action = c.action;
        sprite.Appear();
        sprite.log.clear();
        sprite.Update(); // the default step ends the run
        EXPECT_TRUE(sprite.sawAppearing);
        EXPECT_EQ(sprite.log, c.log);
        EXPECT_EQ(sprite.IsAnimating(), c.state != 0);
        EXPECT_EQ(sprite.IsAppearing(), c.state == 1);
        EXPECT_EQ(sprite.IsDisappearing(), c.state == 2);
    }
    // The run a hook started ends in its own time, with its own hook.
    EndHook sprite;
    // The first Update uses up the action and starts a second run; only the next Update ends that
    // one.
    sprite.action = [](CAnimSprite& s) { s.Appear(); };
    sprite.Appear();
    sprite.Update();
    sprite.log.clear();
    sprite.Update();
    EXPECT_EQ(sprite.log, "appear-end ");
    EXPECT_FALSE(sprite.IsAnimating());
}

TEST_F(AnimSprite, FreshLoadDrawsNothingUntilPositionAndAlphaAreSet)
{
    TempDir dir("anim");
    // A 2 x 1 white 24-bit BMP: one row of two pixels, padded to 8 bytes.
    graphics_test::Bytes row = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0};
    ASSERT_TRUE(WriteHostFile(dir / "w.bmp", graphics_test::MakeBmp(graphics_test::Bmp(2, 1, 24, row))));
    CAnimSprite sprite;
    ASSERT_TRUE(sprite.Load(dir.EnginePath("w.bmp"), 32, false));
    // Loading leaves an empty destination rectangle and alpha 0, so Draw has nothing to cover and
    // nothing to blend until the setters run.
    EXPECT_EQ(sprite.GetDestRect(), (RECT{0, 0, 0, 0}));
    EXPECT_EQ(sprite.GetAlpha(), 0);
    sprite.Draw(&target, RECT{0, 0, 32, 32});
    EXPECT_EQ(target.GetPixel(0, 0), 0u);

    // The position alone brings in the picture's 2 x 1 size: x 3 and 4 turn white and 5 stays
    // black.
    sprite.SetPosition(3, 3);
    sprite.SetAlpha(256);
    sprite.Draw(&target, RECT{0, 0, 32, 32});
    EXPECT_EQ(target.GetPixel(3, 3), 0xFFFFFFu);
    EXPECT_EQ(target.GetPixel(4, 3), 0xFFFFFFu);
    EXPECT_EQ(target.GetPixel(5, 3), 0u);
}

/*
 * Tests how a CButtonGroup passes mouse input to its buttons and stands in as their listener.
 * Adding a button swaps in another listener that forwards to the button's own one, and leaving the
 * group by Remove, Clear or destruction puts the own one back unless it was changed meanwhile. The
 * tests send points through Mouse, then read button states (0 idle, 1 hovered, 2 pressed) and the
 * letters the recorders logged. The last two destroy a button or the group from inside a
 * notification that the group is still forwarding.
 */
#include "engine/graphics/CButtonGroup.h"
#include "engine/graphics/CButtonSprite.h"
#include "engine/graphics/IButtonListener.h"
#include "engine/platform/Window.h"
#include "tests/graphics/SpriteTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace sprite_test;

namespace {

// Writes P, C and H for OnPressed, OnClicked and OnHover; the matching
// function, when set, runs after the log is written.
class Recorder : public IButtonListener {
public:
    void OnPressed(CButtonSprite*) override { Note('P', onPressed); }
    void OnClicked(CButtonSprite*) override { Note('C', onClicked); }
    void OnHover(CButtonSprite*) override { Note('H', onHover); }
    std::string log;
    std::function<void()> onPressed;
    std::function<void()> onClicked;
    std::function<void()> onHover;

private:
    // Takes the function by reference and calls it in place, so that function must not reassign
    // its own member while it runs.
    void Note(char c, const std::function<void()>& then)
    {
        log += c;
        if (then)
            then();
    }
};

// Buttons of 20 x 10 over one sheet. The group stops a press at the button
// under the system pointer, which the tests place with SetCursorPos (no
// window: the layer keeps the position as given).
class ButtonGroup : public SpriteTest {
protected:
    void SetUp() override { MakeSolid(sheet, 20, 50, kRed); }
    void Make(CButtonSprite& button, int32_t x, int32_t y, Recorder& listener)
    {
        ASSERT_TRUE(button.CreateFromSurface(&sheet, 1, 5));
        button.SetPosition(x, y);
        button.SetListener(&listener);
    }
    static void Mouse(CButtonGroup& group, int32_t x, int32_t y, bool pressed)
    {
        platform::SetCursorPos(x, y);
        group.OnMouse(x, y, pressed);
    }

    CSurface sheet;
};

} // namespace

TEST_F(ButtonGroup, APressReachesOnlyTheFirstButtonUnderThePointer)
{
    Recorder la, lb;
    CButtonSprite a, b;
    Make(a, 10, 10, la);
    Make(b, 10, 10, lb);
    // Declared after the buttons, so it is destroyed before them: its destructor still hands
    // listeners back to its buttons.
    CButtonGroup group;
    group.Add(&a, false);
    group.Add(&b, false);
    Mouse(group, 15, 15, false);
    EXPECT_EQ(a.GetState(), 1);
    EXPECT_EQ(b.GetState(), 1);
    // Both buttons cover (15, 15). The hover reached both, but the press stops at a, the first
    // added, and b keeps its hover state without logging P.
    Mouse(group, 15, 15, true);
    EXPECT_EQ(a.GetState(), 2);
    EXPECT_EQ(b.GetState(), 1);
    EXPECT_EQ(lb.log, "H");
    EXPECT_TRUE(group.IsCursorOverAny());
    group.DisableAll();
    EXPECT_TRUE(group.IsCursorOverAny()); // disabled buttons count too
    platform::SetCursorPos(50, 50);
    EXPECT_FALSE(group.IsCursorOverAny());
}

TEST_F(ButtonGroup, DisabledButtonsGetNoMouse)
{
    Recorder la, lb;
    CButtonSprite a, b;
    Make(a, 10, 10, la);
    Make(b, 10, 10, lb);
    CButtonGroup group;
    group.Add(&a, false);
    group.Add(&b, false);
    group.Disable(&a);
    // The press passes over the disabled a and reaches b, though a was added first. It takes b
    // from 0 straight to 2, with no hover needed before it.
    Mouse(group, 15, 15, true);
    EXPECT_EQ(a.GetState(), 0);
    EXPECT_EQ(b.GetState(), 2);
    group.EnableAll();
    Mouse(group, 15, 15, false);
    EXPECT_EQ(a.GetState(), 1);
}

TEST_F(ButtonGroup, AddingTwiceKeepsOneEntryAndTheFirstListener)
{
    Recorder la;
    CButtonSprite a;
    Make(a, 10, 10, la);
    CButtonGroup group;
    group.Add(&a, false);
    // If the second Add saved the listener again, it would save the group's own and la would be
    // lost. The single P and the restored la below rule that out.
    group.Add(&a, true);
    EXPECT_NE(a.GetListener(), &la);
    Mouse(group, 15, 15, true);
    EXPECT_EQ(la.log, "P");
    group.Remove(&a);
    EXPECT_FALSE(group.Contains(&a));
    EXPECT_EQ(a.GetListener(), &la);
    group.Add(nullptr, false);
    EXPECT_FALSE(group.Contains(nullptr));
}

TEST_F(ButtonGroup, HideThenShowRestoresTheAlpha)
{
    Recorder la;
    CButtonSprite a;
    Make(a, 10, 10, la);
    a.SetAlpha(200);
    CButtonGroup group;
    group.Add(&a, false);
    group.Show(&a);
    EXPECT_EQ(a.GetAlpha(), 200);
    group.Hide(&a);
    // a is already hidden here; saving its alpha a second time would store 0, and ShowAll could
    // not bring back 200.
    group.HideAll();
    EXPECT_EQ(a.GetAlpha(), 0);
    // Hidden buttons still get the mouse.
    Mouse(group, 15, 15, false);
    EXPECT_EQ(a.GetState(), 1);
    group.ShowAll();
    EXPECT_EQ(a.GetAlpha(), 200);
    group.Show(&a);
    EXPECT_EQ(a.GetAlpha(), 200);
}

TEST_F(ButtonGroup, ExclusivePressLocksTheGroupUntilItsClick)
{
    Recorder la, lb;
    CButtonSprite a, b;
    Make(a, 10, 10, la);
    Make(b, 40, 10, lb);
    CButtonGroup group;
    group.Add(&a, true);
    group.Add(&b, false);
    Mouse(group, 15, 15, true);
    EXPECT_EQ(la.log, "P");
    // Moving off a does not end its press: the lock holds, so neither this hover nor the next
    // press reaches b.
    Mouse(group, 45, 15, false);
    Mouse(group, 45, 15, true);
    EXPECT_EQ(b.GetState(), 0);
    EXPECT_EQ(lb.log, "");
    // Going from state 2 to 0 is what sends the click, and the click unlocks the group.
    a.ChangeState(0); // the owner ends the press
    EXPECT_EQ(la.log, "PC");
    Mouse(group, 45, 15, false);
    EXPECT_EQ(b.GetState(), 1);
}

TEST_F(ButtonGroup, ButtonsLeavingTheGroupGetTheirListenerBack)
{
    Recorder la, lb, lc, other;
    CButtonSprite a, b, c;
    Make(a, 10, 10, la);
    Make(b, 10, 10, lb);
    Make(c, 10, 10, lc);
    {
        CButtonGroup group;
        group.Add(&a, true);
        group.Add(&b, false);
        group.Add(&c, false);
        c.SetListener(&other); // set after the group: left as it is
        group.Remove(&a);
        group.Remove(&c);
        EXPECT_EQ(a.GetListener(), &la);
        EXPECT_EQ(c.GetListener(), &other);
    }
    EXPECT_EQ(b.GetListener(), &lb);
    // Clicked after the group is gone, each reaches its own listener.
    a.OnMouse(15, 15, true);
    b.OnMouse(15, 15, true);
    EXPECT_EQ(la.log, "P");
    EXPECT_EQ(lb.log, "P");

    CButtonGroup cleared;
    cleared.Add(&a, false);
    cleared.Clear();
    EXPECT_EQ(a.GetListener(), &la);
}

TEST_F(ButtonGroup, AButtonMayBeRemovedAndDestroyedFromItsOwnPress)
{
    Recorder la, lb;
    auto* a = new CButtonSprite;
    CButtonSprite b;
    Make(*a, 10, 10, la);
    Make(b, 10, 10, lb);
    CButtonGroup group;
    group.Add(a, true);
    group.Add(&b, false);
    // Remove comes before delete so that the group no longer holds the pointer; setting a to null
    // shows that the hook ran.
    la.onPressed = [&] {
        group.Remove(a);
        delete a;
        a = nullptr;
    };
    Mouse(group, 15, 15, true);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(la.log, "P");
    // The press ended at the removed button.
    EXPECT_EQ(b.GetState(), 0);
    EXPECT_TRUE(group.Contains(&b));
}

TEST_F(ButtonGroup, TheGroupMayBeDestroyedFromInsideANotificationItForwards)
{
    enum class From { PressInOnMouse, HoverInOnMouse, ClickByTheOwner };
    for (const From from : {From::PressInOnMouse, From::HoverInOnMouse, From::ClickByTheOwner}) {
        SCOPED_TRACE(static_cast<int>(from));
        Recorder la, lb;
        CButtonSprite a, b;
        Make(a, 10, 10, la);
        Make(b, 40, 10, lb);
        auto* group = new CButtonGroup;
        group->Add(&a, true);
        group->Add(&b, false);
        // Captures group by reference, so the null it leaves is seen by the check after the
        // switch.
        const auto destroy = [&] {
            delete group;
            group = nullptr;
        };
        switch (from) {
        case From::PressInOnMouse:
            la.onPressed = destroy;
            // The reference Mouse holds dangles once OnMouse returns, so Mouse must not touch the
            // group after that call.
            Mouse(*group, 15, 15, true);
            break;
        case From::HoverInOnMouse:
            // The walk had b still to go.
            la.onHover = destroy;
            Mouse(*group, 15, 15, false);
            break;
        case From::ClickByTheOwner:
            // The press must leave the group alive; the click then arrives through ChangeState,
            // outside any OnMouse of the group.
            la.onClicked = destroy;
            Mouse(*group, 15, 15, true);
            ASSERT_NE(group, nullptr);
            a.ChangeState(0);
            break;
        }
        EXPECT_EQ(group, nullptr);
        // Both have their own listeners back and keep working.
        EXPECT_EQ(a.GetListener(), &la);
        EXPECT_EQ(b.GetListener(), &lb);
        la.onPressed = la.onClicked = la.onHover = nullptr;
        // Back to state 0 so that the next press counts as a new one; a click this may log is
        // cleared before the comparison.
        a.ChangeState(0);
        la.log.clear();
        a.OnMouse(15, 15, true);
        b.OnMouse(45, 15, true);
        EXPECT_EQ(la.log, "P");
        EXPECT_EQ(lb.log, "P");
    }
}

/*
 * Drives a CSpriteControl over a 64x64 target and checks the result by reading back pixels and
 * lists of dirty rectangles. A change to a sprite marks areas, DrawDirty gathers them and redraws
 * the children inside them from low priority to high, and whatever lies outside keeps its old
 * pixels. Many tests therefore plant odd pixel values or count draws to show what was left alone.
 * The fixture's control starts with a grey background beneath the tests' sprites, and a frame must
 * be drawn before a test can look at the marks of a later change alone. The later tests remove
 * siblings in the middle of an update or draw pass, while the control is still walking its
 * children.
 */
#include "engine/graphics/CColorSprite.h"
#include "engine/graphics/CDirtyRectSurface.h"
#include "engine/graphics/CImageSprite.h"
#include "engine/graphics/CSpriteControl.h"
#include "tests/graphics/SpriteTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace sprite_test;

namespace {

class SpriteControl : public SpriteTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(target.Create(64, 64, 32, false));
        target.FillAll(0);
        background.SetRect(0, 0, 64, 64);
        background.SetColor(kGrey);
        // Priority -100 puts the grey below the sprites of the tests, so an area that a sprite
        // leaves turns grey instead of keeping stale pixels.
        control.Push(&background, -100);
    }
    // One frame drawn; afterwards the target's own list is emptied.
    void Frame()
    {
        // Draws the fixture's own control; tests with a separate control must call DrawDirty or
        // Draw on that one themselves.
        control.DrawDirty(&target);
        target.m_DirtyRectList.Clear();
    }
    static CColorSprite* Box(CColorSprite& s, RECT r, COLORREF c)
    {
        s.SetRect(r.left, r.top, r.right, r.bottom);
        s.SetColor(c);
        return &s;
    }
    uint32_t At(int32_t x, int32_t y) { return target.GetPixel(x, y); }

    CDirtyRectSurface target;
    CColorSprite background;
    CSpriteControl control;
};

} // namespace

// The boxes overlap in steps: (1, 1) lies in a alone, (3, 3) in a and b, (5, 5) in all three. The
// colour at each point thus names the topmost box there, and blue at (5, 5) means the last push is
// drawn last.
TEST_F(SpriteControl, EqualPrioritiesDrawInPushOrderAndKeepItAfterSetPriority)
{
    CColorSprite a, b, c;
    control.Push(Box(a, {0, 0, 6, 6}, kRed), 0);
    control.Push(Box(b, {2, 2, 8, 8}, kGreen), 0);
    control.Push(Box(c, {4, 4, 10, 10}, kBlue), 0);
    for (int pass = 0; pass < 2; ++pass) {
        Frame();
        EXPECT_EQ(At(1, 1), Px(kRed)) << pass;
        EXPECT_EQ(At(3, 3), Px(kGreen)) << pass;
        EXPECT_EQ(At(5, 5), Px(kBlue)) << pass;
        // The first keeps its place among its equals.
        control.SetPriority(&a, 0);
    }
    // Pushed lower than all: under them in the very frame of the push.
    CColorSprite under;
    // Priority -1 lies between the background's -100 and the boxes' 0. Point (11, 0) is covered by
    // this box and the background alone, so yellow there shows it above the grey, while (5, 5)
    // shows it below the others.
    control.Push(Box(under, {0, 0, 12, 12}, kYellow), -1);
    Frame();
    EXPECT_EQ(At(1, 1), Px(kRed));
    EXPECT_EQ(At(5, 5), Px(kBlue));
    EXPECT_EQ(At(11, 0), Px(kYellow));
    EXPECT_EQ(At(20, 20), Px(kGrey));
}

TEST_F(SpriteControl, PushTopAndPriorityQueries)
{
    CSpriteControl empty;
    CColorSprite a, b, c;
    // With no other child to measure from, PushTop gives a fixed low priority.
    empty.PushTop(&a);
    EXPECT_EQ(empty.GetPriority(&a), -1000);
    empty.SetPriority(&a, 5);
    empty.Push(&b, -3);
    // The new priority follows the highest one present, not the latest push: a has 5, so c gets 5
    // + 10 = 15, where counting from b would give 7.
    empty.PushTop(&c);
    EXPECT_EQ(empty.GetPriority(&c), 15);
    EXPECT_EQ(empty.GetPriority(nullptr), 0);
    CColorSprite absent;
    // An absent sprite reports 0, which is also a valid priority; Contains is what tells the two
    // apart.
    EXPECT_EQ(empty.GetPriority(&absent), 0);
    EXPECT_FALSE(empty.GetHidden(&absent));
    EXPECT_FALSE(empty.Contains(nullptr));
    // Null pushes are ignored, and the entries made before them stay.
    empty.PushTop(nullptr);
    empty.Push(nullptr, 0);
    EXPECT_TRUE(empty.Contains(&c));
}

TEST_F(SpriteControl, ASecondPushLeavesOneEntry)
{
    // Half-transparent white over black: drawn twice per frame it would
    // come out lighter.
    CSurface white;
    MakeSolid(white, 8, 8, kWhite);
    CImageSprite sprite;
    ASSERT_TRUE(sprite.SetSurface(&white));
    sprite.SetAlpha(128);
    // Without the background the sprite blends over the black of SetUp, so its brightness depends
    // on the number of draws alone: about half of white after one, about three quarters after two.
    control.Remove(&background);
    control.Push(&sprite, 1);
    // The second push does not update the priority either; it stays 1, and SetPriority is the way
    // to change it.
    control.Push(&sprite, 7);
    EXPECT_EQ(control.GetPriority(&sprite), 1);
    Frame();
    const uint32_t once = At(3, 3);
    EXPECT_NE(once, 0u);
    target.FillAll(0);
    control.Remove(&sprite);
    EXPECT_FALSE(control.Contains(&sprite));
    // This round pushes once without doubt, on black again, so an equal pixel proves that the
    // double push above was also drawn once.
    control.Push(&sprite, 1);
    Frame();
    EXPECT_EQ(At(3, 3), once);
}

TEST_F(SpriteControl, OnlyDirtyAreasAreRedrawn)
{
    CColorSprite box;
    control.Push(Box(box, {0, 0, 8, 8}, kRed), 0);
    Frame();
    EXPECT_EQ(At(60, 60), Px(kGrey));

    // A frame without dirty rectangles changes no pixel.
    target.SetPixel(60, 60, 0x123456);
    // This mark lies inside the box. It survives the idle frame and must vanish when the box moves
    // away, which shows that the old area was really repainted.
    target.SetPixel(4, 4, 0x654321);
    const std::vector<uint32_t> before = Pixels(target);
    Frame();
    EXPECT_EQ(FirstDifference(target, before), "");

    // Moving repaints the old and the new area only.
    box.SetPosition(20, 0);
    Frame();
    EXPECT_EQ(At(4, 4), Px(kGrey));
    EXPECT_EQ(At(24, 4), Px(kRed));
    EXPECT_EQ(At(60, 60), 0x123456u); // outside both areas

    // Remove repaints what lay under the sprite.
    control.Remove(&box);
    Frame();
    EXPECT_EQ(At(24, 4), Px(kGrey));
    EXPECT_EQ(At(60, 60), 0x123456u);
}

// Hiding marks the area where the sprite was last seen, and showing marks the area where it stands
// then. Moves in between need no marks because nothing of the sprite is on the target.
TEST_F(SpriteControl, HiddenChildMarksOnlyWhenHiddenOrShown)
{
    CColorSprite box;
    control.Push(Box(box, {0, 0, 8, 8}, kRed), 0);
    Frame();
    control.SetHidden(&box, true);
    EXPECT_TRUE(control.GetHidden(&box));
    EXPECT_EQ(DirtyRects(control), (std::vector<RECT>{{0, 0, 8, 8}}));
    Frame();
    EXPECT_EQ(At(4, 4), Px(kGrey));
    EXPECT_EQ(control.GetDirtyRectCount(), 0);

    // Changes while hidden make no rectangle.
    box.SetPosition(20, 0);
    box.SetColor(kBlue);
    EXPECT_EQ(control.GetDirtyRectCount(), 0);
    // A mark in the hidden box's new area: it would be overwritten if the move had made a dirty
    // rectangle there after all.
    target.SetPixel(24, 4, 0x123456);
    Frame();
    EXPECT_EQ(At(24, 4), 0x123456u);

    control.SetHidden(&box, false);
    // The old place {0, 0, 8, 8} is missing from the list because it was already repainted when
    // the box was hidden.
    EXPECT_EQ(DirtyRects(control), (std::vector<RECT>{{20, 0, 28, 8}}));
    Frame();
    EXPECT_EQ(At(24, 4), Px(kBlue));
    EXPECT_EQ(control.GetDirtyRectCount(), 0);
}

TEST_F(SpriteControl, NestedControlGathersOncePerFrame)
{
    CSpriteControl inner;
    CColorSprite box;
    inner.Push(Box(box, {0, 0, 8, 8}, kRed), 0);
    control.Push(&inner, 0);
    Frame();

    box.SetPosition(8, 0);
    // The old area {0, 0, 8, 8} and the new one {8, 0, 16, 8} share an edge and come out as one
    // rectangle.
    EXPECT_EQ(DirtyRects(inner), (std::vector<RECT>{{0, 0, 16, 8}}));
    // Asked again in the same frame, it does not gather again.
    box.SetPosition(40, 40);
    // The outer control reports what the inner one has already gathered, so the move to (40, 40)
    // does not show up yet. Gathering again here would give the two controls different ideas of
    // the same frame.
    EXPECT_EQ(DirtyRects(control), (std::vector<RECT>{{0, 0, 16, 8}}));
    EXPECT_EQ(DirtyRects(inner), (std::vector<RECT>{{0, 0, 16, 8}}));
    Frame();
    // The next frame gathers anew.
    box.SetPosition(50, 50);
    // The old and new boxes lie two pixels apart, so they stay separate, unlike the touching pair
    // above.
    EXPECT_EQ(DirtyRects(inner), (std::vector<RECT>{{40, 40, 48, 48}, {50, 50, 58, 58}}));
}

TEST_F(SpriteControl, ClipRectLimitsDrawing)
{
    CSpriteControl clipped;
    CColorSprite box;
    clipped.Push(Box(box, {0, 0, 16, 16}, kRed), 0);
    clipped.SetClipRect(4, 4, 8, 8);
    EXPECT_TRUE(clipped.IsClipped());
    RECT clip;
    EXPECT_EQ(clipped.GetClipRect(clip), (RECT{4, 4, 8, 8}));
    // The fixture's control is never drawn in this test, so pixels outside the clip keep the 0 of
    // SetUp instead of turning grey. Right and bottom are exclusive: (7, 7) is drawn and (8, 8) is
    // not.
    clipped.DrawDirty(&target);
    EXPECT_EQ(At(4, 4), Px(kRed));
    EXPECT_EQ(At(7, 7), Px(kRed));
    EXPECT_EQ(At(8, 8), 0u);
    EXPECT_EQ(At(3, 3), 0u);
    // The list took the clip at its clear: later areas stay inside it.
    box.SetPosition(6, 6);
    // The move marks {0, 0, 16, 16} and {6, 6, 22, 22}. Cut to the clip, the second lies within
    // the first, which leaves the clip rectangle itself.
    EXPECT_EQ(DirtyRects(clipped), (std::vector<RECT>{{4, 4, 8, 8}}));
}

// Draw takes its area from the caller and not from the dirty list: an empty rectangle draws
// nothing, although the box is new and has not been drawn before.
TEST_F(SpriteControl, DrawOfANestedControlUsesTheGivenRectangle)
{
    CSpriteControl inner;
    CColorSprite box;
    inner.Push(Box(box, {0, 0, 16, 16}, kRed), 0);
    inner.Draw(&target, RECT{0, 0, 0, 0});
    EXPECT_EQ(At(1, 1), 0u);
    inner.Draw(&target, RECT{2, 2, 4, 4});
    EXPECT_EQ(At(2, 2), Px(kRed));
    EXPECT_EQ(At(4, 4), 0u);
    EXPECT_EQ(inner.GetDirtyRectCount(), 0);
}

namespace {

// Removes and destroys a sibling from its own Update, as an owner may.
class Remover : public CColorSprite {
public:
    // The victim is held by reference to the test's own pointer, so setting it to null is seen by
    // the test too.
    Remover(CSpriteControl& control, CColorSprite*& victim) : m_Control(control), m_Victim(victim) {}
    void Update() override
    {
        if (!m_Victim)
            return;
        // Remove comes before delete, so the control drops its entry while the sprite still
        // exists.
        m_Control.Remove(m_Victim);
        delete m_Victim;
        m_Victim = nullptr;
    }

private:
    CSpriteControl& m_Control;
    CColorSprite*& m_Victim;
};

// Counts its updates.
class Counter : public CColorSprite {
public:
    void Update() override { ++updates; }
    int updates = 0;
};

} // namespace

// The priorities place the victim directly after the remover, so it is the next child in line when
// it disappears. The counter behind it must still be updated exactly once, neither passed over nor
// visited twice.
TEST_F(SpriteControl, ChildMayRemoveASiblingFromItsUpdate)
{
    auto* victim = new CColorSprite;
    Box(*victim, {0, 0, 8, 8}, kRed);
    Remover remover(control, victim);
    Counter after, skipped;
    control.Push(&remover, 0);
    control.Push(victim, 1);
    control.Push(&after, 2);
    control.Push(&skipped, 3);
    control.SetSkipUpdate(&skipped, true);
    EXPECT_TRUE(control.GetSkipUpdate(&skipped));
    Frame();
    control.Update(); // the victim's Update would run on freed memory
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(after.updates, 1);
    EXPECT_EQ(skipped.updates, 0);
    Frame();
    EXPECT_EQ(At(4, 4), Px(kGrey));
}

namespace {

// Counts its draws.
class DrawCounter : public CColorSprite {
public:
    // The control calls this once for each dirty rectangle, so the count tells in how many of them
    // the sprite took part.
    void Draw(CSurface* target, RECT rect) override
    {
        ++draws;
        CColorSprite::Draw(target, rect);
    }
    int draws = 0;
};

// Once armed, its next draw removes two siblings and destroys the first.
class DrawRemover : public DrawCounter {
public:
    DrawRemover(CSpriteControl& control, CColorSprite*& victim, ISprite& kept)
        : m_Control(control), m_Victim(victim), m_Kept(kept)
    {
    }
    void Draw(CSurface* target, RECT rect) override
    {
        // Draws first, so the draw that does the removing is counted as well.
        DrawCounter::Draw(target, rect);
        if (!armed || !m_Victim)
            return;
        m_Control.Remove(m_Victim);
        delete m_Victim;
        m_Victim = nullptr;
        m_Control.Remove(&m_Kept);
    }
    // Stays false for the first frame, so that all siblings get onto the target before any is
    // removed.
    bool armed = false;

private:
    CSpriteControl& m_Control;
    CColorSprite*& m_Victim;
    ISprite& m_Kept;
};

} // namespace

TEST_F(SpriteControl, ASiblingRemovedInOneDirtyRectangleIsNotDrawnInTheNext)
{
    auto* victim = new CColorSprite;
    Box(*victim, {0, 0, 64, 64}, kRed);
    DrawCounter kept;
    Box(kept, {0, 0, 64, 64}, kBlue);
    DrawRemover remover(control, victim, kept);
    control.Push(&remover, 0);
    control.Push(victim, 1);
    control.Push(&kept, 2);
    // Brings the whole target to blue, the topmost colour, and uses up the marks of the pushes, so
    // that the next frame has the two small rectangles alone.
    Frame();
    remover.draws = kept.draws = 0;
    remover.armed = true;

    // Two separate rectangles: every child is drawn once in each.
    control.AddDirtyRect(RECT{0, 0, 4, 4});
    control.AddDirtyRect(RECT{40, 40, 44, 44});
    Frame();
    EXPECT_EQ(victim, nullptr);
    EXPECT_EQ(remover.draws, 2);
    // Kept is already gone when its turn comes in the first rectangle, hence 0 and not 1.
    EXPECT_EQ(kept.draws, 0);
    EXPECT_FALSE(control.Contains(&kept));
    // Both rectangles show the background; outside them the old picture.
    EXPECT_EQ(At(1, 1), Px(kGrey));
    EXPECT_EQ(At(41, 41), Px(kGrey));
    // Removing the siblings does not widen the frame already under way; this point lies in neither
    // rectangle.
    EXPECT_EQ(At(20, 20), Px(kBlue));
}

TEST_F(SpriteControl, ClearAndHideAllRepaintTheirAreas)
{
    CColorSprite a, b;
    control.Push(Box(a, {0, 0, 8, 8}, kRed), 0);
    control.Push(Box(b, {20, 0, 28, 8}, kBlue), 0);
    Frame();
    control.SetHiddenAll(true);
    Frame();
    // Nothing is drawn over them, the background being hidden too.
    EXPECT_EQ(At(4, 4), Px(kRed));
    target.FillAll(0);
    control.SetHiddenAll(false);
    // The background's 64x64 area would otherwise cover both boxes in the list that Clear leaves
    // behind.
    control.Remove(&background);
    Frame();
    EXPECT_EQ(At(4, 4), Px(kRed));
    EXPECT_EQ(At(24, 4), Px(kBlue));
    control.Clear();
    EXPECT_EQ(DirtyRects(control), (std::vector<RECT>{{0, 0, 8, 8}, {20, 0, 28, 8}}));
    EXPECT_FALSE(control.Contains(&a));
}

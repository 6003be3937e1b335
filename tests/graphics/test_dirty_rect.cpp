/*
 * Checks the list of changed rectangles behind a drawing surface, first on its own and then
 * through the drawing calls that fill it. Rects reads a list back by index and Show turns it into
 * text, so one string comparison covers count, order and coordinates. A clip given with SetClip
 * stays pending until Clear, so tests that want clipping call both before adding. The surface
 * tests reach the same kind of list through m_DirtyRectList, where Create supplies the clip.
 */
#include "engine/graphics/CDirtyRectList.h"
#include "engine/graphics/CDirtyRectSurface.h"
#include "engine/graphics/CMemorySurface.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<RECT> Rects(CDirtyRectList& list)
{
    std::vector<RECT> out;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        RECT r;
        list.GetRect(r, i);
        out.push_back(r);
    }
    return out;
}

// An empty vector gives an empty string, so a case that expects no rectangles still compares. Text
// also makes a failed expectation print its coordinates.
std::string Show(const std::vector<RECT>& rects)
{
    std::string s;
    for (const RECT& r : rects)
        s += "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
            std::to_string(r.bottom) + ")";
    return s;
}

struct ListCase {
    const char* name;
    bool clip800x600;
    std::vector<RECT> added;
    std::vector<RECT> expected;
    bool allDirty;
};

} // namespace

TEST(DirtyRectList, AddingFollowsTheMergeAndCollapseRules)
{
    // Touching counts as overlap: x 10 against 10 merges, 10 against 11 stays apart. Four separate
    // entries fit, and a fifth folds everything into one box, here (0,0) to (41,51), or into the
    // whole clip if one is in force. Area is counted after merging: (0,0,800,300) and
    // (0,299,800,599) sum to 480000, the clip's own area, but merge to 800 x 599 = 479200 and so
    // do not make all dirty.
    const ListCase cases[] = {
        {"overlap merges", false, {{0, 0, 10, 10}, {5, 5, 15, 15}}, {{0, 0, 15, 15}}, false},
        {"shared edge merges", false, {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}, false},
        {"shared corner merges", false, {{0, 0, 10, 10}, {10, 10, 20, 20}}, {{0, 0, 20, 20}}, false},
        {"a gap keeps two", false, {{0, 0, 10, 10}, {11, 0, 20, 10}}, {{0, 0, 10, 10}, {11, 0, 20, 10}}, false},
        {"contained is dropped", false, {{0, 0, 10, 10}, {2, 2, 4, 4}}, {{0, 0, 10, 10}}, false},
        {"empty and inverted are dropped", false, {{5, 5, 5, 9}, {9, 9, 3, 3}, {1, 1, 2, 2}}, {{1, 1, 2, 2}}, false},
        {"a bridge joins both sides", false, {{0, 0, 10, 10}, {30, 0, 40, 10}, {8, 0, 32, 10}}, {{0, 0, 40, 10}},
            false},
        {"a bridge to a later entry pulls in an earlier one", false,
            {{0, 0, 10, 10}, {50, 0, 60, 10}, {100, 0, 110, 10}, {9, 0, 101, 5}}, {{0, 0, 110, 10}}, false},
        {"four separate stay", false, {{0, 0, 1, 1}, {10, 0, 11, 1}, {20, 0, 21, 1}, {30, 0, 31, 1}},
            {{0, 0, 1, 1}, {10, 0, 11, 1}, {20, 0, 21, 1}, {30, 0, 31, 1}}, false},
        {"a fifth collapses to the bounding box", false,
            {{0, 0, 1, 1}, {10, 0, 11, 1}, {20, 0, 21, 1}, {30, 0, 31, 1}, {40, 50, 41, 51}}, {{0, 0, 41, 51}}, false},
        {"a fifth with a clip makes all dirty", true,
            {{0, 0, 1, 1}, {10, 0, 11, 1}, {20, 0, 21, 1}, {30, 0, 31, 1}, {40, 50, 41, 51}}, {{0, 0, 800, 600}}, true},
        {"areas reaching the clip area make all dirty", true, {{0, 0, 800, 300}, {0, 300, 800, 600}},
            {{0, 0, 800, 600}}, true},
        {"areas short of the clip area stay", true, {{0, 0, 800, 300}, {0, 299, 800, 599}}, {{0, 0, 800, 599}}, false},
        {"one rectangle the size of the clip", true, {{-5, -5, 900, 700}}, {{0, 0, 800, 600}}, true},
        {"outside the clip is dropped", true, {{900, 10, 950, 20}}, {}, false},
        {"straddling the clip is cut", true, {{700, 10, 950, 20}}, {{700, 10, 800, 20}}, false},
    };
    for (const ListCase& c : cases) {
        CDirtyRectList list;
        if (c.clip800x600) {
            list.SetClip(0, 0, 800, 600);
            list.Clear();
        }
        for (const RECT& r : c.added)
            list.AddRect(r);
        EXPECT_EQ(Show(Rects(list)), Show(c.expected)) << c.name;
        EXPECT_EQ(list.IsAllDirty(), c.allDirty) << c.name;
        // Merged and collapsed entries stay behind the count: never read.
        for (int32_t i = list.GetCount(); i < 7; ++i) {
            // Starts non-zero, so a GetRect that left its output alone for an index past the count
            // would fail here.
            RECT r{1, 1, 1, 1};
            list.GetRect(r, i);
            EXPECT_EQ(Show({r}), Show({RECT{}})) << c.name << " index " << i;
        }
    }
}

TEST(DirtyRectList, AllDirtyIgnoresAdditionsUntilClear)
{
    CDirtyRectList list;
    list.SetClip(0, 0, 100, 100);
    list.Clear();
    list.AddXYWH(0, 0, 100, 100);
    ASSERT_TRUE(list.IsAllDirty());
    list.Add(-50, -50, -10, -10);
    list.Add(200, 200, 300, 300);
    EXPECT_EQ(Show(Rects(list)), "(0,0,100,100)");
    list.Clear();
    EXPECT_FALSE(list.IsAllDirty());
    EXPECT_EQ(list.GetCount(), 0);
    list.Add(1, 1, 2, 2);
    EXPECT_EQ(Show(Rects(list)), "(1,1,2,2)");
}

TEST(DirtyRectList, ClipComesIntoForceAtClear)
{
    CDirtyRectList list;
    RECT clip{1, 1, 1, 1};
    list.GetClip(clip);
    EXPECT_EQ(Show({clip}), "(0,0,0,0)");
    list.SetClip(0, 0, 10, 10);
    list.Add(5, 5, 20, 20);
    EXPECT_EQ(Show(Rects(list)), "(5,5,20,20)");
    list.GetClip(clip);
    EXPECT_EQ(Show({clip}), "(0,0,0,0)");
    list.Clear();
    list.GetClip(clip);
    EXPECT_EQ(Show({clip}), "(0,0,10,10)");
    list.Add(5, 5, 20, 20);
    EXPECT_EQ(Show(Rects(list)), "(5,5,10,10)");
    // A later clip replaces it at the next Clear; clipping never turns off.
    list.SetClip(0, 0, 6, 6);
    // The 6 x 6 clip is only pending here, so the 10-wide one still cuts 30 to 10; after Clear the
    // same call is cut to 6.
    list.Add(0, 0, 30, 1);
    EXPECT_EQ(Show(Rects(list)), "(5,5,10,10)(0,0,10,1)");
    list.Clear();
    list.Add(0, 0, 30, 1);
    EXPECT_EQ(Show(Rects(list)), "(0,0,6,1)");
}

TEST(DirtyRectList, CollapseBringsAPendingClipIntoForce)
{
    CDirtyRectList list;
    for (int32_t i = 0; i < 4; ++i)
        list.AddXYWH(i * 10, 0, 1, 1);
    // Set after four entries, this clip is still pending when the fifth forces the collapse. The
    // box (0,0,41,1) is therefore left uncut, the clip takes effect with it, and the next Add is
    // cut from 9 to 5 wide.
    list.SetClip(0, 0, 5, 5);
    list.AddXYWH(40, 0, 1, 1);
    EXPECT_EQ(Show(Rects(list)), "(0,0,41,1)");
    RECT clip;
    list.GetClip(clip);
    EXPECT_EQ(Show({clip}), "(0,0,5,5)");
    list.Add(0, 3, 9, 4);
    EXPECT_EQ(Show(Rects(list)), "(0,0,41,1)(0,3,5,4)");
}

TEST(DirtyRectList, ExtremeCoordinatesDoNotOverflow)
{
    CDirtyRectList list;
    list.Add(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    // x + w comes to 4294967293, beyond int32_t, and must not end up as a second entry.
    list.AddXYWH(INT32_MAX - 1, 0, INT32_MAX, 1);
    EXPECT_EQ(list.GetCount(), 1);
    CDirtyRectList clipped;
    clipped.SetClip(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    clipped.Clear();
    // The clip is 2^32 - 1 on a side. Its area modulo 2^32 is 1, the same as this 1 x 1 rectangle,
    // so a 32-bit product would wrongly report all dirty.
    clipped.Add(0, 0, 1, 1);
    EXPECT_EQ(clipped.GetCount(), 1);
    EXPECT_FALSE(clipped.IsAllDirty());
}

TEST(DirtyRectSurface, FillsRecordWhatTheyTouch)
{
    CDirtyRectSurface s;
    ASSERT_TRUE(s.Create(800, 600, 32, false));
    // Create leaves the surface size as a pending clip; without this Clear the fill would be
    // recorded from -10.
    s.m_DirtyRectList.Clear();
    s.Fill(0xFFFFFF, RECT{-10, -10, 50, 50});
    EXPECT_EQ(Show(Rects(s.m_DirtyRectList)), "(0,0,50,50)");
    s.FillAlpha(1, RECT{100, 100, 110, 120});
    CMemorySurface source;
    ASSERT_TRUE(source.Create(10, 10, 32, false));
    source.FillAlphaAll(5);
    s.CopyAlpha(&source, RECT{300, 0, 310, 10}, RECT{0, 0, 10, 10});
    EXPECT_EQ(Show(Rects(s.m_DirtyRectList)), "(0,0,50,50)(100,100,110,120)(300,0,310,10)");
    EXPECT_EQ(s.GetAlpha(305, 5), 5);
    s.FillAll(0);
    EXPECT_TRUE(s.m_DirtyRectList.IsAllDirty());
}

TEST(DirtyRectSurface, HooksRecordTheTouchedRect)
{
    CDirtyRectSurface s;
    ASSERT_TRUE(s.Create(100, 100, 16, false));
    s.m_DirtyRectList.Clear();
    const RECT r{0, 0, 1, 1};
    const POINT p{0, 0};
    const SIZE size{1, 1};
    // Of all the arguments only the last rectangle is recorded, so the sources can be null. In the
    // third call its right edge of 150 is cut to the surface width of 100.
    s.OnBlt(nullptr, &p, &r, &r, 255, 0, RECT{1, 1, 2, 2});
    s.OnStretchBlt(nullptr, &r, &r, &r, 255, 0, RECT{10, 10, 12, 12});
    s.OnTransitionBlt(nullptr, nullptr, &p, &p, &p, &size, &r, 512, RECT{50, 50, 150, 60});
    EXPECT_EQ(Show(Rects(s.m_DirtyRectList)), "(1,1,2,2)(10,10,12,12)(50,50,100,60)");
    // A plain handle ignores the hooks.
    CSurface plain;
    plain.OnBlt(nullptr, &p, &r, &r, 255, 0, RECT{1, 1, 2, 2});
}

TEST(DirtyRectSurface, RecordsEvenWhenNotCreatedAndClipsAfterLoadOrCreate)
{
    CDirtyRectSurface s;
    // With nothing created there is no clip, so the negative left edge is kept, while FillAll has
    // no area to add.
    s.Fill(0, RECT{-5, 0, 5, 5});
    s.FillAll(0);
    EXPECT_EQ(Show(Rects(s.m_DirtyRectList)), "(-5,0,5,5)");
    // Create neither empties the list nor clips at once: the old entry survives and (15,5,30,30)
    // goes in whole until the Clear below.
    ASSERT_TRUE(s.Create(20, 10, 24, false));
    s.Fill(0, RECT{15, 5, 30, 30});
    EXPECT_EQ(Show(Rects(s.m_DirtyRectList)), "(-5,0,5,5)(15,5,30,30)");
    s.m_DirtyRectList.Clear();
    s.Fill(0, RECT{15, 5, 30, 30});
    EXPECT_EQ(Show(Rects(s.m_DirtyRectList)), "(15,5,20,10)");
}

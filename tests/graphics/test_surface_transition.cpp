/*
 * Drives the transition blits of CSurface and compares what they report with what they draw. The
 * calls go to a surface whose hook logs each report, and the tests read that log beside the pixels
 * of the target and the rectangles of the GetRect twins. The fixture gives each test a fresh 16 by
 * 12 target and old picture and a 10 by 10 new picture. The log grows through a test, so its
 * expected size counts the reports so far.
 */
#include "engine/graphics/CSurface.h"
#include "engine/pixel/CBlendTables.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A surface that records what the pipeline tells it of its transitions.
class RecordingSurface : public CSurface {
public:
    struct Told {
        POINT dst, oldPt, newPt;
        SIZE size;
        RECT clip;
        int32_t progress;
        RECT touched;
    };
    void OnTransitionBlt(ISurface*, ISurface*, const POINT* dstPt, const POINT* oldPt, const POINT* newPt,
        const SIZE* size, const RECT* clip, int32_t progress, RECT touched) override
    {
        // The values are copied from behind the pointers, so a note can still be read once the
        // blit has returned.
        told.push_back({*dstPt, *oldPt, *newPt, *size, *clip, progress, touched});
    }
    std::vector<Told> told;
};

bool Equal(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class SurfaceTransition : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildBlendTables(); }
    void SetUp() override
    {
        ASSERT_TRUE(dst.Create(16, 12, 32, false));
        ASSERT_TRUE(oldS.Create(16, 12, 32, false));
        ASSERT_TRUE(newS.Create(10, 10, 32, false));
        // FillAll takes red in the low byte, while GetPixel answers it in bits 16 to 23: the old
        // picture is red and reads back as 0xFF0000, the new one is blue and reads back as
        // 0x0000FF.
        oldS.FillAll(0x0000FF);
        newS.FillAll(0xFF0000);
    }

    RecordingSurface dst;
    CSurface oldS, newS;
};

} // namespace

TEST_F(SurfaceTransition, DrawsThroughTheDispatcherAndTellsThisSurface)
{
    dst.BltTransition(1, &oldS, &newS, 2, 3, 0, 0, 1, 1, 20, 20, RECT{0, 0, 12, 12}, 1024);
    ASSERT_EQ(dst.told.size(), 1u);
    // Cut to the clip and the new picture (10 - 1 wide and high).
    EXPECT_TRUE(Equal(dst.told[0].touched, RECT{2, 3, 11, 12}));
    EXPECT_EQ(dst.told[0].size.cx, 20);
    EXPECT_EQ(dst.told[0].newPt.x, 1);
    EXPECT_EQ(dst.told[0].progress, 1024);
    // Progress 1024 shows the new picture, and 0 in the next call the old one. The pixel at x = 1
    // lies left of the region and stays black.
    EXPECT_EQ(dst.GetPixel(2, 3), 0x0000FFu);
    EXPECT_EQ(dst.GetPixel(1, 3), 0u);
    EXPECT_TRUE(Equal(dst.BltTransitionGetRect(1, &oldS, &newS, 2, 3, 0, 0, 1, 1, 20, 20, RECT{0, 0, 12, 12}, 0),
        RECT{2, 3, 11, 12}));

    dst.BltTransitionClip(1, &oldS, &newS, RECT{4, 4, 8, 8}, 0);
    ASSERT_EQ(dst.told.size(), 2u);
    // The size told is 16 by 12, although the new picture measures only 10 by 10.
    EXPECT_EQ(dst.told[1].size.cx, 16);
    EXPECT_EQ(dst.told[1].size.cy, 12);
    EXPECT_TRUE(Equal(dst.told[1].touched, RECT{4, 4, 8, 8}));
    EXPECT_EQ(dst.GetPixel(4, 4), 0xFF0000u);
    EXPECT_TRUE(Equal(dst.BltTransitionClipGetRect(1, &oldS, &newS, RECT{4, 4, 8, 8}, 0), RECT{4, 4, 8, 8}));

    dst.BltTransitionAll(1, &oldS, &newS, 0);
    ASSERT_EQ(dst.told.size(), 3u);
    EXPECT_TRUE(Equal(dst.told[2].clip, RECT{0, 0, 16, 12}));
    EXPECT_TRUE(Equal(dst.told[2].touched, RECT{0, 0, 10, 10}));
    EXPECT_TRUE(Equal(dst.BltTransitionAllGetRect(1, &oldS, &newS, 0), RECT{0, 0, 10, 10}));

    // Kind -1 through the handle: all white, the region reported.
    dst.BltTransitionAll(-1, &oldS, &newS, 0);
    // This corner lies outside the reported 10 by 10 region, yet it is white too.
    EXPECT_EQ(dst.GetPixel(15, 11), 0xFFFFFFu);
    EXPECT_TRUE(Equal(dst.told.back().touched, RECT{0, 0, 10, 10}));
}

TEST_F(SurfaceTransition, FailedChecksDoNothing)
{
    const struct {
        const char* name;
        ISurface* oldPicture;
        ISurface* newPicture;
        int32_t width, height;
        RECT clip;
    } cases[] = {
        {"null old", nullptr, &newS, 8, 8, {0, 0, 16, 12}},
        {"null new", &oldS, nullptr, 8, 8, {0, 0, 16, 12}},
        {"width 0", &oldS, &newS, 0, 8, {0, 0, 16, 12}},
        {"negative height", &oldS, &newS, 8, -1, {0, 0, 16, 12}},
        {"clip with negative bottom", &oldS, &newS, 8, 8, {0, 0, 16, -1}},
        {"clip with left = right", &oldS, &newS, 8, 8, {4, 0, 4, 12}},
    };
    for (const auto& c : cases) {
        dst.BltTransition(1, c.oldPicture, c.newPicture, 0, 0, 0, 0, 0, 0, c.width, c.height, c.clip, 1024);
        EXPECT_TRUE(dst.told.empty()) << c.name;
        EXPECT_EQ(dst.GetPixel(0, 0), 0u) << c.name;
    }
    dst.BltTransitionClip(1, &oldS, &newS, RECT{0, 0, -1, 12}, 1024);
    dst.BltTransitionAll(1, &oldS, nullptr, 1024);
    dst.BltTransitionClip(1, nullptr, &newS, RECT{0, 0, 16, 12}, 1024);
    EXPECT_TRUE(dst.told.empty());

    // The twins check only the two pictures.
    EXPECT_TRUE(Equal(
        dst.BltTransitionGetRect(1, &oldS, nullptr, 0, 0, 0, 0, 0, 0, 8, 8, RECT{0, 0, 16, 12}, 0), RECT{0, 0, 0, 0}));
    EXPECT_TRUE(Equal(dst.BltTransitionAllGetRect(1, nullptr, &newS, 0), RECT{0, 0, 0, 0}));
    // Both pictures are given, but a clip with left = right leaves no region.
    EXPECT_TRUE(Equal(dst.BltTransitionClipGetRect(1, &oldS, &newS, RECT{2, 2, 2, 2}, 0), RECT{0, 0, 0, 0}));
    // Kind 0 answers an empty rectangle even with valid pictures and sizes.
    EXPECT_TRUE(Equal(
        dst.BltTransitionGetRect(0, &oldS, &newS, 0, 0, 0, 0, 0, 0, 8, 8, RECT{0, 0, 16, 12}, 0), RECT{0, 0, 0, 0}));

    // A destination that is not created has no size: nothing happens.
    RecordingSurface empty;
    empty.BltTransitionAll(-1, &oldS, &newS, 0);
    EXPECT_TRUE(empty.told.empty());
}

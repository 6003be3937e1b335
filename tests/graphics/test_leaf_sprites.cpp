/*
 * Checks cell, image and colour sprites by drawing them onto real surfaces, so that a wrong
 * rectangle shows up as a wrong pixel. A test configures a sprite, then draws it and reads single
 * pixels back, or compares what the getters report. Setters record the areas they touch in a dirty
 * list and a draw empties it, so the marking test starts each case from an empty list. Rectangles
 * include their left and top edges and exclude their right and bottom ones.
 */
#include "engine/graphics/CCellSprite.h"
#include "engine/graphics/CColorSprite.h"
#include "engine/graphics/CImageSprite.h"
#include "tests/graphics/SpriteTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace sprite_test;

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with its own black 64 x 64
// target and nothing drawn earlier leaks in.
class LeafSprites : public SpriteTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(target.Create(64, 64, 32, false));
        target.FillAll(0);
    }
    uint32_t At(int32_t x, int32_t y) { return target.GetPixel(x, y); }

    CSurface target;
};

// A 100 x 30 surface whose column x has the pixel value x.
void MakeColumns(CSurface& surface)
{
    // ASSERT_TRUE returns from the enclosing function without a value, so this helper must stay
    // void and fill the caller's surface.
    ASSERT_TRUE(surface.Create(100, 30, 32, false));
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 100; ++x)
            surface.SetPixel(x, y, static_cast<uint32_t>(x));
}

} // namespace

TEST_F(LeafSprites, CellsOfAnUnevenGrid)
{
    CSurface columns;
    MakeColumns(columns);
    CCellSprite cell;
    ASSERT_TRUE(cell.SetSurface(&columns));
    // 100 columns over 3 cells give 100 / 3 = 33 each; column 99 is left over and belongs to no
    // cell.
    cell.SetCellCount(3, 1);
    int32_t w = 0, h = 0;
    cell.GetSize(w, h);
    EXPECT_EQ(w, 33);
    EXPECT_EQ(h, 30);
    const struct {
        int32_t cell;
        int32_t left;
    } cases[] = {{0, 0}, {1, 33}, {2, 66}};
    for (const auto& c : cases) {
        cell.SetCell(c.cell, 0);
        EXPECT_EQ(cell.GetFullSrcRect(), (RECT{c.left, 0, c.left + 33, 30})) << c.cell;
        // White differs from every column value (0 to 99), so a white pixel at x = 33 proves that
        // drawing stopped at the cell's width.
        target.FillAll(0xFFFFFF);
        cell.Draw(&target, RECT{0, 0, 64, 64});
        EXPECT_EQ(At(0, 0), static_cast<uint32_t>(c.left)) << c.cell;
        // The pixel value names the source column it came from: for cell 2, target column 32 must
        // show 66 + 32 = 98.
        EXPECT_EQ(At(32, 29), static_cast<uint32_t>(c.left + 32)) << c.cell;
        EXPECT_EQ(At(33, 0), 0xFFFFFFu) << c.cell;
    }
    // The last cell reaches the surface's right edge.
    cell.SetSrcRect(0, 0, 34, 30);
    // The source rectangle counts from the cell's corner. Cell 2 is still selected from the loop,
    // so 0 to 34 becomes 66 to 100 on the surface, while GetSrcRect keeps the relative values.
    EXPECT_EQ(cell.GetFullSrcRect(), (RECT{66, 0, 100, 30}));
    EXPECT_EQ(cell.GetSrcRect(), (RECT{0, 0, 34, 30}));
}

TEST_F(LeafSprites, SetCellCorrectsIndices)
{
    CSurface columns;
    MakeColumns(columns);
    CCellSprite cell;
    ASSERT_TRUE(cell.SetSurface(&columns));
    // An index outside the grid becomes 0; it is neither clamped nor wrapped, as both of those
    // would turn column 5 of 3 into 2. Each axis is corrected by itself: (3, 1) in a 3 x 2 grid
    // gives (0, 1).
    const struct {
        int32_t cols, rows, x, y, wantX, wantY;
    } cases[] = {
        {3, 1, 5, 0, 0, 0}, {3, 1, -1, 2, 0, 0}, {3, 2, 2, 1, 2, 1}, {3, 2, 3, 1, 0, 1}, {3, 2, 1, -1, 1, 0},
        {0, 0, 1, 1, 0, 0}, // a grid of 0 counts as 1 x 1
    };
    for (const auto& c : cases) {
        // The grid must come first, because SetCell checks the index against the grid in force:
        // row 1 would be out of range in the 3 x 1 grid of the case before.
        cell.SetCellCount(c.cols, c.rows);
        cell.SetCell(c.x, c.y);
        int32_t x = -9, y = -9;
        cell.GetCell(x, y);
        EXPECT_EQ(x, c.wantX) << c.cols << "x" << c.rows << " (" << c.x << ", " << c.y << ")";
        EXPECT_EQ(y, c.wantY) << c.cols << "x" << c.rows << " (" << c.x << ", " << c.y << ")";
    }
    int32_t cols = 0, rows = 0;
    cell.GetCellCount(cols, rows);
    EXPECT_EQ(cols, 1);
    EXPECT_EQ(rows, 1);
}

TEST_F(LeafSprites, SettersMarkTheirAreas)
{
    CSurface tile;
    MakeSolid(tile, 10, 10, kRed);
    const RECT home{10, 10, 20, 20};
    // Each case starts with the 10 x 10 tile at (10, 10), its whole surface as source and alpha
    // 256. An empty list means the setter saw no change; a move lists the old area before the new
    // one.
    const struct {
        const char* name;
        std::function<void(CImageSprite&)> change;
        std::vector<RECT> marked;
    } cases[] = {
        {"same destination", [](CImageSprite& s) { s.SetDestRect(10, 10, 20, 20); }, {}},
        {"new destination", [](CImageSprite& s) { s.SetDestRect(30, 10, 40, 20); }, {home, {30, 10, 40, 20}}},
        {"same position", [](CImageSprite& s) { s.SetPosition(10, 10); }, {}},
        {"same source", [](CImageSprite& s) { s.SetSrcRect(0, 0, 10, 10); }, {}},
        {"new source", [](CImageSprite& s) { s.SetSrcRect(0, 0, 5, 5); }, {home}},
        {"same alpha", [](CImageSprite& s) { s.SetAlpha(256); }, {}},
        {"new alpha", [](CImageSprite& s) { s.SetAlpha(100); }, {home}},
        {"clip", [](CImageSprite& s) { s.SetClipRect(0, 0, 15, 15); }, {home}},
        // The blend's area lies where the blit would draw on the target,
        // not inside the sprite's own 10 x 10 surface.
        {"blend", [](CImageSprite& s) { s.SetBlend(0, 0); }, {home}},
        {"same blend again",
            [](CImageSprite& s) {
                // The first call marks too, so its mark is cleared and the one expected can only
                // come from the repeat. Unlike the other setters, SetBlend marks even when its
                // values stay the same.
                s.SetBlend(0, 0);
                s.GetDirtyList().Clear();
                s.SetBlend(0, 0);
            },
            {home}},
        {"clear blend", [](CImageSprite& s) { s.ClearBlend(); }, {home}},
        {"release", [](CImageSprite& s) { s.Release(); }, {home}},
    };
    for (const auto& c : cases) {
        CImageSprite sprite;
        ASSERT_TRUE(sprite.SetSurface(&tile));
        sprite.SetPosition(10, 10);
        // Giving the sprite its surface and position may mark areas of its own, which must not
        // count towards the change under test.
        sprite.GetDirtyList().Clear();
        c.change(sprite);
        EXPECT_EQ(DirtyRects(sprite), c.marked) << c.name;
    }

    // The colour sprite follows other rules: setting the same colour marks, and alpha marks
    // nothing. When one area covers the other, only the larger is listed: growing from 10 to 20
    // wide gives the single rectangle {10, 10, 30, 20}.
    const struct {
        const char* name;
        std::function<void(CColorSprite&)> change;
        std::vector<RECT> marked;
    } colorCases[] = {
        {"same colour", [](CColorSprite& s) { s.SetColor(kRed); }, {home}},
        {"position", [](CColorSprite& s) { s.SetPosition(30, 10); }, {home, {30, 10, 40, 20}}},
        {"smaller", [](CColorSprite& s) { s.SetSize(5, 5); }, {home}},
        {"larger", [](CColorSprite& s) { s.SetSize(20, 10); }, {{10, 10, 30, 20}}},
        {"rect", [](CColorSprite& s) { s.SetRect(40, 40, 50, 45); }, {home, {40, 40, 50, 45}}},
        {"alpha", [](CColorSprite& s) { s.SetAlpha(0); }, {}},
    };
    for (const auto& c : colorCases) {
        CColorSprite sprite;
        sprite.SetRect(10, 10, 20, 20);
        sprite.SetColor(kRed);
        // Drawing with the all-zero rectangle puts nothing on the target but empties the dirty
        // list left by the two setters.
        sprite.Draw(&target, RECT{0, 0, 0, 0});
        ASSERT_EQ(sprite.GetDirtyRectCount(), 0);
        c.change(sprite);
        EXPECT_EQ(DirtyRects(sprite), c.marked) << c.name;
    }
}

TEST_F(LeafSprites, DrawsWithinTheRectangleStretchedWhenSizesDiffer)
{
    CSurface quad;
    ASSERT_TRUE(quad.Create(2, 2, 32, false));
    quad.SetPixel(0, 0, Px(kRed));
    quad.SetPixel(1, 0, Px(kGreen));
    quad.SetPixel(0, 1, Px(kBlue));
    quad.SetPixel(1, 1, Px(kWhite));
    CImageSprite sprite;
    ASSERT_TRUE(sprite.SetSurface(&quad));
    // Nearest sampling in 16.16 steps of (2 - 1) / (5 - 1): only the last
    // column and row reach the second source pixel.
    sprite.SetDestRect(4, 4, 9, 9);

    // The all-zero rectangle draws nothing but ends the frame.
    sprite.Draw(&target, RECT{0, 0, 0, 0});
    EXPECT_EQ(At(4, 4), 0u);
    EXPECT_EQ(sprite.GetDirtyRectCount(), 0);

    // The step is 65536 / 4 = 16384. Target column 7 is at 3 * 16384 = 49152, still source column
    // 0; column 8 reaches 65536, which is source column 1.
    sprite.Draw(&target, RECT{0, 0, 64, 64});
    EXPECT_EQ(At(4, 4), Px(kRed));
    EXPECT_EQ(At(7, 7), Px(kRed));
    EXPECT_EQ(At(8, 4), Px(kGreen));
    EXPECT_EQ(At(4, 8), Px(kBlue));
    EXPECT_EQ(At(8, 8), Px(kWhite));
    EXPECT_EQ(At(9, 9), 0u);

    // Alpha 0 keeps the sprite drawable and draws nothing.
    target.FillAll(0);
    sprite.SetAlpha(0);
    sprite.Draw(&target, RECT{0, 0, 64, 64});
    EXPECT_TRUE(sprite.IsDrawable());
    EXPECT_EQ(At(4, 4), 0u);

    // A clip limits what the given rectangle lets through.
    sprite.SetAlpha(256);
    // The clip cuts the stretched picture and doesn't squeeze it: column 5 stays red, whereas
    // fitting both source columns into 4 to 6 would make it green.
    sprite.SetClipRect(0, 0, 6, 64);
    sprite.Draw(&target, RECT{0, 0, 64, 64});
    EXPECT_EQ(At(5, 4), Px(kRed));
    EXPECT_EQ(At(6, 4), 0u);
}

TEST_F(LeafSprites, ColorSpriteFillsOnlyInsideBoth)
{
    CColorSprite box;
    box.SetRect(4, 4, 12, 12);
    box.SetColor(kBlue);
    box.Draw(&target, RECT{0, 0, 0, 0});
    EXPECT_EQ(At(4, 4), 0u);
    // The box spans 4 to 12 and the given rectangle 8 to 64, so only 8 to 12 is filled: (7, 7)
    // lies outside the rectangle and (12, 12) outside the box.
    box.Draw(&target, RECT{8, 8, 64, 64});
    EXPECT_EQ(At(7, 7), 0u);
    EXPECT_EQ(At(8, 8), Px(kBlue));
    EXPECT_EQ(At(11, 11), Px(kBlue));
    EXPECT_EQ(At(12, 12), 0u);
    EXPECT_EQ(box.GetAlpha(), 256);
    EXPECT_TRUE(box.IsDrawable());
}

TEST_F(LeafSprites, CreateLoadAndReleaseLifecycle)
{
    CImageSprite sprite;
    EXPECT_FALSE(sprite.IsDrawable());
    int32_t x = -1, y = -1;
    sprite.GetPosition(x, y);
    EXPECT_EQ(x, 0);
    EXPECT_FALSE(sprite.Load("no such file.bmp", 32, false));
    // Alpha stays 0 while there is no surface. A successful Create sets it to 256 and makes both
    // rectangles the size of the surface.
    EXPECT_EQ(sprite.GetAlpha(), 0);
    ASSERT_TRUE(sprite.Create(6, 4, 32, false));
    EXPECT_EQ(sprite.GetDestRect(), (RECT{0, 0, 6, 4}));
    EXPECT_EQ(sprite.GetSrcRect(), (RECT{0, 0, 6, 4}));
    EXPECT_EQ(sprite.GetAlpha(), 256);
    EXPECT_NE(sprite.GetSurface(), nullptr);
    sprite.SetPosition(5, 7);
    sprite.GetPosition(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 7);
    sprite.Release();
    EXPECT_FALSE(sprite.IsDrawable());
    EXPECT_EQ(sprite.GetDestRect(), (RECT{0, 0, 0, 0}));
}

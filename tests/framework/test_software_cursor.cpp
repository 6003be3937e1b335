/*
 * Checks a cursor drawn from a bitmap of vertically stacked frames while the system cursor is
 * hidden. The fixture writes a three-frame picture to a temporary folder and fills a target
 * surface; the tests load the picture, then look at surface pixels or at the system cursor's show
 * count. That count outlives a single cursor object, so the tests that look at it compare it with
 * the value read at their start.
 */
#include "engine/framework/CSoftwareCursor.h"
#include "engine/platform/Window.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/RectCompare.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using graphics_test::Bytes;

// The system cursor's show count, read without changing it.
int ShowCount()
{
    // Hiding lowers the count by one and returns the new value, so adding one gives the value
    // before: a count of 0 returns -1 here and yields 0. The second call undoes the change.
    const int count = platform::ShowCursor(false) + 1;
    platform::ShowCursor(true);
    return count;
}

class SoftwareCursor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 32 x 96: three frames of one grey level each (frame k = 0x40 * (k + 1)),
        // rows stored bottom first.
        Bytes rows;
        for (int y = 95; y >= 0; --y) {
            // The last picture row goes in first: y = 95 gives 95 / 32 + 1 = 3 and level 0xC0, y =
            // 0 gives level 0x40.
            const uint8_t level = static_cast<uint8_t>(0x40 * (y / 32 + 1));
            for (int x = 0; x < 32; ++x)
                rows.insert(rows.end(), {level, level, level});
        }
        ASSERT_TRUE(WriteHostFile(m_Dir / "cursor.bmp", graphics_test::MakeBmp(graphics_test::Bmp(32, 96, 24, rows))));
        m_EnginePath = m_Dir.EnginePath("cursor.bmp");
        ASSERT_TRUE(m_Target.Create(100, 100, 32, false));
        // FillAll and GetPixel use opposite byte orders: this 0x000080 is read back as 0x800000 in
        // the tests.
        m_Target.FillAll(0x000080);
    }
    TempDir m_Dir{"cursor"};
    std::string m_EnginePath;
    CSurface m_Target;
};

TEST_F(SoftwareCursor, FramesAreStackedVertically)
{
    const int before = ShowCount();
    CSoftwareCursor cursor;
    ASSERT_TRUE(cursor.Load(m_EnginePath, 3));
    EXPECT_TRUE(cursor.IsLoaded());
    EXPECT_FALSE(cursor.IsSystemCursorShown());
    EXPECT_EQ(ShowCount(), before - 1);
    int32_t w = 0, h = 0;
    EXPECT_EQ(cursor.GetSize(w, h), 32);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 32);
    EXPECT_EQ(cursor.GetFrameRect(2), (RECT{0, 64, 32, 96}));

    cursor.SetFrame(2);
    cursor.Draw(&m_Target, 10, 20);
    EXPECT_EQ(m_Target.GetPixel(10, 20), 0xC0C0C0u);
    // A 32 x 32 frame drawn at (10, 20) ends at (41, 51); the next pixel on the diagonal is still
    // background.
    EXPECT_EQ(m_Target.GetPixel(41, 51), 0xC0C0C0u);
    EXPECT_EQ(m_Target.GetPixel(42, 52), 0x800000u);
    cursor.Erase(&m_Target);
    EXPECT_EQ(m_Target.GetPixel(10, 20), 0x800000u);

    // Loading with no frames releases and fails.
    EXPECT_FALSE(cursor.Load(m_EnginePath, 0));
    // The failed load has dropped the earlier picture as well, so the show count goes back to its
    // starting value.
    EXPECT_FALSE(cursor.IsLoaded());
    EXPECT_TRUE(cursor.IsSystemCursorShown());
    EXPECT_EQ(ShowCount(), before);
    EXPECT_EQ(cursor.GetSize(w, h), 0);
    EXPECT_FALSE(cursor.Load("C:\\no\\such\\cursor.bmp", 1));
    EXPECT_TRUE(cursor.IsSystemCursorShown());
}

TEST_F(SoftwareCursor, HiddenOrUndrawnCursorRestoresNothing)
{
    CSoftwareCursor cursor;
    ASSERT_TRUE(cursor.Load(m_EnginePath, 3));
    cursor.Erase(&m_Target); // nothing drawn yet
    EXPECT_EQ(m_Target.GetPixel(0, 0), 0x800000u);

    cursor.Hide();
    int32_t w = 0, h = 0;
    EXPECT_EQ(cursor.GetSize(w, h), 0);
    cursor.Draw(&m_Target, 0, 0);
    EXPECT_EQ(m_Target.GetPixel(0, 0), 0x800000u);

    // Two erases restore once.
    cursor.SetFrame(0);
    cursor.Draw(&m_Target, 0, 0);
    EXPECT_EQ(m_Target.GetPixel(0, 0), 0x404040u);
    cursor.Erase(&m_Target);
    EXPECT_EQ(m_Target.GetPixel(0, 0), 0x800000u);
    // A marker written after the first erase: a second restore would put 0x800000 back over it.
    m_Target.SetPixel(0, 0, 0x123456);
    cursor.Erase(&m_Target);
    EXPECT_EQ(m_Target.GetPixel(0, 0), 0x123456u);
}

TEST_F(SoftwareCursor, SystemCursorFollowsTheWindowState)
{
    const int before = ShowCount();
    {
        CSoftwareCursor cursor;
        cursor.OnMessage(nullptr, WM_NCMOUSEMOVE, 0, 0); // not loaded: ignored
        EXPECT_TRUE(cursor.IsSystemCursorShown());
        ASSERT_TRUE(cursor.Load(m_EnginePath, 3));
        cursor.OnMessage(nullptr, WM_NCMOUSEMOVE, 0, 0); // onto the caption
        EXPECT_TRUE(cursor.IsSystemCursorShown());
        cursor.OnMessage(nullptr, WM_MOUSEMOVE, 0, 0); // back into the client area
        EXPECT_FALSE(cursor.IsSystemCursorShown());
        cursor.OnMessage(nullptr, WM_ACTIVATE, WA_INACTIVE, 0);
        EXPECT_TRUE(cursor.IsSystemCursorShown());
        cursor.OnMessage(nullptr, WM_MOUSEMOVE, 0, 0); // inactive: stays
        EXPECT_TRUE(cursor.IsSystemCursorShown());
        cursor.OnMessage(nullptr, WM_ACTIVATE, WA_ACTIVE, 0);
        EXPECT_FALSE(cursor.IsSystemCursorShown());
        EXPECT_EQ(ShowCount(), before - 1);
    }
    EXPECT_EQ(ShowCount(), before); // the destructor showed it again
}

} // namespace

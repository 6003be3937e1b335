/*
 * Checks how CSurfaceRegistry keeps surfaces by window and restores or releases them on request. A
 * surface normally enters itself when it is created or loaded; with its restore flag off it stays
 * out, which lets a test register it by hand and control the entries exactly. RestoreAll calls
 * Restore on the surfaces of one window, puts the successful ones back under their current owner
 * and drops the failed ones. A counting surface with a preset answer makes these calls visible.
 */
#include "engine/graphics/CMemorySurface.h"
#include "engine/graphics/CSurface.h"
#include "engine/graphics/CSurfaceRegistry.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/TempDirTest.h"

#include <gtest/gtest.h>

using namespace graphics_test;

namespace {

// A memory surface that counts the registry's calls and answers Restore as
// told (or restores for real).
class CountingSurface : public CMemorySurface {
public:
    // Real runs the actual restore. Fail and Succeed only give that result and leave the surface
    // untouched, so the registry's reaction can be seen alone.
    enum class Answer { Real, Fail, Succeed };

    bool Restore() override
    {
        ++restores;
        switch (answer) {
        case Answer::Real:
            return CMemorySurface::Restore();
        case Answer::Fail:
            return false;
        default:
            return true;
        }
    }
    void Release() override
    {
        // Counts calls made from inside the base class too, because Release is virtual; Create
        // causes one of them.
        ++releases;
        CMemorySurface::Release();
    }

    Answer answer = Answer::Real;
    int restores = 0;
    int releases = 0;
};

} // namespace

class SurfaceRegistry : public TempDirTest {};

TEST_F(SurfaceRegistry, RegisteringTwiceGivesTwoEntries)
{
    CountingSurface s;
    // Keeps the surface from registering itself, so the entries are exactly those made by hand.
    s.SetRestoreFlag(false);
    s.SetOwner(FakeWindow(0x91));
    s.answer = CountingSurface::Answer::Succeed;
    CSurfaceRegistry::Register(&s, FakeWindow(0x91));
    CSurfaceRegistry::Register(&s, FakeWindow(0x91));
    CSurfaceRegistry::RestoreAll(FakeWindow(0x91));
    EXPECT_EQ(s.restores, 2);
    // Takes out one entry, not both: the next pass adds one restore to the two before it. Each
    // Register thus needs an Unregister of its own.
    CSurfaceRegistry::Unregister(&s);
    CSurfaceRegistry::RestoreAll(FakeWindow(0x91));
    EXPECT_EQ(s.restores, 3);
    CSurfaceRegistry::Unregister(&s);
    CSurfaceRegistry::RestoreAll(FakeWindow(0x91));
    EXPECT_EQ(s.restores, 3);
}

TEST_F(SurfaceRegistry, RestoreAllTouchesOnlyThatWindow)
{
    CountingSurface mine;
    CountingSurface other;
    // The owner is set before Create, so that the surface is registered under this window.
    mine.SetOwner(FakeWindow(0xA1));
    other.SetOwner(FakeWindow(0xA2));
    ASSERT_TRUE(mine.Create(2, 2, 32, false));
    ASSERT_TRUE(other.Create(2, 2, 32, false));
    CSurfaceRegistry::RestoreAll(FakeWindow(0xA1));
    EXPECT_EQ(mine.restores, 1);
    EXPECT_EQ(other.restores, 0);
}

TEST_F(SurfaceRegistry, AReloadingSurfaceKeepsExactlyOneEntry)
{
    // One 24-bit pixel takes 3 bytes, and BMP rows are padded to a multiple of 4.
    Bytes pixels(4, 0);
    WriteFile("a.bmp", MakeBmp(Bmp(1, 1, 24, pixels)));
    CountingSurface s;
    s.SetOwner(FakeWindow(0xB1));
    ASSERT_TRUE(s.Load("a.bmp", 32, false));
    CSurfaceRegistry::RestoreAll(FakeWindow(0xB1));
    CSurfaceRegistry::RestoreAll(FakeWindow(0xB1));
    // One entry restored twice; a duplicate made during the first pass
    // would show as three.
    EXPECT_EQ(s.restores, 2);
    EXPECT_TRUE(s.IsCreated());
}

TEST_F(SurfaceRegistry, AFailedRestoreReleasesAndDropsTheSurface)
{
    CountingSurface s;
    s.SetOwner(FakeWindow(0xC1));
    ASSERT_TRUE(s.Create(2, 2, 32, false));
    // Set after Create, so the surface is created and registered normally and fails at the
    // restore.
    s.answer = CountingSurface::Answer::Fail;
    CSurfaceRegistry::RestoreAll(FakeWindow(0xC1));
    EXPECT_EQ(s.releases, 2); // the one of Create, the one of the registry
    EXPECT_FALSE(s.IsCreated());
    CSurfaceRegistry::RestoreAll(FakeWindow(0xC1));
    // Still 1: the failed surface has lost its entry and is not tried again.
    EXPECT_EQ(s.restores, 1);
}

TEST_F(SurfaceRegistry, AMissingFileAtRestoreLeavesTheHandleEmpty)
{
    WriteFile("gone.bmp", MakeBmp(Bmp(1, 1, 24, Bytes(4, 0))));
    CSurface s;
    s.SetOwner(FakeWindow(0xD1));
    ASSERT_TRUE(s.Load("gone.bmp", 24, false));
    // Restoring a loaded surface reads its file again, so deleting the file makes the restore
    // fail. The handle then drops its implementation and reports -1 like one that was never
    // created.
    std::filesystem::remove("gone.bmp");
    CSurfaceRegistry::RestoreAll(FakeWindow(0xD1));
    EXPECT_FALSE(s.IsCreated());
    EXPECT_EQ(s.GetBlitType(), -1);
}

TEST_F(SurfaceRegistry, ReleaseAllReleasesTheWindowsSurfaces)
{
    CMemorySurface a;
    CMemorySurface b;
    a.SetOwner(FakeWindow(0xE1));
    b.SetOwner(FakeWindow(0xE2));
    ASSERT_TRUE(a.Create(1, 1, 32, false));
    ASSERT_TRUE(b.Create(1, 1, 32, false));
    CSurfaceRegistry::ReleaseAll(FakeWindow(0xE1));
    // Release reaches the surface of the given window alone; b belongs to another and keeps its
    // pixels.
    EXPECT_FALSE(a.IsCreated());
    EXPECT_TRUE(b.IsCreated());
}

TEST_F(SurfaceRegistry, RestoreMovesTheEntryToTheSurfacesOwner)
{
    CountingSurface s;
    s.SetRestoreFlag(false);
    s.answer = CountingSurface::Answer::Succeed;
    CSurfaceRegistry::Register(&s, FakeWindow(0x93));
    // Changing the owner does not move the entry by itself: the next pass still finds the surface
    // under 0x93, and the successful restore then files it under 0x94.
    s.SetOwner(FakeWindow(0x94));
    CSurfaceRegistry::RestoreAll(FakeWindow(0x93));
    EXPECT_EQ(s.restores, 1);
    CSurfaceRegistry::RestoreAll(FakeWindow(0x93)); // no longer this window's
    EXPECT_EQ(s.restores, 1);
    CSurfaceRegistry::RestoreAll(FakeWindow(0x94));
    EXPECT_EQ(s.restores, 2);
    // The entry was made by hand and is still there, so it must be taken out before s is
    // destroyed, or the registry would keep a dangling pointer.
    CSurfaceRegistry::Unregister(&s);
}

#include "engine/pixel/BltStretch.h"
#include "engine/pixel/BltWipe.h"
#include "engine/pixel/CBlendTables.h"
#include "engine/pixel/CBltFunctor.h"
#include "engine/pixel/CCpuInfo.h"
#include "engine/pixel/CRuleMask.h"
#include "engine/pixel/CTransitionFunctor.h"
#include "engine/pixel/TransitionClip.h"
#include "tests/pixel/CompositeModel.h"
#include "tests/pixel/EffectReference.h"
#include "tests/pixel/PixelReference.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestSurface.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

using composite_model::Args;

namespace {

class Composite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildBlendTables(); }
    void TearDown() override { SetCpuFlagsOverride(-1); }
};

// The plain path with the scalar rows, and the MMX path with the vector rows.
constexpr int64_t kPaths[] = {0, kCpuMmx | kCpuSse | kCpuSse2};

// The kinds built from other operations, and the zooms among them.
bool IsComposite(int kind)
{
    return (kind >= 3 && kind <= 14) || (kind >= 18 && kind <= 34);
}

bool IsZoom(int kind)
{
    return kind >= 23 && kind <= 30;
}

std::string Str(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
        std::to_string(r.bottom) + ")";
}

std::string Str(const POINT& p)
{
    return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

// A surface that logs every hook it is told, one line per call, naming the
// pictures it knows.
class LogSurface : public TestSurface {
public:
    using TestSurface::TestSurface;

    std::vector<std::string> log;
    // For the transition hook: the caller's argument objects it was given.
    std::vector<const void*> pointers;
    const ISurface* oldPicture = nullptr;
    const ISurface* newPicture = nullptr;

    std::string Name(const ISurface* s) const
    {
        return !s ? "null" : s == oldPicture ? "old" : s == newPicture ? "new" : s == this ? "self" : "other";
    }
    void OnBlt(
        ISurface* s, const POINT* at, const RECT* src, const RECT* clip, int32_t p1, int32_t p2, RECT touched) override
    {
        log.push_back("blt " + Name(s) + " at " + Str(*at) + " src " + Str(*src) + " clip " + Str(*clip) + " " +
            std::to_string(p1) + " " + std::to_string(p2) + " touched " + Str(touched));
    }
    void OnStretchBlt(
        ISurface* s, const RECT* dst, const RECT* src, const RECT* clip, int32_t p1, int32_t p2, RECT touched) override
    {
        log.push_back("stretch " + Name(s) + " dst " + Str(*dst) + " src " + Str(*src) + " clip " + Str(*clip) + " " +
            std::to_string(p1) + " " + std::to_string(p2) + " touched " + Str(touched));
    }
    void OnTransitionBlt(ISurface* o, ISurface* n, const POINT* dstPt, const POINT* oldPt, const POINT* newPt,
        const SIZE* size, const RECT* clip, int32_t progress, RECT touched) override
    {
        log.push_back(
            "transition " + Name(o) + " " + Name(n) + " " + std::to_string(progress) + " touched " + Str(touched));
        pointers = {dstPt, oldPt, newPt, size, clip};
    }
};

// Random pixels; at 15 bits with the unused top bit clear, as pictures hold
// them.
void Fill(TestSurface& s, std::mt19937& rng)
{
    pixel_ref::Randomise(s, rng);
    if (s.GetBpp() != 15)
        return;
    int32_t w = 0, h = 0;
    s.GetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.Pixel(x, y)[1] &= 0x7F;
}

// The region pixels of a picture copied into a surface of the destination's
// size, for comparing a drawn region.
bool SamePixel(TestSurface& a, int ax, int ay, TestSurface& b, int bx, int by)
{
    return std::memcmp(a.Pixel(ax, ay), b.Pixel(bx, by), a.Bytes()) == 0;
}

struct Geometry {
    const char* name;
    int dw, dh, ow, oh, nw, nh;
    bool tight;
    POINT d, o, n;
    SIZE size;
    RECT clip;
};

constexpr Geometry kGeometries[] = {
    {"inside the clip", 64, 48, 60, 50, 66, 44, false, {5, 4}, {2, 3}, {7, 1}, {40, 36}, {3, 2, 60, 44}},
    {"past every edge, tight rows", 50, 40, 80, 60, 72, 56, true, {-6, -3}, {4, 2}, {0, 5}, {70, 50}, {2, 1, 47, 38}},
    {"pictures smaller than the region", 56, 44, 30, 26, 34, 20, false, {3, 2}, {1, 0}, {0, 1}, {48, 40},
        {0, 0, 56, 44}},
};

// The surfaces of one geometry at one depth, filled at random.
struct Scene {
    Scene(const Geometry& g, int bpp, std::mt19937& rng)
        : dest(g.dw, g.dh, bpp, 0, false, g.tight),
          oldS(g.ow, g.oh, bpp, 0, false, g.tight),
          newS(g.nw, g.nh, bpp, 0, false, g.tight)
    {
        Fill(dest, rng);
        Fill(oldS, rng);
        Fill(newS, rng);
        dest.oldPicture = &oldS;
        dest.newPicture = &newS;
    }
    Args ArgsFor(const Geometry& g, int progress)
    {
        return Args{&dest, &oldS, &newS, g.d, g.o, g.n, g.size, g.clip, progress};
    }
    LogSurface dest;
    TestSurface oldS, newS;
};

void Dispatch(int kind, LogSurface& dest, const Args& t)
{
    DispatchTransition(kind, &dest, t.oldPicture, t.newPicture, t.dstPt, t.oldPt, t.newPt, t.size, t.clip, t.progress);
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& line : lines)
        out += line + "\n";
    return out;
}

// The OnBlt lines of the log.
std::vector<std::string> Blts(const LogSurface& s)
{
    std::vector<std::string> out;
    for (const auto& line : s.log)
        if (line.rfind("blt ", 0) == 0)
            out.push_back(line);
    return out;
}

} // namespace

TEST_F(Composite, StepsDrawTheirKindTables)
{
    // Every composite kind against its model, run through the same
    // operations onto a copy of the destination: the same pixels (canaries
    // included), the same hooks in the same order, one transition hook last
    // with the caller's argument objects; on both paths, and for the zooms
    // with both stretch filters. The random effects see one fixed clock.
    const int progresses[] = {-5, 0, 1, 300, 343, 344, 511, 512, 513, 700, 1016, 1017, 1020, 1021, 1023, 1024, 5000};
    FakeClock clock(4321);
    std::mt19937 rng(25);
    for (int bpp : {15, 16, 24, 32}) {
        for (const Geometry& g : kGeometries) {
            Scene scene(g, bpp, rng);
            for (int kind = 3; kind <= 34; ++kind) {
                if (!IsComposite(kind))
                    continue;
                for (int64_t flags : kPaths) {
                    SetCpuFlagsOverride(flags);
                    // The bilinear filter on neither picture, the old one
                    // alone or the new one alone: a zoom takes it from the
                    // picture it stretches.
                    const struct {
                        bool oldSmooth;
                        bool newSmooth;
                        const char* name;
                    } filters[] = {{false, false, ""}, {true, false, " old bilinear"}, {false, true, " new bilinear"}};
                    for (const auto& filter : filters) {
                        if ((filter.oldSmooth || filter.newSmooth) && !IsZoom(kind))
                            continue;
                        scene.oldS.m_SmoothStretch = filter.oldSmooth;
                        scene.newS.m_SmoothStretch = filter.newSmooth;
                        for (int progress : progresses) {
                            const std::string name = std::string(g.name) + " bpp " + std::to_string(bpp) + " kind " +
                                std::to_string(kind) + " flags " + std::to_string(flags) + filter.name + " progress " +
                                std::to_string(progress);
                            const Args t = scene.ArgsFor(g, progress);
                            LogSurface got = scene.dest, want = scene.dest;
                            Dispatch(kind, got, t);
                            composite_model::Replay(composite_model::Model(kind, t), &want, t);
                            ASSERT_EQ(effect_ref::Difference(got, want), "") << name;
                            ASSERT_EQ(Joined(got.log), Joined(want.log)) << name;
                            ASSERT_TRUE(got.CanariesIntact()) << name;
                            ASSERT_EQ(got.locks, got.unlocks) << name;
                            ASSERT_FALSE(got.log.empty()) << name;
                            ASSERT_EQ(got.log.back().rfind("transition old new", 0), 0u) << name;
                            const std::vector<const void*> args{&t.dstPt, &t.oldPt, &t.newPt, &t.size, &t.clip};
                            ASSERT_EQ(got.pointers, args) << name;
                        }
                    }
                }
            }
        }
    }
}

TEST_F(Composite, EveryKindAtTheEnds)
{
    // Opaque pictures of the destination's depth, a region cut by the clip
    // rect on its left and top: progress 0 leaves the old picture in the
    // region within the clip (kind 17: the blocks that drew 0 already new),
    // 1023 and 1024 the new one. Outside the region and the clip nothing
    // changes, except that at the end kind 29 covers the clip rect with the
    // enlarged old picture, kinds 29 and 30 draw the new picture on the
    // region outside the clip too, and kinds 32 and 34 spread the old
    // picture sideways along the region's rows within the clip.
    const POINT d{6, 5}, o{3, 2}, n{1, 4};
    const SIZE size{48, 36};
    const RECT clip{9, 7, 60, 45};
    const uint32_t seed = 777;
    FakeClock clock(seed);
    std::mt19937 rng(26);
    for (int bpp : {15, 16, 24, 32}) {
        TestSurface base(70, 50, bpp), oldS(70, 50, bpp), newS(70, 50, bpp);
        Fill(base, rng);
        Fill(oldS, rng);
        Fill(newS, rng);
        TestSurface mask(70, 50, 24);
        Fill(mask, rng);
        ASSERT_TRUE(TransitionRuleMask.CreateFromSurface(&mask, 0, 0));
        for (int64_t flags : kPaths) {
            SetCpuFlagsOverride(flags);
            for (int kind = 1; kind <= 34; ++kind) {
                for (int progress : {0, 1023, 1024}) {
                    const std::string name = "bpp " + std::to_string(bpp) + " kind " + std::to_string(kind) +
                        " flags " + std::to_string(flags) + " progress " + std::to_string(progress);
                    TestSurface got = base;
                    DispatchTransition(kind, &got, &oldS, &newS, d, o, n, size, clip, progress);
                    const bool end = progress >= 1023;
                    TestSurface& picture = end ? newS : oldS;
                    const POINT from = end ? n : o;
                    TestSurface random = base;
                    if (kind == 17 && !end)
                        effect_ref::TransRandom(random, oldS, newS, d, o, n, size, clip, 0, seed);
                    for (int y = 0; y < 50; ++y) {
                        for (int x = 0; x < 70; ++x) {
                            const bool inRegion = x >= d.x && x < d.x + size.cx && y >= d.y && y < d.y + size.cy;
                            const bool inClip = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                            const std::string at = name + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                            if (inRegion && inClip) {
                                if (kind == 17 && !end)
                                    ASSERT_TRUE(SamePixel(got, x, y, random, x, y)) << at;
                                else
                                    ASSERT_TRUE(SamePixel(got, x, y, picture, from.x + x - d.x, from.y + y - d.y))
                                        << at;
                            } else if (inRegion) {
                                if ((kind == 29 || kind == 30) && end)
                                    ASSERT_TRUE(SamePixel(got, x, y, newS, n.x + x - d.x, n.y + y - d.y)) << at;
                                else
                                    ASSERT_TRUE(SamePixel(got, x, y, base, x, y)) << at;
                            } else {
                                const bool spreads = (kind == 32 || kind == 34) && y >= d.y && y < d.y + size.cy;
                                if (inClip && end && (kind == 29 || spreads))
                                    continue;
                                ASSERT_TRUE(SamePixel(got, x, y, base, x, y)) << at;
                            }
                        }
                    }
                }
            }
        }
    }
    TransitionRuleMask.Clear();
}

TEST_F(Composite, EveryKindEveryProgressStaysInItsSurfaces)
{
    // Rows exactly as wide as the pictures, a region past every edge: under
    // the sanitizers no read or write outside a surface, the canaries after
    // the rows intact, every lock undone, one transition hook for every kind
    // but 0.
    const Geometry& g = kGeometries[1];
    FakeClock clock(99);
    std::mt19937 rng(27);
    for (int bpp : {15, 16, 24, 32}) {
        Scene scene(g, bpp, rng);
        scene.oldS.m_SmoothStretch = bpp == 24;
        for (int64_t flags : kPaths) {
            SetCpuFlagsOverride(flags);
            for (int kind = -1; kind <= 34; ++kind) {
                for (int progress : {-5, 0, 1, 511, 512, 1023, 1024, 5000}) {
                    const std::string name = "bpp " + std::to_string(bpp) + " kind " + std::to_string(kind) +
                        " flags " + std::to_string(flags) + " progress " + std::to_string(progress);
                    LogSurface got = scene.dest;
                    Dispatch(kind, got, scene.ArgsFor(g, progress));
                    ASSERT_TRUE(got.CanariesIntact()) << name;
                    ASSERT_TRUE(scene.oldS.CanariesIntact() && scene.newS.CanariesIntact()) << name;
                    ASSERT_EQ(got.locks, got.unlocks) << name;
                    size_t told = 0;
                    for (const auto& line : got.log)
                        told += line.rfind("transition", 0) == 0;
                    ASSERT_EQ(told, kind == 0 ? 0u : 1u) << name;
                }
            }
        }
    }
}

TEST_F(Composite, BandRevealRows)
{
    // Kind 3 over 600 rows: 19 bands, the 19th of 24 rows (576 to 599). At
    // d = 512 every band shows 16 rows of the new picture above the old; at
    // d = 800 (25 rows) the last band shows only new rows.
    for (int progress : {512, 800}) {
        const int s = progress >> 5;
        for (int64_t flags : kPaths) {
            SetCpuFlagsOverride(flags);
            std::mt19937 rng(28);
            LogSurface dst(3, 600, 16);
            TestSurface oldS(3, 600, 16), newS(3, 600, 16);
            Fill(oldS, rng);
            Fill(newS, rng);
            dst.oldPicture = &oldS;
            dst.newPicture = &newS;
            DispatchTransition(3, &dst, &oldS, &newS, POINT{0, 0}, POINT{0, 0}, POINT{0, 0}, SIZE{3, 600},
                RECT{0, 0, 3, 600}, progress);
            for (int y = 0; y < 600; ++y)
                for (int x = 0; x < 3; ++x)
                    ASSERT_TRUE(SamePixel(dst, x, y, y % 32 < s ? newS : oldS, x, y))
                        << "progress " << progress << " row " << y;
            const auto blts = Blts(dst);
            ASSERT_EQ(blts.size(), 38u) << progress;
            const std::string split = std::to_string(std::min(576 + s, 600));
            EXPECT_EQ(blts[36],
                "blt new at (0,576) src (0,576,3," + split + ") clip (0,0,3,600) 256 0 touched (0,576,3," + split +
                    ")");
            EXPECT_EQ(blts[37],
                progress == 512 ? "blt old at (0,592) src (0,592,3,600) clip (0,0,3,600) 256 0 touched (0,592,3,600)"
                                : "blt old at (0,600) src (0,600,3,600) clip (0,0,3,600) 256 0 touched (0,0,0,0)");
        }
    }
}

TEST_F(Composite, WipeStrips)
{
    // The strips each wipe direction draws, read from the opacity blits it
    // makes: (point, source rect) per strip, as "x,y:l,t,r,b".
    struct Case {
        const char* name;
        int kind;
        SIZE size;
        int progress;
        std::vector<std::string> strips;
    };
    const auto strip = [](int x, int y, int l, int t, int r, int b) {
        return "blt new at (" + std::to_string(x) + "," + std::to_string(y) + ") src (" + std::to_string(l) + "," +
            std::to_string(t) + "," + std::to_string(r) + "," + std::to_string(b) + ")";
    };
    std::vector<std::string> down600, up600, right600, left600;
    for (int k = 0; k < 17; ++k) {
        const int n = k < 16 ? 37 : 8;
        down600.push_back(strip(2, 1 + 37 * k, 0, 37 * k, 4, 37 * k + n));
        up600.push_back(strip(2, 1 + 600 - 37 * k - n, 0, 600 - 37 * k - n, 4, 600 - 37 * k));
        right600.push_back(strip(2 + 37 * k, 1, 37 * k, 0, 37 * k + n, 4));
        left600.push_back(strip(2 + 600 - 37 * k - n, 1, 600 - 37 * k - n, 0, 600 - 37 * k, 4));
    }
    const Case cases[] = {
        // Thinner than 16: never revealed, even at the end.
        {"10 rows down", 5, {4, 10}, 1024, {}},
        {"10 rows up, faded", 12, {4, 10}, 1024, {}},
        {"10 columns right", 7, {10, 4}, 1024, {}},
        {"10 columns left, faded", 14, {10, 4}, 1024, {}},
        // 600: 16 strips of 37 and a 17th of 8, mirrored for up and left.
        {"600 rows down", 5, {4, 600}, 1024, down600},
        {"600 rows up", 6, {4, 600}, 1024, up600},
        {"600 columns right", 7, {600, 4}, 1023, right600},
        {"600 columns left", 8, {600, 4}, 1024, left600},
        // Early on only the first strip shows, at the edge it starts from:
        // off = 31 * 101 / 1024 = 3.
        {"600 rows up at 31", 6, {4, 600}, 31, {strip(2, 598, 0, 597, 4, 600)}},
        {"600 rows down at 31", 5, {4, 600}, 31, {strip(2, 1, 0, 0, 4, 3)}},
    };
    for (const Case& c : cases) {
        LogSurface dst(c.size.cx + 2, c.size.cy + 1, 32);
        TestSurface oldS(c.size.cx, c.size.cy, 32), newS(c.size.cx, c.size.cy, 32);
        dst.oldPicture = &oldS;
        dst.newPicture = &newS;
        const RECT clip{0, 0, c.size.cx + 2, c.size.cy + 1};
        DispatchTransition(c.kind, &dst, &oldS, &newS, POINT{2, 1}, POINT{0, 0}, POINT{0, 0}, c.size, clip, c.progress);
        auto blts = Blts(dst);
        // The old picture first, the wipe blit's own notice last.
        ASSERT_EQ(blts.size(), c.strips.size() + 2) << c.name;
        EXPECT_EQ(blts.front().substr(0, 8), "blt old ") << c.name;
        const int d = composite_model::Clamp(c.progress);
        EXPECT_EQ(blts.back(),
            "blt new at (2,1) src (0,0," + std::to_string(c.size.cx) + "," + std::to_string(c.size.cy) + ") clip " +
                Str(clip) + " " + std::to_string(c.kind >= 11 ? d >> 2 : 256) + " " + std::to_string(d) +
                " touched (2,1," + std::to_string(c.size.cx + 2) + "," + std::to_string(c.size.cy + 1) + ")")
            << c.name;
        for (size_t i = 0; i < c.strips.size(); ++i)
            EXPECT_EQ(blts[i + 1].substr(0, c.strips[i].size()), c.strips[i]) << c.name << " strip " << i;
    }
}

TEST_F(Composite, WipeOfSixteenRowsShowsRowKOnceOffPassesFourK)
{
    // c = 1: off = p * 65 / 1024; strip k, its one row, shows once off > 4k.
    for (int kind : {5, 6, 7, 8}) {
        const bool rows = kind <= 6;
        for (int progress : {0, 15, 16, 63, 64, 126, 127, 500, 944, 945, 1008, 1022, 1023}) {
            const int off = composite_model::Clamp(progress) * 65 / 1024;
            std::mt19937 rng(29);
            const SIZE size = rows ? SIZE{3, 16} : SIZE{16, 3};
            TestSurface dst(size.cx, size.cy, 24), oldS(size.cx, size.cy, 24), newS(size.cx, size.cy, 24);
            Fill(oldS, rng);
            Fill(newS, rng);
            DispatchTransition(kind, &dst, &oldS, &newS, POINT{0, 0}, POINT{0, 0}, POINT{0, 0}, size,
                RECT{0, 0, size.cx, size.cy}, progress);
            for (int k = 0; k < 16; ++k) {
                // Strip k counted from the edge the wipe starts at.
                const int line = kind == 5 || kind == 7 ? k : 15 - k;
                const bool shown = off > 4 * k;
                for (int i = 0; i < 3; ++i) {
                    const int x = rows ? i : line, y = rows ? line : i;
                    ASSERT_TRUE(SamePixel(dst, x, y, shown ? newS : oldS, x, y))
                        << "kind " << kind << " progress " << progress << " strip " << k;
                }
            }
        }
    }
}

TEST_F(Composite, FadedWipeMixesTheRevealedRows)
{
    // Kind 11 over 600 rows at d = 512: off = 50, so strips 0 to 12 show
    // 37, ..., 5, 2 rows, mixed at opacity 128 (black to white gives 128 on
    // the plain path); at d = 1024 every row is the new picture, opaque.
    for (int progress : {512, 1024}) {
        for (int64_t flags : kPaths) {
            SetCpuFlagsOverride(flags);
            TestSurface dst(2, 600, 32), oldS(2, 600, 32), newS(2, 600, 32);
            for (int y = 0; y < 600; ++y)
                std::memset(newS.Pixel(0, y), 0xFF, 8);
            TestSurface mixed = oldS;
            BltNormal(&mixed, &newS, POINT{0, 0}, RECT{0, 0, 2, 600}, RECT{0, 0, 2, 600}, 128, 0);
            DispatchTransition(11, &dst, &oldS, &newS, POINT{0, 0}, POINT{0, 0}, POINT{0, 0}, SIZE{2, 600},
                RECT{0, 0, 2, 600}, progress);
            for (int y = 0; y < 600; ++y) {
                const int k = y / 37, n = 50 - 4 * k;
                const bool revealed = progress == 1024 || (k < 16 && n > 0 && y - 37 * k < n);
                TestSurface& want = progress == 1024 ? newS : revealed ? mixed : oldS;
                ASSERT_TRUE(SamePixel(dst, 0, y, want, 0, y)) << "progress " << progress << " row " << y;
                if (flags == 0 && revealed && progress == 512) {
                    ASSERT_EQ(dst.Pixel(1, y)[0], 128) << y;
                }
            }
        }
    }
}

TEST_F(Composite, ZoomRectangles)
{
    // The rectangles the zooms draw into on an 800 x 600 region at (0, 0),
    // read from the stretch hooks (or the opacity blits of same-size and
    // front-end draws), with a clip rect smaller than the destination.
    struct Case {
        const char* name;
        int kind;
        int progress;
        std::vector<std::string> hooks;
    };
    const std::string clip = " clip (10,10,790,590)";
    const std::string whole = " clip (0,0,800,600)";
    const Case cases[] = {
        // cw = 800 + floor(800 * 512^2 / 2^20) = 1000: left x - 100.
        {"kind 25 at 512: the old picture at 1.25x", 25, 512,
            {"stretch old dst (-100,-75,900,675) src (0,0,800,600)" + clip + " 256 0 touched (10,10,790,590)"}},
        {"kind 25 at 1023: the new picture", 25, 1023,
            {"blt new at (0,0) src (0,0,800,600)" + clip + " 256 0 touched (10,10,790,590)"}},
        {"kind 23 at 0: the centred rect is empty", 23, 0,
            {"blt old at (0,0) src (0,0,800,600)" + clip + " 256 0 touched (10,10,790,590)"}},
        {"kind 23 at 512: 600 x 450", 23, 512,
            {"blt old at (0,0) src (0,0,800,600)" + clip + " 256 0 touched (10,10,790,590)",
                "stretch new dst (100,75,700,525) src (0,0,800,600)" + clip + " 256 0 touched (100,75,700,525)"}},
        {"kind 23 at 1024: the new picture at 1x", 23, 1024,
            {"blt old at (0,0) src (0,0,800,600)" + clip + " 256 0 touched (10,10,790,590)",
                "blt new at (0,0) src (0,0,800,600)" + clip + " 256 0 touched (10,10,790,590)"}},
        {"kind 26 at 0: the old picture", 26, 0,
            {"blt old at (0,0) src (0,0,800,600)" + clip + " 256 0 touched (10,10,790,590)"}},
        // 800 + floor(800 * 1023^2 / 2^20) = 1598, 600 + 598 = 1198.
        {"kind 26 at 1: nearly 2x", 26, 1,
            {"stretch new dst (-399,-299,1199,899) src (0,0,800,600)" + clip + " 256 0 touched (10,10,790,590)"}},
        // trunc(800 sin 45) = 565, trunc(600 sin 45) = 424.
        {"kind 24 at 512", 24, 512,
            {"blt new at (0,0) src (0,0,800,600)" + clip + " 256 0 touched (10,10,790,590)",
                "stretch old dst (117,88,682,512) src (0,0,800,600)" + clip + " 256 0 touched (117,88,682,512)"}},
        {"kind 27 at 680: opacity 255", 27, 680,
            {"blt old at (0,0) src (0,0,800,600)" + clip + " 256 0 touched (10,10,790,590)",
                "stretch new dst (45,34,754,566) src (0,0,800,600)" + clip + " 255 0 touched (45,34,754,566)"}},
        {"kind 28 at 344: opacity 255", 28, 344,
            {"blt new at (0,0) src (0,0,800,600)" + clip + " 256 0 touched (10,10,790,590)",
                "stretch old dst (54,41,745,559) src (0,0,800,600)" + clip + " 255 0 touched (54,41,745,559)"}},
        {"kind 29 at 512: the new picture without the clip", 29, 512,
            {"stretch old dst (-100,-75,900,675) src (0,0,800,600)" + clip + " 256 0 touched (10,10,790,590)",
                "blt new at (0,0) src (0,0,800,600)" + whole + " 128 0 touched (0,0,800,600)"}},
        {"kind 30 at 512: the new picture without the clip", 30, 512,
            {"blt old at (0,0) src (0,0,800,600)" + clip + " 256 0 touched (10,10,790,590)",
                "stretch new dst (-100,-75,900,675) src (0,0,800,600)" + whole + " 128 0 touched (0,0,800,600)"}},
    };
    LogSurface dst(800, 600, 16);
    TestSurface oldS(800, 600, 16), newS(800, 600, 16);
    dst.oldPicture = &oldS;
    dst.newPicture = &newS;
    for (const Case& c : cases) {
        dst.log.clear();
        DispatchTransition(c.kind, &dst, &oldS, &newS, POINT{0, 0}, POINT{0, 0}, POINT{0, 0}, SIZE{800, 600},
            RECT{10, 10, 790, 590}, c.progress);
        std::vector<std::string> want = c.hooks;
        want.push_back("transition old new " + std::to_string(c.progress) + " touched (10,10,790,590)");
        EXPECT_EQ(Joined(dst.log), Joined(want)) << c.name;
    }
}

TEST_F(Composite, ZoomedPixelsAreTheStretchOfThePicture)
{
    // Kind 25 at 512 on both filters and paths: the clip rect holds the old
    // picture stretched into (-100, -75, 900, 675), nothing else changes.
    std::mt19937 rng(30);
    for (bool smooth : {false, true}) {
        for (int64_t flags : kPaths) {
            SetCpuFlagsOverride(flags);
            TestSurface base(800, 600, 32), oldS(800, 600, 32), newS(800, 600, 32);
            Fill(base, rng);
            Fill(oldS, rng);
            oldS.m_SmoothStretch = smooth;
            TestSurface got = base, want = base;
            const RECT clip{10, 10, 790, 590};
            DispatchTransition(
                25, &got, &oldS, &newS, POINT{0, 0}, POINT{0, 0}, POINT{0, 0}, SIZE{800, 600}, clip, 512);
            if (smooth)
                BltStretchBilinear(&want, &oldS, RECT{-100, -75, 900, 675}, RECT{0, 0, 800, 600}, clip, 256, 0);
            else
                BltStretchNearest(&want, &oldS, RECT{-100, -75, 900, 675}, RECT{0, 0, 800, 600}, clip, 256, 0);
            ASSERT_EQ(effect_ref::Difference(got, want), "") << smooth << " " << flags;
        }
    }
}

TEST_F(Composite, DistortionStrengthsAndOpacities)
{
    // The picture, strength and opacity each mosaic, scatter and smear step
    // hands its blit, read from the blits' own hooks (a strength of 0 is an
    // opacity blit, reported first, then the entry's own report).
    struct Call {
        const char* picture;
        int opacity;
        int strength;
    };
    struct Case {
        int kind;
        int progress;
        std::vector<Call> calls;
    };
    const Case cases[] = {
        {21, -100, {{"old", 256, 0}}},
        {21, 0, {{"old", 256, 0}}},
        {21, 511, {{"old", 256, 63}}},
        {21, 512, {{"new", 256, 64}}},
        {21, 1016, {{"new", 256, 1}}},
        {21, 1017, {{"new", 256, 0}}},
        {21, 5000, {{"new", 256, 0}}},
        {31, 511, {{"old", 256, 127}}},
        {31, 512, {{"new", 256, 128}}},
        {31, 1020, {{"new", 256, 1}}},
        {31, 1021, {{"new", 256, 0}}},
        {33, 511, {{"old", 256, 63}}},
        {33, 1017, {{"new", 256, 0}}},
        {22, 300, {{"old", 256, 37}, {"new", -31, 90}}},
        {22, 343, {{"old", 256, 42}, {"new", 0, 85}}},
        {22, 1024, {{"old", 256, 128}, {"new", 512, 0}}},
        {32, 0, {{"old", 256, 0}, {"new", 0, 128}}},
        {32, 512, {{"old", 256, 64}, {"new", 128, 64}}},
        {34, 512, {{"old", 256, 32}, {"new", 128, 32}}},
        {34, -7, {{"old", 256, 0}, {"new", 0, 64}}},
    };
    FakeClock clock(31);
    for (const Case& c : cases) {
        LogSurface dst(40, 20, 16);
        TestSurface oldS(40, 20, 16), newS(40, 20, 16);
        dst.oldPicture = &oldS;
        dst.newPicture = &newS;
        DispatchTransition(c.kind, &dst, &oldS, &newS, POINT{0, 0}, POINT{0, 0}, POINT{0, 0}, SIZE{40, 20},
            RECT{0, 0, 40, 20}, c.progress);
        std::vector<std::string> want;
        for (const Call& call : c.calls) {
            const std::string tail = " at (0,0) src (0,0,40,20) clip (0,0,40,20) " + std::to_string(call.opacity) + " ";
            if (call.strength == 0)
                want.push_back("blt " + std::string(call.picture) + " at (0,0) src (0,0,40,20) clip (0,0,40,20) " +
                    std::to_string(std::clamp(call.opacity, 0, 255)) + " 0 touched (0,0,40,20)");
            want.push_back(
                "blt " + std::string(call.picture) + tail + std::to_string(call.strength) + " touched (0,0,40,20)");
        }
        EXPECT_EQ(Joined(Blts(dst)), Joined(want)) << "kind " << c.kind << " progress " << c.progress;
    }

    // Up to 343 nothing of the new picture shows through the mosaic cross.
    std::mt19937 rng(32);
    TestSurface base(40, 20, 24), oldS(40, 20, 24), newS(40, 20, 24);
    Fill(base, rng);
    Fill(oldS, rng);
    Fill(newS, rng);
    TestSurface got = base, want = base;
    DispatchTransition(
        22, &got, &oldS, &newS, POINT{0, 0}, POINT{0, 0}, POINT{0, 0}, SIZE{40, 20}, RECT{0, 0, 40, 20}, 343);
    BltMosaic(&want, &oldS, POINT{0, 0}, RECT{0, 0, 40, 20}, RECT{0, 0, 40, 20}, 256, 42);
    EXPECT_EQ(effect_ref::Difference(got, want), "");
}

TEST_F(Composite, RefusalsStillTell)
{
    // A new picture of another depth: the band, wipe, effect and distortion
    // steps draw nothing at all; the zooms leave the refusal to the blits and
    // stretches they make, which report and draw nothing. A missing picture:
    // nothing drawn, an empty rect told. Every kind tells exactly once, last.
    std::mt19937 rng(33);
    for (int kind = 3; kind <= 34; ++kind) {
        if (!IsComposite(kind))
            continue;
        for (bool missing : {false, true}) {
            const std::string name = "kind " + std::to_string(kind) + (missing ? " missing old" : " depths differ");
            LogSurface base(30, 20, 32);
            TestSurface oldS(30, 20, 32), newS(30, 20, 24), other(30, 20, 24);
            Fill(base, rng);
            Fill(oldS, rng);
            Fill(newS, rng);
            Fill(other, rng);
            // The zooms draw the old picture themselves: give them one of
            // the other depth too.
            ISurface* oldPicture = missing ? nullptr : IsZoom(kind) ? static_cast<ISurface*>(&other) : &oldS;
            base.oldPicture = oldPicture;
            base.newPicture = &newS;
            LogSurface got = base;
            DispatchTransition(kind, &got, oldPicture, &newS, POINT{1, 1}, POINT{0, 0}, POINT{0, 0}, SIZE{24, 16},
                RECT{0, 0, 30, 20}, 600);
            EXPECT_EQ(effect_ref::Difference(got, base), "") << name;
            ASSERT_FALSE(got.log.empty()) << name;
            EXPECT_EQ(got.log.back(),
                std::string("transition ") + (missing ? "null" : "old") + " new 600 touched " +
                    (missing ? "(0,0,0,0)" : "(1,1,25,17)"))
                << name;
            if (!IsZoom(kind)) {
                EXPECT_EQ(got.log.size(), 1u) << name << ": " << Joined(got.log);
            }
        }
    }

    // A destination of no size: kind 29's new picture, clipped to the whole
    // destination, is neither drawn nor told; the transition is still told.
    {
        LogSurface empty(0, 0, 32);
        TestSurface oldPicture(8, 8, 32), newPicture(8, 8, 32);
        empty.oldPicture = &oldPicture;
        empty.newPicture = &newPicture;
        DispatchTransition(29, &empty, &oldPicture, &newPicture, POINT{0, 0}, POINT{0, 0}, POINT{0, 0}, SIZE{8, 8},
            RECT{0, 0, 8, 8}, 512);
        for (const std::string& line : empty.log)
            EXPECT_NE(line.rfind("blt new", 0), 0u) << line;
        ASSERT_FALSE(empty.log.empty());
        EXPECT_EQ(empty.log.back().rfind("transition old new 512", 0), 0u) << empty.log.back();
    }

    // No destination: nothing to draw on and nobody to tell.
    TestSurface oldS(8, 8, 16), newS(8, 8, 16);
    for (int kind = 3; kind <= 34; ++kind)
        DispatchTransition(
            kind, nullptr, &oldS, &newS, POINT{0, 0}, POINT{0, 0}, POINT{0, 0}, SIZE{8, 8}, RECT{0, 0, 8, 8}, 512);
}

TEST_F(Composite, PictureThatIsItsDestination)
{
    // A picture sharing the destination's pixels, shifted or in place, gives
    // what a separate copy of it gives, where every call that reads it after
    // the step has drawn is an opacity blit: kind 3 (both pictures), the
    // wipes (the new picture), kind 29 (the new picture over the enlarged
    // old one), and every kind whose first call is the only one reading it.
    struct Case {
        int kind;
        bool oldShared;
        bool newShared;
    };
    std::vector<Case> cases;
    for (int kind : {3, 5, 6, 7, 8, 11, 12, 13, 14}) {
        cases.push_back({kind, true, false});
        cases.push_back({kind, false, true});
        cases.push_back({kind, true, true});
    }
    cases.push_back({29, false, true});
    for (int kind : {4, 9, 10, 18, 19, 20, 22, 23, 27, 29, 30, 32, 34, 21, 25, 26, 31, 33})
        cases.push_back({kind, true, false});
    for (int kind : {24, 28, 21, 25, 26, 31, 33})
        cases.push_back({kind, false, true});
    const struct {
        POINT at;
        POINT from;
    } places[] = {{{2, 3}, {5, 1}}, {{2, 3}, {2, 3}}, {{4, 1}, {1, 6}}};
    FakeClock clock(555);
    std::mt19937 rng(34);
    for (int bpp : {16, 32}) {
        TestSurface original(44, 40, bpp), other(44, 40, bpp);
        Fill(original, rng);
        Fill(other, rng);
        other.m_SmoothStretch = original.m_SmoothStretch = bpp == 32;
        for (const Case& c : cases) {
            for (const auto& place : places) {
                for (int progress : {300, 512, 1000}) {
                    for (int64_t flags : kPaths) {
                        SetCpuFlagsOverride(flags);
                        TestSurface self = original, want = original, copy = original;
                        const POINT oldPt = c.oldShared ? place.from : POINT{3, 2};
                        const POINT newPt =
                            c.newShared ? (c.oldShared ? POINT{place.from.y, place.from.x} : place.from) : POINT{1, 4};
                        DispatchTransition(c.kind, &self, c.oldShared ? &self : &other, c.newShared ? &self : &other,
                            place.at, oldPt, newPt, SIZE{36, 33}, RECT{1, 0, 43, 39}, progress);
                        DispatchTransition(c.kind, &want, c.oldShared ? &copy : &other, c.newShared ? &copy : &other,
                            place.at, oldPt, newPt, SIZE{36, 33}, RECT{1, 0, 43, 39}, progress);
                        ASSERT_EQ(effect_ref::Difference(self, want), "")
                            << "kind " << c.kind << (c.oldShared ? " old" : "") << (c.newShared ? " new" : "") << " at "
                            << Str(place.at) << " from " << Str(place.from) << " bpp " << bpp << " progress "
                            << progress << " flags " << flags;
                        EXPECT_EQ(self.locks, self.unlocks);
                    }
                }
            }
        }
    }
}

TEST_F(Composite, WipeBlitsOnTheirOwn)
{
    // BltWipe* draws the strips and then tells the destination its own
    // arguments with CalcBltRect of them; DrawWipe* only the strips. A
    // missing surface draws and tells nothing of the strips.
    LogSurface dst(20, 40, 16);
    TestSurface src(20, 40, 16);
    dst.newPicture = &src;
    const RECT from{0, 0, 20, 32};
    const RECT clip{0, 0, 20, 40};
    BltWipeUp(&dst, &src, POINT{0, 5}, from, clip, 200, 1023);
    auto blts = Blts(dst);
    ASSERT_EQ(blts.size(), 17u);
    EXPECT_EQ(blts[0], "blt new at (0,35) src (0,30,20,32) clip (0,0,20,40) 200 0 touched (0,35,20,37)");
    EXPECT_EQ(blts.back(), "blt new at (0,5) src (0,0,20,32) clip (0,0,20,40) 200 1023 touched (0,5,20,37)");
    dst.log.clear();
    DrawWipeRight(&dst, &src, POINT{0, 0}, RECT{0, 0, 20, 32}, clip, 256, 1024);
    // 20 columns: c = 1 and one strip per column, the last complete at
    // off = 1 + 80 = 81.
    EXPECT_EQ(Blts(dst).size(), 20u);
    dst.log.clear();
    BltWipeDown(&dst, nullptr, POINT{0, 0}, from, clip, 256, 1024);
    BltWipeLeft(nullptr, &src, POINT{0, 0}, from, clip, 256, 1024);
    ASSERT_EQ(dst.log.size(), 1u);
    EXPECT_EQ(dst.log[0], "blt null at (0,0) src (0,0,20,32) clip (0,0,20,40) 256 1024 touched (0,0,0,0)");

    // A rect of 2^32 - 1 rows: strip thickness 2^28 - 1, strips past the
    // 32-bit coordinates skipped, no arithmetic overflow.
    dst.log.clear();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    for (auto blit : {BltWipeDown, BltWipeUp, BltWipeRight, BltWipeLeft})
        blit(&dst, &src, POINT{0, 0}, RECT{kMin, kMin, kMax, kMax}, clip, 256, 1024);
    EXPECT_TRUE(dst.CanariesIntact());

    // Onto its own pixels, shifted: every strip reads the source as it was.
    std::mt19937 rng(35);
    TestSurface original(30, 40, 32);
    Fill(original, rng);
    for (auto blit : {BltWipeDown, BltWipeUp, BltWipeRight, BltWipeLeft}) {
        TestSurface self = original, want = original, copy = original;
        blit(&self, &self, POINT{3, 4}, RECT{1, 2, 28, 38}, RECT{0, 0, 30, 40}, 256, 700);
        blit(&want, &copy, POINT{3, 4}, RECT{1, 2, 28, 38}, RECT{0, 0, 30, 40}, 256, 700);
        EXPECT_EQ(effect_ref::Difference(self, want), "");
    }
}

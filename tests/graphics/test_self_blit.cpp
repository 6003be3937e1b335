#include "engine/graphics/CSurface.h"
#include "engine/pixel/BltRipple.h"
#include "engine/pixel/CBlendTables.h"
#include "engine/pixel/CCpuInfo.h"
#include "engine/pixel/CRuleMask.h"
#include "tests/support/FakeClock.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

// A surface drawn onto itself must come out as the same blit from a copy of
// it taken first, on memory and DIB surfaces, for every processor path,
// source kind and kernel family, with the two rectangles overlapping in every
// direction. Under the sanitizers these also catch overlapping memcpy ranges
// and device contexts read after they were freed.

namespace {

constexpr int32_t kWidth = 23;
constexpr int32_t kHeight = 17;

// The processor paths: plain, MMX and MMX with prefetch without SSE (where
// opaque copies between DIB surfaces go through the drawing layer), then the
// SSE2 rows of the stretches.
const struct Path {
    const char* name;
    int64_t flags;
} kPaths[] = {
    {"plain", 0},
    {"mmx", kCpuMmx},
    {"prefetch", kCpuMmx | kCpuSse},
    {"sse2", kCpuMmx | kCpuSse | kCpuSse2},
};

// Where the destination lies against the source: every direction, one pixel
// off, and in place.
const POINT kOffsets[] = {{3, 2}, {-3, -2}, {3, -2}, {-3, 2}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {0, 0}};

enum Kind { kOpaque, kKeyed, kAlpha };

struct Picture {
    bool dib;
    int32_t bpp;
    Kind kind;
    // m_SmoothStretch: bilinear as a stretch source of the Draw family.
    bool smooth = false;
};

std::string Name(const Picture& p)
{
    static const char* const kinds[] = {"opaque", "keyed", "alpha"};
    return std::string(p.dib ? "DIB " : "memory ") + std::to_string(p.bpp) + " " + kinds[p.kind] +
        (p.smooth ? " bilinear" : "");
}

std::unique_ptr<CSurface> Make(const Picture& p)
{
    auto s = std::make_unique<CSurface>();
    if (!s->Create(kWidth, kHeight, p.bpp, p.dib))
        return nullptr;
    s->SetColorKeyEnable(p.kind == kKeyed);
    s->SetAlphaEnable(p.kind == kAlpha);
    s->m_SmoothStretch = p.smooth;
    return s;
}

int BytesOf(int32_t bpp)
{
    return bpp == 15 ? 2 : bpp / 8;
}

// Noise, with a third of the pixels the colour key and the alpha plane in
// runs of 0 and 255, so that every skip and copy of the kernels is taken.
void Randomise(CSurface& s, std::mt19937& rng)
{
    const int bytes = BytesOf(s.GetBpp());
    ASSERT_TRUE(s.Lock());
    for (int32_t y = 0; y < kHeight; ++y) {
        uint8_t* row = s.GetBits() + static_cast<ptrdiff_t>(y) * s.GetPitch();
        for (int32_t i = 0; i < kWidth * bytes; ++i)
            row[i] = static_cast<uint8_t>(rng());
        if (uint8_t* plane = s.GetAlphaBits()) {
            for (int32_t x = 0; x < kWidth; ++x) {
                const uint32_t r = rng() % 6;
                plane[static_cast<ptrdiff_t>(y) * s.GetAlphaPitch() + x] = r < 2 ? 0
                    : r == 2                                                     ? 255
                                                                                 : static_cast<uint8_t>(rng());
            }
        }
    }
    s.Unlock();
    if (s.IsColorKey()) {
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                if (rng() % 3 == 0)
                    s.SetPixel(x, y, s.GetColorKey());
    }
}

void CopyContent(CSurface& to, CSurface& from)
{
    const int bytes = BytesOf(from.GetBpp());
    ASSERT_TRUE(to.Lock());
    ASSERT_TRUE(from.Lock());
    for (int32_t y = 0; y < kHeight; ++y) {
        std::memcpy(to.GetBits() + static_cast<ptrdiff_t>(y) * to.GetPitch(),
            from.GetBits() + static_cast<ptrdiff_t>(y) * from.GetPitch(), static_cast<size_t>(kWidth) * bytes);
        if (from.GetAlphaBits()) {
            std::memcpy(to.GetAlphaBits() + static_cast<ptrdiff_t>(y) * to.GetAlphaPitch(),
                from.GetAlphaBits() + static_cast<ptrdiff_t>(y) * from.GetAlphaPitch(), kWidth);
        }
    }
    from.Unlock();
    to.Unlock();
}

// Empty when both hold the same pixels and planes, else the first
// difference and how many bytes differ.
std::string Difference(CSurface& a, CSurface& b)
{
    const int bytes = BytesOf(a.GetBpp());
    std::string first;
    int count = 0;
    a.Lock();
    b.Lock();
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t i = 0; i < kWidth * bytes; ++i) {
            if (a.GetBits()[y * a.GetPitch() + i] != b.GetBits()[y * b.GetPitch() + i] && count++ == 0)
                first = "pixel (" + std::to_string(i / bytes) + ", " + std::to_string(y) + ")";
        }
        for (int32_t x = 0; a.GetAlphaBits() && x < kWidth; ++x) {
            if (a.GetAlphaBits()[y * a.GetAlphaPitch() + x] != b.GetAlphaBits()[y * b.GetAlphaPitch() + x] &&
                count++ == 0)
                first = "alpha (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    b.Unlock();
    a.Unlock();
    return count ? first + ", " + std::to_string(count) + " bytes differ" : std::string();
}

// Draws with draw(dest, source) once from a surface onto itself and once
// onto a twin from a copy, and compares the two results.
using Draw = std::function<void(CSurface& dest, CSurface& source)>;

void ExpectAsFromACopy(const Picture& p, const std::string& name, const Draw& draw, std::mt19937& rng)
{
    std::unique_ptr<CSurface> self = Make(p), twin = Make(p), copy = Make(p);
    ASSERT_TRUE(self && twin && copy) << name;
    Randomise(*self, rng);
    CopyContent(*twin, *self);
    CopyContent(*copy, *self);
    draw(*self, *self);
    draw(*twin, *copy);
    const std::string difference = Difference(*self, *twin);
    EXPECT_TRUE(difference.empty()) << name << ": " << difference;
}

class SelfBlit : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildBlendTables(); }
    void TearDown() override
    {
        SetCpuFlagsOverride(-1);
        BlitRuleMask.Clear();
        TransitionRuleMask.Clear();
    }

    // Every picture: memory and DIB, each depth, each kind.
    template <class Body>
    static void ForEachPicture(Body body)
    {
        for (bool dib : {false, true})
            for (int32_t bpp : {15, 16, 24, 32})
                for (Kind kind : {kOpaque, kKeyed, kAlpha})
                    body(Picture{dib, bpp, kind});
    }

    // A rule mask over the whole surface, levels from noise.
    static void MakeMask(CRuleMask& mask, std::mt19937& rng)
    {
        CSurface levels;
        ASSERT_TRUE(levels.Create(kWidth, kHeight, 32, false));
        Randomise(levels, rng);
        ASSERT_TRUE(mask.CreateFromSurface(&levels, 0, 0));
        mask.SetSoftness(64);
    }

    std::mt19937 rng{20240613};
};

// A surface that logs the hooks it is told, naming the pictures it is given.
class HookLog : public CSurface {
public:
    const ISurface* picture = nullptr;
    const ISurface* other = nullptr;
    std::vector<std::string> log;

    void OnBlt(ISurface* source, const POINT* at, const RECT* src, const RECT* clip, int32_t p1, int32_t p2,
        RECT touched) override
    {
        log.push_back("blt " + Name(source) + " at " + Str(*at) + " src " + Str(*src) + " clip " + Str(*clip) + " " +
            std::to_string(p1) + " " + std::to_string(p2) + " touched " + Str(touched));
    }
    void OnStretchBlt(ISurface* source, const RECT* dst, const RECT* src, const RECT* clip, int32_t p1, int32_t p2,
        RECT touched) override
    {
        log.push_back("stretch " + Name(source) + " dst " + Str(*dst) + " src " + Str(*src) + " clip " + Str(*clip) +
            " " + std::to_string(p1) + " " + std::to_string(p2) + " touched " + Str(touched));
    }
    void OnTransitionBlt(ISurface* oldPicture, ISurface* newPicture, const POINT* dstPt, const POINT* oldPt,
        const POINT* newPt, const SIZE* size, const RECT* clip, int32_t progress, RECT touched) override
    {
        log.push_back("transition " + Name(oldPicture) + " " + Name(newPicture) + " at " + Str(*dstPt) + " old " +
            Str(*oldPt) + " new " + Str(*newPt) + " size " + std::to_string(size->cx) + "x" + std::to_string(size->cy) +
            " clip " + Str(*clip) + " " + std::to_string(progress) + " touched " + Str(touched));
    }

private:
    std::string Name(const ISurface* s) const { return s == picture ? "picture" : s == other ? "other" : "unknown"; }
    static std::string Str(const POINT& p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }
    static std::string Str(const RECT& r)
    {
        return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
            std::to_string(r.bottom) + ")";
    }
};

// The source rect: 13 x 9 at (5, 4), odd so that every kernel's tail runs.
const RECT kSource{5, 4, 18, 13};
const RECT kWhole{0, 0, kWidth, kHeight};

RECT Moved(const RECT& r, const POINT& by)
{
    return RECT{r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y};
}

} // namespace

TEST_F(SelfBlit, SameSizeBlitsAndTheRuleWipe)
{
    MakeMask(BlitRuleMask, rng);
    ForEachPicture([&](const Picture& p) {
        for (const Path& path : kPaths) {
            SetCpuFlagsOverride(path.flags);
            for (int32_t opacity : {256, 128}) {
                for (int32_t mode : {0, 4}) {
                    for (const POINT& by : kOffsets) {
                        const std::string name = Name(p) + " " + path.name + " mode " + std::to_string(mode) +
                            " opacity " + std::to_string(opacity) + " by (" + std::to_string(by.x) + ", " +
                            std::to_string(by.y) + ")";
                        ExpectAsFromACopy(
                            p, name,
                            [&](CSurface& dest, CSurface& source) {
                                dest.Blt(mode, &source, Moved(kSource, by), kSource, kWhole, opacity, 600);
                            },
                            rng);
                    }
                }
            }
        }
    });
}

TEST_F(SelfBlit, Stretches)
{
    // Larger and smaller than the source, each overlapping it.
    const RECT targets[] = {{2, 1, 21, 16}, {8, 6, 15, 11}, {0, 5, 20, 12}, {6, 0, 13, 17}};
    ForEachPicture([&](const Picture& p) {
        for (const Path& path : kPaths) {
            SetCpuFlagsOverride(path.flags);
            for (int32_t opacity : {256, 128}) {
                for (int32_t mode : {0, 1}) {
                    for (const RECT& target : targets) {
                        for (const POINT& by : {POINT{0, 0}, POINT{2, 1}, POINT{-2, -1}}) {
                            const RECT to = Moved(target, by);
                            const std::string name = Name(p) + " " + path.name + " mode " + std::to_string(mode) +
                                " opacity " + std::to_string(opacity) + " to (" + std::to_string(to.left) + ", " +
                                std::to_string(to.top) + ", " + std::to_string(to.right) + ", " +
                                std::to_string(to.bottom) + ")";
                            ExpectAsFromACopy(
                                p, name,
                                [&](CSurface& dest, CSurface& source) {
                                    dest.Blt(mode, &source, to, kSource, kWhole, opacity, 0);
                                },
                                rng);
                        }
                    }
                }
            }
        }
    });
}

TEST_F(SelfBlit, TransitionsFromTheDestinationItself)
{
    // The random dissolves seed from the clock: a still clock gives both
    // drawings the same pattern.
    FakeClock clock;
    MakeMask(TransitionRuleMask, rng);
    for (bool dib : {false, true}) {
        for (int32_t bpp : {15, 16, 24, 32}) {
            for (const Path& path : kPaths) {
                SetCpuFlagsOverride(path.flags);
                for (int32_t kind = 1; kind <= 34; ++kind) {
                    // Both stretch filters for the zooms.
                    for (bool smooth : {false, true}) {
                        if (smooth && (kind < 23 || kind > 30))
                            continue;
                        const Picture p{dib, bpp, kOpaque, smooth};
                        for (const POINT& by : kOffsets) {
                            // The old picture, the new one, or both are the
                            // destination; the region lies at kSource in the
                            // old picture, moved back by `by` in the new one
                            // and moved on by `by` in the destination.
                            for (int roles = 1; roles <= 3; ++roles) {
                                const std::string name = Name(p) + " " + path.name + " kind " + std::to_string(kind) +
                                    " roles " + std::to_string(roles) + " by (" + std::to_string(by.x) + ", " +
                                    std::to_string(by.y) + ")";
                                std::unique_ptr<CSurface> other = Make(p);
                                ASSERT_TRUE(other);
                                Randomise(*other, rng);
                                ExpectAsFromACopy(
                                    p, name,
                                    [&](CSurface& dest, CSurface& source) {
                                        CSurface* oldPicture = roles & 1 ? &source : other.get();
                                        CSurface* newPicture = roles & 2 ? &source : other.get();
                                        dest.BltTransition(kind, oldPicture, newPicture, kSource.left + by.x,
                                            kSource.top + by.y, kSource.left, kSource.top, kSource.left - by.x,
                                            kSource.top - by.y, 13, 9, kWhole, 300);
                                    },
                                    rng);
                            }
                        }
                    }
                }
            }
        }
    }
    // The scatter and smear crosses spread the old picture sideways along
    // the region's rows: a new picture beside the region on those rows is
    // still read as it was.
    for (int32_t bpp : {16, 32}) {
        const Picture p{false, bpp, kOpaque};
        for (int32_t kind : {32, 34}) {
            std::unique_ptr<CSurface> other = Make(p);
            ASSERT_TRUE(other);
            Randomise(*other, rng);
            ExpectAsFromACopy(
                p, Name(p) + " kind " + std::to_string(kind) + " beside the region",
                [&](CSurface& dest, CSurface& source) {
                    dest.BltTransition(kind, other.get(), &source, 0, 4, 0, 4, 15, 4, 6, 9, kWhole, 300);
                },
                rng);
        }
    }
}

TEST_F(SelfBlit, TransitionHooksNameTheCallersPictures)
{
    // A transition drawn from the destination itself tells the hooks what
    // the same transition from a separate copy tells them: the caller's
    // pictures (the copy standing for the destination) and the caller's
    // coordinates in every sub-blit and stretch, then one transition hook.
    FakeClock clock;
    MakeMask(TransitionRuleMask, rng);
    for (int32_t bpp : {16, 32}) {
        for (int32_t kind = 1; kind <= 34; ++kind) {
            for (const POINT& by : {POINT{3, 2}, POINT{-1, 0}, POINT{0, 0}}) {
                for (int roles = 1; roles <= 3; ++roles) {
                    const std::string name = std::to_string(bpp) + " bits kind " + std::to_string(kind) + " roles " +
                        std::to_string(roles) + " by (" + std::to_string(by.x) + ", " + std::to_string(by.y) + ")";
                    HookLog self, twin, copy, other;
                    for (HookLog* s : {&self, &twin, &copy, &other})
                        ASSERT_TRUE(s->Create(kWidth, kHeight, bpp, false));
                    for (HookLog* s : {&self, &other})
                        Randomise(*s, rng);
                    CopyContent(twin, self);
                    CopyContent(copy, self);
                    self.picture = &self;
                    twin.picture = &copy;
                    self.other = twin.other = &other;
                    for (HookLog* dest : {&self, &twin}) {
                        ISurface* picture = dest == &self ? static_cast<ISurface*>(&self) : &copy;
                        dest->BltTransition(kind, roles & 1 ? picture : &other, roles & 2 ? picture : &other,
                            kSource.left + by.x, kSource.top + by.y, kSource.left, kSource.top, kSource.left - by.x,
                            kSource.top - by.y, 13, 9, kWhole, 300);
                    }
                    EXPECT_EQ(self.log, twin.log) << name;
                    ASSERT_FALSE(self.log.empty()) << name;
                    EXPECT_EQ(self.log.back().rfind("transition ", 0), 0u) << name;
                    EXPECT_EQ(std::count_if(self.log.begin(), self.log.end(),
                                  [](const std::string& line) { return line.rfind("transition ", 0) == 0; }),
                        1)
                        << name;
                }
            }
        }
    }
}

TEST_F(SelfBlit, AlphaPlaneCopiedOntoItself)
{
    for (bool dib : {false, true}) {
        const Picture p{dib, 32, kAlpha};
        for (const POINT& by : kOffsets) {
            const std::string name = Name(p) + " by (" + std::to_string(by.x) + ", " + std::to_string(by.y) + ")";
            ExpectAsFromACopy(
                p, name,
                [&](CSurface& dest, CSurface& source) { dest.CopyAlpha(&source, Moved(kSource, by), kSource); }, rng);
        }
    }
}

TEST_F(SelfBlit, RotationsAndRipples)
{
    // Rotation (modes 2 and 3) at a few angles, and the ripple at radii that
    // displace pixels across the whole picture.
    ForEachPicture([&](const Picture& p) {
        for (int32_t opacity : {256, 128}) {
            for (const POINT& by : kOffsets) {
                const std::string at = Name(p) + " opacity " + std::to_string(opacity) + " by (" +
                    std::to_string(by.x) + ", " + std::to_string(by.y) + ")";
                for (int32_t mode : {2, 3}) {
                    for (int32_t angle : {0, 100, 256, 600}) {
                        ExpectAsFromACopy(
                            p, at + " mode " + std::to_string(mode) + " angle " + std::to_string(angle),
                            [&](CSurface& dest, CSurface& source) {
                                dest.BltAtClip(mode, &source, kSource.left + by.x, kSource.top + by.y, kSource, kWhole,
                                    opacity, angle);
                            },
                            rng);
                    }
                }
                for (int32_t radius : {4, 12, 30}) {
                    ExpectAsFromACopy(
                        p, at + " ripple " + std::to_string(radius),
                        [&](CSurface& dest, CSurface& source) {
                            BltRipple(&dest, &source, POINT{-3, 1}, POINT{kSource.left + by.x, kSource.top + by.y},
                                kSource, kWhole, opacity, radius);
                        },
                        rng);
                }
            }
        }
    });
}

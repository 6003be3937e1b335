/*
 * Checks the blend tables, the packing of 24-bit colours into 16 bits, the single-pixel blends and
 * the processor flags against values worked out by hand. Tests on the Blend fixture index the
 * tables directly or through the pixel blends, so the tables are built once before the first of
 * them runs. The processor test changes a program-wide override and must put it back before it
 * ends.
 */
#include "engine/pixel/BlendPixel.h"
#include "engine/pixel/CBlendTables.h"
#include "engine/pixel/CCpuInfo.h"
#include "engine/pixel/PixelTraits.h"

#include <gtest/gtest.h>
#include <thread>

namespace {

class Blend : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildBlendTables(); }
};

// Components are shifted in unmasked, so each must already lie in 0 to 31; a larger one would
// spill into its neighbour.
uint16_t Rgb555(int r, int g, int b)
{
    return static_cast<uint16_t>((r << 10) | (g << 5) | b);
}

// Green has six bits here and may run to 63, red and blue to 31.
uint16_t Rgb565(int r, int g, int b)
{
    return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

} // namespace

TEST_F(Blend, TableEntries)
{
    // A table entry scales each component by level / 31, rounding down: six-bit green 63 at level
    // 16 gives 1008 / 31 = 32, and at level 1 gives 2. The byte table divides by 255, so 200 * 100
    // gives 78.
    const struct {
        const char* name;
        uint32_t got;
        uint32_t want;
    } cases[] = {
        {"555 [31][7FFF]", BlendTable555[31][0x7FFF], 0x7FFF},
        {"555 [31][8000]", BlendTable555[31][0x8000], 0},
        {"555 [30][FFFF]", BlendTable555[30][0xFFFF], Rgb555(30, 30, 30)},
        {"555 [30][7FFF]", BlendTable555[30][0x7FFF], Rgb555(30, 30, 30)},
        {"555 [16][7FFF]", BlendTable555[16][0x7FFF], Rgb555(16, 16, 16)},
        {"555 [1][7FFF]", BlendTable555[1][0x7FFF], 0x0421},
        {"565 [16][FFFF]", BlendTable565[16][0xFFFF], Rgb565(16, 32, 16)},
        {"565 [1][FFFF]", BlendTable565[1][0xFFFF], 0x0841},
        {"mul [255][255]", MulTable[255][255], 255},
        {"mul [128][255]", MulTable[128][255], 128},
        {"mul [254][1]", MulTable[254][1], 0},
        {"mul [200][100]", MulTable[200][100], 78},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want) << c.name;
    // Level 31 is swept for 565 only, because the 555 table reads 0 there once bit 15 is set.
    for (uint32_t p = 0; p < 0x10000; ++p) {
        ASSERT_EQ(BlendTable555[0][p], 0) << p;
        ASSERT_EQ(BlendTable565[0][p], 0) << p;
        ASSERT_EQ(BlendTable565[31][p], p) << p;
    }
}

TEST_F(Blend, ComplementaryLevelsNeverCarry)
{
    for (uint32_t k = 0; k < 32; ++k) {
        for (uint32_t d : {0x0000u, 0x7FFFu, 0x4210u, 0x1234u}) {
            for (uint32_t s : {0x7FFFu, 0x0421u, 0x3DEFu}) {
                // The two levels add up to 31 and both terms round down, so no field can exceed 31
                // and packed pixels can be added as plain integers. With both fields at 31 and k =
                // 16 the sum is 15 + 16 = 31.
                const uint32_t sum = BlendTable555[31 - k][d] + BlendTable555[k][s];
                // Red is left unmasked, so a carry into bit 15 would show as a value above 31.
                const uint32_t r = sum >> 10, g = (sum >> 5) & 31, b = sum & 31;
                EXPECT_LE(sum, 0x7FFFu);
                EXPECT_LE(r, 31u);
                EXPECT_LE(g, 31u);
                EXPECT_LE(b, 31u);
            }
        }
    }
}

TEST(PixelFormat, PackGivesTheKeyAndWhite)
{
    const uint8_t green[3] = {0x00, 0xFF, 0x00};
    const uint8_t white[3] = {0xFF, 0xFF, 0xFF};
    EXPECT_EQ(pixel::Pixel555::PackBgr(green), 0x03E0);
    EXPECT_EQ(pixel::Pixel565::PackBgr(green), 0x07E0);
    EXPECT_EQ(pixel::Pixel555::PackBgr(white), 0x7FFF);
    EXPECT_EQ(pixel::Pixel565::PackBgr(white), 0xFFFF);
}

TEST_F(Blend, BlendPixel16)
{
    uint16_t d = Rgb555(0, 0, 0);
    const uint16_t s = 0x7FFF;
    BlendPixel555(&d, &s, 256); // low byte 0: nothing
    EXPECT_EQ(d, 0);
    // The source level is 128 >> 3 = 16 and the destination level 127 >> 3 = 15, so white over
    // black gives 31 * 16 / 31 = 16.
    BlendPixel555(&d, &s, 128);
    EXPECT_EQ(d, Rgb555(16, 16, 16));
    d = Rgb555(3, 9, 27);
    BlendPixel555(&d, &s, 7); // levels 31 and 0: the destination stays
    EXPECT_EQ(d, Rgb555(3, 9, 27));
    BlendPixel555(&d, &s, 255);
    EXPECT_EQ(d, 0x7FFF);

    uint16_t d6 = 0;
    const uint16_t s6 = 0xFFFF;
    BlendPixel565(&d6, &s6, 128);
    EXPECT_EQ(d6, Rgb565(16, 32, 16));
}

TEST_F(Blend, BlendPixel24And32)
{
    // Equal pixels are skipped before any arithmetic; mixing them would round 100 down to 49 + 50
    // = 99.
    uint8_t d24[3] = {100, 100, 100};
    const uint8_t s24[3] = {100, 100, 100};
    BlendPixel24(d24, s24, 128);
    EXPECT_EQ(d24[0], 100);

    uint8_t d32[4] = {100, 100, 100, 1};
    const uint8_t s32[4] = {100, 100, 100, 2}; // only the fourth byte differs
    BlendPixel32(d32, s32, 128);
    EXPECT_EQ(d32[0], 99); // 49 + 50
    EXPECT_EQ(d32[1], 99);
    EXPECT_EQ(d32[2], 99);
    EXPECT_EQ(d32[3], 1); // never blended
    BlendPixel32(d32, s32, 255);
    EXPECT_EQ(std::memcmp(d32, s32, 4), 0); // all four bytes copied

    uint8_t e24[3] = {0, 10, 200};
    const uint8_t t24[3] = {255, 20, 0};
    BlendPixel24(e24, t24, 0);
    EXPECT_EQ(e24[2], 200);
    BlendPixel24(e24, t24, 128);
    // The expected bytes are 0 + 128 = 128, 4 + 10 = 14 and 99 + 0 = 99, each product rounded down
    // before the sum.
    EXPECT_EQ(e24[0], MulTable[127][0] + MulTable[128][255]);
    EXPECT_EQ(e24[1], MulTable[127][10] + MulTable[128][20]);
    EXPECT_EQ(e24[2], MulTable[127][200] + MulTable[128][0]);
}

TEST(CpuInfo, OneInstanceAndAnOverride)
{
    uint32_t a = 0, b = 0;
    std::thread t1([&] { a = GetCpuFlags(); });
    std::thread t2([&] { b = GetCpuFlags(); });
    t1.join();
    t2.join();
    EXPECT_EQ(a, b);
    EXPECT_EQ(&CCpuInfo::Instance(), &CCpuInfo::Instance());
#if defined(__x86_64__)
    // Every x86-64 processor has these three instruction sets, so their flags can be required
    // there.
    EXPECT_EQ(a & (kCpuMmx | kCpuSse | kCpuSse2), kCpuMmx | kCpuSse | kCpuSse2);
#endif
    // Zero is a real override meaning no features, while -1 removes the override and brings back
    // the detected flags.
    SetCpuFlagsOverride(0);
    EXPECT_EQ(GetCpuFlags(), 0u);
    SetCpuFlagsOverride(-1);
    EXPECT_EQ(GetCpuFlags(), a);
}

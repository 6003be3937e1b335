/*
 * Pins the random generator to known draws and the sine table to known entries.
 */
#include "engine/system/CRandom.h"
#include "engine/system/CSinTable.h"

#include <gtest/gtest.h>

TEST(Random, SeedingOf1998)
{
    CRandom r;
    r.Seed(4357);
    const uint32_t expected[] = {2867219139u, 1585203162u, 3113124129u};
    for (uint32_t v : expected)
        EXPECT_EQ(r.Next(), v);
}

TEST(Random, SameSeedSameSequenceAcrossRegeneration)
{
    CRandom a, b;
    a.Seed(12345);
    b.Seed(12345);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(a.Next(), b.Next()) << i;
}

TEST(Random, NextIntZeroDrawsNothingAndOneAlwaysZero)
{
    CRandom a, b;
    a.Seed(7);
    b.Seed(7);
    // A range of 0 must leave the generator where it was, while a range of 1 uses up a draw
    // although its result is fixed; b makes the same number of draws to stay in step.
    EXPECT_EQ(a.NextInt(0), 0u);
    EXPECT_EQ(a.Next(), b.Next()); // nothing was drawn
    EXPECT_EQ(a.NextInt(1), 0u);
    b.Next();
    EXPECT_EQ(a.Next(), b.Next()); // one was drawn
    a.Seed(99);
    b.Seed(99);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a.NextInt(6), b.Next() % 6);
}

TEST(SinTable, TellingEntries)
{
    // A full turn is 512 steps and 1.0 is 65536. Entries are cut toward zero: index 4 is 3215.7,
    // stored as 3215. Indexes wrap both ways, so -128 reads as 384 and 640 as 128.
    const struct {
        int32_t index;
        int32_t value;
    } cases[] = {
        {0, 0},
        {1, 804},
        {2, 1608},
        {3, 2412},
        {4, 3215},
        {64, 46340},
        {128, 65536},
        {256, 0},
        {384, -65536},
        {511, -804},
        {512, 0},
        {-128, -65536},
        {-1, -804},
        {640, 65536},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSinTable::Get(c.index), c.value) << "index " << c.index;
}

TEST(SinTable, Symmetries)
{
    for (int i = 1; i <= 255; ++i) {
        EXPECT_EQ(CSinTable::Get(512 - i), -CSinTable::Get(i)) << i;
        EXPECT_EQ(CSinTable::Get(256 - i), CSinTable::Get(i)) << i;
    }
}

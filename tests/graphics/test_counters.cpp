/*
 * Runs four counter curves through one interface and checks the values they give from a start to
 * an end in a number of steps. One test compares whole value tables, one walks the stepping rules
 * at both ends, and one checks that odd ranges still start and finish on the exact values. A
 * negative step count mirrors the curve in the tables while the counter still runs from start to
 * end. Counters keep their position, so the tables hold factories and each case makes its own.
 */
#include "engine/graphics/CAccelCounter.h"
#include "engine/graphics/CLinearCounter.h"
#include "engine/graphics/CLogCounter.h"
#include "engine/graphics/CSineCounter.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every value from step 0 to the end, stepping with Next.
std::vector<int32_t> Values(ICounter& counter, int32_t from, int32_t to, int32_t steps)
{
    // Set must come first, as it puts the counter back at step 0. The list then holds one value
    // more than there are steps, and the loop relies on Next reaching the end.
    counter.Set(from, to, steps);
    std::vector<int32_t> values{counter.Get()};
    while (!counter.IsAtEnd()) {
        counter.Next();
        values.push_back(counter.Get());
    }
    return values;
}

using Make = std::function<std::unique_ptr<ICounter>()>;

template <class C>
Make Maker()
{
    return [] { return std::make_unique<C>(); };
}

// Tests that loop over this table use the name in their failure messages, since the same checks
// run for each curve.
const struct Curve {
    const char* name;
    Make make;
} kCurves[] = {
    {"linear", Maker<CLinearCounter>()},
    {"accelerating", Maker<CAccelCounter>()},
    {"logarithmic", Maker<CLogCounter>()},
    {"sine", Maker<CSineCounter>()},
};

} // namespace

TEST(Counters, ValueTables)
{
    // The linear rows cut the offset, not the result: step 1 of 12 over 1024 is 85.33, so rising
    // gives 85 and falling gives 1024 - 85 = 939. The logarithmic rows cut the result: ln(2) /
    // ln(11) * 1000 is 289.06, and falling gives 1000 - 289.06 = 710.94, so 710. Accelerating over
    // 256 in 16 steps is the step squared, and mirrored it is 256 - (16 - step) squared, which
    // gives 31 at step 1. Sine climbs a quarter wave, so step 5 of 10 is 70.
    const struct {
        const char* name;
        Make make;
        int32_t from, to, steps;
        std::vector<int32_t> values;
    } cases[] = {
        {"linear", Maker<CLinearCounter>(), 0, 1024, 12,
            {0, 85, 170, 256, 341, 426, 512, 597, 682, 768, 853, 938, 1024}},
        {"linear -12", Maker<CLinearCounter>(), 0, 1024, -12,
            {0, 85, 170, 256, 341, 426, 512, 597, 682, 768, 853, 938, 1024}},
        {"linear falling", Maker<CLinearCounter>(), 1024, 0, 12,
            {1024, 939, 854, 768, 683, 598, 512, 427, 342, 256, 171, 86, 0}},
        {"accelerating", Maker<CAccelCounter>(), 0, 256, 16,
            {0, 1, 4, 9, 16, 25, 36, 49, 64, 81, 100, 121, 144, 169, 196, 225, 256}},
        {"accelerating mirrored", Maker<CAccelCounter>(), 0, 256, -16,
            {0, 31, 60, 87, 112, 135, 156, 175, 192, 207, 220, 231, 240, 247, 252, 255, 256}},
        {"accelerating falling", Maker<CAccelCounter>(), 256, 0, 16,
            {256, 255, 252, 247, 240, 231, 220, 207, 192, 175, 156, 135, 112, 87, 60, 31, 0}},
        {"logarithmic", Maker<CLogCounter>(), 0, 1000, 10, {0, 289, 458, 578, 671, 747, 811, 867, 916, 960, 1000}},
        {"logarithmic mirrored", Maker<CLogCounter>(), 0, 1000, -10,
            {0, 39, 83, 132, 188, 252, 328, 421, 541, 710, 1000}},
        {"logarithmic falling", Maker<CLogCounter>(), 1000, 0, 10,
            {1000, 710, 541, 421, 328, 252, 188, 132, 83, 39, 0}},
        {"sine", Maker<CSineCounter>(), 0, 100, 10, {0, 15, 30, 45, 58, 70, 80, 89, 95, 98, 100}},
        {"sine mirrored", Maker<CSineCounter>(), 0, 100, -10, {0, 1, 4, 10, 19, 29, 41, 54, 69, 84, 100}},
        {"sine falling", Maker<CSineCounter>(), 100, 0, 10, {100, 84, 69, 54, 41, 29, 19, 10, 4, 1, 0}},
    };
    for (const auto& c : cases) {
        auto counter = c.make();
        EXPECT_EQ(Values(*counter, c.from, c.to, c.steps), c.values) << c.name;
        // The sign is dropped from the stored count: -12 reads back as 12.
        EXPECT_EQ(counter->GetSteps(), c.steps < 0 ? -c.steps : c.steps) << c.name;
    }
}

TEST(Counters, Stepping)
{
    for (const Curve& curve : kCurves) {
        const std::string name = curve.name;
        auto counter = curve.make();

        // Zero steps: one step, reached by a single Next.
        counter->Set(5, 9, 0);
        EXPECT_EQ(counter->GetSteps(), 1) << name;
        EXPECT_TRUE(counter->IsAtStart()) << name;
        EXPECT_EQ(counter->Get(), 5) << name;
        counter->Next();
        EXPECT_TRUE(counter->IsAtEnd()) << name;
        EXPECT_EQ(counter->Get(), 9) << name;

        counter->Set(0, 1000, 10);
        EXPECT_EQ(counter->GetFrom(), 0) << name;
        EXPECT_EQ(counter->GetTo(), 1000) << name;
        counter->Prev(); // at the start: nothing
        EXPECT_EQ(counter->GetStep(), 0) << name;
        EXPECT_EQ(counter->Get(), 0) << name;
        counter->SetStep(-3); // the size of the step
        EXPECT_EQ(counter->GetStep(), 3) << name;
        // Get must agree with Value at the current step, also after a jump that did not pass
        // through Next.
        EXPECT_EQ(counter->Get(), counter->Value(3)) << name;
        counter->Prev();
        EXPECT_EQ(counter->GetStep(), 2) << name;
        counter->SetStep(40); // held to the end
        EXPECT_EQ(counter->GetStep(), 10) << name;
        EXPECT_TRUE(counter->IsAtEnd()) << name;
        EXPECT_EQ(counter->Get(), 1000) << name;
        counter->Next(); // at the end: nothing
        EXPECT_EQ(counter->GetStep(), 10) << name;

        // Set restarts at step 0.
        counter->Set(3, 4, 2);
        EXPECT_EQ(counter->GetStep(), 0) << name;
        EXPECT_EQ(counter->Get(), 3) << name;
    }
}

TEST(Counters, EndsExactWhateverTheCurveGives)
{
    // Ranges where the curves' formulas land off the end values.
    for (const Curve& curve : kCurves)
        for (int32_t steps : {1, 3, 7, -3, -7}) {
            // A fresh counter for each step count keeps one run's position out of the next.
            auto counter = curve.make();
            const std::vector<int32_t> values = Values(*counter, -77, 1001, steps);
            EXPECT_EQ(values.front(), -77) << curve.name << " " << steps;
            EXPECT_EQ(values.back(), 1001) << curve.name << " " << steps;
            // Both signs give the size plus one: for -7 it is 1 - (-7) = 8, the same as for 7.
            EXPECT_EQ(values.size(), static_cast<size_t>(steps < 0 ? 1 - steps : 1 + steps)) << curve.name;
        }
}

// Evaluates arbitrary text as a condition over small tables, and inspects it.
#include "engine/adv/core/CCheckCondition.h"

#include <cstdint>
#include <string>

// Runs the text through IsCondition and Inspect; the value table is built on the first call and
// shared by later inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CValueFile* table = [] {
        auto* t = new CValueFile;
        t->SetValueCount(64);
        t->SetStringCount(0);
        // One entry in five sits near INT32_MIN; the others stay small, from -463 at 1 to 1831 at
        // 63.
        for (int32_t i = 0; i < 64; ++i)
            t->Value(i) = i % 5 == 0 ? INT32_MIN + i : i * 37 - 500;
        return t;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    CCheckCondition condition;
    condition.SetVariableTable(table, 50);
    condition.SetFlagTable(table, -3);
    volatile bool sink = condition.IsCondition(text);
    (void)sink;
    CCheckCondition::Inspect(text);
    return 0;
}

#pragma once

#include "engine/adv/core/CAdvCommand.h"

#include <cstdint>

// The handler of one command type.
class IAdvTranslator {
public:
    // Result codes of Execute.
    static constexpr int32_t kYield = 1;    // done: advance, then return
    static constexpr int32_t kContinue = 2; // done: advance and run the next record
    static constexpr int32_t kJumped = 4;   // the handler moved the position: run it
    // Any other code: not finished; the same record runs again on the next call.

    virtual int32_t Execute(CAdvCommand& record) = 0;
    virtual ~IAdvTranslator() = default;
};

#pragma once

#include "engine/adv/core/IAdvTranslator.h"

#include <cstdint>

// Gives the execution loop the handler of each command type.
class IAdvTranslatorFactory {
public:
    // Null: the type has no handler, and the record is passed over.
    virtual IAdvTranslator* Create(int32_t type) = 0;
    // Called once after every handler that Create returned has run its
    // record; a factory that hands out shared handlers may do nothing.
    virtual void Release(IAdvTranslator* translator) = 0;
    virtual ~IAdvTranslatorFactory() = default;
};

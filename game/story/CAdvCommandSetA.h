#pragma once

#include "engine/adv/core/IAdvTranslatorFactory.h"

#include <cstdint>

class CAdvScene;

// The handlers of flow scripts (FlowCommand): types 0, 1 and 30 to 40; any
// other type has none and the record is passed over. The handlers sit in
// one table for every set of this kind, built on first use; Create hands
// one out with this set's owner. Faults a command meets (a target kind
// outside 0-2, a store index outside its store, an end of replay outside a
// replay) are reported to the script monitor and the flow goes on.
// Application thread only.
class CAdvCommandSetA : public IAdvTranslatorFactory {
public:
    static constexpr int32_t kTypeCount = 50;

    CAdvCommandSetA() = default;
    CAdvCommandSetA(const CAdvCommandSetA&) = delete;
    CAdvCommandSetA& operator=(const CAdvCommandSetA&) = delete;
    ~CAdvCommandSetA() override = default;

    // Not owned; null: every handler does only the prologue.
    void SetOwner(CAdvScene* owner) { m_Owner = owner; }

    // Null for a type outside 0..49 and for one without a handler.
    IAdvTranslator* Create(int32_t type) override;
    // Nothing: the handlers are shared.
    void Release(IAdvTranslator* translator) override;

    // What command 35 computes: target op value in 32 bits, wrapping; an
    // operation outside 0-2 keeps the target.
    static int32_t Apply(int32_t target, int32_t op, int32_t value);

private:
    CAdvScene* m_Owner = nullptr;
};

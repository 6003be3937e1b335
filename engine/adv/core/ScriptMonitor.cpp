/*
 * Keeps the one monitor pointer in an atomic, so a swap returns the replaced monitor in a single
 * step.
 */
#include "engine/adv/core/IScriptMonitor.h"

#include <atomic>

namespace {

std::atomic<IScriptMonitor*> s_Monitor{nullptr};

} // namespace

IScriptMonitor* SetScriptMonitor(IScriptMonitor* monitor)
{
    return s_Monitor.exchange(monitor, std::memory_order_acq_rel);
}

IScriptMonitor* GetScriptMonitor()
{
    return s_Monitor.load(std::memory_order_acquire);
}

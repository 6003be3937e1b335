// How long the game waits for the shared block's mutex while another process
// maps the block in a loop: the waiter maps once a frame (60 per second) for
// 2.5 s against a holder that keeps the block for hold_us microseconds, lets
// it go and takes it back at once. Reports the waiter's worst and median wait
// in milliseconds (goal: worst under 20) and the maps each side made.
#include "engine/system/CSharedMemory.h"

#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <new>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Between the benchmark and its holder process.
struct Control {
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> holderMaps{0};
};

[[noreturn]] void Holder(const std::string& name, Control* control, int holdUs)
{
    CSharedMemory block;
    if (!block.Create(name, 544, 0))
        ::_exit(1);
    uint64_t n = 0;
    while (!control->stop.load()) {
        auto* bytes = static_cast<volatile uint8_t*>(block.Map());
        const auto until = Clock::now() + std::chrono::microseconds(holdUs);
        do {
            if (bytes)
                bytes[n % 544] = static_cast<uint8_t>(n);
        } while (Clock::now() < until);
        block.Unmap();
        control->holderMaps.store(++n);
    }
    ::_exit(0);
}

void NamedMutexWaitAgainstLoopingHolder(benchmark::State& state)
{
    const int holdUs = static_cast<int>(state.range(0));
    const std::string name = "VelkaroBenchBlock_" + std::to_string(::getpid());
    void* shared = ::mmap(nullptr, sizeof(Control), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        state.SkipWithError("no shared memory for the control block");
        return;
    }
    auto* control = new (shared) Control;
    std::vector<double> waits;
    uint64_t holderMaps = 0;
    for (auto _ : state) {
        const pid_t pid = ::fork();
        if (pid == 0)
            Holder(name, control, holdUs);
        const auto started = Clock::now();
        while (control->holderMaps.load() == 0 && Clock::now() - started < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        CSharedMemory block;
        block.Create(name, 544, 0);
        const auto frame = std::chrono::microseconds(16667);
        const auto begin = Clock::now();
        auto next = begin;
        while (Clock::now() - begin < std::chrono::milliseconds(2500)) {
            const auto t0 = Clock::now();
            benchmark::DoNotOptimize(block.Map());
            const auto t1 = Clock::now();
            block.Unmap();
            waits.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            next += frame;
            std::this_thread::sleep_until(next);
        }
        holderMaps = control->holderMaps.load();
        control->stop = true;
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::munmap(shared, sizeof(Control));
    if (waits.empty())
        return;
    std::sort(waits.begin(), waits.end());
    state.counters["worst_ms"] = waits.back();
    state.counters["median_ms"] = waits[waits.size() / 2];
    state.counters["maps"] = static_cast<double>(waits.size());
    state.counters["holder_maps"] = static_cast<double>(holderMaps);
}

BENCHMARK(NamedMutexWaitAgainstLoopingHolder)
    ->ArgName("hold_us")
    ->Arg(0)
    ->Arg(1000)
    ->Arg(5000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

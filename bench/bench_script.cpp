// Commands per second of the script engine: a compiled script of 100,000
// commands (60% store arithmetic, 30% condition jumps such as
// "VAR[1]>=2&&FLG[3]==1", 10% plain jumps) stepped by Execute over the test
// command set, with the monitor off and on; beside it the same operations
// as a plain C++ loop, the floor. The 100,000 records take about 130 MB, so
// the engine waits on memory; the same mix in 1,000 commands shows it with
// its records in the cache.
#include "engine/adv/core/CAdvCommandControl.h"
#include "engine/adv/core/IScriptMonitor.h"
#include "tests/adv/TestCommandSet.h"
#include "tests/support/TempDir.h"
#include "tools/advc/AdvCompiler.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kCommands = 100000;
constexpr int kCachedCommands = 1000;

// The six arithmetic commands, the condition and the jump of command i.
const char* const kArithmetic[] = {
    "var 1 1 1 3 1", // VAR[1] += 1
    "var 2 3 0 3 1", // FLG[3] := 1
    "var 1 2 1 1 1", // VAR[2] += VAR[1]
    "var 1 1 2 3 1", // VAR[1] -= 1
    "var 0 5 1 1 2", // global 5 += VAR[2]
    "var 2 3 0 3 0", // FLG[3] := 0
};
const char* const kCondition = "VAR[1]>=2&&FLG[3]==1";

int Kind(int i)
{
    const int k = i % 10;
    return k < 6 ? 0 : k < 9 ? 1 : 2;
}

// Every jump lands on the command after it; the last command goes back to
// the first, so the script runs for ever and each Execute call stops at its
// bound.
std::string Source(int commands)
{
    std::string source = ".flow\nstart\n";
    for (int i = 0; i < commands; ++i) {
        const std::string target = i + 1 < commands ? "c" + std::to_string(i + 1) : "c0";
        source += "c" + std::to_string(i) + ": ";
        switch (Kind(i)) {
        case 0:
            source += kArithmetic[(i / 10 * 6 + i % 10) % 6];
            break;
        case 1:
            source += std::string("jump_if \"") + kCondition + "\" " + target;
            break;
        default:
            source += "jump_if \"\" " + target;
            break;
        }
        if (i + 1 == commands)
            source += " -> c0";
        source += "\n";
    }
    return source;
}

// The folder of the script files, removed at exit.
const TempDir& Folder()
{
    static const TempDir folder("bench-script");
    return folder;
}

// The compiled script as a file the engine loads through CFile.
struct ScriptFile {
    explicit ScriptFile(int commands)
    {
        std::vector<uint8_t> image;
        std::vector<AdvcDiagnostic> diagnostics;
        if (!CompileAdvSource(Source(commands), image, diagnostics))
            std::abort();
        const std::filesystem::path name = "script-" + std::to_string(commands);
        if (!WriteHostFile(Folder() / name, image))
            std::abort();
        engine = Folder().EnginePath(name);
    }
    std::string engine;
};

const ScriptFile& File(int commands)
{
    static const ScriptFile large(kCommands);
    static const ScriptFile small(kCachedCommands);
    return commands == kCommands ? large : small;
}

struct CountingMonitor : IScriptMonitor {
    void OnLoad(const std::string&, bool, uint32_t) override {}
    void OnRun(const std::string&, uint32_t, int32_t, uint32_t line) override { lines += line; }
    void OnDiagnostic(Diagnostic, const std::string&) override { ++diagnostics; }
    uint64_t lines = 0;
    uint64_t diagnostics = 0;
};

void Engine(benchmark::State& state, int commands, bool monitored)
{
    CAdvCommandControl control;
    TestCommandSet set(control);
    set.recording = false;
    control.SetFactory(&set);
    if (!control.Load(File(commands).engine))
        std::abort();
    CountingMonitor monitor;
    IScriptMonitor* previous = SetScriptMonitor(monitored ? &monitor : nullptr);
    uint64_t ran = 0;
    for (auto _ : state) {
        control.Execute();
        ran += CAdvCommandControl::kMaxRecordsPerCall;
    }
    SetScriptMonitor(previous);
    benchmark::DoNotOptimize(set.game.Value(51));
    state.counters["commands/s"] = benchmark::Counter(static_cast<double>(ran), benchmark::Counter::kIsRate);
}

// The same script as a table of operations run by a switch: the stores are
// plain arrays and the condition is compiled C++.
void Floor(benchmark::State& state)
{
    struct Op {
        int kind;
        int variant;
        int target;
    };
    std::vector<Op> ops;
    for (int i = 0; i < kCommands; ++i)
        ops.push_back({Kind(i), (i / 10 * 6 + i % 10) % 6, i + 1 < kCommands ? i + 1 : 0});
    std::vector<int32_t> game(1000), global(100);
    size_t at = 0;
    uint64_t commands = 0;
    auto magnitude = [](int32_t v) { return v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v); };
    for (auto _ : state) {
        for (uint32_t n = 0; n < CAdvCommandControl::kMaxRecordsPerCall; ++n) {
            const Op& op = ops[at];
            size_t next = at + 1 < ops.size() ? at + 1 : 0;
            if (op.kind == 0) {
                switch (op.variant) {
                case 0:
                    game[51] = static_cast<int32_t>(static_cast<uint32_t>(game[51]) + 1);
                    break;
                case 1:
                    game[3] = 1;
                    break;
                case 2:
                    game[52] = static_cast<int32_t>(static_cast<uint32_t>(game[52]) + static_cast<uint32_t>(game[51]));
                    break;
                case 3:
                    game[51] = static_cast<int32_t>(static_cast<uint32_t>(game[51]) - 1);
                    break;
                case 4:
                    global[5] =
                        static_cast<int32_t>(static_cast<uint32_t>(global[5]) + static_cast<uint32_t>(game[52]));
                    break;
                default:
                    game[3] = 0;
                    break;
                }
            } else if (op.kind == 2 || (magnitude(game[51]) >= 2 && magnitude(game[3]) == 1)) {
                next = static_cast<size_t>(op.target);
            }
            at = next;
        }
        commands += CAdvCommandControl::kMaxRecordsPerCall;
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(global[5]);
    state.counters["commands/s"] = benchmark::Counter(static_cast<double>(commands), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK_CAPTURE(Engine, monitor_off, kCommands, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Engine, monitor_on, kCommands, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Engine, cached_monitor_off, kCachedCommands, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Engine, cached_monitor_on, kCachedCommands, true)->Unit(benchmark::kMicrosecond);
BENCHMARK(Floor)->Unit(benchmark::kMicrosecond);

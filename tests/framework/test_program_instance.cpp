/*
 * Checks how a program instance starts and ends, along with the hook lists and the single-instance
 * mutex it is used with. Construction runs the start-up hooks and makes the static accessors
 * answer; destruction waits for running threads, then runs the shutdown hooks. That state belongs
 * to the process, so tests keep an instance in an inner block and look again after it. A hook list
 * empties when it runs, which is why the case that needs the start-up hooks gets a process of its
 * own.
 */
#include "tests/support/FreshProcess.h"
#include "engine/framework/CAppManager.h"
#include "engine/framework/CProgramHooks.h"
#include "engine/framework/CProgramInstance.h"
#include "engine/framework/CSingleInstanceMutex.h"
#include "engine/framework/CThread.h"
#include "engine/framework/CThreadLocal.h"
#include "engine/framework/CThreadLocalRegistry.h"
#include "engine/framework/CThreadRegistry.h"
#include "engine/pixel/CBlendTables.h"
#include "engine/platform/Com.h"
#include "engine/platform/Process.h"
#include "engine/system/DatArchive.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct SplitCase {
    const char* name;
    std::string text;
    std::vector<std::string> words;
};

TEST(ProgramInstance, SplitsTheCommandLine)
{
    // A space ends a word, even an empty one, so two spaces in a row leave an empty word between
    // them. A word that opens with a quote ends only at a quote followed by a space or the end of
    // the text: in "ab"c d" the second quote is followed by c and stays, and the last one closes,
    // giving ab"c d.
    const SplitCase cases[] = {
        {"empty", "", {}},
        {"one word", "game.exe", {"game.exe"}},
        {"quoted path with space", "\"C:\\My Game\\game.exe\" SCRIPT_TOOL_EXECUTE",
            {"C:\\My Game\\game.exe", "SCRIPT_TOOL_EXECUTE"}},
        {"double space gives an empty word", "game.exe  word", {"game.exe", "", "word"}},
        {"trailing space gives none", "a b ", {"a", "b"}},
        {"leading space gives an empty first word", " a", {"", "a"}},
        {"inner quote followed by a letter", "\"ab\"c d\"", {"ab\"c d"}},
        {"unclosed quote is kept", "\"abc def", {"\"abc def"}},
        {"quote at the very end", "a \"b\"", {"a", "b"}},
        {"empty quoted word", "\"\" x", {"", "x"}},
        {"quotes inside a plain word stay", "a\"b c", {"a\"b", "c"}},
        {"tabs do not separate", "a\tb", {"a\tb"}},
        {"backslashes are plain", "a\\\" b", {"a\\\"", "b"}},
        {"Shift-JIS bytes pass", "\x83\x5C\x83\x74 x", {"\x83\x5C\x83\x74", "x"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(CProgramInstance::SplitCommandLineText(c.text), c.words) << c.name;
}

void ConstructionRuns()
{
    // If the hooks had already run, the list would be empty and construction would have nothing to
    // show.
    ASSERT_GT(CProgramHooks::Get().GetStartupHookCount(), 0u);
    // Made before the instance, so that construction detaches it; the store made afterwards stays
    // attached.
    auto* early = new CThreadLocal;
    // Zeroed so that the full values found below must have been written during construction.
    MulTable[255][255] = 0;
    BlendTable565[31][0xFFFF] = 0;
    {
        CProgramInstance instance(platform::GetModuleHandle(), nullptr, "", 1);
        EXPECT_TRUE(early->IsDetached());
        CThreadLocal late;
        EXPECT_FALSE(late.IsDetached());
        EXPECT_EQ(CProgramHooks::Get().GetStartupHookCount(), 0u);
        EXPECT_EQ(MulTable[255][255], 255);
        EXPECT_EQ(BlendTable565[31][0xFFFF], 0xFFFF);
        // The boxes of a broken .dat entry find the application window.
        EXPECT_EQ(SetDatOwnerQuery(nullptr), &CAppManager::GetHWnd);
    }
    CThreadLocalRegistry& registry = CThreadLocalRegistry::Get();
    const size_t count = registry.GetCount();
    delete early; // detached: stays listed
    EXPECT_EQ(registry.GetCount(), count);
    registry.Remove(early);
}

// The start-up hooks run once per process: the case needs the process's
// first instance.
TEST(ProgramInstance, ConstructionDetachesTheStoresAndBuildsTheBlendTables)
{
    EXPECT_IN_FRESH_PROCESS(ConstructionRuns());
}

// Written by the worker and read from the shutdown hook, hence atomic.
std::atomic<bool> g_WorkerDone{false};
bool g_HookSawOrder = false;

// Sleeps a little, then ends by itself.
class ShortWorker : public CThread {
public:
    // Joins here and not in a base destructor: by the time that runs, the derived part that Run
    // belongs to is gone.
    ~ShortWorker() override { Join(); }
    void Run() override
    {
        // Long enough for the instance's destructor to start while the thread is still running; a
        // destructor that did not wait would let the hook see the flag unset.
        Sleep(150);
        g_WorkerDone = true;
    }
};

void CheckShutdownOrder()
{
    // Threads have ended and the flag is down, the instance still current.
    g_HookSawOrder = g_WorkerDone && CThreadRegistry::Get().GetCount() == 0 && !CProgramInstance::Exists() &&
        CProgramInstance::GetShowCommand() == 7;
}

TEST(ProgramInstance, DestructorWaitsForThreadsBeforeTheShutdownHooks)
{
    // Declared outside the block so that it outlives the instance. Its own Join comes too late to
    // help, so only the instance's destructor can have waited for the thread.
    ShortWorker worker;
    {
        CProgramInstance instance(platform::GetModuleHandle(), nullptr, "", 7);
        CProgramHooks::Get().AddShutdownHook(MakeFunctionCallback(&CheckShutdownOrder));
        ASSERT_TRUE(worker.Start());
    }
    EXPECT_TRUE(g_HookSawOrder);
    EXPECT_EQ(CProgramInstance::GetShowCommand(), 0);
}

TEST(ProgramInstance, AccessorsLiveWithTheInstance)
{
    EXPECT_FALSE(CProgramInstance::Exists());
    EXPECT_EQ(CProgramInstance::GetArgumentCount(), 0u);
    EXPECT_EQ(CProgramInstance::GetArgument(0), "");
    // The command line passed below has one word, yet three arguments are expected: they come from
    // the process arguments, unsplit. The path keeps its space and the empty last argument still
    // counts.
    char* argv[] = {
        const_cast<char*>("/opt/my game/game"), const_cast<char*>("SCRIPT_TOOL_EXECUTE"), const_cast<char*>("")};
    platform::SetProcessArguments(3, argv);
    const char* cmd = "SCRIPT_TOOL_EXECUTE";
    // The call count runs on through the whole process, so only its growth by one is checked.
    const uint32_t controlsBefore = platform::GetInitCommonControlsCalls();
    {
        CProgramInstance instance(platform::GetModuleHandle(), nullptr, cmd, 10);
        EXPECT_TRUE(CProgramInstance::Exists());
        EXPECT_EQ(CProgramInstance::GetInstanceHandle(), platform::GetModuleHandle());
        EXPECT_EQ(CProgramInstance::GetPrevInstanceHandle(), nullptr);
        EXPECT_EQ(CProgramInstance::GetCmdLine(), cmd);
        EXPECT_EQ(CProgramInstance::GetShowCommand(), 10);
        ASSERT_EQ(CProgramInstance::GetArgumentCount(), 3u);
        EXPECT_EQ(CProgramInstance::GetArgument(0), "/opt/my game/game");
        EXPECT_EQ(CProgramInstance::GetArgument(1), "SCRIPT_TOOL_EXECUTE");
        EXPECT_EQ(CProgramInstance::GetArgument(2), "");
        // An index past the end gives the same empty string as the real empty argument 2; only the
        // count tells them apart.
        EXPECT_EQ(CProgramInstance::GetArgument(3), "");
        EXPECT_EQ(platform::GetInitCommonControlsCalls(), controlsBefore + 1);
    }
    EXPECT_FALSE(CProgramInstance::Exists());
    EXPECT_EQ(CProgramInstance::GetArgumentCount(), 0u);
}

int g_HookRuns = 0;
void CountHook()
{
    ++g_HookRuns;
}

TEST(ProgramHooks, EachListRunsOnceAndEmpties)
{
    // A separate object, so that the process-wide lists behind Get stay untouched.
    CProgramHooks hooks;
    g_HookRuns = 0;
    hooks.AddStartupHook(MakeFunctionCallback(&CountHook));
    // The same function added twice is kept twice, so the first run counts 2.
    hooks.AddStartupHook(MakeFunctionCallback(&CountHook));
    hooks.AddShutdownHook(MakeFunctionCallback(&CountHook));
    hooks.RunStartupHooks();
    EXPECT_EQ(g_HookRuns, 2);
    EXPECT_EQ(hooks.GetStartupHookCount(), 0u);
    hooks.RunStartupHooks();
    EXPECT_EQ(g_HookRuns, 2);
    hooks.RunShutdownHooks();
    EXPECT_EQ(g_HookRuns, 3);
    EXPECT_EQ(hooks.GetShutdownHookCount(), 0u);
}

TEST(SingleInstanceMutex, NameIsTheModulePathWithSlashes)
{
    const std::string module = platform::GetModuleFileName();
    ASSERT_EQ(module.substr(0, 3), "C:\\");
    EXPECT_EQ(module.find('/'), std::string::npos);
    // Win32 uses the backslash in a mutex name to set off a namespace prefix, so a path cannot
    // serve as it is.
    const std::string name = CSingleInstanceMutex::GetMutexName();
    EXPECT_EQ(name.substr(0, 3), "C:/");
    EXPECT_EQ(name.find('\\'), std::string::npos);
}

TEST(SingleInstanceMutex, SecondInThisProcessIsNotFirst)
{
    CSingleInstanceMutex first;
    EXPECT_TRUE(first.IsFirstInstance());
    CSingleInstanceMutex second;
    EXPECT_FALSE(second.IsFirstInstance());
    // A named mutex exists until its last handle is closed, so both must go before a new one
    // counts as first.
    first.Close();
    second.Close();
    CSingleInstanceMutex again;
    EXPECT_TRUE(again.IsFirstInstance());
}

} // namespace

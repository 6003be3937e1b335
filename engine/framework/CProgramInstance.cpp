/*
 * Holds the process-wide start values and brackets the program's run with start-up and shutdown
 * work. The constructor publishes the object through g_Current, which the static accessors read;
 * without an object they return null, zero or an empty string. The destructor withdraws it in
 * stages, so that shutdown hooks can still use the accessors.
 */
#include "engine/framework/CProgramInstance.h"

#include "engine/framework/CAppManager.h"
#include "engine/framework/CProgramHooks.h"
#include "engine/framework/CThreadRegistry.h"
#include "engine/pixel/CBlendTables.h"
#include "engine/platform/Com.h"
#include "engine/system/DatArchive.h"
#include "engine/system/SystemHelpers.h"

#include <atomic>

namespace {

std::atomic<CProgramInstance*> g_Current{nullptr};
// Kept apart from g_Current because it is cleared earlier: during the shutdown hooks Exists() is
// already false while the accessors still answer.
std::atomic<bool> g_Exists{false};

} // namespace

CProgramInstance::CProgramInstance(HINSTANCE instance, HINSTANCE prevInstance, const char* cmdLine, int32_t cmdShow)
    : m_hInstance(instance), m_hPrevInstance(prevInstance), m_CmdLine(cmdLine), m_CmdShow(cmdShow)
{
    // Done before g_Current is set, so the accessors don't see an unfilled argument list.
    SplitCommandLine();
    g_Current = this;
    g_Exists = true;
    platform::InitCommonControls();
    // A broken .dat entry's box belongs to the calling thread's window.
    SetDatOwnerQuery(&CAppManager::GetHWnd);
    // The accessors work by now, but the blend tables are not built yet, so a hook can't rely on
    // them.
    CProgramHooks::Get().RunStartupHooks();
    BuildBlendTables();
}

CProgramInstance::~CProgramInstance()
{
    // Comes first, because registered threads may still use the accessors and whatever the
    // shutdown hooks take down.
    CThreadRegistry::Get().WaitAll();
    g_Exists = false;
    CProgramHooks::Get().RunShutdownHooks();
    g_Current = nullptr;
    m_Arguments.clear();
}

HINSTANCE CProgramInstance::GetInstanceHandle()
{
    CProgramInstance* p = g_Current;
    return p ? p->m_hInstance : nullptr;
}

HINSTANCE CProgramInstance::GetPrevInstanceHandle()
{
    CProgramInstance* p = g_Current;
    return p ? p->m_hPrevInstance : nullptr;
}

const char* CProgramInstance::GetCmdLine()
{
    CProgramInstance* p = g_Current;
    return p ? p->m_CmdLine : nullptr;
}

int32_t CProgramInstance::GetShowCommand()
{
    CProgramInstance* p = g_Current;
    return p ? p->m_CmdShow : 0;
}

bool CProgramInstance::Exists()
{
    return g_Exists;
}

uint32_t CProgramInstance::GetArgumentCount()
{
    CProgramInstance* p = g_Current;
    return p ? static_cast<uint32_t>(p->m_Arguments.size()) : 0;
}

std::string CProgramInstance::GetArgument(uint32_t index)
{
    CProgramInstance* p = g_Current;
    if (!p || index >= p->m_Arguments.size())
        return std::string();
    return p->m_Arguments[index];
}

void CProgramInstance::SplitCommandLine()
{
    m_Arguments = SplitCommandLineText(platform::GetCommandLine());
}

std::vector<std::string> CProgramInstance::SplitCommandLineText(const std::string& text)
{
    return SplitCommandLineWords(text);
}

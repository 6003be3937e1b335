/*
 * Finds out whether this is the first running copy of the program by creating a named mutex and
 * noting whether it existed already.
 */
#include "engine/framework/CSingleInstanceMutex.h"

#include "engine/platform/NamedMutex.h"
#include "engine/platform/Process.h"
#include "engine/system/StringUtil.h"

CSingleInstanceMutex::CSingleInstanceMutex()
{
    Create();
}

CSingleInstanceMutex::~CSingleInstanceMutex()
{
    Close();
}

std::string CSingleInstanceMutex::GetMutexName()
{
    return BackslashesToSlashes(platform::GetModuleFileName());
}

void CSingleInstanceMutex::Create()
{
    // Drops the mutex of an earlier call, which could otherwise be found as already existing.
    Close();
    platform::NamedMutexCreate result = platform::NamedMutexCreate::Created;
    handle = platform::CreateNamedMutex(GetMutexName(), true, &result);
    first = !(handle && result == platform::NamedMutexCreate::AlreadyExisted);
}

void CSingleInstanceMutex::Close()
{
    if (handle)
        platform::CloseNamedMutex(handle);
    handle = nullptr;
}

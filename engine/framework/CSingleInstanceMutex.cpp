#include "engine/framework/CSingleInstanceMutex.h"

#include "engine/platform/NamedMutex.h"
#include "engine/platform/Process.h"
#include "engine/platform/TextEncoding.h"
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
    Close();
    platform::NamedMutexCreate result = platform::NamedMutexCreate::Created;
    // Host characters that code page 932 cannot hold have codes of this
    // process only in the engine's name; the host's bytes tell two such
    // folders apart across processes.
    handle = platform::CreateNamedMutex(platform::Cp932ToHost(GetMutexName()), true, &result);
    first = !(handle && result == platform::NamedMutexCreate::AlreadyExisted);
}

void CSingleInstanceMutex::Close()
{
    if (handle)
        platform::CloseNamedMutex(handle);
    handle = nullptr;
}

/*
 * Ties a named platform mapping to a mutex derived from the same name. Create and Open start from
 * Close and record the name only once the mapping exists; Map then takes the mutex before it maps
 * the view. Unmap gives up the view before the mutex, and Close lets the mapping go last, because
 * unmapping still needs it.
 */
#include "engine/system/CSharedMemory.h"

#include "engine/platform/SharedMemory.h"

CSharedMemory::~CSharedMemory()
{
    Close();
}

bool CSharedMemory::Create(const std::string& name, uint32_t sizeLow, uint32_t sizeHigh)
{
    Close();
    // sizeHigh 1 with sizeLow 16 gives 4294967312 bytes. The cast comes first because shifting a
    // 32-bit value by 32 is undefined.
    const uint64_t size = static_cast<uint64_t>(sizeHigh) << 32 | sizeLow;
    m_Mapping = platform::CreateSharedMapping(name, size);
    if (!m_Mapping)
        return false;
    m_Name = name;
    return true;
}

bool CSharedMemory::Open(const std::string& name)
{
    Close();
    m_Mapping = platform::OpenSharedMapping(name);
    if (!m_Mapping)
        return false;
    m_Name = name;
    return true;
}

void* CSharedMemory::Map()
{
    if (m_View)
        platform::UnmapSharedView(m_Mapping, m_View);
    m_View = nullptr;
    m_MutexLock.Unlock();
    if (!m_Mapping)
        return nullptr;
    m_MutexLock.Lock(m_Name + "MutexName");
    m_View = platform::MapSharedView(m_Mapping);
    return m_View;
}

void CSharedMemory::Unmap()
{
    if (m_View)
        platform::UnmapSharedView(m_Mapping, m_View);
    m_View = nullptr;
    m_MutexLock.Unlock();
}

void CSharedMemory::Close()
{
    Unmap();
    platform::CloseSharedMapping(m_Mapping);
    m_Mapping = nullptr;
    m_Name.clear();
}

uint64_t CSharedMemory::GetSize() const
{
    return platform::GetSharedMappingSize(m_Mapping);
}

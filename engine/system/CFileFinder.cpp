/*
 * Holds one platform search at a time, closing the old one before each FindFirst and the last one
 * at destruction; Exists runs through FindFirst as well, so it ends an iteration in progress and
 * leaves its own search open.
 */
#include "engine/system/CFileFinder.h"

CFileFinder::~CFileFinder()
{
    Close();
}

bool CFileFinder::FindFirst(const std::string& pattern, platform::FindData& findData)
{
    Close();
    m_FindHandle = platform::FindFirstFile(pattern, findData);
    return m_FindHandle != nullptr;
}

bool CFileFinder::FindNext(platform::FindData& findData)
{
    return m_FindHandle && platform::FindNextFile(m_FindHandle, findData);
}

void CFileFinder::Close()
{
    platform::FindClose(m_FindHandle);
    m_FindHandle = nullptr;
}

bool CFileFinder::Exists(const std::string& pattern)
{
    platform::FindData data;
    return FindFirst(pattern, data);
}

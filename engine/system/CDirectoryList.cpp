/*
 * Searches one folder with the pattern *.* and keeps the names of entries that have the directory
 * attribute, starting from an empty list each time, so a failed search drops earlier names too.
 */
#include "engine/system/CDirectoryList.h"

#include "engine/system/CFileFinder.h"
#include "engine/system/StringUtil.h"

CDirectoryList::~CDirectoryList() = default;

void CDirectoryList::Build(const std::string& folder)
{
    m_Names.clear();
    CFileFinder finder;
    platform::FindData data;
    if (!finder.FindFirst(CollapseBackslashes(MakeFullPath(folder + "\\*.*")), data))
        return;
    do {
        if ((data.attributes & platform::FILE_ATTRIBUTE_DIRECTORY) && data.name != "." && data.name != "..")
            m_Names.push_back(data.name);
    } while (finder.FindNext(data));
}

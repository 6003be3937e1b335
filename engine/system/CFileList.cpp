/*
 * Collects full file paths by walking folders depth first. Build clears the list once and hands
 * over to _Collect, which calls itself for subfolders and so must only append. Each level has its
 * own finder, so the parent's search goes on undisturbed afterwards.
 */
#include "engine/system/CFileList.h"

#include "engine/system/CFileFinder.h"
#include "engine/system/StringUtil.h"

CFileList::~CFileList() = default;

void CFileList::Build(const std::string& folder, const std::string& pattern, bool recursive)
{
    m_Paths.clear();
    _Collect(folder, pattern, recursive);
}

void CFileList::_Collect(const std::string& folder, const std::string& pattern, bool recursive)
{
    const std::string prefix = folder.empty() ? std::string() : folder + "\\";
    CFileFinder finder;
    platform::FindData data;
    if (!finder.FindFirst(CollapseBackslashes(MakeFullPath(prefix + pattern)), data))
        return;
    do {
        // Entering these would walk the same folder or its parent again without end.
        if (data.name == "." || data.name == "..")
            continue;
        const std::string path = CollapseBackslashes(MakeFullPath(prefix + data.name));
        if (!(data.attributes & platform::FILE_ATTRIBUTE_DIRECTORY))
            m_Paths.push_back(path);
        else if (recursive)
            _Collect(path, pattern, recursive);
    } while (finder.FindNext(data));
}

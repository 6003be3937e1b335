/*
 * Forwards file operations to a single body object chosen when a file is opened. Load completes
 * the path, lets ChooseBody pick the kind of body and asks that body to load; if nothing is found,
 * it may repeat this for each CD-ROM drive. Create skips the choice and uses a loose file. The
 * switches and the drive table are static and so shared by all objects, while the body belongs to
 * one.
 */
#include "engine/system/CFile.h"

#include "engine/platform/FileSystem.h"
#include "engine/system/CLZSSArchiveFile.h"
#include "engine/system/CLZSSSingleFile.h"
#include "engine/system/CNormalFile.h"
#include "engine/system/CZipArchiveFile.h"
#include "engine/system/CZipSingleFile.h"
#include "engine/system/PakArchive.h"
#include "engine/system/StringUtil.h"

#include <atomic>

namespace {

// The CD-ROM retry: off unless switched on; the drive table is filled on the
// first retry.
std::atomic<bool> s_CdRomFallback{false};
std::atomic<bool> s_DatArchives{false};
bool s_CdRomDrives[26];
bool s_CdRomTablePending = true;
// 0 until a CD-ROM drive has been tried.
char s_LastCdRomDrive = 0;

std::string DriveRoot(char letter)
{
    return std::string(1, letter) + ":\\";
}

} // namespace

CFile::CFile() = default;

CFile::~CFile()
{
    Close();
}

bool CFile::Create(const std::string& path, bool truncate)
{
    Close();
    m_Body = std::make_unique<CNormalFile>();
    if (!m_Body->Create(MakeFullPath(path), truncate)) {
        Close();
        return false;
    }
    return true;
}

int32_t CFile::Load(const std::string& path)
{
    Close();
    if (path.empty())
        return 0;
    std::string full = MakeFullPath(path);
    ChooseBody(full);
    int32_t rc = m_Body->Load(full);
    if (rc == 1)
        return 1;
    // A broken file ends the search, and an absolute path already names its drive. The test looks
    // at the path as the caller gave it, not at the completed one.
    if (rc == -1 || !s_CdRomFallback || IsAbsolutePath(path)) {
        Close();
        return 0;
    }
    return LoadFromCdRom(path);
}

int32_t CFile::LoadFromCdRom(const std::string& path)
{
    // The drive types are asked for once per process; a drive added later is not noticed.
    if (s_CdRomTablePending) {
        s_CdRomTablePending = false;
        for (int i = 0; i < 26; ++i)
            s_CdRomDrives[i] =
                platform::GetDriveType(DriveRoot(static_cast<char>('A' + i))) == platform::DriveType::CdRom;
    }
    char letter = s_LastCdRomDrive ? s_LastCdRomDrive : 'A';
    // 26 steps with a wrap from Z to A visit each letter once, wherever the search starts: from E
    // it runs E to Z, then A to D.
    for (int pass = 0; pass < 26; ++pass) {
        if (s_CdRomDrives[letter - 'A']) {
            // Stored before the load, so the next search starts at the drive tried last, even if
            // the file was not there.
            s_LastCdRomDrive = letter;
            std::string candidate = CollapseBackslashes(DriveRoot(letter) + "\\" + path);
            ChooseBody(candidate);
            // Unlike in Load, a broken file (-1) does not stop the search; the next drive is
            // tried.
            if (m_Body->Load(candidate) == 1)
                return 1;
        }
        letter = letter == 'Z' ? 'A' : static_cast<char>(letter + 1);
    }
    Close();
    return 0;
}

void CFile::ChooseBody(const std::string& path)
{
    Close();
    // The order sets the precedence: a loose file hides an archived one of the same path. The last
    // branch makes no check, so a body always exists afterwards and the callers can use m_Body
    // directly; a missing file shows up only in the body's Load.
    if (FileExists(path))
        m_Body = std::make_unique<CNormalFile>();
    else if (LocateSinglePak(path))
        m_Body = std::make_unique<CZipSingleFile>();
    else if (!s_DatArchives || HasPakArchive(path))
        m_Body = std::make_unique<CZipArchiveFile>();
    else if (FileExists(path + ".dat"))
        m_Body = std::make_unique<CLZSSSingleFile>();
    else
        m_Body = std::make_unique<CLZSSArchiveFile>();
}

void CFile::Close()
{
    m_Body.reset();
}

void CFile::DeleteBody()
{
    Close();
}

uint32_t CFile::Read(void* buffer, uint32_t elementSize, uint32_t count)
{
    return m_Body ? m_Body->Read(buffer, elementSize, count) : 0;
}

uint32_t CFile::Write(const void* buffer, uint32_t elementSize, uint32_t count)
{
    return m_Body ? m_Body->Write(buffer, elementSize, count) : 0;
}

uint32_t CFile::GetSize()
{
    return m_Body ? m_Body->GetSize() : 0;
}

bool CFile::Seek(int32_t offset, int32_t origin)
{
    return m_Body ? m_Body->Seek(offset, origin) : false;
}

uint32_t CFile::Tell()
{
    return m_Body ? m_Body->Tell() : 0;
}

void CFile::Rewind()
{
    if (m_Body)
        m_Body->Rewind();
}

void CFile::SetCdRomFallback(bool enabled)
{
    s_CdRomFallback = enabled;
}

bool CFile::GetCdRomFallback()
{
    return s_CdRomFallback;
}

void CFile::SetDatArchives(bool enabled)
{
    s_DatArchives = enabled;
}

bool CFile::GetDatArchives()
{
    return s_DatArchives;
}

// FIXME: '*' and '?' are plain characters here, not wildcards.
bool FileExists(const std::string& path)
{
    return platform::Exists(path);
}

#pragma once

#include "engine/system/CFileBase.h"

#include <cstdint>
#include <memory>
#include <string>

// The file front: owns one body that does the work. Load finds a file as a
// loose file, a single-file .pak archive or an entry of the nearest folder
// .pak archive, and while SetDatArchives is on then as a single .dat file or
// an entry of the nearest folder .dat archive; Create writes loose files
// only. Paths use '\' separators and Shift-JIS bytes, relative to the current
// directory or absolute ("C:\...").
class CFile : public CFileBase {
public:
    CFile();
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens a loose file for writing; false leaves the front closed.
    bool Create(const std::string& path, bool truncate) override;
    // 1: a body is open at position 0; 0: nothing found or the file is broken,
    // and the front is closed. Never -1.
    int32_t Load(const std::string& path) override;
    void Close() override;
    // Without a body these return 0 (Seek false, Rewind nothing).
    uint32_t Read(void* buffer, uint32_t elementSize, uint32_t count) override;
    uint32_t Write(const void* buffer, uint32_t elementSize, uint32_t count) override;
    uint32_t GetSize() override;
    bool Seek(int32_t offset, int32_t origin) override;
    uint32_t Tell() override;
    void Rewind() override;

    // The same as Close.
    void DeleteBody();

    // Process-wide switch of the CD-ROM retry of Load (off by default): a
    // relative path not found is looked for on every CD-ROM drive.
    static void SetCdRomFallback(bool enabled);
    static bool GetCdRomFallback();

    // Process-wide switch of the .dat bodies (off by default; the game never
    // turns it on).
    static void SetDatArchives(bool enabled);
    static bool GetDatArchives();

private:
    // Replaces the body by the one that serves the path: a loose file when it
    // exists, else a single-file .pak when one fits, else the folder .pak
    // archive; with .dat on, the folder .pak only when one is found on the
    // walk, else "<path>.dat" when it exists, else the folder .dat archive.
    void ChooseBody(const std::string& path);
    int32_t LoadFromCdRom(const std::string& path);

    std::unique_ptr<CFileBase> m_Body;
};

// True when something (a file or a folder) exists under that path.
bool FileExists(const std::string& path);

#pragma once

#include "engine/system/CFileBase.h"
#include "engine/system/CWin32File.h"

// The loose-file body. Load never reports -1. A read that runs into the end
// of the file returns the whole elements that remained (the partial last one
// is in the buffer too); a failed read elsewhere returns 0 and leaves the
// position where it was.
class CNormalFile : public CFileBase {
public:
    CNormalFile() = default;
    ~CNormalFile() override;

    bool Create(const std::string& path, bool truncate) override;
    int32_t Load(const std::string& path) override;
    void Close() override;
    uint32_t Read(void* buffer, uint32_t elementSize, uint32_t count) override;
    uint32_t Write(const void* buffer, uint32_t elementSize, uint32_t count) override;
    uint32_t GetSize() override;
    bool Seek(int32_t offset, int32_t origin) override;
    uint32_t Tell() override;
    void Rewind() override;

    // Writes the file's data through to the disk; false when not open or on
    // an error.
    bool Flush();

private:
    CWin32File m_File;
};

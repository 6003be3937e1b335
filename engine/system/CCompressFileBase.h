#pragma once

#include "engine/system/CFileBase.h"

#include <cstdint>
#include <string>

// A read-only body that holds the whole decoded file in memory. Positions are
// not clamped by Seek; a read from a position outside 0..size reads nothing.
class CCompressFileBase : public CFileBase {
public:
    CCompressFileBase() = default;
    ~CCompressFileBase() override = default;
    CCompressFileBase(const CCompressFileBase&) = delete;
    CCompressFileBase& operator=(const CCompressFileBase&) = delete;

    // Always false: archives are not written.
    bool Create(const std::string& path, bool truncate) override;
    // 1 loaded, 0 not found, -1 found but broken; positioned at 0.
    int32_t Load(const std::string& path) override;
    void Close() override;
    uint32_t Read(void* buffer, uint32_t elementSize, uint32_t count) override;
    // Always 0.
    uint32_t Write(const void* buffer, uint32_t elementSize, uint32_t count) override;
    uint32_t GetSize() override;
    bool Seek(int32_t offset, int32_t origin) override;
    // The position as 32 bits (a position before the start wraps).
    uint32_t Tell() override;
    void Rewind() override;

protected:
    // Finds, reads and decodes the file into m_Data / m_Size.
    virtual int32_t _Load(const std::string& path) = 0;
    // Gives up m_Data.
    virtual void ReleaseData() = 0;

    const uint8_t* m_Data = nullptr;
    uint32_t m_Size = 0;
    // May lie outside 0..m_Size after a Seek.
    int64_t m_Position = 0;
};

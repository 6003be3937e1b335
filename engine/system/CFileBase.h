#pragma once

#include <cstdint>
#include <string>

// A file body: a loose file or an archive entry.
class CFileBase {
public:
    // Opens the path for writing.
    virtual bool Create(const std::string& path, bool truncate) = 0;
    // Opens the path for reading: 1 loaded, 0 not found, -1 found but broken.
    virtual int32_t Load(const std::string& path) = 0;
    // Safe when nothing is open.
    virtual void Close() = 0;
    // The number of whole elements read.
    virtual uint32_t Read(void* buffer, uint32_t elementSize, uint32_t count) = 0;
    virtual uint32_t Write(const void* buffer, uint32_t elementSize, uint32_t count) = 0;
    virtual uint32_t GetSize() = 0;
    // origin 0 from the start, 1 from the current position, 2 from the end.
    virtual bool Seek(int32_t offset, int32_t origin) = 0;
    virtual uint32_t Tell() = 0;
    virtual void Rewind() = 0;
    virtual ~CFileBase() = default;
};

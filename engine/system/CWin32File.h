#pragma once

#include "engine/platform/FileSystem.h"

#include <cstdint>
#include <string>

// A thin file handle that reads and writes exactly the requested number of
// bytes or fails, with up to five attempts. Every operation on a closed
// handle fails (GetSize gives 0xFFFFFFFF, Tell 0).
class CWin32File {
public:
    // Seek methods.
    static constexpr int32_t kBegin = 0;
    static constexpr int32_t kCurrent = 1;
    static constexpr int32_t kEnd = 2;

    CWin32File() = default;
    virtual ~CWin32File();
    CWin32File(const CWin32File&) = delete;
    CWin32File& operator=(const CWin32File&) = delete;

    // Opens an existing file for reading; closes any held handle first.
    bool Open(const std::string& path);
    // Opens for reading and writing, creating the file when missing. With
    // truncate the file is emptied; without it the position is at the end.
    bool OpenForWrite(const std::string& path, bool truncate);
    void Close();
    bool IsOpen() const;

    // 0xFFFFFFFF when not open, when the size cannot be read or when it does
    // not fit 32 bits.
    uint32_t GetSize();
    // All bits set when not open or the size cannot be read.
    uint64_t GetSize64();
    bool Seek(int32_t distance, int32_t method);
    uint32_t Tell();
    bool Rewind();
    // Writing: the file ends at the current position. Reading: the position
    // moves to the end.
    bool SetEnd();
    // Writes the file's data through to the disk.
    bool Flush();

    // All n bytes or false; on false the position is back where it was. Zero
    // bytes always fail.
    bool Read(void* buffer, uint32_t n);
    bool Write(const void* buffer, uint32_t n);

private:
    platform::File m_Handle;
    bool m_Writing = false;
};

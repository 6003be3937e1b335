#pragma once

#include "engine/system/CCompressFileBase.h"

#include <memory>

// An entry of the nearest enclosing folder's .dat archive, decoded whole
// into memory. Load: 0 when no archive is found or it does not open; -1 when
// the table is broken or lacks the entry (names are matched as stored, so
// only lower-case names are found), or the entry's data does not read or
// decode; a read or decode failure is also shown in a box.
class CLZSSArchiveFile : public CCompressFileBase {
public:
    CLZSSArchiveFile() = default;
    ~CLZSSArchiveFile() override;

protected:
    int32_t _Load(const std::string& path) override;
    void ReleaseData() override;

private:
    int32_t _OpenDatFile(const std::string& path);

    std::unique_ptr<uint8_t[]> m_Buffer;
};

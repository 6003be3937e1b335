#pragma once

#include "engine/system/CCompressFileBase.h"
#include "engine/system/CCompressedBuffer.h"

// An entry of the nearest enclosing folder's .pak archive, decoded whole
// into memory. Load: 0 when no archive is found or it is not a folder
// archive, -1 when the archive lacks the entry or the entry is broken.
class CZipArchiveFile : public CCompressFileBase {
public:
    CZipArchiveFile() = default;
    ~CZipArchiveFile() override;

protected:
    int32_t _Load(const std::string& path) override;
    void ReleaseData() override;

private:
    CCompressedBuffer m_Buffer;
};

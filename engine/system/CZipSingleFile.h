#pragma once

#include "engine/system/CCompressFileBase.h"
#include "engine/system/CCompressedBuffer.h"

// A file stored in its own single-file .pak archive, decoded whole into
// memory. Load gives 1 or 0, never -1.
class CZipSingleFile : public CCompressFileBase {
public:
    CZipSingleFile() = default;
    ~CZipSingleFile() override;

protected:
    int32_t _Load(const std::string& path) override;
    void ReleaseData() override;

private:
    CCompressedBuffer m_Buffer;
};

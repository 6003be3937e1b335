#pragma once

#include "engine/system/CCompressFileBase.h"

#include <memory>

// A file stored alone as "<path>.dat" (u32 decoded size, LZSS stream),
// decoded whole into memory. Load gives 1 or 0, never -1; a read or decode
// failure is also shown in a box.
class CLZSSSingleFile : public CCompressFileBase {
public:
    CLZSSSingleFile() = default;
    ~CLZSSSingleFile() override;

protected:
    int32_t _Load(const std::string& path) override;
    void ReleaseData() override;

private:
    int32_t _OpenDatFile(const std::string& path);

    std::unique_ptr<uint8_t[]> m_Buffer;
};

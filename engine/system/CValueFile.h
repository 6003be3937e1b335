#pragma once

#include <cstdint>
#include <memory>
#include <string>

// A persistent store of a fixed number of int32 values, strings (Shift-JIS)
// and an optional raw block owned by the caller, saved to a compressed .sav
// file. Load takes a file only when its three counts equal the store's; any
// failure leaves the store cleared. Loose files only, never archives.
class CValueFile {
public:
    CValueFile();
    // Copies values and strings (not the file name); the block is shared.
    CValueFile(const CValueFile& other);
    virtual ~CValueFile();
    CValueFile& operator=(const CValueFile& other);

    void SetFileName(const std::string& path);
    std::string GetFileName() const;

    // Reshape; the new values hold no defined value until Clear or Load.
    void SetValueCount(int32_t n);
    void SetStringCount(int32_t n);
    int32_t GetValueCount() const;
    int32_t GetStringCount() const;
    // Not copied, not owned.
    void SetBlock(void* block, uint32_t size);

    // Out of range: one spare shared by every store (writes to it are kept
    // there and read back by every later out-of-range access).
    int32_t& Value(int32_t i);
    std::string& String(int32_t i);

    // Values 0, strings empty, block bytes 0; the shape stays.
    void Clear();

    // Writes a new file beside the old one and moves it over the old one, so
    // a failure at any step keeps the old file; false on any failure. An
    // existing file that is read-only (no owner write permission) or that
    // the running user may not write is left as it is, and Save is false;
    // a replaced file keeps its permissions.
    bool Save();
    bool Load();

private:
    void FreeValues();
    int32_t* ReallocValues();
    void FreeStrings();
    std::string* ReallocStrings();
    // Zero counts for missing arrays or block.
    void FixCounts();

    std::string m_FileName;
    std::unique_ptr<int32_t[]> m_Values;
    std::unique_ptr<std::string[]> m_Strings;
    int32_t m_ValueCount = 0;
    int32_t m_StringCount = 0;
    uint8_t* m_Block = nullptr;
    uint32_t m_BlockSize = 0;
};

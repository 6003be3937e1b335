// Loads an entry through CFile with the input as a folder archive, and as a
// single-file archive. The first input byte picks the folder request (letter
// case, separators, missing entry); the rest is the archive file.
#include "engine/system/CFile.h"
#include "fuzz/FuzzTempDir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

void ReadThrough(CFile& file)
{
    uint32_t size = file.GetSize();
    std::vector<uint8_t> chunk(97);
    file.Seek(-5, 2);
    file.Read(chunk.data(), 1, 5);
    file.Rewind();
    while (file.Read(chunk.data(), 3, 32) != 0) {
    }
    file.Seek(static_cast<int32_t>(size) + 3, 0);
    file.Read(chunk.data(), 1, 97);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzTempDir();
    uint8_t mode = size ? data[0] : 0;
    const char* requests[] = {"bg\\ev\\a.bmp", "BG/EV/A.BMP", "bg\\ev\\b.bmp", "bg\\a.bmp"};
    const char* request = requests[mode & 3];
    if (size) {
        ++data;
        --size;
    }

    FuzzWriteFile("bg.pak", data, size);
    {
        CFile file;
        if (file.Load(request) == 1)
            ReadThrough(file);
    }
    std::filesystem::remove(FuzzTempDir() / "bg.pak");

    FuzzWriteFile("bg/a98109112.pak", data, size);
    {
        CFile file;
        if (file.Load("bg\\a.bmp") == 1)
            ReadThrough(file);
    }
    std::filesystem::remove(FuzzTempDir() / "bg" / "a98109112.pak");
    return 0;
}

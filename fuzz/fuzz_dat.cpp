// The LZSS decoders and the .dat bodies. The first input byte picks the
// target (its value mod 5); the rest is its input:
//   0 Decode, and an encode / decode round trip of the rest that must give
//     it back
//   1 DecodeInto a buffer as large as any stream of that length can fill
//   2 DecodeIntoBounded: a u16 capacity, then the stream, into a buffer of
//     exactly that capacity
//   3 a folder archive "bg.dat", loaded through CFile with .dat on
//   4 a single file "bg\a.bmp.dat", likewise
// The boxes of broken entries are answered at once.
#include "engine/platform/MessageBox.h"
#include "engine/system/CFile.h"
#include "engine/system/CLZSSDecoder.h"
#include "engine/system/CLZSSEncoder.h"
#include "fuzz/FuzzTempDir.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class AnswerAtOnce : public platform::IMessageBoxBackend {
public:
    int Show(HWND, const std::string&, const std::string&, uint32_t) override { return IDOK; }
};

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

void LoadThrough(const char* request)
{
    CFile file;
    if (file.Load(request) == 1)
        ReadThrough(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static AnswerAtOnce boxes;
    static const bool setUp = [] {
        platform::SetMessageBoxBackend(&boxes);
        CFile::SetDatArchives(true);
        return true;
    }();
    (void)setUp;
    if (size == 0 || size > (1u << 20))
        return 0;
    const int mode = data[0] % 5;
    ++data;
    --size;
    const uint32_t length = static_cast<uint32_t>(size);
    // Copies of the input on the heap, so that reads past it are caught.
    std::vector<uint8_t> input(data, data + size);

    switch (mode) {
    case 0: {
        auto decoder = std::make_unique<CLZSSDecoder>();
        decoder->Decode(input.data(), length);
        auto encoder = std::make_unique<CLZSSEncoder>();
        int32_t packed = encoder->Encode(input.data(), length);
        if (length > 16) {
            std::vector<uint8_t> stream(encoder->GetOutput(), encoder->GetOutput() + packed);
            std::vector<uint8_t> back(length);
            if (decoder->DecodeIntoBounded(stream.data(), static_cast<uint32_t>(packed), back.data(), length) !=
                    static_cast<int32_t>(length) ||
                back != input)
                std::abort();
        }
        break;
    }
    case 1: {
        std::vector<uint8_t> out(static_cast<size_t>(length) * 9 + 1);
        CLZSSDecoder decoder;
        decoder.DecodeInto(input.data(), length, out.data());
        break;
    }
    case 2: {
        if (size < 2)
            break;
        const uint32_t capacity = input[0] | (input[1] << 8);
        std::unique_ptr<uint8_t[]> out(new uint8_t[capacity ? capacity : 1]);
        CLZSSDecoder decoder;
        int32_t rc = decoder.DecodeIntoBounded(input.data() + 2, length - 2, out.get(), capacity);
        if (rc != -1 && rc != static_cast<int32_t>(capacity) && !(rc == 0 && length == 2))
            std::abort();
        break;
    }
    case 3:
        FuzzWriteFile("bg.dat", input.data(), size);
        LoadThrough("bg\\a.bmp");
        LoadThrough("BG/EV/A.BMP");
        std::filesystem::remove(FuzzTempDir() / "bg.dat");
        break;
    case 4:
        FuzzWriteFile("bg/a.bmp.dat", input.data(), size);
        LoadThrough("bg\\a.bmp");
        std::filesystem::remove(FuzzTempDir() / "bg" / "a.bmp.dat");
        break;
    }
    return 0;
}

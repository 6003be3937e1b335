// Loads arbitrary bytes as a value file. The first byte picks the mode: even,
// the rest is the whole file; odd, the rest is the plain record, packed here
// into a file, so that the record parser and its count checks are reached
// past the compressed block's checksum. Each file is loaded into stores of a
// few fixed shapes and, when the record's own counts are small, of that one.
#include "engine/system/CCompressedBuffer.h"
#include "engine/system/CValueFile.h"
#include "fuzz/FuzzTempDir.h"

#include <cstdint>
#include <vector>

namespace {

struct Shape {
    int32_t values;
    int32_t strings;
    uint32_t block;
};

void LoadAs(const Shape& shape)
{
    // Exact size, so that a write past the block is caught.
    std::vector<uint8_t> block(shape.block);
    CValueFile store;
    store.SetFileName("in.sav");
    store.SetValueCount(shape.values);
    store.SetStringCount(shape.strings);
    if (shape.block)
        store.SetBlock(block.data(), shape.block);
    store.Clear();
    if (store.Load()) {
        volatile size_t sink = 0;
        for (int32_t i = 0; i < shape.strings; ++i)
            sink = sink + store.String(i).size();
        (void)sink;
    }
}

uint32_t U32At(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
        static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzTempDir();
    if (size == 0 || size > 0x10000000)
        return 0;
    const bool record = data[0] & 1;
    ++data;
    --size;
    if (!record) {
        FuzzWriteFile("in.sav", data, size);
    } else {
        if (size == 0)
            return 0;
        CCompressedBuffer packer;
        packer.SetPlain(data, static_cast<uint32_t>(size));
        if (!packer.Pack(1))
            return 0;
        std::vector<uint8_t> file(4);
        for (int i = 0; i < 4; ++i)
            file[i] = static_cast<uint8_t>(size >> (8 * i));
        file.insert(file.end(), packer.GetPackedData(), packer.GetPackedData() + packer.GetPackedSize());
        FuzzWriteFile("in.sav", file.data(), file.size());
    }
    for (const Shape& shape : {Shape{2, 1, 0}, Shape{0, 3, 0}, Shape{4, 0, 8}, Shape{1000, 100, 0}})
        LoadAs(shape);
    if (record && size >= 12) {
        const uint32_t values = U32At(data), strings = U32At(data + 4), block = U32At(data + 8);
        if (values <= 4096 && strings <= 1024 && block <= 4096)
            LoadAs(Shape{static_cast<int32_t>(values), static_cast<int32_t>(strings), block});
    }
    return 0;
}

// Loads arbitrary bytes as a value file of a few shapes.
#include "engine/system/CValueFile.h"
#include "fuzz/FuzzTempDir.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzTempDir();
    FuzzWriteFile("in.sav", data, size);
    const struct {
        int32_t values;
        int32_t strings;
        uint32_t block;
    } shapes[] = {{2, 1, 0}, {0, 3, 0}, {4, 0, 8}, {1000, 100, 0}};
    uint8_t block[8];
    for (const auto& shape : shapes) {
        CValueFile store;
        store.SetFileName("in.sav");
        store.SetValueCount(shape.values);
        store.SetStringCount(shape.strings);
        if (shape.block)
            store.SetBlock(block, shape.block);
        store.Clear();
        if (store.Load()) {
            volatile size_t sink = 0;
            for (int32_t i = 0; i < shape.strings; ++i)
                sink = sink + store.String(i).size();
            (void)sink;
        }
    }
    return 0;
}

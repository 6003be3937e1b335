// Unpacks arbitrary bytes as a compressed block.
#include "engine/system/CCompressedBuffer.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    // An exact-size copy, so that any read past the block is caught.
    std::vector<uint8_t> block(data, data + size);
    CCompressedBuffer buffer;
    buffer.SetPacked(block.empty() ? nullptr : block.data(), static_cast<uint32_t>(size));
    if (buffer.Unpack()) {
        volatile uint8_t sink = 0;
        for (uint32_t i = 0; i < buffer.GetPlainSize(); ++i)
            sink = sink ^ buffer.GetPlainData()[i];
        (void)sink;
    }
    return 0;
}

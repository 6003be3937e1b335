// Feeds arbitrary bytes to the WAVE reader through the file layer (a file
// named .wav, so the sound front picks it).
#include "fuzz/FuzzSoundFile.h"
#include "fuzz/FuzzTempDir.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzTempDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSoundFile("f.wav", data, size);
    return 0;
}

// Reads arbitrary text as a table with every switch setting.
#include "engine/system/CCsvReader.h"
#include "fuzz/FuzzTempDir.h"

#include <cstdint>
#include <cstring>
#include <string>

// Fills a reader's own text buffer and reads lines under the 16 switch combinations, then reads
// the same bytes from a file through Open with a fresh reader's switches.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x100000)
        return 0;
    for (int switches = 0; switches < 16; ++switches) {
        CCsvReader reader;
        reader.SetSplitOnBlanks(switches & 1);
        reader.SetSplitOnCommas(switches & 2);
        reader.SetCollapseBlanks(switches & 4);
        reader.SetCollapseCommas(switches & 8);
        char* text = reader.AllocText(static_cast<uint32_t>(size));
        if (size)
            std::memcpy(text, data, size);
        std::string fields[4];
        // The column count shares the two low bits with the split switches and runs from 1 to 4,
        // so it fits fields; switches 6 gives 3.
        int32_t count = 1 + (switches & 3);
        for (int guard = 0; !reader.IsEnd() && guard < 100000; ++guard) {
            if (!reader.ReadLine(count, fields))
                break;
        }
        reader.ReadLines(3);
    }
    // Once through Open as well.
    FuzzTempDir();
    FuzzWriteFile("t.csv", data, size);
    CCsvReader reader;
    std::string fields[3];
    if (reader.Open("t.csv")) {
        while (reader.ReadLine(3, fields)) {
        }
    }
    return 0;
}

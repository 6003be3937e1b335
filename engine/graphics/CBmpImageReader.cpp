/*
 * Loads a BMP file, and an alpha file beside it if there is one, into buffers the reader owns.
 * Open drops the previous image, reads headers and pixels, and then tries the alpha file, whose
 * expected size comes from the dimensions just read. An 8-bit image is expanded through its
 * palette and its bitCount changed to 24, so that GetBpp and GetPitch describe the buffer and not
 * the file. A failed bitmap leaves the reader closed, while a failed alpha file just leaves no
 * plane.
 */
#include "engine/graphics/CBmpImageReader.h"

#include "engine/system/CFile.h"
#include "engine/system/StringUtil.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

// Built from single bytes, lowest first, so neither alignment nor the machine's byte order
// matters.
uint16_t Read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t Read32(const uint8_t* p)
{
    // The top byte is widened before the shift, since 0x80 or more shifted by 24 does not fit a
    // signed int.
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

// bg\bg01a.bmp -> bg\bg01a.alp
std::string AlphaPath(const std::string& path)
{
    std::string folder;
    std::string file;
    SplitDirectory(path, folder, file);
    // A bare file name gets no separator, which would turn it into a path from the root.
    if (!folder.empty())
        folder += '\\';
    std::string base;
    std::string ext;
    SplitFileName(path, base, ext);
    return CollapseBackslashes(SlashesToBackslashes(folder + base + ".alp"));
}

} // namespace

CBmpImageReader::~CBmpImageReader()
{
    Close();
}

bool CBmpImageReader::Open(const std::string& path)
{
    Close();
    CFile file;
    if (file.Load(path) != 1)
        return false;
    // A failed read may already have stored headers or a buffer; Close clears both, so GetSize
    // then gives 0 by 0.
    if (!ReadBitmap(file)) {
        Close();
        return false;
    }
    file.Close();
    CFile alpha;
    if (alpha.Load(AlphaPath(path)) == 1)
        ReadAlpha(alpha);
    return true;
}

void CBmpImageReader::Close()
{
    m_Bits.reset();
    m_AlphaBits.reset();
    m_FileHeader = {};
    m_InfoHeader = {};
}

void CBmpImageReader::GetSize(int32_t& width, int32_t& height)
{
    width = m_InfoHeader.width;
    height = m_InfoHeader.height;
}

int32_t CBmpImageReader::GetPitch()
{
    return RowBytes(m_InfoHeader.bitCount, m_InfoHeader.width);
}

int32_t CBmpImageReader::GetAlphaPitch()
{
    return m_AlphaBits ? AlphaRowBytes(m_InfoHeader.width) : 0;
}

// FIXME: draws nothing and answers false; nothing draws an image file into a
// device context here.
bool CBmpImageReader::DrawToDC(HDC, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)
{
    return false;
}

int32_t CBmpImageReader::RowBytes(int32_t bpp, int32_t width)
{
    int64_t bytes = 0;
    switch (bpp) {
    case 8:
        bytes = width;
        break;
    case 24:
        bytes = int64_t(width) * 3;
        break;
    case 32:
        bytes = int64_t(width) * 4;
        break;
    default:
        return 0;
    }
    // Rounds up to a multiple of 4: 5 pixels at 24 bits are 15 bytes and take 16.
    bytes = (bytes + 3) & ~int64_t(3);
    return bytes > 0 && bytes <= INT32_MAX ? static_cast<int32_t>(bytes) : 0;
}

int32_t CBmpImageReader::AlphaRowBytes(int32_t width)
{
    return width;
}

bool CBmpImageReader::ReadBitmap(CFileBase& file)
{
    // Zeroed first, so fields that a short file lacks read as 0; a missing type, width, height or
    // bit count is then refused below.
    uint8_t fh[14] = {};
    uint8_t ih[40] = {};
    file.Read(fh, 1, sizeof fh);
    file.Read(ih, 1, sizeof ih);
    m_FileHeader = {Read16(fh), Read32(fh + 2), Read16(fh + 6), Read16(fh + 8), Read32(fh + 10)};
    m_InfoHeader = {Read32(ih), static_cast<int32_t>(Read32(ih + 4)), static_cast<int32_t>(Read32(ih + 8)),
        Read16(ih + 12), Read16(ih + 14), Read32(ih + 16), Read32(ih + 20), static_cast<int32_t>(Read32(ih + 24)),
        static_cast<int32_t>(Read32(ih + 28)), Read32(ih + 32), Read32(ih + 36)};
    if (m_FileHeader.type != 0x4D42)
        return false;
    const int32_t width = m_InfoHeader.width;
    const int32_t height = m_InfoHeader.height;
    // The product has its own limit because 16384 x 16384 passes both side checks. At that limit a
    // 32-bit image takes 64 MiB, so the casts to uint32_t below lose nothing. A negative height,
    // which marks a top-down BMP, is refused too.
    if (width < 1 || width > kMaxImageDimension || height < 1 || height > kMaxImageDimension ||
        int64_t(width) * height > kMaxImagePixels)
        return false;
    const uint64_t fileSize = file.GetSize();
    uint64_t dataStart = 14 + uint64_t(m_InfoHeader.size);
    // Pixel data that starts at or past the end reads as none.
    const auto seekData = [&] {
        // dataStart is captured by reference, so the 8-bit case can still add its palette: with an
        // info header of 40 bytes the pixels start at 54, or at 1078 after a palette.
        return dataStart < fileSize && dataStart <= INT32_MAX && file.Seek(int32_t(dataStart), 0);
    };

    switch (m_InfoHeader.bitCount) {
    case 8: {
        uint8_t palette[1024] = {};
        file.Read(palette, 1, sizeof palette);
        dataStart += sizeof palette;
        m_InfoHeader.bitCount = 24;
        const uint64_t outRow = static_cast<uint64_t>(RowBytes(24, width));
        const uint64_t inRow = static_cast<uint64_t>(RowBytes(8, width));
        m_Bits = Allocate(outRow * height);
        std::unique_ptr<uint8_t[]> indices = Allocate(inRow * height);
        if (!m_Bits || !indices)
            return false;
        const uint64_t got = seekData() ? file.Read(indices.get(), 1, static_cast<uint32_t>(inRow * height)) : 0;
        for (uint64_t y = 0; y < static_cast<uint64_t>(height); ++y) {
            const uint64_t rowStart = y * inRow;
            if (rowStart >= got)
                break;
            // The last row may be partial: with width 5, rows of 8 bytes and 10 bytes read, the
            // second row has 2 indices and its other pixels stay 0.
            const uint64_t available = got - rowStart;
            const uint64_t count = available < uint64_t(width) ? available : uint64_t(width);
            const uint8_t* in = indices.get() + rowStart;
            uint8_t* out = m_Bits.get() + y * outRow;
            for (uint64_t x = 0; x < count; ++x) {
                // An entry is blue, green, red and an unused byte, the colour order of 24-bit BMP
                // pixels, so three bytes are copied as they are. An index is at most 255, which
                // keeps it inside the 1024 bytes.
                const uint8_t* entry = palette + in[x] * 4;
                out[x * 3] = entry[0];
                out[x * 3 + 1] = entry[1];
                out[x * 3 + 2] = entry[2];
            }
        }
        return true;
    }
    case 24:
    case 32: {
        const uint64_t size = uint64_t(RowBytes(m_InfoHeader.bitCount, width)) * height;
        m_Bits = Allocate(size);
        if (!m_Bits)
            return false;
        if (seekData())
            file.Read(m_Bits.get(), 1, static_cast<uint32_t>(size));
        return true;
    }
    default:
        return false;
    }
}

void CBmpImageReader::ReadAlpha(CFileBase& file)
{
    const uint64_t size = uint64_t(AlphaRowBytes(m_InfoHeader.width)) * uint64_t(m_InfoHeader.height);
    if (size == 0 || size > UINT32_MAX)
        return;
    m_AlphaBits = Allocate(size);
    // Asked for as one item of the whole size, so a file that is too short does not return 1 and
    // the partly filled plane is dropped.
    if (m_AlphaBits && file.Read(m_AlphaBits.get(), static_cast<uint32_t>(size), 1) != 1)
        m_AlphaBits.reset();
}

std::unique_ptr<uint8_t[]> CBmpImageReader::Allocate(uint64_t size)
{
    // Refuses the size at which the extra byte would wrap the request to 0.
    if (size >= SIZE_MAX)
        return nullptr;
    // The closing parentheses zero the block, which short pixel reads rely on, and nothrow turns
    // lack of memory into null for the callers to test.
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[static_cast<size_t>(size) + 1]());
}

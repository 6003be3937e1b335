/*
 * Decodes a PNG through libpng into the headers and pixel buffers of the BMP reader. Open loads
 * the file and hands it to ReadPng, which checks the signature, owns the libpng structures and
 * calls Decode; Decode checks the size, reads the rows and copies them into m_Bits and, with
 * alpha, m_AlphaBits. libpng errors jump back into ReadHeader or ReadRows, which turn them into
 * false, so ReadPng frees the structures on success and failure alike. ReadHeader must run first,
 * since the sizes Decode asks for depend on the transforms it sets.
 */
#include "engine/graphics/CPngImageReader.h"

#include "engine/system/CFile.h"

#include <csetjmp>
#include <cstring>
#include <new>
#include <png.h>

namespace {

// Decoding errors end the load through the jump buffer; nothing is printed.
void OnPngError(png_structp png, png_const_charp)
{
    // An error handler must not return to libpng; the 1 makes the waiting setjmp take its failure
    // branch.
    png_longjmp(png, 1);
}

// A warning does not end the load; the empty handler replaces libpng's default one, which prints.
void OnPngWarning(png_structp, png_const_charp)
{
}

void ReadFromFile(png_structp png, png_bytep data, size_t length)
{
    // The request is read as one item of length bytes, so a short read counts as 0 items and fails
    // as a whole.
    auto* file = static_cast<CFileBase*>(png_get_io_ptr(png));
    if (length > UINT32_MAX || file->Read(data, static_cast<uint32_t>(length), 1) != 1)
        png_error(png, "read past the end of the file");
}

} // namespace

CPngImageReader::~CPngImageReader()
{
    Close();
}

bool CPngImageReader::Open(const std::string& path)
{
    Close();
    CFile file;
    if (file.Load(path) != 1)
        return false;
    // A failed decode may already have set m_Bits, for example when the alpha plane cannot be
    // allocated, so Close runs again.
    if (!ReadPng(file)) {
        Close();
        return false;
    }
    return true;
}

void CPngImageReader::Close()
{
    CBmpImageReader::Close();
}

int32_t CPngImageReader::AlphaRowBytes(int32_t width)
{
    return RowBytes(8, width);
}

bool CPngImageReader::ReadPng(CFileBase& file)
{
    uint8_t signature[8] = {};
    // These 8 bytes are consumed here, which ReadHeader reports to libpng with png_set_sig_bytes.
    if (file.Read(signature, 1, sizeof signature) != sizeof signature || png_sig_cmp(signature, 0, 8) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    const bool ok = Decode(png, info, file);
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

bool CPngImageReader::Decode(void* pngPointer, void* infoPointer, CFileBase& file)
{
    png_structp png = static_cast<png_structp>(pngPointer);
    png_infop info = static_cast<png_infop>(infoPointer);
    if (!ReadHeader(png, info, file))
        return false;
    const uint32_t width = png_get_image_width(png, info);
    const uint32_t height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    // Refused on the header alone, before anything the size asks for is made.
    if (width < 1 || width > uint32_t(kMaxImageDimension) || height < 1 || height > uint32_t(kMaxImageDimension) ||
        int64_t(width) * height > kMaxImagePixels || png_get_bit_depth(png, info) != 8)
        return false;
    int channels = 0;
    // Palette images were already expanded to RGB or RGBA by ReadHeader, so four layouts remain.
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
        channels = 1;
        break;
    case PNG_COLOR_TYPE_RGB:
        channels = 3;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        channels = 2;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        channels = 4;
        break;
    default:
        return false;
    }
    // The copy loop below reads width * channels bytes from each row, so a shorter row is refused.
    const size_t rowBytes = png_get_rowbytes(png, info);
    if (rowBytes < size_t(width) * channels)
        return false;
    std::unique_ptr<uint8_t[]> decoded = Allocate(uint64_t(rowBytes) * height);
    std::unique_ptr<uint8_t*[]> rows(new (std::nothrow) uint8_t*[height]);
    if (!decoded || !rows)
        return false;
    // libpng takes one pointer per row; all of them point into the single decoded block.
    for (uint32_t p = 0; p < height; ++p)
        rows[p] = decoded.get() + size_t(p) * rowBytes;
    if (!ReadRows(png, rows.get()))
        return false;

    const int32_t w = static_cast<int32_t>(width);
    const int32_t h = static_cast<int32_t>(height);
    const uint32_t row = static_cast<uint32_t>(RowBytes(24, w));
    const uint32_t imageSize = row * height;
    // The pixels start at byte 54: 14 bytes of file header and 40 of info header.
    m_FileHeader = {0x4D42, imageSize + 54, 0, 0, 54};
    m_InfoHeader = {40, w, h, 1, 24, 0, imageSize, 0, 0, 0, 0};
    m_Bits = Allocate(imageSize);
    if (!m_Bits)
        return false;
    const bool hasAlpha = colorType == PNG_COLOR_TYPE_GRAY_ALPHA || colorType == PNG_COLOR_TYPE_RGB_ALPHA;
    const uint32_t alphaRow = static_cast<uint32_t>(AlphaRowBytes(w));
    if (hasAlpha) {
        m_AlphaBits = Allocate(uint64_t(alphaRow) * height);
        if (!m_AlphaBits)
            return false;
    }

    // Colour rows are stored bottom-up and alpha rows top-down: with height 3, PNG row 0 goes to
    // row 2 of m_Bits but to row 0 of m_AlphaBits.
    for (uint32_t p = 0; p < height; ++p) {
        const uint8_t* in = rows[p];
        uint8_t* out = m_Bits.get() + size_t(height - 1 - p) * row;
        uint8_t* alpha = hasAlpha ? m_AlphaBits.get() + size_t(p) * alphaRow : nullptr;
        for (uint32_t x = 0; x < width; ++x) {
            switch (colorType) {
            case PNG_COLOR_TYPE_GRAY:
                out[0] = out[1] = out[2] = in[0];
                break;
            case PNG_COLOR_TYPE_RGB:
                std::memcpy(out, in, 3);
                break;
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                out[0] = out[1] = out[2] = in[0];
                alpha[x] = in[1];
                break;
            default:
                std::memcpy(out, in, 3);
                alpha[x] = in[3];
                break;
            }
            in += channels;
            out += 3;
        }
    }
    return true;
}

// Only trivially destructible locals live in the next two: the error path
// leaves them by longjmp.
bool CPngImageReader::ReadHeader(void* pngPointer, void* infoPointer, CFileBase& file)
{
    png_structp png = static_cast<png_structp>(pngPointer);
    png_infop info = static_cast<png_infop>(infoPointer);
    // The jump target is valid only while this function runs, so ReadRows sets its own.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &file, ReadFromFile);
    png_set_sig_bytes(png, 8);
    // Must precede png_read_info, which raises an error for a header beyond these limits.
    png_set_user_limits(png, kMaxImageDimension, kMaxImageDimension);
    png_read_info(png, info);
    // 8 bits per channel, palettes and transparency expanded, blue first.
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_packswap(png);
    png_set_expand(png);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    // Makes the getters describe the transformed rows: an 8-bit palette image 10 pixels wide then
    // reports 30 bytes per row instead of 10, or 40 with transparency.
    png_read_update_info(png, info);
    return true;
}

bool CPngImageReader::ReadRows(void* pngPointer, uint8_t** rows)
{
    png_structp png = static_cast<png_structp>(pngPointer);
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    // Reads on to the end chunk, so a file cut off after its last row still fails.
    png_read_end(png, nullptr);
    return true;
}

/*
 * Writes small BMP, PNG and .alp files into a temporary directory and checks what the readers,
 * CImageFile and the surfaces make of them. Most tests describe an image, turn it into file bytes
 * with MakeBmp or MakePng, open it and compare the reader's buffer or single surface pixels. The
 * readers deliver colour rows bottom row first, padded to 4 bytes and in B, G, R order, while
 * GetPixel counts from the top, so many expected values depend on that flip. Broken or oversized
 * files must be refused and leave the reader empty; the last test also measures, in a forked
 * child, that refusing them costs little memory.
 */
#include "engine/graphics/CBmpImageReader.h"
#include "engine/graphics/CImageFile.h"
#include "engine/graphics/CMemorySurface.h"
#include "engine/graphics/CPngImageReader.h"
#include "engine/graphics/CSurface.h"
#include "tests/graphics/GraphicsTestSupport.h"
#include "tests/support/TempDirTest.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

using namespace graphics_test;

namespace {

// Rows of a 24-bit image, bottom row first, each padded to 4 bytes; pixel
// (x, row) gets B = 10 * row + x, G = 100 + x, R = 200 + row.
Bytes Rows24(int32_t width, int32_t height)
{
    // Rounds the row up to a multiple of 4: 3 pixels take 9 bytes and get a pitch of 12, 1 pixel
    // takes 3 and gets 4.
    const int32_t pitch = (width * 3 + 3) & ~3;
    Bytes b(size_t(pitch) * height, 0);
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = &b[size_t(row) * pitch + x * 3];
            p[0] = static_cast<uint8_t>(10 * row + x);
            p[1] = static_cast<uint8_t>(100 + x);
            p[2] = static_cast<uint8_t>(200 + row);
        }
    }
    return b;
}

// Counts up from first and wraps past 255, so neighbouring bytes differ and a swapped channel or
// shifted row shows up in a comparison.
Bytes Sequence(size_t n, uint8_t first = 1)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(first + i);
    return b;
}

} // namespace

class ImageFile : public TempDirTest {};

TEST_F(ImageFile, ExtensionPicksTheReader)
{
    const Bytes bmp = MakeBmp(Bmp(1, 1, 24, Bytes(4, 7)));
    struct Case {
        const char* path;
        bool png;
        bool opens; // the file holds a BMP
    };
    // All the files hold the same BMP, so a case opens exactly when the BMP reader is chosen. The
    // extension is matched without regard to case and taken from the file name alone: the .png in
    // the directory name of the last case must not count. Anything else, or no extension, falls to
    // the BMP reader.
    const Case cases[] = {
        {"a.bmp", false, true},
        {"b.PNG", true, false},
        {"c.Png", true, false},
        {"noext", false, true},
        {"e.jpg", false, true},
        {"dir.png\\f.bmp", false, true},
    };
    for (const Case& c : cases) {
        WriteFile(c.path, bmp);
        CImageFile image;
        EXPECT_EQ(image.Open(c.path), c.opens) << c.path;
        EXPECT_EQ(dynamic_cast<CPngImageReader*>(image.GetReader()) != nullptr, c.png) << c.path;
        // The reader exists even after a failed Open; Close is what removes it, as checked below.
        EXPECT_NE(image.GetReader(), nullptr) << c.path;
    }
    CImageFile image;
    // The getters must work before the first Open, when there is no reader to ask.
    EXPECT_EQ(image.GetBits(), nullptr);
    EXPECT_EQ(image.GetBpp(), 0);
    EXPECT_FALSE(image.Open("missing.bmp"));
    EXPECT_EQ(image.GetBits(), nullptr);
    image.Close();
    EXPECT_EQ(image.GetReader(), nullptr);
}

TEST_F(ImageFile, EightBitRowsExpandThroughThePalette)
{
    // Each stored row is three palette indexes and one padding byte. 0xAA and 0xBB lie far outside
    // the three-entry palette, so treating padding as pixels would spoil the result; the output
    // rows get three zero bytes of their own instead, 9 rounded up to 12.
    BmpDesc desc = Bmp(3, 2, 8, {0, 1, 2, 0xAA, 2, 1, 0, 0xBB});
    desc.palette = {10, 11, 12, 0, 20, 21, 22, 0, 30, 31, 32, 0};
    WriteFile("p.bmp", MakeBmp(desc));
    CBmpImageReader reader;
    ASSERT_TRUE(reader.Open("p.bmp"));
    EXPECT_EQ(reader.GetBpp(), 24);
    EXPECT_EQ(reader.GetPitch(), 12);
    const Bytes expected = {10, 11, 12, 20, 21, 22, 30, 31, 32, 0, 0, 0, 30, 31, 32, 20, 21, 22, 10, 11, 12, 0, 0, 0};
    EXPECT_EQ(Bytes(reader.GetBits(), reader.GetBits() + 24), expected);
}

TEST_F(ImageFile, PixelDataFollowsTheInfoHeaderNotTheOffset)
{
    // The pixels still sit at 14 + 40 = 54 although the header claims 60, so a reader that trusted
    // offBits would miss them.
    BmpDesc moved = Bmp(1, 1, 24, {1, 2, 3, 0});
    moved.offBits = 60;
    // Here the info header is 108 bytes long: the 68 bytes of gap fill it up from 40, and the
    // pixels start at 14 + 108 = 122.
    BmpDesc v4 = Bmp(1, 1, 24, {4, 5, 6, 0});
    v4.biSize = 108;
    v4.gap = 68;
    // With 8 bits the palette comes after the longer header, at 14 + 44 = 58. Index 1 must give 7,
    // 8, 9; a palette read from 54 would be off by one entry.
    BmpDesc eight = Bmp(1, 1, 8, {1, 0, 0, 0});
    eight.biSize = 44;
    eight.gap = 4;
    eight.palette = {0, 0, 0, 0, 7, 8, 9, 0};
    struct Case {
        const char* name;
        BmpDesc desc;
        Bytes first;
    };
    const Case cases[] = {
        {"bfOffBits 60", moved, {1, 2, 3}}, {"biSize 108", v4, {4, 5, 6}}, {"8 bits, biSize 44", eight, {7, 8, 9}}};
    for (const Case& c : cases) {
        WriteFile("x.bmp", MakeBmp(c.desc));
        CBmpImageReader reader;
        ASSERT_TRUE(reader.Open("x.bmp")) << c.name;
        EXPECT_EQ(Bytes(reader.GetBits(), reader.GetBits() + 3), c.first) << c.name;
    }
}

TEST_F(ImageFile, ThirtyTwoBitRowsAreKept)
{
    const Bytes pixels = Sequence(24);
    WriteFile("t.bmp", MakeBmp(Bmp(3, 2, 32, pixels)));
    CBmpImageReader reader;
    ASSERT_TRUE(reader.Open("t.bmp"));
    EXPECT_EQ(reader.GetBpp(), 32);
    // 3 pixels of 4 bytes are already a multiple of 4, so the rows carry no padding and the buffer
    // equals the file's pixel bytes.
    EXPECT_EQ(reader.GetPitch(), 12);
    int32_t w = 0;
    int32_t h = 0;
    reader.GetSize(w, h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(Bytes(reader.GetBits(), reader.GetBits() + 24), pixels);
}

TEST_F(ImageFile, BrokenBitmapsFail)
{
    // Edits a fresh copy of a valid 2 x 2 file, so the one change is the reason it is refused.
    auto with = [](auto edit) {
        Bytes b = MakeBmp(Bmp(2, 2, 24, Bytes(16, 1)));
        edit(b);
        return b;
    };
    struct Case {
        const char* name;
        Bytes file;
    };
    // The edited offsets are 18 for width, 22 for height and 28 for the bit count. In the overflow
    // case a row is 0x10000000 x 3 = 0x30000000 bytes, and 16 of them make 0x300000000, whose low
    // 32 bits are 0: a 32-bit size check would let it pass. 4097 x 4096 is 16781312 pixels, 4096
    // over the bound of 16777216. The huge height is refused although 2 x 2^20 pixels stay below
    // that bound.
    const Case cases[] = {
        {"not BM", with([](Bytes& b) { b[1] = 'X'; })},
        {"16 bits", with([](Bytes& b) { Put16(b, 28, 16); })},
        {"4 bits", with([](Bytes& b) { Put16(b, 28, 4); })},
        {"negative height (top-down)", with([](Bytes& b) { Put32(b, 22, uint32_t(-2)); })},
        {"zero width", with([](Bytes& b) { Put32(b, 18, 0); })},
        {"huge height", with([](Bytes& b) { Put32(b, 22, 1u << 20); })},
        {"huge width", with([](Bytes& b) { Put32(b, 18, 0x40000000); })},
        {"height times row overflows 32 bits", with([](Bytes& b) {
             Put32(b, 18, 0x10000000);
             Put32(b, 22, 0x10);
         })},
        {"over 16 Mi pixels", with([](Bytes& b) {
             Put32(b, 18, 4097);
             Put32(b, 22, 4096);
         })},
        {"only the file header", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0}},
        {"empty", Bytes{}},
    };
    for (const Case& c : cases) {
        WriteFile("bad.bmp", c.file);
        CBmpImageReader reader;
        EXPECT_FALSE(reader.Open("bad.bmp")) << c.name;
        // A refused file must leave nothing half set: no buffer, no depth, and below no created
        // surface either.
        EXPECT_EQ(reader.GetBits(), nullptr) << c.name;
        EXPECT_EQ(reader.GetBpp(), 0) << c.name;
        CSurface surface;
        EXPECT_FALSE(surface.Load("bad.bmp", 32, false)) << c.name;
        EXPECT_FALSE(surface.IsCreated()) << c.name;
    }
}

TEST_F(ImageFile, ShortPixelDataLeavesTheRestZero)
{
    // 2 x 2 images: buffers of two 8-byte rows.
    auto file = [](uint16_t bpp, Bytes stored, uint32_t biSize = 40, size_t cutTo = SIZE_MAX) {
        BmpDesc desc = Bmp(2, 2, bpp, std::move(stored));
        desc.biSize = biSize;
        // Both entries are 9, 9, 9, so a missing index byte read as 0 would show up as nines where
        // zeros are expected.
        desc.palette = {9, 9, 9, 0, 9, 9, 9, 0};
        Bytes b = MakeBmp(desc);
        // The min keeps resize from lengthening a file; by default nothing is cut.
        b.resize(std::min(b.size(), cutTo));
        return b;
    };
    struct Case {
        const char* name;
        Bytes file;
        Bytes expected; // the reader's buffer
    };
    // Missing pixel data is no error: Open succeeds and the rest of the buffer stays zero. In the
    // 8-bit case the stored rows are 4 bytes each, so the fifth byte is the first pixel of the
    // second row. It expands to 9, 9, 9, and the pixel after it, which the file lacks, stays 0, 0,
    // 0.
    const Case cases[] = {
        {"24 bits", file(24, {1, 2, 3, 4, 5}), {1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"8 bits", file(8, {1, 1, 0, 0, 1}), {9, 9, 9, 9, 9, 9, 0, 0, 9, 9, 9, 0, 0, 0, 0, 0}},
        {"no pixel data", file(24, {}), Bytes(16, 0)},
        // The file ends before its pixel data starts.
        {"biSize past the end", file(24, {1, 2, 3}, 100), Bytes(16, 0)},
        {"huge biSize", file(24, {1, 2, 3}, 0xFFFFFFF0), Bytes(16, 0)},
        {"8 bits ending in the palette", file(8, {1, 1}, 40, 54 + 8), Bytes(16, 0)},
        {"8 bits ending after the headers", file(8, {1, 1}, 40, 54), Bytes(16, 0)},
    };
    for (const Case& c : cases) {
        WriteFile("short.bmp", c.file);
        CBmpImageReader reader;
        ASSERT_TRUE(reader.Open("short.bmp")) << c.name;
        const size_t size = size_t(reader.GetPitch()) * 2;
        EXPECT_EQ(Bytes(reader.GetBits(), reader.GetBits() + size), c.expected) << c.name;
    }
}

TEST_F(ImageFile, AlphaFileBesideTheImage)
{
    // The alpha file shares the image's path and base name, has no header and holds one byte per
    // pixel without padding: 3 x 2 = 6 bytes, pitch 3. Five bytes are too few and the image opens
    // without alpha; nine are enough and the surplus is ignored.
    const Bytes bmp = MakeBmp(Bmp(3, 2, 24, Rows24(3, 2)));
    WriteFile("bg\\bg01a.bmp", bmp);
    WriteFile("bg\\bg01a.alp", Sequence(6, 50));
    WriteFile("bg\\short.bmp", bmp);
    WriteFile("bg\\short.alp", Sequence(5, 50));
    WriteFile("bg\\long.bmp", bmp);
    WriteFile("bg\\long.alp", Sequence(9, 50));

    CBmpImageReader reader;
    ASSERT_TRUE(reader.Open("bg\\bg01a.bmp"));
    ASSERT_NE(reader.GetAlphaBits(), nullptr);
    EXPECT_EQ(reader.GetAlphaPitch(), 3);
    EXPECT_EQ(Bytes(reader.GetAlphaBits(), reader.GetAlphaBits() + 6), Sequence(6, 50));
    ASSERT_TRUE(reader.Open("bg/bg01a.bmp"));
    EXPECT_NE(reader.GetAlphaBits(), nullptr);
    // Catches an alpha plane taken from a short file.
    ASSERT_TRUE(reader.Open("bg\\short.bmp"));
    // The same reader held a full plane from the previous Open, so this also shows that old alpha
    // does not linger.
    EXPECT_EQ(reader.GetAlphaBits(), nullptr);
    EXPECT_EQ(reader.GetAlphaPitch(), 0);
    ASSERT_TRUE(reader.Open("bg\\long.bmp"));
    EXPECT_NE(reader.GetAlphaBits(), nullptr);
}

TEST_F(ImageFile, SurfaceLoadConvertsBottomRowToTopRow)
{
    WriteFile("img.bmp", MakeBmp(Bmp(3, 2, 24, Rows24(3, 2))));
    struct Case {
        int32_t bpp;
        uint32_t topLeft;     // GetPixel(0, 0): image row 1, x 0
        uint32_t bottomRight; // GetPixel(2, 1): image row 0, x 2
    };
    // Row 1, x 0: B 10, G 100, R 201; row 0, x 2: B 2, G 102, R 200.
    const Case cases[] = {
        {32, 0x00C9640A, 0x00C86602},
        {24, 0x00C9640A, 0x00C86602},
        {16, 0x00C86408, 0x00C86400},
        {15, 0x00C86008, 0x00C86000},
    };
    // At 16 bits red and blue keep their top 5 bits and green 6, at 15 bits all keep 5, and
    // GetPixel fills the lost low bits with zero. For the top-left pixel, blue 10 becomes 8, red
    // 201 becomes 200, and green 100 stays 100 at 16 bits but drops to 96 (0x60) at 15.
    for (const Case& c : cases) {
        CSurface s;
        ASSERT_TRUE(s.Load("img.bmp", c.bpp, false)) << c.bpp;
        EXPECT_EQ(s.GetBpp(), c.bpp);
        EXPECT_EQ(s.GetPixel(0, 0), c.topLeft) << c.bpp;
        EXPECT_EQ(s.GetPixel(2, 1), c.bottomRight) << c.bpp;
        EXPECT_FALSE(s.HasAlphaPlane());
        EXPECT_FALSE(s.IsColorKey());
        EXPECT_EQ(s.GetColorKey(), 0x00FF00u);
    }
}

TEST_F(ImageFile, SurfaceLoadKeepsTheAlphaPlaneAndPath)
{
    WriteFile("obj\\a.bmp", MakeBmp(Bmp(3, 2, 32, Sequence(24))));
    WriteFile("obj\\a.alp", Sequence(6, 200));
    CMemorySurface s;
    ASSERT_TRUE(s.Load("obj\\a.bmp", 32, false));
    EXPECT_EQ(s.GetBlitType(), 14);
    EXPECT_TRUE(s.IsAlpha());
    EXPECT_EQ(s.GetAlphaPitch(), 3);
    // Unlike the BMP rows, the alpha file starts with the top row: its first byte, 200, belongs to
    // (0, 0) and its last, 205, to (2, 1). Flipping it along with the pixels would swap the two
    // rows.
    EXPECT_EQ(s.GetAlpha(0, 0), 200);
    EXPECT_EQ(s.GetAlpha(2, 1), 205);
    EXPECT_EQ(s.GetPath(), "obj\\a.bmp");
    // 32 to 32 keeps the fourth byte; the top row is the file's last row.
    EXPECT_EQ(s.GetPixel(0, 0), 0x100F0E0Du);
}

TEST_F(ImageFile, RestoreReloadsAtTheNewDepthWithTheSameKeyAndSwitches)
{
    DesktopDepthGuard depth;
    WriteFile("r.bmp", MakeBmp(Bmp(3, 2, 24, Rows24(3, 2))));
    WriteFile("r.alp", Sequence(6, 1));
    CMemorySurface s;
    // A depth of 0 takes the desktop's, so the reload after the change to 16 can come out at a
    // different depth than the first load.
    ASSERT_TRUE(s.Load("r.bmp", 0, false));
    EXPECT_EQ(s.GetBpp(), 32);
    s.SetColorKey(0x0000FF);
    s.SetColorKeyEnable(true);
    s.SetAlphaEnable(false);
    platform::SetDesktopDepth(16);
    // Restore reads the file again, so pixels and alpha plane are rebuilt, while the key and both
    // switches must be carried over: the plane is back, yet alpha stays switched off.
    ASSERT_TRUE(s.Restore());
    EXPECT_EQ(s.GetBpp(), 16);
    // The key was set as 0x00BBGGRR and is reported as 0x00RRGGBB, so 0x0000FF comes back as
    // 0x00FF0000.
    EXPECT_EQ(s.GetColorKey(), 0x00FF0000u);
    EXPECT_TRUE(s.IsColorKey());
    EXPECT_FALSE(s.IsAlpha());
    EXPECT_TRUE(s.HasAlphaPlane());
    EXPECT_EQ(s.GetBlitType(), 5);
    EXPECT_EQ(s.GetPixel(0, 0), 0x00C86408u);
    EXPECT_EQ(s.GetPath(), "r.bmp");
}

namespace {

PngDesc Png(uint32_t width, uint32_t height, int colorType, int bitDepth, int channels)
{
    PngDesc desc;
    desc.width = width;
    desc.height = height;
    desc.colorType = colorType;
    desc.bitDepth = bitDepth;
    // Rounds the bits of a row up to whole bytes: 4 pixels of 2 bits fit in 1 byte, 9 RGB pixels
    // of 8 bits need 27. Row y then counts up from 1 + 40 * y, so row 0 starts at 1 and row 1 at
    // 41.
    const size_t rowBytes = (size_t(width) * channels * bitDepth + 7) / 8;
    for (uint32_t y = 0; y < height; ++y)
        desc.rows.push_back(Sequence(rowBytes, static_cast<uint8_t>(1 + 40 * y)));
    return desc;
}

} // namespace

TEST_F(ImageFile, PngColourTypesBecomeBottomUpBgr)
{
    struct Case {
        const char* name;
        PngDesc desc;
        Bytes topRowPixel0; // B, G, R of the picture's top-left pixel
        bool alpha;
        uint8_t alpha0; // the alpha of that pixel
    };
    PngDesc palette = Png(2, 2, PNG_COLOR_TYPE_PALETTE, 8, 1);
    // The top-left pixel uses index 1, colour 40, 50, 60, hence B, G, R of 60, 50, 40. The
    // transparency table covers only index 0, and an entry it does not reach is opaque, so the
    // expected alpha is 255.
    palette.rows = {{1, 0}, {0, 1}};
    palette.palette = {{10, 20, 30}, {40, 50, 60}};
    palette.transparency = {128};
    PngDesc paletteOpaque = palette;
    paletteOpaque.transparency.clear();
    PngDesc interlaced = Png(9, 9, PNG_COLOR_TYPE_RGB, 8, 3);
    interlaced.interlaced = true;
    PngDesc grey2 = Png(4, 2, PNG_COLOR_TYPE_GRAY, 2, 1);
    // 0xC0 is 11 00 00 00 in binary, so the first pixel has the highest 2-bit grey, 3, which must
    // be scaled to 255 and not kept as 3.
    grey2.rows = {{0xC0}, {0x00}};
    PngDesc greyKey = Png(2, 2, PNG_COLOR_TYPE_GRAY, 8, 1);
    greyKey.keyed = true;
    greyKey.key.gray = 1; // the top-left pixel
    PngDesc colourKey = Png(2, 2, PNG_COLOR_TYPE_RGB, 8, 3);
    colourKey.keyed = true;
    colourKey.key.red = 9; // no pixel has it
    colourKey.key.green = 9;
    colourKey.key.blue = 9;
    // A transparency key brings an alpha plane even if no pixel matches it: the grey key hits the
    // top-left pixel and gives 0, the colour key hits none and gives 255. Of 16-bit samples the
    // high byte counts, so the bytes 1, 2, 3, 4, 5, 6 become R 1, G 3, B 5.
    const Case cases[] = {
        {"grey", Png(2, 2, PNG_COLOR_TYPE_GRAY, 8, 1), {1, 1, 1}, false, 0},
        {"grey 2-bit", grey2, {255, 255, 255}, false, 0},
        {"colour", Png(2, 2, PNG_COLOR_TYPE_RGB, 8, 3), {3, 2, 1}, false, 0},
        {"palette with tRNS", palette, {60, 50, 40}, true, 255},
        {"palette", paletteOpaque, {60, 50, 40}, false, 0},
        {"grey with a tRNS key", greyKey, {1, 1, 1}, true, 0},
        {"colour with a tRNS key", colourKey, {3, 2, 1}, true, 255},
        {"grey with alpha", Png(2, 2, PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2), {1, 1, 1}, true, 2},
        {"colour with alpha", Png(2, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, 4), {3, 2, 1}, true, 4},
        {"16-bit colour", Png(2, 2, PNG_COLOR_TYPE_RGB, 16, 3), {5, 3, 1}, false, 0},
        {"interlaced", interlaced, {3, 2, 1}, false, 0},
    };
    for (const Case& c : cases) {
        WriteFile("p.png", MakePng(c.desc));
        CPngImageReader reader;
        ASSERT_TRUE(reader.Open("p.png")) << c.name;
        int32_t w = 0;
        int32_t h = 0;
        reader.GetSize(w, h);
        EXPECT_EQ(w, int32_t(c.desc.width)) << c.name;
        EXPECT_EQ(reader.GetBpp(), 24) << c.name;
        EXPECT_EQ(reader.GetPitch(), (w * 3 + 3) & ~3) << c.name;
        // The PNG reader fills in bitmap headers as if it had read a BMP: type 0x4D42 is BM in
        // little-endian order, and 54 is 14 + 40.
        EXPECT_EQ(reader.GetInfoHeader().size, 40u);
        EXPECT_EQ(reader.GetFileHeader().type, 0x4D42);
        EXPECT_EQ(reader.GetFileHeader().offBits, 54u);
        // Colour rows are stored bottom row first, so the picture's top row is the last one in the
        // buffer. The alpha plane runs the other way, which is why its pixel is looked up at index
        // 0.
        const uint8_t* top = reader.GetBits() + size_t(h - 1) * reader.GetPitch();
        EXPECT_EQ(Bytes(top, top + 3), c.topRowPixel0) << c.name;
        EXPECT_EQ(reader.GetAlphaBits() != nullptr, c.alpha) << c.name;
        // Tests the pointer again because the expectation above does not stop the test, and a
        // missing plane would otherwise be dereferenced.
        if (c.alpha && reader.GetAlphaBits()) {
            EXPECT_EQ(reader.GetAlphaBits()[0], c.alpha0) << c.name;
            EXPECT_EQ(reader.GetAlphaPitch(), (w + 3) & ~3) << c.name;
        }
    }
}

TEST_F(ImageFile, PngInterlacedMatchesPlain)
{
    // Interlacing works on blocks of 8 x 8 pixels, so 9 x 7 leaves partial blocks in both
    // directions. The comparison takes whole rows with their padding, 28 bytes of colour and 12 of
    // alpha, so the padding bytes have to agree too.
    PngDesc plain = Png(9, 7, PNG_COLOR_TYPE_RGB_ALPHA, 8, 4);
    PngDesc interlaced = plain;
    interlaced.interlaced = true;
    WriteFile("plain.png", MakePng(plain));
    WriteFile("inter.png", MakePng(interlaced));
    CPngImageReader a;
    CPngImageReader b;
    ASSERT_TRUE(a.Open("plain.png"));
    ASSERT_TRUE(b.Open("inter.png"));
    const size_t size = size_t(a.GetPitch()) * 7;
    EXPECT_EQ(Bytes(a.GetBits(), a.GetBits() + size), Bytes(b.GetBits(), b.GetBits() + size));
    EXPECT_EQ(Bytes(a.GetAlphaBits(), a.GetAlphaBits() + 12 * 7), Bytes(b.GetAlphaBits(), b.GetAlphaBits() + 12 * 7));
}

TEST_F(ImageFile, PngWithAlphaLoadsIntoASurface)
{
    // A width of 5 pads both planes: 15 bytes of colour become 16, 5 of alpha become 8. The
    // surface has to keep the alpha pitch of 8, or GetAlpha(0, 1) would read padding instead of
    // 44, the fourth byte of the row that starts at 41.
    WriteFile("w5.png", MakePng(Png(5, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, 4)));
    CImageFile image;
    ASSERT_TRUE(image.Open("w5.png"));
    EXPECT_EQ(image.GetPitch(), 16);
    EXPECT_EQ(image.GetAlphaPitch(), 8);
    CSurface s;
    ASSERT_TRUE(s.Load("w5.png", 32, false));
    EXPECT_EQ(s.GetBlitType(), 14);
    EXPECT_EQ(s.GetAlphaPitch(), 8);
    // Row 0 of the picture: R 1, G 2, B 3, A 4, then R 5...
    EXPECT_EQ(s.GetPixel(0, 0), 0x00010203u);
    EXPECT_EQ(s.GetAlpha(0, 0), 4);
    EXPECT_EQ(s.GetAlpha(1, 0), 8);
    EXPECT_EQ(s.GetAlpha(0, 1), 44);
    EXPECT_EQ(s.GetPixel(0, 1), 0x00292A2Bu);
}

TEST_F(ImageFile, BrokenPngsFail)
{
    const Bytes good = MakePng(Png(8, 8, PNG_COLOR_TYPE_RGB, 8, 3));
    auto with = [&good](auto edit) {
        Bytes b = good;
        edit(b);
        return b;
    };
    struct Case {
        const char* name;
        Bytes file;
    };
    // After the 8-byte signature come the header chunk's length and type, so a cut at 20 leaves
    // the width but no height. The file ends with a 12-byte end chunk, preceded by the 4-byte
    // checksum of the image data; going back 20 bytes therefore lands in the data itself.
    const Case cases[] = {
        {"bad signature", with([](Bytes& b) { b[1] = 'X'; })},
        {"only the signature", Bytes(good.begin(), good.begin() + 8)},
        {"cut in the header", Bytes(good.begin(), good.begin() + 20)},
        {"cut in the image data", Bytes(good.begin(), good.end() - 20)},
        {"damaged image data", with([](Bytes& b) { b[b.size() - 20] ^= 0x55; })},
        {"empty", Bytes{}},
        {"a bitmap", MakeBmp(Bmp(1, 1, 24, Bytes(4, 0)))},
    };
    for (const Case& c : cases) {
        WriteFile("bad.png", c.file);
        CPngImageReader reader;
        EXPECT_FALSE(reader.Open("bad.png")) << c.name;
        EXPECT_EQ(reader.GetBits(), nullptr) << c.name;
        EXPECT_EQ(reader.GetAlphaBits(), nullptr) << c.name;
        CSurface s;
        EXPECT_FALSE(s.Load("bad.png", 24, false)) << c.name;
    }
}

namespace {

// A PNG whose header declares width x height over the rows of a 1 x 1
// image: a few hundred bytes.
Bytes PngDeclaring(uint32_t width, uint32_t height)
{
    Bytes b = MakePng(Png(1, 1, PNG_COLOR_TYPE_RGB, 8, 3));
    // Signature (8), then the IHDR chunk: length (4), type (4), width and
    // height big-endian, ..., and the CRC of type and data at 29.
    auto put = [&b](size_t at, uint32_t v) {
        // Highest byte first: 16384 is 0x4000 and is written as 00 00 40 00.
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    put(16, width);
    put(20, height);
    // The checksum covers the 4 type bytes and 13 data bytes from offset 12, so it has to be
    // computed after both sizes are in place. With a stale one the file would be refused as
    // damaged and its size never tested.
    put(29, static_cast<uint32_t>(crc32(0, b.data() + 12, 17)));
    return b;
}

long StatusKiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // Accepts field only at the start of the line. atol then skips the blanks before the
        // number and stops at the unit behind it.
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    }
    return -1;
}

// How far the resident memory of a forked child rose above what it started
// with while the reader opened path, in MiB (capped at 250); -1 when the
// child did not report, -2 when Open succeeded.
template <class Reader>
int PeakGrowthOfOpen(const std::string& path)
{
    // VmHWM is a peak that does not fall again, so measured in the test process itself it could
    // reflect what earlier tests used.
    const pid_t child = fork();
    if (child == 0) {
        const long before = StatusKiB("VmRSS:");
        Reader reader;
        const bool opened = reader.Open(path);
        const long growth = (StatusKiB("VmHWM:") - before) / 1024;
        // _exit ends the child without running the test program's exit handlers or flushing its
        // copied output buffers. An exit status carries only 8 bits, so growth is capped at 250,
        // which leaves 254 free to report that Open succeeded.
        _exit(opened ? 254 : static_cast<int>(std::clamp(growth, 0L, 250L)));
    }
    int status = 0;
    // A failed fork, a failed wait and a child killed by a signal all give -1, which the caller's
    // predicate rejects like the -2 for an opened file.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status) == 254 ? -2 : WEXITSTATUS(status);
}

} // namespace

TEST_F(ImageFile, ImagesPastSixteenMebipixelsAreRefusedBeforeAnythingIsAllocated)
{
    // 54 bytes that declare 16384 x 16384 at 24 bits asked for 768 MiB.
    WriteFile("huge.bmp", MakeBmp(Bmp(16384, 16384, 24, {})));
    // 16384 x 1025 is 16793600 pixels, one row of 16384 above the bound, and tall.png is likewise
    // one row too high. A check that is only slightly too generous fails on these two.
    WriteFile("wide.bmp", MakeBmp(Bmp(16384, 1025, 32, {})));
    WriteFile("huge.png", PngDeclaring(16384, 16384));
    WriteFile("tall.png", PngDeclaring(4096, 4097));
    // A few MiB for the reading itself; a refused image's pixels would be
    // hundreds.
    auto nothingLarge = [](int growth) { return growth >= 0 && growth < 16; };
    // The surface is tried as well, since Load has to pass the refusal on. It runs in this
    // process, after the child has shown that the reader allocates little.
    for (const char* name : {"huge.bmp", "wide.bmp"}) {
        EXPECT_PRED1(nothingLarge, PeakGrowthOfOpen<CBmpImageReader>(name)) << name;
        CSurface s;
        EXPECT_FALSE(s.Load(name, 32, false)) << name;
    }
    for (const char* name : {"huge.png", "tall.png"}) {
        EXPECT_PRED1(nothingLarge, PeakGrowthOfOpen<CPngImageReader>(name)) << name;
        CSurface s;
        EXPECT_FALSE(s.Load(name, 32, false)) << name;
    }

    // Up to the bound, the size alone is no reason to refuse.
    WriteFile("long.bmp", MakeBmp(Bmp(16384, 2, 24, Bytes(3, 7))));
    // Only 3 of the 98304 pixel bytes are in the file, so byte 2 is the last one stored and byte 3
    // must be zero. 16384 is thus an accepted width; it was the number of pixels that ruled out
    // the images above.
    CBmpImageReader reader;
    ASSERT_TRUE(reader.Open("long.bmp"));
    EXPECT_EQ(reader.GetBits()[2], 7);
    EXPECT_EQ(reader.GetBits()[3], 0);
    WriteFile("long.png", MakePng(Png(16384, 2, PNG_COLOR_TYPE_RGB, 8, 3)));
    CPngImageReader png;
    ASSERT_TRUE(png.Open("long.png"));
    int32_t w = 0, h = 0;
    png.GetSize(w, h);
    EXPECT_EQ(w, 16384);
    EXPECT_EQ(h, 2);
}

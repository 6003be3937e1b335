#include "engine/graphics/CImageFile.h"
#include "tests/data/DataSupport.h"
#include "tests/support/TempDirTest.h"
#include "tools/datagen/ImageWriter.h"
#include "tools/datagen/OggEncoder.h"
#include "tools/datagen/PictureMaker.h"
#include "tools/datagen/Synth.h"
#include "tools/datagen/WaveFile.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <png.h>
#include <string>
#include <vector>

using data_test::ReaderAlpha;
using data_test::ReaderPixel;

namespace {

PictureEntry Entry(const std::string& line)
{
    PictureEntry item;
    std::string error;
    EXPECT_TRUE(ParsePictureLine(line, item, error)) << line << ": " << error;
    return item;
}

Picture Make(const std::string& line, const std::string& dir = ".")
{
    Picture picture;
    std::string error;
    EXPECT_TRUE(MakePicture(Entry(line), dir, picture, error)) << line << ": " << error;
    return picture;
}

using DatagenFiles = TempDirTest;

// A 5-pixel row pads to 16 bytes and the rows are stored bottom-up; the
// alpha file is top-down: both read back exactly through the engine.
TEST_F(DatagenFiles, BmpAndAlphaReadBackThroughTheEngine)
{
    Canvas canvas(5, 3);
    canvas.EnableAlpha(0);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) {
            canvas.SetPixel(x, y, uint32_t(x * 50) << 16 | uint32_t(y * 100) << 8 | uint32_t(7 + x + y));
            canvas.SetAlpha(x, y, static_cast<uint8_t>(x * 60 + y));
        }
    WriteFile("pic\\a.bmp", EncodeBmp24(canvas));
    WriteFile("pic\\a.alp", EncodeAlp(canvas));
    CImageFile image;
    ASSERT_TRUE(image.Open("pic\\a.bmp"));
    int32_t width = 0, height = 0;
    image.GetSize(width, height);
    ASSERT_EQ(width, 5);
    ASSERT_EQ(height, 3);
    EXPECT_EQ(image.GetBpp(), 24);
    ASSERT_NE(image.GetAlphaBits(), nullptr);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) {
            EXPECT_EQ(ReaderPixel(image, x, y), canvas.Pixel(x, y)) << x << "," << y;
            EXPECT_EQ(ReaderAlpha(image, x, y), canvas.Alpha(x, y)) << x << "," << y;
        }

    Canvas grey(7, 2);
    for (int32_t x = 0; x < 7; ++x)
        grey.SetPixel(x, 1, uint32_t(x * 30) * 0x010101u);
    WriteFile("pic\\g.bmp", EncodeBmp8Grey(grey));
    ASSERT_TRUE(image.Open("pic\\g.bmp"));
    EXPECT_EQ(image.GetAlphaBits(), nullptr);
    for (int32_t x = 0; x < 7; ++x)
        EXPECT_EQ(ReaderPixel(image, x, 1), uint32_t(x * 30) * 0x010101u) << x;
}

// What each look leaves in the picture's corners and middle, and whether it
// has an alpha plane.
TEST(DatagenLooks, EachLookHasItsShape)
{
    constexpr int kNone = -1;
    const struct {
        const char* line;
        bool alpha;
        int cornerAlpha;      // kNone without a plane
        int middleAlpha;      // at the picture's middle
        int64_t cornerColour; // kNone: anything
    } cases[] = {
        {"bg\\a.bmp 80x60 1x1 #336699 still あ", false, kNone, kNone, kNone},
        {"obj\\a.bmp 80x40 1x1 #336699 box あ", true, 0, 255, kNone},
        {"obj\\a.bmp 80x40 1x1 #336699 box:black あ", false, kNone, kNone, 0x000000},
        {"obj\\a.bmp 120x60 1x1 #336699 window -", true, 0, 176, kNone},
        {"obj\\a.bmp 100x150 1x1 #336699 char あ", true, 0, 255, kNone},
        {"obj\\a.bmp 40x30 1x5 #336699 button あ", true, 0, 255, kNone},
        {"obj\\a.bmp 40x30 1x5 #336699 button:key あ", true, 0, 255, 0x00FF00},
        {"obj\\a.bmp 24x24 6x1 #336699 cursor -", false, kNone, kNone, 0x00FF00},
        {"obj\\a.bmp 160x152 1x1 #336699 frame -", true, 255, 0, kNone},
        {"obj\\a.bmp 16x20 1x1 #336699 label 8", true, 0, kNone, kNone},
    };
    for (const auto& c : cases) {
        const Picture picture = Make(c.line);
        const Canvas& canvas = picture.canvas;
        const PictureEntry item = Entry(c.line);
        ASSERT_EQ(canvas.Width(), item.Width()) << c.line;
        ASSERT_EQ(canvas.Height(), item.Height()) << c.line;
        EXPECT_FALSE(picture.grey) << c.line;
        EXPECT_EQ(canvas.HasAlpha(), c.alpha) << c.line;
        if (c.cornerAlpha != kNone) {
            EXPECT_EQ(canvas.Alpha(0, 0), c.cornerAlpha) << c.line;
        }
        if (c.middleAlpha != kNone) {
            EXPECT_EQ(canvas.Alpha(canvas.Width() / 2, canvas.Height() / 2 + 10), c.middleAlpha) << c.line;
        }
        if (c.cornerColour != kNone) {
            EXPECT_EQ(canvas.Pixel(0, 0), uint32_t(c.cornerColour)) << c.line;
        }
    }
}

// A frame is opaque all round its clear middle: the one its variant gives,
// else a band of a fourteenth of the shorter side.
TEST(DatagenLooks, AFrameIsClearExactlyInItsMiddle)
{
    const struct {
        const char* line;
        int32_t x, y, width, height; // the clear middle
    } cases[] = {
        {"obj\\a.bmp 160x152 1x1 #336699 frame -", 10, 10, 140, 132},
        {"obj\\a.bmp 160x152 1x1 #336699 frame:8,18,144x108 -", 8, 18, 144, 108},
        {"obj\\a.bmp 20x10 1x1 #336699 frame:0,0,20x4 -", 0, 0, 20, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Canvas canvas = Make(c.line).canvas;
        ASSERT_TRUE(canvas.HasAlpha());
        for (int32_t y = 0; y < canvas.Height(); ++y)
            for (int32_t x = 0; x < canvas.Width(); ++x) {
                const bool middle = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
                ASSERT_EQ(canvas.Alpha(x, y), middle ? 0 : 255) << x << ", " << y;
            }
    }
}

TEST(DatagenLooks, CaptionsAndStatesShow)
{
    // The caption is drawn through the font layer: with it the picture differs.
    EXPECT_NE(Make("bg\\a.bmp 80x60 1x1 #336699 still あ").canvas.Pixels(),
        Make("bg\\a.bmp 80x60 1x1 #336699 still -").canvas.Pixels());
    // The five state cells of a button look different from each other, and
    // no drawn pixel of a keyed sheet is the key.
    const Picture button = Make("obj\\a.bmp 40x30 1x5 #336699 button:key -");
    std::vector<uint32_t> middles;
    for (int32_t row = 0; row < 5; ++row)
        middles.push_back(button.canvas.Pixel(20, row * 30 + 15));
    for (size_t i = 0; i < middles.size(); ++i)
        for (size_t j = i + 1; j < middles.size(); ++j)
            EXPECT_NE(middles[i], middles[j]) << i << " " << j;
    // The label's letters are opaque where its outline is not.
    const Canvas label = Make("obj\\a.bmp 16x20 1x1 #336699 label 8").canvas;
    int opaque = 0;
    for (int32_t y = 0; y < label.Height(); ++y)
        for (int32_t x = 0; x < label.Width(); ++x)
            opaque += label.Alpha(x, y) == 255;
    EXPECT_GT(opaque, 10);
}

TEST(DatagenLooks, RulesAreGreyRamps)
{
    Picture linear = Make("effect\\a.bmp 256x2 1x1 * rule:linear -");
    ASSERT_TRUE(linear.grey);
    for (int32_t x = 0; x < 256; ++x)
        ASSERT_EQ(linear.canvas.Pixel(x, 1), uint32_t(x) * 0x010101u) << x;
    const Canvas radial = Make("effect\\a.bmp 65x65 1x1 * rule:radial -").canvas;
    EXPECT_EQ(radial.Pixel(32, 32), 0u);
    EXPECT_GE(radial.Pixel(0, 0) & 0xFF, 250u);
    EXPECT_EQ(radial.Pixel(0, 32), radial.Pixel(64, 32));
    const Canvas diagonal = Make("effect\\a.bmp 10x10 1x1 * rule:diagonal -").canvas;
    EXPECT_EQ(diagonal.Pixel(0, 0), 0u);
    EXPECT_EQ(diagonal.Pixel(9, 9), 0xFFFFFFu);
    const Canvas blinds = Make("effect\\a.bmp 4x100 1x1 * rule:blinds -").canvas;
    EXPECT_EQ(blinds.Pixel(0, 0), blinds.Pixel(0, 10));
    EXPECT_EQ(blinds.Pixel(0, 9), 0xFFFFFFu);
}

// A hand-drawn PNG: its pixels and transparency as drawn, keyed green with
// ":key", refused when its size is not the list's.
TEST_F(DatagenFiles, HandDrawnPictures)
{
    const uint8_t rgba[] = {255, 0, 0, 255, 0, 0, 255, 0, 10, 20, 30, 128, 1, 2, 3, 255};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    std::filesystem::create_directories(m_Dir / "obj");
    ASSERT_TRUE(png_image_write_to_file(&image, (m_Dir / "obj/p.png").c_str(), 0, rgba, 0, nullptr));

    const Canvas drawn = Make("obj\\p.bmp 2x2 1x1 * png -", m_Dir.string()).canvas;
    ASSERT_TRUE(drawn.HasAlpha());
    EXPECT_EQ(drawn.Pixel(0, 0), 0xFF0000u);
    EXPECT_EQ(drawn.Alpha(1, 0), 0);
    EXPECT_EQ(drawn.Pixel(0, 1), 0x0A141Eu);
    EXPECT_EQ(drawn.Alpha(0, 1), 128);

    const Canvas keyed = Make("obj\\p.bmp 2x2 1x1 * png:key -", m_Dir.string()).canvas;
    EXPECT_FALSE(keyed.HasAlpha());
    EXPECT_EQ(keyed.Pixel(1, 0), 0x00FF00u);
    EXPECT_EQ(keyed.Pixel(0, 1), 0x0A141Eu); // alpha 128 keeps its colour
    EXPECT_EQ(keyed.Pixel(1, 1), 0x010203u);

    Picture picture;
    std::string error;
    EXPECT_FALSE(MakePicture(Entry("obj\\p.bmp 4x2 1x1 * png -"), m_Dir.string(), picture, error));
    EXPECT_NE(error.find("the list says 4x2"), std::string::npos) << error;
    EXPECT_FALSE(MakePicture(Entry("obj\\q.bmp 2x2 1x1 * png -"), m_Dir.string(), picture, error));
}

TEST(DatagenSound, WaveRoundTripAndBrokenFiles)
{
    Pcm pcm;
    pcm.rate = 22050;
    pcm.channels = 2;
    pcm.samples = {0, -1, 32767, -32768, 5, 6};
    const std::vector<uint8_t> wave = EncodeWave(pcm);
    ASSERT_EQ(wave.size(), 44u + 12u);
    Pcm back;
    std::string error;
    ASSERT_TRUE(DecodeWave(wave, back, error)) << error;
    EXPECT_EQ(back.rate, 22050);
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.samples, pcm.samples);

    // A writer that could not seek leaves the data size at its maximum: the
    // samples run to the end of the file, whole frames only.
    std::vector<uint8_t> streamed = wave;
    std::memset(streamed.data() + 40, 0xFF, 4);
    streamed.push_back(9);
    ASSERT_TRUE(DecodeWave(streamed, back, error)) << error;
    EXPECT_EQ(back.samples, pcm.samples);

    std::vector<uint8_t> floating = wave;
    floating[20] = 3; // IEEE float
    EXPECT_FALSE(DecodeWave(floating, back, error));
    EXPECT_FALSE(DecodeWave(std::vector<uint8_t>(wave.begin(), wave.begin() + 36), back, error));
    EXPECT_FALSE(DecodeWave(std::vector<uint8_t>(8, 0), back, error));
}

// The encoder's stream read back through the engine's Ogg decoder.
TEST_F(DatagenFiles, OggVorbisIsTheSameBytesEveryTimeAndDecodes)
{
    SoundEntry chime;
    chime.name = "se\\x.ogg";
    chime.seconds = 0.3;
    chime.kind = "chime";
    chime.parameters = {"A5"};
    const Pcm pcm = Synthesize(chime);
    ASSERT_EQ(pcm.Frames(), size_t(0.3 * 44100));
    std::vector<uint8_t> first, second;
    ASSERT_TRUE(EncodeOggVorbis(pcm, 0x12345678u, 0.5f, chime.name, first));
    ASSERT_TRUE(EncodeOggVorbis(pcm, 0x12345678u, 0.5f, chime.name, second));
    EXPECT_EQ(first, second);
    ASSERT_GT(first.size(), 28u);
    EXPECT_EQ(std::memcmp(first.data(), "OggS", 4), 0);
    uint32_t serial = 0;
    std::memcpy(&serial, first.data() + 14, 4); // the page header's serial, little-endian
    EXPECT_EQ(serial, 0x12345678u);

    WriteFile("se\\x.ogg", first);
    const data_test::DecodedSound decoded = data_test::DecodeSound("se\\x.ogg");
    ASSERT_TRUE(decoded.open);
    EXPECT_EQ(decoded.channels, 1);
    EXPECT_EQ(decoded.rate, 44100);
    EXPECT_EQ(decoded.frames, pcm.Frames());
    EXPECT_GT(decoded.peak, 1000);
}

TEST(DatagenSound, SineAndASeamlessLoop)
{
    double worst = 0;
    for (int i = -1000; i <= 1000; ++i)
        worst = std::max(worst, std::fabs(Sine(i / 997.0) - std::sin(2 * M_PI * i / 997.0)));
    EXPECT_LT(worst, 1e-7);

    SoundEntry music;
    music.name = "bgm\\x.ogg";
    music.seconds = 2.0;
    music.kind = "chords";
    music.parameters = {"C", "G7", "tempo=120"};
    const Pcm pcm = Synthesize(music);
    ASSERT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.Frames(), 88200u); // one bar of four beats at 120
    // Played in a loop, the last frame runs into the first without a jump.
    for (int c = 0; c < 2; ++c)
        EXPECT_LT(std::abs(pcm.samples[size_t(c)] - pcm.samples[pcm.samples.size() - 2 + size_t(c)]), 1500) << c;
}

} // namespace

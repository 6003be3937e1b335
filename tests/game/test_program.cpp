#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path ProgramPath()
{
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "velkaro";
}

// A screenshot in X window dump form, as 0xRRGGBB pixels.
struct Shot {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int32_t x, int32_t y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0xFFFFFFFFu;
        return pixels[static_cast<size_t>(y) * width + x];
    }
};

uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Reads a true-colour ZPixmap dump of three or four bytes per pixel.
bool ReadXwd(const fs::path& path, Shot* shot)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 100)
        return false;
    const uint32_t headerSize = BigEndian32(b, 0);
    const uint32_t format = BigEndian32(b, 8);
    const uint32_t width = BigEndian32(b, 16), height = BigEndian32(b, 20);
    const uint32_t byteOrder = BigEndian32(b, 28);
    const uint32_t bitsPerPixel = BigEndian32(b, 44), bytesPerLine = BigEndian32(b, 48);
    const uint32_t colours = BigEndian32(b, 76);
    if (format != 2 || (bitsPerPixel != 24 && bitsPerPixel != 32) || width > 8192 || height > 8192)
        return false;
    const uint32_t step = bitsPerPixel / 8;
    if (bytesPerLine < width * step)
        return false;
    const size_t data = size_t(headerSize) + size_t(colours) * 12;
    if (b.size() < data + size_t(bytesPerLine) * height)
        return false;
    shot->width = static_cast<int32_t>(width);
    shot->height = static_cast<int32_t>(height);
    shot->pixels.resize(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = &b[data + size_t(y) * bytesPerLine + size_t(x) * step];
            uint32_t v = 0;
            for (uint32_t i = 0; i < step; ++i)
                v |= uint32_t(p[i]) << (8 * (byteOrder == 0 ? i : step - 1 - i));
            shot->pixels[size_t(y) * width + x] = v & 0xFFFFFF;
        }
    }
    return true;
}

// The test picture's colour bars, 100 pixels wide each, 400 high.
bool FindColourBars(const Shot& shot, int32_t* left, int32_t* top)
{
    static const uint32_t bars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
    for (int32_t y = 0; y + 400 <= shot.height; ++y) {
        for (int32_t x = 0; x + 800 <= shot.width; ++x) {
            bool match = true;
            for (int k = 0; k < 8 && match; ++k) {
                match = shot.At(x + 100 * k, y) == bars[k] && shot.At(x + 100 * k + 99, y + 399) == bars[k] &&
                    (x == 0 || k != 0 || shot.At(x - 1, y) != bars[0]);
            }
            if (match && (y == 0 || shot.At(x, y - 1) != bars[0])) {
                *left = x;
                *top = y;
                return true;
            }
        }
    }
    return false;
}

// One case: the program guards against a second instance from the same path,
// so its runs must not overlap.
TEST(Program, RunsItsFrameLoopHeadlessAndShowsTheTestPictureUnderX)
{
    ASSERT_TRUE(fs::exists(ProgramPath()));
    int status = 0;
    std::string out = RunCommand(
        "SDL_VIDEODRIVER=dummy SDL_NO_SIGNAL_HANDLERS=1 timeout 60 " + ProgramPath().string() + " --frames 30",
        &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out, "velkaro: 30 frames\n");

    if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v xwd >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb or xwd not installed";
    const TempDir shotDir("shot");
    const fs::path shotPath = shotDir / "shot.xwd";
    // The program runs for five seconds; the screenshot is taken after two.
    // Leak checks stay with the headless tests: the X client libraries keep
    // allocations of their own until exit.
    const std::string script = "env -u SDL_VIDEODRIVER SDL_NO_SIGNAL_HANDLERS=1 ASAN_OPTIONS=detect_leaks=0 " +
        ProgramPath().string() + " --frames 300 & pid=$!; sleep 2; xwd -root -silent -out " + shotPath.string() +
        "; wait $pid";
    out = RunCommand("timeout 60 " + XvfbRun() + " -s '-screen 0 1024x768x24' sh -c '" + script + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << out;
    Shot shot;
    ASSERT_TRUE(ReadXwd(shotPath, &shot)) << out;
    int32_t left = 0, top = 0;
    ASSERT_TRUE(FindColourBars(shot, &left, &top));
    // The grey ramp below the bars: dark on the left, light on the right.
    EXPECT_LT(shot.At(left + 4, top + 420) & 0xFF, 0x10u);
    EXPECT_GT(shot.At(left + 795, top + 420) & 0xFF, 0xF0u);
}

// --frames was read with strtol unchecked, so each of these meant "run until
// closed" and a headless run meant to stop never did. Each exits 2 with the
// usage at once, before the window: under a video driver that cannot open
// one, trying would exit 1.
TEST(Program, BadCountsExitWithTheUsageBeforeTheWindow)
{
    const char* const cases[] = {
        "--frames",
        "--frames abc",
        "--frames -1",
        "--frames 1e20",
        "--frames 0",
        "--frames ''",
        "--frames ' 5'",
        "--frames 5x",
        "--frames +5",
        "--frames 0x10",
        "--frames 2147483648",
        "--frames 99999999999999999999",
        "--frames 5 --frames x",
    };
    for (const char* args : cases) {
        int status = 0;
        const std::string out = RunCommand(
            "SDL_VIDEODRIVER=none SDL_NO_SIGNAL_HANDLERS=1 timeout 10 " + ProgramPath().string() + " " + args + " 2>&1",
            &status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << args << ": status " << status << "\n" << out;
        EXPECT_NE(out.find("velkaro: --frames "), std::string::npos) << args << ": " << out;
        EXPECT_NE(out.find("usage: velkaro"), std::string::npos) << args << ": " << out;
    }
}

} // namespace

#pragma once

#include "engine/adv/presentation/IStageSprite.h"
#include "engine/graphics/CImageSprite.h"
#include "engine/graphics/CPngImageWriter.h"
#include "engine/graphics/CSpriteControl.h"
#include "engine/graphics/CSurface.h"
#include "game/app/CGameSceneControl.h"
#include "game/story/CAdvPictureControl.h"
#include "tests/support/GameRun.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace stage_test {

// Pixel values (0x00RRGGBB) of the fixture's pictures.
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kYellow = 0xFFFF00;
constexpr uint32_t kCyan = 0x00FFFF;
constexpr uint32_t kMagenta = 0xFF00FF;
// The loop overlay's strips: first image, second image.
constexpr uint32_t kFirstStrips[5] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF};
constexpr uint32_t kSecondStrips[5] = {0x00FFFF, 0xFFFFFF, 0x808080, 0x800000, 0x008000};
constexpr int32_t kStripWidth = 100; // both images are 500 x 600

// The character with the width w: white, opaque above y = 500 and
// transparent below ("obj\\w<w>.bmp").
inline std::string Character(int32_t w)
{
    return "obj\\w" + std::to_string(w) + ".bmp";
}

inline void WriteAlpha(const GameFolder& folder, std::string name, int32_t width, int32_t height,
    const std::function<uint8_t(int32_t x, int32_t y)>& alpha)
{
    name.replace(name.size() - 4, 4, ".alp");
    for (char& c : name)
        if (c == '\\')
            c = '/';
    std::vector<uint8_t> bytes(size_t(width) * height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            bytes[size_t(y) * width + x] = alpha(x, y);
    ASSERT_TRUE(WriteHostFile(folder / name, bytes)) << name;
}

inline void AddFlat(const GameFolder& folder, const std::string& name, int32_t w, int32_t h, uint32_t colour)
{
    folder.AddPicture(name, w, h, [colour](int32_t, int32_t) { return colour; });
}

// Backgrounds "bg\\red.bmp", "bg\\blue.bmp", "bg\\green.bmp"; the
// characters of Character(w); "obj\\centre.bmp" (yellow, opaque above y =
// 300), "obj\\left.bmp" (green) and "obj\\right.bmp" (cyan), 600 wide and
// opaque above y = 500; 100 x 100 pictures "obj\\p_magenta.bmp" and
// "obj\\p_white.bmp"; the loop overlay's two images as five strips each
// with alpha 128; "effect\\effect03.bmp", a ramp whose blue is x * 255 / 799.
inline void AddStageFiles(const GameFolder& folder)
{
    AddFlat(folder, "bg\\red.bmp", 800, 600, kRed);
    AddFlat(folder, "bg\\blue.bmp", 800, 600, kBlue);
    AddFlat(folder, "bg\\green.bmp", 800, 600, kGreen);
    for (int32_t w : {300, 400, 401, 1001}) {
        AddFlat(folder, Character(w), w, 600, kWhite);
        WriteAlpha(folder, Character(w), w, 600, [](int32_t, int32_t y) { return uint8_t(y < 500 ? 255 : 0); });
    }
    const struct {
        const char* name;
        uint32_t colour;
        int32_t opaqueRows;
    } people[] = {{"obj\\centre.bmp", kYellow, 300}, {"obj\\left.bmp", kGreen, 500}, {"obj\\right.bmp", kCyan, 500}};
    for (const auto& p : people) {
        AddFlat(folder, p.name, 600, 600, p.colour);
        const int32_t rows = p.opaqueRows;
        WriteAlpha(folder, p.name, 600, 600, [rows](int32_t, int32_t y) { return uint8_t(y < rows ? 255 : 0); });
    }
    AddFlat(folder, "obj\\p_magenta.bmp", 100, 100, kMagenta);
    AddFlat(folder, "obj\\p_white.bmp", 100, 100, kWhite);
    const struct {
        const char* name;
        const uint32_t* strips;
    } images[] = {{"obj\\k_001_000.bmp", kFirstStrips}, {"obj\\k_001_001.bmp", kSecondStrips}};
    for (const auto& image : images) {
        const uint32_t* strips = image.strips;
        folder.AddPicture(image.name, 5 * kStripWidth, 600, [strips](int32_t x, int32_t) { return strips[x / 100]; });
        WriteAlpha(folder, image.name, 5 * kStripWidth, 600, [](int32_t, int32_t) { return uint8_t(128); });
    }
    folder.AddPicture("effect\\effect03.bmp", 800, 600, [](int32_t x, int32_t) { return uint32_t(x * 255 / 799); });
}

// A stage sprite over a test's own image sprite (an outside drawable).
class TestStageSprite : public TStageSpriteAdapter<CImageSprite> {
public:
    explicit TestStageSprite(const std::string& file) : TStageSpriteAdapter<CImageSprite>(m_Image)
    {
        m_Image.Load(file, 0, false);
    }
    CImageSprite& Image() { return m_Image; }

private:
    CImageSprite m_Image;
};

// The game run with scene 1 a test scene that shows a picture control on a
// sprite control drawn onto the back buffer. Per frame, in this order:
// the sprite control's Update, `move`; then `beforeDraw`, the sprite
// control's DrawDirty onto the back buffer, `draw`. On Lost and Restore the
// sprite control's PostDraw, then its Invalidate. `init` runs once the
// picture control is made.
struct StageRun {
    using Step = std::function<void(CAdvPictureControl& stage, int32_t frame, TestScene& scene)>;
    using Look = std::function<void(CAdvPictureControl& stage, CSurface& back, int32_t frame)>;

    Step init, move;
    Look beforeDraw, draw;
    std::function<void(CGameRunOptions&)> adjust;

    // Runs `frames` frames in the folder; false when the run failed.
    bool Run(const GameFolder& folder, int32_t frames)
    {
        std::unique_ptr<CAdvPictureControl> stage;
        CSpriteControl sprites;
        TestSceneRegistration scene(1, [&](TestScene& s) {
            s.onInit = [&](TestScene& t) {
                stage = std::make_unique<CAdvPictureControl>(t.App());
                sprites.Push(stage.get(), 0);
                if (init)
                    init(*stage, t.App().GetHarness()->GetFrame(), t);
            };
            s.onMove = [&](TestScene& t) {
                sprites.Update();
                if (move)
                    move(*stage, t.App().GetHarness()->GetFrame(), t);
            };
            s.onDraw = [&](TestScene& t) {
                CSurface* back = t.App().GetFader().GetDrawSurface();
                const int32_t frame = t.App().GetHarness()->GetFrame();
                if (beforeDraw)
                    beforeDraw(*stage, *back, frame);
                sprites.DrawDirty(back);
                if (draw)
                    draw(*stage, *back, frame);
            };
            s.onLost = s.onRestore = [&](TestScene&) {
                sprites.PostDraw();
                sprites.Invalidate();
            };
            s.onDestroy = [&](TestScene&) {
                sprites.Clear();
                stage.reset();
            };
        });
        CGameHarness harness(Frames(frames));
        return RunGameHeadless(folder, harness, 1, adjust) == 0;
    }
};

// What the application does when a presentation fails.
inline void LoseAndRestore(TestScene& scene)
{
    scene.App().GetSceneControl()->Lost();
    scene.App().GetSceneControl()->Restore();
}

inline std::vector<uint32_t> Pixels(CSurface& surface)
{
    int32_t width = 0, height = 0;
    surface.GetSize(width, height);
    std::vector<uint32_t> out;
    out.reserve(size_t(width) * height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            out.push_back(surface.GetPixel(x, y));
    return out;
}

// "" when equal, else the count of differing pixels and the first one.
inline std::string Difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int32_t width = 800)
{
    if (a.size() != b.size())
        return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    size_t count = 0, first = 0;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && count++ == 0)
            first = i;
    if (count == 0)
        return "";
    return std::to_string(count) + " pixels differ, first at (" + std::to_string(first % width) + ", " +
        std::to_string(first / width) + ")";
}

inline int32_t Channel(uint32_t pixel, int shift)
{
    return static_cast<int32_t>((pixel >> shift) & 0xFF);
}

// Each component of a within tolerance of b's.
inline bool Near(uint32_t a, uint32_t b, int32_t tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance)
            return false;
    return true;
}

// The mix of old and new at progress 0..1024, per component.
inline uint32_t Mix(uint32_t oldPixel, uint32_t newPixel, int32_t progress)
{
    uint32_t out = 0;
    for (int shift : {0, 8, 16})
        out |= uint32_t((Channel(oldPixel, shift) * (1024 - progress) + Channel(newPixel, shift) * progress) / 1024)
            << shift;
    return out;
}

// For a person to look at: the surface as build/screenshots/<name>.
inline void WriteScreenshot(CSurface& surface, const std::string& name)
{
    const std::vector<uint8_t> png = CPngImageWriter::Encode(&surface);
    ASSERT_FALSE(png.empty()) << name;
    const std::filesystem::path folder = VELKARO_SCREENSHOT_DIR;
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    EXPECT_TRUE(out.good()) << name;
}

} // namespace stage_test

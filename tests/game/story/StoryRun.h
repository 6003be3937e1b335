#pragma once

// The real story scene in the real game, headless: scene scripts written in
// advc's text form are compiled into a fresh game folder and played alone
// from the start scene 21 to their end. The run is watched from inside: a
// script monitor records every command run (with its frame) and every
// report, and the story scene is a subclass whose Init, Move and Draw call
// the test's probes on the application thread.

#include "engine/adv/core/IScriptMonitor.h"
#include "engine/graphics/CPngImageWriter.h"
#include "engine/graphics/CSurface.h"
#include "engine/platform/Audio.h"
#include "engine/platform/Message.h"
#include "engine/sound/CDirectSound.h"
#include "engine/sound/CDirectSoundManager.h"
#include "game/story/CAdvScene.h"
#include "game/story/CMessageScene.h"
#include "tests/game/story/StoryPartsTest.h"
#include "tools/advc/AdvCompiler.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace story_run {

using namespace story_parts;

constexpr uint32_t kRed = 0xC03020;
constexpr uint32_t kBlue = 0x2040C0;
constexpr uint32_t kGreen = 0x30C040;

// One command as the monitor saw it run.
struct Ran {
    std::string file;
    uint32_t id;
    int32_t type;
    uint32_t line;
    int32_t frame;
};

// The story scene with the test's probes; frame is the harness's frame in
// progress.
class ProbedStory : public CAdvScene {
public:
    std::function<void(ProbedStory&)> onInit;
    std::function<void(ProbedStory&, int32_t frame)> afterMove, afterDraw;

    int Init() override
    {
        if (onInit)
            onInit(*this);
        return CAdvScene::Init();
    }
    int Move() override
    {
        const int result = CAdvScene::Move();
        if (afterMove)
            afterMove(*this, Frame());
        return result;
    }
    int Draw() override
    {
        const int result = CAdvScene::Draw();
        ++draws;
        if (afterDraw)
            afterDraw(*this, Frame());
        return result;
    }
    int32_t Frame() { return GetApp() && GetApp()->GetHarness() ? GetApp()->GetHarness()->GetFrame() : 0; }
    // The picture as drawn, 0x00RRGGBB (valid while no cross-fade runs).
    uint32_t Pixel(int32_t x, int32_t y) { return GetApp()->GetFader().GetDrawSurface()->GetPixel(x, y) & 0xFFFFFF; }
    // The back buffer as <build>/screenshots/<name>, for a person to look at.
    void Screenshot(const std::string& name)
    {
        const std::vector<uint8_t> png = CPngImageWriter::Encode(GetApp()->GetFader().GetDrawSurface());
        ASSERT_FALSE(png.empty());
        const std::filesystem::path folder = VELKARO_SCREENSHOT_DIR;
        std::filesystem::create_directories(folder);
        std::ofstream out(folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        EXPECT_TRUE(out.good()) << name;
    }

    int32_t draws = 0;
};

// The game's own parts with the probed story scene.
class ProbedBuilder : public CGameBuilder {
public:
    IStoryScene* CreateStoryScene(CGameApp&) override
    {
        story = new ProbedStory;
        if (setup)
            setup(*story);
        return story;
    }
    std::function<void(ProbedStory&)> setup;
    ProbedStory* story = nullptr;
};

// The disk driver's output: stereo 16-bit frames at 44100 Hz, kPeriod of
// them a device callback.
constexpr size_t kRate = 44100;
constexpr size_t kPeriod = 1024;
inline size_t OutputFrames(double ms)
{
    return size_t(ms * kRate / 1000);
}
// Callbacks the sound device has run; output frame OutputCalls() x
// kPeriod and those after it follow every sound call made so far.
inline uint64_t OutputCalls()
{
    CGameApp* app = CGameApp::Get();
    CDirectSound* device = app ? CDirectSoundManager::GetInstance().Find(app->GetHWnd()) : nullptr;
    return device && device->GetDirectSound() ? device->GetDirectSound()->GetCallbackClock().calls : 0;
}
// Holds the calling (application) thread until ms more of output have
// been written, at most 10 s.
inline bool WaitForOutput(double ms)
{
    const uint64_t until = OutputCalls() + uint64_t(OutputFrames(ms) / kPeriod) + 1;
    return WaitFor([&] { return OutputCalls() >= until; });
}

class StoryRunTest : public ::testing::Test, public IScriptMonitor {
protected:
    void SetUp() override
    {
        AddMessagePictures(folder);
        folder.AddPicture("bg\\red.bmp", 800, 600, [](int32_t, int32_t) { return kRed; });
        folder.AddPicture("bg\\blue.bmp", 800, 600, [](int32_t, int32_t) { return kBlue; });
        // Opaque green with a clear band of 100 pixels at each side.
        AddBmpWithAlpha(folder, "obj\\chr.bmp", 400, 600,
            [](int32_t x, int32_t) { return (x < 100 || x >= 300 ? 0u : 0xFF000000u) | kGreen; });
        // Blue rises from 0 at the left to 255 at the right.
        folder.AddPicture("effect\\effect03.bmp", 800, 600, [](int32_t x, int32_t) { return uint32_t(x * 255 / 799); });
        folder.AddSound("voice\\kon001.ogg", 6000);
        folder.AddSound("bgm\\b01.ogg", 400);
        folder.AddSound("se\\s01.ogg", 200);
        m_Previous = SetScriptMonitor(this);
    }
    void TearDown() override
    {
        SetScriptMonitor(m_Previous);
        CAdvScene::SetSceneScripts({});
    }

    void OnLoad(const std::string&, bool, uint32_t) override {}
    void OnRun(const std::string& file, uint32_t id, int32_t type, uint32_t line) override
    {
        CGameApp* app = CGameApp::Get();
        CGameHarness* harness = app ? app->GetHarness() : nullptr;
        const int32_t frame = harness ? harness->GetFrame() : 0;
        ran.push_back(Ran{file, id, type, line, frame});
        if (onRun)
            onRun(ran.back());
        if (harness)
            harness->Mark("L" + std::to_string(line));
    }
    void OnDiagnostic(Diagnostic, const std::string& text) override { reports.push_back(text); }

    // Compiles the source into the folder as name (an engine path under the
    // game folder, such as "sc\\a.txt").
    void AddScript(const std::string& name, const std::string& source)
    {
        std::vector<uint8_t> image;
        std::vector<AdvcDiagnostic> diagnostics;
        std::string errors;
        const bool compiled = CompileAdvSource(source, image, diagnostics);
        for (const AdvcDiagnostic& d : diagnostics)
            errors += FormatAdvcDiagnostic(name, d) + "\n";
        ASSERT_TRUE(compiled) << errors;
        std::string host = name;
        for (char& c : host)
            if (c == '\\')
                c = '/';
        ASSERT_TRUE(WriteHostFile(folder / host, image)) << name;
    }

    // Plays the scripts alone from scene 21; the end of the run in the
    // harness.
    // At most `frames` frames, with the input given.
    void Play(const std::vector<std::string>& scripts, const std::function<void(ProbedStory&)>& setup = nullptr,
        std::vector<CInputEvent> input = {}, int32_t frames = 900)
    {
        CAdvScene::SetSceneScripts(scripts);
        builder.setup = setup;
        CHarnessOptions options = ::Frames(frames, std::move(input));
        if (screenshotEvery > 0) {
            options.screenshotEvery = screenshotEvery;
            options.screenshotDir = folder.EnginePath() + "\\shots";
        }
        harness = std::make_unique<CGameHarness>(options);
        const int status = RunGameHeadless(
            folder, *harness, 21, [this](CGameRunOptions& o) { o.realtime = realtime; }, &builder);
        EXPECT_EQ(status, kExitNormal);
        EXPECT_NE(harness->GetEnd(), "second-instance") << "another run of this test program holds the game's guard";
    }

    // The first run of source line `line`; fails the test when there is none.
    const Ran& RunOf(uint32_t line)
    {
        for (const Ran& r : ran)
            if (r.line == line)
                return r;
        ADD_FAILURE() << "line " << line << " never ran";
        static const Ran none{};
        return none;
    }
    bool HasReport(const std::string& part) const
    {
        for (const std::string& r : reports)
            if (r.find(part) != std::string::npos)
                return true;
        return false;
    }

    static CInputEvent Button(CFrameRef at, int button, bool down, POINT p)
    {
        CInputEvent e;
        e.at = std::move(at);
        e.kind = CInputEvent::Kind::Button;
        e.button = button;
        e.down = down;
        e.hasPoint = true;
        e.x = p.x;
        e.y = p.y;
        return e;
    }
    // A left click: down at the frame, up at the next.
    static void Click(std::vector<CInputEvent>& input, int32_t frame, POINT p = {400, 200}, int button = VK_LBUTTON)
    {
        input.push_back(Button(CFrameRef{frame, "", 0}, button, true, p));
        input.push_back(Button(CFrameRef{frame + 1, "", 0}, button, false, p));
    }
    static CInputEvent Key(int32_t frame, int key, bool down)
    {
        CInputEvent e;
        e.at.frame = frame;
        e.kind = CInputEvent::Kind::Key;
        e.key = key;
        e.down = down;
        return e;
    }
    static CInputEvent Wheel(int32_t frame, int32_t notches)
    {
        CInputEvent e;
        e.at.frame = frame;
        e.kind = CInputEvent::Kind::Wheel;
        e.notches = notches;
        return e;
    }

    GameFolder folder{"story"};
    AudioDriver disk{"disk", (folder / "audio.raw").string()};
    std::unique_ptr<CGameHarness> harness;
    // Play keeps the real clock (--realtime) instead of the frame clock.
    bool realtime = false;
    // Play takes a screenshot every n-th frame into <folder>/shots, the
    // harness's names ("000012.png").
    int32_t screenshotEvery = 0;
    ProbedBuilder builder;
    std::vector<Ran> ran;
    // Called for each command run, before its handler.
    std::function<void(const Ran&)> onRun;
    std::vector<std::string> reports;

private:
    IScriptMonitor* m_Previous = nullptr;
};

// The sub-scenes a run's summary says the story asked for, in order, as
// "id@frame".
inline std::vector<std::string> SubSceneRequests(const std::string& summary)
{
    std::vector<std::string> out;
    const size_t list = summary.find("\"subScenes\":[");
    if (list == std::string::npos)
        return out;
    const size_t end = summary.find(']', list);
    const std::string id = "{\"id\":", frame = ",\"frame\":";
    for (size_t at = summary.find(id, list); at < end; at = summary.find(id, at + 1)) {
        const size_t f = summary.find(frame, at);
        if (f >= end)
            break;
        out.push_back(std::to_string(std::atoi(summary.c_str() + at + id.size())) + "@" +
            std::to_string(std::atoi(summary.c_str() + f + frame.size())));
    }
    return out;
}

} // namespace story_run

#pragma once

// The game run inside the test process, headless, in a game folder, with test
// scenes registered on the scene factory for the run. Link the game's scene
// library.

#include "game/app/CGameApp.h"
#include "game/app/CGameHarness.h"
#include "game/app/CSceneBase.h"
#include "game/app/GameRun.h"
#include "game/scenes/CGameBuilder.h"
#include "game/scenes/CSceneFactory.h"
#include "tests/support/GameFolder.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// A scene whose operations run the test's functions; each may be left empty.
class TestScene : public CSceneBase {
public:
    std::function<void(TestScene&)> onInit, onMove, onDraw, onRestore, onLost, onDestroy;
    std::function<void(TestScene&, int)> onReturn;

    ~TestScene() override
    {
        if (onDestroy)
            onDestroy(*this);
    }
    int Init() override { return Run(onInit); }
    int Move() override { return Run(onMove); }
    int Draw() override { return Run(onDraw); }
    int Restore() override { return Run(onRestore); }
    int Lost() override { return Run(onLost); }
    void OnReturn(int id) override
    {
        if (onReturn)
            onReturn(*this, id);
    }
    CGameApp& App() { return *m_Owner; }

private:
    int Run(const std::function<void(TestScene&)>& f)
    {
        if (f)
            f(*this);
        return 0;
    }
};

// A scene id made by a test for as long as this lives; the scene is set up
// by `setup` as the factory makes it.
class TestSceneRegistration {
public:
    TestSceneRegistration(int id, std::function<void(TestScene&)> setup) : m_Id(id)
    {
        CSceneFactory::SetTestScene(id, [setup](CGameApp& owner) -> IScene* {
            auto* scene = new TestScene;
            scene->SetOwner(&owner);
            if (setup)
                setup(*scene);
            return scene;
        });
    }
    ~TestSceneRegistration() { CSceneFactory::SetTestScene(m_Id, nullptr); }
    TestSceneRegistration(const TestSceneRegistration&) = delete;
    TestSceneRegistration& operator=(const TestSceneRegistration&) = delete;

private:
    int m_Id;
};

// Runs the game headless in the folder, starting at startScene, with the
// harness given and the game's builder unless another is given; the current
// directory comes back afterwards. The exit status of RunGame.
inline int RunGameHeadless(const GameFolder& folder, CGameHarness& harness, int32_t startScene = 1,
    const std::function<void(CGameRunOptions&)>& adjust = nullptr, IGameBuilder* builder = nullptr)
{
    const std::filesystem::path cwd = std::filesystem::current_path();
    CGameRunOptions options;
    options.arguments = {"velkaro"};
    options.dataFolder = folder.EnginePath();
    options.headless = true;
    options.startScene = startScene;
    if (adjust)
        adjust(options);
    CGameBuilder gameBuilder;
    const int status = RunGame(options, builder ? *builder : gameBuilder, harness);
    std::filesystem::current_path(cwd);
    return status;
}

// The ids of the scenes that became current, in order.
inline std::vector<int> SceneIds(const CGameHarness& harness)
{
    std::vector<int> ids;
    for (const CGameHarness::SceneRecord& s : harness.GetScenes())
        ids.push_back(s.id);
    return ids;
}

// The requests as "Change 18@3" (request, id, frame).
inline std::vector<std::string> Requests(const CGameHarness& harness)
{
    std::vector<std::string> out;
    for (const CGameHarness::RequestRecord& r : harness.GetRequests())
        out.push_back(r.request + " " + std::to_string(r.id) + "@" + std::to_string(r.frame));
    return out;
}

// A harness that stops after `frames` frames with the given input.
inline CHarnessOptions Frames(int32_t frames, std::vector<CInputEvent> input = {})
{
    CHarnessOptions options;
    options.frames = frames;
    options.input = std::move(input);
    return options;
}

// Input events at fixed frames, for CHarnessOptions::input.
inline CInputEvent KeyAt(int32_t frame, int key, bool down)
{
    CInputEvent e;
    e.at.frame = frame;
    e.kind = CInputEvent::Kind::Key;
    e.key = key;
    e.down = down;
    return e;
}

inline CInputEvent ButtonAt(int32_t frame, int button, bool down, int32_t x = 400, int32_t y = 300)
{
    CInputEvent e;
    e.at.frame = frame;
    e.kind = CInputEvent::Kind::Button;
    e.button = button;
    e.down = down;
    e.hasPoint = true;
    e.x = x;
    e.y = y;
    return e;
}

inline CInputEvent WindowEventAt(int32_t frame, CInputEvent::Kind kind)
{
    CInputEvent e;
    e.at.frame = frame;
    e.kind = kind;
    return e;
}

#include "engine/framework/CSceneControl.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Scenes that log every call as "<op> <id>#<serial>" into a shared trace.
struct Trace {
    std::vector<std::string> log;
    std::string Take()
    {
        std::string all;
        for (const std::string& s : log)
            all += (all.empty() ? "" : ", ") + s;
        log.clear();
        return all;
    }
};

class LoggingScene : public IScene {
public:
    LoggingScene(Trace& trace, int id, int serial)
        : m_Trace(trace), m_Name(std::to_string(id) + "#" + std::to_string(serial))
    {
    }
    int Init() override { return Log("init", onInit); }
    int Move() override { return Log("move", onMove) + 10; }
    int Draw() override { return Log("draw", nullptr) + 20; }
    int Restore() override { return Log("restore", nullptr) + 30; }
    int Lost() override { return Log("lost", onLost) + 40; }
    void OnReturn(int id) override { m_Trace.log.push_back("return " + m_Name + " from " + std::to_string(id)); }

    std::function<void()> onInit;
    std::function<void()> onMove;
    std::function<void()> onLost;

private:
    int Log(const char* op, const std::function<void()>& then)
    {
        m_Trace.log.push_back(std::string(op) + " " + m_Name);
        if (then)
            then();
        return 0;
    }
    Trace& m_Trace;
    std::string m_Name;
};

class LoggingFactory : public ISceneFactory {
public:
    LoggingFactory(Trace& trace, int* live) : m_Trace(trace), m_Live(live) {}
    IScene* Create(int id) override
    {
        if (id == 99)
            return nullptr;
        ++*m_Live;
        auto* scene = new LoggingScene(m_Trace, id, ++m_Serial);
        if (hook)
            hook(id, *scene);
        return scene;
    }
    void Release(IScene* scene) override
    {
        --*m_Live;
        m_Trace.log.push_back("release");
        delete scene;
        if (onRelease)
            onRelease();
    }
    std::function<void(int, LoggingScene&)> hook;
    std::function<void()> onRelease;

private:
    Trace& m_Trace;
    int* m_Live;
    int m_Serial = 0;
};

struct Fixture {
    Trace trace;
    int live = 0;
    LoggingFactory* factory = new LoggingFactory(trace, &live);
    CSceneControl control{factory};
};

} // namespace

TEST(SceneControl, ChangeCallKeepAndReturn)
{
    Fixture f;
    f.control.Change(1);
    EXPECT_EQ(f.control.Update(), 10);
    EXPECT_EQ(f.trace.Take(), "init 1#1, move 1#1");

    // Call: the caller is released and made anew on return.
    f.control.Call(2);
    f.control.Update();
    EXPECT_EQ(f.trace.Take(), "release, init 2#2, move 2#2");
    f.control.Return();
    f.control.Update();
    EXPECT_EQ(f.trace.Take(), "release, init 1#3, return 1#3 from 2, move 1#3");

    // CallKeep: the same caller comes back, restored, without Init.
    f.control.CallKeep(3);
    EXPECT_EQ(f.control.GetCurrentScene(), nullptr);
    EXPECT_EQ(f.control.GetCurrentId(), 0);
    EXPECT_EQ(f.control.Draw(), 0);
    EXPECT_EQ(f.control.Restore(), 0);
    EXPECT_EQ(f.control.Lost(), 0);
    EXPECT_EQ(f.trace.Take(), "lost 1#3"); // reached through the stack
    f.control.Update();
    EXPECT_EQ(f.trace.Take(), "init 3#4, move 3#4");
    EXPECT_EQ(f.control.Lost(), 40);
    EXPECT_EQ(f.trace.Take(), "lost 1#3, lost 3#4");
    f.control.Return();
    f.control.Update();
    EXPECT_EQ(f.trace.Take(), "release, restore 1#3, return 1#3 from 3, move 1#3");
    EXPECT_EQ(f.control.GetCurrentId(), 1);

    // Return with an empty stack quits.
    f.control.Return();
    EXPECT_EQ(f.control.Update(), 0);
    EXPECT_EQ(f.trace.Take(), "release");
    EXPECT_TRUE(f.control.IsIdle());
    EXPECT_EQ(f.control.Draw(), 0);
    EXPECT_EQ(f.control.Restore(), 0);
    EXPECT_EQ(f.control.Lost(), 0);
    EXPECT_EQ(f.live, 0);
}

TEST(SceneControl, MissingSceneAndMissingFactory)
{
    Fixture f;
    f.control.Change(99);
    EXPECT_EQ(f.control.Update(), 0);
    EXPECT_EQ(f.control.GetCurrentId(), 99);
    EXPECT_EQ(f.control.GetCurrentScene(), nullptr);

    CSceneControl bare;
    bare.Change(5);
    EXPECT_EQ(bare.Update(), 0);
    EXPECT_EQ(bare.GetCurrentId(), -1);
}

TEST(SceneControl, RequestFromInitWaitsForTheNextFrame)
{
    Fixture f;
    f.factory->hook = [&](int id, LoggingScene& scene) {
        if (id == 1)
            scene.onInit = [&] { f.control.Change(2); };
    };
    f.control.Change(1);
    EXPECT_EQ(f.control.Update(), 1); // pending change: no Move
    EXPECT_EQ(f.control.Draw(), 1);
    EXPECT_EQ(f.trace.Take(), "init 1#1");
    f.control.Update();
    EXPECT_EQ(f.trace.Take(), "release, init 2#2, move 2#2");
}

TEST(SceneControl, TwoRequestsInOneFrame)
{
    Fixture f;
    f.control.Change(1);
    f.control.Update();
    f.trace.Take();
    f.control.Call(2);
    f.control.Change(3);
    f.control.Update();
    EXPECT_EQ(f.trace.Take(), "release, init 3#2, move 3#2");
    f.control.Return(); // back to the caller of the overwritten Call
    f.control.Update();
    EXPECT_EQ(f.trace.Take(), "release, init 1#3, return 1#3 from 3, move 1#3");
}

TEST(SceneControl, KeptSceneReplacedInTheSameFrameIsReleased)
{
    Fixture f;
    f.control.Change(1);
    f.control.Update();
    f.control.CallKeep(2);
    f.control.Update();
    f.trace.Take();
    f.control.Return();  // takes the kept 1 off the stack...
    f.control.Change(4); // ...and is replaced before it applies
    EXPECT_EQ(f.trace.Take(), "release");
    f.control.Update();
    EXPECT_EQ(f.trace.Take(), "release, init 4#3, move 4#3");
    EXPECT_EQ(f.live, 1);
}

TEST(SceneControl, KeptSceneTakenOffByReturnIsReleasedByAQuitInTheSameFrame)
{
    Fixture f;
    f.control.Change(1);
    f.control.Update();
    f.control.CallKeep(2);
    f.control.Update();
    f.trace.Take();
    f.control.Return();
    f.control.Quit();
    EXPECT_EQ(f.trace.Take(), "release");
    f.control.Update();
    EXPECT_EQ(f.live, 0);
    EXPECT_TRUE(f.control.IsIdle());
}

TEST(SceneControl, QuitReleasesKeptScenesAtOnceAndTheCurrentOnUpdate)
{
    Fixture f;
    f.control.Change(1);
    f.control.Update();
    f.control.CallKeep(2);
    f.control.Update();
    f.control.CallKeep(3);
    f.control.Update();
    f.trace.Take();
    f.control.Quit();
    EXPECT_EQ(f.trace.Take(), "release, release");
    EXPECT_EQ(f.live, 1);
    f.control.Update();
    EXPECT_EQ(f.live, 0);
    EXPECT_TRUE(f.control.IsIdle());
}

TEST(SceneControl, DestructorReleasesEverything)
{
    int live = 0;
    Trace trace;
    {
        CSceneControl control(new LoggingFactory(trace, &live));
        control.Change(1);
        control.Update();
        control.CallKeep(2);
        control.Update();
        control.Return();
    }
    EXPECT_EQ(live, 0);
}

TEST(SceneControl, LostReachesKeptScenesBottomFirstThenTheCurrent)
{
    Fixture f;
    f.control.Change(1);
    f.control.Update();
    f.control.CallKeep(2);
    f.control.Update();
    f.control.CallKeep(3);
    f.control.Update();
    f.trace.Take();
    EXPECT_EQ(f.control.Lost(), 40);
    EXPECT_EQ(f.trace.Take(), "lost 1#1, lost 2#2, lost 3#3");
}

// Three scenes: 1 and 2 kept on the stack (which holds exactly two entries),
// 3 current.
void StackTwoKept(Fixture& f)
{
    f.control.Change(1);
    f.control.Update();
    f.control.CallKeep(2);
    f.control.Update();
    f.control.CallKeep(3);
    f.control.Update();
    f.trace.Take();
}

// A kept scene's Lost that pushes onto the stack (which grows and moves) or
// takes the next kept scene off it and has it released: the walk goes on
// over what it started with, but never reaches a released scene.
TEST(SceneControl, RequestFromAKeptScenesLostDoesNotBreakTheWalk)
{
    {
        Fixture f;
        f.factory->hook = [&](int id, LoggingScene& scene) {
            if (id == 1)
                scene.onLost = [&] { f.control.CallKeep(4); };
        };
        StackTwoKept(f);
        EXPECT_EQ(f.control.Lost(), 0); // the current one went onto the stack
        EXPECT_EQ(f.trace.Take(), "lost 1#1, lost 2#2");
        f.control.Update();
        EXPECT_EQ(f.trace.Take(), "init 4#4, move 4#4");
    }
    {
        Fixture f;
        f.factory->hook = [&](int id, LoggingScene& scene) {
            if (id == 1)
                scene.onLost = [&] {
                    f.control.Return();
                    f.control.Change(5);
                };
        };
        StackTwoKept(f);
        EXPECT_EQ(f.control.Lost(), 1);
        EXPECT_EQ(f.trace.Take(), "lost 1#1, release"); // 2 went, unreached
        f.control.Update();
        EXPECT_EQ(f.trace.Take(), "release, init 5#4, move 5#4");
        EXPECT_EQ(f.live, 2);
    }
}

// Releasing a kept scene runs scene code that may push again: ClearStack
// leaves the stack empty with every kept scene released.
TEST(SceneControl, ClearStackSurvivesARequestMadeWhileReleasing)
{
    Fixture f;
    StackTwoKept(f);
    bool once = true;
    f.factory->onRelease = [&] {
        if (once) {
            once = false;
            f.control.CallKeep(6); // pushes the current scene 3
        }
    };
    f.control.ClearStack();
    EXPECT_EQ(f.trace.Take(), "release, release, release");
    EXPECT_EQ(f.control.GetCurrentScene(), nullptr);
    EXPECT_EQ(f.live, 0);
    f.control.Update();
    EXPECT_EQ(f.trace.Take(), "init 6#4, move 6#4");
    f.control.Quit();
    f.control.Update();
    EXPECT_EQ(f.live, 0);
}

namespace {

// Tells each scene that becomes current into the trace.
class NotifyingControl : public CSceneControl {
public:
    NotifyingControl(ISceneFactory* factory, Trace& trace) : CSceneControl(factory), m_Trace(trace) {}

protected:
    void OnSceneCurrent(int id) override { m_Trace.log.push_back("current " + std::to_string(id)); }

private:
    Trace& m_Trace;
};

// Made or kept and back, a scene is current before its Init or Restore; an
// id without a scene and a quit make none current.
TEST(SceneControl, OnSceneCurrentComesBeforeInitOrRestore)
{
    Trace trace;
    int live = 0;
    NotifyingControl control(new LoggingFactory(trace, &live), trace);
    control.Change(1);
    control.Update();
    EXPECT_EQ(trace.Take(), "current 1, init 1#1, move 1#1");
    control.CallKeep(2);
    control.Update();
    EXPECT_EQ(trace.Take(), "current 2, init 2#2, move 2#2");
    control.Return();
    control.Update();
    EXPECT_EQ(trace.Take(), "release, current 1, restore 1#1, return 1#1 from 2, move 1#1");
    control.Change(99);
    control.Update();
    EXPECT_EQ(trace.Take(), "release");
    control.Quit();
    control.Update();
    EXPECT_EQ(trace.Take(), "");
}

} // namespace

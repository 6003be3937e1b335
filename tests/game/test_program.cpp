#include "engine/graphics/CSurface.h"
#include "game/main/InputScript.h"
#include "tests/support/GameFolder.h"
#include "tests/support/GameRun.h"
#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path ProgramPath()
{
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "velkaro";
}

// Runs the program headless with the arguments (a shell's words); its
// standard output, the exit status in *status as waitpid gives it.
std::string RunHeadless(const std::string& arguments, int* status, const fs::path& program = ProgramPath())
{
    return RunCommand("SDL_NO_SIGNAL_HANDLERS=1 timeout 60 " + program.string() + " --headless " + arguments, status);
}

bool ExitedWith(int status, int code)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The screenshot files of a folder, by name.
std::vector<std::string> ShotNames(const fs::path& dir)
{
    std::vector<std::string> names;
    if (fs::is_directory(dir))
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Polls until done() holds, for at most 30 s.
bool WaitFor(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Every case runs alone (the tests share the lock "velkaro_game"): the
// program guards against a second instance from the same path.
TEST(Program, FirstRunWritesTheDefaultSettingsAndPrintsTheSummary)
{
    ASSERT_TRUE(fs::exists(ProgramPath()));
    const TempDir folder("game");
    int status = 0;
    const std::string out = RunHeadless("--frames 30 --data " + folder.Path().string(), &status);
    EXPECT_TRUE(ExitedWith(status, 0)) << status << "\n" << out;
    EXPECT_EQ(out,
        "{\"frames\":30,\"scenes\":[{\"id\":1,\"frame\":1},{\"id\":2,\"frame\":2}],\"requests\":[{\"request\":"
        "\"Change\",\"id\":1,\"frame\":1},{\"request\":\"CallKeep\",\"id\":2,\"frame\":1}],"
        "\"questions\":[],\"end\":\"frames\"}\n");

    const fs::path sav = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "sav";
    const std::string dump =
        RunCommand(sav.string() + " dump " + (folder / "save" / "cfg.sav").string() + " 2000 100", &status);
    ASSERT_TRUE(ExitedWith(status, 0)) << dump;
    std::string values = "[0, 1, 1, 1, 1, 0, 80, 100, 100, 100, 100, 100, 100, 100, 0";
    for (int i = 15; i < 2000; ++i)
        values += ", 0";
    EXPECT_EQ(dump.rfind("{\"values\": " + values + "]", 0), 0u) << dump.substr(0, 200);
    EXPECT_TRUE(fs::exists(folder / "save" / "save00.sav"));
    EXPECT_TRUE(fs::exists(folder / "save" / "global.sav"));
}

// Without --data the game folder is "data" beside the program's folder,
// else the program's folder.
TEST(Program, FindsItsGameFolderBesideItself)
{
    const TempDir root("install");
    fs::create_directories(root / "bin");
    const fs::path program = root / "bin" / "velkaro";
    fs::copy_file(ProgramPath(), program);
    int status = 0;
    std::string out = RunHeadless("--frames 2", &status, program);
    EXPECT_TRUE(ExitedWith(status, 0)) << out;
    EXPECT_TRUE(fs::exists(root / "bin" / "save" / "cfg.sav"));

    fs::create_directories(root / "data");
    out = RunHeadless("--frames 2", &status, program);
    EXPECT_TRUE(ExitedWith(status, 0)) << out;
    EXPECT_TRUE(fs::exists(root / "data" / "save" / "cfg.sav"));

    out = RunCommand("SDL_NO_SIGNAL_HANDLERS=1 timeout 60 " + program.string() + " --headless --frames 2 --data " +
            (root / "none").string() + " 2>&1",
        &status);
    EXPECT_TRUE(ExitedWith(status, 2)) << out;
    EXPECT_NE(out.find("cannot be entered"), std::string::npos) << out;
}

// A second instance from the same path ends at once, with nothing shown and
// status 0; the first runs on.
TEST(Program, SecondInstanceEndsAtOnceAndTheFirstRunsOn)
{
    const TempDir folder("game");
    const fs::path shots = folder / "shots";
    const fs::path firstOut = folder / "first.json";
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        const int fd = ::open(firstOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        ::setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
        const std::string program = ProgramPath().string(), data = folder.Path().string(), dir = shots.string();
        ::execl(program.c_str(), program.c_str(), "--headless", "--realtime", "--screenshot-every", "10",
            "--screenshot-dir", dir.c_str(), "--data", data.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The first holds the guard once it draws frames.
    const bool started = WaitFor([&] { return !ShotNames(shots).empty(); });
    int status = 0;
    std::string second;
    if (started)
        second = RunHeadless("--frames 5 --data " + folder.Path().string(), &status);
    const size_t shotsThen = ShotNames(shots).size();
    const bool runsOn = started && WaitFor([&] { return ShotNames(shots).size() > shotsThen + 1; });
    int firstStatus = 0;
    const bool firstEnded = ::waitpid(first, &firstStatus, WNOHANG) == first;
    ::kill(first, SIGKILL);
    ::waitpid(first, &firstStatus, 0);
    ASSERT_TRUE(started) << "the first instance drew no frame";
    EXPECT_TRUE(ExitedWith(status, 0)) << status;
    EXPECT_EQ(second, "{\"frames\":0,\"scenes\":[],\"requests\":[],\"questions\":[],\"end\":\"second-instance\"}\n");
    EXPECT_FALSE(firstEnded);
    EXPECT_TRUE(runsOn);
}

// One input file gives the same screenshots on two runs, at numbered and
// named frames; the picture moves, so the pictures differ from frame to
// frame.
TEST(Program, SameInputGivesTheSameScreenshots)
{
    GameFolder folder;
    folder.AddPicture("bg\\bg00.bmp", 800, 600,
        [](int32_t x, int32_t y) { return uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | ((x + y) & 0xFF); });
    const fs::path input = folder / "input.txt";
    std::ofstream(input) << "# a player's hand\n"
                            "2 move 100 200\n"
                            "3 click left\n"
                            "@S23+4 key space\n"
                            "6 wheel -2\n"
                            "7 text abc\n"
                            "8 down right 10 20\n"
                            "9 up right\n";
    std::vector<std::vector<std::string>> names;
    std::vector<std::vector<std::vector<uint8_t>>> pictures;
    for (const char* run : {"a", "b"}) {
        const fs::path dir = folder / run;
        int status = 0;
        const std::string out =
            RunHeadless("--frames 12 --start-scene 23 --screenshot-every 5 --screenshot-at 1,@S23+2,12"
                        " --screenshot-dir " +
                    dir.string() + " --input " + input.string() + " --data " + folder.Path().string(),
                &status);
        ASSERT_TRUE(ExitedWith(status, 0)) << out;
        EXPECT_EQ(out,
            "{\"frames\":12,\"scenes\":[{\"id\":23,\"frame\":1}],\"requests\":[{\"request\":\"Change\",\"id\":23,"
            "\"frame\":1}],\"questions\":[],\"end\":\"frames\"}\n");
        names.push_back(ShotNames(dir));
        pictures.emplace_back();
        for (const std::string& name : names.back())
            pictures.back().push_back(ReadBytes(dir / name));
    }
    const std::vector<std::string> expect = {"000001.png", "000003.png", "000005.png", "000010.png", "000012.png"};
    EXPECT_EQ(names[0], expect);
    EXPECT_EQ(names[1], expect);
    ASSERT_EQ(pictures[0].size(), expect.size());
    ASSERT_EQ(pictures[1].size(), expect.size());
    for (size_t i = 0; i < expect.size(); ++i)
        EXPECT_EQ(pictures[0][i], pictures[1][i]) << expect[i];
    EXPECT_NE(pictures[0][0], pictures[0][1]);
}

// A scene that paints the player's hand: a square at the pointer, red
// while decide is held, green while cancel is, its blue by the wheel's
// notches so far. What it painted, frame by frame.
struct HandFrame {
    int32_t x, y;
    uint32_t colour; // pixel value, 0xRRGGBB
    bool operator==(const HandFrame&) const = default;
};

std::vector<HandFrame> RunHandScene(const GameFolder& folder, const std::vector<CInputEvent>& input, const char* shots)
{
    constexpr int kHand = 100;
    std::vector<HandFrame> painted;
    int32_t notches = 0;
    TestSceneRegistration scene(kHand, [&](TestScene& s) {
        s.onMove = [&](TestScene& t) { notches += t.App().GetMouse().GetWheel(); };
        s.onDraw = [&](TestScene& t) {
            CGameApp& app = t.App();
            HandFrame frame{};
            app.GetMouse().GetCursorPos(frame.x, frame.y);
            frame.colour = 0x404000 | (app.IsDecideHeld() ? 0xFF0000 : 0) | (app.IsCancelHeld() ? 0x00FF00 : 0) |
                static_cast<uint32_t>(std::clamp(0x80 + 0x30 * notches, 0, 0xFF));
            CSurface* surface = app.GetFader().GetDrawSurface();
            surface->FillAll(0);
            const COLORREF fill = (frame.colour & 0xFF) << 16 | (frame.colour & 0xFF00) | frame.colour >> 16;
            surface->Fill(fill, RECT{frame.x, frame.y, frame.x + 20, frame.y + 20});
            painted.push_back(frame);
        };
    });
    CHarnessOptions options = Frames(12, input);
    options.screenshotEvery = 1;
    options.screenshotDir = folder.EnginePath() + "\\" + shots;
    CGameHarness harness(options);
    EXPECT_EQ(RunGameHeadless(folder, harness, kHand), 0);
    return painted;
}

// Injected input lands on the frame the input file gives it, through the
// platform's event path, the same way on every run: each frame's picture
// shows that frame's pointer and buttons, and two runs give the same bytes.
TEST(Program, InputLandsOnItsFramesTheSameOnEveryRun)
{
    const char script[] = "1 move 40 50\n"
                          "2 move 100 200\n"
                          "3 click left\n"
                          "5 key space\n"
                          "6 wheel 2\n"
                          "7 down right 300 400\n"
                          "9 up right\n"
                          "10 move 500 100\n"
                          "11 keydown enter\n"
                          "12 keyup enter\n";
    std::vector<CInputEvent> input;
    std::string error;
    ASSERT_TRUE(ParseInputScript(script, input, error)) << error;
    constexpr uint32_t kBase = 0x404080, kWheel = 0x4040E0;
    const std::vector<HandFrame> expect = {
        {40, 50, kBase},
        {100, 200, kBase},
        {100, 200, kBase | 0xFF0000}, // the button at the pointer's place
        {100, 200, kBase},
        {100, 200, kBase | 0xFF0000},
        {100, 200, kWheel},
        {300, 400, kWheel | 0x00FF00},
        {300, 400, kWheel | 0x00FF00},
        {300, 400, kWheel}, // released where the pointer last was
        {500, 100, kWheel},
        {500, 100, kWheel | 0x00FF00},
        {500, 100, kWheel},
    };
    GameFolder folder;
    std::vector<std::vector<std::vector<uint8_t>>> pictures;
    for (const char* run : {"a", "b"}) {
        EXPECT_EQ(RunHandScene(folder, input, run), expect) << run;
        pictures.emplace_back();
        for (size_t i = 0; i < expect.size(); ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%06zu.png", i + 1);
            pictures.back().push_back(ReadBytes(folder / run / name));
            CSurface shot;
            ASSERT_TRUE(shot.Load(folder.EnginePath() + "\\" + run + "\\" + name, 0, false)) << run << " " << name;
            const HandFrame& at = expect[i];
            EXPECT_EQ(shot.GetPixel(at.x + 10, at.y + 10) & 0xFFFFFF, at.colour) << run << " " << name;
            EXPECT_EQ(shot.GetPixel(at.x + 30, at.y + 30) & 0xFFFFFF, 0u) << run << " " << name;
        }
    }
    for (size_t i = 0; i < expect.size(); ++i) {
        EXPECT_FALSE(pictures[0][i].empty()) << i + 1;
        EXPECT_EQ(pictures[0][i], pictures[1][i]) << "frame " << i + 1;
        if (i > 0 && !(expect[i] == expect[i - 1])) {
            EXPECT_NE(pictures[0][i], pictures[0][i - 1]) << "frame " << i + 1;
        }
    }
}

// --answer answers the quit question without showing it; without it the
// headless box cannot show, and the close goes through.
TEST(Program, AnswerDecidesTheQuitQuestion)
{
    struct Case {
        const char* answer;
        const char* recorded;
        const char* end;
        int frames;
    };
    const Case cases[] = {
        {"--answer yes", "yes", "closed", 2},
        {"--answer no", "no", "frames", 6},
        {"", "none", "closed", 2},
    };
    for (const Case& c : cases) {
        const TempDir folder("game");
        std::ofstream(folder / "input.txt") << "3 close\n";
        int status = 0;
        const std::string out = RunHeadless(std::string(c.answer) + " --frames 6 --input " +
                (folder / "input.txt").string() + " --data " + folder.Path().string(),
            &status);
        EXPECT_TRUE(ExitedWith(status, 0)) << c.answer << "\n" << out;
        EXPECT_EQ(out,
            std::string("{\"frames\":") + std::to_string(c.frames) +
                ",\"scenes\":[{\"id\":1,\"frame\":1},{\"id\":2,\"frame\":2}],\"requests\":[{\"request\":\"Change\","
                "\"id\":1,\"frame\":1},{\"request\":\"CallKeep\",\"id\":2,\"frame\":1}],\"questions\":[{\"text\":"
                "\"ゲームを終了します。\\nよろしいですか？\",\"caption\":\"終了確認\",\"style\":68,\"answer\":\"" +
                c.recorded + "\",\"frame\":3}],\"end\":\"" + c.end + "\"}\n")
            << c.answer;
    }
}

// In a real window (Xvfb), a close from the input file asks, and "yes"
// ends the run with status 0.
TEST(Program, CloseInAWindowWithAnswerYes)
{
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb not installed";
    const TempDir folder("game");
    const fs::path input = folder / "input.txt";
    std::ofstream(input) << "5 close\n";
    int status = 0;
    // Leak checks stay with the headless tests: the X client libraries keep
    // allocations of their own until exit.
    const std::string out = RunCommand("timeout 60 " + XvfbRun() +
            " env -u SDL_VIDEODRIVER SDL_NO_SIGNAL_HANDLERS=1 ASAN_OPTIONS=detect_leaks=0 " + ProgramPath().string() +
            " --frames 600 --answer yes --input " + input.string() + " --data " + folder.Path().string(),
        &status);
    EXPECT_TRUE(ExitedWith(status, 0)) << status << "\n" << out;
    EXPECT_NE(out.find("\"questions\":[{\"text\":\"ゲームを終了します。\\nよろしいですか？\",\"caption\":\"終了確認\","
                       "\"style\":68,\"answer\":\"yes\",\"frame\":5}]"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("\"end\":\"closed\""), std::string::npos) << out;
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

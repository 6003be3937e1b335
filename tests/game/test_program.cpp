#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

fs::path ProgramPath()
{
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "velkaro";
}

// One case at a time: the program guards against a second instance from the
// same path (the tests share the lock "velkaro_game").
TEST(Program, RunsHeadlessInItsGameFolderAndPrintsTheSummary)
{
    ASSERT_TRUE(fs::exists(ProgramPath()));
    const TempDir folder("game");
    int status = 0;
    const std::string out = RunCommand("SDL_NO_SIGNAL_HANDLERS=1 timeout 60 " + ProgramPath().string() +
            " --headless --frames 30 --data " + folder.Path().string(),
        &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << out;
    EXPECT_EQ(out,
        "{\"frames\":30,\"scenes\":[],\"requests\":[{\"request\":\"Change\",\"id\":1,\"frame\":1}],"
        "\"questions\":[],\"end\":\"frames\"}\n");
    EXPECT_TRUE(fs::exists(folder / "save" / "cfg.sav"));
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

/*
 * Runs the built datagen program as a child process on a folder and on a pipe, for the check,
 * picture and sound commands, and judges it by its exit status and output alone.
 */
#include "tests/support/RunCommand.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

// A folder or a pipe where a list or line file goes: a clear error and exit
// status 1, never a crash or a wait on the pipe.
TEST(DatagenTool, InputsThatAreNotRegularFiles)
{
    const TempDir dir("datagen-inputs");
    const std::filesystem::path folder = dir.Path() / "folder";
    const std::filesystem::path pipe = dir.Path() / "pipe";
    std::filesystem::create_directories(folder);
    // No process opens this pipe for writing, so a plain blocking open for reading would wait
    // forever.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string tool = VELKARO_TOOL_DIR "/datagen";
    const std::string cases[] = {
        "check " + folder.string() + " " + folder.string(),
        "check " + pipe.string() + " " + pipe.string(),
        "picture " + folder.string() + " " + dir.Path().string() + " " + (dir.Path() / "stage").string(),
        "picture " + pipe.string() + " " + dir.Path().string() + " " + (dir.Path() / "stage").string(),
        "sound " + folder.string() + " " + (dir.Path() / "stage").string(),
        "sound " + pipe.string() + " " + (dir.Path() / "stage").string(),
    };
    for (const std::string& args : cases) {
        int status = 0;
        // timeout ends a hung run after 10 seconds and then exits with 124, which fails the check
        // for 1 below; 2>&1 puts the error text into out.
        const std::string out = RunCommand("timeout 10 " + tool + " " + args + " 2>&1", &status);
        ASSERT_TRUE(WIFEXITED(status)) << args << "\n" << out;
        EXPECT_EQ(WEXITSTATUS(status), 1) << args << "\n" << out;
        EXPECT_NE(out.find("datagen"), std::string::npos) << args << "\n" << out;
    }
}

} // namespace

// The velkaro program on the front end's folder: from the stills through the
// intro to the title menu, and out through its quit entry.
#include "tests/game/scenes/FrontEndFixture.h"
#include "tests/support/RunCommand.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

TEST(FrontEndProgram, RunsFromTheStillsToTheMenuAndQuits)
{
    using namespace front_test;
    // Holds the pictures, the input script and the settings, so the child process is pointed at
    // one folder through --data.
    GameFolder folder;
    AddFrontEndPictures(folder);
    // Each time counts frames from a scene marker, not from the start of the run. The temporary
    // stream closes at the end of this statement, so the script is complete on disk before the
    // program opens it.
    std::ofstream(folder / "input.txt") << "@S2+40 click left 400 300\n"
                                           "@S4+60 click left\n"
                                           "@S3+50 click left\n"
                                           "@S6+20 click left\n"
                                           "@S6+100 click left\n"
                                        << "@S7+40 click left " << kQuit.MiddleX() << " " << kQuit.MiddleY() << "\n"
                                        << "@S7+90 click left " << dialog_test::kYesMiddleX << " "
                                        << dialog_test::kButtonMiddleY << "\n";
    // Finds the program relative to the running test binary: /b/tests/t leads to /b/bin/velkaro,
    // whatever the working directory.
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / "velkaro";
    int status = 0;
    const std::string out =
        RunCommand("SDL_NO_SIGNAL_HANDLERS=1 timeout 60 " + program.string() + " --headless --frames 3000 --input " +
                (folder / "input.txt").string() + " --data " + folder.Path().string(),
            &status);
    // WEXITSTATUS means something only after a normal exit, hence WIFEXITED first; a run stopped
    // by timeout ends nonzero and fails here.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << out;
    EXPECT_NE(out.find("\"scenes\":[{\"id\":1,\"frame\":1},{\"id\":2,\"frame\":2},{\"id\":1,"), std::string::npos)
        << out;
    EXPECT_NE(out.find("{\"id\":6,"), std::string::npos) << out;
    EXPECT_NE(out.find("{\"id\":7,"), std::string::npos) << out;
    EXPECT_NE(out.find("\"end\":\"quit\""), std::string::npos) << out;
    const auto settings = folder.ReadSettings();
    // The loop dereferences the result, so an absent value must stop the test.
    ASSERT_TRUE(settings);
    for (int32_t i = 0; i < 15; ++i)
        EXPECT_EQ((*settings)[size_t(i)], GameFolder::kDefaultSettings[i]) << "entry " << i;
}

} // namespace

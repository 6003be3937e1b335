#include "engine/framework/CFrameAppBase.h"
#include "engine/framework/CThreadRegistry.h"
#include "engine/framework/CWindowDesc.h"
#include "engine/graphics/CTextInputBox.h"
#include "engine/platform/TextEncoding.h"
#include "engine/platform/Time.h"
#include "engine/platform/Window.h"
#include "tests/support/RunCommand.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

constexpr const char* kTitle = "VelkaroTextInputX";

// The box in a shown window of that title; xdotool focuses it and types.
class TypingApp : public CFrameAppBase {
public:
    void OnSetupWindow(CWindowDesc& desc) override
    {
        desc.wc.className = "TextInputX";
        desc.title = kTitle;
    }
    void Main() override
    {
        CTextInputBox box;
        box.Activate();
        std::atomic<bool> typed{false};
        std::thread typist([&typed] {
            // The kana gets a key of its own first: xdotool would otherwise
            // map it to a spare key only while it presses it, and a client
            // that reads the press after the mapping is undone sees no key.
            typerStatus = std::system((std::string("key=$(xmodmap -pke | awk 'NF == 3 { print $2; exit }') && "
                                                   "xmodmap -e \"keycode $key = U3042\" && "
                                                   "xdotool search --sync --name '^") +
                kTitle + "$' windowfocus --sync type --delay 50 'abcあ'")
                                          .c_str());
            typed = true;
        });
        const std::string expected = platform::Utf8ToCp932("abcあ");
        const uint32_t start = platform::TimeGetTime();
        while (box.GetText() != expected && platform::TimeGetTime() - start < 30000) {
            PumpMessages();
            if (typed && typerStatus != 0)
                break; // xdotool failed: nothing comes
            platform::WaitMessage(10);
        }
        typist.join();
        text = box.GetText();
        driver = platform::GetVideoDriverName();
        Quit();
    }

    std::string text;
    std::string driver;
    static inline int typerStatus = -1;
};

// Run by the test below under Xvfb, in a process of its own.
TEST(TextInputBoxX, Child)
{
    if (!std::getenv("VELKARO_TYPING_CHILD"))
        GTEST_SKIP() << "run by TextInputBoxX.AKeyboardTypesLettersAndKana";
    TypingApp app;
    ASSERT_TRUE(app.Run());
    CThreadRegistry::Get().WaitAll();
    EXPECT_EQ(app.driver, "x11");
    EXPECT_EQ(TypingApp::typerStatus, 0);
    EXPECT_EQ(app.text, platform::Utf8ToCp932("abcあ")) << platform::Cp932ToUtf8(app.text);
}

// A real X keyboard: key events through SDL's X11 text input, committed text
// without an input-method daemon, into the box in code page 932.
TEST(TextInputBoxX, AKeyboardTypesLettersAndKana)
{
    if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1 && "
                    "command -v xmodmap >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Xvfb, xdotool or xmodmap not installed";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    int status = 0;
    // Leak checks stay with the headless tests: the X client libraries keep
    // allocations of their own until exit.
    const std::string out =
        RunCommand("env -u SDL_VIDEODRIVER -u LC_ALL -u LC_CTYPE LANG=C.UTF-8 SDL_NO_SIGNAL_HANDLERS=1 "
                   "VELKARO_TYPING_CHILD=1 ASAN_OPTIONS=detect_leaks=0 timeout 90 " +
                XvfbRun() + " '" + self + "' --gtest_filter=TextInputBoxX.Child 2>&1",
            &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

} // namespace

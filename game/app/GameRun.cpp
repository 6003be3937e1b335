#include "game/app/GameRun.h"

#include "engine/framework/CProgramInstance.h"
#include "engine/framework/CSingleInstanceMutex.h"
#include "engine/framework/CThreadRegistry.h"
#include "engine/platform/Drivers.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/Process.h"
#include "engine/platform/TextEncoding.h"
#include "engine/platform/Window.h"
#include "engine/system/StringUtil.h"
#include "game/app/CFrameClock.h"
#include "game/app/CGameHarness.h"
#include "game/app/CGameWindow.h"

#include <cstdio>
#include <memory>

namespace {

// The frame clock's first reading: the same in the first headless run of a
// process (the program's only one), so that what is seeded from the clock
// repeats. Later runs in the same process (tests) start past where the
// last one stopped, so that time never goes back for what the platform
// keeps from one run to the next.
constexpr uint32_t kFrameClockStart = 100000;
uint32_t g_NextFrameClockStart = kFrameClockStart;

class FixedLocalClock : public platform::ILocalClock {
public:
    explicit FixedLocalClock(const platform::LocalDateTime& now) : m_Now(now) {}
    bool Now(platform::LocalDateTime& out) override
    {
        out = m_Now;
        return true;
    }

private:
    platform::LocalDateTime m_Now;
};

// Answers every box at once, without showing it.
class AnswerBox : public platform::IMessageBoxBackend {
public:
    explicit AnswerBox(int yesNoAnswer) : m_Answer(yesNoAnswer) {}
    int Show(HWND, const std::string&, const std::string&, uint32_t type) override
    {
        const bool yes = m_Answer == IDYES;
        switch (type & 0x0F) {
        case MB_YESNO:
            return yes ? IDYES : IDNO;
        case MB_OKCANCEL:
            return yes ? IDOK : IDCANCEL;
        default:
            return IDOK;
        }
    }

private:
    int m_Answer;
};

} // namespace

std::string DefaultGameFolder()
{
    const std::string program = GetModuleDirectory();
    const std::string data = ParentDirectory(program) + "\\data";
    return platform::IsDirectory(data) ? data : program;
}

int RunGame(const CGameRunOptions& options, IGameBuilder& builder, CGameHarness& harness)
{
    const std::string folder = options.dataFolder.empty() ? DefaultGameFolder() : options.dataFolder;
    if (!platform::SetCurrentDirectory(folder)) {
        std::fprintf(stderr, "velkaro: the game folder %s cannot be entered\n", platform::Cp932ToUtf8(folder).c_str());
        return kExitUsage;
    }
    // A playthrough counts every sound that does not load as a script
    // error, so it gets a sound device that plays into nothing.
    if (options.headless)
        platform::SelectHeadlessDrivers(harness.GetOptions().autoplay);

    std::unique_ptr<CFrameClock> clock;
    if (options.headless && !options.realtime) {
        clock = std::make_unique<CFrameClock>(g_NextFrameClockStart);
        harness.SetClock(clock.get());
    }
    std::unique_ptr<FixedLocalClock> date;
    platform::ILocalClock* previousDate = nullptr;
    if (options.fixedDate) {
        date = std::make_unique<FixedLocalClock>(options.date);
        previousDate = platform::SetLocalClock(date.get());
    }
    std::unique_ptr<AnswerBox> answer;
    platform::IMessageBoxBackend* previousBox = nullptr;
    if (harness.GetOptions().answer != 0) {
        answer = std::make_unique<AnswerBox>(harness.GetOptions().answer);
        previousBox = platform::SetMessageBoxBackend(answer.get());
    }

    std::vector<char*> argv;
    std::vector<std::string> arguments = options.arguments;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    platform::SetProcessArguments(static_cast<int>(argv.size()), argv.data());

    int status = kExitNormal;
    {
        const std::string commandLine = platform::GetCommandLine();
        CProgramInstance instance(platform::GetModuleHandle(), nullptr, commandLine.c_str(), SW_SHOWNORMAL);
        CSingleInstanceMutex mutex;
        if (!mutex.IsFirstInstance()) {
            CThreadRegistry::Get().StopAll();
            harness.SetEnd("second-instance");
        } else {
            CGameConfig config;
            config.builder = &builder;
            config.harness = &harness;
            config.startScene = options.startScene;
            {
                CGameWindow window(config);
                if (!window.Run()) {
                    std::fprintf(stderr, "velkaro: the window could not be opened\n");
                    harness.SetEnd("no-window");
                    status = kExitFailed;
                }
                CThreadRegistry::Get().WaitAll();
            }
        }
    }

    if (answer)
        platform::SetMessageBoxBackend(previousBox);
    if (date)
        platform::SetLocalClock(previousDate);
    harness.SetClock(nullptr);
    if (clock)
        g_NextFrameClockStart = clock->Now() + 1000;
    return status;
}

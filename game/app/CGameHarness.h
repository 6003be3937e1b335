#pragma once

#include "engine/adv/core/IScriptMonitor.h"
#include "game/app/HarnessTypes.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class CFrameClock;
class CGameApp;
class IFrameTimer;

// The run's record and its test controls, in a window or headless: counts
// frames, gives each frame the input of the input file, takes screenshots,
// records scene changes, scene requests and message-box questions, and
// writes the summary that the program prints at exit.
//
// Autoplay gives the input a player would, by what is on screen, every
// kAutoplayPace frames: Space on the start-up stills, the title intro, the
// chapter card, the event sequence and the notice; a click on the title
// menu's new-game button; Space on messages with the pointer parked at
// kParkX, kParkY, off the message window's buttons; a click on the chosen
// row of a choice. It only reads the scene ids and the game store; the run
// ends ("ending") at the end of the frame in which scene 22 (after the
// notice) becomes current, or ("title") in which the title menu comes back
// after the story began without an ending. Its record (scripts run, lines,
// choices, the ending and every script error heard) comes from the script
// monitor GetScriptMonitor, which the program installs for the run.
//
// Every operation but SetEnd and the readers is called on the application
// thread; SetEnd takes any thread; the readers are for after the run, once
// every thread of the run has ended.
class CGameHarness {
public:
    struct SceneRecord {
        int id;
        int32_t frame;
    };
    struct RequestRecord {
        std::string request; // "Change", "Call", "CallKeep" or "Return"
        int id;              // the scene asked for; for Return, the one returning
        int32_t frame;
    };
    struct QuestionRecord {
        std::string text;    // Shift-JIS, as asked
        std::string caption; // Shift-JIS
        uint32_t style;      // MB_ flags
        int answer;          // IDYES, IDNO, ...; 0: the box could not be shown
        int32_t frame;
    };

    struct ScriptRun {
        std::string file; // engine path, Shift-JIS
        int32_t frame;
    };
    struct ChoiceRecord {
        int32_t number; // 1 for the story's first choice
        int32_t rows;   // game int 144 as the choice began
        int32_t row;    // the row taken, 1-based (game int 60 + 1)
        int32_t frame;
    };
    struct ScriptError {
        std::string kind; // "load", "no-handler", "bad-condition", "refused", "bound", "autoplay"
        // The command running when it was heard (engine path, its source
        // line and id); empty and 0 when none ran yet.
        std::string file;
        uint32_t line;
        uint32_t id;
        std::string text; // UTF-8
        int32_t frame;
    };
    struct Ending {
        std::string flow, scene; // the last flow and scene script run
        int32_t frame;           // the frame that asked for the notice
    };

    static constexpr int32_t kAutoplayPace = 10;
    static constexpr int32_t kParkX = 400;
    static constexpr int32_t kParkY = 40;

    explicit CGameHarness(CHarnessOptions options = {});
    CGameHarness(const CGameHarness&) = delete;
    CGameHarness& operator=(const CGameHarness&) = delete;

    const CHarnessOptions& GetOptions() const { return m_Options; }
    // The clock that frame waits move on; null (the default) for the real
    // clock. Not owned.
    void SetClock(CFrameClock* clock) { m_Clock = clock; }

    // Before the first frame: frame 1's input.
    void OnLoopStart(CGameApp& app);
    // The frame-timer wait that ends the frame in progress, whichever loop
    // runs it: counts the frame, takes its screenshot (the back buffer as
    // last presented), and, unless the frame limit is reached, waits and
    // gives the next frame its input. False when the run is to end here,
    // and for every wait after that, which counts nothing.
    bool FrameWait(CGameApp& app, IFrameTimer& timer);

    void OnRequest(const char* request, int id);
    void OnSceneCurrent(int id);
    void OnQuestion(const std::string& text, const std::string& caption, uint32_t style, int answer);
    // A marker reached in the frame in progress, for named frames ("@S7+30":
    // 30 frames after "S7" was last reached); "S<id>" is reached when scene
    // id becomes current.
    void Mark(const std::string& marker);
    // How the run ended: "frames", "closed", "quit", "second-instance",
    // "no-window", "script-end", "ending", "title"; the first one given
    // counts. Any thread, also while another sets it; before the summary is
    // read.
    void SetEnd(const std::string& end);

    // The frame in progress, from 1.
    int32_t GetFrame() const { return m_FramesRun + 1; }
    int32_t GetFramesRun() const { return m_FramesRun; }
    const std::vector<SceneRecord>& GetScenes() const { return m_Scenes; }
    const std::vector<RequestRecord>& GetRequests() const { return m_Requests; }
    const std::vector<QuestionRecord>& GetQuestions() const { return m_Questions; }
    const std::string& GetEnd() const { return m_End; }

    // The monitor that records the playthrough; install it (SetScriptMonitor)
    // for the run and take it out before the harness goes.
    IScriptMonitor& GetScriptMonitor() { return m_Monitor; }
    // A message shown, with its voice or without one (none given, or it did
    // not load).
    void OnLineShown(bool voiced);
    const std::vector<ScriptRun>& GetScriptsRun() const { return m_ScriptsRun; }
    const std::vector<ChoiceRecord>& GetChoices() const { return m_Choices; }
    const std::vector<ScriptError>& GetScriptErrors() const { return m_Errors; }
    // Null until the story has ended.
    const Ending* GetEnding() const { return m_Ending.frame > 0 ? &m_Ending : nullptr; }
    // Autoplay: the story reached its end and no script error was heard.
    bool PlaythroughPassed() const { return GetEnding() && m_Errors.empty(); }

    // A key of the summary's own (later parts record theirs), its value JSON
    // text; a key given again replaces its value.
    void SetSummaryValue(const std::string& key, const std::string& json);
    // One JSON object: frames, scenes, requests, questions, end, with
    // autoplay "playthrough" (scripts, lines, choices, ending, errors), then
    // the keys set by SetSummaryValue; UTF-8, one line and a newline.
    std::string SummaryJson() const;

private:
    class Monitor : public IScriptMonitor {
    public:
        explicit Monitor(CGameHarness& owner) : m_Owner(owner) {}
        void OnLoad(const std::string& file, bool loaded, uint32_t count) override;
        void OnRun(const std::string& file, uint32_t id, int32_t type, uint32_t line) override;
        void OnDiagnostic(Diagnostic kind, const std::string& text) override;

    private:
        CGameHarness& m_Owner;
    };

    bool _IsAt(const CFrameRef& ref, int32_t frame) const;
    void _Inject(CGameApp& app, int32_t frame);
    void _Autoplay(CGameApp& app, int32_t frame);
    void _AddError(const std::string& kind, const std::string& text);
    std::string _PlaythroughJson() const;
    void _Screenshot(CGameApp& app, int32_t frame);

    CHarnessOptions m_Options;
    CFrameClock* m_Clock = nullptr;
    int32_t m_FramesRun = 0;
    std::map<std::string, int32_t> m_Marks;
    int32_t m_PointerX = 0;
    int32_t m_PointerY = 0;
    bool m_ShotFolderMade = false;
    std::vector<SceneRecord> m_Scenes;
    std::vector<RequestRecord> m_Requests;
    std::vector<QuestionRecord> m_Questions;
    // Set from the main thread too (no window, second instance), while an
    // application thread may still be running.
    mutable std::mutex m_EndLock;
    std::string m_End;
    std::vector<std::pair<std::string, std::string>> m_Extra;

    Monitor m_Monitor{*this};
    // The last record run: file, id and source line.
    std::string m_RunFile;
    uint32_t m_RunId = 0;
    uint32_t m_RunLine = 0;
    std::string m_LastFlow, m_LastScene;
    // Scripts loaded that have not run a record since.
    std::vector<std::string> m_Loaded;
    std::vector<ScriptRun> m_ScriptsRun;
    int32_t m_Voiced = 0;
    int32_t m_Unvoiced = 0;
    std::vector<ChoiceRecord> m_Choices;
    std::vector<ScriptError> m_Errors;
    Ending m_Ending{};
    // Autoplay: the story's sub-scene seen before the last frame, the choice
    // in progress (row to click, 1-based; 0 none), and the run's end.
    int32_t m_SeenSubScene = 0;
    int32_t m_ChoiceRow = 0;
    int32_t m_ChoiceRows = 0;
    bool m_StoryEntered = false;
    bool m_Finished = false;
    // A key or button pressed by autoplay, released the frame after.
    int m_HeldKey = 0;
    int m_HeldButton = 0;
};

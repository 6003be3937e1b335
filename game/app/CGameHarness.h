#pragma once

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
// writes the summary that the program prints at exit. Every operation but
// SetEnd and the readers is called on the application thread; SetEnd takes
// any thread; the readers are for after the run, once every thread of the
// run has ended.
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
    // "no-window"; the first one given counts. Any thread, also while
    // another sets it; before the summary is read.
    void SetEnd(const std::string& end);

    // The frame in progress, from 1.
    int32_t GetFrame() const { return m_FramesRun + 1; }
    int32_t GetFramesRun() const { return m_FramesRun; }
    const std::vector<SceneRecord>& GetScenes() const { return m_Scenes; }
    const std::vector<RequestRecord>& GetRequests() const { return m_Requests; }
    const std::vector<QuestionRecord>& GetQuestions() const { return m_Questions; }
    const std::string& GetEnd() const { return m_End; }

    // A key of the summary's own (later parts record theirs), its value JSON
    // text; a key given again replaces its value.
    void SetSummaryValue(const std::string& key, const std::string& json);
    // One JSON object: frames, scenes, requests, questions, end, then the
    // keys set by SetSummaryValue; UTF-8, one line and a newline.
    std::string SummaryJson() const;

private:
    bool _IsAt(const CFrameRef& ref, int32_t frame) const;
    void _Inject(CGameApp& app, int32_t frame);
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
};

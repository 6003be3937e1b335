#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CGameHarness;

// What the story did in a run, for the harness's summary ("story" key):
// the commands run, the flow scripts loaded, the messages with the frames they began, stood whole
// and were cleared, the sub-scene changes asked for, the frames presented
// inside another frame, and the faults reported. Frames are the harness's;
// without a harness nothing is kept. Texts are Shift-JIS; the JSON is UTF-8.
class CStoryRecord {
public:
    // Not owned; null keeps nothing.
    void SetHarness(CGameHarness* harness) { m_Harness = harness; }
    bool IsOn() const { return m_Harness != nullptr; }
    int32_t Frame() const;

    void OnCommand(const std::string& file, uint32_t id, int32_t type, uint32_t line);
    void OnMessage(const std::string& name, const std::string& text, const std::string& voice);
    // The newest message: its whole text stands / it is cleared. Only the
    // first call of each counts.
    void OnMessageStood();
    void OnMessageCleared();
    void OnSubScene(int32_t id);
    // A flow script loaded, starting at record `record`, at call depth
    // `depth`.
    void OnFlowLoad(const std::string& file, uint32_t record, int32_t depth);
    void OnExtraPresentation();
    void OnReport(const std::string& text);

    // One JSON object, UTF-8.
    std::string Json() const;
    // The story has started: from now on Publish gives the key.
    void OnStart() { m_Started = true; }
    // Json as the harness's "story" key, once the story has started.
    void Publish() const;

private:
    struct Command {
        std::string file;
        uint32_t id;
        int32_t type;
        uint32_t line;
        int32_t frame;
    };
    struct Message {
        std::string name, text, voice;
        int32_t began = 0, stood = 0, cleared = 0;
    };
    struct Event {
        int32_t value;
        int32_t frame;
    };

    CGameHarness* m_Harness = nullptr;
    bool m_Started = false;
    std::vector<Command> m_Commands;
    std::vector<Message> m_Messages;
    std::vector<Event> m_SubScenes;
    struct FlowLoad {
        std::string file;
        uint32_t record;
        int32_t depth;
        int32_t frame;
    };
    std::vector<FlowLoad> m_FlowLoads;
    std::vector<int32_t> m_Extra;
    std::vector<std::pair<std::string, int32_t>> m_Reports;
};

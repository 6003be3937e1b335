/*
 * Gathers the story's events in lists stamped with the harness's frame and turns them into one
 * JSON object. The recording calls do nothing without a harness, so SetHarness has to come before
 * the events that are to be kept. OnMessage opens an entry which OnMessageStood and
 * OnMessageCleared stamp later; the other recording calls append finished entries. Publish hands
 * the result of Json to the harness once OnStart has been called.
 */
#include "game/story/CStoryRecord.h"

#include "engine/platform/TextEncoding.h"
#include "game/app/CGameHarness.h"

#include <cstdio>

namespace {

std::string Quote(const std::string& utf8)
{
    std::string out = "\"";
    for (const char ch : utf8) {
        // Unsigned, because with a signed char the UTF-8 bytes from 0x80 up would be negative and
        // pass the control character test below. As it is they are copied unchanged and multi-byte
        // characters stay whole.
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string Text(const std::string& sjis)
{
    // Converts before escaping: the second byte of a Shift-JIS character can be 0x5C, the
    // backslash, and escaping it first would break the character.
    return Quote(platform::Cp932ToUtf8(sjis));
}

} // namespace

int32_t CStoryRecord::Frame() const
{
    return m_Harness ? m_Harness->GetFrame() : 0;
}

void CStoryRecord::OnCommand(const std::string& file, uint32_t id, int32_t type, uint32_t line)
{
    if (!m_Harness)
        return;
    m_Commands.push_back(Command{file, id, type, line, Frame()});
    m_Harness->Mark(file + ":L" + std::to_string(line));
}

void CStoryRecord::OnMessage(const std::string& name, const std::string& text, const std::string& voice)
{
    if (!m_Harness)
        return;
    Message m;
    m.name = name;
    m.text = text;
    m.voice = voice;
    m.began = Frame();
    m_Messages.push_back(std::move(m));
}

void CStoryRecord::OnMessageStood()
{
    // Zero means not stamped yet. A message that stood at frame 120 keeps 120 when the call comes
    // again at 130.
    if (m_Harness && !m_Messages.empty() && m_Messages.back().stood == 0)
        m_Messages.back().stood = Frame();
}

void CStoryRecord::OnMessageCleared()
{
    if (m_Harness && !m_Messages.empty() && m_Messages.back().cleared == 0)
        m_Messages.back().cleared = Frame();
}

void CStoryRecord::OnSubScene(int32_t id)
{
    if (m_Harness)
        m_SubScenes.push_back(Event{id, Frame()});
}

void CStoryRecord::OnFlowLoad(const std::string& file, uint32_t record, int32_t depth)
{
    if (m_Harness)
        m_FlowLoads.push_back(FlowLoad{file, record, depth, Frame()});
}

void CStoryRecord::OnExtraPresentation()
{
    if (m_Harness)
        m_Extra.push_back(Frame());
}

void CStoryRecord::OnReport(const std::string& text)
{
    if (m_Harness)
        m_Reports.emplace_back(text, Frame());
}

std::string CStoryRecord::Json() const
{
    std::string out = "{\"commands\":[";
    for (size_t i = 0; i < m_Commands.size(); ++i) {
        const Command& c = m_Commands[i];
        // The comma goes before every entry but the first, so an empty list comes out as [].
        out += std::string(i ? "," : "") + "{\"file\":" + Text(c.file) + ",\"id\":" + std::to_string(c.id) +
            ",\"type\":" + std::to_string(c.type) + ",\"line\":" + std::to_string(c.line) +
            ",\"frame\":" + std::to_string(c.frame) + "}";
    }
    out += "],\"flowLoads\":[";
    for (size_t i = 0; i < m_FlowLoads.size(); ++i) {
        const FlowLoad& f = m_FlowLoads[i];
        out += std::string(i ? "," : "") + "{\"frame\":" + std::to_string(f.frame) + ",\"file\":" + Text(f.file) +
            ",\"record\":" + std::to_string(f.record) + ",\"depth\":" + std::to_string(f.depth) + "}";
    }
    out += "],\"messages\":[";
    for (size_t i = 0; i < m_Messages.size(); ++i) {
        const Message& m = m_Messages[i];
        out += std::string(i ? "," : "") + "{\"name\":" + Text(m.name) + ",\"text\":" + Text(m.text) +
            ",\"voice\":" + Text(m.voice) + ",\"began\":" + std::to_string(m.began) +
            ",\"stood\":" + std::to_string(m.stood) + ",\"cleared\":" + std::to_string(m.cleared) + "}";
    }
    out += "],\"subScenes\":[";
    for (size_t i = 0; i < m_SubScenes.size(); ++i)
        out += std::string(i ? "," : "") + "{\"id\":" + std::to_string(m_SubScenes[i].value) +
            ",\"frame\":" + std::to_string(m_SubScenes[i].frame) + "}";
    out += "],\"extraPresentations\":[";
    for (size_t i = 0; i < m_Extra.size(); ++i)
        out += std::string(i ? "," : "") + std::to_string(m_Extra[i]);
    out += "],\"reports\":[";
    // Quoted without conversion, unlike the other texts: a report has to arrive as UTF-8 already,
    // the form ReportStoryFault returns.
    for (size_t i = 0; i < m_Reports.size(); ++i)
        out += std::string(i ? "," : "") + "{\"text\":" + Quote(m_Reports[i].first) +
            ",\"frame\":" + std::to_string(m_Reports[i].second) + "}";
    return out + "]}";
}

void CStoryRecord::Publish() const
{
    // Json is built anew from the full lists at each call, so a later call also carries the events
    // since the last one.
    if (m_Harness && m_Started)
        m_Harness->SetSummaryValue("story", Json());
}

#include "game/app/CGameHarness.h"

#include "engine/framework/CFrameTimer.h"
#include "engine/framework/CWindowScreen.h"
#include "engine/graphics/CDirtyRectSurface.h"
#include "engine/graphics/CPngImageWriter.h"
#include "engine/platform/InjectInput.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/TextEncoding.h"
#include "engine/system/StringUtil.h"
#include "game/app/CFrameClock.h"
#include "game/app/CGameApp.h"

#include <cstdio>
#include <utility>

namespace {

std::string JsonString(const std::string& utf8)
{
    std::string out = "\"";
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                out += escaped;
            } else {
                out += c;
            }
            break;
        }
    }
    return out + "\"";
}

std::string AnswerName(int answer)
{
    switch (answer) {
    case 0:
        return "none";
    case IDOK:
        return "ok";
    case IDCANCEL:
        return "cancel";
    case IDYES:
        return "yes";
    case IDNO:
        return "no";
    default:
        return std::to_string(answer);
    }
}

} // namespace

CGameHarness::CGameHarness(CHarnessOptions options) : m_Options(std::move(options))
{
}

bool CGameHarness::_IsAt(const CFrameRef& ref, int32_t frame) const
{
    if (ref.frame > 0)
        return ref.frame == frame;
    auto it = m_Marks.find(ref.marker);
    return it != m_Marks.end() && static_cast<int64_t>(it->second) + ref.offset == frame;
}

void CGameHarness::OnLoopStart(CGameApp& app)
{
    _Inject(app, 1);
}

bool CGameHarness::FrameWait(CGameApp& app, IFrameTimer& timer)
{
    // The limit reached inside a loop of its own (a modal question): the
    // frame loop around it still ends its frame with a wait, which counts
    // nothing.
    if (m_Options.frames > 0 && m_FramesRun >= m_Options.frames)
        return false;
    const int32_t frame = ++m_FramesRun;
    bool shoot = m_Options.screenshotEvery > 0 && frame % m_Options.screenshotEvery == 0;
    for (const CFrameRef& ref : m_Options.screenshotAt)
        shoot = shoot || _IsAt(ref, frame);
    if (shoot)
        _Screenshot(app, frame);
    if (m_Options.frames > 0 && frame >= m_Options.frames) {
        SetEnd("frames");
        return false;
    }
    if (m_Clock)
        m_Clock->BeginFrameWait();
    timer.Wait();
    if (m_Clock)
        m_Clock->EndFrameWait();
    _Inject(app, frame + 1);
    return true;
}

void CGameHarness::_Inject(CGameApp& app, int32_t frame)
{
    const HWND hwnd = app.GetHWnd();
    for (const CInputEvent& e : m_Options.input) {
        if (!_IsAt(e.at, frame))
            continue;
        if (e.hasPoint) {
            m_PointerX = e.x;
            m_PointerY = e.y;
        }
        switch (e.kind) {
        case CInputEvent::Kind::Move:
            platform::InjectMouseMove(hwnd, m_PointerX, m_PointerY);
            break;
        case CInputEvent::Kind::Button:
            platform::InjectMouseButton(hwnd, e.button, e.down, m_PointerX, m_PointerY);
            break;
        case CInputEvent::Kind::Wheel:
            platform::InjectMouseWheel(hwnd, e.notches);
            break;
        case CInputEvent::Kind::Key:
            platform::InjectKey(hwnd, e.key, e.down);
            break;
        case CInputEvent::Kind::Text:
            platform::InjectText(hwnd, e.text);
            break;
        case CInputEvent::Kind::Close:
            platform::InjectWindowEvent(hwnd, platform::InjectedWindowEvent::Close);
            break;
        case CInputEvent::Kind::Maximize:
            platform::InjectWindowEvent(hwnd, platform::InjectedWindowEvent::Maximize);
            break;
        case CInputEvent::Kind::Minimize:
            platform::InjectWindowEvent(hwnd, platform::InjectedWindowEvent::Minimize);
            break;
        case CInputEvent::Kind::FocusLost:
            platform::InjectWindowEvent(hwnd, platform::InjectedWindowEvent::FocusLost);
            break;
        case CInputEvent::Kind::FocusGained:
            platform::InjectWindowEvent(hwnd, platform::InjectedWindowEvent::FocusGained);
            break;
        }
    }
}

void CGameHarness::_Screenshot(CGameApp& app, int32_t frame)
{
    const std::string folder = m_Options.screenshotDir.empty() ? std::string("screenshots") : m_Options.screenshotDir;
    if (!m_ShotFolderMade)
        m_ShotFolderMade = CreateDirectoryTree(folder);
    char name[16];
    std::snprintf(name, sizeof name, "%06d.png", static_cast<int>(frame));
    const std::string path = folder + "\\" + name;
    CWindowScreen* screen = app.GetScreen();
    if (!screen || !CPngImageWriter::Write(screen->GetSurface(), path))
        std::fprintf(stderr, "velkaro: the screenshot %s could not be written\n", platform::Cp932ToUtf8(path).c_str());
}

void CGameHarness::OnRequest(const char* request, int id)
{
    m_Requests.push_back({request, id, GetFrame()});
}

void CGameHarness::OnSceneCurrent(int id)
{
    m_Scenes.push_back({id, GetFrame()});
    Mark("S" + std::to_string(id));
}

void CGameHarness::OnQuestion(const std::string& text, const std::string& caption, uint32_t style, int answer)
{
    m_Questions.push_back({text, caption, style, answer, GetFrame()});
}

void CGameHarness::Mark(const std::string& marker)
{
    m_Marks[marker] = GetFrame();
}

void CGameHarness::SetEnd(const std::string& end)
{
    const std::lock_guard<std::mutex> hold(m_EndLock);
    if (m_End.empty())
        m_End = end;
}

void CGameHarness::SetSummaryValue(const std::string& key, const std::string& json)
{
    for (auto& [name, value] : m_Extra) {
        if (name == key) {
            value = json;
            return;
        }
    }
    m_Extra.emplace_back(key, json);
}

std::string CGameHarness::SummaryJson() const
{
    std::string out = "{\"frames\":" + std::to_string(m_FramesRun) + ",\"scenes\":[";
    for (size_t i = 0; i < m_Scenes.size(); ++i) {
        out += i ? "," : "";
        out += "{\"id\":" + std::to_string(m_Scenes[i].id) + ",\"frame\":" + std::to_string(m_Scenes[i].frame) + "}";
    }
    out += "],\"requests\":[";
    for (size_t i = 0; i < m_Requests.size(); ++i) {
        const RequestRecord& r = m_Requests[i];
        out += i ? "," : "";
        out += "{\"request\":" + JsonString(r.request) + ",\"id\":" + std::to_string(r.id) +
            ",\"frame\":" + std::to_string(r.frame) + "}";
    }
    out += "],\"questions\":[";
    for (size_t i = 0; i < m_Questions.size(); ++i) {
        const QuestionRecord& q = m_Questions[i];
        out += i ? "," : "";
        out += "{\"text\":" + JsonString(platform::Cp932ToUtf8(q.text)) +
            ",\"caption\":" + JsonString(platform::Cp932ToUtf8(q.caption)) + ",\"style\":" + std::to_string(q.style) +
            ",\"answer\":" + JsonString(AnswerName(q.answer)) + ",\"frame\":" + std::to_string(q.frame) + "}";
    }
    std::string end;
    {
        const std::lock_guard<std::mutex> hold(m_EndLock);
        end = m_End.empty() ? std::string("quit") : m_End;
    }
    out += "],\"end\":" + JsonString(end);
    for (const auto& [key, value] : m_Extra)
        out += "," + JsonString(key) + ":" + value;
    return out + "}\n";
}

/*
 * Drives and records a run of the game from its frame waits. Input is injected just before the
 * frame it belongs to: OnLoopStart serves frame 1, and FrameWait closes frame N and then serves
 * N+1, autoplay going first and the input events after it. Callbacks for requests, scenes,
 * questions and scripts append records stamped with GetFrame, and set the marks and the finished
 * flag that later waits and injections read. SummaryJson turns the records into one line of JSON.
 * Only the end reason is locked, so the other state relies on staying on the application thread.
 */
#include "game/app/CGameHarness.h"

#include "engine/framework/CFrameTimer.h"
#include "engine/framework/CWindowScreen.h"
#include "engine/graphics/CDirtyRectSurface.h"
#include "engine/graphics/CPngImageWriter.h"
#include "engine/platform/InjectInput.h"
#include "engine/platform/Message.h"
#include "engine/platform/MessageBox.h"
#include "engine/platform/TextEncoding.h"
#include "engine/system/CValueFile.h"
#include "engine/system/StringUtil.h"
#include "game/app/CFrameClock.h"
#include "game/app/CGameApp.h"

#include <cstdio>
#include <utility>

namespace {

// Expects UTF-8 and copies bytes from 0x80 up unchanged, so Shift-JIS text has to be converted
// before it gets here; a Shift-JIS trail byte can equal a backslash and would be escaped by
// mistake.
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

// An answer without a name here is given as its number, so the summary still shows what came back.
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

// Scenes and game store entries autoplay reads.
constexpr int kStillScenes[] = {2, 3, 4, 6, 17};
constexpr int kTitleMenuScene = 7;
constexpr int kStoryScene = 21;
constexpr int kBackToStartScene = 22;
constexpr int kNoticeScene = 17;
// This entry counts rows from 0, while the choice records and the options count from 1; hence the
// + 1 where it is read.
constexpr int32_t kGameIntChosenRow = 60;
constexpr int32_t kGameIntChoiceRows = 144;
constexpr int32_t kGameIntSubScene = 145;
constexpr int32_t kMessageSubScene = 1;
constexpr int32_t kChoiceSubScene = 2;
constexpr int32_t kCardSubScene = 4;
constexpr int32_t kSequenceSubScene = 5;
// The title menu's new-game button (250 x 44 at (275, 159)) at its centre;
// the choice's rows, 38 apart, hit from y 144 for 38 lines at x 156 to 644.
constexpr int32_t kNewGameX = 400, kNewGameY = 181;
constexpr int32_t kRowX = 400, kRowY = 163, kRowStep = 38;

constexpr char kFlowFolder[] = "cfg\\flow\\";

const char* DiagnosticName(IScriptMonitor::Diagnostic kind)
{
    switch (kind) {
    case IScriptMonitor::Diagnostic::NoTranslator:
        return "no-handler";
    case IScriptMonitor::Diagnostic::EmptyCondition:
        return "empty-condition";
    case IScriptMonitor::Diagnostic::BadCondition:
        return "bad-condition";
    case IScriptMonitor::Diagnostic::FileRefused:
        return "refused";
    case IScriptMonitor::Diagnostic::ExecuteBound:
        return "bound";
    }
    return "unknown";
}

} // namespace

void CGameHarness::Monitor::OnLoad(const std::string& file, bool loaded, uint32_t)
{
    // A loaded file waits in m_Loaded until OnRun sees a record of it, so a script that is loaded
    // but never run does not show up as run.
    if (loaded)
        m_Owner.m_Loaded.push_back(file);
    else
        m_Owner._AddError("load", platform::Cp932ToUtf8(file) + " does not load");
}

void CGameHarness::Monitor::OnRun(const std::string& file, uint32_t id, int32_t, uint32_t line)
{
    CGameHarness& h = m_Owner;
    // Remembered for _AddError, which has no position of its own: an error heard later is put down
    // to the last record run.
    h.m_RunFile = file;
    h.m_RunId = id;
    h.m_RunLine = line;
    (file.starts_with(kFlowFolder) ? h.m_LastFlow : h.m_LastScene) = file;
    // Each load gives at most one entry in m_ScriptsRun, made at the first record run after it;
    // further records of the file find nothing to erase. The loop must stop after the erase, which
    // invalidates the iterator.
    for (auto it = h.m_Loaded.begin(); it != h.m_Loaded.end(); ++it) {
        if (*it == file) {
            h.m_Loaded.erase(it);
            h.m_ScriptsRun.push_back({file, h.GetFrame()});
            break;
        }
    }
}

void CGameHarness::Monitor::OnDiagnostic(Diagnostic kind, const std::string& text)
{
    // An empty condition is true by the language's own rule.
    if (kind != Diagnostic::EmptyCondition)
        m_Owner._AddError(DiagnosticName(kind), text);
}

void CGameHarness::_AddError(const std::string& kind, const std::string& text)
{
    m_Errors.push_back({kind, m_RunFile, m_RunLine, m_RunId, text, GetFrame()});
}

void CGameHarness::OnLineShown(bool voiced)
{
    ++(voiced ? m_Voiced : m_Unvoiced);
}

CGameHarness::CGameHarness(CHarnessOptions options) : m_Options(std::move(options))
{
}

// A positive frame number is absolute; otherwise the marker decides. With "S7" marked at frame
// 120, an offset of 30 matches frame 150 alone. A marker not reached yet matches no frame. The sum
// is taken in 64 bits so that a large offset cannot overflow.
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
    // From here GetFrame already names the next frame, so the local copy stands for the one being
    // closed, and whatever is recorded while injecting below is stamped with the frame the input
    // is for.
    const int32_t frame = ++m_FramesRun;
    bool shoot = m_Options.screenshotEvery > 0 && frame % m_Options.screenshotEvery == 0;
    for (const CFrameRef& ref : m_Options.screenshotAt)
        shoot = shoot || _IsAt(ref, frame);
    // Taken before the checks that end the run, so the last frame can still have its picture.
    if (shoot)
        _Screenshot(app, frame);
    // Tested ahead of the frame limit: a playthrough that finishes on the very last frame allowed
    // is reported as "ending" or "title", not "frames".
    if (m_Finished) {
        SetEnd(GetEnding() ? "ending" : "title");
        return false;
    }
    if (m_Options.frames > 0 && frame >= m_Options.frames) {
        SetEnd("frames");
        return false;
    }
    if (m_Clock)
        m_Clock->BeginFrameWait();
    timer.Wait();
    if (m_Clock)
        m_Clock->EndFrameWait();
    // A marker reached during frame N is first seen here by the input of N+1, that is at offset 1,
    // because N's own input went out before N ran. A screenshot at offset 0 still catches frame N.
    _Inject(app, frame + 1);
    return true;
}

// Runs before every frame, though it presses something only on every kAutoplayPace-th. Releases
// and the watch on choices come ahead of the pace test, since both must happen on the frames
// between.
void CGameHarness::_Autoplay(CGameApp& app, int32_t frame)
{
    const HWND hwnd = app.GetHWnd();
    // A press lasts one frame: a key put down for frame 10 is let go for frame 11, so the press at
    // frame 20 is a new one.
    if (m_HeldKey) {
        platform::InjectKey(hwnd, m_HeldKey, false);
        m_HeldKey = 0;
    }
    if (m_HeldButton) {
        platform::InjectMouseButton(hwnd, m_HeldButton, false, m_PointerX, m_PointerY);
        m_HeldButton = 0;
    }
    const int scene = m_Scenes.empty() ? 0 : m_Scenes.back().id;
    CValueFile& game = app.GetGameStore();
    // Outside the story the sub-scene counts as 0, so a value left in the store cannot set off the
    // message or choice input below.
    const int32_t sub = scene == kStoryScene ? game.Value(kGameIntSubScene) : 0;
    // The choice has just been left, so the store now tells which row was taken. That value is
    // recorded, not the row autoplay meant to click.
    if (m_SeenSubScene == kChoiceSubScene && sub != kChoiceSubScene && m_ChoiceRow > 0) {
        m_Choices.push_back(
            {static_cast<int32_t>(m_Choices.size()) + 1, m_ChoiceRows, game.Value(kGameIntChosenRow) + 1, GetFrame()});
        m_ChoiceRow = 0;
    }
    // On entering a choice, the number of finished ones picks the option: with choices {2, 3} the
    // second choice (n = 1) takes row 3, and a third, having no option, takes row 1.
    if (sub == kChoiceSubScene && m_SeenSubScene != kChoiceSubScene) {
        const size_t n = m_Choices.size();
        m_ChoiceRow = n < m_Options.choices.size() ? m_Options.choices[n] : 1;
        m_ChoiceRows = game.Value(kGameIntChoiceRows);
        // A choice of no rows goes on by itself.
        if (m_ChoiceRows > 0 && m_ChoiceRow > m_ChoiceRows) {
            _AddError("autoplay",
                "choice " + std::to_string(n + 1) + " has " + std::to_string(m_ChoiceRows) + " rows, not row " +
                    std::to_string(m_ChoiceRow) + ": row 1 taken");
            m_ChoiceRow = 1;
        }
    }
    // Updated on every frame; done only at the pace, a choice that came and went between two paced
    // frames would be missed.
    m_SeenSubScene = sub;
    if (frame % kAutoplayPace != 0)
        return;

    // The pointer position is shared with the input events in _Inject, so an event that moved the
    // pointer makes the next call here move it back.
    auto moveTo = [&](int32_t x, int32_t y) {
        if (m_PointerX == x && m_PointerY == y)
            return;
        m_PointerX = x;
        m_PointerY = y;
        platform::InjectMouseMove(hwnd, x, y);
    };
    auto press = [&](int key) {
        platform::InjectKey(hwnd, key, true);
        m_HeldKey = key;
    };
    // Moves first so that the pointer is already at the spot when the button goes down. The
    // release follows at the start of the next call, at the position held then.
    auto click = [&](int32_t x, int32_t y) {
        moveTo(x, y);
        platform::InjectMouseButton(hwnd, VK_LBUTTON, true, x, y);
        m_HeldButton = VK_LBUTTON;
    };
    for (const int still : kStillScenes) {
        if (scene == still) {
            press(VK_SPACE);
            return;
        }
    }
    if (scene == kTitleMenuScene) {
        click(kNewGameX, kNewGameY);
    } else if (sub == kMessageSubScene) {
        moveTo(kParkX, kParkY);
        press(VK_SPACE);
    } else if (sub == kChoiceSubScene && m_ChoiceRow > 0) {
        click(kRowX, kRowY + kRowStep * (m_ChoiceRow - 1));
    } else if (sub == kCardSubScene || sub == kSequenceSubScene) {
        press(VK_SPACE);
    }
}

void CGameHarness::_Inject(CGameApp& app, int32_t frame)
{
    if (m_Options.autoplay)
        _Autoplay(app, frame);
    const HWND hwnd = app.GetHWnd();
    // Every event is tested each frame, and those due in the same frame go out in list order, so a
    // press listed before its release arrives first.
    for (const CInputEvent& e : m_Options.input) {
        if (!_IsAt(e.at, frame))
            continue;
        // The point is kept, so a later button event without one acts where the pointer was last
        // put.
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
    // The flag stays false while the folder cannot be made, so the next screenshot tries again.
    if (!m_ShotFolderMade)
        m_ShotFolderMade = CreateDirectoryTree(folder);
    char name[16];
    // Six digits keep the files in frame order by name; even a ten-digit frame number fits, with
    // 10 + 4 characters and the terminator in 16 bytes.
    std::snprintf(name, sizeof name, "%06d.png", static_cast<int>(frame));
    const std::string path = folder + "\\" + name;
    CWindowScreen* screen = app.GetScreen();
    // A failed picture is only reported on stderr; it neither ends the run nor counts as a script
    // error.
    if (!screen || !CPngImageWriter::Write(screen->GetSurface(), path))
        std::fprintf(stderr, "velkaro: the screenshot %s could not be written\n", platform::Cp932ToUtf8(path).c_str());
}

void CGameHarness::OnRequest(const char* request, int id)
{
    // Frames count from 1, so a zero m_Ending.frame means no ending yet, and only the first
    // matching request fills it in. The request is made a std::string below because == on two char
    // pointers would compare addresses.
    m_Requests.push_back({request, id, GetFrame()});
    // The story's end asks for the notice.
    if (id == kNoticeScene && std::string(request) == "Change" && !m_Ending.frame)
        m_Ending = {m_LastFlow, m_LastScene, GetFrame()};
}

// The last record added here is what _Autoplay takes for the current scene. Setting m_Finished
// does not stop anything at once: FrameWait acts on it when the frame ends, after counting it and
// taking its screenshot.
void CGameHarness::OnSceneCurrent(int id)
{
    m_Scenes.push_back({id, GetFrame()});
    Mark("S" + std::to_string(id));
    if (!m_Options.autoplay)
        return;
    if (id == kStoryScene)
        m_StoryEntered = true;
    // The story gave up without an ending: no new game is tried again.
    if (id == kTitleMenuScene && m_StoryEntered && !m_Ending.frame) {
        _AddError("autoplay", "the story went back to the title without an ending");
        m_Finished = true;
    }
    if (id == kBackToStartScene)
        m_Finished = true;
}

void CGameHarness::OnQuestion(const std::string& text, const std::string& caption, uint32_t style, int answer)
{
    m_Questions.push_back({text, caption, style, answer, GetFrame()});
}

void CGameHarness::Mark(const std::string& marker)
{
    // A script line keeps the first frame that ran it, so that a frame
    // named after it stays put when the line runs again; a scene counts
    // from the last time it became current.
    if (marker.empty() || marker[0] == 'S')
        m_Marks[marker] = GetFrame();
    else
        m_Marks.emplace(marker, GetFrame());
}

// The first reason wins: once "frames" is set, a later "closed" changes nothing. Test and
// assignment share one lock, so two threads cannot both find it empty.
void CGameHarness::SetEnd(const std::string& end)
{
    const std::lock_guard<std::mutex> hold(m_EndLock);
    if (m_End.empty())
        m_End = end;
}

// The value goes into the summary as it is, so the caller must pass valid JSON, with strings
// already quoted. Replacing a value leaves the key in its first position.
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
    // Copied out so that the lock is held only for the read. A run for which no reason was set is
    // reported as "quit".
    std::string end;
    {
        const std::lock_guard<std::mutex> hold(m_EndLock);
        end = m_End.empty() ? std::string("quit") : m_End;
    }
    out += "],\"end\":" + JsonString(end);
    if (m_Options.autoplay)
        out += ",\"playthrough\":" + _PlaythroughJson();
    for (const auto& [key, value] : m_Extra)
        out += "," + JsonString(key) + ":" + value;
    return out + "}\n";
}

std::string CGameHarness::_PlaythroughJson() const
{
    // For the fields kept in Shift-JIS only. An error's kind and text go straight to JsonString,
    // because the text is UTF-8 already and a second conversion would garble it.
    auto text = [](const std::string& sjis) { return JsonString(platform::Cp932ToUtf8(sjis)); };
    std::string out = "{\"scripts\":[";
    // The separator is made a std::string because two character pointers cannot be added.
    for (size_t i = 0; i < m_ScriptsRun.size(); ++i)
        out += std::string(i ? "," : "") + "{\"file\":" + text(m_ScriptsRun[i].file) +
            ",\"frame\":" + std::to_string(m_ScriptsRun[i].frame) + "}";
    out += "],\"lines\":{\"voiced\":" + std::to_string(m_Voiced) + ",\"unvoiced\":" + std::to_string(m_Unvoiced) +
        "},\"choices\":[";
    for (size_t i = 0; i < m_Choices.size(); ++i) {
        const ChoiceRecord& c = m_Choices[i];
        out += std::string(i ? "," : "") + "{\"choice\":" + std::to_string(c.number) +
            ",\"rows\":" + std::to_string(c.rows) + ",\"row\":" + std::to_string(c.row) +
            ",\"frame\":" + std::to_string(c.frame) + "}";
    }
    out += "],\"ending\":";
    // Without an ending the key is still written, as null, and "passed" below is then false even
    // if the error list is empty.
    if (const Ending* e = GetEnding())
        out += "{\"flow\":" + text(e->flow) + ",\"scene\":" + text(e->scene) +
            ",\"frame\":" + std::to_string(e->frame) + "}";
    else
        out += "null";
    out += ",\"errors\":[";
    for (size_t i = 0; i < m_Errors.size(); ++i) {
        const ScriptError& e = m_Errors[i];
        out += std::string(i ? "," : "") + "{\"kind\":" + JsonString(e.kind) + ",\"file\":" + text(e.file) +
            ",\"line\":" + std::to_string(e.line) + ",\"id\":" + std::to_string(e.id) +
            ",\"text\":" + JsonString(e.text) + ",\"frame\":" + std::to_string(e.frame) + "}";
    }
    return out + "],\"passed\":" + (PlaythroughPassed() ? "true" : "false") + "}";
}

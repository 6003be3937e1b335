/*
 * Pushes SDL text events at a window and checks the input-method messages that come out. Events
 * wait in SDL's queue until Pump calls PeekMessage, which turns them into messages;
 * DispatchMessage hands these to LoggingProc, which reads the window's context at that moment and
 * adds a line to g_Log. A test therefore pumps first to flush earlier messages, clears g_Log,
 * pushes, pumps again and compares. SDL's text input switch is shared by the process while the
 * open status belongs to one context, so some tests open a second window to tell the two apart.
 */
#include "engine/platform/Display.h"
#include "engine/platform/TextEncoding.h"
#include "engine/platform/TextInput.h"
#include "engine/platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// What the window saw, one line a message; the input-method messages with
// what the context gave back when they were handled, in UTF-8.
std::vector<std::string> g_Log;

// Fetches one of the context's strings in two calls, the first for its length and the second for
// its bytes, and converts it from code page 932 so that the log can be compared with UTF-8
// literals.
std::string Read(HWND hwnd, uint32_t index)
{
    HIMC himc = platform::ImmGetContext(hwnd);
    // A null buffer of size 0 asks for the length in bytes. Errors come back negative, and the max
    // with 0 turns them into an empty string instead of a huge size_t.
    std::string out(static_cast<size_t>(std::max(platform::ImmGetCompositionString(himc, index, nullptr, 0), 0)), '\0');
    if (!out.empty())
        out.resize(static_cast<size_t>(platform::ImmGetCompositionString(himc, index, out.data(), out.size())));
    platform::ImmReleaseContext(hwnd, himc);
    return platform::Cp932ToUtf8(out);
}

// Answers 0 to everything and never calls DefWindowProc, so what a test sees in the log comes from
// the layer's own messages and not from a default handler reacting to them.
LRESULT LoggingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_IME_STARTCOMPOSITION:
        g_Log.push_back("start");
        break;
    case WM_IME_COMPOSITION: {
        HIMC himc = platform::ImmGetContext(hwnd);
        const int32_t cursor = platform::ImmGetCompositionString(himc, GCS_CURSORPOS, nullptr, 0);
        // The cursor is logged in code page 932 bytes, not characters: two kana give @4. The flags
        // are written only when they differ from the expected pair, so a wrong lParam makes the
        // log comparison fail.
        g_Log.push_back("comp " + Read(hwnd, GCS_COMPSTR) + " @" + std::to_string(cursor) +
            (lParam == static_cast<LPARAM>(GCS_COMPSTR | GCS_CURSORPOS) ? "" : " flags?"));
        break;
    }
    case WM_IME_ENDCOMPOSITION:
        g_Log.push_back("end " + Read(hwnd, GCS_RESULTSTR));
        break;
    case WM_CHAR:
        // One byte is enough here because two-byte characters arrive as WM_IME_CHAR instead.
        g_Log.push_back("char " + std::string(1, static_cast<char>(wParam)));
        break;
    case WM_IME_CHAR: {
        // The lead byte is in the high half of the low word and the trail byte below it: 0x93FA
        // becomes the bytes 93 FA, which is 日.
        const std::string sjis{static_cast<char>(wParam >> 8), static_cast<char>(wParam & 0xFF)};
        g_Log.push_back("imechar " + platform::Cp932ToUtf8(sjis));
        break;
    }
    case WM_IME_SETCONTEXT:
        g_Log.push_back("setcontext " + std::to_string(wParam));
        break;
    default:
        break;
    }
    return 0;
}

using Log = std::vector<std::string>;

class TextInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::WindowClass wc;
        wc.proc = &LoggingProc;
        wc.className = "TestTextInput";
        platform::RegisterClass(wc); // already there when tests share a process
        hwnd = Make(800, 600);
        ASSERT_NE(hwnd, nullptr);
        id = platform::GetSdlWindowId(hwnd);
        himc = platform::ImmGetContext(hwnd);
        ASSERT_NE(himc, nullptr);
        // Creating and showing the window may leave messages behind. They are delivered here and
        // then cleared, so that a test's log starts empty.
        Pump();
        g_Log.clear();
    }
    void TearDown() override
    {
        // The release comes before the window goes, because a context is no longer accepted once
        // its window is destroyed.
        platform::ImmReleaseContext(hwnd, himc);
        platform::DestroyWindow(hwnd);
    }

    static HWND Make(int32_t width, int32_t height)
    {
        return platform::CreateWindowEx(
            0, "TestTextInput", "text", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, 0, nullptr);
    }
    static void Pump()
    {
        platform::Msg msg;
        while (platform::PeekMessage(&msg, nullptr, PM_REMOVE))
            platform::DispatchMessage(&msg);
    }
    // Takes the SDL window id, since SDL events name their window that way. The text is cut to the
    // event's fixed array, so longer compositions need SDL_TEXTEDITING_EXT; start is the cursor in
    // characters.
    static void Editing(uint32_t window, const char* utf8, int32_t start)
    {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        e.edit.windowID = window;
        SDL_strlcpy(e.edit.text, utf8, sizeof e.edit.text);
        e.edit.start = start;
        SDL_PushEvent(&e);
    }
    static void Input(uint32_t window, const char* utf8)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = window;
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        SDL_PushEvent(&e);
    }
    void Editing(const char* utf8, int32_t start) const { Editing(id, utf8, start); }
    void Input(const char* utf8) const { Input(id, utf8); }

    HWND hwnd = nullptr;
    uint32_t id = 0;
    HIMC himc = nullptr;
};

TEST_F(TextInput, WindowsStartClosedAndOpeningRunsSdlTextInput)
{
    EXPECT_FALSE(platform::ImmGetOpenStatus(himc));
    EXPECT_FALSE(SDL_IsTextInputActive());
    ASSERT_TRUE(platform::ImmSetOpenStatus(himc, true));
    EXPECT_TRUE(platform::ImmGetOpenStatus(himc));
    EXPECT_TRUE(SDL_IsTextInputActive());

    // A second window opens closed and leaves the first one's text running;
    // closing one of two open contexts keeps it running.
    HWND second = Make(100, 100);
    ASSERT_NE(second, nullptr);
    HIMC other = platform::ImmGetContext(second);
    EXPECT_NE(other, himc);
    EXPECT_FALSE(platform::ImmGetOpenStatus(other));
    EXPECT_TRUE(SDL_IsTextInputActive());
    platform::ImmSetOpenStatus(other, true);
    // The first context closes while the second is still open, so SDL's switch must depend on
    // whether some context is open and not on the last call made.
    platform::ImmSetOpenStatus(himc, false);
    EXPECT_TRUE(SDL_IsTextInputActive());
    platform::ImmSetOpenStatus(other, false);
    EXPECT_FALSE(SDL_IsTextInputActive());
    platform::DestroyWindow(second);

    // The context of a destroyed window is not one any more.
    EXPECT_FALSE(platform::ImmGetOpenStatus(other));
    // The old handle has to be recognised as dead by the layer, so it is used on purpose after its
    // window is gone.
    EXPECT_FALSE(platform::ImmSetOpenStatus(other, true));
    EXPECT_FALSE(platform::ImmReleaseContext(second, other));
    EXPECT_EQ(platform::ImmGetContext(nullptr), nullptr);
}

TEST_F(TextInput, ChildWindowsShareTheirTopLevelWindowsContext)
{
    HWND child =
        platform::CreateWindowEx(0, "TestTextInput", "child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, hwnd, 1, nullptr);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(platform::ImmGetContext(child), himc);
    // A context obtained through the child can be released through it as well, although it belongs
    // to the parent; the fixture's own use of himc goes on afterwards.
    EXPECT_TRUE(platform::ImmReleaseContext(child, himc));
    platform::DestroyWindow(child);
}

// Opening from another thread changes the status at once and SDL's text
// input at the window thread's next PeekMessage.
TEST_F(TextInput, OpeningFromAnotherThreadReachesSdlAtTheNextPump)
{
    // The join ensures that the status is already set when the next lines read it, so the SDL
    // check that follows shows the delay until Pump and not a race.
    std::thread([this] { platform::ImmSetOpenStatus(himc, true); }).join();
    EXPECT_TRUE(platform::ImmGetOpenStatus(himc));
    EXPECT_FALSE(SDL_IsTextInputActive());
    Pump();
    EXPECT_TRUE(SDL_IsTextInputActive());
}

// One step of a script: editing chooses SDL_TEXTEDITING, otherwise SDL_TEXTINPUT is pushed and
// start is ignored.
struct Event {
    bool editing;
    const char* text;
    int32_t start;
};

// The events are pushed in order, and expected is the complete log, so an extra message fails as
// much as a missing one. The name is printed on failure.
struct Script {
    const char* name;
    std::vector<Event> events;
    Log expected;
};

// Every script is pushed whole and pumped once, so that each message reads
// the state it was posted for only when the layer holds back the events
// behind it.
TEST_F(TextInput, EventsBecomeMessagesThatReadTheirOwnState)
{
    const Script scripts[] = {
        {"composition with the cursor after two characters, committed", {{true, "にほん", 2}, {false, "日本", 0}},
            {"start", "comp にほん @4", "end 日本", "imechar 日", "imechar 本"}},
        {"plain typing", {{false, "ab", 0}}, {"start", "end ab", "char a", "char b"}},
        {"cancelled by an empty composition", {{true, "か", 1}, {true, "", 0}}, {"start", "comp か @2", "end "}},
        {"an empty composition outside one", {{true, "", 0}}, {}},
        {"characters outside code page 932 dropped", {{false, "a😀b", 0}}, {"start", "end ab", "char a", "char b"}},
        {"a dropped character before the cursor counts no bytes", {{true, "😀に", 2}}, {"start", "comp に @2"}},
        {"a cursor past the end", {{true, "に", 5}}, {"start", "comp に @2"}},
        {"keys typed one after another", {{false, "a", 0}, {false, "b", 0}, {false, "c", 0}},
            {"start", "end a", "char a", "start", "end b", "char b", "start", "end c", "char c"}},
        {"a commit and the next composition at once", {{true, "に", 1}, {false, "に", 0}, {true, "ほ", 1}},
            {"start", "comp に @2", "end に", "imechar に", "start", "comp ほ @2"}},
        {"compositions that grow", {{true, "に", 1}, {true, "にほ", 2}}, {"start", "comp に @2", "comp にほ @4"}},
    };
    ASSERT_TRUE(platform::ImmSetOpenStatus(himc, true));
    for (const Script& script : scripts) {
        // Each starts outside a composition.
        platform::ImmNotifyIME(himc, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
        // Some scripts end inside a composition, such as the one whose compositions grow.
        // Cancelling it posts an end message, which must be pumped out before the log is cleared
        // or it would show up in the next script.
        Pump();
        g_Log.clear();
        for (const Event& e : script.events) {
            if (e.editing)
                Editing(e.text, e.start);
            else
                Input(e.text);
        }
        Pump();
        EXPECT_EQ(g_Log, script.expected) << script.name;
    }
}

// Compositions longer than SDL's event text arrive as the long event.
TEST_F(TextInput, LongCompositionsComeWhole)
{
    ASSERT_TRUE(platform::ImmSetOpenStatus(himc, true));
    std::string kana;
    for (int i = 0; i < 20; ++i)
        kana += "あ";
    SDL_Event e{};
    e.type = SDL_TEXTEDITING_EXT;
    e.editExt.windowID = id;
    // SDL's long event carries a pointer to heap memory that its receiver frees with SDL_free, so
    // the text has to be an SDL copy and not kana's own buffer.
    e.editExt.text = SDL_strdup(kana.c_str());
    // The cursor stands after all 20 characters. They take 60 bytes in UTF-8, too many for the
    // plain event's array, and 40 in code page 932, hence @40 below.
    e.editExt.start = 20;
    SDL_PushEvent(&e);
    Pump();
    EXPECT_EQ(g_Log, (Log{"start", "comp " + kana + " @40"}));
}

// Pushed events too: SDL's own text switch is on for another window.
TEST_F(TextInput, AClosedContextDropsTextEvents)
{
    HWND second = Make(100, 100);
    ASSERT_NE(second, nullptr);
    HIMC other = platform::ImmGetContext(second);
    ASSERT_TRUE(platform::ImmSetOpenStatus(other, true));
    ASSERT_TRUE(SDL_IsTextInputActive());
    // Both windows share the class and so the log; messages from creating the second one are
    // flushed before the events go to the first, closed one.
    Pump();
    g_Log.clear();
    Editing("に", 1);
    Input("ab");
    Pump();
    EXPECT_EQ(g_Log, Log{});
    EXPECT_EQ(Read(hwnd, GCS_COMPSTR), "");
    EXPECT_EQ(Read(hwnd, GCS_RESULTSTR), "");
    platform::DestroyWindow(second);
}

TEST_F(TextInput, CancelAndCloseEndACompositionWithoutAResult)
{
    ASSERT_TRUE(platform::ImmSetOpenStatus(himc, true));
    // The commit leaves "x" as a result string. The later "end " with nothing after it shows that
    // a cancelled composition does not report that earlier result.
    Input("x");
    Editing("にほ", 2);
    Pump();
    g_Log.clear();
    EXPECT_TRUE(platform::ImmNotifyIME(himc, NI_COMPOSITIONSTR, CPS_CANCEL, 0));
    // The strings are empty straight after the cancel, before the pump; only the end message waits
    // for it.
    EXPECT_EQ(Read(hwnd, GCS_COMPSTR), "");
    EXPECT_EQ(platform::ImmGetCompositionString(himc, GCS_CURSORPOS, nullptr, 0), 0);
    Pump();
    EXPECT_EQ(g_Log, Log{"end "});
    // Nothing more without a composition; other actions are refused.
    EXPECT_TRUE(platform::ImmNotifyIME(himc, NI_COMPOSITIONSTR, CPS_CANCEL, 0));
    EXPECT_FALSE(platform::ImmNotifyIME(himc, NI_COMPOSITIONSTR, 1, 0));
    EXPECT_FALSE(platform::ImmNotifyIME(himc, 0x11, CPS_CANCEL, 0));

    Editing("か", 1);
    Pump();
    g_Log.clear();
    // Closing during a composition must end it too, or the window would keep believing that one is
    // in progress.
    platform::ImmSetOpenStatus(himc, false);
    Pump();
    EXPECT_EQ(g_Log, Log{"end "});
}

TEST_F(TextInput, CompositionStringsCopyAsMuchAsTheBufferHolds)
{
    ASSERT_TRUE(platform::ImmSetOpenStatus(himc, true));
    Editing("にほん", 3);
    Pump();
    char buffer[8] = {};
    EXPECT_EQ(platform::ImmGetCompositionString(himc, GCS_COMPSTR, nullptr, 0), 6);
    // Three bytes cut the second kana in half: the copy stops at the buffer's size, not at a
    // character, and returns the bytes copied. The next line therefore compares raw bytes.
    EXPECT_EQ(platform::ImmGetCompositionString(himc, GCS_COMPSTR, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), platform::Utf8ToCp932("にほん").substr(0, 3));
    EXPECT_EQ(platform::ImmGetCompositionString(himc, GCS_CURSORPOS, nullptr, 0), 6);
    // A null buffer asks for the length only together with size 0; with a size of 4 it is an
    // error.
    EXPECT_EQ(platform::ImmGetCompositionString(himc, GCS_COMPSTR, nullptr, 4), IMM_ERROR_GENERAL);
    EXPECT_EQ(platform::ImmGetCompositionString(himc, GCS_COMPATTR, buffer, 8), IMM_ERROR_GENERAL);
    EXPECT_EQ(platform::ImmGetCompositionString(nullptr, GCS_COMPSTR, buffer, 8), IMM_ERROR_GENERAL);
}

TEST_F(TextInput, AWindowBecomingActiveIsToldToSetItsContext)
{
    HWND second = Make(100, 100);
    ASSERT_NE(second, nullptr);
    Pump();
    g_Log.clear();
    platform::SetActiveWindow(hwnd);
    // There is no Pump after SetActiveWindow, so the message has to reach the procedure during the
    // call itself.
    EXPECT_EQ(g_Log, Log{"setcontext 1"});
    platform::DestroyWindow(second);
}

// The caret rectangle reaches SDL in the SDL window's coordinates: as given
// in a window, through the scale and the letterbox in full screen.
TEST_F(TextInput, TheCaretRectangleIsScaledAndOffsetInFullScreen)
{
    int32_t l = 0, t = 0, r = 0, b = 0;
    // A context that is still closed and has no caret rectangle yet has nothing to report.
    EXPECT_FALSE(platform::GetTextInputRect(hwnd, &l, &t, &r, &b));
    ASSERT_TRUE(platform::ImmSetOpenStatus(himc, true));
    ASSERT_TRUE(platform::ImmSetCaretRect(himc, 100, 200, 102, 224));
    ASSERT_TRUE(platform::GetTextInputRect(hwnd, &l, &t, &r, &b));
    EXPECT_EQ((std::vector<int32_t>{l, t, r, b}), (std::vector<int32_t>{100, 200, 102, 224}));

    // A 640 x 600 picture on the dummy driver's 1024 x 768 screen: scaled by
    // 1.28, 80 picture pixels of bar on the left.
    HWND narrow = Make(640, 600);
    ASSERT_NE(narrow, nullptr);
    HIMC context = platform::ImmGetContext(narrow);
    ASSERT_TRUE(platform::ImmSetOpenStatus(context, true));
    platform::DisplayMode mode;
    mode.fields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode.bitsPerPel = 32;
    mode.width = 640;
    mode.height = 600;
    ASSERT_EQ(platform::ChangeDisplaySettings(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    ASSERT_TRUE(platform::SetWindowPos(narrow, HWND_TOPMOST, 0, 0, 640, 600, SWP_FRAMECHANGED));
    platform::SetActiveWindow(narrow);
    Pump();
    ASSERT_TRUE(platform::ImmSetCaretRect(context, 100, 200, 102, 224));
    Pump();
    ASSERT_TRUE(platform::GetTextInputRect(narrow, &l, &t, &r, &b));
    // The scale is 768 / 600 = 1.28. Left is (100 + 80) * 1.28 = 230.4, right 182 * 1.28 = 232.96,
    // top 200 * 1.28 = 256 and bottom 224 * 1.28 = 286.72, each with its fraction dropped.
    EXPECT_EQ((std::vector<int32_t>{l, t, r, b}), (std::vector<int32_t>{230, 256, 232, 286}));
    // The display mode does not belong to the window, so it is set back here for the tests that
    // follow in the same process.
    platform::ChangeDisplaySettings(nullptr, 0);
    Pump();
    platform::DestroyWindow(narrow);
}

} // namespace

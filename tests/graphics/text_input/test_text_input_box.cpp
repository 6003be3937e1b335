/*
 * Feeds SDL text and key events to an application window and checks how CTextInputBox edits its
 * text, places and blinks its caret and answers input method messages. Player queues the events
 * and pumping delivers them as window messages; in the log tests a Recorder takes the box's place
 * among the listeners and notes each answer with the state after it. The box holds its text in
 * code page 932 while the literals are UTF-8, so two helpers convert between them. Caret positions
 * count characters, not bytes.
 */
#include "engine/framework/CAppManager.h"
#include "engine/framework/IMessageListener.h"
#include "engine/graphics/CTextInputBox.h"
#include "engine/platform/TextEncoding.h"
#include "engine/platform/TextInput.h"
#include "engine/platform/Window.h"
#include "tests/framework/AppThread.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string Sjis(const std::string& utf8)
{
    return platform::Utf8ToCp932(utf8);
}

std::string Utf8(const std::string& sjis)
{
    return platform::Cp932ToUtf8(sjis);
}

// The box in the window's listener chain through a recorder that notes, for
// each message the box handles, its result and then the box's text and caret
// (or, while composing, its composition and cursor).
class Recorder : public IMessageListener {
public:
    explicit Recorder(CTextInputBox& box) : m_Box(box)
    {
        // The box comes out of the chain because the recorder passes each message on to it; left
        // in, it would handle them twice. Declare the recorder after its box, so that it is
        // destroyed first and its reference stays valid.
        CAppManager::RemoveMessageListener(&m_Box);
        CAppManager::AddMessageListener(this);
    }
    ~Recorder() override { CAppManager::RemoveMessageListener(this); }

    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The box handles the message before its state is read, so a line shows the state after
        // it: "end 0 ab|2" means the end message was answered 0 and left the text ab with the
        // caret after two characters.
        const LRESULT result = m_Box.OnWindowMessage(hwnd, message, wParam, lParam);
        const char* name = nullptr;
        switch (message) {
        case WM_KEYDOWN:
            name = "key";
            break;
        case WM_IME_STARTCOMPOSITION:
            name = "start";
            break;
        case WM_IME_COMPOSITION:
            name = "comp";
            break;
        case WM_IME_ENDCOMPOSITION:
            name = "end";
            break;
        default:
            // Other messages reach the box too, but leave no line in the log.
            return result;
        }
        std::string line = std::string(name) + " " + std::to_string(result) + " ";
        if (m_Box.IsComposing())
            line += "[" + Utf8(m_Box.GetComposition()) + "|" + std::to_string(m_Box.GetCompositionCursor()) + "]";
        else
            line += Utf8(m_Box.GetText()) + "|" + std::to_string(m_Box.GetCaretChar());
        log.push_back(line);
        return result;
    }

    std::vector<std::string> log;

private:
    CTextInputBox& m_Box;
};

// Pushes SDL events to the application's window and pumps its messages.
class Player {
public:
    // The window id is read once here, so the application's window must exist before a Player is
    // made.
    explicit Player(BodyApp& app) : m_App(app), m_Id(platform::GetSdlWindowId(app.GetHWnd())) {}

    void Editing(const char* utf8, int32_t start) const
    {
        SDL_Event e{};
        e.type = SDL_TEXTEDITING;
        e.edit.windowID = m_Id;
        // The text is copied into the fixed array of the event: a longer one would be cut at the
        // array's size, with the closing zero kept.
        SDL_strlcpy(e.edit.text, utf8, sizeof e.edit.text);
        e.edit.start = start;
        SDL_PushEvent(&e);
    }
    void Input(const char* utf8) const
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = m_Id;
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        SDL_PushEvent(&e);
    }
    // A press and release.
    void Key(SDL_Keycode sym) const
    {
        // Both halves go into the queue at once. The release adds no line to a Recorder's log, so
        // one key gives one line.
        for (uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.windowID = m_Id;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = sym;
            SDL_PushEvent(&e);
        }
    }
    void Pump() const { m_App.PumpMessages(); }

private:
    BodyApp& m_App;
    uint32_t m_Id;
};

// Some input to be played later. Only kEditing and kInput use the text, and kActivate uses neither
// text nor value.
struct Step {
    enum Kind { kEditing, kInput, kKey, kActivate } kind;
    const char* text = "";
    int32_t value = 0; // the cursor of kEditing, the key of kKey
};

Step Edit(const char* text, int32_t start)
{
    return Step{Step::kEditing, text, start};
}
Step Type(const char* text)
{
    return Step{Step::kInput, text, 0};
}
Step Press(SDL_Keycode key)
{
    return Step{Step::kKey, "", key};
}
Step Reactivate()
{
    return Step{Step::kActivate, "", 0};
}

struct Script {
    const char* name;
    const char* text; // set before, caret at 0
    std::vector<Step> steps;
    std::vector<std::string> log;
    const char* final;
};

void Play(const Player& player, CTextInputBox& box, const std::vector<Step>& steps)
{
    for (const Step& step : steps) {
        switch (step.kind) {
        case Step::kEditing:
            player.Editing(step.text, step.value);
            break;
        case Step::kInput:
            player.Input(step.text);
            break;
        case Step::kKey:
            player.Key(step.value);
            break;
        case Step::kActivate:
            // Activate acts at once, while the events before it still wait in the queue. Without
            // this pump the composition would not have reached the box by the time Activate is to
            // cancel it.
            player.Pump();
            box.Activate();
            break;
        }
    }
    player.Pump();
}

// Every script's steps are pushed whole and then pumped.
TEST(TextInputBox, ScriptedInputGivesItsMessagesAndText)
{
    // Typing without a composition still gives a start and an end message, with no "comp" line
    // between them. An empty editing event ends the composition and leaves the text as it was. In
    // the log the brackets hold an open composition and its cursor; lines without them show the
    // text and the caret.
    const Script scripts[] = {
        {"a composition with the cursor after two characters, committed", "", {Edit("にほん", 2), Type("日本")},
            {"start 0 [|0]", "comp 1 [にほん|2]", "end 0 日本|2"}, "日本"},
        {"plain typing", "", {Type("ab")}, {"start 0 [|0]", "end 0 ab|2"}, "ab"},
        {"a composition cancelled by an empty one", "", {Edit("か", 1), Edit("", 0)},
            {"start 0 [|0]", "comp 1 [か|1]", "end 0 |0"}, ""},
        {"Activate cancels a composition", "", {Edit("にほ", 2), Reactivate(), Type("x")},
            {"start 0 [|0]", "comp 1 [にほ|2]", "end 0 |0", "start 0 [|0]", "end 0 x|1"}, "x"},
        {"a character outside code page 932 dropped", "", {Type("a😀b")}, {"start 0 [|0]", "end 0 ab|2"}, "ab"},
        {"typing at the end of a text appends", "あい", {Press(SDLK_RIGHT), Press(SDLK_RIGHT), Type("う")},
            {"key 1 あい|1", "key 1 あい|2", "start 0 [|0]", "end 0 あいう|3"}, "あいう"},
        {"typing in the middle inserts", "あい", {Press(SDLK_RIGHT), Type("x")},
            {"key 1 あい|1", "start 0 [|0]", "end 0 あxい|2"}, "あxい"},
        {"keys typed one after another", "", {Type("a"), Type("b"), Type("c")},
            {"start 0 [|0]", "end 0 a|1", "start 0 [|0]", "end 0 ab|2", "start 0 [|0]", "end 0 abc|3"}, "abc"},
        {"a commit and the next composition at once", "", {Edit("に", 1), Type("日"), Edit("ほ", 1)},
            {"start 0 [|0]", "comp 1 [に|1]", "end 0 日|1", "start 0 [|0]", "comp 1 [ほ|1]"}, "日"},
    };
    for (const Script& script : scripts) {
        RunInApp([&script](BodyApp& app) {
            CTextInputBox box;
            Recorder recorder(box);
            Player player(app);
            box.SetText(Sjis(script.text));
            box.Activate();
            player.Pump();
            // Drops what Activate and the first pump may have logged, so the script's own messages
            // stand alone.
            recorder.log.clear();
            Play(player, box, script.steps);
            EXPECT_EQ(recorder.log, script.log) << script.name;
            // An open composition is no part of the text: the last script ends with 日 although ほ
            // is still being composed.
            EXPECT_EQ(Utf8(box.GetText()), script.final) << script.name;
            app.Quit();
        });
    }
}

struct KeyCase {
    const char* name;
    const char* text;
    int32_t rights; // VK_RIGHT presses before the key
    SDL_Keycode key;
    // 1 when the box takes the key, even if nothing changes, as with backspace at the start; 0
    // when it leaves the key alone.
    LRESULT result;
    const char* after;
    int32_t caret;
};

TEST(TextInputBox, EditingKeys)
{
    const KeyCase edits[] = {
        {"backspace after a double-byte character erases both bytes", "aあb", 2, SDLK_BACKSPACE, 1, "ab", 1},
        {"backspace at the start", "ab", 0, SDLK_BACKSPACE, 1, "ab", 0},
        {"left at the start", "ab", 0, SDLK_LEFT, 1, "ab", 0},
        {"right at the end", "ab", 2, SDLK_RIGHT, 1, "ab", 2},
        {"left", "aあb", 2, SDLK_LEFT, 1, "aあb", 1},
        {"delete at the caret", "aあb", 1, SDLK_DELETE, 1, "ab", 1},
        {"delete at the end", "ab", 2, SDLK_DELETE, 1, "ab", 2},
        {"another key", "ab", 1, SDLK_a, 0, "ab", 1},
    };
    for (const KeyCase& edit : edits) {
        RunInApp([&edit](BodyApp& app) {
            CTextInputBox box;
            Recorder recorder(box);
            Player player(app);
            box.SetText(Sjis(edit.text));
            box.Activate();
            // SetText leaves the caret at 0, so each press moves it one character on. In "aあb" two
            // presses put it after あ, at byte 3, and backspace then takes away bytes 1 and 2.
            for (int32_t i = 0; i < edit.rights; ++i)
                player.Key(SDLK_RIGHT);
            player.Pump();
            recorder.log.clear();
            player.Key(edit.key);
            player.Pump();
            // This must be an ASSERT, since the next check reads the first entry. A key press
            // alone types no text: for SDLK_a no input event is pushed, so "ab" stays as it is.
            ASSERT_EQ(recorder.log.size(), 1u) << edit.name;
            EXPECT_EQ(recorder.log[0],
                "key " + std::to_string(edit.result) + " " + edit.after + "|" + std::to_string(edit.caret))
                << edit.name;
            EXPECT_EQ(Utf8(box.GetText()), edit.after) << edit.name;
            app.Quit();
        });
    }
}

TEST(TextInputBox, EditingKeysLeaveTheTextAloneWhileComposing)
{
    RunInApp([](BodyApp& app) {
        CTextInputBox box;
        Recorder recorder(box);
        Player player(app);
        box.SetText(Sjis("ab"));
        box.Activate();
        player.Key(SDLK_RIGHT);
        // The caret stands after the a when the composition begins, and must still be there after
        // the four keys.
        player.Editing("に", 1);
        player.Pump();
        recorder.log.clear();
        for (SDL_Keycode key : {SDLK_BACKSPACE, SDLK_DELETE, SDLK_LEFT, SDLK_RIGHT})
            player.Key(key);
        player.Pump();
        // Each of the four keys is answered 0 and moves neither the composition cursor nor the
        // caret.
        EXPECT_EQ(recorder.log, (std::vector<std::string>(4, "key 0 [に|1]")));
        EXPECT_EQ(box.GetText(), "ab");
        EXPECT_EQ(box.GetCaretChar(), 1);
        app.Quit();
    });
}

// A result is cut before the first character that would end past byte 60.
TEST(TextInputBox, TheTextHoldsSixtyBytes)
{
    struct Case {
        const char* name;
        int32_t bytes; // of 'a' before, the caret at the end
        const char* result;
        std::string after;
    };
    // With 59 bytes in place, あ would end at byte 61 and is dropped, and so is the b after it,
    // though one byte is still free. With 58, あ ends exactly at 60 and fits. Of "bcd", b and c
    // fill the last two bytes and d is lost.
    const Case cases[] = {
        {"a double-byte character at bytes 59 and 60 of 62", 59, "あb", std::string(59, 'a')},
        {"a result that ends at byte 60", 58, "あ", std::string(58, 'a') + Sjis("あ")},
        {"single bytes past 60", 58, "bcd", std::string(58, 'a') + "bc"},
    };
    for (const Case& c : cases) {
        RunInApp([&c](BodyApp& app) {
            CTextInputBox box;
            Player player(app);
            box.SetText(std::string(static_cast<size_t>(c.bytes), 'a'));
            box.Activate();
            // One press per byte is enough to reach the end, as each a is a single character.
            for (int32_t i = 0; i < c.bytes; ++i)
                player.Key(SDLK_RIGHT);
            player.Input(c.result);
            player.Pump();
            EXPECT_EQ(box.GetText(), c.after) << c.name;
            // Characters and bytes differ here: in the second case the caret stands at 59 in a
            // text of 60 bytes.
            EXPECT_EQ(box.GetCaretChar(), CTextInputBox::CharCount(c.after)) << c.name;
            // The view that draws the line must hold the same number of bytes as the box's text.
            EXPECT_EQ(box.GetTextView().GetByteCount(0), static_cast<int32_t>(c.after.size())) << c.name;
            app.Quit();
        });
    }
}

TEST(TextInputBox, CharacterIndicesAndByteOffsets)
{
    const std::string text = Sjis("aあb"); // bytes 0, 1-2, 3
    // Index 3, just past the last character, gives 4, the end of the text. Indices further on give
    // 0, the same answer as for the first character.
    const int32_t bytes[] = {0, 1, 3, 4, 0, 0};
    for (int32_t index = 0; index < 6; ++index)
        EXPECT_EQ(CTextInputBox::CharToByte(text, index), bytes[index]) << "index " << index;
    EXPECT_EQ(CTextInputBox::CharToByte(text, -1), 0);
    // Offset 2 is the second byte of あ and starts no character, so it gives 0. Offset 4, the end,
    // gives 3, and offset 5 gives 0 again.
    const int32_t chars[] = {0, 1, 0, 2, 3, 0};
    for (int32_t offset = 0; offset < 6; ++offset)
        EXPECT_EQ(CTextInputBox::ByteToChar(text, offset), chars[offset]) << "offset " << offset;
    EXPECT_EQ(CTextInputBox::CharCount(text), 3);
    // A lead byte that ends the text is a character of its own.
    EXPECT_EQ(CTextInputBox::CharCount("a\x82"), 2);
}

POINT GlyphAt(CMessageText& view, int32_t index)
{
    // If the glyph is missing, the EXPECT marks the failure and the point stays at 0, 0, so the
    // test goes on.
    POINT p{0, 0};
    EXPECT_TRUE(view.GetGlyphPosition(0, index, p));
    return p;
}

POINT CaretAt(CTextInputBox& box)
{
    const RECT r = box.GetCaret().GetDestRect();
    return POINT{r.left, r.top};
}

TEST(TextInputBox, CaretAndCompositionPlacement)
{
    RunInApp([](BodyApp& app) {
        CTextInputBox box;
        Player player(app);
        CMessageText& view = box.GetTextView();
        // A spacing other than 0 makes the gap after the last character show in the caret
        // positions at the end of the line.
        view.SetCharSpacing(3);
        box.SetPosition(100, 50);
        box.Activate();

        // An empty line: the view's x, its y less the margin (2 for style 8).
        POINT caret = CaretAt(box);
        EXPECT_EQ(caret.x, 100);
        EXPECT_EQ(caret.y, 48);
        SIZE size{0, 0};
        box.GetCaret().GetSize(size.cx, size.cy);
        EXPECT_EQ(size.cx, 2);
        EXPECT_EQ(size.cy, 24);
        // The caret rectangle reached the input method as placed.
        int32_t l = 0, t = 0, r = 0, b = 0;
        ASSERT_TRUE(platform::GetTextInputRect(app.GetHWnd(), &l, &t, &r, &b));
        // The caret is 2 wide and 24 high, so 100, 48 becomes 102, 72 at the other corner. The
        // outer parentheses keep the macro from splitting its arguments at the commas in the
        // braces.
        EXPECT_EQ((std::vector<int32_t>{l, t, r, b}), (std::vector<int32_t>{100, 48, 102, 72}));

        box.SetText(Sjis("aあb"));
        player.Key(SDLK_RIGHT);
        player.Pump();
        // Inside the line: at the character.
        caret = CaretAt(box);
        EXPECT_EQ(caret.x, GlyphAt(view, 1).x);
        EXPECT_EQ(caret.y, GlyphAt(view, 1).y);

        // The composition at the caret inside the line: the box a margin
        // above the insertion point, the view a margin below.
        player.Editing("にほ", 1);
        player.Pump();
        ASSERT_TRUE(box.IsComposing());
        const RECT boxRect = box.GetCompositionBox().GetDestRect();
        int32_t cx = 0, cy = 0, cw = 0, ch = 0;
        box.GetCompositionView().GetPosition(cx, cy);
        box.GetCompositionView().GetExtent(cw, ch);
        EXPECT_EQ(boxRect.left, GlyphAt(view, 1).x);
        EXPECT_EQ(boxRect.top, GlyphAt(view, 1).y - 2);
        EXPECT_EQ(cx, GlyphAt(view, 1).x);
        EXPECT_EQ(cy, GlyphAt(view, 1).y + 2);
        EXPECT_EQ(boxRect.right - boxRect.left, cw);
        // The box starts 4 above the view, 2 over and 2 under the insertion point, and is 4
        // taller, so both end at the same height.
        EXPECT_EQ(boxRect.bottom - boxRect.top, ch + 4);
        EXPECT_EQ(box.GetCompositionBox().GetAlpha(), 256);
        // The caret in the composition, at its cursor.
        POINT inComposition{0, 0};
        // Cursor 1 in にほ stands before the second character, which is glyph 1.
        ASSERT_TRUE(box.GetCompositionView().GetGlyphPosition(0, 1, inComposition));
        caret = CaretAt(box);
        EXPECT_EQ(caret.x, inComposition.x);
        EXPECT_EQ(caret.y, inComposition.y);
        ASSERT_TRUE(platform::GetTextInputRect(app.GetHWnd(), &l, &t, &r, &b));
        EXPECT_EQ(l, inComposition.x);
        EXPECT_EQ(t, inComposition.y);

        // At the end of the line: the right edge of the last character and
        // the spacing; the composition less the margin x.
        player.Input("x");
        player.Key(SDLK_RIGHT);
        player.Key(SDLK_RIGHT);
        player.Pump();
        ASSERT_EQ(Utf8(box.GetText()), "axあb");
        SIZE last{0, 0};
        ASSERT_TRUE(view.GetGlyphSize(0, 3, last));
        // Behind the last character there is no glyph to ask for, so the place is worked out from
        // the last one: its x, its width and the spacing of 3.
        const POINT end{GlyphAt(view, 3).x + last.cx + 3, GlyphAt(view, 3).y};
        caret = CaretAt(box);
        EXPECT_EQ(caret.x, end.x);
        EXPECT_EQ(caret.y, end.y);
        player.Editing("か", 1);
        player.Pump();
        box.GetCompositionView().GetPosition(cx, cy);
        EXPECT_EQ(cx, end.x - 2);
        EXPECT_EQ(cy, end.y + 2);
        EXPECT_EQ(box.GetCompositionBox().GetDestRect().left, end.x - 2);

        // Moving the box moves the caret with the text.
        player.Input("か");
        player.Pump();
        // か was committed at the end, so the line has five characters and glyph 4 is the last. The
        // new position counts at once, without a pump.
        box.SetPosition(200, 80);
        SIZE glyph{0, 0};
        ASSERT_TRUE(view.GetGlyphSize(0, 4, glyph));
        caret = CaretAt(box);
        EXPECT_EQ(caret.x, GlyphAt(view, 4).x + glyph.cx + 3);
        // Not an exact match: a glyph may start somewhat to the right of the box's x.
        EXPECT_GE(GlyphAt(view, 0).x, 200);
        app.Quit();
    });
}

// With the default period of 30: 31 updates visible after a restart, then 30
// hidden, then 30 visible and 30 hidden.
TEST(TextInputBox, TheCaretBlinksByItsCounter)
{
    RunInApp([](BodyApp& app) {
        CTextInputBox box;
        box.Activate();
        std::vector<int32_t> seen;
        // 121 updates are the whole pattern: 31 + 30 + 30 + 30. Each entry is read after its
        // update, so the first one already shows the state after one count.
        for (int i = 0; i < 121; ++i) {
            box.Update();
            seen.push_back(box.GetCaret().GetAlpha());
        }
        std::vector<int32_t> expected;
        for (auto [count, alpha] : {std::pair{31, 256}, {30, 0}, {30, 256}, {30, 0}})
            expected.insert(expected.end(), static_cast<size_t>(count), alpha);
        EXPECT_EQ(seen, expected);

        // An editing key restarts it visible; HideCaret stops it hidden.
        Player player(app);
        // The 121 updates ended in a hidden phase, so a visible caret here proves the restart. The
        // text is empty and the caret cannot move: the key press alone is enough.
        player.Key(SDLK_LEFT);
        player.Pump();
        EXPECT_EQ(box.GetCaret().GetAlpha(), 256);
        for (int i = 0; i < 31; ++i)
            box.Update();
        EXPECT_EQ(box.GetCaret().GetAlpha(), 256);
        // The 32nd update after the restart is the first one that hides the caret.
        box.Update();
        EXPECT_EQ(box.GetCaret().GetAlpha(), 0);
        // Shows the caret again first, so HideCaret has a running blink to stop. The 100 updates
        // after it span more than a full cycle of 60, so a caret that still blinked would get a
        // chance to show.
        box.ShowCaret();
        box.HideCaret();
        for (int i = 0; i < 100; ++i)
            box.Update();
        EXPECT_EQ(box.GetCaret().GetAlpha(), 0);
        app.Quit();
    });
}

TEST(TextInputBox, MessagesReachTheBoxOnlyWhileActive)
{
    RunInApp([](BodyApp& app) {
        CTextInputBox box;
        Player player(app);
        const HWND hwnd = app.GetHWnd();
        HIMC himc = platform::ImmGetContext(hwnd);
        // Inactive: the input method open by other means, typing and keys do
        // nothing and nothing is answered.
        platform::ImmSetOpenStatus(himc, true);
        player.Input("ab");
        player.Key(SDLK_BACKSPACE);
        player.Pump();
        EXPECT_EQ(box.GetText(), "");
        // The same messages get 1 once the box is active, so this 0 comes from the box being
        // inactive.
        EXPECT_EQ(platform::SendMessage(hwnd, WM_IME_SETCONTEXT, 1, ISC_SHOWUIALL), 0);
        EXPECT_EQ(platform::SendMessage(hwnd, WM_IME_NOTIFY, IMN_OPENCANDIDATE, 0), 0);

        box.Activate();
        EXPECT_TRUE(box.IsActive());
        EXPECT_EQ(platform::SendMessage(hwnd, WM_IME_SETCONTEXT, 1, ISC_SHOWUIALL), 1);
        for (WPARAM notify : {IMN_CHANGECANDIDATE, IMN_CLOSECANDIDATE, IMN_OPENCANDIDATE})
            EXPECT_EQ(platform::SendMessage(hwnd, WM_IME_NOTIFY, notify, 0), 1) << notify;
        // Only the three candidate window codes are answered with 1; this other code gets 0.
        EXPECT_EQ(platform::SendMessage(hwnd, WM_IME_NOTIFY, 1, 0), 0);
        // The flags decide the answer: a composition message with the reading attributes is taken,
        // one with the plain attributes is not.
        EXPECT_EQ(platform::SendMessage(hwnd, WM_IME_COMPOSITION, 0, GCS_COMPREADATTR), 1);
        EXPECT_EQ(platform::SendMessage(hwnd, WM_IME_COMPOSITION, 0, GCS_COMPATTR), 0);

        // A key press opens an input method that was closed.
        platform::ImmSetOpenStatus(himc, false);
        EXPECT_FALSE(SDL_IsTextInputActive());
        player.Key(SDLK_a);
        player.Pump();
        EXPECT_TRUE(platform::ImmGetOpenStatus(himc));
        EXPECT_TRUE(SDL_IsTextInputActive());

        box.Deactivate();
        EXPECT_FALSE(box.IsActive());
        EXPECT_FALSE(platform::ImmGetOpenStatus(himc));
        EXPECT_FALSE(SDL_IsTextInputActive());
        EXPECT_FALSE(box.GetCaret().IsDrawable());
        // The same key that opened the input method above must leave it closed now that the box is
        // inactive.
        player.Key(SDLK_a);
        player.Pump();
        EXPECT_FALSE(platform::ImmGetOpenStatus(himc));
        // Gives back the context taken at the start, which served all the status checks in
        // between.
        platform::ImmReleaseContext(hwnd, himc);
        app.Quit();
    });
}

} // namespace

// The choice (sub-scene 2) in the real story scene, headless, from a seeded
// save slot: game int 150 = 1 makes the story rebuild itself from the game
// store, and int 145 = 2 takes it to a choice of int 144 rows whose pictures
// are strings 40-43. The slot's flow script (string 0) stands at the record
// after its choice (int 140), a call of a scene script that waits: after the
// choice the flow runner goes on there, and the row chosen stays in the store
// the run leaves.

#include "engine/graphics/CButtonSprite.h"
#include "engine/system/CValueFile.h"
#include "game/story/CSelectScene.h"
#include "game/story/StoryVariables.h"
#include "tests/game/story/StoryRun.h"
#include "tests/support/RunCommand.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/wait.h>

using namespace story_run;

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kHighlight = 0x4060A0;
constexpr uint32_t kCursor = 0xA06040;
// The panel pictures for 0-2, 3 and 4 rows.
constexpr uint32_t kPanel[3] = {0x506070, 0x507060, 0x605070};
constexpr uint32_t kRow[4] = {0xE0E010, 0x10E0E0, 0xE010E0, 0x80F080};
// The stage's red at half over black.
constexpr uint32_t kBackdrop = 0x601810;

// A point inside row i's picture (158, 149 + 38 i, 400 x 28) and its hit
// area (156, 144 + 38 i, 488 x 30).
POINT RowPoint(int32_t i)
{
    return POINT{400, 160 + 38 * i};
}

// Within 1 per channel (blends at half or through an alpha plane round).
bool Near(uint32_t a, uint32_t b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF)) > 1)
            return false;
    return true;
}

std::string Hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X", v);
    return text;
}

class Choice : public StoryRunTest {
protected:
    void SetUp() override
    {
        StoryRunTest::SetUp();
        folder.AddFlatPicture("obj\\h_004_000.bmp", 488, 30, kHighlight);
        folder.AddFlatPicture("obj\\h_004_001.bmp", 488, 30, kCursor);
        for (int32_t i = 0; i < 3; ++i)
            folder.AddFlatPicture("obj\\h_000_00" + std::to_string(i + 1) + ".bmp", 664, 250, kPanel[i]);
        for (int32_t i = 0; i < 4; ++i)
            folder.AddFlatPicture(RowFile(i), 400, 28, kRow[i]);
        AddScript(kFlow,
            ".flow\nstart\n"
            "choice \"obj\\\\row0.bmp\" \"obj\\\\row1.bmp\" \"obj\\\\row2.bmp\" \"obj\\\\row3.bmp\"\n" // line 3
            "call_scene \"sc\\\\w.txt\"\n");                                                           // line 4
        AddScript("sc\\w.txt", ".scene\nstart\nwait 60000\n");
    }

    static constexpr const char* kFlow = "cfg\\flow\\0.txt";
    // The flow record after the choice.
    static constexpr uint32_t kAfterChoice = 4;

    static std::string RowFile(int32_t i) { return "obj\\row" + std::to_string(i) + ".bmp"; }

    // The frame the flow went on after the choice; -1 when it did not.
    int32_t FlowWentOnAt() const
    {
        for (const Ran& r : ran)
            if (r.file == kFlow && r.line == kAfterChoice)
                return r.frame;
        return -1;
    }
    std::vector<std::string> SubScenes() const { return SubSceneRequests(harness->SummaryJson()); }

    // The game store as a save slot leaves it for a choice of `rows` rows
    // over the red stage; `more` on top.
    void SeedChoice(int32_t rows, const std::map<int32_t, int32_t>& more = {})
    {
        std::map<int32_t, int32_t> values{{story::kGameIntSaved, 1}, {story::kGameIntSubScene, 2},
            {story::kGameIntChoiceRowCount, rows}, {story::kGameIntPictureShown, 1},
            {story::kGameIntFlowPosition, int32_t(kAfterChoice)}};
        for (const auto& [index, value] : more)
            values[index] = value;
        std::map<int32_t, std::string> strings{
            {story::kGameStringPicture, "bg\\red.bmp"}, {story::kGameStringFlowFile, kFlow}};
        for (int32_t i = 0; i < 4; ++i)
            strings[story::kGameStringChoiceImage + i] = RowFile(i);
        folder.WriteStore(story::kGameStoreFile, story::kGameValueCount, story::kGameStringCount, values, strings);
    }

    // A game store int as the run left it on disk.
    int32_t StoredValue(int32_t index)
    {
        CValueFile store;
        store.SetFileName(folder.EnginePath() + "\\save\\save00.sav");
        store.SetValueCount(story::kGameValueCount);
        store.SetStringCount(story::kGameStringCount);
        EXPECT_TRUE(store.Load());
        return store.Value(index);
    }

    static CSelectScene* Current(ProbedStory& s)
    {
        return dynamic_cast<CSelectScene*>(s.GetSubScenes()->GetCurrentScene());
    }
    static bool Playing(ProbedStory& s, int32_t channel) { return s.GetApp()->GetChannel(channel)->IsPlaying(); }
};

} // namespace

// The panel for the row count at (68, 128) over the stage at half
// brightness, each row's picture at (158, 149 + 38 i) once the panel is
// open; while it opens the rows are drawn into the panel's picture and the
// row sprites stay hidden. The window is revealed (game int 159 = 1).
TEST_F(Choice, PanelAndRowsForOneToFourRows)
{
    const struct {
        int32_t rows;
        uint32_t panel;
    } cases[] = {{1, kPanel[0]}, {2, kPanel[0]}, {3, kPanel[1]}, {4, kPanel[2]}};
    for (const auto& c : cases) {
        SeedChoice(c.rows);
        bool opening = false, open = false;
        Play(
            {},
            [&](ProbedStory& story) {
                story.afterDraw = [&](ProbedStory& s, int32_t frame) {
                    CSelectScene* choice = Current(s);
                    if (!choice)
                        return;
                    if (frame == 8) {
                        opening = true;
                        EXPECT_TRUE(choice->IsComposed());
                        EXPECT_TRUE(choice->GetPanel().IsAppearing());
                        const RECT r = choice->GetPanel().GetDestRect();
                        EXPECT_TRUE(r.left > 68 && r.right < 732 && r.left + r.right == 2 * 68 + 664) << c.rows;
                        for (int32_t i = 0; i < c.rows; ++i)
                            EXPECT_EQ(choice->GetRow(i)->GetAlpha(), 0) << c.rows << " rows, row " << i;
                        // The composite holds the rows where they will stand.
                        EXPECT_EQ(choice->GetPanel().GetSurface()->GetPixel(90, 24) & 0xFFFFFF, kRow[0]);
                    }
                    if (frame != 20)
                        return;
                    open = true;
                    EXPECT_FALSE(choice->IsComposed());
                    EXPECT_EQ(choice->GetRowCount(), c.rows);
                    EXPECT_EQ(choice->GetList().GetRowCount(), c.rows);
                    EXPECT_EQ(s.GetApp()->GetGameStore().Value(story::kGameIntWindowShown), 1);
                    EXPECT_TRUE(s.GetWindow().IsShown());
                    EXPECT_TRUE(Near(s.Pixel(20, 20), kBackdrop)) << Hex(s.Pixel(20, 20));
                    EXPECT_TRUE(Near(s.Pixel(67, 300), kBackdrop)) << Hex(s.Pixel(67, 300));
                    EXPECT_EQ(s.Pixel(68, 128), c.panel) << c.rows;
                    EXPECT_EQ(s.Pixel(731, 377), c.panel) << c.rows;
                    for (int32_t i = 0; i < 4; ++i) {
                        const uint32_t expected = i < c.rows ? kRow[i] : c.panel;
                        EXPECT_EQ(s.Pixel(158, 149 + 38 * i), expected) << c.rows << " rows, row " << i;
                        EXPECT_EQ(s.Pixel(557, 176 + 38 * i), expected) << c.rows << " rows, row " << i;
                    }
                    if (c.rows == 3)
                        s.Screenshot("30-choice-open.png");
                };
            },
            {}, 22);
        EXPECT_TRUE(opening && open) << c.rows;
    }
}

// Clicks on a row in the 16 frames the panel opens choose nothing; one in
// the next frame chooses: the decide sound, one frame presented at once,
// game int 60 the row, the flow runner asked for, which goes on with the
// next flow record the frame after. The cursor stands on the row.
TEST_F(Choice, ClicksWhileThePanelOpensChooseNothing)
{
    const struct {
        std::vector<int32_t> clicks;
        int32_t chosenAt;
    } cases[] = {{{1, 8, 16}, -1}, {{17}, 17}};
    for (const auto& c : cases) {
        SeedChoice(3, {{story::kGameIntChoiceRow, 9}});
        reports.clear();
        std::vector<CInputEvent> input;
        for (int32_t f : c.clicks)
            Click(input, f, RowPoint(2));
        int32_t chosenAt = -1;
        bool sound = false;
        uint32_t cursor = 0;
        Play(
            {},
            [&](ProbedStory& story) {
                story.afterMove = [&](ProbedStory& s, int32_t frame) {
                    CSelectScene* choice = Current(s);
                    if (choice && choice->GetList().IsSelected() && chosenAt < 0) {
                        chosenAt = frame;
                        sound = Playing(s, CGameApp::kDecideSoundChannel);
                        // The frame presented at once, as the cross-fade took it.
                        cursor = s.Pixel(600, 230);
                    }
                };
            },
            input, 30);
        const std::string name = "first click at " + std::to_string(c.clicks[0]);
        EXPECT_EQ(chosenAt, c.chosenAt) << name;
        EXPECT_EQ(Requests(*harness), (std::vector<std::string>{"Change 21@1"})) << name;
        if (c.chosenAt < 0) {
            EXPECT_EQ(StoredValue(story::kGameIntChoiceRow), 9) << name;
            EXPECT_EQ(SubScenes(), (std::vector<std::string>{"2@1"})) << name;
            EXPECT_EQ(FlowWentOnAt(), -1) << name;
            continue;
        }
        EXPECT_TRUE(sound);
        EXPECT_EQ(cursor, kCursor) << Hex(cursor);
        EXPECT_EQ(StoredValue(story::kGameIntChoiceRow), 2);
        EXPECT_EQ(SubScenes(), (std::vector<std::string>{"2@1", "3@17", "1@18"}));
        EXPECT_EQ(FlowWentOnAt(), 18);
    }
}

// With the backlog open a click chooses nothing: it closes the backlog.
// The next click chooses.
TEST_F(Choice, AClickWithTheBacklogOpenChoosesNothing)
{
    SeedChoice(2);
    std::vector<CInputEvent> input;
    // The wheel reaches the window under the pointer.
    CInputEvent move;
    move.at.frame = 18;
    move.kind = CInputEvent::Kind::Move;
    move.x = RowPoint(1).x;
    move.y = RowPoint(1).y;
    input.push_back(move);
    input.push_back(Wheel(20, -1));
    Click(input, 25, RowPoint(1));
    Click(input, 30, RowPoint(1));
    bool openAt21 = false, closedAt26 = false, chosenBefore30 = false;
    Play(
        {},
        [&](ProbedStory& story) {
            story.afterMove = [&](ProbedStory& s, int32_t frame) {
                if (frame == 1) {
                    s.GetBacklog().Add("", "First.", "", 100, 0);
                    s.GetBacklog().Add("", "Second.", "", 100, 0);
                }
                CSelectScene* choice = Current(s);
                if (!choice)
                    return;
                if (frame == 21)
                    openAt21 = s.GetBacklog().IsOpen();
                if (frame == 26)
                    closedAt26 = !s.GetBacklog().IsOpen();
                if (frame < 30 && choice->GetList().IsSelected())
                    chosenBefore30 = true;
            };
        },
        input, 40);
    EXPECT_TRUE(openAt21);
    EXPECT_TRUE(closedAt26);
    EXPECT_FALSE(chosenBefore30);
    EXPECT_EQ(StoredValue(story::kGameIntChoiceRow), 1);
    EXPECT_EQ(SubScenes(), (std::vector<std::string>{"2@1", "3@30", "1@31"}));
    EXPECT_EQ(FlowWentOnAt(), 31);
}

// The right button by settings entry 14: 0 hides the window (a click off
// the rows shows it again and chooses nothing); 3, 4 and 5 call the
// settings, save and load screens keeping the story, save and load refused
// in a replay (game int 147 = 1).
TEST_F(Choice, CancelByTheRightButtonSetting)
{
    const struct {
        int32_t setting;
        int32_t replay;
        std::vector<std::string> requests;
    } cases[] = {
        {0, 0, {"Change 21@1"}},
        {2, 0, {"Change 21@1"}},
        {3, 0, {"Change 21@1", "CallKeep 16@20"}},
        {4, 0, {"Change 21@1", "CallKeep 11@20"}},
        {5, 0, {"Change 21@1", "CallKeep 10@20"}},
        {4, 1, {"Change 21@1"}},
        {5, 1, {"Change 21@1"}},
    };
    for (const auto& c : cases) {
        folder.WriteSettings({{14, c.setting}});
        SeedChoice(3);
        std::vector<CInputEvent> input;
        Click(input, 20, RowPoint(0), VK_RBUTTON);
        Click(input, 26, {750, 60});
        bool hiddenAt21 = false, shownAt27 = false, chosen = false;
        Play(
            {},
            [&](ProbedStory& story) {
                story.afterMove = [&](ProbedStory& s, int32_t frame) {
                    // A replay is the extras screen's: set once the story runs.
                    if (frame == 1)
                        s.GetApp()->GetGameStore().Value(story::kGameIntReplay) = c.replay;
                    CSelectScene* choice = Current(s);
                    if (!choice)
                        return;
                    if (frame == 21)
                        hiddenAt21 = choice->IsWindowHidden();
                    if (frame == 27)
                        shownAt27 = !choice->IsWindowHidden();
                    chosen = chosen || choice->GetList().IsSelected();
                };
            },
            input, 30);
        const std::string name = "entry 14 = " + std::to_string(c.setting) + ", replay " + std::to_string(c.replay);
        EXPECT_EQ(Requests(*harness), c.requests) << name;
        EXPECT_EQ(hiddenAt21, c.setting == 0) << name;
        if (c.setting == 0) {
            EXPECT_TRUE(shownAt27) << name;
        }
        EXPECT_FALSE(chosen) << name;
    }
}

// The window's buttons report to the choice, which hands them on: auto
// sets game int 149, hide hides the window. Neither click chooses a row.
TEST_F(Choice, WindowButtonsWorkDuringTheChoice)
{
    SeedChoice(3);
    std::vector<CInputEvent> input;
    Click(input, 20, ButtonMiddle(2));
    Click(input, 30, ButtonMiddle(6));
    int32_t autoAt25 = -1;
    bool hiddenAt35 = false, chosen = false;
    Play(
        {},
        [&](ProbedStory& story) {
            story.afterMove = [&](ProbedStory& s, int32_t frame) {
                CSelectScene* choice = Current(s);
                if (!choice)
                    return;
                if (frame == 25)
                    autoAt25 = s.GetApp()->GetGameStore().Value(story::kGameIntAuto);
                if (frame == 35)
                    hiddenAt35 = choice->IsWindowHidden();
                chosen = chosen || choice->GetList().IsSelected();
            };
        },
        input, 40);
    EXPECT_EQ(autoAt25, 1);
    EXPECT_TRUE(hiddenAt35);
    EXPECT_FALSE(chosen);
}

// Once the choice is gone its window buttons report to nobody (the next
// sub-scene gives the window its own listener); under the sanitizers a
// report to the deleted choice would be caught here.
TEST_F(Choice, TheWindowForgetsTheChoiceWhenItGoes)
{
    SeedChoice(2);
    std::vector<CInputEvent> input;
    Click(input, 17, RowPoint(0));
    bool pressed = false;
    Play(
        {},
        [&](ProbedStory& story) {
            story.afterMove = [&](ProbedStory& s, int32_t) {
                CSelectScene* choice = Current(s);
                if (pressed || !choice || !choice->GetList().IsSelected())
                    return;
                // The change to the flow runner at once: the choice is deleted.
                s.GetSubScenes()->Update();
                ASSERT_EQ(Current(s), nullptr);
                CButtonSprite* hide = s.GetWindow().GetButton(6);
                hide->GetListener()->OnClicked(hide);
                pressed = true;
            };
        },
        input, 25);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(StoredValue(story::kGameIntChoiceRow), 0);
}

// The row count from the slot is held to 0..4 (only four row sprites): 5
// and 7 show four rows, -1 and 0 none. A choice of no rows cannot be
// answered: on its first frame it writes 0 into game int 60 and asks for
// the flow runner, without the decide sound; the flow goes on the frame
// after. Counts outside are reported.
TEST_F(Choice, RowCountsOutsideTheRowsAreHeld)
{
    const struct {
        int32_t stored;
        int32_t rows;
        bool reported;
    } cases[] = {{5, 4, true}, {7, 4, true}, {-1, 0, true}, {0, 0, true}};
    for (const auto& c : cases) {
        reports.clear();
        SeedChoice(c.stored, {{story::kGameIntChoiceRow, 9}});
        int32_t rows = -1;
        bool sound = false;
        Play(
            {},
            [&](ProbedStory& story) {
                story.afterMove = [&](ProbedStory& s, int32_t frame) {
                    if (CSelectScene* choice = Current(s); choice && frame == 1)
                        rows = choice->GetRowCount();
                    sound = sound || Playing(s, CGameApp::kDecideSoundChannel);
                };
            },
            {}, 25);
        const std::string name = "int 144 = " + std::to_string(c.stored);
        EXPECT_EQ(rows, c.rows) << name;
        EXPECT_FALSE(sound) << name;
        EXPECT_EQ(HasReport("rows outside 0-4") || HasReport("choice of 0 rows"), c.reported) << name;
        EXPECT_EQ(Requests(*harness), (std::vector<std::string>{"Change 21@1"})) << name;
        if (c.rows == 0) {
            EXPECT_EQ(StoredValue(story::kGameIntChoiceRow), 0) << name;
            EXPECT_EQ(SubScenes(), (std::vector<std::string>{"2@1", "3@1", "1@2"})) << name;
            EXPECT_EQ(FlowWentOnAt(), 2) << name;
        } else {
            EXPECT_EQ(StoredValue(story::kGameIntChoiceRow), 9) << name;
            EXPECT_EQ(SubScenes(), (std::vector<std::string>{"2@1"})) << name;
            EXPECT_EQ(FlowWentOnAt(), -1) << name;
        }
    }
}

// A row picture or a panel picture that does not load is reported; the
// row stays where it was and can still be chosen, and the flow goes on.
TEST_F(Choice, MissingPicturesAreReported)
{
    fs::remove(folder / "obj/h_000_001.bmp");
    fs::remove(folder / "obj/row1.bmp");
    SeedChoice(2);
    std::vector<CInputEvent> input;
    Click(input, 20, RowPoint(1));
    Play({}, nullptr, input, 25);
    EXPECT_TRUE(HasReport("choice panel \"obj\\h_000_001.bmp\" does not load"));
    EXPECT_TRUE(HasReport("choice row 1 picture \"obj\\row1.bmp\" does not load"));
    EXPECT_EQ(StoredValue(story::kGameIntChoiceRow), 1);
    EXPECT_EQ(SubScenes(), (std::vector<std::string>{"2@1", "3@20", "1@21"}));
    EXPECT_EQ(FlowWentOnAt(), 21);
}

namespace {

fs::path ProgramFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin";
}

// A screenshot's pixel, 0x00RRGGBB; 0xFFFFFFFF when it cannot be read.
uint32_t ShotPixel(const fs::path& file, int32_t x, int32_t y)
{
    CSurface shot;
    std::string engine = "C:";
    for (char c : file.string())
        engine += c == '/' ? '\\' : c;
    if (!shot.Load(engine, 32, false))
        return 0xFFFFFFFFu;
    return shot.GetPixel(x, y) & 0xFFFFFF;
}

// Within `tolerance` per channel.
bool Within(uint32_t a, uint32_t b, int32_t tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int32_t((a >> shift) & 0xFF) - int32_t((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

// The integers of a store as `sav dump` prints them.
std::vector<int64_t> DumpedValues(const std::string& json)
{
    std::vector<int64_t> values;
    const size_t open = json.find('[');
    const size_t close = json.find(']', open);
    if (open == std::string::npos || close == std::string::npos)
        return values;
    std::string list = json.substr(open + 1, close - open - 1);
    for (size_t at = 0; at < list.size();) {
        size_t comma = list.find(',', at);
        if (comma == std::string::npos)
            comma = list.size();
        values.push_back(std::strtoll(list.substr(at, comma - at).c_str(), nullptr, 10));
        at = comma + 1;
    }
    return values;
}

} // namespace

// The velkaro program from a slot seeded with `sav write`: the pointer
// rests on row 1 of three, then clicks it. The highlight pulses on the row,
// the cursor stands there in the frame of the click, over the panel at (68,
// 128) and the stage at half over black; game int 60 is 1 in the store the
// run leaves, and the story asked for sub-scenes 2 and 3, where the slot's
// flow script went on at the record after its choice (a scene script call).
TEST_F(Choice, TheProgramChoosesFromASeededSlot)
{
    std::string json = "{\"values\": [";
    for (int32_t i = 0; i < story::kGameValueCount; ++i) {
        const int32_t v = i == story::kGameIntSaved || i == story::kGameIntPictureShown ? 1
            : i == story::kGameIntSubScene                                              ? 2
            : i == story::kGameIntChoiceRowCount                                        ? 3
            : i == story::kGameIntFlowPosition                                          ? int32_t(kAfterChoice)
                                                                                        : 0;
        json += (i ? ", " : "") + std::to_string(v);
    }
    json += "], \"strings\": [";
    for (int32_t i = 0; i < story::kGameStringCount; ++i) {
        std::string text = i == story::kGameStringPicture ? "bg\\\\red.bmp"
            : i == story::kGameStringFlowFile             ? "cfg\\\\flow\\\\0.txt"
                                                          : "";
        if (i >= story::kGameStringChoiceImage && i < story::kGameStringChoiceImage + 3)
            text = "obj\\\\row" + std::to_string(i - story::kGameStringChoiceImage) + ".bmp";
        json += std::string(i ? ", " : "") + "\"" + text + "\"";
    }
    json += "]}";
    std::ofstream(folder / "slot.json") << json;
    const fs::path store = folder / "save" / "save00.sav";
    fs::create_directories(store.parent_path());
    const std::string sav = (ProgramFolder() / "sav").string() + " ";
    int status = 0;
    RunCommand(sav + "write " + store.string() + " 1000 100 < " + (folder / "slot.json").string(), &status);
    ASSERT_EQ(status, 0);

    std::ofstream(folder / "input.txt") << "10 move 600 198\n"
                                           "20 click left 600 198\n";
    const fs::path shots = folder / "shots";
    const std::string out = RunCommand("SDL_NO_SIGNAL_HANDLERS=1 timeout 60 " + (ProgramFolder() / "velkaro").string() +
            " --headless --frames 40 --start-scene 21 --input " + (folder / "input.txt").string() +
            " --screenshot-at 19,20 --screenshot-dir " + shots.string() + " --data " + folder.Path().string(),
        &status);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << out;
    EXPECT_EQ(SubSceneRequests(out), (std::vector<std::string>{"2@1", "3@20", "1@21"})) << out;
    EXPECT_NE(out.find("\"flowLoads\":[{\"frame\":1,\"file\":\"cfg\\\\flow\\\\0.txt\",\"record\":4,\"depth\":0}]"),
        std::string::npos)
        << out;
    EXPECT_NE(
        out.find("{\"file\":\"cfg\\\\flow\\\\0.txt\",\"id\":4,\"type\":30,\"line\":4,\"frame\":21}"), std::string::npos)
        << out;

    const std::string dump = RunCommand(sav + "dump " + store.string() + " 1000 100", &status);
    ASSERT_EQ(status, 0) << dump;
    const std::vector<int64_t> values = DumpedValues(dump);
    ASSERT_EQ(values.size(), 1000u) << dump;
    EXPECT_EQ(values[story::kGameIntChoiceRow], 1);
    EXPECT_EQ(values[story::kGameIntSubScene], 1);

    const fs::path hover = shots / "000019.png", chosen = shots / "000020.png";
    // The highlight swings by up to 38 around its colour.
    EXPECT_TRUE(Within(ShotPixel(hover, 600, 195), kHighlight, 38)) << Hex(ShotPixel(hover, 600, 195));
    EXPECT_EQ(ShotPixel(hover, 600, 157), kPanel[1]);
    EXPECT_TRUE(Within(ShotPixel(chosen, 600, 195), kCursor, 1)) << Hex(ShotPixel(chosen, 600, 195));
    EXPECT_EQ(ShotPixel(chosen, 600, 157), kPanel[1]);
    EXPECT_EQ(ShotPixel(chosen, 300, 200), kRow[1]);
    EXPECT_EQ(ShotPixel(chosen, 68, 128), kPanel[1]);
    for (const POINT p : {POINT{67, 128}, POINT{68, 127}, POINT{20, 20}, POINT{780, 400}})
        EXPECT_TRUE(Within(ShotPixel(chosen, p.x, p.y), kBackdrop, 1)) << p.x << ", " << p.y;
    fs::create_directories(VELKARO_SCREENSHOT_DIR);
    fs::copy_file(chosen, fs::path(VELKARO_SCREENSHOT_DIR) / "30-choice.png", fs::copy_options::overwrite_existing);
}

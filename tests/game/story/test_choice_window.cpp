// The choice (sub-scene 2) and the message window around it, in the real
// story scene, headless, from a seeded save slot (game int 150 = 1, 145 = 2,
// 144 rows whose pictures are strings 40-43): the window's buttons, hiding
// with the backlog open, the right button doing nothing, and lost surfaces.

#include "game/story/CSelectScene.h"
#include "game/story/StoryVariables.h"
#include "tests/game/story/StoryRun.h"

#include <map>
#include <string>

using namespace story_run;

namespace {

constexpr uint32_t kRow = 0xE0E010;

POINT RowPoint(int32_t i)
{
    return POINT{400, 160 + 38 * i};
}

class ChoiceWindow : public StoryRunTest {
protected:
    void SetUp() override
    {
        StoryRunTest::SetUp();
        folder.AddFlatPicture("obj\\h_004_000.bmp", 488, 30, 0x4060A0);
        folder.AddFlatPicture("obj\\h_004_001.bmp", 488, 30, 0xA06040);
        for (int32_t i = 0; i < 3; ++i)
            folder.AddFlatPicture("obj\\h_000_00" + std::to_string(i + 1) + ".bmp", 664, 250, 0x506070);
        for (int32_t i = 0; i < 2; ++i)
            folder.AddFlatPicture("obj\\row" + std::to_string(i) + ".bmp", 400, 28, kRow);
        Seed();
    }

    // The slot a choice of two rows leaves, over the red stage.
    void Seed()
    {
        std::map<int32_t, int32_t> values{{story::kGameIntSaved, 1}, {story::kGameIntSubScene, 2},
            {story::kGameIntChoiceRowCount, 2}, {story::kGameIntPictureShown, 1}, {story::kGameIntChoiceRow, 9}};
        std::map<int32_t, std::string> strings{{story::kGameStringPicture, "bg\\red.bmp"}};
        for (int32_t i = 0; i < 2; ++i)
            strings[story::kGameStringChoiceImage + i] = "obj\\row" + std::to_string(i) + ".bmp";
        folder.WriteStore(story::kGameStoreFile, story::kGameValueCount, story::kGameStringCount, values, strings);
    }

    static CSelectScene* Current(ProbedStory& s)
    {
        return dynamic_cast<CSelectScene*>(s.GetSubScenes()->GetCurrentScene());
    }
};

} // namespace

// The auto and skip buttons reach the message sub-scene as themselves:
// auto sets game int 149, skip 148, the other one stays 0. Neither chooses.
TEST_F(ChoiceWindow, AutoAndSkipButtonsHandOnTheirOwnToggle)
{
    const struct {
        const char* name;
        int32_t button;
        int32_t on, off;
    } cases[] = {
        {"auto", 2, story::kGameIntAuto, story::kGameIntSkip},
        {"skip", 3, story::kGameIntSkip, story::kGameIntAuto},
    };
    for (const auto& c : cases) {
        Seed();
        std::vector<CInputEvent> input;
        Click(input, 20, ButtonMiddle(c.button));
        int32_t on = -1, off = -1;
        bool chosen = false;
        Play(
            {},
            [&](ProbedStory& story) {
                story.afterMove = [&](ProbedStory& s, int32_t frame) {
                    CSelectScene* choice = Current(s);
                    if (!choice)
                        return;
                    if (frame == 22) {
                        on = s.GetApp()->GetGameStore().Value(c.on);
                        off = s.GetApp()->GetGameStore().Value(c.off);
                    }
                    chosen = chosen || choice->GetList().IsSelected();
                };
            },
            input, 24);
        EXPECT_EQ(on, 1) << c.name;
        EXPECT_EQ(off, 0) << c.name;
        EXPECT_FALSE(chosen) << c.name;
    }
}

// Hiding the window while the backlog is open hides the backlog with it; a
// click shows both again.
TEST_F(ChoiceWindow, HidingTakesAnOpenBacklogAlong)
{
    std::vector<CInputEvent> input;
    CInputEvent move;
    move.at.frame = 18;
    move.kind = CInputEvent::Kind::Move;
    move.x = RowPoint(1).x;
    move.y = RowPoint(1).y;
    input.push_back(move);
    input.push_back(Wheel(20, -1));
    bool open = false, hidden = false, shown = false;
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
                CSpriteControl& sprites = choice->GetSprites();
                if (frame == 22) {
                    open = s.GetBacklog().IsOpen();
                    choice->OnHide();
                    hidden = choice->IsWindowHidden() && sprites.GetHidden(&s.GetBacklog()) &&
                        sprites.GetHidden(&s.GetWindow());
                    choice->ShowWindow();
                    shown = !sprites.GetHidden(&s.GetBacklog()) && !sprites.GetHidden(&s.GetWindow());
                }
            };
        },
        input, 24);
    EXPECT_TRUE(open);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(shown);
}

// Right button set to 2 (nothing): a row clicked in the same frame as the
// right button is not taken that frame; it is the next.
TEST_F(ChoiceWindow, RightButtonDoingNothingEndsTheFrame)
{
    folder.WriteSettings({{14, 2}});
    std::vector<CInputEvent> input;
    Click(input, 20, RowPoint(1));
    Click(input, 20, RowPoint(1), VK_RBUTTON);
    int32_t rowAt20 = -1, rowAt21 = -1;
    Play(
        {},
        [&](ProbedStory& story) {
            story.afterMove = [&](ProbedStory& s, int32_t frame) {
                if (frame == 20)
                    rowAt20 = s.GetApp()->GetGameStore().Value(story::kGameIntChoiceRow);
                if (frame == 21)
                    rowAt21 = s.GetApp()->GetGameStore().Value(story::kGameIntChoiceRow);
            };
        },
        input, 24);
    EXPECT_EQ(rowAt20, 9);
    EXPECT_EQ(rowAt21, 1);
}

// Lost surfaces take the stage again for the backdrop: a stage changed
// since the choice began shows at half after it.
TEST_F(ChoiceWindow, LostSurfacesTakeTheBackdropAgain)
{
    uint32_t before = 0, after = 0;
    Play(
        {},
        [&](ProbedStory& story) {
            story.afterMove = [&](ProbedStory& s, int32_t frame) {
                CSelectScene* choice = Current(s);
                if (!choice || frame != 20)
                    return;
                CSurface* backdrop = choice->GetBackdrop().GetSurface();
                before = backdrop->GetPixel(20, 20) & 0xFFFFFF;
                CAdvPictureControl* stage = s.GetPictureControl();
                stage->ShowColor(COLORREF{0xC00000}); // blue, 0x00BBGGRR
                stage->Commit(0, 0);
                stage->Update();
                choice->Lost();
                after = choice->GetBackdrop().GetSurface()->GetPixel(20, 20) & 0xFFFFFF;
            };
        },
        {}, 22);
    EXPECT_EQ(before, 0x601810u);
    EXPECT_EQ(after, 0x000060u);
}

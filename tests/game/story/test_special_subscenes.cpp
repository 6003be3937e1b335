// The chapter card (sub-scene 4) and the event sequence (sub-scene 5) in the
// real game, headless, taken up by the story scene from a seeded game store
// (a copy of a save slot: game int 150 = 1, 145 = the sub-scene). After
// either the story asks for the flow runner (sub-scene 3), whose stand-in
// returns to the title.

#include "game/story/CChapterCardScene.h"
#include "game/story/CEventSequenceScene.h"
#include "game/story/StoryVariables.h"
#include "tests/game/story/StoryRun.h"
#include "tests/support/RunCommand.h"

#include <cstdlib>
#include <map>
#include <sys/wait.h>

using namespace story_run;

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kTitle = 0xE0C040;
constexpr uint32_t kLastTitle = 0x40E0C0;
constexpr uint32_t kPictures[3] = {0x804020, 0x208040, 0x402080};
constexpr uint32_t kFrame = 0x101010;
constexpr uint32_t kStages[3] = {0xF00000, 0x00F000, 0x0000F0};
constexpr uint32_t kWipe = 0xF0F0F0;
constexpr uint32_t kSequenceTitle = 0xC0C000;

// What the story recorded: the frames at which sub-scene id was requested.
std::vector<int32_t> SubSceneFrames(const std::string& summary, int32_t id)
{
    std::vector<int32_t> frames;
    const std::string key = "{\"id\":" + std::to_string(id) + ",\"frame\":";
    const size_t list = summary.find("\"subScenes\":[");
    if (list == std::string::npos)
        return frames;
    const size_t end = summary.find(']', list);
    for (size_t at = summary.find(key, list); at != std::string::npos && at < end; at = summary.find(key, at + 1))
        frames.push_back(std::atoi(summary.c_str() + at + key.size()));
    return frames;
}

uint64_t Hash(CSurface* surface)
{
    uint64_t h = 1469598103934665603ull;
    for (int32_t y = 0; y < 600; y += 3)
        for (int32_t x = 0; x < 800; x += 3)
            h = (h ^ (surface->GetPixel(x, y) & 0xFFFFFF)) * 1099511628211ull;
    return h;
}

class SubScenes : public StoryRunTest {
protected:
    void SetUp() override
    {
        StoryRunTest::SetUp();
        CEventSequenceScene::ResetJitter();
        // Stripes, so that the ripple shows.
        folder.AddPicture("bg\\bg01a.bmp", 800, 600, [](int32_t x, int32_t) { return (x / 16) % 2 ? kRed : kBlue; });
        folder.AddFlatPicture("obj\\j_000_000.bmp", 160, 56, kTitle);
        folder.AddFlatPicture("obj\\j_000_013.bmp", 160, 56, kLastTitle);

        for (int32_t i = 0; i < 3; ++i)
            folder.AddFlatPicture("obj\\k_000_00" + std::to_string(i) + ".bmp", 800, 600, kPictures[i]);
        // A border of 40 pixels, clear inside.
        AddBmpWithAlpha(folder, "obj\\k_002_000.bmp", 800, 600, [](int32_t x, int32_t y) {
            const bool border = x < 40 || y < 40 || x >= 760 || y >= 560;
            return (border ? 0xFF000000u : 0u) | kFrame;
        });
        for (int32_t i = 0; i < 3; ++i)
            folder.AddFlatPicture("obj\\k_004_00" + std::to_string(i) + ".bmp", 48, 56, kStages[i]);
        folder.AddFlatPicture("obj\\k_004_004.bmp", 296, 296, kWipe);
        folder.AddRampRule("obj\\k_004_003.bmp", 296, 296);
        folder.AddFlatPicture("obj\\k_003_000.bmp", 256, 104, kSequenceTitle);
    }

    void Seed(int32_t subScene, std::map<int32_t, int32_t> values = {})
    {
        values[story::kGameIntSaved] = 1;
        values[story::kGameIntSubScene] = subScene;
        // GameFolder::WriteStore leaves the values it is not given undefined.
        CValueFile store = GameStore();
        store.Clear();
        for (const auto& [index, value] : values)
            store.Value(index) = value;
        fs::create_directories(folder / "save");
        ASSERT_TRUE(store.Save());
    }

    CValueFile GameStore()
    {
        CValueFile store;
        store.SetFileName(folder.EnginePath() + "\\" + story::kGameStoreFile);
        store.SetValueCount(story::kGameValueCount);
        store.SetStringCount(story::kGameStringCount);
        return store;
    }

    // The game store as the run left it.
    int32_t StoredInt(int32_t index)
    {
        CValueFile store = GameStore();
        EXPECT_TRUE(store.Load());
        return store.Value(index);
    }

    std::string Story() { return harness->SummaryJson(); }
};

template <class Scene>
Scene* Current(ProbedStory& s)
{
    return s.GetSubScenes() ? dynamic_cast<Scene*>(s.GetSubScenes()->GetCurrentScene()) : nullptr;
}

} // namespace

// The card's course from its states: it waits for the load's cross-fade
// (frame W is its first frame after it), fades the title in over 40 frames
// (W..W+39), holds 300 (W+40..W+339), takes one frame to cover (W+340) and
// fades to black over 30 (W+341..W+370), when it asks for the flow runner.
// Decide or cancel in the hold, or skipping, go to the cover at once.
TEST_F(SubScenes, ChapterCardRunsItsCourse)
{
    constexpr int32_t kW = 1;
    const struct {
        const char* name;
        int32_t chapter;
        std::vector<CInputEvent> input;
        int32_t chapterAfter;
        uint32_t title;
        int32_t returnAt;
    } cases[] = {
        {"first card", 0, {}, 1, kTitle, kW + 370},
        {"last title", 13, {}, 14, kLastTitle, kW + 370},
        {"past the titles", 14, {}, 15, 0, kW + 370},
        {"wrapping counter", INT32_MAX, {}, INT32_MIN, 0, kW + 370},
        {"click in the fade-in", 0, {ButtonAt(kW + 10, VK_LBUTTON, true), ButtonAt(kW + 11, VK_LBUTTON, false)}, 1,
            kTitle, kW + 370},
        {"click in the hold", 0, {ButtonAt(kW + 100, VK_LBUTTON, true), ButtonAt(kW + 101, VK_LBUTTON, false)}, 1,
            kTitle, kW + 100 + 30},
        {"cancel in the hold", 0, {ButtonAt(kW + 60, VK_RBUTTON, true), ButtonAt(kW + 61, VK_RBUTTON, false)}, 1,
            kTitle, kW + 60 + 30},
        // The hold ends on its first frame, W+40.
        {"ctrl held", 0, {KeyAt(1, VK_CONTROL, true)}, 1, kTitle, kW + 40 + 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Seed(4, {{story::kGameIntChapter, c.chapter}});
        int32_t firstFadeIn = -1;
        uint32_t titlePixel = 0xFFFFFFFF;
        bool titleLoaded = false;
        int32_t radius = 0, radiusFrames = 0;
        uint32_t blackAt = 0xFFFFFFFF;
        const int32_t returnAt = c.returnAt;
        Play(
            {},
            [&](ProbedStory& story) {
                story.afterMove = [&](ProbedStory& s, int32_t frame) {
                    CChapterCardScene* card = Current<CChapterCardScene>(s);
                    if (!card)
                        return;
                    if (firstFadeIn < 0 && card->GetState() == 1)
                        firstFadeIn = frame;
                    titleLoaded = card->GetTitle().GetSurface() != nullptr;
                    if (frame == 10) {
                        radius = card->GetRippleRadius();
                        radiusFrames = frame;
                    }
                };
                story.afterDraw = [&](ProbedStory& s, int32_t frame) {
                    // The title whole, the first frame of the hold.
                    if (frame == kW + 40)
                        titlePixel = s.Pixel(400, 300);
                    // The picture the card ends on, under the cover.
                    if (frame == returnAt)
                        blackAt = s.Pixel(400, 300);
                    if (frame == 60 && c.input.empty() && c.chapter == 0)
                        s.Screenshot("30-chapter-card.png");
                };
            },
            c.input, returnAt + 5);
        EXPECT_EQ(firstFadeIn, kW) << Story();
        EXPECT_EQ(titleLoaded, c.title != 0);
        if (c.title != 0)
            EXPECT_EQ(titlePixel, c.title);
        else
            EXPECT_NE(titlePixel, kTitle);
        // One ring step a frame from the card's first frame on.
        EXPECT_EQ(radius, radiusFrames);
        EXPECT_EQ(SubSceneFrames(Story(), 4), std::vector<int32_t>{1});
        EXPECT_EQ(SubSceneFrames(Story(), 3), std::vector<int32_t>{c.returnAt});
        EXPECT_EQ(blackAt, 0u);
        // The flow runner's stand-in returns to the title the frame after.
        const std::vector<std::string> requests = Requests(*harness);
        EXPECT_NE(
            std::find(requests.begin(), requests.end(), "Change 7@" + std::to_string(c.returnAt + 1)), requests.end());
        EXPECT_EQ(StoredInt(story::kGameIntChapter), c.chapterAfter);
        EXPECT_EQ(StoredInt(story::kGameIntSubScene), 3);
    }
}

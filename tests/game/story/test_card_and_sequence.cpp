// The chapter card (sub-scene 4) and the event sequence (sub-scene 5) in the
// real game, headless, taken up by the story scene from a seeded game store
// (a copy of a save slot: game int 150 = 1, 145 = the sub-scene, the flow
// file and the position after the command that asked for it). After either
// the flow runner (sub-scene 3) goes on with the next record, which calls a
// scene script that waits. One test reaches both from a new story's flow
// script instead.

#include "engine/pixel/BltRipple.h"
#include "engine/pixel/CRuleMask.h"
#include "game/story/CChapterCardScene.h"
#include "game/story/CEventSequenceScene.h"
#include "game/story/StoryVariables.h"
#include "tests/game/story/StoryRun.h"
#include "tests/support/RunCommand.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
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
constexpr uint32_t kOverlay = 0x60A0E0;
// The overlay's band, the same at every x so that its strips and their
// offsets all show it.
constexpr int32_t kOverlayTop = 60, kOverlayBottom = 64;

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

std::vector<uint8_t> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path ToolPath(const char* name)
{
    return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin" / name;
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

        // With black lines 50 pixels apart, so that the jitter shows.
        for (int32_t i = 0; i < 3; ++i)
            folder.AddPicture("obj\\k_000_00" + std::to_string(i) + ".bmp", 800, 600,
                [i](int32_t x, int32_t y) { return x % 50 == 25 || y % 50 == 25 ? 0u : kPictures[i]; });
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
        AddBmpWithAlpha(folder, "obj\\k_001_000.bmp", 800, 600,
            [](int32_t, int32_t y) { return (y >= kOverlayTop && y < kOverlayBottom ? 0xFF000000u : 0u) | kOverlay; });

        AddScript(kFlow,
            ".flow\nstart\n"
            "chapter\n"                      // line 3
            "call_scene \"sc\\\\w.txt\"\n"   // line 4
            "event\n"                        // line 5
            "call_scene \"sc\\\\w.txt\"\n"); // line 6
        AddScript("sc\\w.txt", ".scene\nstart\nwait 60000\n");
    }

    static constexpr const char* kFlow = "cfg\\flow\\0.txt";
    // The records after the card's and the sequence's command.
    static constexpr int32_t kAfterCard = 4;
    static constexpr int32_t kAfterSequence = 6;

    // The frame the flow file's record at `line` first ran; -1 when none.
    int32_t FlowRan(uint32_t line) const
    {
        for (const Ran& r : ran)
            if (r.file == kFlow && r.line == line)
                return r.frame;
        return -1;
    }

    void Seed(int32_t subScene, std::map<int32_t, int32_t> values = {}, std::map<int32_t, std::string> strings = {})
    {
        values[story::kGameIntSaved] = 1;
        values[story::kGameIntSubScene] = subScene;
        values[story::kGameIntFlowPosition] = subScene == 4 ? kAfterCard : kAfterSequence;
        strings[story::kGameStringFlowFile] = kFlow;
        folder.WriteStore(story::kGameStoreFile, story::kGameValueCount, story::kGameStringCount, values, strings);
    }

    // The game store as the run left it.
    int32_t StoredInt(int32_t index)
    {
        CValueFile store;
        store.SetFileName(folder.EnginePath() + "\\" + story::kGameStoreFile);
        store.SetValueCount(story::kGameValueCount);
        store.SetStringCount(story::kGameStringCount);
        EXPECT_TRUE(store.Load());
        return store.Value(index);
    }

    std::string Story() { return harness->SummaryJson(); }
};

// The screen's backdrop beside the stripes rippled at a radius, and beside
// the plain stripes, on every fourth pixel outside the title.
struct RippleSeen {
    int32_t compared = 0, unlikeReference = 0, unlikePlain = 0;
};
RippleSeen CompareRipple(ProbedStory& s, int32_t radius)
{
    RippleSeen seen;
    CImageSprite stripes;
    CSurface* screen = s.GetApp()->GetFader().GetDrawSurface();
    CSurface reference;
    if (!stripes.Load("bg\\bg01a.bmp", 0, false) || !reference.Create(800, 600, screen->GetBpp(), false))
        return seen;
    BuildDistanceTable();
    const RECT whole = {0, 0, 800, 600};
    BltRipple(&reference, stripes.GetSurface(), POINT{0, 20}, POINT{0, 0}, whole, whole, 256, radius);
    for (int32_t y = 0; y < 600; y += 4)
        for (int32_t x = 0; x < 800; x += 4) {
            if (x >= 320 && x < 480 && y >= 272 && y < 328)
                continue;
            const uint32_t shown = s.Pixel(x, y);
            ++seen.compared;
            seen.unlikeReference += shown != (reference.GetPixel(x, y) & 0xFFFFFF);
            seen.unlikePlain += shown != (stripes.GetSurface()->GetPixel(x, y) & 0xFFFFFF);
        }
    return seen;
}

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
        // What the monitor is told, at the flow's record; none when null.
        const char* report = nullptr;
    } cases[] = {
        {"first card", 0, {}, 1, kTitle, kW + 370},
        {"last title", 13, {}, 14, kLastTitle, kW + 370},
        {"missing title", 1, {}, 2, 0, kW + 370, "chapter title \"obj\\j_000_001.bmp\" does not load"},
        {"past the titles", 14, {}, 15, 0, kW + 370, "chapter 15 outside 1-14: no title"},
        {"wrapping counter", INT32_MAX, {}, INT32_MIN, 0, kW + 370, "chapter -2147483648 outside 1-14: no title"},
        {"click in the fade-in", 0, {ButtonAt(kW + 10, VK_LBUTTON, true), ButtonAt(kW + 11, VK_LBUTTON, false)}, 1,
            kTitle, kW + 370},
        {"click in the hold", 0, {ButtonAt(kW + 100, VK_LBUTTON, true), ButtonAt(kW + 101, VK_LBUTTON, false)}, 1,
            kTitle, kW + 100 + 30},
        {"cancel in the hold", 0, {ButtonAt(kW + 60, VK_RBUTTON, true), ButtonAt(kW + 61, VK_RBUTTON, false)}, 1,
            kTitle, kW + 60 + 30},
        // The hold ends on its first frame, W+40. Ctrl goes up after the
        // return: the key state outlives the run, and later runs in this
        // process would skip.
        {"ctrl held", 0, {KeyAt(1, VK_CONTROL, true), KeyAt(kW + 40 + 30 + 2, VK_CONTROL, false)}, 1, kTitle,
            kW + 40 + 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reports.clear();
        ran.clear();
        // A picture in slot 1 when the card starts, which it clears.
        Seed(4, {{story::kGameIntChapter, c.chapter}, {story::kGameIntPictureShown + 1, 1}},
            {{story::kGameStringPicture + 1, "obj\\j_000_013.bmp"}});
        bool stageCleared = false;
        int32_t firstFadeIn = -1;
        uint32_t titlePixel = 0xFFFFFFFF;
        bool titleLoaded = false;
        int32_t radius = 0, radiusFrames = 0;
        uint32_t blackAt = 0xFFFFFFFF, fading = 0xFFFFFFFF;
        std::vector<uint32_t> corners;
        RippleSeen ripple;
        int32_t returnFade = 0;
        const int32_t returnAt = c.returnAt;
        Play(
            {},
            [&](ProbedStory& story) {
                story.afterMove = [&](ProbedStory& s, int32_t frame) {
                    if (frame >= returnAt && s.GetApp()->GetFader().IsActive())
                        ++returnFade;
                    CChapterCardScene* card = Current<CChapterCardScene>(s);
                    if (!card)
                        return;
                    if (firstFadeIn < 0 && card->GetState() == 1)
                        firstFadeIn = frame;
                    if (frame == kW) {
                        CValueFile& store = s.GetApp()->GetGameStore();
                        stageCleared = store.Value(story::kGameIntPictureShown + 1) == 0 &&
                            store.String(story::kGameStringPicture + 1).empty();
                    }
                    titleLoaded = card->GetTitle().GetSurface() != nullptr;
                    if (frame == 10) {
                        radius = card->GetRippleRadius();
                        radiusFrames = frame;
                    }
                };
                story.afterDraw = [&](ProbedStory& s, int32_t frame) {
                    // The title whole, the first frame of the hold.
                    if (frame == kW + 40) {
                        titlePixel = s.Pixel(400, 300);
                        corners = {s.Pixel(320, 272), s.Pixel(479, 327), s.Pixel(319, 272), s.Pixel(480, 327)};
                    }
                    // Halfway through the fade to black.
                    if (frame == returnAt - 15)
                        fading = s.Pixel(400, 300);
                    CChapterCardScene* card = Current<CChapterCardScene>(s);
                    if (frame == kW + 100 && card && c.chapter == 0 && c.input.empty())
                        ripple = CompareRipple(s, card->GetRippleRadius());
                    // The picture the card ends on, under the cover.
                    if (frame == returnAt)
                        blackAt = s.Pixel(400, 300);
                    if (frame == 60 && c.input.empty() && c.chapter == 0)
                        s.Screenshot("30-chapter-card.png");
                };
            },
            c.input, returnAt + 25);
        EXPECT_EQ(firstFadeIn, kW) << Story();
        EXPECT_TRUE(stageCleared);
        // The flow runner comes in with a cross-fade of 10 frames.
        EXPECT_EQ(returnFade, 10);
        EXPECT_EQ(titleLoaded, c.title != 0);
        std::vector<std::string> card;
        std::copy_if(reports.begin(), reports.end(), std::back_inserter(card),
            [](const std::string& r) { return r.find("chapter") != std::string::npos; });
        EXPECT_EQ(card.size(), c.report ? 1u : 0u);
        if (c.report && !card.empty()) {
            // The flow's file and record, as the monitor shows every fault.
            EXPECT_EQ(card[0].rfind(std::string(kFlow) + ":", 0), 0u) << card[0];
            EXPECT_NE(card[0].find(": id "), std::string::npos) << card[0];
            EXPECT_TRUE(card[0].ends_with(c.report)) << card[0];
        }
        if (c.title != 0) {
            EXPECT_EQ(titlePixel, c.title);
            // The title's corners at (320, 272) and (479, 327), the stripes
            // beside them.
            ASSERT_EQ(corners.size(), 4u);
            EXPECT_EQ(corners[0], c.title);
            EXPECT_EQ(corners[1], c.title);
            EXPECT_NE(corners[2], c.title);
            EXPECT_NE(corners[3], c.title);
            // The cover over the title, strictly between it and black.
            for (int shift : {0, 8, 16}) {
                const uint32_t now = (fading >> shift) & 0xFF, full = (c.title >> shift) & 0xFF;
                EXPECT_TRUE(now > 0 && now < full) << std::hex << fading;
            }
        } else {
            EXPECT_NE(titlePixel, kTitle);
        }
        if (c.chapter == 0 && c.input.empty()) {
            // The backdrop is the stripes rippled about the centre 20 below
            // the middle, at the card's radius.
            EXPECT_GT(ripple.compared, 0);
            EXPECT_EQ(ripple.unlikeReference, 0);
            EXPECT_GT(ripple.unlikePlain, 0);
        }
        // One ring step a frame from the card's first frame on.
        EXPECT_EQ(radius, radiusFrames);
        EXPECT_EQ(SubSceneFrames(Story(), 4), std::vector<int32_t>{1});
        EXPECT_EQ(SubSceneFrames(Story(), 3), std::vector<int32_t>{c.returnAt});
        EXPECT_EQ(blackAt, 0u);
        // The flow goes on the frame after.
        EXPECT_EQ(FlowRan(kAfterCard), c.returnAt + 1);
        EXPECT_EQ(StoredInt(story::kGameIntChapter), c.chapterAfter);
        EXPECT_EQ(StoredInt(story::kGameIntSubScene), 1);
    }
}

// A card asked for with a cross-fade starts its title when the fade is over.
TEST_F(SubScenes, ChapterCardWaitsForTheCrossFade)
{
    Seed(4);
    int32_t fadeFrames = 0, firstFadeIn = -1;
    bool movedDuringFade = false;
    Play(
        {},
        [&](ProbedStory& story) {
            story.onInit = [](ProbedStory& s) { s.GetApp()->GetFader().Start(1, 20); };
            story.afterMove = [&](ProbedStory& s, int32_t frame) {
                CChapterCardScene* card = Current<CChapterCardScene>(s);
                if (!card)
                    return;
                if (s.GetApp()->GetFader().IsActive()) {
                    ++fadeFrames;
                    movedDuringFade = movedDuringFade || card->GetState() != 0;
                } else if (firstFadeIn < 0) {
                    firstFadeIn = frame;
                    EXPECT_EQ(card->GetState(), 1);
                }
            };
        },
        {}, 40);
    EXPECT_GE(fadeFrames, 19);
    EXPECT_FALSE(movedDuringFade);
    EXPECT_EQ(firstFadeIn, fadeFrames + 1);
}

// The sequence's course from its states: the opening's three wipes start at
// O, O + 71 and O + 142 (61 steps of 17 each, the last one clamped, then 10
// frames still); the main part starts at P = O + 213; the title waits 120
// frames (P+1..P+120), comes in at P+121, fades in over 43 frames, holds
// 360 (P+165..P+524), fades out over 43, waits 120 (P+568..P+687) and ends
// at P+688, when the flow runner is asked for: O + 901 in all.
TEST_F(SubScenes, EventSequenceRunsItsCourse)
{
    constexpr int32_t kO = 1, kP = kO + 213, kEnd = kP + 688;
    Seed(5);
    int32_t opening = -1, mainPart = -1;
    bool jitterInRange = true;
    // The jitter's frames as seen against the frame before, the lines it
    // moves, and the frames with an offset.
    CEventSequenceScene::Jitter before;
    bool haveBefore = false;
    std::vector<std::string> jitterFaults;
    int32_t jumps = 0, shiftedH = 0, shiftedV = 0, lineFaults = 0;
    // The main part's first frame and each frame that loads a picture place
    // the pictures at (0, 0) after the jitter: those frames are left out.
    int32_t lastPhase = -1, lastPictureState = -1;
    bool placed = false;
    // Picture B's alpha while the first picture fades in.
    std::vector<int32_t> fadeIn;
    int32_t returnFade = 0;
    std::vector<int32_t> firstWipe;
    std::map<int32_t, std::map<std::string, uint32_t>> seen;
    Play(
        {},
        [&](ProbedStory& story) {
            story.afterMove = [&](ProbedStory& s, int32_t frame) {
                if (frame >= kEnd && s.GetApp()->GetFader().IsActive())
                    ++returnFade;
                CEventSequenceScene* sequence = Current<CEventSequenceScene>(s);
                if (!sequence)
                    return;
                if (opening < 0 && sequence->GetPhase() == 0)
                    opening = frame;
                if (mainPart < 0 && sequence->GetPhase() == 1)
                    mainPart = frame;
                const CEventSequenceScene::Jitter& j = CEventSequenceScene::GetJitter();
                jitterInRange = jitterInRange && j.h >= -1 && j.h <= 1 && j.v >= -20 && j.v <= 9;
                // The vertical jump: still while its countdown runs above 3;
                // at 3 the row jumps (and the horizontal offset stops) and
                // holds for the two frames after.
                if (haveBefore && before.vCountdown > 0) {
                    const std::string at = " at frame " + std::to_string(frame);
                    if (j.vCountdown != before.vCountdown - 1)
                        jitterFaults.push_back("countdown" + at);
                    if (before.vCountdown > 3 && j.v != 0)
                        jitterFaults.push_back("moved early" + at);
                    if (before.vCountdown == 3) {
                        ++jumps;
                        if (j.h != 0)
                            jitterFaults.push_back("offset kept at the jump" + at);
                    }
                    if (before.vCountdown < 3 && j.v != before.v)
                        jitterFaults.push_back("jump not held" + at);
                }
                before = j;
                haveBefore = true;
                const int32_t state = sequence->GetPictureState();
                placed = sequence->GetPhase() != lastPhase || (state != lastPictureState && (state == 1 || state == 5));
                lastPhase = sequence->GetPhase();
                lastPictureState = state;
                if (sequence->GetPhase() == 1 && sequence->GetPictureIndex() == 1 && sequence->GetPictureState() == 1)
                    fadeIn.push_back(sequence->GetPictureB().GetAlpha());
                if (sequence->GetPhase() == 0 && sequence->GetOpeningState() <= 2 &&
                    (firstWipe.empty() || firstWipe.back() != sequence->GetWipeProgress()))
                    firstWipe.push_back(sequence->GetWipeProgress());
            };
            story.afterDraw = [&](ProbedStory& s, int32_t frame) {
                if (!Current<CEventSequenceScene>(s) || s.GetApp()->GetFader().IsActive())
                    return;
                if (Current<CEventSequenceScene>(s)->GetPhase() == 1 && !placed) {
                    // The black line at picture x 75 follows the offset.
                    const CEventSequenceScene::Jitter& j = CEventSequenceScene::GetJitter();
                    shiftedH += j.h != 0;
                    shiftedV += j.v != 0;
                    lineFaults += s.Pixel(75 + j.h, 100 + j.v) != 0 || s.Pixel(76 + j.h, 100 + j.v) == 0;
                }
                auto& f = seen[frame];
                // The wipe's rule rises from left to right: its left end
                // shows first.
                f["wipe left"] = s.Pixel(272, 200);
                f["wipe right"] = s.Pixel(530, 200);
                f["middle"] = s.Pixel(400, 300);
                f["frame"] = s.Pixel(10, 10);
                f["picture"] = s.Pixel(100, 100);
                f["overlay"] = s.Pixel(600, kOverlayTop + 1);
                f["under overlay"] = s.Pixel(600, 45);
                if (frame == 100)
                    s.Screenshot("30-event-sequence.png");
            };
        },
        {}, kEnd + 25);
    EXPECT_EQ(opening, kO);
    EXPECT_EQ(mainPart, kP);
    EXPECT_TRUE(jitterInRange);
    EXPECT_EQ(jitterFaults, std::vector<std::string>{});
    EXPECT_GT(jumps, 0);
    EXPECT_GT(shiftedH, 0);
    EXPECT_GT(shiftedV, 0);
    EXPECT_EQ(lineFaults, 0);
    // Up by 6 a frame after the frame that loads it, until 256 ends the fade.
    std::vector<int32_t> steps6;
    for (int32_t a = 6; a < 256; a += 6)
        steps6.push_back(a);
    ASSERT_FALSE(fadeIn.empty());
    EXPECT_EQ(std::vector<int32_t>(fadeIn.begin() + 1, fadeIn.end()), steps6);
    std::vector<int32_t> steps;
    for (int32_t p = 17; p < 1024; p += 17)
        steps.push_back(p);
    steps.push_back(1024);
    EXPECT_EQ(firstWipe, steps);
    EXPECT_EQ(steps.size(), 61u);

    const struct {
        int32_t frame;
        const char* where;
        uint32_t colour;
    } pixels[] = {
        {kO + 29, "wipe left", kWipe},
        {kO + 29, "wipe right", kPictures[0]},
        {kO + 29, "middle", kStages[0]},
        {kO + 29, "frame", kFrame},
        {kO + 60, "wipe right", kWipe},
        {kO + 71 + 29, "middle", kStages[1]},
        {kO + 71 + 29, "wipe right", kPictures[0]},
        {kO + 142 + 29, "middle", kStages[2]},
        {kP, "middle", kPictures[0]},
        {kP, "wipe left", kPictures[0]},
        {kP + 200, "middle", kSequenceTitle},
        {kP + 200, "frame", kFrame},
        {kP + 200, "picture", kPictures[0]},
        {kP + 200, "under overlay", kPictures[0]},
        {kP + 600, "middle", kPictures[0]},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(seen[p.frame][p.where], p.colour) << p.where << " at frame " << p.frame;
    // The overlay's band over the picture; its strips are stretched, which
    // may round a component by a step or two.
    for (int shift : {0, 8, 16}) {
        const int32_t shown = (seen[kP + 200]["overlay"] >> shift) & 0xFF, band = (kOverlay >> shift) & 0xFF;
        EXPECT_LE(std::abs(shown - band), 2) << std::hex << seen[kP + 200]["overlay"];
    }

    EXPECT_EQ(SubSceneFrames(Story(), 5), std::vector<int32_t>{1});
    EXPECT_EQ(SubSceneFrames(Story(), 3), std::vector<int32_t>{kEnd});
    // The flow runner comes in with a cross-fade of 20 frames.
    EXPECT_EQ(returnFade, 20);
    EXPECT_EQ(FlowRan(kAfterSequence), kEnd + 1);
    EXPECT_EQ(StoredInt(story::kGameIntSubScene), 1);
}

// The program from a slot seeded with sav: two runs give the same pictures
// (the jitter draws from a generator seeded by the frame clock), and
// decide, cancel and Ctrl change nothing, not even the frame of the return.
TEST_F(SubScenes, EventSequenceIgnoresInputAndRepeatsItself)
{
    std::string seed = "{\"values\": [";
    for (int32_t i = 0; i < story::kGameValueCount; ++i)
        seed += std::string(i ? ", " : "") +
            (i == story::kGameIntSaved                 ? "1"
                    : i == story::kGameIntSubScene     ? "5"
                    : i == story::kGameIntFlowPosition ? std::to_string(kAfterSequence)
                                                       : "0");
    seed += "], \"strings\": [";
    for (int32_t i = 0; i < story::kGameStringCount; ++i)
        seed += std::string(i ? ", " : "") + (i == story::kGameStringFlowFile ? "\"cfg\\\\flow\\\\0.txt\"" : "\"\"");
    std::ofstream(folder / "seed.json") << seed << "]}";
    std::ofstream(folder / "input.txt") << "20 click left 400 300\n"
                                           "90 click right 400 300\n"
                                           "150 key space\n"
                                           "300 keydown ctrl\n"
                                           "500 click left 400 300\n"
                                           "700 keyup ctrl\n"
                                           "800 key enter\n";
    const auto run = [&](const std::string& name, bool input) {
        int status = 0;
        const std::string saved = RunCommand(ToolPath("sav").string() + " write " +
                (folder / "save" / "save00.sav").string() + " 1000 100 < " + (folder / "seed.json").string() + " 2>&1",
            &status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << saved;
        const std::string out = RunCommand("SDL_NO_SIGNAL_HANDLERS=1 timeout 120 " + ToolPath("velkaro").string() +
                " --headless --start-scene 21 --frames 910 --screenshot-at 30,100,171,400,700,890 --screenshot-dir " +
                (folder / name).string() + (input ? " --input " + (folder / "input.txt").string() : "") + " --data " +
                folder.Path().string(),
            &status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << out;
        return out;
    };
    const std::string first = run("first", false);
    const std::string second = run("second", false);
    const std::string pressed = run("pressed", true);
    for (const std::string* out : {&first, &second, &pressed}) {
        EXPECT_EQ(SubSceneFrames(*out, 5), std::vector<int32_t>{1}) << *out;
        EXPECT_EQ(SubSceneFrames(*out, 3), std::vector<int32_t>{902}) << *out;
    }
    for (const char* shot : {"000030.png", "000100.png", "000171.png", "000400.png", "000700.png", "000890.png"}) {
        const std::vector<uint8_t> picture = ReadFile(folder / "first" / shot);
        EXPECT_FALSE(picture.empty()) << shot;
        EXPECT_EQ(ReadFile(folder / "second" / shot), picture) << shot;
        EXPECT_EQ(ReadFile(folder / "pressed" / shot), picture) << shot;
    }
}

// A sequence that goes with the story during its opening takes its wipe's
// rule with it.
TEST_F(SubScenes, EventSequenceEndedInItsOpeningDropsTheRule)
{
    Seed(5);
    bool loaded = false;
    Play(
        {},
        [&](ProbedStory& story) {
            story.afterMove = [&](ProbedStory& s, int32_t frame) {
                CEventSequenceScene* sequence = Current<CEventSequenceScene>(s);
                if (frame == 10 && sequence && sequence->GetPhase() == 0)
                    loaded = BlitRuleMask.GetMap() != nullptr;
            };
        },
        {}, 20);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(BlitRuleMask.GetMap(), nullptr);
}

// A new story reaches both from its flow script: the chapter command asks
// for the card with a cross-fade of 30 frames, which the card waits out
// (its first frame W) and at its end (W + 370) hands back to the flow
// runner; the next record asks for the sequence and the flow runs on in
// the same frame to a jump. The sequence starts the frame after (O) and at
// its end (O + 901) hands back to the jumped-to script, which calls a scene
// script.
TEST_F(SubScenes, AFlowReachesTheCardAndTheSequence)
{
    AddScript(kFlow,
        ".flow\nstart\n"
        "chapter\n"                                // line 3
        "event\n"                                  // line 4
        "jump_flow \"cfg\\\\flow\\\\2_1.txt\"\n"); // line 5
    AddScript("cfg\\flow\\2_1.txt", ".flow\nstart\ncall_scene \"sc\\\\w.txt\"\n");
    int32_t cardAt = -1, fadeInAt = -1, sequenceAt = -1, mainPartAt = -1;
    uint32_t cardTitle = 0, sequenceTitle = 0;
    Play(
        {},
        [&](ProbedStory& story) {
            story.afterMove = [&](ProbedStory& s, int32_t frame) {
                if (CChapterCardScene* card = Current<CChapterCardScene>(s)) {
                    if (cardAt < 0)
                        cardAt = frame;
                    if (fadeInAt < 0 && card->GetState() == 1)
                        fadeInAt = frame;
                }
                if (CEventSequenceScene* sequence = Current<CEventSequenceScene>(s)) {
                    if (sequenceAt < 0)
                        sequenceAt = frame;
                    if (mainPartAt < 0 && sequence->GetPhase() == 1)
                        mainPartAt = frame;
                }
            };
            story.afterDraw = [&](ProbedStory& s, int32_t frame) {
                if (fadeInAt > 0 && frame == fadeInAt + 40)
                    cardTitle = s.Pixel(400, 300);
                if (mainPartAt > 0 && frame == mainPartAt + 200)
                    sequenceTitle = s.Pixel(400, 300);
            };
        },
        {}, 1320);
    // The fade starts with the command at frame 1 and is over 30 frames on.
    constexpr int32_t kW = 1 + 30, kO = kW + 372;
    EXPECT_EQ(cardAt, 2);
    EXPECT_EQ(fadeInAt, kW);
    EXPECT_EQ(sequenceAt, kO);
    EXPECT_EQ(mainPartAt, kO + 213);
    EXPECT_EQ(cardTitle, kTitle);
    EXPECT_EQ(sequenceTitle, kSequenceTitle);
    EXPECT_EQ(SubSceneRequests(Story()),
        (std::vector<std::string>{"3@1", "4@1", "3@" + std::to_string(kW + 370), "5@" + std::to_string(kW + 371),
            "3@" + std::to_string(kO + 901), "1@" + std::to_string(kO + 902)}));
    EXPECT_EQ(FlowRan(3), 1);
    EXPECT_EQ(FlowRan(4), kW + 371);
    EXPECT_EQ(FlowRan(5), kW + 371);
    int32_t nextAt = -1;
    for (const Ran& r : ran)
        if (r.file == "cfg\\flow\\2_1.txt" && r.line == 3)
            nextAt = r.frame;
    EXPECT_EQ(nextAt, kO + 902);
    EXPECT_NE(harness->SummaryJson().find("{\"frame\":" + std::to_string(kW + 371) +
                  ",\"file\":\"cfg\\\\flow\\\\2_1.txt\",\"record\":1,\"depth\":0}"),
        std::string::npos)
        << Story();
    EXPECT_EQ(StoredInt(story::kGameIntChapter), 1);
    EXPECT_EQ(StoredInt(story::kGameIntSubScene), 1);
}

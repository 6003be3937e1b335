#include "engine/graphics/CImageSprite.h"
#include "engine/platform/Audio.h"
#include "engine/sound/CDirectSound.h"
#include "engine/sound/CDirectSoundManager.h"
#include "tests/game/story/StoryPartsTest.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace story_parts;

namespace {

// あいうえお in Shift-JIS.
const std::string kFive = "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8";
const std::string kName = "Kon";
// The page cursor's middle.
constexpr POINT kCursor{592 + kCursorCell / 2, 544 + kCursorCell / 2};

// Pixels of the colour inside the rectangle.
int32_t Count(Parts& p, RECT r, uint32_t colour)
{
    int32_t n = 0;
    for (int32_t y = std::max<int32_t>(r.top, 0); y < std::min<int32_t>(r.bottom, 600); ++y)
        for (int32_t x = std::max<int32_t>(r.left, 0); x < std::min<int32_t>(r.right, 800); ++x)
            n += p.Pixel(x, y) == colour;
    return n;
}

// Pixels near white (every channel at least 0xE0) or near yellow (red and
// green at least 0xE0, blue at most 0x20) inside the rectangle: the text's
// own colour where the letters are solid.
int32_t Whitish(Parts& p, RECT r, bool yellow)
{
    int32_t n = 0;
    for (int32_t y = std::max<int32_t>(r.top, 0); y < std::min<int32_t>(r.bottom, 600); ++y) {
        for (int32_t x = std::max<int32_t>(r.left, 0); x < std::min<int32_t>(r.right, 800); ++x) {
            const uint32_t c = p.Pixel(x, y);
            const bool rg = (c >> 16) >= 0xE0 && (c >> 8 & 0xFF) >= 0xE0;
            n += rg && (yellow ? (c & 0xFF) <= 0x20 : (c & 0xFF) >= 0xE0);
        }
    }
    return n;
}

// Pixels other than the ground inside the rectangle.
int32_t Ink(Parts& p, RECT r)
{
    return (r.right - r.left) * (r.bottom - r.top) - Count(p, r, kGround);
}

// The middle of glyph k's picture on line 0, clear of its neighbours'
// margins.
RECT GlyphCore(CMessageText& text, int32_t k)
{
    const RECT r = text.GetPlainSprite(0, k)->GetDestRect();
    return RECT{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
}

// When each glyph of line 0 begins to show and when it stands whole, in
// frames from a Begin just made (frame 0: drawn before any update), over a
// number of frames; -1 where a glyph never shows. growing is false when a
// glyph never shows or reaches its final ink before it stands.
struct GlyphTimes {
    std::vector<int32_t> starts, stands;
    bool growing = true;
};

GlyphTimes WatchGlyphs(Parts& p, int32_t glyphs, int32_t frames)
{
    std::vector<std::vector<int32_t>> ink(glyphs);
    for (int32_t f = 0; f <= frames; ++f) {
        if (f > 0)
            p.Frame();
        else
            p.Draw();
        for (int32_t k = 0; k < glyphs; ++k)
            ink[k].push_back(Ink(p, GlyphCore(p.panel.GetText(), k)));
    }
    GlyphTimes times;
    for (const std::vector<int32_t>& glyph : ink) {
        const int32_t final = glyph.back();
        const auto first = std::find_if(glyph.begin(), glyph.end(), [](int32_t v) { return v > 0; });
        const auto stands = std::find(glyph.begin(), glyph.end(), final);
        times.growing = times.growing && final > 0 && std::all_of(first, stands, [&](int32_t v) { return v < final; });
        times.starts.push_back(first == glyph.end() ? -1 : int32_t(first - glyph.begin()));
        times.stands.push_back(final > 0 ? int32_t(stands - glyph.begin()) : -1);
    }
    return times;
}

class MessagePanel : public StoryPartsTest {};

// The name comes at once, white; glyph k starts k frames after the first
// and stands in its fifth update.
TEST_F(MessagePanel, NameAtOnceTextGlyphByGlyph)
{
    Run([](Parts& p) {
        p.panel.SetMessage(kName, kFive);
        p.Draw();
        const RECT name = p.panel.GetName().GetDestRect();
        EXPECT_EQ(name.left, 42);
        EXPECT_EQ(name.top, 444);
        EXPECT_EQ(Whitish(p, name, false), 0) << "shown before Begin";
        int32_t tx = 0, ty = 0;
        p.panel.GetText().GetPosition(tx, ty);
        EXPECT_EQ(tx, 42);
        EXPECT_EQ(ty, 473);
        EXPECT_EQ(p.panel.GetMessage(), kFive);
        EXPECT_FALSE(p.panel.IsTextActive());

        p.panel.Begin();
        p.Draw();
        EXPECT_GT(Whitish(p, name, false), 20);
        EXPECT_TRUE(p.panel.IsTextAppearing());

        // Glyph k starts in frame k; the frame it started in is the first
        // of its fade's five.
        const GlyphTimes times = WatchGlyphs(p, 5, 14);
        EXPECT_FALSE(p.panel.IsTextAnimating());
        EXPECT_EQ(times.starts, (std::vector<int32_t>{0, 1, 2, 3, 4}));
        EXPECT_EQ(times.stands, (std::vector<int32_t>{4, 5, 6, 7, 8}));
        EXPECT_TRUE(times.growing);
    });
}

// Shown in the first update after the text stands; cell 0 for 6 updates,
// then every cell for 7, round again to 0.
TEST_F(MessagePanel, PageCursor)
{
    Run([](Parts& p) {
        p.window.Show();
        p.panel.SetMessage(kName, kFive);
        p.panel.Begin();
        int32_t updates = 0;
        while (p.panel.IsTextAnimating() && updates < 100) {
            p.Frame();
            ++updates;
            if (p.panel.IsTextAnimating()) {
                EXPECT_FALSE(p.panel.IsCursorShown()) << "update " << updates;
            }
        }
        ASSERT_FALSE(p.panel.IsTextAnimating());
        // The update in which the text came to stand looked before it did.
        EXPECT_FALSE(p.panel.IsCursorShown());
        EXPECT_EQ(p.Pixel(kCursor.x, kCursor.y), kFrameColour);

        std::vector<int32_t> expected;
        expected.insert(expected.end(), 6, 0);
        for (int32_t c : {1, 2, 3, 4, 5, 0})
            expected.insert(expected.end(), 7, c);
        expected.push_back(1);
        std::vector<int32_t> seen;
        for (size_t u = 0; u < expected.size(); ++u) {
            p.Frame();
            const uint32_t colour = p.Pixel(kCursor.x, kCursor.y);
            int32_t cell = -1;
            for (int32_t c = 0; c < 6; ++c)
                if (colour == CursorColour(c))
                    cell = c;
            seen.push_back(cell);
        }
        EXPECT_EQ(seen, expected);
        // The colour key's frame around the cell lets the window through.
        EXPECT_EQ(p.Pixel(592, 544), kFrameColour);

        p.Screenshot("27-window.png");
    });
}

// ShowAll and Hide take the cursor with them in the next update; Clear
// forgets the message; text beyond 4 lines is not drawn.
TEST_F(MessagePanel, ShowAllHideAndClear)
{
    Run([](Parts& p) {
        p.panel.SetMessage(kName, kFive);
        p.panel.Begin();
        p.Frame();
        ASSERT_TRUE(p.panel.IsTextAppearing());
        p.panel.ShowAll();
        p.Draw();
        EXPECT_EQ(p.Pixel(kCursor.x, kCursor.y), kGround);
        p.Frame();
        EXPECT_EQ(p.Pixel(kCursor.x, kCursor.y), CursorColour(0));

        p.panel.Hide();
        p.Draw();
        EXPECT_EQ(Whitish(p, p.panel.GetName().GetDestRect(), false), 0);
        EXPECT_EQ(p.Pixel(kCursor.x, kCursor.y), CursorColour(0));
        p.Frame();
        EXPECT_EQ(p.Pixel(kCursor.x, kCursor.y), kGround);

        p.panel.ShowAll();
        p.Frame();
        p.panel.Clear();
        EXPECT_EQ(p.panel.GetMessage(), "");
        p.Frame();
        EXPECT_EQ(Ink(p, RECT{0, 400, 800, 600}), 0);

        // 25 double-byte characters a line for 6 lines: 24 a line, 4 lines.
        std::string line;
        for (int i = 0; i < 25; ++i)
            line += "\x82\xa0";
        std::string six;
        for (int i = 0; i < 6; ++i)
            six += line;
        p.panel.SetMessage(kName, six);
        p.panel.ShowAll();
        p.Frame();
        CMessageText& text = p.panel.GetText();
        EXPECT_EQ(text.GetGlyphCount(0), 24);
        EXPECT_EQ(text.GetLineCount(), 4);
        int32_t w = 0, h = 0;
        text.GetExtent(w, h);
        EXPECT_GT(Ink(p, RECT{42, 473, 42 + w, 473 + h}), 0);
        // Below the fourth line, left of the cursor.
        EXPECT_EQ(Ink(p, RECT{0, 473 + h + 3, 590, 600}), 0);

        p.panel.SetTextSpeed(2, 3);
        int32_t delay = 0, param = 0;
        p.panel.GetTextSpeed(delay, param);
        EXPECT_EQ(delay, 2);
        EXPECT_EQ(param, 3);
        // The next message appears at that speed: a glyph every 2 frames,
        // each in 3.
        p.panel.SetMessage(kName, kFive);
        p.panel.Begin();
        const GlyphTimes times = WatchGlyphs(p, 5, 14);
        EXPECT_EQ(times.starts, (std::vector<int32_t>{0, 2, 4, 6, 8}));
        EXPECT_EQ(times.stands, (std::vector<int32_t>{2, 4, 6, 8, 10}));
        EXPECT_TRUE(times.growing);
    });
}

// An owner that gives the application and no sound control, or nothing.
class PartialOwner : public IStoryPartsOwner {
public:
    explicit PartialOwner(CGameApp* app) : m_App(app) {}
    CGameApp* GetApp() override { return m_App; }
    CAdvSoundControl* GetSoundControl() override { return nullptr; }

private:
    CGameApp* m_App;
};

class Backlog : public StoryPartsTest {};

TEST_F(Backlog, KeepsTheNewest199)
{
    Run([](Parts& p) {
        for (int i = 1; i <= 250; ++i)
            p.backlog.Add("n", "m" + std::to_string(i), "", 100, 0);
        EXPECT_EQ(p.backlog.GetCount(), 199);
        ASSERT_NE(p.backlog.GetEntry(0), nullptr);
        EXPECT_EQ(p.backlog.GetEntry(0)->text, "m250");
        ASSERT_NE(p.backlog.GetEntry(198), nullptr);
        EXPECT_EQ(p.backlog.GetEntry(198)->text, "m52");
        EXPECT_EQ(p.backlog.GetEntry(199), nullptr);
        EXPECT_EQ(p.backlog.GetEntry(-1), nullptr);
    });
}

// Paging stops at both ends; a shown entry stands whole at once, yellow;
// Close keeps the entries, Clear does not.
TEST_F(Backlog, PagingShowingAndClosing)
{
    Run([](Parts& p) {
        // On an empty list nothing shows and the index stays 0.
        p.backlog.ShowOlder();
        EXPECT_EQ(p.backlog.GetShownIndex(), 0);
        p.backlog.ShowNewer();
        EXPECT_EQ(p.backlog.GetShownIndex(), 0);
        EXPECT_FALSE(p.backlog.ShownHasVoice());
        p.Draw();
        EXPECT_EQ(Ink(p, RECT{0, 400, 800, 600}), 0);

        p.backlog.Add("Old", "\x82\xa0", "voice\\kon0001.ogg", 100, 0);
        p.backlog.Add("Mid", "\x82\xa2", "", 100, 0);
        p.backlog.Add("New", kFive, "", 100, 0);

        struct Step {
            const char* what;
            std::function<void()> act;
            int32_t shown;
        };
        const Step steps[] = {
            {"open at 1", [&] { p.backlog.Open(1); }, 1},
            {"older", [&] { p.backlog.ShowOlder(); }, 2},
            {"older on the oldest", [&] { p.backlog.ShowOlder(); }, 2},
            {"newer", [&] { p.backlog.ShowNewer(); }, 1},
            {"newer", [&] { p.backlog.ShowNewer(); }, 0},
            {"newer on the newest", [&] { p.backlog.ShowNewer(); }, 0},
        };
        for (const Step& s : steps) {
            s.act();
            EXPECT_EQ(p.backlog.GetShownIndex(), s.shown) << s.what;
            EXPECT_TRUE(p.backlog.IsOpen()) << s.what;
            EXPECT_EQ(p.backlog.ShownHasVoice(), s.shown == 2) << s.what;
            // Whole at once: no update in between.
            CMessageText& text = p.backlog.GetText();
            EXPECT_TRUE(text.IsActive() && !text.IsAnimating()) << s.what;
            p.Draw();
            EXPECT_GT(Whitish(p, p.backlog.GetName().GetDestRect(), true), 10) << s.what;
            int32_t w = 0, h = 0;
            text.GetExtent(w, h);
            EXPECT_GT(Whitish(p, RECT{42, 473, 42 + w, 473 + h}, true), 20) << s.what;
            EXPECT_EQ(Whitish(p, RECT{0, 400, 800, 600}, false), 0) << s.what;
        }
        EXPECT_EQ(p.backlog.GetText().GetGlyphCount(0), 5);
        p.window.Show();
        p.Draw();
        p.Screenshot("27-backlog.png");
        p.window.Hide();

        p.backlog.Open(2);
        p.backlog.Close();
        EXPECT_FALSE(p.backlog.IsOpen());
        EXPECT_EQ(p.backlog.GetShownIndex(), 0);
        EXPECT_EQ(p.backlog.GetCount(), 3);
        p.Frame();
        EXPECT_EQ(Ink(p, RECT{0, 400, 800, 600}), 0);

        p.backlog.Open(1);
        p.backlog.Clear();
        EXPECT_FALSE(p.backlog.IsOpen());
        EXPECT_EQ(p.backlog.GetCount(), 0);
        EXPECT_EQ(p.backlog.GetEntry(0), nullptr);
        p.Frame();
        EXPECT_EQ(Ink(p, RECT{0, 400, 800, 600}), 0);
    });
}

// The voice group at the speaker's share of the voice volume, then channel
// 20 plays the entry's voice once at its volume and pan.
TEST_F(Backlog, PlayVoice)
{
    folder.AddSound("voice\\kon0001.ogg", 1000);
    folder.AddSound("voice\\xyz0001.ogg", 1000);
    folder.WriteSettings({{8, 90}, {10, 55}});
    bool sounded = false;
    Run([&](Parts& p) {
        p.backlog.Add("Kon", "a", "voice\\kon0001.ogg", 80, -30);
        p.backlog.Add("Xyz", "b", "voice\\xyz0001.ogg", 50, 40);
        p.backlog.Add("None", "c", "", 100, 0);
        // Entry 2 is kon's, 1 xyz's, 0 without voice.
        struct Case {
            const char* what;
            int32_t entry;
            const char* file;
            int32_t volumeLevel, panLevel;
        };
        const Case cases[] = {
            // 90 x 55 / 100 = 49; 80 x 49 / 100 = 39.
            {"kon", 2, "voice\\kon0001.ogg", 390, -300},
            // A voice still playing is replaced; no speaker: entry 8 alone.
            {"xyz over kon", 1, "voice\\xyz0001.ogg", 450, 400},
            // Nothing changes.
            {"no voice", 0, "voice\\xyz0001.ogg", 450, 400},
            {"no entry", 3, "voice\\xyz0001.ogg", 450, 400},
        };
        CAdvSoundControl& sound = *p.sound;
        for (const Case& c : cases) {
            p.backlog.PlayVoice(c.entry);
            CSoundChannel& channel = *sound.GetChannel(CBacklog::kVoiceChannel);
            EXPECT_TRUE(sound.IsPlaying(CBacklog::kVoiceChannel)) << c.what;
            EXPECT_EQ(p.app.GetGameStore().String(10 + CBacklog::kVoiceChannel), c.file) << c.what;
            EXPECT_EQ(channel.GetVolumeLevel(), c.volumeLevel) << c.what;
            EXPECT_EQ(channel.GetPanLevel(), c.panLevel) << c.what;
            // Once: no looping bit.
            EXPECT_EQ(p.app.GetGameStore().Value(108) & 1, 0) << c.what;
        }
        // The group volume the kon case set shows on a fresh play at 100.
        p.backlog.Add("Kon", "d", "voice\\kon0001.ogg", 100, 0);
        p.backlog.Open(0);
        p.backlog.PlayShownVoice();
        EXPECT_EQ(sound.GetChannel(CBacklog::kVoiceChannel)->GetVolumeLevel(), 490);
        // Once: the 1 s voice ends and does not play again.
        CSoundChannel& voice = *sound.GetChannel(CBacklog::kVoiceChannel);
        EXPECT_TRUE(WaitFor([&] { return !voice.IsPlaying(); })) << "the voice never ended";
        EXPECT_FALSE(WaitFor([&] { return voice.IsPlaying(); }, std::chrono::milliseconds(300)))
            << "the voice played again";

        // Without a sound control, or an owner, nothing is played.
        sound.Release(CBacklog::kVoiceChannel);
        PartialOwner noSound(&p.app);
        for (IStoryPartsOwner* owner :
            {static_cast<IStoryPartsOwner*>(&noSound), static_cast<IStoryPartsOwner*>(nullptr)}) {
            CBacklog other(owner);
            other.Add("Kon", "a", "voice\\kon0001.ogg", 80, 0);
            EXPECT_TRUE(other.HasVoice(0));
            other.PlayVoice(0);
            EXPECT_FALSE(sound.IsActive(CBacklog::kVoiceChannel));
        }

        // The replayed voice reaches the device: the output of the next
        // callbacks is not silent.
        p.backlog.PlayVoice(0);
        CDirectSound* device = CDirectSoundManager::GetInstance().Find(p.app.GetHWnd());
        ASSERT_TRUE(device && device->GetDirectSound());
        const auto calls = [&] { return device->GetDirectSound()->GetCallbackClock().calls; };
        const uint64_t until = calls() + 20;
        sounded = WaitFor([&] { return calls() >= until; });
    });
    EXPECT_TRUE(sounded) << "the device stopped calling back";
    const std::vector<int16_t> out = disk.ReadSamples();
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](int16_t s) { return s > 1000 || s < -1000; }))
        << "the disk output is silent";
}

} // namespace

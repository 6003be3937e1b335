// A full panel message: 4 lines of 24 double-byte characters in style 8 at
// 22 pixels, white with the default black outline, glyph pictures at 32 bits
// and the glyph cache warm: CMessageText::SetText followed by ShowAll, as the
// message command does while skipping. Beside it, the floor: the 96
// CTextSurface::CreateText calls of its glyphs alone.
#include "engine/adv/presentation/CMessageText.h"
#include "engine/graphics/CTextSurface.h"
#include "engine/pixel/CBlendTables.h"
#include "engine/platform/TextEncoding.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// 96 characters of kana and kanji, four lines' worth.
const std::string& Message()
{
    static const std::string message = platform::Utf8ToCp932("今日は朝から雨が降っていたので、私は傘を持って駅"
                                                             "まで歩いた。改札の前で待っていた彼女は、少し遅れ"
                                                             "てきた私を見て笑った。二人で乗った電車の窓から見"
                                                             "える町は、灰色の雲に包まれていた。終点の駅に着く");
    return message;
}

// The message's characters (all double-byte).
std::vector<std::string> Glyphs()
{
    std::vector<std::string> glyphs;
    const std::string& message = Message();
    for (size_t i = 0; i + 1 < message.size(); i += 2)
        glyphs.push_back(message.substr(i, 2));
    return glyphs;
}

void PanelFont(CFont& font)
{
    font.SetFace(0);
    font.SetSize(22, 0);
    font.SetTextColor(0xFFFFFF);
}

void MessageTextSetTextShowAll(benchmark::State& state)
{
    BuildBlendTables();
    if (Glyphs().size() != 96) {
        state.SkipWithError("not 96 characters");
        return;
    }
    CMessageText text;
    PanelFont(text.GetFont());
    text.SetLineWidth(48);
    text.SetMaxLines(4);
    text.SetLineGap(5);
    text.SetAppearType(1);
    text.SetAppearParam(5);
    text.SetSurfaceDepth(32);
    text.SetPosition(42, 473);
    text.SetText(Message()); // warms the cache
    text.ShowAll();
    if (text.GetLineCount() != 4 || text.GetGlyphCount(3) != 24) {
        state.SkipWithError("not laid out as 4 full lines");
        return;
    }
    for (auto _ : state) {
        text.SetText(Message());
        text.ShowAll();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 96);
}
BENCHMARK(MessageTextSetTextShowAll)->Unit(benchmark::kMillisecond);

void MessageTextGlyphsAlone(benchmark::State& state)
{
    BuildBlendTables();
    const std::vector<std::string> glyphs = Glyphs();
    std::vector<std::unique_ptr<CTextSurface>> pictures;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        pictures.push_back(std::make_unique<CTextSurface>());
        PanelFont(pictures.back()->GetFont());
        pictures.back()->CreateText(glyphs[i], 8, 32, false); // warms the cache
    }
    for (auto _ : state) {
        for (size_t i = 0; i < glyphs.size(); ++i)
            pictures[i]->CreateText(glyphs[i], 8, 32, false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(glyphs.size()));
}
BENCHMARK(MessageTextGlyphsAlone)->Unit(benchmark::kMillisecond);

} // namespace

// One line of Japanese text (30 characters of kana and kanji, Shift-JIS) at
// 24 pixels, quality 3: drawn with CFont::DrawString into an 800x600 32-bit
// DIB with the glyph cache warm, beside the same characters rendered afresh
// by FreeType (FT_Load_Char + FT_Render_Glyph, monochrome, same face and
// size). For information, the line as a style-8 text surface.
#include "engine/graphics/CFont.h"
#include "engine/graphics/CSurface.h"
#include "engine/graphics/CTextSurface.h"
#include "engine/pixel/CBlendTables.h"
#include "engine/platform/Font.h"
#include "engine/platform/TextEncoding.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <ft2build.h>
#include <string>
#include <vector>
#include FT_FREETYPE_H

namespace {

// 30 characters: "今日は朝から雨が降っていたので、私は傘を持って駅まで歩いた。"
const std::string& Line()
{
    static const std::string line = platform::Utf8ToCp932(
        "\xe4\xbb\x8a\xe6\x97\xa5\xe3\x81\xaf\xe6\x9c\x9d\xe3\x81\x8b\xe3\x82\x89\xe9\x9b\xa8\xe3\x81\x8c"
        "\xe9\x99\x8d\xe3\x81\xa3\xe3\x81\xa6\xe3\x81\x84\xe3\x81\x9f\xe3\x81\xae\xe3\x81\xa7\xe3\x80\x81"
        "\xe7\xa7\x81\xe3\x81\xaf\xe5\x82\x98\xe3\x82\x92\xe6\x8c\x81\xe3\x81\xa3\xe3\x81\xa6\xe9\xa7\x85"
        "\xe3\x81\xbe\xe3\x81\xa7\xe6\xad\xa9\xe3\x81\x84\xe3\x81\x9f\xe3\x80\x82");
    return line;
}

CFont GothicAt24()
{
    CFont font;
    font.SetFace(0);
    font.SetSize(24, 0);
    font.SetQuality(3);
    font.SetTextColor(0xFFFFFF);
    font.SetTransparent(true);
    return font;
}

void CachedDrawString(benchmark::State& state)
{
    CSurface target;
    if (!target.Create(800, 600, 32, true)) {
        state.SkipWithError("no DIB");
        return;
    }
    const CFont font = GothicAt24();
    HDC dc = target.GetDC();
    font.DrawString(dc, 10, 10, Line()); // warms the cache
    for (auto _ : state) {
        font.DrawString(dc, 10, 10, Line());
        benchmark::ClobberMemory();
    }
    target.ReleaseDC();
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(CachedDrawString);

// The peer: every glyph loaded, hinted and rendered by FreeType, nothing
// drawn into a bitmap.
void FreshFreeTypeRender(benchmark::State& state)
{
    const CFont font = GothicAt24();
    HFONT made = font.CreateFont();
    platform::FontFaceInfo info{};
    const bool resolved = platform::GetFontFaceInfo(made, &info);
    platform::DeleteObject(made);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (!resolved || FT_Init_FreeType(&library) != 0 ||
        FT_New_Face(library, info.file.c_str(), info.index, &face) != 0) {
        state.SkipWithError("no face");
        return;
    }
    FT_Set_Pixel_Sizes(face, 0, 24);
    std::vector<uint32_t> codes;
    const std::string utf8 = platform::Cp932ToUtf8(Line());
    for (size_t i = 0; i < utf8.size(); i += 3) // all three-byte characters
        codes.push_back((utf8[i] & 0x0Fu) << 12 | (utf8[i + 1] & 0x3Fu) << 6 | (utf8[i + 2] & 0x3Fu));
    for (auto _ : state) {
        for (uint32_t code : codes) {
            FT_Load_Char(face, code, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO);
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(codes.size()));
}
BENCHMARK(FreshFreeTypeRender);

void TextSurfaceStyle8(benchmark::State& state)
{
    BuildBlendTables();
    CTextSurface surface;
    surface.SetRestoreFlag(false);
    surface.GetFont() = GothicAt24();
    for (auto _ : state) {
        surface.CreateText(Line(), 8, 32, false);
        benchmark::DoNotOptimize(surface.GetAlphaBits());
    }
}
BENCHMARK(TextSurfaceStyle8);

} // namespace

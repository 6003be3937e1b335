/*
 * Resolves face names to open font files, sizes them, and renders and caches their glyphs.
 * OpenScale starts the libraries on first use, finds the face through fontconfig, computes the
 * cell metrics and finds or makes the FreeType size; GlyphIndex and GetGlyph then work from that
 * scale. Everything is kept in one State, and FreeType's active size and glyph slot are shared by
 * all scales of a face. Nothing here locks by itself, so callers hold Lock() around these calls.
 */
#include "engine/platform/FontInternal.h"
#include "engine/platform/TextEncoding.h"

#include <algorithm>
#include <cstdlib>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <list>
#include <map>
#include <tuple>
#include <unordered_map>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

namespace platform::fonts {

namespace {

// The four names of the Japanese system faces, in code page 932, and the
// IPA families (fonts-ipafont-gothic, fonts-ipafont-mincho) that stand for
// them. Out of the box fontconfig maps these names to a Latin face.
struct Alias {
    const char* name;
    const char* family;
};
constexpr Alias kAliases[] = {
    {"\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e", "IPAGothic"},          // ＭＳ ゴシック
    {"\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e", "IPAPGothic"}, // ＭＳ Ｐゴシック
    {"\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9", "IPAMincho"},                          // ＭＳ 明朝
    {"\x82\x6c\x82\x72\x20\x82\x6f\x96\xbe\x92\xa9", "IPAPMincho"},                 // ＭＳ Ｐ明朝
};

constexpr int32_t kMaxPixels = 2048;
constexpr int32_t kDefaultCell = 12;
// Scales kept although no font uses them, so that fonts made and deleted
// for every call find theirs again.
constexpr size_t kKeptScales = 32;
constexpr size_t kDefaultCacheLimit = size_t(8) << 20;
// What a cache entry costs beside its coverage.
constexpr size_t kEntryOverhead = 96;

// An open face file. Font units throughout.
struct Face {
    // Stays open, since entries of State::faces are not removed.
    FT_Face face = nullptr;
    std::string file;
    int32_t index = 0;
    std::string family;
    int32_t unitsPerEm = 0;
    int32_t ascender = 0;          // hhea, above the baseline
    int32_t descender = 0;         // hhea, negative below the baseline
    int32_t underlinePosition = 0; // centre of the stroke, negative below
    int32_t underlineThickness = 0;
    int32_t strikePosition = 0; // top of the stroke above the baseline
    int32_t strikeSize = 0;
};

struct GlyphKey {
    // The scale's id rather than its address: memory of a dropped scale can be used again, and an
    // address would then find the old scale's glyphs.
    uint64_t scale;
    uint32_t glyph;
    uint8_t binary;
    uint8_t style;
    bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const
    {
        // The glyph starts at bit 16, the coverage mode at bit 8 and the style at bit 0, so they
        // do not overlap. A collision costs only time, as the map compares whole keys.
        uint64_t h = k.scale * 0x9E3779B97F4A7C15ull;
        h ^=
            (uint64_t(k.glyph) << 16 | uint64_t(k.binary) << 8 | k.style) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
        return static_cast<size_t>(h);
    }
};

// The key is repeated here so that Evict, coming from the end of the list, can find the map entry.
// The cost is stored so that exactly what was added is taken off again.
struct CacheEntry {
    GlyphKey key;
    std::shared_ptr<const GlyphImage> image;
    size_t cost;
};

struct State {
    bool initialised = false;
    FT_Library library = nullptr;
    FcConfig* config = nullptr;
    // Keyed by canonical path and face index. Each Face has its own allocation and is not removed,
    // so the plain pointers to it in byName, in scales and in Scale stay valid.
    std::map<std::pair<std::string, int32_t>, std::unique_ptr<Face>> faces;
    // Face name (code page 932) to face; null when nothing usable was found.
    std::unordered_map<std::string, Face*> byName;
    // Keyed by face and by the horizontal and vertical em in 1/64 pixel. The table's own share
    // keeps a scale alive after its last font is gone.
    std::map<std::tuple<Face*, FT_F26Dot6, FT_F26Dot6>, std::shared_ptr<Scale>> scales;
    uint64_t nextScaleId = 1;
    std::list<CacheEntry> lru; // most recent first
    // List iterators survive insertion, splicing and the removal of other entries, so they can be
    // stored here.
    std::unordered_map<GlyphKey, std::list<CacheEntry>::iterator, GlyphKeyHash> cache;
    // Sum of the costs of the entries in lru; GetGlyph and Evict change both together.
    size_t bytes = 0;
    size_t limit = kDefaultCacheLimit;
    uint64_t hits = 0;
    uint64_t misses = 0;
};

// Lives until the process ends, so that text drawn during static
// destruction still finds it.
State& GetState()
{
    static State* state = new State;
    return *state;
}

// Rounds to the nearest integer, halves away from zero: 7 / 2 gives 4 and -7 / 2 gives -4, where
// plain division would cut to 3 and -3.
int64_t RoundDiv(int64_t numerator, int64_t denominator)
{
    // denominator > 0
    return numerator >= 0 ? (numerator + denominator / 2) / denominator
                          : -((-numerator + denominator / 2) / denominator);
}

// Writes one fontconfig rule per alias that replaces the requested family before matching. The
// names are converted to UTF-8, the default encoding of XML, and hold no characters that XML would
// need escaped.
std::string AliasRules()
{
    std::string xml = "<?xml version=\"1.0\"?>\n<fontconfig>\n";
    for (const Alias& alias : kAliases) {
        xml += "<match target=\"pattern\"><test name=\"family\" qual=\"any\"><string>";
        xml += Cp932ToUtf8(alias.name);
        xml += "</string></test><edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>";
        xml += alias.family;
        xml += "</string></edit></match>\n";
    }
    xml += "</fontconfig>\n";
    return xml;
}

void Initialise(State& s)
{
    if (s.initialised)
        return;
    // Set before the work starts, so a failed start is not tried again; OpenScale then keeps
    // returning null for want of a library.
    s.initialised = true;
    if (FT_Init_FreeType(&s.library) != 0) {
        s.library = nullptr;
        return;
    }
    // Without a configuration Match finds nothing, so no name resolves.
    s.config = FcInitLoadConfigAndFonts();
    if (s.config) {
        const std::string rules = AliasRules();
        FcConfigParseAndLoadFromMemory(s.config, reinterpret_cast<const FcChar8*>(rules.c_str()), FcFalse);
    }
}

Face* OpenFace(State& s, const std::string& path, int32_t index)
{
    // Paths that reach one file through links get the same key and share one open face. If the
    // path cannot be resolved, it serves as its own key.
    char* real = realpath(path.c_str(), nullptr);
    const std::string file = real ? real : path;
    std::free(real);
    const auto key = std::make_pair(file, index);
    if (auto it = s.faces.find(key); it != s.faces.end())
        return it->second.get();

    FT_Face ft = nullptr;
    if (FT_New_Face(s.library, file.c_str(), index, &ft) != 0)
        return nullptr;
    // Sizes are computed from font units, so a face without outlines or with an em of 0 is
    // refused.
    if (!FT_IS_SCALABLE(ft) || ft->units_per_EM == 0) {
        FT_Done_Face(ft);
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    face->face = ft;
    face->file = file;
    face->index = index;
    face->family = ft->family_name ? ft->family_name : "";
    face->unitsPerEm = ft->units_per_EM;
    face->ascender = ft->ascender;
    face->descender = ft->descender;
    if (const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA))) {
        // The hhea values replace FreeType's only when they span a positive height.
        if (hhea->Ascender - hhea->Descender > 0) {
            face->ascender = hhea->Ascender;
            face->descender = hhea->Descender;
        }
    }
    // OpenScale divides by this span, so it must be positive. The fallback splits one em: 1000
    // units give 800 above and 200 below the baseline.
    if (face->ascender - face->descender <= 0) {
        face->ascender = face->unitsPerEm * 4 / 5;
        face->descender = face->ascender - face->unitsPerEm;
    }
    face->underlinePosition = ft->underline_position;
    face->underlineThickness = ft->underline_thickness > 0 ? ft->underline_thickness : face->unitsPerEm / 20;
    // Defaults for a face without usable strike-out values: a quarter of an em above the baseline,
    // as thick as the underline.
    face->strikePosition = face->unitsPerEm / 4;
    face->strikeSize = face->underlineThickness;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2))) {
        // FreeType marks a missing OS/2 table with version 0xFFFF.
        if (os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
            face->strikePosition = os2->yStrikeoutPosition;
            face->strikeSize = os2->yStrikeoutSize;
        }
    }
    Face* result = face.get();
    s.faces.emplace(key, std::move(face));
    return result;
}

// fontconfig answers with its closest face even when the family is absent, so the answer must be
// checked. A face can list several family names, and a match with one is enough.
bool HasFamily(FcPattern* match, const char* family)
{
    FcChar8* value = nullptr;
    for (int n = 0; FcPatternGetString(match, FC_FAMILY, n, &value) == FcResultMatch; ++n) {
        if (FcStrCmpIgnoreCase(value, reinterpret_cast<const FcChar8*>(family)) == 0)
            return true;
    }
    return false;
}

bool CoversJapanese(FcPattern* match)
{
    FcLangSet* langs = nullptr;
    // A face listed for Japanese with another territory is accepted too.
    return FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) != FcLangDifferentLang;
}

// fontconfig's face for a family (UTF-8; empty: none named) with the
// language Japanese. With `family` set the face must be of that family;
// without a name it must cover Japanese.
Face* Match(State& s, const std::string& name, const char* family)
{
    if (!s.config)
        return nullptr;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return nullptr;
    if (!name.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    // FcFontMatch expects a pattern that has been through both substitutions; the first also
    // applies the alias rules.
    FcConfigSubstitute(s.config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(s.config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return nullptr;
    Face* face = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    // A name that is not an alias accepts whatever substitute fontconfig offers.
    const bool fits = family ? HasFamily(match, family) : (!name.empty() || CoversJapanese(match));
    if (fits && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch)
            index = 0;
        // The file string belongs to the match, so the face is opened before the match is
        // destroyed.
        face = OpenFace(s, reinterpret_cast<const char*>(file), index);
    }
    FcPatternDestroy(match);
    return face;
}

// Remembers each answer under the name as given, null included, so an unknown name costs one
// search and a font installed later is not noticed under it.
Face* Resolve(State& s, const std::string& name)
{
    if (auto it = s.byName.find(name); it != s.byName.end())
        return it->second;
    const char* family = nullptr;
    for (const Alias& alias : kAliases) {
        if (name == alias.name)
            family = alias.family;
    }
    Face* face = Match(s, Cp932ToUtf8(name), family);
    // Only an alias falls back to any Japanese face, when its own family is missing or cannot be
    // opened.
    if (!face && family)
        face = Match(s, std::string(), nullptr);
    s.byName.emplace(name, face);
    return face;
}

void DropUnusedScales(State& s)
{
    if (s.scales.size() <= kKeptScales)
        return;
    for (auto it = s.scales.begin(); it != s.scales.end();) {
        // A count of 1 means that only the table holds the scale. Its glyphs stay in the cache
        // until they are evicted, but can no longer be found because ids are not given twice.
        if (it->second.use_count() == 1)
            it = s.scales.erase(it);
        else
            ++it;
    }
}

void Evict(State& s)
{
    while (s.bytes > s.limit && !s.lru.empty()) {
        // A reference into the list, so the map entry is erased by its key before pop_back
        // destroys the node. A caller that still holds the image keeps it alive through its own
        // share.
        const CacheEntry& last = s.lru.back();
        s.bytes -= last.cost;
        s.cache.erase(last.key);
        s.lru.pop_back();
    }
}

// Brings FreeType's formats to one form: a byte per pixel from 0 to 255, top row first, rows
// without padding.
void CopyCoverage(const FT_Bitmap& bitmap, bool binary, GlyphImage& image)
{
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    if (!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return; // a colour or LCD bitmap: nothing this layer draws
    image.width = static_cast<int32_t>(bitmap.width);
    image.rows = static_cast<int32_t>(bitmap.rows);
    image.coverage.assign(static_cast<size_t>(image.width) * image.rows, 0);
    const int32_t pitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
    // The highest grey level: 256 levels give 255, which leaves values unchanged. It is at least
    // 1, since it is divided by.
    const int32_t greys = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 1;
    for (int32_t y = 0; y < image.rows; ++y) {
        // A negative pitch stores the bottom row first.
        const int32_t stored = bitmap.pitch < 0 ? image.rows - 1 - y : y;
        const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(stored) * pitch;
        uint8_t* out = image.coverage.data() + static_cast<size_t>(y) * image.width;
        for (int32_t x = 0; x < image.width; ++x) {
            int32_t v;
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 with the mask 0x20.
            if (mono)
                v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else
                v = row[x] * 255 / greys;
            // A face's embedded bitmap may be grey even when binary coverage was asked for, so it
            // is cut to 0 or 255 at the middle.
            if (binary)
                v = v >= 128 ? 255 : 0;
            out[x] = static_cast<uint8_t>(v);
        }
    }
}

} // namespace

// A face at one scale: its own FreeType size object.
struct Scale {
    Face* face = nullptr;
    FT_Size size = nullptr;
    uint64_t id = 0;
    // A scale in the table is freed by DropUnusedScales, since the table keeps a share until then.
    // One whose size request failed is freed on leaving OpenScale.
    ~Scale()
    {
        if (size)
            FT_Done_Size(size);
    }
};

// Not recursive: a thread that holds it must not take it again. It is never destroyed, so it
// outlasts static destruction as the State does.
std::mutex& Lock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

// Writes `metrics` only on success. The steps run from name to face, from height and width to em
// and cell, and from em to a shared scale.
std::shared_ptr<Scale> OpenScale(const std::string& faceName, int32_t height, int32_t width, Metrics& metrics)
{
    State& s = GetState();
    Initialise(s);
    if (!s.library)
        return nullptr;
    if (height == 0)
        height = kDefaultCell;
    // Checked before the values are negated or multiplied below.
    if (height < -kMaxPixels || height > kMaxPixels || width < -kMaxPixels || width > kMaxPixels)
        return nullptr;
    Face* face = Resolve(s, faceName);
    if (!face)
        return nullptr;

    const int64_t upem = face->unitsPerEm;
    const int64_t span = int64_t(face->ascender) - face->descender;
    int64_t emY; // 26.6 pixels
    Metrics m;
    if (height > 0) {
        // With 1000 units per em, ascender 900 and descender -300, a height of 24 gives an em of
        // 24 * 64 * 1000 / 1200 = 1280, or 20 pixels, and a baseline of 18.
        emY = RoundDiv(int64_t(height) * 64 * upem, span);
        m.cellHeight = height;
        m.baseline = static_cast<int32_t>(RoundDiv(int64_t(height) * face->ascender, span));
    } else {
        // The same face at -20 gives the em of 1280 directly, and from it the cell of 24 and the
        // baseline of 18.
        emY = int64_t(-height) * 64;
        m.cellHeight = static_cast<int32_t>(RoundDiv(int64_t(-height) * span, upem));
        m.baseline = static_cast<int32_t>(RoundDiv(int64_t(-height) * face->ascender, upem));
    }
    // The em is at least one pixel; a cell of 1 in the face above would give 53 / 64.
    emY = std::max<int64_t>(emY, 64);
    // The width is that of half an em, so the em is twice as wide: 8 gives 8 * 128 = 1024, which
    // is 16 pixels.
    const int64_t emX = width == 0 ? emY : int64_t(width < 0 ? -width : width) * 128;
    // Each is rounded by itself, so two halves can differ from a full: an em of 15 pixels gives 15
    // and 8.
    m.fullAdvance = static_cast<int32_t>((emX + 32) >> 6);
    m.halfAdvance = static_cast<int32_t>((emX / 2 + 32) >> 6);
    // Font units to pixels at the vertical scale.
    const auto pixels = [&](int64_t units) { return static_cast<int32_t>(RoundDiv(units * emY, upem * 64)); };
    m.underlineHeight = std::max(1, pixels(face->underlineThickness));
    // The face gives the centre of the stroke, so half its height is taken off to reach the top. A
    // position below the baseline is negative and moves the line down.
    m.underlineTop = m.baseline - pixels(face->underlinePosition) - m.underlineHeight / 2;
    // Kept inside the cell, where the IPA faces' own position is not, so that
    // text measured and drawn at its extent shows it.
    m.underlineTop = std::min(m.underlineTop, m.cellHeight - m.underlineHeight);
    m.strikeHeight = std::max(1, pixels(face->strikeSize));
    // The strike position is already the top of the stroke, so nothing is taken off for its
    // height.
    m.strikeTop = m.baseline - pixels(face->strikePosition);

    // The metrics are not part of the key: heights 24 and -20 in the example above share one scale
    // and its glyphs, while each font keeps its own metrics.
    const auto key = std::make_tuple(face, FT_F26Dot6(emX), FT_F26Dot6(emY));
    std::shared_ptr<Scale> scale;
    if (auto it = s.scales.find(key); it != s.scales.end()) {
        scale = it->second;
    } else {
        auto made = std::make_shared<Scale>();
        made->face = face;
        if (FT_New_Size(face->face, &made->size) != 0) {
            // Keeps the destructor from releasing a size that was not made.
            made->size = nullptr;
            return nullptr;
        }
        // FT_Request_Size changes the face's active size, so without this it would resize another
        // scale.
        FT_Activate_Size(made->size);
        FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_NOMINAL, FT_Long(emX), FT_Long(emY), 0, 0};
        if (FT_Request_Size(face->face, &request) != 0)
            return nullptr;
        // Numbered only once the size is usable; each scale in the table has an id of its own.
        made->id = s.nextScaleId++;
        DropUnusedScales(s);
        s.scales.emplace(key, made);
        scale = std::move(made);
    }
    metrics = m;
    return scale;
}

uint32_t GlyphIndex(Scale& scale, uint32_t codePoint)
{
    // 0 when the face has no glyph for the code point.
    return FT_Get_Char_Index(scale.face->face, codePoint);
}

// A hit moves the entry to the front of the list; a miss renders the glyph and adds it. A glyph
// that fails to load or render is not cached, so each request for it counts as a miss and tries
// again.
std::shared_ptr<const GlyphImage> GetGlyph(Scale& scale, uint32_t glyph, bool binary, uint8_t style)
{
    State& s = GetState();
    const GlyphKey key{scale.id, glyph, static_cast<uint8_t>(binary), style};
    if (auto it = s.cache.find(key); it != s.cache.end()) {
        ++s.hits;
        s.lru.splice(s.lru.begin(), s.lru, it->second);
        return it->second->image;
    }
    ++s.misses;

    FT_Face face = scale.face->face;
    // Scales of one face share its FT_Face, and another may have been active last.
    FT_Activate_Size(scale.size);
    // The hinting target has to suit the render mode chosen below.
    FT_Int32 flags = FT_LOAD_DEFAULT | (binary ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (style)
        flags |= FT_LOAD_NO_BITMAP; // the synthetic styles work on outlines
    if (FT_Load_Glyph(face, glyph, flags) != 0)
        return nullptr;
    // The slot belongs to the face and is overwritten by the next load, so what is needed is
    // copied into the image.
    FT_GlyphSlot slot = face->glyph;
    if (style & kBold)
        FT_GlyphSlot_Embolden(slot);
    if (style & kItalic)
        FT_GlyphSlot_Oblique(slot);
    // An embedded bitmap comes from the load ready drawn.
    if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, binary ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
        return nullptr;

    auto image = std::make_shared<GlyphImage>();
    // Read after the emboldening, which can widen the advance. It is rounded from 1/64 pixel: 650
    // gives 682 >> 6 = 10.
    image->advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    image->left = slot->bitmap_left;
    image->top = slot->bitmap_top;
    CopyCoverage(slot->bitmap, binary, *image);

    // The overhead gives a glyph without pixels, such as a space, a cost too, so that such entries
    // also count towards the limit.
    const size_t cost = image->coverage.size() + kEntryOverhead;
    s.lru.push_front(CacheEntry{key, image, cost});
    s.cache.emplace(key, s.lru.begin());
    s.bytes += cost;
    // The new entry is at the front and goes last. If it alone exceeds the limit it is dropped
    // too, but the caller still gets the image.
    Evict(s);
    return image;
}

void DescribeFace(const Scale& scale, std::string& file, int32_t& index, std::string& family)
{
    file = scale.face->file;
    index = scale.face->index;
    family = scale.face->family;
}

size_t CachedGlyphs()
{
    return GetState().lru.size();
}

size_t CachedBytes()
{
    return GetState().bytes;
}

size_t CacheLimit()
{
    return GetState().limit;
}

size_t SetCacheLimit(size_t bytes)
{
    State& s = GetState();
    const size_t old = s.limit;
    s.limit = bytes;
    // A lower limit takes effect at once, not at the next miss.
    Evict(s);
    return old;
}

uint64_t CacheHits()
{
    return GetState().hits;
}

uint64_t CacheMisses()
{
    return GetState().misses;
}

size_t OpenFaces()
{
    // Counts a file once for each face index opened from it.
    return GetState().faces.size();
}

} // namespace platform::fonts

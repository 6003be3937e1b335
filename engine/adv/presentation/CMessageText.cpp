/*
 * Lays Shift-JIS text out as one glyph object per character and plays how the characters come and
 * go. SetText and AppendText run _Layout, which breaks lines and makes glyphs, then _Place, which
 * turns line heights into positions, and use up the formats set before. m_Glyphs owns the sprites;
 * m_Control only borrows those on show, so it is emptied before glyphs are deleted. BeginAppear
 * and BeginDisappear start a run, Update steps it through _StepRun, and the run ends in ShowAll or
 * Hide.
 */
#include "engine/adv/presentation/CMessageText.h"

#include "engine/adv/presentation/CGlyphSpriteFactory.h"
#include "engine/adv/presentation/CTextPicture.h"
#include "engine/graphics/CAnimSprite.h"
#include "engine/graphics/CImageSprite.h"
#include "engine/system/StringUtil.h"

#include <algorithm>
#include <climits>

namespace {

enum FormatFlag : uint32_t {
    kFont = 0x001,
    kAppear = 0x002,
    kDisappear = 0x004,
    kStyle = 0x010,
    kShadowOffset = 0x020,
    kShadowColor = 0x040,
    kShadowOpacity = 0x080,
    kAppearDelay = 0x100,
    kDisappearDelay = 0x200,
};

// The stage a glyph has reached: not on show, its appear sprite started, its plain sprite on show,
// its disappear sprite started. A run skips glyphs that are already where it would bring them.
enum GlyphState : int32_t { kHidden = 0, kAppeared = 1, kPlain = 2, kGone = 3 };

struct GlyphSpriteRelease {
    void operator()(CAnimSprite* sprite) const { CGlyphSpriteFactory().Release(sprite); }
};

// A line outside the table counts as 0 high.
int32_t HeightAt(const std::vector<int32_t>& heights, int32_t line)
{
    return line >= 0 && static_cast<size_t>(line) < heights.size() ? heights[static_cast<size_t>(line)] : 0;
}

} // namespace

struct CMessageText::Glyph {
    std::string text;
    int32_t line = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t appearDelay = 0;
    int32_t disappearDelay = 0;
    // Before the sprites, which borrow it.
    CTextPicture picture;
    CImageSprite plain;
    std::unique_ptr<CAnimSprite, GlyphSpriteRelease> appear;
    std::unique_ptr<CAnimSprite, GlyphSpriteRelease> disappear;
    int32_t state = kHidden;

    void GetSize(int32_t& w, int32_t& h) { picture.GetSize(w, h); }
    void GetOrigin(int32_t& ox, int32_t& oy) const { picture.Text().GetTextMargin(ox, oy); }
};

// Settings for the glyph at one line and index. Only members whose flag is set count; _AddGlyph
// takes the others from the defaults of the whole text.
struct CMessageText::Format {
    int32_t line = 0;
    int32_t index = 0;
    uint32_t flags = 0;
    CFont font;
    int32_t appearType = 0;
    int32_t appearParam = 0;
    int32_t disappearType = 0;
    int32_t disappearParam = 0;
    int32_t style = 0;
    int32_t shadowX = 0;
    int32_t shadowY = 0;
    COLORREF shadowColor = 0;
    int32_t shadowOpacity = 0;
    int32_t appearDelay = 0;
    int32_t disappearDelay = 0;

    bool Has(uint32_t flag) const { return (flags & flag) != 0; }
};

CMessageText::CMessageText() = default;

CMessageText::~CMessageText()
{
    Clear();
}

void CMessageText::Update()
{
    if (m_State == kAppearing)
        _StepRun(true);
    else if (m_State == kDisappearing)
        _StepRun(false);
    // Comes after the run step, so a sprite started in this update also takes its first animation
    // step in it.
    m_Control.Update();
}

void CMessageText::_StepRun(bool appearing)
{
    const int32_t count = static_cast<int32_t>(m_Glyphs.size());
    // m_Wait tells the phase of the run: -1 means every glyph has been started and the last
    // animations are running out, 0 means the next glyph is due, and a positive value counts
    // updates since the last start.
    if (m_Wait == -1) {
        const bool animating = std::any_of(m_Glyphs.begin(), m_Glyphs.end(),
            [appearing](const auto& glyph) { return (appearing ? glyph->appear : glyph->disappear)->IsAnimating(); });
        if (!animating) {
            if (appearing)
                ShowAll();
            else
                Hide();
        }
        return;
    }
    if (m_Wait == 0) {
        m_CurrentDelay = 0;
        // Starts at most one glyph per update. Glyphs with delay -1 were started together by the
        // Begin method, and those already in the target state need nothing, so both are passed
        // over.
        while (m_NextIndex >= 0 && m_NextIndex < count) {
            Glyph& glyph = *m_Glyphs[static_cast<size_t>(m_NextIndex)];
            ++m_NextIndex;
            const int32_t delay = appearing ? glyph.appearDelay : glyph.disappearDelay;
            const bool done = appearing ? glyph.state == kAppeared || glyph.state == kPlain
                                        : glyph.state == kGone || glyph.state == kHidden;
            if (delay == -1 || done)
                continue;
            // The delay of a glyph is the wait after it, before the next one starts, not a wait
            // before itself.
            m_CurrentDelay = delay;
            if (appearing) {
                // Undoes the freeze from BeginAppear before the animation starts; a sprite still
                // skipped would never step.
                m_Control.SetSkipUpdate(glyph.appear.get(), false);
                m_Control.SetHidden(glyph.appear.get(), false);
                glyph.appear->Appear();
                glyph.state = kAppeared;
            } else {
                glyph.disappear->Disappear();
                glyph.state = kGone;
            }
            break;
        }
        // Past the end, or with -1 for no waiting glyph at all, only the animations are left to
        // wait for. The delay of a last glyph is therefore not waited out.
        if (m_NextIndex < 0 || m_NextIndex >= count)
            m_Wait = -1;
        else
            m_Wait = 1 >= m_CurrentDelay ? 0 : 1;
        return;
    }
    // With delay 3 a glyph starts in update 1 and sets m_Wait to 1, update 2 makes it 2, update 3
    // reaches 3 and resets it to 0, and the next glyph starts in update 4. Delays 0 and 1 both
    // start the next glyph one update later.
    if (++m_Wait >= m_CurrentDelay)
        m_Wait = 0;
}

void CMessageText::Draw(CSurface* target, RECT rect)
{
    m_Control.Draw(target, rect);
}

void CMessageText::Invalidate()
{
    m_Control.Invalidate();
}

void CMessageText::PostDraw()
{
    m_Control.PostDraw();
}

int32_t CMessageText::GetDirtyRectCount()
{
    return m_Control.GetDirtyRectCount();
}

RECT& CMessageText::GetDirtyRect(RECT& out, int32_t index)
{
    return m_Control.GetDirtyRect(out, index);
}

void CMessageText::SetClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_Control.SetClipRect(left, top, right, bottom);
}

RECT& CMessageText::GetClipRect(RECT& out)
{
    return m_Control.GetClipRect(out);
}

bool CMessageText::IsClipped()
{
    return false;
}

bool CMessageText::IsDrawable()
{
    return m_Control.IsDrawable();
}

bool CMessageText::IsChildClipped()
{
    return m_Control.IsClipped();
}

void CMessageText::SetPosition(int32_t x, int32_t y)
{
    m_X = x;
    m_Y = y;
    // Glyph positions are kept relative to the text, so a move needs no new layout.
    for (auto& glyph : m_Glyphs)
        _MoveSprites(*glyph);
}

void CMessageText::SetAlpha(int32_t alpha)
{
    m_Alpha = alpha;
    for (auto& glyph : m_Glyphs) {
        // All three sprites take the value, since a run may swap one for another at any time;
        // glyphs made later read m_Alpha.
        glyph->plain.SetAlpha(alpha);
        glyph->appear->SetAlpha(alpha);
        glyph->disappear->SetAlpha(alpha);
    }
}

void CMessageText::GetExtent(int32_t& width, int32_t& height)
{
    int32_t right = 0, bottom = 0;
    for (auto& glyph : m_Glyphs) {
        const RECT r = glyph->plain.GetDestRect();
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
    }
    // Sprite rectangles include the text position, so it is taken off again: text at x 100 whose
    // rightmost glyph ends at 340 is 240 wide.
    width = right - m_X;
    height = bottom - m_Y;
}

void CMessageText::GetPosition(int32_t& x, int32_t& y) const
{
    x = m_X;
    y = m_Y;
}

void CMessageText::SetShadowOffset(int32_t x, int32_t y)
{
    // Glyphs already made keep their rendered shadow; _AddGlyph reads these values for new ones.
    m_ShadowX = x;
    m_ShadowY = y;
}

void CMessageText::GetTextOrigin(int32_t& x, int32_t& y) const
{
    x = 0;
    y = 0;
    // Integer division puts the styles in groups of three: 4 / 3 is 1 and gives the shadow offset,
    // 7 / 3 is 2 and gives the fixed (2, 2), and 0..2 give (0, 0).
    switch (m_TextStyle / 3) {
    case 1:
        x = m_ShadowX;
        y = m_ShadowY;
        break;
    case 2:
        x = 2;
        y = 2;
        break;
    default:
        break;
    }
}

void CMessageText::ClearFormats()
{
    m_Formats.clear();
}

CMessageText::Format& CMessageText::_FormatAt(int32_t line, int32_t index)
{
    // One entry per position, so several setters for the same glyph add their flags to it. A new
    // entry starts with no flags and changes nothing by itself.
    for (Format& format : m_Formats) {
        if (format.line == line && format.index == index)
            return format;
    }
    Format& format = m_Formats.emplace_back();
    format.line = line;
    format.index = index;
    return format;
}

const CMessageText::Format* CMessageText::_FindFormat(int32_t line, int32_t index) const
{
    for (const Format& format : m_Formats) {
        if (format.line == line && format.index == index)
            return &format;
    }
    return nullptr;
}

void CMessageText::SetFontAt(int32_t line, int32_t index, const CFont& font)
{
    // The index counts glyphs within the line as _Layout will break it, so a two-byte character
    // counts once. Formats must be set before the SetText or AppendText that lays the glyph out.
    Format& format = _FormatAt(line, index);
    format.flags |= kFont;
    format.font = font;
}

void CMessageText::SetTextStyleAt(int32_t line, int32_t index, int32_t style)
{
    Format& format = _FormatAt(line, index);
    format.flags |= kStyle;
    format.style = style;
}

void CMessageText::SetShadowOffsetAt(int32_t line, int32_t index, int32_t x, int32_t y)
{
    Format& format = _FormatAt(line, index);
    format.flags |= kShadowOffset;
    format.shadowX = x;
    format.shadowY = y;
}

void CMessageText::SetShadowColorAt(int32_t line, int32_t index, COLORREF color)
{
    Format& format = _FormatAt(line, index);
    format.flags |= kShadowColor;
    format.shadowColor = color;
}

void CMessageText::SetShadowOpacityAt(int32_t line, int32_t index, int32_t opacity)
{
    Format& format = _FormatAt(line, index);
    format.flags |= kShadowOpacity;
    format.shadowOpacity = opacity;
}

void CMessageText::SetAppearAt(int32_t line, int32_t index, int32_t type, int32_t param)
{
    Format& format = _FormatAt(line, index);
    format.flags |= kAppear;
    // The type picks the sprite class in CGlyphSpriteFactory and the parameter becomes its user
    // value, for the fading sprite the length of the fade in updates.
    format.appearType = type;
    format.appearParam = param;
}

void CMessageText::SetDisappearAt(int32_t line, int32_t index, int32_t type, int32_t param)
{
    Format& format = _FormatAt(line, index);
    format.flags |= kDisappear;
    format.disappearType = type;
    format.disappearParam = param;
}

void CMessageText::SetAppearDelayAt(int32_t line, int32_t index, int32_t frames)
{
    Format& format = _FormatAt(line, index);
    format.flags |= kAppearDelay;
    // -1 starts the glyph as soon as the run begins; any other value is the number of updates
    // until the next glyph starts.
    format.appearDelay = frames;
}

void CMessageText::SetDisappearDelayAt(int32_t line, int32_t index, int32_t frames)
{
    Format& format = _FormatAt(line, index);
    format.flags |= kDisappearDelay;
    format.disappearDelay = frames;
}

void CMessageText::_DeleteGlyphs()
{
    // The control holds the sprites about to go.
    m_Control.Clear();
    m_Glyphs.clear();
}

void CMessageText::Clear()
{
    Hide();
    _DeleteGlyphs();
    ClearFormats();
    m_TrailingNewlines = 0;
    m_Text.clear();
}

void CMessageText::SetText(const std::string& text)
{
    // Returns to the idle state, so the new text stays invisible until BeginAppear or ShowAll.
    Hide();
    _DeleteGlyphs();
    if (m_MaxLines <= 0)
        return;
    m_Text = text;
    m_TrailingNewlines = 0;
    std::vector<int32_t> heights;
    _Layout(m_Text, 0, 0, 0, heights);
    _Place(heights);
    ClearFormats();
}

void CMessageText::AppendText(const std::string& text)
{
    if (m_MaxLines <= 0)
        return;
    // A copy: the argument may be the stored text itself.
    const std::string added = text;
    int32_t line = 0, column = 0, index = 0;
    const int32_t lines = GetLineCount();
    if (!m_Glyphs.empty()) {
        const int64_t start = int64_t{lines} - 1 + m_TrailingNewlines;
        line = static_cast<int32_t>(std::min<int64_t>(start, INT32_MAX));
        if (m_TrailingNewlines <= 0) {
            column = GetByteCount(line);
            index = GetGlyphCount(line);
        }
    }
    // _Place positions every glyph again, so the heights of existing lines are needed too. An
    // added glyph taller than its line moves the older glyphs of that line down.
    std::vector<int32_t> heights(static_cast<size_t>(lines), 0);
    for (auto& glyph : m_Glyphs) {
        int32_t w = 0, h = 0, ox = 0, oy = 0;
        glyph->GetSize(w, h);
        glyph->GetOrigin(ox, oy);
        int32_t& height = heights[static_cast<size_t>(glyph->line)];
        height = std::max(height, h - oy);
    }
    m_Text += added;
    _Layout(added, line, column, index, heights);
    _Place(heights);
    // The state of the run is left alone: text on show stays there, the added glyphs start hidden,
    // and BeginAppear then plays only those.
    ClearFormats();
}

void CMessageText::_Layout(
    const std::string& text, int32_t line, int32_t column, int32_t index, std::vector<int32_t>& heights)
{
    // Past the last line (a text that ended with a line feed on it, or the
    // maximum lowered since): there is nowhere to lay anything out.
    if (line >= m_MaxLines)
        return;
    // c counts bytes, g glyphs and l lines. c has 64 bits so that c + 2 cannot overflow when the
    // line width is close to INT32_MAX.
    int64_t c = column;
    int32_t g = index;
    int32_t l = line;
    const size_t size = text.size();
    for (size_t p = 0; p < size; ++p, ++c, ++g) {
        const uint8_t byte = static_cast<uint8_t>(text[p]);
        const bool lead = IsShiftJisLeadByte(byte);
        bool wrapped = false;
        if (c >= m_LineWidth || (lead && c + 2 > m_LineWidth)) {
            c = 0;
            g = 0;
            ++l;
            wrapped = true;
            if (l >= m_MaxLines)
                return;
        }
        if (!lead && byte == '\n') {
            // A line feed right after a wrap adds no line.
            if (!wrapped)
                ++l;
            // The loop's increment brings both to 0 for the next character.
            c = -1;
            g = -1;
            // Counted before the limit check below, so AppendText knows that the text ended past
            // the last line and adds nothing.
            if (m_TrailingNewlines < INT32_MAX)
                ++m_TrailingNewlines;
            if (l >= m_MaxLines)
                return;
            continue;
        }
        // Only line feeds after the last glyph count as trailing.
        m_TrailingNewlines = 0;
        const Format* format = _FindFormat(l, g);
        size_t length = 1;
        if (lead) {
            // A lead byte that ends the text is dropped.
            if (p + 1 >= size)
                return;
            length = 2;
        }
        _AddGlyph(text.substr(p, length), l, format, heights);
        if (length == 2) {
            // Steps over the second byte. Together with the loop's increment, c moves on by 2 for
            // the character while g moves on by 1.
            ++p;
            ++c;
        }
    }
}

void CMessageText::_AddGlyph(
    const std::string& character, int32_t line, const Format* format, std::vector<int32_t>& heights)
{
    // On the heap, because the sprites keep a pointer to the picture inside the glyph: it must not
    // move when m_Glyphs grows.
    auto made = std::make_unique<Glyph>();
    Glyph& glyph = *made;
    glyph.text = character;
    glyph.line = line;

    const auto has = [format](uint32_t flag) { return format && format->Has(flag); };
    // Font and shadow are set before CreateText, which renders the character with them.
    CTextSurface& picture = glyph.picture.Text();
    picture.GetFont() = has(kFont) ? format->font : m_Font;
    if (has(kShadowOffset))
        picture.SetShadowOffset(format->shadowX, format->shadowY);
    else
        picture.SetShadowOffset(m_ShadowX, m_ShadowY);
    picture.SetShadowColor(has(kShadowColor) ? format->shadowColor : m_ShadowColor);
    picture.SetShadowOpacity(has(kShadowOpacity) ? format->shadowOpacity : m_ShadowOpacity);
    glyph.appearDelay = has(kAppearDelay) ? format->appearDelay : m_AppearDelay;
    glyph.disappearDelay = has(kDisappearDelay) ? format->disappearDelay : m_DisappearDelay;
    // A picture that cannot be rendered stays empty: the glyph keeps its place.
    picture.CreateText(character, has(kStyle) ? format->style : m_TextStyle, m_SurfaceDepth, false);

    // The three sprites share one rendered picture, but each has its own fade factor, so replacing
    // one by another needs no new rendering.
    glyph.plain.SetSurface(&glyph.picture);
    glyph.plain.SetAlpha(m_Alpha);
    CGlyphSpriteFactory factory;
    glyph.appear.reset(factory.Create(has(kAppear) ? format->appearType : m_AppearType));
    glyph.appear->SetSurface(&glyph.picture);
    glyph.appear->SetUserValue(has(kAppear) ? format->appearParam : m_AppearParam);
    glyph.appear->SetAlpha(m_Alpha);
    glyph.disappear.reset(factory.Create(has(kDisappear) ? format->disappearType : m_DisappearType));
    glyph.disappear->SetSurface(&glyph.picture);
    glyph.disappear->SetUserValue(has(kDisappear) ? format->disappearParam : m_DisappearParam);
    glyph.disappear->SetAlpha(m_Alpha);

    int32_t w = 0, h = 0, ox = 0, oy = 0;
    glyph.GetSize(w, h);
    glyph.GetOrigin(ox, oy);
    // Lines that were passed over by line feeds get height 0 here.
    if (static_cast<size_t>(line) >= heights.size())
        heights.resize(static_cast<size_t>(line) + 1, 0);
    int32_t& height = heights[static_cast<size_t>(line)];
    // Without the text margin, so the line is as high as its tallest character and not its tallest
    // picture.
    height = std::max(height, h - oy);
    m_Glyphs.push_back(std::move(made));
}

void CMessageText::_Place(const std::vector<int32_t>& heights)
{
    int32_t x = 0, top = 0, current = 0;
    // Relies on the glyphs standing in reading order, with line numbers that never fall.
    for (auto& glyph : m_Glyphs) {
        if (glyph->line != current) {
            // One step per change of line: lines without glyphs add nothing.
            top += HeightAt(heights, current) + m_LineGap;
            x = 0;
            current = glyph->line;
        }
        int32_t w = 0, h = 0, ox = 0, oy = 0;
        glyph->GetSize(w, h);
        glyph->GetOrigin(ox, oy);
        glyph->x = x;
        // Aligns the glyphs of a line at the bottom: with a line height of 24, one 16 high starts
        // 8 below the top of the line. A picture with a margin may reach above that top.
        glyph->y = top + HeightAt(heights, glyph->line) - h;
        _MoveSprites(*glyph);
        // The margin overlaps the next glyph: a picture 26 wide with a margin of 2 moves x on by
        // 24.
        x += w - ox;
    }
}

void CMessageText::_MoveSprites(Glyph& glyph)
{
    const int32_t x = m_X + glyph.x;
    const int32_t y = m_Y + glyph.y;
    glyph.plain.SetPosition(x, y);
    glyph.appear->SetPosition(x, y);
    glyph.disappear->SetPosition(x, y);
}

int32_t CMessageText::_FirstGlyphNotIn(int32_t a, int32_t b) const
{
    const int32_t count = static_cast<int32_t>(m_Glyphs.size());
    for (int32_t i = 0; i < count; ++i) {
        const int32_t state = m_Glyphs[static_cast<size_t>(i)]->state;
        if (state != a && state != b)
            return i;
    }
    // The glyph count, one past the end, means that every glyph is in one of the two states.
    return count;
}

void CMessageText::BeginAppear()
{
    if (m_State == kAppearing)
        return;
    // An unfinished disappearance is cut short, and since Hide makes every glyph hidden, the whole
    // text appears again.
    if (m_State == kDisappearing)
        Hide();
    m_State = kAppearing;
    m_Wait = 0;
    m_CurrentDelay = 0;
    m_NextIndex = _FirstGlyphNotIn(kAppeared, kPlain);
    int32_t firstWaiting = -1;
    const int32_t count = static_cast<int32_t>(m_Glyphs.size());
    for (int32_t i = 0; i < count; ++i) {
        Glyph& glyph = *m_Glyphs[static_cast<size_t>(i)];
        if (glyph.state == kAppeared || glyph.state == kPlain)
            continue;
        CAnimSprite* sprite = glyph.appear.get();
        sprite->Finish();
        // After Finish, because a run that ends leaves factor 256 through OnAppearEnd, and the
        // glyph has to start invisible.
        sprite->SetFadeFactor(0);
        m_Control.PushTop(sprite);
        if (glyph.appearDelay == -1) {
            sprite->Appear();
            glyph.state = kAppeared;
        } else {
            // Frozen and hidden until its turn: it neither steps nor marks.
            m_Control.SetSkipUpdate(sprite, true);
            m_Control.SetHidden(sprite, true);
            if (firstWaiting < 0)
                firstWaiting = i;
        }
    }
    // When the first glyph is new but none waits, this gives -1 and _StepRun goes straight to
    // waiting for the animations. With older glyphs in front and none waiting, the index stays,
    // and _StepRun finds nothing left to start.
    if (m_NextIndex == 0 || firstWaiting >= 0)
        m_NextIndex = firstWaiting;
    // The first step of the run is taken here, so the first waiting glyph starts within this call.
    Update();
}

void CMessageText::BeginDisappear()
{
    if (m_State == kIdle || m_State == kDisappearing)
        return;
    // Brings every glyph to its plain state first, so those whose turn had not come yet take part
    // in the disappearance.
    if (m_State == kAppearing)
        ShowAll();
    m_State = kDisappearing;
    m_Wait = 0;
    m_CurrentDelay = 0;
    m_Control.Clear();
    m_NextIndex = _FirstGlyphNotIn(kGone, kHidden);
    int32_t firstWaiting = -1;
    const int32_t count = static_cast<int32_t>(m_Glyphs.size());
    for (int32_t i = 0; i < count; ++i) {
        Glyph& glyph = *m_Glyphs[static_cast<size_t>(i)];
        // Glyphs added since the text was shown have not been seen.
        if (glyph.state == kGone || glyph.state == kHidden)
            continue;
        CAnimSprite* sprite = glyph.disappear.get();
        sprite->Finish();
        // Replaces the plain sprite at full strength, so a glyph that waits for its turn looks
        // unchanged. That is why it is not frozen or hidden as in BeginAppear.
        sprite->SetFadeFactor(256);
        m_Control.PushTop(sprite);
        if (glyph.disappearDelay == -1) {
            sprite->Disappear();
            glyph.state = kGone;
        } else if (firstWaiting < 0) {
            firstWaiting = i;
        }
    }
    if (m_NextIndex == 0 || firstWaiting >= 0)
        m_NextIndex = firstWaiting;
    Update();
}

void CMessageText::ShowAll()
{
    if (m_State == kShown)
        return;
    m_State = kShown;
    m_Wait = 0;
    m_CurrentDelay = 0;
    m_NextIndex = 0;
    // Takes out the animated sprites, which would otherwise be drawn together with the plain ones.
    m_Control.Clear();
    for (auto& glyph : m_Glyphs) {
        // Out of the control a fading sprite would never step again and
        // the next appearance would wait on it for good.
        glyph->appear->Finish();
        m_Control.PushTop(&glyph->plain);
        glyph->plain.Invalidate();
        glyph->state = kPlain;
    }
}

void CMessageText::Hide()
{
    if (m_State == kIdle)
        return;
    m_State = kIdle;
    m_Wait = 0;
    m_CurrentDelay = 0;
    m_NextIndex = 0;
    m_Control.Clear();
    for (auto& glyph : m_Glyphs) {
        // Stops a fade that can no longer step once its sprite is out of the control.
        glyph->disappear->Finish();
        glyph->state = kHidden;
    }
}

CMessageText::Glyph* CMessageText::_FindGlyph(int32_t line, int32_t index) const
{
    if (index < 0)
        return nullptr;
    // The index counts only glyphs of the given line, so the search walks the list and counts the
    // matches.
    int32_t seen = 0;
    for (const auto& glyph : m_Glyphs) {
        if (glyph->line != line)
            continue;
        if (seen == index)
            return glyph.get();
        ++seen;
    }
    return nullptr;
}

bool CMessageText::GetGlyphPosition(int32_t line, int32_t index, POINT& out) const
{
    // Set first, so the caller gets zeros along with false when there is no such glyph.
    out = POINT{0, 0};
    const Glyph* glyph = _FindGlyph(line, index);
    if (!glyph)
        return false;
    out = POINT{m_X + glyph->x, m_Y + glyph->y};
    return true;
}

bool CMessageText::GetGlyphSize(int32_t line, int32_t index, SIZE& out) const
{
    out = SIZE{0, 0};
    Glyph* glyph = _FindGlyph(line, index);
    if (!glyph)
        return false;
    glyph->GetSize(out.cx, out.cy);
    return true;
}

bool CMessageText::GetGlyphOrigin(int32_t line, int32_t index, POINT& out) const
{
    out = POINT{0, 0};
    const Glyph* glyph = _FindGlyph(line, index);
    if (!glyph)
        return false;
    glyph->GetOrigin(out.x, out.y);
    return true;
}

bool CMessageText::GetGlyphText(int32_t line, int32_t index, std::string& out) const
{
    out.clear();
    const Glyph* glyph = _FindGlyph(line, index);
    if (!glyph)
        return false;
    out = glyph->text;
    return true;
}

int32_t CMessageText::GetLineCount() const
{
    int32_t last = -1;
    for (const auto& glyph : m_Glyphs)
        last = std::max(last, glyph->line);
    // Empty lines in between count, line feeds at the end do not: "A\n\nB" gives 3 and "A\n" gives
    // 1.
    return last + 1;
}

int32_t CMessageText::GetGlyphCount(int32_t line) const
{
    return static_cast<int32_t>(
        std::count_if(m_Glyphs.begin(), m_Glyphs.end(), [line](const auto& glyph) { return glyph->line == line; }));
}

int32_t CMessageText::GetByteCount(int32_t line) const
{
    int32_t bytes = 0;
    for (const auto& glyph : m_Glyphs) {
        if (glyph->line == line)
            bytes += static_cast<int32_t>(glyph->text.size());
    }
    return bytes;
}

CImageSprite* CMessageText::GetPlainSprite(int32_t line, int32_t index)
{
    Glyph* glyph = _FindGlyph(line, index);
    // Borrowed from the glyph: the pointer holds until the next SetText or Clear, while AppendText
    // leaves existing glyphs in place. The two getters below follow the same rule.
    return glyph ? &glyph->plain : nullptr;
}

CAnimSprite* CMessageText::GetAppearSprite(int32_t line, int32_t index)
{
    Glyph* glyph = _FindGlyph(line, index);
    return glyph ? glyph->appear.get() : nullptr;
}

CAnimSprite* CMessageText::GetDisappearSprite(int32_t line, int32_t index)
{
    Glyph* glyph = _FindGlyph(line, index);
    return glyph ? glyph->disappear.get() : nullptr;
}

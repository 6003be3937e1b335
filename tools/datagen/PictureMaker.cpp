/*
 * Turns one picture list entry into a Canvas, with MakePicture as the way in. Hand-drawn PNG files
 * and grey rule images are finished at once; the other looks are drawn cell by cell, each on a
 * small canvas of its own, and pasted into a sheet. Stills are opaque, while the rest start fully
 * transparent and gain alpha where something is drawn. A last step may trade that transparency for
 * a colour key. Colours, shapes and blob patterns come from the entry and a hash of its name, with
 * no other source of chance.
 */
#include "tools/datagen/PictureMaker.h"

#include "tools/datagen/PngSource.h"
#include "tools/datagen/TextPainter.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr uint32_t kKeyGreen = 0x00FF00;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kDarkText = 0x202020;

uint32_t TextColor(uint32_t background)
{
    // The limit is higher than the 128 in ShapeColor, so on a background of luminance 129 to 150
    // the shape is darkened but the text is still white.
    return Luminance(background) > 150 ? kDarkText : kWhite;
}

// A second tone for shapes on the colour: darker on light colours, lighter
// on dark ones.
uint32_t ShapeColor(uint32_t color)
{
    return Luminance(color) > 128 ? MixColor(color, kBlack, 56) : MixColor(color, kWhite, 72);
}

// The caption, scaled down until it fits, centred on (cx, cy).
void Caption(Canvas& canvas, const std::string& text, int32_t maxWidth, int32_t maxHeight, int32_t cx, int32_t cy,
    uint32_t rgb, uint8_t alpha = 255)
{
    // Callers pass sizes with margins already taken off, which can be tiny or negative on small
    // cells; those end here, before any text is measured.
    if (text.empty() || maxWidth < 4 || maxHeight < 8)
        return;
    const int32_t height = TextPainter::FitHeight(text, maxWidth, maxHeight);
    TextPainter::DrawCentred(canvas, text, height, cx, cy, rgb, alpha);
}

// The picture's name in small type at its bottom left, on pictures tall
// enough to carry it.
void NameTag(Canvas& canvas, const std::string& name, uint32_t rgb)
{
    if (canvas.Height() < 48 || canvas.Width() < 96)
        return;
    // One fourteenth of the height, held to 10..16: a picture 168 high gets 12, one 600 high gets
    // 16. FitHeight then shrinks it further if a long name would pass the right edge.
    const int32_t height = std::clamp(canvas.Height() / 14, 10, 16);
    const int32_t fit = TextPainter::FitHeight(name, canvas.Width() - 8, height);
    TextPainter::Draw(canvas, name, fit, 4, canvas.Height() - fit - 3, rgb);
}

// The seed of a picture's shape and colour. A thumbnail ("obj\small\" and
// its picture's name) takes its picture's, so that it shows the same.
uint32_t LookHash(const std::string& name)
{
    static const std::string kThumbnail = "obj\\small\\";
    // The prefix is compared without regard to case because NameHash ignores case too. What
    // follows it must be the other picture's whole name: "obj\small\bmp\a.bmp" hashes as
    // "bmp\a.bmp". A name that is only the prefix is hashed as it is.
    const bool thumbnail = name.size() > kThumbnail.size() &&
        std::equal(kThumbnail.begin(), kThumbnail.end(), name.begin(),
            [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    return NameHash(thumbnail ? name.substr(kThumbnail.size()) : name);
}

void DrawStill(Canvas& c, const PictureEntry& item, uint32_t color)
{
    const int32_t w = c.Width(), h = c.Height();
    const uint32_t shape = ShapeColor(color);
    // The shape is a square of three fifths of the shorter side, centred: on 800x600 it is 360
    // wide and starts at (220, 120).
    const int32_t s = std::min(w, h) * 3 / 5;
    const int32_t x = (w - s) / 2, y = (h - s) / 2;
    // The name is the same for all cells of a sheet, so its panels share one shape and differ only
    // in tone and caption number.
    switch ((LookHash(item.name) >> 8) % 5) {
    case 0:
        c.FillEllipse(x, y, s, s, shape);
        break;
    case 1:
        c.FillDiamond(x, y, s, s, shape);
        break;
    case 2:
        c.FillTriangle(x, y, s, s, false, shape);
        break;
    case 3:
        c.StrokeEllipse(x, y, s, s, std::max(2, s / 8), shape);
        break;
    default:
        // Four upright bars, each in a quarter of the square with a sixteenth free on both sides:
        // for s = 80 they are 10 wide and start at 5, 25, 45 and 65.
        for (int32_t i = 0; i < 4; ++i)
            c.FillRect(x + i * s / 4 + s / 16, y, s / 8, s, shape);
        break;
    }
    c.StrokeRect(0, 0, w, h, std::max(1, std::min(w, h) / 100), shape);
    const uint32_t text = TextColor(color);
    Caption(c, item.caption, w * 4 / 5, std::min(h / 6, 64), w / 2, h / 2, text);
    NameTag(c, item.name, text);
}

void DrawBox(Canvas& c, const PictureEntry& item, uint32_t color)
{
    const int32_t w = c.Width(), h = c.Height();
    const int32_t radius = std::min(w, h) / 5;
    c.FillRoundRect(0, 0, w, h, radius, ShapeColor(color));
    const int32_t inset = std::max(1, std::min(w, h) / 24);
    // The smaller face covers all but a rim of the first shape. Taking the inset off the radius
    // keeps the rim even round the corners; the clamp matters when the shorter side is under 5,
    // where the radius is 0 and the inset 1.
    c.FillRoundRect(inset, inset, w - 2 * inset, h - 2 * inset, std::max(0, radius - inset), color);
    Caption(c, item.caption, w - 2 * inset - 4, h - 2 * inset - 2, w / 2, h / 2, TextColor(color));
}

void DrawWindow(Canvas& c, const PictureEntry& item, uint32_t color)
{
    const int32_t w = c.Width(), h = c.Height();
    const int32_t radius = std::min(w, h) / 8;
    c.FillRoundRect(0, 0, w, h, radius, ShapeColor(color));
    c.FillRoundRect(3, 3, w - 6, h - 6, std::max(0, radius - 3), color, 176);
    const int32_t height = std::clamp(h / 8, 10, 20);
    if (!item.caption.empty())
        TextPainter::Draw(
            c, item.caption, TextPainter::FitHeight(item.caption, w - 24, height), 12, 6, TextColor(color), 255);
}

// All body parts are fractions of the cell. At 250x500 the head is 90 across and starts at 20, and
// the body starts at 101, so the head overlaps it by 9 pixels. The body has to be drawn first for
// the head to lie on top.
void DrawChar(Canvas& c, const PictureEntry& item, uint32_t color)
{
    const int32_t w = c.Width(), h = c.Height();
    const int32_t head = w * 9 / 25;
    const int32_t headTop = h / 25;
    const int32_t bodyTop = headTop + head * 9 / 10;
    const int32_t bodyWidth = w * 7 / 10;
    const uint32_t shape = ShapeColor(color);
    c.FillRoundRect((w - bodyWidth) / 2, bodyTop, bodyWidth, h - bodyTop, w / 5, color);
    c.FillEllipse((w - head) / 2, headTop, head, head, shape);
    c.FillEllipse(
        (w - head) / 2 + head / 8, headTop + head / 8, head * 3 / 4, head * 3 / 4, MixColor(shape, kWhite, 64));
    const uint32_t text = TextColor(color);
    Caption(c, item.caption, bodyWidth * 4 / 5, 48, w / 2, (bodyTop + h) / 2, text);
    const int32_t small = TextPainter::FitHeight(item.name, bodyWidth - 8, 14);
    TextPainter::DrawCentred(c, item.name, small, w / 2, h - 24, text);
}

// The look of a button's state cell: rows 0..4 are normal, hover, pressed,
// pressed with hover and disabled (a three-row sheet stops at pressed).
uint32_t StateColor(uint32_t color, int32_t row, int32_t rows)
{
    // Only sheets of three or five rows are read as button states; with any other count the odd
    // rows are just lighter, to tell neighbours apart.
    if (rows != 5 && rows != 3)
        return row % 2 ? MixColor(color, kWhite, 48) : color;
    switch (row) {
    case 1:
        return MixColor(color, kWhite, 88);
    case 2:
        return MixColor(color, kBlack, 72);
    case 3:
        return MixColor(color, kBlack, 40);
    case 4: {
        // Disabled loses its hue: the luminance goes into all three channels (200 gives 0xC8C8C8)
        // and is then pulled towards a middle grey.
        const uint32_t grey = uint32_t(Luminance(color));
        return MixColor(grey << 16 | grey << 8 | grey, 0x606060, 128);
    }
    default:
        return color;
    }
}

void DrawButtonCell(Canvas& c, const PictureEntry& item, uint32_t color, int32_t row)
{
    const int32_t w = c.Width(), h = c.Height();
    // The state tone becomes the face, and both edge and caption colour are worked out from it, so
    // the text keeps its contrast when a state lightens or darkens the button.
    const uint32_t face = StateColor(color, row, item.rows);
    const int32_t radius = std::min(w, h) / 4;
    const uint32_t edge = row == 1 || row == 3 ? kWhite : ShapeColor(face);
    c.FillRoundRect(1, 1, w - 2, h - 2, radius, edge);
    c.FillRoundRect(3, 3, w - 6, h - 6, std::max(0, radius - 2), face);
    // Both pressed rows move the caption one pixel right and down, so the button seems to sink;
    // both hover rows are marked by the white edge above.
    const int32_t shift = row == 2 || row == 3 ? 1 : 0;
    Caption(c, item.caption, w - 8, h - 6, w / 2 + shift, h / 2 + shift, TextColor(face));
}

void DrawCursorCell(Canvas& c, uint32_t color, int32_t index)
{
    static const int32_t kBounce[] = {0, 1, 2, 3, 2, 1};
    const int32_t w = c.Width(), h = c.Height();
    const int32_t s = std::min(w, h) * 3 / 5;
    // Successive cells make one bounce of six steps, then repeat. In a cell 48 high the step is 4,
    // so dy runs 0, 4, 8, 12, 8, 4; with the h / 8 lift the triangle swings from 6 above the
    // centre to 6 below it.
    const int32_t dy = kBounce[index % 6] * std::max(1, h / 12);
    c.FillTriangle((w - s) / 2, (h - s) / 2 - h / 8 + dy, s, s, true, color);
}

void DrawFrame(Canvas& c, const PictureEntry& item, uint32_t color)
{
    const int32_t w = c.Width(), h = c.Height();
    int32_t x = 0, y = 0, width = 0, height = 0;
    if (!ParseFrameOpening(item.variant, x, y, width, height)) {
        // Without an opening in the variant the border is a fourteenth of the shorter side, at
        // least 4: 800x600 gets 42. The cap at half the side keeps the opening from going negative
        // in tiny cells.
        const int32_t band = std::min(std::max(4, std::min(w, h) / 14), std::min(w, h) / 2);
        x = y = band;
        width = w - 2 * band;
        height = h - 2 * band;
    }
    // Four strips round the opening, top and bottom at full width. The middle is never filled, so
    // it keeps the zero alpha the cell started with.
    c.FillRect(0, 0, w, y, color);
    c.FillRect(0, y + height, w, h - y - height, color);
    c.FillRect(0, y, x, height, color);
    c.FillRect(x + width, y, w - x - width, height, color);
    // The outline's rectangle reaches two pixels beyond the opening on each side, as much as the
    // line is wide, so it lies on the border.
    c.StrokeRect(x - 2, y - 2, width + 4, height + 4, 2, ShapeColor(color));
    if (y >= 12)
        Caption(c, item.caption, w / 2, y - 2, w / 2, y / 2, TextColor(color));
}

void DrawOverlay(Canvas& c, const PictureEntry& item, uint32_t color)
{
    const int32_t w = c.Width(), h = c.Height();
    uint32_t seed = NameHash(item.name);
    // A linear congruential generator seeded by the name; unsigned wraparound is part of it. The
    // low eight bits are dropped because they repeat after few steps. range must not be 0.
    auto next = [&seed](uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    // Each call of next moves the seed on, so the order of these statements is part of the
    // picture: swapping two changes every blob. At w = 600 sizes run from 20 to 49. Half the size
    // comes off x and a quarter off y, which puts the centre inside the cell while the edges may
    // hang over.
    for (int i = 0; i < 28; ++i) {
        const int32_t size = int32_t(w / 30 + next(uint32_t(std::max(1, w / 20))));
        const int32_t x = int32_t(next(uint32_t(w))) - size / 2;
        const int32_t y = int32_t(next(uint32_t(h))) - size / 4;
        const uint8_t alpha = static_cast<uint8_t>(90 + next(80));
        c.FillEllipse(x, y, size, std::max(2, size / 2), MixColor(color, kWhite, int32_t(next(160))), alpha);
    }
}

void DrawLabel(Canvas& c, const PictureEntry& item, uint32_t color)
{
    const int32_t w = c.Width(), h = c.Height();
    if (item.caption.empty())
        return;
    // Two pixels of width are held back so that the outline has room on the left and right.
    const int32_t height = TextPainter::FitHeight(item.caption, w - 2, h);
    const TextPainter::Mask mask = TextPainter::Render(item.caption, height);
    const int32_t x0 = (w - mask.width) / 2, y0 = (h - mask.height) / 2;
    // An outline in the colour one pixel round the letters, then the letters.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            int32_t near = 0;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    const int32_t mx = x - x0 + dx, my = y - y0 + dy;
                    if (mx >= 0 && my >= 0 && mx < mask.width && my < mask.height)
                        near = std::max<int32_t>(near, mask.coverage[size_t(my) * mask.width + mx]);
                }
            // The cell is already filled with the colour at zero alpha, so raising alpha is enough
            // to show the outline. Taking the strongest coverage among the nine neighbours widens
            // the letters by a pixel and keeps their soft edges.
            c.SetAlpha(x, y, static_cast<uint8_t>(near));
        }
    TextPainter::DrawMask(c, mask, x0, y0, TextColor(color));
}

void DrawRule(Canvas& c, const std::string& pattern)
{
    const int32_t w = c.Width(), h = c.Height();
    const int64_t cx = w / 2, cy = h / 2;
    // Squared distance from the centre to the top-left corner, the farthest pixel because w / 2
    // and h / 2 round down. No pixel can therefore exceed full radius below.
    const int64_t maxRadius2 = cx * cx + cy * cy;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            int64_t level = 0;
            if (pattern == "linear") {
                level = w > 1 ? int64_t(x) * 255 / (w - 1) : 0;
            } else if (pattern == "diagonal") {
                level = (w + h > 2) ? int64_t(x + y) * 255 / (w + h - 2) : 0;
            } else if (pattern == "radial") {
                const int64_t dx = x - cx, dy = y - cy;
                // An integer square root, the same on every machine.
                const int64_t t = (dx * dx + dy * dy) * (int64_t(1) << 32) / std::max<int64_t>(maxRadius2, 1);
                int64_t lo = 0, hi = 65536;
                while (lo < hi) {
                    // Finds the largest value whose square is not above t. Rounding mid up is
                    // needed: with lo = 0 and hi = 1 a mid of 0 would leave lo unchanged and the
                    // loop would not end.
                    const int64_t mid = (lo + hi + 1) / 2;
                    if (mid * mid <= t)
                        lo = mid;
                    else
                        hi = mid - 1;
                }
                level = lo * 255 / 65536;
            } else { // blinds: ten bands, each its own ramp
                // Each band climbs from 0 to 255 and starts again: at h = 600 a band is 60 rows
                // and row 59 reaches 255. Any pattern name not matched above ends up here.
                const int32_t band = std::max(1, h / 10);
                level = int64_t(y % band) * 255 / std::max(1, band - 1);
            }
            const uint32_t v = static_cast<uint32_t>(std::clamp<int64_t>(level, 0, 255));
            c.SetPixel(x, y, v << 16 | v << 8 | v);
        }
}

// Pixels of at least half alpha keep their colour, the rest become the key;
// the alpha plane goes.
Canvas Keyed(const Canvas& c, uint32_t key)
{
    Canvas out(c.Width(), c.Height(), key);
    for (int32_t y = 0; y < c.Height(); ++y)
        for (int32_t x = 0; x < c.Width(); ++x) {
            uint32_t rgb = c.Pixel(x, y);
            // Flipping the lowest bit of green is the smallest change that tells the two apart:
            // green 0x00FF00 becomes 0x00FE00, black becomes 0x000100.
            if (rgb == key)
                rgb ^= 0x000100; // a drawn pixel never reads as the key
            out.SetPixel(x, y, c.Alpha(x, y) >= 128 ? rgb : key);
        }
    return out;
}

} // namespace

uint32_t PictureColor(const PictureEntry& item)
{
    if (!item.autoColor)
        return item.color & 0xFFFFFF;
    const uint32_t h = LookHash(item.name);
    // Separate parts of the hash give a hue of 0..359, a second value of 110..149 and a third of
    // 170..219, so made colours differ mainly in hue.
    return HsvColor(int32_t(h % 360), 110 + int32_t((h >> 9) % 40), 170 + int32_t((h >> 15) % 50));
}

std::string HandDrawnPath(const std::string& sourceDir, const std::string& name)
{
    // Cuts the last four characters whatever they are, so the name must end in an extension of
    // that length. With "data" as folder, "obj\h_001_000.bmp" becomes "data/obj/h_001_000.png".
    std::string relative = name.substr(0, name.size() - 4) + ".png";
    std::replace(relative.begin(), relative.end(), '\\', '/');
    return sourceDir + "/" + relative;
}

bool MakePicture(const PictureEntry& item, const std::string& sourceDir, Picture& picture, std::string& error)
{
    const uint32_t color = PictureColor(item);
    const int32_t w = item.Width(), h = item.Height();
    // Clears what an earlier call left in the same object, above all the grey flag.
    picture = Picture{};
    if (item.look == "png") {
        const std::string path = HandDrawnPath(sourceDir, item.name);
        Canvas drawn;
        if (!ReadPng(path, drawn, error))
            return false;
        if (drawn.Width() != w || drawn.Height() != h) {
            error = path + " is " + std::to_string(drawn.Width()) + "x" + std::to_string(drawn.Height()) +
                ", the list says " + std::to_string(w) + "x" + std::to_string(h);
            return false;
        }
        picture.canvas = item.variant == "key" ? Keyed(drawn, kKeyGreen) : drawn;
        return true;
    }
    if (item.look == "rule") {
        picture.canvas = Canvas(w, h);
        DrawRule(picture.canvas, item.variant);
        picture.grey = true;
        return true;
    }
    const bool opaque = item.look == "still";
    Canvas sheet(w, h, color);
    if (!opaque)
        sheet.EnableAlpha(0);
    for (int32_t row = 0; row < item.rows; ++row)
        for (int32_t column = 0; column < item.columns; ++column) {
            // The cells of a sheet of stills (the band's panels) each get a
            // tone of their own.
            const int32_t index = row * item.columns + column;
            // Tones move away from the base in turn, lighter for odd cells and darker for even
            // ones: cells 1 to 4 get white 40, black 56, white 56, black 72.
            const uint32_t cellColor = !opaque || index == 0 ? color
                : index % 2                                  ? MixColor(color, kWhite, 40 + 16 * (index / 2))
                                                             : MixColor(color, kBlack, 40 + 16 * (index / 2));
            Canvas cell(item.cellWidth, item.cellHeight, cellColor);
            if (!opaque)
                cell.EnableAlpha(0);
            PictureEntry cellItem = item;
            // Cells of a sheet are told apart by number, "Panel" giving "Panel0", "Panel1" and so
            // on. Buttons are left out because their rows are states of one button, and an empty
            // caption stays empty.
            if (item.columns * item.rows > 1 && item.look != "button" && !item.caption.empty())
                cellItem.caption += std::to_string(index);
            if (item.look == "still")
                DrawStill(cell, cellItem, cellColor);
            else if (item.look == "box")
                DrawBox(cell, cellItem, color);
            else if (item.look == "window")
                DrawWindow(cell, cellItem, color);
            else if (item.look == "char")
                DrawChar(cell, cellItem, color);
            else if (item.look == "button")
                DrawButtonCell(cell, cellItem, color, row);
            else if (item.look == "cursor")
                DrawCursorCell(cell, color, row * item.columns + column);
            else if (item.look == "frame")
                DrawFrame(cell, cellItem, color);
            else if (item.look == "overlay")
                DrawOverlay(cell, cellItem, color);
            else
                DrawLabel(cell, cellItem, color);
            sheet.Paste(cell, column * item.cellWidth, row * item.cellHeight);
        }
    // A cursor is keyed on green whatever its variant says, so this test has to come before those
    // on the variant.
    if (item.look == "cursor") {
        picture.canvas = Keyed(sheet, kKeyGreen);
    } else if (item.variant == "key") {
        // A keyed button carries its shape in an alpha plane as well, so that
        // it draws the same through its colour key or through its alpha.
        picture.canvas = Keyed(sheet, kKeyGreen);
        // Keyed has dropped the alpha plane, so it is built anew from the key. This works because
        // Keyed leaves no drawn pixel in the key colour.
        picture.canvas.EnableAlpha(255);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (picture.canvas.Pixel(x, y) == kKeyGreen)
                    picture.canvas.SetAlpha(x, y, 0);
    } else if (item.variant == "black") {
        picture.canvas = Keyed(sheet, kBlack);
    } else {
        picture.canvas = std::move(sheet);
    }
    return true;
}

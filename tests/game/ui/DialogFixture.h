#pragma once

// The confirmation dialog's pictures in a game folder, each in a colour of
// its own, and the arithmetic the tests check its pixels with.

#include "engine/pixel/CRuleBlitter.h"
#include "engine/platform/Window.h"
#include "tests/support/GameFolder.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace dialog_test {

// Where the dialog stands on the screen.
constexpr int32_t kPanelX = 248, kPanelY = 213;
constexpr int32_t kYesX = 328, kNoX = 408, kButtonY = 276;
// The fixture's sizes: the message picture (and so the panel) and a button
// cell.
constexpr int32_t kMessageW = 304, kMessageH = 130;
constexpr int32_t kCellW = 64, kCellH = 32;

// Message pictures of kinds 0, 1 and 2, 0x00RRGGBB.
constexpr uint32_t kMessageColours[3] = {0x3C6EA0, 0xA0503C, 0x5AA046};
// The five looks of each button.
const std::vector<uint32_t> kYesLooks = {0xE0C020, 0xF0E070, 0xC06000, 0x808080, 0x404040};
const std::vector<uint32_t> kNoLooks = {0x2040E0, 0x70A0F0, 0x0020A0, 0x909090, 0x303030};

constexpr const char* kMessagePictures[3] = {"obj\\d_007_004.bmp", "obj\\d_007_000.bmp", "obj\\d_007_002.bmp"};
constexpr char kYesPicture[] = "obj\\d_009_000.bmp";
constexpr char kNoPicture[] = "obj\\d_009_001.bmp";
constexpr char kRulePicture[] = "obj\\d_007_001.bmp";

// Points inside the panel, screen coordinates: near its left and right
// edges (rule levels 1 and 254) away from the buttons, and the middles of
// the buttons.
constexpr int32_t kLeftX = kPanelX + 1, kRightX = kPanelX + kMessageW - 2, kEdgeY = kPanelY + 20;
constexpr int32_t kYesMiddleX = kYesX + kCellW / 2, kNoMiddleX = kNoX + kCellW / 2;
constexpr int32_t kButtonMiddleY = kButtonY + kCellH / 2;

// The platform keeps the pointer's position from one run of the game to the
// next in the same process: a run that moves it puts it back at (0, 0),
// where a fresh process has it, when this goes.
struct PointerBack {
    PointerBack() = default;
    PointerBack(const PointerBack&) = delete;
    PointerBack& operator=(const PointerBack&) = delete;
    ~PointerBack() { platform::SetCursorPos(0, 0); }
};

inline void AddDialogPictures(const GameFolder& folder)
{
    for (int kind = 0; kind < 3; ++kind)
        folder.AddFlatPicture(kMessagePictures[kind], kMessageW, kMessageH, kMessageColours[kind]);
    folder.AddKeyedButtonSheet(kYesPicture, kCellW, kCellH, kYesLooks);
    folder.AddKeyedButtonSheet(kNoPicture, kCellW, kCellH, kNoLooks);
    folder.AddRampRule(kRulePicture, kMessageW, kMessageH);
}

// The ramp's level at screen x inside the panel.
inline int32_t RuleLevel(int32_t screenX)
{
    const int32_t x = screenX - kPanelX;
    return (255 * x + (kMessageW - 1) / 2) / (kMessageW - 1);
}

// The weight 0..255 the wipe gives a level at a progress: the widest soft
// edge, full opacity.
inline int32_t WipeWeight(int32_t level, int32_t progress)
{
    uint8_t levels[256];
    CRuleBlitter::BuildLevels(levels, 255, progress, 255);
    return levels[level];
}

// from mixed towards to by weight / 255, per channel.
inline uint32_t Mix255(uint32_t from, uint32_t to, int32_t weight)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int32_t a = int32_t(from >> shift) & 0xFF, b = int32_t(to >> shift) & 0xFF;
        out |= uint32_t(a + (b - a) * weight / 255) << shift;
    }
    return out;
}

// from towards to by progress / 1024, per channel.
inline uint32_t Mix1024(uint32_t from, uint32_t to, int32_t progress)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int32_t a = int32_t(from >> shift) & 0xFF, b = int32_t(to >> shift) & 0xFF;
        out |= uint32_t(a + (b - a) * progress / 1024) << shift;
    }
    return out;
}

// Each channel within tolerance of the other's.
inline bool Near(uint32_t a, uint32_t b, int32_t tolerance = 2)
{
    for (int shift = 0; shift < 24; shift += 8)
        if (std::abs(int32_t(a >> shift & 0xFF) - int32_t(b >> shift & 0xFF)) > tolerance)
            return false;
    return true;
}

// 0x00RRGGBB as a COLORREF.
constexpr uint32_t Ref(uint32_t rgb)
{
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

inline std::string Hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "%06X", v & 0xFFFFFF);
    return text;
}

} // namespace dialog_test

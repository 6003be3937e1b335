#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One line of the picture list (data/pictures.txt, described in
// docs/data.md):
//   NAME  CELL  GRID  COLOUR  LOOK[:VARIANT]  CAPTION
// NAME is the path the game asks for ("obj\h_001_000.bmp"), CELL the size
// of one cell ("44x40"), GRID the cells in columns x rows ("1x5"), COLOUR
// "#RRGGBB" or "*" (a colour made from the name), LOOK what datagen draws and
// CAPTION the rest of the line (UTF-8, "-" for none).
struct PictureEntry {
    std::string name;
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    int32_t columns = 1;
    int32_t rows = 1;
    uint32_t color = 0; // 0x00RRGGBB
    bool autoColor = false;
    std::string look;
    std::string variant;
    std::string caption;
    int32_t line = 0;

    int32_t Width() const { return cellWidth * columns; }
    int32_t Height() const { return cellHeight * rows; }
};

// The looks and, for each, the variants it takes ("" is the plain look). A
// frame's variant may also be its clear middle, "X,Y,WxH" (see
// ParseFrameOpening).
bool IsKnownLook(const std::string& look, const std::string& variant);

// A frame's clear middle from its variant "X,Y,WxH": top-left corner (0 or
// more) and size (1 or more) within the cell. False for anything else.
bool ParseFrameOpening(const std::string& variant, int32_t& x, int32_t& y, int32_t& width, int32_t& height);

// Parses one line. Blank lines and lines starting with '#' give true with an
// empty name. On an error: false and a message (without the line number).
bool ParsePictureLine(const std::string& line, PictureEntry& item, std::string& error);

// Parses a whole list; errors come as "LINE: message". Names must be unique
// regardless of ASCII letter case, as the archives match them.
bool ParsePictureList(const std::string& text, std::vector<PictureEntry>& pictures, std::vector<std::string>& errors);

// Checks an engine path as the data set stores it: printable ASCII, '\'
// between parts, at least one folder, no empty, "." or ".." part, and the
// given extension (lower case, with its dot). False with a message.
bool CheckDataName(const std::string& name, const std::string& extension, std::string& error);

// 32-bit FNV-1a of the name with ASCII letters lowered: the seed of every
// choice datagen makes from a name (colour, shape, stream serial).
uint32_t NameHash(const std::string& name);

// Splits a line into fields at spaces and tabs; the last field takes the
// rest of the line when maxFields is reached (0: no limit).
std::vector<std::string> SplitFields(const std::string& line, size_t maxFields = 0);

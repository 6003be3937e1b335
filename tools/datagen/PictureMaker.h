#pragma once

#include "tools/datagen/Canvas.h"
#include "tools/datagen/PictureList.h"

#include <string>

// Draws the picture a list line describes. Every look starts from the
// line's colour (or the one made from the name); see docs/data.md for what
// each look draws.
struct Picture {
    Canvas canvas;
    bool grey = false; // written as an 8-bit grey BMP (rule images)
};

// sourceDir is the data folder, where a "png" look finds its file (the
// name with ".png" for ".bmp", '/' for '\'). False with a message when a
// hand-drawn file is missing, unreadable or of another size.
bool MakePicture(const PictureEntry& item, const std::string& sourceDir, Picture& picture, std::string& error);

// The colour a line stands for: its own, or one made from its name; a
// thumbnail ("obj\small\" and its picture's name) takes its picture's.
uint32_t PictureColor(const PictureEntry& item);

// The host path of a hand-drawn picture below the data folder.
std::string HandDrawnPath(const std::string& sourceDir, const std::string& name);

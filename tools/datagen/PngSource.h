#pragma once

#include "tools/datagen/Canvas.h"

#include <string>

// Reads a PNG file into a canvas, with an alpha plane when the file has
// transparency. False with a message when the file cannot be read.
bool ReadPng(const std::string& path, Canvas& canvas, std::string& error);

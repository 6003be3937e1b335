#pragma once

// Registers the game's icon, a 32 x 32 picture built into the program, as
// the icon resource of that name (platform/Icon.h). True when registered.
bool RegisterGameIcon(const char* name);

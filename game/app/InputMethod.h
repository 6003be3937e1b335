#pragma once

#include "engine/platform/Handles.h"

// Closes the window's input method when it is open, so that keys reach the
// game as keys. Until the platform's input contexts are in, the input method
// is never open and this does nothing.
void CloseInputMethod(HWND hwnd);

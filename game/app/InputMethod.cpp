/*
 * Ignores the window handle and returns at once, changing no state.
 */
#include "game/app/InputMethod.h"

void CloseInputMethod(HWND /*hwnd*/)
{
}

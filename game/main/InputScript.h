#pragma once

#include "game/app/HarnessTypes.h"

#include <string>
#include <string_view>
#include <vector>

// Named frames: "N" (a count), "@S<id>+<k>", k frames (0 or more) after
// scene id last became current, or "@<script>:L<line>+<k>", k frames after
// the first frame that ran the command of that source line (the script in
// engine form, '/' read as '\\', as --scene-script takes it). Input needs k of 1 or more: a frame's input
// is given before the frame starts, and the scene becomes current within
// it. False, with a message, for any other text.
bool ParseFrameRef(std::string_view text, bool forInput, CFrameRef& out, std::string& error);

// An input file: one event a line, "FRAME EVENT ARGS", words apart by spaces
// or tabs; blank lines and lines starting with '#' are skipped. Events:
//   move X Y                 the pointer to client point (X, Y)
//   down|up|click BUTTON [X Y]
//                            left, right or middle; at (X, Y), else where
//                            the pointer is; click is down at FRAME and up
//                            the frame after
//   key|keydown|keyup NAME   a key: a to z, 0 to 9, f1 to f12, space, enter,
//                            esc, tab, backspace, shift, ctrl, alt, pause,
//                            left, right, up, down, home, end, pageup,
//                            pagedown, insert, delete; key is down at FRAME
//                            and up the frame after
//   wheel N                  N notches, positive towards the player
//   text TEXT                the rest of the line, typed (UTF-8)
//   close | maximize | minimize | focus lost | focus gained
// Coordinates are -32768 to 32767, notches -100 to 100 but not 0. Events
// append to out in file order. False, with a message naming the line, at
// the first bad line.
bool ParseInputScript(std::string_view text, std::vector<CInputEvent>& out, std::string& error);

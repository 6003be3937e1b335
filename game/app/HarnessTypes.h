#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A frame of the run, given by number or named by a marker. Frames count
// from 1: frame n is the one that ends with the n-th frame-timer wait.
struct CFrameRef {
    // Above 0: this frame. 0: `offset` frames after the frame in which the
    // marker was last reached ("S7": scene 7 became current).
    int32_t frame = 0;
    std::string marker;
    int32_t offset = 0;
};

// One line of an input file: what a player does at a frame.
struct CInputEvent {
    enum class Kind {
        Move,        // the pointer to (x, y)
        Button,      // `button` pressed (down) or released at (x, y)
        Wheel,       // `notches` turned, positive towards the player
        Key,         // `key` (a virtual key) pressed (down) or released
        Text,        // `text` typed, UTF-8
        Close,       // the window's close box
        Maximize,    // the maximise box
        Minimize,    // the minimise box
        FocusLost,   // another window became active
        FocusGained, // the game's became active again
    };

    CFrameRef at;
    Kind kind = Kind::Move;
    bool down = false;
    int button = 0; // VK_LBUTTON, VK_RBUTTON or VK_MBUTTON
    int key = 0;
    // Button events without a point of their own use the pointer's last
    // position.
    bool hasPoint = false;
    int32_t x = 0;
    int32_t y = 0;
    int32_t notches = 0;
    std::string text;
};

// What the harness does besides counting and recording.
struct CHarnessOptions {
    // Stop after this many frames; 0: run until the game ends.
    int32_t frames = 0;
    // A screenshot every n-th frame (0: none) and at each frame listed.
    int32_t screenshotEvery = 0;
    std::vector<CFrameRef> screenshotAt;
    // Engine path of the folder for screenshots, made when the first is
    // taken; empty: the current directory's "screenshots".
    std::string screenshotDir;
    std::vector<CInputEvent> input;
    // IDYES or IDNO to answer every message box without showing it; 0 lets
    // the box answer.
    int32_t answer = 0;
    // Play from the start-up stills to the end of the story through input
    // events alone (CGameHarness says which), choosing row choices[n - 1]
    // (1-based) at the n-th choice, row 1 once the list is used up.
    bool autoplay = false;
    std::vector<int32_t> choices;
};

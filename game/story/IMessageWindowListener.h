#pragma once

#include <cstdint>

// The message window's seven buttons, reported to the sub-scene that runs
// the messages. Called on the application thread from the window's Update.
class IMessageWindowListener {
public:
    // Button 0 clicked; the window then calls the settings screen itself.
    virtual void OnConfig() = 0;
    // Button 1 clicked.
    virtual void OnReplayVoice() = 0;
    // Button 2: on (1) when the switch goes on, off (0) when it goes off.
    virtual void OnAuto(int32_t on) = 0;
    // Button 3, as OnAuto.
    virtual void OnSkip(int32_t on) = 0;
    // Button 5 clicked.
    virtual void OnBacklogOlder() = 0;
    // Button 4 clicked.
    virtual void OnBacklogNewer() = 0;
    // Button 6 clicked.
    virtual void OnHide() = 0;
    virtual ~IMessageWindowListener() = default;
};

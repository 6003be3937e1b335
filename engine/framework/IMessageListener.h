#pragma once

#include "engine/platform/Message.h"

// Receives the messages of a window it was added to. A non-zero result means
// the listener handled the message; it becomes the message's result and no
// later listener nor the default procedure sees it.
class IMessageListener {
public:
    virtual LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual ~IMessageListener() = default;
};

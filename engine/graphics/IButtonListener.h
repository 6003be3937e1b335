#pragma once

class CButtonSprite;

// Receives a button's notifications; the defaults do nothing. Called on the
// application thread from inside the button's mouse handling or update.
class IButtonListener {
public:
    // The button went from normal or hover to pressed.
    virtual void OnPressed(CButtonSprite* /*button*/) {}
    // The button left the pressed state to normal or hover.
    virtual void OnClicked(CButtonSprite* /*button*/) {}
    // The pointer came onto the button.
    virtual void OnHover(CButtonSprite* /*button*/) {}
    virtual ~IButtonListener() = default;
};

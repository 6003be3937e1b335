#pragma once

#include "engine/graphics/ISprite.h"

#include <cstdint>

// The game's yes/no question as its owners drive it: a drawable that an
// owner keeps in a sprite list and updates once per frame, and polls for the
// answer. The game's own dialog is made above the application (see
// IGameBuilder). The usual sequence: Open(kind), StartOpen; each frame the
// owner's Update and drawing; once IsAnswered, StartClose; once the state
// is back to closed, GetAnswer.
class IConfirmDialog : public ISprite {
public:
    enum State : int32_t { kClosed = 0, kOpening = 1, kOpen = 2, kClosing = 3 };
    enum Answer : int32_t { kYes = 0, kNo = 1 };

    // Prepares a question of kind 0 (return to title), 1 (quit), 2
    // (overwrite a save slot) or 3 (the buttons alone), closed and hidden.
    // False, with the dialog empty (it can never answer), for any other kind
    // or a picture that does not load.
    virtual bool Open(int32_t kind) = 0;
    // The opening wipe; nothing while already opening.
    virtual void StartOpen() = 0;
    // The closing wipe, from fully shown; nothing while already closing.
    virtual void StartClose() = 0;
    // Back to empty, the answer forgotten.
    virtual void Reset() = 0;
    virtual int32_t GetState() = 0;
    // Opening or closing.
    virtual bool IsAnimating() = 0;
    virtual bool IsOpenOrOpening() = 0;
    // A button was clicked since Open; the first click counts.
    virtual bool IsAnswered() = 0;
    // kYes or kNo; kYes until answered.
    virtual int32_t GetAnswer() = 0;
};

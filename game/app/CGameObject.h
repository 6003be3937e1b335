#pragma once

// The common base of the game's objects: nothing but a virtual destructor,
// so that any of them can be deleted through it.
class CGameObject {
public:
    virtual ~CGameObject() = default;
};

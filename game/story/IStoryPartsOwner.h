#pragma once

class CAdvSoundControl;
class CGameApp;

// What the story screen's parts (message window, backlog) ask of the scene
// that owns them. Either may be null; a part skips what it cannot reach.
class IStoryPartsOwner {
public:
    virtual CGameApp* GetApp() = 0;
    virtual CAdvSoundControl* GetSoundControl() = 0;

protected:
    ~IStoryPartsOwner() = default;
};

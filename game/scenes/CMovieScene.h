#pragma once

#include "game/app/CSceneBase.h"

#include <string>

// Scene 5: plays "mv.dat" from a copy in a temporary file of its own, made
// unique in the system's temporary folder and deleted with the scene (a file
// of any other name, "temp" in the game folder among them, is never
// touched). Init returns at once after the copy when the game window has no
// DirectDraw device, which is always so until that device exists. Otherwise
// the scene stays until decide or cancel ends it (Return, fade 20).
class CMovieScene : public CSceneBase {
public:
    CMovieScene() = default;
    ~CMovieScene() override;

    int Init() override;
    int Move() override;

    // The engine path of the temporary copy; empty before Init and when it
    // could not be made.
    const std::string& GetTempPath() const { return m_TempPath; }

private:
    // Copies "mv.dat" through the file layer into a new temporary file;
    // false when either side fails (the file is deleted then).
    bool _CopyMovie();
    void _End();

    std::string m_TempPath;
    bool m_Ended = false;
};

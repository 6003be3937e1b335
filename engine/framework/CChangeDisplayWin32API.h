#pragma once

#include "engine/framework/CChangeDisplay.h"

// The changer over the system's display settings. Its destructor restores
// the registry mode when a change is in force.
class CChangeDisplayWin32API : public CChangeDisplay {
public:
    CChangeDisplayWin32API() = default;
    ~CChangeDisplayWin32API() override;

    // Depth 0 is Reset. Otherwise the change counts as in force from now on,
    // whether it succeeds or not. The depth is passed as given (15 stays 15).
    bool ChangeDisplay(int32_t width, int32_t height, int32_t depth) override;
    // Depth 0 is always possible; 15 is tested as 16.
    bool TestDisplayMode(int32_t width, int32_t height, int32_t depth) override;
    // True without a change in force, without asking the system.
    bool Reset() override;
    bool IsChanged() override { return m_Changed; }
    int32_t GetKind() override { return 1; }

    // Restores the registry mode when a change is in force; the change still
    // counts as in force afterwards.
    void _Finalize();

private:
    bool m_Changed = false;
};

#pragma once

#include "engine/graphics/CCrossFade.h"
#include "engine/graphics/CSpriteControl.h"
#include "engine/graphics/CSurface.h"
#include "game/app/CGameApp.h"
#include "game/app/CSceneBase.h"

#include <cstdint>

// A scene drawn from one sprite list onto the fader's draw surface: Draw
// draws its dirty parts, Restore invalidates it, Lost lets it rebuild. The
// helpers read the owner's fader and input.
class CSpriteSceneBase : public CSceneBase {
public:
    int Draw() override
    {
        m_Sprites.DrawDirty(m_Owner->GetFader().GetDrawSurface());
        return 0;
    }
    int Restore() override
    {
        m_Sprites.Invalidate();
        return 0;
    }
    int Lost() override
    {
        m_Sprites.PostDraw();
        return 0;
    }

protected:
    // A cross-fade of kind 1 over a number of frames.
    void Fade(int32_t frames) { m_Owner->GetFader().Start(1, frames); }
    bool IsFading() { return m_Owner->GetFader().IsActive(); }
    // The fader's draw surface filled with black.
    void BlackScreen()
    {
        if (CSurface* surface = m_Owner->GetFader().GetDrawSurface())
            surface->FillAll(0);
    }
    bool IsDecideOrCancel() { return m_Owner->IsDecidePressed() || m_Owner->IsCancelPressed(); }

    CSpriteControl m_Sprites;
};

/*
 * Each Draw raises a process-wide counter and passes the new value to the ripple blit as its
 * radius, so a scene made later carries on from the last radius instead of starting small again.
 */
#include "game/scenes/CPictureScene.h"

#include "engine/pixel/BltRipple.h"
#include "game/app/CGameApp.h"

#include <atomic>

namespace {

std::atomic<int32_t> g_DrawCount{0};

} // namespace

int32_t CPictureScene::GetDrawCount()
{
    return g_DrawCount.load();
}

int CPictureScene::Init()
{
    m_Picture.Load("bg\\bg00.bmp", 0, false);
    return 0;
}

int CPictureScene::Move()
{
    m_Sprites.Update();
    return 0;
}

int CPictureScene::Draw()
{
    // The increment comes before the read, so the first frame drawn has radius 1.
    const int32_t radius = ++g_DrawCount;
    BuildDistanceTable();
    const RECT area{0, 0, 800, 600};
    BltRipple(m_Owner->GetFader().GetDrawSurface(), &m_Picture, POINT{0, 0}, POINT{0, 0}, area, area, 256, radius);
    return 0;
}

int CPictureScene::Restore()
{
    m_Sprites.Invalidate();
    m_Sprites.PostDraw();
    return 0;
}

int CPictureScene::Lost()
{
    m_Sprites.Invalidate();
    m_Sprites.PostDraw();
    return 0;
}

#pragma once

#include "engine/graphics/CSurface.h"

#include <cstdint>
#include <string>

class CImageSprite;

// A sprite (Base: CCellSprite or CImageSprite) that, while linked to another
// image sprite, draws instead of itself a cross-fade at its own destination
// from the linked sprite's current look (progress 0) to its own (progress
// 1024), over whatever lies beneath. The fade goes through two work pictures
// of the own destination's size (CreateBuffers); a linked look of another
// size is clipped to it. Without the work pictures the linked sprite draws as
// it is. The linked sprite is not owned and must outlive the link.
template <class Base>
class COverlaySprite : public Base {
public:
    COverlaySprite() = default;
    ~COverlaySprite() override;

    // Not linked: Base's drawing. Linked: the cross-fade, or nothing without
    // a target or a linked sprite.
    void Draw(CSurface* target, RECT rect) override;
    // Each first releases (which unlinks).
    bool SetSurface(CSurface* surface) override;
    bool Create(int32_t width, int32_t height, int32_t bpp, bool needDC) override;
    bool Load(const std::string& path, int32_t bpp, bool needDC) override;
    // Unlinks, then Base's Release.
    void Release() override;

    // Both work pictures at the own destination's size plus extra pixels.
    // False when they cannot be made (an empty destination among others).
    virtual bool CreateBuffers(int32_t extraWidth, int32_t extraHeight);
    // sprite may be null; progress 0..1024.
    virtual void Link(CImageSprite* sprite, int32_t progress);
    // Only when linked: drops the link and the work pictures.
    virtual void Unlink();
    virtual bool IsLinked();

    // For looking inside (tests, tools).
    int32_t GetProgress() const { return m_Progress; }
    CImageSprite* GetLinkedSprite() const { return m_Linked; }
    // Both work pictures are created.
    bool HasBuffers();

private:
    CSurface m_From;
    CSurface m_To;
    CImageSprite* m_Linked = nullptr;
    bool m_LinkedOn = false;
    int32_t m_Progress = 0;
};

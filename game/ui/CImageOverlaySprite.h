#pragma once

#include "engine/graphics/CImageSprite.h"
#include "engine/graphics/CSurface.h"

#include <cstdint>
#include <string>

// CButtonOverlaySprite on a plain image sprite: while linked it draws the
// cross-fade from the linked sprite's look to its own whole image at its
// own destination.
class CImageOverlaySprite : public CImageSprite {
public:
    CImageOverlaySprite();
    ~CImageOverlaySprite() override;

    void Draw(CSurface* target, RECT rect) override;
    bool SetSurface(CSurface* surface) override;
    bool Create(int32_t width, int32_t height, int32_t bpp, bool needDC) override;
    bool Load(const std::string& path, int32_t bpp, bool needDC) override;
    void Release() override;

    virtual bool CreateBuffers(int32_t extraWidth, int32_t extraHeight);
    virtual void Link(CImageSprite* sprite, int32_t progress);
    virtual void Unlink();
    virtual bool IsLinked();

    // For looking inside (tests, tools).
    int32_t GetProgress() const { return m_Progress; }
    CImageSprite* GetLinkedSprite() const { return m_Linked; }
    bool HasBuffers();

private:
    CSurface m_From;
    CSurface m_To;
    CImageSprite* m_Linked = nullptr;
    bool m_LinkedOn = false;
    int32_t m_Progress = 0;
};

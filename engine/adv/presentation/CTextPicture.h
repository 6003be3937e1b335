#pragma once

#include "engine/graphics/CSurface.h"
#include "engine/graphics/CTextSurface.h"

#include <cstdint>
#include <string>

// A surface handle whose implementation is always its own text surface, so
// that the image sprites, which draw CSurface handles, can show rendered
// text. Every operation forwards to the text surface as the handle forwards
// to any implementation; the picture comes from Text().CreateText only.
class CTextPicture : public CSurface {
public:
    CTextPicture();
    ~CTextPicture() override;

    // False, nothing changed: the picture is made by CreateText.
    bool Create(int32_t width, int32_t height, int32_t bpp, bool needDC) override;
    bool Load(const std::string& path, int32_t bpp, bool needDC) override;
    // Empties the text surface; it stays this handle's implementation.
    void Release() override;
    // The text surface's own flag, whether created or not.
    void SetRestoreFlag(bool on) override;
    bool GetRestoreFlag() override;

    CTextSurface& Text() { return *m_Text; }
    const CTextSurface& Text() const { return *m_Text; }

private:
    // Owned through the handle's implementation.
    CTextSurface* m_Text;
};

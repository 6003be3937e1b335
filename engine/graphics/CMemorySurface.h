#pragma once

#include "engine/graphics/ISurface.h"

#include <cstdlib>
#include <memory>

// A surface whose pixels and alpha plane are plain memory: always lockable,
// no device context. Pixel rows are top-down with a pitch of width x bytes per
// pixel (2 at 15 and 16 bits) rounded up to 4; new pixels and planes are 0.
// The colour key is kept in pixel-value form (red and blue exchanged against
// the COLORREF given). Blit types 0-14.
class CMemorySurface : public ISurface {
public:
    // The owner is the calling thread's application window.
    CMemorySurface();
    CMemorySurface(const CMemorySurface&) = delete;
    CMemorySurface& operator=(const CMemorySurface&) = delete;
    ~CMemorySurface() override;

    // False, with the surface released, for a negative size or when the
    // pixels cannot be allocated. needDC is ignored.
    bool Create(int32_t width, int32_t height, int32_t bpp, bool needDC) override;
    // Converts the image's rows (bottom-up) into the surface's top-down rows
    // at the surface depth and copies its alpha plane unchanged, with the
    // image's alpha pitch.
    bool Load(const std::string& path, int32_t bpp, bool needDC) override;
    bool ReservedOp(int32_t value) override;
    void Release() override;
    void SetColorKeyEnable(bool on) override;
    void SetAlphaEnable(bool on) override;
    bool IsColorKey() override { return m_ColorKeyOn; }
    bool IsAlpha() override { return m_AlphaOn; }
    void SetColorKey(COLORREF color) override;
    uint32_t GetColorKey() override { return m_ColorKey; }
    bool IsCreated() override { return m_Bits != nullptr; }
    bool HasAlphaPlane() override { return m_AlphaBits != nullptr; }
    int32_t GetBlitType() override { return m_BlitType; }
    void GetSize(int32_t& width, int32_t& height) override;
    int32_t GetBpp() override { return m_Bpp; }
    HBITMAP GetBitmap() override;
    HDC GetDC() override;
    void ReleaseDC() override;
    // True whenever the surface is created.
    bool Lock() override;
    void Unlock() override;
    uint8_t* GetBits() override { return m_Bits; }
    int32_t GetPitch() override { return m_Pitch; }
    uint8_t* GetAlphaBits() override { return m_AlphaBits.get(); }
    int32_t GetAlphaPitch() override { return m_AlphaPitch; }
    void FillAll(COLORREF color) override;
    void Fill(COLORREF color, const RECT& rect) override;
    void FillAlphaAll(uint8_t alpha) override;
    void FillAlpha(uint8_t alpha, const RECT& rect) override;
    void CopyAlpha(ISurface* source, const RECT& destRect, const RECT& sourceRect) override;
    // At the desktop depth of the moment; a re-created surface keeps nothing
    // of its pixels, and its alpha plane, when it had one, becomes 255.
    bool Restore() override;
    void SetRestoreFlag(bool on) override { m_RestoreFlag = on; }
    bool GetRestoreFlag() override { return m_RestoreFlag; }
    void SetOwner(HWND owner) override { m_Owner = owner; }
    HWND GetOwner() override { return m_Owner; }

    // Recomputes the blit type from creation state, depth and switches.
    virtual void UpdateBlitType();

    // The file the surface was loaded from; empty otherwise.
    const std::string& GetPath() const { return m_Path; }

protected:
    // Frees what std::calloc gave.
    struct FreeDeleter {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    using Block = std::unique_ptr<uint8_t[], FreeDeleter>;

    // A zeroed block of size bytes (one byte for 0), or null.
    static Block AllocateZeroed(size_t size);
    // Bytes per row for that size and depth (15 counted as 16 bits), or -1
    // when it does not fit.
    static int64_t ComputePitch(int32_t width, int32_t bpp);
    // Makes a zeroed alpha plane of pitch width rounded up to 4 when the
    // surface is created and has none; false when there is still none.
    bool MakeAlphaPlane();
    void FreeAlphaPlane();
    // The field reset that ends every Release.
    void ResetFields();
    // The common tail of Create: default key, blit type, registration.
    void FinishCreate();

    HWND m_Owner;
    // The pixels: m_OwnBits' block, or memory a subclass owns otherwise (a
    // DIB section); null while the surface is released.
    uint8_t* m_Bits = nullptr;
    Block m_OwnBits;
    Block m_AlphaBits;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_Bpp = 0;
    int32_t m_Pitch = 0;
    int32_t m_AlphaPitch = 0;
    bool m_ColorKeyOn = false;
    bool m_AlphaOn = false;
    bool m_RestoreFlag = true;
    uint32_t m_ColorKey = 0;
    std::string m_Path;
    int32_t m_BlitType = -1;
};

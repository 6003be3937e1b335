/*
 * Gives blit code an in-memory ISurface whose geometry and blit kind are fixed at construction.
 * The constructor lays out the buffers and clears the picture area; the code under test then reads
 * sizes, pitches and pointers through the overrides and writes straight into those buffers.
 * Afterwards a test inspects the pixels, the padding, the lock counters and the recorded
 * rectangles. Most other operations are inert, so calling them changes neither pixels nor state.
 */
#pragma once

#include "engine/graphics/ISurface.h"

#include <cstring>
#include <vector>

// A surface for pixel-pipeline tests: pixels and an optional alpha plane in
// buffers with padded pitches and canary bytes after every row (or, tight,
// rows exactly as wide as the picture and buffers that end with it, so that
// the sanitizer sees any read past the last pixel), a blit kind chosen by
// the test, and a lock that can be made to fail. Blits it is told about are
// recorded.
class TestSurface : public ISurface {
public:
    static constexpr uint8_t kCanary = 0xA5;
    static constexpr int kPad = 5;

    // Kind 2 forces the plane on, so a surface that reports IsAlpha also has alpha bits to read.
    TestSurface(int w, int h, int bpp, int kind = 0, bool plane = false, bool tight = false)
        : m_W(w), m_H(h), m_Bpp(bpp), m_Kind(kind), m_Plane(plane || kind == 2)
    {
        // 15-bit pixels need their own case: 15 / 8 would give 1 byte, not 2.
        const int bytes = bpp == 15 ? 2 : bpp / 8;
        // For w = 5 at 24 bits the row is 15 bytes, rounded up to 16, plus 8 of padding: pitch 24
        // with 9 canary bytes. Tight gives 15 and none.
        m_Pitch = tight ? w * bytes : ((w * bytes + 3) & ~3) + ((kPad + 3) & ~3);
        m_Pixels.assign(static_cast<size_t>(m_Pitch) * h, kCanary);
        m_AlphaPitch = tight ? w : ((w + 3) & ~3) + 4;
        if (m_Plane)
            m_Alpha.assign(static_cast<size_t>(m_AlphaPitch) * h, kCanary);
        // Both buffers start as all canary; zeroing just the picture part of each row leaves the
        // padding marked.
        for (int y = 0; y < h; ++y) {
            std::memset(Pixel(0, y), 0, static_cast<size_t>(w) * bytes);
            if (m_Plane)
                std::memset(Alpha(0, y), 0, w);
        }
    }

    int Bytes() const { return m_Bpp == 15 ? 2 : m_Bpp / 8; }
    uint8_t* Pixel(int x, int y) { return m_Pixels.data() + static_cast<size_t>(y) * m_Pitch + x * Bytes(); }
    // Valid only with a plane; without one m_Alpha is empty.
    uint8_t* Alpha(int x, int y) { return m_Alpha.data() + static_cast<size_t>(y) * m_AlphaPitch + x; }
    // True when no byte outside the picture was written.
    bool CanariesIntact() const
    {
        // On a tight surface the pitch equals the row width, so both inner loops run zero times
        // and the result is true whatever was written.
        const int rowBytes = m_W * (m_Bpp == 15 ? 2 : m_Bpp / 8);
        for (int y = 0; y < m_H; ++y) {
            for (int i = rowBytes; i < m_Pitch; ++i)
                if (m_Pixels[static_cast<size_t>(y) * m_Pitch + i] != kCanary)
                    return false;
            if (m_Plane)
                for (int i = m_W; i < m_AlphaPitch; ++i)
                    if (m_Alpha[static_cast<size_t>(y) * m_AlphaPitch + i] != kCanary)
                        return false;
        }
        return true;
    }

    bool failLock = false;
    uint32_t colorKey = 0x00FF00;
    int locks = 0;
    int unlocks = 0;
    std::vector<RECT> touched;

    bool Create(int32_t, int32_t, int32_t, bool) override { return false; }
    bool Load(const std::string&, int32_t, bool) override { return false; }
    bool ReservedOp(int32_t) override { return false; }
    void Release() override {}
    void SetColorKeyEnable(bool) override {}
    void SetAlphaEnable(bool) override {}
    bool IsColorKey() override { return m_Kind == 1; }
    bool IsAlpha() override { return m_Kind == 2; }
    void SetColorKey(COLORREF) override {}
    uint32_t GetColorKey() override { return colorKey; }
    bool IsCreated() override { return true; }
    bool HasAlphaPlane() override { return m_Plane; }
    int32_t GetBlitType() override
    {
        // The depth picks a group of four and the kind the place in it: 24 bits with kind 2 gives
        // 8 + 2 = 10. Depths other than 15, 16 and 24 fall into the group at 12.
        const int depth = m_Bpp == 15 ? 0 : m_Bpp == 16 ? 4 : m_Bpp == 24 ? 8 : 12;
        return depth + m_Kind;
    }
    void GetSize(int32_t& w, int32_t& h) override
    {
        w = m_W;
        h = m_H;
    }
    int32_t GetBpp() override { return m_Bpp; }
    HBITMAP GetBitmap() override { return nullptr; }
    HDC GetDC() override { return nullptr; }
    void ReleaseDC() override {}
    bool Lock() override
    {
        // A refused lock is not counted, so locks equals unlocks when the caller unlocks only
        // after success.
        if (failLock)
            return false;
        ++locks;
        return true;
    }
    void Unlock() override { ++unlocks; }
    uint8_t* GetBits() override { return m_Pixels.data(); }
    int32_t GetPitch() override { return m_Pitch; }
    uint8_t* GetAlphaBits() override { return m_Plane ? m_Alpha.data() : nullptr; }
    int32_t GetAlphaPitch() override { return m_Plane ? m_AlphaPitch : 0; }
    void FillAll(COLORREF) override {}
    void Fill(COLORREF, const RECT&) override {}
    void FillAlphaAll(uint8_t) override {}
    void FillAlpha(uint8_t, const RECT&) override {}
    void CopyAlpha(ISurface*, const RECT&, const RECT&) override {}
    bool Restore() override { return false; }
    void SetRestoreFlag(bool) override {}
    bool GetRestoreFlag() override { return false; }
    void SetOwner(HWND) override {}
    HWND GetOwner() override { return nullptr; }
    void OnBlt(ISurface*, const POINT*, const RECT*, const RECT*, int32_t, int32_t, RECT r) override
    {
        // Keeps just the rectangle, in call order; the other arguments are ignored.
        touched.push_back(r);
    }

private:
    int m_W, m_H, m_Bpp, m_Kind;
    bool m_Plane;
    int m_Pitch = 0;
    int m_AlphaPitch = 0;
    std::vector<uint8_t> m_Pixels;
    std::vector<uint8_t> m_Alpha;
};

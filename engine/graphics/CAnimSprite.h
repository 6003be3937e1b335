#pragma once

#include "engine/graphics/CImageSprite.h"

#include <cstdint>
#include <string>

// An image sprite that appears and disappears over frames. It keeps its own
// position, a local rectangle placed relative to it, an alpha (0..256)
// multiplied by a fade factor (0..256), and a user value. The image sprite's
// destination is position + local rectangle and its alpha is alpha * factor
// / 256, re-applied whenever either side is set. Derived classes supply the
// per-frame steps and the begin and end hooks.
//
// After SetSurface, Create or Load the fields read position (0, 0), alpha
// 256, local rectangle the whole surface and factor 256, but the drawn
// destination and alpha are not re-applied: a fresh sprite draws nothing
// until its owner sets position and alpha (or the local rectangle or the
// factor).
class CAnimSprite : public CImageSprite {
public:
    CAnimSprite();
    // A run in progress ends without its end hook.
    ~CAnimSprite() override;

    // Runs the step of the current run; Finish when it returns true.
    void Update() override;
    void SetPosition(int32_t x, int32_t y) override;
    // Not clamped.
    void SetAlpha(int32_t alpha) override;
    // The same as SetPosition(left, top): the local rectangle keeps the size.
    void SetDestRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    bool SetSurface(CSurface* surface) override;
    // Also sets the position fields to (0, 0) and alpha to 256.
    bool Create(int32_t width, int32_t height, int32_t bpp, bool needDC) override;
    bool Load(const std::string& path, int32_t bpp, bool needDC) override;
    void Release() override;

    // Each first finishes a run in progress (its end hook runs).
    virtual void Appear();
    virtual void Disappear();
    // Ends a run: the end hook of its kind, then idle. The hook sees the run
    // still going; a Finish from inside it does nothing more, and a run it
    // starts (Appear, Disappear) stays.
    virtual void Finish();
    virtual void SetUserValue(int32_t value);
    virtual bool IsAnimating();
    virtual bool IsAppearing();
    virtual bool IsDisappearing();
    virtual int32_t GetUserValue();
    virtual void OnAppearBegin() {}
    virtual void OnAppearEnd() {}
    virtual void OnDisappearBegin() {}
    virtual void OnDisappearEnd() {}
    // One frame of a run; true when it is over. Here at once.
    virtual bool AppearStep();
    virtual bool DisappearStep();
    virtual void SetLocalRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The local rectangle becomes the surface's size at (x, y).
    virtual void SetLocalOffset(int32_t x, int32_t y);
    // Below 0 becomes 0, above 254 becomes 256.
    virtual void SetFadeFactor(int32_t factor);

protected:
    enum State : int32_t { kIdle = 0, kAppearing = 1, kDisappearing = 2 };

    void ApplyDestRect();
    void ApplyAlpha();

    int32_t m_X = 0;
    int32_t m_Y = 0;
    int32_t m_AnimAlpha = 0;
    RECT m_LocalRect = {0, 0, 0, 0};
    int32_t m_FadeFactor = 0;
    int32_t m_State = kIdle;
    int32_t m_UserValue = 0;

private:
    void _TakeSurfaceSize();

    // Set while an end hook runs.
    bool m_Finishing = false;
    // Counts the runs started, so that Finish sees a hook start one.
    uint32_t m_Runs = 0;
};

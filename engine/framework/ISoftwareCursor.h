#pragma once

#include <cstdint>
#include <string>

class CSurface;

// A pointer picture drawn by the program into its back buffer.
class ISoftwareCursor {
public:
    virtual bool Load(const std::string& path, int32_t frames) = 0;
    virtual void Release() = 0;
    virtual void SetFrame(int32_t frame) = 0;
    virtual void Hide() = 0;
    virtual int32_t GetSize(int32_t& width, int32_t& height) = 0;
    virtual bool IsLoaded() = 0;
    virtual void Draw(CSurface* target, int32_t x, int32_t y) = 0;
    virtual void Erase(CSurface* target) = 0;
    virtual ~ISoftwareCursor() = default;
};

#pragma once

// Opaque handles of the platform layer's window and drawing objects. The
// engine passes them around; only engine/platform looks inside.
namespace platform {
struct Window;
struct DeviceContext;
struct Bitmap;
struct Font;
} // namespace platform

using HWND = platform::Window*;
using HDC = platform::DeviceContext*;
using HBITMAP = platform::Bitmap*;
using HFONT = platform::Font*;

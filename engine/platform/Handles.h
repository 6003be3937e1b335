#pragma once

// Opaque handles of the platform layer's window and drawing objects. The
// engine passes them around; only engine/platform looks inside. A device
// context handle is a number, looked up at every use, never an address:
// DeviceContextHandle is never defined.
namespace platform {
struct Window;
struct DeviceContextHandle;
struct Bitmap;
struct Font;
} // namespace platform

using HWND = platform::Window*;
using HDC = platform::DeviceContextHandle*;
using HBITMAP = platform::Bitmap*;
using HFONT = platform::Font*;

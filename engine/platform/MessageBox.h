#pragma once

#include "engine/platform/Handles.h"

#include <cstdint>
#include <string>

// Message-box types (button sets) and answers.
constexpr uint32_t MB_OK = 0x00000000;
constexpr uint32_t MB_OKCANCEL = 0x00000001;
constexpr uint32_t MB_YESNO = 0x00000004;
constexpr uint32_t MB_ICONERROR = 0x00000010;
constexpr uint32_t MB_ICONQUESTION = 0x00000020;
constexpr uint32_t MB_ICONWARNING = 0x00000030;
constexpr uint32_t MB_ICONINFORMATION = 0x00000040;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

namespace platform {

// Shows a modal box; texts are UTF-8 here, type the MB_ flags. Returns the
// ID of the button pressed.
class IMessageBoxBackend {
public:
    virtual int Show(HWND owner, const std::string& textUtf8, const std::string& captionUtf8, uint32_t type) = 0;
    virtual ~IMessageBoxBackend() = default;
};

// Replaces the backend (null: SDL's message box again) and returns the one
// it replaces, for putting back. Not owned. SDL's box returns at once under
// the dummy video driver, so tests answer through their own backend.
IMessageBoxBackend* SetMessageBoxBackend(IMessageBoxBackend* backend);

// Shift-JIS text and caption. The answer: IDOK / IDCANCEL, IDYES / IDNO for
// MB_YESNO (buttons "はい", taken by Enter, and "いいえ", by Esc); closing the box answers IDCANCEL (IDNO for yes/no);
// 0 when the box cannot be shown.
int MessageBox(HWND owner, const std::string& text, const std::string& caption, uint32_t type);

} // namespace platform

/*
 * Shows modal message boxes through a replaceable backend. MessageBox turns the code page 932
 * texts into UTF-8 and calls the backend held in g_Backend, or a built-in SDL one while that is
 * null.
 */
#include "engine/platform/MessageBox.h"

#include "engine/platform/TextEncoding.h"

#include <SDL.h>
#include <atomic>

namespace platform {
namespace {

class SdlMessageBox : public IMessageBoxBackend {
public:
    int Show(HWND /*owner*/, const std::string& text, const std::string& caption, uint32_t type) override
    {
        // Yes on Enter, no on Esc.
        SDL_MessageBoxButtonData yesNo[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "\xE3\x81\xAF\xE3\x81\x84"},            // はい
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "\xE3\x81\x84\xE3\x81\x84\xE3\x81\x88"}, // いいえ
        };
        SDL_MessageBoxButtonData okCancel[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"},
        };
        // The single button takes both Enter and Esc.
        SDL_MessageBoxButtonData ok[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"},
        };
        // Zeroed, so the box has no parent window and uses the default colours.
        SDL_MessageBoxData data{};
        // The icon is a number within these bits, not a set of flags: MB_ICONWARNING (0x30)
        // contains the bit of MB_ICONERROR (0x10), so the whole field is compared. Type 0x34 gives
        // a warning with yes and no.
        uint32_t icon = type & 0xF0;
        data.flags = icon == MB_ICONERROR ? SDL_MESSAGEBOX_ERROR
            : icon == MB_ICONWARNING      ? SDL_MESSAGEBOX_WARNING
                                          : SDL_MESSAGEBOX_INFORMATION;
        data.title = caption.c_str();
        data.message = text.c_str();
        int fallback;
        switch (type & 0x0F) {
        case MB_YESNO:
            data.buttons = yesNo;
            data.numbuttons = 2;
            fallback = IDNO;
            break;
        case MB_OKCANCEL:
            data.buttons = okCancel;
            data.numbuttons = 2;
            fallback = IDCANCEL;
            break;
        default:
            data.buttons = ok;
            data.numbuttons = 1;
            fallback = IDOK;
            break;
        }
        // Stays negative when the box is closed without a button; the fallback is then the answer.
        int pressed = -1;
        if (SDL_ShowMessageBox(&data, &pressed) != 0)
            return 0;
        return pressed < 0 ? fallback : pressed;
    }
};

// Not owned: a backend must outlive its time here and any Show still running on it.
std::atomic<IMessageBoxBackend*> g_Backend{nullptr};

} // namespace

IMessageBoxBackend* SetMessageBoxBackend(IMessageBoxBackend* backend)
{
    return g_Backend.exchange(backend);
}

int MessageBox(HWND owner, const std::string& text, const std::string& caption, uint32_t type)
{
    static SdlMessageBox sdl;
    // Read once, so that the null check and the call see the same backend even if another thread
    // swaps it meanwhile.
    IMessageBoxBackend* backend = g_Backend.load();
    if (!backend)
        backend = &sdl;
    return backend->Show(owner, Cp932ToUtf8(text), Cp932ToUtf8(caption), type);
}

} // namespace platform

#pragma once

#include "engine/platform/Handles.h"

#include <cstdint>
#include <string>
#include <vector>

// Questions to the system and the desktop. None of them is used by the game.

// The platform reports the NT family: always true here.
bool IsWindowsNT();
// A version code from 0 (unknown) through 1 (Win32s, old 9x), 2-6 (the 9x
// releases), 7-10 (NT 4 to 5.2) to 11 (anything newer); the platform reports
// NT 10.0, so 11.
int32_t GetWindowsVersion();
// No such folder here: the empty string.
std::string GetWindowsDirectoryPath();

// Folder ids for GetSpecialFolderPath.
constexpr int32_t CSIDL_DESKTOP = 0x00;
constexpr int32_t CSIDL_PERSONAL = 0x05;
constexpr int32_t CSIDL_DESKTOPDIRECTORY = 0x10;
constexpr int32_t CSIDL_APPDATA = 0x1A;
constexpr int32_t CSIDL_LOCAL_APPDATA = 0x1C;
// In engine form: the desktop (CSIDL_DESKTOP, CSIDL_DESKTOPDIRECTORY) and
// the documents (CSIDL_PERSONAL) from the XDG user folders, the application
// data (CSIDL_APPDATA) $XDG_CONFIG_HOME and the local application data
// (CSIDL_LOCAL_APPDATA) $XDG_DATA_HOME (platform::GetUserFolder). Empty for
// any other id.
std::string GetSpecialFolderPath(int32_t csidl);

// A command line split as the program's own is: words at single spaces, a
// word that starts with a double quote running to the quote before a space
// or the end (quotes elsewhere stay).
std::vector<std::string> SplitCommandLineWords(const std::string& commandLine);
// Starts the program the command line names (its first word: an engine path,
// or a name found on PATH) with the other words as its arguments, in folder
// (empty: the current directory); with wait, returns when it has ended.
// False for an empty command line or when it cannot start.
bool StartProcess(const std::string& commandLine, bool wait, const std::string& folder);
// Verb "" or "open": opens the file with the desktop's opener (xdg-open on
// PATH) and does not wait. False for other verbs, a path that names
// nothing, or without an opener. owner is not used.
bool ShellOpen(HWND owner, const std::string& file, const std::string& verb);

// No dialogs here: each gives the empty string, as when cancelled.
std::string BrowseForFolder(HWND owner, const std::string& initialFolder, const std::string& title);
std::string OpenFileDialog(HWND owner, const std::string& filter, const std::string& defaultExtension,
    const std::string& initialFolder, const std::string& defaultName, const std::string& title);
std::string SaveFileDialog(HWND owner, const std::string& filter, const std::string& defaultExtension,
    const std::string& initialFolder, const std::string& defaultName, const std::string& title);

#pragma once

#include <string>

namespace platform {

// The user's folders after the XDG conventions, in engine form
// (FromHostPath), looked up on every call:
// - Config: $XDG_CONFIG_HOME, else $HOME/.config;
// - Data: $XDG_DATA_HOME, else $HOME/.local/share;
// - Desktop, Documents: XDG_DESKTOP_DIR / XDG_DOCUMENTS_DIR as the
//   user-dirs.dirs file of the Config folder sets them, else as the
//   environment does, else $HOME/Desktop and $HOME.
// A variable counts only when it holds an absolute path; $HOME falls back to
// the user database. Empty when no home is known.
enum class UserFolder { Config, Data, Desktop, Documents };
std::string GetUserFolder(UserFolder folder);

} // namespace platform

#pragma once
// The user's folders on the desktop, by the conventions of the desktop's base directories:
// a variable that names a folder counts only when it holds an absolute path (a relative
// one would move with the folder the game was started in, and is ignored); the home is
// $HOME, or the user's home in the system's user database when HOME is unset or relative.
#include <string>

namespace engine {

// The user's home. `note` (optional) gets why it is not $HOME, empty when it is.
std::string UserHome(std::string* note = nullptr);

// $`variable` when it is an absolute path, else the home followed by `under_home`
// ("/.local/share"). `note` (optional) gets why it is not what the variable or $HOME
// says, empty when it is.
std::string UserFolder(const char* variable, const std::string& under_home, std::string* note = nullptr);

}  // namespace engine

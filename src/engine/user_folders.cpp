#include "engine/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace engine {

namespace {

bool Absolute(const char* path) { return path && path[0] == '/'; }

// "NAME is not set", "NAME (value) is not an absolute path", or "" for an absolute one.
std::string Unusable(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::string(name) + " is not set";
  if (!Absolute(value)) return std::string(name) + " (" + value + ") is not an absolute path";
  return "";
}

void Add(std::string* note, const std::string& more) {
  if (note) *note += (note->empty() ? "" : "; ") + more;
}

}  // namespace

std::string UserHome(std::string* note) {
  if (note) note->clear();
  const std::string why = Unusable("HOME");
  if (why.empty()) return std::getenv("HOME");
  if (const passwd* user = ::getpwuid(::getuid()); user && Absolute(user->pw_dir)) {
    Add(note, why + ": the home is " + user->pw_dir + ", from the user database");
    return user->pw_dir;
  }
  // No home anywhere: the folder the game was started in, said as a whole path.
  std::vector<char> here(4096);
  std::string cwd = ::getcwd(here.data(), here.size()) ? here.data() : ".";
  Add(note, why + " and the user database has no home for this user: the home is the current folder " + cwd);
  return cwd;
}

std::string UserFolder(const char* variable, const std::string& under_home, std::string* note) {
  if (note) note->clear();
  const char* value = std::getenv(variable);
  if (value && *value && Absolute(value)) return value;
  std::string home_note;
  const std::string home = UserHome(&home_note);
  if (value && *value) Add(note, std::string(variable) + " (" + value + ") is not an absolute path and is ignored");
  if (!home_note.empty()) Add(note, home_note);
  return home + under_home;
}

}  // namespace engine

// The application on the desktop: its folders, its language, its browser, its window's
// place and its run of frames.
#ifndef __EMSCRIPTEN__
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <iostream>
#include <thread>

#include "engine/app_host.h"
#include "engine/file_writer.h"
#include "engine/log.h"
#include "engine/product.h"
#include "engine/resources.h"
#include "engine/system_language.h"
#include "engine/user_folders.h"

namespace engine {

std::string DefaultDataDir(std::string* note) {
  return UserFolder("XDG_DATA_HOME", "/.local/share", note) + "/" + product().name;
}
std::string DefaultCacheDir(std::string* note) {
  return UserFolder("XDG_CACHE_HOME", "/.cache", note) + "/" + product().name;
}

std::string PlatformLanguage() { return engine::DesktopSystemLanguage(); }

extern "C" char** environ;

void OpenExternally(const std::string& url, const std::string& opener, std::shared_ptr<UrlOpening> opening) {
  // Straight to the opener, no shell in between.
  const std::string program = opener.empty() ? "xdg-open" : opener;
  pid_t pid;
  const char* argv[] = {program.c_str(), url.c_str(), nullptr};
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
    opening->Set(UrlOpening::State::kFailed);
    return;
  }
  // The opener returns once the browser has it (or has found none); reap it and hear how
  // it ended without holding up the game.
  std::thread([pid, opening = std::move(opening)] {
    int status = 0;
    const bool ended_well = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    opening->Set(ended_well ? UrlOpening::State::kOpened : UrlOpening::State::kFailed);
  }).detach();
}

namespace host {

std::string Prepare(EngineOptions& eo) {
  // The rasteriser's helper threads would each keep a heap of their own, which holds on to
  // the memory of the art they made: one heap for the whole game keeps a cold start's
  // peak some 6 MiB lower at no cost in time we could measure.
#ifdef M_ARENA_MAX
  mallopt(M_ARENA_MAX, 1);
#endif
  // Pictures come and go in every size up to a screen's: each one of a good size gets
  // memory of its own from the system and gives it back when it goes. Left to itself the
  // allocator would serve them from its heap after the first big one has gone, where
  // pictures of one scene lie between the small things of the next and the heap only grows.
#ifdef M_MMAP_THRESHOLD
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  // No frame waits on the disk: the saves are written on the writer's own thread, from
  // the first start's on.
  file_writer().Start();
  return eo.cache_dir;
}

bool UsableArea(SDL_Rect& area) { return SDL_GetDisplayUsableBounds(0, &area) == 0 && area.w > 0 && area.h > 0; }

int Run(std::unique_ptr<Engine>& owned_engine, const RunOptions& o) {
  Engine& engine = *owned_engine;
  int code = 0;
  // The first frame shows the first scene: without its pictures, its font or its
  // prefabs it would greet the player with an empty screen, or one short of a part.
  engine.Run(o.frames == 0 ? 0 : 1);
  if (engine.resources().unshown() > 0) {
    std::cerr << product().name << ": cannot start: the scene " << o.scene
              << " cannot be shown as it is made (its problems are above)\n";
    code = 2;
  } else {
    engine.Run(o.frames < 0 ? -1 : std::max(0L, o.frames - 1));
  }
  engine.Finish();
  file_writer().Stop();
  if (!engine.ScreenshotsWritten()) code = code ? code : 1;
  // Asked for a log and given less (standard error said so when it happened).
  if (log().file_failed()) code = code ? code : 1;
  return code;
}

}  // namespace host

}  // namespace engine
#endif

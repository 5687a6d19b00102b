// Fuzz target of the scene reader and of what the engine makes of a scene it takes.
// Whatever the input, a scene file either loads or is refused with lines that name the
// file and what is wrong, never a throw, a crash or an assertion of the physics; a scene
// that loads plays: its objects built, their bodies in Box2D's world, frames stepped.
// The game's own prefabs and materials are there to be named (SLINGHOOPS_FUZZ_ASSETS,
// the content folder), as are the behaviours of none: the engine's reader alone is under test.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"

namespace {

namespace fs = std::filesystem;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// A folder of the fuzzer's own, with the scene under test in its scenes/.
const fs::path& Scratch() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("slinghoops-fuzz-scene-" + std::to_string(::getpid()));
    fs::create_directories(d / "scenes");
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& dir = Scratch();
  std::ofstream(dir / "scenes" / "F.json", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::log().Clear();
  engine::EngineOptions o;
  const char* assets = std::getenv("SLINGHOOPS_FUZZ_ASSETS");
  o.assets_dir = dir.string() + (assets && *assets ? std::string(":") + assets : "");
  o.data_dir = (dir / "data").string();
  o.cache_dir = (dir / "cache").string();
  o.headless = true;
  o.render = false;
  o.fixed_dt = 0.02;
  auto e = std::make_unique<engine::Engine>(o);
  if (!e->StartWith("F")) {
    // Refused: said, naming the file.
    bool named = false;
    for (const std::string& line : engine::log().Lines())
      named = named || (line.rfind("error: ", 0) == 0 && line.find("F.json") != std::string::npos);
    Check(named);
    return 0;
  }
  e->Run(3);
  return 0;
}

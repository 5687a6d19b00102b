#pragma once
// Game content by resource path: "texture/ball55" is assets/texture/ball55.svg (or .png),
// "prefabs/ball55" assets/prefabs/ball55.json, "audio/click" assets/audio/click.wav,
// "font/font" assets/font/font.ttf, "materials/ring3" assets/materials/ring3.json, and
// the scene "Game" assets/scenes/Game.json. Files are read once and kept (art's files
// until it is no longer shown: Forget).
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// A sprite a description shows as soon as it is built: its art and its scale in the world
// (its own and its parents', prefabs followed), and its place in the world where nothing
// on the way is turned.
struct SpriteUse {
  std::string path;
  float scale_x = 1, scale_y = 1;
  bool placed = false;
  float x = 0, y = 0;
};

struct PhysicsMaterial {
  float friction = 0.4f;
  float bounciness = 0;
};

class Resources {
 public:
  // root: one folder, or several separated by ':' (searched in that order).
  explicit Resources(const std::string& root);
  const std::vector<std::string>& roots() const { return roots_; }

  // The file of a resource path, or "" when there is none.
  std::string FileOf(const std::string& path) const;
  // The bytes of a resource file, read once; null when missing.
  const std::vector<unsigned char>* Bytes(const std::string& path);
  // Bytes made at run time (a screenshot to show), found under a path of their own; a
  // path already in use keeps what it had.
  void Provide(const std::string& path, std::vector<unsigned char> bytes);
  // Lets go of the bytes read from a resource's file (art no longer shown), so that what
  // is kept does not grow with all the art a long run has shown: Bytes reads the file
  // again. Bytes provided at run time stay.
  void Forget(const std::string& path);
  bool Holds(const std::string& path) const;
  // The bytes of resource files (and provided ones) held.
  size_t held_bytes() const;
  // The most a resource file may hold (the largest of the game's is its music, well under
  // a megabyte).
  static constexpr size_t kMostFileBytes = 64u << 20;
  // Prefab, scene and material files are checked when first asked for (scene_file.h);
  // each problem is reported once, and a file with problems is null like a missing one.
  const nlohmann::json* Prefab(const std::string& path);
  const nlohmann::json* SceneFile(const std::string& name);
  const nlohmann::json* MaterialFile(const std::string& path);
  // Why Prefab(path) is null: missing, with problems, or containing itself.
  std::string PrefabProblem(const std::string& path) const;
  std::string SceneFileName(const std::string& name) const;
  PhysicsMaterial Material(const std::string& path);
  // A resource asked for that cannot be used (missing, unreadable, not what it should be):
  // `line` goes to the log as it is and, the first time for the path, to standard error
  // with the file (or where it was looked for). `shown`: a picture, a font or a prefab,
  // what the screen shows, and not a sound; those are counted in unshown().
  void ReportBroken(const std::string& path, const std::string& line, bool shown = true);
  int unshown() const { return unshown_; }
  // The file of a resource path and why it did not load, or where it was looked for.
  std::string Whereabouts(const std::string& path) const;
  // Every resource path a scene (or prefab) description refers to, prefabs followed.
  std::vector<std::string> Dependencies(const nlohmann::json& description);
  // The sprites of a scene description's objects, leaving out those built hidden (scale 0).
  std::vector<SpriteUse> SpriteUses(const nlohmann::json& description);

 private:
  const nlohmann::json* Json(const std::string& file);
  enum class Kind { kScene, kPrefab, kMaterial };
  const nlohmann::json* Checked(const std::string& file, const std::string& path, Kind kind);
  void Collect(const nlohmann::json& j, std::vector<std::string>& out, int depth);
  struct Resolved;
  void Resolve(const nlohmann::json& d, Resolved& r, int depth);
  // An object on the way down to a sprite: its local place and scale.
  struct Step {
    float x, y, sx, sy;
  };
  void WalkSprites(const nlohmann::json& d, std::vector<Step>& chain, bool turned, std::vector<SpriteUse>& out,
                   int depth);

  struct Check {
    bool done = false;
    bool ok = false;
  };
  std::map<std::string, Check> checks_;  // by file
  std::vector<std::string> checking_;    // resource paths being checked, outermost first
  // Prefabs inside prefabs, at most this deep below the file that names the first.
  static constexpr size_t kDeepestFiles = 32;

  std::vector<std::string> roots_;
  std::map<std::string, std::unique_ptr<std::vector<unsigned char>>> bytes_;
  std::set<std::string> provided_;  // paths of bytes made at run time
  std::map<std::string, std::unique_ptr<nlohmann::json>> json_;
  std::map<std::string, PhysicsMaterial> materials_;
  std::map<std::string, std::string> read_errors_;  // by resource path
  std::set<std::string> reported_;                  // resource paths told of
  int unshown_ = 0;
};

}  // namespace engine

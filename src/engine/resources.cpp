/*
 * Turns resource paths into files under the content folders and keeps what was loaded, remembering
 * failures too. Raw bytes are cached by resource path, parsed JSON and its check result by file. A
 * request for a prefab, scene or material finds its file and goes to Checked, which has Json parse
 * it and a checker judge it; a prefab asked for during that check comes back into Checked, with
 * checking_ as the stack that stops loops. Dependencies and SpriteUses walk a description and
 * follow its prefabs by the same route.
 */
#include "engine/resources.h"

#include <algorithm>
#include <filesystem>
#include "engine/files.h"
#include "engine/log.h"
#include "engine/scene_file.h"

namespace engine {

namespace fs = std::filesystem;

// Empty pieces are dropped: "a::b:" gives the roots "a" and "b". The last piece has no ':' after
// it, so its end becomes the string's size and the next start lands past it, which ends the loop.
Resources::Resources(const std::string& root) {
  size_t start = 0;
  while (start <= root.size()) {
    size_t end = root.find(':', start);
    if (end == std::string::npos) end = root.size();
    if (end > start) roots_.push_back(root.substr(start, end - start));
    start = end + 1;
  }
}

// The root is the outer loop, so an earlier folder wins over a later one whatever the extension: a
// .png in the first root hides an .svg in the second. Within one root the order of kinds decides.
std::string Resources::FileOf(const std::string& path) const {
  static const char* const kinds[] = {".svg", ".png", ".json", ".wav", ".ogg", ".ttf"};
  // A resource path names a file under the content folder; it may not climb out of it.
  if (path.empty() || path.find("..") != std::string::npos || path.front() == '/') return "";
  for (const std::string& root : roots_)
    for (const char* ext : kinds) {
      // The extension is appended, not substituted, so a dot within the resource name survives.
      fs::path f = fs::path(root) / (path + ext);
      // With an error code is_regular_file does not throw; a place that cannot be examined counts
      // as having no file.
      std::error_code ec;
      if (fs::is_regular_file(f, ec)) return f.string();
    }
  return "";
}

// A failure is stored as a null entry, so a missing file is looked for once and not on each call.
// The vector sits behind a unique_ptr, so the returned pointer survives growth of the map and
// holds until Forget drops the entry.
const std::vector<unsigned char>* Resources::Bytes(const std::string& path) {
  auto it = bytes_.find(path);
  if (it != bytes_.end()) return it->second.get();
  std::string file = FileOf(path);
  std::unique_ptr<std::vector<unsigned char>> data;
  if (!file.empty()) {
    auto bytes = std::make_unique<std::vector<unsigned char>>();
    std::string error;
    // The reason for a failed read is kept by resource path, for Whereabouts to give later.
    if (ReadAllBytes(file, kMostFileBytes, *bytes, error)) data = std::move(bytes);
    else read_errors_[path] = error;
  }
  auto* raw = data.get();
  bytes_[path] = std::move(data);
  return raw;
}

// A null slot left by a failed Bytes call is filled here; a slot that has bytes keeps them and the
// new ones are discarded. Entering the path in provided_ is what keeps Forget from erasing bytes
// that no file could bring back.
void Resources::Provide(const std::string& path, std::vector<unsigned char> bytes) {
  auto& slot = bytes_[path];
  if (slot) return;
  slot = std::make_unique<std::vector<unsigned char>>(std::move(bytes));
  provided_.insert(path);
}

// Erasing the entry, not nulling it, is what lets Bytes read the file again, since a null entry
// means a failed read. Pointers that Bytes gave out for this path dangle afterwards.
void Resources::Forget(const std::string& path) {
  // A file that could not be read stays as it was: told once.
  if (auto it = bytes_.find(path); it != bytes_.end() && it->second && !provided_.count(path)) bytes_.erase(it);
}

// Uses find because operator[] would add a null entry, which Bytes would then take for a failed
// read.
bool Resources::Holds(const std::string& path) const {
  auto it = bytes_.find(path);
  return it != bytes_.end() && it->second;
}

size_t Resources::held_bytes() const {
  size_t n = 0;
  for (const auto& [path, bytes] : bytes_)
    if (bytes) n += bytes->size();
  return n;
}

// Keyed by file, not by resource path. A file that cannot be read or parsed is stored as null, so
// its error is reported on the first call and later calls return null quietly.
const nlohmann::json* Resources::Json(const std::string& file) {
  auto it = json_.find(file);
  if (it != json_.end()) return it->second.get();
  std::unique_ptr<nlohmann::json> parsed;
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadAllBytes(file, kMostFileBytes, bytes, error)) {
    ReportError("error: " + error);
  } else {
    try {
      parsed = std::make_unique<nlohmann::json>(nlohmann::json::parse(bytes));
    } catch (const nlohmann::json::exception& e) {
      ReportError("error: " + file + ": " + e.what());
    }
  }
  auto* raw = parsed.get();
  json_[file] = std::move(parsed);
  return raw;
}

// The verdict is kept by file and the stack holds resource paths. A request refused for a loop or
// for depth returns before done is set, so the refusal is not remembered as the file's own result.
// The size test comes before the push: with a limit of 32, a request finding 32 entries still goes
// on and one finding 33 is refused.
const nlohmann::json* Resources::Checked(const std::string& file, const std::string& path, Kind kind) {
  Check& check = checks_[file];
  if (check.done) return check.ok ? Json(file) : nullptr;
  // Asked for again while it is being checked: it contains itself. Or nested too deep.
  if (std::find(checking_.begin(), checking_.end(), path) != checking_.end() || checking_.size() > kDeepestFiles)
    return nullptr;
  const nlohmann::json* j = Json(file);
  std::vector<std::string> problems;
  if (j) {
    // The path must be on the stack while the checker runs, as that is how a nested request for
    // the same path is recognised.
    checking_.push_back(path);
    switch (kind) {
      case Kind::kScene: CheckSceneFile(*j, file, *this, problems); break;
      case Kind::kPrefab: CheckPrefabFile(*j, file, *this, problems); break;
      case Kind::kMaterial: CheckMaterialFile(*j, file, problems); break;
    }
    checking_.pop_back();
  }
  Check& done = checks_[file];  // the checks of other files may have added entries
  done.done = true;
  // A null j fails without adding a problem here, because Json has already reported why.
  done.ok = j && problems.empty();
  for (const std::string& p : problems) ReportError("error: " + p);
  return done.ok ? j : nullptr;
}

namespace {
// The size test comes first, so the "" that FileOf returns for no file is simply not JSON.
bool IsJsonFile(const std::string& file) { return file.size() >= 5 && file.compare(file.size() - 5, 5, ".json") == 0; }
}  // namespace

// FileOf stops at its first match and .json comes after the picture kinds, so within one root
// "a.svg" beside "a.json" makes this return null for "a".
const nlohmann::json* Resources::Prefab(const std::string& path) {
  std::string file = FileOf(path);
  if (!IsJsonFile(file)) return nullptr;
  return Checked(file, path, Kind::kPrefab);
}

const nlohmann::json* Resources::MaterialFile(const std::string& path) {
  std::string file = FileOf(path);
  if (!IsJsonFile(file)) return nullptr;
  return Checked(file, path, Kind::kMaterial);
}

// The loop and depth answers are read from checking_, so they hold only while the refusing check
// is still under way; once the stack has unwound, the answer is the general "does not load".
std::string Resources::PrefabProblem(const std::string& path) const {
  if (!IsJsonFile(FileOf(path))) return "no prefab '" + path + "'";
  auto at = std::find(checking_.begin(), checking_.end(), path);
  if (at == checking_.end() && checking_.size() > kDeepestFiles)
    return "prefabs nested more than " + std::to_string(kDeepestFiles) + " deep";
  if (at == checking_.end()) return "the prefab '" + path + "' does not load";
  // The chain starts at the first occurrence of the path, leaving out what led to it: with x, a, b
  // on the stack and a asked for again, it reads "a > b > a".
  std::string chain;
  for (auto it = at; it != checking_.end(); ++it) chain += *it + " > ";
  return "the prefab '" + path + "' contains itself (" + chain + path + ")";
}

// A slash is refused so that the name can only mean a file directly inside a root's "scenes"
// folder. The first root that has it wins.
std::string Resources::SceneFileName(const std::string& name) const {
  if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return "";
  for (const std::string& root : roots_) {
    fs::path f = fs::path(root) / "scenes" / (name + ".json");
    std::error_code ec;
    if (fs::is_regular_file(f, ec)) return f.string();
  }
  return "";
}

const nlohmann::json* Resources::SceneFile(const std::string& name) {
  std::string file = SceneFileName(name);
  return file.empty() ? nullptr : Checked(file, "scenes/" + name, Kind::kScene);
}

// Keys absent from the file keep the struct's defaults, 0.4 friction and 0 bounciness. A material
// that fails to load gets both defaults, and that result is cached like any other.
PhysicsMaterial Resources::Material(const std::string& path) {
  auto it = materials_.find(path);
  if (it != materials_.end()) return it->second;
  PhysicsMaterial m;
  if (const nlohmann::json* j = MaterialFile(path)) {
    m.friction = j->value("friction", m.friction);
    m.bounciness = j->value("bounciness", m.bounciness);
  } else {
    ReportBroken(path, "error: no physics material '" + path + "'", false);
  }
  materials_[path] = m;
  return m;
}

// The debug log gets each call, but the error output and the count get the first one for a path.
// If that first report had shown false, a later one with shown true does not raise unshown_.
void Resources::ReportBroken(const std::string& path, const std::string& line, bool shown) {
  Debug(line);
  if (!reported_.insert(path).second) return;
  if (shown) ++unshown_;
  ReportError(line + ": " + Whereabouts(path));
}

// A recorded read error has to be looked up first: such a file does exist, so the next test would
// call it damaged.
std::string Resources::Whereabouts(const std::string& path) const {
  auto error = read_errors_.find(path);
  if (error != read_errors_.end()) return error->second;
  std::string file = FileOf(path);
  if (!file.empty()) return file + " is damaged";
  std::string roots;
  for (const std::string& root : roots_) roots += (roots.empty() ? "" : ":") + root;
  return "no file " + path + ".* in " + roots;
}

// depth rises by one for each object or array entered as well as for each prefab followed, so the
// limit of 16 covers both together. Paths are added as they are met, repeats included.
void Resources::Collect(const nlohmann::json& j, std::vector<std::string>& out, int depth) {
  if (depth > 16) return;
  if (j.is_object()) {
    for (auto& [key, value] : j.items()) {
      if (value.is_string() && (key == "path" || key == "clip" || key == "font" || key == "material")) {
        out.push_back(value.get<std::string>());
      } else if (value.is_string() && key == "prefab") {
        out.push_back(value.get<std::string>());
        if (const nlohmann::json* p = Prefab(value.get<std::string>())) Collect(*p, out, depth + 1);
      } else if (value.is_array() && key == "preload") {
        for (auto& v : value)
          if (v.is_string()) {
            out.push_back(v.get<std::string>());
            if (const nlohmann::json* p = Prefab(v.get<std::string>())) Collect(*p, out, depth + 1);
          }
      } else {
        Collect(value, out, depth + 1);
      }
    }
  } else if (j.is_array()) {
    for (auto& v : j) Collect(v, out, depth + 1);
  }
}

// Sorting comes first because unique drops only neighbouring repeats; the result is therefore in
// alphabetical order, not in the order of the description.
std::vector<std::string> Resources::Dependencies(const nlohmann::json& description) {
  std::vector<std::string> out;
  Collect(description, out, 0);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// An object as built: a prefab's parts first, then the description's own over them.
struct Resources::Resolved {
  float sx = 1, sy = 1;
  float x = 0, y = 0;
  bool turned = false;
  std::string sprite;
  // Points into the description and the cached prefab JSON, so both must outlive this object.
  std::vector<const nlohmann::json*> children;
};

// The prefab is resolved first and the object's own keys are then written over it. Scale,
// position, rotation and sprite are replaced, not combined: a prefab scale of 2 under an own scale
// of [1, 3] gives 1 and 3, and an own rotation of 0 undoes a turned prefab. Children are appended,
// so the prefab's come before the object's.
void Resources::Resolve(const nlohmann::json& d, Resolved& r, int depth) {
  if (depth > 16 || !d.is_object()) return;
  if (d.contains("prefab") && d["prefab"].is_string())
    if (const nlohmann::json* p = Prefab(d["prefab"].get<std::string>())) Resolve(*p, r, depth + 1);
  if (d.contains("scale")) {
    const nlohmann::json& s = d["scale"];
    if (s.is_number()) r.sx = r.sy = s.get<float>();
    else if (s.is_array() && s.size() >= 2 && s[0].is_number() && s[1].is_number()) {
      r.sx = s[0].get<float>();
      r.sy = s[1].get<float>();
    }
  }
  if (d.contains("position")) {
    const nlohmann::json& p = d["position"];
    if (p.is_number()) r.x = r.y = p.get<float>();
    else if (p.is_array() && p.size() >= 2 && p[0].is_number() && p[1].is_number()) {
      r.x = p[0].get<float>();
      r.y = p[1].get<float>();
    }
  }
  if (d.contains("rotation") && d["rotation"].is_number()) r.turned = d["rotation"].get<float>() != 0;
  if (d.contains("sprite") && d["sprite"].is_object()) r.sprite = d["sprite"].value("path", std::string());
  if (d.contains("children") && d["children"].is_array())
    for (const nlohmann::json& c : d["children"]) r.children.push_back(&c);
}

void Resources::WalkSprites(const nlohmann::json& d, std::vector<Step>& chain, bool turned, std::vector<SpriteUse>& out,
                            int depth) {
  if (depth > 16) return;
  Resolved r;
  Resolve(d, r, 0);
  // Carried down to the children: the placing below only scales and shifts, so it would be wrong
  // beneath a turned parent.
  turned = turned || r.turned;
  // The world scale as the object works it out: its parents' first.
  float sx = 1, sy = 1;
  for (const Step& s : chain) sx *= s.sx, sy *= s.sy;
  sx *= r.sx;
  sy *= r.sy;
  if (sx == 0 || sy == 0) return;  // hidden, and its children with it
  if (!r.sprite.empty()) {
    SpriteUse use{r.sprite, sx, sy};
    if (!turned) {
      // The world place as the object works it out: through each parent, nearest first.
      float x = r.x, y = r.y;
      // With own x 1, a parent at 10 scaled by 2 and a grandparent at 5 scaled by 3, x becomes 1 *
      // 2 + 10 = 12, then 12 * 3 + 5 = 41.
      for (auto s = chain.rbegin(); s != chain.rend(); ++s) x = x * s->sx + s->x, y = y * s->sy + s->y;
      use.placed = true;
      use.x = x;
      use.y = y;
    }
    out.push_back(use);
  }
  // Pushed for the children and popped after them, so that the chain holds just the ancestors when
  // the next sibling is walked.
  chain.push_back({r.x, r.y, r.sx, r.sy});
  for (const nlohmann::json* c : r.children) WalkSprites(*c, chain, turned, out, depth + 1);
  chain.pop_back();
}

// Each top-level object starts with an empty chain and unturned; a description without an
// "objects" array gives an empty list.
std::vector<SpriteUse> Resources::SpriteUses(const nlohmann::json& description) {
  std::vector<SpriteUse> out;
  std::vector<Step> chain;
  if (description.contains("objects") && description["objects"].is_array())
    for (const nlohmann::json& d : description["objects"]) WalkSprites(d, chain, false, out, 0);
  return out;
}

}  // namespace engine

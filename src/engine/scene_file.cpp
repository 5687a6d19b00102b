// Scene and prefab files: JSON descriptions of objects and their components.
//
//   { "name": "ring", "position": [0.509, 0.237, -2.01], "scale": [1, 1, 1], "rotation": 0,
//     "sprite": { "path": "texture/canestro1", "color": [255, 255, 255, 255], "order": 0 },
//     "text": { "text": "0", "font": "font/font", "font_size": 40, "character_size": 0.1,
//               "anchor": "MiddleCenter", "alignment": "center", "color": [...], "wrap": 0,
//               "order": 0 },
//     "colliders": [ { "shape": "box", "size": [w, h], "offset": [x, y], "trigger": false,
//                      "material": "materials/ring3", "ui": false },
//                    { "shape": "circle", "radius": r }, { "shape": "polygon", "points": [[x, y], ...] } ],
//     "body": { "kinematic": false, "mass": 1, "gravity_scale": 1, "linear_damping": 0,
//               "angular_damping": 0.05, "bullet": true },
//     "audio": [ { "clip": "audio/click", "volume": 1, "loop": false, "play_on_awake": false } ],
//     "behaviours": [ "BallScript", { "type": "OnClickButton" } ],
//     "children": [ ... ],
//     "ui": { "size_delta": [w, h], "stretch": false, "mask": false, "fit_text": false,
//             "spacing": -1, "padding": [x, y], "indent": 0 },   // a user-interface rectangle (engine/ui.h)
//     "prefab": "prefabs/ball55",    // starts from a template; the keys given here override it
//     "rename": { "button_yes": "button_yes_main" },   // names of the template's objects
//                                                      // that this copy gives its own
//     "omit": [ "alert_blocker" ] }   // the template's objects this copy leaves out
//
// A scene file: { "camera": { "size": 5, "position": [x, y, z], "background": [r, g, b] },
//                 "physics": { "gravity": [x, y] }, "preload": [ "texture/x", ... ],
//                 "objects": [ ... ] }
// A material file: { "friction": 0.4, "bounciness": 0 }
//
// One reader goes over an object twice: when its file loads, to check it (no scene), and
// when the object is built. Every key it reads is known; any other key is a problem.
#include "engine/scene_file.h"

#include <cfloat>
#include <climits>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/behaviour.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/resources.h"
#include "engine/scene.h"

namespace engine {

namespace {

using nlohmann::json;

std::string TypeOf(const json& j) {
  if (j.is_number()) return "a number";
  if (j.is_string()) return "a string";
  if (j.is_boolean()) return "true or false";
  if (j.is_array()) return "a list";
  if (j.is_object()) return "an object";
  return "null";
}

bool IsFloat(const json& j) { return j.is_number() && std::fabs(j.get<double>()) <= FLT_MAX; }

// The numbers a key takes: from `low` to `high` (above `low` when `above`).
struct Range {
  double low, high;
  bool above = false;
  bool Holds(double v) const { return (above ? v > low : v >= low) && v <= high; }
  std::string Says() const {
    char text[96];
    std::snprintf(text, sizeof text, above ? "above %.10g and at most %.10g" : "from %.10g to %.10g", low, high);
    return text;
  }
};

// Every number the files give, bounded far past what the game uses and well within what
// Box2D, the renderer and the screen's whole pixels take.
constexpr Range kPlace{-10000, 10000};    // world units: positions, offsets, corners, the camera
constexpr Range kLength{0, 10000, true};  // world units: box sides, radii, the camera's half height
constexpr Range kScale{-1000, 1000};      // a negative one mirrors
constexpr Range kAngle{-3600, 3600};      // degrees
constexpr Range kMass{0.001, 1000000};    // kilograms
constexpr Range kGravity{-1000, 1000};    // metres a second squared, each way
constexpr Range kGravityScale{-100, 100};
constexpr Range kDamping{0, 100};
constexpr Range kVolume{0, 1};
constexpr Range kFontSize{1, 1000};
constexpr Range kCharacterSize{0, 100, true};
constexpr Range kWrap{0, 10000};         // world units; 0 does not wrap
constexpr Range kLayout{-10000, 10000};  // a user-interface rectangle's sizes and gaps
constexpr Range kFriction{0, 10};
constexpr Range kBounciness{0, 2};  // above 1 a bounce gains speed
constexpr Range kOrder{-1000000, 1000000};
// Objects inside objects, at most this deep in one file.
constexpr int kDeepest = 32;

// The keys of one JSON object, each read as the type it must have. Problems go to the
// list (when checking); a key never read is reported as unknown when the reader ends.
class Keys {
 public:
  Keys(const json& j, std::string where, std::vector<std::string>* problems)
      : j_(j), where_(std::move(where)), problems_(problems) {
    if (!j.is_object()) Problem("expected an object, found " + TypeOf(j));
  }
  Keys(const Keys&) = delete;
  ~Keys() {
    if (!j_.is_object()) return;
    for (auto& [key, value] : j_.items())
      if (std::find(read_.begin(), read_.end(), key) == read_.end()) Problem("unknown key '" + key + "'");
  }

  const std::string& where() const { return where_; }
  void Problem(const std::string& what) const {
    if (problems_) problems_->push_back(where_ + ": " + what);
  }
  void KeyProblem(const char* key, const std::string& what) const {
    Problem("key '" + std::string(key) + "': " + what);
  }

  // The value of a key, when it is there and passes `is`; else a problem naming `expected`.
  const json* Get(const char* key, bool (*is)(const json&), const char* expected) {
    read_.emplace_back(key);
    if (!j_.is_object() || !j_.contains(key)) return nullptr;
    const json& v = j_[key];
    if (is(v)) return &v;
    KeyProblem(key, std::string("expected ") + expected + ", found " + TypeOf(v));
    return nullptr;
  }
  std::optional<float> Number(const char* key, Range range) {
    const json* v = Get(key, IsFloat, "a number");
    if (!v) return std::nullopt;
    if (!range.Holds(v->get<double>())) {
      KeyProblem(key, "expected a number " + range.Says());
      return std::nullopt;
    }
    return v->get<float>();
  }
  std::optional<int> Whole(const char* key, Range range) {
    const json* v = Get(
        key, [](const json& j) { return j.is_number_integer() && j >= INT_MIN && j <= INT_MAX; }, "a whole number");
    if (!v) return std::nullopt;
    if (!range.Holds(v->get<double>())) {
      KeyProblem(key, "expected a whole number " + range.Says());
      return std::nullopt;
    }
    return v->get<int>();
  }
  std::optional<bool> Bool(const char* key) {
    const json* v = Get(
        key, [](const json& j) { return j.is_boolean(); }, "true or false");
    return v ? std::optional<bool>(v->get<bool>()) : std::nullopt;
  }
  std::optional<std::string> String(const char* key) {
    const json* v = Get(
        key, [](const json& j) { return j.is_string(); }, "a string");
    return v ? std::optional<std::string>(v->get<std::string>()) : std::nullopt;
  }
  const json* List(const char* key) {
    return Get(
        key, [](const json& j) { return j.is_array(); }, "a list");
  }
  const json* Object(const char* key) {
    return Get(
        key, [](const json& j) { return j.is_object(); }, "an object");
  }
  // [x, y] ([x, y, z] with `z`), or one number for all of them with `scalar`, each in `range`.
  std::optional<Vec3> Vector(const char* key, bool z, bool scalar, Range range, Vec3 fallback = {}) {
    const json* v = Get(
        key, [](const json& j) { return j.is_number() || j.is_array(); }, "a list of numbers");
    if (!v) return std::nullopt;
    auto fits = [&](const json& e) { return IsFloat(e) && range.Holds(e.get<double>()); };
    if (v->is_number() && scalar && fits(*v)) {
      float s = v->get<float>();
      return Vec3{s, s, s};
    }
    bool ok = v->is_array() && v->size() >= 2 && v->size() <= (z ? 3u : 2u);
    for (const json& e : *v) ok = ok && fits(e);
    if (!ok) {
      KeyProblem(key, std::string("expected ") + (z ? "[x, y] or [x, y, z]" : "[x, y]") +
                          (scalar ? " (or one number)" : "") + ", each " + range.Says());
      return std::nullopt;
    }
    return Vec3{(*v)[0].get<float>(), (*v)[1].get<float>(), v->size() > 2 ? (*v)[2].get<float>() : fallback.z};
  }
  // Four byte channels (0 to 255) when any is above 1, else four floats (0 to 1); alpha
  // may be left out.
  std::optional<Color> Colour(const char* key) {
    const json* v = Get(
        key, [](const json& j) { return j.is_array(); }, "a list of 3 or 4 numbers");
    if (!v) return std::nullopt;
    bool ok = v->size() == 3 || v->size() == 4;
    bool bytes = false;
    for (const json& e : *v) {
      ok = ok && e.is_number() && e >= 0 && e <= 255;
      if (ok && e.get<double>() > 1) bytes = true;
    }
    if (bytes)
      for (const json& e : *v) ok = ok && e.is_number_integer();
    if (!ok) {
      KeyProblem(key, "expected 3 or 4 channels, each from 0 to 1 or all from 0 to 255");
      return std::nullopt;
    }
    auto at = [&](size_t i, double d) { return i < v->size() ? (*v)[i].get<double>() : d; };
    if (bytes) {
      auto ch = [&](size_t i) { return static_cast<uint8_t>(at(i, 255)); };
      return Color(Color32{ch(0), ch(1), ch(2), ch(3)});
    }
    return Color(static_cast<float>(at(0, 1)), static_cast<float>(at(1, 1)), static_cast<float>(at(2, 1)),
                 static_cast<float>(at(3, 1)));
  }
  // A string that must be one of `names`.
  template <typename T, size_t N>
  std::optional<T> OneOf(const char* key, const char* what, const std::pair<const char*, T> (&names)[N]) {
    std::optional<std::string> s = String(key);
    if (!s) return std::nullopt;
    std::string known;
    for (auto& [n, value] : names) {
      if (*s == n) return value;
      known += (known.empty() ? "" : ", ") + std::string(n);
    }
    KeyProblem(key, "unknown " + std::string(what) + " '" + *s + "' (known: " + known + ")");
    return std::nullopt;
  }

 private:
  const json& j_;
  std::string where_;
  std::vector<std::string>* problems_;
  std::vector<std::string> read_;
};

const std::pair<const char*, Anchor> kAnchors[] = {
    {"UpperLeft", Anchor::UpperLeft},   {"UpperCenter", Anchor::UpperCenter},   {"UpperRight", Anchor::UpperRight},
    {"MiddleLeft", Anchor::MiddleLeft}, {"MiddleCenter", Anchor::MiddleCenter}, {"MiddleRight", Anchor::MiddleRight},
    {"LowerLeft", Anchor::LowerLeft},   {"LowerCenter", Anchor::LowerCenter},   {"LowerRight", Anchor::LowerRight}};
const std::pair<const char*, TextAlign> kAlignments[] = {
    {"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}};
const std::pair<const char*, ColliderShape> kShapes[] = {
    {"box", ColliderShape::Box}, {"circle", ColliderShape::Circle}, {"polygon", ColliderShape::Polygon}};

// One pass over an object description: checking it when `o` is null, else building it.
struct Pass {
  Resources& resources;
  std::vector<std::string>* problems;  // null when building: the file was checked as it loaded
  int depth = 0;                       // of the object being read, 0 for those of the file itself
};

// The items of a list, each read as an object.
template <typename F>
void EachObject(Keys& k, const char* key, F&& read) {
  const json* list = k.List(key);
  if (!list) return;
  for (size_t i = 0; i < list->size(); ++i) read((*list)[i], k.where() + ": " + key + "[" + std::to_string(i) + "]");
}

void ReadColliders(Keys& k, Object* o, Pass& pass) {
  EachObject(k, "colliders", [&](const json& c, const std::string& where) {
    Keys ck(c, where, pass.problems);
    Collider col;
    if (auto shape = ck.OneOf("shape", "shape", kShapes)) col.shape = *shape;
    if (auto size = ck.Vector("size", false, false, kLength)) col.size = size->xy();
    if (auto r = ck.Number("radius", kLength)) col.radius = *r;
    if (const json* points = ck.List("points")) {
      for (const json& p : *points) {
        if (!p.is_array() || p.size() != 2 || !IsFloat(p[0]) || !IsFloat(p[1]) || !kPlace.Holds(p[0].get<double>()) ||
            !kPlace.Holds(p[1].get<double>())) {
          ck.KeyProblem("points", "expected a list of [x, y], each " + kPlace.Says());
          col.points.clear();
          break;
        }
        col.points.push_back({p[0].get<float>(), p[1].get<float>()});
      }
      if (!col.points.empty())
        if (std::string problem = PolygonProblem(col.points); !problem.empty()) ck.KeyProblem("points", problem);
    }
    if (col.shape == ColliderShape::Polygon && col.points.empty())
      ck.KeyProblem("points", "a polygon needs its corners");
    if (auto off = ck.Vector("offset", false, false, kPlace)) col.SetOffset(off->xy());
    if (auto t = ck.Bool("trigger")) col.SetTrigger(*t);
    if (auto m = ck.String("material")) {
      if (!o && !pass.resources.MaterialFile(*m)) ck.KeyProblem("material", "no valid physics material '" + *m + "'");
      col.SetMaterial(*m);
    }
    if (auto ui = ck.Bool("ui")) col.ui = *ui;
    if (o) o->AddCollider(std::move(col));
  });
}

void ReadComponents(Keys& k, Object* o, Pass& pass) {
  if (auto p = k.Vector("position", true, true, kPlace))
    if (o) o->SetLocalPosition(*p);
  if (auto s = k.Vector("scale", true, true, kScale, {1, 1, 1}))
    if (o) o->SetLocalScale(*s);
  if (auto r = k.Number("rotation", kAngle))
    if (o) o->SetLocalRotation(*r);
  if (const json* s = k.Object("sprite")) {
    Keys sk(*s, k.where() + ": sprite", pass.problems);
    Sprite scratch;
    std::string path = sk.String("path").value_or("");
    Sprite& sp = o ? o->AddSprite(path) : scratch;
    if (auto c = sk.Colour("color")) sp.color = *c;
    if (auto order = sk.Whole("order", kOrder)) sp.order = *order;
  }
  if (const json* t = k.Object("text")) {
    Keys tk(*t, k.where() + ": text", pass.problems);
    TextLabel scratch;
    TextLabel& l = o ? o->AddText() : scratch;
    if (auto v = tk.String("text")) l.text = *v;
    if (auto v = tk.String("font")) l.font = *v;
    if (auto v = tk.Whole("font_size", kFontSize)) l.font_size = *v;
    if (auto v = tk.Number("character_size", kCharacterSize)) l.character_size = *v;
    if (auto v = tk.OneOf("anchor", "anchor", kAnchors)) l.anchor = *v;
    if (auto v = tk.OneOf("alignment", "alignment", kAlignments)) l.alignment = *v;
    if (auto v = tk.Colour("color")) l.color = *v;
    if (auto v = tk.Number("wrap", kWrap)) l.wrap_width = *v;
    if (auto v = tk.Whole("order", kOrder)) l.order = *v;
  }
  if (const json* u = k.Object("ui")) {
    Keys uk(*u, k.where() + ": ui", pass.problems);
    UiRect scratch;
    UiRect& r = o ? o->AddUiRect() : scratch;
    if (auto v = uk.Vector("size_delta", false, false, kLayout)) r.sizeDelta = v->xy();
    if (auto v = uk.Bool("stretch")) r.stretch = *v;
    if (auto v = uk.Bool("mask")) r.mask = *v;
    if (auto v = uk.Bool("fit_text")) r.fit_text = *v;
    if (auto v = uk.Number("spacing", kLayout)) r.spacing = *v;
    if (auto v = uk.Vector("padding", false, false, kLayout)) r.padding = v->xy();
    if (auto v = uk.Number("indent", kLayout)) r.indent = *v;
  }
  ReadColliders(k, o, pass);
  if (const json* b = k.Object("body")) {
    Keys bk(*b, k.where() + ": body", pass.problems);
    RigidBody scratch;
    RigidBody& rb = o ? o->AddRigidBody() : scratch;
    if (auto v = bk.Bool("kinematic")) rb.SetKinematic(*v);
    if (auto v = bk.Number("mass", kMass)) rb.mass = *v;
    if (auto v = bk.Number("gravity_scale", kGravityScale)) rb.gravity_scale = *v;
    if (auto v = bk.Number("linear_damping", kDamping)) rb.linear_damping = *v;
    if (auto v = bk.Number("angular_damping", kDamping)) rb.angular_damping = *v;
    if (auto v = bk.Bool("bullet")) rb.bullet = *v;
  }
  EachObject(k, "audio", [&](const json& a, const std::string& where) {
    Keys ak(a, where, pass.problems);
    AudioSource scratch;
    AudioSource& src = o ? o->AddAudioSource() : scratch;
    if (auto v = ak.String("clip")) src.clip = *v;
    if (auto v = ak.Number("volume", kVolume)) src.volume = *v;
    if (auto v = ak.Bool("loop")) src.loop = *v;
    if (auto v = ak.Bool("play_on_awake")) src.playOnAwake = *v;
  });
}

// Leaves the objects of that name out of a description's children, at any depth.
void Omit(json& d, const std::string& name) {
  if (!d.is_object() || !d.contains("children") || !d["children"].is_array()) return;
  json& children = d["children"];
  for (size_t i = children.size(); i-- > 0;)
    if (children[i].is_object() && children[i].value("name", std::string()) == name) children.erase(i);
    else Omit(children[i], name);
}

// Gives every object of that name in the tree its new name.
void RenameWithin(Object& root, const std::string& from, const std::string& to) {
  if (root.name() == from) root.SetName(to);
  for (Object* c : root.children()) RenameWithin(*c, from, to);
}

// An object's behaviours, each by its class name (alone or as "type"); built on the
// object when there is one.
void ReadBehaviours(Keys& k, Object* o, Pass& pass) {
  const json* list = k.List("behaviours");
  if (!list) return;
  for (size_t i = 0; i < list->size(); ++i) {
    const json& b = (*list)[i];
    std::string type;
    if (b.is_string()) {
      type = b.get<std::string>();
    } else {
      Keys bk(b, k.where() + ": behaviours[" + std::to_string(i) + "]", pass.problems);
      if (b.is_object()) {
        if (auto t = bk.String("type")) type = *t;
        else bk.KeyProblem("type", "a behaviour needs its class name");
      }
      if (!b.is_object() && !b.is_string()) continue;
    }
    if (!o) continue;
    // The class may come with a later part of the game: said, and the object built.
    auto behaviour = BehaviourRegistry::Create(type);
    if (!behaviour) {
      Debug("error: no behaviour '" + type + "' (object '" + o->name() + "')");
      continue;
    }
    o->AddBehaviour(std::move(behaviour));
  }
}

// Reads an object and its children; builds them under `parent` in `scene` when it is set.
Object* ReadObject(const json& d, const std::string& where, Scene* scene, Object* parent, Pass& pass) {
  std::string name_in_file =
      d.is_object() && d.contains("name") && d["name"].is_string() ? d["name"].get<std::string>() : "";
  Keys k(d, where + (name_in_file.empty() ? "" : " '" + name_in_file + "'"), pass.problems);
  if (!d.is_object()) return nullptr;
  Object* o = nullptr;
  std::optional<std::string> name = k.String("name");
  // A prefab's copy may rename its objects and leave some out: names to names, and names.
  std::vector<std::pair<std::string, std::string>> renames;
  if (const json* r = k.Object("rename"))
    for (auto& [from, to] : r->items()) {
      if (to.is_string()) renames.push_back({from, to.get<std::string>()});
      else k.KeyProblem("rename", "expected new names, found " + TypeOf(to));
    }
  std::vector<std::string> omitted;
  if (const json* list = k.List("omit"))
    for (const json& n : *list) {
      if (n.is_string()) omitted.push_back(n.get<std::string>());
      else k.KeyProblem("omit", "expected names, found " + TypeOf(n));
    }
  if ((!renames.empty() || !omitted.empty()) && !d.contains("prefab"))
    k.Problem("rename and omit are for the copy of a prefab");
  if (std::optional<std::string> prefab = k.String("prefab")) {
    const json* p = pass.resources.Prefab(*prefab);
    if (!p) {
      k.KeyProblem("prefab", pass.resources.PrefabProblem(*prefab));
      if (scene) o = scene->CreateEmpty(name.value_or(""), parent);
    } else if (scene) {
      if (omitted.empty()) {
        o = scene->Build(*p, parent);
      } else {
        json trimmed = *p;
        for (const std::string& n : omitted) Omit(trimmed, n);
        o = scene->Build(trimmed, parent);
      }
      if (name) o->SetName(*name);
      for (auto& [from, to] : renames) RenameWithin(*o, from, to);
    }
  } else if (scene) {
    o = scene->CreateEmpty(name.value_or(""), parent);
  }
  ReadComponents(k, o, pass);
  if (pass.depth + 1 >= kDeepest && k.List("children"))
    k.KeyProblem("children", "objects nested more than " + std::to_string(kDeepest) + " deep");
  else
    EachObject(k, "children", [&](const json& c, const std::string& w) {
      ++pass.depth;
      ReadObject(c, w, scene, o, pass);
      --pass.depth;
    });
  ReadBehaviours(k, o, pass);
  return o;
}

}  // namespace

void CheckPrefabFile(const json& object, const std::string& where, Resources& resources,
                     std::vector<std::string>& problems) {
  Pass pass{resources, &problems};
  ReadObject(object, where + ": object", nullptr, nullptr, pass);
}

void CheckSceneFile(const json& file, const std::string& where, Resources& resources,
                    std::vector<std::string>& problems) {
  Pass pass{resources, &problems};
  Keys k(file, where, &problems);
  if (const json* c = k.Object("camera")) {
    Keys ck(*c, where + ": camera", &problems);
    ck.Number("size", kLength);
    ck.Vector("position", true, false, kPlace);
    ck.Colour("background");
  }
  if (const json* p = k.Object("physics")) {
    Keys pk(*p, where + ": physics", &problems);
    pk.Vector("gravity", false, false, kGravity);
  }
  if (const json* preload = k.List("preload"))
    for (const json& path : *preload)
      if (!path.is_string()) k.KeyProblem("preload", "expected resource paths, found " + TypeOf(path));
  EachObject(k, "objects", [&](const json& o, const std::string& w) { ReadObject(o, w, nullptr, nullptr, pass); });
}

void CheckMaterialFile(const json& material, const std::string& where, std::vector<std::string>& problems) {
  Keys k(material, where, &problems);
  k.Number("friction", kFriction);
  k.Number("bounciness", kBounciness);
}

void ApplySceneSettings(const json& file, Scene& scene) {
  Keys k(file, "", nullptr);
  Camera& cam = scene.camera();
  if (const json* c = k.Object("camera")) {
    Keys ck(*c, "", nullptr);
    if (auto size = ck.Number("size", kLength)) cam.orthographicSize = *size;
    if (auto p = ck.Vector("position", true, false, kPlace, cam.position)) cam.position = *p;
    if (auto b = ck.Colour("background")) cam.background = b->ToBytes();
  }
  if (const json* p = k.Object("physics")) {
    Keys pk(*p, "", nullptr);
    if (auto g = pk.Vector("gravity", false, false, kGravity)) scene.physics().SetGravity(g->xy());
  }
  k.List("preload");
  k.List("objects");
}

Object* Scene::Build(const json& d, Object* parent) {
  Pass pass{engine_->resources(), nullptr};
  Object* o = ReadObject(d, "object", this, parent, pass);
  if (!o) return nullptr;
  for (auto& src : o->audio_sources())
    if (src->playOnAwake && awake_) src->Play();
  return o;
}

}  // namespace engine

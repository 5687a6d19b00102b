// Scene and prefab files: JSON descriptions of objects and their components.
//
//   { "name": "ring", "position": [0.509, 0.237, -2.01], "scale": [1, 1, 1], "rotation": 0,
//     "sprite": { "path": "texture/canestro1", "color": [255, 255, 255, 255], "order": 0 },
//     "text": { "text": "0", "font": "font/font", "font_size": 40, "character_size": 0.1,
//               "anchor": "MiddleCenter", "alignment": "center", "color": [...], "wrap": 0 },
//     "colliders": [ { "shape": "box", "size": [w, h], "offset": [x, y], "trigger": false,
//                      "material": "materials/ring3", "ui": false },
//                    { "shape": "circle", "radius": r }, { "shape": "polygon", "points": [[x, y], ...] } ],
//     "body": { "kinematic": false, "mass": 1, "gravity_scale": 1, "linear_damping": 0,
//               "angular_damping": 0.05, "bullet": true },
//     "audio": [ { "clip": "audio/click", "volume": 1, "loop": false, "play_on_awake": false } ],
//     "behaviours": [ "BallScript" ],
//     "children": [ ... ],
//     "prefab": "prefabs/ball55" }   // starts from a template; the keys given here override it
#include <nlohmann/json.hpp>

#include "engine/behaviour.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/engine.h"
#include "engine/scene.h"

namespace engine {

namespace {

using nlohmann::json;

Vec3 ReadVec3(const json& j, Vec3 fallback) {
  if (j.is_number()) {
    float s = j.get<float>();
    return {s, s, s};
  }
  if (!j.is_array() || j.size() < 2) return fallback;
  return {j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : fallback.z};
}

Vec2 ReadVec2(const json& j, Vec2 fallback) {
  if (!j.is_array() || j.size() < 2) return fallback;
  return {j[0].get<float>(), j[1].get<float>()};
}

Color ReadColor(const json& j, Color fallback) {
  if (!j.is_array() || j.size() < 3) return fallback;
  bool bytes = false;
  for (auto& v : j)
    if (v.get<float>() > 1.0f) bytes = true;
  // Four byte channels when any is above 1, else four floats.
  if (bytes) {
    auto ch = [&](size_t i, int d) { return static_cast<uint8_t>(i < j.size() ? j[i].get<int>() : d); };
    return Color(Color32{ch(0, 255), ch(1, 255), ch(2, 255), ch(3, 255)});
  }
  return Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() > 3 ? j[3].get<float>() : 1.0f);
}

Anchor ReadAnchor(const std::string& s) {
  static const std::pair<const char*, Anchor> names[] = {
      {"UpperLeft", Anchor::UpperLeft},     {"UpperCenter", Anchor::UpperCenter}, {"UpperRight", Anchor::UpperRight},
      {"MiddleLeft", Anchor::MiddleLeft},   {"MiddleCenter", Anchor::MiddleCenter}, {"MiddleRight", Anchor::MiddleRight},
      {"LowerLeft", Anchor::LowerLeft},     {"LowerCenter", Anchor::LowerCenter}, {"LowerRight", Anchor::LowerRight}};
  for (auto& [n, a] : names)
    if (s == n) return a;
  return Anchor::MiddleCenter;
}

void ApplyComponents(Object& o, const json& d) {
  if (d.contains("position")) o.SetLocalPosition(ReadVec3(d["position"], {}));
  if (d.contains("scale")) o.SetLocalScale(ReadVec3(d["scale"], {1, 1, 1}));
  if (d.contains("rotation")) o.SetLocalRotation(d["rotation"].get<float>());
  if (d.contains("sprite")) {
    const json& s = d["sprite"];
    Sprite& sp = o.AddSprite(s.value("path", std::string()));
    if (s.contains("color")) sp.color = ReadColor(s["color"], sp.color);
    sp.order = s.value("order", sp.order);
  }
  if (d.contains("text")) {
    const json& t = d["text"];
    TextLabel& l = o.AddText();
    l.text = t.value("text", l.text);
    l.font = t.value("font", l.font);
    l.font_size = t.value("font_size", l.font_size);
    l.character_size = t.value("character_size", l.character_size);
    if (t.contains("anchor")) l.anchor = ReadAnchor(t["anchor"].get<std::string>());
    std::string align = t.value("alignment", std::string("center"));
    l.alignment = align == "left" ? TextAlign::Left : align == "right" ? TextAlign::Right : TextAlign::Center;
    if (t.contains("color")) l.color = ReadColor(t["color"], l.color);
    l.wrap_width = t.value("wrap", l.wrap_width);
    l.order = t.value("order", l.order);
  }
  if (d.contains("colliders")) {
    for (const json& c : d["colliders"]) {
      Collider col;
      std::string shape = c.value("shape", std::string("box"));
      col.shape = shape == "circle" ? ColliderShape::Circle : shape == "polygon" ? ColliderShape::Polygon : ColliderShape::Box;
      col.size = ReadVec2(c.value("size", json()), col.size);
      col.radius = c.value("radius", col.radius);
      if (c.contains("points"))
        for (const json& p : c["points"]) col.points.push_back(ReadVec2(p, {}));
      col.SetOffset(ReadVec2(c.value("offset", json()), {}));
      col.SetTrigger(c.value("trigger", false));
      col.SetMaterial(c.value("material", std::string()));
      col.ui = c.value("ui", false);
      o.AddCollider(std::move(col));
    }
  }
  if (d.contains("body")) {
    const json& b = d["body"];
    RigidBody& rb = o.AddRigidBody();
    rb.SetKinematic(b.value("kinematic", rb.isKinematic()));
    rb.mass = b.value("mass", rb.mass);
    rb.gravity_scale = b.value("gravity_scale", rb.gravity_scale);
    rb.linear_damping = b.value("linear_damping", rb.linear_damping);
    rb.angular_damping = b.value("angular_damping", rb.angular_damping);
    rb.bullet = b.value("bullet", rb.bullet);
  }
  if (d.contains("audio")) {
    for (const json& a : d["audio"]) {
      AudioSource& src = o.AddAudioSource();
      src.clip = a.value("clip", std::string());
      src.volume = a.value("volume", 1.0f);
      src.loop = a.value("loop", false);
      src.playOnAwake = a.value("play_on_awake", false);
    }
  }
}

}  // namespace

Object* Scene::Build(const json& d, Object* parent) {
  Object* o = nullptr;
  if (d.contains("prefab")) {
    const json* p = engine_->resources().Prefab(d["prefab"].get<std::string>());
    if (!p) {
      Debug("error: no prefab '" + d["prefab"].get<std::string>() + "'");
      o = CreateEmpty(d.value("name", std::string()), parent);
    } else {
      o = Build(*p, parent);
      if (d.contains("name")) o->SetName(d["name"].get<std::string>());
    }
  } else {
    o = CreateEmpty(d.value("name", std::string()), parent);
  }
  ApplyComponents(*o, d);
  if (d.contains("children"))
    for (const json& c : d["children"]) Build(c, o);
  if (d.contains("behaviours")) {
    for (const json& b : d["behaviours"]) {
      std::string type = b.is_string() ? b.get<std::string>() : b.value("type", std::string());
      auto behaviour = BehaviourRegistry::Create(type);
      if (!behaviour) {
        Debug("error: no behaviour '" + type + "' (object '" + o->name() + "')");
        continue;
      }
      o->AddBehaviour(std::move(behaviour));
    }
  }
  for (auto& src : o->audio_sources())
    if (src->playOnAwake && awake_) src->Play();
  return o;
}

}  // namespace engine

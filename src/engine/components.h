#pragma once
// The components a scene object can carry: sprite, text label, colliders, rigid body,
// audio sources. Each is a plain part of its object; the engine's systems read them.
#include <string>
#include <vector>

#include "engine/math.h"

class b2Body;
class b2Fixture;

namespace engine {

class Object;

struct Sprite {
  std::string path;  // resource path, "texture/ball55"
  Color color;
  int order = 0;  // breaks ties between sprites at the same depth
  void SetPath(std::string p) { path = std::move(p); }
  void SetColor(Color c) { color = c; }
  void SetColor32(Color32 c) { color = Color(c); }
  Color32 Color32Value() const { return color.ToBytes(); }
};

enum class Anchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class TextAlign { Left, Center, Right };

// A text drawn in the world. A line is font_size x character_size / 10 world units high.
struct TextLabel {
  std::string text;
  std::string font = "font/font";
  int font_size = 40;
  float character_size = 0.1f;
  Anchor anchor = Anchor::MiddleCenter;
  TextAlign alignment = TextAlign::Center;
  Color color;
  float wrap_width = 0;  // world units before scale; 0 breaks lines only at "\n"
  int order = 0;
};

// A user-interface rectangle (the info and upgrades screens' panels): the element's box,
// with its upper-left corner at the object's position, in the object's own units. The
// layout (engine/ui.h) sizes a tree of them from its root down.
struct UiRect {
  // The rectangle's size; with `stretch`, the amount by which it exceeds the rectangle
  // its anchors span (its parent's, less the parent's padding).
  Vec2 sizeDelta;
  bool stretch = false;
  bool mask = false;      // clips what it and its children draw to the rectangle
  bool fit_text = false;  // its text wraps at its width, and it grows as high as the text
  float spacing = -1;     // >= 0: stacks its children top to bottom, this far apart,
                          // and grows as high as they are
  Vec2 padding;           // a stack's room at the sides (x) and at top and bottom (y)
  float indent = 0;       // in a stack: how far right of the stack's padding it stands
  Vec2 size;              // as laid out
  // The text height measured last, and for what text, wrap and size.
  std::string measured_for;
  float measured_height = 0;
};

enum class ColliderShape { Box, Circle, Polygon };

class Collider {
 public:
  ColliderShape shape = ColliderShape::Box;
  Vec2 size{1, 1};           // box
  float radius = 0.5f;       // circle
  std::vector<Vec2> points;  // polygon, convex, at most 8
  bool ui = false;           // a press area only: never part of the physics

  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 o) {
    offset_ = o;
    dirty = true;
  }
  bool isTrigger() const { return trigger_; }
  void SetTrigger(bool t) {
    trigger_ = t;
    dirty = true;
  }
  const std::string& material() const { return material_; }
  void SetMaterial(std::string path) {
    material_ = std::move(path);
    dirty = true;
  }

  // Set when a property changed; the physics rebuilds the fixture before its next step.
  bool dirty = true;
  b2Fixture* fixture = nullptr;

  Collider() = default;
  Collider(ColliderShape s, Vec2 off, bool trig) : shape(s), offset_(off), trigger_(trig) {}

 private:
  Vec2 offset_{0, 0};
  bool trigger_ = false;
  std::string material_;
};

class RigidBody {
 public:
  float mass = 1;
  float gravity_scale = 1;
  float linear_damping = 0;
  float angular_damping = 0.05f;
  bool bullet = true;

  bool isKinematic() const { return kinematic_; }
  void SetKinematic(bool k) {
    kinematic_ = k;
    type_dirty = true;
  }
  Vec2 velocity() const;
  void SetVelocity(Vec2 v);
  float angularVelocity() const;
  void SetAngularVelocity(float w);
  // A force that acts during the next physics step only: the velocity changes by
  // force x step / mass. Several calls before a step add up.
  void AddForce(Vec2 f) {
    pending_force.x += f.x;
    pending_force.y += f.y;
  }
  void AddTorque(float t) { pending_torque += t; }

  b2Body* body = nullptr;
  bool type_dirty = true;
  Vec2 pending_force;
  float pending_torque = 0;
  // Velocity asked for before the body existed.
  Vec2 start_velocity;
  float start_angular_velocity = 0;

 private:
  bool kinematic_ = false;
};

class AudioSource {
 public:
  std::string clip;  // resource path, "audio/click"
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;  // play when enabled

  AudioSource() = default;
  AudioSource(const AudioSource&) = default;
  AudioSource& operator=(const AudioSource&) = default;
  ~AudioSource();
  void Play();
  void Pause();
  void Stop();
  bool isPlaying() const;
  int play_count() const { return play_count_; }

  int channel = -1;  // the mixer's channel while playing
 private:
  int play_count_ = 0;
  bool paused_ = false;
  friend class Audio;
};

}  // namespace engine

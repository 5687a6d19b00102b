#pragma once
// A behaviour is game code attached to a scene object. The engine calls its hooks at
// fixed points of each frame (see Engine::Frame for the order).
#include <functional>
#include <memory>
#include <string>

#include "engine/routine.h"

namespace engine {

class Object;
class Scene;
class Engine;

class Behaviour {
 public:
  virtual ~Behaviour() = default;

  virtual void Awake() {}        // the scene (or this object) has been created
  virtual void Start() {}        // before the first frame update of this behaviour
  virtual void Update() {}       // once per frame
  virtual void FixedUpdate() {}  // once per physics step
  virtual void LateUpdate() {}   // once per frame, after every Update and routine: layout
  virtual void OnCollisionEnter(Object& /*other*/) {}
  virtual void OnTriggerEnter(Object& /*other*/) {}
  virtual void OnPointerDown() {}
  virtual void OnPointerDrag() {}
  virtual void OnPointerUp() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnScreenResize() {}  // the window changed size (the camera already knows)

  Object& object() const { return *object_; }
  Scene& scene() const;
  Engine& engine() const;
  const std::string& type_name() const { return type_name_; }

  // Starts a routine owned by this behaviour; its first step runs now.
  RoutineId StartRoutine(Routine r);
  void StopRoutine(RoutineId id);
  bool RoutineRunning(RoutineId id) const;

  bool started = false;

 private:
  friend class Object;
  friend class Scene;
  friend class BehaviourRegistry;
  Object* object_ = nullptr;
  std::string type_name_;
};

// Behaviours by class name, so that scene files can attach them.
class BehaviourRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Behaviour>()>;
  static void Register(const std::string& name, Factory f);
  static std::unique_ptr<Behaviour> Create(const std::string& name);
  static bool Has(const std::string& name);
};

template <class T>
struct RegisterBehaviour {
  explicit RegisterBehaviour(const char* name) {
    BehaviourRegistry::Register(name, [] { return std::make_unique<T>(); });
  }
};

}  // namespace engine

// Registers a behaviour class under its own name: ENGINE_BEHAVIOUR(GameScript);
#define ENGINE_BEHAVIOUR(T) static const ::engine::RegisterBehaviour<T> register_behaviour_##T(#T)

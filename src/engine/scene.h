#pragma once
// A scene: its objects (with an index by name), its camera, its physics world and its
// routines. Loading another scene replaces the whole of it.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {

class Engine;
class Physics;

class Scene {
 public:
  // Object ids count from first_id: a layer drawn beside a scene takes ids of its own.
  Scene(Engine& engine, std::string name, ObjectId first_id = 1);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  // This scene among all the scenes of the run, the first 1: a scene made where the last
  // one was freed has another address only by chance.
  uint64_t serial() const { return serial_; }
  Engine& engine() const { return *engine_; }
  Camera& camera() { return camera_; }
  Physics& physics() { return *physics_; }
  Scheduler& scheduler() { return scheduler_; }

  // The first live object of that name (in creation order), or null.
  Object* Find(const std::string& name) const;
  Object* FindById(ObjectId id) const;
  // All live objects, in creation order.
  const std::vector<Object*>& objects() const { return live_; }

  Object* CreateEmpty(const std::string& name, Object* parent = nullptr);
  // Builds a copy of the template at a resource path ("prefabs/ball55") under parent;
  // its behaviours' scene-created hooks run before this returns. Null when missing.
  Object* Instantiate(const std::string& resource_path, Object* parent = nullptr);
  // Builds objects from their description (the scene and prefab file format).
  Object* Build(const nlohmann::json& description, Object* parent);
  // Marks the object and its children; they go at the end of the frame.
  void Destroy(Object* object);

  RoutineId StartRoutine(Behaviour* owner, Routine r);

  // Frame steps, called by the engine.
  void AwakeAll();      // after the scene's objects have been built
  void StartPending();  // start hooks of behaviours not started yet
  void FixedUpdate();
  void Update();
  void LateUpdate();
  void TickRoutines();
  void FlushDestroyed();
  void NotifyPause(bool paused);
  void NotifyQuit();
  void NotifyResize();

 private:
  friend class Object;
  void Rename(Object* o, const std::string& old_name);
  void Unindex(Object* o);
  void AddBehaviourHooked(Behaviour* b);  // a behaviour joins the scene's lists
  void DestroyNow(Object* o);

  Engine* engine_;
  std::string name_;
  Camera camera_;
  std::unique_ptr<Physics> physics_;
  Scheduler scheduler_;
  ObjectId next_id_ = 1;
  std::vector<std::unique_ptr<Object>> owned_;
  std::vector<Object*> live_;
  std::unordered_map<ObjectId, Object*> by_id_;
  std::unordered_map<std::string, std::vector<Object*>> by_name_;
  std::vector<Behaviour*> behaviours_;  // in the order they joined
  std::vector<Behaviour*> unstarted_;
  std::vector<Object*> doomed_;
  std::vector<Behaviour*> awaiting_awake_;  // built by Instantiate, woken when it ends
  int building_ = 0;
  bool awake_ = false;
  uint64_t serial_;
};

}  // namespace engine
